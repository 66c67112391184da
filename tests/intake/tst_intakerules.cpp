// The intake's rules for one input, at their boundaries: what is dropped,
// what is timed and where it goes, the hold-offs, the line locks, the
// synchronisation pulse and the channels that time nothing. The intake worker
// is driven directly on the test's thread, so every input is handled before
// the call returns; a race is open on a real race file and journal.

#include "testmain.h"
#include "trywait.h"

#include "intakefixture.h"
#include "logcapture.h"

#include "app/application.h"
#include "biz/raweventsbiz.h"
#include "devices/sema.h"
#include "devices/systemhw.h"
#include "entities/vek3enum.h"
#include "intake/handleevents.h"
#include "intake/raweventslistmodel.h"
#include "links/veknet.h"
#include "models/eventslistmodelex.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "printouts/printer.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QSignalSpy>
#include <QtTest>

#include <array>
#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using IntakeTest::EventPtr;
using IntakeTest::IntakeFixture;
using IntakeTest::timingInput;

namespace {

constexpr int FALLING = protoTimingd::EDGE_FALLING;
constexpr int RISING = protoTimingd::EDGE_RISING;
constexpr int UNDEFINED = protoTimingd::EDGE_UNDEFINED;
// Inputs with this id are not treated as repeats of each other: the table feeds press(2, 0) and
// press(3, 0), both with it, and expects both to be timed.
constexpr quint32 NO_ID = 0x7FFFFFFF;
constexpr int SINGLE_START = 0;
constexpr int SIMPLE_STOPWATCH = 2;
// The tones the beeps are compared with: HIGH for a start and for any input while a
// synchronisation is awaited, MEDIUM for a lap or a manual input, LOW for a stop.
constexpr int HIGH = 1250;
constexpr int MEDIUM = 1000;
constexpr int LOW = 750;

// An input of a table row: its channel, its ticks after the row's base time,
// its edge and its device event id.
struct Input
{
    int type;
    qint64 after;
    int edge;
    quint32 id;
};

// A falling edge is the press on a normally open line. On a normally closed line it is the edge to
// ignore, so a table row that needs the release spells out its Input in full.
Input press(int type, qint64 after, quint32 id = NO_ID)
{
    return {type, after, FALLING, id};
}

// Conditions that inputsWithARaceOpen applies once, after resetRace has brought the race to its
// common state and before the first input is fed.
enum class Setup { Plain, SynchroPlanned, StartLineNormallyClosed, Suspended, Recovery };

// What became of one input: "B<n>" put into buffer n; "settled" journaled and
// confirmed at once; "dropped" nothing kept.
struct Snapshot
{
    // Only counts are kept, not events, so two snapshots can be compared only as long as nothing
    // is taken out of a buffer or removed from the journal between them.
    std::array<int, Application::RAW_EVENTS_BUFFER_COUNT> buffers{};
    int rows = 0;
    int confirmed = 0;

    static Snapshot take()
    {
        Snapshot s;
        for (int n = 0; n < Application::RAW_EVENTS_BUFFER_COUNT; ++n)
            s.buffers[std::size_t(n)] = RawEventsListModel::eventCount(n);
        const auto rows = IntakeFixture::journalRows();
        s.rows = rows.size();
        s.confirmed = IntakeTest::confirmedCount(rows);
        return s;
    }

    QString outcomeSince(const Snapshot &before) const
    {
        // The buffers are looked at before the journal, because a timed input adds a journal row
        // as well and would otherwise be reported as "journaled".
        for (int n = 0; n < Application::RAW_EVENTS_BUFFER_COUNT; ++n) {
            if (buffers[std::size_t(n)] > before.buffers[std::size_t(n)])
                return QStringLiteral("B%1").arg(n);
        }
        // Both counts have to grow, since a new row on its own may still be waiting. A row that is
        // written but not confirmed gives "journaled" below.
        if (rows > before.rows && confirmed > before.confirmed)
            return QStringLiteral("settled");
        return rows > before.rows ? QStringLiteral("journaled") : QStringLiteral("dropped");
    }
};

EventPtr lastOf(int buffer)
{
    // The index is count - 1, so an empty buffer would be asked for -1. Callers feed an input that
    // belongs in this buffer first.
    const RawEventsListModel *model = applicationPointer->getRawEventsModel(buffer);
    return model->eventAt(model->count() - 1);
}

} // namespace

Q_DECLARE_METATYPE(QVector<Input>)
Q_DECLARE_METATYPE(Setup)

