// The running time of the open race's program: which start it counts from,
// what each display mode takes off, which program's refresh runs, and that
// asking again for the same athlete leaves the refresh alone. A race is open
// on a real race file; the program objects are put on it by the test.

#include "testmain.h"

#include "openrace.h"

#include "app/application.h"
#include "biz/eventsbiz.h"
#include "entities/event.h"
#include "entities/race.h"
#include "entities/vek3enum.h"
#include "models/eventslistmodelex.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "programs/parallelslalom/parallelslalomthread.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "programs/showjumping/prgshowjumping.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/simplestopwatch/simplestopwatchthread.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/swimming/prgswimming.h"
#include "programs/swimming/swimmingthread.h"
#include "programs/traininglight/prgtraininglight.h"
#include "programs/traininglight/traininglightthread.h"
#include "programs/vintagecarstraining/prgvintagecarstraining.h"
#include "programs/vintagecarstraining/vintagecarstrainingthread.h"
#include "race/cyclichandler.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QSemaphore>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;

// Larger than a signed 32-bit integer holds, so a tick value narrowed to int on its way to the
// slot would show up as a wrong reference.
constexpr qint64 S = 3000000000LL; // the start on course
// 50 ms at 50 ticks per millisecond. It is part of each expected reference below, because the
// refresh is due this long after the origin it counts from.
constexpr qint64 DELAY = 2500;
// Marks a row that expects no slot at all. It cannot clash with a real expectation, since those
// all lie close to S.
constexpr qint64 NOTHING = -1;
// Put on a start, it makes show jumping count from the countdown; put on a stored aux passage, it
// lets that passage be taken as the origin.
constexpr qint64 AUX_FLAG = 8;
// Upper bound for waiting on a refresh. A passing test goes on as soon as the refresh arrives, so
// the length costs time only on failure.
constexpr int WAIT_MS = 10000;

// Builds the event in memory only: it has no id, race, row index or channel. That is enough for a
// program's on-course state; an event that must be found in the race file goes through addEvent,
// which fills those in.
EventPtr passage(qint64 ticks, qint64 flag = 0, int run = 1, int bib = 12)
{
    auto made = EventPtr::create();
    made->setTicks(ticks);
    made->setFlag(flag);
    made->setRun(run);
    made->setBibNumber(bib);
    return made;
}

// A dual timer whose worker has started tracks 1 and 2, carrying base times.
class DualTimerOnCourse : public PrgDualTimer
{
public:
    using PrgDualTimer::PrgDualTimer;
    // Lane 1 is at index 0 and lane 2 at index 1. The overrides answer straight from these arrays,
    // so no worker has to exist; both starts are null until the test sets them.
    std::array<EventPtr, 2> starts;
    std::array<qint64, 2> baseTimes{};
    EventPtr getStartEvent1() const override { return starts[0]; }
    EventPtr getStartEvent2() const override { return starts[1]; }
    qint64 getBaseTime1() const override { return baseTimes[0]; }
    qint64 getBaseTime2() const override { return baseTimes[1]; }
};

} // namespace

// A data row puts one program on the shared race with placeOnCourse, asks a CyclicHandler for the
// running time and reads back the slot it armed. The race and its events model live for the whole
// class, while cleanup takes the program and the stored events away again after each row, so rows
// do not depend on one another.
class TestRunningTime : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test calls this after every data row as well as after every plain test function,
    // including failed ones.
    void cleanup();
    void countsFromTheStartOnCourse_data();
    void countsFromTheStartOnCourse();
    void showJumpingTakesTheAuxPassage_data();
    void showJumpingTakesTheAuxPassage();
    void refreshesThroughTheRaceProgram();
    void leavesTheSameReferenceRunning();

