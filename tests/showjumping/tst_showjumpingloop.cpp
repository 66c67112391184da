// The show-jumping timing loop over a real race, one impulse at a time on
// this thread: the countdown and the start, the questions, the phases, the
// arrival and the messages of queue 3, with what reaches the serial
// outputs, the printer and the boards.

#include "testmain.h"

#include "answeringbox.h"
#include "eventrecorder.h"
#include "jumpingrace.h"

#include "app/msgbox.h"
#include "app/queuemessage.h"
#include "app/timersoftware.h"
#include "devices/systemhw.h"
#include "race/runningrace.h"

#include <QtTest>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace ShowJumpingTest;

namespace {

// Ten hours, so that an impulse before it, such as T0 - 2 s, is still a positive time.
constexpr qint64 T0 = 36000 * SECOND;
constexpr int BIB = 7;
// LAP_KEY, RADIO_START and STOP_LINE are physical channels. They are given to buffered() beside
// the logical channel, which is 1, 0 or 65535 for the same impulses.
constexpr int LAP_KEY = 6;
constexpr int RADIO_START = 176;
constexpr int STOP_LINE = 3;
constexpr qint64 OUT_AFTER_PHASE1 = 0x10000000LL;
constexpr qint64 SKIPPED = 0x8000;
constexpr qint64 OWNER_FLAG = 0x20000;

} // namespace

// A test buffers impulses and calls step() for each take. In between it can read the worker's
// status, the stored events and what m_recorder caught, so a state that lasts for just one impulse
// is visible as well.
class TestShowJumpingLoop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void init();
    void cleanup();
    void cleanupTestCase() { m_shared.reset(); }

    void countdownThenStart_data();
    void countdownThenStart();
    void noWaitCountdownStartsAtTheEnd();
    void pausedCountdownMovesTheStart();
    void startWithoutCountdownIsAsked_data();
    void startWithoutCountdownIsAsked();
    void impulseWithoutBibIsSkipped();
    void startAfterArrivalIsSkipped();
    void stopEndsPhase1OnlyAsItsStop_data();
    void stopEndsPhase1OnlyAsItsStop();
    void penaltyInPhase1EndsTheRun_data();
    void penaltyInPhase1EndsTheRun();
    void phase1OverTheLimitEndsTheRun();
    void lateStartAfterGeneratedStartIsADelay_data();
    void lateStartAfterGeneratedStartIsADelay();
    void twoStopsAddUp();
    void earlierStartRestartsTheRider();
    void arrivalStoresTheResult();
    void overTimeMarksReachTheRidersStart_data();
    void overTimeMarksReachTheRidersStart();
    void keypadPenaltyByStatus_data();
    void keypadPenaltyByStatus();
    void forerunnerOnlyWhileNobodyRuns();
    void runSettingsOfAnotherRunChangeNothing();
    void annulledLapRenumbersItsRunOnly_data();
    void annulledLapRenumbersItsRunOnly();

private:
    PrgShowJumping &program() { return m_race->program(); }
    ShowJumpingThread &worker() { return m_race->detached(); }
    EventsListModelEx &events() { return m_race->events(); }
    // Takes the earliest buffered impulse as the loop does and hands it on.
    bool step();
    QVector<EventPtr> stored();
    // The value printed after label; empty when the label was not printed.
    QString printedAfter(const QString &label) const;
    // The rider on course since start, as a countdown-free start makes him.
    EventPtr riding(int status, qint64 start, int run = 1, qint64 physicalChannel = RADIO_START);

    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<JumpingRace> m_race;
    // Built on the application and board of m_race, so it must not outlive the race. Its place
    // after m_race gives that order on destruction, and cleanup() keeps to it.
    std::unique_ptr<EventRecorder> m_recorder;
    RaceTest::AnsweringBox m_box;
};

void TestShowJumpingLoop::init()
{
    m_race = std::make_unique<JumpingRace>();
    m_recorder = std::make_unique<EventRecorder>(m_race->app(), m_race->race().displayboard.load());
    m_race->app().messageBox().setMessageBox(&m_box);
    // The box lives as long as the test object, so the previous test's answer and questions are
    // removed here.
    m_box.answer = nullptr;
    m_box.questions.clear();
    m_race->race().setCurrentRun(1);
    // The two settings belong together: a countdown of 45 s begins at -45 s and reaches zero at
    // its end.
    program().startTime = 45;
    program().countdownOffset = -45 * SECOND;
    program().isClockAdvise = false;
    // A rider has to be set, since an impulse without a bib is stored as a skip and changes no
    // status.
    worker().bibNumber = BIB;
    worker().setStatus(SJEnum::WAITING, false, true);
}

void TestShowJumpingLoop::cleanup()
{
    m_recorder.reset();
    m_race.reset();
}

