#pragma once
// The pieces the serial records and result lines are built from: printf
// formatting into Latin-1 bytes, the seconds of a day, and the fraction of
// the ALGE lines.

#include <QByteArray>
#include <QtGlobal>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct TimeFields;

namespace SerialFields {

// printfText's rules, a %s argument's precision in bytes as QString::asprintf
// has it, into Latin-1.
QByteArray formatted(const char *format, ...);

uint secondsOfDay(const TimeFields &time);

// The 1/10000 s cut to a Vek3Enum::TimePrecision: thousandths for the
// tenths and whole thousandths of a millisecond, hundredths for hundredths
// and tenths, 0 for whole seconds; thousandths tells which.
uint algeFraction(uint tenThousandths, uint precision, bool &thousandths);

} // namespace SerialFields
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
