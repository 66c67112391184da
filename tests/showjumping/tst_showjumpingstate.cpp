// The show-jumping worker's display values and its state operations over a
// real race: run and phase texts, repeated and forced emissions, the values
// of the current start, the status kept and notified, the rank of a stop,
// the status read back from the stored events, an earlier impulse given
// back, and a worker never resumed that is told to quit.

#include "testmain.h"

#include "jumpingrace.h"

#include "app/queuemessage.h"
#include "app/utils.h"
#include "intake/raweventslistmodel.h"
#include "models/result.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace ShowJumpingTest;

namespace {

// Drives a show-jumping worker's methods directly on the test's thread and listens to its signals
// with spies, so no loop has to run except in the last test. Events are stored in a real race with
// hand-set flags, run numbers and channels; the worker then derives texts, ranks or a status from
// them. The spies compare whole sequences of emissions, which shows both what was sent and what
// was held back. Status tests also follow the value into the race's storage and the message queue.
// A new race for each data row keeps events and remembered values apart.
constexpr qint64 T0 = 1000 * SECOND;
// The flags are single bits and are combined with |; a stored event can carry several, such as a
// marked stop with 4 | 8 = 12.
constexpr qint64 START_FLAG = 1;
constexpr qint64 STOP_FLAG = 4;
constexpr qint64 MARK = 8;
constexpr qint64 ANNULLED = 32;
constexpr qint64 MAX_TIME_1 = 0x20000000LL;
constexpr qint64 MAX_TIME_2 = 0x40000000LL;
// Bit 31 needs the 64-bit type: there it stays positive, while a signed 32-bit value would turn
// negative and fail the check for flags not below zero.
constexpr qint64 TIME_LIMIT = 0x80000000LL;
// COUNTDOWN and STOP are channel numbers, not flags or statuses; a start uses channel 0. The
// status with the same name is written SJEnum::COUNTDOWN.
constexpr int COUNTDOWN = 65524;
constexpr int STOP = 65535;
constexpr int BIB = 7;

// The texts a spy heard, "-" when it heard none.
QString heard(const QSignalSpy &spy)
{
    // The dash keeps silence apart from a signal that carried an empty text, which gives an empty
    // string; clearing the rank depends on that difference.
    if (spy.isEmpty())
        return QStringLiteral("-");
    QStringList texts;
    for (const QList<QVariant> &call : spy)
        texts << call.at(0).toString();
    // Repeats stay visible: 3, 3 and an empty text become "3|3|".
    return texts.join(QLatin1Char('|'));
}

} // namespace

class TestShowJumpingState : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void init() { m_race = std::make_unique<JumpingRace>(); }
    void cleanup() { m_race.reset(); }
    void cleanupTestCase() { m_shared.reset(); }

    void runAndPhaseTexts_data();
    void runAndPhaseTexts();
    void repeatedTextsAndForcedOnes();
    void runValuesOfTheCurrentStart_data();
    void runValuesOfTheCurrentStart();
    void statusKeptAndNotified();
    void rankOfAStopOverTheTimeLimitIsCleared();
    void statusFromTheStoredEvents_data();
    void statusFromTheStoredEvents();
    void earlierImpulseWithoutTicksIsGivenBack();
    void quitEndsAWorkerNeverResumed();

private:
    // Spies are attached through one call and methods run through another, so each call within a
    // test has to give the same worker.
    ShowJumpingThread &worker() { return m_race->detached(); }
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<JumpingRace> m_race;
};

void TestShowJumpingState::runAndPhaseTexts_data()
{
    QTest::addColumn<int>("concourse");
    QTest::addColumn<int>("run");
    QTest::addColumn<QString>("runText");
    QTest::addColumn<QString>("phaseText");
    QTest::newRow("two phases, run 100") << int(SJEnum::TWO_PHASES_CONS) << 100 << "1" << "2";
    // 99 is the last number taken as a run of its own; from 100 on it means a second phase and is
    // shown less 99, so 102 becomes run 3.
    QTest::newRow("two phases, run 99") << int(SJEnum::TWO_PHASES_CONS) << 99 << "99" << "1";
    QTest::newRow("barrage, run 102") << int(SJEnum::BARRAGE) << 102 << "3" << "2";
    QTest::newRow("one phase, run 1") << int(SJEnum::ONE_PHASE) << 1 << "1" << "One";
    // For one phase the concourse decides the text, so even a second-phase number shows "One".
    QTest::newRow("one phase, run 100") << int(SJEnum::ONE_PHASE) << 100 << "1" << "One";
}

