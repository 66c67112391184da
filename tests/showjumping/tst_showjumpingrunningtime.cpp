// The show-jumping running time on a stepped clock: the maximum time and the
// time limit, the clock-advice tones at any period of the calls, the
// countdown and the phase that end by themselves, and a GUI query that runs
// against the routine without a hang.

#include "testmain.h"

#include "eventrecorder.h"
#include "jumpingrace.h"
#include "watchdog.h"

#include "devices/systemhw.h"
#include "race/datetime.h"
#include "race/steppedtickclock.h"

#include <QThread>
#include <QtTest>

#include <atomic>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace ShowJumpingTest;

namespace {

constexpr qint64 T0 = 36000 * SECOND;
constexpr qint64 MS = 50;
constexpr int BIB = 7;
constexpr qint64 OWNER_FLAG = 0x20000;
constexpr qint64 MAX_TIME_BIT = 0x20000000LL;
constexpr qint64 MAX_TIME_PHASE2_BIT = 0x40000000LL;
constexpr qint64 TIME_LIMIT_BIT = 0x80000000LL;

} // namespace

class TestShowJumpingRunningTime : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void init();
    void cleanup();
    void cleanupTestCase() { m_shared.reset(); }

    void limitsMarkTheStart_data();
    void limitsMarkTheStart();
    void phaseTonesSoundOnce_data();
    void phaseTonesSoundOnce();
    void countdownEndsItself_data();
    void countdownEndsItself();
    void phase1EndGoesToItsStopChannel();
    void secondPhaseWaitsForItsStart();
    void guiQueryRunsAgainstTheRoutine();

private:
    PrgShowJumping &program() { return m_race->program(); }
    ShowJumpingThread &worker() { return m_race->detached(); }
    // The rider's start, the race's own event, and the routine enabled.
    EventPtr onCourse(int status, qint64 ticks, qint64 flags = 1);
    // Calls the routine every period from the clock's time up to end.
    void runUntil(qint64 end, qint64 period);
    qint64 flagsOf(const EventPtr &event);

    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<JumpingRace> m_race;
    std::unique_ptr<SteppedTickClock> m_clock;
    std::unique_ptr<EventRecorder> m_recorder;
};

void TestShowJumpingRunningTime::init()
{
    m_race = std::make_unique<JumpingRace>();
    m_recorder = std::make_unique<EventRecorder>(m_race->app(), m_race->race().displayboard.load());
    m_clock = std::make_unique<SteppedTickClock>(T0);
    m_race->race().setCurrentRun(1);
    program().maxTime = 60;
    program().timeLimit = 120;
    program().typeOfStop = 65535;
    program().isClockAdvise = false;
    program().worker = &worker();
    worker().bibNumber = BIB;
}

void TestShowJumpingRunningTime::cleanup()
{
    // The detached worker is the test's: the race must not stop it.
    program().worker = nullptr;
    m_recorder.reset();
    m_race.reset();
    m_clock.reset();
}

EventPtr TestShowJumpingRunningTime::onCourse(int status, qint64 ticks, qint64 flags)
{
    EventPtr start = m_race->stored(BIB, m_race->race().currentRun(), 0, ticks, flags | OWNER_FLAG);
    {
        QMutexLocker lock(&worker().eventsMutex);
        worker().phase1StartEvent = start;
    }
    worker().setStatus(status, false, true);
    m_race->race().runningTimeFlags[0] = true;
    return start;
}

void TestShowJumpingRunningTime::runUntil(qint64 end, qint64 period)
{
    while (DateTime::getDateTime() <= end && m_race->race().runningTimeFlags[0]) {
        program().showRunningTimeShowJumping(0);
        m_clock->advance(period);
    }
}

qint64 TestShowJumpingRunningTime::flagsOf(const EventPtr &event)
{
    QCoreApplication::processEvents();
    return event->getFlag();
}

// At 60.0 s the maximum time marks the start, at 120.0 s the time limit
// does and the phase ends with a stop at the end instant.
void TestShowJumpingRunningTime::limitsMarkTheStart_data()
{
    QTest::addColumn<qint64>("maxTime");
    QTest::newRow("maximum 60, limit 120") << qint64(60);
    QTest::newRow("no maximum, limit 120") << qint64(0);
}

