// Faults, refusals and time corrections of the show-jumping operator over a
// real race: where each lands by status (the coming start, the phase's
// start, phase 1 while it is edited), what is printed and sent, a phase 1
// with faults ending the run, and the memo list's edits of an earlier run.
// Values that are no number, an index outside the list and a run the race
// cannot hold change nothing.

#include "testmain.h"

#include "answeringbox.h"
#include "eventrecorder.h"
#include "jumpingrace.h"

#include "app/timersoftware.h"
#include "entities/vek3enum.h"
#include "models/eventinfo.h"
#include "models/rankingslistmodelex.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <limits>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace ShowJumpingTest;

namespace {

// Calls the worker's operator slots directly on a real race and checks what follows: the stored
// events, the printout, the event reasons sent and the display board commands. Most tests are
// table-driven: a row gives the status and the input, the test stores matching start and stop
// events, sets the status, calls the slot and processes events before comparing. Starts must be
// stored and the current run chosen before the slot is called, since they decide which event a
// penalty or correction lands on. Runs from 100 on belong to phase 2, lower ones to phase 1.
constexpr qint64 T0 = 1000 * SECOND;
constexpr int BIB = 7;
// Passed for a stop event where a start passes 0.
constexpr int STOP = 65535;
// This and the next two are single bits of an event's flag word; test them with & because other
// bits may be set as well.
constexpr qint64 TABLE_C_PHASE1 = 0x4000000;
constexpr qint64 OUT_AFTER_PHASE1 = 0x10000000;
constexpr qint64 ANNULLED = 32;
// NaN and infinity both differ from zero, so a check for zero alone would let them through and
// spoil the stored sum for good.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();

} // namespace

class TestShowJumpingPenalties : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void init();
    void cleanup();
    void cleanupTestCase() { m_shared.reset(); }

    void addPenalty_data();
    void addPenalty();
    void faultsInTheEditedPhase1_data();
    void faultsInTheEditedPhase1();
    void boardsFollowThePenalty_data();
    void boardsFollowThePenalty();
    void addTimeCorrection_data();
    void addTimeCorrection();
    void penaltyAtTheArrivalReranks();
    void memoEdits_data();
    void memoEdits();

private:
    ShowJumpingThread &worker() { return m_race->detached(); }
    PrgShowJumping &program() { return m_race->program(); }
    // The start of run (flags added to 1) with penalty; the phase's start
    // of the worker.
    EventPtr start(int run, double penalty, qint64 flags = 0);
    // The printed text with runs of blanks as one blank.
    QString printed() const { return m_recorder->printedText().simplified(); }
    // The list's own event of the same id.
    EventPtr listed(const EventPtr &event)
    {
        EventInfo info;
        info.idEvent = event->getidEvent();
        // The search has to be initialised with the same criteria before findNext; the id alone
        // picks the event.
        m_race->events().initSearch(info, false);
        return m_race->events().findNext(info, false);
    }

    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<JumpingRace> m_race;
    // Built on the race's application and display board, so it is created after the race and
    // released before it.
    std::unique_ptr<EventRecorder> m_recorder;
    RaceTest::AnsweringBox m_box;
};

void TestShowJumpingPenalties::init()
{
    m_race = std::make_unique<JumpingRace>();
    m_recorder = std::make_unique<EventRecorder>(m_race->app(), m_race->race().displayboard.load());
    // The application's message boxes go to m_box, so a question does not leave a test waiting for
    // an operator.
    m_race->app().messageBox().setMessageBox(&m_box);
    m_race->race().setCurrentRun(1);
    // Penalties are the default display; rows with points set switch the mode themselves.
    m_race->race().setPenaltyPointVisualizationMode(Vek3Enum::PEN);
    program().startTime = 45;
    program().isClockAdvise = false;
    program().tableFISE = QStringLiteral("A");
    program().tableFISE2 = QStringLiteral("A");
    program().isShowPenaltyOnDisplayboard = false;
    // The rule is off by default, so faults in phase 1 leave the run going unless a test turns it
    // on.
    program().isDeletedAfterPhase1 = false;
    // Must equal the bib of the stored events, which all use BIB.
    worker().bibNumber = BIB;
    // Drops messages queued while the race was opened, so that a test does not count them as its
    // own.
    emptyQueue();
}

