#pragma once
// The serial link's send worker on the "SerialScheduler thread": its loop
// waits on control queue 6 (SEMA_SERIAL_OUTPUT) for queued requests until
// quit, and a quit wakes that queue. For now a wake-up answers nothing: the
// replies come with the serial link.

#include "app/loopworker.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

class SerialScheduler : public LoopWorker
{
    Q_OBJECT
public:
    using LoopWorker::LoopWorker;

protected:
    void runLoop() override;
    void wakeLoop() override;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
