/*
 * Translates single name parts to element names and back, one UTF-16 unit at a time. Encoding
 * replaces what is not plain with a seven-character escape; decoding looks for that same pattern
 * and copies everything else unchanged.
 */
#include "settingsnamecodec.h"

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {

// No other part encodes to this: a literal "_x_" becomes "_x005F_x_", because its first underscore
// stands before an "x".
const QString emptyPart = QStringLiteral("_x_");

bool inRange(ushort c, ushort low, ushort high)
{
    return c >= low && c <= high;
}

// ASCII only: readers differ on which other characters names may hold.
bool isNameStart(QChar ch)
{
    const ushort c = ch.unicode();
    return inRange(c, 'A', 'Z') || inRange(c, 'a', 'z') || c == '_';
}

bool isNameChar(QChar ch)
{
    const ushort c = ch.unicode();
    return isNameStart(ch) || inRange(c, '0', '9') || c == '.' || c == '-';
}

bool isHex(QChar ch)
{
    const ushort c = ch.unicode();
    return inRange(c, '0', '9') || inRange(c, 'A', 'F') || inRange(c, 'a', 'f');
}

// "_xHHHH_" at position i.
bool isEscapeAt(const QString &text, int i)
{
    // The length test comes first, as it keeps the indexes after it within the text.
    if (i + 7 > text.size() || text.at(i) != QLatin1Char('_') || text.at(i + 1) != QLatin1Char('x') || text.at(i + 6) != QLatin1Char('_'))
        return false;
    for (int k = i + 2; k < i + 6; ++k) {
        if (!isHex(text.at(k)))
            return false;
    }
    return true;
}

} // namespace

QString SettingsNameCodec::encode(const QString &part)
{
    if (part.isEmpty())
        return emptyPart;
    QString name;
    name.reserve(part.size());
    for (int i = 0; i < part.size(); ++i) {
        const QChar ch = part.at(i);
        const bool startsEscape = ch == QLatin1Char('_') && i + 1 < part.size() && part.at(i + 1) == QLatin1Char('x');
        // The first character has the stricter rule, so "1st" becomes "_x0031_st", while "a1"
        // stays as it is.
        const bool plain = (i == 0 ? isNameStart(ch) : isNameChar(ch)) && !startsEscape;
        if (plain)
            name.append(ch);
        else
            name.append(QStringLiteral("_x") + QString::number(ch.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'))
                        + QLatin1Char('_'));
    }
    return name;
}

QString SettingsNameCodec::decode(const QString &elementName)
{
    if (elementName == emptyPart)
        return QString();
    QString part;
    part.reserve(elementName.size());
    for (int i = 0; i < elementName.size();) {
        if (isEscapeAt(elementName, i)) {
            part.append(QChar(ushort(elementName.midRef(i + 2, 4).toUShort(nullptr, 16))));
            // Steps over the whole escape so that its result is not read again: "_x005F_x0041_"
            // gives "_x0041_", not "A".
            i += 7;
        } else {
            part.append(elementName.at(i));
            ++i;
        }
    }
    return part;
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
