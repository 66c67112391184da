/*
 * Builds text, seconds and fractions for serial output from the arguments alone, keeping no state
 * between calls and checking no ranges.
 */
#include "links/serialfields.h"

#include "app/printftext.h"
#include "entities/vek3enum.h"
#include "race/datetime.h"

#include <QString>

#include <cstdarg>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace SerialFields {

QByteArray formatted(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const QString text = printfText(format, arguments, TextPrecision::Bytes);
    va_end(arguments);
    return text.toLatin1();
}

uint secondsOfDay(const TimeFields &time)
{
    return time.hours * 3600 + time.minutes * 60 + time.seconds;
}

uint algeFraction(uint tenThousandths, uint precision, bool &thousandths)
{
    thousandths = precision == Vek3Enum::TIME_PRECISION_DMIL || precision == Vek3Enum::TIME_PRECISION_MIL;
    // Integer division cuts and does not round: 5678 gives 567 here with thousandths true, while
    // hundredths or tenths precision gives 56 below with it false.
    if (thousandths)
        return tenThousandths / 10;
    if (precision == Vek3Enum::TIME_PRECISION_SEC)
        return 0;
    return tenThousandths / 100;
}

} // namespace SerialFields
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