private:
    // Valid only between initTestCase and cleanupTestCase, while m_openRace is set.
    RunningRace &race() { return *m_openRace->race(); }
    // Puts the named program on the race with somebody on course.
    void placeOnCourse(const QString &program);
    // Completes an event made by passage and stores it for the race.
    void addEvent(const EventPtr &event, int logicalChannel);

    std::unique_ptr<RaceTest::OpenRace> m_openRace;
    // The test owns the programs and their workers; the race and the programs get raw pointers to
    // them, which cleanup has to withdraw before it frees anything.
    std::unique_ptr<PrgSingleStart> m_singleStart;
    std::unique_ptr<PrgSimpleStopwatch> m_simpleStopwatch;
    // The stopwatch's worker, never started.
    std::unique_ptr<SimpleStopwatchThread> m_stopwatchWorker;
    std::unique_ptr<PrgShowJumping> m_showJumping;
    std::unique_ptr<PrgSwimming> m_swimming;
    std::unique_ptr<SwimmingThread> m_swimmingWorker;
    std::unique_ptr<PrgParallelSlalom> m_parallelSlalom;
    // The slalom's worker, never started.
    std::unique_ptr<ParallelSlalomThread> m_slalomWorker;
    std::unique_ptr<PrgDualTimer> m_dualTimer;
    std::unique_ptr<PrgTrainingLight> m_trainingLight;
    // The training rows' worker, never started.
    std::unique_ptr<TrainingLightThread> m_trainingRows;
    std::unique_ptr<PrgVintageCarsTraining> m_vintageCarsTraining;
    // The vintage cars' rows, never started.
    std::unique_ptr<VintageCarsTrainingThread> m_vintageRows;
    std::unique_ptr<EventsListModelEx> m_events;
    // Never reset, so stored events keep getting rising, distinct row indexes across the data rows
    // even though cleanup clears the events.
    int m_rowIndex = 0;
};

void TestRunningTime::initTestCase()
{
    m_openRace = std::make_unique<RaceTest::OpenRace>();
    // The model is built on the open race, so the race has to come first.
    m_events = std::make_unique<EventsListModelEx>(&race());
    race().eventsModel = m_events.get();
}

void TestRunningTime::cleanupTestCase()
{
    // The race holds a raw pointer to the model that m_events owns; it is taken back before the
    // race is closed.
    race().eventsModel = nullptr;
    m_openRace.reset();
}

void TestRunningTime::cleanup()
{
    // Everything the race points to is withdrawn first and freed afterwards, so at no moment does
    // the race refer to a deleted program. A program added to placeOnCourse needs its pointer
    // cleared here too.
    race().lendProgram(nullptr);
    race().prgSingleStart = race().prgGroupStart = nullptr;
    race().prgSimpleStopwatch = nullptr;
    race().prgShowJumping = nullptr;
    race().prgSwimming = nullptr;
    race().prgParallelSlalom = nullptr;
    race().prgDualTimer = nullptr;
    race().prgBaseDual = nullptr;
    race().prgTrainingLight = nullptr;
    race().prgVintageCarsTraining = nullptr;
    m_singleStart.reset();
    // The worker belongs to its own unique_ptr, so the program's pointer to it is cleared before
    // the worker is freed. The same three steps follow for the other programs with a worker:
    // detach, free the worker, free the program.
    if (m_simpleStopwatch)
        m_simpleStopwatch->worker = nullptr;
    // The worker was constructed with a pointer to the program, so it goes before the program
    // does.
    m_stopwatchWorker.reset();
    m_simpleStopwatch.reset();
    m_showJumping.reset();
    if (m_swimming)
        m_swimming->worker = nullptr;
    m_swimmingWorker.reset();
    m_swimming.reset();
    if (m_parallelSlalom)
        m_parallelSlalom->worker = nullptr;
    m_slalomWorker.reset();
    m_parallelSlalom.reset();
    m_dualTimer.reset();
    if (m_trainingLight)
        m_trainingLight->worker = nullptr;
    m_trainingRows.reset();
    m_trainingLight.reset();
    if (m_vintageCarsTraining)
        m_vintageCarsTraining->worker = nullptr;
    m_vintageRows.reset();
    m_vintageCarsTraining.reset();
    // Removes the passages stored by addEvent; a leftover aux passage could otherwise be picked up
    // as the origin in a later row.
    Biz::EventsBiz().clear();
}

