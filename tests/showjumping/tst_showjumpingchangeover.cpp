// The show-jumping worker between riders over a real race: the values
// carried from earlier runs, the move to the next rider or run, the state
// rebuilt from the stored events, the impulses taken too early, clearing
// and deleting a run, and the operator's keys while idle and waiting.

#include "testmain.h"

#include "answeringbox.h"
#include "eventrecorder.h"
#include "jumpingrace.h"

#include "app/application.h"
#include "app/queuemessage.h"
#include "app/timersoftware.h"
#include "boards/runningdisplayboard.h"
#include "entities/vek3enum.h"
#include "intake/raweventslistmodel.h"
#include "links/veknet.h"
#include "models/eventinfo.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace ShowJumpingTest;

namespace {

// 1000 * 50000 = 50,000,000 ticks, the moment from which the tests count their event times.
constexpr qint64 T0 = 1000 * SECOND;
constexpr int BIB = 7;
constexpr int STOP = 65535;
// The flag bit by which earlyImpulses recognises a dropped impulse among the stored events.
constexpr qint64 SKIPPED = 32768;
// The model's own bit on the events it stores.
constexpr qint64 OWNED = 0x20000;

// Removes the OWNED bit so that flags compare as the tests wrote them: 0x20001 becomes 1.
qint64 bits(const EventPtr &event)
{
    return event->getFlag() & ~OWNED;
}
// Values of Qt::Key as plain integers, the form operatorAction and the box answers take; BDISP
// equals Qt::Key_F16.
constexpr int F1 = 0x01000030, F2 = 0x01000031, F3 = 0x01000032, F4 = 0x01000033;
constexpr int UP = 0x01000013, DOWN = 0x01000015, BDISP = 0x0100003F;

} // namespace

// Drives the worker directly on the test thread, without its own loop, so the effects of a call
// can be checked right after it. The application is shared by the whole class, while init and
// cleanup build and drop a race around every data row. Box answers stand in for the operator, and
// the recorder collects board commands, messages and printed text.
class TestShowJumpingChangeover : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void init();
    void cleanup();
    void cleanupTestCase() { m_shared.reset(); }

    void carriedValues_data();
    void carriedValues();
    void nextRider_data();
    void nextRider();
    void confirmedRunCallsTheNextRider();
    void presentWithTheLink_data();
    void presentWithTheLink();
    void stateFromTheStoredEvents_data();
    void stateFromTheStoredEvents();
    void earlyImpulses_data();
    void earlyImpulses();
    void clearAndDelete_data();
    void clearAndDelete();
    void deleteCreatesTheMissingEvents();
    void idleAndWaitingKeys_data();
    void idleAndWaitingKeys();
    void refreshGuardAndEditPhase();
    void boardKey_data();
    void boardKey();

private:
    // The first call creates the worker, which init does through its bibNumber line; later calls
    // in the same row get the same object.
    ShowJumpingThread &worker() { return m_race->detached(); }
    PrgShowJumping &program() { return m_race->program(); }
    EventsListModelEx &events() { return m_race->events(); }
    QVector<EventPtr> stored();
    // "bib/run/channel/flags" of every stored event, in order.
    QStringList storedRows();

    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<JumpingRace> m_race;
    std::unique_ptr<EventRecorder> m_recorder;
    // A member rather than a local, because init hands its address to the application and the
    // worker asks through it during the test.
    RaceTest::AnsweringBox m_box;
};

// The race comes first, since the recorder is built on its application and display board. The
// tests rely on the values set here: bib 7, run 1, a 45 s countdown and status IDLE.
void TestShowJumpingChangeover::init()
{
    m_race = std::make_unique<JumpingRace>();
    m_recorder = std::make_unique<EventRecorder>(m_race->app(), m_race->race().displayboard.load());
    m_race->app().messageBox().setMessageBox(&m_box);
    // Removes the previous row's answer, which may hold references to that row's local variables,
    // as in presentWithTheLink.
    m_box.answer = nullptr;
    m_box.questions.clear();
    m_race->race().setCurrentRun(1);
    program().startTime = 45;
    program().isClockAdvise = false;
    worker().bibNumber = BIB;
    worker().setStatus(SJEnum::IDLE, false, true);
}

