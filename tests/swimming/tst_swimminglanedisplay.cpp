// The page's lane rows and switches without the worker's loop: each side's
// status from its flags, the blinking limit, unforced calls, the direction,
// the lane selection, the armed start, the direction flags, the lamps and
// the running time.

#include "testmain.h"

#include "openrace.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "devices/sema.h"
#include "entities/event.h"
#include "programs/swimming/prgswimming.h"
#include "programs/swimming/swimmingthread.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;
using Wenlo::Vek3::Entities::EntityPtr;
using Wenlo::Vek3::Entities::Event;

namespace {

// Checks what the swimming page is told to show by writing trial data straight into a worker,
// calling one update and comparing the signals that come out. Lane tests record the worker's
// signals as text lines through LaneLog; the others count the program's signals with spies. The
// application, the race and the stepped clock last for the whole class, while each test function
// and each data row gets its own worker. Program settings therefore carry over from one test to
// the next, and tests put back what they change. Times are in ticks, 50000 to the second.
constexpr qint64 SECOND = 50000;
constexpr int P = SWEnum::FLAG_LANE_PRESENTE;
constexpr int A = SWEnum::FLAG_LANE_ABITATA;
constexpr int S = SWEnum::FLAG_LANE_PARTITA;
// The flags of a lane taking part in a started trial. Rows add one or two flags to this base, so a
// change in the status comes from the added flag.
constexpr int RUNNING = P | A | S;
constexpr uint LANE_TIME_FORMAT = 0x2040;

// The event carries nothing but an id, the same for each event, and its ticks. That is enough for
// the time and direction calculations, which work on differences between ticks.
EntityPtr<Event> eventAt(qint64 ticks)
{
    auto event = EntityPtr<Event>::create(QVariant(QStringLiteral("e")));
    event->setTicks(boost::optional<qint64>(ticks));
    return event;
}

// The lane signals of the worker as "flag side status rank", "time side
// text", "lap side lap" and "direction side expected current".
class LaneLog
{
public:
    // The worker's methods are called from the test's own thread, where m_context lives too, so
    // the slots run inside the emit and lines is complete when the call returns. The slots hold
    // this, so a log has to stay where it was built.
    explicit LaneLog(SwimmingThread &worker)
    {
        QObject::connect(&worker, &SwimmingThread::laneFlagChanged, &m_context,
                         [this](uint, int side, SWEnum::StatusLane flag, uint rank) {
                             lines << QStringLiteral("flag %1 %2 %3").arg(side).arg(int(flag)).arg(rank);
                         });
        QObject::connect(&worker, &SwimmingThread::laneTimeChanged, &m_context,
                         [this](uint, int side, const QString &time) {
                             // The inner trim drops the padding of the time. The outer one drops
                             // the space left when the time is blank, so a cleared time on side 0
                             // reads "time 0".
                             lines << QStringLiteral("time %1 %2").arg(side).arg(time.trimmed()).trimmed();
                         });
        QObject::connect(&worker, &SwimmingThread::laneLapChanged, &m_context,
                         [this](uint, int side, uint lap) { lines << QStringLiteral("lap %1 %2").arg(side).arg(lap); });
        QObject::connect(&worker, &SwimmingThread::laneDirectionChanged, &m_context,
                         [this](uint, int side, int expected, int current) {
                             lines << QStringLiteral("direction %1 %2 %3").arg(side).arg(expected).arg(current);
                         });
    }
    QStringList lines;

private:
    // Receiver of the four connections: when it goes, they go. It is declared after lines and so
    // destroyed first, which means that no slot can write to a list already gone.
    QObject m_context;
};

} // namespace

class TestSwimmingLaneDisplay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void laneStatus_data();
    void laneStatus();
    void limitBlinksPerSecond();
    void direction_data();
    void direction();
    void laneSelection();
    void armedStart();
    void directionFlags();
    void lampsOnChangeOnly();
    void runningTime();

