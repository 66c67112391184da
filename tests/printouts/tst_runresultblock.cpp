// The run result block: time blocks against the goldens (lap, run and total
// lines by run, channel and display mode, signs, seconds only, the radio and
// time-speed lines, the bib and athlete lines), whole blocks gathered from a
// real race's events, and two threads printing at once.

#include "testmain.h"

#include "openrace.h"
#include "printerfixture.h"
#include "timinglinecase.h"

#include "app/application.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/result.h"
#include "printouts/printer.h"
#include "printouts/runresultblock.h"
#include "race/runningrace.h"

#include <QSemaphore>
#include <QThread>
#include <QUuid>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;
using namespace PrintoutsTest;

namespace {

// Signed 64-bit, so that negative times such as the -1.5 s row can be expressed in ticks as well.
constexpr qint64 SECOND = TICKS_PER_SECOND;
// Upper bound for each wait on the worker thread. A deadlock then ends in a failed check after 20
// s instead of a test run that hangs.
constexpr int WATCHDOG_MS = 20000;

// Converts to ticks by truncating toward zero, not by rounding. The returned optional is engaged
// even for 0, so a zero time stays distinct from a missing one.
boost::optional<qint64> seconds(double value)
{
    return qint64(value * SECOND);
}

// Sets no times at all. The "nothing to print" row uses it bare to get a block without lines, and
// the other helpers add their times on top.
Result passageResult(int run, int channel)
{
    Result result;
    result.BibNumber = 12;
    result.Run = run;
    result.LogicalChannel = channel;
    return result;
}

// On the first lap the lap time equals the run time. The total is 60 s higher (85.67 - 25.67), so
// a golden shows whether the run time or the total was printed.
Result lapOne(int run)
{
    Result result = passageResult(run, 1);
    result.LapTime = seconds(25.67);
    result.RunTime = seconds(25.67);
    result.TotalTime = seconds(85.67);
    result.AverageSpeed = 45.5;
    return result;
}

// Continues lapOne(): 25.67 + 30.12 gives the run time 55.79, and the same 60 s on top give the
// total 115.79. The three values differ, so a line that takes the wrong one shows up in the
// golden.
Result stopOf(int run)
{
    Result result = passageResult(run, Vek3Enum::QSTOP);
    result.LapTime = seconds(30.12);
    result.RunTime = seconds(55.79);
    result.TotalTime = seconds(115.79);
    return result;
}

// Works on a copy and leaves lap and total as they were, so the result no longer adds up. With
// -1.5 only the run line changes against the plain stop.
Result withRunTime(Result result, double value)
{
    result.RunTime = seconds(value);
    return result;
}

// The time goes into EventRadioSpeed and the speed into RadioSpeed. Passing boost::none as the
// speed selects the rows that expect a time without a speed.
Result withRadio(Result result, double time, boost::optional<double> speed)
{
    result.EventRadioSpeed = seconds(time);
    result.RadioSpeed = speed;
    return result;
}

// Sets the lap time to zero but keeps AverageSpeed, RunTime and TotalTime, so the row shows what a
// zero lap time alone does to the block.
Result withoutLapTime(Result result)
{
    result.LapTime = 0;
    return result;
}

// Gives rows without special settings something to call, since timeBlockGolden() runs the setup of
// each row.
void nothing(RaceState &) { }

void totalMode(RaceState &state)
{
    state.race.setDisplayMode(Vek3Enum::SHOW_TOTAL);
}

} // namespace

// One race is opened for the whole class and its events are stored once in initTestCase(). The
// tests share that race and its printer, so those that change settings first create a RaceState.
class TestRunResultBlock : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void timeBlockGolden_data();
    void timeBlockGolden();
    void resultChannelNames();
    void bibAndAthleteLines();
    void wholeBlocks();
    void nothingWithoutRaceOrEvents();
    void blocksOfTwoThreadsStayWhole();
    void gatheringTakesNoPrinterLock();

