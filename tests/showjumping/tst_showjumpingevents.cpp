// The show-jumping worker's event taking, running values, rider result and
// end of phase 1, called directly on a worker without thread over a race's
// raw-event buffers and events.

#include "testmain.h"

#include "jumpingrace.h"

#include "race/datetime.h"

#include "app/timersoftware.h"
#include "boards/runningdisplayboard.h"
#include "printouts/printer.h"

#include "models/eventflagbits.h"
#include "models/result.h"
#include "race/steppedtickclock.h"

#include <QtTest>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;
using namespace ShowJumpingTest;

namespace {

// Stands for a missing impulse in the data rows and for an event without ticks in the comparison
// of what was taken.
constexpr qint64 NONE = -1;
constexpr qint64 T0 = 3600 * SECOND;
// Handed to buffered() as the impulse's physical channel. The logical channel stays 0 as for other
// starts, so what makes the worker hold this one back is where it came from.
constexpr qint64 SECOND_RADIO_START = 0x111;

} // namespace

// Each test gets a fresh race from init() and calls the worker of detached() itself, so the
// buffers, the events and the worker's fields stay exactly as that one call left them until the
// test has read them.
class TestShowJumpingEvents : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void init() { m_race = std::make_unique<JumpingRace>(); }
    void cleanup()
    {
        // delayedRadioStartKeepsItsPlace() switches the version type. It is put back here, where a
        // failed check cannot skip it, and before the reset because the application is reached
        // through m_race.
        m_race->app().setVersionType(Vek3Enum::STANDARD_VERSION);
        m_race.reset();
    }
    void cleanupTestCase() { m_shared.reset(); }

    void takeNextEvent_data();
    void takeNextEvent();
    void delayedRadioStartKeepsItsPlace();
    void runningTimeWhileReset();
    void runningTimeAddsPreviousRunsAfterThePenalty();
    void riderResultTexts();
    void endOfPhase1Carries_data();
    void endOfPhase1Carries();
    void earlierImpulseIsRequeued();
    void endOfPhase1Outputs_data();
    void endOfPhase1Outputs();

private:
    // Declared before m_race, so it is destroyed after it, should a race still exist when the test
    // object goes.
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<JumpingRace> m_race;
};

void TestShowJumpingEvents::takeNextEvent_data()
{
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("stop");
    QTest::addColumn<qint64>("lap");
    QTest::addColumn<int>("lapChannel");
    QTest::addColumn<int>("status");
    // The expected source: 0 for a start, 1 for a stop, 2 or 3 for a lap of channel 1 or 2
    // although both wait in buffer 2, and -1 when nothing is taken.
    QTest::addColumn<int>("source");
    QTest::addColumn<qint64>("taken");
    // What stays in buffers 0, 1 and 2, and the skips stored.
    QTest::addColumn<QVector<int>>("left");
    QTest::addColumn<int>("skips");
    const int running = SJEnum::HORSE_RUNNING;
    const int none = -1;
    // The stop is five ticks older than the start, so source 1 delivers T0 - 5 and the start stays
    // behind as the 1 in {1, 0, 0}.
    QTest::newRow("stop before start") << T0 << T0 - 5 << NONE << 1 << running << 1 << T0 - 5
                                       << QVector<int>{1, 0, 0} << 0;
    QTest::newRow("start before stop") << T0 - 5 << T0 << NONE << 1 << running << 0 << T0 - 5
                                       << QVector<int>{0, 1, 0} << 0;
    // With equal ticks the stop goes before the start, and in the next row the lap goes before
    // both: the higher source number wins a tie.
    QTest::newRow("tie: the stop") << T0 << T0 << NONE << 1 << running << 1 << T0 << QVector<int>{1, 0, 0} << 0;
    QTest::newRow("tie: the lap") << T0 << T0 << T0 << 2 << running << 3 << T0 << QVector<int>{1, 1, 0} << 0;
    QTest::newRow("earliest lap of channel 1") << T0 << T0 + 9 << T0 - 1 << 1 << running << 2 << T0 - 1
                                               << QVector<int>{1, 1, 0} << 0;
    // Start and stop are nine ticks older than the lap and would go first by time. After the
    // arrival they are passed over and stay buffered.
    QTest::newRow("arrived: laps only") << T0 - 9 << T0 - 9 << T0 << 2 << int(SJEnum::HORSE_ARRIVED) << 3 << T0
                                        << QVector<int>{1, 1, 0} << 0;
    // The lap of channel 5 is the oldest impulse but has no source. It leaves buffer 2 as a stored
    // skip, and the same call goes on to deliver the start, so one call empties two buffers.
    QTest::newRow("lap of another channel is skipped") << T0 << NONE << T0 - 1 << 5 << running << 0 << T0
                                                       << QVector<int>{0, 0, 0} << 1;
    // The skip happens here too, but nothing is left to deliver, so the call returns an empty
    // source.
    QTest::newRow("only a lap of another channel") << NONE << NONE << T0 << 7 << running << none << NONE
                                                   << QVector<int>{0, 0, 0} << 1;
}