private:
    // Valid from initTestCase to cleanupTestCase, while m_open holds the race.
    RunningRace &race() { return *m_open->race(); }
    PrgSwimming &program() { return *race().prgSwimming; }

    std::unique_ptr<SteppedTickClock> m_clock;
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<RaceTest::OpenRace> m_open;
    std::unique_ptr<SwimmingThread> m_worker;
};

// The clock comes first, so it is in place while the application and the race are built. Run 1 is
// made current because the tests put their data in trial 1.
void TestSwimmingLaneDisplay::initTestCase()
{
    // 10:00:00.0: the first second of a two-second blink period.
    m_clock = std::make_unique<SteppedTickClock>(QDateTime(QDate(2026, 5, 4), QTime(10, 0)));
    m_shared = std::make_unique<RaceTest::SharedApplication>();
    m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("SW_A2"));
    race().setCurrentRun(1);
}

void TestSwimmingLaneDisplay::cleanupTestCase()
{
    // Reverse order of creation: the race goes before the application it was opened in, and the
    // clock last.
    m_open.reset();
    m_shared.reset();
    m_clock.reset();
}

// Qt Test calls this before each data row as well, so flags written for one row do not reach the
// next. The number of sides belongs to the program, which stays, so it is set back to 2 here after
// the tests that use 1.
void TestSwimmingLaneDisplay::init()
{
    m_worker = std::make_unique<SwimmingThread>(&program(), nullptr);
    program().setWorker(m_worker.get());
    program().totalSides = 2;
}

void TestSwimmingLaneDisplay::cleanup()
{
    // The program is detached first, so that it never holds a pointer to a deleted worker.
    program().setWorker(nullptr);
    m_worker.reset();
}

// flags go to side 0 and otherFlags to side 1. The laps are 3 and 4, so "lap 0 3" is side 0's own
// lap. Whole lists are compared, so the order of the signals counts, and so does the second "time
// 0" of an empty lane.
void TestSwimmingLaneDisplay::laneStatus_data()
{
    QTest::addColumn<int>("lane");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("otherFlags");
    QTest::addColumn<bool>("force");
    QTest::addColumn<QStringList>("emitted");
    const int arrived = RUNNING | SWEnum::FLAG_LANE_ARRIVATA;
    QTest::newRow("not enabled: empty") << 1 << 0 << 0 << true
                                        << QStringList{"flag 0 8 0", "flag 1 8 0", "time 0", "time 1", "time 0",
                                                       "lap 0 3"};
    // Present without a swimmer gives the same output as no flags at all: status 8 on both sides.
    QTest::newRow("no swimmer: empty") << 1 << P << P << true
                                       << QStringList{"flag 0 8 0", "flag 1 8 0", "time 0", "time 1", "time 0",
                                                      "lap 0 3"};
    // The side has arrived too, yet status 10 wins. Both laps go out as 0 although 3 and 4 are
    // stored.
    QTest::newRow("retired: both sides, lap 0")
        << 1 << (arrived | SWEnum::FLAG_LANE_RITIRATO) << RUNNING << true
        << QStringList{"flag 0 10 0", "flag 1 10 0", "time 0", "time 1", "lap 0 0", "lap 1 0"};
    QTest::newRow("disqualified: rank 0")
        << 1 << (RUNNING | SWEnum::FLAG_LANE_SQUALIFICATO) << RUNNING << true
        << QStringList{"flag 0 11 0", "flag 1 11 0", "lap 0 3"};
    QTest::newRow("armed") << 1 << (RUNNING | SWEnum::FLAG_LANE_ARMATA) << RUNNING << true
                           << QStringList{"flag 0 0 0", "time 0", "lap 0 3"};
    // The armed flag is set here as well, and the lock wins over it: 9 instead of 0.
    QTest::newRow("locked") << 1 << (RUNNING | SWEnum::FLAG_LANE_ARMATA | SWEnum::FLAG_LANE_LOCKED) << RUNNING << true
                            << QStringList{"flag 0 9 0", "time 0", "lap 0 3"};
    QTest::newRow("before the start") << 1 << (P | A) << (P | A) << true
                                      << QStringList{"flag 0 7 0", "time 0", "lap 0 3"};
    // Two sides: the finish shows only once the other end is armed for the
    // touch after this one.
    QTest::newRow("coming, other end armed")
        << 1 << (RUNNING | SWEnum::FLAG_LANE_ARMATA | SWEnum::FLAG_LANE_IN_ARRIVO)
        << (RUNNING | SWEnum::FLAG_LANE_ARMATA) << true << QStringList{"flag 0 5 0", "time 0", "lap 0 3"};
    // Side 0 has the same flags as in the row above. Side 1 alone loses the armed flag, and the
    // status falls from 5 to 0, that of a plain armed side.
    QTest::newRow("coming, other end not armed")
        << 1 << (RUNNING | SWEnum::FLAG_LANE_ARMATA | SWEnum::FLAG_LANE_IN_ARRIVO) << RUNNING << true
        << QStringList{"flag 0 0 0", "time 0", "lap 0 3"};
    QTest::newRow("unforced: silent") << 1 << (RUNNING | SWEnum::FLAG_LANE_ARMATA) << RUNNING << false
                                      << QStringList{};
    // The flags of the silent row plus the change flag, which makes an unforced call emit what a
    // forced one would.
    QTest::newRow("changed: emits unforced")
        << 1 << (RUNNING | SWEnum::FLAG_LANE_ARMATA | SWEnum::FLAG_LANE_VARIATA) << RUNNING << false
        << QStringList{"flag 0 0 0", "time 0", "lap 0 3"};
    // The lane table has an entry 11, or at() would throw in the test, but the update emits
    // nothing for it even when forced.
    QTest::newRow("lane 11") << 11 << RUNNING << RUNNING << true << QStringList{};
}

