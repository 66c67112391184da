// The printed lines of the stopwatch loop against the goldens, each row a
// run on the real road (generator, intake, buffers, worker thread, stepped
// clock at 10:00): the start with the run's header, a lap time taken on the
// fly, a lap-line impulse before the start, a resume after the pause and an
// annulled arrival (after the events model's line of the annulled stop);
// and, with the net times printed at each passage and the timing lines left
// out, the blocks of a lap, a split and a stop. Hundredths; the start's time
// of day not asked for.

#include "testmain.h"
#include "trywait.h"

#include "printerfixture.h"
#include "stopwatchloop.h"
#include "waitfor.h"

#include "app/application.h"
#include "app/utils.h"
#include "entities/vek3enum.h"
#include "models/eventslistmodelex.h"
#include "printouts/printer.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/simplestopwatch/simplestopwatchthread.h"
#include "race/runningrace.h"

#include <QtTest>

#include <functional>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace StopwatchTest;
using PrintoutsTest::PieceRecorder;

namespace {

constexpr int PROGRAM_QUEUE = 3;

using LoopStep = std::function<void(StopwatchLoop &)>;

QString goldenFolder()
{
    // The macro looks for the folder relative to places such as the source file and the test
    // program. It gives an empty string if nothing is found.
    return QFINDTESTDATA("golden");
}

} // namespace

// Needed so that a LoopStep can be stored in a QVariant and so be a column of the data table. The
// macro specialises a Qt template and has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(LoopStep)

class TestStopwatchLoopLines : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = StopwatchTest::sharedApplication(); }
    void cleanupTestCase() { m_shared.reset(); }
    void init()
    {
        // Codes left on the queue by an earlier row would otherwise reach the next row's worker.
        while (Utils::takeMessage(PROGRAM_QUEUE, 0)) {
        }
    }
    void goldens_data();
    void goldens();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestStopwatchLoopLines::goldens_data()
{
    QTest::addColumn<int>("lapToBeStop");
    QTest::addColumn<int>("stopTimeAfterArrival");
    // What before prints is not recorded. Only the pieces that step gives rise to are held against
    // the golden.
    QTest::addColumn<LoopStep>("before");
    QTest::addColumn<LoopStep>("step");
    QTest::addColumn<QString>("golden");
    QTest::addColumn<bool>("netTimes");

    const LoopStep nothing = [](StopwatchLoop &) {};
    // Waits for the start's event, so that a step building on it finds the run under way.
    const LoopStep started = [](StopwatchLoop &loop) {
        const int before = loop.events().size();
        loop.press(START_LINE, SECOND);
        QVERIFY(loop.waitForEvents(before + 1));
    };
    QTest::newRow("start: the run's header and the start") << 1 << 0 << nothing << started << "loop_start" << false;
    QTest::newRow("a lap-line time on the fly") << 1 << 0 << started
                                                << LoopStep([](StopwatchLoop &loop) { loop.press(LAP_LINE, 5 * SECOND); })
                                                << "loop_lap_on_the_fly" << false;
    QTest::newRow("a lap-line impulse 3 s before the start: the start moved")
        << 1 << 0 << LoopStep([](StopwatchLoop &loop) {
               const int before = loop.events().size();
               loop.press(START_LINE, 10 * SECOND);
               QVERIFY(loop.waitForEvents(before + 1));
               QVERIFY(loop.settle());
               // Leaves the clock 3 s before the start, so the step's press needs no time of its
               // own.
               loop.step(-3 * SECOND);
           })
        << LoopStep([](StopwatchLoop &loop) { loop.press(LAP_LINE); }) << "loop_start_moved_back" << false;
    QTest::newRow("a start 4 s after the stop held the clock")
        << 1 << 1 << LoopStep([](StopwatchLoop &loop) {
               const int before = loop.events().size();
               loop.press(START_LINE, SECOND);
               loop.press(STOP_LINE, 10 * SECOND);
               QVERIFY(loop.waitForEvents(before + 2));
               // The pause must be reached before the next start is pressed, or that start would
               // meet a run that is only stopped.
               DRAVO_TRY_COMPARE(loop.status(), int(SSEnum::PAUSE_STATE));
           })
        << LoopStep([](StopwatchLoop &loop) { loop.press(START_LINE, 4 * SECOND); }) << "loop_pause_then_start" << false;
    QTest::newRow("arrival 2 of 4 annulled") << 1 << 0 << LoopStep([](StopwatchLoop &loop) {
        const int before = loop.events().size();
        loop.press(START_LINE, SECOND);
        for (int i = 0; i < 4; ++i)
            loop.press(STOP_LINE, SECOND);
        QVERIFY(loop.waitForEvents(before + 5));
    }) << LoopStep([](StopwatchLoop &loop) {
        // The last five rows are the start and arrivals 1 to 4. With five rows, size - 3 is index
        // 2, which is arrival 2.
        EventPtr second = loop.events().at(loop.events().size() - 3);
        QVERIFY(loop.race().eventsModel->annulEvent(second, false));
    }) << "loop_arrival_deleted" << false;

    const auto startAndLaps = [](int laps) {
        // The number of laps is captured by value because the step runs long after this data
        // function has returned.
        return LoopStep([laps](StopwatchLoop &loop) {
            const int before = loop.events().size();
            loop.press(START_LINE, SECOND);
            for (int lap = 0; lap < laps; ++lap)
                loop.press(STOP_LINE, 25 * SECOND);
            // One start and the laps: startAndLaps(0) waits for the start alone, startAndLaps(1)
            // for two rows.
            QVERIFY(loop.waitForEvents(before + 1 + laps));
        });
    };
    // Lap 1 is at 25.00 s and lap 2 comes 12.50 s later, at 37.50 s. The multiplication stands
    // first, as 25 / 2 alone would be cut to 12.
    QTest::newRow("lap 2 of 3: its lap time from lap 1")
        << 3 << 0 << startAndLaps(1) << LoopStep([](StopwatchLoop &loop) { loop.press(STOP_LINE, SECOND * 25 / 2); })
        << "loop_second_lap" << true;
    // With 2 as the lap that becomes the stop, the impulse after lap 1 is the stop: 40.20 s after
    // the lap, 65.20 s after the start.
    QTest::newRow("the stop after lap 1: arrival 1")
        << 2 << 0 << startAndLaps(1)
        << LoopStep([](StopwatchLoop &loop) { loop.press(STOP_LINE, SECOND * 4020 / 100); })
        << "loop_stop_after_a_lap" << true;
    QTest::newRow("a split on the lap line's channel 2")
        << 2 << 0 << startAndLaps(0)
        << LoopStep([](StopwatchLoop &loop) { loop.press(SPLIT_LINE, SECOND * 1234 / 100); }) << "loop_split" << true;
}