void TestShowJumpingEvents::takeNextEvent()
{
    QFETCH(qint64, start);
    QFETCH(qint64, stop);
    QFETCH(qint64, lap);
    QFETCH(int, lapChannel);
    QFETCH(int, status);
    QFETCH(int, source);
    QFETCH(qint64, taken);
    QFETCH(QVector<int>, left);
    QFETCH(int, skips);
    ShowJumpingThread &worker = m_race->detached();
    m_race->program().isNoWaitCountdown = true;
    worker.status = status;
    if (start != NONE)
        m_race->buffered(0, 0, start);
    if (stop != NONE)
        m_race->buffered(1, 65535, stop);
    if (lap != NONE)
        m_race->buffered(2, lapChannel, lap);
    // Counted after the buffering, so the difference further down is what takeNextEvent() itself
    // stored.
    const int storedBefore = m_race->events().count(false);
    EventPtr event;
    const boost::optional<int> from = worker.takeNextEvent(event);
    QCOMPARE(from.value_or(-1), source);
    // The last data row takes nothing, so there is no event whose ticks could be read.
    if (from)
        QCOMPARE(event->getTicks().value_or(NONE), taken);
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    QCOMPARE((QVector<int>{RawEventsListModel::eventCount(0), RawEventsListModel::eventCount(1),
                           RawEventsListModel::eventCount(2)}),
             left);
    QCOMPARE(m_race->events().count(false) - storedBefore, skips);
    // The newest stored event has to be the skipped lap, not merely one more event.
    if (skips)
        QVERIFY(m_race->events().getLast()->getFlag() & SKIPPED_FLAG);
}

// A second-radio-bank start younger than the delay waits at the front of the
// start buffer: nothing is put back, announced or reposted meanwhile, and it
// is taken once old enough.
void TestShowJumpingEvents::delayedRadioStartKeepsItsPlace()
{
    // The clock stands still at T0 until advance() moves it, so the impulse's age depends on the
    // test's steps and not on how fast they run.
    SteppedTickClock clock(T0);
    m_race->app().setVersionType(Vek3Enum::SORVIK_VERSION);
    m_race->program().delayRadioBEvent = 2 * SECOND;
    ShowJumpingThread &worker = m_race->detached();
    worker.status = SJEnum::WAITING;
    // One second old at T0 and so younger than the delay of two seconds.
    const EventPtr radio = m_race->buffered(0, 0, T0 - SECOND, SECOND_RADIO_START);
    // Messages posted by the set-up are dropped first, so one found by takeMessage() below would
    // come from the three takes.
    emptyQueue();
    EventPtr event;
    // Repeated on purpose: a take that lost the impulse or let it through on a later pass would
    // not show in a single call.
    for (int pass = 0; pass < 3; ++pass) {
        QVERIFY(!worker.takeNextEvent(event));
        QVERIFY(worker.isHoldingStart());
    }
    QVERIFY(!event);
    QCOMPARE(RawEventsListModel::eventCount(0), 1);
    QVERIFY(!Utils::takeMessage(3, 0));
    // The clock now reads T0 + 2 s. The impulse of T0 - 1 s is three seconds old, beyond the
    // delay, and the next take delivers it as source 0.
    clock.advance(2 * SECOND);
    QCOMPARE(worker.takeNextEvent(event).value_or(-1), 0);
    QCOMPARE(event->getidEvent(), radio->getidEvent());
    QVERIFY(!worker.isHoldingStart());
    QCOMPARE(RawEventsListModel::eventCount(0), 0);
}

