// The timing programs' rules of the dispatch, one table row per case: the
// single-start edit menu, direct stores and skips, the parallel slalom's
// lanes, starts taken as stops, the hippodrome sequence, the judges'
// keypad, the start light's false starts, swimming laps, the dual timer's
// lanes, the serial link's running-time ports and radio inputs without bib.
// The intake worker is driven directly on the test's thread; a race is open
// on a real race file and journal, and its program objects are the test's.

#include "testmain.h"

#include "intakefixture.h"

#include "app/application.h"
#include "app/queuemessage.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "biz/eventsbiz.h"
#include "boards/runningdisplayboard.h"
#include "devices/sema.h"
#include "devices/systemhw.h"
#include "entities/dualtimeritem.h"
#include "entities/group.h"
#include "entities/groupbib.h"
#include "entities/race.h"
#include "entities/sienum.h"
#include "entities/swenum.h"
#include "entities/vek3enum.h"
#include "intake/handleevents.h"
#include "intake/raweventslistmodel.h"
#include "links/serial.h"
#include "models/dualtimeritemslistmodelex.h"
#include "models/eventslistmodelex.h"
#include "models/eventflagbits.h"
#include "models/groupslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/resultslistmodel.h"
#include "printouts/printer.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "programs/parallelslalom/parallelslalomthread.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "programs/showjumping/prgshowjumping.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/simplestopwatch/simplestopwatchthread.h"
#include "programs/singlestart/lapthread.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/singlestart/startthread.h"
#include "programs/singlestart/setdata.h"
#include "programs/singlestart/stopthread.h"
#include "programs/swimming/prgswimming.h"
#include "programs/swimming/swimmingthread.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using IntakeTest::EventPtr;
using IntakeTest::IntakeFixture;

namespace {

// Program type codes for setProgramType. The setups below set the code and lend the program object
// to the race in one go, because the rules under test depend on both.
constexpr int SINGLE_START = 0;
constexpr int SIMPLE_STOPWATCH = 2;
constexpr int PARALLEL_SLALOM = 3;
constexpr int SHOW_JUMPING = 4;
constexpr int SWIMMING = 5;
constexpr int DUAL_TIMER = 6;
// Beep tones as the recorder reports them. In the cases below a directly stored stop gives LOW, a
// lap gives MEDIUM, and a judge's entry or a radio start or stop skipped under the filter gives
// HIGH.
constexpr int HIGH = 1250;
constexpr int MEDIUM = 1000;
constexpr int LOW = 750;
// The outcome strings print logical channels as numbers: this one reads 65535 there, and the
// generic lap below reads 65526. The start is 0 and numbered laps are their own number.
constexpr int STOP = Vek3Enum::QSTOP;
constexpr int GENERIC_LAP = Vek3Enum::QLAP_GENERIC;
// The first physical channel the tests map to the logical channels they feed.
constexpr int FIRST_TEST_INPUT = 40;

// A program that takes no part: every question gets its neutral answer.
class NoProgram : public TimingProgram
{
public:
    // Only these two are overridden, with empty bodies. The other answers are those TimingProgram
    // itself gives, so a new question added to the base class needs a neutral default there for
    // this class to stay neutral.
    void applyRaceConfiguration() override {}
    void printHeader(bool) override {}
};

// The program objects of one test, owned by it and handed to the race.
struct Scene
{
    // The dual timer and the results list get the race when they are built, so init makes a scene
    // only once the race is open. The race later holds plain pointers to these members, which is
    // why cleanup detaches them before it destroys the scene.
    explicit Scene(RunningRace *race)
        : dualTimer(race)
        , results(race)
    {
    }

    PrgSingleStart singleStart;
    StartThread start;
    LapThread lap;
    StopThread stop;
    PrgParallelSlalom slalom;
    ParallelSlalomThread slalomWorker;
    PrgSimpleStopwatch stopwatch;
    // Takes the address of the stopwatch, so it has to stay declared after it: members are built
    // in declaration order and destroyed in reverse, and the worker then never outlives its
    // program.
    SimpleStopwatchThread stopwatchWorker{&stopwatch};
    PrgShowJumping showJumping;
    PrgSwimming swimming;
    SwimmingThread swimmingWorker;
    PrgDualTimer dualTimer;
    NoProgram none;
    Sema sema;
    RunningDisplayboard board;
    ResultsListModel results;
    // Null unless a test needs groups; the group lap test builds it with its own loader and points
    // the race at it.
    std::unique_ptr<GroupsListModelEx> groups;
};

using ProgramSetup = std::function<void(Scene &, RunningRace &)>;

// The single-start program as a row sets it up: its edit menu, its workers'
// typed numbers and runs, and the race's current run.
struct SingleStart
{
    // The defaults describe a program that is running, not in its edit menu, with no number typed
    // and run 1 throughout. A row changes only what its case is about, so changing a default here
    // changes the meaning of many rows.
    int autoSkip = SIEnum::NO_AUTOSKIP;
    bool inEdit = false;
    bool exited = false;
    int editNumber = 0;
    // Which lines the edit menu's number is meant for. With 0 a stop takes the number; with 2 the
    // number is for the lap line and a stop is left without bib.
    int editLines = 0;
    int stopTyped = 0;
    int stopRun = 1;
    // A typed number is free while its flag is false. The intake may take a free number once and
    // then sets the flag; a stop that finds it already set is skipped in the semi-automatic case
    // below.
    bool stopUsed = false;
    int startTyped = 0;
    int startRun = 1;
    bool startUsed = false;
    int lapTyped = 0;
    bool lapUsed = false;
    int lapMode = 0;
    int currentRun = 1;
};

// Works in two stages. The change runs at once, while the table is being built, on a SingleStart
// with default values; the returned function copies those values into the scene later, when the
// row runs. The scene cannot be filled earlier, because init makes a new one for each row after
// the table exists.
ProgramSetup singleStart(const std::function<void(SingleStart &)> &change)
{
    SingleStart s;
    change(s);
    // The settings are captured by value because the local they come from is gone when the row
    // runs.
    return [s](Scene &scene, RunningRace &race) {
        race.setProgramType(SINGLE_START);
        // The race reaches the program both through its own pointer and through the lent program.
        // Both are set here and both are undone in cleanup.
        race.prgSingleStart = &scene.singleStart;
        race.lendProgram(&scene.singleStart);
        PrgSingleStart &program = scene.singleStart;
        // Through the gate the intake reads them under, as init sets its own.
        PrgSingleStart::Workers lines;
        lines.start = &scene.start;
        lines.lap = &scene.lap;
        lines.stop = &scene.stop;
        program.setWorkers(lines);
        program.autoSkip = s.autoSkip;
        program.isInEdit = s.inEdit;
        program.numberInEditMenu = s.editNumber;
        program.flagInEditMenu = s.editLines;
        program.lapMode = s.lapMode;
        // With the program left, a free typed number lets the intake store an input directly; with
        // the program still on screen the same input goes to a buffer. The two stop rows for
        // autoskip 2 with a free number differ in this flag alone.
        race.setIsExitProgram(s.exited);
        race.setCurrentRun(s.currentRun);
        scene.stop.stopNumber = s.stopTyped;
        scene.stop.stopRun = s.stopRun;
        scene.stop.storedByIntake = s.stopUsed;
        scene.start.startNumber = s.startTyped;
        scene.start.startRun = s.startRun;
        scene.start.intakeMark = s.startUsed;
        scene.lap.typedNumber = s.lapTyped;
        scene.lap.isTypedNumberUsed = s.lapUsed;
    };
}

// A passage the race already holds: bib, run, logical channel.
struct Passage
{
    int bib;
    int run;
    int logical;
};

// Writes a passage as bib/run channel: bib 7 in run 1 on the stop line becomes "7/1 65535".
QString describe(const EventPtr &event)
{
    return QStringLiteral("%1/%2 %3").arg(event->getBibNumber()).arg(event->getRun()).arg(event->getLogicalChannel());
}

// What became of one input: the buffers it entered ("B1 65535 bib 7"), the
// passages stored ("stored 7/1 65535") or skipped ("skip #/1 65535"); else
// "settled" (its row confirmed), "journaled" or "dropped".
struct Snapshot
{
    // Event count of each buffer. In the outcomes B0 receives starts, B1 stops, B2 laps, and B3
    // radio laps waiting on a locked line.
    std::array<int, Application::RAW_EVENTS_BUFFER_COUNT> buffers{};
    // Ids rather than a count, so that outcome can pick out exactly the events that were not there
    // before, including when the test stored passages beforehand.
    QSet<QString> stored;
    int rows = 0;
    int confirmed = 0;

    // Reads the buffers, the stored events and the journal in one go. feed takes one snapshot
    // before the input, and outcome takes a second one after it to compare the journal counts.
    static Snapshot take(const QString &idRace)
    {
        Snapshot s;
        for (int n = 0; n < Application::RAW_EVENTS_BUFFER_COUNT; ++n)
            s.buffers[std::size_t(n)] = RawEventsListModel::eventCount(n);
        s.stored = IntakeTest::idsOf(IntakeFixture::storedEvents(idRace));
        const auto rows = IntakeFixture::journalRows();
        s.rows = rows.size();
        s.confirmed = IntakeTest::confirmedCount(rows);
        return s;
    }

