#pragma once
// Translated printf formats. A translated text is used as a format only when
// it reads its arguments exactly as its source does: a translation whose
// conversions differ ("%s" for "%u", an added "%n") would read or write
// through arguments of the wrong type. Labels that are joined into a format
// have their "%" doubled, so they print as they read.
//
// Thread rules: any thread; nothing here keeps state.

#include "app/printftext.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstdarg>

namespace Wenlo {
namespace Vek3 {
namespace UI {

// printfText's text (app/printftext.h).
QString formatPrintf(const char *format, va_list arguments);

// The translation as a UTF-8 printf format when its conversions equal those
// of source, else source itself, with one warning.
QByteArray checkedFormat(const QString &translation, const char *source);

// A text joined into a printf format, "%" doubled, as UTF-8.
QByteArray formatLiteral(const QString &text);

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
