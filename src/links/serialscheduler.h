#pragma once
// The serial link's send worker on the "SerialScheduler thread": a loop that
// waits on control queue 6 (SEMA_SERIAL_OUTPUT) for queued requests until
// quit. quit is connected directly; quitHandler wakes that queue, so the loop
// sees the quit at once. For now a wake-up answers nothing: the replies come
// with the serial link.
//
// Thread rules: constructed on the GUI thread and moved to its own thread;
// quit, suspend and resume may be called from any thread.

#include "app/workergate.h"

#include <QObject>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class SerialScheduler : public QObject
{
    Q_OBJECT
public:
    explicit SerialScheduler(QObject *parent = nullptr);

    void suspend() { m_gate.suspend(); }
    void resume() { m_gate.resume(); }
    bool isSuspended() const { return m_gate.isSuspended(); }

signals:
    void quit();
    void finished();

public slots:
    void process();
    void quitHandler();

private:
    WorkerGate m_gate;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
