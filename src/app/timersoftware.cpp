/*
 * Implements the countdown as one count whose two reserved values, idle and 0, mark the stopped
 * and the expired timer. Users reach it through a property wrapper whose getter and setter lock
 * for themselves, while the state queries test the count directly under the same mutex.
 */
#include "app/timersoftware.h"

#include "app/propertywrapper.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

template <class Getter, class Setter>
std::unique_ptr<PropertyWrapperBase<unsigned>> makeWrapper(Getter getter, Setter setter)
{
    return std::make_unique<PropertyWrapper<unsigned, Getter, Setter>>(std::move(getter), std::move(setter));
}

} // namespace

TimerSoftware::TimerSoftware(QObject *parent)
    : QObject(parent)
{
    m_counter = makeWrapper(
        [this] {
            QMutexLocker lock(&mutex);
            return remaining;
        },
        [this](const unsigned &value) {
            QMutexLocker lock(&mutex);
            remaining = value;
        });
}

TimerSoftware::~TimerSoftware() = default;

void TimerSoftware::stop()
{
    QMutexLocker lock(&mutex);
    remaining = idleValue;
}

bool TimerSoftware::isRunning() const
{
    QMutexLocker lock(&mutex);
    return remaining != idleValue;
}

bool TimerSoftware::isCounting() const
{
    QMutexLocker lock(&mutex);
    return remaining != idleValue && remaining != 0;
}

bool TimerSoftware::stopIfExpired()
{
    QMutexLocker lock(&mutex);
    if (remaining != 0)
        return false;
    remaining = idleValue;
    return true;
}

// Armed with 3, the count goes to 2, then 1, and ends on the third tick. A written 0 ends on the
// next tick.
void TimerSoftware::countDown()
{
    QMutexLocker lock(&mutex);
    if (remaining == idleValue)
        return;
    // counter() locks the mutex again, which works because it is recursive.
    const unsigned value = counter();
    if (value <= 1) {
        if (signalOnEnd) {
            emit timerEnd();
            stop();
        } else {
            counter() = 0;
        }
        return;
    }
    counter() = value - 1;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