class TestIntakeRules : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void inputsWithARaceOpen_data();
    void inputsWithARaceOpen();
    void ticksAreCutToTheirPrecision();
    void withoutARaceOnlyThePressIsDispatchedAndNothingJournaled();
    void refusalsWithoutARaceAreLoggedOncePerStretch();
    void recoveryDropsInputsOnlyUntilTheRaceIsOpen();
    void holdoffWithoutARace_data();
    void holdoffWithoutARace();
    void stopwatchHoldoffSlides();
    void hardwareHoldoffLeavesLinesAloneButNotRadios();
    void lockedLines_data();
    void lockedLines();
    void synchronisationTakesOnlyAStartInput();
    void networkLinkKeepsItsChannels();
    void channelsThatTimeNothingAreSettled();
    void manualInputIsPrintedWithTheNextManualNumber();
    void inputWhoseRowCannotBeWrittenIsTimedAllTheSame();

private:
    // Hands one input to the intake and counts what it left behind. This works without waiting
    // because the input is handled on the calling thread.
    Snapshot feed(const protoTimingd::EventInput &input);
    void resetRace();

    std::unique_ptr<IntakeFixture> m_fixture;
    std::unique_ptr<HandleEvents> m_intake;
    // The time all inputs are counted from. It has to lie on the grid that ticks are cut to, or
    // the expected m_base + 1230 for an input at m_base + 1234 would not hold.
    qint64 m_base = 0;
    // Lent to the race in place of its own program: a stopwatch that takes no part.
    PrgSimpleStopwatch m_idleStopwatch;
};

void TestIntakeRules::initTestCase()
{
    m_fixture = std::make_unique<IntakeFixture>();
    m_fixture->createRace();
    // In the future, so the planned synchronisation never falls due meanwhile.
    m_base = DateTime::toOptionalTicks(true, DateTime::getDateTime() + 3600LL * DateTime::QSEC1).get();
}

void TestIntakeRules::cleanupTestCase()
{
    m_fixture.reset();
}

void TestIntakeRules::init()
{
    // The race is opened and reset before the worker is built, so each worker starts with the race
    // in its common state and with no memory of earlier inputs.
    resetRace();
    m_intake = std::make_unique<HandleEvents>();
    m_intake->process();
}

void TestIntakeRules::cleanup()
{
    m_intake.reset();
    // Takes back the lent stopwatch. The test may have left the race closed, in which case there
    // is no race to ask.
    if (RunningRace *race = m_fixture->race())
        race->lendProgram(nullptr);
    IntakeTest::clearBuffersAndJournal();
}

void TestIntakeRules::resetRace()
{
    Application &app = m_fixture->app();
    // The rows of the hold-off table without a race leave it closed for the next.
    if (!m_fixture->race() && QByteArray(QTest::currentTestFunction()) != "holdoffWithoutARace")
        QVERIFY(m_fixture->reopenRace());
    // Still null for the rows of the hold-off table once the first of them has closed the race, as
    // the reopening above is skipped for that test.
    if (RunningRace *race = m_fixture->race()) {
        // All tests count from the same m_base, so a time remembered from an earlier test would
        // make a new input at that offset look like a repeat and hold it off.
        race->resetHoldoffTimes();
        // The program most tests run under. It matters for locked lines, which go to other buffers
        // under a single start, so lockedLines sets its own.
        race->setProgramType(SIMPLE_STOPWATCH);
        race->isNormallyClosed.clear();
        race->lineStatusStart.clear();
        race->lineStatusLap.clear();
        race->lineStatusStop.clear();
        // Tests point these members at objects on their own stack. A failing check returns before
        // the test's own reset, so the pointers are cleared here before the next input is fed.
        race->prgSimpleStopwatch = nullptr;
        race->lendProgram(&m_idleStopwatch);
        race->net = nullptr;
        race->sema = nullptr;
    }
    SystemHw &hardware = *app.systemHw();
    hardware.setLineStatusStartLocked(false);
    hardware.setLineStatusLapLocked(false);
    hardware.setLineStatusStopLocked(false);
    hardware.setLineStatusLapHoldoff(false);
    // Passing no time takes back the synchronisation that a SynchroPlanned row planned at m_base.
    // Otherwise a start near m_base in a later test would be taken as its pulse.
    app.scheduleSynchroAtTime(boost::none, false);
    app.setIsCheckSynchro(false);
    app.setRaceRecovery(false);
    app.setIsInStatusLine(false);
}

Snapshot TestIntakeRules::feed(const protoTimingd::EventInput &input)
{
    m_intake->eventInputReceived(input);
    return Snapshot::take();
}

