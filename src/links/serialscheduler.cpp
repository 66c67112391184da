#include "links/serialscheduler.h"

#include "app/signalsema.h"
#include "app/utils.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

void SerialScheduler::runLoop()
{
    // wait(0) only holds the loop while it is suspended.
    while (gate().wait(0)) {
        // Without an application there is no queue to wait on: only the quit can come.
        if (!Utils::takeControlCommand(SEMA_SERIAL_OUTPUT, WorkerGate::WAIT_FOREVER))
            gate().wait(WorkerGate::WAIT_FOREVER);
    }
}

void SerialScheduler::wakeLoop()
{
    Utils::wakeControlQueue(SEMA_SERIAL_OUTPUT);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
