// The swimming worker's table and queries without its loop: lane sides,
// time format widths, the rearm test, digit keys, the lane input display,
// entries outside the table, and board-thread reads against GUI edits.

#include "testmain.h"

#include "openrace.h"

#include "entities/event.h"
#include "programs/swimming/prgswimming.h"
#include "programs/swimming/swimmingthread.h"
#include "race/runningrace.h"
#include "race/uploadedswimmingrace.h"

#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace Wenlo::Vek3::UI;
using Wenlo::Vek3::Entities::Event;

namespace {

// The lap value these tests store in touchpadLap for a side that has no lap yet. It differs from
// 0, which the rows use for a lane that has not touched.
constexpr uint NO_LAP = 0xFFFF;
// Ticks in one second, so an hour is 3600 * 50000 = 180000000 ticks, the limit used in the time
// format rows.
constexpr qint64 SECOND = 50000;

// Builds a new event on each call, all with the same id "e". The run is left unset, so a caller
// that needs one sets it itself.
Wenlo::Vek3::Entities::EntityPtr<Event> eventAt(qint64 ticks, qint64 flag = 0)
{
    auto event = Wenlo::Vek3::Entities::EntityPtr<Event>::create(QVariant(QStringLiteral("e")));
    event->setTicks(boost::optional<qint64>(ticks));
    event->setFlag(flag);
    return event;
}

} // namespace

// QtTest pairs each slot with the one of the same name ending in _data and runs it once per row.
// The application is shared by the whole class, while the race and the worker are rebuilt for each
// row.
class TestSwimmingWorker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void init();
    void cleanup();
    void freshTable();
    void laneSide_data();
    void laneSide();
    void eventSide_data();
    void eventSide();
    void timeFormatFlags_data();
    void timeFormatFlags();
    void rearmTime_data();
    void rearmTime();
    void digitKeys_data();
    void digitKeys();
    void statusLineChannels_data();
    void statusLineChannels();
    void entriesOutsideTheTableAreRefused();
    void boardReadsAgainstGuiEdits();

private:
    // Valid only between init() and cleanup(), since it dereferences the open race without a
    // check.
    PrgSwimming &program() { return *m_open->race()->prgSwimming; }
    RunningRace &race() { return *m_open->race(); }

    // The order of these three matters: members are destroyed in reverse, so the worker goes
    // before the race whose program it points to, and the application goes last.
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<RaceTest::OpenRace> m_open;
    std::unique_ptr<SwimmingThread> m_worker;
};

// Runs before each data row as well as each plain test, so laps, disabled lanes and flags set by
// one row do not reach the next. The worker is not started here, so its methods run on the calling
// thread.
void TestSwimmingWorker::init()
{
    m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("SW_A2"));
    m_worker = std::make_unique<SwimmingThread>(&program(), nullptr);
    program().setWorker(m_worker.get());
}

// The program is detached first so that it does not keep a pointer to a deleted worker. The race
// is closed last because the worker was built on its program.
void TestSwimmingWorker::cleanup()
{
    if (m_open && m_open->race())
        program().setWorker(nullptr);
    m_worker.reset();
    m_open.reset();
}

void TestSwimmingWorker::freshTable()
{
    QVERIFY(m_worker->isPaused());
    QVERIFY(!m_worker->isQuit());
    // 999 lies just below 1000, the run that the refusal test expects to be turned away.
    const SwimmingTrial trial = m_worker->trial(999);
    QCOMPARE(trial.raceFlags, int(SWEnum::FLAG_RACE_READY));
    QCOMPARE(trial.rearmTime, qint64(10));
    QCOMPARE(trial.totalLaps, 1);
    QCOMPARE(trial.lanes.at(10).bibNumber, 10u);
    QCOMPARE(trial.lanes.at(10).laneFlags[1], 3);
    // Entry 11 exists in lanes but carries no bib number, while entries such as lane 10 start with
    // their own number.
    QCOMPARE(trial.lanes.at(11).bibNumber, 0u);
    QVERIFY(program().isLaneEnable(10));
}