void TestIntakeRules::inputsWithARaceOpen_data()
{
    // Each row lists its inputs as offsets from m_base, with one outcome per input in the same
    // order, named as Snapshot::outcomeSince names them.
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QVector<Input>>("inputs");
    QTest::addColumn<QStringList>("outcomes");

    const Setup plain = Setup::Plain;
    const Setup planned = Setup::SynchroPlanned;
    // The planned synchronisation is at the base time.
    QTest::newRow("start line 4 ticks after the planned synchronisation is its pulse")
        << planned << QVector<Input>{press(1, 4)} << QStringList{"dropped"};
    // Four ticks away from the planned time still belong to the pulse and five do not. The two
    // rows with negative offsets show the same limit on the early side.
    QTest::newRow("start line 5 ticks after it is timed") << planned << QVector<Input>{press(1, 5)} << QStringList{"B0"};
    QTest::newRow("start line 4 ticks before it is its pulse")
        << planned << QVector<Input>{press(1, -4)} << QStringList{"dropped"};
    QTest::newRow("start line 5 ticks before it is timed")
        << planned << QVector<Input>{press(1, -5)} << QStringList{"B0"};
    // Right at the planned time, yet timed: only the start line can give the pulse.
    QTest::newRow("lap line at the planned time is timed") << planned << QVector<Input>{press(2, 0)} << QStringList{"B2"};
    // Only the id of the input before is remembered. The second 7 is dropped although it comes on
    // another channel, and the last 7 is timed because 8 came between. The gaps of 100000 ticks
    // keep the hold-off out of it.
    QTest::newRow("a repeated device id is dropped, again after another id")
        << plain
        << QVector<Input>{press(2, 0, 7), press(3, 100000, 7), press(3, 200000, 8), press(2, 300000, 7)}
        << QStringList{"B2", "dropped", "B1", "B2"};
    QTest::newRow("generator inputs with equal ticks are both timed")
        << plain << QVector<Input>{press(2, 0), press(3, 0)} << QStringList{"B2", "B1"};
    // The two sides of the limit: 512 leaves no trace, while 511 is still a timing input and gets
    // a row, which stays unconfirmed as nothing times it.
    QTest::newRow("type 512 is no timing input, 511 (no channel yet) is kept in the journal")
        << plain << QVector<Input>{press(512, 0), press(511, 0)} << QStringList{"dropped", "journaled"};
    QTest::newRow("normally closed: the press is ignored, the release timed")
        << Setup::StartLineNormallyClosed << QVector<Input>{press(1, 0), Input{1, 100, RISING, NO_ID}}
        << QStringList{"dropped", "B0"};
    QTest::newRow("normally open: the release is ignored")
        << plain << QVector<Input>{Input{1, 0, RISING, NO_ID}} << QStringList{"dropped"};
    QTest::newRow("an undefined edge always counts")
        << Setup::StartLineNormallyClosed << QVector<Input>{Input{1, 0, UNDEFINED, NO_ID}} << QStringList{"B0"};
    // The limit itself is still held off. The refused input at 10000 does not restart the
    // hold-off, or the one at 10005, only 5 ticks later, would be dropped as well.
    QTest::newRow("lap line hold-off 10000 ticks: at 10000 held off, at 10005 timed")
        << plain << QVector<Input>{press(2, 0), press(2, 10000), press(2, 10005)}
        << QStringList{"B2", "dropped", "B2"};
    QTest::newRow("key hold-off 2500 ticks")
        << plain << QVector<Input>{press(7, 0), press(7, 2500), press(7, 2505)} << QStringList{"B1", "dropped", "B1"};
    // The stop line and the stop key both time a stop, and 5 ticks is far below the key's 2500.
    // Both pass because the memory belongs to the physical channel, not to the stop they map to.
    QTest::newRow("hold-off is kept per channel")
        << plain << QVector<Input>{press(3, 0), press(7, 5)} << QStringList{"B1", "B1"};
    // The hold-off also reaches backwards, up to 50000 ticks, as the table without a race shows.
    // At 50005 ticks before, the input is outside it.
    QTest::newRow("an input long before the last one of its channel is never held off")
        << plain << QVector<Input>{press(2, 0), press(2, -50005)} << QStringList{"B2", "B2"};
    QTest::newRow("suspended: every input is kept in the journal, untimed")
        << Setup::Suspended << QVector<Input>{press(1, 0), press(3, 100000)} << QStringList{"journaled", "journaled"};
    QTest::newRow("recovery with the race open times the input")
        << Setup::Recovery << QVector<Input>{press(3, 0)} << QStringList{"B1"};
}