void TestShowJumpingChangeover::cleanup()
{
    // The recorder was built on the race's application and board, so it goes before them.
    m_recorder.reset();
    m_race.reset();
}

QVector<EventPtr> TestShowJumpingChangeover::stored()
{
    // Handles pending events before reading, so that work posted to this thread is done when the
    // rows are counted.
    QCoreApplication::processEvents();
    QVector<EventPtr> all;
    EventPtr event;
    // Reads until the model refuses an index, so an empty model gives an empty list.
    for (int row = 0; events().getEventAtIndex(row, event); ++row)
        all << event;
    return all;
}

QStringList TestShowJumpingChangeover::storedRows()
{
    QStringList rows;
    for (const EventPtr &event : stored())
        rows << QStringLiteral("%1/%2/%3/%4")
                    .arg(event->getBibNumber())
                    .arg(event->getRun())
                    .arg(event->getLogicalChannel())
                    .arg(bits(event));
    return rows;
}

// --- the rider about to ride

void TestShowJumpingChangeover::carriedValues_data()
{
    QTest::addColumn<int>("addPrevious");
    QTest::addColumn<QString>("table");
    QTest::addColumn<qint64>("time");
    QTest::addColumn<double>("penalty");
    // Run 1: 60 s with 4 faults.
    QTest::newRow("time and penalty") << int(SJEnum::ADD_TIME_AND_PENALTY_AT_BEGINNING) << "A" << 60 * SECOND << 4.0;
    // Run 1's 60 s are left out: the time carried is 0 and the 4 faults stay.
    QTest::newRow("only penalty") << int(SJEnum::ADD_ONLY_PENALTY_AT_BEGINNING) << "A" << qint64(0) << 4.0;
    QTest::newRow("only time") << int(SJEnum::ADD_ONLY_TIME_AT_BEGINNING) << "A" << 60 * SECOND << 0.0;
    // Values to be added at the end must not show at the beginning, so both are 0 here.
    QTest::newRow("added at the end") << int(SJEnum::ADD_TIME_AND_PENALTY_AT_END) << "A" << qint64(0) << 0.0;
    // 60 s plus 4 faults at one second each gives 64 s, and no penalty is left over.
    QTest::newRow("table C: faults become seconds")
        << int(SJEnum::ADD_TIME_AND_PENALTY_AT_BEGINNING) << "C" << 64 * SECOND << 0.0;
}

void TestShowJumpingChangeover::carriedValues()
{
    QFETCH(int, addPrevious);
    QFETCH(QString, table);
    QFETCH(qint64, time);
    QFETCH(double, penalty);
    // The start at T0 carries the 4 faults and the stop follows 60 s later; moving to run 2 then
    // makes this a previous run.
    m_race->stored(BIB, 1, 0, T0, 1, 4.0);
    m_race->stored(BIB, 1, STOP, T0 + 60 * SECOND, 4);
    m_race->race().setCurrentRun(2);
    program().concourseType = SJEnum::ONE_PHASE;
    program().addPreviousRuns = addPrevious;
    program().tableFISE = table;
    // A bib command still queued for the boards goes first.
    worker().sendCommand(37, 3, 1, 65531, 0);
    m_recorder->clear();

    worker().resetCompetitorDisplay();
    // Compared as an optional: a row expecting 0 needs a time that is set to 0, not one that is
    // missing.
    QCOMPARE(worker().previousRunsTime, boost::optional<qint64>(time));
    QCOMPARE(worker().previousRunsPenalty, penalty);
    // The startTime of 45 from init appears as a negative offset, 45 * 50000 = 2,250,000 ticks
    // before zero.
    QCOMPARE(program().countdownOffset.load(), -45 * SECOND);
    // The list is compared whole and in order, so 37 may appear once, with bib 7, and not with the
    // 3 queued above.
    QCOMPARE(m_recorder->boardCommands(), (QStringList{"66:0", "37:7"}));
}

// --- the next rider

