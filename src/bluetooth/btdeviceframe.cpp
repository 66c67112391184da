/*
 * Collects field values as bytes and mask bits, then writes them out as hex text. Both query and
 * frame end in finish, which must set the length before it sums, since the checksum covers the
 * length digits.
 */
#include "bluetooth/btdeviceframe.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

void appendHex(QByteArray &out, quint64 value, int digits)
{
    out.append(QByteArray::number(value, 16).toUpper().rightJustified(digits, '0'));
}

} // namespace

QByteArray BTDeviceFrame::query(const char *code)
{
    return finish(QByteArray("$0000") + code);
}

BTDeviceFrame::BTDeviceFrame(const char *code) : m_code(code) {}

bool BTDeviceFrame::put(int firstByte, int byteCount, qint64 value)
{
    if (byteCount < 1 || byteCount > 4 || firstByte < 0 || firstByte + byteCount > DATA_BYTES)
        return false;
    // For two bytes 65535 >> 16 is 0 and fits, while 65536 >> 16 is 1 and is refused.
    if (value < 0 || quint64(value) >> (8 * byteCount) != 0)
        return false;
    // put(2, 2, 300) stores 1 in byte 2 and 44 in byte 3, and sets mask bits 29 and 28.
    for (int i = byteCount - 1, k = firstByte; i >= 0; --i, ++k) {
        m_data[size_t(k)] = quint8(quint64(value) >> (8 * i));
        m_mask |= 1u << (31 - k);
    }
    return true;
}

QByteArray BTDeviceFrame::frame() const
{
    QByteArray body = QByteArray("$0000") + m_code;
    appendHex(body, m_mask, 8);
    for (const quint8 byte : m_data)
        appendHex(body, byte, 2);
    return finish(body);
}

QByteArray BTDeviceFrame::finish(QByteArray body)
{
    // The length counts the checksum's two digits and the CR still to come.
    const QByteArray length = QByteArray::number(body.size() + 3, 16).toUpper().rightJustified(4, '0');
    // A query has 9 characters here, so 9 + 3 = 12 gives "000C".
    body.replace(1, 4, length);
    quint32 sum = 0;
    for (const char c : qAsConst(body))
        sum += quint8(c);
    appendHex(body, sum % 256, 2);
    body.append('\r');
    return body;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
