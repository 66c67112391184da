// DateTime: rounding to the race precision, comparisons, and the parsers of
// typed and received times and dates. Rounding runs for every timing event:
// plain integer arithmetic, no allocation.

#include "race/datetime.h"

#include "app/application.h"
#include "race/runningrace.h"

#include <QStringRef>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Upper limits of single clock fields, both ends included: 23:59:59.9999 is the latest time of day
// the clock layouts accept. The seconds layout applies no 59 limit to its whole seconds.
constexpr int MAX_HOURS = 23;
constexpr int MAX_MINUTES = 59;
constexpr int MAX_SECONDS = 59;
constexpr int MAX_DECIMALS = 9999;
// Ticks count from 1970-01-01, so readYear refuses an earlier year for typed and serial dates
// alike.
constexpr int MIN_YEAR = 1970;
// A longer year is no date of ours, and would overflow the tick count.
constexpr int MAX_YEAR = 9999;
constexpr int FEBRUARY = 2;
// February stands at 29 so that a day can be checked before the year is known; monthLength takes
// the extra day off once it is.
constexpr int MONTH_LENGTHS[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Factor of a decimal part by its number of digits (1/10000 s units).
constexpr int DECIMAL_FACTORS[5] = {0, 1000, 100, 10, 1};

// The remainder of % has the sign of t, so a negative t is just cut toward zero: with step 5, -7
// becomes -5. With step 5 and threshold 3, 13 leaves remainder 3, is cut to 10 and goes up to 15,
// while 12 stays at 10. Under the IAAF rule 11 already becomes 15.
void roundWith(qint64 &t, qint64 step, qint64 threshold, bool iaafRule)
{
    // A remainder by zero is undefined, so a step of 0 or less leaves t as it is.
    if (step <= 0)
        return;
    const qint64 remainder = t % step;
    t -= remainder;
    // Threshold 0 has to be excluded by hand: an exact multiple has remainder 0, which would reach
    // it and move 10 up to 15.
    if (iaafRule ? remainder > 0 : threshold != 0 && remainder >= threshold)
        t += step;
}

// The working copy of a typed text: the mask's placeholders dropped, blanks read as zeros.
QString workingCopy(const QString &text)
{
    // Dropping a placeholder shortens the text, while a blank keeps its width, and this decides
    // the layout used later: "1_:30:00" becomes "1:30:00" and is read as a free clock, " 1:30:00"
    // becomes "01:30:00" and is read as a fixed one. An untouched "__:__:__" leaves "::", which is
    // not empty but fails in readFreeClock.
    QString copy = text;
    copy.remove(QLatin1Char('_'));
    copy.replace(QLatin1Char(' '), QLatin1Char('0'));
    return copy;
}

// A field of a typed time: it converts as a decimal integer and is at most
// maximum. The conversion takes a leading sign, so "-1:00:00" is an hour
// before zero.
bool readTypedField(const QStringRef &text, int maximum, int &out)
{
    // An empty field does not convert and so fails. The caller's value is written on success
    // alone.
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value > maximum)
        return false;
    out = value;
    return true;
}

// A field of a partner's line: as a typed one, and never below 0.
bool readField(const QStringRef &text, int maximum, int &out)
{
    int value = 0;
    if (!readTypedField(text, maximum, value) || value < 0)
        return false;
    out = value;
    return true;
}

