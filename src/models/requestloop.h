#pragma once
// A worker of a list model that runs one pass per request on a thread of the
// global pool: requests that arrive while a pass runs collapse into one more
// pass, and the model's close stops it and waits for it.
//
// Thread rules: start, request and closeThread may be called from any
// thread; closeThread waits, serving the caller's events until the pass has
// ended (database/poolwait.h), so that a pass blocked on the caller's thread can
// end; its caller holds no lock. A pass runs on the pool thread and may ask isStopping to
// end early.

#include <QFuture>
#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RequestLoop
{
public:
    using Pass = std::function<void()>;

    // threadName: the name the pool thread takes while the loop runs.
    explicit RequestLoop(QString threadName);
    ~RequestLoop();
    RequestLoop(const RequestLoop &) = delete;
    RequestLoop &operator=(const RequestLoop &) = delete;

    // Starts the loop; nothing when it runs already or was closed.
    void start(Pass pass);
    // Asks for one more pass; nothing once closed.
    void request();
    // Whether a close was asked for (or a newer request is waiting).
    bool isStopping() const;
    bool isRunning() const;
    // Ends the loop and returns once it has ended; later calls return at once.
    void closeThread();

private:
    void run();

    const QString m_threadName;
    Pass m_pass;
    mutable QMutex m_mutex;
    QWaitCondition m_condition;
    bool m_stop = false;
    bool m_pending = false;
    QFuture<void> m_future;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