void TestShowJumpingChangeover::nextRider_data()
{
    QTest::addColumn<int>("bib");
    // Stored "bib/run" starts.
    QTest::addColumn<QStringList>("rode");
    QTest::addColumn<int>("nextBib");
    QTest::addColumn<uint>("nextRun");
    QTest::addColumn<bool>("noRace");
    QTest::newRow("next in the start order") << BIB << QStringList{"7/1"} << 8 << 1u << false;
    // One past 59999, the bib at which the up key stops in idleAndWaitingKeys; here the search
    // starts again from 1.
    QTest::newRow("out of range becomes 1") << 60000 << QStringList() << 1 << 1u << false;
    // From bib 0 the next is bib 1; his run 1 is taken, so he stays the next rider and the run
    // becomes 2.
    QTest::newRow("bib 1 rode: its next run") << 0 << QStringList{"1/1"} << 1 << 2u << false;
    // A start in the highest run leaves bib 1 nothing to ride, though the runs between are empty;
    // the bib falls to 0 and the run to 1.
    QTest::newRow("every run used: no race")
        << 0 << QStringList{"1/1", QStringLiteral("1/%1").arg(Vek3Enum::QMAX_RUN_NUMBER)} << 0 << 1u << true;
}

void TestShowJumpingChangeover::nextRider()
{
    QFETCH(int, bib);
    QFETCH(QStringList, rode);
    QFETCH(int, nextBib);
    QFETCH(uint, nextRun);
    QFETCH(bool, noRace);
    for (const QString &entry : rode)
        m_race->stored(entry.section('/', 0, 0).toInt(), entry.section('/', 1, 1).toInt(), 0, T0, 1);
    worker().bibNumber = bib;
    worker().setStatus(SJEnum::HORSE_ARRIVED, true, true);
    // Created after the setStatus above, so the single signal expected below comes from
    // prepareNextCompetitor.
    QSignalSpy statuses(&worker(), &ShowJumpingThread::statusChanged);

    worker().prepareNextCompetitor();
    QCOMPARE(worker().bibNumber.load(), nextBib);
    QCOMPARE(m_race->race().currentRun(), nextRun);
    QCOMPARE(worker().status.load(), int(SJEnum::IDLE));
    QCOMPARE(m_recorder->messages().contains(QStringLiteral("No race available!")), noRace);
    QCOMPARE(statuses.size(), 1);
    RunningRace &race = m_race->race();
    // The bib and status must also be saved in the race. The 99 is the fallback, and no row
    // expects bib 99, so a bib that was not saved fails.
    QCOMPARE(race.loadUIntValue(race.getIdRace(), QStringLiteral("CurrentBibNumber"), 99), uint(nextBib));
    QCOMPARE(race.loadIntValue(race.getIdRace(), QStringLiteral("CurrentStatus"), 99), int(SJEnum::IDLE));
}

// A cleared or deleted run waits for confirmation; the next rider is then
// called at once.
void TestShowJumpingChangeover::confirmedRunCallsTheNextRider()
{
    worker().setStatus(SJEnum::IDLE_AND_CONFIRM, true, true);
    worker().prepareNextCompetitor();
    QCOMPARE(worker().status.load(), int(SJEnum::WAITING));
    // With a start time of 0 there is nothing to count down, so the same confirmation leads to the
    // waiting state without a countdown.
    program().startTime = 0;
    worker().setStatus(SJEnum::IDLE_AND_CONFIRM, true, true);
    worker().prepareNextCompetitor();
    QCOMPARE(worker().status.load(), int(SJEnum::WAITING_NO_COUNTDOWN));
    // A countdown start the operator manages is kept for the next rider,
    // who is called at once.
    program().startTime = 45;
    worker().setStatus(SJEnum::HORSE_ARRIVED, true, true);
    // A lap-buffer impulse with logical channel 1 on physical channel 6, the kind that
    // earlyImpulses shows being offered to the operator.
    m_race->buffered(2, 1, T0, 6);
    m_box.answer = [](const QString &) { return F3; };
    worker().prepareNextCompetitor();
    QCOMPARE(m_box.questions.size(), 1);
    // F3 keeps the impulse, so it is still in the lap buffer for the rider now called.
    QCOMPARE(RawEventsListModel::eventCount(2), 1);
    QCOMPARE(worker().status.load(), int(SJEnum::WAITING));
}