// Sets up the state that the running time is read from, without starting a thread. A name that
// matches no branch, such as the empty one, leaves the race without a program, which is the
// "nobody on course" case.
void TestRunningTime::placeOnCourse(const QString &program)
{
    // Both names use the same class; what differs is the race pointer it is placed under, and that
    // only the single start gets an offset. The two total rows therefore expect different
    // references from the same start.
    if (program == QLatin1String("SI") || program == QLatin1String("GS")) {
        m_singleStart = std::make_unique<PrgSingleStart>(&race());
        m_singleStart->onCourse.startEvent = passage(S);
        if (program == QLatin1String("SI")) {
            // Taken off in total mode only: S + 2500 - 30000, against S + 2500 in run mode.
            m_singleStart->onCourse.totalOffset = 30000;
            race().prgSingleStart = m_singleStart.get();
        } else {
            race().prgGroupStart = m_singleStart.get();
        }
    } else if (program.startsWith(QLatin1String("SS"))) {
        // The pause offset and the start's TicksAux move the origin.
        m_simpleStopwatch = std::make_unique<PrgSimpleStopwatch>(&race());
        m_stopwatchWorker = std::make_unique<SimpleStopwatchThread>(m_simpleStopwatch.get());
        m_stopwatchWorker->currentEvent = passage(S);
        m_stopwatchWorker->currentEvent->setTicksAux(qint64(-500));
        // The pause offset is added and TicksAux subtracted: S - 200 + 500 = S + 300. Having
        // different sizes, a swapped sign or a dropped term gives another sum.
        m_stopwatchWorker->tickOffset = -200;
        m_simpleStopwatch->worker = m_stopwatchWorker.get();
        if (program == QLatin1String("SS countdown"))
            m_simpleStopwatch->configuration = SSEnum::COUNTDOWN;
        race().prgSimpleStopwatch = m_simpleStopwatch.get();
    } else if (program == QLatin1String("SW")) {
        // The heat's start, which the worker holds.
        m_swimming = std::make_unique<PrgSwimming>(&race());
        m_swimmingWorker = std::make_unique<SwimmingThread>();
        // The program itself is given no start, so the expected reference can come only from the
        // worker.
        m_swimmingWorker->setPendingStart(passage(S));
        m_swimming->worker = m_swimmingWorker.get();
        race().prgSwimming = m_swimming.get();
    } else if (program == QLatin1String("DT")) {
        // Lane B's start is the earlier row, though timed later.
        auto dualTimer = std::make_unique<DualTimerOnCourse>(&race());
        // Lane 1 is timed 1000 ticks before lane 2 but has the higher row index. The expected S
        // shows that row order decides, not time; picking by time would give S - 1000.
        dualTimer->starts = {passage(S - 1000, 0x20000001), passage(S, 0x40000001)};
        dualTimer->starts[0]->setRowIndex(2);
        dualTimer->starts[1]->setRowIndex(1);
        // Different per lane, so the total row also tells whose base time was taken off: 9000
        // belongs to the second lane.
        dualTimer->baseTimes = {7000, 9000};
        // The lane data is set before this move, because m_dualTimer has the base type and no
        // longer gives access to starts and baseTimes.
        m_dualTimer = std::move(dualTimer);
        race().prgDualTimer = m_dualTimer.get();
        // The dual programs are reachable through two race pointers, their own and the shared base
        // one; both are set here and both are cleared in cleanup.
        race().prgBaseDual = m_dualTimer.get();
    } else if (program == QLatin1String("PS")) {
        // A tie goes to lane R.
        m_parallelSlalom = std::make_unique<PrgParallelSlalom>(&race());
        m_slalomWorker = std::make_unique<ParallelSlalomThread>();
        // With equal start times the reference in run mode could not tell the lanes apart. The
        // base times can: total mode gives S + 2500 - 7000 for this lane and - 9000 for the other.
        m_slalomWorker->setTrackState(1, passage(S, 0x20000001), nullptr, 7000, 7000, boost::none);
        m_slalomWorker->setTrackState(2, passage(S, 0x40000001), nullptr, 9000, 9000, boost::none);
        m_parallelSlalom->worker = m_slalomWorker.get();
        race().prgParallelSlalom = m_parallelSlalom.get();
        race().prgBaseDual = m_parallelSlalom.get();
    } else if (program == QLatin1String("TL")) {
        // The highest row on course (running or showing a lap).
        m_trainingLight = std::make_unique<PrgTrainingLight>(&race());
        m_trainingRows = std::make_unique<TrainingLightThread>(m_trainingLight.get(), nullptr);
        auto &rows = m_trainingRows->rows;
        // Four rows have a start, each at its own time, so the reference names the row that was
        // picked. Row 3 must win over row 0 by being higher, while rows 4 and 5 are higher still
        // but have a status that does not count as on course.
        rows[0].status = 0x08;
        rows[0].startEvent = passage(S - 5000);
        rows[3].status = 0x10;
        rows[3].startEvent = passage(S);
        rows[4].status = 0x01;
        rows[4].startEvent = passage(S + 7);
        rows[5].status = 0x20;
        rows[5].startEvent = passage(S + 9);
        m_trainingLight->worker = m_trainingRows.get();
        race().prgTrainingLight = m_trainingLight.get();
    } else if (program == QLatin1String("VT")) {
        m_vintageCarsTraining = std::make_unique<PrgVintageCarsTraining>(&race());
        m_vintageRows = std::make_unique<VintageCarsTrainingThread>(m_vintageCarsTraining.get(), nullptr);
        // Entry 59 alone is filled, so a search that stops short of this index finds nobody and
        // arms no slot.
        m_vintageRows->rows[59].status = 0x08;
        m_vintageRows->rows[59].startEvent = passage(S);
        m_vintageCarsTraining->worker = m_vintageRows.get();
        race().prgVintageCarsTraining = m_vintageCarsTraining.get();
    } else if (program.startsWith(QLatin1String("SJ"))) {
        m_showJumping = std::make_unique<PrgShowJumping>(&race());
        PrgShowJumping::OnCourse onCourse;
        // The countdown of 45 set below is given to every show jumping case; the flag on the start
        // decides whether it is taken off.
        onCourse.startEvent = passage(S, program == QLatin1String("SJ countdown") ? AUX_FLAG : 0);
        // The start that counts from run 100 on. It is 77 ticks off S, so mixing up the two phases
        // shows in the reference, and its flag makes it count from its own countdown of 10.
        onCourse.startEventFrom100 = passage(S + 77, AUX_FLAG, 101);
        if (program == QLatin1String("SJ phase")) {
            onCourse.phaseOffset = 12345;
            // The phase offset is tested together with this mode; the other show jumping cases
            // keep the program's default.
            m_showJumping->mode = 1;
        }
        m_showJumping->onCourse = onCourse;
        m_showJumping->countdown = 45;
        m_showJumping->countdownFrom100 = 10;
        race().prgShowJumping = m_showJumping.get();
    }
    // After cleanup at most one of these is set, so one program at most is lent to the race. The
    // list's type is spelled out because the pointers have different classes and could not be
    // deduced to a common one.
    for (TimingProgram *placed : std::initializer_list<TimingProgram *>{
             m_singleStart.get(), m_simpleStopwatch.get(), m_swimming.get(), m_dualTimer.get(),
             m_parallelSlalom.get(), m_trainingLight.get(), m_vintageCarsTraining.get(), m_showJumping.get()}) {
        if (placed)
            race().lendProgram(placed);
    }
}

