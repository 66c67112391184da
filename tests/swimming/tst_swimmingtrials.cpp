// The swimming worker's trials rebuilt from the race file and changed by the
// operator, without the loop: the run definitions loaded into the trials,
// the lanes rebuilt from the stored events, the next heat and a typed trial,
// a trial annulled, its start time, its laps changed while it runs; the
// lane status commands and the lap edits.

#include "testmain.h"

#include "trialrace.h"

#include "answeringbox.h"
#include "eventrecorder.h"
#include "openrace.h"
#include "raceevents.h"

#include "app/application.h"
#include "app/msgbox.h"
#include "app/queuemessage.h"
#include "app/utils.h"
#include "entities/event.h"
#include "entities/rundefinition.h"
#include "intake/raweventslistmodel.h"
#include "models/eventslistmodelex.h"
#include "models/rundefinitionsettings.h"
#include "models/rundefinitionslistmodelex.h"
#include "programs/swimming/prgswimming.h"
#include "programs/swimming/swimmingthread.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QJsonValue>
#include <QSignalSpy>
#include <QUuid>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

using TrialTest::at;
using TrialTest::DefinitionPtr;
using TrialTest::EventPtr;
using TrialTest::SECOND;
using TrialTest::TrialRace;

// These bits are summed into the plain numbers the tables use: 129 is a start with NP (128 + 1),
// 33 an annulled start (32 + 1) and 34 an annulled lap (32 + 2). An annulled event keeps its other
// bits.
constexpr qint64 START_BIT = 1;
constexpr qint64 LAP_BIT = 2;
constexpr qint64 STOP_BIT = 4;
constexpr qint64 ANN = 32;
constexpr qint64 NP = 128;
using TrialTest::READY;
// The lane bits the rebuild decides (not the display's changed mark, the
// arming or the limit blink).
constexpr int STATE_BITS = SWEnum::FLAG_LANE_PRESENTE | SWEnum::FLAG_LANE_ABITATA | SWEnum::FLAG_LANE_PARTITA
                           | SWEnum::FLAG_LANE_IN_ARRIVO | SWEnum::FLAG_LANE_ARRIVATA | SWEnum::FLAG_LANE_SQUALIFICATO
                           | SWEnum::FLAG_LANE_RITIRATO;

// "tp0/tp1 state0/state1" of a lane.
QString laneState(const SwimmingTrial &t, int lane)
{
    // The lane number is used directly as the index, so lane 1 is element 1; element 0 is no lane
    // of the pool.
    const SwimmingLane &l = t.lanes.at(std::size_t(lane));
    // Both sides are masked before they are printed, so a bit outside STATE_BITS, such as
    // FLAG_LANE_LOCKED, cannot make a row fail.
    return QStringLiteral("%1/%2 %3/%4")
        .arg(l.touchpadLap[0])
        .arg(l.touchpadLap[1])
        .arg(l.laneFlags[0] & STATE_BITS)
        .arg(l.laneFlags[1] & STATE_BITS);
}

// Builds the words in a fixed order. A trial with both the ready and the started flag gives "ready
// started lap 0", which matches no expected text, so the comparison also proves that the two flags
// exclude each other.
QString trialState(const SwimmingTrial &t)
{
    // An empty list joined with spaces still ends in the lap part, so a trial with neither flag
    // reads just "lap 0".
    QStringList parts;
    if (t.raceFlags & SWEnum::FLAG_RACE_READY)
        parts << QStringLiteral("ready");
    if (t.raceFlags & SWEnum::FLAG_RACE_STARTED)
        parts << QStringLiteral("started");
    parts << QStringLiteral("lap %1").arg(t.lapNumber);
    return parts.join(QLatin1Char(' '));
}

// A question's answer key by its text: yes (F2) for the questions listed.
std::function<int(const QString &)> yesTo(const QStringList &questions)
{
    // The list is captured by value, because the returned function is stored in the message box
    // and called long after this one has returned.
    return [questions](const QString &asked) {
        // A prefix is enough, since the asked text goes on after the title with its closing
        // question. With an empty list every question is answered no.
        for (const QString &question : questions) {
            if (asked.startsWith(question))
                return int(Qt::Key_F2);
        }
        // A question nobody listed gets F3, so an unexpected one declines the action instead of
        // letting it pass.
        return int(Qt::Key_F3);
    };
}

// The questions asked, without the "Are you sure?" every one ends with.
QStringList asked(const QStringList &questions)
{
    // Keeps the first line of each question, in the order asked, so a table can hold the bare
    // titles and still check how many questions there were.
    QStringList titles;
    for (const QString &question : questions)
        titles << question.section(QLatin1Char('\n'), 0, 0);
    return titles;
}

// The queue's pending codes, taken off it.
QList<int> takeCodes(int queue)
{
    // The loop stops at the first empty result. Taking a message removes it, so a second call
    // returns only what was posted in between; callers use that both to clear the queue and to
    // inspect it.
    QList<int> codes;
    while (const boost::optional<QueueMessage> message = Utils::takeMessage(queue, 0))
        codes << message->code;
    return codes;
}

} // namespace

using Setup = std::function<void(TrialRace &)>;
// Lets a table column hold a Setup, as addColumn and QFETCH need a type known to the meta-object
// system. The macro has to stand at global scope, which is why the alias is outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Setup)

// --- the run definitions loaded into the trials

class TestSwimmingRunData : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase before the first test function and cleanupTestCase after the last,
    // so one shared application outlives every TrialRace, each of which is local to the run of one
    // row.
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void loadRunData_data();
    void loadRunData();
    void lanesOfALoadedRun();
    void heatStepping_data();
    void heatStepping();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

// Three outcomes are told apart by the rearm time: the value planted before the load (7 or 33),
// the value of the definition, and the default (10, or 90 when rowing).
void TestSwimmingRunData::loadRunData_data()
{
    QTest::addColumn<QString>("code");
    // "run:length:rearm" (rearm -1: no Extra).
    QTest::addColumn<QStringList>("definitions");
    // -1: a full load.
    QTest::addColumn<int>("onlyRun");
    // "trial:laps:length:rearm:set" afterwards.
    QTest::addColumn<QStringList>("trials");

    // Before each load, trial 700 has a rearm time of 33 and trial 1 of 7.
    QTest::newRow("full load without definitions leaves the settings")
        << "SW_A1" << QStringList() << -1 << QStringList{"1:1:0:7:0", "700:1:0:33:0"};
    // The definitions are stored as runs 3, 1, 4, 2 and must still land on their own trials.
    // Length 0 becomes the 25 m pool with one lap. Trials 5, 700 and 999 have no definition, so
    // they take the default 10, and the 33 planted in trial 700 is gone.
    QTest::newRow("runs 1-4 in any order keep their rearm time, the rest the default")
        << "SW_A1" << QStringList{"3:0:13", "1:0:11", "4:0:14", "2:0:12"} << -1
        << QStringList{"1:1:25:11:1", "2:1:25:12:1", "3:1:25:13:1", "4:1:25:14:1", "5:1:0:10:0", "700:1:0:10:0",
                       "999:1:0:10:0"};
    // Without a rearm time in the definition trial 1 keeps its planted 7, while trial 700, which
    // has no definition, loses its 33 to the default 10.
    QTest::newRow("no race length: one lap of the pool")
        << "SW_A1" << QStringList{"1:0:-1"} << -1 << QStringList{"1:1:25:7:1", "700:1:0:10:0"};
    // Rowing differs twice: a missing length gives four laps of 25 instead of one, and trials
    // without a definition get 90 instead of 10.
    QTest::newRow("no race length when rowing: four laps, rowing's default rearm time")
        << "SW_RO" << QStringList{"1:0:-1"} << -1 << QStringList{"1:4:25:7:1", "2:1:0:90:0", "700:1:0:90:0"};
    // With touchpads on one side a lap is there and back, 2 x 25 = 50 m, so 100 m makes 100 / 50 =
    // 2 laps.
    QTest::newRow("100 m on one side: 2 laps")
        << "SW_A1" << QStringList{"1:100:-1"} << -1 << QStringList{"1:2:100:7:1"};
    // With touchpads on both sides each pool length counts, so the same 100 m makes 100 / 25 = 4
    // laps.
    QTest::newRow("100 m on two sides: 4 laps")
        << "SW_A2" << QStringList{"1:100:-1"} << -1 << QStringList{"1:4:100:7:1"};
    // 110 / 25 is 4.4, and the part of a length left over counts as a whole lap, so the expected
    // total is 5.
    QTest::newRow("110 m on two sides: 5 laps")
        << "SW_A2" << QStringList{"1:110:-1"} << -1 << QStringList{"1:5:110:7:1"};
    // The bad row stands first on purpose: run 1000 must be passed over without ending the load,
    // so run 2 still gets its 50 m, one lap on one side.
    QTest::newRow("a row outside 0-999 is skipped")
        << "SW_A1" << QStringList{"1000:100:20", "2:50:12"} << -1
        << QStringList{"2:1:50:12:1", "3:1:0:10:0", "999:1:0:10:0"};
    // Only run 2 is loaded. Run 1 has a stored definition too, yet trial 1 keeps no length, its
    // planted 7 and no set flag; trial 700 lies above the loaded run and goes to the default.
    QTest::newRow("one run: the others stay, the trials above it take the default")
        << "SW_A1" << QStringList{"1:50:11", "2:100:12"} << 2
        << QStringList{"1:1:0:7:0", "2:2:100:12:1", "700:1:0:10:0"};
}

void TestSwimmingRunData::loadRunData()
{
    QFETCH(QString, code);
    QFETCH(QStringList, definitions);
    QFETCH(int, onlyRun);
    QFETCH(QStringList, trials);

    TrialRace on(code);
    // The laps are worked out from the race length and the pool, so the pool length has to be set
    // before the load.
    on.program().poolLength = 25;
    // Neither 33 nor 7 is a default, so after the load each shows whether the trial was written or
    // left alone.
    on.worker().updateTrial(700, [](SwimmingTrial &t) { t.rearmTime = 33; });
    on.worker().updateTrial(1, [](SwimmingTrial &t) { t.rearmTime = 7; });
    for (const QString &definition : definitions) {
        const QStringList f = definition.split(QLatin1Char(':'));
        // The model refuses a run it cannot hold: stored through the model
        // as an outside document would be, the row is read as given.
        on.define(f.at(0).toInt(), f.at(1).toLongLong(), f.at(2).toLongLong());
    }
    // The first argument selects the load of a single run and the second names that run. For a
    // full load the -1 of the table must not reach the worker as a run number, so 0 is passed.
    on.worker().loadRunData(onlyRun >= 0, onlyRun >= 0 ? onlyRun : 0);
    for (const QString &expected : trials) {
        const QStringList f = expected.split(QLatin1Char(':'));
        const SwimmingTrial t = on.worker().trial(f.at(0).toInt());
        // The trial is written in the same form as the expected text, so a failure shows all five
        // values at once rather than the first that differs.
        const QString seen = QStringLiteral("%1:%2:%3:%4:%5")
                                 .arg(f.at(0))
                                 .arg(t.totalLaps)
                                 .arg(t.length)
                                 .arg(t.rearmTime)
                                 .arg((t.raceFlags & SWEnum::FLAG_RACE_SET) ? 1 : 0);
        QCOMPARE(seen, expected);
    }
}