// A rider's run may already be in the race through the PC link: the
// operator keeps him or passes to the next rider.
void TestShowJumpingChangeover::presentWithTheLink_data()
{
    QTest::addColumn<bool>("linked");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("nextBib");
    // The marked start does not use up run 1, so bib 7 is still the next rider; compare nextRider,
    // where a plain start moves on to 8.
    QTest::newRow("no link: not asked") << false << F2 << 0 << BIB;
    QTest::newRow("F2 keeps him") << true << F2 << 1 << BIB;
    QTest::newRow("F3 passes to the next") << true << F3 << 1 << BIB + 1;
    // F1 is no answer to this question, so it comes a second time; the F3 given then passes on to
    // bib 8.
    QTest::newRow("another key asks again") << true << F1 << 2 << BIB + 1;
}

void TestShowJumpingChangeover::presentWithTheLink()
{
    QFETCH(bool, linked);
    QFETCH(int, answer);
    QFETCH(int, questions);
    QFETCH(int, nextBib);
    VekNet &net = *m_race->race().net.load();
    // A master on a port of the system's choice (the tests' settings).
    net.setIsMaster(true);
    net.setIsActive(linked);
    // A start of bib 7 marked as taken from its countdown: no run of his,
    // but present in memory.
    m_race->stored(BIB, 1, 0, T0, 1 | 8);
    // The box lists a question before it asks for the answer: the first sees a size of 1 and gets
    // the row's key, the second sees 2 and gets F3, which ends the asking.
    m_box.answer = [&](const QString &) { return m_box.questions.size() < 2 ? answer : F3; };
    worker().setStatus(SJEnum::HORSE_ARRIVED, true, true);
    // Empties the queue so that a redraw message found below was sent by this call.
    emptyQueue();

    worker().prepareNextCompetitor();
    QCOMPARE(m_box.questions.size(), questions);
    if (questions)
        QCOMPARE(m_box.questions.at(0), QStringLiteral("ATTENTION: competitor n.7 run 1 already present in memory"));
    QCOMPARE(worker().bibNumber.load(), nextBib);
    QCOMPARE(m_race->race().currentRun(), 1u);
    QCOMPARE(worker().status.load(), int(SJEnum::IDLE));
    // The rider kept is redrawn.
    bool redraw = false;
    // Reads the queue to its end, since the redraw message, code 13, may stand behind others.
    while (const auto message = Utils::takeMessage(3, 0))
        redraw = redraw || message->code == 13;
    QCOMPARE(redraw, linked && answer == F2);
    net.setIsActive(false);
}

// --- the state rebuilt

void TestShowJumpingChangeover::stateFromTheStoredEvents_data()
{
    QTest::addColumn<int>("concourse");
    // "run/channel/flags" of the bib's stored events.
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("expected");
    QTest::addColumn<uint>("run");
    QTest::addColumn<QString>("board");
    const int one = SJEnum::ONE_PHASE;
    const int two = SJEnum::TWO_PHASES_CONS;
    // Run 100 holds the second phase of run 1. Its start without a stop means that phase is
    // running, and the current run must move from 1 to 100.
    QTest::newRow("phase-2 start") << two << QStringList{"1/0/1", "1/65535/4", "100/0/1"}
                                   << int(SJEnum::HORSE_RUNNING_2) << 100u << "512:7";
    // With one phase the stop ends the ride, so the rider has arrived and the ranking must be
    // announced.
    QTest::newRow("one-phase stop") << one << QStringList{"1/0/1", "1/65535/4"} << int(SJEnum::HORSE_ARRIVED) << 1u
                                    << "128:7";
    // A lone event on channel 65524 with flag 8, and no start, is a countdown still under way.
    QTest::newRow("countdown") << one << QStringList{"1/65524/8"} << int(SJEnum::COUNTDOWN) << 1u << "512:7";
}

