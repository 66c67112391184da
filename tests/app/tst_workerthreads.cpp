/*
 * Starts, suspends, restarts and ends the application's worker threads and checks what is left
 * after each step. Five service workers are handled as a group, while the cyclic handler starts
 * with them but survives their closing. The tests look at the workers through the application's
 * getters, which return null once a worker has gone. The last test turns to the message queues,
 * which must neither accept anything nor block a caller after shutdown.
 */
#include "testmain.h"

#include "appfixture.h"

#include "app/application.h"
#include "app/utils.h"
#include "bluetooth/handleprotobufbtthread.h"
#include "intake/handleevents.h"
#include "intake/servicethread.h"
#include "links/serialpathfinder.h"
#include "links/serialscheduler.h"
#include "race/cyclichandlerex.h"

#include <QPointer>
#include <QThread>
#include <QtTest>

using namespace Wenlo::Vek3::UI;

namespace {

struct WorkerView
{
    // A plain pointer copied at the time of the call. It does not turn null when the worker is
    // deleted, so the list has to be fetched again after each closing or starting.
    QObject *worker;
    // Null where the name depends on how the worker was started: startWorkers and startThreads
    // give the Protobuf thread different names.
    const char *threadName;
};

QList<WorkerView> serviceWorkers(Application &app)
{
    return {{app.handleEventsThread(), "HandleEvents thread"},
            {app.serialPathFinder(), "SerialPathFinder thread"},
            {app.serialSchedulerFinder(), "SerialScheduler thread"},
            {app.serviceThread(), "Service thread"},
            {app.handleProtobufBTThread(), nullptr}};
}

} // namespace

class TestWorkerThreads : public QObject
{
    Q_OBJECT

private slots:
    void startsTheSixWorkersOnTheirNamedThreads();
    void closesAndStartsTheServiceWorkersAsAGroup();
    void restartsTheIntakeWorkerInPlaceOfTheOld();
    void suspendsAndResumesTheServiceWorkers();
    void dropsPostsAfterShutdown();
};

void TestWorkerThreads::startsTheSixWorkersOnTheirNamedThreads()
{
    AppTest::AppFixture fixture;
    Application &app = fixture.app();
    app.startWorkers();

    QVERIFY(app.cyclicHandler());
    // Checked on its own because the cyclic handler is not among the service workers.
    QCOMPARE(app.cyclicHandler()->thread()->objectName(), QStringLiteral("CyclicHandler thread"));
    QVERIFY(app.cyclicHandler()->thread()->isRunning());
    for (const WorkerView &view : serviceWorkers(app)) {
        QVERIFY(view.worker);
        QVERIFY(view.worker->thread()->isRunning());
        if (view.threadName)
            QCOMPARE(view.worker->thread()->objectName(), QString::fromLatin1(view.threadName));
    }
    QCOMPARE(app.handleProtobufBTThread()->thread()->objectName(), QStringLiteral("Handle Protobuf BT Thread"));
    QCOMPARE(fixture.contextObject("serialPathFinder"), app.serialPathFinder());

    // Taken before the shutdown, since afterwards there is no worker left to ask for its thread.
    // The QPointer turns null if the thread is deleted, so it can be examined either way.
    QPointer<QThread> cyclicThread = app.cyclicHandler()->thread();
    fixture.shutDown();
    QVERIFY(!app.cyclicHandler());
    for (const WorkerView &view : serviceWorkers(app))
        QVERIFY(!view.worker);
    // Deleted at once or on the next pass of events: either way it ran to its end.
    QVERIFY(cyclicThread.isNull() || cyclicThread->isFinished());
}

void TestWorkerThreads::closesAndStartsTheServiceWorkersAsAGroup()
{
    AppTest::AppFixture fixture;
    Application &app = fixture.app();
    app.closeThreads(); // nothing to close: harmless
    app.startWorkers();
    CyclicHandlerEx *cyclic = app.cyclicHandler();
    // What QML sees under "serialPathFinder" when the worker it named goes.
    QObject *seenAtDestruction = app.serialPathFinder();
    connect(app.serialPathFinder(), &QObject::destroyed, this,
            [&] { seenAtDestruction = fixture.contextObject("serialPathFinder"); });

    app.closeThreads();
    QCOMPARE(seenAtDestruction, nullptr);
    for (const WorkerView &view : serviceWorkers(app))
        QVERIFY(!view.worker);
    QCOMPARE(fixture.contextObject("serialPathFinder"), nullptr);
    // Closing the group leaves the cyclic handler running as the same object.
    QCOMPARE(app.cyclicHandler(), cyclic);
    app.closeThreads();

    app.startThreads();
    for (const WorkerView &view : serviceWorkers(app)) {
        QVERIFY(view.worker);
        QVERIFY(view.worker->thread()->isRunning());
    }
    QCOMPARE(app.handleProtobufBTThread()->thread()->objectName(), QStringLiteral("Handle Bt Protobuf Thread"));
    QCOMPARE(fixture.contextObject("serialPathFinder"), app.serialPathFinder());

    // Running workers are left alone.
    const QList<WorkerView> before = serviceWorkers(app);
    // A second start must not replace live workers, so the pointers taken before and after it have
    // to match one by one.
    app.startThreads();
    const QList<WorkerView> after = serviceWorkers(app);
    for (int i = 0; i < before.size(); ++i)
        QCOMPARE(after.at(i).worker, before.at(i).worker);
}

