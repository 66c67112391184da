#include "app/programpause.h"

#include <QThread>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace ProgramPause {

namespace {

std::atomic<int> &limitSlot()
{
    static std::atomic<int> slot{NO_LIMIT};
    return slot;
}

} // namespace

void pause(unsigned long ms)
{
    const int cut = limitSlot().load();
    if (cut >= 0 && ms > static_cast<unsigned long>(cut))
        ms = static_cast<unsigned long>(cut);
    if (ms > 0)
        QThread::msleep(ms);
    else
        QThread::yieldCurrentThread();
}

int limit()
{
    return limitSlot().load();
}

int setLimit(int ms)
{
    return limitSlot().exchange(ms < 0 ? NO_LIMIT : ms);
}

} // namespace ProgramPause
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
