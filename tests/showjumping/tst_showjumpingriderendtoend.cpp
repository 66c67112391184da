// One rider timed end to end in a show-jumping race: the page offscreen,
// the operator's keys, the radio impulses through the event generator and
// the intake, the worker on its thread, the running time on a stepped
// clock, and what is stored, printed and shown.

#include "testmain.h"

#include "eventrecorder.h"
#include "openrace.h"
#include "testpage.h"

#include "app/application.h"
#include "app/utils.h"
#include "intake/eventgenerator.h"
#include "intake/handleevents.h"
#include "intake/raweventslistmodel.h"
#include "models/eventslistmodelex.h"
#include "programs/showjumping/prgshowjumping.h"
#include "programs/showjumping/showjumpingthread.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <atomic>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;

// Ticks in one second, so one tick is 20 microseconds. The type is 64-bit so that products such as
// 36000 * SECOND (1,800,000,000), already close to the 32-bit limit, are computed in 64 bits.
constexpr qint64 SECOND = 50000;
constexpr qint64 T0 = 36000 * SECOND;
// The bib expected on the page and in the worker right after a new race opens; no test types it.
constexpr int BIB = 1;
const QByteArray PAGE = "import QtQuick 2.15\nimport \"qrc:/prgs/PrgShowJumping\"\nPrgShowJumping {}\n";

} // namespace

// Each test builds its own clock and race and shares nothing with the other. The order matters:
// program settings first, then the intake thread, then the page that brings up the worker, and
// only then keys and impulses. The threads work on their own, so state reached through them is
// awaited with QTRY macros before the next step.
class TestShowJumpingRiderEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void riderTimed_data();
    void riderTimed();
    void twoPhases();

private:
    static QVector<EventPtr> stored(EventsListModelEx &events);
    static void impulse(Application &app, int type);
};

// Reads the model row by row until a row cannot be fetched, so an empty model gives an empty list.
// Positions in the result are the model's rows, which the tests index directly.
QVector<EventPtr> TestShowJumpingRiderEndToEnd::stored(EventsListModelEx &events)
{
    QVector<EventPtr> all;
    EventPtr event;
    for (int row = 0; events.getEventAtIndex(row, event); ++row)
        all << event;
    return all;
}

// One impulse is a pair of calls, on and then off, with no clock step between them, so both edges
// fall on the same tick.
void TestShowJumpingRiderEndToEnd::impulse(Application &app, int type)
{
    app.eventGenerator()->generateEvent(type, true);
    app.eventGenerator()->generateEvent(type, false);
}

// Both rows share the ride up to the maximum time and differ only in what ends it.
void TestShowJumpingRiderEndToEnd::riderTimed_data()
{
    QTest::addColumn<bool>("byStop");
    QTest::newRow("the stop ends the run") << true;
    QTest::newRow("the time limit ends the run") << false;
}

