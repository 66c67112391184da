#pragma once
// The text a race parameter is stored as, by kind of value: what is written
// and how a stored text reads back.
//
//   kind            written as                          read back
//   Bool            "1" or "0"                          false for "", "0" and "false" in any case, else true
//   Int, UInt       decimal                             decimal (0 when it is not one)
//   Long            decimal                             a 64-bit decimal narrowed to 32 bits (enumerations)
//   Int64           decimal                             64-bit decimal
//   Double          6 significant digits, the shorter   decimal floating point
//                   of fixed and exponent notation
//   Text            as is                               as is
//   OptionalUInt,   decimal, or "" when unset           a blank text means "take the default"
//   OptionalInt64
//
// Values travel as QVariants: bool, int, uint, qint64, double, QString; an
// unset optional is an invalid QVariant. Writing takes whatever the value
// converts to (a bool written as Int is 1 or 0).
//
// Thread rules: none; pure functions.

#include <QString>
#include <QVariant>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

enum class ParameterKind { Bool, Int, UInt, Long, Int64, Double, Text, OptionalUInt, OptionalInt64 };

namespace ParameterText {

bool toBool(const QString &text);
QString write(ParameterKind kind, const QVariant &value);
// none: the text of an optional is blank, so the caller's default applies.
boost::optional<QVariant> read(ParameterKind kind, const QString &text);

} // namespace ParameterText
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
