#pragma once
// Shows the application's wait overlay (no escape button, with its gauge)
// for its lifetime, so that every way out of a report operation hides it.
// GUI thread only.

#include "app/application.h"

#include <QSharedPointer>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class WaitOverlay
{
public:
    WaitOverlay() : m_application(applicationPointer)
    {
        if (m_application)
            m_application->showWaitPlease(false, true);
    }
    ~WaitOverlay()
    {
        if (m_application)
            m_application->hideWaitPlease();
    }
    WaitOverlay(const WaitOverlay &) = delete;
    WaitOverlay &operator=(const WaitOverlay &) = delete;

private:
    const QSharedPointer<Application> m_application;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
