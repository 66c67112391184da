#pragma once
// A worker whose process() is one loop that runs until quit, on the worker
// pattern: quit is connected directly, so quitHandler runs on the emitting
// thread and ends the loop's wait at once; finished is emitted when the loop
// ends. A subclass gives the loop's passes (runLoop) and, when its loop waits
// on something besides the gate, how to wake it (wakeLoop).
//
// Thread rules: constructed on the GUI thread and moved to its own thread;
// quit, suspend and resume may be called from any thread.

#include "app/workergate.h"

#include <QObject>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class LoopWorker : public QObject
{
    Q_OBJECT
public:
    explicit LoopWorker(QObject *parent = nullptr);

    void suspend() { m_gate.suspend(); }
    void resume() { m_gate.resume(); }
    bool isSuspended() const { return m_gate.isSuspended(); }

signals:
    void quit();
    void finished();

public slots:
    void process();
    void quitHandler();

protected:
    // The loop; returns when the gate says quit. By default it only waits.
    virtual void runLoop();
    // Called after the quit flag is set, on the quitting thread.
    virtual void wakeLoop() {}

    WorkerGate &gate() { return m_gate; }
    const WorkerGate &gate() const { return m_gate; }

private:
    WorkerGate m_gate;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