// One pass of the loop: the message takes an impulse and names its source, handleTaken() acts on
// it, and confirmEvent() closes the pass. It returns false when nothing was taken, so
// QVERIFY(step()) also checks that an impulse was there. An impulse that is put back needs a
// second step().
bool TestShowJumpingLoop::step()
{
    EventPtr raw;
    boost::optional<int> source;
    worker().handleMessage(QueueMessage{11, QVariant(), QVariant()}, raw, source);
    if (!source || !raw)
        return false;
    worker().handleTaken(raw, *source);
    events().confirmEvent(raw);
    // Work queued for this thread runs now, so the checks after a step see its effects.
    QCoreApplication::processEvents();
    return true;
}

QVector<EventPtr> TestShowJumpingLoop::stored()
{
    QCoreApplication::processEvents();
    QVector<EventPtr> all;
    EventPtr event;
    // Reads rows upwards until one does not exist, so an event's place in the result is its row.
    // Tests rely on this when they index the result with getRowIndex().
    for (int row = 0; events().getEventAtIndex(row, event); ++row)
        all << event;
    return all;
}

QString TestShowJumpingLoop::printedAfter(const QString &label) const
{
    const QStringList lines = m_recorder->printedLines();
    // The latest printing counts when a label was printed more than once. The label has to match a
    // whole printed piece, blanks included, and the piece after it is the value.
    const int at = lines.lastIndexOf(label);
    return at >= 0 && at + 1 < lines.size() ? lines.at(at + 1).trimmed() : QString();
}

// Brings the worker straight into a running state without a countdown or a start impulse: it
// stores the start, makes it the worker's current one, and then sets the run and the status. The
// event returned is the stored one, so tests can mark it afterwards.
EventPtr TestShowJumpingLoop::riding(int status, qint64 start, int run, qint64 physicalChannel)
{
    // The race's own start, as the worker stores it.
    EventPtr event = m_race->stored(BIB, run, 0, start, 1 | OWNER_FLAG);
    EventsListModelEx::EventChange change;
    // lateStartAfterGeneratedStartIsADelay() depends on this channel to tell a start made by the
    // countdown from a real one.
    change.physicalChannel = physicalChannel;
    events().modifyEvent(event, change);
    {
        // The lock covers just the change of the start event and is released at the closing brace,
        // before the status is set.
        QMutexLocker lock(&worker().eventsMutex);
        // Runs above 99 are second phases, as run 100 is that of run 1.
        if (run > 99)
            worker().phase2StartEvent = event;
        else
            worker().phase1StartEvent = event;
    }
    m_race->race().setCurrentRun(run);
    worker().setStatus(status, false, true);
    return event;
}

// A countdown impulse stores the countdown and the start ahead, at the
// countdown's end; the start impulse then fixes the start's time.
void TestShowJumpingLoop::countdownThenStart_data()
{
    QTest::addColumn<bool>("takeDelay");
    QTest::addColumn<qint64>("impulse");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<QString>("delay");
    // The countdown ends at T0 + 45 s. An impulse at 48 s is 3 s late: the start stays at 45 s
    // when the delay is taken and moves to 48 s when it is not, but 3 is printed in both cases.
    QTest::newRow("3 s late, delay taken") << true << T0 + 48 * SECOND << T0 + 45 * SECOND << "3";
    QTest::newRow("3 s late, delay kept") << false << T0 + 48 * SECOND << T0 + 48 * SECOND << "3";
    // 35 s less 45 s gives -10. An early start counts from its impulse even with the delay setting
    // on.
    QTest::newRow("10 s early") << true << T0 + 35 * SECOND << T0 + 35 * SECOND << "-10";
}

void TestShowJumpingLoop::countdownThenStart()
{
    QFETCH(bool, takeDelay);
    QFETCH(qint64, impulse);
    QFETCH(qint64, start);
    QFETCH(QString, delay);
    program().isTakeDelayAfterCountdown = takeDelay;
    m_race->buffered(2, 1, T0, LAP_KEY);
    QVERIFY(step());
    QCOMPARE(int(worker().status), int(SJEnum::COUNTDOWN));
    QVector<EventPtr> all = stored();
    QCOMPARE(all.size(), 2);
    QCOMPARE(all.at(0)->getLogicalChannel(), 65524);
    // The low four bits tell the state: 8 for the countdown, 9 for the start stored ahead, which
    // is the start bit 1 together with 8, and 1 once a real impulse has fixed the start.
    QCOMPARE(all.at(0)->getFlag() & 0xF, 8);
    QCOMPARE(all.at(1)->getLogicalChannel(), 0);
    QCOMPARE(all.at(1)->getFlag() & 0xF, 9);
    QCOMPARE(all.at(1)->getTicks(), boost::optional<qint64>(T0 + 45 * SECOND));
    QVERIFY(all.at(0)->getidEvent() != all.at(1)->getidEvent());

    m_race->buffered(0, 0, impulse, RADIO_START);
    QVERIFY(step());
    QCOMPARE(int(worker().status), int(SJEnum::HORSE_RUNNING));
    all = stored();
    // Still two events: the impulse was written into the start stored ahead and not added as a
    // third one.
    QCOMPARE(all.size(), 2);
    QCOMPARE(all.at(1)->getTicks(), boost::optional<qint64>(start));
    QCOMPARE(all.at(1)->getFlag() & 0xF, 1);
    // The physical channel is taken over from the impulse as well, so the start no longer looks
    // like one made by the countdown.
    QCOMPARE(all.at(1)->getPhysicalChannel(), RADIO_START);
    QVERIFY2(printedAfter(QStringLiteral(" START    ")).startsWith(delay), qPrintable(m_recorder->printedText()));
    QCOMPARE(m_recorder->reasonsOf(all.at(1)), QStringLiteral("0"));
    QCOMPARE(m_recorder->formsOf(all.at(1)), QStringLiteral("0"));
}