// getRunningTime() gets the moment through its first argument, overwrites it with the time to show
// and returns the penalty. In the reset state both come from the settings, not from the start
// event.
void TestShowJumpingEvents::runningTimeWhileReset()
{
    ShowJumpingThread &worker = m_race->detached();
    m_race->program().countdownOffset = -45 * SECOND;
    worker.phase1StartEvent = m_race->stored(1, 1, 0, T0, START_BIT_FLAG, 3.0);
    worker.status = SJEnum::RESET_STATE;
    qint64 time = T0 + 10 * SECOND;
    boost::optional<qint64> tenths;
    // The start carries a penalty of 3.0 and lies ten seconds back, yet neither counts: the
    // penalty is 0.0 and the time is the countdown offset of -45 s, which is -450 tenths.
    QCOMPARE(worker.getRunningTime(time, nullptr, false, &tenths), 0.0);
    QCOMPARE(time, -45 * SECOND);
    QCOMPARE(tenths, boost::optional<qint64>(-450));
    worker.status = SJEnum::HORSE_RUNNING;
    // Set again because the first call replaced the moment by -45 s.
    time = T0 + 10 * SECOND;
    // With the rider running, the same start counts: T0 + 10 s less T0 gives 10 s, and its penalty
    // of 3.0 is returned.
    QCOMPARE(worker.getRunningTime(time, nullptr, false, nullptr), 3.0);
    QCOMPARE(time, 10 * SECOND);
}

// One phase adding previous runs at the beginning: the carried time counts
// after the maximum-time penalty.
void TestShowJumpingEvents::runningTimeAddsPreviousRunsAfterThePenalty()
{
    PrgShowJumping &program = m_race->program();
    program.maxTime = 60;
    program.addPreviousRuns = SJEnum::ADD_TIME_AND_PENALTY_AT_BEGINNING;
    ShowJumpingThread &worker = m_race->detached();
    worker.status = SJEnum::HORSE_RUNNING;
    worker.phase1StartEvent = m_race->stored(1, 1, 0, T0, START_BIT_FLAG, 0.0);
    worker.previousRunsTime = 50 * SECOND;
    worker.previousRunsPenalty = 4.0;
    qint64 time = T0 + 59 * SECOND;
    // The run's own 59 s are within the maximum of 60 s, so the carried 4.0 is the whole penalty.
    // The carried 50 s are added afterwards, which makes 109 s.
    QCOMPARE(worker.getRunningTime(time, nullptr, false, nullptr), 4.0);
    QCOMPARE(time, 109 * SECOND);
    // Carried in front of the run (another mode), it counts against the maximum.
    program.addPreviousRuns = SJEnum::ADD_TIME_AND_PENALTY_AT_END;
    time = T0 + 59 * SECOND;
    // Now 59 s and the carried 50 s are held against the maximum together: 109 s is 49 s over 60
    // s, which adds 49.0 to the carried 4.0.
    QCOMPARE(worker.getRunningTime(time, nullptr, false, nullptr), 4.0 + 49.0);
}

