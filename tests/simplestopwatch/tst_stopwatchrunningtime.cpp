// The stopwatch's running time on its page on a stepped clock: the run and
// lap times by display mode and status, nothing without a current event,
// the lap after a stop, and the boards' pending restart.

#include "testmain.h"

#include "stopwatchrace.h"

#include "boards/runningdisplayboard.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using StopwatchTest::StopwatchRace;

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;

// Both constants are in clock ticks: 50000 make a second, so T0 lies at 1800000000 / 50000 = 36000
// s, ten hours on the tick scale. Times below are written as T0 plus whole seconds, which keeps
// the expected differences exact.
constexpr qint64 T0 = 1800000000LL;
constexpr qint64 SECOND = 50000;
// The default format of shown(); a data row names a format only where it expects a different one,
// as the lap after a stop does.
constexpr uint RUNNING = 0x2063;
constexpr uint AFTER_STOP = 0x8063;

// Builds an event with just the fields the running time is tested on: the logical channel (0 for
// the start, 1 for a lap, 65535 for the stop) and the ticks. The auxiliary ticks stay unset unless
// a caller passes them.
EventPtr passage(qint64 channel, qint64 ticks, const boost::optional<qint64> &ticksAux = boost::none)
{
    auto event = EventPtr::create();
    event->setLogicalChannel(channel);
    event->setTicks(ticks);
    event->setTicksAux(ticksAux);
    return event;
}

// Expected texts go through the same displayTime() as the program's, so the tests check which
// duration and format are chosen, not how digits are laid out.
QString shown(qint64 ticks, uint format = RUNNING)
{
    return DateTime::displayTime(ticks, format);
}

// The worker of a race whose stopwatch runs: started at T0, clock at T0 + 10 s.
class Running
{
public:
    // The initialisation follows the declaration order of the members: the race must be open
    // before the worker can be given its program. The clock stands at T0 + 10 s and no test steps
    // it, so the elapsed time is exactly 10 s.
    Running()
        : open(QStringLiteral("SS_AT"))
        , clock(T0 + 10 * SECOND)
        , worker(&open.program())
    {
        worker.currentBibNumber = 5;
        worker.currentEvent = passage(0, T0);
        worker.setStatus(SSEnum::RUNNING_STATE);
        // Without this flag stopwatchRunningTime() emits nothing, even with a running worker and a
        // current event.
        open.race().runningTimeFlags[0] = true;
        open.program().worker = &worker;
    }
    ~Running()
    {
        // This body runs before the members are destroyed, so the program lets go of the worker
        // while both still exist. The worker is then destroyed first and the race last.
        open.program().worker = nullptr;
        open.race().runningTimeFlags[0] = false;
    }

    StopwatchRace open;
    SteppedTickClock clock;
    SimpleStopwatchThread worker;
};

} // namespace

class TestStopwatchRunningTime : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = StopwatchTest::sharedApplication(); }
    void cleanupTestCase() { m_shared.reset(); }
    void showsRunAndLap_data();
    void showsRunAndLap();
    void pauseAndNoEventShowNothing();
    void pendingRestartOfTheBoardsOnce();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestStopwatchRunningTime::showsRunAndLap_data()
{
    QTest::addColumn<int>("displayMode");
    QTest::addColumn<qint64>("lastChannel"); // -1: no last event
    QTest::addColumn<qint64>("tickOffset");
    QTest::addColumn<QString>("runTime");
    QTest::addColumn<QString>("lapTime");

    const int run = Vek3Enum::SHOW_MANCHE;
    // The current event is the start at T0 and the clock reads T0 + 10 s. With no last event the
    // lap also counts from the start, so both texts show 10 s.
    QTest::newRow("from the start, no lap yet") << run << qint64(-1) << qint64(0) << shown(10 * SECOND)
                                                << shown(10 * SECOND);
    // The last event lies at T0 + 4 s, so the lap time is 10 - 4 = 6 s while the run still counts
    // from the start.
    QTest::newRow("a lap at 4 s") << run << qint64(1) << qint64(0) << shown(10 * SECOND) << shown(6 * SECOND);
    QTest::newRow("lap display mode counts from the lap")
        << int(Vek3Enum::SHOW_LAP) << qint64(1) << qint64(0) << shown(6 * SECOND) << shown(6 * SECOND);
    // Channel 65535 marks the last event as a stop. The duration is again 10 - 4 = 6 s, but it is
    // expected in the AFTER_STOP format.
    QTest::newRow("after the stop the lap is a gap") << run << qint64(65535) << qint64(0) << shown(10 * SECOND)
                                                     << shown(6 * SECOND, AFTER_STOP);
    // The offset is subtracted from the elapsed time, so a negative one lengthens both: 10 - (-2)
    // = 12 s for the run and 6 - (-2) = 8 s for the lap.
    QTest::newRow("a pause offset counts off") << run << qint64(1) << qint64(-2 * SECOND) << shown(12 * SECOND)
                                               << shown(8 * SECOND);
}

