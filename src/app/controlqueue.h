#pragma once
// A queue of empty wake-up tokens between two threads (thread stops, ranking
// requests, serial output). The Application holds 26, indexed by SignalSema.
// For now the objects exist without behaviour; posting and taking come with
// the worker threads.

namespace Wenlo {
namespace Vek3 {
namespace UI {

class ControlQueue
{
public:
    ControlQueue() = default;
    ControlQueue(const ControlQueue &) = delete;
    ControlQueue &operator=(const ControlQueue &) = delete;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
