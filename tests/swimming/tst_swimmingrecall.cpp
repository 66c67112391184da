// Swimming heats on the real road, then the race file read back: heats
// timed, the race closed and reopened as recalled, each lane rebuilt as it
// was; a full reload of the run definitions in the middle of a heat; a start
// recovered from an event of the list, after which the start line is a
// second start; the page's keys for the laps, the trial and the start time.

#include "testmain.h"

#include "boxdriver.h"
#include "swimmingheat.h"
#include "waitfor.h"

#include "app/utils.h"
#include "entities/vek3enum.h"
#include "intake/keycontrol.h"
#include "models/eventslistmodelex.h"
#include "models/rundefinitionsettings.h"
#include "models/rundefinitionslistmodelex.h"
#include "programs/swimming/prgswimming.h"
#include "programs/swimming/swimmingthread.h"
#include "race/runningrace.h"

#include <QJsonValue>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;
using namespace SwimmingTest;

namespace {

constexpr int START_LINE = 1;
constexpr int LANE1_TOUCH = 17;
constexpr int LANE2_TOUCH = 19;
constexpr int READY = SWEnum::FLAG_LANE_PRESENTE | SWEnum::FLAG_LANE_ABITATA;
// What the rebuild decides of a lane. Not the display's marks, nor the
// arming and its coming-in mark, which only the current trial's arming
// keeps up to date.
constexpr int STATE_BITS = SWEnum::FLAG_LANE_PRESENTE | SWEnum::FLAG_LANE_ABITATA | SWEnum::FLAG_LANE_PARTITA
                           | SWEnum::FLAG_LANE_ARRIVATA | SWEnum::FLAG_LANE_SQUALIFICATO | SWEnum::FLAG_LANE_RITIRATO;

QString idOf(const EventPtr &event)
{
    return event ? event->getidEvent().toString() : QStringLiteral("-");
}

// One line per lane of the race (1 and 2): counters, state bits, last touches and start.
QStringList lanesOf(const SwimmingTrial &t)
{
    QStringList lines;
    const int state = (t.raceFlags & SWEnum::FLAG_RACE_STARTED) ? 1 : 0;
    lines << QStringLiteral("trial started %1 lap %2 start %3").arg(state).arg(t.lapNumber).arg(idOf(t.startEvent));
    for (int lane = 1; lane <= 2; ++lane) {
        const SwimmingLane &l = t.lanes.at(std::size_t(lane));
        lines << QStringLiteral("lane %1: %2/%3 %4/%5 %6/%7 touch %8 %9 start %10")
                     .arg(lane)
                     .arg(l.touchpadLap[0])
                     .arg(l.touchpadLap[1])
                     .arg(l.manualLap[0])
                     .arg(l.manualLap[1])
                     .arg(l.laneFlags[0] & STATE_BITS)
                     .arg(l.laneFlags[1] & STATE_BITS)
                     .arg(idOf(l.lastTouchpadEvent[0]))
                     .arg(idOf(l.lastTouchpadEvent[1]))
                     .arg(idOf(l.laneStartEvent));
    }
    return lines;
}

// Lanes 1 and 2 in the race with their athletes, the rest out of it, the
// way the session menu leaves the race; two laps, rearmed after a second.
void twoLanesTwoLaps(SwimmingHeat &heat)
{
    PrgSwimming &program = heat.program();
    for (uint lane = 3; lane <= uint(SWEnum::QMAX_CORSIE); ++lane)
        program.enableDisableLane(lane, false);
    heat.worker().updateTrial(1, [](SwimmingTrial &t) {
        for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane)
            t.lanes[std::size_t(lane)].laneFlags = {0, 0};
        t.lanes[1].laneFlags = {READY, READY};
        t.lanes[2].laneFlags = {READY, READY};
        t.rearmTime = 1;
    });
    program.setTotalLaps(1, 2);
    heat.open().race().runDefinitionsModel->setExtraValueOfRun(RunDefinitionSettings::REARM_TIME, 1,
                                                               QJsonValue(qint64(1)));
}

