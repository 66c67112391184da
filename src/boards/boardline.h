#pragma once
// Fixed-width texts of board lines: printf-style formatting that is cut to
// its field, never written past it, and times fitted to a width.

#include <QByteArray>
#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace BoardLine {

// The formatted text as Latin-1 bytes, cut to width bytes.
QByteArray format(int width, const char *format, ...);
// The time as the tick formatter writes it with flags, right-aligned in
// width bytes: blanks in front of a shorter text, the leading characters of
// a longer one dropped.
QByteArray timeText(qint64 time, uint flags, bool onlySeconds, int width, bool noDots = false);
// The same text kept from its start: its first width bytes, blanks after a
// shorter one.
QByteArray leadingTimeText(qint64 time, uint flags, bool onlySeconds, int width);
// A board text through the translation of its context.
QString tr(const char *context, const char *source);
QByteArray trLatin1(const char *context, const char *source);

} // namespace BoardLine
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
