#pragma once
// Cuts the companion application's frames (0x00, eight hex digits of the
// COBS block's length, the block) out of a byte stream that arrives in
// chunks of any size, and hands each decoded envelope on.
//
// Bytes outside a frame are noise and go; a 0x00 inside a frame abandons it
// and starts the next; a frame whose length is unreadable, zero or above the
// cap, or whose block does not decode, is dropped whole. Each byte is looked
// at a bounded number of times, however the stream is cut, and what is kept
// between chunks is at most one unfinished frame.
//
// Thread rules: none of its own; one reader per stream, used by one thread
// at a time.

#include <QByteArray>

#include <functional>

namespace protoVek3 {
class Envelope;
}

namespace Wenlo {
namespace Vek3 {
namespace UI {

class ProtobufFrameReader
{
public:
    // msgId: the header's msg_id, 0 for an envelope without header.
    using Dispatch = std::function<void(int msgId, const protoVek3::Envelope &envelope)>;

    void feed(const QByteArray &chunk, const Dispatch &dispatch);
    void clear();
    // The bytes kept for the frame not complete yet.
    int pendingBytes() const { return m_buffer.size(); }

private:
    QByteArray m_buffer;
    // Bytes after the kept frame's 0x00 already known to hold no 0x00.
    int m_clean = 0;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
