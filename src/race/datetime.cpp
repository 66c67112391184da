// DateTime: the clock, the calendar, the display operations, the input masks
// and the synchronisation operations. The formatter is in timeformatter.cpp,
// rounding and parsing in datetimeparsing.cpp.

#include "race/datetime.h"

#include "app/application.h"
#include "app/utils.h"
#include "entities/wenloexception.h"
#include "race/raceparts.h"
#include "race/raceprogram.h"
#include "race/runningrace.h"
#include "race/tickclock.h"

#include <cstdio>
#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// What the display operations format into: room for the longest text.
constexpr int DISPLAY_BUFFER_SIZE = 18;
// A cycle is 1970 to 1973, and its third year, 1972, is the leap year: 3 x 365 + 366 = 1461 days.
// The pattern agrees with the Gregorian calendar from 1970 through 2099.
constexpr qint64 DAYS_PER_CYCLE = 1461;
constexpr qint64 YEAR_LENGTHS[4] = {365, 365, 366, 365};
constexpr qint64 MONTH_LENGTHS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int LEAP_YEAR_IN_CYCLE = 2;
constexpr int FEBRUARY = 2;
const QString DEBUG_TIME_PATTERN = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");

// monthIndex counts from 0 and is not checked here; callers keep it between 0 and 11.
qint64 monthLength(int monthIndex, bool leapYear)
{
    return monthIndex == FEBRUARY - 1 && leapYear ? 29 : MONTH_LENGTHS[monthIndex];
}

// Every synchronisation operation ends here; none lets an exception reach QML.
bool applySynchronization(int origin, qint64 timestamp, const boost::optional<qint64> &offset,
                          const char *function)
{
    if (!applicationPointer)
        return false;
    try {
        // True tells the caller that the Application took the call without throwing. An empty
        // offset means that only the instant is given.
        applicationPointer->applySynchronization(origin, timestamp, offset, boost::none);
        return true;
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), function, __FILE__, __LINE__);
        return false;
    }
}

qint64 gpsShiftTicks()
{
    return RaceParts::installed().timeZoneShiftTicks();
}

QString dateText(const char *pattern, const DateFields &date)
{
    return QString::asprintf(pattern, uint(date.day), uint(date.month), uint(date.year));
}

// A number of whole days and a typed time, as the synchronisation pages give them.
qint64 daysAndTime(const QString &timeString, const QString &dateString)
{
    qint64 time = 0;
    DateTime::stringToTimeWithPoint(timeString, &time, false, ':', '.');
    // toLongLong gives 0 for a text that is no whole number, so an empty day count adds no days.
    // "2" with "01:00:00" is two days and one hour.
    return dateString.toLongLong() * DateTime::QH24 + time;
}

// The sign applies to B alone: 1 adds it to A, -1 subtracts it. One day 02:00 less 03:00 is 23
// hours, which resultTime shows as 23:00:00.0000 and resultDate as 0.
qint64 modifiedTotal(int sign, const QString &timeStringA, const QString &dateStringA,
                     const QString &timeStringB, const QString &dateStringB)
{
    return daysAndTime(timeStringA, dateStringA) + sign * daysAndTime(timeStringB, dateStringB);
}

QString penaltyText(double penalty, uint format)
{
    // The precision is combined into format by a bitwise or, so the caller leaves those bits
    // clear.
    return DateTime::displayTime(Utils::secondsToTicks(penalty), format | Utils::getPenaltyPrecision(), true);
}

QString maskFrom(QString mask, const QString &maskChar)
{
    // In a Qt input mask 9 demands a digit, and what follows the semicolon is shown for blanks:
    // "00:00.00" with "_" becomes "99:99.99;_".
    mask.replace(QLatin1Char('0'), QLatin1Char('9'));
    return mask + QLatin1Char(';') + maskChar;
}

} // namespace

DateTime::DateTime(QObject *parent)
    : QObject(parent)
{
}

