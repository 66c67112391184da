/*
 * Sleeps the calling thread, cut to a process-wide limit, and adds the elapsed time to a
 * process-wide total; both are atomics, so no lock is needed.
 */
#include "app/programpause.h"

#include <QElapsedTimer>
#include <QThread>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace ProgramPause {

namespace {

std::atomic<int> &limitSlot()
{
    // Created on first use, so a call during static initialisation finds it ready.
    static std::atomic<int> slot{NO_LIMIT};
    return slot;
}

std::atomic<unsigned long long> &pausedSlot()
{
    static std::atomic<unsigned long long> slot{0};
    return slot;
}

} // namespace

void pause(unsigned long ms)
{
    const int cut = limitSlot().load();
    if (cut >= 0 && ms > static_cast<unsigned long>(cut))
        ms = static_cast<unsigned long>(cut);
    QElapsedTimer paused;
    paused.start();
    if (ms > 0)
        QThread::msleep(ms);
    else
        QThread::yieldCurrentThread();
    // Adds the measured time, which can exceed the requested one.
    pausedSlot() += static_cast<unsigned long long>(paused.nsecsElapsed());
}

int limit()
{
    return limitSlot().load();
}

int setLimit(int ms)
{
    return limitSlot().exchange(ms < 0 ? NO_LIMIT : ms);
}

unsigned long long pausedNs()
{
    return pausedSlot().load();
}

} // namespace ProgramPause
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