// Sets the loop up, runs the row's before step unrecorded, then records the printer during step
// and compares the pieces with the golden. The order matters: the recorder is made only after the
// loop has settled, so that late lines of before stay out of the comparison.
void TestStopwatchLoopLines::goldens()
{
    QFETCH(int, lapToBeStop);
    QFETCH(int, stopTimeAfterArrival);
    QFETCH(LoopStep, before);
    QFETCH(LoopStep, step);
    QFETCH(QString, golden);
    QFETCH(bool, netTimes);
    StopwatchLoop loop(QStringLiteral("SS_AT"), [&](PrgSimpleStopwatch &program, RunningRace &race) {
        race.setLapToBeStop(uint(lapToBeStop));
        race.setTimePrecision(Vek3Enum::TIME_PRECISION_CEN);
        program.currentLapToBeStop = lapToBeStop;
        program.stopTimeAfterArrival = uint(stopTimeAfterArrival);
        program.timeLapBlocked = 0;
        program.isNewRaceAfterStop = false;
        program.isHandleBibNumber = false;
        program.isFollowTimeOfDay = false;
        // The two kinds of rows are opposites here: this flag and the timing lines are both on
        // without netTimes and both off with it.
        program.isPrintAllNetTimesAtStop = !netTimes;
        program.isPrintOnlySplit = false;
        program.isPrintStartTime = false;
        program.baseTime = 0;
    });
    QVERIFY(loop.isRunning());
    Printer &printer = *loop.open().app().printer();
    PrintoutsTest::race().apply(printer, loop.race());
    // The athletics preset leaves the timing lines out; the program's own
    // blocks are shown without them.
    const bool printCrono = printer.isPrintCrono;
    printer.isPrintCrono = !netTimes;
    before(loop);
    // A QVERIFY that fails inside the step's lambda only leaves that lambda. Without this check
    // the case would go on from a wrong state.
    if (QTest::currentTestFailed())
        return;
    QVERIFY(loop.settle());
    PieceRecorder recorder(printer);
    step(loop);
    const int expected = PrintoutsTest::goldenPieces(golden, goldenFolder()).size();
    // The result is not checked: after a timeout the comparison below fails anyway and names the
    // difference.
    DravoTest::waitFor([&] { return recorder.pieces().size() >= expected; });
    // Gives surplus pieces the time to arrive, so that too many lines are found as well as too
    // few.
    QVERIFY(loop.settle());
    // Put back before the check, which returns from the function when it fails.
    printer.isPrintCrono = printCrono;
    const QString mismatch = PrintoutsTest::goldenMismatch(recorder.pieces(), golden, goldenFolder());
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

template struct DravoTest::Registration<TestStopwatchLoopLines>;

#include "tst_stopwatchlooplines.moc"
