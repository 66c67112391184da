#pragma once
// One reply line of a Bluetooth timing device, read where it lies: "!", four
// length digits, the reply code at offset 5, the 32-bit field mask at offset
// 9 and data byte k at offset 17 + 2k, each as hex digits in either case.
// Mask bit 31 - k says that byte k holds a value. The lead character, the
// length and the checksum are not examined.
//
// A field whose digits do not all lie in the line, or that holds a character
// that is no hex digit, reads as 0: a short or garbled reply never reads past
// its end.
//
// A plain value over the line; any thread.

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class BTDeviceReply
{
public:
    explicit BTDeviceReply(const QByteArray &line) : m_line(line) {}

    // The code compared as text, exactly ("200a" is not "200A").
    bool hasCode(const char *code) const;
    quint32 mask() const { return quint32(digits(9, 8)); }
    // Whether the mask announces every byte from firstByte on for count bytes.
    bool has(int firstByte, int count = 1) const;

    quint8 byte(int k) const { return quint8(digits(dataOffset(k), 2)); }
    quint16 word(int k) const { return quint16(digits(dataOffset(k), 4)); }
    quint32 dword(int k) const { return quint32(digits(dataOffset(k), 8)); }
    quint64 qword(int k) const { return digits(dataOffset(k), 16); }

    // The byte as an int from 0 to 255; invalid when the mask leaves it out.
    QVariant byteIf(int k) const;
    // Whether the byte is 1; invalid when the mask leaves it out.
    QVariant isOneIf(int k) const;

    // Hex digits at a line offset, most significant first.
    quint64 digits(int offset, int count) const;

    // The text of a device's error code.
    static QString errorText(int errorCode);

private:
    static int dataOffset(int k) { return 17 + 2 * k; }

    QByteArray m_line;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