void TestRunningTime::countsFromTheStartOnCourse_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("run");
    QTest::addColumn<int>("mode");
    QTest::addColumn<qint64>("reference"); // NOTHING: no running time

    const int run = Vek3Enum::SHOW_MANCHE;
    const int total = Vek3Enum::SHOW_TOTAL;
    // The empty program name puts nothing on the race, and without a program no slot may be armed.
    QTest::newRow("nobody on course") << "" << 1 << run << NOTHING;
    QTest::newRow("single start") << "SI" << 1 << run << S + DELAY;
    QTest::newRow("single start, total less its offset") << "SI" << 1 << total << S + DELAY - 30000;
    QTest::newRow("group start, total without offset") << "GS" << 1 << total << S + DELAY;
    // These modes count like the run mode and take nothing off.
    for (int mode : {Vek3Enum::SHOW_LAP, Vek3Enum::SHOW_COUNTDOWN, Vek3Enum::SHOW_GROUP, Vek3Enum::SHOW_FORERUNNER})
        QTest::addRow("single start, mode %d", mode) << "SI" << 1 << mode << S + DELAY;
    // These modes have no running time for a single start: the slot must stay unused, not be armed
    // with some default reference.
    for (int mode : {Vek3Enum::SHOW_RIDUZOREV, Vek3Enum::SHOW_GAP, Vek3Enum::NO_DISPLAY_MODE})
        QTest::addRow("single start, mode %d shows none", mode) << "SI" << 1 << mode << NOTHING;
    QTest::newRow("simple stopwatch, with both offsets") << "SS" << 1 << run << S + 300 + DELAY;
    // The same mode that shows nothing for a single start still runs here, so the mode check does
    // not apply to the stopwatch.
    QTest::newRow("simple stopwatch, in any mode") << "SS" << 1 << int(Vek3Enum::SHOW_GAP) << S + 300 + DELAY;
    QTest::newRow("simple stopwatch, its countdown too") << "SS countdown" << 1 << run << S + 300 + DELAY;
    QTest::newRow("swimming heat") << "SW" << 1 << run << S + DELAY;
    QTest::newRow("dual timer, the earlier lane") << "DT" << 1 << run << S + DELAY;
    QTest::newRow("dual timer, total less lane B's offset") << "DT" << 1 << total << S + DELAY - 9000;
    QTest::newRow("parallel slalom, a tie: lane R's offset") << "PS" << 1 << total << S + DELAY - 7000;
    QTest::newRow("training light, highest entry shown") << "TL" << 1 << run << S + DELAY;
    QTest::newRow("vintage-cars training, entry 59") << "VT" << 1 << run << S + DELAY;
    QTest::newRow("show jumping") << "SJ" << 1 << run << S + DELAY;
    // The countdown is in seconds and a second is 50000 ticks, so the origin moves back by 45 *
    // 50000 = 2250000 ticks.
    QTest::newRow("show jumping, from its countdown") << "SJ countdown" << 1 << run << S - 45 * 50000 + DELAY;
    // Run 101 selects the second phase's start and countdown: S + 77 - 500000 + 2500.
    QTest::newRow("show jumping, second phase from its countdown") << "SJ" << 101 << run << S + 77 - 10 * 50000 + DELAY;
    QTest::newRow("show jumping, less the phase offset") << "SJ phase" << 1 << run << S + DELAY - 12345;
    QTest::newRow("show jumping, phase offset in any mode") << "SJ phase" << 1 << int(Vek3Enum::SHOW_GAP)
                                                            << S + DELAY - 12345;
    // Together with the row above it pins the condition: in run 1 the phase offset gives a running
    // time even in SHOW_GAP, in run 0 it does not and the mode's usual answer, none, stands.
    QTest::newRow("show jumping, no phase offset in run 0") << "SJ phase" << 0 << int(Vek3Enum::SHOW_GAP) << NOTHING;
}

