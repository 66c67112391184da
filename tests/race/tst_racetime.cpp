// Tick time with a race open on a real race file: the race's precision,
// rounding, IAAF rule, seconds mode, program and point precision change what
// the display operations, masks and rounding give; the GPS shift and the
// date format change the date-time text. Expected texts are the examples of
// the time formatter's description, never captured output.

#include "testmain.h"

#include "openrace.h"
#include "timeexamples.h"

#include "app/application.h"
#include "app/utils.h"
#include "devices/gps.h"
#include "entities/vek3enum.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QDateTime>
#include <QtTest>

#include <memory>

using Wenlo::Vek3::UI::DateTime;
using Wenlo::Vek3::UI::RunningRace;
using Wenlo::Vek3::UI::Utils;
using Wenlo::Vek3::UI::Vek3Enum;

using namespace TimeExamples;

namespace {

// Checks how time and penalty texts, input masks and rounding follow the settings of an open race.
// One race stays open for the class: init() puts its settings back before each row, a test changes
// what it needs, and the static DateTime and Utils functions are then called without being handed
// the race. They find it through shared state, so a setting left over from one test would alter
// the next. The last test closes the race and checks what the same functions give without one.
constexpr int PC_ONLINE = 7;
constexpr int NO_PROGRAM = 255;

} // namespace

class TestRaceTime : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void newRaceHasTheDefaults();
    void runningTimeKeepsTheRacePrecision_data();
    void runningTimeKeepsTheRacePrecision();
    void netTimesAndGaps_data();
    void netTimesAndGaps();
    void chronometerFollowsThePrecisionAndProgram();
    void penaltiesFollowThePointPrecision_data();
    void penaltiesFollowThePointPrecision();
    void dateTimeShowsTheGpsZone_data();
    void dateTimeShowsTheGpsZone();
    void roundsToTheRacePrecision_data();
    void roundsToTheRacePrecision();
    void iaafRuleRoundsEveryRemainderUp_data();
    void iaafRuleRoundsEveryRemainderUp();
    // Must stay the last slot: Qt Test runs slots in order of declaration, and init() fails once
    // the race is closed.
    void withoutARaceThePrecisionIsZero();

private:
    // Dereferences without a check, so it may be called just while the race is open; init()
    // verifies that before each test.
    RunningRace &race() { return *m_openRace->race(); }
    std::unique_ptr<RaceTest::OpenRace> m_openRace;
};

void TestRaceTime::initTestCase()
{
    m_openRace = std::make_unique<RaceTest::OpenRace>();
}

void TestRaceTime::cleanupTestCase()
{
    m_openRace.reset();
}

// Qt Test calls this before each test function and again before each data row. A test that changes
// a further setting needs it reset here, including settings held by the application or the GPS
// object and not by the race.
void TestRaceTime::init()
{
    // On failure QVERIFY returns from init(), so race() below never dereferences null.
    QVERIFY(m_openRace->race());
    race().setTimePrecision(Vek3Enum::TIME_PRECISION_CEN);
    race().setTimeRounding(0);
    race().setIsIaafRule(false);
    race().setIsOnlySeconds(false);
    race().setProgramType(NO_PROGRAM);
    race().setPointPrecision(Vek3Enum::POINT_PRECISION_UNIT);
    m_openRace->app().setDateFormat(Vek3Enum::DATE_FORMAT_DD_MM_YYYY);
    m_openRace->app().gps()->setTimeZoneShift(0);
}

void TestRaceTime::newRaceHasTheDefaults()
{
    // A separate local object, so the changes further down do not touch the race shared by the
    // class.
    RunningRace fresh(nullptr, {}, true);
    QCOMPARE(fresh.programType(), NO_PROGRAM);
    QCOMPARE(fresh.timePrecision(), uint(Vek3Enum::TIME_PRECISION_CEN));
    // One hundredth of a second is 500 ticks, so a second is 50000; the tick values in the tables
    // below follow from this.
    QCOMPARE(fresh.timePrecisionStep(), qint64(500));
    QCOMPARE(fresh.timeRoundingThreshold(), qint64(0));
    QVERIFY(!fresh.isIaafRule());
    QVERIFY(!fresh.isOnlySeconds());
    QCOMPARE(fresh.pointPrecision(), int(Vek3Enum::POINT_PRECISION_UNIT));

    // The rounding digit survives a change of precision.
    fresh.setTimeRounding(5);
    // The threshold is the digit's tenths of the step: 500 * 5 / 10 = 250. After the change to
    // tenths the same digit gives 5000 * 5 / 10 = 2500.
    QCOMPARE(fresh.timeRoundingThreshold(), qint64(250));
    fresh.setTimePrecision(Vek3Enum::TIME_PRECISION_DEC);
    QCOMPARE(fresh.timePrecisionStep(), qint64(5000));
    QCOMPARE(fresh.timeRoundingThreshold(), qint64(2500));
}

