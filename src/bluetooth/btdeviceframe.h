#pragma once
// A request frame to a Bluetooth timing device: "$", the frame's length in
// four hex digits, the command code, and for a set command the field mask
// and the 32 data bytes, then the checksum (the byte sum of all before it,
// modulo 256) and CR. Every number is upper-case hex with leading zeros,
// values of several bytes big-endian. Data byte k is announced by mask bit
// 31 - k; a byte nobody set goes as "00".
//
// A plain value; any thread.

#include <QByteArray>

#include <array>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class BTDeviceFrame
{
public:
    static constexpr int DATA_BYTES = 32;

    // The 12-byte frame of a query: the code alone.
    static QByteArray query(const char *code);

    // A set command of that code, no field set yet.
    explicit BTDeviceFrame(const char *code);

    // Puts value into byteCount data bytes from firstByte on, most
    // significant first, and sets their mask bits. False, and the frame
    // unchanged, when the bytes lie outside the data block or the value does
    // not fit them.
    bool put(int firstByte, int byteCount, qint64 value);

    // The 84-byte set frame.
    QByteArray frame() const;

private:
    static QByteArray finish(QByteArray body);

    QByteArray m_code;
    quint32 m_mask = 0;
    std::array<quint8, DATA_BYTES> m_data{};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