void TestRunningTime::countsFromTheStartOnCourse()
{
    QFETCH(QString, program);
    QFETCH(int, run);
    QFETCH(int, mode);
    QFETCH(qint64, reference);
    // The test supplies the ticks, so the slot stays as it was armed while it is inspected. The
    // handler is local and is gone before cleanup frees the program.
    CyclicHandler handler(CyclicHandler::TickSource::Caller);
    placeOnCourse(program);
    // The run matters only while the slot is being armed.
    race().setCurrentRun(run);
    handler.enableRunningTimeCyclicEvent(Vek3Enum::DisplayMode(mode), false);
    // Put back before the first comparison, because a failing QCOMPARE leaves the function at once
    // and would hand the changed run to the next row.
    race().setCurrentRun(1);

    const boost::optional<unsigned> slot = handler.cyclicEvent(CyclicHandler::RUNNING_TIME_EVENT);
    if (reference == NOTHING) {
        QCOMPARE(slot, boost::none);
        return;
    }
    // The running time has a fixed slot, number 15, which the later tests read directly.
    QCOMPARE(slot, boost::optional<unsigned>(15u));
    const CyclicHandler::SlotRecord record = handler.slotRecord(*slot);
    QCOMPARE(record.referenceTime, reference);
    // From here on the values are the same for every program; only the reference depends on who is
    // on course.
    QCOMPARE(record.startTime, qint64(0));
    QCOMPARE(record.period, 100u);
    QCOMPARE(record.window, qint64(5000));
}

