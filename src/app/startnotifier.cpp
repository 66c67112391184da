/*
 * Holds the latest start value in an atomic until trigger emits it, and tracks whether the board
 * labels need drawing.
 */
#include "app/startnotifier.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

void StartNotifier::setValue(int value)
{
    m_value = value;
}

void StartNotifier::trigger()
{
    emit triggered(m_value.loadRelaxed());
}

void StartLightBoardCounts::request()
{
    QMutexLocker lock(&m_mutex);
    ++m_requested;
    m_drawn = 0;
}

bool StartLightBoardCounts::takeRedraw()
{
    QMutexLocker lock(&m_mutex);
    if (m_drawn != 0)
        return false;
    // Several requests share one redraw: two on top of the initial 1 give 3, copied here.
    m_drawn = m_requested;
    return true;
}

bool StartLightBoardCounts::equal() const
{
    QMutexLocker lock(&m_mutex);
    return m_requested == m_drawn;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