void TestShowJumpingState::runAndPhaseTexts()
{
    QFETCH(int, concourse);
    QFETCH(int, run);
    QFETCH(QString, runText);
    QFETCH(QString, phaseText);
    // The program's own concourse is the current run's.
    m_race->race().setCurrentRun(uint(PrgShowJumping::normalisedRun(run)));
    // Set after the current run, so that showPhase finds this concourse when it asks about the run
    // under test.
    m_race->program().concourseType = concourse;
    QSignalSpy runs(&worker(), &ShowJumpingThread::runChanged);
    QSignalSpy phases(&worker(), &ShowJumpingThread::phaseChanged);
    worker().showRun(run, false);
    worker().showPhase(run);
    QCOMPARE(heard(runs), runText);
    QCOMPARE(heard(phases), phaseText);
}

void TestShowJumpingState::repeatedTextsAndForcedOnes()
{
    QSignalSpy bibs(&worker(), &ShowJumpingThread::bibNumberChanged);
    QSignalSpy runs(&worker(), &ShowJumpingThread::runChanged);
    QSignalSpy ranks(&worker(), &ShowJumpingThread::rankChanged);
    worker().showBibNumber(12, false);
    // The same number again without force is held back, so a single "12" is heard.
    worker().showBibNumber(12, false);
    QCOMPARE(heard(bibs), QStringLiteral("12"));
    // Each forced call sends, even with an unchanged number: one text from before and two from
    // here make three.
    worker().showBibNumber(12, true);
    worker().showBibNumber(12, true);
    QCOMPARE(heard(bibs), QStringLiteral("12|12|12"));
    worker().showRun(2, false);
    worker().showRun(2, true);
    QCOMPARE(heard(runs), QStringLiteral("2|2"));
    // The rank is sent every time.
    worker().showRank(3);
    worker().showRank(3);
    // No rank is sent as an empty text, which clears the display instead of leaving the old rank
    // there.
    worker().showRank(boost::none);
    QCOMPARE(heard(ranks), QStringLiteral("3|3|"));
}

void TestShowJumpingState::runValuesOfTheCurrentStart_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("withStarts");
    QTest::addColumn<qint64>("phase1Flags");
    QTest::addColumn<qint64>("phase2Flags");
    QTest::addColumn<QString>("correction");
    QTest::addColumn<QString>("setPenalty");
    QTest::addColumn<QString>("maxTime");
    // Phase 1's start: correction 2 s, penalty 4; phase 2's: 5 s, penalty 8.
    QTest::newRow("no start") << int(SJEnum::HORSE_RUNNING) << false << qint64(0) << qint64(-1) << "-" << "-"
                              << "-";
    QTest::newRow("phase 1 running") << int(SJEnum::HORSE_RUNNING_1) << true << START_FLAG << qint64(-1) << "2.00"
                                     << "4" << "-";
    // Waiting holds back the correction but still sends the penalty set on the start.
    QTest::newRow("waiting: no correction") << int(SJEnum::WAITING) << true << START_FLAG << qint64(-1) << "-"
                                            << "4" << "-";
    QTest::newRow("phase 2 running") << int(SJEnum::HORSE_RUNNING_2) << true << START_FLAG << START_FLAG << "5.00"
                                     << "8" << "-";
    // The annulled start is still assigned to the worker; its flag alone has to send the lookup
    // back to phase 1's 2 s and 4 points.
    QTest::newRow("annulled phase 2 falls back to phase 1")
        << int(SJEnum::HORSE_RUNNING_2) << true << START_FLAG << (START_FLAG | ANNULLED) << "2.00" << "4" << "-";
    // Both bits are set, and the time limit is tested ahead of the maximum time.
    QTest::newRow("limit and maximum: the limit") << int(SJEnum::HORSE_ARRIVED) << true
                                                  << (START_FLAG | TIME_LIMIT | MAX_TIME_1) << qint64(-1) << "2.00"
                                                  << "4" << "T > TLim";
    QTest::newRow("maximum of phase 1") << int(SJEnum::HORSE_ARRIVED) << true << (START_FLAG | MAX_TIME_1)
                                        << qint64(-1) << "2.00" << "4" << "T > TMax";
    // Each phase has its own maximum bit, so the bit of phase 2 on a phase 1 start shows nothing.
    QTest::newRow("phase 2's maximum bit in phase 1") << int(SJEnum::HORSE_ARRIVED) << true
                                                      << (START_FLAG | MAX_TIME_2) << qint64(-1) << "2.00" << "4"
                                                      << "-";
    QTest::newRow("countdown stopped: the penalty only")
        << int(SJEnum::COUNTDOWN_STOPPED) << true << (START_FLAG | TIME_LIMIT) << qint64(-1) << "-" << "-" << "-";
}