// Stricter than toInt, which also takes a sign: an empty text or any character outside 0 to 9
// fails.
bool isDigits(const QStringRef &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// The fields are joined in units of 1/10000 s, five ticks each. 01:02:03.4567 is 3723 s, then
// 37,234,567 units, then 186,172,835 ticks. The first operand is widened to 64 bits because a day,
// 4,320,000,000 ticks, does not fit in 32. Ranges are the caller's business.
qint64 clockTicks(int hours, int minutes, int seconds, int decimals)
{
    return ((((qint64(hours) * 60 + minutes) * 60 + seconds) * 10000) + decimals) * DateTime::QDMIL1;
}

// The seconds layout: digits, '.' or ',', one to four decimals.
bool readSeconds(const QString &copy, qint64 &out)
{
    // The separator is whichever of '.' and ',' comes first, or -1 when the text has neither. In
    // "1,234.5" the comma wins, and the five characters after it then fail as decimals.
    int separator = copy.indexOf(QLatin1Char('.'));
    const int comma = copy.indexOf(QLatin1Char(','));
    if (separator < 0 || (comma >= 0 && comma < separator))
        separator = comma;
    const QStringRef whole = separator < 0 ? QStringRef(&copy) : copy.leftRef(separator);
    if (!isDigits(whole))
        return false;
    // The text is all digits here, so the conversion can fail just by overflowing int; out is
    // still untouched then.
    bool ok = false;
    const int seconds = whole.toInt(&ok);
    if (!ok)
        return false;
    // Stored before the decimals are looked at, so a text that fails from here on leaves its whole
    // seconds: "75" answers false with 3,750,000 in out. stringToTimeWithPoint passes that value
    // on.
    out = qint64(seconds) * DateTime::QSEC1;
    if (separator < 0)
        return false;
    const QStringRef fraction = copy.midRef(separator + 1);
    int decimals = 0;
    if (fraction.isEmpty() || fraction.size() > 4 || !readTypedField(fraction, MAX_DECIMALS, decimals))
        return false;
    // The size test above keeps the index between 1 and 4. For "12.5" the 600,000 ticks of the
    // whole seconds gain 5 x 1000 x 5 = 25,000.
    out += qint64(decimals) * DECIMAL_FACTORS[fraction.size()] * DateTime::QDMIL1;
    return true;
}

bool isClockSeparator(QChar c)
{
    return c == QLatin1Char(':') || c == QLatin1Char('.');
}

bool isDecimalPoint(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char(',');
}

// The length is tested first, because the positions read after it must exist; position 8 is looked
// at from nine characters on. Fourteen characters are eight for the clock, the point and five
// decimals. The separators the caller gave play no part here.
bool isFixedClock(const QString &copy)
{
    const int length = copy.size();
    return length >= 8 && length <= 14 && isClockSeparator(copy.at(2)) && isClockSeparator(copy.at(5))
        && (length < 9 || isDecimalPoint(copy.at(8)));
}

// HH:MM:SS with the decimals the length gives: 8 to 14 characters.
bool readFixedClock(const QString &copy, qint64 &out)
{
    // Fields sit at fixed positions, so isFixedClock must have accepted the text before this is
    // called.
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    if (!readTypedField(copy.midRef(0, 2), MAX_HOURS, hours)
        || !readTypedField(copy.midRef(3, 2), MAX_MINUTES, minutes)
        || !readTypedField(copy.midRef(6, 2), MAX_SECONDS, seconds))
        return false;
    int decimals = 0;
    // Eight characters give -1 and nine, with a bare point at the end, give 0; both mean no
    // decimals.
    const int digits = copy.size() - 9;
    if (digits > 0) {
        // A fifth digit is dropped, not rounded.
        const int read = qMin(digits, 4);
        bool ok = false;
        // All digits are converted first and a fifth is divided away: "12345" gives 1234, with
        // factor 1. Two digits, "25", take factor 100 and give 2500. The factor table ends at four
        // digits, hence the capped count. The conversion accepts a sign, so a negative result is
        // refused separately.
        decimals = copy.midRef(9, digits).toInt(&ok);
        if (!ok || decimals < 0)
            return false;
        if (digits == 5)
            decimals /= 10;
        decimals *= DECIMAL_FACTORS[read];
        if (decimals > MAX_DECIMALS)
            return false;
    }
    out = clockTicks(hours, minutes, seconds, decimals);
    return true;
}

// Up to two characters ending just before position end (one when only one is left).
QStringRef fieldBefore(const QString &text, int end)
{
    // Near the start of the text the range shrinks instead of going below 0: in "1:02:03", end 1
    // gives "1" and end 4 gives "02".
    const int begin = qMax(0, end - 2);
    return text.midRef(begin, end - begin);
}

// Read from the right: [[H]H<sep>][M]M<sep>]S[S][<point>decimals].
bool readFreeClock(const QString &copy, qint64 &out, QChar timeSeparator, QChar decimalSeparator)
{
    // Trace of "1:02:03.5": the decimals become 5000 and the time "1:02:03". The seconds are "03",
    // j is 4 and holds a separator, the minutes are "02", j2 is 1, and the hours are "1". The
    // result is 186,175,000 ticks.
    int decimals = 0;
    QString time = copy;
    const int point = copy.lastIndexOf(decimalSeparator);
    if (point >= 1) {
        const QStringRef fraction = copy.midRef(point + 1);
        if (fraction.isEmpty() || !readTypedField(fraction, MAX_DECIMALS, decimals))
            return false;
        decimals *= DECIMAL_FACTORS[qMin(fraction.size(), 4)];
        if (decimals > MAX_DECIMALS)
            return false;
        time = copy.left(point);
    }
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    const QStringRef secondsText = fieldBefore(time, time.size());
    // The digit test comes first because readTypedField alone would accept a sign, which is
    // allowed in the hours and minutes but not in the seconds.
    if (!isDigits(secondsText) || !readTypedField(secondsText, MAX_SECONDS, seconds))
        return false;
    // The position just left of the seconds. It is -1 when the text holds nothing but seconds, and
    // minutes and hours then stay 0.
    const int j = time.size() - secondsText.size() - 1;
    if (j > 0) {
        if (time.at(j) != timeSeparator)
            return false;
        const QStringRef minutesText = fieldBefore(time, j);
        if (!readTypedField(minutesText, MAX_MINUTES, minutes))
            return false;
        const int j2 = j - minutesText.size() - 1;
        if (j2 > 0) {
            if (time.at(j2) != timeSeparator || !readTypedField(fieldBefore(time, j2), MAX_HOURS, hours))
                return false;
        }
    }
    out = clockTicks(hours, minutes, seconds, decimals);
    return true;
}

// The month indexes the table, so callers must have brought it into 1 to 12 first. February gives
// 28 for 2023 and 29 for 2024.
int monthLength(int month, int year)
{
    const int length = MONTH_LENGTHS[month - 1];
    return month == FEBRUARY && year % 4 != 0 ? 28 : length;
}

// Two digits are taken as 20xx, so "24" is 2024 and "70" is 2070. The year is overwritten even
// when the answer is false, so it counts only after true.
bool readYear(const QString &text, int &year)
{
    const QString digits = text.size() == 2 ? QStringLiteral("20") + text : text;
    bool ok = false;
    year = digits.toInt(&ok);
    return ok && year >= MIN_YEAR && year <= MAX_YEAR;
}

// The separator follows the configured date format, not the one the caller parsed with.
QString correctedDateText(const DateFields &date, int dateFormat)
{
    switch (dateFormat) {
    case Vek3Enum::DATE_FORMAT_MM_DD_YYYY:
        return QString::asprintf("%02u/%02u/%04u", uint(date.month), uint(date.day), uint(date.year));
    case Vek3Enum::DATE_FORMAT_DD_MM_YYYY_POINT:
        return QString::asprintf("%02u.%02u.%04u", uint(date.day), uint(date.month), uint(date.year));
    case Vek3Enum::DATE_FORMAT_DD_MM_YYYY_LINE:
        return QString::asprintf("%02u-%02u-%04u", uint(date.day), uint(date.month), uint(date.year));
    default:
        return QString::asprintf("%02u/%02u/%04u", uint(date.day), uint(date.month), uint(date.year));
    }
}

} // namespace