// Loads a race definition (run 0) together with the definition of run 1 and two stored starts, and
// checks where each lane value comes from: presence from run 0, bibs and heat from run 1, the
// start and whether the athlete started from the events.
void TestSwimmingRunData::lanesOfALoadedRun()
{
    TrialRace on(QStringLiteral("SW_A1"));
    // Lane 3 is not in the race; lane 1's athlete did not start.
    DefinitionPtr race = DefinitionPtr::create();
    race->setidRace(on.race().race());
    race->setidRunDefinition(QUuid::createUuid().toString(QUuid::WithoutBraces));
    // Run 0 is the race itself, not a heat: what it says about the lanes holds for all trials, as
    // the look at trial 500 further down shows.
    race->setRun(0);
    // The extra value is set on the definition first and stored with it by addOrUpdate. In the
    // other order the stored row would not yet have the absent lane.
    on.definitions().setExtraValue(RunDefinitionSettings::laneIsPresentKey(3), race,
                                   QJsonValue(false));
    on.definitions().addOrUpdate(race);
    DefinitionPtr heat = on.define(1, 0, 12);
    // The definition returned by define is changed here and stored again below, so bibs and heat
    // are in the model when the run is loaded.
    heat->setLane1(101);
    heat->setLane2(102);
    heat->setHeat(4);
    on.definitions().addOrUpdate(heat);
    // The arguments of add are bib, run, channel, seconds, lane and flags. NP on this start is
    // what takes the taken bit from lane 1 while leaving it present.
    on.add(101, 1, Vek3Enum::QSTART, 0, 1, START_BIT | NP);
    const EventPtr start2 = on.add(102, 1, Vek3Enum::QSTART, 0, 2, START_BIT);
    // A plain assignment, so READY is the only race flag the trial has before the load.
    on.worker().updateTrial(1, [](SwimmingTrial &t) { t.raceFlags = SWEnum::FLAG_RACE_READY; });

    on.worker().loadRunData(false);
    const SwimmingTrial t = on.worker().trial(1);
    QCOMPARE(t.heat, 4);
    // Lane 1 keeps its bib although its athlete did not start; only the flags tell the difference
    // from lane 2.
    QCOMPARE(t.lanes[1].bibNumber, 101u);
    QCOMPARE(t.lanes[1].laneFlags[0] & READY, int(SWEnum::FLAG_LANE_PRESENTE));
    QCOMPARE(t.lanes[2].bibNumber, 102u);
    // The events are compared by their ids, which does not ask for the trial to hold the very same
    // object as the test.
    QCOMPARE(t.lanes[2].laneStartEvent->getidEvent(), start2->getidEvent());
    QCOMPARE(t.lanes[2].laneFlags[1] & READY, READY);
    // Run 1 names no bib for lane 3, and the expected 30003 is 30000 plus the lane number. The
    // lane has a number even though it is out of the race.
    QCOMPARE(t.lanes[3].bibNumber, 30003u);
    QCOMPARE(t.lanes[3].laneFlags[0], 0);
    // Lanes 1, 2, 4 to 10 are in the race; every trial knows it.
    QCOMPARE(on.program().totalLanes.load(), 9u);
    // Trial 500 has no definition of its own, so its lanes can only come from run 0. Just the
    // present bit is looked at, as its other lane flags are not the subject here.
    QCOMPARE(on.worker().trial(500).lanes[3].laneFlags[0] & SWEnum::FLAG_LANE_PRESENTE, 0);
    QCOMPARE(on.worker().trial(500).lanes[4].laneFlags[0] & SWEnum::FLAG_LANE_PRESENTE,
             int(SWEnum::FLAG_LANE_PRESENTE));
}

// Mode 1 steps the heat from the source trial and mode 2 copies it. Heats stay within 1 to 199: a
// step past either end keeps the heat and warns. The mode 2 row uses 199 with an increasing step
// to show that a copy neither steps nor warns.
void TestSwimmingRunData::heatStepping_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("sourceHeat");
    QTest::addColumn<int>("heat");
    QTest::addColumn<bool>("warned");
    QTest::newRow("next heat") << int(SWEnum::INCREASE_STEP_HEAT) << 1 << 5 << 6 << false;
    QTest::newRow("after heat 199") << int(SWEnum::INCREASE_STEP_HEAT) << 1 << 199 << 199 << true;
    QTest::newRow("heat before") << int(SWEnum::DECREASE_STEP_HEAT) << 1 << 5 << 4 << false;
    QTest::newRow("before heat 1") << int(SWEnum::DECREASE_STEP_HEAT) << 1 << 1 << 1 << true;
    QTest::newRow("a copy keeps the heat") << int(SWEnum::INCREASE_STEP_HEAT) << 2 << 199 << 199 << false;
}

void TestSwimmingRunData::heatStepping()
{
    QFETCH(int, step);
    QFETCH(int, mode);
    QFETCH(int, sourceHeat);
    QFETCH(int, heat);
    QFETCH(bool, warned);
    TrialRace on(QStringLiteral("SW_A1"));
    // The step direction belongs to the source trial, so it is set on trial 4 with the heat. The
    // other values are there to show that they are carried over as well.
    on.worker().updateTrial(4, [&](SwimmingTrial &t) {
        t.heat = sourceHeat;
        t.stepHeat = SWEnum::StepHeat(step);
        t.totalLaps = 6;
        t.rearmTime = 15;
        t.raceFlags |= SWEnum::FLAG_RACE_SET;
    });
    // Trial 5 is filled from trial 4. The target comes first and the source second.
    on.worker().initializeRaceConfig(5, 4, mode);
    const SwimmingTrial t = on.worker().trial(5);
    QCOMPARE(t.heat, heat);
    QCOMPARE(t.totalLaps, 6);
    QCOMPARE(t.rearmTime, qint64(15));
    QVERIFY(t.raceFlags & SWEnum::FLAG_RACE_SET);
    // The trial must be left with a run definition, since that is what makes the second call below
    // do nothing.
    QVERIFY(t.runDefinition);
    // Stored with the trial's values.
    const DefinitionPtr stored = on.definitions().getByRun(5);
    QVERIFY(stored);
    QCOMPARE(stored->getHeat(), boost::optional<qint64>(heat));
    // Compared with the flag in both directions: rows without a warning also prove that none was
    // shown.
    QCOMPARE(on.recorder->messages().contains(QStringLiteral("WARNING: input new heat")), warned);
    // A trial with its run definition is left alone.
    on.worker().updateTrial(4, [](SwimmingTrial &t) { t.totalLaps = 9; });
    on.worker().initializeRaceConfig(5, 4, mode);
    QCOMPARE(on.worker().trial(5).totalLaps, 6);
}

// --- the lanes rebuilt from the stored events

class TestSwimmingRecalc : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void recalcLanes_data();
    void recalcLanes();
    void oneLaneLeavesTheOthers();
    void pendingCodesGiveOnePass();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

// Each row gives the stored events and the state they alone must produce. The expected lanes have
// the form of laneState, and the expected trial that of trialState.
void TestSwimmingRecalc::recalcLanes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("totalLaps");
    // "lane:channel:flags:seconds" of trial 2.
    QTest::addColumn<QStringList>("stored");
    // The trial was started before (the rebuild must undo it).
    QTest::addColumn<bool>("wasStarted");
    QTest::addColumn<QString>("lane1");
    QTest::addColumn<QString>("lane2");
    QTest::addColumn<QString>("trial");

    const int p = SWEnum::FLAG_LANE_PRESENTE;
    const int a = SWEnum::FLAG_LANE_ABITATA;
    const int s = SWEnum::FLAG_LANE_PARTITA;
    const int inArrivo = SWEnum::FLAG_LANE_IN_ARRIVO;
    const int arrived = SWEnum::FLAG_LANE_ARRIVATA;
    // Writes the flags of side 0 and side 1 as decimal sums, to be appended to the counters the
    // row states.
    const auto state = [](int side0, int side1) { return QStringLiteral("%1/%2").arg(side0).arg(side1); };
    // Lane 1, channel 0, flag 1, second 0: a plain start, used by the rows in which the trial has
    // started.
    const QString started = QStringLiteral("1:0:1:0");

    // The finish is on side 0, so laps with the parity of the total count there and the others on
    // side 1. Lane 1 ends with lap 4 on side 0 and lap 3 on side 1, hence 4/3; lane 2 has only lap
    // 1, hence 0/1. Channel 65535 with flag 4 is the finish.
    QTest::newRow("two sides, 4 laps: laps 1 and 3 on side 1, lap 2 and the finish on side 0")
        << "SW_A2" << 4
        << QStringList{started, "1:1:2:30", "1:2:2:60", "1:3:2:90", "1:65535:4:120", "2:0:1:0", "2:1:2:31"}
        << false << QStringLiteral("4/3 ") + state(p | a | s | inArrivo | arrived, p | a | s)
        << QStringLiteral("0/1 ") + state(p | a | s, p | a | s) << "started lap 4";
    // 129 is 128 + 1, a start with NP. Lane 2 loses the taken bit but still counts as having left,
    // since its start event exists.
    QTest::newRow("not started, not arrived: NP")
        << "SW_A1" << 2 << QStringList{started, "2:0:129:0"} << false
        << QStringLiteral("0/0 ") + state(p | a | s, p | a | s) << QStringLiteral("0/0 ") + state(p | s, p | s)
        << "started lap 0";
    // 258 is 256 + 2 and 514 is 512 + 2: the decision is stored on the lap itself, and that lap
    // still counts. With 1 of 2 laps done the next touch is the finish, so the arriving bit is
    // set, on side 0 only as the pool has one side.
    QTest::newRow("retired: NA, disqualified: SQ")
        << "SW_A1" << 2 << QStringList{started, "1:1:258:30", "2:0:1:0", "2:1:514:31"} << false
        << QStringLiteral("1/0 ") + state(p | a | s | inArrivo | SWEnum::FLAG_LANE_RITIRATO,
                                          p | a | s | SWEnum::FLAG_LANE_RITIRATO)
        << QStringLiteral("1/0 ") + state(p | a | s | inArrivo | SWEnum::FLAG_LANE_SQUALIFICATO,
                                          p | a | s | SWEnum::FLAG_LANE_SQUALIFICATO)
        << "started lap 1";
    // 33 and 34 are the start and the lap with the annulled bit 32. Neither counts, so a trial
    // that was marked started goes back to ready with no lap.
    QTest::newRow("an annulled only start: ready again")
        << "SW_A1" << 2 << QStringList{"1:0:33:0", "1:1:34:30"} << true << QStringLiteral("0/0 ") + state(p | a, p | a)
        << QStringLiteral("0/0 ") + state(p | a, p | a) << "ready lap 0";
    // Lanes 11 and 0 fall outside the ten lanes. Their laps must move no counter, nor the trial's
    // lap number, and lane 2 without a start stays present and taken.
    QTest::newRow("a lap without a lane or past the pool counts nowhere")
        << "SW_A1" << 2 << QStringList{started, "11:1:2:30", "0:1:2:30"} << false
        << QStringLiteral("0/0 ") + state(p | a | s, p | a | s) << QStringLiteral("0/0 ") + state(p | a, p | a)
        << "started lap 0";
}

