/*
 * Sets up a repeating precise QTimer and forwards its timeout signal to signal.
 */
#include "race/timer10ms.h"

namespace Wenlo {
namespace Vek3 {
namespace BizHW {

Timer10ms::Timer10ms(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(INTERVAL_MS);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(false);
    connect(&m_timer, &QTimer::timeout, this, &Timer10ms::timeout);
}

void Timer10ms::start()
{
    // On a running timer this starts the interval afresh, delaying the next tick.
    m_timer.start();
}

void Timer10ms::stop()
{
    m_timer.stop();
}

} // namespace BizHW
} // namespace Vek3
} // namespace Wenlo