void TestSwimmingLaneDisplay::laneStatus()
{
    QFETCH(int, lane);
    QFETCH(int, flags);
    QFETCH(int, otherFlags);
    QFETCH(bool, force);
    QFETCH(QStringList, emitted);
    m_worker->updateTrial(1, [&](SwimmingTrial &t) {
        t.totalLaps = 6;
        t.lanes.at(std::size_t(lane)).laneFlags = {flags, otherFlags};
        t.lanes.at(std::size_t(lane)).touchpadLap = {3, 4};
    });
    LaneLog log(*m_worker);
    m_worker->updateLane(uint(lane), force, 0);
    QCOMPARE(log.lines, emitted);
    // The row "changed" sets this flag beforehand, so there the check proves that the update
    // clears it. Lanes above the limit are left out because the update does not handle them.
    if (lane <= SWEnum::QMAX_CORSIE)
        QCOMPARE(m_worker->trial(1).lanes.at(std::size_t(lane)).laneFlags[0] & SWEnum::FLAG_LANE_VARIATA, 0);
}

// Two consecutive seconds of the blink are looked at: status 4 in the first, status 6 in the
// second. The change flag is not set, so it is the limit flag that makes the unforced calls emit.
void TestSwimmingLaneDisplay::limitBlinksPerSecond()
{
    const qint64 start = m_clock->now();
    const int arrived = RUNNING | SWEnum::FLAG_LANE_ARRIVATA;
    m_worker->updateTrial(1, [&](SwimmingTrial &t) {
        t.totalLaps = 2;
        // Started 61 s ago and touched 1 s ago: the lane's time is 61 - 1 = 60 s, the value
        // formatted below.
        t.startEvent = eventAt(start - 61 * SECOND);
        t.lanes[2].rank = 1;
        t.lanes[2].touchpadLap = {2, 1};
        t.lanes[2].lastTouchpadEvent[0] = eventAt(start - 1 * SECOND);
        t.lanes[2].laneFlags = {arrived | SWEnum::FLAG_LANE_LIMITE, RUNNING};
    });
    // Built with the display's own formatter and the race's settings, so the test does not fix a
    // precision. It is trimmed because LaneLog trims what it records.
    const QString time = DateTime::displayTime(60 * SECOND, race().timePrecision() | LANE_TIME_FORMAT,
                                               race().isOnlySeconds()).trimmed();
    QVERIFY(!time.isEmpty());
    LaneLog log(*m_worker);
    // The limit shows unforced, during the first second of two.
    m_worker->updateLane(2, false, 0);
    QCOMPARE(log.lines, (QStringList{"flag 0 4 1", "time 0 " + time, "lap 0 2"}));
    // The update used the flag up, so it has to be raised again before the next unforced call.
    QVERIFY(!(m_worker->trial(1).lanes[2].laneFlags[0] & SWEnum::FLAG_LANE_LIMITE));

    // The next second the side shows what it is: a finish with its time.
    log.lines.clear();
    // The clock is shared by the class and stays one second ahead from here on. Later tests
    // therefore take their times from now() rather than from 10:00.
    m_clock->advance(SECOND);
    m_worker->updateTrial(1, [](SwimmingTrial &t) { t.lanes[2].laneFlags[0] |= SWEnum::FLAG_LANE_LIMITE; });
    m_worker->updateLane(2, false, 0);
    QCOMPARE(log.lines, (QStringList{"flag 0 6 1", "time 0 " + time, "lap 0 2"}));

    // Without a start, no time.
    log.lines.clear();
    // The call below is forced because removing the start sets no change flag. Rank, status and
    // lap stay; the time alone goes blank.
    m_worker->updateTrial(1, [](SwimmingTrial &t) { t.startEvent.reset(); });
    m_worker->updateLane(2, true, 0);
    QCOMPARE(log.lines, (QStringList{"flag 0 6 1", "time 0", "lap 0 2"}));
}