void TestShowJumpingRunningTime::limitsMarkTheStart()
{
    QFETCH(qint64, maxTime);
    program().maxTime = maxTime;
    QSignalSpy texts(&worker(), &ShowJumpingThread::maxTimeChanged);
    const EventPtr start = onCourse(SJEnum::HORSE_RUNNING, T0);
    m_clock->jumpTo(T0 + 59900 * MS);
    program().showRunningTimeShowJumping(0);
    QCOMPARE(flagsOf(start) & MAX_TIME_BIT, 0);
    m_clock->jumpTo(T0 + 60000 * MS);
    program().showRunningTimeShowJumping(0);
    QCOMPARE(bool(flagsOf(start) & MAX_TIME_BIT), maxTime != 0);
    QCOMPARE(texts.count(), maxTime != 0 ? 1 : 0);
    if (maxTime != 0)
        QCOMPARE(texts.at(0).at(0).toString(), QStringLiteral("T > TMax"));
    QCOMPARE(RawEventsListModel::eventCount(1), 0);

    m_clock->jumpTo(T0 + 120000 * MS);
    program().showRunningTimeShowJumping(0);
    QVERIFY(flagsOf(start) & TIME_LIMIT_BIT);
    QCOMPARE(texts.last().at(0).toString(), QStringLiteral("T > TLim"));
    QVERIFY(!m_race->race().runningTimeFlags[0]);
    QVERIFY(!m_race->race().runningTimeFlags[1]);
    EventPtr stop;
    QVERIFY(RawEventsListModel::getEventSafe(1, stop));
    QCOMPARE(stop->getLogicalChannel(), 65535);
    QCOMPARE(stop->getPhysicalChannel(), 0);
    QCOMPARE(stop->getTicks(), boost::optional<qint64>(T0 + 120 * SECOND + m_race->race().timePrecisionStep()));
    // Ended once: the routine is not called again for this rider.
    program().showRunningTimeShowJumping(0);
    QCOMPARE(RawEventsListModel::eventCount(1), 0);
}

// Five advice tones before the maximum time and the long tone at it, each
// once, whatever the period of the calls.
void TestShowJumpingRunningTime::phaseTonesSoundOnce_data()
{
    QTest::addColumn<qint64>("period");
    QTest::newRow("10 ms") << 10 * MS;
    QTest::newRow("100 ms") << 100 * MS;
    QTest::newRow("370 ms") << 370 * MS;
}

void TestShowJumpingRunningTime::phaseTonesSoundOnce()
{
    QFETCH(qint64, period);
    program().isClockAdvise = true;
    QSignalSpy tones(m_race->app().systemHw(), &SystemHw::soundRequested);
    onCourse(SJEnum::HORSE_RUNNING, T0);
    m_clock->jumpTo(T0 + 53 * SECOND);
    runUntil(T0 + 62 * SECOND, period);
    QStringList heard;
    for (const QList<QVariant> &tone : qAsConst(tones))
        heard << QStringLiteral("%1/%2").arg(tone.at(0).toInt()).arg(tone.at(1).toInt());
    QCOMPARE(heard, QStringList({"3686/300", "3686/300", "3686/300", "3686/300", "3686/300", "2800/1000"}));
}

// The countdown sounds its last five seconds and its end, then starts the
// rider itself at its end: one start put back, "END COUNTDOWN!" once.
void TestShowJumpingRunningTime::countdownEndsItself_data()
{
    QTest::addColumn<qint64>("period");
    QTest::newRow("10 ms") << 10 * MS;
    QTest::newRow("100 ms") << 100 * MS;
}

