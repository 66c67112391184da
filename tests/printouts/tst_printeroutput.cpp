// The printer's line output and its time, date and precision fields against
// the goldens: feeds, modes, printf vectors, a literal "%", a disabled
// printer, printTime, printDate, day offsets and the accuracy block.

#include "testmain.h"

#include "appfixture.h"
#include "printerfixture.h"

#include "app/application.h"
#include "printouts/printer.h"
#include "printouts/printfformat.h"
#include "race/runningrace.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;
using namespace PrintoutsTest;

namespace {

constexpr qint64 SECOND = 50000;
constexpr qint64 DAY = 4320000000LL;
// 10:15:30.1234 as a time of day.
constexpr qint64 TEN_FIFTEEN = (10 * 3600 + 15 * 60 + 30) * SECOND + 1234 * 5;
// 1 h 2 min 3.4567 s.
constexpr qint64 ONE_HOUR_TWO = (3600 + 2 * 60 + 3) * SECOND + 4567 * 5;
// Midnight of 25 December 2024: day 20082 since 1 January 1970.
constexpr qint64 CHRISTMAS_2024 = 20082 * DAY;

constexpr uint CRONO = Vek3Enum::QFMT_CRONO;
constexpr uint RUNNING = Vek3Enum::QFMT_RUNNING;
constexpr uint CEN = Vek3Enum::TIME_PRECISION_CEN;

const boost::optional<qint64> UNSET;
const boost::optional<bool> RACE_SECONDS;

} // namespace

class TestPrinterOutput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void printsTheGolden_data();
    void printsTheGolden();
    void disabledPrinterRestartsNoTimer();

private:
    std::unique_ptr<AppTest::AppFixture> m_fixture;
};

void TestPrinterOutput::initTestCase()
{
    m_fixture = std::make_unique<AppTest::AppFixture>();
}

void TestPrinterOutput::cleanupTestCase()
{
    m_fixture.reset();
}

void TestPrinterOutput::cleanup()
{
    m_fixture->app().setDateFormat(Vek3Enum::DATE_FORMAT_DD_MM_YYYY);
}