void TestSwimmingRecalc::recalcLanes()
{
    QFETCH(QString, code);
    QFETCH(int, totalLaps);
    QFETCH(QStringList, stored);
    QFETCH(bool, wasStarted);
    QFETCH(QString, lane1);
    QFETCH(QString, lane2);
    QFETCH(QString, trial);

    TrialRace on(code);
    on.lanes(2, {1, 2}, totalLaps);
    // Counters and marks the events do not support: all go.
    on.worker().updateTrial(2, [&](SwimmingTrial &t) {
        // The planted 7/7 and the arrived mark catch a rebuild that adds to the old state instead
        // of starting from nothing.
        t.lanes[1].touchpadLap = {7, 7};
        t.lanes[2].laneFlags[0] |= SWEnum::FLAG_LANE_ARRIVATA;
        t.raceFlags = wasStarted ? SWEnum::FLAG_RACE_STARTED : SWEnum::FLAG_RACE_READY;
    });
    for (const QString &event : stored) {
        const QStringList f = event.split(QLatin1Char(':'));
        const int lane = f.at(0).toInt();
        // The bib is 100 plus the lane. The text has the flags before the seconds while add takes
        // the seconds first, so the last two fields change places here.
        on.add(100 + lane, 2, f.at(1).toLongLong(), f.at(3).toLongLong(), lane, f.at(2).toLongLong());
    }
    // An event of another trial changes nothing here.
    on.add(101, 3, 1, 40, 1, LAP_BIT);

    // No lane given means all lanes of trial 2 are rebuilt.
    on.worker().recalcLanes(false, boost::none, 2);
    const SwimmingTrial t = on.worker().trial(2);
    QCOMPARE(laneState(t, 1), lane1);
    QCOMPARE(laneState(t, 2), lane2);
    QCOMPARE(trialState(t), trial);
    // The start event has to agree with the started flag: a trial back to ready must not hold on
    // to an annulled start.
    QCOMPARE(bool(t.startEvent), trial.startsWith(QLatin1String("started")));
    // Events with an impossible lane must not lead the worker to end the program either.
    QVERIFY(!on.race().isExitProgram());
}

// Lane 2 is given a counter its events contradict: they hold one lap, the counter says 3. If the
// rebuild of lane 1 touched lane 2 as well, the counter would fall to 1.
void TestSwimmingRecalc::oneLaneLeavesTheOthers()
{
    TrialRace on(QStringLiteral("SW_A1"));
    on.lanes(2, {1, 2}, 4);
    on.add(101, 2, Vek3Enum::QSTART, 0, 1, START_BIT);
    on.add(101, 2, 1, 30, 1, LAP_BIT);
    on.add(102, 2, 1, 31, 2, LAP_BIT);
    on.worker().updateTrial(2, [](SwimmingTrial &t) { t.lanes[2].touchpadLap = {3, 0}; });
    // The second argument limits the rebuild to lane 1.
    on.worker().recalcLanes(false, 1u, 2);
    const SwimmingTrial t = on.worker().trial(2);
    QCOMPARE(t.lanes[1].touchpadLap[0], 1u);
    QCOMPARE(t.lanes[2].touchpadLap[0], 3u);
}

// Many recalculation requests can pile up while the operator edits. They are to be taken from the
// queue together and answered with a single rebuild, and other codes must stay for the loop.
void TestSwimmingRecalc::pendingCodesGiveOnePass()
{
    TrialRace on(QStringLiteral("SW_A1"));
    on.lanes(1, {1}, 2);
    on.add(101, 1, Vek3Enum::QSTART, 0, 1, START_BIT);
    // Clears what the set-up may have posted, so that later only the codes posted below are in
    // play.
    takeCodes(SwimmingThread::QUEUE);
    // Four pairs of 13 and 14, eight requests in all, followed by one 15 that is none of them.
    for (int i = 0; i < 4; ++i) {
        Utils::postMessage(SwimmingThread::QUEUE, 13, 1, 1);
        Utils::postMessage(SwimmingThread::QUEUE, 14);
    }
    Utils::postMessage(SwimmingThread::QUEUE, 15, 1);
    // Created after the set-up, so it counts only the passes made by the two calls below.
    QSignalSpy passes(&on.worker(), &SwimmingThread::runChanged);
    on.worker().recalcPendingEdits();
    QCOMPARE(passes.count(), 1);
    // The stored start must have been found, so the single pass was a real rebuild and not just a
    // signal.
    QVERIFY(on.worker().trial(1).raceFlags & SWEnum::FLAG_RACE_STARTED);
    // Only the recalculations were taken.
    const QList<int> left = takeCodes(SwimmingThread::QUEUE);
    // Code 15 was posted last, behind the recalculations, and must still be there after they were
    // taken.
    QVERIFY(left.contains(15));
    QVERIFY(!left.contains(13) && !left.contains(14));
    // Nothing pending: no pass.
    on.worker().recalcPendingEdits();
    QCOMPARE(passes.count(), 1);
}

// --- moving to another trial

class TestSwimmingTrialChange : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void setTrial_data();
    void setTrial();
    void recoveredStart();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

// A run of 0 asks for the next new race, any other number for that trial. Leaving an unprinted
// heat needs a yes; a printed heat or a forced change does not ask that question.
void TestSwimmingTrialChange::setTrial_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<int>("newRun");
    QTest::addColumn<bool>("force");
    QTest::addColumn<QStringList>("yes");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QStringList>("messages");
    // The change ran: the trial shown again.
    QTest::addColumn<bool>("ran");

    // Trials 1 to count started, the last of them current.
    const auto startedUpTo = [](int count, int current, int heat) {
        // Captured by value, as the Setup runs after startedUpTo has returned. The current run is
        // given apart from the count: the rows with a full memory start 999 trials and stand on
        // trial 3.
        return Setup([=](TrialRace &on) {
            for (int t = 1; t <= count; ++t) {
                on.worker().updateTrial(t, [&](SwimmingTrial &trial) {
                    trial.raceFlags = SWEnum::FLAG_RACE_STARTED | SWEnum::FLAG_RACE_SET;
                    trial.heat = heat;
                });
            }
            on.race().setCurrentRun(current);
        });
    };
    const QString notTerminated = QStringLiteral("Heat not terminated");
    const QString full = QStringLiteral("Attention: Race memory full. Delete last run");

    // The same set-up as the next row with the other answer: no leaves trial 1 current and sends
    // no signal.
    QTest::newRow("unprinted heat, no: stays") << startedUpTo(1, 1, 1) << 2 << false << QStringList() << 1
                                                << QStringList{notTerminated} << QStringList() << false;
    QTest::newRow("unprinted heat, yes: moves") << startedUpTo(1, 1, 1) << 2 << false << QStringList{notTerminated}
                                                 << 2 << QStringList{notTerminated} << QStringList() << true;
    // The printed mark alone is enough to leave the heat without a question, and the target need
    // not be the next trial: it goes straight to 7.
    QTest::newRow("printed heat: moves without a question")
        << Setup([](TrialRace &on) {
               on.worker().updateTrial(1, [](SwimmingTrial &t) { t.raceFlags |= SWEnum::FLAG_RACE_PRINTED; });
           })
        << 7 << false << QStringList() << 7 << QStringList() << QStringList() << true;
    // Without force, asking for the run already shown is no change, so nothing is asked and
    // nothing is signalled.
    QTest::newRow("same run: nothing") << startedUpTo(1, 1, 1) << 1 << false << QStringList() << 1 << QStringList()
                                       << QStringList() << false;
    // Trials 1 to 4 have started and 5 is current but has not. The question comes first and is
    // answered yes, and only then is the new race refused, with a text on the info bar.
    QTest::newRow("new race while the current one has not started")
        << Setup([](TrialRace &on) {
               for (int t = 1; t <= 4; ++t)
                   on.worker().updateTrial(t, [](SwimmingTrial &trial) { trial.raceFlags = SWEnum::FLAG_RACE_STARTED; });
               on.race().setCurrentRun(5);
           })
        << 0 << false << QStringList{notTerminated} << 5 << QStringList{notTerminated}
        << QStringList{"Can't set a new race, because this is not started!"} << false;
    // Run 0 resolves to the first trial after the started ones, 5, and its heat follows trial 4's:
    // 3 + 1 = 4.
    QTest::newRow("trials 1-4 started: the next heat is 5") << startedUpTo(4, 4, 3) << 0 << false
                                                            << QStringList{notTerminated} << 5
                                                            << QStringList{notTerminated} << QStringList() << true;
    // Force makes the worker show the current run again, where the unforced row above did nothing.
    QTest::newRow("forced on the current run: no question, shown again")
        << startedUpTo(1, 1, 1) << 1 << true << QStringList() << 1 << QStringList() << QStringList() << true;
    // With 999 trials started no free one is left. Force skips the question about the heat, so the
    // one about the memory is the only one asked.
    QTest::newRow("memory full, no: stays") << startedUpTo(999, 3, 1) << 0 << true << QStringList() << 3
                                             << QStringList{full} << QStringList() << false;
    // Yes empties the current trial 3 rather than moving away, so the current run is unchanged
    // although the change counts as run.
    QTest::newRow("memory full, yes: the current run emptied, stays") << startedUpTo(999, 3, 1) << 0 << true
                                                                       << QStringList{full} << 3 << QStringList{full}
                                                                       << QStringList() << true;
}