// With two sides the answer depends on parity: the higher of the two laps is compared with
// totalLaps, and the side is 1 when one is odd and the other even. Laps 3 and 2 of 4 give 1,
// because 3 is odd; laps 1 and 2 of 4 give 0. With one side, or a lane outside 1 to 10, the side
// is 0.
void TestSwimmingWorker::laneSide_data()
{
    QTest::addColumn<uint>("sides");
    QTest::addColumn<int>("lane");
    QTest::addColumn<uint>("lap0");
    QTest::addColumn<uint>("lap1");
    QTest::addColumn<int>("totalLaps");
    QTest::addColumn<int>("side");
    QTest::newRow("one side") << 1u << 1 << 0u << 0u << 1 << 0;
    QTest::newRow("no touch, odd laps: far side") << 2u << 1 << 0u << 0u << 1 << 1;
    QTest::newRow("no touch, even laps") << 2u << 1 << 0u << 0u << 2 << 0;
    QTest::newRow("highest lap decides") << 2u << 4 << 3u << 2u << 4 << 1;
    QTest::newRow("same parity") << 2u << 4 << 1u << 2u << 4 << 0;
    QTest::newRow("no lap") << 2u << 4 << NO_LAP << 0u << 1 << 0;
    QTest::newRow("lane 0") << 2u << 0 << 0u << 0u << 1 << 0;
    QTest::newRow("lane 11") << 2u << 11 << 0u << 0u << 1 << 0;
}

void TestSwimmingWorker::laneSide()
{
    QFETCH(uint, sides);
    QFETCH(int, lane);
    QFETCH(uint, lap0);
    QFETCH(uint, lap1);
    QFETCH(int, totalLaps);
    QFETCH(int, side);
    // The worker reads this from the program: the first two rows differ only in the number of
    // sides, yet expect different answers.
    program().totalSides = sides;
    m_worker->updateTrial(5, [&](SwimmingTrial &t) {
        t.totalLaps = totalLaps;
        // Lanes 0 and 11 are not written, only queried, so their rows test the refusal and not the
        // stored laps.
        if (lane >= 1 && lane <= 10)
            t.lanes.at(std::size_t(lane)).touchpadLap = {lap0, lap1};
    });
    // The worker and both program entry points must agree on the side.
    QCOMPARE(m_worker->getLaneSide(5, lane), side);
    QCOMPARE(program().getLaneSide(5, uint(lane)), side);
    QCOMPARE(program().heatLaneSide(5, lane), side);
}

// A mark in the event's flag wins over the laps: the side mark row gives 0 where the same lane
// without it gives 1. Without a mark, the parity rule is the reverse of the one for lanes: of 3
// laps, lap 1 gives side 1 and lap 2 gives side 0.
void TestSwimmingWorker::eventSide_data()
{
    QTest::addColumn<qint64>("flag");
    QTest::addColumn<bool>("withLane");
    QTest::addColumn<uint>("lap");
    QTest::addColumn<int>("side");
    QTest::newRow("right-hand mark") << qint64(0x20000000) << false << 0u << 1;
    QTest::newRow("side mark") << qint64(0x10000000) << true << NO_LAP << 0;
    QTest::newRow("no lane") << qint64(0) << false << 0u << 0;
    QTest::newRow("no lap yet") << qint64(0) << true << NO_LAP << 1;
    QTest::newRow("same parity") << qint64(0) << true << 1u << 1;
    QTest::newRow("other parity") << qint64(0) << true << 2u << 0;
}

void TestSwimmingWorker::eventSide()
{
    QFETCH(qint64, flag);
    QFETCH(bool, withLane);
    QFETCH(uint, lap);
    QFETCH(int, side);
    m_worker->updateTrial(1, [&](SwimmingTrial &t) {
        t.totalLaps = 3;
        t.lanes.at(2).touchpadLap = {lap, 0};
    });
    const auto event = eventAt(SECOND, flag);
    const int found = withLane ? m_worker->getEventSide(event, 1, 2) : m_worker->getEventSide(event);
    QCOMPARE(found, side);
    // Has to come after the first comparison, because it reconfigures the program. From then on
    // the side is 0 for every row, even the one with the right-hand mark.
    program().configRowing();
    QCOMPARE(m_worker->getEventSide(event, 1, 2), 0);
}

// 768 is 512 + 256. From exactly one hour, tenths and hundredths drop to 256, and at ten hours
// tenths drop to 0, while thousandths still give 768 at one hour. One tick less than an hour, or a
// negative time, gives the full 768.
void TestSwimmingWorker::timeFormatFlags_data()
{
    QTest::addColumn<uint>("precision");
    QTest::addColumn<qint64>("ticks");
    QTest::addColumn<int>("flags");
    QTest::newRow("negative") << 3u << qint64(-1) << 768;
    QTest::newRow("under an hour") << 3u << qint64(179999999) << 768;
    QTest::newRow("an hour, hundredths") << 2u << qint64(180000000) << 256;
    QTest::newRow("an hour, tenths") << 3u << qint64(180000000) << 256;
    QTest::newRow("an hour, thousandths") << 1u << qint64(180000000) << 768;
    QTest::newRow("ten hours, hundredths") << 2u << qint64(1800000000) << 256;
    QTest::newRow("ten hours, tenths") << 3u << qint64(1800000000) << 0;
}