    // Looks for traces of the input from the most to the least specific: buffers that grew, then
    // newly stored events, and only if neither shows anything, the journal. It assumes that one
    // input was handled since the snapshot. Several traces are joined with "; ", so an input that
    // was both buffered and stored cannot pass for one that was only stored.
    static QString outcome(const Snapshot &before, const QString &idRace)
    {
        QStringList parts;
        for (int n = 0; n < Application::RAW_EVENTS_BUFFER_COUNT; ++n) {
            const RawEventsListModel *buffer = applicationPointer->getRawEventsModel(n);
            // A buffer that grew is described by its last event, which relies on new events being
            // added at the end. A second event added to the same buffer would not show up
            // separately.
            if (buffer->count() > before.buffers[std::size_t(n)]) {
                const EventPtr event = buffer->eventAt(buffer->count() - 1);
                parts << QStringLiteral("B%1 %2 bib %3")
                             .arg(n)
                             .arg(event->getLogicalChannel())
                             .arg(event->getBibNumber());
            }
        }
        for (const EventPtr &event : IntakeFixture::storedEvents(idRace)) {
            if (before.stored.contains(event->getidEvent().toString()))
                continue;
            // A skip's bib is the race's next skip number, not the input's.
            const bool skipped = event->getFlag() & Vek3Enum::QSKIPPED;
            parts << (skipped ? QStringLiteral("skip #/%1 %2").arg(event->getRun()).arg(event->getLogicalChannel())
                              : QStringLiteral("stored %1").arg(describe(event)));
        }
        if (!parts.isEmpty())
            return parts.join(QStringLiteral("; "));
        const Snapshot now = take(idRace);
        // A new row that is confirmed reads "settled", and a new row still open reads "journaled".
        // If the journal has no new row at all, the input left no trace and reads "dropped", as
        // the judges' keypad entries do.
        if (now.rows > before.rows)
            return now.confirmed > before.confirmed ? QStringLiteral("settled") : QStringLiteral("journaled");
        return QStringLiteral("dropped");
    }
};

} // namespace

// The tables hold these two types as columns, which QFETCH reads back by type. The macro
// specialises a Qt template, so it has to stand outside the anonymous namespace above.
Q_DECLARE_METATYPE(ProgramSetup)
Q_DECLARE_METATYPE(QVector<Passage>)

class TestIntakePrograms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void singleStartRules_data();
    void singleStartRules();
    void lapAtTheGroupsTotalIsTheStop_data();
    void lapAtTheGroupsTotalIsTheStop();
    void directStopIsReportedAndPostedToTheStopWorker();
    void directStartShowsTheNextBib_data();
    void directStartShowsTheNextBib();
    void rulesOfTheOtherPrograms_data();
    void rulesOfTheOtherPrograms();
    void judgesKeypad();
    void swimmingLapsOfARunningHeat();
    void climbingBeepsOnlyTheLapsItsWorkerAsks();
    void dualTimerLanes_data();
    void dualTimerLanes();
    void serialRunningTimePorts_data();
    void serialRunningTimePorts();
    void cronoCutRoundsTheStartOfASerialRunningTime();
    void radioInputsWithoutBibUnderTheFilter_data();
    void radioInputsWithoutBibUnderTheFilter();

private:
    // Feeds one input of logical channel with bib (0: none), its ticks after
    // the test's base; answers what became of it.
    QString feed(int logical, int bib = 0, qint64 after = 0, boost::optional<int> physical = boost::none);
    void hold(const QVector<Passage> &passages);
    void setRaceKey(const QString &key, const QString &text);

    // Lives for the whole test class, with one race for all cases. The intake and the scene below
    // are made anew for each case.
    std::unique_ptr<IntakeFixture> m_fixture;
    std::unique_ptr<HandleEvents> m_intake;
    std::unique_ptr<Scene> m_scene;
    // Logical channel to the physical channel that feed has given it in this case, handed out from
    // 40 upwards in order of first use.
    QMap<int, int> m_inputs;
    // Time in ticks that the offsets passed to feed are added to. It is set once, so cases share
    // it and depend on cleanup to remove the events of the case before.
    qint64 m_base = 0;
    // Set when a case has written a race parameter to the race file; cleanup then writes the
    // values back and reloads them. Without it the setting would stay on for later cases.
    bool m_raceKeysChanged = false;
    // The race's own objects, set aside while a test puts its scene in their place.
    struct OwnObjects
    {
        // init fills this struct by position. The first three members have the same type, so
        // swapping them would still compile and would hand the race back the wrong program.
        PrgSingleStart *psegStart = nullptr;
        PrgSingleStart *singleStart = nullptr;
        PrgSingleStart *groupStart = nullptr;
        RunningDisplayboard *displayboard = nullptr;
        ResultsListModel *results = nullptr;
        GroupsListModelEx *groups = nullptr;
        Sema *sema = nullptr;
    } m_own;
};

void TestIntakePrograms::initTestCase()
{
    m_fixture = std::make_unique<IntakeFixture>();
    m_fixture->createRace();
    // The base lies one hour ahead of the clock, 3600 times QSEC1. Held passages are stored
    // 1000000 ticks before it, and the keypad test feeds an input 5000 ticks before it.
    m_base = DateTime::toOptionalTicks(true, DateTime::getDateTime() + 3600LL * DateTime::QSEC1).get();
}

void TestIntakePrograms::cleanupTestCase()
{
    m_fixture.reset();
}

void TestIntakePrograms::init()
{
    // The race may be closed at this point, and everything below dereferences it. When reopening
    // fails, QVERIFY returns from init before that happens.
    if (!m_fixture->race())
        QVERIFY(m_fixture->reopenRace());
    RunningRace &race = *m_fixture->race();
    // The rows put their own parts (the groups model) in the race's place,
    // which a ranking calculation reads on its own thread: the race ranks
    // nothing meanwhile.
    for (RankingsListModelEx *rankings : {race.rankingModel, race.realTimeRankingModel}) {
        if (rankings)
            rankings->closeThread();
    }
    // Saved before the following lines clear the pointers; cleanup puts the same objects back.
    // Reversing the two steps would save nulls.
    m_own = {race.prgPsegStart, race.prgSingleStart, race.prgGroupStart, race.displayboard,
             race.resultsModel, race.groupsModel, race.sema};
    race.prgPsegStart = race.prgSingleStart = race.prgGroupStart = nullptr;
    race.groupsModel = nullptr;
    race.sema = nullptr;
    m_scene = std::make_unique<Scene>(m_fixture->race());
    // A type that answers no to every question of the intake, so a case that sets no type of its
    // own runs without program rules.
    race.setProgramType(SIMPLE_STOPWATCH);
    // In place of the race's own program: one that takes no part.
    race.lendProgram(&m_scene->none);
    race.setIsExitProgram(false);
    race.setCurrentRun(1);
    race.displayboard = &m_scene->board;
    race.resultsModel = &m_scene->results;
    // The numbering starts again at 40 for each case. The hippodrome rows rely on it: their course
    // names channels 40 and 41, and the first channel they feed must get 40.
    m_inputs.clear();
    // Made last, with the race already pointing at the scene. The later calls to putRawEvent run
    // on this thread, so their effects can be checked as soon as feed returns.
    m_intake = std::make_unique<HandleEvents>();
    m_intake->process();
}

// Undoes init in a fixed order: the race lets go of the scene, changed parameters are written
// back, the race gets its own objects again, and only then are the intake and the scene destroyed.
// Destroying the scene earlier would leave the race with dangling pointers.
void TestIntakePrograms::cleanup()
{
    RunningRace &race = *m_fixture->race();
    race.lendProgram(nullptr);
    race.prgSingleStart = nullptr;
    race.prgParallelSlalom = nullptr;
    race.prgSimpleStopwatch = nullptr;
    race.prgShowJumping = nullptr;
    race.prgSwimming = nullptr;
    race.prgDualTimer = nullptr;
    race.sema = nullptr;
    race.displayboard = nullptr;
    race.resultsModel = nullptr;
    race.groupsModel = nullptr;
    // The locked-line flags belong to the race and the hardware object, which outlive the case. If
    // they stayed set, the next case's lap would wait in the locked buffer.
    race.lineStatusLap.clear();
    race.lineStatusStop.clear();
    m_fixture->app().systemHw()->setLineStatusLapLocked(false);
    // Only these three keys are put back, each to "0". A case that changes another key has to add
    // it to this list.
    if (m_raceKeysChanged) {
        for (const char *key : {"IsOrlemFilterEnabled", "IsCronoCut", "LapToBeStop"})
            race.saveValue(QString::fromLatin1(key), QStringLiteral("0"));
        race.loadRunningRaceParameters(race.getIdRace(), false);
        // The single-start parameters are loaded with the scene's program in the race's pointer,
        // as the group lap test loads them. The pointer is cleared again right after, and this
        // must happen while the scene still exists.
        race.prgSingleStart = &m_scene->singleStart;
        race.loadSingleStartParameters(race.getIdRace());
        race.prgSingleStart = nullptr;
        m_raceKeysChanged = false;
    }
    race.prgPsegStart = m_own.psegStart;
    race.prgSingleStart = m_own.singleStart;
    race.prgGroupStart = m_own.groupStart;
    race.displayboard = m_own.displayboard;
    race.resultsModel = m_own.results;
    race.groupsModel = m_own.groups;
    race.sema = m_own.sema;
    m_intake.reset();
    m_scene.reset();
    // The dual timer cases start these timers, and they belong to the application, not to the
    // scene. A timer 7 left running would make the next lane case do nothing.
    for (int timer : {7, 10, 11, 12, 13})
        m_fixture->app().softwareTimer(timer).stop();
    // Buffers and journal have to be empty before the next case, since the checks there compare
    // the total of unconfirmed rows with the total of buffered events.
    IntakeTest::clearBuffersAndJournal();
    // The events model keeps no deletes: start the next case on an empty list.
    Biz::EventsBiz().clear();
    m_fixture->race()->eventsModel->refresh();
    // Takes messages from queues 2 and 3 until both are empty. Tests check that nothing was
    // posted, so a message left over from an earlier case would fail them.
    while (Utils::takeMessage(2, 0) || Utils::takeMessage(3, 0)) {
    }
}

