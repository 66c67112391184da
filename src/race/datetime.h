#pragma once
// Tick time: every time the system shows, prints, sends or reads back is a
// signed count of 20 us ticks (50,000 a second). An instant is the local
// wall-clock time since 1970-01-01 counted as if it were UTC, a date is the
// tick value of its midnight, a duration may be negative; unset optional
// times mean "no time" and read as an empty text.
//
// Invariants of the text forms: at most four decimals, and decimals are cut,
// never rounded; timeFormatter writes at most 14 characters, allocates
// nothing, and keeps its four decimal digits at positions 9 to 12. Rounding
// to the race precision never moves a negative value away from zero.
//
// DateTime keeps no state: QML creates it as "DateTimeUtil", back-end code
// calls the same static members without an instance. What it reads besides
// its arguments: the clock (TickClock), the Application's dateFormat, the GPS
// time-zone shift and the open race's precision, rounding and program (a
// counted reference is held for the call). Without an open race the
// display operations use precision 0 and no program.
//
// Thread rules: every member may be called from any thread, except the
// synchronisation operations (setDateTime, modifySynchroTime,
// applySynchronizationAt), which run on the GUI thread.

#include "entities/optionalmetatypes.h"
#include "entities/vek3enum.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct TimeFields
{
    quint32 tenThousandths = 0;
    quint32 seconds = 0;
    quint32 minutes = 0;
    quint32 hours = 0;
};

struct DateFields
{
    qint32 day = 0;
    qint32 month = 0;
    qint32 year = 0;
};

class DateTime : public QObject
{
    Q_OBJECT

public:
    // Meta-object enumerators are 32-bit: twelve hours and a day are QH12
    // and QH24 below.
    enum TimeConst {
        QSEC1 = 50000,
        QDEC1 = 5000,
        QCEN1 = 500,
        QMIL1 = 50,
        QDMIL1 = 5,
        QMIN1 = 3000000,
        QH1 = 180000000
    };
    Q_ENUM(TimeConst)
    static constexpr qint64 QH12 = 2160000000LL;
    static constexpr qint64 QH24 = 4320000000LL;

    Q_INVOKABLE explicit DateTime(QObject *parent = nullptr);

    // --- the QML interface, in meta-object order