// A touch of lane (side 0) after ticks, once the idle pass has armed the
// lane at that time: the loop would otherwise take it before the arming.
void touchArmed(SwimmingHeat &heat, int run, int lane, int physical, qint64 after)
{
    heat.step(after);
    QVERIFY(DravoTest::waitFor([&] {
        return heat.worker().trial(run).lanes[std::size_t(lane)].laneFlags[0] & SWEnum::FLAG_LANE_ARMATA;
    }));
    const int before = heat.events().size();
    heat.press(physical);
    QVERIFY(heat.waitForEvents(before + 1));
}

// The two-lane heat started, and lane 1's first lap touched 3 s in.
void firstLapOfLaneOne(SwimmingHeat &heat)
{
    twoLanesTwoLaps(heat);
    heat.start();
    touchArmed(heat, 1, 1, LANE1_TOUCH, 3 * SECOND);
}

} // namespace

class TestSwimmingRecall : public QObject
{
    Q_OBJECT

private slots:
    // One application for the class: each heat opens its own race in it.
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void heatsComeBackLaneByLane();
    void fullReloadDuringAHeatGoesOnTiming();
    void recoveredStartMakesTheStartLineASecondStart();
    void pageKeysChangeLapsAndTrial();
    void pagePrintKeys();
    void pageLaneEditKeys();
    void insertedLapAskedOnTheBoxes();
    void insertedLapBoxAnswers_data();
    void insertedLapBoxAnswers();
    void startTimeTypedOnThePage();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestSwimmingRecall::heatsComeBackLaneByLane()
{
    SwimmingHeat heat(QStringLiteral("SW_A1"));
    QVERIFY(heat.isRunning());
    twoLanesTwoLaps(heat);
    RunningRace &race = heat.open().race();

    // Heat 1: lane 1 finishes, lane 2 turns.
    heat.start();
    touchArmed(heat, 1, 1, LANE1_TOUCH, 3 * SECOND);
    touchArmed(heat, 1, 2, LANE2_TOUCH, SECOND / 10);
    touchArmed(heat, 1, 1, LANE1_TOUCH, 5 * SECOND);
    QVERIFY(heat.settle());
    QCOMPARE(heat.worker().trial(1).lanes[1].touchpadLap[0], 2u);
    QCOMPARE(heat.worker().trial(1).lanes[2].touchpadLap[0], 1u);
    // Heat 2, prepared from heat 1: lane 1 turns.
    heat.program().setTrial(2, false, true);
    QCOMPARE(int(race.currentRun()), 2);
    QCOMPARE(heat.worker().trial(2).totalLaps, 2);
    heat.step(SECOND);
    heat.press(START_LINE);
    QVERIFY(DravoTest::waitFor([&] { return heat.worker().trial(2).raceFlags & SWEnum::FLAG_RACE_STARTED; }));
    touchArmed(heat, 2, 1, LANE1_TOUCH, 3 * SECOND);
    heat.step(2 * SECOND);
    QVERIFY(heat.settle());
    const QStringList heat1 = lanesOf(heat.worker().trial(1));
    const QStringList heat2 = lanesOf(heat.worker().trial(2));
    QCOMPARE(heat.worker().trial(2).lanes[1].touchpadLap[0], 1u);

    QVERIFY(heat.open().reopen());
    SwimmingThread *recalled = heat.open().runningWorker();
    QVERIFY(recalled);
    QCOMPARE(int(heat.open().race().currentRun()), 2);
    // The loop rebuilds every trial from the race file before it takes its
    // first message (the request is cleared as the rebuild begins): once
    // the loop took the wakes, the rebuild has ended.
    QVERIFY(heat.passes(1));
    QVERIFY(!heat.open().race().isExitProgram());
    QCOMPARE(lanesOf(recalled->trial(1)), heat1);
    QCOMPARE(lanesOf(recalled->trial(2)), heat2);
    QCOMPARE(recalled->trial(2).totalLaps, 2);
    QCOMPARE(recalled->trial(2).rearmTime, qint64(1));
}

void TestSwimmingRecall::fullReloadDuringAHeatGoesOnTiming()
{
    SwimmingHeat heat(QStringLiteral("SW_A1"));
    QVERIFY(heat.isRunning());
    firstLapOfLaneOne(heat);
    QVERIFY(heat.settle());
    const int before = heat.events().size();

    // An import reloads every run definition (code 15 without a run).
    Utils::postMessage(SwimmingThread::QUEUE, 15);
    QVERIFY(DravoTest::waitFor([] {
        QVariant first;
        QVariant second;
        return !Utils::findMessage(SwimmingThread::QUEUE, 15, first, second, false);
    }));
    QVERIFY(heat.settle());
    QVERIFY(heat.worker().trial(1).raceFlags & SWEnum::FLAG_RACE_STARTED);
    QVERIFY(heat.worker().trial(1).lanes[1].laneFlags[0] & SWEnum::FLAG_LANE_PARTITA);

    // The heat goes on: lane 1's next touch is its finish, not a skip.
    touchArmed(heat, 1, 1, LANE1_TOUCH, 3 * SECOND);
    QVERIFY(heat.settle());
    QCOMPARE(heat.describe(before), QStringList{"1:65535:4"});
    QCOMPARE(heat.worker().trial(1).lanes[1].touchpadLap[0], 2u);
}

void TestSwimmingRecall::recoveredStartMakesTheStartLineASecondStart()
{
    SwimmingHeat heat(QStringLiteral("SW_A1"));
    QVERIFY(heat.isRunning());
    twoLanesTwoLaps(heat);
    // An event the operator picks in the list: a touch of lane 2.
    EventsListModelEx &events = *heat.open().race().eventsModel;
    EventPtr made;
    const EventPtr picked = events.store(made, QVariant(), 0, 1, 1, 0, heat.now(), boost::none, qint64(2),
                                         boost::none, boost::none, boost::none, 2);
    QVERIFY(picked);
    const int before = heat.events().size();

    heat.program().recoverHeatStartTime(picked, 1);
    const SwimmingTrial t = heat.worker().trial(1);
    QVERIFY(t.raceFlags & SWEnum::FLAG_RACE_STARTED);
    QCOMPARE(events.get(int(picked->getRowIndex()))->getLogicalChannel(), qint64(Vek3Enum::QSTART));
    QCOMPARE(heat.events().size(), before + 1);
    QVERIFY(!heat.worker().isPaused());

    heat.recorder().clear();
    heat.press(START_LINE, SECOND);
    QVERIFY(heat.waitForEvents(before + 2));
    QVERIFY(heat.settle());
    QVERIFY(heat.recorder().messages().contains(QStringLiteral("Double Start!!")));
    // Kept as a skip; the heat's start stays the recovered one.
    QVERIFY(heat.events().last()->getFlag() & 0x8000);
    QCOMPARE(heat.worker().trial(1).startEvent->getTicks(), picked->getTicks());
}

void TestSwimmingRecall::pageKeysChangeLapsAndTrial()
{
    SwimmingHeat heat(QStringLiteral("SW_A1"));
    QVERIFY(heat.isRunning());
    AppTest::BoxDriver driver(heat.open().open().fixture());
    QQuickItem *page = heat.open().page();
    QVERIFY(page);
    page->forceActiveFocus();
    QQuickWindow *window = page->window();
    const auto typeNumber = [&](Qt::Key key, const QString &digits) {
        QTest::keyClick(window, key);
        QVERIFY(DravoTest::waitFor([&] { return page->findChild<QQuickItem *>("numberEntry")->isVisible(); }));
        driver.type(digits);
        QTest::keyClick(window, Qt::Key_Return);
    };

    // F6: the total laps of a heat not started yet.
    typeNumber(Qt::Key_F6, QStringLiteral("4"));
    QVERIFY(DravoTest::waitFor([&] { return heat.program().getTotalLaps(1) == 4; }));
    // F5: another trial, after the question on the heat left behind.
    driver.answerWhenOpen([&](QQuickItem *) { driver.press(Qt::Key_F2); });
    typeNumber(Qt::Key_F5, QStringLiteral("3"));
    QVERIFY(DravoTest::waitFor([&] { return heat.open().race().currentRun() == 3; }));
    QVERIFY(DravoTest::waitFor([&] { return !heat.worker().isPaused(); }));
    QCOMPARE(heat.worker().trial(3).totalLaps, 4);
    // The new heat, not started, has its header on the tape.
    QVERIFY(heat.recorder().printedText().contains(QStringLiteral("Race:3  \r\nHeat:")));
    // Delete: the trial annulled, once the operator says so.
    QString asked;
    driver.answerWhenOpen([&](QQuickItem *box) {
        asked = box->property("headerText").toString();
        driver.press(Qt::Key_F2);
    });
    // The answered box gave the focus back elsewhere: the page takes it.
    page->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_Delete);
    QVERIFY(DravoTest::waitFor([&] { return !asked.isEmpty(); }));
    QVERIFY2(asked.startsWith(QStringLiteral("Annul start")), qPrintable(asked));
    QVERIFY(DravoTest::waitFor([&] { return !heat.worker().isPaused(); }));
    QCOMPARE(heat.worker().trial(3).raceFlags, int(SWEnum::FLAG_RACE_READY | SWEnum::FLAG_RACE_SET));
}

