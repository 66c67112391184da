#pragma once
// Tick time as the application core reads it until the time formatter's
// DateTime takes over: 20-microsecond ticks of the local wall-clock time
// since 1970-01-01 (local time counted as if it were UTC), so a day is
// TICKS_PER_DAY ticks and a date is the tick value of its midnight.
//
// "Now" comes from one clock, which tests replace to step time.
//
// Thread rules: every member may be called from any thread; setClock is
// meant for tests and start-up, before anything reads the clock in a loop.

#include <QDateTime>
#include <QString>

#include <boost/optional.hpp>

#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class TickTime
{
public:
    static constexpr qint64 TICKS_PER_MILLISECOND = 50;
    static constexpr qint64 TICKS_PER_SECOND = 50000;
    static constexpr qint64 TICKS_PER_MINUTE = 3000000;
    static constexpr qint64 TICKS_PER_HOUR = 180000000;
    static constexpr qint64 TICKS_PER_DAY = 4320000000LL;

    using Clock = std::function<QDateTime()>;

    static qint64 fromDateTime(const QDateTime &dateTime);
    // The clock's date-time in ticks.
    static qint64 now();
    // Today's midnight and the time of day, from the same clock.
    static qint64 today();
    static qint64 timeOfDay();
    // An empty clock restores the system clock.
    static void setClock(Clock clock);

    // "HH:MM:SS" of the time of day that ticks falls on.
    static QString timeOfDayText(qint64 ticks);
    // A typed time of day "HH:MM:SS" with up to four decimals after '.' or
    // ',' ("HH.MM.SS" too; '_' of an input mask is dropped and blanks read as
    // 0); unset when the text is no such time.
    static boost::optional<qint64> parseTimeOfDay(const QString &text);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