void TestSwimmingWorker::timeFormatFlags()
{
    QFETCH(uint, precision);
    QFETCH(qint64, ticks);
    QFETCH(int, flags);
    race().setTimePrecision(precision);
    QCOMPARE(m_worker->getTimeFormatFlags(ticks), flags);
}

void TestSwimmingWorker::rearmTime_data()
{
    QTest::addColumn<bool>("started");
    QTest::addColumn<uint>("lap");
    QTest::addColumn<qint64>("lastTouchFlag");
    QTest::addColumn<qint64>("after");
    QTest::addColumn<bool>("within");
    // Start at 100 s, the last touch at 130 s, rearm 10 s, 4 laps.
    QTest::newRow("no start") << false << 0u << qint64(0) << 200 * SECOND << true;
    QTest::newRow("inside the rearm after the start") << true << 0u << qint64(0) << 105 * SECOND << true;
    QTest::newRow("after the rearm from the start") << true << 0u << qint64(0) << 110 * SECOND << false;
    QTest::newRow("before the last touch") << true << 1u << qint64(0) << 120 * SECOND << true;
    QTest::newRow("inside the rearm after a touch") << true << 1u << qint64(0) << 139 * SECOND << true;
    QTest::newRow("after the rearm from a touch") << true << 1u << qint64(0) << 140 * SECOND << false;
    // The cast comes before the shift because shifting a 32-bit int by 32 is undefined. The outer
    // parentheses keep the shift from being read as two more columns of the row.
    QTest::newRow("a touch free of the rearm") << true << 1u << (qint64(0x20) << 32) << 131 * SECOND << false;
    QTest::newRow("finished") << true << 4u << qint64(0) << 200 * SECOND << true;
}

// With lap 0 the wait counts from the start, although a last touch at 130 s is stored: 110 s is
// already free. From lap 1 it counts from that touch. The limit itself is outside the wait, so 139
// s is within and 140 s is not.
void TestSwimmingWorker::rearmTime()
{
    QFETCH(bool, started);
    QFETCH(uint, lap);
    QFETCH(qint64, lastTouchFlag);
    QFETCH(qint64, after);
    QFETCH(bool, within);
    const int run = int(race().currentRun());
    m_worker->updateTrial(run, [&](SwimmingTrial &t) {
        t.totalLaps = 4;
        // This is in seconds, while event times are in ticks: 10 corresponds to 500000 ticks.
        t.rearmTime = 10;
        if (started)
            t.startEvent = eventAt(100 * SECOND);
        t.lanes.at(3).touchpadLap[0] = lap;
        t.lanes.at(3).lastTouchpadEvent[0] = eventAt(130 * SECOND, lastTouchFlag);
    });
    QCOMPARE(m_worker->isWithinRearmTime(run, 3, 0, after), within);
    // A lane outside the table counts as within the rearm time, whatever the row's times are.
    QVERIFY(m_worker->isWithinRearmTime(run, 11, 0, after));
}

// A selected value of -1 means the key changed nothing, since each row starts from -1. Escape is
// different: it does change the selection, to 0.
void TestSwimmingWorker::digitKeys_data()
{
    QTest::addColumn<bool>("from0");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("disabledLane");
    QTest::addColumn<int>("selected");
    QTest::newRow("digit 0 is lane 10") << false << int(Qt::Key_0) << 0 << 10;
    QTest::newRow("digit 3 is lane 3") << false << int(Qt::Key_3) << 0 << 3;
    QTest::newRow("from 0: digit 0 is lane 1") << true << int(Qt::Key_0) << 0 << 1;
    QTest::newRow("from 0: digit 9 is lane 10") << true << int(Qt::Key_9) << 0 << 10;
    QTest::newRow("a disabled lane") << false << int(Qt::Key_4) << 4 << -1;
    QTest::newRow("Escape deselects") << false << int(Qt::Key_Escape) << 0 << 0;
    QTest::newRow("another key") << false << int(Qt::Key_A) << 0 << -1;
}