void TestPrinterOutput::printsTheGolden_data()
{
    QTest::addColumn<PrintFixture>("fixture");
    QTest::addColumn<PrintCall>("call");
    QTest::addColumn<QString>("golden");

    // Feeds and modes.
    QTest::newRow("printLineFeed(0)") << race() << PrintCall([](Printer &p) { p.printLineFeed(0); })
                                      << "line_feed_0";
    QTest::newRow("printLineFeed(2)") << race() << PrintCall([](Printer &p) { p.printLineFeed(2); })
                                      << "line_feed_2";
    QTest::newRow("printEmptyLines(0)") << race() << PrintCall([](Printer &p) { p.printEmptyLines(0); })
                                        << "nothing";
    QTest::newRow("printEmptyLines(2)") << race() << PrintCall([](Printer &p) { p.printEmptyLines(2); })
                                        << "empty_lines_2";
    QTest::newRow("mode 0") << race() << PrintCall([](Printer &p) { p.printText(0, 0, QStringLiteral("RACE")); })
                            << "mode_large";
    QTest::newRow("mode 1, attribute 2")
        << race() << PrintCall([](Printer &p) { p.printText(1, 2, QStringLiteral("RACE"), true); }) << "mode_normal";
    QTest::newRow("mode 16385, attribute 16")
        << race() << PrintCall([](Printer &p) { p.printText(16385, 16, QStringLiteral("RACE")); }) << "mode_normal";
    QTest::newRow("opening and closing empty pieces") << race() << PrintCall([](Printer &p) {
        p.printFormattedText(16385, 2, "%s", "");
        p.printFormattedText(16385, 16, "%s", "");
    }) << "empty_pieces";

    // printf vectors; data printed literally keeps its "%".
    QTest::newRow("%5.5s of seven characters")
        << race() << PrintCall([](Printer &p) { p.printFormattedText(1, 2, "%5.5s", "ABCDEFG"); }) << "cut_to_five";
    QTest::newRow("%5.5s of three characters")
        << race() << PrintCall([](Printer &p) { p.printFormattedText(1, 2, "%5.5s", "ABC"); }) << "padded_to_five";
    QTest::newRow("%-4.1lld of 7")
        << race() << PrintCall([](Printer &p) { p.printFormattedText(1, 2, "%-4.1lld", qlonglong(7)); })
        << "seven_left";
    QTest::newRow("%-2.1lld of 0")
        << race() << PrintCall([](Printer &p) { p.printFormattedText(1, 2, "%-2.1lld", qlonglong(0)); })
        << "zero_left";
    QTest::newRow("UTF-8 through %s") << race() << PrintCall([](Printer &p) {
        p.printFormattedText(1, 2, "%-8.8s|\r\n", QStringLiteral("Müller Ørjan").toUtf8().constData());
    }) << "utf8_name";
    QTest::newRow("a literal % in data")
        << race() << PrintCall([](Printer &p) { p.printText(1, 2, QStringLiteral("Slope 12% 100%d\r\n")); })
        << "literal_percent";
    QTest::newRow("a label with % joined into a format") << race() << PrintCall([](Printer &p) {
        p.printFormattedText(1, 2, (formatLiteral(QStringLiteral("Slope %d")) + ": %u%%\r\n").constData(), 12u);
    }) << "label_percent";
    QTest::newRow("disabled") << race().disabled() << PrintCall([](Printer &p) {
        p.printText(1, 2, QStringLiteral("RACE"));
        p.printFormattedText(1, 2, "%s", "RACE");
        p.printLineFeed(2);
        p.printEmptyLines(2);
        p.printTime(1, 2, CEN | CRONO, TEN_FIFTEEN, 0, 0, true, RACE_SECONDS);
        p.printTimePrecision();
    }) << "nothing";

    // printTime.
    QTest::newRow("time unset with a line end")
        << race() << PrintCall([](Printer &p) { p.printTime(1, 2, CEN | CRONO, UNSET, 0, 0, true, RACE_SECONDS); })
        << "line_end";
    QTest::newRow("time unset alone")
        << race() << PrintCall([](Printer &p) { p.printTime(1, 2, CEN | CRONO, UNSET, 0, 0, false, RACE_SECONDS); })
        << "empty_piece";
    QTest::newRow("time of day, cut decimals marked") << race() << PrintCall([](Printer &p) {
        p.printTime(1, 2, CEN | CRONO, TEN_FIFTEEN, 0, 0, true, RACE_SECONDS);
    }) << "time_of_day";
    QTest::newRow("running time with suffix s") << race() << PrintCall([](Printer &p) {
        p.printTime(0, 0, CEN | RUNNING, ONE_HOUR_TWO, 0, 's', true, RACE_SECONDS);
    }) << "running_suffix";
    QTest::newRow("the race's seconds only") << race().withOnlySeconds() << PrintCall([](Printer &p) {
        p.printTime(1, 2, CEN | RUNNING, ONE_HOUR_TWO, 0, 0, false, RACE_SECONDS);
    }) << "running_seconds";
    QTest::newRow("seconds only overridden to false") << race().withOnlySeconds() << PrintCall([](Printer &p) {
        p.printTime(1, 2, CEN | RUNNING, ONE_HOUR_TWO, 0, 0, false, false);
    }) << "running_clock";
    QTest::newRow("seconds only overridden to true") << race() << PrintCall([](Printer &p) {
        p.printTime(1, 2, CEN | RUNNING, ONE_HOUR_TWO, 0, 0, false, true);
    }) << "running_seconds";
    QTest::newRow("no race: hours and minutes") << noRace() << PrintCall([](Printer &p) {
        p.printTime(1, 2, CEN | RUNNING, ONE_HOUR_TWO, 0, 0, false, RACE_SECONDS);
    }) << "running_clock";
    QTest::newRow("sign + before a gap") << race() << PrintCall([](Printer &p) {
        p.printTime(1, 2, CEN | RUNNING, 2 * SECOND + 500, '+', 0, true, RACE_SECONDS);
    }) << "gap_with_sign";

    // printDate.
    QTest::newRow("date, day first") << race() << PrintCall([](Printer &p) {
        p.printDate(1, 2, CHRISTMAS_2024 + TEN_FIFTEEN, false);
    }) << "date_day_first";
    QTest::newRow("date, month first, line end") << race().monthFirst() << PrintCall([](Printer &p) {
        p.printDate(0, 0, CHRISTMAS_2024, true);
    }) << "date_month_first";

    // printDayOffsetAndLineEnd.
    QTest::newRow("one day") << race() << PrintCall([](Printer &p) { p.printDayOffsetAndLineEnd(DAY, 2); })
                             << "day_offset_one";
    QTest::newRow("a tick below one day")
        << race() << PrintCall([](Printer &p) { p.printDayOffsetAndLineEnd(DAY - 1, 2); }) << "line_end";
    QTest::newRow("unset, large line feed")
        << race() << PrintCall([](Printer &p) { p.printDayOffsetAndLineEnd(UNSET, 1); }) << "line_feed_1";
    QTest::newRow("below one day, no line end")
        << race() << PrintCall([](Printer &p) { p.printDayOffsetAndLineEnd(DAY - 1, 0); }) << "nothing";
    QTest::newRow("two days back")
        << race() << PrintCall([](Printer &p) { p.printDayOffsetAndLineEnd(-2 * DAY - 1, 1); })
        << "day_offset_minus_two";

    // printTimePrecision.
    QTest::newRow("hundredths, cut") << race() << PrintCall([](Printer &p) { p.printTimePrecision(); })
                                     << "precision_hundredths";
    QTest::newRow("kind 4") << race().withPrecision(4) << PrintCall([](Printer &p) { p.printTimePrecision(); })
                            << "precision_kind_4";
    QTest::newRow("IAAF rule") << race().withPrecision(Vek3Enum::TIME_PRECISION_MIL).withRounding(5).withIaafRule()
                               << PrintCall([](Printer &p) { p.printTimePrecision(); }) << "precision_iaaf";
    QTest::newRow("round up from 5")
        << race().withPrecision(Vek3Enum::TIME_PRECISION_SEC).withRounding(5)
        << PrintCall([](Printer &p) { p.printTimePrecision(); }) << "precision_round_up";
    QTest::newRow("no race") << noRace() << PrintCall([](Printer &p) { p.printTimePrecision(); }) << "nothing";
}