void TestWorkerThreads::restartsTheIntakeWorkerInPlaceOfTheOld()
{
    AppTest::AppFixture fixture;
    Application &app = fixture.app();
    app.startWorkers();
    // QPointers show that the old worker and its thread are really deleted by the time the restart
    // returns. Comparing addresses would not do, because a new object may be placed where the old
    // one was.
    QPointer<HandleEvents> old = app.handleEventsThread();
    QPointer<QThread> oldThread = old->thread();

    app.restartHandleEventsThread();

    QVERIFY(old.isNull());
    QVERIFY(oldThread.isNull());
    QVERIFY(app.handleEventsThread());
    QCOMPARE(app.handleEventsThread()->thread()->objectName(), QStringLiteral("HandleEvents thread"));
    QVERIFY(app.handleEventsThread()->thread()->isRunning());

    // The intake worker can also be closed alone, which leaves its getter null.
    app.closeHandleEventsThread();
    QVERIFY(!app.handleEventsThread());
}

void TestWorkerThreads::suspendsAndResumesTheServiceWorkers()
{
    AppTest::AppFixture fixture;
    Application &app = fixture.app();
    app.suspendThreads(); // nothing there yet: harmless
    app.startWorkers();

    app.suspendThreads();
    QVERIFY(app.handleEventsThread()->isSuspended());
    QVERIFY(app.serialPathFinder()->isSuspended());
    QVERIFY(app.serialSchedulerFinder()->isSuspended());
    QVERIFY(app.serviceThread()->isSuspended());
    QVERIFY(app.handleProtobufBTThread()->isSuspended());

    // A suspended worker still ends on quit.
    app.closeThreads();
    QVERIFY(!app.serviceThread());
    app.startThreads();
    // These are new workers started after the closing, so suspending and resuming is tried on a
    // second generation as well.
    app.suspendThreads();
    app.resumeThreads();
    QVERIFY(!app.handleEventsThread()->isSuspended());
    QVERIFY(!app.serialPathFinder()->isSuspended());
    QVERIFY(!app.serialSchedulerFinder()->isSuspended());
    QVERIFY(!app.serviceThread()->isSuspended());
    QVERIFY(!app.handleProtobufBTThread()->isSuspended());
}

void TestWorkerThreads::dropsPostsAfterShutdown()
{
    {
        AppTest::AppFixture fixture;
        // Shows that the queue accepts messages while the application runs; without this the zero
        // counts after the shutdown would prove nothing.
        Utils::postMessage(3, 11, 1);
        QCOMPARE(fixture.app().messageQueue(3)->count(), 1);
        // No queue behind these numbers: nothing happens, nothing waits.
        Utils::postMessage(6, 11);
        // ULONG_MAX asks for an unlimited wait. A take that waited on a number without a queue
        // would hang the test instead of failing it.
        QVERIFY(!Utils::takeMessage(-1, ULONG_MAX));
        QVERIFY(!Utils::takeControlCommand(26, ULONG_MAX));

        fixture.shutDown();

        // The queues live on with the application but hold and accept nothing,
        // and a take does not wait.
        QCOMPARE(fixture.app().messageQueue(3)->count(), 0);
        // After the shutdown a post is dropped silently, so the count stays 0 and callers need not
        // check first.
        Utils::postMessage(3, 11, 2);
        QCOMPARE(fixture.app().messageQueue(3)->count(), 0);
        QVERIFY(!Utils::takeMessage(3, ULONG_MAX));
        QVERIFY(!Utils::takeMessageProcessingEvents(0, 50));
    }
    // Without an application at all.
    Utils::postMessage(3, 11, 3);
    // The fixture has gone, and the application with it. The helpers have to notice this
    // themselves: posting and waking do nothing, taking and finding return nothing, and even an
    // unlimited wait returns at once.
    QVERIFY(!Utils::takeMessage(3, ULONG_MAX));
    Utils::wakeControlQueue(6);
    QVERIFY(!Utils::findControlCommand(6));
}

template struct DravoTest::Registration<TestWorkerThreads>;

#include "tst_workerthreads.moc"