void TestSwimmingTrialChange::setTrial()
{
    QFETCH(Setup, setup);
    QFETCH(int, newRun);
    QFETCH(bool, force);
    QFETCH(QStringList, yes);
    QFETCH(int, current);
    QFETCH(QStringList, questions);
    QFETCH(QStringList, messages);
    QFETCH(bool, ran);

    TrialRace on(QStringLiteral("SW_A1"));
    setup(on);
    const int before = int(on.race().currentRun());
    // Stored in whichever run the set-up made current, so it must come after it. The row with a
    // full memory needs an event there to see annulled.
    const EventPtr start = on.add(1, before, Vek3Enum::QSTART, 0, 1, START_BIT);
    on.box.answer = yesTo(yes);
    // Messages and signals of the set-up are kept out: the recorder is cleared and the spy created
    // just before the call under test.
    on.recorder->clear();
    QSignalSpy runs(&on.worker(), &SwimmingThread::runChanged);

    on.worker().setTrial(newRun, false, force);
    QCOMPARE(int(on.race().currentRun()), current);
    QCOMPARE(asked(on.box.questions), questions);
    QCOMPARE(on.recorder->messages(), messages);
    // The signal is the sign that the change ran; a refused or declined change must send none.
    QCOMPARE(!runs.isEmpty(), ran);
    if (!ran)
        return;
    // The page shows the trial's number.
    QCOMPARE(runs.last().at(0).toString(), QString::number(current));
    QVERIFY(on.worker().trial(current).raceFlags & SWEnum::FLAG_RACE_SET);
    // The current run is also written to the race file, where it can be read again when the race
    // is opened.
    QCOMPARE(on.race().loadUIntValue(on.race().getIdRace(), QStringLiteral("CurrentRun"), 0), uint(current));
    if (QByteArray(QTest::currentDataTag()).startsWith("trials 1-4")) {
        // The heat after trial 4's.
        QCOMPARE(on.worker().trial(5).heat, 4);
    }
    // Emptying a trial means annulling its stored events, not only resetting its flags, as a later
    // rebuild would otherwise bring the start back.
    if (QByteArray(QTest::currentDataTag()).startsWith("memory full, yes")) {
        QVERIFY(on.stored(start)->getFlag() & ANN);
        QVERIFY(on.worker().trial(3).raceFlags & SWEnum::FLAG_RACE_READY);
        QVERIFY(!(on.worker().trial(3).raceFlags & SWEnum::FLAG_RACE_STARTED));
    }
    QVERIFY(!on.worker().isPaused());
}

// An operator picks a touch to stand as the start that was missed. The picked event becomes the
// start of lane 1 and the other lanes get copies of it, after which the trial counts as started.
void TestSwimmingTrialChange::recoveredStart()
{
    TrialRace on(QStringLiteral("SW_A1"));
    on.lanes(1, {1, 2, 3}, 2);
    // A touch of lane 5 picked in the list.
    const EventPtr picked = on.add(55, 1, Vek3Enum::QSTOP, 12, 5, STOP_BIT | 0x40000);
    on.log.clear();
    on.worker().recoveryStartTime(picked);

    // Read again from the race file by the picked event, which shows that the row was changed in
    // place and not replaced by a new one.
    const EventPtr lane1 = on.stored(picked);
    QCOMPARE(lane1->getLogicalChannel(), qint64(Vek3Enum::QSTART));
    // The start bit alone, beside the race's own mark of an event it made.
    QCOMPARE(lane1->getFlag() & ~qint64(0x20000), START_BIT);
    QCOMPARE(lane1->getBibNumber(), 1LL);
    QCOMPARE(lane1->getAux(), boost::optional<qint64>(1));
    const SwimmingTrial t = on.worker().trial(1);
    QVERIFY(t.raceFlags & SWEnum::FLAG_RACE_STARTED);
    QVERIFY(!(t.raceFlags & SWEnum::FLAG_RACE_READY));
    // Two copies, same time; the trial's start is lane 3's, the heat's lane 1's.
    QVERIFY(t.lanes[2].laneStartEvent && t.lanes[3].laneStartEvent);
    // Both copies keep the ticks of the picked touch, so the three lanes share one start time, and
    // each copy carries its own lane.
    for (int lane = 2; lane <= 3; ++lane) {
        const EventPtr copy = t.lanes[std::size_t(lane)].laneStartEvent;
        QCOMPARE(copy->getTicks(), picked->getTicks());
        QCOMPARE(copy->getAux(), boost::optional<qint64>(lane));
        QCOMPARE(copy->getLogicalChannel(), qint64(Vek3Enum::QSTART));
    }
    QCOMPARE(t.startEvent, t.lanes[3].laneStartEvent);
    QCOMPARE(on.worker().getPendingStart()->getidEvent(), lane1->getidEvent());
    // One start per lane goes out on the serial line, which includes the converted lane 1 and not
    // only the copies.
    for (int lane = 1; lane <= 3; ++lane)
        QVERIFY2(on.log.contains(QStringLiteral("serial 0 %1").arg(lane)), qPrintable(on.log.join(", ")));
    // The race file's search finds it as the start of the run.
    QVERIFY(on.events().findStart(QVariant(), 1, 1, EventPtr(), false, false));
    // Once started, the trial takes no second recovery.
    const EventPtr other = on.add(56, 1, Vek3Enum::QSTOP, 14, 6, STOP_BIT);
    on.worker().recoveryStartTime(other);
    QCOMPARE(on.stored(other)->getLogicalChannel(), qint64(Vek3Enum::QSTOP));
    QVERIFY(!on.worker().isPaused());
}

// --- a trial annulled, its start time, its laps

class TestSwimmingTrialEdits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void deleteTrial_data();
    void deleteTrial();
    void setTotalLaps_data();
    void setTotalLaps();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

// The serial line gets one "a" for each event annulled: two for the start and the lap, one when
// the start was annulled before. The printed line belongs to the start and is missing in that last
// case.
void TestSwimmingTrialEdits::deleteTrial_data()
{
    QTest::addColumn<bool>("ask");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("startAnnulled");
    QTest::addColumn<bool>("annulled");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("asked, no") << true << false << false << false << QStringList();
    QTest::newRow("asked, yes") << true << true << false << true
                                << QStringList{"print 1 1", "serial a 1", "serial a 1"};
    QTest::newRow("not asked") << false << false << false << true
                               << QStringList{"print 1 1", "serial a 1", "serial a 1"};
    QTest::newRow("an annulled start prints nothing") << false << false << true << true
                                                      << QStringList{"serial a 1"};
}

void TestSwimmingTrialEdits::deleteTrial()
{
    QFETCH(bool, ask);
    QFETCH(bool, yes);
    QFETCH(bool, startAnnulled);
    QFETCH(bool, annulled);
    QFETCH(QStringList, log);

    TrialRace on(QStringLiteral("SW_A1"));
    on.lanes(1, {1}, 2);
    // The table decides whether the start is already annulled. The lap stays valid in both cases,
    // so there is always something left to annul.
    const EventPtr start = on.add(1, 1, Vek3Enum::QSTART, 0, 1, START_BIT | (startAnnulled ? ANN : 0));
    const EventPtr lap = on.add(1, 1, 1, 30, 1, LAP_BIT);
    // Another trial's events stay.
    const EventPtr other = on.add(1, 2, 1, 30, 1, LAP_BIT);
    // The running state is set by hand, with the start event, counter and flags agreeing with the
    // stored events, so what is gone afterwards was removed by deleteTrial.
    on.worker().updateTrial(1, [&](SwimmingTrial &t) {
        t.raceFlags = SWEnum::FLAG_RACE_STARTED | SWEnum::FLAG_RACE_SET;
        t.startEvent = on.stored(start);
        t.lapNumber = 1;
        t.lanes[1].touchpadLap[0] = 1;
        t.lanes[1].laneFlags[0] |= SWEnum::FLAG_LANE_PARTITA;
    });
    on.box.answer = [yes](const QString &) { return int(yes ? Qt::Key_F2 : Qt::Key_F3); };
    on.log.clear();

    // Trial 0 holds the race's lanes: it is no heat to annul.
    QVERIFY(!on.worker().deleteTrial(0, false));
    // The result tells whether the trial was annulled: false after a no, true after a yes or
    // without a question.
    QCOMPARE(on.worker().deleteTrial(1, ask), annulled);
    QCOMPARE(on.box.questions.size(), ask ? 1 : 0);
    QCOMPARE(on.log, log);
    const SwimmingTrial t = on.worker().trial(1);
    QCOMPARE(bool(on.stored(lap)->getFlag() & ANN), annulled);
    QVERIFY(!(on.stored(other)->getFlag() & ANN));
    // After a no the lane must still have its lap; the checks for an emptied trial do not apply.
    if (!annulled) {
        QCOMPARE(t.lanes[1].touchpadLap[0], 1u);
        return;
    }
    // Compared whole: started is gone and ready is back, but the set flag stays, so the trial
    // keeps its configuration for the next start.
    QCOMPARE(t.raceFlags, int(SWEnum::FLAG_RACE_READY | SWEnum::FLAG_RACE_SET));
    QVERIFY(!t.startEvent);
    QCOMPARE(t.lanes[1].touchpadLap[0], 0u);
    // Present and taken, ready for a new start.
    QCOMPARE(t.lanes[1].laneFlags[0] & STATE_BITS, READY);
    QVERIFY(!on.worker().isPaused());
}