    // The day number (not multiplied back) and the signed time of day.
    Q_INVOKABLE static qlonglong getOnlyDate(qlonglong dateTime);
    Q_INVOKABLE static qlonglong getOnlyTime(qlonglong dateTime);
    // "dd/mm/yyyy", or "mm/dd/yyyy" for the month-first date format.
    Q_INVOKABLE static QString displayDate(qlonglong dateTime);
    Q_INVOKABLE static QString displayTime(qlonglong dateTime, uint format = 0, bool onlySeconds = false,
                                           bool noDots = false, char prefix = 0, bool proportionalFont = false,
                                           char *updateCheck = nullptr);
    // Formatted at full width, then shortened by the race precision + 1
    // characters at the right end.
    Q_INVOKABLE static QString displayRunningTime(qlonglong dateTime, uint format = 0, bool onlySeconds = false,
                                                  bool noDots = false, char prefix = 0,
                                                  bool proportionalFont = false, char *updateCheck = nullptr);
    // Signed at the race precision; onlySeconds unset: the race's. Empty
    // without an open race.
    Q_INVOKABLE static QString displayNetTime(qlonglong dateTime, uint format = 0,
                                              boost::optional<bool> onlySeconds = boost::none);
    // "+" on positive gaps, "+N Day(s)" from one day on; empty without an
    // open race, and for a zero gap unless forceShow.
    Q_INVOKABLE static QString displayTimeGap(qlonglong dateTime, uint format = 0,
                                              boost::optional<bool> onlySeconds = boost::none,
                                              bool forceShow = false);
    // A time of day at the race precision, the cut decimals marked.
    Q_INVOKABLE static QString displayCronoTime(qlonglong dateTime);
    Q_INVOKABLE static QString displayCronoTime(qlonglong dateTime, uint precision, bool no_dots = false);
    // "HH:MM:SS" "T" date, then the GPS time zone ("+01:00"); the time shown
    // is dateTime minus the zone's shift.
    Q_INVOKABLE static QString displayDateTime(qlonglong dateTime, bool showTimeZone = true);
    // Penalties in seconds at the race's point precision, trimmed or not.
    Q_INVOKABLE static QString displayPenalty(double penalty, uint format = Vek3Enum::QFMT_RUNNING);
    Q_INVOKABLE static QString displayPenaltyNoTrimmed(double penalty, uint format = Vek3Enum::QFMT_RUNNING);
    // Cut to 1/10000 s (a multiple of 5 ticks).
    Q_INVOKABLE static qlonglong roundTimeLowPrecision(qlonglong dateTime);
    // The layout timeFormatter would use, with dashes in place of digits.
    Q_INVOKABLE static QString emptyTimeString(uint format, bool onlySeconds = false, bool noDots = false);
    // Sets the clock to the typed date and time: a synchronisation at tick
    // with the difference as its offset. False, and nothing applied, when
    // either text does not parse or the date needed correcting.
    Q_INVOKABLE static bool setDateTime(int origin, qlonglong tick, const QString &timeString,
                                        const QString &dateString);
    // Shifts the clock by sign x (dateString whole days + the typed time).
    // False, and nothing applied, when the time or the days do not parse.
    Q_INVOKABLE static bool modifySynchroTime(int origin, int sign, const QString &timeString,
                                              const QString &dateString);
    Q_INVOKABLE static bool modifySynchroTime(int origin, qlonglong value);
    Q_INVOKABLE static qlonglong getDateTime();
    Q_INVOKABLE static qlonglong getTime();
    Q_INVOKABLE static qlonglong getDate();
    // Gregorian; any year.
    Q_INVOKABLE static bool isDateValid(int day, int month, int year);
    // True when the text holds no digit (an untouched input mask).
    Q_INVOKABLE static bool isEmptyDateTime(const QString &text);
    // Input masks for QML text fields: the mask, ";", the placeholder.
    // precision 255: the race's.
    Q_INVOKABLE static QString getCronoTimeMask(const QString &maskChar = QStringLiteral("_"), uint precision = 255);
    Q_INVOKABLE static QString getPointMask(const QString &maskChar = QStringLiteral(" "));
    Q_INVOKABLE static QString getTimeMask(uint precision = 0, const QString &maskChar = QStringLiteral("_"),
                                           bool onlySeconds = false);
    Q_INVOKABLE static QString getDateMask(const QString &maskChar = QStringLiteral("_"));
    // What the parsers leave in their result, also when they fail: QML
    // checks the text with checkTime or checkDate first.
    Q_INVOKABLE static qlonglong stringToTimeWithPointQML(const QString &origText, bool onlySeconds = false,
                                                          char timeSeparator = ':', char decimalSeparator = '.');
    Q_INVOKABLE static qlonglong stringToDateWithPointQML(const QString &origText, char dateSeparator = '/',
                                                          QString *resultText = nullptr);
    // Previews of modifySynchroTime: the time of day and the whole days of
    // A + sign x B, each a number of days and a typed time.
    Q_INVOKABLE static QString resultTime(int sign, const QString &timeStringA, const QString &dateStringA,
                                          const QString &timeStringB, const QString &dateStringB);
    Q_INVOKABLE static QString resultDate(int sign, const QString &timeStringA, const QString &dateStringA,
                                          const QString &timeStringB, const QString &dateStringB);
    Q_INVOKABLE static bool checkTime(const QString &input, bool onlySeconds = false, char timeSeparator = ':',
                                      char decimalSeparator = '.');
    // With the separator of the configured date format, or the one given.
    Q_INVOKABLE static bool checkDate(const QString &input);
    Q_INVOKABLE static bool checkDate(const QString &input, char dateSeparator);
    Q_INVOKABLE static qlonglong qDateTimeToTicks(const QDateTime &time);
    // The clock's time as "yyyy-MM-dd hh:mm:ss.zzz".
    Q_INVOKABLE static QString getDebugTime();

    // --- back end only

    static qint64 currentTicks(qint64 &out);
    static qint64 setNow(boost::optional<qint64> &out);
    static void ticksToDate(qint64 date, DateFields &out);
    // order 1 (month first): day and month swapped.
    static void ticksToDateFields(qint64 date, DateFields &out, int order);
    // Days and the sign are dropped; twelveHour 1 takes 12 off hours above 12.
    static void ticksToTimeFields(qint64 time, TimeFields &out, int twelveHour);
    static void optionalTicksToTimeFields(const boost::optional<qint64> &time, TimeFields &out);
    // The inverse of ticksToDate; exact from 1970-01-01 to 2100-02-28.
    static qint64 dateToTicks(const DateFields &date);