// With two sides the first number is 0 or 1; it is 3 at the total or with one side. The other two
// are tenths of a second: the expected lap and what remains of it.
void TestSwimmingLaneDisplay::direction_data()
{
    QTest::addColumn<uint>("sides");
    QTest::addColumn<int>("totalLaps");
    QTest::addColumn<uint>("lap");
    QTest::addColumn<bool>("touched");
    QTest::addColumn<QString>("emitted");
    // The touch and the 30 s lap time are given here too, but with lap 4 of 4 done there is no lap
    // left to run, so both times are 0.
    QTest::newRow("at the total") << 2u << 4 << 4u << true << "direction 3 0 0";
    QTest::newRow("no touch, two sides, even") << 2u << 4 << 0u << false << "direction 1 0 0";
    QTest::newRow("no touch, two sides, odd") << 2u << 3 << 0u << false << "direction 0 0 0";
    QTest::newRow("no touch, one side") << 1u << 4 << 0u << false << "direction 3 0 0";
    // A lap of 30 s touched 10 s ago: 20 s to go.
    QTest::newRow("swimming, same parity") << 2u << 4 << 2u << true << "direction 1 300 200";
    QTest::newRow("swimming, one side") << 1u << 4 << 1u << true << "direction 3 300 200";
}

void TestSwimmingLaneDisplay::direction()
{
    QFETCH(uint, sides);
    QFETCH(int, totalLaps);
    QFETCH(uint, lap);
    QFETCH(bool, touched);
    QFETCH(QString, emitted);
    program().totalSides = sides;
    const qint64 now = m_clock->now();
    m_worker->updateTrial(1, [&](SwimmingTrial &t) {
        t.totalLaps = totalLaps;
        t.startEvent = eventAt(now - 100 * SECOND);
        SwimmingLane &entry = t.lanes[3];
        entry.touchpadLap = {lap, 0};
        // Both sides get the same touch, so 10 s have passed whichever side the calculation reads.
        if (touched)
            entry.lastTouchpadEvent = {eventAt(now - 10 * SECOND), eventAt(now - 10 * SECOND)};
    });
    LaneLog log(*m_worker);
    // A 30 s lap is expected as 300 tenths. With 10 s gone since the touch, 20 s remain, expected
    // as 200. Without a touch both come out as 0, although the lap time is passed all the same.
    m_worker->updateLaneDirection(3, boost::optional<qint64>(30 * SECOND));
    QCOMPARE(log.lines, QStringList{emitted});
}

