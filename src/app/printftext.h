#pragma once
// The text of a printf format and its arguments, shared by the printer's
// lines and the serial records, which format the same fields per event. It
// is QString::asprintf's text, conversion by conversion, except that a
// negative width read through '*' left-justifies and a negative precision
// is none (the C rules), and "%n" writes nothing. "%s" takes UTF-8; its
// precision counts characters, or bytes as QString::asprintf counts them
// (a character cut in two then reads as U+FFFD). The integer, character and
// text conversions are written straight into the result; the others go
// through QString::asprintf one conversion at a time.
//
// Thread rules: any thread; nothing here keeps state.

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstdarg>

namespace Wenlo {
namespace Vek3 {
namespace UI {

enum class TextPrecision { Characters, Bytes };

QString printfText(const char *format, va_list arguments, TextPrecision precision = TextPrecision::Characters);

// The conversions of a printf format as the arguments they read, in order:
// each is its '*' count, length modifier and conversion letter ("d", "lld",
// "*s"); "%%" reads nothing. An unfinished conversion at the end reads as "%".
QVector<QByteArray> printfConversions(const char *format);

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
