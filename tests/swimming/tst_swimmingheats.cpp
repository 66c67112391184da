// A swimming heat on the real road (intake, buffers, loop, events model,
// serial hub, boards, printer), pressed on the physical inputs: the starts,
// the touches and manual presses, the stop line's lane question and the idle
// pass's reconciliation and publication.

#include "testmain.h"

#include "boxdriver.h"
#include "swimmingheat.h"
#include "waitfor.h"

#include "app/application.h"
#include "app/utils.h"
#include "biz/raweventsbiz.h"
#include "intake/handleevents.h"
#include "orm/database.h"
#include "entities/race.h"
#include "entities/vek3enum.h"
#include "intake/raweventslistmodel.h"
#include "boards/runningdisplayboard.h"
#include "models/eventslistmodelex.h"
#include "programs/swimming/prgswimming.h"
#include "programs/swimming/swimmingthread.h"
#include "race/runningrace.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSignalSpy>
#include <QUuid>
#include <QQuickItem>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Wenlo::Vek3::UI;
using namespace SwimmingTest;

namespace {

constexpr int START_LINE = 1;
constexpr int STOP_LINE = 3;
// Lane 1 of the configurations with two inputs a lane (SW_A1, SW_A2): the
// manual button and the touchpad of side 0, and the touchpad of side 1.
constexpr int LANE1_MANUAL = 16;
constexpr int LANE1_TOUCH = 17;
constexpr int LANE1_TOUCH_SIDE1 = 65;
// Lane 1's three buttons in SW_M3.
constexpr int LANE1_BUTTON_1 = 16;
constexpr int LANE1_BUTTON_2 = 17;
constexpr int LANE1_BUTTON_3 = 18;
constexpr int READY = SWEnum::FLAG_LANE_PRESENTE | SWEnum::FLAG_LANE_ABITATA;
constexpr qint64 NP_FLAG = 128;
constexpr qint64 START_FLAG = 1;

using Prepare = std::function<void(SwimmingTrial &)>;

// Lanes 1 and 2 as given, the other lanes out of the race.
Prepare twoLanes(int lane1, int lane2, int totalLaps = 4)
{
    return [=](SwimmingTrial &t) {
        t.totalLaps = totalLaps;
        for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane)
            t.lanes[std::size_t(lane)].laneFlags = {0, 0};
        t.lanes[1].laneFlags = {lane1, lane1};
        t.lanes[2].laneFlags = {lane2, lane2};
    };
}

QStringList filtered(const QStringList &all, const QString &prefix)
{
    QStringList kept;
    for (const QString &entry : all) {
        if (entry.startsWith(prefix))
            kept << entry;
    }
    return kept;
}

} // namespace

Q_DECLARE_METATYPE(Prepare)

struct Press
{
    int physical;
    // Ticks after the start.
    qint64 at;
};
Q_DECLARE_METATYPE(QVector<Press>)

