#pragma once
// The receive side of the PC-to-PC link's framing: byte 0x09 (TAB) opens a
// frame, byte 0x02 (STX) closes it, the document lies between. Bytes arrive
// in reads of any size; the frame being gathered lives across reads, so a
// frame split over many reads is assembled. Bytes outside a frame are
// dropped; a TAB inside a frame starts it again. A frame that grows past the
// cap is dropped and the scanner waits for the next TAB, so a peer that never
// sends STX cannot make it grow without bound.
//
// Thread rules: none; one scanner per connection, used by one thread.

#include <QByteArray>
#include <QVector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class NetFrameScanner
{
public:
    static constexpr char FRAME_START = 0x09;
    static constexpr char FRAME_END = 0x02;
    // Far above a 10,000-event message (under 2 MB), and small enough that
    // a peer's endless frame costs little memory while it is refused.
    static constexpr int DEFAULT_MAX_FRAME_BYTES = 16 * 1024 * 1024;

    explicit NetFrameScanner(int maxFrameBytes = DEFAULT_MAX_FRAME_BYTES);

    // The documents of the frames that chunk completes, in order.
    QVector<QByteArray> feed(const QByteArray &chunk);
    // Forgets a frame being gathered (a new connection).
    void reset();

    bool isInFrame() const { return m_inFrame; }
    int pendingBytes() const { return m_frame.size(); }
    int droppedFrames() const { return m_dropped; }

    // TAB, document, STX.
    static QByteArray frame(const QByteArray &document);

private:
    const int m_maxFrameBytes;
    QByteArray m_frame;
    bool m_inFrame = false;
    int m_dropped = 0;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
