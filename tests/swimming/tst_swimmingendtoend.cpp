// A swimming heat timed end to end on the real road: the start, a lap and
// the finish of two lanes pressed on their touchpads and a stop key whose
// lane question is cancelled, through the serial hub's client, the ranking,
// the run definition's finish mark, the real-time ranking, the boards, the
// printer, the input journal and the page's places; the race reopened and
// its heat rebuilt, ranked and placed again. The programs' own pauses keep
// their full length throughout.

#include "testmain.h"

#include "boxdriver.h"
#include "hubclient.h"
#include "logcapture.h"
#include "programpauses.h"
#include "startlinefixture.h"
#include "swimmingheat.h"
#include "waitfor.h"

#include "app/application.h"
#include "entities/vek3enum.h"
#include "intake/raweventslistmodel.h"
#include "links/serial.h"
#include "models/rankingslistmodelex.h"
#include "models/rundefinitionslistmodelex.h"
#include "programs/swimming/prgswimming.h"
#include "programs/swimming/swimmingthread.h"
#include "race/runningrace.h"

#include <QQuickItem>
#include <QTcpSocket>
#include <QtTest>

using namespace Wenlo::Vek3::UI;
using namespace SwimmingTest;

namespace {

// The start key, and the touchpads of lanes 1 and 2 (SW_A1).
constexpr int START_KEY = 5;
constexpr int LANE1_TOUCH = 17;
constexpr int LANE2_TOUCH = 19;
constexpr int STOP_KEY = 7;
constexpr int READY = SWEnum::FLAG_LANE_PRESENTE | SWEnum::FLAG_LANE_ABITATA;

// The delegates of a view are its content's visual children, not always
// its QObject children: the search walks the items.
QQuickItem *itemNamed(QQuickItem *from, const QString &name)
{
    if (!from)
        return nullptr;
    if (from->objectName() == name)
        return from;
    const QList<QQuickItem *> children = from->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = itemNamed(child, name))
            return found;
    }
    return nullptr;
}

QString placeShown(QQuickItem *page, int lane)
{
    QQuickItem *place = itemNamed(itemNamed(page, QStringLiteral("lane%1").arg(lane)), QStringLiteral("place0"));
    return place ? place->property("text").toString() : QString();
}

} // namespace

class TestSwimmingHeatEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void twoLanesTwoLaps();
};

