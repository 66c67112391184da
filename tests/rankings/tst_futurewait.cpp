// Waiting for a list model's pool task: the wait serves the waiting thread's
// events, so a task that calls into that thread with a blocking call ends,
// and it returns as soon as the task has ended (or at once for none).

#include "testmain.h"

#include "database/poolwait.h"

#include <QMetaObject>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

#include <atomic>

using namespace Wenlo::Vek3;

class TestFutureWait : public QObject
{
    Q_OBJECT

private slots:
    void aTaskThatCallsIntoTheWaitingThreadEnds();
    void anEndedTaskOrNoneReturnsAtOnce();
};

void TestFutureWait::aTaskThatCallsIntoTheWaitingThreadEnds()
{
    QObject receiver;
    QThread *const waiting = QThread::currentThread();
    std::atomic<bool> servedOnWaitingThread{false};
    std::atomic<bool> ended{false};
    const QFuture<void> task = QtConcurrent::run([&] {
        QMetaObject::invokeMethod(
            &receiver, [&] { servedOnWaitingThread = QThread::currentThread() == waiting; },
            Qt::BlockingQueuedConnection);
        ended = true;
    });
    Dal_QxORM::waitServingEvents(task);
    QVERIFY(task.isFinished());
    QVERIFY(ended);
    QVERIFY(servedOnWaitingThread);
}

void TestFutureWait::anEndedTaskOrNoneReturnsAtOnce()
{
    Dal_QxORM::waitServingEvents(QFuture<void>());
    QFuture<void> ended = QtConcurrent::run([] {});
    ended.waitForFinished();
    Dal_QxORM::waitServingEvents(ended);
    QVERIFY(ended.isFinished());
}

template struct DravoTest::Registration<TestFutureWait>;

#include "tst_futurewait.moc"