void TestShowJumpingRunningTime::countdownEndsItself()
{
    QFETCH(qint64, period);
    program().isClockAdvise = true;
    program().isTakeDelayAfterCountdown = true;
    QSignalSpy tones(m_race->app().systemHw(), &SystemHw::soundRequested);
    onCourse(SJEnum::COUNTDOWN, T0 + 45 * SECOND, 9);
    m_clock->jumpTo(T0 + 38 * SECOND);
    runUntil(T0 + 47 * SECOND, period);
    QStringList heard;
    for (const QList<QVariant> &tone : qAsConst(tones))
        heard << QStringLiteral("%1/%2").arg(tone.at(0).toInt()).arg(tone.at(1).toInt());
    QCOMPARE(heard, QStringList({"3686/300", "3686/300", "3686/300", "3686/300", "3686/300", "2800/300"}));
    QVERIFY(!m_race->race().runningTimeFlags[0]);
    QCOMPARE(RawEventsListModel::eventCount(0), 1);
    EventPtr start;
    QVERIFY(RawEventsListModel::getEventSafe(0, start));
    QCOMPARE(start->getPhysicalChannel(), 9);
    QCOMPARE(start->getLogicalChannel(), 0);
    QCOMPARE(start->getTicks(), boost::optional<qint64>(T0 + 45 * SECOND));
    QCOMPARE(m_recorder->printedText().count(QStringLiteral("END COUNTDOWN!\r\n")), 1);
}

void TestShowJumpingRunningTime::phase1EndGoesToItsStopChannel()
{
    program().writeConcourseType(SJEnum::TWO_PHASES_CONS);
    program().typeOfStop1 = 65522;
    onCourse(SJEnum::HORSE_RUNNING_1, T0);
    m_clock->jumpTo(T0 + 120 * SECOND);
    program().showRunningTimeShowJumping(0);
    QCOMPARE(RawEventsListModel::eventCount(1), 0);
    EventPtr end;
    QVERIFY(RawEventsListModel::getEventSafe(2, end));
    QCOMPARE(end->getLogicalChannel(), 2);
    QCOMPARE(end->getPhysicalChannel(), 0);
}

// The worker announces the second phase before it stores the phase's start:
// meanwhile the routine times nothing. Timed from the first phase's start,
// with that phase's 30 s counted again, the rider would reach the second
// phase's maximum at once and the first phase's start would carry its mark.
void TestShowJumpingRunningTime::secondPhaseWaitsForItsStart()
{
    program().writeConcourseType(SJEnum::TWO_PHASES_CONS);
    program().maxTime2 = 60;
    QSignalSpy texts(&worker(), &ShowJumpingThread::maxTimeChanged);
    QSignalSpy times(&worker(), &ShowJumpingThread::timeChanged);
    const EventPtr first = onCourse(SJEnum::HORSE_RUNNING_2, T0);
    worker().previousRunsTime = 30 * SECOND;
    m_race->race().setCurrentRun(100);
    m_clock->jumpTo(T0 + 30 * SECOND);
    program().showRunningTimeShowJumping(0);
    QCOMPARE(flagsOf(first) & MAX_TIME_PHASE2_BIT, 0);
    QCOMPARE(texts.count(), 0);
    QCOMPARE(times.count(), 0);
}

// The routine writes the start's marks while the GUI thread asks for them:
// neither waits for the other under the worker's lock.
void TestShowJumpingRunningTime::guiQueryRunsAgainstTheRoutine()
{
    const EventPtr start = onCourse(SJEnum::HORSE_RUNNING, T0);
    DravoTest::Watchdog watchdog(std::chrono::seconds(60), "the running time against a GUI query");
    std::atomic<bool> done{false};
    std::unique_ptr<QThread> routine(QThread::create([&] {
        for (int call = 0; call < 200; ++call) {
            // Across the maximum time and back: each call changes the marks.
            m_clock->jumpTo(T0 + (call % 2 ? 60100 : 59900) * MS);
            m_race->race().runningTimeFlags[0] = true;
            program().showRunningTimeShowJumping(0);
        }
        done = true;
    }));
    routine->start();
    int asked = 0;
    while (!done) {
        program().isCurrentBeyondTimeLimit();
        program().isCurrentOutOfPhase1();
        QCoreApplication::processEvents();
        ++asked;
    }
    QVERIFY(routine->wait(5000));
    QVERIFY(asked > 0);
    QVERIFY(!(flagsOf(start) & TIME_LIMIT_BIT));
}

template struct DravoTest::Registration<TestShowJumpingRunningTime>;

#include "tst_showjumpingrunningtime.moc"
