/*
 * Builds the fixed-width Latin-1 pieces of a board line: printf text, times and translated words.
 * Widths count bytes, one per character, and a negative width counts as 0.
 */
#include "boards/boardline.h"

#include "printouts/printfformat.h"
#include "race/datetime.h"

#include <QCoreApplication>

#include <cstdarg>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace BoardLine {

QByteArray format(int width, const char *format, ...)
{
    va_list values;
    va_start(values, format);
    QByteArray text = formatPrintf(format, values).toLatin1();
    va_end(values);
    // Cuts but does not pad: with width 5, "ABCDEFG" becomes "ABCDE" and "AB" stays two bytes
    // long.
    text.truncate(qMax(0, width));
    return text;
}

namespace {

QByteArray formattedTime(qint64 time, uint flags, bool onlySeconds, bool noDots)
{
    char buffer[32] = {};
    // The formatter returns where the text starts in the buffer; the limit of 31 keeps that start
    // inside the 32 bytes.
    const uint start = qMin<uint>(
        DateTime::formatOptionalTime(time, buffer, int(sizeof buffer), flags, onlySeconds, noDots, 0, false, nullptr),
        sizeof buffer - 1);
    return QByteArray(buffer + start);
}

} // namespace

QByteArray timeText(qint64 time, uint flags, bool onlySeconds, int width, bool noDots)
{
    const QByteArray text = formattedTime(time, flags, onlySeconds, noDots);
    width = qMax(0, width);
    // Right-aligned, keeping the end: with width 5, "1:23.45" becomes "23.45" and "9.87" gets one
    // leading space.
    if (text.size() > width)
        return text.right(width);
    return QByteArray(width - text.size(), ' ') + text;
}

QByteArray leadingTimeText(qint64 time, uint flags, bool onlySeconds, int width)
{
    width = qMax(0, width);
    // The counterpart of timeText that keeps the start: with width 5, "1:23.45" becomes "1:23."
    // and "9.87" gets one trailing space.
    return formattedTime(time, flags, onlySeconds, false).left(width).leftJustified(width, ' ');
}

QString tr(const char *context, const char *source)
{
    return QCoreApplication::translate(context, source);
}

QByteArray trLatin1(const char *context, const char *source)
{
    return tr(context, source).toLatin1();
}

} // namespace BoardLine
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