// Changing the total moves the finish. Fewer laps turn the new last lap into the finish and annul
// what lies beyond it; more laps turn a finish into an ordinary lap. Either is asked first, while
// a change that touches no stored event is not.
void TestSwimmingTrialEdits::setTotalLaps_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("started");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // Each lane's touches: lane -> its last lap (from + 1 for a finish).
    QTest::addColumn<QList<int>>("reached");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<int>("totalLaps");
    // "lane:tp0/tp1" afterwards, and each lane's events "channel/bits".
    QTest::addColumn<QStringList>("lanes");
    QTest::addColumn<QStringList>("events");

    // The empty list leaves only lane 1 present with no events, so the total is the one value that
    // can change.
    QTest::newRow("not started: only the total")
        << "SW_A1" << false << 4 << 6 << QList<int>{} << false << QStringList() << 6 << QStringList{"1:0/0"}
        << QStringList();
    // The finish side takes the laps with the parity of the total. With 8 laps, lap 3 is on side 1
    // and lap 2 on side 0, 2/3; with 9 it is the other way round, 3/2. The events themselves stay
    // the same.
    QTest::newRow("8 to 9 on two sides: the sides swap")
        << "SW_A2" << true << 8 << 9 << QList<int>{3} << false << QStringList() << 9 << QStringList{"1:3/2"}
        << QStringList{"1:1/2 2/2 3/2"};
    // Lane 1 is at lap 7, lane 2 at 6, and lane 3 has finished. In each, lap 6 becomes channel
    // 65535 with the stop bit 4; lane 1's lap 7 is annulled, and so are lane 3's lap 7 and old
    // finish. All counters end at 6.
    QTest::newRow("8 to 6 at lap 7: laps 7 and finishes annulled, lap 6 finishes")
        << "SW_A1" << true << 8 << 6 << QList<int>{7, 6, 9} << true << QStringList{"Lap 6 -> Stop"} << 6
        << QStringList{"1:6/0", "2:6/0", "3:6/0"}
        << QStringList{"1:1/2 2/2 3/2 4/2 5/2 65535/4 7/a", "2:1/2 2/2 3/2 4/2 5/2 65535/4",
                       "3:1/2 2/2 3/2 4/2 5/2 65535/4 7/a 65535/a"};
    // The same change answered no: the total goes back to 8, and laps 6 and 7 keep channel and
    // bits.
    QTest::newRow("8 to 6 declined: unchanged")
        << "SW_A1" << true << 8 << 6 << QList<int>{7} << false << QStringList{"Lap 6 -> Stop"} << 8
        << QStringList{"1:7/0"} << QStringList{"1:1/2 2/2 3/2 4/2 5/2 6/2 7/2"};
    // Lane 1 has finished, so its finish turns into lap 4 with the lap bit 2 and the lane has one
    // more to swim. Lane 2 is at lap 2 and none of its events change.
    QTest::newRow("4 to 5 after a finish: the finish becomes lap 4")
        << "SW_A1" << true << 4 << 5 << QList<int>{5, 2} << true << QStringList{"Stop -> Lap 4"} << 5
        << QStringList{"1:4/0", "2:2/0"} << QStringList{"1:1/2 2/2 3/2 4/2", "2:1/2 2/2"};
}

void TestSwimmingTrialEdits::setTotalLaps()
{
    QFETCH(QString, code);
    QFETCH(bool, started);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QList<int>, reached);
    QFETCH(bool, yes);
    QFETCH(QStringList, questions);
    QFETCH(int, totalLaps);
    QFETCH(QStringList, lanes);
    QFETCH(QStringList, events);

    TrialRace on(code);
    QList<int> present;
    // The lanes follow from the length of the list, so reached.at(lane - 1) below is valid for
    // each of them.
    for (int lane = 1; lane <= reached.size(); ++lane)
        present << lane;
    if (present.isEmpty())
        present << 1;
    on.lanes(1, present, from);
    QList<QList<EventPtr>> stored;
    if (started) {
        // Only started rows come here, and they all list at least one lane. The empty list of the
        // row that has not started would have no entry for lane 1.
        for (int lane : present) {
            stored << QList<EventPtr>{on.add(lane, 1, Vek3Enum::QSTART, 0, lane, START_BIT)};
            // Stops at the old total, so a value of 9 with 8 laps stores eight touches, the eighth
            // being the finish. Times are 30 s a lap plus the lane number: lane 2 touches lap 3 at
            // 92 s.
            for (int lap = 1; lap <= reached.at(lane - 1) && lap <= from; ++lap) {
                const bool finish = lap == from;
                stored.last() << on.add(lane, 1, finish ? Vek3Enum::QSTOP : lap, lap * 30 + lane, lane,
                                        finish ? STOP_BIT : LAP_BIT);
            }
        }
        // The counters and the started flag come from the stored events, so the trial and the race
        // file agree before the total is changed.
        on.worker().recalcLanes(false, boost::none, 1);
        // A lane past the old total has finished, and that is marked on the trial by hand for the
        // checks on the finish flags below.
        if (reached.contains(from + 1))
            on.worker().updateTrial(1, [](SwimmingTrial &t) { t.raceFlags |= SWEnum::FLAG_RACE_FINISH_ONE; });
    }
    on.box.answer = [yes](const QString &) { return int(yes ? Qt::Key_F2 : Qt::Key_F3); };

    on.worker().setTotalLaps(1, uint(to));
    QCOMPARE(asked(on.box.questions), questions);
    const SwimmingTrial t = on.worker().trial(1);
    QCOMPARE(t.totalLaps, totalLaps);
    for (const QString &expected : lanes) {
        const int lane = expected.section(QLatin1Char(':'), 0, 0).toInt();
        const SwimmingLane &l = t.lanes.at(std::size_t(lane));
        QCOMPARE(QStringLiteral("%1:%2/%3").arg(lane).arg(l.touchpadLap[0]).arg(l.touchpadLap[1]), expected);
    }
    for (int i = 0; i < events.size(); ++i) {
        QStringList seen;
        // The first event of each lane is its start, which the table does not list, so it is left
        // out. The rest are read again from the race file by their ids.
        for (const EventPtr &event : stored.at(i).mid(1)) {
            const EventPtr now = on.stored(event);
            const qint64 flag = now->getFlag();
            // An annulled event is written as "a" whatever other bits it has kept; a valid one
            // shows 2 for a lap or 4 for a finish.
            seen << QStringLiteral("%1/%2").arg(now->getLogicalChannel()).arg(
                (flag & ANN) ? QStringLiteral("a") : QString::number(flag & (LAP_BIT | STOP_BIT)));
        }
        QCOMPARE(QStringLiteral("%1:%2").arg(i + 1).arg(seen.join(QLatin1Char(' '))), events.at(i));
    }
    // With the shorter total the lanes have just finished, so the trial must keep the mark that
    // one has.
    if (QByteArray(QTest::currentDataTag()).startsWith("8 to 6 at lap 7"))
        QVERIFY(t.raceFlags & SWEnum::FLAG_RACE_FINISH_ONE);
    // With one more lap nobody has finished, so both marks must go from the trial, and the run
    // stored in the race file must not count as finished either.
    if (QByteArray(QTest::currentDataTag()).startsWith("4 to 5")) {
        QVERIFY(!(t.raceFlags & (SWEnum::FLAG_RACE_FINISH_ONE | SWEnum::FLAG_RACE_FINISH_ALL)));
        QVERIFY(!on.definitions().getIsRaceFinishAll(1, false));
    }
    // A trial on course was changed with the loop held, and let go.
    if (started)
        QVERIFY(!on.worker().isPaused());
}

// --- the lane status commands on the current trial

class TestSwimmingLaneStatus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void commands_data();
    void commands();
    void decisionsSurviveRecalculation();
    void lockBothSides();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

namespace {

// Like NP above, this bit is set on top of the event's own: 513 is a disqualified start and 514 a
// disqualified lap.
constexpr qint64 SQ = 512;

// Lanes 1 to 3 present with bibs 1 to 3 (of four laps); the run not started.
void threeLanes(TrialRace &on)
{
    // The bibs are written after the lanes are set up and equal the lane numbers, so events and
    // serial lines with 1 belong to lane 1.
    on.lanes(1, {1, 2, 3}, 4);
    on.worker().updateTrial(1, [](SwimmingTrial &t) {
        for (int lane = 1; lane <= 3; ++lane)
            t.lanes.at(std::size_t(lane)).bibNumber = uint(lane);
    });
}

// As threeLanes, started (the starts stored), lane 1 past lap laps with its
// laps stored.
void started(TrialRace &on, uint laps)
{
    // The race file and the trial in memory are filled side by side and must agree, as the lane
    // commands change both. Laps are stored with the lap bit on their own channel, so this suits
    // only counts below the total of four.
    threeLanes(on);
    const EventPtr start = on.add(1, 1, Vek3Enum::QSTART, 0, 1, START_BIT);
    on.add(2, 1, Vek3Enum::QSTART, 0, 2, START_BIT);
    on.add(3, 1, Vek3Enum::QSTART, 0, 3, START_BIT);
    EventPtr last;
    // One lap every 30 s. The last one is kept, as the lane has to refer to it as its latest
    // touch.
    for (uint lap = 1; lap <= laps; ++lap)
        last = on.add(1, 1, qint64(lap), 30 * lap, 1, LAP_BIT);
    on.worker().updateTrial(1, [&](SwimmingTrial &t) {
        t.raceFlags |= SWEnum::FLAG_RACE_STARTED;
        t.startEvent = start;
        // Both sides get the flags, also in a pool with one side, since the commands are checked
        // on side 0 and side 1 alike.
        for (int lane = 1; lane <= 3; ++lane)
            t.lanes.at(std::size_t(lane)).laneFlags = {READY | SWEnum::FLAG_LANE_PARTITA,
                                                       READY | SWEnum::FLAG_LANE_PARTITA};
        // Only lane 1 is tied to its start and its touches; lanes 2 and 3 have theirs in the race
        // file alone.
        SwimmingLane &l = t.lanes[1];
        l.laneStartEvent = start;
        l.touchpadLap = {laps, 0};
        l.lastTouchpadEvent[0] = last;
    });
}

// "channel:flags" of bib 1's events in row order (the flag bits of the
// decisions only).
QStringList eventsOfBib1(TrialRace &on)
{
    // Row order is the order of storing, so an event appended by a command comes last and a
    // changed one keeps its place.
    QStringList found;
    const int count = on.events().count(false);
    // The loop asks for one row more than the count; a row without an event is passed over by the
    // test on e.
    for (int row = 0; row <= count; ++row) {
        const EventPtr e = on.events().get(row);
        // Masking drops marks the race adds on its own, so the numbers in the tables are made of
        // the listed bits only.
        if (e && e->getBibNumber() == 1)
            found << QStringLiteral("%1:%2").arg(e->getLogicalChannel()).arg(e->getFlag() & (START_BIT | LAP_BIT | STOP_BIT | ANN | NP | 256 | SQ));
    }
    return found;
}

} // namespace