// One impulse starts the countdown and, put back, the rider at its end:
// two stored events with ids of their own, a start delay of 0.
void TestShowJumpingLoop::noWaitCountdownStartsAtTheEnd()
{
    program().isNoWaitCountdown = true;
    // With no offset the countdown ends at the moment it begins, so the start falls on T0 itself.
    program().countdownOffset = 0;
    m_race->buffered(0, 0, T0, RADIO_START);
    QVERIFY(step());
    QCOMPARE(int(worker().status), int(SJEnum::COUNTDOWN));
    // Nothing new was buffered, so this step succeeds only because the first one put its impulse
    // back.
    QVERIFY(step());
    QCOMPARE(int(worker().status), int(SJEnum::HORSE_RUNNING));
    const QVector<EventPtr> all = stored();
    QCOMPARE(all.size(), 2);
    QVERIFY(all.at(0)->getidEvent() != all.at(1)->getidEvent());
    QCOMPARE(all.at(1)->getTicks(), boost::optional<qint64>(T0));
    QVERIFY2(m_recorder->printedText().contains(QStringLiteral("Start without countdown")),
             qPrintable(m_recorder->printedText()));
}

// A 20 s pause moves the countdown's end: the start 3 s after the moved end
// is taken at it.
void TestShowJumpingLoop::pausedCountdownMovesTheStart()
{
    program().isTakeDelayAfterCountdown = true;
    m_race->buffered(2, 1, T0, LAP_KEY);
    QVERIFY(step());
    // The same key pauses and resumes: pressed at 0 s it starts the countdown, at 10 s it stops it
    // and at 30 s it lets it go on, which leaves 20 s of stopped time.
    m_race->buffered(2, 1, T0 + 10 * SECOND, LAP_KEY);
    QVERIFY(step());
    QCOMPARE(int(worker().status), int(SJEnum::COUNTDOWN_STOPPED));
    m_race->buffered(2, 1, T0 + 30 * SECOND, LAP_KEY);
    QVERIFY(step());
    QCOMPARE(int(worker().status), int(SJEnum::COUNTDOWN));
    QCOMPARE(worker().stoppedTicks, 20 * SECOND);
    QVERIFY(printedAfter(QStringLiteral(" PauseT   ")).startsWith(QStringLiteral("20")));
    QVector<EventPtr> all = stored();
    // The countdown, the start ahead, the pause and the resumption. The start keeps row 1 although
    // its time moves, and the resumption carries the length of the pause in its auxiliary ticks.
    QCOMPARE(all.size(), 4);
    QCOMPARE(all.at(2)->getLogicalChannel(), 65534);
    QCOMPARE(all.at(3)->getLogicalChannel(), 65534);
    QCOMPARE(all.at(3)->getTicksAux(), boost::optional<qint64>(20 * SECOND));

    m_race->buffered(0, 0, T0 + 68 * SECOND, RADIO_START);
    QVERIFY(step());
    QCOMPARE(int(worker().status), int(SJEnum::HORSE_RUNNING));
    all = stored();
    // The end moves from 45 s to 45 + 20 = 65 s. The impulse at 68 s is therefore 3 s late and,
    // with the delay taken, the start is set to 65 s.
    QCOMPARE(all.at(1)->getTicks(), boost::optional<qint64>(T0 + 65 * SECOND));
    QVERIFY(printedAfter(QStringLiteral(" START    ")).startsWith(QStringLiteral("3")));
}

// A start while a countdown is awaited is asked: Manage takes it without a
// countdown, Delete prints it only, and any other answer keeps it as a skip.
void TestShowJumpingLoop::startWithoutCountdownIsAsked_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("starts");
    QTest::addColumn<int>("skips");
    QTest::addColumn<QString>("forms");
    QTest::newRow("Manage") << int(Qt::Key_F3) << int(SJEnum::HORSE_RUNNING) << 1 << 0 << "0";
    QTest::newRow("Delete") << int(Qt::Key_F2) << int(SJEnum::WAITING) << 0 << 0 << "6";
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(SJEnum::WAITING) << 0 << 1 << "";
    // A box closed without a key answers 0 and is treated like Escape: the impulse is kept as a
    // skip, so it is not lost.
    QTest::newRow("box closed") << 0 << int(SJEnum::WAITING) << 0 << 1 << "";
}