// Plays the part of the caller of the intake for one input: builds the event and its journal row,
// puts them through the rules and compares the state before and after. Held passages, program
// setup and locks must be in place before the call.
QString TestIntakePrograms::feed(int logical, int bib, qint64 after, boost::optional<int> physical)
{
    RunningRace &race = *m_fixture->race();
    // Without a physical channel the logical one gets a test input and is mapped to it. A caller
    // that passes a physical channel relies on the mapping already in the race, or inserts it
    // first.
    if (!physical) {
        // The same logical channel keeps its input within a case: feeding 3, 4 and 3 again uses
        // inputs 40, 41 and 40.
        if (!m_inputs.contains(logical))
            m_inputs.insert(logical, FIRST_TEST_INPUT + m_inputs.size());
        physical = m_inputs.value(logical);
        race.physic2logic.insert(*physical, uint(logical));
    }
    // The rules, not the hold-off, decide here.
    race.holdoffTimes.insert(*physical, 0);
    // Has to come before putRawEvent and after any held passages were stored; otherwise those
    // passages would be reported as the outcome of this input.
    const Snapshot before = Snapshot::take(m_fixture->idRace());
    auto event = EventPtr::create(QVariant(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    // The event gets only its physical channel. The intake finds the logical one through the
    // race's map, which is why the map is filled above.
    event->setidRace(race.race());
    event->setTicks(boost::optional<qint64>(m_base + after));
    event->setPhysicalChannel(*physical);
    event->setBibNumber(bib);
    // Row and event stand for the same input, so they share id, time, bib and physical channel.
    auto row = IntakeTest::journalRow(m_fixture->idRace(), *physical, HandleEvents::EDGE_FALLING_FLAG, m_base + after);
    row->setidEvent(event->getidEvent());
    row->setBibNumber(bib);
    // On false the row is left to the caller, so it is confirmed here. Without this step an input
    // that nothing waits for would stay unconfirmed and upset the checks that match open rows with
    // buffered events.
    if (!m_intake->putRawEvent(event, row, false, false, false))
        m_intake->confirmEvent(row);
    return Snapshot::outcome(before, m_fixture->idRace());
}

// Stores passages the race is to hold before the input comes. They lie 1000000 ticks before the
// base, so they are older than the input, and they go through the events model that the rules
// consult for held starts, laps and stops.
void TestIntakePrograms::hold(const QVector<Passage> &passages)
{
    EventsListModelEx &events = *m_fixture->race()->eventsModel;
    for (const Passage &passage : passages) {
        auto event = EventPtr::create(QVariant(QUuid::createUuid().toString(QUuid::WithoutBraces)));
        event->setidRace(m_fixture->race()->race());
        event->setTicks(boost::optional<qint64>(m_base - 1000000));
        event->setPhysicalChannel(Vek3Enum::QSTOP_KEY);
        // True for laps from 1 to QMAX_LAP_NUMBER. A held start (0) and a held stop (65535) fall
        // outside the range and are stored without the lap bit.
        event->setLogicalChannel(passage.logical);
        // A lap is stored with its line's bit, as the intake stores it.
        const bool lap = passage.logical > 0 && passage.logical <= Vek3Enum::QMAX_LAP_NUMBER;
        events.storeEvent(passage.bib, event, passage.run, lap ? EventBits::LAP_BIT_FLAG : 0);
    }
}

// Writes the parameter to the race file and loads the race's parameters again, so that the setting
// takes effect as if read from the file. A failed save ends only this helper, not the test that
// called it. Keys changed here must also be in cleanup's list.
void TestIntakePrograms::setRaceKey(const QString &key, const QString &text)
{
    RunningRace &race = *m_fixture->race();
    QVERIFY(race.saveValue(key, text));
    race.loadRunningRaceParameters(race.getIdRace(), false);
    m_raceKeysChanged = true;
}

// Each row gives setup, held passages, channel, bib, outcome and the typed numbers afterwards.
// Neighbouring rows often differ in one setting only, and that setting is what decides the case.
// In the last column "7u 0 0" means that stop number 7 was used and that no lap or start number is
// typed.
void TestIntakePrograms::singleStartRules_data()
{
    QTest::addColumn<ProgramSetup>("setup");
    QTest::addColumn<QVector<Passage>>("held");
    QTest::addColumn<int>("logical");
    QTest::addColumn<int>("bib");
    QTest::addColumn<QString>("outcome");
    // The workers' typed numbers after the input: "stop lap start" as number
    // and used flag ("7u": 7, used).
    QTest::addColumn<QString>("typed");

    const QVector<Passage> none;
    // --- the stop line
    QTest::newRow("stop: the edit menu's bib, stored directly in edit")
        << singleStart([](SingleStart &s) { s.inEdit = true; s.editNumber = 12; s.stopTyped = 7; })
        << none << STOP << 0 << "stored 12/1 65535" << "7 0 0";
    QTest::newRow("stop: an edit menu for the lap line only leaves the stop without bib, skipped in edit")
        << singleStart([](SingleStart &s) { s.inEdit = true; s.editNumber = 12; s.editLines = 2; })
        << none << STOP << 0 << "skip #/1 65535" << "0 0 0";
    QTest::newRow("stop: program left, no autoskip, the typed number's own stop stored with it")
        << singleStart([](SingleStart &s) { s.exited = true; s.stopTyped = 7; s.stopRun = 2; })
        << none << STOP << 7 << "stored 7/2 65535" << "7u 0 0";
    QTest::newRow("stop: no autoskip in the program: buffered, the typed number used")
        << singleStart([](SingleStart &s) { s.stopTyped = 7; }) << none << STOP << 0 << "B1 65535 bib 0"
        << "7u 0 0";
    QTest::newRow("stop: autoskip 1 skips every stop")
        << singleStart([](SingleStart &s) { s.autoSkip = SIEnum::SKIP_AUTO; s.stopTyped = 7; })
        << none << STOP << 5 << "skip #/1 65535" << "7 0 0";
    QTest::newRow("stop: autoskip 2, program left, a free typed number stores the stop")
        << singleStart([](SingleStart &s) { s.autoSkip = SIEnum::SKIP_SEMIAUTO; s.exited = true; s.stopTyped = 7; })
        << none << STOP << 0 << "stored 7/1 65535" << "7u 0 0";
    QTest::newRow("stop: autoskip 2, the typed number used: skipped")
        << singleStart([](SingleStart &s) {
               // The same case as the row before except that number 7 is already used, so no bib
               // is left for the stop.
               s.autoSkip = SIEnum::SKIP_SEMIAUTO;
               s.exited = true;
               s.stopTyped = 7;
               s.stopUsed = true;
           })
        << none << STOP << 0 << "skip #/1 65535" << "7u 0 0";
    QTest::newRow("stop: autoskip 2 in the program, a free typed number: buffered")
        << singleStart([](SingleStart &s) { s.autoSkip = SIEnum::SKIP_SEMIAUTO; s.stopTyped = 7; })
        << none << STOP << 0 << "B1 65535 bib 0" << "7u 0 0";
    // The input's own bib 9 is kept and the typed number 7 is not consumed, but the run still
    // comes from the typed run: the result is 9/3.
    QTest::newRow("stop: autoskip 3, a stop with bib stored in the typed run")
        << singleStart([](SingleStart &s) { s.autoSkip = SIEnum::SKIP_ALL; s.stopTyped = 7; s.stopRun = 3; })
        << none << STOP << 9 << "stored 9/3 65535" << "7 0 0";
    QTest::newRow("stop: autoskip 3, a stop without bib skipped")
        << singleStart([](SingleStart &s) { s.autoSkip = SIEnum::SKIP_ALL; }) << none << STOP << 0
        << "skip #/1 65535" << "0 0 0";
    QTest::newRow("stop: a stop the run already holds becomes a skip")
        << singleStart([](SingleStart &s) { s.autoSkip = SIEnum::SKIP_ALL; s.stopTyped = 7; })
        << QVector<Passage>{{9, 1, STOP}} << STOP << 9 << "skip #/1 65535" << "7 0 0";
    // Held passages count per run. Bib 9 has a stop in run 2, and this stop belongs to run 1, so
    // it is stored.
    QTest::newRow("stop: a stop of another run is no reason to skip")
        << singleStart([](SingleStart &s) { s.autoSkip = SIEnum::SKIP_ALL; s.stopTyped = 7; })
        << QVector<Passage>{{9, 2, STOP}} << STOP << 9 << "stored 9/1 65535" << "7 0 0";

    // --- the lap line
    QTest::newRow("lap: autoskip 3, a lap with bib stored")
        << singleStart([](SingleStart &s) { s.autoSkip = SIEnum::SKIP_ALL; s.stopTyped = 7; })
        << none << 1 << 9 << "stored 9/1 1" << "7 0 0";
    QTest::newRow("lap: the typed lap number's lap goes to the typed stop number, both used")
        << singleStart([](SingleStart &s) {
               // Lap number and stop number are both 7, so the lap is stored for bib 7. Afterwards
               // the lap number carries the used mark and the stop number is still free for the
               // athlete's stop.
               s.autoSkip = SIEnum::SKIP_SEMIAUTO;
               s.exited = true;
               s.stopTyped = 7;
               s.lapTyped = 7;
           })
        << none << 2 << 0 << "stored 7/1 2" << "7 7u 0";
    // Bib 9 holds lap 1 but no start in run 1, so it does not count as on course. The next row
    // adds the start and the same kind of input is stored.
    QTest::newRow("lap: a generic lap of an athlete not on course is skipped")
        << singleStart([](SingleStart &s) { s.autoSkip = SIEnum::SKIP_ALL; })
        << QVector<Passage>{{9, 1, 1}} << GENERIC_LAP << 9 << "skip #/1 65526" << "0 0 0";
    // With the start and laps 1 and 2 held, the generic lap becomes lap 3 and is stored under that
    // number instead of 65526.
    QTest::newRow("lap: a generic lap takes the next lap")
        << singleStart([](SingleStart &s) { s.autoSkip = SIEnum::SKIP_ALL; })
        << QVector<Passage>{{9, 1, 0}, {9, 1, 1}, {9, 1, 2}} << GENERIC_LAP << 9 << "stored 9/1 3" << "0 0 0";
    // The last possible lap is already held, so there is no next number to give; the skip keeps
    // the generic channel 65526.
    QTest::newRow("lap: a generic lap beyond the last lap is skipped")
        << singleStart([](SingleStart &s) { s.autoSkip = SIEnum::SKIP_ALL; })
        << QVector<Passage>{{9, 1, 0}, {9, 1, Vek3Enum::QMAX_LAP_NUMBER}} << GENERIC_LAP << 9 << "skip #/1 65526" << "0 0 0";
    QTest::newRow("lap: a lap the run already holds becomes a skip")
        << singleStart([](SingleStart &s) { s.autoSkip = SIEnum::SKIP_ALL; })
        << QVector<Passage>{{9, 1, 2}} << 2 << 9 << "skip #/1 2" << "0 0 0";
    QTest::newRow("lap: autoskip 1 skips a lap without bib")
        << singleStart([](SingleStart &s) { s.autoSkip = SIEnum::SKIP_AUTO; }) << none << 1 << 0 << "skip #/1 1"
        << "0 0 0";
    QTest::newRow("lap: autoskip 2, a free typed lap number in lap mode 1: buffered")
        << singleStart([](SingleStart &s) { s.autoSkip = SIEnum::SKIP_SEMIAUTO; s.lapTyped = 4; s.lapMode = 1; })
        << none << 1 << 0 << "B2 1 bib 0" << "0 4u 0";
    QTest::newRow("lap: autoskip 2, a free typed lap number in lap mode 0: skipped")
        << singleStart([](SingleStart &s) { s.autoSkip = SIEnum::SKIP_SEMIAUTO; s.lapTyped = 4; })
        << none << 1 << 0 << "skip #/1 1" << "0 4 0";

    // --- the start line
    QTest::newRow("start: autoskip 3 in a run: the typed start run")
        << singleStart([](SingleStart &s) { s.autoSkip = SIEnum::SKIP_ALL; s.startRun = 2; })
        << none << 0 << 9 << "stored 9/2 0" << "0 0 0";
    // While the current run is 0, the typed start run 5 is ignored. Bib 9 has starts in runs 1 and
    // 2, so this start goes to run 3.
    QTest::newRow("start: in run 0 the bib's next run")
        << singleStart([](SingleStart &s) { s.autoSkip = SIEnum::SKIP_ALL; s.currentRun = 0; s.startRun = 5; })
        << QVector<Passage>{{9, 1, 0}, {9, 2, 0}} << 0 << 9 << "stored 9/3 0" << "0 0 0";
    // The next run follows the highest run held, not the first free one: with a start in run 2
    // only, the result is run 3 although run 1 is empty.
    QTest::newRow("start: in run 0 a held start is no skip")
        << singleStart([](SingleStart &s) { s.autoSkip = SIEnum::SKIP_ALL; s.currentRun = 0; s.startRun = 2; })
        << QVector<Passage>{{9, 2, 0}} << 0 << 9 << "stored 9/3 0" << "0 0 0";
    QTest::newRow("start: a start the run already holds becomes a skip")
        << singleStart([](SingleStart &s) { s.autoSkip = SIEnum::SKIP_ALL; s.startRun = 2; })
        << QVector<Passage>{{9, 2, 0}} << 0 << 9 << "skip #/2 0" << "0 0 0";
    // A directly stored start consumes its number completely: 11 becomes 0 and the flag is set,
    // giving "0u". A buffered start, as in the last row, leaves the 11 in place and only sets the
    // flag.
    QTest::newRow("start: the typed start number, used and cleared")
        << singleStart([](SingleStart &s) { s.autoSkip = SIEnum::SKIP_SEMIAUTO; s.exited = true; s.startTyped = 11; })
        << none << 0 << 0 << "stored 11/1 0" << "0 0 0u";
    QTest::newRow("start: without bib in edit: skipped")
        << singleStart([](SingleStart &s) { s.inEdit = true; s.startRun = 4; }) << none << 0 << 0 << "skip #/4 0"
        << "0 0 0";
    QTest::newRow("start: no autoskip: buffered, the typed number used")
        << singleStart([](SingleStart &s) { s.startTyped = 11; }) << none << 0 << 0 << "B0 0 bib 0" << "0 0 11u";
}

// Runs one row: the scene is filled first, then the held passages are stored, then the input is
// fed. Besides the outcome it checks what the input did to the typed numbers, the edit menu's
// number and the journal.
void TestIntakePrograms::singleStartRules()
{
    QFETCH(ProgramSetup, setup);
    QFETCH(QVector<Passage>, held);
    QFETCH(int, logical);
    QFETCH(int, bib);
    QFETCH(QString, outcome);
    QFETCH(QString, typed);

    setup(*m_scene, *m_fixture->race());
    hold(held);
    // Read after the setup and before the input, as the value to expect when the number was not
    // taken.
    const int editNumber = m_scene->singleStart.numberInEditMenu;
    QCOMPARE(feed(logical, bib), outcome);
    const auto number = [](int value, bool used) { return QString::number(value) + (used ? "u" : ""); };
    const Scene &s = *m_scene;
    QCOMPARE(QStringLiteral("%1 %2 %3")
                 .arg(number(s.stop.stopNumber, s.stop.storedByIntake),
                      number(s.lap.typedNumber, s.lap.isTypedNumberUsed),
                      number(s.start.startNumber, s.start.intakeMark)),
             typed);
    // The edit menu's number is taken once, and only for its lines.
    const bool editNumberTaken = outcome.startsWith(QLatin1String("stored 12"));
    // A taken number is recognised by the stored bib 12, the edit bib the rows use. A row that
    // stores another edit bib needs this condition widened.
    QCOMPARE(int(s.singleStart.numberInEditMenu), editNumberTaken ? 0 : editNumber);
    // A passage settled here has its row confirmed; a buffered one waits.
    const auto rows = IntakeFixture::journalRows();
    // One open row for each buffered event: a row with outcome "B1 65535 bib 0" gives 1 on both
    // sides, a stored or skipped input 0 on both.
    QCOMPARE(IntakeTest::unconfirmedCount(rows), RawEventsListModel::totalEventCount());
}

// The race's lap count switches the rule on, and a group's own total then takes precedence for its
// bibs. With 3 in the race, bib 20 keeps lap 3 as a lap because its group runs 5; with 0 in the
// race, lap 5 of the same bib stays a lap as well.
void TestIntakePrograms::lapAtTheGroupsTotalIsTheStop_data()
{
    QTest::addColumn<QString>("lapToBeStop");
    QTest::addColumn<int>("lap");
    QTest::addColumn<int>("bib");
    QTest::addColumn<QString>("outcome");

    // Bibs 20 to 29 form a group of 5 laps; other bibs have no group.
    QTest::newRow("no group: the race's lap count makes lap 3 the stop") << "3" << 3 << 9 << "stored 9/1 65535";
    QTest::newRow("no group: lap 2 stays a lap") << "3" << 2 << 9 << "stored 9/1 2";
    QTest::newRow("the group's own count: lap 3 stays a lap") << "3" << 3 << 20 << "stored 20/1 3";
    QTest::newRow("the group's own count: lap 5 is the stop") << "3" << 5 << 29 << "stored 29/1 65535";
    QTest::newRow("no lap count in the race: no stop") << "0" << 5 << 20 << "stored 20/1 5";
}

void TestIntakePrograms::lapAtTheGroupsTotalIsTheStop()
{
    QFETCH(QString, lapToBeStop);
    QFETCH(int, lap);
    QFETCH(int, bib);
    QFETCH(QString, outcome);

    RunningRace &race = *m_fixture->race();
    // The setup is built and applied in one statement. It has to come before the parameters are
    // loaded below, so that the race already points at the scene's program.
    singleStart([](SingleStart &s) { s.autoSkip = SIEnum::SKIP_ALL; })(*m_scene, race);
    QVERIFY(race.saveValue(QStringLiteral("LapToBeStop"), lapToBeStop));
    race.loadSingleStartParameters(race.getIdRace());
    m_raceKeysChanged = true;
    // Confirms that the saved text arrived as a number before the rule that depends on it is
    // tested.
    QCOMPARE(race.lapToBeStop(), lapToBeStop.toUInt());
    // The loader supplies one group without a database: bibs 20 to 29 in run 1 with 5 laps. The
    // rows use bibs 20 and 29, so both ends of the range are covered, and bib 9 stands for an
    // athlete outside it.
    m_scene->groups = std::make_unique<GroupsListModelEx>(&race, [] {
        auto range = Entities::EntityPtr<Entities::GroupBib>::create();
        range->setBibFrom(20);
        range->setBibTo(29);
        auto group = Entities::EntityPtr<Entities::Group>::create();
        group->setRun(1);
        group->setTotalLaps(boost::optional<qint64>(5));
        group->setGroupBibs({range});
        return Entities::EntityList<Entities::Group>{group};
    });
    race.groupsModel = m_scene->groups.get();

    QCOMPARE(feed(lap, bib), outcome);
}

// Follows one directly stored stop through everything it sets off: serial report, event printout,
// run result, beep and the message to the stop worker. A second input, a lap of another bib, then
// shows which of these a lap leaves out.
void TestIntakePrograms::directStopIsReportedAndPostedToTheStopWorker()
{
    Application &app = m_fixture->app();
    singleStart([](SingleStart &s) { s.autoSkip = SIEnum::SKIP_SEMIAUTO; s.exited = true; s.stopTyped = 7; })(
        *m_scene, *m_fixture->race());
    // Gives bib 7 a start in run 1, so that the stop completes a run and a run result for bib 7,
    // run 1 can be printed.
    hold({{7, 1, 0}});
    QSignalSpy sent(&app.serial()->announcer, &SerialAnnouncer::eventSent);
    QSignalSpy printed(app.printer(), &Printer::eventPrinted);
    QSignalSpy runResults(app.printer(), &Printer::runResultPrinted);
    QSignalSpy timeResults(app.printer(), &Printer::timeResultPrinted);
    IntakeTest::BeepRecorder beeps(app);

    QCOMPARE(feed(STOP, 0, 0), QStringLiteral("stored 7/1 65535"));
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.at(0).at(0).toBool(), true);
    QCOMPARE(sent.at(0).at(2).value<char>(), '0');
    QCOMPARE(printed.count(), 1);
    QCOMPARE(runResults.count(), 1);
    QCOMPARE(runResults.at(0), (QVariantList{7, 1}));
    QCOMPARE(timeResults.count(), 0);
    QCOMPARE(beeps.tones(), QVector<int>{LOW});
    // The stop worker hears of the stop stored with its number.
    const boost::optional<QueueMessage> message = Utils::takeMessage(2, 0);
    QVERIFY(message);
    QCOMPARE(message->code, 0);
    // Bib 0: the finish line forgets the number the intake used.
    const auto record = message->value1.value<SetDataPtr>();
    QVERIFY(record && record->bibNumber);
    QCOMPARE(*record->bibNumber, 0);

    // Net times at the stop off: the time result in stop mode; a stored lap
    // of another number: its time result in lap mode, nothing posted.
    m_scene->singleStart.isPrintAllNetTimesAtStop = false;
    // With this mode a lap that brings its own bib is stored directly; the typed stop number 7
    // plays no part in it.
    m_scene->singleStart.autoSkip = SIEnum::SKIP_ALL;
    hold({{8, 1, 0}});
    QCOMPARE(feed(3, 8, 100000), QStringLiteral("stored 8/1 3"));
    // The printer spies keep counting over both inputs. The stop gave no time result, so a count
    // of 1 belongs to the lap of bib 8.
    QCOMPARE(timeResults.count(), 1);
    QCOMPARE(timeResults.at(0).at(0).toInt(), 8);
    QCOMPARE(timeResults.at(0).at(1).toInt(), 0);
    QVERIFY(!Utils::takeMessage(2, 0));
}

// Bib 11 starts in run 1 in each row. The board is told when it already shows 11 in run 1, or when
// it shows no bib or 0 and the typed stop is 11 in run 1. A board that shows bib 5 is left alone
// even though stop 11 is awaited.
void TestIntakePrograms::directStartShowsTheNextBib_data()
{
    QTest::addColumn<QVariant>("shownBib");
    QTest::addColumn<int>("shownRun");
    QTest::addColumn<int>("stopTyped");
    QTest::addColumn<int>("stopRun");
    QTest::addColumn<bool>("sent");

    QTest::newRow("the board shows the bib in the start run") << QVariant(11) << 1 << 0 << 1 << true;
    QTest::newRow("the board shows the bib in another run") << QVariant(11) << 2 << 0 << 1 << false;
    QTest::newRow("the board shows another bib") << QVariant(5) << 1 << 11 << 1 << false;
    QTest::newRow("the board shows none while the bib's stop is awaited") << QVariant() << 0 << 11 << 1 << true;
    QTest::newRow("the board shows 0 while the bib's stop is awaited") << QVariant(0) << 0 << 11 << 1 << true;
    QTest::newRow("the board shows none, the stop awaited in another run") << QVariant() << 0 << 11 << 2 << false;
    QTest::newRow("the board shows none, another stop awaited") << QVariant() << 0 << 12 << 1 << false;
}

void TestIntakePrograms::directStartShowsTheNextBib()
{
    QFETCH(QVariant, shownBib);
    QFETCH(int, shownRun);
    QFETCH(int, stopTyped);
    QFETCH(int, stopRun);
    QFETCH(bool, sent);

    // Capturing by reference is fine here because the change runs inside this call; the setup it
    // returns holds copies.
    singleStart([&](SingleStart &s) {
        s.autoSkip = SIEnum::SKIP_SEMIAUTO;
        s.exited = true;
        s.startTyped = 11;
        s.stopTyped = stopTyped;
        s.stopRun = stopRun;
    })(*m_scene, *m_fixture->race());
    // An invalid variant means that the board shows nothing, which the table keeps apart from a
    // shown 0 although both lead to the same result.
    m_scene->board.shown.set({shownBib.isValid() ? boost::optional<int>(shownBib.toInt()) : boost::none, shownRun});
    QSignalSpy commands(&m_scene->board, &RunningDisplayboard::commandPut);

    QCOMPARE(feed(0), QStringLiteral("stored 11/1 0"));
    QCOMPARE(commands.count(), sent ? 1 : 0);
    if (sent)
        QCOMPARE(commands.at(0), (QVariantList{0, 512, QVariant(11), 1, int(Vek3Enum::QNO_LOGICAL_CHANNEL),
                                               int(m_fixture->race()->displayMode())}));
}

// The setups fill only what their rule reads and leave the rest of the scene at its defaults. The
// expected buffer follows the channel after the rule was applied, so a start that became a stop is
// looked for in B1.
void TestIntakePrograms::rulesOfTheOtherPrograms_data()
{
    QTest::addColumn<ProgramSetup>("setup");
    QTest::addColumn<int>("logical");
    QTest::addColumn<QString>("outcome");

    const ProgramSetup slalom = [](Scene &scene, RunningRace &race) {
        race.setProgramType(PARALLEL_SLALOM);
        race.prgParallelSlalom = &scene.slalom;
        race.lendProgram(&scene.slalom);
    };
    // Applies the plain slalom setup first and the row's change after it, so the change has the
    // last word. Both are captured by value because the table outlives this function.
    const auto slalomWith = [slalom](const std::function<void(Scene &)> &change) -> ProgramSetup {
        return [slalom, change](Scene &scene, RunningRace &race) {
            slalom(scene, race);
            change(scene);
        };
    };
    // --- the parallel slalom's lanes, while the left side is unset
    QTest::newRow("slalom: the stop becomes lap 2") << slalom << STOP << "B2 2 bib 0";
    QTest::newRow("slalom: lap 2 becomes the stop") << slalom << 2 << "B1 65535 bib 0";
    QTest::newRow("slalom: lap 5 becomes lap 6") << slalom << 5 << "B2 6 bib 0";
    QTest::newRow("slalom: lap 6 becomes lap 5") << slalom << 6 << "B2 5 bib 0";
    QTest::newRow("slalom: the start becomes lap 1") << slalom << 0 << "B2 1 bib 0";
    QTest::newRow("slalom: lap 1 becomes the start") << slalom << 1 << "B0 0 bib 0";
    QTest::newRow("slalom: start mode 1 keeps the start")
        << slalomWith([](Scene &scene) { scene.slalom.startMode = 1; }) << 0 << "B0 0 bib 0";
    QTest::newRow("slalom: the manual input stays manual") << slalom << int(Vek3Enum::QMANUAL) << "settled";
    QTest::newRow("slalom: the aux input stays aux") << slalom << int(Vek3Enum::QAUX) << "settled";
    QTest::newRow("slalom: the generic lap stays a lap") << slalom << GENERIC_LAP << "B2 65526 bib 0";
    // A left side of 0 counts as set, so the stop stays a stop.
    QTest::newRow("slalom: a set left side swaps nothing")
        << slalomWith([](Scene &scene) { scene.slalom.leftTrackSide = 0; }) << STOP << "B1 65535 bib 0";

    // --- the start taken as the stop
    const auto stopwatchInState = [](int state, bool startLikeStop) -> ProgramSetup {
        // The rule needs both the option and a worker that is timing: states 1 and 2 turn the
        // start into the stop, state 0 leaves it a start.
        return [state, startLikeStop](Scene &scene, RunningRace &race) {
            race.setProgramType(SIMPLE_STOPWATCH);
            race.prgSimpleStopwatch = &scene.stopwatch;
            race.lendProgram(&scene.stopwatch);
            scene.stopwatch.worker = &scene.stopwatchWorker;
            scene.stopwatch.isStartLikeStop = startLikeStop;
            scene.stopwatchWorker.status = state;
        };
    };
    QTest::newRow("stopwatch running: its start is the stop") << stopwatchInState(1, true) << 0 << "B1 65535 bib 0";
    QTest::newRow("stopwatch in state 2: its start is the stop") << stopwatchInState(2, true) << 0 << "B1 65535 bib 0";
    QTest::newRow("stopwatch idle: a start") << stopwatchInState(0, true) << 0 << "B0 0 bib 0";
    QTest::newRow("stopwatch without start-like-stop: a start") << stopwatchInState(1, false) << 0 << "B0 0 bib 0";
    const auto slalomLanes = [slalomWith](int first, int second) -> ProgramSetup {
        return slalomWith([first, second](Scene &scene) {
            scene.slalomWorker.status1 = first;
            scene.slalomWorker.status2 = second;
            scene.slalom.worker = &scene.slalomWorker;
            scene.slalom.isStartLikeStop = true;
            // Setting the left side switches the lane swap off. Otherwise start and lap 1 would
            // change places and hide the rule these rows test.
            scene.slalom.leftTrackSide = 0;
        });
    };
    QTest::newRow("slalom, first lane running: the start is the stop") << slalomLanes(2, 0) << 0 << "B1 65535 bib 0";
    // The second lane starts on lap 1 and stops on lap 2, so its start taken as a stop becomes lap
    // 2 and not 65535.
    QTest::newRow("slalom, second lane running: lap 1 is lap 2") << slalomLanes(0, 1) << 1 << "B2 2 bib 0";
    QTest::newRow("slalom, lanes idle: the start stays") << slalomLanes(0, 0) << 0 << "B0 0 bib 0";

    // --- the hippodrome sequence
    // A course of two passages, on the first two inputs the rows feed; the
    // run started or not.
    const auto hippodrome = [](bool started) -> ProgramSetup {
        // The sequence names physical channels 40 and 41, and a row's single feed arrives on 40,
        // the first passage. Whether it counts as a passage then depends on the run having
        // started.
        return [started](Scene &scene, RunningRace &race) {
            race.setProgramType(SIMPLE_STOPWATCH);
            race.prgSimpleStopwatch = &scene.stopwatch;
            race.lendProgram(&scene.stopwatch);
            scene.stopwatch.worker = &scene.stopwatchWorker;
            // Its loop runs: the intake asks it for the passage.
            scene.stopwatchWorker.running = true;
            scene.stopwatch.configuration = 7;
            QVERIFY(scene.stopwatch.setListHippodromeSequence(
                QStringLiteral("[{\"Code\":\"A\",\"Items\":[{\"PhysicalChannel\":%1},{\"PhysicalChannel\":%2}]}]")
                    .arg(FIRST_TEST_INPUT)
                    .arg(FIRST_TEST_INPUT + 1)));
            scene.stopwatch.currentLapToBeStop = 2;
            // The worker's current event stands for the start of the run. Without it the input on
            // channel 40 belongs to no passage and becomes a skip.
            if (started) {
                auto start = EventPtr::create();
                start->setTicks(boost::optional<qint64>(0));
                scene.stopwatchWorker.currentEvent = start;
            }
        };
    };
    QTest::newRow("hippodrome: an input of no passage is kept as a skip") << hippodrome(false) << 1 << "skip #/1 1";
    // The buffer and the channel part ways here: the event waits with the stops in B1 but keeps
    // its lap number 1.
    QTest::newRow("hippodrome: a passage goes to the stop line with its lap")
        << hippodrome(true) << 1 << "B1 1 bib 0";
    QTest::newRow("hippodrome: the start is no passage") << hippodrome(false) << 0 << "B0 0 bib 0";

    // --- the start light's false starts
    const auto falseStart = [](int programType, qint64 window) -> ProgramSetup {
        // Both program pointers are set, but only the program of the given type is lent. For any
        // other type the neutral program from init stays in place, which is how the row for
        // another race keeps its channel.
        return [programType, window](Scene &scene, RunningRace &race) {
            race.setProgramType(programType);
            race.prgDualTimer = &scene.dualTimer;
            race.prgSwimming = &scene.swimming;
            if (programType == DUAL_TIMER)
                race.lendProgram(&scene.dualTimer);
            else if (programType == SWIMMING)
                race.lendProgram(&scene.swimming);
            race.sema = &scene.sema;
            scene.sema.setTimeFalseStart = window;
            scene.sema.logicalChannelFalseStart = 1;
            scene.sema.logicalChannelBlueFalseStart = 2;
        };
    };
    // A false start gets a channel of its own, 65526 plus the lane's channel in these rows: lane 1
    // gives 65527, lane 2 gives 65528, and swimming lanes 3 and 4 give 65529 and 65530. The event
    // still goes to the lap buffer.
    QTest::newRow("false start: the red lane of a head-to-head race")
        << falseStart(DUAL_TIMER, 500) << 1 << "B2 65527 bib 0";
    QTest::newRow("false start: the blue lane") << falseStart(DUAL_TIMER, 500) << 2 << "B2 65528 bib 0";
    QTest::newRow("false start: swimming lane 3") << falseStart(SWIMMING, 500) << 3 << "B2 65529 bib 0";
    QTest::newRow("false start: swimming lane 4") << falseStart(SWIMMING, 500) << 4 << "B2 65530 bib 0";
    QTest::newRow("false start: another race keeps the channel")
        << falseStart(SIMPLE_STOPWATCH, 500) << 1 << "B2 1 bib 0";
    QTest::newRow("false start: no window, no false start") << falseStart(DUAL_TIMER, 0) << 2 << "B2 2 bib 0";
}

void TestIntakePrograms::rulesOfTheOtherPrograms()
{
    QFETCH(ProgramSetup, setup);
    QFETCH(int, logical);
    QFETCH(QString, outcome);

    setup(*m_scene, *m_fixture->race());
    QCOMPARE(feed(logical), outcome);
}

// A judge's entry is not a time: it is printed, posted to queue 3 and beeped, and it leaves
// neither a stored event nor a journal row, hence "dropped". The input's bib field carries the
// value that is posted, and its channel gives the number printed after "Judge: ".
void TestIntakePrograms::judgesKeypad()
{
    Application &app = m_fixture->app();
    RunningRace &race = *m_fixture->race();
    race.setProgramType(SHOW_JUMPING);
    race.prgShowJumping = &m_scene->showJumping;
    race.lendProgram(&m_scene->showJumping);
    m_scene->showJumping.isPenaltyFromRezidive = true;
    race.physic2logic.insert(178, Vek3Enum::QLAP2);
    QSignalSpy printed(app.printer(), &Printer::newText);
    IntakeTest::BeepRecorder beeps(app);

    // Judge 7's entry on radio lap 2 (judge 2), and on the stop line (judge 0).
    QCOMPARE(feed(Vek3Enum::QLAP2, 7, 0, 178), QStringLiteral("dropped"));
    QCOMPARE(printed.count(), 1);
    QCOMPARE(printed.at(0).at(0).toString(), QStringLiteral("Judge: 2\r\n"));
    boost::optional<QueueMessage> message = Utils::takeMessage(3, 0);
    QVERIFY(message);
    QCOMPARE(message->code, 16);
    QCOMPARE(message->value1, QVariant(qint64(7)));
    QVERIFY(!message->value2.isValid());
    QCOMPARE(beeps.tones(), QVector<int>{HIGH});

    // A copy within 5000 ticks on either side repeats it.
    QCOMPARE(feed(STOP, 7, 5000, int(Vek3Enum::QSTOP_LINE)), QStringLiteral("dropped"));
    QCOMPARE(feed(STOP, 7, -5000, int(Vek3Enum::QSTOP_LINE)), QStringLiteral("dropped"));
    QCOMPARE(printed.count(), 1);
    QVERIFY(!Utils::takeMessage(3, 0));

    // At 5005 ticks, and with value 4 instead of 7, this is an entry of its own.
    QCOMPARE(feed(STOP, 4, 5005, int(Vek3Enum::QSTOP_LINE)), QStringLiteral("dropped"));
    QCOMPARE(printed.count(), 2);
    QCOMPARE(printed.at(1).at(0).toString(), QStringLiteral("Judge: 0\r\n"));
    message = Utils::takeMessage(3, 0);
    QVERIFY(message);
    QCOMPARE(message->value1, QVariant(qint64(4)));

    // Without bib, or with penalties not from the keypad: a timing input.
    QCOMPARE(feed(STOP, 0, 200000, int(Vek3Enum::QSTOP_LINE)), QStringLiteral("B1 65535 bib 0"));
    m_scene->showJumping.isPenaltyFromRezidive = false;
    // With the option off the same input that was a judge's entry at the start is timed as lap 2,
    // and its 7 is an ordinary bib.
    QCOMPARE(feed(Vek3Enum::QLAP2, 7, 300000, 178), QStringLiteral("B2 2 bib 7"));
}

// Walks one heat through its stages on a single worker, so the steps build on each other: first no
// heat, then a backstroke start, then another stroke, then touchpads, and rowing at the end. The
// worker is set up by hand through updateTrial.
void TestIntakePrograms::swimmingLapsOfARunningHeat()
{
    RunningRace &race = *m_fixture->race();
    race.setProgramType(SWIMMING);
    race.prgSwimming = &m_scene->swimming;
    race.lendProgram(&m_scene->swimming);
    SwimmingThread &worker = m_scene->swimmingWorker;
    m_scene->swimming.worker = &worker;
    ResultsListModel &results = m_scene->results;
    results.setResultMode(ResultsListModel::MODE_SWIMMING_TIME_SEQUENCE);

    // No heat in the water: kept as a skipped lap, never dropped.
    QCOMPARE(feed(3, 0, 0), QStringLiteral("skip #/1 3"));

    auto start = EventPtr::create(QVariant(QStringLiteral("heat")));
    // The start lies 1000000 ticks after the base, and the times fed below are easier to read as
    // this start plus an offset.
    start->setTicks(boost::optional<qint64>(m_base + 1000000));
    worker.setPendingStart(start);
    worker.updateTrial(1, [&](SwimmingTrial &trial) {
        trial.startEvent = start;
        trial.style = SWEnum::STYLE_DORSO;
        trial.totalLaps = 4;
    });
    // Within 2 s of a backstroke start: the start's push.
    QCOMPARE(feed(3, 0, 1000000 + 99995), QStringLiteral("settled"));
    // From 2 s on: a skipped lap of the current run.
    QCOMPARE(feed(3, 0, 1000000 + 100000), QStringLiteral("skip #/1 3"));
    QCOMPARE(results.rowCount(), 0);
    // With the time sequence on show the skip goes to it, which lists only
    // events with a lane.
    m_scene->swimming.rightMenuMode = SWEnum::TIME_SEQUENCE;
    QCOMPARE(feed(4, 0, 1200000), QStringLiteral("skip #/1 4"));
    QCOMPARE(results.rowCount(), 0);
    // Another stroke has no push at the start: every lap is skipped.
    worker.updateTrial(1, [&](SwimmingTrial &trial) { trial.style = SWEnum::STYLE_LIBERO; });
    QCOMPARE(feed(5, 0, 1000000 + 10), QStringLiteral("skip #/1 5"));
    // Lane 1's touchpad, once the lane is armed again after the start's
    // dead time (10 s in the trial of run 0 the bare worker takes as
    // current), is the lane's first lap and goes to the lap buffer.
    worker.updateTrial(1, [&](SwimmingTrial &trial) {
        // The lane is present, occupied and started but not armed, so it has to wait out the dead
        // time. Lane 2 gets no flags at all, which makes it a lane the race does not have.
        trial.lanes[1].laneFlags = {SWEnum::FLAG_LANE_PRESENTE | SWEnum::FLAG_LANE_ABITATA | SWEnum::FLAG_LANE_PARTITA,
                                    0};
        trial.lanes[2].laneFlags = {0, 0};
    });
    // The dead time of 10 s is 500000 ticks. One tick before its end the touch is a skip; 5000
    // ticks after it, the touch is buffered. Channel 31 is lane 1's touchpad, and the outcome
    // shows the lap it became, 1.
    QCOMPARE(feed(31, 0, 1000000 + 499999), QStringLiteral("skip #/1 1"));
    QCOMPARE(feed(31, 0, 1000000 + 500000 + 5000), QStringLiteral("B2 1 bib 0"));
    // A lane the race does not have takes nothing.
    QCOMPARE(feed(32, 0, 1000000 + 600000), QStringLiteral("skip #/1 1"));
    // The aux line's finish has no lane: the loop takes it as it is.
    race.physic2logic.insert(4, uint(Vek3Enum::QLAP_GENERIC));
    QCOMPARE(feed(Vek3Enum::QLAP_GENERIC, 0, 1700000, 4), QStringLiteral("B2 65526 bib 0"));
    // Rowing leaves laps alone.
    m_scene->swimming.configuration = SWEnum::CONFIGURAZIONE_CANOTTAGGIO;
    // In this configuration channel 7 is buffered as lap 7, while the same heat skipped channels
    // 3, 4 and 5 before.
    QCOMPARE(feed(7, 0, 1500000), QStringLiteral("B2 7 bib 0"));
}

// Separates timing from sound: the same touch is buffered both times, and only the flag that the
// race has started makes it beep.
void TestIntakePrograms::climbingBeepsOnlyTheLapsItsWorkerAsks()
{
    RunningRace &race = *m_fixture->race();
    race.setProgramType(SWIMMING);
    race.prgSwimming = &m_scene->swimming;
    race.lendProgram(&m_scene->swimming);
    m_scene->swimming.configuration = SWEnum::CONFIGURAZIONE_CLIMBING;
    SwimmingThread &worker = m_scene->swimmingWorker;
    m_scene->swimming.worker = &worker;
    // Lane 1 armed, in a heat of four laps.
    worker.updateTrial(1, [&](SwimmingTrial &trial) {
        trial.totalLaps = 4;
        // The lane is armed from the beginning, unlike in the heat above, so its first touch is
        // taken at once.
        trial.lanes[1].laneFlags = {SWEnum::FLAG_LANE_PRESENTE | SWEnum::FLAG_LANE_ABITATA | SWEnum::FLAG_LANE_ARMATA,
                                    0};
    });
    IntakeTest::BeepRecorder beeps(m_fixture->app());

    QCOMPARE(feed(31, 0, 0), QStringLiteral("B2 1 bib 0"));
    QCOMPARE(beeps.tones(), QVector<int>{});
    worker.updateTrial(1, [&](SwimmingTrial &trial) { trial.raceFlags |= SWEnum::FLAG_RACE_STARTED; });
    QCOMPARE(feed(31, 0, 200000), QStringLiteral("B2 1 bib 0"));
    // The recorder collects over the whole test, so exactly one tone here means that the first
    // touch stayed silent.
    QCOMPARE(beeps.tones(), QVector<int>{MEDIUM});
}

// Lanes A to D are 0 to 3, and lane n owns the track flags 2n and 2n+1: lane C clears the fifth
// and sixth, "11110011". The timers are crossed within each pair of lanes: A arms 11, B 10, C 13
// and D 12. A held lane clears nothing and arms nothing.
void TestIntakePrograms::dualTimerLanes_data()
{
    QTest::addColumn<int>("logical");
    QTest::addColumn<int>("lane");
    QTest::addColumn<bool>("halfTurn");
    QTest::addColumn<bool>("changeTrack");
    // The track flags left set ("11111111" is all) and the timer armed (-1: none).
    QTest::addColumn<QString>("flags");
    QTest::addColumn<int>("armedTimer");

    QTest::newRow("stop, lane A: flags cleared, timer 11") << STOP << 0 << false << false << "00111111" << 11;
    QTest::newRow("stop, lane B: timer 10") << STOP << 1 << false << false << "11001111" << 10;
    QTest::newRow("stop, lane C: timer 13") << STOP << 2 << false << false << "11110011" << 13;
    QTest::newRow("stop, lane D: timer 12") << STOP << 3 << false << false << "11111100" << 12;
    QTest::newRow("stop, lane A held at a half turn") << STOP << 0 << true << false << "11111111" << -1;
    // After a change of track the stop holds lanes B and D and lets A through; on lap 2 it is the
    // other way round, with A held.
    QTest::newRow("stop, lane A after a change of track") << STOP << 0 << true << true << "00111111" << 11;
    QTest::newRow("stop, lane B held after a change of track") << STOP << 1 << true << true << "11111111" << -1;
    QTest::newRow("stop, lane D held after a change of track") << STOP << 3 << true << true << "11111111" << -1;
    QTest::newRow("lap 2, lane B held at a half turn") << 2 << 1 << true << false << "11111111" << -1;
    QTest::newRow("lap 2, lane A held after a change of track") << 2 << 0 << true << true << "11111111" << -1;
    QTest::newRow("lap 2, lane C at a half turn: timer 13") << 2 << 2 << true << false << "11110011" << 13;
    QTest::newRow("lap 1 leaves the lanes alone") << 1 << 0 << false << false << "11111111" << -1;
    QTest::newRow("a lane beyond D changes nothing") << STOP << 4 << false << false << "11111111" << -1;
}

// Checks three effects of one input: the track flags, the armed timer and a serial output that
// waits for this very input. What feed answers is not looked at.
void TestIntakePrograms::dualTimerLanes()
{
    QFETCH(int, logical);
    QFETCH(int, lane);
    QFETCH(bool, halfTurn);
    QFETCH(bool, changeTrack);
    QFETCH(QString, flags);
    QFETCH(int, armedTimer);

    Application &app = m_fixture->app();
    RunningRace &race = *m_fixture->race();
    race.setProgramType(DUAL_TIMER);
    PrgDualTimer &program = m_scene->dualTimer;
    race.prgDualTimer = &program;
    race.lendProgram(&program);
    program.isHandleHalfTurn = halfTurn;
    program.isChangeTrackAfterStart = changeTrack;
    for (auto &restart : program.laneRunningTimeRestart)
        restart = 1;
    // The lane's icon heads the list the input reads, in the race file.
    QVERIFY(program.listBeforeDown->clear());
    QVERIFY(program.listBeforeUp->clear());
    (logical == STOP ? program.listBeforeDown : program.listBeforeUp)->addItem(lane, false);
    // An armed timer counts from the board's refresh count; 30 is the value expected from its
    // counter below.
    m_scene->board.refreshCount = 30;
    // All flags start as true so that the ones the input cleared can be told from the others.
    for (auto &flag : race.trackFlags)
        flag = true;
    // A held lane does not count for the serial running time.
    SerialOutDynamic output;
    // Set to match the input: same channel, run 1 and the input's bib 0. It therefore stops unless
    // the lane was held.
    output.state = Serial::WAITING_FOR_STOP;
    output.stopBib = 0u;
    output.stopLogicalChannel = logical;
    output.stopRun = 1u;
    app.serial()->serialOutDynamic(1).set(output);

    feed(logical);
    QString left;
    for (const auto &flag : race.trackFlags)
        left += flag ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(left, flags);
    for (const int timer : {10, 11, 12, 13}) {
        // Checks all four timers, so arming the wrong one fails as well as arming none.
        QCOMPARE(app.softwareTimer(timer).isRunning(), timer == armedTimer);
        if (timer == armedTimer)
            QCOMPARE(unsigned(app.softwareTimer(timer).counter()), 30u);
    }
    // No armed timer does not by itself mean a held lane. Lap 1 and a lane beyond D also arm
    // nothing, but they are not held, and the serial output is stopped by them as usual.
    const bool held = armedTimer == -1 && logical != 1 && lane < 4;
    QCOMPARE(app.serial()->serialOutDynamic(1).get().state,
             held ? int(Serial::WAITING_FOR_STOP) : int(Serial::STOPPED));
    // The output belongs to the application and would still be set in the next row.
    app.serial()->serialOutDynamic(1).set({});

    // While timer 7 runs, the queues are busy: nothing changes.
    for (auto &flag : race.trackFlags)
        flag = true;
    // Setting the counter makes the timer run. The second input comes 10 s after the first, so
    // only the running timer explains why the flags stay set.
    app.softwareTimer(7).counter() = 100;
    feed(logical, 0, 500000);
    for (const auto &flag : race.trackFlags)
        QVERIFY(flag);
}

// The port waits for bib 7 in run 1. A row changes its state, the input and the delay, and the
// last column describes the port afterwards: "3 running s- started" is state 3, running, with a
// start time, no stop time and one kind of call. Rows without calls end in a space, because the
// text is still put together from four parts.
void TestIntakePrograms::serialRunningTimePorts_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("stopTimeSet");
    QTest::addColumn<int>("logical");
    QTest::addColumn<int>("bib");
    QTest::addColumn<int>("lapMode");
    // The port's delay; -1: none.
    QTest::addColumn<int>("delay");
    // The port's state, running flag, start and stop time (as "s"/"-"), the
    // calls made ("started", "sent").
    QTest::addColumn<QString>("after");

    QTest::newRow("armed: the start runs it") << 1 << false << 0 << 7 << 0 << 100 << "3 running s- started";
    QTest::newRow("armed with a delay of 0: the start runs it and is sent at once")
        << 1 << false << 0 << 7 << 0 << 0 << "3 running s- sent started";
    QTest::newRow("armed again: the start runs it") << 6 << false << 0 << 7 << 0 << -1 << "3 running s- started";
    // The stop time was there before the start, so the start completes the running time: the port
    // goes straight to state 4 with both times set and does not run.
    QTest::newRow("armed with a stop time: the start ends it")
        << 1 << true << 0 << 7 << 0 << 100 << "4 still ss sent started";
    QTest::newRow("armed: another bib's start leaves it") << 1 << false << 0 << 8 << 0 << 100 << "1 still -- ";
    // The input has no bib, but start number 7 is typed, and that is the bib the port waits for.
    QTest::newRow("armed: the typed start number's start")
        << 1 << false << 0 << 0 << 0 << 100 << "3 running s- started";
    QTest::newRow("running: a start leaves it") << 3 << false << 0 << 7 << 0 << 100 << "3 still -- ";
    QTest::newRow("waiting for the stop: the stop ends it") << 2 << false << STOP << 7 << 0 << 100 << "4 still -s sent";
    // A split sets the stop time but leaves the port in state 2, still waiting for the real stop,
    // and nothing is sent.
    QTest::newRow("waiting for the stop: a generic lap in lap mode 1 is a split")
        << 2 << false << GENERIC_LAP << 7 << 1 << 100 << "2 still -s ";
    QTest::newRow("waiting for the stop: a lap outside lap mode 1 is no candidate")
        << 2 << false << GENERIC_LAP << 7 << 0 << 100 << "2 still -- ";
    QTest::newRow("waiting for the stop: another bib's stop leaves it")
        << 2 << false << STOP << 8 << 0 << 100 << "2 still -- ";
    QTest::newRow("waiting for the stop: a start leaves it") << 2 << false << 0 << 7 << 0 << 100 << "2 still -- ";
}

