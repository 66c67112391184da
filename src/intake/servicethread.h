#pragma once
// The periodic-services worker of the open race on the "Service thread": a
// loop that runs until quit. quit is connected directly, so quitHandler runs
// on the emitting thread and ends the loop's wait at once. For now the loop
// only waits: its passes (weather, displayboard, automatic starts) come with
// the running race.
//
// Thread rules: constructed on the GUI thread and moved to its own thread;
// quit, suspend and resume may be called from any thread.

#include "app/workergate.h"

#include <QObject>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class ServiceThread : public QObject
{
    Q_OBJECT
public:
    explicit ServiceThread(QObject *parent = nullptr);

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
