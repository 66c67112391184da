#include "orm/busywait.h"

#include "orm/sqlitehandle.h"

#include <QThread>

#include <sqlite3.h>

#include <atomic>
#include <cstdint>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

namespace {

constexpr int SHORT_PAUSE_US = 100;
constexpr int SHORT_PAUSES = 200;
constexpr int LONG_PAUSE_US = 1000;

std::atomic<unsigned long long> waitsBegun{0};

// The pause before retry number count (from 0), in microseconds; 0 once the
// pauses before it add up to timeoutMs.
int busyPauseUs(int count, int timeoutMs)
{
    const qint64 waitedUs = count < SHORT_PAUSES
                                ? qint64(count) * SHORT_PAUSE_US
                                : qint64(SHORT_PAUSES) * SHORT_PAUSE_US + qint64(count - SHORT_PAUSES) * LONG_PAUSE_US;
    if (waitedUs >= qint64(timeoutMs) * 1000)
        return 0;
    return count < SHORT_PAUSES ? SHORT_PAUSE_US : LONG_PAUSE_US;
}

int onBusy(void *timeout, int count)
{
    if (count == 0)
        ++waitsBegun;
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