void TestRunningTime::addEvent(const EventPtr &stored, int logicalChannel)
{
    // A fresh id per event keeps the stored rows apart; the race id ties them to the open race.
    stored->setidEvent(m_openRace->app().generateGUID());
    stored->setidRace(race().race());
    stored->setRowIndex(++m_rowIndex);
    stored->setLogicalChannel(logicalChannel);
    // Fixed for all events stored here; the logical channel is what the caller chooses.
    stored->setPhysicalChannel(Vek3Enum::QAUX_LINE);
    Biz::EventsBiz().add(stored);
}

void TestRunningTime::showJumpingTakesTheAuxPassage_data()
{
    QTest::addColumn<bool>("fromCountdown");
    QTest::addColumn<qint64>("auxReference");
    QTest::addColumn<qint64>("auxTicks");
    QTest::addColumn<qint64>("auxFlag");
    QTest::addColumn<qint64>("reference");

    // A flag bit that takes a passage out of consideration even when the aux flag is set beside
    // it.
    const qint64 annulled = 32;
    // One second after the start, so the passage replaces it as the origin.
    QTest::newRow("a later aux passage") << false << qint64(1) << S + 50000 << AUX_FLAG << S + 50000 + DELAY;
    // Ten ticks before the start: without a countdown an aux passage must be later than the start
    // to replace it.
    QTest::newRow("an earlier one: the start stays") << false << qint64(1) << S - 10 << AUX_FLAG << S + DELAY;
    // The same passage as in the row above, but the start now carries the aux flag, and that lifts
    // the condition that the passage be later.
    QTest::newRow("after a countdown, any aux passage")
        << true << qint64(1) << S - 10 << AUX_FLAG << S - 10 + DELAY;
    QTest::newRow("annulled aux passage") << false << qint64(1) << S + 50000 << (AUX_FLAG | annulled) << S + DELAY;
    QTest::newRow("aux line without the aux flag") << false << qint64(1) << S + 50000 << qint64(0) << S + DELAY;
    // The stored passage is a valid one; without a reference on the athlete it is not used.
    QTest::newRow("no aux reference") << false << qint64(0) << S + 50000 << AUX_FLAG << S + DELAY;
}

void TestRunningTime::showJumpingTakesTheAuxPassage()
{
    QFETCH(bool, fromCountdown);
    QFETCH(qint64, auxReference);
    QFETCH(qint64, auxTicks);
    QFETCH(qint64, auxFlag);
    QFETCH(qint64, reference);
    placeOnCourse(fromCountdown ? QStringLiteral("SJ countdown") : QStringLiteral("SJ"));
    // With no seconds to take off, the countdown case also starts at S. The rows then differ only
    // in whether the aux passage is accepted.
    m_showJumping->countdown = 0;
    // onCourse is filled by placeOnCourse, so this has to come after it.
    m_showJumping->onCourse->auxReference = auxReference;
    addEvent(passage(auxTicks, auxFlag), Vek3Enum::QAUX);
    // Valid and later than every aux passage under test; if the run were ignored, the reference
    // would become S + 60000 + DELAY.
    addEvent(passage(S + 60000, AUX_FLAG, 2), Vek3Enum::QAUX); // another run

    CyclicHandler handler(CyclicHandler::TickSource::Caller);
    handler.enableRunningTimeCyclicEvent(Vek3Enum::SHOW_MANCHE, false);
    QCOMPARE(handler.slotRecord(15).referenceTime, reference);
}