void TestShowJumpingEvents::riderResultTexts()
{
    ShowJumpingThread &worker = m_race->detached();
    QSignalSpy times(&worker, &ShowJumpingThread::timeChanged);
    QSignalSpy runner(&worker, &ShowJumpingThread::runnerStatusChanged);
    QSignalSpy maxTime(&worker, &ShowJumpingThread::maxTimeChanged);
    worker.phase1StartEvent = m_race->stored(8, 1, 0, T0, START_BIT_FLAG | QPISTA_R, 0.0);
    // The two extra bits on this stop are what sets it apart from the plain stop of rider 9 below,
    // and they turn the time text into a disqualification.
    const EventPtr out = m_race->stored(8, 1, 65535, T0 + 70 * SECOND, STOP_BIT_FLAG | 256 | 512);
    Result row;
    row.TotalTime = 70 * SECOND;
    worker.showRiderResult(8, 1, 65535, out, row, 1.0, 70 * SECOND);
    QVERIFY(times.count() >= 1);
    // Just the first time text is fixed, since the same call may send further ones.
    QCOMPARE(times.first().at(0).toString(), QStringLiteral("Disqualified"));
    QCOMPARE(maxTime.last().at(0).toString(), QStringLiteral("T > TMax"));

    // Eliminated: the runner status, and neither the maximum time nor the net time.
    maxTime.clear();
    times.clear();
    // This start is marked for both the maximum time and the time limit. The limit has to win, or
    // the loop below would find the maximum-time text.
    worker.phase1StartEvent = m_race->stored(9, 1, 0, T0, START_BIT_FLAG | QPISTA_R | TIME_LIMIT_EXCEEDED, 0.0);
    const EventPtr late = m_race->stored(9, 1, 65535, T0 + 130 * SECOND, STOP_BIT_FLAG);
    worker.showRiderResult(9, 1, 65535, late, row, 1.0, 130 * SECOND);
    QCOMPARE(runner.last().at(0).toString(), QStringLiteral("Elim. for T>Tlim"));
    for (const QList<QVariant> &shown : qAsConst(maxTime))
        QVERIFY(shown.at(0).toString() != QStringLiteral("T > TMax"));
    // The row still holds the 70 s of rider 8, so a text of 130 s shows that the time passed in is
    // used. The expected text is built with the race's own precision and so holds for whatever the
    // race is set to.
    QCOMPARE(worker.timeText, DateTime::displayTime(130 * SECOND, m_race->race().timePrecision() | 0x2060,
                                                    m_race->race().isOnlySeconds()));
}

void TestShowJumpingEvents::endOfPhase1Carries_data()
{
    QTest::addColumn<int>("concourse");
    QTest::addColumn<qint64>("carried");
    QTest::newRow("consecutive") << int(SJEnum::TWO_PHASES_CONS) << 61 * SECOND;
    // The cast is needed: QTest checks a value's type against its column when the row is filled,
    // and a plain 0 would be an int.
    QTest::newRow("separated") << int(SJEnum::TWO_PHASES_SEP) << qint64(0);
}

