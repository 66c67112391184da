#pragma once
// The periodic engine of the application, one for the whole run, on the
// "CyclicHandler thread". For now it only waits in its thread's event loop
// for the quit: the 10 ms tick, its task threads and the software-timer
// countdown come with the running race.

#include "app/eventloopworker.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

class CyclicHandler : public EventLoopWorker
{
    Q_OBJECT
public:
    using EventLoopWorker::EventLoopWorker;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