void TestIntakeRules::inputsWithARaceOpen()
{
    QFETCH(Setup, setup);
    QFETCH(QVector<Input>, inputs);
    QFETCH(QStringList, outcomes);

    Application &app = m_fixture->app();
    // The setups that change the race or the application are undone by resetRace before the next
    // row. The suspension belongs to the worker, which is replaced.
    switch (setup) {
    case Setup::SynchroPlanned:
        app.scheduleSynchroAtTime(m_base, false);
        break;
    case Setup::StartLineNormallyClosed:
        m_fixture->race()->isNormallyClosed.insert(Vek3Enum::QSTART_LINE, true);
        break;
    case Setup::Suspended:
        m_intake->suspend();
        break;
    case Setup::Recovery:
        app.setRaceRecovery(true);
        break;
    case Setup::Plain:
        break;
    }

    QStringList seen;
    Snapshot before = Snapshot::take();
    for (const Input &input : inputs) {
        const Snapshot after = feed(timingInput(input.type, m_base + input.after, input.edge, input.id));
        seen << after.outcomeSince(before);
        // Moving the baseline on after each input ties every outcome to a single input instead of
        // to the sum of all so far.
        before = after;
    }
    QCOMPARE(seen, outcomes);
    // A timed input's journal row waits for its consumer, a kept one for the
    // race's next opening.
    const auto rows = IntakeFixture::journalRows();
    // For the row with the repeated device id this is 3 = 3 + 0: three events wait in the buffers,
    // each with an unconfirmed row, and the dropped input has left none.
    QCOMPARE(IntakeTest::unconfirmedCount(rows),
             RawEventsListModel::totalEventCount() + int(seen.count(QStringLiteral("journaled"))));
}

void TestIntakeRules::ticksAreCutToTheirPrecision()
{
    // The offset is chosen off the grid, so that the cut time in the event and the full time in
    // the row can be told apart: 1230 against 1234.
    feed(timingInput(Vek3Enum::QSTOP_LINE, m_base + 1234));
    const EventPtr stop = lastOf(1);
    QVERIFY(stop);
    QCOMPARE(stop->getTicks_(), m_base + 1230);
    QCOMPARE(stop->getLogicalChannel(), qlonglong(Vek3Enum::QSTOP));
    QCOMPARE(stop->getPhysicalChannel(), qlonglong(Vek3Enum::QSTOP_LINE));
    // The row keeps the time as it came in, and the edge it came with.
    EventPtr row;
    // The event and its row carry the same id, which is how the row is found here and how it is
    // confirmed later.
    for (const EventPtr &candidate : IntakeFixture::journalRows()) {
        if (candidate->getidEvent() == stop->getidEvent())
            row = candidate;
    }
    QVERIFY(row);
    QCOMPARE(row->getTicks_(), m_base + 1234);
    QCOMPARE(row->getFlag(), HandleEvents::EDGE_FALLING_FLAG);
}

void TestIntakeRules::withoutARaceOnlyThePressIsDispatchedAndNothingJournaled()
{
    Application &app = m_fixture->app();
    m_fixture->closeRace();
    // Counted after the race is closed, so that the comparison at the end covers only the two
    // inputs fed without a race.
    const int rowsBefore = IntakeFixture::journalRows().size();
    IntakeTest::BeepRecorder beeps(app);
    QSignalSpy synchro(&app, &Application::synchroEvent);
    // While a synchronisation is awaited every dispatched input beeps.
    app.setIsCheckSynchro(true);

    // The release of a normally open line comes first and has to stay silent. With the
    // synchronisation awaited, a beep would show that it had been dispatched.
    feed(timingInput(Vek3Enum::QSTART_LINE, m_base, RISING));
    QCOMPARE(beeps.tones(), QVector<int>{});
    feed(timingInput(Vek3Enum::QSTART_LINE, m_base + 100, FALLING));
    QCOMPARE(beeps.tones(), QVector<int>{HIGH});
    // Without a race the start line still maps to the start: it is the pulse.
    QCOMPARE(synchro.count(), 1);
    QCOMPARE(synchro.at(0).at(0).toUInt(), uint(Vek3Enum::QSTART_LINE));
    // The press has used up the awaited synchronisation, so a later start is no longer taken as a
    // pulse.
    QVERIFY(!app.isCheckSynchro());

    QCOMPARE(IntakeFixture::journalRows().size(), rowsBefore);
    QCOMPARE(RawEventsListModel::totalEventCount(), 0);
}

