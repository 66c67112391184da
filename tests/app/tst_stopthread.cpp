/*
 * Checks how Utils::createWorker() sets up a worker on its own thread and how Utils::stopThread()
 * ends it, using small workers that end in different ways. A worker's process() runs on its
 * thread, quit() asks it to end, and finished() lets the thread finish. A successful stop sets the
 * caller's pointer to null; a stop that gives up leaves worker and thread with the caller, who can
 * try again. The captured log shows how often and for how long the stop had to ask.
 */
#include "logcapture.h"
#include "testmain.h"
#include "trywait.h"

#include "appfixture.h"

#include "app/application.h"
#include "app/utils.h"
#include "orm/database.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QThread>
#include <QWaitCondition>
#include <QtTest>

#include <atomic>
#include <climits>

using namespace Wenlo::Vek3::UI;
using DravoTest::LogCapture;

namespace {

// A worker loop that ends after a number of quit requests; quit is handled
// on the emitting thread, like the service workers do.
class CountingWorker : public QObject
{
    Q_OBJECT
public:
    explicit CountingWorker(int quitsToEnd)
        : m_quitsToEnd(quitsToEnd)
    {
        // Must be direct: the worker's thread sits in process() and does not return to its event
        // loop, so a queued call would never be handled.
        connect(this, &CountingWorker::quit, this, &CountingWorker::quitHandler, Qt::DirectConnection);
    }

    void release()
    {
        // The flag changes under the mutex, so the wake cannot fall between the worker's look at
        // the flag and its wait.
        QMutexLocker lock(&m_mutex);
        m_released = true;
        m_condition.wakeAll();
    }
    int quits() const
    {
        QMutexLocker lock(&m_mutex);
        return m_quits;
    }

signals:
    void quit();
    void finished();

public slots:
    void process()
    {
        {
            QMutexLocker lock(&m_mutex);
            // The condition is looked at before the first wait, so a quit sent before process()
            // begins still counts. It is looked at again after each wake, which covers wakes that
            // came too early.
            while (!m_released && m_quits < m_quitsToEnd)
                m_condition.wait(&m_mutex);
        }
        // Emitted after the inner block has let go of the mutex, so no receiver runs while it is
        // held.
        emit finished();
    }
    void quitHandler()
    {
        QMutexLocker lock(&m_mutex);
        ++m_quits;
        m_condition.wakeAll();
    }

private:
    mutable QMutex m_mutex;
    QWaitCondition m_condition;
    // Quit requests needed to end process(): 1 ends on the first, 2 on the repeat, and INT_MAX is
    // out of reach in a test.
    const int m_quitsToEnd;
    int m_quits = 0;
    bool m_released = false;
};

// createWorker() is given a thread name and nothing else, so the number of quits is fixed by a
// subclass with a default constructor.
class QuickWorker : public CountingWorker
{
    Q_OBJECT
public:
    QuickWorker() : CountingWorker(1) {}
};

// Ignores the first quit: ends on the one the stop repeats after a second.
class SecondQuitWorker : public CountingWorker
{
    Q_OBJECT
public:
    SecondQuitWorker() : CountingWorker(2) {}
};

// Ends only when released.
class StuckWorker : public CountingWorker
{
    Q_OBJECT
public:
    StuckWorker() : CountingWorker(INT_MAX) {}
};

// Waits on a control queue; its quit only sets a flag, so only the stop's
// wake of that queue lets it see the flag.
class ControlQueueWorker : public QObject
{
    Q_OBJECT
public:
    // The queue waited on in process() and the one named to stopThread() must be the same, or the
    // wake goes elsewhere and the worker stays asleep.
    static constexpr int QUEUE = 9;

