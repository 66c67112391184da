/*
 * Turns date-times and typed text into ticks and back by integer arithmetic. now, today and
 * timeOfDay each read the clock afresh through clockNow, which prefers the replaced clock.
 */
#include "app/ticktime.h"

#include <QMutex>
#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

QMutex clockMutex;
TickTime::Clock replacedClock;

// The replaced clock runs with the mutex held, and the mutex is not recursive: such a clock must
// not call now or setClock.
QDateTime clockNow()
{
    QMutexLocker locker(&clockMutex);
    return replacedClock ? replacedClock() : QDateTime::currentDateTime();
}

bool readNumber(const QString &text, int maximum, qint64 &out)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 0 || value > maximum)
        return false;
    out = value;
    return true;
}

} // namespace

qint64 TickTime::fromDateTime(const QDateTime &dateTime)
{
    // Adding the UTC offset makes local time count as UTC. At 01:00 on 1970-01-01 in UTC+1 the
    // epoch value is 0 and the offset 3600 s, which gives 180000000 ticks, one hour.
    const qint64 localMs = dateTime.toMSecsSinceEpoch() + qint64(dateTime.offsetFromUtc()) * 1000;
    return localMs * TICKS_PER_MILLISECOND;
}

qint64 TickTime::now()
{
    return fromDateTime(clockNow());
}

qint64 TickTime::today()
{
    return (now() / TICKS_PER_DAY) * TICKS_PER_DAY;
}

qint64 TickTime::timeOfDay()
{
    return now() % TICKS_PER_DAY;
}

void TickTime::setClock(Clock clock)
{
    QMutexLocker locker(&clockMutex);
    replacedClock = std::move(clock);
}

QString TickTime::timeOfDayText(qint64 ticks)
{
    // Fractions of a second are cut off, not rounded: 185000000 ticks give 01:01:40.
    const qint64 time = qAbs(ticks % TICKS_PER_DAY);
    const qint64 hours = time / TICKS_PER_HOUR;
    const qint64 minutes = (time % TICKS_PER_HOUR) / TICKS_PER_MINUTE;
    const qint64 seconds = (time % TICKS_PER_MINUTE) / TICKS_PER_SECOND;
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'));
}

boost::optional<qint64> TickTime::parseTimeOfDay(const QString &text)
{
    QString copy = text;
    copy.remove(QLatin1Char('_'));
    copy.replace(QLatin1Char(' '), QLatin1Char('0'));
    const int length = copy.size();
    // Eight characters are "HH:MM:SS"; a separator and four decimals make 13. Nine, a separator
    // with no decimals, also pass.
    if (length < 8 || length > 13)
        return boost::none;
    auto isClockSeparator = [&](int i) { return copy.at(i) == QLatin1Char(':') || copy.at(i) == QLatin1Char('.'); };
    if (!isClockSeparator(2) || !isClockSeparator(5))
        return boost::none;
    if (length >= 9 && copy.at(8) != QLatin1Char('.') && copy.at(8) != QLatin1Char(','))
        return boost::none;
    qint64 hours = 0;
    qint64 minutes = 0;
    qint64 seconds = 0;
    if (!readNumber(copy.mid(0, 2), 23, hours) || !readNumber(copy.mid(3, 2), 59, minutes)
        || !readNumber(copy.mid(6, 2), 59, seconds))
        return boost::none;
    qint64 tenThousandths = 0;
    if (length >= 10) {
        const QString decimals = copy.mid(9);
        if (!readNumber(decimals, 9999, tenThousandths))
            return boost::none;
        // Scales the decimals to four places: ".5" reads as 5 and becomes 5000. One ten-thousandth
        // of a second is 5 ticks, so that adds 25000 ticks, half a second.
        for (int i = decimals.size(); i < 4; ++i)
            tenThousandths *= 10;
    }
    return hours * TICKS_PER_HOUR + minutes * TICKS_PER_MINUTE + seconds * TICKS_PER_SECOND + tenThousandths * 5;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
