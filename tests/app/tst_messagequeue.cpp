#include "testmain.h"
#include "trywait.h"

#include "app/controlqueue.h"
#include "app/messagequeue.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>
#include <vector>

using namespace Wenlo::Vek3::UI;

namespace {

// Far beyond any test's patience: a take that returns has been woken.
constexpr unsigned long LONG_WAIT_MS = 30000;

// Runs one take on its own thread and keeps what it returned.
class Taker
{
public:
    explicit Taker(std::function<boost::optional<QueueMessage>()> take)
        : m_thread(QThread::create([this, take] {
            m_result = take();
            m_done = true;
        }))
    {
        m_thread->start();
    }
    ~Taker() { m_thread->wait(); }

    bool isDone() const { return m_done; }
    const boost::optional<QueueMessage> &result() const { return m_result; }

private:
    boost::optional<QueueMessage> m_result;
    std::atomic<bool> m_done{false};
    std::unique_ptr<QThread> m_thread;
};

} // namespace

class TestMessageQueue : public QObject
{
    Q_OBJECT

private slots:
    void takesInPostingOrder();
    void takeTimesOutWithNothing();
    void postWakesAWaitingTake_data();
    void postWakesAWaitingTake();
    void wakeUpMessageIsNeverLost();
    void findsMatchingMessages();
    void closedQueueDropsPostsAndAnswersAtOnce();
    void controlQueueCountsTokens();
    void controlQueueLosesNoTokenAtATimeOut();
};

void TestMessageQueue::takesInPostingOrder()
{
    MessageQueue queue;
    queue.post(11, 1, QStringLiteral("a"));
    queue.post(13);
    queue.post(16, 3, 4);

    const auto first = queue.take(50);
    const auto second = queue.take(50);
    const auto third = queue.take(50);
    QVERIFY(first && second && third);
    QCOMPARE(first->code, 11);
    QCOMPARE(first->value1, QVariant(1));
    QCOMPARE(first->value2, QVariant(QStringLiteral("a")));
    QCOMPARE(second->code, 13);
    QVERIFY(!second->value1.isValid());
    QVERIFY(!second->value2.isValid());
    QCOMPARE(third->code, 16);
    QCOMPARE(queue.count(), 0);
}

void TestMessageQueue::takeTimesOutWithNothing()
{
    MessageQueue queue;
    QVERIFY(!queue.take(50));
    QCOMPARE(queue.count(), 0);
}

void TestMessageQueue::postWakesAWaitingTake_data()
{
    QTest::addColumn<bool>("processingEvents");
    QTest::newRow("take") << false;
    QTest::newRow("take processing events") << true;
}

void TestMessageQueue::postWakesAWaitingTake()
{
    QFETCH(bool, processingEvents);
    MessageQueue queue;
    Taker taker([&queue, processingEvents] {
        return processingEvents ? queue.takeProcessingEvents(50) : queue.take(LONG_WAIT_MS);
    });

    queue.post(11, 7);

    DRAVO_TRY_VERIFY(taker.isDone());
    QVERIFY(taker.result());
    QCOMPARE(taker.result()->code, 11);
    QCOMPARE(taker.result()->value1, QVariant(7));
}

void TestMessageQueue::wakeUpMessageIsNeverLost()
{
    // A quit posts -1 after setting the worker's flag; the worker may not be
    // waiting yet. Its take without overall limit must still come back.
    MessageQueue queue;
    queue.post(-1);
    const auto early = queue.takeProcessingEvents(50);
    QVERIFY(early);
    QCOMPARE(early->code, -1);

    Taker taker([&queue] { return queue.takeProcessingEvents(50); });
    queue.post(-1);
    DRAVO_TRY_VERIFY(taker.isDone());
    QVERIFY(taker.result());
    QCOMPARE(taker.result()->code, -1);
    QVERIFY(!taker.result()->value1.isValid());
    QVERIFY(!taker.result()->value2.isValid());
}

