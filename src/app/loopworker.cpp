#include "app/loopworker.h"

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