void TestSwimmingLaneStatus::commands_data()
{
    QTest::addColumn<Setup>("setup");
    // Run on lane 1 in order: "abandon", "absent", "qualify".
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<bool>("yes");
    // Afterwards: lane 1's side-0 counter and flags (of STATE_BITS), bib 1's
    // events, the serial letters, the questions and the info-bar texts.
    QTest::addColumn<uint>("laps");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("serial");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QStringList>("messages");

    // Lanes 2 and 3 are in the race but not taken, which is how an absent lane looks. That leaves
    // lane 1 as the last one present.
    const Setup lastPresent = [](TrialRace &on) {
        threeLanes(on);
        on.lanes(1, {1}, 4);
        on.worker().updateTrial(1, [](SwimmingTrial &t) {
            t.lanes[2].laneFlags = {SWEnum::FLAG_LANE_PRESENTE, SWEnum::FLAG_LANE_PRESENTE};
            t.lanes[3].laneFlags = {SWEnum::FLAG_LANE_PRESENTE, SWEnum::FLAG_LANE_PRESENTE};
        });
    };
    const int partita = READY | SWEnum::FLAG_LANE_PARTITA;
    // Refused before anything is asked: the yes of this row is never used, the flags stay and no
    // event is written.
    QTest::newRow("the last present lane stays")
        << lastPresent << QStringList{"absent"} << true << 0u << READY << QStringList() << QStringList()
        << QStringList() << QStringList{"Unable to set everyone as absent!"};
    // The lane has no start yet, so one is made for it: 129 is 128 + 1. With nothing swum there is
    // nothing to lose, and the command asks no question.
    QTest::newRow("absent before the start, no lap: no question")
        << Setup(threeLanes) << QStringList{"absent"} << false << 0u << int(SWEnum::FLAG_LANE_PRESENTE)
        << QStringList{"0:129"} << QStringList{"serial P 1"} << QStringList() << QStringList();
    // The command is a switch. The second call annuls the start the first one made, 129 + 32 =
    // 161, and the lane is ready again.
    QTest::newRow("present again annuls that start")
        << Setup(threeLanes) << QStringList{"absent", "absent"} << false << 0u << READY << QStringList{"0:161"}
        << QStringList{"serial P 1", "serial a 1"} << QStringList() << QStringList();
    // Here the start exists, so it is marked instead of a new one being made: 1 becomes 129. The
    // lap stays stored and counted, and since the run is on, the operator is asked.
    QTest::newRow("a started lane absent: its start did not start")
        << Setup([](TrialRace &on) { started(on, 1); }) << QStringList{"absent"} << true << 1u
        << int(SWEnum::FLAG_LANE_PRESENTE | SWEnum::FLAG_LANE_PARTITA) << QStringList{"0:129", "1:2"}
        << QStringList{"serial P 1"} << QStringList{"Set absent lane 1"} << QStringList();
    // Giving up ends the lane's race: the counter jumps from 2 to the total of 4, and a finish is
    // stored with 256 + 4 = 260. The laps before it are not changed.
    QTest::newRow("abandon after 2 of 4 laps")
        << Setup([](TrialRace &on) { started(on, 2); }) << QStringList{"abandon"} << true << 4u
        << int(partita | SWEnum::FLAG_LANE_ARRIVATA | SWEnum::FLAG_LANE_RITIRATO)
        << QStringList{"0:1", "1:2", "2:2", "65535:260"} << QStringList{"serial A 1"}
        << QStringList{"Abandon lane 1"} << QStringList();
    // Lane, events and serial line must be just as before the question.
    QTest::newRow("abandon answered no")
        << Setup([](TrialRace &on) { started(on, 2); }) << QStringList{"abandon"} << false << 2u << partita
        << QStringList{"0:1", "1:2", "2:2"} << QStringList() << QStringList{"Abandon lane 1"} << QStringList();
    // The mark goes on every event of the lane, start 512 + 1 and lap 512 + 2, and each is sent
    // again, hence two "Q" lines. The lane is not counted as arrived.
    QTest::newRow("disqualify")
        << Setup([](TrialRace &on) { started(on, 1); }) << QStringList{"qualify"} << true << 1u
        << int(partita | SWEnum::FLAG_LANE_SQUALIFICATO) << QStringList{"0:513", "1:514"}
        << QStringList{"serial Q 1", "serial Q 1"} << QStringList{"Disqualify lane 1"} << QStringList();
    // The second call takes the mark off both events, which return to 1 and 2. Each is sent once
    // more, now with "0", and the question has the other wording.
    QTest::newRow("disqualify, then re-qualify")
        << Setup([](TrialRace &on) { started(on, 1); }) << QStringList{"qualify", "qualify"} << true << 1u
        << partita << QStringList{"0:1", "1:2"}
        << QStringList{"serial Q 1", "serial Q 1", "serial 0 1", "serial 0 1"}
        << QStringList{"Disqualify lane 1", "Re-qualify lane 1"} << QStringList();
}

void TestSwimmingLaneStatus::commands()
{
    QFETCH(Setup, setup);
    QFETCH(QStringList, commands);
    QFETCH(bool, yes);
    QFETCH(uint, laps);
    QFETCH(int, flags);
    QFETCH(QStringList, events);
    QFETCH(QStringList, serial);
    QFETCH(QStringList, questions);
    QFETCH(QStringList, messages);

    TrialRace on(QStringLiteral("SW_A1"));
    setup(on);
    // One answer serves all questions of the row; the list of titles afterwards shows which of
    // them came.
    on.box.answer = [yes](const QString &) { return int(yes ? Qt::Key_F2 : Qt::Key_F3); };
    on.log.clear();
    // Running as after the page's init: every command leaves it running.
    on.worker().resume();
    // The word picks the command. Any word other than the first two runs the disqualification.
    for (const QString &command : commands) {
        if (command == QLatin1String("abandon"))
            on.program().setAbandon(1);
        else if (command == QLatin1String("absent"))
            on.program().setAbsentPresent(1);
        else
            on.program().setDisqualifQualif(1);
        // Checked after each command and not only at the end, so a pause left by the first cannot
        // be hidden by the second.
        QVERIFY(!on.worker().isPaused());
    }
    const SwimmingLane lane = on.worker().trial(1).lanes[1];
    QCOMPARE(lane.touchpadLap[0], laps);
    QCOMPARE(lane.laneFlags[0] & STATE_BITS, flags);
    // Both sides must have the same flags: a decision concerns the lane, not one touchpad.
    QCOMPARE(lane.laneFlags[1] & STATE_BITS, flags);
    QCOMPARE(eventsOfBib1(on), events);
    QStringList sent;
    // The log also holds entries of other kinds, such as the printed lines; only the serial ones
    // are compared.
    for (const QString &line : qAsConst(on.log)) {
        if (line.startsWith(QLatin1String("serial")))
            sent << line;
    }
    QCOMPARE(sent, serial);
    QCOMPARE(asked(on.box.questions), questions);
    QCOMPARE(on.recorder->messages(), messages);
}

// The stored decisions give the same lane flags when the trial is rebuilt
// from the events.
void TestSwimmingLaneStatus::decisionsSurviveRecalculation()
{
    TrialRace on(QStringLiteral("SW_A1"));
    // Two laps for lane 1, and stored starts for lanes 2 and 3, so each decision has an event it
    // can be kept in.
    started(on, 2);
    on.box.answer = [](const QString &) { return int(Qt::Key_F2); };
    on.worker().resume();
    // One decision for each lane, so that none can cover another.
    on.program().setAbsentPresent(1);
    on.program().setDisqualifQualif(2);
    on.program().setAbandon(3);
    // All lanes are rebuilt, and from here on the flags can come only from the events.
    on.worker().recalcLanes(false, boost::none, 1);
    const SwimmingTrial t = on.worker().trial(1);
    // The absent lane is known by the missing taken bit; it has no flag of its own to look for.
    QVERIFY(!(t.lanes[1].laneFlags[0] & SWEnum::FLAG_LANE_ABITATA));
    QVERIFY(t.lanes[2].laneFlags[0] & SWEnum::FLAG_LANE_SQUALIFICATO);
    QVERIFY(t.lanes[3].laneFlags[0] & SWEnum::FLAG_LANE_RITIRATO);
}

// Side 1 locked alone: the lock follows side 0, so both lock; again, both unlock.
void TestSwimmingLaneStatus::lockBothSides()
{
    TrialRace on(QStringLiteral("SW_A2"));
    threeLanes(on);
    // The two sides are made to differ. Switching each side by itself would only exchange them,
    // with side 0 locked and side 1 free.
    on.worker().updateTrial(1, [](SwimmingTrial &t) { t.lanes[1].laneFlags[1] |= SWEnum::FLAG_LANE_LOCKED; });
    on.program().setLocked(1);
    SwimmingLane lane = on.worker().trial(1).lanes[1];
    QVERIFY(lane.laneFlags[0] & SWEnum::FLAG_LANE_LOCKED);
    QVERIFY(lane.laneFlags[1] & SWEnum::FLAG_LANE_LOCKED);
    on.program().setLocked(1);
    // The lane read before is a copy and does not follow the trial, so it is fetched again.
    lane = on.worker().trial(1).lanes[1];
    QVERIFY(!(lane.laneFlags[0] & SWEnum::FLAG_LANE_LOCKED));
    QVERIFY(!(lane.laneFlags[1] & SWEnum::FLAG_LANE_LOCKED));
    // A lock changes no event, and the operator is not asked.
    QVERIFY(on.box.questions.isEmpty());
    // A lane the race does not have is left alone.
    on.program().setLocked(5);
    QVERIFY(!(on.worker().trial(1).lanes[5].laneFlags[0] & SWEnum::FLAG_LANE_LOCKED));
}

// --- the lap edits of a lane

class TestSwimmingLapEdits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void edits_data();
    void edits();
    void editLeavesAPauseItFound();
    void twoSidesCountByTwo();
    void counterNeverBelowZero();
    void lastTouchDeleted();
    void lapAddedToEveryLane();
    void insertion_data();
    void insertion();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