void TestShowJumpingLoop::startWithoutCountdownIsAsked()
{
    QFETCH(int, answer);
    QFETCH(int, status);
    QFETCH(int, starts);
    QFETCH(int, skips);
    QFETCH(QString, forms);
    // The answer is captured by value because the box holds the function beyond the end of this
    // test, until init() replaces it.
    m_box.answer = [answer](const QString &) { return answer; };
    QSignalSpy tones(m_race->app().systemHw(), &SystemHw::soundRequested);
    const EventPtr impulse = m_race->buffered(0, 0, T0, RADIO_START);
    QVERIFY(step());
    QCOMPARE(m_box.questions, QStringList{QStringLiteral("Event START acquired\nDelete event?")});
    int startTones = 0;
    // Adds 1 for a tone with exactly these two values, so other sounds made during the step do not
    // disturb the count.
    for (const QList<QVariant> &tone : qAsConst(tones))
        startTones += tone.at(0).toInt() == 3000 && tone.at(1).toInt() == 300;
    QCOMPARE(startTones, 1);
    // Manage does not start the rider at once. It changes the status and puts the impulse back,
    // and the second step then takes it as a start without countdown.
    if (answer == int(Qt::Key_F3)) {
        QCOMPARE(int(worker().status), int(SJEnum::WAITING_NO_COUNTDOWN));
        QVERIFY(step());
    }
    QCOMPARE(int(worker().status), status);
    int startCount = 0;
    int skipCount = 0;
    for (const EventPtr &event : stored()) {
        // A skipped impulse can have the start's channel and bit too, so the skip flag has to be
        // ruled out before an event counts as a start.
        startCount += event->getLogicalChannel() == 0 && (event->getFlag() & 1) && !(event->getFlag() & SKIPPED);
        skipCount += (event->getFlag() & SKIPPED) != 0;
    }
    QCOMPARE(startCount, starts);
    QCOMPARE(skipCount, skips);
    // Delete stores no event, so the check goes to the impulse itself.
    if (answer == int(Qt::Key_F2))
        QCOMPARE(m_recorder->formsOf(impulse), forms);
}

void TestShowJumpingLoop::impulseWithoutBibIsSkipped()
{
    // A bib of 0 means that no rider is set. The impulse is still stored, marked as a skip, and
    // the status does not move.
    worker().bibNumber = 0;
    m_race->buffered(0, 0, T0, RADIO_START);
    QVERIFY(step());
    const QVector<EventPtr> all = stored();
    QCOMPARE(all.size(), 1);
    QVERIFY(all.at(0)->getFlag() & SKIPPED);
    QCOMPARE(int(worker().status), int(SJEnum::WAITING));
}

void TestShowJumpingLoop::startAfterArrivalIsSkipped()
{
    // The bib from init() is still set, so the status alone turns this start into a skip.
    worker().setStatus(SJEnum::HORSE_ARRIVED, false, true);
    m_race->buffered(0, 0, T0, RADIO_START);
    QVERIFY(step());
    const QVector<EventPtr> all = stored();
    QCOMPARE(all.size(), 1);
    QVERIFY(all.at(0)->getFlag() & SKIPPED);
}

// A finish on the stop channel in phase 1 of a two-phase run ends the phase
// only when the stop ends phase 1; otherwise it only sets the flags.
void TestShowJumpingLoop::stopEndsPhase1OnlyAsItsStop_data()
{
    QTest::addColumn<uint>("typeOfStop1");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("run");
    // The stop's own channel is the one that ends phase 1, so the rider goes on in run 100. With
    // 65522 the same impulse leaves him in phase 1 of run 1.
    QTest::newRow("stop ends phase 1") << 65535u << int(SJEnum::HORSE_RUNNING_2) << 100;
    QTest::newRow("second start ends phase 1") << 65522u << int(SJEnum::HORSE_RUNNING_1) << 1;
}

void TestShowJumpingLoop::stopEndsPhase1OnlyAsItsStop()
{
    QFETCH(uint, typeOfStop1);
    QFETCH(int, status);
    QFETCH(int, run);
    program().writeConcourseType(SJEnum::TWO_PHASES_CONS);
    program().typeOfStop1 = typeOfStop1;
    // Deletion, maximum time and time limit are switched off, so that nothing but the kind of stop
    // decides the outcome.
    program().isDeletedAfterPhase1 = false;
    program().maxTime = 0;
    program().timeLimit = 0;
    riding(SJEnum::HORSE_RUNNING_1, T0);
    m_race->buffered(1, 65535, T0 + 30 * SECOND, STOP_LINE);
    QVERIFY(step());
    QCOMPARE(int(worker().status), status);
    QCOMPARE(int(m_race->race().currentRun()), run);
    // Set in both rows, whether or not the phase ended.
    QCOMPARE(m_race->race().runningTimeFlags[0].load(), true);
    if (status == int(SJEnum::HORSE_RUNNING_2)) {
        // The one impulse ends phase 1 and starts phase 2: two events.
        const QVector<EventPtr> all = stored();
        // The start from riding(), the stop of run 1 and the start of run 100. The last two come
        // from the same impulse, so separate ids are needed to tell them apart later.
        QCOMPARE(all.size(), 3);
        QCOMPARE(all.at(1)->getLogicalChannel(), 65535);
        QCOMPARE(all.at(2)->getLogicalChannel(), 0);
        QCOMPARE(all.at(2)->getRun(), 100);
        QVERIFY(all.at(1)->getidEvent() != all.at(2)->getidEvent());
        // The worker holds the stored start of phase 2, not the raw impulse it was made from.
        QCOMPARE(worker().phase2StartEvent->getidEvent(), all.at(2)->getidEvent());
    }
}

