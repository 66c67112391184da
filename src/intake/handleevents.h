#pragma once
// The intake worker on the "HandleEvents thread". process returns to the
// thread's event loop; quit reaches quitHandler through that loop, which ends
// the thread by emitting finished. For now it takes no input: the timing
// inputs, the journal and the dispatch come with the intake.
//
// Thread rules: constructed on the GUI thread and moved to its own thread;
// quit, suspend and resume may be called from any thread.

#include <QMutex>
#include <QObject>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class HandleEvents : public QObject
{
    Q_OBJECT
public:
    explicit HandleEvents(QObject *parent = nullptr);

    // While suspended every timing input is dropped.
    void suspend();
    void resume();
    bool isSuspended() const;

signals:
    void quit();
    void finished();

public slots:
    void process();
    void quitHandler();

private:
    mutable QMutex m_mutex;
    bool m_isSuspended = false;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