void TestShowJumpingChangeover::stateFromTheStoredEvents()
{
    QFETCH(int, concourse);
    QFETCH(QStringList, events);
    QFETCH(int, expected);
    QFETCH(uint, run);
    QFETCH(QString, board);
    program().concourseType = concourse;
    // Events are stored 30 s apart in the order listed: T0, T0 + 30 s, T0 + 60 s.
    qint64 at = T0;
    for (const QString &entry : events) {
        const QStringList parts = entry.split('/');
        m_race->stored(BIB, parts.at(0).toInt(), parts.at(1).toInt(), at, parts.at(2).toLongLong(), 0.0);
        at += 30 * SECOND;
    }
    // Starts from a state that no row expects, so the status checked below has to come from the
    // stored events.
    worker().setStatus(SJEnum::RESET_STATE, false, true);
    QSignalSpy ranks(&worker(), &ShowJumpingThread::rankChanged);

    worker().restoreRunState(true);
    QCOMPARE(worker().status.load(), expected);
    QCOMPARE(m_race->race().currentRun(), run);
    // Searched for rather than compared whole, because the restore may send other board commands
    // as well.
    QVERIFY2(m_recorder->boardCommands().contains(board), qPrintable(m_recorder->boardCommands().join(' ')));
    if (expected == SJEnum::HORSE_ARRIVED)
        QVERIFY(!ranks.isEmpty());
    // The status alone is not enough: the worker must also hold the phase-2 start again.
    if (expected == SJEnum::HORSE_RUNNING_2)
        QVERIFY(worker().phase2StartEvent);
}

// --- impulses taken too early

void TestShowJumpingChangeover::earlyImpulses_data()
{
    QTest::addColumn<bool>("noWait");
    // "buffer/logical/physical" of the buffered impulses, in order.
    QTest::addColumn<QStringList>("buffered");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<int>("questions");
    // Impulses left in the buffers: start, stop, lap.
    QTest::addColumn<QString>("left");
    QTest::addColumn<int>("skipped");
    // The stop and lap 2 are dropped unasked. The impulse on physical channel 6 is offered and F2
    // deletes it, which makes 3 skips; the one on channel 2 behind it stays in the lap buffer.
    QTest::newRow("lap 2 passed over, lap key offered, deleted")
        << false << QStringList{"1/65535/4", "2/2/6", "2/1/6", "2/1/2"} << F2 << false << 1 << "0 0 1" << 3;
    // Both impulses have physical channel 1 and go without a question, so the F2 answer is not
    // used.
    QTest::newRow("lap 1 from the start line dropped")
        << false << QStringList{"0/0/1", "2/1/1"} << F2 << false << 0 << "0 0 0" << 2;
    // The lap on channel 1 is dropped, the one on 238 is offered and kept with F3; with the
    // untouched one on channel 2 that leaves two in the buffer.
    QTest::newRow("managed: pushed back")
        << false << QStringList{"2/1/1", "2/1/238", "2/1/2"} << F3 << true << 1 << "0 0 2" << 1;
    // An answer of 0 is no key at all, and it counts as consent to drop the impulse.
    QTest::newRow("no box answer drops it") << false << QStringList{"2/1/558"} << 0 << false << 1 << "0 0 0" << 1;
    // Nothing is asked in this mode: the start keeps its place, while the stop and the lap become
    // the 2 skips.
    QTest::newRow("no wait: starts stay, laps go")
        << true << QStringList{"0/0/1", "1/65535/4", "2/1/6"} << F3 << false << 0 << "1 0 0" << 2;
}

void TestShowJumpingChangeover::earlyImpulses()
{
    QFETCH(bool, noWait);
    QFETCH(QStringList, buffered);
    QFETCH(int, answer);
    QFETCH(bool, kept);
    QFETCH(int, questions);
    QFETCH(QString, left);
    QFETCH(int, skipped);
    program().isNoWaitCountdown = noWait;
    qint64 at = T0;
    for (const QString &entry : buffered) {
        const QStringList parts = entry.split('/');
        // The time moves on before it is used, so the first impulse is at T0 + 1 s and the next
        // ones follow a second apart.
        m_race->buffered(parts.at(0).toInt(), parts.at(1).toInt(), at += SECOND, parts.at(2).toInt());
    }
    m_box.answer = [answer](const QString &) { return answer; };

    // True means that the operator kept an impulse; a buffer that is merely not empty, as in the
    // first row, still gives false.
    QCOMPARE(worker().checkAcquiredStart(), kept);
    QCOMPARE(m_box.questions.size(), questions);
    if (questions)
        QCOMPARE(m_box.questions.at(0), QStringLiteral("Event START acquired\nDelete event?"));
    QCOMPARE(QStringLiteral("%1 %2 %3")
                 .arg(RawEventsListModel::eventCount(0))
                 .arg(RawEventsListModel::eventCount(1))
                 .arg(RawEventsListModel::eventCount(2)),
             left);
    // Every impulse dropped stays in the race as a skip.
    int skips = 0;
    for (const EventPtr &event : stored())
        skips += (event->getFlag() & SKIPPED) ? 1 : 0;
    QCOMPARE(skips, skipped);
    if (kept) {
        EventPtr front;
        // The kept impulse must be back at the front, ahead of the one on channel 2 that arrived
        // after it.
        QVERIFY(RawEventsListModel::getEventSafe(2, front));
        QCOMPARE(front->getPhysicalChannel(), qint64(238));
    }
}

