// The swimming worker over a real race and its page: the first and a later
// init, the heat reset of a new race, the codes of queue 3 running and
// paused, and the close of the worker.

#include "testmain.h"

#include "swimmingpage.h"
#include "waitfor.h"

#include "app/application.h"
#include "app/utils.h"
#include "intake/keycontrol.h"
#include "programs/swimming/prgswimming.h"
#include "race/cyclichandlerex.h"
#include "race/runningrace.h"

#include <QPointer>
#include <QQuickItem>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;
using SwimmingTest::SwimmingRace;

namespace {

constexpr int QUEUE = 3;
constexpr int DISPLAY_TASK_ENTRY = 7;

bool queued(int code)
{
    QVariant first;
    QVariant second;
    return Utils::findMessage(QUEUE, code, first, second, false);
}

} // namespace

class TestSwimmingLife : public QObject
{
    Q_OBJECT

private slots:
    // One application for the class: each case opens its own race in it.
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void firstInitSetsTheWorkerGoing();
    void newRaceHeatResetIsTakenByTheLoop();
    void queueCodes_data();
    void queueCodes();
    void pausedLoopServesOnlyReloads();
    void closeThreadsStopsAPausedWorkerOnce();
    void quitEndsAKeyEntry();
    void closingDuringTheSessionMenuFreesTheWorker();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestSwimmingLife::firstInitSetsTheWorkerGoing()
{
    SwimmingRace open;
    QVERIFY(open.loadPage());
    SwimmingThread *worker = open.runningWorker();
    QVERIFY2(worker, "the first init leaves the worker paused");
    QCOMPARE(worker->thread()->objectName(), QStringLiteral("SwimmingThread"));
    QCOMPARE(open.race().isNewRace(), Vek3Enum::OLD_RACE);
    // The display task runs where the application has its scheduler.
    if (CyclicHandlerEx *cyclic = open.open().app().cyclicHandler())
        QVERIFY(cyclic->cyclicEvent(DISPLAY_TASK_ENTRY));
    // The worker found the page's fields.
    QVERIFY(open.page()->findChild<QObject *>(QStringLiteral("txtRun")));
    // A later init keeps the one worker and sets it going again.
    open.program().init(open.page());
    QCOMPARE(open.program().worker, worker);
    QCOMPARE(open.runningWorker(), worker);
    QVERIFY(open.program().checkQuit());
}

void TestSwimmingLife::newRaceHeatResetIsTakenByTheLoop()
{
    SwimmingRace open;
    RunningRace &race = open.race();
    QCOMPARE(race.isNewRace(), Vek3Enum::NEW_RACE);
    QVERIFY(open.loadPage());
    QVERIFY(open.runningWorker());
    // The loop's heat reset sets the second running-time flag, which the
    // worker's start had cleared.
    QVERIFY(DravoTest::waitFor([&] { return race.runningTimeFlags[1].load(); }));
    QVERIFY(!open.program().heatResetRequest);
}

void TestSwimmingLife::queueCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QVariant>("first");
    QTest::addColumn<int>("reloadsShown");
    QTest::newRow("15 of the current run") << 15 << QVariant(1) << 1;
    QTest::newRow("15 of another run") << 15 << QVariant(2) << 0;
    QTest::newRow("15 of a run outside the table") << 15 << QVariant(1000) << 0;
    QTest::newRow("15 of every run") << 15 << QVariant() << 0;
    QTest::newRow("13 of a lane") << 13 << QVariant(3) << 0;
    QTest::newRow("13 of a lane outside") << 13 << QVariant(11) << 0;
    QTest::newRow("14") << 14 << QVariant() << 0;
    QTest::newRow("12") << 12 << QVariant() << 0;
    QTest::newRow("11") << 11 << QVariant() << 0;
    QTest::newRow("unknown") << 99 << QVariant() << 0;
}

