// The fixed-width formatter without an open race: every layout, the blanking,
// the sign and the prefix, the change detection and the placeholders; the
// time fields and the calendar behind them. Expected texts are the examples
// of the time formatter's description (and what its steps make of nearby
// values), never captured output.

#include "testmain.h"

#include "timeexamples.h"

#include "entities/vek3enum.h"
#include "race/datetime.h"

#include <QDate>
#include <QtTest>

#include <cstring>

using Wenlo::Vek3::UI::DateFields;
using Wenlo::Vek3::UI::DateTime;
using Wenlo::Vek3::UI::TimeFields;
using Wenlo::Vek3::UI::Vek3Enum;

using namespace TimeExamples;

namespace {

// Held as uint so that a row can join them by | with the other flags and with leading() into the
// one format word the formatter takes.
constexpr uint RIGHT_OVERWRITE = Vek3Enum::QRIGHT_OVERWRITE;
constexpr uint LEFT_OVERWRITE = Vek3Enum::QLEFT_OVERWRITE;
constexpr uint RIGHT_SPACES = Vek3Enum::QRIGHT_SPACES;
// 12 min 3.45 s.
constexpr qint64 TWELVE_MINUTES = 36172500;

// Puts the number of forced leading blanks into the format word from bit 8 upwards: leading(3) is
// 0x300. The low eight bits stay clear for the flags joined to it.
uint leading(uint blanks)
{
    return blanks << 8;
}

} // namespace

// QtTest runs the private slots in the order declared here and pairs a test with its table by
// name: formatsEachLayout_data() fills the rows, then formatsEachLayout() runs once for each of
// them. Renaming one of a pair without the other cuts the test off from its rows. The class keeps
// no state, so the tests do not depend on each other.
class TestTimeFormatter : public QObject
{
    Q_OBJECT

private slots:
    void formatsEachLayout_data();
    void formatsEachLayout();
    void refusesABufferBelowFifteen();
    void reportsTheFirstChange_data();
    void reportsTheFirstChange();
    void unsetTimesFormatEmpty();
    void placeholdersFollowTheLayout_data();
    void placeholdersFollowTheLayout();
    void timeFieldsDropDaysAndSign_data();
    void timeFieldsDropDaysAndSign();
    void calendarAgreesWithEveryDayFrom1970To2099();
    void calendarFollowsItsFourYearCycle_data();
    void calendarFollowsItsFourYearCycle();
};

