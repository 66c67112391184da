#pragma once
// The worker of the companion application's protobuf link. For now it only
// waits in its thread's event loop for the quit: the frames, the answers and
// the event stream come with the Bluetooth link.
//
// Thread rules: suspend and resume may be called from any thread.

#include "app/eventloopworker.h"

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class HandleProtobufBTThread : public EventLoopWorker
{
    Q_OBJECT
public:
    using EventLoopWorker::EventLoopWorker;

    void suspend() { m_paused = true; }
    void resume() { m_paused = false; }
    bool isSuspended() const { return m_paused; }

private:
    std::atomic<bool> m_paused{false};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