void TestShowJumpingPenalties::cleanup()
{
    // The recorder goes first because it was built with references into the race.
    m_recorder.reset();
    m_race.reset();
}

EventPtr TestShowJumpingPenalties::start(int run, double penalty, qint64 flags)
{
    // The start time grows with the run number: run 1 starts at T0 + 1 s and run 100 at T0 + 100
    // s, so phase 2 follows phase 1. Bit 1 is set on each start, whatever flags are added.
    const EventPtr event = m_race->stored(BIB, run, 0, T0 + run * SECOND, 1 | flags, penalty);
    // The phase start pointers belong to the worker's events, so they are replaced under its
    // mutex.
    QMutexLocker lock(&worker().eventsMutex);
    (run > 99 ? worker().phase2StartEvent : worker().phase1StartEvent) = event;
    return event;
}

void TestShowJumpingPenalties::addPenalty_data()
{
    QTest::addColumn<int>("status");
    // The starts stored: "run:penalty[:tableC]", the last the phase on course.
    QTest::addColumn<QStringList>("starts");
    QTest::addColumn<double>("penalty");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("points");
    // The penalties of the starts afterwards, and what waits for the start.
    QTest::addColumn<QList<double>>("after");
    QTest::addColumn<double>("pending");
    // The printed text (blanks simplified) as a pattern; empty: nothing.
    QTest::addColumn<QString>("print");
    // Reason codes sent for the last stored start only; '$' stands for a changed penalty.
    QTest::addColumn<QString>("reasons");
    const int RUNNING = SJEnum::HORSE_RUNNING, WAITING = SJEnum::WAITING;
    // No start exists yet, so the 4 points are kept in penaltyBeforeStart and no event is sent.
    QTest::newRow("waiting: for the coming start")
        << WAITING << QStringList{} << 4.0 << false << false << QList<double>{} << 4.0
        << "^Penalty 4(\\.0+)?p$" << "";
    QTest::newRow("waiting, points") << int(SJEnum::WAITING_NO_COUNTDOWN) << QStringList{} << 4.0 << false << true
                                     << QList<double>{} << 4.0 << "^Points 4(\\.0+)?p$" << "";
    QTest::newRow("a refusal") << RUNNING << QStringList{"1:0"} << 4.0 << true << false << QList<double>{4.0} << 0.0
                               << "^\\*\\*Refuse\\*\\* Penalty 4(\\.0+)?p$" << "$";
    // Penalties are added with their sign: 8 + (-4) leaves 4.
    QTest::newRow("negative lowers it") << RUNNING << QStringList{"1:8"} << -4.0 << false << false
                                        << QList<double>{4.0} << 0.0 << "^Penalty -4(\\.0+)?p$" << "$";
    // The third part sets the table C flag on the start, and the printed unit turns from p to s.
    QTest::newRow("table C in seconds") << RUNNING << QStringList{"1:0:C"} << 3.0 << false << false
                                        << QList<double>{3.0} << 0.0 << "^Penalty 3(\\.0+)?s$" << "$";
    // Run 100 is current here, so its start goes from 0 to 8 while phase 1 keeps its 4.
    QTest::newRow("phase 2: its own start") << int(SJEnum::HORSE_RUNNING_2) << QStringList{"1:4", "100:0"} << 8.0
                                            << false << false << QList<double>{4.0, 8.0} << 0.0
                                            << "^Penalty 8(\\.0+)?p$" << "$";
    QTest::newRow("countdown") << int(SJEnum::COUNTDOWN) << QStringList{"1:0"} << 4.0 << false << false
                               << QList<double>{4.0} << 0.0 << "Penalty" << "$";
    // A start is present, yet this status accepts no penalty: it stays 0, with no print and no
    // event sent.
    QTest::newRow("reset: nothing") << int(SJEnum::RESET_STATE) << QStringList{"1:0"} << 4.0 << false << false
                                    << QList<double>{0.0} << 0.0 << "" << "";
    QTest::newRow("running without a start: nothing") << RUNNING << QStringList{} << 4.0 << false << false
                                                      << QList<double>{} << 0.0 << "" << "";
    // Adding zero changes no result, so it must not cause a printout or a sent event either.
    QTest::newRow("zero") << RUNNING << QStringList{"1:0"} << 0.0 << false << false << QList<double>{0.0} << 0.0
                          << "" << "";
    QTest::newRow("not a number") << RUNNING << QStringList{"1:0"} << NaN << false << false << QList<double>{0.0}
                                  << 0.0 << "" << "";
    QTest::newRow("infinite") << RUNNING << QStringList{"1:0"} << INF << false << false << QList<double>{0.0} << 0.0
                              << "" << "";
    // Without a start the value would go to the pending penalty, which has to stay 0 as well.
    QTest::newRow("minus infinite, waiting") << WAITING << QStringList{} << -INF << false << false
                                             << QList<double>{} << 0.0 << "" << "";
}