void TestShowJumpingState::runValuesOfTheCurrentStart()
{
    QFETCH(int, status);
    QFETCH(bool, withStarts);
    QFETCH(qint64, phase1Flags);
    QFETCH(qint64, phase2Flags);
    QFETCH(QString, correction);
    QFETCH(QString, setPenalty);
    QFETCH(QString, maxTime);
    // Hundredths fix the number of decimals, so a correction of 2 s reads "2.00".
    m_race->race().setTimePrecision(Vek3Enum::TIME_PRECISION_CEN);
    ShowJumpingThread &w = worker();
    if (withStarts) {
        w.phase1StartEvent = m_race->stored(BIB, 1, 0, T0, phase1Flags, 4.0);
        w.phase1StartEvent->setTimeCorrection(qint64(2 * SECOND));
        // Negative flags mark a row without a second phase; the worker then has phase 1's start
        // alone.
        if (phase2Flags >= 0) {
            // Run 100 is the second phase of run 1, for the same bib.
            w.phase2StartEvent = m_race->stored(BIB, 100, 0, T0 + 90 * SECOND, phase2Flags, 8.0);
            w.phase2StartEvent->setTimeCorrection(qint64(5 * SECOND));
        }
    }
    // The status is forced in without notice and before the spies exist, so they hear nothing but
    // what refreshRunValues sends.
    w.setStatus(status, false, true);
    QSignalSpy penalties(&w, &ShowJumpingThread::penaltyChanged);
    QSignalSpy corrections(&w, &ShowJumpingThread::timeCorrectionChanged);
    QSignalSpy setPenalties(&w, &ShowJumpingThread::setPenaltyChanged);
    QSignalSpy maxTimes(&w, &ShowJumpingThread::maxTimeChanged);
    w.refreshRunValues(3.0);
    // The penalty handed in is sent in each row, with or without a start. It is a different value
    // from the one set on the start event, which has its own signal.
    QCOMPARE(heard(penalties), QStringLiteral("3"));
    QCOMPARE(heard(corrections), correction);
    QCOMPARE(heard(setPenalties), setPenalty);
    QCOMPARE(heard(maxTimes), maxTime);
}

void TestShowJumpingState::statusKeptAndNotified()
{
    ShowJumpingThread &w = worker();
    RunningRace &race = m_race->race();
    // The default of -1 means that no status has been stored for this race yet.
    const auto saved = [&race] { return race.loadIntValue(race.getIdRace(), QStringLiteral("CurrentStatus"), -1); };
    // A message left over from earlier work would be mistaken for the wake-up checked below.
    emptyQueue();
    QSignalSpy notified(&w, &ShowJumpingThread::statusChanged);
    // A new worker is already in RESET_STATE, so without force this call changes nothing: no
    // signal, no stored value, no message. The second argument asks for notice, the third for
    // force.
    w.setStatus(SJEnum::RESET_STATE, true, false);
    QCOMPARE(notified.count(), 0);
    QCOMPARE(saved(), -1);
    QVERIFY(!Utils::takeMessage(3, 0));
    // Forced, the same status is notified, stored and wakes the loop.
    w.setStatus(SJEnum::RESET_STATE, true, true);
    QCOMPARE(notified.count(), 1);
    QCOMPARE(saved(), int(SJEnum::RESET_STATE));
    QCOMPARE(int(w.notifiedStatus), int(SJEnum::RESET_STATE));
    const auto message = Utils::takeMessage(3, 0);
    QVERIFY(message);
    // The wake-up carries the code -1.
    QCOMPARE(message->code, -1);
    // Without notice only the member changes.
    w.setStatus(SJEnum::HORSE_RUNNING, false, false);
    QCOMPARE(int(w.status), int(SJEnum::HORSE_RUNNING));
    QCOMPARE(notified.count(), 1);
    // The stored and notified values keep the old status, so status and notifiedStatus may differ
    // after a silent change.
    QCOMPARE(saved(), int(SJEnum::RESET_STATE));
    QCOMPARE(int(w.notifiedStatus), int(SJEnum::RESET_STATE));
}