void TestSwimmingLaneDisplay::laneSelection()
{
    QSignalSpy selected(&program(), &PrgSwimming::selectedLaneChanged);
    // Lane 9 is disabled to show that selecting such a lane emits nothing and changes no
    // selection.
    program().enableDisableLane(9, false);
    program().onLaneSelected(9);
    QCOMPARE(selected.count(), 0);
    program().onLaneSelected(4);
    QCOMPARE(program().getSelectedLane(), 4);
    QVERIFY(m_worker->trial(1).raceFlags & SWEnum::FLAG_RACE_ROW_SELECTED);
    // Again: deselected.
    program().onLaneSelected(4);
    QCOMPARE(program().getSelectedLane(), 0);
    QVERIFY(!(m_worker->trial(1).raceFlags & SWEnum::FLAG_RACE_ROW_SELECTED));
    program().onLaneSelected(2);
    program().quitFromRowSelected();
    QCOMPARE(program().getSelectedLane(), 0);
    QVERIFY(!(m_worker->trial(1).raceFlags & SWEnum::FLAG_RACE_ROW_SELECTED));
    // Four changes: lane 4 on, lane 4 off, lane 2 on, and the quit. The attempt on lane 9 adds
    // none.
    QCOMPARE(selected.count(), 4);
    // The program outlives this test, so the lane is enabled again.
    program().enableDisableLane(9, true);
}

void TestSwimmingLaneDisplay::armedStart()
{
    // Sets a known starting point, since the program may hold another state from before. The test
    // then walks through the three states: not enabled, armed, and enabled but not armed.
    program().setIsArmedStartEnabled(false);
    QSignalSpy changed(&program(), &PrgSwimming::armedStartChanged);
    // Not enabled: arming enables it, armed.
    program().setIsArmedStart(true);
    QCOMPARE(int(program().armedStart), int(SWEnum::START_ARMED));
    QVERIFY(program().isArmedStartEnabled());
    program().setIsArmedStartEnabled(false);
    QCOMPARE(int(program().armedStart), int(SWEnum::ARMED_START_NOT_ENABLED));

    // Enabled before the start: armed; twice: nothing more.
    program().setIsArmedStartEnabled(true);
    QVERIFY(program().isArmedStart());
    const int before = changed.count();
    program().setIsArmedStartEnabled(true);
    QCOMPARE(changed.count(), before);

    // Enabled once the trial has started: not armed.
    program().setIsArmedStartEnabled(false);
    // This flag decides what enabling gives: armed without it, not armed with it. It needs no
    // undoing, as the worker is replaced after the test.
    m_worker->updateTrial(1, [](SwimmingTrial &t) { t.raceFlags |= SWEnum::FLAG_RACE_STARTED; });
    program().setIsArmedStartEnabled(true);
    QCOMPARE(int(program().armedStart), int(SWEnum::START_NOT_ARMED));
    program().setIsArmedStartEnabled(false);
}

void TestSwimmingLaneDisplay::directionFlags()
{
    program().isDirectionRightToLeft = true;
    m_worker->updateTrial(1, [](SwimmingTrial &t) { t.isPennetInverted = true; });
    QVERIFY(program().isCurrentPennetInverted());
    // With two sides an inverted trial turns the direction round, so true becomes false. With one
    // side the inversion has no effect and the setting is shown as it is.
    QCOMPARE(program().isShowDirectionRightToLeft(), false);
    program().totalSides = 1;
    QCOMPARE(program().isShowDirectionRightToLeft(), true);
    program().isDirectionRightToLeft = false;
}

