/*
 * Cuts a byte stream into documents at two marker bytes, and wraps a document in the same markers
 * for sending. feed keeps an unfinished frame in m_frame and m_inFrame between calls, so chunks
 * must be fed in the order they arrived.
 */
#include "links/netframescanner.h"

#include <algorithm>

namespace Wenlo {
namespace Vek3 {
namespace UI {

NetFrameScanner::NetFrameScanner(int maxFrameBytes)
    : m_maxFrameBytes(std::max(0, maxFrameBytes))
{
}

QVector<QByteArray> NetFrameScanner::feed(const QByteArray &chunk)
{
    QVector<QByteArray> documents;
    const char *position = chunk.constData();
    const char *const end = position + chunk.size();
    const auto isMark = [](char c) { return c == FRAME_START || c == FRAME_END; };
    while (position < end) {
        const char *mark = std::find_if(position, end, isMark);
        if (m_inFrame) {
            const int length = static_cast<int>(mark - position);
            // Checked before the append, so m_frame never passes the cap: with a cap of 10, 8
            // bytes held and 3 more are refused, while 8 and 2 still fit. The sum is made in 64
            // bits and cannot overflow.
            if (m_frame.size() + static_cast<qint64>(length) > m_maxFrameBytes) {
                // Too long: wait for the next TAB.
                m_frame.clear();
                m_frame.squeeze();
                m_inFrame = false;
                ++m_dropped;
            } else {
                m_frame.append(position, length);
            }
        }
        if (mark == end)
            break;
        if (*mark == FRAME_START) {
            m_frame.clear();
            m_inFrame = true;
        } else if (m_inFrame) {
            // A TAB followed at once by an STX yields an empty document; an STX outside a frame is
            // skipped.
            documents.append(m_frame);
            m_frame.clear();
            m_inFrame = false;
        }
        position = mark + 1;
    }
    return documents;
}

void NetFrameScanner::reset()
{
    m_frame.clear();
    m_frame.squeeze();
    m_inFrame = false;
}

QByteArray NetFrameScanner::frame(const QByteArray &document)
{
    QByteArray framed;
    framed.reserve(document.size() + 2);
    framed.append(FRAME_START);
    framed.append(document);
    framed.append(FRAME_END);
    return framed;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