// --- clearing and deleting a run

void TestShowJumpingChangeover::clearAndDelete_data()
{
    QTest::addColumn<int>("operation"); // 0 clear, 1 delete, 2 abandon
    QTest::addColumn<uint>("run");
    // Flags of the run-1 start and the run-100 start afterwards.
    QTest::addColumn<qint64>("flags1");
    QTest::addColumn<qint64>("flags100");
    // Clearing the second phase marks the first one too: both starts go from 1 to 1 | 32 = 33.
    QTest::newRow("clear run 100") << 0 << 100u << qint64(1 | 32) << qint64(1 | 32);
    QTest::newRow("delete run 100") << 1 << 100u << qint64(1 | 512) << qint64(1 | 512);
    // Abandoning spares the first phase: run 1 keeps flag 1, and the start of run 100 becomes 1 |
    // 256 = 257.
    QTest::newRow("abandon run 100") << 2 << 100u << qint64(1) << qint64(1 | 256);
}

void TestShowJumpingChangeover::clearAndDelete()
{
    QFETCH(int, operation);
    QFETCH(uint, run);
    QFETCH(qint64, flags1);
    QFETCH(qint64, flags100);
    program().concourseType = SJEnum::TWO_PHASES_CONS;
    // The returned events are kept because the operation changes their flags in place; bits(first)
    // and bits(second) read them afterwards.
    const EventPtr first = m_race->stored(BIB, 1, 0, T0, 1);
    m_race->stored(BIB, 1, STOP, T0 + 50 * SECOND, 4);
    const EventPtr second = m_race->stored(BIB, 100, 0, T0 + 60 * SECOND, 1);
    const EventPtr secondStop = m_race->stored(BIB, 100, STOP, T0 + 90 * SECOND, 4);
    // A countdown stop is no stop of the run.
    m_race->stored(BIB, 100, STOP, T0 + 95 * SECOND, 8);
    m_race->race().setCurrentRun(run);
    // Counted after the setup, so that an event added by the operation itself shows as a
    // difference.
    const int before = stored().size();
    if (operation == 0)
        worker().clearRun(BIB, int(run));
    else
        worker().deleteRun(BIB, int(run), operation == 2);
    QCOMPARE(bits(first), flags1);
    QCOMPARE(bits(second), flags100);
    QCOMPARE(worker().status.load(), int(SJEnum::IDLE_AND_CONFIRM));
    // The run's own stop is used: nothing is created.
    QCOMPARE(stored().size(), before);
    if (operation != 0) {
        // The operator event must be the stop at 90 s, not the later countdown stop at 95 s on the
        // same channel.
        QCOMPARE(worker().operatorEvent, secondStop);
        QVERIFY2(m_recorder->printedText().contains(QStringLiteral("Started run  1:    1")),
                 qPrintable(m_recorder->printedText()));
    } else {
        QVERIFY(m_recorder->printedText().contains(QStringLiteral("**RUN CLEARED**")));
    }
}