void TestMessageQueue::findsMatchingMessages()
{
    MessageQueue queue;
    queue.post(13, 5, 1);
    queue.post(13, 6, 2);
    queue.post(14, 7);

    QVariant any1;
    QVariant any2;
    QVERIFY(queue.find(-1, any1, any2, true));
    QVERIFY(!any1.isValid());
    QCOMPARE(queue.count(), 3);

    // An invalid value matches anything and is overwritten with the message's.
    QVariant value1;
    QVariant value2(2);
    QVERIFY(queue.find(13, value1, value2, false));
    QCOMPARE(value1, QVariant(6));
    QCOMPARE(queue.count(), 3);

    QVariant missing1(5);
    QVariant missing2(2);
    QVERIFY(!queue.find(13, missing1, missing2, true));
    QCOMPARE(missing1, QVariant(5));

    QVariant removed1;
    QVariant removed2;
    QVERIFY(queue.find(13, removed1, removed2, true));
    QCOMPARE(removed1, QVariant(5));
    QCOMPARE(queue.count(), 2);
    QCOMPARE(queue.take(0)->value1, QVariant(6));
}

void TestMessageQueue::closedQueueDropsPostsAndAnswersAtOnce()
{
    MessageQueue queue;
    // A take without overall limit that nothing would ever wake but the close.
    Taker waiting([&queue] { return queue.takeProcessingEvents(50); });
    queue.close();
    DRAVO_TRY_VERIFY(waiting.isDone());
    QVERIFY(!waiting.result());

    MessageQueue pending;
    pending.post(11, 1);
    pending.close();
    QCOMPARE(pending.count(), 0);

    queue.post(11);
    QCOMPARE(queue.count(), 0);
    Taker late([&queue] { return queue.take(LONG_WAIT_MS); });
    DRAVO_TRY_VERIFY(late.isDone());
    QVERIFY(!late.result());
    QVERIFY(!queue.takeProcessingEvents(50));
}

void TestMessageQueue::controlQueueCountsTokens()
{
    ControlQueue queue;
    QVERIFY(!queue.find());
    queue.wake();
    queue.wake();
    QVERIFY(queue.find());
    QVERIFY(queue.take(LONG_WAIT_MS));
    QVERIFY(queue.take(LONG_WAIT_MS));
    QVERIFY(!queue.find());
    QVERIFY(!queue.take(50));

    queue.wake();
    queue.wake();
    queue.clear();
    QVERIFY(!queue.take(50));

    std::atomic<bool> woken{false};
    std::unique_ptr<QThread> waiter(QThread::create([&] { woken = queue.take(LONG_WAIT_MS); }));
    waiter->start();
    queue.wake();
    DRAVO_TRY_VERIFY(woken);
    waiter->wait();
    QVERIFY(!queue.find());
}

// A token that comes just as a take times out is either taken by it, and
// counted, or left for the next take: a worker that idles with short takes
// must see every request.
void TestMessageQueue::controlQueueLosesNoTokenAtATimeOut()
{
    // Wakes spaced about as long as the take's time-out, so that some land
    // as a take gives up; several pairs at once, as the window is narrow.
    constexpr int PAIRS = 8;
    constexpr int WAKES = 1500;
    std::vector<std::unique_ptr<QThread>> threads;
    std::atomic<int> lost{0};
    for (int pair = 0; pair < PAIRS; ++pair) {
        threads.emplace_back(QThread::create([&lost, pair] {
            ControlQueue queue;
            std::atomic<bool> done{false};
            std::unique_ptr<QThread> waker(QThread::create([&] {
                for (int i = 0; i < WAKES; ++i) {
                    queue.wake();
                    QThread::usleep(unsigned(700 + (i * 37 + pair * 101) % 600));
                }
                done = true;
            }));
            waker->start();
            int taken = 0;
            while (!done) {
                if (queue.take(1))
                    ++taken;
            }
            waker->wait();
            while (queue.take(0))
                ++taken;
            lost += WAKES - taken;
        }));
        threads.back()->start();
    }
    for (const auto &thread : threads)
        thread->wait();
    QCOMPARE(lost.load(), 0);
}

template struct DravoTest::Registration<TestMessageQueue>;

#include "tst_messagequeue.moc"