// Each stretch without a race logs its refusals in one line, at the next
// opening (or quit): a timing input never goes without a trace.
void TestIntakeRules::refusalsWithoutARaceAreLoggedOncePerStretch()
{
    // Kept without its number, so the same text can be counted with "3 " or "1 " in front for one
    // stretch, or alone for all stretches together.
    const QString line = QStringLiteral("timing inputs were refused: no race was open");
    DravoTest::LogCapture log;
    m_fixture->closeRace();
    for (int press = 0; press < 3; ++press)
        feed(timingInput(Vek3Enum::QSTOP_LINE, m_base + press * 100000));
    // Nothing is logged while the stretch lasts. The three refusals are only added up until the
    // race opens.
    QCOMPARE(DravoTest::LogCapture::count(QtInfoMsg, line), 0);
    QVERIFY(m_fixture->reopenRace());
    QCOMPARE(DravoTest::LogCapture::count(QtInfoMsg, QStringLiteral("3 ") + line), 1);

    // Counted afresh: the next stretch ends at quit.
    m_fixture->closeRace();
    feed(timingInput(Vek3Enum::QSTOP_LINE, m_base + 400000));
    // Quitting ends a stretch just as an opening does. The count is 1 and not 4, as the first
    // three were settled with their own line, which leaves two lines in all.
    m_intake->quitHandler();
    QCOMPARE(DravoTest::LogCapture::count(QtInfoMsg, QStringLiteral("1 ") + line), 1);
    QCOMPARE(DravoTest::LogCapture::count(QtInfoMsg, line), 2);
}

void TestIntakeRules::recoveryDropsInputsOnlyUntilTheRaceIsOpen()
{
    Application &app = m_fixture->app();
    // Used as a probe: a timed input reports one status line, while one dropped during recovery
    // reports none.
    QSignalSpy lines(&app, &Application::statusLineEvent);
    app.setRaceRecovery(true);
    m_fixture->closeRace();

    feed(timingInput(Vek3Enum::QSTOP_LINE, m_base));
    QCOMPARE(lines.count(), 0);

    QVERIFY(m_fixture->reopenRace());
    // The test has not switched recovery off, so it is the open race that lets this input through.
    feed(timingInput(Vek3Enum::QSTOP_LINE, m_base + 100000));
    QCOMPARE(lines.count(), 1);
    QCOMPARE(RawEventsListModel::eventCount(1), 1);
}

void TestIntakeRules::holdoffWithoutARace_data()
{
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("second");
    QTest::addColumn<bool>("accepted");

    // The limits on both sides are inclusive: 2500 after and 50000 before are refused, one tick
    // further is accepted. Single ticks count because checkHoldoff is called directly, whereas the
    // tests that feed whole inputs step by 5.
    QTest::newRow("2500 ticks after") << qint64(0) << qint64(2500) << false;
    QTest::newRow("2501 ticks after") << qint64(0) << qint64(2501) << true;
    QTest::newRow("at the same tick") << qint64(0) << qint64(0) << false;
    QTest::newRow("50000 ticks before") << qint64(0) << qint64(-50000) << false;
    QTest::newRow("50001 ticks before") << qint64(0) << qint64(-50001) << true;
}

void TestIntakeRules::holdoffWithoutARace()
{
    QFETCH(qint64, first);
    QFETCH(qint64, second);
    QFETCH(bool, accepted);
    // Only the first row finds the race open. It stays closed for the others, since resetRace does
    // not reopen it for this test.
    if (m_fixture->race())
        m_fixture->closeRace();

    const int lap = Vek3Enum::QLAP_LINE;
    // The first input is accepted because each row has a new worker, and the time it leaves there
    // is what the second one is measured against.
    QVERIFY(m_intake->checkHoldoff(m_base + first, lap, 1, QVariant(), boost::none, nullptr));
    QCOMPARE(m_intake->checkHoldoff(m_base + second, lap, 1, QVariant(), boost::none, nullptr), accepted);
    // Another channel, or another bib of a per-bib hold-off, has its own memory.
    QVERIFY(m_intake->checkHoldoff(m_base + second, Vek3Enum::QSTOP_LINE, 1, QVariant(), boost::none, nullptr));
    // The same channel and time as the second input, but for bib 5 instead of none, so it is
    // accepted even in the rows where that input was refused.
    QVERIFY(m_intake->checkHoldoff(m_base + second, lap, 1, QVariant(5), boost::none, nullptr));
    // Beyond the last physical channel nothing is accepted.
    QVERIFY(!m_intake->checkHoldoff(m_base, Vek3Enum::QLAST_CODE + 1, 1, QVariant(), boost::none, nullptr));
}

