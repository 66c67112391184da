#include "links/serialscheduler.h"

#include "app/signalsema.h"
#include "app/utils.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

SerialScheduler::SerialScheduler(QObject *parent)
    : QObject(parent)
{
    connect(this, &SerialScheduler::quit, this, &SerialScheduler::quitHandler, Qt::DirectConnection);
}

void SerialScheduler::process()
{
    // wait(0) only holds the loop while it is suspended.
    while (m_gate.wait(0)) {
        // Without an application there is no queue to wait on: only the quit can come.
        if (!Utils::takeControlCommand(SEMA_SERIAL_OUTPUT, WorkerGate::WAIT_FOREVER))
            m_gate.wait(WorkerGate::WAIT_FOREVER);
    }
    emit finished();
}

void SerialScheduler::quitHandler()
{
    m_gate.requestQuit();
    Utils::wakeControlQueue(SEMA_SERIAL_OUTPUT);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
