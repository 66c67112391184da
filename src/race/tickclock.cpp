/*
 * Sends both clock readings through one atomic source pointer, which starts at the system clock
 * and can be exchanged.
 */
#include "race/tickclock.h"

#include "race/datetime.h"

#include <QDateTime>

#include <atomic>
#include <chrono>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr qint64 NANOSECONDS_PER_TICK = 20000;

class SystemSource : public TickClock::Source
{
public:
    qint64 now() const override { return DateTime::qDateTimeToTicks(QDateTime::currentDateTime()); }
    qint64 monotonic() const override
    {
        const auto sinceOrigin = std::chrono::steady_clock::now().time_since_epoch();
        // One second, 1,000,000,000 ns, gives 50,000 ticks; a remainder below one tick is dropped.
        return std::chrono::duration_cast<std::chrono::nanoseconds>(sinceOrigin).count() / NANOSECONDS_PER_TICK;
    }
};

const SystemSource systemSource;
std::atomic<const TickClock::Source *> currentSource{&systemSource};

} // namespace

qint64 TickClock::now()
{
    // The acquire pairs with the release in setSource: a reader that gets a new source also sees
    // what was written before its installation.
    return currentSource.load(std::memory_order_acquire)->now();
}

qint64 TickClock::monotonic()
{
    return currentSource.load(std::memory_order_acquire)->monotonic();
}

const TickClock::Source *TickClock::setSource(const Source *source)
{
    // Storing systemSource for null spares the readers a null check.
    return currentSource.exchange(source ? source : &systemSource, std::memory_order_acq_rel);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
