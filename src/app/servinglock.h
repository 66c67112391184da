#pragma once
// A mutex taken where its holder may be waiting for the taking thread: on the
// GUI thread, whose events the holder's blocking queued calls need, the wait
// serves those events, so neither thread waits for the other. Elsewhere it is
// a plain lock.
//
// Thread rules: any thread. On the GUI thread the caller holds no lock that
// the served events may take.

#include <QCoreApplication>
#include <QMutex>
#include <QThread>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class ServingLock
{
public:
    explicit ServingLock(QMutex &mutex)
        : m_mutex(mutex)
    {
        const QCoreApplication *application = QCoreApplication::instance();
        if (!application || QThread::currentThread() != application->thread()) {
            m_mutex.lock();
            return;
        }
        while (!m_mutex.tryLock(POLL_MS))
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ~ServingLock() { m_mutex.unlock(); }
    ServingLock(const ServingLock &) = delete;
    ServingLock &operator=(const ServingLock &) = delete;

private:
    static constexpr int POLL_MS = 5;
    QMutex &m_mutex;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