void TestShowJumpingPenalties::addPenalty()
{
    QFETCH(int, status);
    QFETCH(QStringList, starts);
    QFETCH(double, penalty);
    QFETCH(bool, refused);
    QFETCH(bool, points);
    QFETCH(QList<double>, after);
    QFETCH(double, pending);
    QFETCH(QString, print);
    QFETCH(QString, reasons);
    if (points)
        m_race->race().setPenaltyPointVisualizationMode(Vek3Enum::PTS);
    // Two stored starts mean a two-phase course; one or none is ridden as a single phase.
    program().concourseType = starts.size() > 1 ? SJEnum::TWO_PHASES_CONS : SJEnum::ONE_PHASE;
    QVector<EventPtr> stored;
    for (const QString &entry : starts) {
        const QStringList parts = entry.split(':');
        // Any third part selects table C; the letter itself is not read.
        stored << start(parts.at(0).toInt(), parts.at(1).toDouble(), parts.size() > 2 ? TABLE_C_PHASE1 : 0);
    }
    // The last start is the phase on course, so a phase 2 start makes run 100 the current one.
    if (!stored.isEmpty() && stored.last()->getRun() > 99)
        m_race->race().setCurrentRun(100);
    worker().setStatus(status, false, true);
    worker().onAddPenalty(penalty, refused);
    // Lets queued signals and events be delivered before the results are read.
    QCoreApplication::processEvents();
    QList<double> penalties;
    // A start without a penalty shows up as -1, a value that no row expects.
    for (const EventPtr &event : stored)
        penalties << event->getPenalty().value_or(-1);
    QCOMPARE(penalties, after);
    QCOMPARE(worker().penaltyBeforeStart, pending);
    // Compared exactly, since an empty pattern would match any printed text.
    if (print.isEmpty())
        QCOMPARE(printed(), QString());
    else
        QVERIFY2(QRegularExpression(print).match(printed()).hasMatch(), qPrintable(printed()));
    QCOMPARE(stored.isEmpty() ? QString() : m_recorder->reasonsOf(stored.last()), reasons);
}

void TestShowJumpingPenalties::faultsInTheEditedPhase1_data()
{
    QTest::addColumn<bool>("deletedAfterPhase1");
    QTest::addColumn<double>("penalty");
    QTest::addColumn<bool>("ended");
    // Phase 1 starts with 4: adding 4 gives 8 and ends the run, while adding -4 gives 0, a clear
    // phase 1, and phase 2 goes on.
    QTest::newRow("faults end the run") << true << 4.0 << true;
    QTest::newRow("clear phase 1 goes on") << true << -4.0 << false;
    // The sum is 8 again, but with the rule switched off the run and the edit stay as they were.
    QTest::newRow("without the rule: recomputed only") << false << 4.0 << false;
}

