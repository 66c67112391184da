// Utils: stopping worker threads and the per-thread database connection.

#include "app/utils.h"

#include "app/applogging.h"
#include "database/databasepool.h"
#include "entities/wenloexception.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QTime>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const char *const STOP_THREAD_FUNCTION = "Wenlo::Vek3::UI::Utils::stopThread";
constexpr int WAITS_PER_SECOND = 10;
constexpr unsigned long PUMP_STEP_MS = 1;

QString timeText()
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"));
}

// Waits up to timeoutMs for thread to end; every millisecond meanwhile the
// calling thread's events are processed: a worker that makes a blocking
// call into this thread before it ends gets it at once, not after the wait.
// Returns as soon as the thread has ended.
bool waitPumping(QThread &thread, unsigned long timeoutMs)
{
    const QDeadlineTimer deadline{qint64(timeoutMs)};
    for (;;) {
        const qint64 left = deadline.remainingTime();
        if (thread.wait(QDeadlineTimer(qMin<qint64>(left, PUMP_STEP_MS))))
            return true;
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

} // namespace

void Utils::dropThreadDatabase()
{
    try {
        Dal_QxORM::removeDatabaseByThread();
    } catch (const std::exception &e) {
        // Emitted inside finished: nothing may leave the signal.
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::Utils::dropThreadDatabase", __FILE__,
                                           __LINE__);
    }
}

void Utils::pumpEventsUntil(const std::function<bool()> &done, const std::function<void()> &eachRound)
{
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (done())
            return;
        if (eachRound)
            eachRound();
        QThread::msleep(PUMP_STEP_MS);
    }
}

bool Utils::stopThread(QObject *worker, bool emitQuit, boost::optional<SignalSema> sema, int maxWaits)
{
    const auto emitQuitSignal = [worker] { QMetaObject::invokeMethod(worker, "quit", Qt::DirectConnection); };
    try {
        QThread *thread = worker->thread();
        if (thread->isFinished()) {
            delete worker;
            delete thread;
            return true;
        }
        const QString name = thread->objectName();
        if (thread == QThread::currentThread()) {
            qCCritical(lcApp).noquote() << QStringLiteral("Thread %1 cannot wait for itself to stop").arg(name);
            return false;
        }

        qCDebug(lcApp) << timeText() << QStringLiteral(": ") << QStringLiteral("Stop thread ") << name;
        if (emitQuit) {
            emitQuitSignal();
            qCDebug(lcApp) << timeText() << QStringLiteral(": ") << QStringLiteral("emit (*worker)->quit() ")
                           << name;
        }
        if (sema)
            wakeControlQueue(*sema);

        int failed = 0;
        bool stopped = false;
        for (;;) {
            if (waitPumping(*thread, STOP_THREAD_WAIT_MS)) {
                stopped = true;
                break;
            }
            if (failed >= maxWaits)
                break;
            // Workers that call into the GUI thread with blocking queued
            // invocations can only get there while this thread pumps.
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            ++failed;
            if (failed % WAITS_PER_SECOND == 0 && failed < maxWaits) {
                emitQuitSignal();
                qCDebug(lcApp) << timeText() << QStringLiteral(": ") << failed / WAITS_PER_SECOND
                               << QStringLiteral(" sec thread->wait ") << name;
            }
        }

        if (!stopped) {
            // Deleting a running QThread aborts the process, and dropping it
            // would leave a thread nobody can stop: the caller keeps it.
            qCCritical(lcApp).noquote()
                << QStringLiteral("Thread %1 did not stop after %2 ms; it keeps running")
                       .arg(name)
                       .arg(static_cast<qulonglong>(maxWaits + 1) * STOP_THREAD_WAIT_MS);
            return false;
        }
        delete worker;
        if (emitQuit && failed < maxWaits)
            delete thread;
        else
            thread->deleteLater();
        return true;
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), STOP_THREAD_FUNCTION, __FILE__, __LINE__);
        return false;
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