void TestPrinterOutput::printsTheGolden()
{
    QFETCH(PrintFixture, fixture);
    QFETCH(PrintCall, call);
    QFETCH(QString, golden);

    Printer printer;
    printer.init();
    RunningRace race(nullptr, {}, true);
    fixture.apply(printer, race);
    PieceRecorder recorder(printer);

    call(printer);

    const QString mismatch = goldenMismatch(recorder.pieces(), golden);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestPrinterOutput::disabledPrinterRestartsNoTimer()
{
    Printer printer;
    printer.init();
    QSignalSpy restarts(&printer, &Printer::signalStartTimerPaperBack);

    printer.setIsEnabled(false);
    printer.printText(1, 2, QStringLiteral("RACE"));
    printer.printFormattedText(1, 2, "%u", 7u);
    printer.printLineFeed(1);
    printer.printEmptyLines(1);
    QCoreApplication::processEvents();
    QCOMPARE(restarts.count(), 0);
    QVERIFY(!printer.paperBackTimer.isActive());

    // Enabled, each piece restarts the single-shot timer of 1200 ms.
    printer.setIsEnabled(true);
    printer.printLineFeed(1);
    QCOMPARE(restarts.count(), 2);
    QTRY_VERIFY(printer.paperBackTimer.isActive());
    QVERIFY(printer.paperBackTimer.isSingleShot());
    QCOMPARE(printer.paperBackTimer.interval(), 1200);
}

template struct DravoTest::Registration<TestPrinterOutput>;

#include "tst_printeroutput.moc"
