#include "orm/busywait.h"

#include "orm/sqlitehandle.h"

#include <QThread>

#include <sqlite3.h>

#include <sys/prctl.h>

#include <atomic>
#include <cstdint>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

namespace {

// Pauses of a wait, shortest first: (pause, how many of it).
struct Pauses
{
    int us;
    int count;
};
constexpr Pauses PAUSES[] = {{25, 40}, {100, 190}};
constexpr int LAST_PAUSE_US = 1000;
// A sleep overshoots by the thread's timer slack (50 µs unless set), which
// would double the shortest pauses.
constexpr unsigned long TIMER_SLACK_NS = 1000;

std::atomic<unsigned long long> waitsBegun{0};

// The pause before retry number count (from 0), in microseconds; 0 once the
// pauses before it add up to timeoutMs.
int busyPauseUs(int count, int timeoutMs)
{
    qint64 waitedUs = 0;
    for (const Pauses &step : PAUSES) {
        if (count < step.count) {
            waitedUs += qint64(count) * step.us;
            return waitedUs >= qint64(timeoutMs) * 1000 ? 0 : step.us;
        }
        waitedUs += qint64(step.count) * step.us;
        count -= step.count;
    }
    waitedUs += qint64(count) * LAST_PAUSE_US;
    return waitedUs >= qint64(timeoutMs) * 1000 ? 0 : LAST_PAUSE_US;
}

int onBusy(void *timeout, int count)
{
    if (count == 0) {
        ++waitsBegun;
        thread_local const bool slackSet = prctl(PR_SET_TIMERSLACK, TIMER_SLACK_NS, 0, 0, 0) == 0;
        Q_UNUSED(slackSet)
    }
    const int pause = busyPauseUs(count, int(reinterpret_cast<std::intptr_t>(timeout)));
    if (pause == 0)
        return 0;
    QThread::usleep(static_cast<unsigned long>(pause));
    return 1;
}

} // namespace

unsigned long long busyWaitsBegun()
{
    return waitsBegun;
}

void installBusyWait(const QSqlDatabase &db, int timeoutMs)
{
    if (sqlite3 *connection = sqliteHandle(db))
        sqlite3_busy_handler(connection, onBusy, reinterpret_cast<void *>(std::intptr_t(timeoutMs)));
}

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