// F4 in phase 2 edits phase 1: a fault goes to phase 1's start. Under the
// rule that faults in phase 1 end the run, phase 2's events are annulled
// (sent with 'a'), the race goes back to the phase-1 run, its events are
// marked, the rider arrives and the edit ends.
void TestShowJumpingPenalties::faultsInTheEditedPhase1()
{
    QFETCH(bool, deletedAfterPhase1);
    QFETCH(double, penalty);
    QFETCH(bool, ended);
    program().concourseType = SJEnum::TWO_PHASES_CONS;
    program().isDeletedAfterPhase1 = deletedAfterPhase1;
    const EventPtr first = start(1, 4.0);
    const EventPtr firstStop = m_race->stored(BIB, 1, STOP, T0 + 60 * SECOND, 4);
    const EventPtr second = start(100, 0.0);
    m_race->race().setCurrentRun(100);
    worker().setStatus(SJEnum::IDLE, false, true);
    // Status and UI status are separate: the clock is idle while the operator edits phase 1.
    worker().uiStatus = SJEnum::STATUS_EDIT_PHASE_1;
    // The setup may have queued messages of its own; the refresh looked for below must come from
    // the fault.
    emptyQueue();
    worker().onAddPenalty(penalty, false);
    QCoreApplication::processEvents();
    // The fault lands on phase 1 although run 100 is current; phase 2's penalty stays 0.
    QCOMPARE(first->getPenalty().value_or(-1), 4.0 + penalty);
    QCOMPARE(second->getPenalty().value_or(-1), 0.0);
    // Only phase 2 is annulled: phase 1 stays the rider's result.
    QCOMPARE(m_recorder->reasonsOf(first), QStringLiteral("$"));
    bool refresh = false;
    // Takes messages until none is left, so the order in which code 13 arrives among others does
    // not matter.
    while (const auto message = Utils::takeMessage(3, 0))
        refresh = refresh || message->code == 13;
    QCOMPARE(refresh, ended);
    // When the run goes on, status, edit mode and current run must all be untouched.
    if (!ended) {
        QCOMPARE(worker().status.load(), int(SJEnum::IDLE));
        QCOMPARE(worker().uiStatus.load(), int(SJEnum::STATUS_EDIT_PHASE_1));
        QCOMPARE(m_race->race().currentRun(), 100u);
        return;
    }
    QCOMPARE(m_recorder->reasonsOf(second), QStringLiteral("a"));
    QVERIFY(second->getFlag() & ANNULLED);
    // Back on the phase 1 run, since phase 2 no longer counts for this rider.
    QCOMPARE(m_race->race().currentRun(), 1u);
    for (const EventPtr &event : {first, firstStop})
        QVERIFY(listed(event)->getFlag() & OUT_AFTER_PHASE1);
    QVERIFY(printed().contains(QStringLiteral("Run ended after phase 1")));
    QCOMPARE(worker().status.load(), int(SJEnum::HORSE_ARRIVED));
    QCOMPARE(worker().uiStatus.load(), int(SJEnum::STATUS_DEFAULT));
}