void TestShowJumpingChangeover::deleteCreatesTheMissingEvents()
{
    program().tableFISE = QStringLiteral("C");
    program().isTakeDisqualified = false;
    // Bib 9 started in run 1 (the started count); bib 8's start is annulled.
    m_race->stored(9, 1, 0, T0, 1);
    m_race->stored(8, 1, 0, T0, 1 | 32);
    // The current start over the time limit carries its bit.
    {
        // The current start belongs to run 2, so run 1 of bib 7 is empty when it is deleted and
        // the worker has to create both its start and its stop.
        const EventPtr start = m_race->stored(BIB, 2, 0, T0, 1 | 0x80000000LL);
        // The start event is set under the worker's mutex, and the block releases it before
        // deleteRun is called.
        QMutexLocker lock(&worker().eventsMutex);
        worker().phase1StartEvent = start;
    }
    // This stopped time, 150,000 ticks, must turn up as the auxiliary ticks of both created
    // events.
    worker().stoppedTicks = 3 * SECOND;
    m_recorder->clear();
    worker().deleteRun(BIB, 1, false);
    QStringList made;
    for (const EventPtr &event : stored())
        if (event->getBibNumber() == BIB && event->getRun() == 1) {
            made << QStringLiteral("%1/%2").arg(event->getLogicalChannel()).arg(bits(event));
            QCOMPARE(event->getTicksAux(), boost::optional<qint64>(3 * SECOND));
        }
    // The first bit comes from the current start; the second is added to both created events as
    // well. Below, 513 is 1 | 512 for the start and 516 is 4 | 512 for the stop.
    const qint64 carried = 0x80000000LL | 0x4000000LL;
    QCOMPARE(made, (QStringList{QStringLiteral("0/%1").arg(513 | carried),
                                QStringLiteral("65535/%1").arg(516 | carried)}));
    // The count of 2 is bib 9's start plus the one just created for bib 7; bib 8's annulled start
    // is left out.
    QVERIFY2(m_recorder->printedText().contains(QStringLiteral("Started run  1:    2")),
             qPrintable(m_recorder->printedText()));
    // Only the disqualification is sent: no result while they are not taken.
    QCOMPARE(m_recorder->reasonsOf(worker().operatorEvent), QStringLiteral("Q"));
}

// --- the operator's keys

void TestShowJumpingChangeover::idleAndWaitingKeys_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("bib");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("nextBib");
    QTest::addColumn<int>("nextStatus");
    const int idle = SJEnum::IDLE;
    const int waiting = SJEnum::WAITING;
    // While idle, up raises the bib, 7 to 8; while waiting, the same key goes back, 7 to 6.
    QTest::newRow("idle up") << idle << 7 << UP << 0 << 8 << idle;
    QTest::newRow("idle down") << idle << 7 << DOWN << 0 << 6 << idle;
    // The keys stop at both ends, 59999 and 0, instead of starting again at 1 as
    // prepareNextCompetitor does.
    QTest::newRow("idle up at the last bib") << idle << 59999 << UP << 0 << 59999 << idle;
    QTest::newRow("idle down at bib 0") << idle << 0 << DOWN << 0 << 0 << idle;
    QTest::newRow("idle F4 waits") << idle << 7 << F4 << 0 << 7 << waiting;
    QTest::newRow("waiting up goes back") << waiting << 7 << UP << 0 << 6 << waiting;
    QTest::newRow("waiting down goes on") << waiting << 7 << DOWN << 0 << 8 << waiting;
    QTest::newRow("waiting F1 annuls, idle") << waiting << 7 << F1 << 0 << 7 << idle;
    // The clear is confirmed with F2, yet the start of bib 7 keeps flag 1 and the rider goes on
    // waiting.
    QTest::newRow("waiting F2 clear: only printed") << waiting << 7 << F2 << F2 << 7 << waiting;
    QTest::newRow("waiting F3 refused") << waiting << 7 << F3 << F3 << 7 << waiting;
    // Key F3 asks first: F3 as the answer refuses, and F2 confirms the deletion.
    QTest::newRow("waiting F3 deletes") << waiting << 7 << F3 << F2 << 7 << int(SJEnum::IDLE_COUNTDOWN);
}