void TestShowJumpingLoop::penaltyInPhase1EndsTheRun_data()
{
    QTest::addColumn<bool>("deletedAfterPhase1");
    QTest::addColumn<int>("status");
    QTest::newRow("deleted after phase 1") << true << int(SJEnum::HORSE_ARRIVED);
    QTest::newRow("goes on") << false << int(SJEnum::HORSE_RUNNING_2);
}

void TestShowJumpingLoop::penaltyInPhase1EndsTheRun()
{
    QFETCH(bool, deletedAfterPhase1);
    QFETCH(int, status);
    program().writeConcourseType(SJEnum::TWO_PHASES_CONS);
    program().isDeletedAfterPhase1 = deletedAfterPhase1;
    program().maxTime = 0;
    program().timeLimit = 0;
    EventPtr start = riding(SJEnum::HORSE_RUNNING_1, T0);
    EventsListModelEx::EventChange change;
    // The penalty sits on the start of phase 1, where the end of the phase finds it. The time
    // settings are 0, so it is the one thing that can end the run.
    change.penalty = 4.0;
    events().modifyEvent(start, change);
    m_race->buffered(1, 65535, T0 + 30 * SECOND, STOP_LINE);
    QVERIFY(step());
    QCOMPARE(int(worker().status), status);
    const QString printed = m_recorder->printedText();
    QCOMPARE(printed.contains(QStringLiteral("Run ended\r\n")), deletedAfterPhase1);
    QCOMPARE(printed.contains(QStringLiteral("after phase 1\r\n")), deletedAfterPhase1);
    for (const EventPtr &event : stored()) {
        // The start and the stop of phase 1 are both checked, while the start of phase 2, which
        // exists when the rider goes on, has run 100 and is left out.
        if (event->getRun() == 1)
            QCOMPARE(bool(event->getFlag() & OUT_AFTER_PHASE1), deletedAfterPhase1);
    }
}

void TestShowJumpingLoop::phase1OverTheLimitEndsTheRun()
{
    program().writeConcourseType(SJEnum::TWO_PHASES_CONS);
    // Deletion by penalty is off, so the time limit alone has to end the run here.
    program().isDeletedAfterPhase1 = false;
    program().maxTime = 60;
    program().timeLimit = 120;
    const EventPtr start = riding(SJEnum::HORSE_RUNNING_1, T0);
    // One second beyond the limit of 120 s, and so beyond the maximum of 60 s as well.
    m_race->buffered(1, 65535, T0 + 121 * SECOND, STOP_LINE);
    QVERIFY(step());
    QCOMPARE(int(worker().status), int(SJEnum::HORSE_ARRIVED));
    // The row is used to read the start from the stored events, which shows that the marks reached
    // the event list.
    const EventPtr marked = stored().at(int(start->getRowIndex()));
    QVERIFY(marked->getFlag() & 0x80000000LL);
    QVERIFY(marked->getFlag() & OUT_AFTER_PHASE1);
}

// A start-line crossing soon after a countdown that ended by itself is the
// rider's late start, printed only.
void TestShowJumpingLoop::lateStartAfterGeneratedStartIsADelay_data()
{
    QTest::addColumn<qint64>("physicalChannel");
    QTest::addColumn<qint64>("after");
    QTest::addColumn<QString>("delay");
    // Channel 9 is what marks the start as generated here. A crossing 5 s later is printed as a
    // delay of 5, one after 50 s is too late for that, and after a real start there is no delay to
    // print.
    QTest::newRow("5 s after a generated start") << qint64(9) << 5 * SECOND << "5";
    QTest::newRow("50 s after a generated start") << qint64(9) << 50 * SECOND << "";
    QTest::newRow("after a real start") << qint64(RADIO_START) << 5 * SECOND << "";
}

void TestShowJumpingLoop::lateStartAfterGeneratedStartIsADelay()
{
    QFETCH(qint64, physicalChannel);
    QFETCH(qint64, after);
    QFETCH(QString, delay);
    const EventPtr start = riding(SJEnum::HORSE_RUNNING, T0, 1, physicalChannel);
    m_race->buffered(0, 0, T0 + after, RADIO_START);
    QVERIFY(step());
    QCOMPARE(int(worker().status), int(SJEnum::HORSE_RUNNING));
    const QString printed = printedAfter(QStringLiteral(" DELAY   +"));
    QVERIFY2(delay.isEmpty() ? printed.isEmpty() : printed.startsWith(delay), qPrintable(printed));
    // Holds for the three rows alike: the crossing may be printed, but the rider's time still runs
    // from T0.
    QCOMPARE(start->getTicks(), boost::optional<qint64>(T0));
}