void TestIntakeRules::stopwatchHoldoffSlides()
{
    RunningRace &race = *m_fixture->race();
    PrgSimpleStopwatch stopwatch;
    stopwatch.holdoffTime = 1000;
    // The stopwatch is set in both places the race keeps it, instead of the idle one lent by
    // resetRace. It lives on the stack, so both are cleared again once the inputs are fed.
    race.prgSimpleStopwatch = &stopwatch;
    race.lendProgram(&stopwatch);
    // The lap line's own hold-off is set to 0, so a refusal below can only come from the
    // stopwatch's 1000 ticks.
    race.holdoffTimes.insert(Vek3Enum::QLAP_LINE, 0);

    QStringList seen;
    Snapshot before = Snapshot::take();
    // Traced: 600 is 600 after 0, 1200 is 600 after 600, and 2200 is exactly 1000 after 1200, so
    // all three are refused. 3205 is 1005 after 2200 and passes. Measured from the accepted input
    // at 0, both 1200 and 2200 would have passed.
    for (const qint64 after : {qint64(0), qint64(600), qint64(1200), qint64(2200), qint64(3205)}) {
        const Snapshot now = feed(timingInput(Vek3Enum::QLAP_LINE, m_base + after));
        seen << now.outcomeSince(before);
        before = now;
    }
    race.prgSimpleStopwatch = nullptr;
    race.lendProgram(nullptr);
    // Each refused input restarts the hold-off from its own time.
    QCOMPARE(seen, (QStringList{"B2", "dropped", "dropped", "dropped", "B2"}));
    // 3205 - 2200 = 1005: the event carries the distance to the last refused input, not to the
    // last timed one at 0.
    QCOMPARE(lastOf(2)->getTicksAux(), boost::optional<qint64>(1005));
}

void TestIntakeRules::hardwareHoldoffLeavesLinesAloneButNotRadios()
{
    RunningRace &race = *m_fixture->race();
    race.lineStatusLap.insert(Vek3Enum::QLAP1, true);
    // The radio channel is mapped to the same lap as the lap line, so the different outcomes below
    // come from the kind of input and not from the logical channel.
    race.physic2logic.insert(Vek3Enum::QRADIO_CODE + 1, Vek3Enum::QLAP1);
    m_fixture->app().systemHw()->setLineStatusLapHoldoff(true);

    Snapshot before = Snapshot::take();
    QStringList seen;
    // The hardware already holds off the lap line, so its second press after 100 ticks is timed. A
    // radio input does not pass through that line, so the intake still applies its own hold-off
    // and drops the repeat.
    for (const Input &input : {press(Vek3Enum::QLAP_LINE, 0), press(Vek3Enum::QLAP_LINE, 100),
                               press(Vek3Enum::QRADIO_CODE + 1, 0), press(Vek3Enum::QRADIO_CODE + 1, 100)}) {
        const Snapshot now = feed(timingInput(input.type, m_base + input.after));
        seen << now.outcomeSince(before);
        before = now;
    }
    QCOMPARE(seen, (QStringList{"B2", "B2", "B2", "dropped"}));
}

void TestIntakeRules::lockedLines_data()
{
    QTest::addColumn<int>("programType");
    QTest::addColumn<int>("physical");
    QTest::addColumn<int>("buffer");
    QTest::addColumn<qlonglong>("flag");
    QTest::addColumn<int>("tone");

    const qlonglong wasLocked = HandleEvents::WAS_LOCKED_FLAG;
    // The low bits name the kind of input: 1 for a start, 2 for a lap, 4 for a stop. They are
    // added to the lock flag only where the lock applies. The keys, 5 and 7, pass a locked line
    // with flag 0 into their usual buffers.
    QTest::newRow("stop line, single start") << SINGLE_START << 3 << 4 << (wasLocked | 4) << LOW;
    // The program decides where a locked input waits. Under the stopwatch the locked stop and lap
    // share buffer 3, while under a single start the stop goes to 4, the lap to 5 and the start to
    // 3.
    QTest::newRow("stop line, stopwatch") << SIMPLE_STOPWATCH << 3 << 3 << (wasLocked | 4) << LOW;
    QTest::newRow("stop key, single start") << SINGLE_START << 7 << 1 << qlonglong(0) << LOW;
    QTest::newRow("lap line, single start") << SINGLE_START << 2 << 5 << (wasLocked | 2) << MEDIUM;
    QTest::newRow("lap line, stopwatch") << SIMPLE_STOPWATCH << 2 << 3 << (wasLocked | 2) << MEDIUM;
    QTest::newRow("start line, single start") << SINGLE_START << 1 << 3 << (wasLocked | 1) << HIGH;
    QTest::newRow("start key, stopwatch") << SIMPLE_STOPWATCH << 5 << 0 << qlonglong(0) << HIGH;
}