// --- the open race and the Application

int DateTime::dateFormat()
{
    // The local copy keeps the Application alive for the length of the call.
    const QSharedPointer<Application> application = applicationPointer;
    return application ? application->dateFormat() : int(Vek3Enum::DATE_FORMAT_DD_MM_YYYY);
}

uint DateTime::racePrecision()
{
    const QSharedPointer<RunningRace> race = currentRunningRace();
    // Without an open race the precision is 0, so the chronometer texts can still be formatted.
    return race ? race->timePrecision() : 0;
}

bool DateTime::raceShowsEveryDecimal()
{
    const QSharedPointer<RunningRace> race = currentRunningRace();
    return race && RaceProgram::of(race.data()).showsEveryDecimal();
}

// --- time sources and day arithmetic

qlonglong DateTime::getDateTime()
{
    return TickClock::now();
}

qlonglong DateTime::getDate()
{
    // Still in ticks, at the midnight that began the day; getOnlyDate gives the number of days
    // instead.
    return (getDateTime() / QH24) * QH24;
}

qlonglong DateTime::getTime()
{
    return getDateTime() % QH24;
}

qlonglong DateTime::getOnlyDate(qlonglong dateTime)
{
    return dateTime / QH24;
}

qlonglong DateTime::getOnlyTime(qlonglong dateTime)
{
    return dateTime % QH24;
}

qlonglong DateTime::qDateTimeToTicks(const QDateTime &time)
{
    // Ticks count local time as if it were UTC. Noon at two hours east is 10:00 UTC; adding the
    // offset of 7200 s gives 12:00 again. offsetFromUtc is in seconds, hence the factor 1000.
    const qint64 localMilliseconds = time.toMSecsSinceEpoch() + qint64(time.offsetFromUtc()) * 1000;
    return localMilliseconds * QMIL1;
}

QString DateTime::getDebugTime()
{
    // Ticks count local time as UTC, so reading them back as UTC gives the local text.
    return QDateTime::fromMSecsSinceEpoch(getDateTime() / QMIL1, Qt::UTC).toString(DEBUG_TIME_PATTERN);
}

qint64 DateTime::currentTicks(qint64 &out)
{
    // The caller gets the same reading twice, stored and returned; a second call of the clock
    // could differ.
    out = getDateTime();
    return out;
}

qint64 DateTime::setNow(boost::optional<qint64> &out)
{
    out = getDateTime();
    return *out;
}

// --- calendar

void DateTime::ticksToDate(qint64 date, DateFields &out)
{
    qint64 days = date / QH24;
    // Whole four-year cycles first: the same as taking the years one by one.
    qint64 years = 0;
    if (days > 0) {
        years = (days / DAYS_PER_CYCLE) * 4;
        days %= DAYS_PER_CYCLE;
        // Day 790 loses 365 twice, which leaves 60 in 1972, a leap year. January takes 31 and
        // February 29, leaving 0: 1 March 1972.
        while (days - YEAR_LENGTHS[years % 4] >= 0) {
            days -= YEAR_LENGTHS[years % 4];
            ++years;
        }
    }
    const bool leapYear = years % 4 == LEAP_YEAR_IN_CYCLE;
    int month = 0;
    // Stops at December at the latest, so monthLength is never asked for a thirteenth month.
    while (month < 11 && days - monthLength(month, leapYear) >= 0) {
        days -= monthLength(month, leapYear);
        ++month;
    }
    out.year = int(1970 + years);
    out.month = month + 1;
    out.day = int(days + 1);
}

void DateTime::ticksToDateFields(qint64 date, DateFields &out, int order)
{
    ticksToDate(date, out);
    // After the swap out.day holds the month and out.month the day, so one text pattern serves
    // both orders. Such fields are for display only and must not go into dateToTicks.
    if (order == Vek3Enum::DATE_FORMAT_MM_DD_YYYY)
        std::swap(out.day, out.month);
}