void TestShowJumpingLoop::twoStopsAddUp()
{
    riding(SJEnum::HORSE_RUNNING, T0);
    // Pairs of stop and resume in seconds after the start: 20 - 10 = 10 s and 45 - 30 = 15 s,
    // together 25 s.
    const qint64 marks[][2] = {{10, 20}, {30, 45}};
    for (const auto &mark : marks) {
        m_race->buffered(2, 1, T0 + mark[0] * SECOND, LAP_KEY);
        QVERIFY(step());
        QCOMPARE(int(worker().status), int(SJEnum::RUNNING_STOPPED));
        m_race->buffered(2, 1, T0 + mark[1] * SECOND, LAP_KEY);
        QVERIFY(step());
        QCOMPARE(int(worker().status), int(SJEnum::HORSE_RUNNING));
    }
    QCOMPARE(worker().stoppedTicks, 25 * SECOND);
    const QVector<EventPtr> all = stored();
    QCOMPARE(all.last()->getLogicalChannel(), 65534);
    // The last resumption carries the sum of both pauses and not just its own 15 s.
    QCOMPARE(all.last()->getTicksAux(), boost::optional<qint64>(25 * SECOND));
}

// A start impulse earlier than the rider's start: the start is annulled and
// the earlier impulse starts the rider, who is not moved on.
void TestShowJumpingLoop::earlierStartRestartsTheRider()
{
    // He was waiting for a start without countdown.
    worker().savedWaitStatus = SJEnum::WAITING_NO_COUNTDOWN;
    const EventPtr first = riding(SJEnum::HORSE_RUNNING, T0);
    m_race->buffered(0, 0, T0 - 2 * SECOND, RADIO_START);
    // The first step annuls the start and puts the impulse back. The second takes it as the new
    // start, two seconds before the old one.
    QVERIFY(step());
    QCOMPARE(int(worker().status), int(SJEnum::WAITING_NO_COUNTDOWN));
    QVERIFY(step());
    QCOMPARE(int(worker().status), int(SJEnum::HORSE_RUNNING));
    const QVector<EventPtr> all = stored();
    // Bit 32 marks an annulled event. The old start stays in its row and is not removed.
    QVERIFY(all.at(int(first->getRowIndex()))->getFlag() & 32);
    QCOMPARE(worker().phase1StartEvent->getTicks(), boost::optional<qint64>(T0 - 2 * SECOND));
}

void TestShowJumpingLoop::arrivalStoresTheResult()
{
    program().maxTime = 60;
    program().timeLimit = 120;
    EventPtr start = riding(SJEnum::HORSE_RUNNING, T0);
    EventsListModelEx::EventChange change;
    // The mark for a time over the maximum, set on the start as the running time would have done
    // by then.
    change.setMask = 0x20000000LL;
    events().modifyEvent(start, change);
    m_race->buffered(1, 65535, T0 + 62 * SECOND, STOP_LINE);
    QVERIFY(step());
    QCOMPARE(int(worker().status), int(SJEnum::HORSE_ARRIVED));
    const EventPtr stop = stored().last();
    QCOMPARE(stop->getLogicalChannel(), 65535);
    // The mask takes the limit mark, the maximum mark and the low four bits. The result is a stop
    // (4) over the maximum and not over the limit, as 62 s lies between 60 s and 120 s.
    QCOMPARE(stop->getFlag() & 0xA000000FLL, 0x20000004LL);
    QCOMPARE(m_recorder->reasonsOf(stop), QStringLiteral("0"));
    QVERIFY(m_recorder->boardCommands().contains(QStringLiteral("128:%1").arg(BIB)));
}

// The arrival's result marks the stored start over the maximum time or the
// time limit, or clears the mark the running time set at 60.0 s: the
// rider's current start is that stored event, so the page shows what the
// result found.
void TestShowJumpingLoop::overTimeMarksReachTheRidersStart_data()
{
    QTest::addColumn<qint64>("stoppedAfter");
    // The running time's mark at 60.0 s, as its routine sets it.
    QTest::addColumn<bool>("markedAt60");
    QTest::addColumn<bool>("overMaximum");
    QTest::addColumn<bool>("overLimit");
    QTest::addColumn<QString>("status");

    // 61 s and a fifth of a second. The start has no mark yet, so the result has to set it.
    QTest::newRow("61.2 s: over the maximum") << 61 * SECOND + SECOND / 5 << false << true << false << "Arrived";
    QTest::newRow("125 s: over the time limit") << 125 * SECOND << true << true << true << "Elim. for T>Tlim";
    // Exactly the maximum is not over it, so the mark set beforehand has to be taken away again.
    QTest::newRow("60.00 s: neither") << 60 * SECOND << true << false << false << "Arrived";
}