class TestSwimmingStarts : public QObject
{
    Q_OBJECT

private slots:
    // One application for the class: each heat opens its own race in it.
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void starts_data();
    void starts();
    void aSecondStartIsADoubleStart();
    void rowingStartsTwoSecondsApart();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestSwimmingStarts::starts_data()
{
    QTest::addColumn<Prepare>("prepare");
    QTest::addColumn<bool>("lane1NotStarted");
    // Per lane with a start: "lane:flags:reasons".
    QTest::addColumn<QStringList>("starts");
    // The lane whose start is the heat's; 0: none.
    QTest::addColumn<int>("heatLane");

    QTest::newRow("no present lane") << twoLanes(0, 0) << false << QStringList() << 0;
    QTest::newRow("first present lane absent: the heat is lane 2's, lane 1 did not start")
        << twoLanes(SWEnum::FLAG_LANE_PRESENTE, READY) << false << QStringList{"1:1:P", "2:1:0"} << 2;
    QTest::newRow("disqualified lane: 513 and Q")
        << twoLanes(READY | SWEnum::FLAG_LANE_SQUALIFICATO, READY) << false << QStringList{"1:201:Q", "2:1:0"}
        << 1;
    QTest::newRow("a did-not-start start is timed again")
        << twoLanes(READY, READY) << true << QStringList{"1:81:0", "2:1:0"} << 1;
}

void TestSwimmingStarts::starts()
{
    QFETCH(Prepare, prepare);
    QFETCH(bool, lane1NotStarted);
    QFETCH(QStringList, starts);
    QFETCH(int, heatLane);

    SwimmingHeat heat(QStringLiteral("SW_A1"), prepare);
    QVERIFY(heat.isRunning());
    EventsListModelEx &events = *heat.open().race().eventsModel;
    EventPtr earlier;
    if (lane1NotStarted) {
        earlier = events.storeBasic(QVariant(), 1, 1, 0, START_LINE, heat.now() - SECOND, START_FLAG | NP_FLAG);
        QVERIFY(earlier);
        heat.worker().updateTrial(1, [&](SwimmingTrial &t) { t.lanes[1].laneStartEvent = earlier; });
    }
    const int before = heat.events().size();
    const qint64 startTicks = heat.start();
    QVERIFY(heat.settle());

    const SwimmingTrial trial = heat.worker().trial(1);
    QVERIFY(trial.raceFlags & SWEnum::FLAG_RACE_STARTED);
    QVERIFY(!(trial.raceFlags & SWEnum::FLAG_RACE_READY));
    QStringList made;
    for (int lane = 1; lane <= 2; ++lane) {
        const EventPtr laneStart = trial.lanes[std::size_t(lane)].laneStartEvent;
        if (!laneStart)
            continue;
        QCOMPARE(laneStart->getTicks(), boost::optional<qint64>(startTicks));
        made << QStringLiteral("%1:%2:%3")
                    .arg(lane)
                    .arg(laneStart->getFlag() & 0x3FF, 0, 16)
                    .arg(heat.recorder().reasonsOf(laneStart));
    }
    QCOMPARE(made, starts);
    // A start per lane, each its own row; the re-timed start is no new row.
    QCOMPARE(heat.events().size() - before, starts.size() - (lane1NotStarted ? 1 : 0));
    if (lane1NotStarted)
        QCOMPARE(trial.lanes[1].laneStartEvent->getidEvent(), earlier->getidEvent());

    const EventPtr heatStart = heat.worker().getPendingStart();
    QCOMPARE(trial.startEvent, heatStart);
    const QStringList running = filtered(heat.recorder().boardCommands(), QStringLiteral("512:"));
    if (heatLane == 0) {
        QVERIFY(!heatStart);
        QVERIFY(running.isEmpty());
    } else {
        QCOMPARE(heatStart, trial.lanes[std::size_t(heatLane)].laneStartEvent);
        // The heat's start on both board groups.
        const QString command = QStringLiteral("512:%1").arg(heatLane);
        QCOMPARE(running, (QStringList{command, command}));
        QCOMPARE(heat.recorder().formsOf(heatStart), QStringLiteral("13"));
    }
}

void TestSwimmingStarts::aSecondStartIsADoubleStart()
{
    SwimmingHeat heat(QStringLiteral("SW_A1"), twoLanes(READY, READY));
    QVERIFY(heat.isRunning());
    heat.start();
    QVERIFY(heat.settle());
    const EventPtr first = heat.worker().trial(1).startEvent;
    const int before = heat.events().size();

    heat.press(START_LINE, SECOND);
    QVERIFY(heat.waitForEvents(before + 1));
    const EventPtr skipped = heat.events().last();
    QVERIFY(skipped->getFlag() & 0x8000);
    QCOMPARE(skipped->getRun(), qint64(1));
    QVERIFY(DravoTest::waitFor([&] { return heat.recorder().messages().contains(QStringLiteral("Double Start!!")); }));
    QCOMPARE(heat.worker().trial(1).startEvent, first);
}

void TestSwimmingStarts::rowingStartsTwoSecondsApart()
{
    const Prepare oneBoat = twoLanes(READY, 0);
    SwimmingHeat heat(QStringLiteral("SW_RO"), oneBoat);
    QVERIFY(heat.isRunning());
    for (int run = 2; run <= 4; ++run)
        heat.worker().updateTrial(run, oneBoat);
    heat.start();
    QVERIFY(heat.settle());

    // Each further start opens the next trial; 100,000 ticks apart both count.
    heat.press(START_LINE, 10 * SECOND);
    QVERIFY(DravoTest::waitFor([&] { return heat.worker().trial(2).raceFlags & SWEnum::FLAG_RACE_STARTED; }));
    heat.press(START_LINE, 100000);
    QVERIFY(DravoTest::waitFor([&] { return heat.worker().trial(3).raceFlags & SWEnum::FLAG_RACE_STARTED; }));
    QVERIFY(heat.settle());
    const int before = heat.events().size();

    // 99,999 ticks after the last: a double start, kept in the last start's run.
    heat.press(START_LINE, 99999);
    QVERIFY(heat.waitForEvents(before + 1));
    const EventPtr skipped = heat.events().last();
    QVERIFY(skipped->getFlag() & 0x8000);
    QCOMPARE(skipped->getRun(), qint64(3));
    QVERIFY(!(heat.worker().trial(4).raceFlags & SWEnum::FLAG_RACE_STARTED));

    // With trial 999 started no trial is left: kept as a skipped start of
    // the current run, not lost.
    heat.worker().updateTrial(999, [](SwimmingTrial &t) { t.raceFlags = SWEnum::FLAG_RACE_STARTED; });
    heat.press(START_LINE, 10 * SECOND);
    QVERIFY(heat.waitForEvents(before + 2));
    const EventPtr kept = heat.events().last();
    QCOMPARE(kept->getFlag() & 0x8001, qint64(0x8001));
    QCOMPARE(kept->getRun(), qint64(1));
}

class TestSwimmingTouches : public QObject
{
    Q_OBJECT

private slots:
    // One application for the class: each heat opens its own race in it.
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void touches_data();
    void touches();
    void impulsesNoLaneTakesAreKept();
    void aTouchWhileTheHeatIsBeingStartedIsItsFinish();
    void aTouchBeforeTheWorkerTookAnyStartIsKept_data();
    void aTouchBeforeTheWorkerTookAnyStartIsKept();
    void anImpulseNoMessageAnnouncedIsTaken();
    void aRefusedStoreLeavesItsImpulseUnconfirmed();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestSwimmingTouches::touches_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("totalLaps");
    QTest::addColumn<QVector<Press>>("presses");
    // The first touch carries the rearm bit (bit 37): its side is armed at once.
    QTest::addColumn<bool>("rearmFree");
    // "lane:logical:flags" of the events after the start.
    QTest::addColumn<QStringList>("stored");

