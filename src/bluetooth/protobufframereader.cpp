#include "bluetooth/protobufframereader.h"

#include "app/utils.h"

#include "protobuf_envelope.pb.h"

#include <cstring>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int LENGTH_DIGITS = 8;

// The first 0x00 in [from, to) of data; -1 for none.
int findZero(const char *data, int from, int to)
{
    if (from >= to)
        return -1;
    const void *found = std::memchr(data + from, 0, std::size_t(to - from));
    return found ? int(static_cast<const char *>(found) - data) : -1;
}

} // namespace

void ProtobufFrameReader::clear()
{
    m_buffer.clear();
    m_clean = 0;
}

void ProtobufFrameReader::feed(const QByteArray &chunk, const Dispatch &dispatch)
{
    m_buffer.append(chunk);
    const char *data = m_buffer.constData();
    const int size = m_buffer.size();
    // pos: the next byte to look at, a frame's 0x00 while inside one; clean:
    // the bytes after that 0x00 already known to hold none.
    int pos = 0;
    int clean = m_clean;
    while (pos < size) {
        if (data[pos] != 0) {
            // Noise up to the next frame.
            const int zero = findZero(data, pos, size);
            pos = zero < 0 ? size : zero;
            clean = 0;
            continue;
        }
        const int body = pos + 1;
        const int digitsEnd = qMin(size, body + LENGTH_DIGITS);
        int zero = findZero(data, body + clean, digitsEnd);
        if (zero >= 0) {
            pos = zero;
            clean = 0;
            continue;
        }
        clean = digitsEnd - body;
        if (digitsEnd - body < LENGTH_DIGITS)
            break;

        int length = 0;
        bool parsed = false;
        int msgId = 0;
        int consumed = 0;
        protoVek3::Envelope envelope;
        const QByteArray frame = QByteArray::fromRawData(data + pos, size - pos);
        const bool done = Utils::parseProtobufData(frame, length, parsed, msgId, envelope, &consumed);
        // A 0x00 before the frame's end cuts it: the next frame starts there.
        const qint64 announcedEnd = qint64(body) + LENGTH_DIGITS + qMax(0, length);
        const int end = done ? pos + consumed : int(qMin<qint64>(size, announcedEnd));
        zero = findZero(data, body + clean, end);
        if (zero >= 0) {
            pos = zero;
            clean = 0;
            continue;
        }
        if (!done) {
            clean = end - body;
            break;
        }
        if (parsed)
            dispatch(parsed && envelope.has_header() ? msgId : 0, envelope);
        pos = end;
        clean = 0;
    }
    if (pos >= size) {
        m_buffer.clear();
        m_clean = 0;
    } else {
        m_buffer.remove(0, pos);
        m_clean = clean;
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
