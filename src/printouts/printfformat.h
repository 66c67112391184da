#pragma once
// Translated printf formats. A translated text is used as a format only when
// it reads its arguments exactly as its source does: a translation whose
// conversions differ ("%s" for "%u", an added "%n") would read or write
// through arguments of the wrong type. Labels that are joined into a format
// have their "%" doubled, so they print as they read.
//
// Thread rules: any thread; nothing here keeps state.

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstdarg>

namespace Wenlo {
namespace Vek3 {
namespace UI {

// The conversions of a printf format as the arguments they read, in order:
// each is its '*' count, length modifier and conversion letter ("d", "lld",
// "*s"); "%%" reads nothing. An unfinished conversion at the end reads as "%".
QVector<QByteArray> printfConversions(const char *format);

// The text of a printf format and its arguments, as the C conventions give
// it, except that "%s" takes UTF-8 and its width and precision count
// characters, not bytes (a name is never cut inside a character). "%n"
// writes nothing.
QString formatPrintf(const char *format, va_list arguments);

// The translation as a UTF-8 printf format when its conversions equal those
// of source, else source itself, with one warning.
QByteArray checkedFormat(const QString &translation, const char *source);

// A text joined into a printf format, "%" doubled, as UTF-8.
QByteArray formatLiteral(const QString &text);

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
