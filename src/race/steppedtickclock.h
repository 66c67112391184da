#pragma once
// A clock that stands still until it is stepped: while one exists, it is the
// application's clock (TickClock). Tests and scripted runs step time with it
// instead of sleeping; destroying it gives the clock back.
//
// advance moves the wall clock and the monotonic time together, as time
// passing does; jumpTo sets only the wall clock, as setting the system clock
// does.
//
// Thread rules: any thread may read it or step it; create and destroy it
// while no other thread reads the clock.

#include "race/tickclock.h"

#include <QDateTime>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class SteppedTickClock : public TickClock::Source
{
public:
    // start: the wall-clock time at which the clock stands, in ticks or as a
    // local date-time.
    explicit SteppedTickClock(qint64 start);
    explicit SteppedTickClock(const QDateTime &start);
    ~SteppedTickClock() override;
    SteppedTickClock(const SteppedTickClock &) = delete;
    SteppedTickClock &operator=(const SteppedTickClock &) = delete;

    void advance(qint64 ticks);
    void jumpTo(qint64 wallClockTicks);

    qint64 now() const override;
    qint64 monotonic() const override;

private:
    std::atomic<qint64> m_now;
    std::atomic<qint64> m_monotonic{0};
    const TickClock::Source *m_replaced;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