// The columns are read back by name with QFETCH, but a row fills them by position, so their order
// here has to match the order in which the lambda streams its values.
void TestTimeFormatter::formatsEachLayout_data()
{
    QTest::addColumn<qlonglong>("ticks");
    QTest::addColumn<uint>("format");
    QTest::addColumn<bool>("onlySeconds");
    QTest::addColumn<bool>("noDots");
    QTest::addColumn<char>("prefix");
    QTest::addColumn<bool>("proportionalFont");
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("start");

    // The defaults are the common case: clock layout, dots kept, no prefix, fixed font, text
    // starting at position 0. A row that differs has to spell out the arguments before the one it
    // needs. The expected text goes through fromLatin1 because its column holds a QString.
    auto row = [](const char *name, qint64 ticks, uint format, const char *text, bool onlySeconds = false,
                  bool noDots = false, char prefix = 0, bool proportionalFont = false, uint start = 0) {
        QTest::newRow(name) << qlonglong(ticks) << format << onlySeconds << noDots << prefix << proportionalFont
                            << QString::fromLatin1(text) << start;
    };

    // Running (signed) clock: leading zeros blanked, decimals cut.
    row("zero, running, hundredths", 0, RUNNING | CEN, "       0.00");
    // 1:02:03.4567 loses its last two decimals by cutting, not by rounding: .4567 becomes .45,
    // though rounding would give .46.
    row("1:02:03.4567, running, hundredths", ONE_HOUR_TWO, RUNNING | CEN, " 1:02:03.45");
    // 50000 ticks are one second, so -275000 is -5.5 s. The sign stands directly before the first
    // digit that is left, after the blanked zeros.
    row("-5.5 s, running, thousandths", -275000, RUNNING | MIL, "      -5.500");
    // The same 160000 ticks in this row and the next show what the two layouts do with a positive
    // value: a gap carries its '+', a running time shows no sign.
    row("+3.2 s as a gap", 160000, GAP | CEN, "      +3.20");
    row("+3.2 s as a running time", 160000, RUNNING | CEN, "       3.20");
    // Ten hours fill position 0 with a digit. There is no blank to put the sign in, so it is
    // dropped and the text reads like the positive time.
    row("-10 h: no room for the sign", -10 * qint64(DateTime::QH1), RUNNING, "10:00:00.0000");
    // The full width is 14 characters: eleven of text up to the hundredths, then three blanks in
    // place of what was cut.
    row("full width keeps the cut decimals as blanks", ONE_HOUR_TWO, RUNNING | RIGHT_OVERWRITE | CEN,
        " 1:02:03.45   ");
    // No precision flag here, yet .4567 shrinks to .4: the three decimals behind it turn into
    // blanks, and a fourth blank fills the text up to 14.
    row("right spaces blank three decimals", ONE_HOUR_TWO, RUNNING | RIGHT_SPACES | RIGHT_OVERWRITE,
        " 1:02:03.4    ");
    // The blanks cover positions 0 to 2, that is the hour and its colon, and the returned start is
    // 3, the first position that still carries text.
    row("forced leading blanks", ONE_HOUR_TWO, RUNNING | CEN | leading(3), "   02:03.45", false, false, 0, false, 3);
    // Same text as the row before, but the result is 0: the flag makes the blanks part of what has
    // to be drawn.
    row("left overwrite starts at 0", ONE_HOUR_TWO, RUNNING | CEN | leading(3) | LEFT_OVERWRITE, "   02:03.45");
    // Without dots the digits close up to the right. The three positions of the two colons and the
    // point turn into blanks at the left, and the leading zero of the hour stays.
    row("running without dots", ONE_HOUR_TWO, RUNNING | CEN, "   01020345", false, true);
    // Running seconds.
    row("1 h 2 min 3 s in seconds", 3723 * qint64(DateTime::QSEC1), RUNNING, "    3723.0000", true);
    // Eight places for whole seconds and two for the decimals: 3723 s gives 00003723 and 00, with
    // one blank at the left where the point was saved.
    row("seconds without dots", 3723 * qint64(DateTime::QSEC1), RUNNING | CEN, " 0000372300", true, true);
    // Chronometer: the cut decimals stay, behind a marker.
    row("1:02:03.4567, chronometer, hundredths", ONE_HOUR_TWO, CRONO | CEN, "01:02:03.45_67");
    // The text ends after the seconds, with neither a marker nor the cut decimals behind it.
    row("chronometer to whole seconds at full width", ONE_HOUR_TWO, CRONO_WHOLE_SECONDS, "01:02:03");
    // The 14th position, which ends the decimals behind the marker when there is a cut, is a blank
    // here, so the chronometer text is 14 long in both cases.
    row("chronometer without a cut keeps its blank", ONE_HOUR_TWO, CRONO, "01:02:03.4567 ");
    row("chronometer ignores onlySeconds", ONE_HOUR_TWO, CRONO, "01:02:03.4567 ", true);
    // Two blanks are asked for and three appear: the colon behind a blanked hour goes too. The
    // returned start is still the 2 that was asked for.
    row("chronometer, lead 2 blanks the colon", ONE_HOUR_TWO, CRONO | leading(2), "   02:03.4567 ", false, false, 0,
        false, 2);
    row("chronometer without dots", ONE_HOUR_TWO, CRONO | CEN, "   01020345_67", false, true);
    // Plain: zeros kept.
    row("1:02:03.4567, plain", ONE_HOUR_TWO, 0, "01:02:03.4567");
    // Exactly the text the same format gives with dots; the flag has no effect on the plain clock.
    row("plain ignores noDots", ONE_HOUR_TWO, CEN, "01:02:03.45", false, true);
    // The two cut decimals come back as blanks, so the text keeps the 13 characters of the uncut
    // plain clock.
    row("plain, right spaces keep the length", ONE_HOUR_TWO, CEN | RIGHT_SPACES, "01:02:03.45  ");
    row("plain seconds", 3723 * qint64(DateTime::QSEC1), CEN, "00003723.00", true);
    // 25 hours are 4500000000 ticks, more than 32 bits hold, hence the product in qint64.
    row("25 hours drop the day", 25 * qint64(DateTime::QH1), 0, "01:00:00.0000");
    // Prefixes: '+' and '-' give way to the sign; other characters stand in front of it.
    row("prefix + before zero", 0, RUNNING | CEN, "      +0.00", false, false, '+');
    // The sign of the value wins over the prefix: -160000 ticks are -3.2 s, and '-' takes the one
    // place before the digits.
    row("prefix + before a negative shows -", -160000, RUNNING | CEN, "      -3.20", false, false, '+');
    row("other prefix in front of the sign", -160000, RUNNING | CEN, "     T-3.20", false, false, 'T');
    // With two blanks forced, the prefix takes position 2, where the colon behind the hour would
    // stand.
    row("prefix in a plain layout after the blanks", ONE_HOUR_TWO, leading(2), "  >02:03.4567", false, false, '>',
        false, 2);
    // The plain clock has no blank at the left. The prefix overwrites the first digit, and the
    // minus of the value does not appear at all.
    row("prefix without room replaces position 0", -ONE_HOUR_TWO, 0, "T1:02:03.4567", false, false, 'T');
    // A proportional font narrows a blank before the digits.
    row("proportional font moves the sign left", -TWELVE_MINUTES, RUNNING | CEN, " - 12:03.45", false, false, 0,
        true);
    // Counterpart of the row above: here '-' stands at position 2, right before the 12, while the
    // proportional font has it at 1 with a blank after it.
    row("fixed font", -TWELVE_MINUTES, RUNNING | CEN, "  -12:03.45");
    row("proportional font leaves running seconds alone", -12345 * qint64(DateTime::QSEC1), RUNNING,
        "  -12345.0000", true, false, 0, true);
}