void TestIntakePrograms::serialRunningTimePorts()
{
    QFETCH(int, state);
    QFETCH(bool, stopTimeSet);
    QFETCH(int, logical);
    QFETCH(int, bib);
    QFETCH(int, lapMode);
    QFETCH(int, delay);
    QFETCH(QString, after);

    Serial &serial = *m_fixture->app().serial();
    // Start and stop numbers are both typed as 7, so an input without bib can be matched with the
    // port as well.
    singleStart([lapMode](SingleStart &s) {
        s.startTyped = 7;
        s.stopTyped = 7;
        s.lapMode = lapMode;
    })(*m_scene, *m_fixture->race());
    SerialOutDynamic output;
    output.state = state;
    output.bib = 7u;
    output.stopBib = 7u;
    output.startLogicalChannel = 0;
    output.stopLogicalChannel = STOP;
    output.run = 1u;
    output.stopRun = 1u;
    // Minus one leaves the delay unset, which is different from a delay of 0: with 0 the row
    // expects the value to be sent at once.
    if (delay >= 0)
        output.timeOffset = qint64(delay);
    if (stopTimeSet)
        output.finishTime = m_base + 5000000;
    serial.serialOutDynamic(2).set(output);
    QSignalSpy started(&serial.announcer, &SerialAnnouncer::runningTimeStarted);
    QSignalSpy sent(&serial, &Serial::serialOutDynamicAsync);

    feed(logical, bib, 0);
    // Copied before the port is reset on the next line, so that a failing comparison below cannot
    // leave the port set for the next row.
    const SerialOutDynamic now = serial.serialOutDynamic(2).get();
    serial.serialOutDynamic(2).set({});
    // The order in this list is fixed by the two checks, "sent" before "started"; it says nothing
    // about which signal came first.
    QStringList calls;
    if (!sent.isEmpty())
        calls << QStringLiteral("sent");
    if (!started.isEmpty())
        calls << QStringLiteral("started");
    const QString times = QString(now.startTime ? QLatin1Char('s') : QLatin1Char('-'))
        + (now.finishTime ? QLatin1Char('s') : QLatin1Char('-'));
    QCOMPARE(QStringLiteral("%1 %2 %3 %4")
                 .arg(now.state)
                 .arg(now.showRunning ? "running" : "still", times, calls.join(QLatin1Char(' '))),
             after);
    // Both signals carry the port as their first argument, and port 2 is the one set above.
    for (const QVariantList &call : sent + started)
        QCOMPARE(call.at(0).toInt(), 2);
    // The start time is exactly the input's time. It is not compared when a stop time was set
    // beforehand.
    if (now.startTime && !stopTimeSet)
        QCOMPARE(*now.startTime, m_base);
}