void TestShowJumpingLoop::overTimeMarksReachTheRidersStart()
{
    QFETCH(qint64, stoppedAfter);
    QFETCH(bool, markedAt60);
    QFETCH(bool, overMaximum);
    QFETCH(bool, overLimit);
    QFETCH(QString, status);
    program().writeConcourseType(SJEnum::ONE_PHASE);
    program().maxTime = 60;
    program().timeLimit = 120;
    program().typeOfStop = 65535;
    program().saveRunSettings(1, false);
    EventPtr start = riding(SJEnum::HORSE_RUNNING, T0);
    if (markedAt60) {
        EventsListModelEx::EventChange change;
        change.setMask = 0x20000000LL;
        QVERIFY(events().modifyEvent(start, change));
    }
    // Connected after riding(), so that texts sent while the rider was set up are not counted.
    QSignalSpy maxTexts(&worker(), &ShowJumpingThread::maxTimeChanged);
    QSignalSpy statuses(&worker(), &ShowJumpingThread::runnerStatusChanged);
    m_race->buffered(1, 65535, T0 + stoppedAfter, STOP_LINE);
    QVERIFY(step());
    QCOMPARE(int(worker().status), int(SJEnum::HORSE_ARRIVED));

    const EventPtr current = worker().getCurrentStartEvent();
    QVERIFY(current);
    QCOMPARE(bool(current->getFlag() & 0x20000000LL), overMaximum);
    QCOMPARE(bool(current->getFlag() & 0x80000000LL), overLimit);
    // The page's question, asked of the program's worker.
    program().worker = &worker();
    const bool beyondLimit = program().isCurrentBeyondTimeLimit();
    // Taken back before the comparison, because a failed check leaves the test at once and the
    // program would keep a pointer to this worker.
    program().worker = nullptr;
    QCOMPARE(beyondLimit, overLimit);
    QVERIFY(!statuses.isEmpty());
    QCOMPARE(statuses.last().first().toString(), status);
    bool showsOverMaximum = false;
    for (const QList<QVariant> &shown : qAsConst(maxTexts))
        showsOverMaximum |= shown.first().toString() == QStringLiteral("T > TMax");
    // Beyond the limit the elimination takes the place of the maximum-time text, although the
    // start carries both marks.
    QCOMPARE(showsOverMaximum, overMaximum && !overLimit);
    // One object: the stored event is the rider's start.
    QCOMPARE(current.data(), stored().at(int(current->getRowIndex())).data());
}

// A judge's keypad penalty goes onto the rider's start ('$'); after the
// arrival it also recomputes the result; table C prints it as a time.
void TestShowJumpingLoop::keypadPenaltyByStatus_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("running, table A") << int(SJEnum::HORSE_RUNNING) << "A" << "p";
    QTest::newRow("arrived, table A") << int(SJEnum::HORSE_ARRIVED) << "A" << "p";
    QTest::newRow("running, table C") << int(SJEnum::HORSE_RUNNING) << "C" << "s";
}

void TestShowJumpingLoop::keypadPenaltyByStatus()
{
    QFETCH(int, status);
    QFETCH(QString, table);
    QFETCH(QString, suffix);
    program().tableFISE = table;
    EventPtr start = riding(SJEnum::HORSE_RUNNING, T0);
    if (table == QLatin1String("C")) {
        EventsListModelEx::EventChange change;
        change.setMask = 0x4000000LL;
        events().modifyEvent(start, change);
    }
    worker().currentEvent = start;
    // The arrival is brought about by a real stop at 50 s and not by setting the status, so there
    // is a stored result to recompute.
    if (status == int(SJEnum::HORSE_ARRIVED)) {
        m_race->buffered(1, 65535, T0 + 50 * SECOND, STOP_LINE);
        QVERIFY(step());
    }
    // Connected after the arrival, so the rank signals counted below come from the penalty.
    QSignalSpy ranks(&worker(), &ShowJumpingThread::rankChanged);
    EventPtr raw;
    boost::optional<int> source;
    // Message 16 carries the penalty as a whole number, and 4 arrives on the start as 4.0.
    worker().handleMessage(QueueMessage{16, QVariant(qint64(4)), QVariant()}, raw, source);
    QCOMPARE(PrgShowJumping::getPenalty(start), 4.0);
    QVERIFY(m_recorder->reasonsOf(start).contains(QLatin1Char('$')));
    // Armed with 300; the application's scheduler may have counted it down since.
    const unsigned count = m_race->app().softwareTimer(8).counter();
    // The range allows for fewer than 100 counts since the timer was armed, but not for a timer
    // that was left alone or set to a different value.
    QVERIFY2(count <= 300u && count > 200u, qPrintable(QString::number(count)));
    QCOMPARE(ranks.count() > 0, status == int(SJEnum::HORSE_ARRIVED));
    // Labelled as penalty or points by the race's visualisation mode.
    QString printed = printedAfter(QStringLiteral(" Penalty  "));
    if (printed.isEmpty())
        printed = printedAfter(QStringLiteral(" Points   "));
    QVERIFY2(printed.endsWith(suffix), qPrintable(m_recorder->printedText()));
    // The timer belongs to the application, so it is stopped here and does not run on after this
    // test.
    m_race->app().softwareTimer(8).stop();
}

