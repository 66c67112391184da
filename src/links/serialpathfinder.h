#pragma once
// The serial link's receive worker on the "SerialPathFinder thread": a loop
// that runs until quit. quit is connected directly, so quitHandler runs on
// the emitting thread and ends the loop's wait at once. For now the loop only
// waits: reading the partners' input comes with the serial link.
//
// Thread rules: constructed on the GUI thread and moved to its own thread;
// quit, suspend and resume may be called from any thread.

#include "app/workergate.h"

#include <QObject>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class SerialPathFinder : public QObject
{
    Q_OBJECT
public:
    explicit SerialPathFinder(QObject *parent = nullptr);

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