void TestShowJumpingEvents::endOfPhase1Carries()
{
    QFETCH(int, concourse);
    QFETCH(qint64, carried);
    PrgShowJumping &program = m_race->program();
    program.concourseType = concourse;
    program.tableFISE2 = QStringLiteral("C");
    m_race->race().setCurrentRun(1);
    ShowJumpingThread &worker = m_race->detached();
    worker.bibNumber = 5;
    worker.lastTime = 61 * SECOND;
    worker.status = SJEnum::HORSE_RUNNING_1;
    worker.phase1StartEvent = m_race->stored(5, 1, 0, T0, START_BIT_FLAG | OWNER_FLAG | QPISTA_R, 0.0);
    // The stop begins with the "out" bit set and without the maximum-time mark, the reverse of
    // what is checked at the end, so both changes must come from endPhase1().
    const EventPtr end = m_race->stored(5, 1, 65535, T0 + 61 * SECOND, STOP_BIT_FLAG | OWNER_FLAG | 0x10000000LL);
    worker.endPhase1(end, m_race->impulse(0, T0 + 61 * SECOND));
    QCOMPARE(worker.previousRunsTime, boost::optional<qint64>(carried));
    // The second phase of run 1 is kept as run 100, both as the race's current run and on the new
    // start event.
    QCOMPARE(m_race->race().currentRun(), 100u);
    QCOMPARE(int(worker.status), int(SJEnum::HORSE_RUNNING_2));
    QVERIFY(worker.phase2StartEvent);
    QCOMPARE(worker.phase2StartEvent->getRun(), qint64(100));
    QCOMPARE(worker.phase2StartEvent->getFlag() & (START_BIT_FLAG | 0x8000000LL), START_BIT_FLAG | 0x8000000LL);
    // From here on the current start is that of phase 2, so later times are measured from it.
    QCOMPARE(worker.getCurrentStartEvent(), worker.phase2StartEvent);
    // Phase 1's maximum-time mark is carried onto its events; "out" is cleared.
    const EventPtr marked = m_race->events().findEvent(QVariant(), 5, 1, 65535, EventPtr());
    QVERIFY(marked);
    // Masking both bits and expecting one of them checks in a single comparison that the mark is
    // set and "out" is gone.
    QCOMPARE(marked->getFlag() & (QPISTA_R | 0x10000000LL), QPISTA_R);
}

// requeueEarlierEvent() returns true and puts the impulse back into buffer 0 when it is older than
// the rider's start. One tick on either side of T0 tests the boundary.
void TestShowJumpingEvents::earlierImpulseIsRequeued()
{
    ShowJumpingThread &worker = m_race->detached();
    const EventPtr start = m_race->stored(3, 1, 0, T0, START_BIT_FLAG, 0.0);
    const EventPtr later = m_race->impulse(0, T0 + 1);
    QVERIFY(!worker.requeueEarlierEvent(start, later));
    QCOMPARE(RawEventsListModel::eventCount(0), 0);
    const EventPtr earlier = m_race->impulse(0, T0 - 1);
    QVERIFY(worker.requeueEarlierEvent(start, earlier));
    QCOMPARE(RawEventsListModel::eventCount(0), 1);
    const EventPtr untimed = m_race->stored(4, 1, 0, T0, START_BIT_FLAG, 0.0);
    // Without ticks on the start there is nothing to compare with, so even the impulse that was
    // put back above is refused.
    untimed->setTicks(boost::none);
    QVERIFY(!worker.requeueEarlierEvent(untimed, earlier));
}

void TestShowJumpingEvents::endOfPhase1Outputs_data()
{
    QTest::addColumn<int>("concourse");
    QTest::addColumn<int>("visualization");
    QTest::addColumn<int>("resultChannel");
    QTest::addColumn<unsigned>("blink");
    QTest::addColumn<QString>("pointsLabel");
    // The second phase's running time: a second one for the phase-2 start.
    QTest::addColumn<bool>("secondRunningTime");
    // The timer is armed with 400 for the second phase, while the barrage row expects it to stay
    // idle.
    QTest::newRow("two phases, penalties") << int(SJEnum::TWO_PHASES_CONS) << int(Vek3Enum::PEN) << 0xFFFF << 400u
                                           << QStringLiteral(" Penal. 1 ") << true;
    QTest::newRow("barrage, points") << int(SJEnum::BARRAGE) << int(Vek3Enum::PTS) << 65535
                                     << TimerSoftware::IDLE_VALUE << QStringLiteral(" Points 1 ") << false;
}