void TestShowJumpingChangeover::idleAndWaitingKeys()
{
    QFETCH(int, status);
    QFETCH(int, bib);
    QFETCH(int, key);
    QFETCH(int, answer);
    QFETCH(int, nextBib);
    QFETCH(int, nextStatus);
    // Bib 7 has started: the steps pass over it.
    const EventPtr earlier = m_race->stored(BIB, 1, 0, T0, 1);
    worker().bibNumber = bib;
    worker().setStatus(status, false, true);
    m_box.answer = [answer](const QString &) { return answer; };
    emptyQueue();
    worker().operatorAction(key, false, false);
    QCOMPARE(worker().bibNumber.load(), nextBib);
    QCOMPARE(worker().status.load(), nextStatus);
    const QStringList rows = storedRows();
    // F1 changes the flags of the earlier start, the confirmed F3 adds an event, and the other
    // rows must leave the single stored start as it was.
    if (key == F1) {
        QCOMPARE(bits(earlier), qint64(1 | 32));
    } else if (key == F3 && answer == F2) {
        // 769 is 1 | 256 | 512: a start carrying both the abandon and the delete bit seen in
        // clearAndDelete.
        QCOMPARE(rows.last(), QStringLiteral("7/1/0/769"));
        QCOMPARE(worker().phase1StartEvent, worker().currentEvent);
        QVERIFY(m_recorder->printedText().contains(QStringLiteral("  DELETED")));
    } else {
        QCOMPARE(rows.size(), 1);
        QCOMPARE(bits(earlier), qint64(1));
    }
    if (key == F2)
        QVERIFY(m_recorder->printedText().contains(QStringLiteral("**RUN CLEARED**")));
}

void TestShowJumpingChangeover::refreshGuardAndEditPhase()
{
    // Created before setStatus, so the count of 1 below covers the status change and the first
    // refresh together.
    QSignalSpy texts(&worker(), &ShowJumpingThread::runnerStatusChanged);
    worker().setStatus(SJEnum::WAITING, false, true);
    // Key 0 stands for no key: the call just brings the operator's text up to date.
    worker().operatorAction(0, false, false);
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts.last().at(0).toString(), QStringLiteral("Lap or F2 = Start Countdown"));
    // Nothing changed: nothing done.
    worker().operatorAction(0, false, false);
    QCOMPARE(texts.size(), 1);
    // The Alt state counts as a change.
    worker().operatorAction(0, false, true);
    QCOMPARE(texts.size(), 2);
    // While phase 1 is edited every key is ignored, the board key too.
    worker().uiStatus = SJEnum::STATUS_EDIT_PHASE_1;
    m_recorder->clear();
    // Outside editing these keys would start the wait, send a board command and change the bib;
    // the three checks below look for such effects.
    for (const int key : {F4, BDISP, UP})
        worker().operatorAction(key, false, false);
    QCOMPARE(worker().bibNumber.load(), BIB);
    QCOMPARE(texts.size(), 2);
    QVERIFY(m_recorder->boardCommands().isEmpty());
}

void TestShowJumpingChangeover::boardKey_data()
{
    QTest::addColumn<bool>("showCountdown");
    QTest::addColumn<QString>("command");
    // Both rows carry bib 7; the setting decides whether the command is 512 or 37.
    QTest::newRow("countdown shown") << true << "512:7";
    QTest::newRow("bib shown") << false << "37:7";
}

void TestShowJumpingChangeover::boardKey()
{
    QFETCH(bool, showCountdown);
    QFETCH(QString, command);
    program().isShowCountdownOnDisplayboard = showCountdown;
    worker().setStatus(SJEnum::COUNTDOWN, false, true);
    // A result's hold on group 0, which would keep the key's command waiting.
    TimerSoftware &hold = m_race->app().softwareTimer(0);
    hold.counter() = 500;
    m_recorder->clear();
    worker().operatorAction(BDISP, false, false);
    // Compared whole: one press sends exactly one command, and sends it although the hold was
    // running.
    QCOMPARE(m_recorder->boardCommands(), QStringList{command});
    QVERIFY2(!hold.isRunning(), "the key leaves group 0's hold running");
    RunningDisplayboard &board = *m_race->race().displayboard.load();
    // Alt toggles between cleared and enabled.
    worker().operatorAction(BDISP, false, true);
    QVERIFY(board.isDisplayboardCleared());
    worker().operatorAction(BDISP, false, true);
    QVERIFY(!board.isDisplayboardCleared());
}

template struct DravoTest::Registration<TestShowJumpingChangeover>;

#include "tst_showjumpingchangeover.moc"