// Runs one row through both entrances, the one that fills a caller's buffer and the one that
// returns a QString, and expects the same text from both.
void TestTimeFormatter::formatsEachLayout()
{
    QFETCH(qlonglong, ticks);
    QFETCH(uint, format);
    QFETCH(bool, onlySeconds);
    QFETCH(bool, noDots);
    QFETCH(char, prefix);
    QFETCH(bool, proportionalFont);
    QFETCH(QString, text);
    QFETCH(uint, start);

    char buf[16];
    // The filler makes a missing terminator visible: fromLatin1 reads up to the first '\0' and
    // would run into the '#' characters.
    std::memset(buf, '#', sizeof buf);
    // With nullptr for the copy of the shown text there is nothing to compare, so the result is
    // the start position and not a position of change.
    const uint result = DateTime::timeFormatter(ticks, buf, sizeof buf, format, onlySeconds, noDots, prefix,
                                                proportionalFont, nullptr);
    QCOMPARE(QString::fromLatin1(buf), text);
    QCOMPARE(result, start);
    QCOMPARE(DateTime::displayTime(ticks, format, onlySeconds, noDots, prefix, proportionalFont), text);
}

// The longest text has 14 characters and needs a 15th byte for its terminator. A buffer of 14 is
// therefore refused even for a plain text of 13: the result is 0, the text is empty, and nothing
// behind the first byte is touched.
void TestTimeFormatter::refusesABufferBelowFifteen()
{
    char buf[14];
    std::memset(buf, '#', sizeof buf);
    QCOMPARE(DateTime::timeFormatter(ONE_HOUR_TWO, buf, sizeof buf, 0, false, false, 0, false, nullptr), 0u);
    QCOMPARE(buf[0], '\0');
    QCOMPARE(buf[1], '#');
}

// A result of 14, one past the last position of the widest text, stands for no change.
void TestTimeFormatter::reportsTheFirstChange_data()
{
    QTest::addColumn<QByteArray>("shownBefore");
    QTest::addColumn<uint>("format");
    QTest::addColumn<uint>("changedAt");
    QTest::addColumn<QByteArray>("copyAfter");
    // The text now is " 1:02:03.45" (running, hundredths).
    QTest::newRow("same text") << QByteArray(" 1:02:03.45") << (RUNNING | CEN) << 14u << QByteArray(" 1:02:03.45");
    // Position 10 holds the second decimal: 4 was shown, 5 is due, and the copy takes it over.
    QTest::newRow("hundredths changed") << QByteArray(" 1:02:03.44") << (RUNNING | CEN) << 10u
                                        << QByteArray(" 1:02:03.45");
    // The walk stops at the first difference. Position 4 goes from 1 to 2 and the old 59.99 stays
    // in the copy, so the copy is not the new text after one call.
    QTest::newRow("first change at 4, the rest stays old")
        << QByteArray(" 1:01:59.99") << (RUNNING | CEN) << 4u << QByteArray(" 1:02:59.99");
    // The terminator takes part in the comparison. At position 11 the new text ends where a 6 was
    // shown, and writing the '\0' there shortens the copy.
    QTest::newRow("a shorter text differs at its end")
        << QByteArray(" 1:02:03.456") << (RUNNING | CEN) << 11u << QByteArray(" 1:02:03.45");
    // Positions 0 to 2 are neither compared nor written: the XXX survives and the result still
    // says that nothing changed.
    QTest::newRow("the walk begins after the forced blanks")
        << QByteArray("XXX02:03.45") << (RUNNING | CEN | leading(3)) << 14u << QByteArray("XXX02:03.45");
}

