/*
 * Reads fields straight from the reply text on demand, with nothing decoded in advance. The
 * numeric reads, the mask included, go through digits, which does the bounds check for them. Since
 * digits also answers 0 on failure, has, byteIf and isOneIf consult the mask to tell an absent
 * byte from a real 0.
 */
#include "bluetooth/btdevicereply.h"

#include <cstring>

namespace Wenlo {
namespace Vek3 {
namespace UI {

bool BTDeviceReply::hasCode(const char *code) const
{
    const int length = int(std::strlen(code));
    // The size test must come first, as it keeps memcmp inside the line.
    return m_line.size() >= 5 + length && std::memcmp(m_line.constData() + 5, code, size_t(length)) == 0;
}

bool BTDeviceReply::has(int firstByte, int count) const
{
    // A line too short for the mask gives 0 here, so each byte counts as absent.
    const quint32 bits = mask();
    for (int k = firstByte; k < firstByte + count; ++k) {
        if (k < 0 || k > 31 || !(bits & (1u << (31 - k))))
            return false;
    }
    return true;
}

QVariant BTDeviceReply::byteIf(int k) const
{
    return has(k) ? QVariant(int(byte(k))) : QVariant();
}

QVariant BTDeviceReply::isOneIf(int k) const
{
    return has(k) ? QVariant(byte(k) == 1) : QVariant();
}

quint64 BTDeviceReply::digits(int offset, int count) const
{
    if (offset < 0 || count <= 0 || offset + count > m_line.size())
        return 0;
    quint64 value = 0;
    for (int i = offset; i < offset + count; ++i) {
        const char c = m_line.at(i);
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return 0;
        // "1F" gives 1, then 1 * 16 + 15 = 31. Sixteen digits fill the 64 bits; more would push
        // the first ones out.
        value = (value << 4) | quint64(digit);
    }
    return value;
}

QString BTDeviceReply::errorText(int errorCode)
{
    switch (errorCode) {
    case 1:
        return QStringLiteral("Command error");
    case 2:
        return QStringLiteral("Length error");
    case 3:
        return QStringLiteral("Checksum error");
    case 4:
        return QStringLiteral("Parameters error");
    case 5:
        return QStringLiteral("Ascii hex error");
    default:
        // In decimal: a code of 10 or more is no single character.
        return QStringLiteral("Generic error ") + QString::number(errorCode);
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