private:
    // Dereferences m_race, so it may be called only between initTestCase() and cleanupTestCase().
    // The same holds for race().
    Printer &printer() { return *m_race->app().printer(); }
    RunningRace &race() { return *m_race->race(); }
    std::unique_ptr<RaceTest::OpenRace> m_race;
};

void TestRunResultBlock::initTestCase()
{
    m_race = std::make_unique<RaceTest::OpenRace>(QStringLiteral("SI_AS"));
    // Has to come before the first race() call, which dereferences this pointer. On failure
    // QVERIFY leaves the function at once.
    QVERIFY(m_race->race());
    race().setTimePrecision(Vek3Enum::TIME_PRECISION_CEN);
    // Bib 5 in run 1: start, two laps, stop; bib 6's stop comes before its
    // laps in the list, so only the wrapping search finds it.
    storedEvent(race(), 5, 1, Vek3Enum::QSTART, 100, START_BIT_FLAG);
    // The arguments are bib, run, channel, time and flag. In the finished list bib 6 has its stop
    // at row 2 and its lap at row 4, although the lap's time 131 is earlier than the stop's 200.
    // wholeBlocks() depends on this order, so new events must not disturb it.
    storedEvent(race(), 6, 1, Vek3Enum::QSTART, 101, START_BIT_FLAG);
    storedEvent(race(), 6, 1, Vek3Enum::QSTOP, 200, STOP_BIT_FLAG);
    storedEvent(race(), 5, 1, 1, 130, LAP_BIT_FLAG);
    storedEvent(race(), 6, 1, 1, 131, LAP_BIT_FLAG);
    storedEvent(race(), 5, 1, 2, 160, LAP_BIT_FLAG);
    storedEvent(race(), 5, 1, Vek3Enum::QSTOP, 190, STOP_BIT_FLAG);
    // One row for each stored event. If one were dropped or merged, the goldens of whole blocks
    // would fail later with a less obvious message.
    QCOMPARE(race().eventsModel->rowCount(), 7);
}

void TestRunResultBlock::cleanupTestCase()
{
    m_race.reset();
}

void TestRunResultBlock::timeBlockGolden_data()
{
    // The values of each row below must follow the order and the types of these four columns,
    // because QFETCH reads them back by name and type.
    QTest::addColumn<RaceSetup>("setup");
    QTest::addColumn<Result>("result");
    // Kept apart from the result's channel, so a row can pass a stop channel with isStop 0.
    QTest::addColumn<uint>("isStop");
    QTest::addColumn<QString>("golden");

    QTest::newRow("run 1, lap 1, total mode: lap and lap speed")
        << RaceSetup(totalMode) << lapOne(1) << 0u << "block_lap1_run1";
    // The same times and mode as the row above; only the run number differs. That alone has to add
    // the split total line.
    QTest::newRow("run 2, lap 1, total mode: lap, lap speed, split total")
        << RaceSetup(totalMode) << lapOne(2) << 0u << "block_lap1_run2";
    QTest::newRow("run 1, stop: lap and total") << RaceSetup(nothing) << stopOf(1) << 1u << "block_stop_run1";
    QTest::newRow("run 2, stop, run mode: lap and run") << RaceSetup(nothing) << stopOf(2) << 1u << "block_stop_run2";
    // Uses run 2 because its stop block has a run line, as the row above shows; the sign would not
    // be visible in a block without one.
    QTest::newRow("negative run time") << RaceSetup(nothing) << withRunTime(stopOf(2), -1.5) << 1u
                                       << "block_negative_run";
    // The result is identical to the "run 2, stop" row and only isStop changes, so any difference
    // between the two goldens comes from that argument.
    QTest::newRow("stop passage printed as a split") << RaceSetup(nothing) << stopOf(2) << 0u << "block_stop_as_split";
    QTest::newRow("seconds only") << RaceSetup([](RaceState &state) { state.race.setIsOnlySeconds(true); }) << stopOf(1)
                                  << 1u << "block_seconds_only";
    QTest::newRow("radio time with speed")
        << RaceSetup(nothing) << withRadio(lapOne(1), 1.2345, 87.5) << 0u << "block_radio_speed";
    QTest::newRow("radio time below 10 s, no speed")
        << RaceSetup(nothing) << withRadio(lapOne(1), 1.2345, boost::none) << 0u << "block_time_speed";
    // Pairs with the 1.2345 row: one digit before the decimal point there, two here, so a layout
    // that has room for a single digit would fail.
    QTest::newRow("radio time of 12.3456 s keeps its tens")
        << RaceSetup(nothing) << withRadio(lapOne(1), 12.3456, boost::none) << 0u << "block_time_speed_tens";
    QTest::newRow("LapTime 0: no lap line")
        << RaceSetup(totalMode) << withoutLapTime(lapOne(1)) << 0u << "block_lap_time_zero";
    // The golden name also serves as a marker: timeBlockGolden() expects a false return value for
    // "nothing" and true for each other name.
    QTest::newRow("nothing to print") << RaceSetup(nothing) << passageResult(1, 1) << 0u << "nothing";
}