void TestIntakeRules::lockedLines()
{
    QFETCH(int, programType);
    QFETCH(int, physical);
    QFETCH(int, buffer);
    QFETCH(qlonglong, flag);
    QFETCH(int, tone);

    RunningRace &race = *m_fixture->race();
    SystemHw &hardware = *m_fixture->app().systemHw();
    IntakeTest::BeepRecorder beeps(m_fixture->app());
    race.setProgramType(programType);
    // All three lines are locked, in the race and in the hardware, whatever the row feeds. Which
    // channel the input comes on is then the only thing that differs.
    race.lineStatusStart.insert(Vek3Enum::QSTART, true);
    race.lineStatusLap.insert(Vek3Enum::QLAP1, true);
    race.lineStatusStop.insert(Vek3Enum::QSTOP, true);
    hardware.setLineStatusStartLocked(true);
    hardware.setLineStatusLapLocked(true);
    hardware.setLineStatusStopLocked(true);

    feed(timingInput(physical, m_base));
    QCOMPARE(RawEventsListModel::eventCount(buffer), 1);
    const EventPtr event = lastOf(buffer);
    QCOMPARE(event->getFlag(), flag);
    // Locked or not, the operator hears the line.
    QCOMPARE(beeps.tones(), QVector<int>{tone});
    // The row keeps the lock for a later replay, and waits for its consumer.
    for (const EventPtr &row : IntakeFixture::journalRows()) {
        if (row->getidEvent() != event->getidEvent())
            continue;
        // Only the lock bit is compared, as the row also keeps its edge. For the stop line both
        // sides are WAS_LOCKED, for the stop key both are 0.
        QCOMPARE(row->getFlag() & HandleEvents::WAS_LOCKED_FLAG, flag & HandleEvents::WAS_LOCKED_FLAG);
        QCOMPARE(row->getFlag() & HandleEvents::CONFIRMED_FLAG, qlonglong(0));
        // Leaves as soon as the event's own row has been checked. Falling out of the loop means
        // that there was none, which is a failure.
        return;
    }
    QFAIL("no journal row");
}

void TestIntakeRules::synchronisationTakesOnlyAStartInput()
{
    Application &app = m_fixture->app();
    RunningRace &race = *m_fixture->race();
    Sema sema;
    sema.restoreState(true, false);
    race.sema = &sema;
    IntakeTest::BeepRecorder beeps(app);
    QSignalSpy synchro(&app, &Application::synchroEvent);
    QSignalSpy notices(&app.infoBarMessage(), &InfoBarMessage::showInfoMessage);
    app.setIsCheckSynchro(true);

    const Snapshot before = Snapshot::take();
    // A lap during the wait does not end it: there is no signal and the flag stays set. It still
    // beeps, and with HIGH rather than the lap's usual MEDIUM.
    feed(timingInput(Vek3Enum::QLAP_LINE, m_base));
    QCOMPARE(synchro.count(), 0);
    QVERIFY(app.isCheckSynchro());
    QCOMPARE(beeps.tones(), QVector<int>{HIGH});

    feed(timingInput(Vek3Enum::QSTART_LINE, m_base + 5));
    // Cleared before the checks, because sema is a local object and a failing check would return
    // with the race still pointing at it.
    race.sema = nullptr;
    QCOMPARE(synchro.count(), 1);
    QCOMPARE(synchro.at(0).at(0).toUInt(), uint(Vek3Enum::QSTART_LINE));
    QCOMPARE(synchro.at(0).at(1).toLongLong(), m_base + 5);
    QVERIFY(!app.isCheckSynchro());
    // The pulse also switches the sema off, and the operator is told so by the single notice
    // checked below.
    QVERIFY(sema.isOff());
    QCOMPARE(notices.count(), 1);
    QCOMPARE(notices.at(0), (QVariantList{QStringLiteral("Sema is off"), 1500, QStringLiteral("#d29730")}));
    // Neither input is timed or journaled.
    QCOMPARE(Snapshot::take().outcomeSince(before), QStringLiteral("dropped"));
}

void TestIntakeRules::networkLinkKeepsItsChannels()
{
    Application &app = m_fixture->app();
    RunningRace &race = *m_fixture->race();
    VekNet net;
    net.setIsActive(true);
    // Only the lap is marked as the link's own. The stop is not in the map, so it is timed here
    // although the link is active.
    net.channelMap.insert(Vek3Enum::QLAP1, true);
    race.net = &net;
    IntakeTest::BeepRecorder beeps(app);

    const Snapshot before = Snapshot::take();
    feed(timingInput(Vek3Enum::QLAP_LINE, m_base));
    const QString lap = Snapshot::take().outcomeSince(before);
    const Snapshot afterLap = Snapshot::take();
    // Fed at the same tick as the lap. That causes no hold-off, since the two come on different
    // channels.
    feed(timingInput(Vek3Enum::QSTOP_LINE, m_base));
    const QString stop = Snapshot::take().outcomeSince(afterLap);
    race.net = nullptr;

    QCOMPARE(lap, QStringLiteral("dropped"));
    QCOMPARE(stop, QStringLiteral("B1"));
    // Just the stop's LOW. The lap left to the link is not heard here either.
    QCOMPARE(beeps.tones(), QVector<int>{LOW});
}