void TestSwimmingHeatEndToEnd::twoLanesTwoLaps()
{
    // The heat's close, reset and showing pauses keep their full length.
    const DravoTest::RealProgramPauses realPauses;
    SwimmingHeat heat(QStringLiteral("SW_A1"), [](SwimmingTrial &t) {
        t.totalLaps = 2;
        t.rearmTime = 1;
        for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane)
            t.lanes[std::size_t(lane)].laneFlags = {0, 0};
        t.lanes[1].laneFlags = {READY, READY};
        t.lanes[2].laneFlags = {READY, READY};
        // Present without an athlete: started, told to the hub as "P".
        t.lanes[3].laneFlags = {SWEnum::FLAG_LANE_PRESENTE, SWEnum::FLAG_LANE_PRESENTE};
    });
    QVERIFY(heat.isRunning());
    heat.program().totalLanes = 3;
    RunningRace &race = heat.open().race();

    const DravoTest::LogCapture log;
    AppTest::BoxDriver boxes(heat.open().open().fixture());
    // The hub listens; a partner on loopback reads what it sends.
    heat.open().open().app().startDevices();
    const std::unique_ptr<QTcpSocket> partner = DravoTest::connectHubClient(*heat.open().open().app().serial());
    QVERIFY(partner);
    // The timing unit's start and stop keys.
    race.physic2logic.insert(START_KEY, Vek3Enum::QSTART);
    race.physic2logic.insert(STOP_KEY, Vek3Enum::QSTOP);
    const int beforeStart = heat.events().size();
    heat.press(START_KEY);
    QVERIFY(DravoTest::waitFor([&] { return heat.worker().trial(1).raceFlags & SWEnum::FLAG_RACE_STARTED; }));
    QVERIFY(heat.settle());
    // A start per lane (start channel, start bit, the lane in Aux), the heat
    // on both board groups, its start and the table header printed.
    QCOMPARE(heat.describe(beforeStart), (QStringList{"1:0:0", "2:0:0", "3:0:0"}));
    QByteArray received;
    QVERIFY(DravoTest::waitFor([&] {
        received += partner->readAll();
        return DravoTest::hubEventRecords(received).size() >= 3;
    }));
    QCOMPARE(DravoTest::hubEventRecords(received), (QStringList{"00001:0", "00002:0", "00003:P"}));
    for (int lane = 1; lane <= 3; ++lane)
        QCOMPARE(heat.worker().trial(1).lanes[std::size_t(lane)].laneStartEvent->getFlag() & 1, 1LL);
    QCOMPARE(heat.recorder().boardCommands().filter(QStringLiteral("512:")).size(), 2);
    QVERIFY(heat.recorder().printedText().contains(QStringLiteral(" Rank      \r\n")));
    const int before = heat.events().size();

    const QVector<QPair<int, qint64>> presses{
        {LANE1_TOUCH, 3 * SECOND / 2}, {LANE2_TOUCH, SECOND / 10}, {LANE1_TOUCH, 28 * SECOND}, {LANE2_TOUCH, SECOND}};
    for (int i = 0; i < presses.size(); ++i) {
        heat.press(presses.at(i).first, presses.at(i).second);
        QVERIFY2(heat.waitForEvents(before + i + 1), qPrintable(heat.describe(before).join(QLatin1Char(' '))));
        QVERIFY(heat.settle());
    }
    QCOMPARE(heat.describe(before), (QStringList{"1:1:2", "2:1:2", "1:65535:4", "2:65535:4"}));

    // The stop key asks for its lane; cancelled, it is kept as skipped.
    heat.press(STOP_KEY, SECOND);
    const QPointer<QQuickItem> box = boxes.waitForOpenBox();
    QVERIFY(box);
    boxes.press(Qt::Key_Escape);
    QVERIFY(heat.waitForEvents(before + 5));
    QVERIFY(heat.settle());
    QCOMPARE(heat.describe(before + 4), QStringList{"-:65535:8004"});
    // Every impulse's journal row is confirmed once its event is stored.
    const QVector<EventPtr> pressed = heat.events().mid(before);
    for (const EventPtr &event : pressed) {
        QVERIFY(DravoTest::waitFor([&] {
            const EventPtr row = SingleStartTest::StartLine::journalRow(event);
            return row && (row->getFlag() & RawEventsListModel::CONFIRMED_FLAG);
        }));
    }

    const SwimmingTrial trial = heat.worker().trial(1);
    QVERIFY(trial.raceFlags & SWEnum::FLAG_RACE_FINISH_ALL);
    QCOMPARE(trial.lapNumber, 2);
    QCOMPARE(trial.lanes[1].rank, 1u);
    QCOMPARE(trial.lanes[2].rank, 2u);
    QVERIFY(race.runDefinitionsModel->getIsRaceFinishAll(1, false));

    RankingsListModelEx &rankings = *race.realTimeRankingModel;
    QVERIFY(DravoTest::waitFor([&] {
        RankingsListModelEx::RankingPtr first;
        RankingsListModelEx::RankingPtr second;
        return rankings.getRankData(0, first) && rankings.getRankData(1, second) && first->getBibNumber() == 1
            && second->getBibNumber() == 2;
    }));
    QVERIFY(heat.recorder().boardCommands().contains(QStringLiteral("128:1")));
    const QString printed = heat.recorder().printedText();
    QVERIFY2(printed.contains(QStringLiteral(" 1  1  2 ")), qPrintable(printed));
    QVERIFY2(printed.contains(QStringLiteral(" 2  2  2 ")), qPrintable(printed));
    QVERIFY(DravoTest::waitFor([&] { return placeShown(heat.open().page(), 2) == QLatin1String("2"); }));
    QCOMPARE(placeShown(heat.open().page(), 1), QStringLiteral("1"));

    // Reopened, the page and the worker come back over the stored heat with
    // its finish mark, the heat rebuilt from the race file.
    const int stored = heat.events().size();
    QVERIFY(heat.open().reopen());
    SwimmingThread *recalled = heat.open().runningWorker();
    QVERIFY(recalled);
    QCOMPARE(heat.events().size(), stored);
    QVERIFY(heat.open().race().runDefinitionsModel->getIsRaceFinishAll(1, false));
    QVERIFY(DravoTest::waitFor([&] {
        const SwimmingTrial back = recalled->trial(1);
        // (The laps were set on the trial alone, so the race length its run
        // definition keeps gives the total: the finishes end it.)
        const uint total = uint(back.totalLaps);
        return (back.raceFlags & SWEnum::FLAG_RACE_STARTED) && back.lanes[1].touchpadLap[0] == total
            && back.lanes[2].touchpadLap[0] == total && (back.lanes[1].laneFlags[0] & SWEnum::FLAG_LANE_ARRIVATA)
            && (back.lanes[2].laneFlags[0] & SWEnum::FLAG_LANE_ARRIVATA);
    }));
    // Ranked and placed again as before.
    QVERIFY(DravoTest::waitFor(
        [&] { return recalled->trial(1).lanes[1].rank == 1 && recalled->trial(1).lanes[2].rank == 2; }));
    QVERIFY(DravoTest::waitFor([&] { return placeShown(heat.open().page(), 2) == QLatin1String("2"); }));
    QCOMPARE(placeShown(heat.open().page(), 1), QStringLiteral("1"));
    QCOMPARE(log.count(QtCriticalMsg, QStringLiteral("****Exception****")), 0);
    QCOMPARE(log.count(QtWarningMsg, QStringLiteral("****Exception****")), 0);
}

template struct DravoTest::Registration<TestSwimmingHeatEndToEnd>;

#include "tst_swimmingendtoend.moc"