void TestShowJumpingRiderEndToEnd::riderTimed()
{
    QFETCH(bool, byStop);
    // Declared before the race, so it is destroyed after it: whatever the race still times while
    // closing finds the clock in place.
    SteppedTickClock clock(T0);
    RaceTest::RaceSpec spec;
    spec.idConfiguration = QStringLiteral("SJ_SJ");
    RaceTest::OpenRace open(spec);
    Application &app = open.app();
    RunningRace &race = *open.race();
    PrgShowJumping &program = *race.prgShowJumping;
    program.isClockAdvise = false;
    // Limits in seconds, counted from the countdown's end at T0 + 45 s. The ride is looked at
    // after 65 s, past 60 but under 120, and in the second row again after 125 s, past both.
    program.maxTime = 60;
    program.timeLimit = 120;
    program.startTime = 45;
    program.typeOfStop = 65535;
    // A locked line holds its impulses until the operator takes them: the
    // rider's impulses pass here.
    program.isBreakLineAfterEvent = false;
    EventRecorder recorder(app, race.displayboard.load());
    race.setIsNewRace(Vek3Enum::NEW_RACE);
    // The intake on its thread, as the application runs it.
    app.restartHandleEventsThread();
    std::atomic<bool> intake{false};
    // The queued call runs only once the receiving thread processes its events, so the flag
    // turning true shows that the intake is ready before the first impulse is sent.
    QMetaObject::invokeMethod(app.handleEventsThread(), [&intake] { intake = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(intake);

    QQuickWindow *window = app.getMainWindow();
    QVERIFY(window);
    AppTest::TestPage page(open.engine(), window->contentItem(), PAGE);
    QVERIFY(page.root());
    // The worker appears with the page, so the reference below may be taken only after this wait.
    QTRY_VERIFY(program.worker);
    ShowJumpingThread &worker = *program.worker;
    QTRY_COMPARE(int(worker.status), int(SJEnum::IDLE));
    QCOMPARE(worker.bibNumber.load(), BIB);
    QTRY_COMPARE(page.item("txtBibNumber")->property("text").toString(), QString::number(BIB));

    // F4: the rider is called, the countdown awaited.
    page.root()->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_F4);
    QTRY_COMPARE(int(worker.status), int(SJEnum::WAITING));

    EventsListModelEx &events = *race.eventsModel;
    impulse(app, EventGenerator::EVT_GEN_TYPE_RADIO_LAP14);
    QTRY_COMPARE(int(worker.status), int(SJEnum::COUNTDOWN));
    QTRY_COMPARE(stored(events).size(), 2);
    // This handle is kept for the whole test: the later checks read the start's changed flags
    // through it.
    EventPtr start = stored(events).at(1);
    QCOMPARE(stored(events).at(0)->getLogicalChannel(), 65524);
    QCOMPARE(stored(events).at(0)->getFlag() & 0xF, 8);
    QCOMPARE(start->getLogicalChannel(), 0);
    QCOMPARE(start->getFlag() & 0xF, 9);
    // The start is stored when the countdown begins, with the tick at which the countdown will
    // end, 45 s ahead of the clock.
    QCOMPARE(start->getTicks(), boost::optional<qint64>(T0 + 45 * SECOND));

    // 3 s after the countdown's end. The impulse turns the low flag bits from 9 to 1 but leaves
    // the ticks at T0 + 45 s, so the late start does not shorten the rider's time.
    clock.advance(48 * SECOND);
    impulse(app, EventGenerator::EVT_GEN_TYPE_RADIO_START);
    QTRY_COMPARE(int(worker.status), int(SJEnum::HORSE_RUNNING));
    QTRY_COMPARE(start->getFlag() & 0xF, 1);
    QCOMPARE(start->getTicks(), boost::optional<qint64>(T0 + 45 * SECOND));
    QTRY_VERIFY(recorder.printedLines().contains(QStringLiteral(" START    ")));

    // Past the maximum time: the start is marked, the page says so.
    // The scheduler may have ended the countdown by itself meanwhile (its
    // start then only sets the flags again): the running time is on.
    clock.advance(62 * SECOND);
    race.runningTimeFlags[0] = true;
    program.showRunningTimeShowJumping(0);
    QTRY_VERIFY(start->getFlag() & 0x20000000LL);

    if (byStop) {
        impulse(app, EventGenerator::EVT_GEN_TYPE_RADIO_STOP);
    } else {
        // T0 + 170 s is 125 s into the ride, over the limit of 120. No stop impulse is sent:
        // refreshing the running time has to end the run.
        clock.advance(60 * SECOND);
        race.runningTimeFlags[0] = true;
        program.showRunningTimeShowJumping(0);
    }
    QTRY_COMPARE(int(worker.status), int(SJEnum::HORSE_ARRIVED));
    QTRY_COMPARE(stored(events).size(), 3);
    const EventPtr stop = stored(events).at(2);
    QCOMPARE(stop->getLogicalChannel(), 65535);
    // The mask keeps the two high marks and the low four bits. The stop must carry the same marks
    // as its start, plus 4: a start marked with 0x20000000 alone calls for 0x20000004.
    QCOMPARE(stop->getFlag() & 0xA000000FLL, (start->getFlag() & 0xA0000000LL) | 4);
    QTRY_COMPARE(recorder.reasonsOf(stop), QStringLiteral("0"));
    if (byStop) {
        // 48 s to the start impulse and 62 s more: the stop has the impulse's own tick.
        QCOMPARE(stop->getTicks(), boost::optional<qint64>(T0 + 110 * SECOND));
        // A judge's keypad: the penalty goes onto the start and out with '$'.
        Utils::postMessage(3, 16, QVariant(qint64(4)), QVariant());
        QTRY_COMPARE(PrgShowJumping::getPenalty(stored(events).at(1)), 4.0);
        QTRY_VERIFY(recorder.reasonsOf(start).contains(QLatin1Char('$')));
    } else {
        QCOMPARE(stop->getPhysicalChannel(), 0);
        QVERIFY(start->getFlag() & 0x80000000LL);
    }
    program.closeThreads();
}

// Two phases: the stop ends phase 1 and starts phase 2 (run 100 on), the
// next stop is the arrival of phase 2.
void TestShowJumpingRiderEndToEnd::twoPhases()
{
    SteppedTickClock clock(T0);
    RaceTest::RaceSpec spec;
    spec.idConfiguration = QStringLiteral("SJ_SJ");
    RaceTest::OpenRace open(spec);
    Application &app = open.app();
    RunningRace &race = *open.race();
    PrgShowJumping &program = *race.prgShowJumping;
    program.isClockAdvise = false;
    program.isBreakLineAfterEvent = false;
    program.isDeletedAfterPhase1 = false;
    program.writeConcourseType(SJEnum::TWO_PHASES_CONS);
    // Both phases stop on the same channel, so the same radio impulse ends phase 1 and later phase
    // 2; the worker's status decides which.
    program.typeOfStop1 = 65535;
    program.typeOfStop = 65535;
    program.startTime = 45;
    // Stored as the settings page stores them: the page's init reloads the run's.
    program.saveRunSettings(int(race.currentRun()), false);
    race.setIsNewRace(Vek3Enum::NEW_RACE);
    app.restartHandleEventsThread();
    std::atomic<bool> intake{false};
    QMetaObject::invokeMethod(app.handleEventsThread(), [&intake] { intake = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(intake);

    QQuickWindow *window = app.getMainWindow();
    QVERIFY(window);
    AppTest::TestPage page(open.engine(), window->contentItem(), PAGE);
    QVERIFY(page.root());
    QTRY_VERIFY(program.worker);
    ShowJumpingThread &worker = *program.worker;
    QTRY_COMPARE(int(worker.status), int(SJEnum::IDLE));
    // Checked after the page has loaded, to show that the saved two-phase setting survived the
    // reload.
    QVERIFY(program.isTwoPhases(race.currentRun()));
    page.root()->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_F4);
    QTRY_COMPARE(int(worker.status), int(SJEnum::WAITING));

    EventsListModelEx &events = *race.eventsModel;
    impulse(app, EventGenerator::EVT_GEN_TYPE_RADIO_LAP14);
    QTRY_COMPARE(int(worker.status), int(SJEnum::COUNTDOWN));
    // Exactly the countdown's end, so phase 1 begins at T0 + 45 s.
    clock.advance(45 * SECOND);
    impulse(app, EventGenerator::EVT_GEN_TYPE_RADIO_START);
    QTRY_COMPARE(int(worker.status), int(SJEnum::HORSE_RUNNING_1));
    clock.advance(30 * SECOND);
    impulse(app, EventGenerator::EVT_GEN_TYPE_RADIO_STOP);
    QTRY_COMPARE(int(worker.status), int(SJEnum::HORSE_RUNNING_2));
    QCOMPARE(race.currentRun(), 100u);
    clock.advance(20 * SECOND);
    impulse(app, EventGenerator::EVT_GEN_TYPE_RADIO_STOP);
    QTRY_COMPARE(int(worker.status), int(SJEnum::HORSE_ARRIVED));
    // The countdown's event, start and stop of run 1, then start and stop of run 100. The one
    // impulse between the phases accounts for two of them, rows 2 and 3.
    QTRY_COMPARE(stored(events).size(), 5);
    const QVector<EventPtr> all = stored(events);
    QCOMPARE(all.at(2)->getRun(), 1);
    QCOMPARE(all.at(2)->getLogicalChannel(), 65535);
    QCOMPARE(all.at(3)->getRun(), 100);
    QCOMPARE(all.at(3)->getLogicalChannel(), 0);
    QCOMPARE(all.at(4)->getRun(), 100);
    QCOMPARE(all.at(4)->getLogicalChannel(), 65535);
    // 45 s of countdown, 30 s of phase 1 and 20 s of phase 2.
    QCOMPARE(all.at(4)->getTicks(), boost::optional<qint64>(T0 + 95 * SECOND));
    program.closeThreads();
}

template struct DravoTest::Registration<TestShowJumpingRiderEndToEnd>;

#include "tst_showjumpingriderendtoend.moc"