void TestRaceTime::runningTimeKeepsTheRacePrecision_data()
{
    QTest::addColumn<uint>("precision");
    QTest::addColumn<uint>("format");
    QTest::addColumn<QString>("text");
    QTest::newRow("running, hundredths") << CEN << RUNNING << " 1:02:03.45";
    // Written 0u because a cell's type must match its column's type exactly, and this column is
    // uint. Without the running flag the same time loses one more decimal, .4 in place of .45, and
    // gets a leading zero.
    QTest::newRow("plain, hundredths: one decimal more goes") << CEN << 0u << "01:02:03.4";
    QTest::newRow("running, seconds") << uint(Vek3Enum::TIME_PRECISION_SEC) << RUNNING << " 1:02:03";
    QTest::newRow("running, ten-thousandths") << uint(Vek3Enum::TIME_PRECISION_DMIL) << RUNNING << " 1:02:03.4567";
}

void TestRaceTime::runningTimeKeepsTheRacePrecision()
{
    QFETCH(uint, precision);
    QFETCH(uint, format);
    QFETCH(QString, text);
    race().setTimePrecision(precision);
    QCOMPARE(DateTime::displayRunningTime(ONE_HOUR_TWO, format), text);
}

void TestRaceTime::netTimesAndGaps_data()
{
    QTest::addColumn<bool>("gap");
    // qlonglong is the type of both the LL literals and qint64, so the two can fill this column
    // without a cast.
    QTest::addColumn<qlonglong>("ticks");
    QTest::addColumn<int>("onlySeconds");
    QTest::addColumn<bool>("forceShow");
    QTest::addColumn<QString>("text");
    // Marks an unset onlySeconds, which the test turns into boost::none so that the race's own
    // mode decides.
    const int raceSetting = -1;
    // A day is 86400 * 50000 = 4320000000 ticks, too many for 32 bits, so the row arithmetic needs
    // the 64-bit type.
    const qint64 day = DateTime::QH24;
    // 160000 / 50000 gives 3.2 seconds, shown with the two decimals of the race's precision.
    QTest::newRow("net time") << false << 160000LL << raceSetting << false << "       3.20";
    QTest::newRow("net time, a negative") << false << -275000LL << raceSetting << false << "      -5.50";
    // Hours and minutes are folded into seconds: 3600 + 2 * 60 + 3 = 3723.
    QTest::newRow("net time in seconds") << false << ONE_HOUR_TWO << 1 << false << "    3723.45";
    QTest::newRow("gap") << true << 160000LL << raceSetting << false << "      +3.20";
    QTest::newRow("negative gap") << true << -160000LL << raceSetting << false << "      -3.20";
    // A zero gap gives an empty text unless forceShow asks for it, as in the next row.
    QTest::newRow("zero gap") << true << 0LL << raceSetting << false << "";
    QTest::newRow("zero gap shown") << true << 0LL << raceSetting << true << "       0.00";
    QTest::newRow("one day") << true << day << raceSetting << false << "+1 Day";
    // Whole days are cut and not rounded, so 2.5 days read as 2. Multiplying before dividing keeps
    // the half day.
    QTest::newRow("2.5 days") << true << day * 5 / 2 << raceSetting << false << "+2 Days";
    // On the negative side no day count is shown: past one full day just the remaining 3.2 seconds
    // appear.
    QTest::newRow("minus a day and 3.2 s") << true << -day - 160000 << raceSetting << false << "      -3.20";
}

