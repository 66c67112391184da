#include "intake/servicethread.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

ServiceThread::ServiceThread(QObject *parent)
    : QObject(parent)
{
    connect(this, &ServiceThread::quit, this, &ServiceThread::quitHandler, Qt::DirectConnection);
}

void ServiceThread::process()
{
    while (m_gate.wait(WorkerGate::WAIT_FOREVER)) {
    }
    emit finished();
}

void ServiceThread::quitHandler()
{
    m_gate.requestQuit();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