void TestShowJumpingState::rankOfAStopOverTheTimeLimitIsCleared()
{
    ShowJumpingThread &w = worker();
    m_race->stored(BIB, 1, 0, T0, START_FLAG, 0.0);
    const EventPtr stop = m_race->stored(BIB, 1, STOP, T0 + 80 * SECOND, STOP_FLAG | TIME_LIMIT);
    QSignalSpy ranks(&w, &ShowJumpingThread::rankChanged);
    Result result;
    // Even when no rank is to be shown, the shown one goes.
    w.updateRank(result, stop, false);
    // An empty string here means one signal with an empty text; with no signal at all the result
    // would be "-".
    QCOMPARE(heard(ranks), QString());
    // Without an event nothing is sent even though a rank is asked for, so the count stays at one.
    w.updateRank(result, EventPtr(), true);
    QCOMPARE(ranks.count(), 1);
}

void TestShowJumpingState::statusFromTheStoredEvents_data()
{
    QTest::addColumn<int>("concourse");
    QTest::addColumn<qint64>("startTime");
    // Events of the bib in order: C (countdown), S (start), E (stop), then
    // 1 or 2 for the phase; "*" adds the mark bit 8, "!" annuls.
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("expected");
    const int one = SJEnum::ONE_PHASE;
    const int two = SJEnum::TWO_PHASES_CONS;
    const int barrage = SJEnum::BARRAGE;
    QTest::newRow("nothing, with a countdown") << one << qint64(45) << QStringList() << int(SJEnum::WAITING);
    QTest::newRow("nothing, no countdown") << one << qint64(0) << QStringList()
                                           << int(SJEnum::WAITING_NO_COUNTDOWN);
    QTest::newRow("countdown") << one << qint64(45) << QStringList{"C1"} << int(SJEnum::COUNTDOWN);
    QTest::newRow("running, one phase") << one << qint64(45) << QStringList{"C1", "S1"}
                                        << int(SJEnum::HORSE_RUNNING);
    QTest::newRow("running, two phases") << two << qint64(45) << QStringList{"C1", "S1"}
                                         << int(SJEnum::HORSE_RUNNING_1);
    // The mark bit takes the start out of play, and the status falls back to the countdown before
    // it.
    QTest::newRow("marked start is no run") << one << qint64(45) << QStringList{"C1", "S1*"}
                                            << int(SJEnum::COUNTDOWN);
    QTest::newRow("arrived, one phase") << one << qint64(45) << QStringList{"S1", "E1"}
                                        << int(SJEnum::HORSE_ARRIVED);
    QTest::newRow("barrage pause") << barrage << qint64(45) << QStringList{"S1", "E1"}
                                   << int(SJEnum::BARRAGE_PAUSE);
    // After the first phase's stop the events alone do not settle the status, so the one notified
    // last is kept: the value put into notifiedStatus before restoring.
    QTest::newRow("two phases: the last notified") << two << qint64(45) << QStringList{"S1", "E1"}
                                                   << int(SJEnum::IDLE_AND_CONFIRM);
    // A marked stop means stopped, not arrived. What came before it decides which kind: a start
    // gives RUNNING_STOPPED, a countdown COUNTDOWN_STOPPED.
    QTest::newRow("run stopped") << one << qint64(45) << QStringList{"S1", "E1*"} << int(SJEnum::RUNNING_STOPPED);
    QTest::newRow("countdown stopped") << one << qint64(45) << QStringList{"C1", "E1*"}
                                       << int(SJEnum::COUNTDOWN_STOPPED);
    // The annulled stop is passed over, which leaves the horse running from S1.
    QTest::newRow("annulled stop left out") << one << qint64(45) << QStringList{"S1", "E1!"}
                                            << int(SJEnum::HORSE_RUNNING);
    QTest::newRow("countdown of phase 2") << two << qint64(45) << QStringList{"S1", "E1", "C2"}
                                          << int(SJEnum::COUNTDOWN_2);
    QTest::newRow("running phase 2") << two << qint64(45) << QStringList{"S1", "E1", "C2", "S2"}
                                     << int(SJEnum::HORSE_RUNNING_2);
    QTest::newRow("arrived phase 2") << two << qint64(45) << QStringList{"S1", "E1", "S2", "E2"}
                                     << int(SJEnum::HORSE_ARRIVED);
    QTest::newRow("phase 2 run stopped") << two << qint64(45) << QStringList{"S1", "E1", "S2", "E2*"}
                                         << int(SJEnum::RUNNING_STOPPED);
    QTest::newRow("phase 2 countdown stopped") << two << qint64(45) << QStringList{"S1", "E1", "C2", "E2*"}
                                               << int(SJEnum::COUNTDOWN_STOPPED);
    // The unmarked S1 is not searched for behind the marked one; otherwise the result would be
    // HORSE_RUNNING.
    QTest::newRow("the latest start counts") << one << qint64(45) << QStringList{"S1", "S1*"}
                                             << int(SJEnum::WAITING);
}