void TestRaceTime::netTimesAndGaps()
{
    QFETCH(bool, gap);
    QFETCH(qlonglong, ticks);
    QFETCH(int, onlySeconds);
    QFETCH(bool, forceShow);
    QFETCH(QString, text);
    // Turns -1 into boost::none, 0 into false and 1 into true.
    const boost::optional<bool> seconds = onlySeconds < 0 ? boost::none : boost::optional<bool>(onlySeconds == 1);
    if (gap) {
        QCOMPARE(DateTime::displayTimeGap(ticks, 0, seconds, forceShow), text);
        return;
    }
    QCOMPARE(DateTime::displayNetTime(ticks, 0, seconds), text);
    // The optional variant must match the plain one when it holds a value and give an empty text
    // when it holds none.
    QCOMPARE(DateTime::displayOptionalNetTime(qint64(ticks), 0, seconds), text);
    QCOMPARE(DateTime::displayOptionalNetTime(boost::none, 0, seconds), QString());
    // The race's seconds mode stands in for an unset onlySeconds.
    race().setIsOnlySeconds(true);
    // The race's mode is switched on only after the checks above, whose unset rows expect it off.
    // From then on an unset argument must give the same text as an explicit true.
    QCOMPARE(DateTime::displayNetTime(ticks, 0, boost::none), DateTime::displayNetTime(ticks, 0, true));
}

void TestRaceTime::chronometerFollowsThePrecisionAndProgram()
{
    // The underscore separates the decimals within the race's precision, 45, from the finer ones,
    // 67.
    QCOMPARE(DateTime::displayCronoTime(ONE_HOUR_TWO), QStringLiteral("01:02:03.45_67"));
    // The precision argument wins over the race's hundredths, so the mark moves behind the first
    // decimal. The two colons and the point are gone and three leading spaces keep the width at 14
    // characters.
    QCOMPARE(DateTime::displayCronoTime(ONE_HOUR_TWO, Vek3Enum::TIME_PRECISION_DEC, true),
             QStringLiteral("   0102034_567"));
    // Follows the layout of the text above, with 9 for a digit; in Qt's input mask syntax the
    // character after the semicolon fills blank positions.
    QCOMPARE(DateTime::getCronoTimeMask(), QStringLiteral("99:99:99.99_99;_"));
    QCOMPARE(DateTime::emptyTimeString(CRONO | CEN), QStringLiteral("--:--:--.--_--"));

    // The PC-online program shows every decimal of a time of day.
    race().setProgramType(PC_ONLINE);
    // The same call and precision as before, but the program type removes the underscore; the
    // empty text and the mask must drop it as well so that all three keep one layout.
    QCOMPARE(DateTime::displayTime(ONE_HOUR_TWO, CRONO | CEN), QStringLiteral("01:02:03.4567"));
    QCOMPARE(DateTime::displayCronoTime(ONE_HOUR_TWO), QStringLiteral("01:02:03.4567"));
    QCOMPARE(DateTime::emptyTimeString(CRONO | CEN), QStringLiteral("--:--:--.----"));
    QCOMPARE(DateTime::getCronoTimeMask(), QStringLiteral("99:99:99.9999;_"));
    // Full width still cuts.
    QCOMPARE(DateTime::displayTime(ONE_HOUR_TWO, CRONO_WHOLE_SECONDS),
             QStringLiteral("01:02:03"));
}

void TestRaceTime::penaltiesFollowThePointPrecision_data()
{
    QTest::addColumn<int>("pointPrecision");
    QTest::addColumn<uint>("cut");
    QTest::addColumn<QString>("penalty");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("mask");
    // The cut is the number of characters dropped from the end of the four-decimal text: "2.5000"
    // less 2 gives "2.50". The plain text is padded with zeros to eight integer digits.
    QTest::newRow("hundredths") << int(Vek3Enum::POINT_PRECISION_CEN) << 2u << "2.50" << "00000002.50"
                                << "0009.99; ";
    QTest::newRow("thousandths") << int(Vek3Enum::POINT_PRECISION_MIL) << 1u << "2.500" << "00000002.500"
                                 << "0009.999; ";
    QTest::newRow("tenths") << int(Vek3Enum::POINT_PRECISION_DEC) << 3u << "2.5" << "00000002.5" << "0009.9; ";
    // Four decimals and the point make 5 characters. The value is cut and not rounded, so 2.5
    // becomes 2.
    QTest::newRow("units") << int(Vek3Enum::POINT_PRECISION_UNIT) << 5u << "2" << "00000002" << "0009; ";
}