void TestShowJumpingLoop::forerunnerOnlyWhileNobodyRuns()
{
    EventPtr raw;
    boost::optional<int> source;
    riding(SJEnum::HORSE_RUNNING, T0);
    // While rider 7 is on course the message is ignored and the bib stays as it is.
    worker().handleMessage(QueueMessage{2, QVariant(12), QVariant()}, raw, source);
    QCOMPARE(worker().bibNumber.load(), BIB);

    // A bib with every run behind it has none left.
    m_race->stored(12, Vek3Enum::QMAX_RUN_NUMBER, 65535, T0, 4);
    worker().setStatus(SJEnum::IDLE, false, true);
    worker().handleMessage(QueueMessage{2, QVariant(12), QVariant()}, raw, source);
    QCOMPARE(worker().bibNumber.load(), 12);
    QVERIFY(m_recorder->messages().contains(QStringLiteral("No race available!")));
    QCOMPARE(m_race->race().currentRun(), 1u);

    worker().handleMessage(QueueMessage{2, QVariant(13), QVariant()}, raw, source);
    QCOMPARE(worker().bibNumber.load(), 13);
    // Bib 13 has no events, so he is accepted and his number goes out to the board.
    QVERIFY(m_recorder->boardCommands().contains(QStringLiteral("37:13")));
}

void TestShowJumpingLoop::runSettingsOfAnotherRunChangeNothing()
{
    m_race->runs().setTMax(2, 33);
    EventPtr raw;
    boost::optional<int> source;
    const qint64 before = program().maxTime;
    // The message names the run whose settings changed. The race is at run 1, so a change to run 2
    // must leave the maximum time alone, while the same value for run 1 is taken over at once.
    worker().handleMessage(QueueMessage{15, QVariant(2), QVariant()}, raw, source);
    QCOMPARE(program().maxTime, before);
    m_race->runs().setTMax(1, 33);
    worker().handleMessage(QueueMessage{15, QVariant(1), QVariant()}, raw, source);
    QCOMPARE(program().maxTime, qint64(33));
}

// Only the later laps of the annulled lap's bib and run move down; a row
// that moved since the annulment names the rider's annulled lap instead.
void TestShowJumpingLoop::annulledLapRenumbersItsRunOnly_data()
{
    QTest::addColumn<bool>("shifted");
    QTest::newRow("row of the annulled lap") << false;
    QTest::newRow("row moved") << true;
}

void TestShowJumpingLoop::annulledLapRenumbersItsRunOnly()
{
    QFETCH(bool, shifted);
    m_race->stored(BIB, 1, 0, T0, 1);
    m_race->stored(BIB, 1, 1, T0 + 10 * SECOND, 2);
    EventPtr annulled = m_race->stored(BIB, 1, 2, T0 + 20 * SECOND, 2);
    const EventPtr later = m_race->stored(BIB, 1, 3, T0 + 30 * SECOND, 2);
    // This lap and the next have the same number as the one that moves down, and each differs from
    // it in one respect, the run or the bib.
    const EventPtr otherRun = m_race->stored(BIB, 2, 3, T0 + 40 * SECOND, 2);
    const EventPtr otherBib = m_race->stored(BIB + 1, 1, 3, T0 + 50 * SECOND, 2);
    // Same bib and run and later than the annulled lap, but with bit 16 set, which keeps it out of
    // the renumbering.
    const EventPtr speed = m_race->stored(BIB, 1, 4, T0 + 35 * SECOND, 2 | 16);
    EventsListModelEx::EventChange change;
    change.setMask = 32;
    // The mark has to be on the lap before the message is handled, since a row that no longer fits
    // is resolved by looking for the rider's annulled lap.
    events().modifyEvent(annulled, change);
    EventPtr raw;
    boost::optional<int> source;
    // In the shifted case the row belongs to the other bib's lap, which is not annulled. Trusting
    // it would renumber the wrong rider.
    const int row = int((shifted ? otherBib : annulled)->getRowIndex());
    worker().handleMessage(QueueMessage{17, QVariant(row), QVariant()}, raw, source);
    // Lap 2 is annulled, so lap 3 of the same bib and run becomes lap 2 and closes the gap.
    QCOMPARE(later->getLogicalChannel(), 2);
    QCOMPARE(m_recorder->reasonsOf(later), QStringLiteral("a,0"));
    QCOMPARE(otherRun->getLogicalChannel(), 3);
    QCOMPARE(otherBib->getLogicalChannel(), 3);
    QCOMPARE(speed->getLogicalChannel(), 4);
}

template struct DravoTest::Registration<TestShowJumpingLoop>;

#include "tst_showjumpingloop.moc"
