#pragma once
// The text of a board writer's printf-style format: a format with a
// conversion or a blank digit (0xFF) is filled by Qt's printf rules, any
// other is its bytes read as Latin-1. A format that is not UTF-8 (raw
// board bytes such as 0xFF) is read as Latin-1, so each such byte stays one
// character and goes back onto the wire as the same byte.

#include <QString>

#include <cstdarg>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace BoardFormat {

QString fill(const char *format, va_list values);

} // namespace BoardFormat
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