// F9 prints the heat header with its rearm time; F10 asks for a printout
// type and the page hands it on, an unknown type not.
void TestSwimmingRecall::pagePrintKeys()
{
    SwimmingHeat heat(QStringLiteral("SW_A1"));
    QVERIFY(heat.isRunning());
    AppTest::BoxDriver driver(heat.open().open().fixture());
    QQuickItem *page = heat.open().page();
    QVERIFY(page);
    page->forceActiveFocus();
    QQuickWindow *window = page->window();

    heat.recorder().clear();
    QTest::keyClick(window, Qt::Key_F9);
    QVERIFY(DravoTest::waitFor([&] { return heat.recorder().printedText().contains(QStringLiteral("Rearm:")); }));
    QVERIFY(heat.recorder().printedText().contains(QStringLiteral("Race:1  \r\n")));

    QSignalSpy printouts(page, SIGNAL(printRanking(int)));
    for (const QString &digits : {QStringLiteral("3"), QStringLiteral("7")}) {
        QTest::keyClick(window, Qt::Key_F4, Qt::ShiftModifier);
        QVERIFY(DravoTest::waitFor([&] { return page->findChild<QQuickItem *>("numberEntry")->isVisible(); }));
        driver.type(digits);
        QTest::keyClick(window, Qt::Key_Return);
        QVERIFY(DravoTest::waitFor([&] { return !page->findChild<QQuickItem *>("numberEntry")->isVisible(); }));
    }
    QCOMPARE(printouts.size(), 1);
    QCOMPARE(printouts.at(0).at(0).toInt(), 3);
}