void TestRaceTime::penaltiesFollowThePointPrecision()
{
    QFETCH(int, pointPrecision);
    QFETCH(uint, cut);
    QFETCH(QString, penalty);
    QFETCH(QString, plain);
    QFETCH(QString, mask);
    race().setPointPrecision(static_cast<Vek3Enum::PointPrecision>(pointPrecision));
    QCOMPARE(Utils::getPenaltyPrecision(), cut);
    QCOMPARE(DateTime::displayPenalty(2.5), penalty);
    QCOMPARE(DateTime::displayPenalty(2.5, 0), plain);
    // Seven blanks take the place of the seven leading zeros in the plain text.
    QCOMPARE(DateTime::displayPenaltyNoTrimmed(2.5), QString(7, QLatin1Char(' ')) + penalty);
    QCOMPARE(DateTime::displayPenaltyWithPrecision(2.5, RUNNING), penalty);
    QCOMPARE(DateTime::getPointMask(), mask);
}

void TestRaceTime::dateTimeShowsTheGpsZone_data()
{
    QTest::addColumn<int>("shiftMinutes");
    QTest::addColumn<int>("dateFormat");
    QTest::addColumn<bool>("showTimeZone");
    QTest::addColumn<QString>("text");
    const int dayFirst = Vek3Enum::DATE_FORMAT_DD_MM_YYYY;
    // The shift is subtracted from the time, 12:35:09 + 1:30 = 14:05:09, while the suffix keeps
    // the shift's own sign.
    QTest::newRow("shift -90: shown 1 h 30 min later") << -90 << dayFirst << true << "14:05:09T25/12/2024-01:30";
    QTest::newRow("shift +60") << 60 << dayFirst << true << "11:35:09T25/12/2024+01:00";
    QTest::newRow("no receiver: shift 0") << 0 << dayFirst << true << "12:35:09T25/12/2024+00:00";
    // Without the suffix the shift is not applied either: the time stays 12:35:09 despite the -90.
    QTest::newRow("without the zone") << -90 << dayFirst << false << "12:35:09T25/12/2024";
    QTest::newRow("month first") << 0 << int(Vek3Enum::DATE_FORMAT_MM_DD_YYYY) << false << "12:35:09T12/25/2024";
    // 690 minutes are 11 h 30 min, and 12:35:09 plus that is 24:05:09, so the date must move on
    // with the time.
    QTest::newRow("the shift crosses midnight") << -690 << dayFirst << true << "00:05:09T26/12/2024-11:30";
}

void TestRaceTime::dateTimeShowsTheGpsZone()
{
    QFETCH(int, shiftMinutes);
    QFETCH(int, dateFormat);
    QFETCH(bool, showTimeZone);
    QFETCH(QString, text);
    m_openRace->app().gps()->setTimeZoneShift(shiftMinutes);
    m_openRace->app().setDateFormat(dateFormat);
    const qint64 dateTime = DateTime::qDateTimeToTicks(QDateTime(QDate(2024, 12, 25), QTime(12, 35, 9)));
    QCOMPARE(DateTime::displayDateTime(dateTime, showTimeZone), text);
}

void TestRaceTime::roundsToTheRacePrecision_data()
{
    QTest::addColumn<uint>("precision");
    QTest::addColumn<int>("roundingDigit");
    QTest::addColumn<qlonglong>("ticks");
    QTest::addColumn<qlonglong>("rounded");
    // The remainder 249 lies below the threshold 250 and is dropped; in the next row 250 reaches
    // it and the value goes up a full step.
    QTest::newRow("hundredths, digit 5, below") << CEN << 5 << 1234249LL << 1234000LL;
    QTest::newRow("hundredths, digit 5, at") << CEN << 5 << 1234250LL << 1234500LL;
    // Digit 0 means no rounding up at all: even a remainder of 499 is dropped, although it is
    // above a threshold of 0.
    QTest::newRow("hundredths, no rounding") << CEN << 0 << 1234499LL << 1234000LL;
    // Negative ticks are cut towards zero, although the remainder of 499 exceeds the threshold.
    QTest::newRow("hundredths, negative") << CEN << 5 << -1234499LL << -1234000LL;
    // The step is 5000 here, and 1237500 lies exactly 2500 above 1235000, so it goes up.
    QTest::newRow("tenths, digit 5") << uint(Vek3Enum::TIME_PRECISION_DEC) << 5 << 1237500LL << 1240000LL;
}