namespace {

// Together with the lap and stop bits these give the table values: 66 is a keyed lap (64 + 2), 68
// a keyed finish (64 + 4).
constexpr qint64 KEYB = 64;
constexpr qint64 MANUAL = 0x2000000;

// Trial run started with lane 1 (bib run * 10 + 1) of four laps past
// touchpad laps; manual: its manual time of the last lap too.
void lapsOf(TrialRace &on, int run, uint laps, bool manual = false)
{
    // The bib is made from the run, 11 for trial 1 and 31 for trial 3, so an edit that works on
    // the wrong trial shows in the events of the wrong bib.
    on.lanes(run, {1, 2}, 4);
    const qint64 bib = run * 10 + 1;
    const EventPtr start = on.add(bib, run, Vek3Enum::QSTART, 0, 1, START_BIT);
    EventPtr last;
    // Lap 4 is the last of four, so it is stored as a finish, on the stop channel with the stop
    // bit. With no laps, last stays null and the lane has no touch.
    for (uint lap = 1; lap <= laps; ++lap)
        last = on.add(bib, run, lap == 4 ? Vek3Enum::QSTOP : qint64(lap), 30 * lap, 1, lap == 4 ? STOP_BIT : LAP_BIT);
    EventPtr backup;
    // The manual time is one second after the touch, 61 s against 60 s for lap 2. It needs at
    // least one lap, since with none it would land on channel 0, that of the start.
    if (manual)
        backup = on.add(bib, run, laps == 4 ? Vek3Enum::QSTOP : qint64(laps), 30 * laps + 1, 1, LAP_BIT | MANUAL);
    on.worker().updateTrial(run, [&](SwimmingTrial &t) {
        t.raceFlags |= SWEnum::FLAG_RACE_STARTED;
        t.startEvent = start;
        SwimmingLane &l = t.lanes[1];
        l.bibNumber = uint(bib);
        l.laneFlags = {READY | SWEnum::FLAG_LANE_PARTITA, READY | SWEnum::FLAG_LANE_PARTITA};
        l.laneStartEvent = start;
        l.touchpadLap = {laps, 0};
        l.lastTouchpadEvent[0] = last;
        // The manual counter and event are kept beside those of the touchpad and stand at the same
        // lap.
        if (manual) {
            l.manualLap = {laps, 0};
            l.lastManualEvent[0] = backup;
        }
    });
}

// "channel:flags" of bib's events in row order.
QStringList eventsOf(TrialRace &on, qint64 bib)
{
    // Works like eventsOfBib1 with another choice of bits: it shows the keyed and manual bits, but
    // not NP or 256.
    QStringList found;
    const int count = on.events().count(false);
    for (int row = 0; row <= count; ++row) {
        const EventPtr e = on.events().get(row);
        if (e && e->getBibNumber() == bib)
            found << QStringLiteral("%1:%2").arg(e->getLogicalChannel()).arg(
                e->getFlag() & (START_BIT | LAP_BIT | STOP_BIT | ANN | KEYB | SQ | MANUAL));
    }
    return found;
}

} // namespace

// The lap argument is the lap to delete, and 0 means the last one of the lane. A deleted lap keeps
// its row with the annulled bit.
void TestSwimmingLapEdits::edits_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<Setup>("edit");
    // The trial and the bib looked at.
    QTest::addColumn<int>("run");
    QTest::addColumn<qint64>("bib");
    // Afterwards: the bib's events, lane 1's side-0 touchpad
    // counter, whether it is retired, the serial letters and the info bar.
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<uint>("laps");
    QTest::addColumn<bool>("retired");
    QTest::addColumn<QStringList>("serial");
    QTest::addColumn<QStringList>("messages");

    const Setup four = [](TrialRace &on) { lapsOf(on, 1, 4); };
    // Lap 2 becomes 34, then the rows after it move down one: 3 to channel 2, the finish to
    // channel 3 with the lap bit. On the serial line the deletion is one "a", and each moved event
    // an "a" for its old place and a "0" for its new one.
    QTest::newRow("lap 2 of 4: 3 becomes 2, the finish lap 3")
        << four << Setup([](TrialRace &on) { on.worker().onDeleteLap(1, 1, 2, false, false); }) << 1 << qint64(11)
        << QStringList{"0:1", "1:2", "2:34", "2:2", "3:2"} << 3u << false
        << QStringList{"serial a 11", "serial a 11", "serial 0 11", "serial a 11", "serial 0 11"}
        << QStringList{"Event deleted!"};
    // The counter claims two laps but no touch is stored. The edit has to stop there: lowering the
    // counter without an event to annul would part it still further from the race file.
    QTest::newRow("no event found: nothing changes")
        << Setup([](TrialRace &on) {
               lapsOf(on, 1, 0);
               on.worker().updateTrial(1, [](SwimmingTrial &t) { t.lanes[1].touchpadLap = {2, 0}; });
           })
        << Setup([](TrialRace &on) { on.worker().onDeleteLap(1, 1, 0, false, false); }) << 1 << qint64(11)
        << QStringList{"0:1"}
        << 2u << false << QStringList() << QStringList{"Event not found!"};
    // Deleting the finish also takes back the retirement, on both sides, since the lane is on
    // course again. The finish becomes 32 + 4 = 36 and the counter goes from 4 to 3.
    QTest::newRow("a retired lane's finish")
        << Setup([](TrialRace &on) {
               lapsOf(on, 1, 4);
               on.worker().updateTrial(1, [](SwimmingTrial &t) {
                   for (int &word : t.lanes[1].laneFlags)
                       word |= SWEnum::FLAG_LANE_RITIRATO;
               });
           })
        << Setup([](TrialRace &on) { on.worker().onDeleteLap(1, 1, 0, false, false); }) << 1 << qint64(11)
        << QStringList{"0:1", "1:2", "2:2", "3:2", "65535:36"} << 3u << false << QStringList{"serial a 11"}
        << QStringList{"Event deleted!"};
    // The counter stays at 2, because the lap is not lost: another time stands for it. The manual
    // row itself is not changed, and a further row for lap 2 is stored after it.
    QTest::newRow("backup of the same lap: the touch annulled, the manual time kept")
        << Setup([](TrialRace &on) { lapsOf(on, 1, 2, true); })
        << Setup([](TrialRace &on) { on.worker().onAssignBackup(1, 1, 0); }) << 1 << qint64(11)
        << QStringList{"0:1", "1:2", "2:34", QStringLiteral("2:%1").arg(LAP_BIT | MANUAL), "2:68"} << 2u << false
        << QStringList{"serial a 11"} << QStringList();
    // The same edit with trial 3 as the argument. Bib and run have to be taken from that trial,
    // which bib 31 in the events and on the serial line proves.
    QTest::newRow("backup on another trial: its own bib and run")
        << Setup([](TrialRace &on) { lapsOf(on, 3, 2, true); })
        << Setup([](TrialRace &on) { on.worker().onAssignBackup(3, 1, 0); }) << 3 << qint64(31)
        << QStringList{"0:1", "1:2", "2:34", QStringLiteral("2:%1").arg(LAP_BIT | MANUAL), "2:68"} << 2u << false
        << QStringList{"serial a 31"} << QStringList();
    // The call must leave the manual row, the counters, the serial line and the info bar
    // untouched.
    QTest::newRow("manual lap in a manual-only configuration: nothing")
        << Setup([](TrialRace &on) {
               lapsOf(on, 1, 2, true);
               on.program().configuration = SWEnum::CONFIGURAZIONE_MANUALE;
           })
        << Setup([](TrialRace &on) { on.worker().onDeleteManualLap(1, 1, 0); }) << 1 << qint64(11)
        << QStringList{"0:1", "1:2", "2:2", QStringLiteral("2:%1").arg(LAP_BIT | MANUAL)} << 2u << false
        << QStringList() << QStringList();
}

void TestSwimmingLapEdits::edits()
{
    QFETCH(Setup, setup);
    QFETCH(Setup, edit);
    QFETCH(int, run);
    QFETCH(qint64, bib);
    QFETCH(QStringList, events);
    QFETCH(uint, laps);
    QFETCH(bool, retired);
    QFETCH(QStringList, serial);
    QFETCH(QStringList, messages);

    TrialRace on(QStringLiteral("SW_A1"));
    setup(on);
    // The set-up may have written to the log; the row lists only what the edit sends.
    on.log.clear();
    // The edit holds the loop while it works, so the loop must be running beforehand for the check
    // after it to mean something.
    on.worker().resume();
    edit(on);
    QVERIFY(!on.worker().isPaused());
    QCOMPARE(eventsOf(on, bib), events);
    // The lane is read from the trial the row names, which is not trial 1 in the row with another
    // trial.
    const SwimmingLane lane = on.worker().trial(run).lanes[1];
    QCOMPARE(lane.touchpadLap[0], laps);
    // The retirement is a mark of the whole lane, so both sides have to agree.
    QCOMPARE(bool(lane.laneFlags[0] & SWEnum::FLAG_LANE_RITIRATO), retired);
    QCOMPARE(bool(lane.laneFlags[1] & SWEnum::FLAG_LANE_RITIRATO), retired);
    QStringList sent;
    for (const QString &line : qAsConst(on.log)) {
        if (line.startsWith(QLatin1String("serial")))
            sent << line;
    }
    QCOMPARE(sent, serial);
    QCOMPARE(on.recorder->messages(), messages);
}

// The page paused the loop (it left the page): an edit, of this trial or of
// another, leaves it paused.
void TestSwimmingLapEdits::editLeavesAPauseItFound()
{
    TrialRace on(QStringLiteral("SW_A1"));
    lapsOf(on, 1, 4, true);
    lapsOf(on, 3, 4, true);
    // Resumed first, so the pause that follows is known to come from this call and not from the
    // state the worker was created in.
    on.worker().resume();
    on.worker().pause();
    // Checked after each of three edits: a deletion in trial 3, a backup in trial 1 and a deletion
    // in trial 1. An edit that simply resumed at its end would start a loop its caller had
    // stopped.
    on.worker().onDeleteLap(3, 1, 2, false, false);
    QVERIFY(on.worker().isPaused());
    on.worker().onAssignBackup(1, 1, 0);
    QVERIFY(on.worker().isPaused());
    on.worker().onDeleteLap(1, 1, 0, false, false);
    QVERIFY(on.worker().isPaused());
    // The deletion was carried out despite the pause: four laps became three.
    QCOMPARE(on.worker().trial(3).lanes[1].touchpadLap[0], 3u);
}

// Two sides: a side counts every second lap, so deleting one lowers it by
// two; all lanes at once write one removed-lap mark per enabled lane.
void TestSwimmingLapEdits::twoSidesCountByTwo()
{
    TrialRace on(QStringLiteral("SW_A2"));
    lapsOf(on, 1, 4);
    // Lane 0 in the call below means all lanes that trial 0 has as present. Clearing the others
    // leaves exactly lanes 1 and 2 to receive a mark.
    on.worker().updateTrial(0, [](SwimmingTrial &t) {
        for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane)
            t.lanes.at(std::size_t(lane)).laneFlags = {0, 0};
        t.lanes[1].laneFlags = {SWEnum::FLAG_LANE_PRESENTE, SWEnum::FLAG_LANE_PRESENTE};
        t.lanes[2].laneFlags = {SWEnum::FLAG_LANE_PRESENTE, SWEnum::FLAG_LANE_PRESENTE};
    });
    on.worker().resume();
    // Side 0 goes from 4 to 2, as its previous touch was lap 2; lap 3 belongs to the other side.
    on.worker().onDeleteLap(1, 0, 4, false, true);
    QCOMPARE(on.worker().trial(1).lanes[1].touchpadLap[0], 2u);
    QVERIFY(!on.worker().isPaused());
    int marks = 0;
    const int count = on.events().count(false);
    for (int row = 0; row <= count; ++row) {
        const EventPtr e = on.events().get(row);
        // 65518 is the channel of the removed-lap mark. Lane 2 has swum no lap and still gets one,
        // so two are expected.
        if (e && e->getLogicalChannel() == 65518)
            ++marks;
    }
    QCOMPARE(marks, 2);
}