void TestTimeFormatter::reportsTheFirstChange()
{
    QFETCH(QByteArray, shownBefore);
    QFETCH(uint, format);
    QFETCH(uint, changedAt);
    QFETCH(QByteArray, copyAfter);

    // Zeroed because memcpy brings no terminator along; the longest row has 12 characters, which
    // leaves room for one.
    char copy[16] = {};
    std::memcpy(copy, shownBefore.constData(), size_t(shownBefore.size()));
    char buf[16];
    QCOMPARE(DateTime::timeFormatter(ONE_HOUR_TWO, buf, sizeof buf, format, false, false, 0, false, copy),
             changedAt);
    QCOMPARE(QByteArray(copy), copyAfter);
}

// An unset time is an empty text, not a zero and not a placeholder. The buffer version still has
// to write the terminator, which the '#' filler proves.
void TestTimeFormatter::unsetTimesFormatEmpty()
{
    char buf[16];
    std::memset(buf, '#', sizeof buf);
    QCOMPARE(DateTime::formatOptionalTime(boost::none, buf, sizeof buf, RUNNING, false, false, 0, false, nullptr),
             0u);
    QCOMPARE(buf[0], '\0');
    QCOMPARE(DateTime::displayOptionalTime(boost::none, 0, false, false, 0, false, nullptr), QString());
    // The counter-check: a set value passes through the optional version and comes out as the
    // plain clock.
    QCOMPARE(DateTime::displayOptionalTime(qint64(ONE_HOUR_TWO), 0, false, false, 0, false, nullptr),
             QStringLiteral("01:02:03.4567"));
    QCOMPARE(DateTime::displayOptionalDate(boost::none, false), QString());
    QCOMPARE(DateTime::displayPenaltyWithPrecision(boost::none, RUNNING), QString());
}

// The placeholders have the widths of the formatted texts, so a field does not change its length
// when a time arrives: 13 characters for a clock with four decimals, 14 for the chronometer.
void TestTimeFormatter::placeholdersFollowTheLayout_data()
{
    QTest::addColumn<uint>("format");
    QTest::addColumn<bool>("onlySeconds");
    QTest::addColumn<bool>("noDots");
    QTest::addColumn<QString>("placeholder");
    QTest::newRow("running seconds") << RUNNING << true << false << "--------.----";
    QTest::newRow("running seconds, hundredths") << (RUNNING | CEN) << true << false << "--------.--";
    QTest::newRow("running seconds without dots") << RUNNING << true << true << " ------------";
    QTest::newRow("running clock") << RUNNING << false << false << "--:--:--.----";
    QTest::newRow("gap clock, hundredths") << (GAP | CEN) << false << false << "--:--:--.--";
    QTest::newRow("running clock without dots") << RUNNING << false << true << "   ----------";
    QTest::newRow("running clock, lead 2 takes the colon") << (RUNNING | leading(2)) << false << false
                                                           << "   --:--.----";
    QTest::newRow("chronometer") << CRONO << false << false << "--:--:--.---- ";
    QTest::newRow("chronometer, hundredths, marked") << (CRONO | CEN) << false << false << "--:--:--.--_--";
    QTest::newRow("chronometer without dots") << CRONO << false << true << "   ---------- ";
    QTest::newRow("plain clock") << 0u << false << false << "--:--:--.----";
    QTest::newRow("plain clock, hundredths") << CEN << false << false << "--:--:--.--";
    QTest::newRow("plain seconds") << 0u << true << false << "--------.----";
}

void TestTimeFormatter::placeholdersFollowTheLayout()
{
    QFETCH(uint, format);
    QFETCH(bool, onlySeconds);
    QFETCH(bool, noDots);
    QFETCH(QString, placeholder);
    QCOMPARE(DateTime::emptyTimeString(format, onlySeconds, noDots), placeholder);
}