// The expected value is worked out in the two steps the intake should take: the last digit of 1234
// is dropped, giving 1230, and the result is rounded to the race's precision. The option is a race
// parameter, so cleanup resets it.
void TestIntakePrograms::cronoCutRoundsTheStartOfASerialRunningTime()
{
    RunningRace &race = *m_fixture->race();
    setRaceKey(QStringLiteral("IsCronoCut"), QStringLiteral("1"));
    // Hundredths: a start 1234 ticks in is cut to a whole unit.
    race.setTimePrecision(Vek3Enum::TIME_PRECISION_CEN);
    QVERIFY(race.isCronoCut());
    singleStart([](SingleStart &s) { s.startTyped = 7; })(*m_scene, race);
    SerialOutDynamic output;
    output.state = Serial::ARMED;
    output.bib = 7u;
    output.startLogicalChannel = 0;
    output.run = 1u;
    Serial &serial = *m_fixture->app().serial();
    serial.serialOutDynamic(1).set(output);

    feed(0, 7, 1234);
    boost::optional<qint64> rounded(m_base + 1230);
    DateTime::roundOptionalTimeToPrecision(rounded);
    const SerialOutDynamic now = serial.serialOutDynamic(1).get();
    serial.serialOutDynamic(1).set({});
    QCOMPARE(now.startTime, rounded);
    // Makes sure that the rounding changed something. If the base plus 1230 were already a whole
    // unit, the comparison above would prove nothing.
    QVERIFY(*rounded != m_base + 1230);
}