void TestShowJumpingPenalties::boardsFollowThePenalty_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("edited");
    QTest::addColumn<bool>("onBoards");
    // "code:bib/run" of the penalty, result, bib, refresh and result-on commands.
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<bool>("held");
    QTest::newRow("waiting: the bib") << int(SJEnum::WAITING) << false << false << QStringList{"37:7/1"} << false;
    // While the clock runs, none of the listed commands is sent; starting the timer is the visible
    // effect.
    QTest::newRow("running, shown: held") << int(SJEnum::HORSE_RUNNING) << false << true << QStringList{} << true;
    QTest::newRow("running, not shown") << int(SJEnum::HORSE_RUNNING) << false << false << QStringList{} << false;
    QTest::newRow("stopped, shown: penalty and result")
        << int(SJEnum::RUNNING_STOPPED) << false << true << QStringList{"134:7/1", "128:7/1"} << false;
    QTest::newRow("stopped, not shown") << int(SJEnum::RUNNING_STOPPED) << false << false << QStringList{} << false;
    // After the arrival the result is sent even with the penalty display turned off, but without
    // the penalty command 134.
    QTest::newRow("arrived: the result in any case")
        << int(SJEnum::HORSE_ARRIVED) << false << false << QStringList{"128:7/1"} << false;
    // The order matters: 513 comes first with no bib and run 0, then penalty and result for the
    // edited run 1, and 512 last with run 100, the run still on course.
    QTest::newRow("phase 1 edited, shown") << int(SJEnum::IDLE) << true << true
                                           << QStringList{"513:/0", "134:7/1", "128:7/1", "512:7/100"} << false;
}

// What the boards get after a fault, and whether they keep the penalty a
// while (timer 8 at 300).
void TestShowJumpingPenalties::boardsFollowThePenalty()
{
    QFETCH(int, status);
    QFETCH(bool, edited);
    QFETCH(bool, onBoards);
    QFETCH(QStringList, commands);
    QFETCH(bool, held);
    program().concourseType = edited ? SJEnum::TWO_PHASES_CONS : SJEnum::ONE_PHASE;
    program().isShowPenaltyOnDisplayboard = onBoards;
    start(1, 0.0);
    const EventPtr stop = m_race->stored(BIB, 1, STOP, T0 + 61 * SECOND, 4);
    // The stop is the event the shown result is taken from; it lies 60 s after the start of run 1.
    worker().currentEvent = stop;
    if (edited) {
        start(100, 0.0);
        m_race->race().setCurrentRun(100);
        worker().uiStatus = SJEnum::STATUS_EDIT_PHASE_1;
    }
    TimerSoftware &timer = m_race->app().softwareTimer(8);
    // Stopped first, so that a count of 300 can come only from the penalty.
    timer.stop();
    worker().setStatus(status, false, true);
    // Setting the status can send board commands too; clearing afterwards leaves those that follow
    // the penalty.
    m_recorder->clear();
    worker().onAddPenalty(4.0, false);
    QCoreApplication::processEvents();
    QStringList shown;
    for (const QString &command : m_recorder->boardSequence()) {
        const int code = command.section(':', 0, 0).toInt();
        // Other commands are left out so that the rows list only what concerns penalty, result,
        // bib and refresh.
        if (code == 37 || code == 128 || code == 134 || code == 512 || code == 513)
            shown << command.section('/', 0, 1);
    }
    QCOMPARE(shown, commands);
    // Both sides are booleans: a row that is not held passes with any count other than 300.
    QCOMPARE(timer.counter() == 300u, held);
    timer.stop();
}

void TestShowJumpingPenalties::addTimeCorrection_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<qint64>("stored");
    QTest::addColumn<bool>("printedLine");
    QTest::newRow("countdown: ignored") << int(SJEnum::COUNTDOWN) << 5 << qint64(0) << false;
    // Corrections are stored in ticks, 50,000 to the second: 5 s give 250,000 and -2 s give
    // -100,000.
    QTest::newRow("running: 250,000 ticks") << int(SJEnum::HORSE_RUNNING) << 5 << qint64(250000) << true;
    QTest::newRow("negative") << int(SJEnum::HORSE_RUNNING_1) << -2 << qint64(-100000) << true;
    QTest::newRow("stopped") << int(SJEnum::RUNNING_STOPPED) << 1 << qint64(50000) << true;
    QTest::newRow("zero") << int(SJEnum::HORSE_RUNNING) << 0 << qint64(0) << false;
    // 100,000 s are 5,000,000,000 ticks, more than 32 bits can hold, so the product must be formed
    // in 64 bits.
    QTest::newRow("past 32 bits of ticks") << int(SJEnum::HORSE_RUNNING) << 100000 << qint64(5000000000LL) << true;
    // Idle accepts a correction only while a phase is edited; here the UI status is left alone, so
    // the start keeps 0.
    QTest::newRow("idle, not edited: ignored") << int(SJEnum::IDLE) << 5 << qint64(0) << false;
}