void DateTime::ticksToTimeFields(qint64 time, TimeFields &out, int twelveHour)
{
    // Whole days and the sign are dropped: minus 25 h 30 min gives 1 hour and 30 minutes. A caller
    // that needs the sign takes it from the ticks.
    const qint64 remainder = time % QH24;
    const qint64 a = remainder < 0 ? -remainder : remainder;
    out.hours = quint32(a / QH1);
    out.minutes = quint32((a - qint64(out.hours) * QH1) / QMIN1);
    out.seconds = quint32((a % QMIN1) / QSEC1);
    // Cut off, not rounded, so a time never shows a fraction it has not reached.
    out.tenThousandths = quint32((a % QSEC1) / QDMIL1);
    // 13 becomes 1 and 23 becomes 11, while 0 and 12 stay as they are.
    if (twelveHour == 1 && out.hours > 12)
        out.hours -= 12;
}

void DateTime::optionalTicksToTimeFields(const boost::optional<qint64> &time, TimeFields &out)
{
    if (!time) {
        out = TimeFields();
        return;
    }
    ticksToTimeFields(*time, out, 0);
}

// The inverse of ticksToDate for dates from 1970 on, with day and month in their own fields. 1
// March 1972 is two years of 365 days, plus 31 and 29, which is day 790. The day and month are not
// validated; isDateValid does that.
qint64 DateTime::dateToTicks(const DateFields &date)
{
    const qint64 y = date.year - 1970;
    const bool leapYear = y % 4 == LEAP_YEAR_IN_CYCLE;
    qint64 days = (date.day - 1) + (y / 4) * DAYS_PER_CYCLE;
    for (int k = 0; k < y % 4; ++k)
        days += YEAR_LENGTHS[k];
    // The second bound keeps the index inside the month table when the month is beyond 12.
    for (int m = 0; m < date.month - 1 && m < 12; ++m)
        days += monthLength(m, leapYear);
    return days * QH24;
}

// --- display

QString DateTime::displayTime(qlonglong dateTime, uint format, bool onlySeconds, bool noDots, char prefix,
                              bool proportionalFont, char *updateCheck)
{
    char buf[DISPLAY_BUFFER_SIZE];
    // The text is read up to its terminating zero, so timeFormatter has to end it within the
    // buffer.
    timeFormatter(dateTime, buf, DISPLAY_BUFFER_SIZE, format, onlySeconds, noDots, prefix, proportionalFont,
                  updateCheck);
    return QString::fromLatin1(buf);
}

QString DateTime::displayOptionalTime(const boost::optional<qint64> &dateTime, uint format, bool onlySeconds,
                                      bool noDots, char prefix, bool proportionalFont, char *updateCheck)
{
    if (!dateTime)
        return QString();
    return displayTime(*dateTime, format, onlySeconds, noDots, prefix, proportionalFont, updateCheck);
}

QString DateTime::displayRunningTime(qlonglong dateTime, uint format, bool onlySeconds, bool noDots, char prefix,
                                     bool proportionalFont, char *updateCheck)
{
    QString text = displayTime(dateTime, format | Vek3Enum::QRIGHT_OVERWRITE, onlySeconds, noDots, prefix,
                               proportionalFont, updateCheck);
    // Cuts the decimals and the character before them: with a precision of 2 the last 3 characters
    // go, so an ending of "23.45" becomes "23". The count comes from the open race, not from
    // format, so the two have to agree.
    const int cut = int(racePrecision()) + 1;
    if (text.size() >= cut)
        text.chop(cut);
    // A text shorter than the cut is returned whole.
    return text;
}

QString DateTime::displayNetTime(qlonglong dateTime, uint format, boost::optional<bool> onlySeconds)
{
    const QSharedPointer<RunningRace> race = currentRunningRace();
    if (!race)
        return QString();
    // The race supplies the precision bits, so format should carry none of its own. An explicit
    // onlySeconds overrides the race's setting.
    return displayTime(dateTime, format | race->timePrecision() | Vek3Enum::QFMT_RUNNING,
                       onlySeconds.value_or(race->isOnlySeconds()));
}