    const qint64 s = SECOND;
    QTest::newRow("two sides, 4 laps: side 1 first is lap 1, then side 0 lap 2")
        << "SW_A2" << 4 << QVector<Press>{{LANE1_TOUCH_SIDE1, 11 * s}, {LANE1_TOUCH, 22 * s}} << false
        << QStringList{"1:1:2", "1:2:2"};
    QTest::newRow("two sides, 5 laps: side 0 first is lap 1, then side 1 lap 2")
        << "SW_A2" << 5 << QVector<Press>{{LANE1_TOUCH, 11 * s}, {LANE1_TOUCH_SIDE1, 22 * s}} << false
        << QStringList{"1:1:2", "1:2:2"};
    QTest::newRow("the finish: 65535 with the stop bit")
        << "SW_A2" << 1 << QVector<Press>{{LANE1_TOUCH, 11 * s}} << false << QStringList{"1:65535:4"};
    QTest::newRow("a touch after the finish is skipped")
        << "SW_A2" << 1 << QVector<Press>{{LANE1_TOUCH, 11 * s}, {LANE1_TOUCH, 22 * s}} << false
        << QStringList{"1:65535:4", "1:65535:8002"};
    QTest::newRow("a touch on a side not armed yet is skipped")
        << "SW_A2" << 4 << QVector<Press>{{LANE1_TOUCH_SIDE1, 5 * s}} << false << QStringList{"1:1:8002"};
    QTest::newRow("within the rearm time of the side's touch: skipped")
        << "SW_A2" << 4 << QVector<Press>{{LANE1_TOUCH_SIDE1, 11 * s}, {LANE1_TOUCH_SIDE1, 12 * s}} << false
        << QStringList{"1:1:2", "1:3:8002"};
    QTest::newRow("the rearm bit arms the side at once")
        << "SW_A2" << 4 << QVector<Press>{{LANE1_TOUCH_SIDE1, 11 * s}, {LANE1_TOUCH_SIDE1, 12 * s}} << true
        << QStringList{"1:1:2", "1:3:2"};
    QTest::newRow("a manual press 99,999 ticks after the last is skipped")
        << "SW_A1" << 4 << QVector<Press>{{LANE1_MANUAL, 11 * s}, {LANE1_MANUAL, 11 * s + 99999}} << false
        << QStringList{"1:1:2000002", "1:1:2008002"};
    QTest::newRow("a manual press 100,000 ticks after the last counts")
        << "SW_A1" << 4 << QVector<Press>{{LANE1_MANUAL, 11 * s}, {LANE1_MANUAL, 11 * s + 100000}} << false
        << QStringList{"1:1:2000002", "1:2:2000002"};
    QTest::newRow("three buttons: the third press is the third manual lap time")
        << "SW_M3" << 2
        << QVector<Press>{{LANE1_BUTTON_1, 11 * s}, {LANE1_BUTTON_2, 12 * s}, {LANE1_BUTTON_3, 13 * s}} << false
        << QStringList{"1:1:2000002", "1:1:2", "1:1:8000002"};
    QTest::newRow("three buttons: the third press at the finish")
        << "SW_M3" << 1
        << QVector<Press>{{LANE1_BUTTON_1, 11 * s}, {LANE1_BUTTON_2, 12 * s}, {LANE1_BUTTON_3, 13 * s}} << false
        << QStringList{"1:65535:2000004", "1:65535:4", "1:65535:8000004"};
}

void TestSwimmingTouches::touches()
{
    QFETCH(QString, code);
    QFETCH(int, totalLaps);
    QFETCH(QVector<Press>, presses);
    QFETCH(bool, rearmFree);
    QFETCH(QStringList, stored);

    SwimmingHeat heat(code, twoLanes(READY, READY, totalLaps));
    QVERIFY(heat.isRunning());
    heat.start();
    QVERIFY(heat.settle());
    const int before = heat.events().size();
    qint64 at = 0;
    for (int i = 0; i < presses.size(); ++i) {
        heat.press(presses.at(i).physical, presses.at(i).at - at);
        at = presses.at(i).at;
        QVERIFY2(heat.waitForEvents(before + i + 1), qPrintable(heat.describe(before).join(QLatin1Char(' '))));
        // The lane's counters are the loop's to commit after the store.
        QVERIFY(heat.settle());
        if (i == 0 && rearmFree) {
            heat.worker().updateTrial(1, [](SwimmingTrial &t) {
                for (const EventPtr &touch : t.lanes[1].lastTouchpadEvent) {
                    if (touch)
                        touch->setFlag(touch->getFlag() | (qint64(0x20) << 32));
                }
            });
        }
    }
    QVERIFY(heat.settle());
    QCOMPARE(heat.describe(before), stored);
}

void TestSwimmingTouches::impulsesNoLaneTakesAreKept()
{
    // A heat without lanes: started, with no start of its own.
    SwimmingHeat heat(QStringLiteral("SW_A1"), twoLanes(0, 0, 4));
    QVERIFY(heat.isRunning());
    heat.start();
    QVERIFY(heat.settle());
    QVERIFY(!heat.worker().getPendingStart());
    const int before = heat.events().size();

    // The aux line's finish without a heat to finish.
    heat.open().race().physic2logic.insert(4, uint(Vek3Enum::QLAP_GENERIC));
    heat.press(4, SECOND);
    QVERIFY(heat.waitForEvents(before + 1));
    // A lap-line impulse that reaches the loop without a lane.
    auto raw = EventPtr::create(QVariant(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    raw->setTicks(boost::optional<qint64>(heat.now()));
    raw->setLogicalChannel(65529);
    raw->setPhysicalChannel(2);
    RawEventsListModel::putEventSafe(2, raw);
    QVERIFY(heat.waitForEvents(before + 2));
    QVERIFY(heat.settle());
    QCOMPARE(heat.describe(before), (QStringList{"-:65526:8004", "-:65529:8002"}));
}

void TestSwimmingTouches::aTouchWhileTheHeatIsBeingStartedIsItsFinish()
{
    // The worker held between storing the heat's starts and marking the
    // trial started: its start waits, the heat's start is already known.
    SwimmingHeat heat(QStringLiteral("SW_A1"), twoLanes(READY, READY, 1));
    QVERIFY(heat.isRunning());
    const int before = heat.events().size();
    heat.worker().pauseAndWait();
    heat.press(START_LINE);
    auto known = EventPtr::create(QVariant(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    known->setTicks(boost::optional<qint64>(heat.now()));
    heat.worker().setPendingStart(known);
    // A touch 30 s on: no lane is armed yet, yet it is no stray lap.
    heat.press(LANE1_TOUCH, 30 * SECOND);
    // The intake has judged it: kept for the worker, or recorded.
    QVERIFY(DravoTest::waitFor([&] { return RawEventsListModel::hasEvents(2) || heat.events().size() > before; }));
    heat.worker().resume();
    QVERIFY(heat.waitForEvents(before + 3));
    QVERIFY(heat.settle());
    QCOMPARE(heat.describe(before).mid(2), QStringList{"1:65535:4"});
    QVERIFY(heat.worker().trial(1).lanes[1].laneFlags[0] & SWEnum::FLAG_LANE_ARRIVATA);
}

void TestSwimmingTouches::aTouchBeforeTheWorkerTookAnyStartIsKept_data()
{
    QTest::addColumn<bool>("startWaits");
    // "lane:logical:flags" of the events after the heat's starts.
    QTest::addColumn<QStringList>("stored");

    QTest::newRow("its start waits for the worker: the touch is the finish") << true << QStringList{"1:65535:4"};
    QTest::newRow("no start at all: kept as a skipped lap") << false << QStringList{"1:65535:8002"};
}

void TestSwimmingTouches::aTouchBeforeTheWorkerTookAnyStartIsKept()
{
    QFETCH(bool, startWaits);
    QFETCH(QStringList, stored);

    // The worker busy with an operator's action: it has taken no start.
    SwimmingHeat heat(QStringLiteral("SW_A1"), twoLanes(READY, READY, 1));
    QVERIFY(heat.isRunning());
    const int before = heat.events().size();
    heat.worker().pauseAndWait();
    QVERIFY(!heat.worker().getPendingStart());
    if (startWaits)
        heat.press(START_LINE);
    heat.press(LANE1_TOUCH, 30 * SECOND);
    // The intake has judged it: kept for the worker, or recorded.
    QVERIFY(DravoTest::waitFor([&] { return RawEventsListModel::hasEvents(2) || heat.events().size() > before; }));
    heat.worker().resume();
    const int starts = startWaits ? 2 : 0;
    QVERIFY(heat.waitForEvents(before + starts + stored.size()));
    QVERIFY(heat.settle());
    QCOMPARE(heat.describe(before).mid(starts), stored);
}

void TestSwimmingTouches::anImpulseNoMessageAnnouncedIsTaken()
{
    SwimmingHeat heat(QStringLiteral("SW_A1"), twoLanes(READY, READY, 4));
    QVERIFY(heat.isRunning());
    heat.start();
    QVERIFY(heat.settle());
    const int before = heat.events().size();

    // Buffered with no message left to announce it: a pass whose wait times
    // out takes it.
    heat.worker().pauseAndWait();
    heat.press(LANE1_TOUCH, 11 * SECOND);
    QVERIFY(DravoTest::waitFor([] { return RawEventsListModel::hasEvents(2); }));
    // Every message goes, the input's code 11 and the pause's wake-up (-1)
    // alike: either would take it.
    while (Utils::takeMessage(3, 0)) {
    }
    heat.worker().resume();
    QVERIFY(heat.waitForEvents(before + 1));
    QCOMPARE(heat.describe(before), QStringList{"1:1:2"});
}

namespace {

// Runs sql on the race file through a connection of its own.
bool execOnRaceFile(const QString &sql)
{
    const QString name = QStringLiteral("swimming-race-file");
    bool done = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(Wenlo::Vek3::Orm::Database::instance().databaseName());
        done = db.open() && QSqlQuery(db).exec(sql);
    }
    QSqlDatabase::removeDatabase(name);
    return done;
}

// The journal's rows of a physical input of the heat's race: whether each
// is confirmed. Rows of the class's earlier races may still be there: the
// journal is cleared of them on the intake's thread after their race closed,
// and one whose worker quit between its store and its confirmation waits for
// that race's next opening.
QList<bool> journalConfirmed(SwimmingHeat &heat, int physical)
{
    const QString race = heat.open().race().getIdRace().toString();
    QList<bool> confirmed;
    for (const EventPtr &row : Wenlo::Vek3::Biz::RawEventsBiz().list(false)) {
        const QString rowRace = row->getidRace() ? row->getidRace()->getidRace().toString() : QString();
        if (row->getPhysicalChannel() == physical && rowRace == race)
            confirmed << bool(row->getFlag() & HandleEvents::CONFIRMED_FLAG);
    }
    return confirmed;
}

} // namespace

void TestSwimmingTouches::aRefusedStoreLeavesItsImpulseUnconfirmed()
{
    constexpr int LANE2_TOUCH = 19;
    SwimmingHeat heat(QStringLiteral("SW_A1"), twoLanes(READY, READY, 4));
    QVERIFY(heat.isRunning());
    heat.start();
    QVERIFY(heat.settle());
    const int before = heat.events().size();

    // Stored: its journal row is confirmed.
    heat.press(LANE2_TOUCH, 11 * SECOND);
    QVERIFY(heat.waitForEvents(before + 1));
    QVERIFY(DravoTest::waitFor([&] { return journalConfirmed(heat, LANE2_TOUCH) == QList<bool>{true}; }));

    // Refused by the race file: the operator is told, the row stays unconfirmed.
    QVERIFY(execOnRaceFile(QStringLiteral(
        "CREATE TRIGGER refuseEvents BEFORE INSERT ON Events BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("EventsListModelEx::store")));
    heat.press(LANE1_TOUCH, SECOND);
    QVERIFY(DravoTest::waitFor([&] {
        return !heat.recorder().messages().filter(QStringLiteral("Timing events are not stored")).isEmpty();
    }));
    QVERIFY(heat.settle());
    QCOMPARE(heat.events().size(), before + 1);
    QVERIFY(execOnRaceFile(QStringLiteral("DROP TRIGGER refuseEvents")));
    // Confirmations reach the journal in the order of their inputs: once the
    // next touch's row is confirmed, a confirmation of the refused one would
    // be there too.
    heat.press(LANE2_TOUCH, 10 * SECOND);
    QVERIFY(heat.waitForEvents(before + 2));
    QVERIFY(DravoTest::waitFor([&] { return journalConfirmed(heat, LANE2_TOUCH) == QList<bool>{true, true}; }));
    QCOMPARE(journalConfirmed(heat, LANE1_TOUCH), QList<bool>{false});
}

class TestSwimmingStopLine : public QObject
{
    Q_OBJECT

private slots:
    // One application for the class: each heat opens its own race in it.
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void theOperatorGivesTheLane();
    void aLaneNotStartedIsAskedAgainAndCancelKeepsTheImpulse();
    void aRowingFinishWhoseQuestionIsCancelledIsKept();
    void closingEndsTheQuestion();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

namespace {

// Answers the lane question that opens with text and Return.
bool answer(AppTest::BoxDriver &driver, const QString &text)
{
    const QPointer<QQuickItem> box = driver.waitForOpenBox();
    if (!box)
        return false;
    driver.type(text);
    driver.press(Qt::Key_Return);
    return true;
}

} // namespace

void TestSwimmingStopLine::theOperatorGivesTheLane()
{
    SwimmingHeat heat(QStringLiteral("SW_A1"), twoLanes(READY, READY, 2));
    QVERIFY(heat.isRunning());
    AppTest::BoxDriver driver(heat.open().open().fixture());
    heat.start();
    QVERIFY(heat.settle());
    const int before = heat.events().size();

    // The next lap of the lane, then its finish, both keyed.
    heat.press(STOP_LINE, 11 * SECOND);
    QVERIFY(answer(driver, QStringLiteral("1")));
    QVERIFY(heat.waitForEvents(before + 1));
    heat.press(STOP_LINE, 11 * SECOND);
    QVERIFY(answer(driver, QStringLiteral("1")));
    QVERIFY(heat.waitForEvents(before + 2));
    QVERIFY(heat.settle());
    QCOMPARE(heat.describe(before), (QStringList{"1:1:42", "1:65535:44"}));
}

void TestSwimmingStopLine::aLaneNotStartedIsAskedAgainAndCancelKeepsTheImpulse()
{
    SwimmingHeat heat(QStringLiteral("SW_A1"), twoLanes(READY, READY, 2));
    QVERIFY(heat.isRunning());
    AppTest::BoxDriver driver(heat.open().open().fixture());
    heat.start();
    QVERIFY(heat.settle());
    const int before = heat.events().size();

    heat.press(STOP_LINE, 11 * SECOND);
    QVERIFY(answer(driver, QStringLiteral("5")));
    QVERIFY(DravoTest::waitFor(
        [&] { return heat.recorder().messages().contains(QStringLiteral("Lane not started")); }));
    const QPointer<QQuickItem> again = driver.waitForOpenBox();
    QVERIFY(again);
    driver.press(Qt::Key_Escape);
    // Not lost: a skipped finish of the current run.
    QVERIFY(heat.waitForEvents(before + 1));
    QCOMPARE(heat.describe(before), QStringList{"-:65535:8004"});
    QCOMPARE(heat.events().last()->getRun(), qint64(1));
}

void TestSwimmingStopLine::aRowingFinishWhoseQuestionIsCancelledIsKept()
{
    SwimmingHeat heat(QStringLiteral("SW_RO"), twoLanes(READY, READY, 1));
    QVERIFY(heat.isRunning());
    AppTest::BoxDriver driver(heat.open().open().fixture());
    heat.start();
    QVERIFY(heat.settle());
    const int before = heat.events().size();

    heat.press(STOP_LINE, 30 * SECOND);
    QVERIFY(driver.waitForOpenBox());
    driver.press(Qt::Key_Escape);
    QVERIFY(heat.waitForEvents(before + 1));
    QCOMPARE(heat.describe(before), QStringList{"-:65535:8004"});
    QCOMPARE(heat.events().last()->getRun(), qint64(1));
}

void TestSwimmingStopLine::closingEndsTheQuestion()
{
    SwimmingHeat heat(QStringLiteral("SW_A1"), twoLanes(READY, READY, 2));
    QVERIFY(heat.isRunning());
    AppTest::BoxDriver driver(heat.open().open().fixture());
    heat.start();
    QVERIFY(heat.settle());
    const int before = heat.events().size();

    heat.press(STOP_LINE, 11 * SECOND);
    QVERIFY(driver.waitForOpenBox());
    QElapsedTimer closing;
    closing.start();
    heat.program().closeThreads();
    QVERIFY(!heat.program().worker);
    QVERIFY2(closing.elapsed() < 5000, "the lane question held the worker");
    // Neither stored nor skipped: the journal keeps it.
    QCOMPARE(heat.events().size(), before);
}

class TestSwimmingIdlePass : public QObject
{
    Q_OBJECT

private slots:
    // One application for the class: each heat opens its own race in it.
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void manualTimesAgainstTouches_data();
    void manualTimesAgainstTouches();
    void publicationLetters();
    void publicationBoardCommandsByPlace();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestSwimmingIdlePass::manualTimesAgainstTouches_data()
{
    QTest::addColumn<qint64>("deltaManual");
    QTest::addColumn<qint64>("autoManual");
    QTest::addColumn<qint64>("autoTouchpad");
    QTest::addColumn<QVector<Press>>("presses");
    // Ticks the clock moves on after the presses.
    QTest::addColumn<qint64>("wait");
    QTest::addColumn<bool>("limit");
    QTest::addColumn<QStringList>("stored");

    const qint64 s = SECOND;
    QTest::newRow("manual 0.4 s after the touch, tolerance 0.3 s: limit")
        << qint64(3) << qint64(0) << qint64(0)
        << QVector<Press>{{LANE1_TOUCH, 11 * s}, {LANE1_MANUAL, 11 * s + 20000}} << qint64(0) << true
        << QStringList{"1:1:2", "1:1:2000002"};
    QTest::newRow("manual 0.2 s after the touch, tolerance 0.3 s: no limit")
        << qint64(3) << qint64(0) << qint64(0)
        << QVector<Press>{{LANE1_TOUCH, 11 * s}, {LANE1_MANUAL, 11 * s + 10000}} << qint64(0) << false
        << QStringList{"1:1:2", "1:1:2000002"};
    QTest::newRow("no tolerance: never a limit")
        << qint64(0) << qint64(0) << qint64(0)
        << QVector<Press>{{LANE1_TOUCH, 11 * s}, {LANE1_MANUAL, 20 * s}} << qint64(0) << false
        << QStringList{"1:1:2", "1:1:2000002"};
    QTest::newRow("a touch without its manual time: filled in after 5 s")
        << qint64(0) << qint64(5) << qint64(0) << QVector<Press>{{LANE1_TOUCH, 11 * s}} << qint64(5 * s) << false
        << QStringList{"1:1:2", "1:1:6000002"};
    QTest::newRow("a touch without its manual time: not yet after 4 s")
        << qint64(0) << qint64(5) << qint64(0) << QVector<Press>{{LANE1_TOUCH, 11 * s}} << qint64(4 * s) << false
        << QStringList{"1:1:2"};
    QTest::newRow("a manual time without its touch: a touch filled in after 5 s")
        << qint64(0) << qint64(0) << qint64(5) << QVector<Press>{{LANE1_MANUAL, 11 * s}} << qint64(5 * s) << false
        << QStringList{"1:1:2000002", "1:1:4000002"};
}

void TestSwimmingIdlePass::manualTimesAgainstTouches()
{
    QFETCH(qint64, deltaManual);
    QFETCH(qint64, autoManual);
    QFETCH(qint64, autoTouchpad);
    QFETCH(QVector<Press>, presses);
    QFETCH(qint64, wait);
    QFETCH(bool, limit);
    QFETCH(QStringList, stored);

    SwimmingHeat heat(QStringLiteral("SW_A1"), twoLanes(READY, READY, 4));
    QVERIFY(heat.isRunning());
    heat.program().deltaManual = deltaManual;
    heat.start();
    QVERIFY(heat.settle());
    const int before = heat.events().size();
    qint64 at = 0;
    for (int i = 0; i < presses.size(); ++i) {
        heat.press(presses.at(i).physical, presses.at(i).at - at);
        at = presses.at(i).at;
        QVERIFY(heat.waitForEvents(before + i + 1));
    }
    QVERIFY(heat.settle());
    heat.program().autoManual = autoManual;
    heat.program().autoTouchpad = autoTouchpad;
    heat.step(wait);
    // A limit lasts one refresh of the lane and blinks: it shows during the
    // first second of every two. Where no time is filled in, the clock moves
    // on to such a second.
    if (autoManual == 0 && autoTouchpad == 0) {
        const qint64 tenths = heat.now() / (SECOND / 10);
        if (tenths % 20 >= 10)
            heat.step((20 - tenths % 20) * (SECOND / 10));
    }
    QSignalSpy shown(&heat.program(), &PrgSwimming::laneFlagChanged);
    // Each idle pass visits one lane: every lane visited twice.
    if (stored.size() > presses.size())
        QVERIFY(heat.waitForEvents(before + stored.size()));
    QVERIFY(heat.passes(2 * SWEnum::QMAX_CORSIE));
    QCOMPARE(heat.describe(before), stored);
    bool limited = false;
    for (const QList<QVariant> &emitted : qAsConst(shown)) {
        const int status = emitted.at(2).toInt();
        limited = limited
               || (emitted.at(0).toUInt() == 1 && emitted.at(1).toInt() == 0
                   && (status == SWEnum::STATUS_LANE_LIMITE || status == SWEnum::STATUS_LANE_LIMITE_ARRIVATA));
    }
    QCOMPARE(limited, limit);
}

void TestSwimmingIdlePass::publicationLetters()
{
    SwimmingHeat heat(QStringLiteral("SW_A1"), twoLanes(READY, READY, 4));
    QVERIFY(heat.isRunning());
    heat.start();
    QVERIFY(heat.settle());

    // Lane 1's events as the events list holds them, and a skip of the lane.
    EventsListModelEx &events = *heat.open().race().eventsModel;
    const auto lap = [&](qint64 flags) {
        return events.storeBasic(QVariant(), 1, 1, 1, LANE1_TOUCH, heat.now(), 2 | flags);
    };
    const QVector<EventPtr> published{lap(0), lap(32), lap(256), lap(512)};
    auto raw = EventPtr::create(QVariant(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    raw->setTicks(boost::optional<qint64>(heat.now()));
    raw->setLogicalChannel(1);
    raw->setAux(1);
    const EventPtr skipped = events.addSkip(raw, 1, 2);
    QVERIFY(skipped);

    QVERIFY(DravoTest::waitFor([&] { return !heat.recorder().reasonsOf(skipped).isEmpty(); }));
    QStringList letters;
    for (const EventPtr &event : published)
        letters << heat.recorder().reasonsOf(event);
    letters << heat.recorder().reasonsOf(skipped);
    QCOMPARE(letters, (QStringList{"0", "a", "A", "Q", "S"}));
    // Past the last event the index waits (it steps on after the letter went).
    QVERIFY(DravoTest::waitFor([&] { return heat.worker().publicationIndex() == events.count(false); }));
    QVERIFY(heat.passes(SWEnum::QMAX_CORSIE));
    QCOMPARE(heat.worker().publicationIndex(), events.count(false));
}

void TestSwimmingIdlePass::publicationBoardCommandsByPlace()
{
    SwimmingHeat heat(QStringLiteral("SW_A1"), twoLanes(READY, READY, 4));
    QVERIFY(heat.isRunning());
    heat.start();
    QVERIFY(heat.settle());
    EventsListModelEx &events = *heat.open().race().eventsModel;
    RunningDisplayboard &board = *heat.open().race().displayboard.load();

    // The lane's place when its event is published, and the commands.
    const QVector<QPair<uint, QStringList>> cases{
        {1u, {"512:0"}},
        {2u, {"513:0", "128:1", "512:0"}},
        {10u, {"513:0", "128:1", "512:0"}},
        {11u, {"512:0"}},
        {20u, {"512:0"}},
        {21u, {}},
    };
    for (const auto &entry : cases) {
        heat.worker().updateTrial(1, [&](SwimmingTrial &t) { t.lanes[1].place = entry.first; });
        heat.recorder().clear();
        const EventPtr lap = events.storeBasic(QVariant(), 1, 1, 1, LANE1_TOUCH, heat.now(), 2);
        // Generous waits: the idle pass that publishes runs late on a busy machine.
        QVERIFY(DravoTest::waitFor([&] { return !heat.recorder().reasonsOf(lap).isEmpty(); }, 30000));
        // The running time's bib is the board's own (its entry 16).
        const auto expectedNow = [&] {
            const int kept = board.runningTimes.value(RunningDisplayboard::RUNNING_TIME_ENTRY).bib;
            QStringList expected = entry.second;
            expected.replaceInStrings(QStringLiteral("512:0"), QStringLiteral("512:%1").arg(kept));
            return expected;
        };
        (void)DravoTest::waitFor([&] { return heat.recorder().boardCommands() == expectedNow(); }, 30000);
        // Nothing more follows.
        QVERIFY(heat.passes(SWEnum::QMAX_CORSIE));
        const QStringList expected = expectedNow();
        QVERIFY2(heat.recorder().boardCommands() == expected,
                 qPrintable(QStringLiteral("place %1: %2").arg(entry.first).arg(heat.recorder().boardCommands().join(QLatin1Char(' ')))));
    }
}

template struct DravoTest::Registration<TestSwimmingStarts>;
template struct DravoTest::Registration<TestSwimmingTouches>;
template struct DravoTest::Registration<TestSwimmingStopLine>;
template struct DravoTest::Registration<TestSwimmingIdlePass>;

#include "tst_swimmingheats.moc"