void TestShowJumpingState::statusFromTheStoredEvents()
{
    QFETCH(int, concourse);
    QFETCH(qint64, startTime);
    QFETCH(QStringList, events);
    QFETCH(int, expected);
    PrgShowJumping &program = m_race->program();
    program.concourseType = concourse;
    program.startTime = startTime;
    ShowJumpingThread &w = worker();
    // The bib has to be set before restoring, as it selects whose events are read.
    w.bibNumber = BIB;
    w.notifiedStatus = SJEnum::IDLE_AND_CONFIRM;
    // Another rider's stop is no concern.
    m_race->stored(BIB + 1, 1, STOP, T0, STOP_FLAG);
    qint64 ticks = T0;
    EventPtr last;
    for (const QString &event : qAsConst(events)) {
        // The second character picks the phase: "C2" is stored under run 100, "C1" under run 1.
        const int run = event.at(1) == QLatin1Char('2') ? 100 : 1;
        const QChar kind = event.at(0);
        const int channel = kind == QLatin1Char('C') ? COUNTDOWN : kind == QLatin1Char('S') ? 0 : STOP;
        // A countdown carries the mark bit by itself. "E1*" gets 4 | 8 = 12, and "E1!" gets 4 | 32
        // = 36.
        qint64 flags = kind == QLatin1Char('C') ? MARK : kind == QLatin1Char('S') ? START_FLAG : STOP_FLAG;
        if (event.contains(QLatin1Char('*')))
            flags |= MARK;
        if (event.contains(QLatin1Char('!')))
            flags |= ANNULLED;
        // Each event is ten seconds later than the one before, so the order in the list is also
        // the order in time.
        ticks += 10 * SECOND;
        last = m_race->stored(BIB, run, channel, ticks, flags, 0.0);
    }
    QSignalSpy notified(&w, &ShowJumpingThread::statusChanged);
    w.restoreStartEvents();
    QCOMPARE(int(w.status), expected);
    QCOMPARE(int(w.notifiedStatus), expected);
    // One notice is due even in the row whose result equals the status notified before, so
    // restoring may not skip an unchanged value.
    QCOMPARE(notified.count(), 1);
    QCOMPARE(m_race->race().loadIntValue(m_race->race().getIdRace(), QStringLiteral("CurrentStatus"), -1), expected);
    // An annulled last event is not expected to become the current one, and rows without events
    // have no last event to compare.
    if (last && !(last->getFlag() & ANNULLED))
        QCOMPARE(w.currentEvent, last);
}

void TestShowJumpingState::earlierImpulseWithoutTicksIsGivenBack()
{
    const EventPtr start = m_race->stored(BIB, 1, 0, T0, START_FLAG, 0.0);
    const EventPtr untimed = m_race->impulse(0, 0);
    // Without ticks the impulse has no time to compare with the start; it must still count as
    // earlier and go back to the raw list.
    untimed->setTicks(boost::none);
    QVERIFY(worker().requeueEarlierEvent(start, untimed));
    QCOMPARE(RawEventsListModel::eventCount(0), 1);
    // With no event to compare against, nothing is given back and the call says so.
    QVERIFY(!worker().requeueEarlierEvent(EventPtr(), untimed));
}

// Built paused and never resumed, the worker ends on its first quit.
void TestShowJumpingState::quitEndsAWorkerNeverResumed()
{
    QThread thread;
    auto *paused = new ShowJumpingThread(&m_race->program(), nullptr);
    // Moved before the thread starts, so that started runs process() in the new thread and not in
    // the test's.
    paused->moveToThread(&thread);
    connect(&thread, &QThread::started, paused, &ShowJumpingThread::process);
    connect(paused, &ShowJumpingThread::finished, &thread, &QThread::quit);
    // A deleteLater tied to the thread's finished signal frees the worker although its event loop
    // has ended.
    connect(&thread, &QThread::finished, paused, &QObject::deleteLater);
    thread.start();
    // Quit is sent once the worker really waits in its pause, as that is the state under test.
    QTRY_VERIFY(paused->isWaitingInPause());
    emit paused->quit();
    // The time limit turns a worker that stays in its pause into a failed check instead of a
    // hanging test.
    QVERIFY(thread.wait(5000));
}

template struct DravoTest::Registration<TestShowJumpingState>;

#include "tst_showjumpingstate.moc"