// --- rounding and comparison

void DateTime::roundTicks(qint64 &t, qint64 step, qint64 threshold)
{
    // The step and the threshold come from the caller, but the IAAF rule still comes from the open
    // race; without a race it is off.
    const QSharedPointer<RunningRace> race = currentRunningRace();
    roundWith(t, step, threshold, race && race->isIaafRule());
}

void DateTime::roundOptionalTicks(boost::optional<qint64> &t, qint64 step, qint64 threshold)
{
    if (t)
        roundTicks(*t, step, threshold);
}

void DateTime::roundTimeToPrecision(qint64 &t)
{
    // The race is fetched once and roundWith called directly, so step, threshold and rule all
    // belong to the same race.
    const QSharedPointer<RunningRace> race = currentRunningRace();
    if (race)
        roundWith(t, race->timePrecisionStep(), race->timeRoundingThreshold(), race->isIaafRule());
}

void DateTime::roundOptionalTimeToPrecision(boost::optional<qint64> &t)
{
    if (t)
        roundTimeToPrecision(*t);
}

boost::optional<qint64> DateTime::toOptionalTicks(bool isSet, qint64 ticks)
{
    if (!isSet)
        return boost::none;
    // Cut toward zero to the 1/10000 s the texts can show: 1,000,003 becomes 1,000,000 and -7
    // becomes -5.
    return (ticks / QDMIL1) * QDMIL1;
}