void TestIntakeRules::channelsThatTimeNothingAreSettled()
{
    RunningRace &race = *m_fixture->race();
    // Four spare inputs are mapped to special logical channels. Together with the aux line they
    // cover the inputs that are settled, those kept waiting, and those that look special but are
    // ordinary laps.
    race.physic2logic.insert(16, Vek3Enum::QNOT_ASSIGNED);
    race.physic2logic.insert(17, Vek3Enum::QNO_LOGICAL_CHANNEL);
    race.physic2logic.insert(18, Vek3Enum::QMAX_LAP_NUMBER);
    race.physic2logic.insert(19, Vek3Enum::QLAP_GENERIC);

    QSignalSpy notices(&m_fixture->app().infoBarMessage(), &InfoBarMessage::showInfoMessage);
    QStringList seen;
    Snapshot before = Snapshot::take();
    // All five inputs come at m_base. Each has its own physical channel, so no hold-off takes part
    // in the outcomes.
    for (const int physical : {int(Vek3Enum::QAUX_LINE), 16, 17, 18, 19}) {
        const Snapshot now = feed(timingInput(physical, m_base));
        seen << now.outcomeSince(before);
        before = now;
    }
    // Aux and no channel are journaled and confirmed, so never dispatched
    // again; a line not assigned yet keeps its input in the journal for the
    // race's next opening; the highest lap and the generic lap are laps.
    QCOMPARE(seen, (QStringList{"settled", "journaled", "settled", "B2", "B2"}));
    // Only the line without its channel says so, naming it and where to set it.
    DRAVO_TRY_COMPARE(notices.size(), 1);
    // The channel's name is simplified before the comparison, so that differences in its white
    // space do not matter. Only the beginning and the name of the place to set it are checked,
    // which leaves the rest of the wording free.
    const QString text = notices.first().at(0).toString();
    QVERIFY2(text.startsWith(m_fixture->app().physicalChannelName(16).simplified() + QStringLiteral(" has no channel"))
                 && text.contains(QStringLiteral("Race parameters")),
             qPrintable(text));
}

void TestIntakeRules::manualInputIsPrintedWithTheNextManualNumber()
{
    Application &app = m_fixture->app();
    RunningRace &race = *m_fixture->race();
    race.physic2logic.insert(16, Vek3Enum::QMANUAL);
    // The counter holds the last number used, so the next manual input is expected with 42 in
    // place of a bib number.
    race.eventsModel->manualCounter = 41;
    QSignalSpy printed(app.printer(), &Printer::eventPrinted);
    IntakeTest::BeepRecorder beeps(app);

    const Snapshot before = Snapshot::take();
    feed(timingInput(16, m_base));

    // A manual input is finished once it is printed: it enters no buffer, and its row is confirmed
    // at once, so no later opening prints it again.
    QCOMPARE(Snapshot::take().outcomeSince(before), QStringLiteral("settled"));
    QCOMPARE(printed.count(), 1);
    const auto manual = printed.at(0).at(0).value<EventPtr>();
    QCOMPARE(manual->getBibNumber(), qlonglong(42));
    QCOMPARE(manual->getLogicalChannel(), qlonglong(Vek3Enum::QMANUAL));
    QCOMPARE(manual->getTicks_(), m_base);
    QCOMPARE(printed.at(0).at(1).toInt(), 9);
    QCOMPARE(beeps.tones(), QVector<int>{MEDIUM});
}

void TestIntakeRules::inputWhoseRowCannotBeWrittenIsTimedAllTheSame()
{
    RunningRace &race = *m_fixture->race();
    // A row of that key is in the journal already, so the insert fails.
    const EventPtr taken = IntakeTest::journalRow(m_fixture->idRace(), Vek3Enum::QSTOP_LINE, 1, m_base);
    Biz::RawEventsBiz().add(taken);
    // The event is given the id that is already taken, as an input would have whose row reached
    // the journal before.
    auto event = EventPtr::create(taken->getidEvent());
    event->setidRace(race.race());
    event->setTicks(boost::optional<qint64>(m_base));
    event->setPhysicalChannel(Vek3Enum::QSTOP_LINE);
    auto row = IntakeTest::journalRow(m_fixture->idRace(), Vek3Enum::QSTOP_LINE, 1, m_base);
    // A new journal row comes with an id of its own. Giving it the taken one is what makes the
    // insert collide.
    row->setidEvent(taken->getidEvent());

    // The failed insert must not cost the time: the call still reports success, and the event
    // waits in the stop buffer.
    QVERIFY(m_intake->putRawEvent(event, row, false, false, false));
    QCOMPARE(RawEventsListModel::eventCount(1), 1);
    // The row of that key counts as its row: neither kept nor written twice.
    const auto rows = IntakeTest::rowsOf(IntakeFixture::journalRows(), m_fixture->idRace());
    QCOMPARE(rows.size(), 1);
}

template struct DravoTest::Registration<TestIntakeRules>;

#include "tst_intakerules.moc"