QString DateTime::displayOptionalNetTime(const boost::optional<qint64> &dateTime, uint format,
                                         boost::optional<bool> onlySeconds)
{
    if (!dateTime)
        return QString();
    return displayNetTime(*dateTime, format, onlySeconds);
}

QString DateTime::displayTimeGap(qlonglong dateTime, uint format, boost::optional<bool> onlySeconds, bool forceShow)
{
    const QSharedPointer<RunningRace> race = currentRunningRace();
    // No gap is shown as an empty text unless the caller insists, as for a tie that has to be
    // visible.
    if (!race || (dateTime == 0 && !forceShow))
        return QString();
    // From a full day on, only whole days are shown and the rest is dropped: 30 hours read "+1
    // Day" and 50 hours "+2 Days". Negative gaps go on to the formatter.
    if (dateTime >= QH24) {
        const qint64 days = dateTime / QH24;
        return QLatin1Char('+') + QString::number(days) + QLatin1Char(' ') + (days < 2 ? tr("Day") : tr("Days"));
    }
    return displayTime(dateTime, format | race->timePrecision() | Vek3Enum::QFMT_GAP,
                       onlySeconds.value_or(race->isOnlySeconds()));
}

QString DateTime::displayCronoTime(qlonglong dateTime)
{
    return displayTime(dateTime, racePrecision() | Vek3Enum::QFMT_CRONO);
}

QString DateTime::displayCronoTime(qlonglong dateTime, uint precision, bool no_dots)
{
    return displayTime(dateTime, precision | Vek3Enum::QFMT_CRONO, false, no_dots);
}

QString DateTime::displayDateTime(qlonglong dateTime, bool showTimeZone)
{
    qint64 shift = 0;
    QString zone;
    if (showTimeZone) {
        shift = gpsShiftTicks();
        // The sign is printed once, from the shift itself, so the hours and minutes need the
        // magnitude: minus 3.5 hours give "-03:30".
        const qint64 magnitude = shift < 0 ? -shift : shift;
        zone = QString::asprintf("%c%02lld:%02lld", shift >= 0 ? '+' : '-', (long long)(magnitude / QH1),
                                 (long long)((magnitude % QH1) / QMIN1));
    }
    const qint64 shown = dateTime - shift;
    TimeFields fields;
    ticksToTimeFields(shown, fields, 0);
    char time[DISPLAY_BUFFER_SIZE];
    std::snprintf(time, sizeof time, "%02u:%02u:%02u", fields.hours, fields.minutes, fields.seconds);
    return QString::fromLatin1(time) + QLatin1Char('T') + displayDate(shown) + zone;
}

QString DateTime::displayPenalty(double penalty, uint format)
{
    // The trim removes the padding that displayPenaltyNoTrimmed keeps.
    return penaltyText(penalty, format).trimmed();
}

QString DateTime::displayPenaltyNoTrimmed(double penalty, uint format)
{
    return penaltyText(penalty, format);
}

QString DateTime::displayPenaltyWithPrecision(boost::optional<double> penalty, uint format)
{
    if (!penalty)
        return QString();
    return displayPenalty(*penalty, format);
}

QString DateTime::displayDate(qlonglong dateTime)
{
    DateFields date;
    // The date format decides only the order of day and month here; the separator is a slash.
    ticksToDateFields(dateTime, date, dateFormat());
    return dateText("%02u/%02u/%04u", date);
}

QString DateTime::displayOptionalDate(const boost::optional<qint64> &date, bool compact)
{
    if (!date)
        return QString();
    if (!compact)
        return displayDate(*date);
    // The compact form is eight digits with no separator: 5 March 2024 is 05032024 with the day
    // first and 03052024 with the month first.
    DateFields fields;
    ticksToDateFields(*date, fields, dateFormat());
    return dateText("%02u%02u%04u", fields);
}

