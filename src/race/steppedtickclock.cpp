/*
 * Installs itself as the TickClock source in the constructor and puts the replaced source back in
 * the destructor, so nested clocks have to be destroyed in reverse order of creation.
 */
#include "race/steppedtickclock.h"

#include "race/datetime.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

// m_replaced is declared last, so both counters hold their start values before setSource lets
// readers reach them.
SteppedTickClock::SteppedTickClock(qint64 start)
    : m_now(start)
    , m_replaced(TickClock::setSource(this))
{
}

SteppedTickClock::SteppedTickClock(const QDateTime &start)
    : SteppedTickClock(DateTime::qDateTimeToTicks(start))
{
}

SteppedTickClock::~SteppedTickClock()
{
    TickClock::setSource(m_replaced);
}

void SteppedTickClock::advance(qint64 ticks)
{
    m_now.fetch_add(ticks);
    m_monotonic.fetch_add(ticks);
}

void SteppedTickClock::jumpTo(qint64 wallClockTicks)
{
    m_now.store(wallClockTicks);
}

qint64 SteppedTickClock::now() const
{
    return m_now.load();
}

qint64 SteppedTickClock::monotonic() const
{
    return m_monotonic.load();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
