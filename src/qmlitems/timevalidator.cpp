/*
 * Leaves the verdict to the tick-time parser and drops the parsed ticks; empty text passes without
 * being parsed.
 */
#include "qmlitems/timevalidator.h"

#include "race/datetime.h"

using Wenlo::Vek3::UI::DateTime;

QValidator::State TimeValidator::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos)
    if (input.isEmpty())
        return Acceptable;
    qint64 ticks = 0;
    return DateTime::stringToTimeWithPoint(input, &ticks, false, ':', '.') ? Acceptable : Invalid;
}