    ControlQueueWorker()
    {
        connect(this, &ControlQueueWorker::quit, this, &ControlQueueWorker::quitHandler, Qt::DirectConnection);
    }

signals:
    void quit();
    void finished();

public slots:
    void process()
    {
        looping = true;
        // The flag is read again each time the queue lets go, so a wake without a quit just leads
        // to the next wait.
        while (!m_quit)
            Utils::takeControlCommand(QUEUE, ULONG_MAX);
        emit finished();
    }
    void quitHandler() { m_quit = true; }

public:
    // Past its first look at the quit flag: from now on only a token wakes it.
    std::atomic<bool> looping{false};

private:
    // Atomic because the direct connection sets it on the stopping thread while the worker's
    // thread reads it.
    std::atomic<bool> m_quit{false};
};

// Opens its thread's connection to the race database and ends.
class DatabaseWorker : public QObject
{
    Q_OBJECT
public:
    // Stays -1 until process() has run, which keeps "not run yet" apart from a real count. Atomic
    // because the test's thread reads it.
    std::atomic<int> connectionsWhileRunning{-1};

signals:
    void quit();
    void finished();

public slots:
    void process()
    {
        // Asking for the connection on this thread is what opens it, so it has to come before the
        // count.
        Wenlo::Vek3::Orm::Database::instance().database();
        connectionsWhileRunning = Wenlo::Vek3::Orm::Database::instance().connectionCount();
        emit finished();
    }
    void quitHandler() {}
};

// createWorker() leaves the thread idle, and start() sets it going. The caller holds the worker
// until stopThread() has freed it.
template <class T>
T *startedWorker(const QString &name)
{
    T *worker = Utils::createWorker<T>(name);
    worker->thread()->start();
    return worker;
}

} // namespace

class TestStopThread : public QObject
{
    Q_OBJECT

private slots:
    void createsANamedWorkerThatRunsOnItsThread();
    void stopsAWorkerThatEndsAtOnce();
    void asksAgainEverySecondUntilTheWorkerEnds();
    void keepsAndReportsAWorkerThatWillNotStop();
    void deletesAFinishedWorkerSilently();
    void wakesTheControlQueueItIsGiven();
    void dropsTheWorkerThreadsDatabaseConnection();
};

void TestStopThread::createsANamedWorkerThatRunsOnItsThread()
{
    QuickWorker *worker = Utils::createWorker<QuickWorker>(QStringLiteral("Test worker thread"));
    QThread *thread = worker->thread();
    QCOMPARE(thread->objectName(), QStringLiteral("Test worker thread"));
    QVERIFY(thread != QThread::currentThread());
    QVERIFY(!thread->isRunning());
    // Neither has a parent: Qt refuses to move an object with a parent to another thread, and a
    // parent would delete them behind the stop's back.
    QCOMPARE(worker->parent(), nullptr);
    QCOMPARE(thread->parent(), nullptr);

    // The spy is set up before the start, so that a thread that ends quickly cannot finish unseen.
    QSignalSpy finished(thread, &QThread::finished);
    thread->start();
    emit worker->quit();
    // finished of the worker quits its thread.
    QVERIFY(finished.wait());
    QVERIFY(Utils::stopThread(&worker, false));
    QCOMPARE(worker, nullptr);
}

void TestStopThread::stopsAWorkerThatEndsAtOnce()
{
    LogCapture log;
    QuickWorker *worker = startedWorker<QuickWorker>(QStringLiteral("Quick thread"));
    // QPointer turns null when its object is deleted, which lets the test see that the stop freed
    // the thread as well.
    QPointer<QThread> thread = worker->thread();

    QVERIFY(Utils::stopThread(&worker, true));

    QCOMPARE(worker, nullptr);
    QVERIFY(thread.isNull()); // deleted at once
    QCOMPARE(LogCapture::count(QtDebugMsg, QStringLiteral("\"Stop thread \" \"Quick thread\"")), 1);
    QCOMPARE(LogCapture::count(QtDebugMsg, QStringLiteral("\"emit (*worker)->quit() \" \"Quick thread\"")), 1);
    // The worker ended on the first request, so no full second of waiting was logged.
    QCOMPARE(LogCapture::count(QtDebugMsg, QStringLiteral("sec thread->wait")), 0);
}

void TestStopThread::asksAgainEverySecondUntilTheWorkerEnds()
{
    LogCapture log;
    SecondQuitWorker *worker = startedWorker<SecondQuitWorker>(QStringLiteral("Second quit thread"));

    QVERIFY(Utils::stopThread(&worker, true));

    QCOMPARE(worker, nullptr);
    // The 1 is the second after which the stop asked again. That repeat is the second quit this
    // worker needs, so no further second appears.
    QCOMPARE(LogCapture::count(QtDebugMsg, QStringLiteral("1 \" sec thread->wait \" \"Second quit thread\"")), 1);
    QCOMPARE(LogCapture::count(QtCriticalMsg, QStringLiteral("did not stop")), 0);
}

