// AheadInvoker: work overtakes the events already waiting on the thread,
// keeps its own order, and is dropped with the invoker.

#include "testmain.h"
#include "trywait.h"

#include "app/aheadinvoker.h"

#include <QStringList>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;

class TestAheadInvoker : public QObject
{
    Q_OBJECT

private slots:
    void workOvertakesTheWaitingEventsInItsOwnOrder();
    void workOfADestroyedInvokerDoesNotRun();
};

void TestAheadInvoker::workOvertakesTheWaitingEventsInItsOwnOrder()
{
    QStringList order;
    QObject other;
    AheadInvoker invoker;
    // These are queued first, so they already wait on the thread when the ahead work is posted.
    for (const QString &name : {QStringLiteral("queued 1"), QStringLiteral("queued 2")})
        QMetaObject::invokeMethod(&other, [&order, name] { order << name; }, Qt::QueuedConnection);
    // One post comes from another thread. Waiting for that thread to end puts "ahead 1" before
    // "ahead 2", and wait() runs no events here meanwhile.
    std::unique_ptr<QThread> poster(
        QThread::create([&] { invoker.post([&order] { order << QStringLiteral("ahead 1"); }); }));
    poster->start();
    QVERIFY(poster->wait(5000));
    invoker.post([&order] { order << QStringLiteral("ahead 2"); });
    // Waits for all four entries, so that the order is compared only when nothing is outstanding.
    DRAVO_TRY_COMPARE(order.size(), 4);
    QCOMPARE(order, (QStringList{QStringLiteral("ahead 1"), QStringLiteral("ahead 2"), QStringLiteral("queued 1"),
                                 QStringLiteral("queued 2")}));
}

void TestAheadInvoker::workOfADestroyedInvokerDoesNotRun()
{
    bool ran = false;
    auto invoker = std::make_unique<AheadInvoker>();
    invoker->post([&ran] { ran = true; });
    // No events were processed since the post, so the work is still pending when its invoker goes.
    invoker.reset();
    // Gives work that was left in the queue its chance to run and set the flag.
    QCoreApplication::processEvents();
    QVERIFY(!ran);
}

template struct DravoTest::Registration<TestAheadInvoker>;

#include "tst_aheadinvoker.moc"