// hours, minutes, seconds and tenThousandths hold the time of day without sign or day; the rows
// print them in one string so that one comparison covers the four.
void TestTimeFormatter::timeFieldsDropDaysAndSign_data()
{
    QTest::addColumn<qlonglong>("ticks");
    QTest::addColumn<int>("twelveHour");
    QTest::addColumn<QString>("fields");
    const qint64 h = DateTime::QH1;
    const qint64 m = DateTime::QMIN1;
    QTest::newRow("13:05 in twelve hours") << qlonglong(13 * h + 5 * m) << 1 << "01:05:00.0000";
    // Midnight stays 00 in twelve hours and noon stays 12; 13 is the hour that the row above
    // brings down to 1.
    QTest::newRow("00:05 in twelve hours") << qlonglong(5 * m) << 1 << "00:05:00.0000";
    QTest::newRow("12:05 in twelve hours") << qlonglong(12 * h + 5 * m) << 1 << "12:05:00.0000";
    QTest::newRow("13:05 in 24 hours") << qlonglong(13 * h + 5 * m) << 0 << "13:05:00.0000";
    QTest::newRow("25 hours") << qlonglong(25 * h) << 0 << "01:00:00.0000";
    QTest::newRow("minus 5.5 s") << qlonglong(-275000) << 0 << "00:00:05.5000";
    // One unit of the last decimal is five ticks. The four extra ticks do not make a full unit and
    // are cut, so 4567 stays.
    QTest::newRow("1/10000 s is 5 ticks, cut") << qlonglong(ONE_HOUR_TWO + 4) << 0 << "01:02:03.4567";
}

void TestTimeFormatter::timeFieldsDropDaysAndSign()
{
    QFETCH(qlonglong, ticks);
    QFETCH(int, twelveHour);
    QFETCH(QString, fields);
    TimeFields out;
    DateTime::ticksToTimeFields(ticks, out, twelveHour);
    QCOMPARE(QString::asprintf("%02u:%02u:%02u.%04u", out.hours, out.minutes, out.seconds, out.tenThousandths), fields);
}

// Walks through the days one by one with QDate as the reference, in both directions: ticks to date
// and date back to ticks.
void TestTimeFormatter::calendarAgreesWithEveryDayFrom1970To2099()
{
    const QDate epoch(1970, 1, 1);
    const qint64 lastDay = epoch.daysTo(QDate(2099, 12, 31));
    for (qint64 day = 0; day <= lastDay; ++day) {
        const QDate expected = epoch.addDays(day);
        DateFields fields;
        // The last tick of the day, not its first, so that the conversion has to cut the time of
        // day and must not slip into the next date.
        DateTime::ticksToDate(day * DateTime::QH24 + DateTime::QH24 - 1, fields);
        if (fields.year != expected.year() || fields.month != expected.month() || fields.day != expected.day())
            QFAIL(qPrintable(QStringLiteral("day %1 reads %2/%3/%4, expected %5")
                                 .arg(day)
                                 .arg(fields.day)
                                 .arg(fields.month)
                                 .arg(fields.year)
                                 .arg(expected.toString(Qt::ISODate))));
        // The way back yields midnight of that day: the fields hold no time, so the ticks added
        // above do not return.
        if (DateTime::dateToTicks(fields) != day * DateTime::QH24)
            QFAIL(qPrintable(QStringLiteral("%1 goes back to day %2")
                                 .arg(expected.toString(Qt::ISODate))
                                 .arg(DateTime::dateToTicks(fields) / DateTime::QH24)));
    }
}

void TestTimeFormatter::calendarFollowsItsFourYearCycle_data()
{
    QTest::addColumn<qlonglong>("date");
    QTest::addColumn<QString>("fields");
    QTest::newRow("the epoch") << 0LL << "1/1/1970";
    QTest::newRow("29 February 2024") << 85458240000000LL << "29/2/2024";
    // The cycle is exact up to 28 February 2100; the next day reads as the 29th.
    QTest::newRow("1 March 2100") << qlonglong(QDate(1970, 1, 1).daysTo(QDate(2100, 3, 1)) * DateTime::QH24)
                                  << "29/2/2100";
}

// Reads ticks to fields only. For 1 March 2100 the expected fields differ from QDate on purpose,
// so this row cannot stand in the day-by-day walk.
void TestTimeFormatter::calendarFollowsItsFourYearCycle()
{
    QFETCH(qlonglong, date);
    QFETCH(QString, fields);
    DateFields out;
    DateTime::ticksToDate(date, out);
    QCOMPARE(QStringLiteral("%1/%2/%3").arg(out.day).arg(out.month).arg(out.year), fields);
}

// The explicit instantiation has the compiler emit the members of Registration for this class,
// static ones included, without an object of it being named here.
template struct DravoTest::Registration<TestTimeFormatter>;

#include "tst_timeformatter.moc"