    // The fixed-width formatter behind every time text. format: decimals cut
    // (bits 0-4), leading blanks (bits 8-12) and the Vek3Enum::QTimeFormatMode
    // bits. size must be 15 or more. Returns the start position, or with
    // updateCheck (the caller's copy of the text it showed last, 15 bytes or
    // more) the first position that changed, 14 when none did; the copy is
    // brought up to date to that position.
    static uint timeFormatter(qint64 ticks, char *buf, int size, uint format, bool onlySeconds, bool noDots,
                              char prefix, bool proportionalFont, char *updateCheck);
    // An unset time: an empty text and 0.
    static uint formatOptionalTime(const boost::optional<qint64> &ticks, char *buf, int size, uint format,
                                   bool onlySeconds, bool noDots, char prefix, bool proportionalFont,
                                   char *updateCheck);
    static QString displayOptionalTime(const boost::optional<qint64> &dateTime, uint format, bool onlySeconds,
                                       bool noDots, char prefix, bool proportionalFont, char *updateCheck);
    static QString displayOptionalNetTime(const boost::optional<qint64> &dateTime, uint format,
                                          boost::optional<bool> onlySeconds);
    // A split or lap time with the race's decimals (a net time at the race
    // precision); empty when unset.
    static QString displayTimeWithDecimals(const boost::optional<qint64> &ticks, uint format)
    {
        return displayOptionalNetTime(ticks, format, boost::none);
    }
    static QString displayPenaltyWithPrecision(boost::optional<double> penalty, uint format);
    // compact: "ddmmyyyy".
    static QString displayOptionalDate(const boost::optional<qint64> &date, bool compact);

    // Cuts t toward zero to a multiple of step and adds one step back when
    // the remainder reaches threshold (threshold 0: never), or, under the
    // open race's IAAF rule, when any positive remainder is left.
    static void roundTicks(qint64 &t, qint64 step, qint64 threshold);
    static void roundOptionalTicks(boost::optional<qint64> &t, qint64 step, qint64 threshold);
    // With the open race's step and threshold; nothing without an open race.
    static void roundTimeToPrecision(qint64 &t);
    static void roundOptionalTimeToPrecision(boost::optional<qint64> &t);
    static boost::optional<qint64> toOptionalTicks(bool isSet, qint64 ticks);
    // 1, 0 or -1 as a is above, equal to or below b; difference (may be
    // null) gets the distance.
    static int compareTicks(qint64 a, qint64 b, qint64 *difference);
    // An unset value is below every set one; the difference stays unset
    // unless both are set.
    static int compareOptionalTicks(const boost::optional<qint64> &a, const boost::optional<qint64> &b,
                                    boost::optional<qint64> *difference);

    // The parsers answer false on failure; out then holds 0, except that the
    // seconds layout may leave the whole seconds, and a corrected date leaves
    // the corrected date (its text in resultText).
    static bool stringToTimeWithPoint(const QString &text, qint64 *out, bool onlySeconds, char timeSeparator,
                                      char decimalSeparator);
    static boost::optional<qint64> stringToOptionalTime(const QString &text, bool onlySeconds, char timeSeparator,
                                                        char decimalSeparator);
    static bool stringToDateWithPoint(const QString &text, qint64 *out, char dateSeparator, QString *resultText);
    static boost::optional<qint64> stringToOptionalDate(const QString &text, char dateSeparator,
                                                        QString *resultText);
    // Replaces the time of day and/or the date of dateTime with the typed
    // ones; dateTime stays as it was when a text fails.
    static bool stringsToTicks(qint64 &dateTime, const QString &timeString, const QString &dateString);
    // "HHMMSS" and 0 to 4 decimals, as received on a serial line.
    static bool stringToTicks(const QString &text, qint64 *out);
    // "DDMMYYYY" (or month first) or "DDMMYY", as received on a serial line.
    static bool serialStringToDate(const QString &text, qint64 *out);

    // A fresh synchronisation at tick, without offset.
    static bool applySynchronizationAt(int origin, qint64 tick);

private:
    // The Application's date format; day first without an Application.
    static int dateFormat();
    // The decimals cut of the open race's precision; 0 without one.
    static uint racePrecision();
    // Whether the open race's program shows every decimal of a time of day.
    static bool raceShowsEveryDecimal();
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