int DateTime::compareTicks(qint64 a, qint64 b, qint64 *difference)
{
    const int result = a > b ? 1 : (a < b ? -1 : 0);
    // The distance carries no sign, the return value does: 3 against 10 gives -1 and a distance of
    // 7.
    if (difference)
        *difference = a > b ? a - b : b - a;
    return result;
}

int DateTime::compareOptionalTicks(const boost::optional<qint64> &a, const boost::optional<qint64> &b,
                                   boost::optional<qint64> *difference)
{
    if (!a || !b) {
        if (difference)
            *difference = boost::none;
        // Two unset values are equal and give 0.
        return a ? 1 : (b ? -1 : 0);
    }
    qint64 distance = 0;
    const int result = compareTicks(*a, *b, &distance);
    if (difference)
        *difference = distance;
    return result;
}

// --- typed times and dates

bool DateTime::stringToTimeWithPoint(const QString &text, qint64 *out, bool onlySeconds, char timeSeparator,
                                     char decimalSeparator)
{
    qint64 ticks = 0;
    const QString copy = workingCopy(text);
    bool ok = false;
    if (!copy.isEmpty()) {
        // The fixed layout is tried before the free one, so "12.30.45" is read as a clock even
        // when ':' was given as separator. The separator arguments reach the free layout alone.
        if (onlySeconds)
            ok = readSeconds(copy, ticks);
        else if (isFixedClock(copy))
            ok = readFixedClock(copy, ticks);
        else
            ok = readFreeClock(copy, ticks, QLatin1Char(timeSeparator), QLatin1Char(decimalSeparator));
    }
    // The seconds layout leaves its whole seconds behind; the clock layouts leave 0.
    if (out)
        *out = ok || onlySeconds ? ticks : 0;
    return ok;
}

boost::optional<qint64> DateTime::stringToOptionalTime(const QString &text, bool onlySeconds, char timeSeparator,
                                                       char decimalSeparator)
{
    // A failed parse drops whatever was left in ticks, including the whole seconds of the seconds
    // layout.
    qint64 ticks = 0;
    if (!stringToTimeWithPoint(text, &ticks, onlySeconds, timeSeparator, decimalSeparator))
        return boost::none;
    return ticks;
}

bool DateTime::stringToDateWithPoint(const QString &text, qint64 *out, char dateSeparator, QString *resultText)
{
    qint64 ignored = 0;
    qint64 &result = out ? *out : ignored;
    // Cleared before the first return, so each failure ahead of the final assignment leaves 0.
    result = 0;
    const QString copy = workingCopy(text);
    if (copy.isEmpty())
        return false;
    const QChar separator = QLatin1Char(dateSeparator);
    const int first = copy.indexOf(separator);
    const int second = first < 0 ? -1 : copy.indexOf(separator, first + 1);
    // Without a separator the second field is null and does not convert, so the text fails below.
    // Without a second separator the year is empty and readYear refuses it.
    const QStringRef firstField = first < 0 ? QStringRef(&copy) : copy.leftRef(first);
    const QStringRef secondField =
        first < 0 ? QStringRef() : copy.midRef(first + 1, second < 0 ? -1 : second - first - 1);
    const QString yearField = second < 0 ? QString() : copy.mid(second + 1);
    bool firstOk = false;
    bool secondOk = false;
    const int firstValue = firstField.toInt(&firstOk);
    const int secondValue = secondField.toInt(&secondOk);
    if (!firstOk || !secondOk || firstValue < 0 || secondValue < 0)
        return false;

    const int format = dateFormat();
    DateFields date;
    date.day = format == Vek3Enum::DATE_FORMAT_MM_DD_YYYY ? secondValue : firstValue;
    date.month = format == Vek3Enum::DATE_FORMAT_MM_DD_YYYY ? firstValue : secondValue;
    // The month is corrected first because it indexes the table, then the day against the longest
    // length of that month, and the year last. "30/02/2023", day first, goes to 29 and, once the
    // year is known, to 28.
    bool corrected = false;
    if (date.month == 0 || date.month > 12) {
        date.month = date.month == 0 ? 1 : 12;
        corrected = true;
    }
    if (date.day == 0) {
        date.day = 1;
        corrected = true;
    } else if (date.day > MONTH_LENGTHS[date.month - 1]) {
        date.day = MONTH_LENGTHS[date.month - 1];
        corrected = true;
    }
    // A year that does not parse or is out of range is not corrected: the result stays 0 and
    // resultText is not touched.
    if (!readYear(yearField, date.year))
        return false;
    if (date.day > monthLength(date.month, date.year)) {
        date.day = monthLength(date.month, date.year);
        corrected = true;
    }
    // Stored before the correction is reported, so a corrected date answers false and still hands
    // its ticks to the caller.
    result = dateToTicks(date);
    if (!corrected)
        return true;
    if (resultText)
        *resultText = correctedDateText(date, format);
    return false;
}