void TestShowJumpingPenalties::addTimeCorrection()
{
    QFETCH(int, status);
    QFETCH(int, seconds);
    QFETCH(qint64, stored);
    QFETCH(bool, printedLine);
    program().concourseType = SJEnum::ONE_PHASE;
    const EventPtr first = start(1, 0.0);
    worker().setStatus(status, false, true);
    worker().onAddTimeCorrection(seconds, false);
    QCoreApplication::processEvents();
    // Ignored rows expect 0, not -1: a stored start carries a correction of zero rather than none.
    QCOMPARE(first->getTimeCorrection().value_or(-1), stored);
    // Checked in both directions: an ignored or zero correction must not print a line.
    QCOMPARE(printed().startsWith(QStringLiteral("T.Corr.")), printedLine);
    if (printedLine)
        QVERIFY2(printed().endsWith(QLatin1Char('s')), qPrintable(printed()));
    // A correction is no penalty: it is not sent with '$'.
    QCOMPARE(m_recorder->reasonsOf(first), QString());
}

// A fault after the arrival counts in the shown result and the ranking.
void TestShowJumpingPenalties::penaltyAtTheArrivalReranks()
{
    program().concourseType = SJEnum::ONE_PHASE;
    const EventPtr first = start(1, 0.0);
    // The start of run 1 lies at T0 + 1 s, so this stop gives a ride of exactly 60 s.
    const EventPtr stop = m_race->stored(BIB, 1, STOP, T0 + SECOND + 60 * SECOND, 4);
    worker().currentEvent = stop;
    worker().setStatus(SJEnum::HORSE_ARRIVED, false, true);
    // Attached after the status change, so it records only what the penalty emits.
    QSignalSpy penalties(&worker(), &ShowJumpingThread::penaltyChanged);
    worker().onAddPenalty(4.0, false);
    QCoreApplication::processEvents();
    QCOMPARE(first->getPenalty().value_or(-1), 4.0);
    QCOMPARE(m_recorder->reasonsOf(first), QStringLiteral("$"));
    QVERIFY(!penalties.isEmpty());
    // Only the first digit is compared, which leaves the number format and unit open.
    QVERIFY(penalties.last().at(0).toString().startsWith(QLatin1Char('4')));
    // The ranking may be filled later than the penalty is stored, so the row count is polled.
    QTRY_COMPARE(m_race->race().rankingModel->rowCount(), 1);
    QVERIFY(m_recorder->boardCommands().contains(QStringLiteral("128:7")));
}