// Lane 1 selected: - deletes its last lap, + adds it again, L locks it.
void TestSwimmingRecall::pageLaneEditKeys()
{
    SwimmingHeat heat(QStringLiteral("SW_A1"));
    QVERIFY(heat.isRunning());
    firstLapOfLaneOne(heat);
    QVERIFY(heat.settle());
    QCOMPARE(heat.worker().trial(1).lanes[1].touchpadLap[0], 1u);
    QQuickItem *page = heat.open().page();
    QVERIFY(page);
    page->forceActiveFocus();
    QQuickWindow *window = page->window();

    QTest::keyClick(window, Qt::Key_1);
    QVERIFY(DravoTest::waitFor([&] { return heat.program().selectedLane == 1; }));
    heat.recorder().clear();
    QTest::keyClick(window, Qt::Key_Minus);
    QVERIFY(DravoTest::waitFor([&] { return heat.worker().trial(1).lanes[1].touchpadLap[0] == 0; }));
    QVERIFY(DravoTest::waitFor([&] { return heat.recorder().messages().contains(QStringLiteral("Event deleted!")); }));
    heat.step(SECOND);
    QTest::keyClick(window, Qt::Key_Plus);
    QVERIFY(DravoTest::waitFor([&] { return heat.worker().trial(1).lanes[1].touchpadLap[0] == 1; }));
    QVERIFY(DravoTest::waitFor([&] { return !heat.worker().isPaused(); }));
    QTest::keyClick(window, Qt::Key_L);
    QVERIFY(heat.worker().trial(1).lanes[1].laneFlags[0] & SWEnum::FLAG_LANE_LOCKED);
}