// A side that counted one lap of two sides goes to 0, not below.
void TestSwimmingLapEdits::counterNeverBelowZero()
{
    TrialRace on(QStringLiteral("SW_A2"));
    lapsOf(on, 1, 1);
    // One lap on each side, so whichever side the deletion picks, taking two from it would go
    // below zero. The counters are unsigned, and 1 - 2 would wrap to a huge lap number.
    on.worker().updateTrial(1, [](SwimmingTrial &t) { t.lanes[1].touchpadLap = {1, 1}; });
    on.worker().resume();
    on.worker().onDeleteLap(1, 1, 0, false, false);
    const std::array<uint, 2> counted = on.worker().trial(1).lanes[1].touchpadLap;
    // The test leaves open which side is lowered: one of them has to be 0 and the other still 1.
    QCOMPARE(std::min(counted[0], counted[1]), 0u);
    QCOMPARE(std::max(counted[0], counted[1]), 1u);
    QCOMPARE(on.recorder->messages(), QStringList{"Event deleted!"});
}

// The last touch deleted: the lap before it is the side's last touch.
void TestSwimmingLapEdits::lastTouchDeleted()
{
    TrialRace on(QStringLiteral("SW_A1"));
    lapsOf(on, 1, 3);
    EventPtr second;
    const int count = on.events().count(false);
    for (int row = 0; row <= count; ++row) {
        // The event of lap 2 is looked up before the edit, to have its id for the comparison
        // afterwards.
        const EventPtr e = on.events().get(row);
        if (e && e->getBibNumber() == 11 && e->getLogicalChannel() == 2)
            second = e;
    }
    // Without this check a missing event would be a null pointer in the comparison below.
    QVERIFY(second);
    on.worker().resume();
    on.worker().onDeleteLap(1, 1, 0, false, false);
    const SwimmingLane lane = on.worker().trial(1).lanes[1];
    QCOMPARE(lane.touchpadLap[0], 2u);
    // The reference must go to the earlier touch and not be cleared, because lap 2 still counts.
    QVERIFY(lane.lastTouchpadEvent[0]);
    QCOMPARE(lane.lastTouchpadEvent[0]->getidEvent(), second->getidEvent());
    // Lap 3 is annulled, 32 + 2 = 34, and lies last; no lap follows it, so none is renumbered.
    QCOMPARE(eventsOf(on, 11), (QStringList{"0:1", "1:2", "2:2", "3:34"}));
}

// Lane 0: every lane of the race gets its added-lap mark and its lap.
void TestSwimmingLapEdits::lapAddedToEveryLane()
{
    TrialRace on(QStringLiteral("SW_A1"));
    lapsOf(on, 1, 2);
    // As for the deletion on all lanes, trial 0 decides which lanes take part; here that is 1 and
    // 2.
    on.worker().updateTrial(0, [](SwimmingTrial &t) {
        for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane)
            t.lanes.at(std::size_t(lane)).laneFlags = {0, 0};
        t.lanes[1].laneFlags = {SWEnum::FLAG_LANE_PRESENTE, SWEnum::FLAG_LANE_PRESENTE};
        t.lanes[2].laneFlags = {SWEnum::FLAG_LANE_PRESENTE, SWEnum::FLAG_LANE_PRESENTE};
    });
    on.worker().resume();
    on.worker().onAddLap(1, 0, 0);
    QVERIFY(!on.worker().isPaused());
    QList<qint64> marked;
    const int count = on.events().count(false);
    for (int row = 0; row <= count; ++row) {
        const EventPtr e = on.events().get(row);
        // The mark on channel 65519 carries its lane in aux. A mark without one would show up as 0
        // and fail the comparison, which also fixes the order, lane 1 before lane 2.
        if (e && e->getLogicalChannel() == 65519)
            marked << e->getAux().value_or(0);
    }
    QCOMPARE(marked, (QList<qint64>{1, 2}));
    // The mark alone is not enough: the lap itself must be counted too, from 2 to 3.
    QCOMPARE(on.worker().trial(1).lanes[1].touchpadLap[0], 3u);
    // All lanes at once tell nothing on the info bar.
    QCOMPARE(on.recorder->messages(), QStringList());
}

// Keyed laps have the bit 64. Inserting below the counter moves the later laps up, and inserting
// above it fills the gap; a mark on channel 65519 shows that a lap was asked for with onAddLap,
// even when none could be added.
void TestSwimmingLapEdits::insertion_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<Setup>("edit");
    // Afterwards: bib 11's events, lane 1's side-0 counter, the serial
    // letters and the info bar.
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<uint>("laps");
    QTest::addColumn<QStringList>("serial");
    QTest::addColumn<QStringList>("messages");

    // Lap 3 is stored first, then the missing lap 2, and both are keyed, 64 + 2 = 66. The counter
    // goes from 1 to 3. The filled lap is sent with "K" where the inserted one has "0".
    QTest::newRow("1 counted, lap 3 at 1:00.00: lap 2 filled")
        << Setup([](TrialRace &on) { lapsOf(on, 1, 1); })
        << Setup([](TrialRace &on) { on.worker().insertLap(1, 1, 3, 60 * SECOND); })
        << QStringList{"0:1", "1:2", "3:66", "2:66"} << 3u << QStringList{"serial 0 11", "serial K 11"}
        << QStringList();
    // Moved from the end, so that no two laps share a number: 3 becomes the finish, 65535 with the
    // stop bit, then 2 becomes 3. Each move sends "a" and "0", and the new lap 2 comes last with
    // one "0".
    QTest::newRow("3 counted, lap 2: 3 becomes the finish, 2 becomes 3")
        << Setup([](TrialRace &on) { lapsOf(on, 1, 3); })
        << Setup([](TrialRace &on) { on.worker().insertLap(1, 1, 2, 45 * SECOND); })
        << QStringList{"0:1", "1:2", "3:2", "65535:4", "2:66"} << 4u
        << QStringList{"serial a 11", "serial 0 11", "serial a 11", "serial 0 11", "serial 0 11"} << QStringList();
    // Inserted at the total, the lap is stored as a finish: channel 65535 with 64 + 4 = 68.
    QTest::newRow("lap 4 of 4: the finish")
        << Setup([](TrialRace &on) { lapsOf(on, 1, 3); })
        << Setup([](TrialRace &on) { on.worker().insertLap(1, 1, 4, 120 * SECOND); })
        << QStringList{"0:1", "1:2", "2:2", "3:2", "65535:68"} << 4u << QStringList{"serial 0 11"}
        << QStringList();
    // The new event takes over the lane's disqualification: 512 + 64 + 4 = 580. The earlier events
    // are plain, as the set-up marks only the lane.
    QTest::newRow("a disqualified lane")
        << Setup([](TrialRace &on) {
               lapsOf(on, 1, 3);
               on.worker().updateTrial(1, [](SwimmingTrial &t) {
                   for (int &word : t.lanes[1].laneFlags)
                       word |= SWEnum::FLAG_LANE_SQUALIFICATO;
               });
           })
        << Setup([](TrialRace &on) { on.worker().insertLap(1, 1, 4, 120 * SECOND); })
        << QStringList{"0:1", "1:2", "2:2", "3:2", "65535:580"} << 4u << QStringList{"serial 0 11"}
        << QStringList();
    // All four laps are done, so the counter must not pass 4. The mark is stored all the same, but
    // nothing goes out on the serial line and the info bar gives the reason.
    QTest::newRow("added beyond the total")
        << Setup([](TrialRace &on) { lapsOf(on, 1, 4); })
        << Setup([](TrialRace &on) { on.worker().onAddLap(1, 1, 0); })
        << QStringList{"0:1", "1:2", "2:2", "3:2", "65535:4", "65519:0"} << 4u << QStringList()
        << QStringList{"Lane is already arrived"};
    // The start is still in the race file, but the trial no longer refers to it, and that is what
    // counts: the mark is stored and no lap is added.
    QTest::newRow("added without a start")
        << Setup([](TrialRace &on) {
               lapsOf(on, 1, 1);
               on.worker().updateTrial(1, [](SwimmingTrial &t) { t.startEvent.reset(); });
           })
        << Setup([](TrialRace &on) { on.worker().onAddLap(1, 1, 0); })
        << QStringList{"0:1", "1:2", "65519:0"} << 1u << QStringList() << QStringList{"Lane is not started"};
}

void TestSwimmingLapEdits::insertion()
{
    QFETCH(Setup, setup);
    QFETCH(Setup, edit);
    QFETCH(QStringList, events);
    QFETCH(uint, laps);
    QFETCH(QStringList, serial);
    QFETCH(QStringList, messages);

    TrialRace on(QStringLiteral("SW_A1"));
    setup(on);
    // Leaves out the entries of the set-up, so the serial lines are those of the insertion alone.
    on.log.clear();
    on.worker().resume();
    edit(on);
    QVERIFY(!on.worker().isPaused());
    // Bib 11 is lane 1 of trial 1, the only trial these rows use.
    QCOMPARE(eventsOf(on, 11), events);
    QCOMPARE(on.worker().trial(1).lanes[1].touchpadLap[0], laps);
    QStringList sent;
    for (const QString &line : qAsConst(on.log)) {
        if (line.startsWith(QLatin1String("serial")))
            sent << line;
    }
    QCOMPARE(sent, serial);
    QCOMPARE(on.recorder->messages(), messages);
    // Inserting or adding a lap is done without asking, also for a disqualified lane or one that
    // has finished.
    QVERIFY(on.box.questions.isEmpty());
}

// An explicit instantiation makes the compiler emit the registration for a class that nothing else
// in this file refers to. Each test class has its own line, and a new one needs the same.
template struct DravoTest::Registration<TestSwimmingRunData>;
template struct DravoTest::Registration<TestSwimmingRecalc>;
template struct DravoTest::Registration<TestSwimmingTrialChange>;
template struct DravoTest::Registration<TestSwimmingTrialEdits>;
template struct DravoTest::Registration<TestSwimmingLaneStatus>;
template struct DravoTest::Registration<TestSwimmingLapEdits>;

#include "tst_swimmingtrials.moc"
