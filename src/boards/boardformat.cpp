/*
 * Turns a board writer's format and its arguments into text, looking at the bytes first to choose
 * between a plain Latin-1 read and Qt's printf, which expects UTF-8.
 */
#include "boards/boardformat.h"

#include <QByteArray>


namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace BoardFormat {

QString fill(const char *format, va_list values)
{
    if (!format)
        return QString();
    const QByteArray bytes(format);
    if (!bytes.contains('%') && !bytes.contains(char(0xFF)))
        return QString::fromLatin1(bytes);
    const QString asUtf8 = QString::fromUtf8(bytes);
    // A raw 0xFF does not survive this round trip; it is recoded below as the UTF-8 bytes C3 BF,
    // which Qt reads as one character.
    if (asUtf8.toUtf8() == bytes)
        return QString::vasprintf(format, values);
    const QByteArray recoded = QString::fromLatin1(bytes).toUtf8();
    return QString::vasprintf(recoded.constData(), values);
}

} // namespace BoardFormat
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