// Neither lap nor time given: the lap box proposes the last counted lap,
// the time box the time of that lap; Escape there changes nothing.
void TestSwimmingRecall::insertedLapAskedOnTheBoxes()
{
    SwimmingHeat heat(QStringLiteral("SW_A1"));
    QVERIFY(heat.isRunning());
    firstLapOfLaneOne(heat);
    QVERIFY(heat.settle());
    const int before = heat.events().size();
    AppTest::BoxDriver driver(heat.open().open().fixture());
    QStringList asked;
    QString lapShown;
    QString timeShown;
    driver.answerWhenOpen([&](QQuickItem *lapBox) {
        asked << lapBox->property("headerText").toString();
        lapShown = AppTest::BoxDriver::part(lapBox, "textField")->property("text").toString();
        driver.answerWhenOpen([&](QQuickItem *timeBox) {
            asked << timeBox->property("headerText").toString();
            timeShown = AppTest::BoxDriver::part(timeBox, "textField")->property("text").toString();
            driver.press(Qt::Key_Escape);
        });
        driver.press(Qt::Key_Backspace);
        driver.type(QStringLiteral("2"));
        driver.press(Qt::Key_Return);
    });
    heat.worker().insertLap(1, 1, 0, 0);
    QCOMPARE(asked, (QStringList{"Lap to insert (last found 1)", "New Time"}));
    QCOMPARE(lapShown, QStringLiteral("1"));
    QVERIFY2(timeShown.contains(QLatin1Char('3')), qPrintable(timeShown));
    QCOMPARE(heat.events().size(), before);
    QCOMPARE(heat.worker().trial(1).lanes[1].touchpadLap[0], 1u);
}

void TestSwimmingRecall::insertedLapBoxAnswers_data()
{
    // Each box's answer: the key, after the text put into the field when
    // a ':' follows it ("Return:2").
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("asked");
    QTest::addColumn<uint>("laps");
    QTest::newRow("F5 on the lap box") << QStringList{"F5"} << 1 << 1u;
    QTest::newRow("F5 on the time box") << QStringList{"Return:2", "F5"} << 2 << 1u;
    QTest::newRow("an unreadable time is asked again")
        << QStringList{"Return:2", "Return:", "Return"} << 3 << 2u;
}

