#pragma once
// A worker whose process() returns to its thread's event loop, on the worker
// pattern: quit reaches quitHandler through that loop (queued, so a quit
// emitted before the thread runs waits in its event queue), and quitHandler
// ends the thread by emitting finished. A subclass works from that event loop.
//
// Thread rules: constructed on the GUI thread and moved to its own thread;
// quit may be emitted from any thread.

#include <QObject>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class EventLoopWorker : public QObject
{
    Q_OBJECT
public:
    explicit EventLoopWorker(QObject *parent = nullptr);

signals:
    void quit();
    void finished();

public slots:
    void process() {}
    void quitHandler() { emit finished(); }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