void TestRunningTime::refreshesThroughTheRaceProgram()
{
    // Declared before the handler, so it outlives it. Time moves only when the test advances it.
    SteppedTickClock clock(S);
    CyclicHandler handler(CyclicHandler::TickSource::Caller);
    handler.process();
    placeOnCourse(QStringLiteral("SS"));
    race().runningTimeFlags[0] = true;
    QSemaphore shown;
    // The direct connection runs the lambda on the emitting thread. A queued one would never be
    // delivered, since this thread blocks on the semaphore without running an event loop.
    connect(m_simpleStopwatch.get(), &PrgSimpleStopwatch::allTimesChanged, this,
            [&shown](const QString &, const QString &) { shown.release(); }, Qt::DirectConnection);
    handler.enableRunningTimeCyclicEvent(Vek3Enum::SHOW_MANCHE, false);
    // Once 50 ms after the start: one refresh in these 80 ms.
    for (int tick = 0; tick < 8; ++tick) {
        // 500 ticks are 10 ms. The reference is S + 300 + 2500 = S + 2800, so the sixth step, at S
        // + 3000, is the first to pass it; the loop ends at S + 4000.
        clock.advance(500);
        handler.handleCyclicEvents();
    }
    // Waits instead of testing at once, so a refresh that is delivered from another thread is
    // still counted.
    QVERIFY(shown.tryAcquire(1, WAIT_MS));
    handler.stopRunningTime();
    QCOMPARE(handler.cyclicEvent(CyclicHandler::RUNNING_TIME_EVENT), boost::none);
    handler.quitHandler();
    race().runningTimeFlags[0] = false;
    // One release was taken above, so zero left means exactly one refresh. It is read after the
    // handler has quit, so that a late second one would be included.
    QCOMPARE(shown.available(), 0);
}

void TestRunningTime::leavesTheSameReferenceRunning()
{
    SteppedTickClock clock(S);
    CyclicHandler handler(CyclicHandler::TickSource::Caller);
    placeOnCourse(QStringLiteral("SI"));
    // Nothing is armed yet, so onlyIfChanged does not hold this first request back.
    handler.enableRunningTimeCyclicEvent(Vek3Enum::SHOW_MANCHE, true);
    // Only 10 ms on, before the reference at S + 2500, so the slot leaves ARMED without reaching
    // its first refresh. The state then serves as a witness: any restart would show as ARMED
    // again.
    clock.advance(500);
    handler.handleCyclicEvents();
    QCOMPARE(handler.slotRecord(15).state, int(CyclicHandler::WAITING_FOR_PHASE));

    handler.enableRunningTimeCyclicEvent(Vek3Enum::SHOW_MANCHE, true);
    QCOMPARE(handler.slotRecord(15).state, int(CyclicHandler::WAITING_FOR_PHASE));
    // Asked without onlyIfChanged, it starts again.
    handler.enableRunningTimeCyclicEvent(Vek3Enum::SHOW_MANCHE, false);
    QCOMPARE(handler.slotRecord(15).state, int(CyclicHandler::ARMED));
    // Moves the slot out of ARMED once more; otherwise the ARMED check after the next athlete
    // would pass even if nothing had been restarted.
    clock.advance(500);
    handler.handleCyclicEvents();
    // Another athlete starts: a new reference.
    m_singleStart->onCourse.startEvent = passage(S + 1000);
    // onlyIfChanged is set again, so the restart is due to the new reference alone, 1000 ticks
    // later than before.
    handler.enableRunningTimeCyclicEvent(Vek3Enum::SHOW_MANCHE, true);
    QCOMPARE(handler.slotRecord(15).state, int(CyclicHandler::ARMED));
    QCOMPARE(handler.slotRecord(15).referenceTime, S + 1000 + DELAY);
    // The new reference replaces the old one in the same slot and does not take a second.
    QCOMPARE(handler.cyclicEvent(CyclicHandler::RUNNING_TIME_EVENT), boost::optional<unsigned>(15u));
}

template struct DravoTest::Registration<TestRunningTime>;

#include "tst_runningtime.moc"
