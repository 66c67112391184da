#include "app/loopworker.h"

#include <QCoreApplication>
#include <QThread>

namespace Wenlo {
namespace Vek3 {
namespace UI {

LoopWorker::LoopWorker(QObject *parent)
    : QObject(parent)
{
    connect(this, &LoopWorker::quit, this, &LoopWorker::quitHandler, Qt::DirectConnection);
}

void LoopWorker::process()
{
    runLoop();
    emit finished();
}

void LoopWorker::quitHandler()
{
    m_gate.requestQuit();
    // A wait of the loop outside the gate (a look-up of the next athlete)
    // ends on its thread's interruption.
    QThread *own = thread();
    const QCoreApplication *instance = QCoreApplication::instance();
    if (own && instance && own != instance->thread())
        own->requestInterruption();
    wakeLoop();
}

void LoopWorker::runLoop()
{
    while (m_gate.wait(WorkerGate::WAIT_FOREVER)) {
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