void TestRaceTime::roundsToTheRacePrecision()
{
    QFETCH(uint, precision);
    QFETCH(int, roundingDigit);
    QFETCH(qlonglong, ticks);
    QFETCH(qlonglong, rounded);
    race().setTimePrecision(precision);
    race().setTimeRounding(roundingDigit);
    qint64 t = ticks;
    // Rounds its argument in place, which is why the test works on a copy; the optional variant
    // must give the same result.
    DateTime::roundTimeToPrecision(t);
    QCOMPARE(t, qint64(rounded));
    boost::optional<qint64> optional = qint64(ticks);
    DateTime::roundOptionalTimeToPrecision(optional);
    QCOMPARE(optional, boost::optional<qint64>(rounded));
}

void TestRaceTime::iaafRuleRoundsEveryRemainderUp_data()
{
    QTest::addColumn<qlonglong>("ticks");
    QTest::addColumn<qlonglong>("rounded");
    // A remainder of a single tick is enough to go up a full step of 500.
    QTest::newRow("any remainder rounds up") << 1234001LL << 1234500LL;
    QTest::newRow("a multiple stays") << 1234500LL << 1234500LL;
    QTest::newRow("a negative is only cut") << -1234001LL << -1234000LL;
}

void TestRaceTime::iaafRuleRoundsEveryRemainderUp()
{
    QFETCH(qlonglong, ticks);
    QFETCH(qlonglong, rounded);
    race().setIsIaafRule(true);
    // The threshold is not used under the rule.
    race().setTimeRounding(9);
    qint64 t = ticks;
    // With threshold 0 the ordinary rule would drop the remainder, so a value that goes up shows
    // the IAAF rule at work.
    DateTime::roundTicks(t, 500, 0);
    QCOMPARE(t, qint64(rounded));
    // Starts again from the original ticks, because the call above changed t.
    t = ticks;
    DateTime::roundTimeToPrecision(t);
    QCOMPARE(t, qint64(rounded));
}

void TestRaceTime::withoutARaceThePrecisionIsZero()
{
    // Last: closes the race of this class.
    m_openRace->close();
    QVERIFY(!m_openRace->race());
    // All four decimals appear, since no race limits the precision.
    QCOMPARE(DateTime::displayRunningTime(ONE_HOUR_TWO, RUNNING), QStringLiteral(" 1:02:03.4567"));
    QCOMPARE(DateTime::getCronoTimeMask(), QStringLiteral("99:99:99.9999 ;_"));
    QCOMPARE(DateTime::displayCronoTime(ONE_HOUR_TWO), QStringLiteral("01:02:03.4567 "));
    QCOMPARE(DateTime::displayNetTime(160000), QString());
    // Even forceShow, which makes a zero gap visible with a race, gives no text here.
    QCOMPARE(DateTime::displayTimeGap(160000, 0, boost::none, true), QString());
    QCOMPARE(Utils::getPenaltyPrecision(), 0u);
    QCOMPARE(DateTime::displayPenalty(2.5), QStringLiteral("2.5000"));
    // Rounding to the race's precision must leave the ticks alone when there is no race to give a
    // step.
    qint64 t = 1234249;
    DateTime::roundTimeToPrecision(t);
    QCOMPARE(t, qint64(1234249));
    // Without a race the IAAF rule is off: the threshold rule applies.
    DateTime::roundTicks(t, 500, 250);
    // The remainder 249 is below 250 and is dropped; under the IAAF rule the result would be
    // 1234500.
    QCOMPARE(t, qint64(1234000));
}

template struct DravoTest::Registration<TestRaceTime>;

#include "tst_racetime.moc"