void TestSwimmingRecall::insertedLapBoxAnswers()
{
    QFETCH(QStringList, answers);
    QFETCH(int, asked);
    QFETCH(uint, laps);
    SwimmingHeat heat(QStringLiteral("SW_A1"));
    QVERIFY(heat.isRunning());
    firstLapOfLaneOne(heat);
    QVERIFY(heat.settle());
    const int before = heat.events().size();
    AppTest::BoxDriver driver(heat.open().open().fixture());
    QStringList titles;
    std::function<void(int)> answer = [&](int n) {
        driver.answerWhenOpen([&, n](QQuickItem *box) {
            titles << box->property("headerText").toString();
            const QString step = answers.at(n);
            QQuickItem *field = AppTest::BoxDriver::part(box, "textField");
            if (step.contains(QLatin1Char(':')))
                field->setProperty("text", step.section(QLatin1Char(':'), 1));
            if (n + 1 < answers.size())
                answer(n + 1);
            if (step.startsWith(QLatin1String("F5"))) {
                // A form that answers with F5, as the box's other layouts do.
                QMetaObject::invokeMethod(box, "setResult", Q_ARG(int, int(Qt::Key_F5)),
                                          Q_ARG(QString, field->property("text").toString()));
                QMetaObject::invokeMethod(box, "setClose");
            } else {
                driver.press(Qt::Key_Return);
            }
        });
    };
    answer(0);
    heat.worker().insertLap(1, 1, 0, 0);
    QCOMPARE(titles.size(), asked);
    QCOMPARE(titles.first(), QStringLiteral("Lap to insert (last found 1)"));
    for (int n = 1; n < titles.size(); ++n)
        QCOMPARE(titles.at(n), QStringLiteral("New Time"));
    QCOMPARE(heat.events().size(), before + int(laps) - 1);
    QCOMPARE(heat.worker().trial(1).lanes[1].touchpadLap[0], laps);
}

void TestSwimmingRecall::startTimeTypedOnThePage()
{
    SwimmingHeat heat(QStringLiteral("SW_A1"));
    QVERIFY(heat.isRunning());
    twoLanesTwoLaps(heat);
    QQuickItem *page = heat.open().page();
    page->forceActiveFocus();
    QQuickWindow *window = page->window();
    const int before = heat.events().size();

    // F3 on a heat without a start asks for its time of day: an aborted
    // entry stores nothing; a typed time becomes the heat's start.
    QObject *field = page->findChild<QObject *>(QStringLiteral("txtTime"));
    QVERIFY(field);
    KeyControl &control = heat.worker().keyControl();
    const auto enter = [&](const QString &text, Qt::Key end) {
        QTest::keyClick(window, Qt::Key_F3);
        QVERIFY(DravoTest::waitFor([&] {
            return control.getItem() == field && control.isWaitingForKey() && field->property("isEditActive").toBool();
        }));
        if (!text.isNull())
            field->setProperty("text", text);
        QMetaObject::invokeMethod(field, "keyPressed", Q_ARG(int, int(end)), Q_ARG(int, 0));
        QVERIFY(DravoTest::waitFor([&] { return !heat.worker().isKeyEntryWaiting(); }));
        QVERIFY(DravoTest::waitFor([&] { return !heat.worker().isPaused(); }));
    };
    enter(QString(), Qt::Key_Escape);
    QVERIFY(heat.settle());
    QCOMPARE(heat.events().size(), before);
    QVERIFY(!(heat.worker().trial(1).raceFlags & SWEnum::FLAG_RACE_STARTED));

    enter(QStringLiteral("09:59:30.00"), Qt::Key_Return);
    QVERIFY(DravoTest::waitFor([&] { return heat.worker().trial(1).raceFlags & SWEnum::FLAG_RACE_STARTED; }));
    const EventPtr start = heat.worker().trial(1).startEvent;
    QVERIFY(start);
    QCOMPARE(*start->getTicks() % (24 * 3600 * SECOND), (10 * 3600 - 30) * SECOND);

    // With a start, F3 corrects its time: every start of the heat takes it,
    // marked as keyed.
    QVERIFY(heat.settle());
    enter(QStringLiteral("09:59:20.00"), Qt::Key_Return);
    EventsListModelEx &events = *heat.open().race().eventsModel;
    int starts = 0;
    for (const EventPtr &event : heat.events()) {
        const EventPtr now = events.get(int(event->getRowIndex()));
        if (now->getRun() != 1 || now->getLogicalChannel() != Vek3Enum::QSTART || (now->getFlag() & 0x8020))
            continue;
        ++starts;
        QCOMPARE(*now->getTicks() % (24 * 3600 * SECOND), (10 * 3600 - 40) * SECOND);
        QVERIFY(now->getFlag() & 64);
    }
    QCOMPARE(starts, 2);
}

template struct DravoTest::Registration<TestSwimmingRecall>;

#include "tst_swimmingrecall.moc"