void TestRunResultBlock::timeBlockGolden()
{
    QFETCH(RaceSetup, setup);
    QFETCH(Result, result);
    QFETCH(uint, isStop);
    QFETCH(QString, golden);

    RaceState state(race(), printer());
    setup(state);
    // Created after the setup and before the print call, so it is in place for the pieces of this
    // block.
    PieceRecorder recorder(printer());
    const bool printed = printer().printTimeResult(0, isStop, result);

    // The return value must agree with the output: true if the block had something to print, false
    // if not.
    QCOMPARE(printed, golden != QLatin1String("nothing"));
    const QString mismatch = goldenMismatch(recorder.pieces(), golden);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestRunResultBlock::resultChannelNames()
{
    RaceState state(race(), printer());
    Printer &p = printer();
    // Lap numbers are padded to three places, so 1 gives "LAP  1", while 61440 is wider and is not
    // cut. From 61441 on the name is a split counted from 61440, so 61441 is split 1. Channels
    // without a name, here 65300 and 65533, give an empty text.
    const QVector<QPair<uint, QString>> words = {
        {0, "START"},     {1, "LAP  1"},  {61440, "LAP61440"}, {61441, "SPLIT  1"}, {65517, "SPD"},
        {65518, "-"},     {65519, "+"},   {65521, "MISS G"},   {65524, "COUNTD"},   {65525, "MANUAL"},
        {65526, "LAP G"}, {65534, "AUX"}, {65535, "STOP"},     {65300, ""},         {65533, ""},
    };
    for (const auto &word : words)
        QCOMPARE(p.resultChannelName(word.first), word.second);
    state.race.setProgramType(RunningRace::VINTAGE_CARS_TRAINING);
    QCOMPARE(p.resultChannelName(3), QStringLiteral("TR  3"));
    // The "TR" name has to be checked before this call. Afterwards the same program type gives
    // channels 0, 1, 2 and 18 fixed names instead of numbered ones.
    state.vintageCarsPcOnline();
    QCOMPARE(p.resultChannelName(0), QStringLiteral("T1"));
    QCOMPARE(p.resultChannelName(1), QStringLiteral("M"));
    QCOMPARE(p.resultChannelName(2), QStringLiteral("T2"));
    QCOMPARE(p.resultChannelName(18), QStringLiteral("T0"));
}

void TestRunResultBlock::bibAndAthleteLines()
{
    RaceState state(race(), printer());
    Printer &p = printer();
    {
        PieceRecorder recorder(p);
        QVERIFY(p.printBibNumberLine(12, 1, false, 1));
        // Bib 0 is refused and must leave no piece behind. The recorder is still active, so a
        // stray piece would break the comparison with the golden below.
        QVERIFY(!p.printBibNumberLine(0, 1, false, 1));
        const QString mismatch = goldenMismatch(recorder.pieces(), QStringLiteral("bib_line_run_1"));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }
    {
        // Show jumping's run 102 is run 3 of its second phase.
        state.race.setProgramType(RunningRace::SHOW_JUMPING);
        PieceRecorder recorder(p);
        QVERIFY(p.printBibNumberLine(12, 102, false, 2));
        const QString mismatch = goldenMismatch(recorder.pieces(), QStringLiteral("bib_line_show_jumping_102"));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        // The RaceState lives until the end of the function, so the program type is put back here
        // by hand for the blocks that follow.
        state.race.setProgramType(RunningRace::SINGLE_START);
    }
    {
        // An unknown athlete: blanks of the full width; a forerunner.
        p.isNamePrintoutEnabled = true;
        p.isNationPrintoutEnabled = true;
        PieceRecorder recorder(p);
        QVERIFY(p.printBibNumberLine(77, 1, false, 0));
        QVERIFY(p.printBibNumberLine(78, 1, true, 0));
        const QString mismatch = goldenMismatch(recorder.pieces(), QStringLiteral("bib_line_names"));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }
    {
        PieceRecorder recorder(p);
        // Relies on isNamePrintoutEnabled still being true from the previous block. The line is
        // printed although the athlete is unknown.
        QVERIFY(p.printAthleteName(77, 1, 2));
        p.isNamePrintoutEnabled = false;
        // With names switched off the same call returns false. Both calls share one recorder, so
        // the golden also shows that the second added nothing.
        QVERIFY(!p.printAthleteName(77, 1, 2));
        const QString mismatch = goldenMismatch(recorder.pieces(), QStringLiteral("athlete_line_unknown"));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }
}

void TestRunResultBlock::wholeBlocks()
{
    RaceState state(race(), printer());
    {
        PieceRecorder recorder(printer());
        QVERIFY(printer().printRunResult(5, 1, true));
        const QString mismatch = goldenMismatch(recorder.pieces(), QStringLiteral("run_result_bib_5"));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }
    {
        PieceRecorder recorder(printer());
        // The last argument decides whether the bib line opens the block; nothing else differs
        // from the call above.
        QVERIFY(printer().printRunResult(5, 1, false));
        const QString mismatch = goldenMismatch(recorder.pieces(), QStringLiteral("run_result_bib_5_no_bib_line"));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }
    {
        // The stop lies before the laps in the list.
        const RunResultBlock block = printer().gatherRunResult(6, 1, true);
        QVERIFY(block.printed);
        // Guards the last() calls below, which must not be made on an empty list.
        QVERIFY(!block.steps.isEmpty());
        QCOMPARE(block.steps.last().isStop, 1u);
        QCOMPARE(block.steps.last().result.LogicalChannel, int(Vek3Enum::QSTOP));
    }
}

void TestRunResultBlock::nothingWithoutRaceOrEvents()
{
    PieceRecorder recorder(printer());
    // Bib 99 has no stored events, so the race is there but nothing can be gathered.
    QVERIFY(!printer().printRunResult(99, 1, true));
    QVERIFY(recorder.pieces().isEmpty());

    Printer unbound;
    PieceRecorder unboundRecorder(unbound);
    QVERIFY(!unbound.printRunResult(5, 1, true));
    QVERIFY(!unbound.printTimeResult(12, 1, stopOf(1)));
    // Names are switched on so that the refusals below come from the absent race and not from the
    // disabled name printout.
    unbound.isNamePrintoutEnabled = true;
    QVERIFY(!unbound.printBibNumberLine(12, 1, false, 1));
    QVERIFY(!unbound.printAthleteName(12, 1, 1));
    QVERIFY(unboundRecorder.pieces().isEmpty());
}

// Two threads print whole blocks at once: every block's pieces come
// together, from the bib line to the closing empty line.
void TestRunResultBlock::blocksOfTwoThreadsStayWhole()
{
    RaceState state(race(), printer());
    // The expected pieces come from a print on one thread with the same settings, not from a
    // golden. This test therefore judges only the order of the pieces, not their content.
    QStringList expected;
    {
        PieceRecorder recorder(printer());
        printer().printRunResult(5, 1, true);
        expected = recorder.pieces();
    }
    constexpr int ROUNDS = 40;
    PieceRecorder recorder(printer());
    QSemaphore finished;
    // Runs on both threads and captures by reference, so the semaphore and the test object must
    // outlive the worker. Each thread releases one permit when its rounds are done.
    const auto printBlocks = [&] {
        for (int n = 0; n < ROUNDS; ++n)
            printer().printRunResult(5, 1, true);
        finished.release();
    };
    std::unique_ptr<QThread> worker(QThread::create(printBlocks));
    worker->start();
    printBlocks();
    // Two permits, one from the worker and one from this thread's own call. The pieces may be read
    // only after both have finished.
    QVERIFY(finished.tryAcquire(2, WATCHDOG_MS));
    QVERIFY(worker->wait(WATCHDOG_MS));

    const QStringList pieces = recorder.pieces();
    // 2 * 40 = 80 blocks. Checking the size first ensures that the slices below cover the whole
    // list with nothing left over.
    QCOMPARE(pieces.size(), 2 * ROUNDS * expected.size());
    // The blocks are all equal, so it does not matter which thread printed which one. A single
    // interleaved piece shifts a slice and fails the comparison.
    for (int block = 0; block < 2 * ROUNDS; ++block)
        QCOMPARE(pieces.mid(block * expected.size(), expected.size()), expected);
}

// A worker's run result while the GUI thread is in a long printout that
// holds the printer lock: the worker gathers (model calls) without the lock,
// and its block follows the printout whole.
void TestRunResultBlock::gatheringTakesNoPrinterLock()
{
    RaceState state(race(), printer());
    PieceRecorder recorder(printer());
    QSemaphore gathered;
    QSemaphore printed;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        // Gathering and printing are separate calls here, with a semaphore after each, so the main
        // thread can tell which of the two is waiting for the lock.
        const RunResultBlock block = printer().gatherRunResult(5, 1, true);
        gathered.release();
        printer().printRunResultBlock(block);
        printed.release();
    }));
    {
        // Held until the end of this scope. The worker starts only after the lock is taken, so its
        // block cannot get in between the two texts.
        QMutexLocker lock(&printer().mutex);
        printer().printText(1, 2, QStringLiteral("LONG PRINTOUT\r\n"));
        worker->start();
        // This thread holds the lock while it waits. If gathering needed the lock, no permit could
        // arrive and the wait would run into its time limit.
        QVERIFY2(gathered.tryAcquire(1, WATCHDOG_MS), "the worker's gathering waited for the printer lock");
        printer().printText(1, 2, QStringLiteral("END\r\n"));
        // A timeout of 0 looks without waiting. The block cannot have been printed yet, because
        // the lock is still held here.
        QVERIFY(!printed.tryAcquire(1, 0));
    }
    QVERIFY(printed.tryAcquire(1, WATCHDOG_MS));
    QVERIFY(worker->wait(WATCHDOG_MS));
    const QStringList pieces = recorder.pieces();
    // value() gives an empty string for a missing index, so a short list fails the comparison
    // instead of stopping the program. The recorder shows line ends as visible escapes, hence the
    // doubled backslashes.
    QCOMPARE(pieces.value(0), QStringLiteral("N|LONG PRINTOUT\\r\\n"));
    QCOMPARE(pieces.value(1), QStringLiteral("N|END\\r\\n"));
    QCOMPARE(pieces.mid(2), goldenPieces(QStringLiteral("run_result_bib_5")));
}

template struct DravoTest::Registration<TestRunResultBlock>;

#include "tst_runresultblock.moc"
