#pragma once
// The intake worker on the "HandleEvents thread". For now it only waits in
// its thread's event loop for the quit and takes no input: the timing inputs,
// the journal and the dispatch come with the intake.
//
// Thread rules: suspend and resume may be called from any thread.

#include "app/eventloopworker.h"

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class HandleEvents : public EventLoopWorker
{
    Q_OBJECT
public:
    using EventLoopWorker::EventLoopWorker;

    // While suspended every timing input is dropped.
    void suspend() { m_isSuspended = true; }
    void resume() { m_isSuspended = false; }
    bool isSuspended() const { return m_isSuspended; }

private:
    std::atomic<bool> m_isSuspended{false};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
