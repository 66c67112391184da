// Application: the cyclic handler and the five service workers, through the
// parts that build them.

#include "app/application.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

void Application::startWorkers()
{
    m_parts.startCyclicHandler(m_held);
    m_parts.startServiceWorkers(m_held, *m_rootContext, true);
}

void Application::startThreads()
{
    m_parts.startServiceWorkers(m_held, *m_rootContext, false);
}

void Application::closeThreads()
{
    m_parts.closeServiceWorkers(m_held, *m_rootContext);
}

void Application::closeHandleEventsThread()
{
    m_parts.stopIntakeWorker(m_held);
}

void Application::restartHandleEventsThread()
{
    // An intake worker that will not stop is kept (and reported): never two at once.
    if (!m_parts.stopIntakeWorker(m_held))
        return;
    m_parts.startIntakeWorker(m_held);
}

void Application::suspendThreads()
{
    m_parts.suspendServiceWorkers(m_held);
}

void Application::resumeThreads()
{
    m_parts.resumeServiceWorkers(m_held);
}

void Application::stopCyclicHandler()
{
    m_parts.stopCyclicHandler(m_held);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