qlonglong DateTime::roundTimeLowPrecision(qlonglong dateTime)
{
    // Drops everything below one ten-thousandth of a second, the smallest unit that TimeFields
    // holds, rounding toward zero.
    return (dateTime / QDMIL1) * QDMIL1;
}

// --- masks and checks

QString DateTime::getTimeMask(uint precision, const QString &maskChar, bool onlySeconds)
{
    // A time of zero formatted with the same settings has the shape of the input. Its padding is
    // trimmed, since blanks would stand in the mask as fixed characters.
    return maskFrom(displayTime(0, precision, onlySeconds).trimmed(), maskChar);
}

QString DateTime::getCronoTimeMask(const QString &maskChar, uint precision)
{
    constexpr uint RACE_PRECISION = 255;
    // 255 is no precision of its own: it asks for that of the open race.
    if (precision == RACE_PRECISION)
        precision = racePrecision();
    return maskFrom(displayTime(0, precision | Vek3Enum::QFMT_CRONO), maskChar);
}

QString DateTime::getPointMask(const QString &maskChar)
{
    constexpr uint FOUR_LEADING_BLANKS = 4u << 8;
    QString mask = penaltyText(0.0, Vek3Enum::QFMT_RUNNING | FOUR_LEADING_BLANKS).mid(4);
    // The order matters: the zeros become required digits first, and only then do the remaining
    // blanks become 0, a digit that Qt permits but does not require. The other way round, the
    // blanks would end up as required digits too.
    mask.replace(QLatin1Char('0'), QLatin1Char('9'));
    mask.replace(QLatin1Char(' '), QLatin1Char('0'));
    return mask.trimmed() + QLatin1Char(';') + maskChar;
}

QString DateTime::getDateMask(const QString &maskChar)
{
    // The separators have to match those that checkDate expects for the same format, or a date
    // typed into the mask would be refused.
    switch (dateFormat()) {
    case Vek3Enum::DATE_FORMAT_DD_MM_YYYY_POINT:
        return QStringLiteral("99.99.9999;") + maskChar;
    case Vek3Enum::DATE_FORMAT_DD_MM_YYYY_LINE:
        return QStringLiteral("99-99-9999;") + maskChar;
    default:
        return QStringLiteral("99/99/9999;") + maskChar;
    }
}

bool DateTime::checkTime(const QString &input, bool onlySeconds, char timeSeparator, char decimalSeparator)
{
    qint64 ticks = 0;
    // Only the verdict counts; the parsed ticks are discarded.
    return stringToTimeWithPoint(input, &ticks, onlySeconds, timeSeparator, decimalSeparator);
}

bool DateTime::checkDate(const QString &input)
{
    switch (dateFormat()) {
    case Vek3Enum::DATE_FORMAT_DD_MM_YYYY_POINT:
        return checkDate(input, '.');
    case Vek3Enum::DATE_FORMAT_DD_MM_YYYY_LINE:
        return checkDate(input, '-');
    default:
        return checkDate(input, '/');
    }
}

bool DateTime::checkDate(const QString &input, char dateSeparator)
{
    qint64 ticks = 0;
    return stringToDateWithPoint(input, &ticks, dateSeparator, nullptr);
}

bool DateTime::isDateValid(int day, int month, int year)
{
    // The month is checked first because it indexes the month table below.
    if (month < 1 || month > 12 || day < 1)
        return false;
    // The full century rule: 2000 and 2024 are leap years, 1900 is not. So 29 February passes for
    // 2000 and fails for 1900.
    const bool leapYear = year % 4 == 0 && (year % 400 == 0 || year % 100 != 0);
    return day <= monthLength(month - 1, leapYear);
}

