#pragma once
// Values the short and configuration printouts share.

#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace PrintoutConstants {

// The normal line end inside a piece.
inline const QString LINE_END = QStringLiteral("\r\n");
constexpr qint64 TICKS_PER_SECOND = 50000;

} // namespace PrintoutConstants
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