void TestStopwatchRunningTime::showsRunAndLap()
{
    QFETCH(int, displayMode);
    QFETCH(qint64, lastChannel);
    QFETCH(qint64, tickOffset);
    QFETCH(QString, runTime);
    QFETCH(QString, lapTime);
    Running running;
    running.open.race().setDisplayMode(Vek3Enum::DisplayMode(displayMode));
    if (lastChannel >= 0)
        running.worker.lastEvent = passage(lastChannel, T0 + 4 * SECOND);
    running.worker.tickOffset = tickOffset;
    // One emission carries both texts, run first and lap second, so the count of 1 also rules out
    // separate signals for the two.
    QSignalSpy times(&running.open.program(), &PrgSimpleStopwatch::allTimesChanged);
    running.open.program().stopwatchRunningTime();
    QCOMPARE(times.count(), 1);
    QCOMPARE(times.first(), (QList<QVariant>{runTime, lapTime}));
    running.open.race().setDisplayMode(Vek3Enum::SHOW_MANCHE);
}

// Each step breaks one condition and puts it back before the next, so every silent call has a
// single cause. The spies add up over all the calls; a single emission in any step fails the
// counts at the end.
void TestStopwatchRunningTime::pauseAndNoEventShowNothing()
{
    Running running;
    PrgSimpleStopwatch &program = running.open.program();
    QSignalSpy times(&program, &PrgSimpleStopwatch::allTimesChanged);
    QSignalSpy time(&program, &PrgSimpleStopwatch::timeChanged);
    running.worker.setStatus(SSEnum::PAUSE_STATE);
    program.stopwatchRunningTime();
    running.worker.setStatus(SSEnum::RUNNING_STATE);
    running.open.race().runningTimeFlags[0] = false;
    program.stopwatchRunningTime();
    running.open.race().runningTimeFlags[0] = true;
    running.worker.currentEvent.reset();
    program.stopwatchRunningTime();
    // Lap display mode without a lap: no base event either.
    running.worker.currentEvent = passage(0, T0);
    running.open.race().setDisplayMode(Vek3Enum::SHOW_LAP);
    program.stopwatchRunningTime();
    running.open.race().setDisplayMode(Vek3Enum::SHOW_MANCHE);
    QCOMPARE(times.count(), 0);
    QCOMPARE(time.count(), 0);
    // With no worker attached the call must return without touching one. The destructor of Running
    // sets the same null again, which does no harm.
    program.worker = nullptr;
    program.stopwatchRunningTime();
    QCOMPARE(times.count(), 0);
}

void TestStopwatchRunningTime::pendingRestartOfTheBoardsOnce()
{
    Running running;
    RunningDisplayboard &board = *running.open.race().displayboard.load();
    // This puts the command that a restart has to repeat: group 0, code 512, bib 5, channel 0. The
    // recording lambda is connected only afterwards, so this call is not in the list.
    board.putCommand(0, 512, boost::optional<int>(5), 1, 0, Vek3Enum::SHOW_MANCHE);
    QCOMPARE(board.currentCommand(0).code, 512);
    QStringList commands;
    // The connection ends with this object. It is declared after the list and so destroyed before
    // it, which keeps the lambda from writing to a list that is gone.
    QObject context;
    connect(&board, &RunningDisplayboard::commandPut, &context,
            [&commands](int group, int code, QVariant bib, int, int channel, int) {
                commands << QStringLiteral("%1:%2:%3:%4").arg(group).arg(code).arg(bib.toString()).arg(channel);
            });
    running.open.program().stopwatchRunningTime();
    QVERIFY(commands.isEmpty());
    // Any value other than 0 would not be enough to prove the reset by itself; the call has to set
    // it back to 0, and the second call then finds nothing pending and sends no more commands.
    board.pendingRestart = 7;
    running.open.program().stopwatchRunningTime();
    running.open.program().stopwatchRunningTime();
    QCOMPARE(board.pendingRestart.load(), qint64(0));
    // Two commands after two calls mean that the first call sent both. Code 513 goes out before
    // the repeated 512, and both carry channel 65531 in place of the original 0; the bib of the
    // 513 is left unchecked.
    QCOMPARE(commands.size(), 2);
    QVERIFY(commands.at(0).startsWith(QLatin1String("0:513:")));
    QVERIFY(commands.at(0).endsWith(QLatin1String(":65531")));
    QCOMPARE(commands.at(1), QStringLiteral("0:512:5:65531"));
}

template struct DravoTest::Registration<TestStopwatchRunningTime>;

#include "tst_stopwatchrunningtime.moc"