void TestShowJumpingEvents::endOfPhase1Outputs()
{
    QFETCH(int, concourse);
    QFETCH(int, visualization);
    QFETCH(int, resultChannel);
    QFETCH(unsigned, blink);
    QFETCH(QString, pointsLabel);
    QFETCH(bool, secondRunningTime);
    PrgShowJumping &program = m_race->program();
    // Cleared first, so that the flags found set below were set by the end of phase 1.
    for (std::atomic<bool> &flag : m_race->race().runningTimeFlags)
        flag = false;
    program.concourseType = concourse;
    m_race->race().setCurrentRun(1);
    m_race->race().setPenaltyPointVisualizationMode(Vek3Enum::PenaltyPointVisualizationMode(visualization));
    RunningDisplayboard *board = m_race->race().displayboard;
    QVERIFY(board);
    // The board shows athlete 17 while rider 5 ends his phase, so the first command can be told
    // from the rider's own result by its number.
    board->shown.set({boost::optional<int>(17), 3});
    TimerSoftware &timer = m_race->app().softwareTimer(16);
    // Idle beforehand, because the barrage row expects the counter to be left alone.
    timer.stop();
    // The printer is the application's: on and recorded while this test runs.
    Printer &printer = *m_race->race().printer;
    const bool wasEnabled = printer.isEnabled;
    printer.setIsEnabled(true);
    QStringList pieces;
    // The connection ends with this object. It is declared after the list and so destroyed before
    // it, which means no text can reach a list that is gone.
    QObject recorder;
    connect(&printer, &Printer::newText, &recorder, [&pieces](const QString &text, bool) { pieces << text; },
            Qt::DirectConnection);
    QSignalSpy commands(board, &RunningDisplayboard::commandPut);

    ShowJumpingThread &worker = m_race->detached();
    worker.bibNumber = 5;
    worker.lastTime = 61 * SECOND;
    worker.status = SJEnum::HORSE_RUNNING_1;
    worker.phase1StartEvent = m_race->stored(5, 1, 0, T0, START_BIT_FLAG | OWNER_FLAG, 2.0);
    const EventPtr end = m_race->stored(5, 1, 65535, T0 + 61 * SECOND, STOP_BIT_FLAG | OWNER_FLAG);
    worker.currentEvent = end;
    worker.endPhase1(end, m_race->impulse(0, T0 + 61 * SECOND));
    // Restored ahead of the checks, because a failing QVERIFY or QCOMPARE leaves the test at once
    // and the printer would stay on.
    printer.setIsEnabled(wasEnabled);

    // The board's own athlete is sent again before the phase-1 result.
    QVERIFY(commands.count() >= 2);
    QCOMPARE(commands.at(0), (QVariantList{0, 513, QVariant(17u), 3, 0xFFFB, 8}));
    QCOMPARE(commands.at(1).at(1).toInt(), 128);
    QCOMPARE(commands.at(1).at(2), QVariant(5u));
    QCOMPARE(commands.at(1).at(3).toInt(), 1);
    QCOMPARE(commands.at(1).at(4).toInt(), resultChannel);
    QCOMPARE(timer.counter().get(), blink);
    timer.stop();
    QVERIFY(m_race->race().runningTimeFlags[0]);
    QCOMPARE(bool(m_race->race().runningTimeFlags[1]), secondRunningTime);

    // Each label of the phase-1 summary is followed by its value.
    const QStringList labels{QStringLiteral(" End Ph.1 "), QStringLiteral(" T.Corr.1 "), QStringLiteral(" T>Tmax 1 "),
                             pointsLabel};
    // Each search begins behind the previous label, so the order is checked too. A missing label
    // gives -1, which fails "found > at" even in the first round.
    int at = -1;
    for (const QString &label : labels) {
        const int found = pieces.indexOf(label, at + 1);
        QVERIFY2(found > at, qPrintable(label));
        QVERIFY(found + 1 < pieces.size());
        at = found;
    }
    QVERIFY(pieces.at(pieces.indexOf(labels.at(0)) + 1).contains(QLatin1String("61")));
    // The 2 is the start's penalty of 2.0. The value ends the same way whether the label speaks of
    // penalties or of points.
    QVERIFY(pieces.at(pieces.indexOf(pointsLabel) + 1).contains(QLatin1Char('2')));
    QVERIFY(pieces.at(pieces.indexOf(pointsLabel) + 1).contains(QLatin1Char('p')));
}

template struct DravoTest::Registration<TestShowJumpingEvents>;

#include "tst_showjumpingevents.moc"
