// Tick time's answers to the application layer below it (ClockAccess),
// installed when the library loads.

#include "app/clockaccess.h"

#include "entities/vek3enum.h"
#include "race/datetime.h"

#include <QDateTime>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// The chronometer layout cut to whole seconds at full width: "HH:MM:SS".
constexpr uint WHOLE_SECONDS = Vek3Enum::QFMT_CRONO_RIGHT_OVERWRITE | Vek3Enum::TIME_PRECISION_SEC;

class DateTimeClockAccess : public ClockAccess
{
public:
    qint64 now() const override { return DateTime::getDateTime(); }
    qint64 pcNow() const override { return DateTime::qDateTimeToTicks(QDateTime::currentDateTime()); }

    void applySynchronizationAt(int origin, qint64 ticks) override
    {
        DateTime::applySynchronizationAt(origin, ticks);
    }

    qint64 nextTimeOfDay(qint64 timeOfDay) const override
    {
        const qint64 current = DateTime::getDateTime();
        const qint64 today = DateTime::getOnlyDate(current) * DateTime::QH24;
        return today + timeOfDay + (DateTime::getOnlyTime(current) < timeOfDay ? 0 : DateTime::QH24);
    }

    QString wholeSecondsText(qint64 ticks) const override
    {
        return DateTime::displayCronoTime(ticks, WHOLE_SECONDS, false);
    }

    boost::optional<qint64> parseTimeOfDay(const QString &text) const override
    {
        return DateTime::stringToOptionalTime(text, false, ':', '.');
    }
};

DateTimeClockAccess access;
const ClockAccess *const previousAccess = ClockAccess::install(&access);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