void TestStopThread::keepsAndReportsAWorkerThatWillNotStop()
{
    LogCapture log;
    StuckWorker *worker = startedWorker<StuckWorker>(QStringLiteral("Stuck thread"));
    StuckWorker *const object = worker;
    QPointer<QThread> thread = worker->thread();

    // 25 waits of 100 ms: asked at the start and twice more.
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("Thread Stuck thread did not stop"));
    // boost::none names no control queue to wake, and 25 cuts the wait to 25 * 100 ms = 2.5 s.
    QVERIFY(!Utils::stopThread(&worker, true, boost::none, 25));

    QCOMPARE(worker, object);
    QVERIFY(!thread.isNull());
    QVERIFY(thread->isRunning());
    // Asked at 0, 1 and 2 seconds; the limit of 2.5 s comes before a fourth request.
    QCOMPARE(object->quits(), 3);
    QCOMPARE(LogCapture::count(QtDebugMsg, QStringLiteral("2 \" sec thread->wait \" \"Stuck thread\"")), 1);
    QCOMPARE(LogCapture::count(QtCriticalMsg, QStringLiteral("Thread Stuck thread did not stop")), 1);

    // Still owned: once it ends, the next stop frees it.
    object->release();
    DRAVO_TRY_VERIFY(thread->isFinished());
    QVERIFY(Utils::stopThread(&worker, true));
    QCOMPARE(worker, nullptr);
    QVERIFY(thread.isNull());
}

void TestStopThread::deletesAFinishedWorkerSilently()
{
    QuickWorker *worker = startedWorker<QuickWorker>(QStringLiteral("Finished thread"));
    QPointer<QThread> thread = worker->thread();
    emit worker->quit();
    DRAVO_TRY_VERIFY(thread->isFinished());

    // Created after the thread has ended, so the count below covers the stop itself.
    LogCapture log;
    QVERIFY(Utils::stopThread(&worker, true));
    QCOMPARE(worker, nullptr);
    QVERIFY(thread.isNull());
    QCOMPARE(LogCapture::count(QtDebugMsg, QStringLiteral("Stop thread")), 0);

    QuickWorker *none = nullptr;
    // A null worker counts as stopped, so callers need not check before they call.
    QVERIFY(Utils::stopThread(&none, true));
}

void TestStopThread::wakesTheControlQueueItIsGiven()
{
    AppTest::AppFixture fixture;
    ControlQueueWorker *worker = startedWorker<ControlQueueWorker>(QStringLiteral("Control queue thread"));
    // Makes sure the worker has entered process(), so the stop meets a running worker and not one
    // still starting.
    DRAVO_TRY_VERIFY(worker->looping);

    // The third argument names the queue to wake. The quit alone would set the flag while the
    // worker sleeps on.
    QVERIFY(Utils::stopThread(&worker, true, static_cast<SignalSema>(ControlQueueWorker::QUEUE)));

    QCOMPARE(worker, nullptr);
}

void TestStopThread::dropsTheWorkerThreadsDatabaseConnection()
{
    auto &database = Wenlo::Vek3::Orm::Database::instance();
    QTemporaryDir dir;
    const QString previousName = database.databaseName();
    database.setDatabaseName(dir.filePath(QStringLiteral("worker.hdb")));
    // The database object is shared by the whole process and may hold connections already, so the
    // test counts from this number and not from zero.
    const int before = database.connectionCount();

    DatabaseWorker *worker = startedWorker<DatabaseWorker>(QStringLiteral("Database thread"));
    DatabaseWorker *const object = worker;
    DRAVO_TRY_VERIFY(object->thread()->isFinished());
    QCOMPARE(object->connectionsWhileRunning.load(), before + 1);
    // Checked before stopThread(), so it is the end of the thread that drops the connection, not
    // the stop.
    QCOMPARE(database.connectionCount(), before);
    QVERIFY(Utils::stopThread(&worker, false));

    // Put back before the temporary folder is removed at the end of the scope, so later users are
    // not left with a path that is gone.
    database.setDatabaseName(previousName);
}

template struct DravoTest::Registration<TestStopThread>;

#include "tst_stopthread.moc"