void TestSwimmingLife::queueCodes()
{
    QFETCH(int, code);
    QFETCH(QVariant, first);
    QFETCH(int, reloadsShown);
    SwimmingRace open;
    QVERIFY(open.loadPage());
    QVERIFY(open.runningWorker());
    QCOMPARE(open.race().currentRun(), 1u);
    QSignalSpy reloads(&open.program(), &PrgSwimming::notifyBackgroundRaceDataChanged);
    Utils::postMessage(QUEUE, code, first);
    // A reload of the current run after it: every message is taken in order.
    Utils::postMessage(QUEUE, 15, QVariant(1));
    QVERIFY(DravoTest::waitFor([&] { return reloads.count() == reloadsShown + 1; }));
    QVERIFY(!queued(code));
    QVERIFY(open.program().hasWorker());
}

void TestSwimmingLife::pausedLoopServesOnlyReloads()
{
    SwimmingRace open;
    QVERIFY(open.loadPage());
    SwimmingThread *worker = open.runningWorker();
    QVERIFY(worker);
    worker->pauseAndWait();
    QVERIFY(worker->isWaitingInPause());
    QSignalSpy reloads(&open.program(), &PrgSwimming::notifyBackgroundRaceDataChanged);
    QSignalSpy directions(&open.program(), &PrgSwimming::isDirectionRightToLeftChanged);
    worker->eventReceived();
    Utils::postMessage(QUEUE, 15, QVariant(1));
    QVERIFY(DravoTest::waitFor([&] { return reloads.count() == 1; }));
    QVERIFY(directions.count() >= 1);
    // The timing event waits for the loop to run again.
    QVERIFY(queued(11));
    worker->resume();
    QVERIFY(DravoTest::waitFor([&] { return !queued(11); }));
}

void TestSwimmingLife::closeThreadsStopsAPausedWorkerOnce()
{
    SwimmingRace open;
    QVERIFY(open.loadPage());
    QPointer<SwimmingThread> worker = open.runningWorker();
    QVERIFY(worker);
    QPointer<QThread> thread = worker->thread();
    worker->pauseAndWait();
    open.program().closeThreads();
    QVERIFY(!open.program().worker);
    QVERIFY(!worker);
    QVERIFY(DravoTest::waitFor([&] { return thread.isNull(); }));
    // The race's close calls it again: nothing left to stop.
    open.program().closeThreads();
    QVERIFY(!open.program().hasWorker());
    QCOMPARE(open.program().getLaneSide(1, 1), 0);
}

void TestSwimmingLife::quitEndsAKeyEntry()
{
    SwimmingRace open;
    QVERIFY(open.loadPage());
    QPointer<SwimmingThread> worker = open.runningWorker();
    QVERIFY(worker);
    QObject *runField = open.page()->findChild<QObject *>(QStringLiteral("txtRun"));
    QVERIFY(runField);
    SwimmingThread *entering = worker;
    QMetaObject::invokeMethod(
        entering,
        [entering, runField] {
            Qt::Key key = Qt::Key(0);
            bool alt = false;
            entering->keyControl().getInt(runField, true, true, boost::none, boost::none, boost::none, 0, &key, &alt,
                                          0);
        },
        Qt::QueuedConnection);
    QVERIFY(DravoTest::waitFor([&] { return worker->isKeyEntryWaiting(); }));
    // The page cannot be left while the operator types.
    QVERIFY(!open.program().checkQuit());
    QPointer<QThread> thread = worker->thread();
    open.program().closeThreads();
    QVERIFY(!open.program().worker);
    QVERIFY(!worker);
    QVERIFY(DravoTest::waitFor([&] { return thread.isNull(); }));
}

void TestSwimmingLife::closingDuringTheSessionMenuFreesTheWorker()
{
    SwimmingRace open;
    Application &app = open.open().app();
    QVERIFY(!open.program().isSessionConfigured);
    app.setIsClosing(true);
    const auto reopen = qScopeGuard([&app] { app.setIsClosing(false); });
    QVERIFY(open.loadPage());
    QPointer<SwimmingThread> worker = open.program().worker;
    QVERIFY(worker);
    QPointer<QThread> thread = worker->thread();
    QVERIFY(!thread->isRunning());
    open.program().closeThreads();
    QVERIFY(!open.program().worker);
    QVERIFY(!worker);
    QVERIFY(DravoTest::waitFor([&] { return thread.isNull(); }));
}

template struct DravoTest::Registration<TestSwimmingLife>;

#include "tst_swimminglife.moc"