void TestIntakePrograms::radioInputsWithoutBibUnderTheFilter_data()
{
    QTest::addColumn<int>("physical");
    QTest::addColumn<int>("logical");
    QTest::addColumn<int>("bib");
    QTest::addColumn<bool>("lapLocked");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<int>("tone");

    QTest::newRow("radio stop: a skipped stop of run 1") << 191 << STOP << 0 << false << "skip #/1 65535" << HIGH;
    QTest::newRow("radio start: a skipped start") << 176 << 0 << 0 << false << "skip #/1 0" << HIGH;
    QTest::newRow("radio lap: a skipped lap") << 177 << 1 << 0 << false << "skip #/1 1" << MEDIUM;
    QTest::newRow("Bluetooth device lap: a skipped lap") << 545 << 1 << 0 << false << "skip #/1 1" << MEDIUM;
    // On a locked line the lap is not skipped but waits in B3 until the line is free, so its
    // journal row stays unconfirmed.
    QTest::newRow("radio lap on a locked line: waits in the locked buffer")
        << 177 << 1 << 0 << true << "B3 1 bib 0" << MEDIUM;
    QTest::newRow("radio lap with bib: timed") << 177 << 1 << 5 << false << "B2 1 bib 5" << MEDIUM;
    QTest::newRow("line input: timed") << 40 << 1 << 0 << false << "B2 1 bib 0" << MEDIUM;
    QTest::newRow("radio aux: settled as any aux") << 178 << int(Vek3Enum::QAUX) << 0 << false << "settled" << 0;
}