void TestSwimmingWorker::digitKeys()
{
    QFETCH(bool, from0);
    QFETCH(int, key);
    QFETCH(int, disabledLane);
    QFETCH(int, selected);
    program().writeIsLaneNumberFrom0(from0);
    program().setSelectedLane(-1);
    if (disabledLane)
        program().enableDisableLane(uint(disabledLane), false);
    QVERIFY(program().isLaneEnable(4) == (disabledLane != 4));
    // Created after the selection is reset to -1, so that call is not counted as a change.
    QSignalSpy changed(&program(), &PrgSwimming::selectedLaneChanged);
    program().onKeyPressed(key, 0);
    QCOMPARE(program().selectedLane, selected);
    QCOMPARE(changed.count(), selected == -1 ? 0 : 1);
    const bool rowSelected = m_worker->trial(int(race().currentRun())).raceFlags & SWEnum::FLAG_RACE_ROW_SELECTED;
    // Only a real lane sets the row flag; both 0 after Escape and an untouched -1 leave it clear.
    QCOMPARE(rowSelected, selected > 0);
}

// In the rows that show something, the last digit of the channel is the lane, with 0 for lane 10:
// 35 is lane 5 and 100 is lane 10. Inverted inputs swap the side and keep the lane.
void TestSwimmingWorker::statusLineChannels_data()
{
    QTest::addColumn<uint>("logical");
    QTest::addColumn<bool>("inverted");
    // "manual", "touchpad", "balance" or "" with the lane and side.
    QTest::addColumn<QString>("shown");
    QTest::newRow("channel 0") << 0u << false << "";
    QTest::newRow("channel 201") << 201u << false << "";
    QTest::newRow("no lane input") << 45u << false << "";
    QTest::newRow("lap channel") << 5u << false << "";
    QTest::newRow("100: third manual of lane 10") << 100u << false << "manual 10 1";
    QTest::newRow("100 with inverted inputs") << 100u << true << "manual 10 0";
    QTest::newRow("touchpad") << 35u << false << "touchpad 5 0";
    QTest::newRow("touchpad inverted") << 35u << true << "touchpad 5 1";
    QTest::newRow("start pad side 2") << 153u << false << "balance 3 1";
    QTest::newRow("second manual") << 72u << false << "manual 2 0";
}

void TestSwimmingWorker::statusLineChannels()
{
    QFETCH(uint, logical);
    QFETCH(bool, inverted);
    QFETCH(QString, shown);
    m_worker->updateTrial(int(race().currentRun()), [&](SwimmingTrial &t) { t.isPennetInverted = inverted; });
    const int physical = 901;
    // The status line event carries the physical channel, so the mapping must be in place before
    // it is sent.
    race().setPhysic2Logic(physical, logical);
    QStringList seen;
    // Returns a slot for one kind of signal. All three slots append to the same list, so an input
    // that raised two signals would show up as two joined entries and fail the comparison.
    const auto record = [&seen](const char *kind) {
        return [&seen, kind](uint row, int side) {
            seen << QStringLiteral("%1 %2 %3").arg(QLatin1String(kind)).arg(row).arg(side);
        };
    };
    // Declared after the list, so it is destroyed first and takes the connections with it. The
    // program outlives this function and could otherwise still call slots that refer to the list.
    QObject context;
    connect(&program(), &PrgSwimming::laneManualChanged, &context, record("manual"));
    connect(&program(), &PrgSwimming::laneTouchpadChanged, &context, record("touchpad"));
    connect(&program(), &PrgSwimming::laneBalanceChanged, &context, record("balance"));
    program().onStatusLineEvent(uint(physical), false);
    QCOMPARE(seen.join(QLatin1Char(',')), shown);
}