void TestSwimmingLaneDisplay::lampsOnChangeOnly()
{
    Sema *light = race().sema.load();
    QVERIFY(light);
    QSignalSpy red(&program(), &PrgSwimming::semaRedChanged);
    QSignalSpy green(&program(), &PrgSwimming::semaGreenChanged);
    QSignalSpy text(&program(), &PrgSwimming::semaTimeChanged);
    QSignalSpy gauge(&program(), &PrgSwimming::timerGaugeChanged);
    // The second argument is the lamp status: 2 lights red and 4 green. The first refresh sends
    // lamps, text and gauge once; later ones send what differs from the last refresh.
    light->setSemaTime(QStringLiteral("10"), 2);
    program().refreshDisplays();
    QCOMPARE(red.count(), 1);
    QCOMPARE(red.last().at(0).toBool(), true);
    QCOMPARE(green.last().at(0).toBool(), false);
    QCOMPARE(text.count(), 1);
    QCOMPARE(gauge.count(), 1);
    // Same status, same text: nothing; a new text alone: only the text.
    program().refreshDisplays();
    light->setSemaTime(QStringLiteral("9"), 2);
    program().refreshDisplays();
    QCOMPARE(red.count(), 1);
    QCOMPARE(text.count(), 2);
    QCOMPARE(text.last().at(0).toString(), QStringLiteral("9"));
    light->setSemaTime(QStringLiteral("9"), 4);
    program().refreshDisplays();
    QCOMPARE(green.last().at(0).toBool(), true);
    QCOMPARE(red.last().at(0).toBool(), false);
    QCOMPARE(gauge.count(), 1);
    // Puts the light back to no text and status 0, because the race is kept for the next test.
    light->setSemaTime(QString(), 0);
}

void TestSwimmingLaneDisplay::runningTime()
{
    QSignalSpy times(&program(), &PrgSwimming::timeChanged);
    QSignalSpy gaps(&program(), &PrgSwimming::gapChanged);
    // The flag alone is not enough: with no start there is no origin to count from, and the
    // refresh emits nothing.
    race().runningTimeFlags[0] = true;
    program().refreshRunningTime(0);
    QCOMPARE(times.count() + gaps.count(), 0);

    const qint64 now = m_clock->now();
    // The pending start serves as origin though the trial itself has no start event. Started 12 s
    // ago, it gives a running time of 12 s.
    m_worker->setPendingStart(eventAt(now - 12 * SECOND));
    QCOMPARE(program().runningTimeOrigin(), boost::optional<qint64>(now - 12 * SECOND));
    program().refreshRunningTime(0);
    QCOMPARE(times.count(), 1);
    QCOMPARE(times.last().at(0).toString(),
             DateTime::displayTime(12 * SECOND, race().timePrecision() | 0x20C0, race().isOnlySeconds()));
    // With a leader the gap runs from its finish.
    m_worker->setLeaderEvent(eventAt(now - 2 * SECOND));
    program().refreshRunningTime(0);
    QCOMPARE(gaps.count(), 1);
    QCOMPARE(gaps.last().at(0).toString(),
             DateTime::displayTime(2 * SECOND, race().timePrecision() | 0x20C0, race().isOnlySeconds()));
    // The running-time flag cleared: nothing.
    race().runningTimeFlags[0] = false;
    program().refreshRunningTime(0);
    // One time and one gap in total: the refresh with a leader sent no second time, and the one
    // with the flag cleared sent nothing.
    QCOMPARE(times.count() + gaps.count(), 2);
    m_worker->setLeaderEvent(EntityPtr<Event>());
    m_worker->setPendingStart(EntityPtr<Event>());
}

template struct DravoTest::Registration<TestSwimmingLaneDisplay>;

#include "tst_swimminglanedisplay.moc"