void TestIntakePrograms::radioInputsWithoutBibUnderTheFilter()
{
    QFETCH(int, physical);
    QFETCH(int, logical);
    QFETCH(int, bib);
    QFETCH(bool, lapLocked);
    QFETCH(QString, outcome);
    QFETCH(int, tone);

    RunningRace &race = *m_fixture->race();
    setRaceKey(QStringLiteral("IsOrlemFilterEnabled"), QStringLiteral("1"));
    // feed leaves the mapping alone when it is given a physical channel, so the row's channel is
    // mapped here.
    race.physic2logic.insert(physical, uint(logical));
    if (lapLocked) {
        // The lock consists of two parts, the flag of the single lap channel and the general one
        // of the hardware object. Cleanup clears both.
        race.lineStatusLap.insert(logical, true);
        m_fixture->app().systemHw()->setLineStatusLapLocked(true);
    }
    IntakeTest::BeepRecorder beeps(m_fixture->app());

    QCOMPARE(feed(logical, bib, 0, physical), outcome);
    // Skipped inputs beep like timed ones, so the operator hears them; only the aux input stays
    // silent.
    QCOMPARE(beeps.tones(), tone ? QVector<int>{tone} : QVector<int>{});
    // Settled or skipped inputs are confirmed; what waits is not.
    QCOMPARE(IntakeTest::unconfirmedCount(IntakeFixture::journalRows()),
             RawEventsListModel::totalEventCount() + RawEventsListModel::totalLockedEventCount());
}

// As there is no main function here, this line makes the class known to the test program.
template struct DravoTest::Registration<TestIntakePrograms>;

#include "tst_intakeprograms.moc"
