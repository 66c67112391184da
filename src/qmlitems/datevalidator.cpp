/*
 * Hands the text to the date parser and turns its answer into a validator state, writing any
 * correction back through input.
 */
#include "qmlitems/datevalidator.h"

#include "race/datetime.h"

using Wenlo::Vek3::UI::DateTime;

QValidator::State DateValidator::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos)
    if (input.isEmpty())
        return Acceptable;
    qint64 ticks = 0;
    QString corrected;
    if (DateTime::stringToDateWithPoint(input, &ticks, '/', &corrected))
        return Acceptable;
    if (!corrected.isEmpty())
        input = corrected;
    return Invalid;
}
