// What the boards read of the simple stopwatch.

#include "programs/simplestopwatch/prgsimplestopwatch.h"

#include "entities/ssenum.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

bool PrgSimpleStopwatch::countsPoints() const
{
    return configuration == SSEnum::CRONO_BASE_PARTITA;
}

uint PrgSimpleStopwatch::boardsPointValue() const
{
    return pointValue();
}

// Never none: before anything sets currentStartTime the caller gets 0, so an empty result cannot
// be used to detect a stopwatch that has not started.
boost::optional<qint64> PrgSimpleStopwatch::stopwatchStartTime() const
{
    return currentStartTime.load();
}

bool PrgSimpleStopwatch::stopwatchHidesStart() const
{
    return state == 6;
}

qint64 PrgSimpleStopwatch::stopwatchTimeOffset() const
{
    return timeOffset;
}

// Takes the worker's event lock, possibly while a board holds its own; taking a board's lock under
// the event lock could therefore deadlock.
Entities::EntityPtr<Entities::Event> PrgSimpleStopwatch::stopwatchCurrentEvent() const
{
    return getCurrentEvent();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
