#include "race/cyclictask.h"

#include "entities/wenloexception.h"

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

thread_local bool onCyclicTaskThread = false;

} // namespace

void CyclicTask::Link::bind(quint64 generation, std::shared_ptr<const Callback> callback)
{
    const std::lock_guard<std::mutex> locker(m_bindingMutex);
    m_generation = generation;
    m_callback = std::move(callback);
}

void CyclicTask::Link::unbind()
{
    bind(0, nullptr);
}

std::shared_ptr<const CyclicTask::Callback> CyclicTask::Link::callbackOf(quint64 generation) const
{
    const std::lock_guard<std::mutex> locker(m_bindingMutex);
    return generation != 0 && generation == m_generation ? m_callback : nullptr;
}

void CyclicTask::Link::wake(quint64 generation)
{
    const std::lock_guard<std::mutex> locker(wakeMutex);
    if (generation != 0 && generation == runningGeneration)
        return;
    woken = true;
    wakeGeneration = generation;
    wakeCondition.notify_all();
}

CyclicTask::CyclicTask(unsigned number, Link &link, QObject *parent)
    : QObject(parent)
    , m_number(number)
    , m_link(link)
{
    connect(this, &CyclicTask::quit, this, &CyclicTask::quitHandler, Qt::DirectConnection);
}

bool CyclicTask::isCyclicTaskThread()
{
    return onCyclicTaskThread;
}

void CyclicTask::process()
{
    onCyclicTaskThread = true;
    while (!m_quit) {
        quint64 generation = 0;
        {
            std::unique_lock<std::mutex> locker(m_link.wakeMutex);
            m_link.wakeCondition.wait(locker, [this] { return m_link.woken || m_quit; });
            // Taken here, not after the run: a wake that comes once the
            // callback returned, or for a new allocation, stays for the
            // next pass.
            generation = m_link.wakeGeneration;
            m_link.woken = false;
            m_link.runningGeneration = generation;
        }
        runCallback(generation);
        const std::lock_guard<std::mutex> locker(m_link.wakeMutex);
        m_link.runningGeneration = 0;
    }
    emit finished();
}

void CyclicTask::runCallback(quint64 generation)
{
    const std::lock_guard<std::mutex> running(m_link.runMutex);
    if (m_quit)
        return;
    // Taken under the run lock: a stop that passed the run lock before us
    // has unbound the callback, so it never runs after the stop returned.
    const std::shared_ptr<const Callback> callback = m_link.callbackOf(generation);
    if (!callback)
        return;
    try {
        (*callback)(m_number);
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::CyclicTask::process", __FILE__, __LINE__);
    } catch (...) {
        Exceptions::inlineExceptionHandler("unknown exception", "Wenlo::Vek3::UI::CyclicTask::process", __FILE__,
                                           __LINE__);
    }
}

void CyclicTask::quitHandler()
{
    const std::lock_guard<std::mutex> locker(m_link.wakeMutex);
    m_quit = true;
    m_link.wakeCondition.notify_all();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