void TestShowJumpingPenalties::memoEdits_data()
{
    QTest::addColumn<QVariantMap>("entry");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("correction");
    QTest::addColumn<double>("value");
    // The run whose start changes; 0: none.
    QTest::addColumn<int>("run");
    // The run is a QVariant so that a row can also pass text in its place.
    const auto entry = [](const QVariant &run, const QString &phase) {
        return QVariantMap{{"BibNumber", BIB}, {"Run", run}, {"Phase", phase}};
    };
    // The memo list counts phase 2 runs from 1 while the race counts them from 100: 99 + 3 = 102.
    QTest::newRow("phase 2 run 3 is run 102") << entry(3, "2") << 0 << false << 12.0 << 102;
    QTest::newRow("phase 1 run 3") << entry(3, "1") << 0 << false << 12.0 << 3;
    // A course with one phase keeps the run number as it is, like phase 1.
    QTest::newRow("one phase, correction") << entry(3, "One") << 0 << true << 5.0 << 3;
    QTest::newRow("phase 2 correction") << entry(3, "2") << 0 << true << 5.0 << 102;
    QTest::newRow("a correction past 32 bits of ticks") << entry(3, "1") << 0 << true << 100000.0 << 3;
    QTest::newRow("not a number") << entry(3, "1") << 0 << false << NaN << 0;
    QTest::newRow("infinite") << entry(3, "1") << 0 << false << INF << 0;
    // The list holds a single entry, so 0 is the only valid index; 1 and -1 lie just outside on
    // either side.
    QTest::newRow("index past the list") << entry(3, "1") << 1 << false << 12.0 << 0;
    QTest::newRow("negative index") << entry(3, "1") << -1 << true << 5.0 << 0;
    QTest::newRow("a run that is no number") << entry("x", "1") << 0 << false << 12.0 << 0;
    QTest::newRow("run 0") << entry(0, "1") << 0 << true << 5.0 << 0;
    // Run 4 is a valid number, but only runs 3 and 102 have a start.
    QTest::newRow("no such start") << entry(4, "1") << 0 << false << 12.0 << 0;
}

// An earlier run picked in the memo list gets its penalty or correction
// set (not added); its result is re-ranked, sent with '@' and printed.
void TestShowJumpingPenalties::memoEdits()
{
    QFETCH(QVariantMap, entry);
    QFETCH(int, index);
    QFETCH(bool, correction);
    QFETCH(double, value);
    QFETCH(int, run);
    program().concourseType = SJEnum::TWO_PHASES_CONS;
    QMap<int, EventPtr> starts;
    QMap<int, EventPtr> stops;
    // Both runs that "run 3" can mean are stored, so an edit that reaches the wrong phase shows up
    // in the other one.
    for (const int stored : {3, 102}) {
        // Starting from 4, a penalty of 12 must end as 12; 16 would mean it was added. Each stop
        // follows 60 s after its start, so both runs have a result to rank.
        starts[stored] = m_race->stored(BIB, stored, 0, T0 + stored * 100 * SECOND, 1, 4.0);
        stops[stored] = m_race->stored(BIB, stored, STOP, T0 + (stored * 100 + 60) * SECOND, 4);
    }
    program().setMemoList(QVariantList{entry});
    // Created after setMemoList, whose own change signal is therefore not counted.
    QSignalSpy memo(&program(), &PrgShowJumping::memoDataChanged);
    if (correction)
        worker().onMemoSetTimeCorrection(index, int(value));
    else
        worker().onMemoSetPenalty(index, value);
    QCoreApplication::processEvents();
    for (const int stored : {3, 102}) {
        const bool changed = stored == run;
        QCOMPARE(starts[stored]->getPenalty().value_or(-1), changed && !correction ? value : 4.0);
        QCOMPARE(starts[stored]->getTimeCorrection().value_or(-1),
                 changed && correction ? qint64(value) * SECOND : qint64(0));
        // '$' goes with the start and only for a penalty, while '@' goes with the stop for either
        // kind of edit.
        QCOMPARE(m_recorder->reasonsOf(starts[stored]), changed && !correction ? QStringLiteral("$") : QString());
        QCOMPARE(m_recorder->reasonsOf(stops[stored]), changed ? QStringLiteral("@") : QString());
    }
    // An edit that takes effect announces the memo data exactly once, a rejected one not at all.
    QCOMPARE(memo.size(), run != 0 ? 1 : 0);
    // The printout of an edit opens with a line of asterisks; rejected input must not print it.
    QCOMPARE(printed().startsWith(QStringLiteral("************************")), run != 0);
}

template struct DravoTest::Registration<TestShowJumpingPenalties>;

#include "tst_showjumpingpenalties.moc"