boost::optional<qint64> DateTime::stringToOptionalDate(const QString &text, char dateSeparator, QString *resultText)
{
    qint64 ticks = 0;
    if (!stringToDateWithPoint(text, &ticks, dateSeparator, resultText))
        return boost::none;
    return ticks;
}

bool DateTime::stringsToTicks(qint64 &dateTime, const QString &timeString, const QString &dateString)
{
    qint64 date = 0;
    if (timeString.isEmpty()) {
        if (!stringToDateWithPoint(dateString, &date, '/', nullptr))
            return false;
        // The parsed date is a midnight, so adding the old time of day changes the date alone.
        // With both texts empty the date parser fails and dateTime is kept.
        dateTime = date + dateTime % QH24;
        return true;
    }
    qint64 time = 0;
    if (!stringToTimeWithPoint(timeString, &time, false, ':', '.'))
        return false;
    if (dateString.isEmpty()) {
        // The whole days are kept and the time of day replaced: day 2 at 05:00 with "01:00:00"
        // becomes day 2 at 01:00.
        dateTime = (dateTime / QH24) * QH24 + time;
        return true;
    }
    if (!stringToDateWithPoint(dateString, &date, '/', nullptr))
        return false;
    dateTime = date + time;
    return true;
}

// --- received on a serial line

bool DateTime::stringToTicks(const QString &text, qint64 *out)
{
    qint64 ignored = 0;
    qint64 &result = out ? *out : ignored;
    result = 0;
    // Blanks at the end are padding and must not count, since the number of decimals is taken from
    // the length.
    int length = text.size();
    while (length > 0 && text.at(length - 1) == QLatin1Char(' '))
        --length;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    if (length < 6 || !readField(text.midRef(0, 2), MAX_HOURS, hours)
        || !readField(text.midRef(2, 2), MAX_MINUTES, minutes) || !readField(text.midRef(4, 2), MAX_SECONDS, seconds))
        return false;
    int decimals = 0;
    const int digits = length - 6;
    if (digits >= 1 && digits <= 4) {
        if (!readField(text.midRef(6, digits), MAX_DECIMALS, decimals))
            return false;
        // "1234567" is 12:34:56 with the one decimal 7, which becomes 7000 units of 1/10000 s.
        decimals *= DECIMAL_FACTORS[digits];
    }
    result = clockTicks(hours, minutes, seconds, decimals);
    return true;
}

bool DateTime::serialStringToDate(const QString &text, qint64 *out)
{
    qint64 ignored = 0;
    qint64 &result = out ? *out : ignored;
    result = 0;
    int first = 0;
    int second = 0;
    // The limit of 99 just bounds two digits; the real ranges are tested once the date format has
    // told day from month.
    if (!readField(text.midRef(0, 2), 99, first) || !readField(text.midRef(2, 2), 99, second))
        return false;
    DateFields date;
    const bool monthFirst = dateFormat() == Vek3Enum::DATE_FORMAT_MM_DD_YYYY;
    date.day = monthFirst ? second : first;
    date.month = monthFirst ? first : second;
    // The order matters: readYear fills the year and the month range is tested before monthLength
    // uses both. Unlike a typed date, a wrong day or month is refused, not corrected, and the
    // result stays 0.
    if (!readYear(text.mid(4, 4), date.year) || date.month < 1 || date.month > 12 || date.day < 1
        || date.day > monthLength(date.month, date.year))
        return false;
    result = dateToTicks(date);
    return true;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
