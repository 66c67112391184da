#pragma once
// The periodic-services worker of the open race on the "Service thread". For
// now its loop only waits: its passes (weather, displayboard, automatic
// starts) come with the running race.

#include "app/loopworker.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

class ServiceThread : public LoopWorker
{
    Q_OBJECT
public:
    using LoopWorker::LoopWorker;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