bool DateTime::isEmptyDateTime(const QString &text)
{
    // A text counts as empty until it holds a digit, so an untouched mask such as "__:__:__" is
    // empty, while a single 0 is an entry.
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            return false;
    }
    return true;
}

// The parser's verdict is lost here, so a caller that must tell a bad text from midnight asks
// checkTime first.
qlonglong DateTime::stringToTimeWithPointQML(const QString &origText, bool onlySeconds, char timeSeparator,
                                             char decimalSeparator)
{
    qint64 ticks = 0;
    stringToTimeWithPoint(origText, &ticks, onlySeconds, timeSeparator, decimalSeparator);
    return ticks;
}

qlonglong DateTime::stringToDateWithPointQML(const QString &origText, char dateSeparator, QString *resultText)
{
    qint64 ticks = 0;
    // As with the time, the verdict is dropped; checkDate gives it.
    stringToDateWithPoint(origText, &ticks, dateSeparator, resultText);
    return ticks;
}

// --- synchronisation

bool DateTime::setDateTime(int origin, qlonglong tick, const QString &timeString, const QString &dateString)
{
    // A text that fails, or a date that had to be corrected, must not set the clock.
    qint64 date = 0;
    qint64 time = 0;
    // The date is expected with slashes whatever date format is set, so callers convert it before
    // the call.
    if (!stringToDateWithPoint(dateString, &date, '/', nullptr)
        || !stringToTimeWithPoint(timeString, &time, false, ':', '.'))
        return false;
    const qint64 typed = date + time;
    // The offset is the typed time less the tick it was typed for: 12:00:05 typed for 12:00:00
    // moves the clock by 5 seconds.
    return applySynchronization(origin, typed, typed - tick, "Wenlo::Vek3::UI::DateTime::setDateTime");
}

bool DateTime::modifySynchroTime(int origin, int sign, const QString &timeString, const QString &dateString)
{
    // A text that fails must not shift the clock by nothing and call it a
    // synchronisation; no days typed is none.
    qint64 time = 0;
    // Starts as true because an empty day text is never parsed and must pass.
    bool daysParse = true;
    const qint64 days = dateString.trimmed().isEmpty() ? 0 : dateString.trimmed().toLongLong(&daysParse);
    if (!daysParse || !stringToTimeWithPoint(timeString, &time, false, ':', '.'))
        return false;
    // The sign covers days and time together: "1" and "02:00:00" with -1 shift by minus 26 hours.
    return applySynchronization(origin, getDateTime(), sign * (days * QH24 + time),
                                "Wenlo::Vek3::UI::DateTime::modifySynchroTime");
}

bool DateTime::modifySynchroTime(int origin, qlonglong value)
{
    // The value is the shift itself, in ticks and already signed.
    return applySynchronization(origin, getDateTime(), value, "Wenlo::Vek3::UI::DateTime::modifySynchroTime");
}

bool DateTime::applySynchronizationAt(int origin, qint64 tick)
{
    return applySynchronization(origin, tick, boost::none, "Wenlo::Vek3::UI::DateTime::applySynchronizationAt");
}

QString DateTime::resultTime(int sign, const QString &timeStringA, const QString &dateStringA,
                             const QString &timeStringB, const QString &dateStringB)
{
    TimeFields fields;
    // Shows only the part within the day; resultDate gives the whole days of the same total, so
    // the two belong together.
    ticksToTimeFields(modifiedTotal(sign, timeStringA, dateStringA, timeStringB, dateStringB), fields, 0);
    return QString::asprintf("%02u:%02u:%02u.%04u", fields.hours, fields.minutes, fields.seconds,
                             fields.tenThousandths);
}

QString DateTime::resultDate(int sign, const QString &timeStringA, const QString &dateStringA,
                             const QString &timeStringB, const QString &dateStringB)
{
    return QString::number(modifiedTotal(sign, timeStringA, dateStringA, timeStringB, dateStringB) / QH24);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