void TestSwimmingWorker::entriesOutsideTheTableAreRefused()
{
    PrgSwimming &swimming = program();
    // From QML.
    QCOMPARE(swimming.getBibNumber(1000, 1), QString());
    QCOMPARE(swimming.getBibNumber(1, 11), QString());
    QCOMPARE(swimming.getBibNumber(1, 3), QStringLiteral("3"));
    QCOMPARE(swimming.getTotalLaps(1000), 0u);
    QCOMPARE(swimming.getLaneFlag(11, 0), 0);
    QCOMPARE(swimming.getLaneFlag(1, 2), 0);
    QVERIFY(!swimming.isLaneEnable(11));
    // Neither call may touch a valid lane, which the check on lane 1 confirms.
    swimming.enableDisableLane(11, false);
    swimming.enableDisableLane(0, false);
    QVERIFY(swimming.isLaneEnable(1));
    // These calls return nothing to compare; the test requires that they come back without
    // breaking on the bad run or lane.
    swimming.onDeleteLap(-1, 1, 1, false, false);
    swimming.onAddLap(1, 12, 1);
    swimming.onChangeRun(1000);
    // This value is above the largest 32-bit int, 2147483647, so a conversion to int would make it
    // negative.
    swimming.setTrial(4000000000u, false, false);
    // From the event list and the trial change.
    QCOMPARE(swimming.heatLaneBib(-1, 1), 0u);
    QCOMPARE(swimming.heatLaneBib(1000, 1), 0u);
    QVERIFY(!swimming.rankHeat(1000));
    const auto touch = eventAt(SECOND);
    touch->setRun(1);
    QVERIFY(!swimming.printHeatResults(touch, 11));
    // Lane 0 is accepted here for a valid run, unlike in the other lane queries; the run is still
    // checked, as the next case shows.
    QVERIFY(swimming.printHeatResults(touch, 0));
    touch->setRun(1000);
    QVERIFY(!swimming.printHeatResults(touch, 0));
    QVERIFY(!swimming.printHeatResults(nullptr, 0));
    swimming.markHeatLane(1000, 3, SWEnum::FLAG_LANE_SQUALIFICATO, true);
    swimming.numberHeatLane(5000, 1);
    swimming.recoverHeatStartTime(eventAt(SECOND), -5);
    QVERIFY(!m_worker->trial(1).startEvent);
    // A run outside the table still yields a trial that can be dereferenced, but one without a
    // start.
    QVERIFY(!swimming.heatTrial(1000)->startEvent);
    // From a serial partner.
    UploadedSwimmingRace uploaded;
    QVERIFY(!swimming.storeUploadedRace(1000, uploaded, true, 1));
    QVERIFY(!swimming.storeUploadedRace(-1, uploaded, true, 1));
    QVERIFY(!swimming.receivedRaces.get().contains(1000));
    // The table itself.
    QVERIFY(!m_worker->updateTrial(1000, [](SwimmingTrial &t) { t.heat = 5; }));
    QVERIFY(!m_worker->updateTrial(-1, [](SwimmingTrial &t) { t.heat = 5; }));
    // The refused edit leaves no trace: the copy returned for this run holds the default heat 1,
    // not 5.
    QCOMPARE(m_worker->trial(1000).heat, 1);
    QVERIFY(m_worker->isWithinRearmTime(1000, 1, 0, SECOND));
    QCOMPARE(m_worker->getLaneSide(1000, 1), 0);
}

// Each edit sets the start ticks and lapNumber to the same n, so a copy in which they differ mixes
// two edits and is counted as torn. Copies taken before the first edit have no start and are
// skipped.
void TestSwimmingWorker::boardReadsAgainstGuiEdits()
{
    // The boards and the intake read the table on their own threads while the
    // operator's edits change it on this one: every read is a whole copy.
    const int run = int(race().currentRun());
    const PrgSwimming *swimming = &program();
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    QThread *reader = QThread::create([&] {
        while (!stop) {
            const boost::optional<SwimmingTrial> trial = swimming->heatTrial(run);
            if (trial && trial->startEvent && trial->startEvent->getTicks().value_or(0) != trial->lapNumber)
                ++torn;
            // The results are ignored; these calls only make the other read paths run at the same
            // time as the edits.
            swimming->laneSideOf(run, 3);
            swimming->isLaneSideTested(run, 3);
            uint total = 0;
            uint done = 0;
            swimming->lapsOfRun(run, &total, &done);
            swimming->heatLaneBib(run, 3);
        }
    });
    reader->start();
    for (int n = 1; n <= 2000; ++n) {
        // A new event each time, because a copy held by the reader may still point to the previous
        // one.
        auto start = eventAt(n);
        m_worker->updateTrial(run, [&](SwimmingTrial &t) {
            t.startEvent = start;
            t.lapNumber = n;
            t.lanes.at(3).touchpadLap = {uint(n), uint(n + 1)};
            t.lanes.at(3).bibNumber = uint(n);
        });
    }
    // The flag must be set before the wait, or the reader would loop for good. The thread has to
    // end before it is deleted and before the locals it captured by reference go away. The
    // comparison comes last because a failing QCOMPARE returns from the function at once.
    stop = true;
    reader->wait();
    delete reader;
    QCOMPARE(torn.load(), 0);
}

// The explicit instantiation makes the compiler generate the template's members for this class,
// although nothing else here uses them.
template struct DravoTest::Registration<TestSwimmingWorker>;

#include "tst_swimmingworker.moc"
