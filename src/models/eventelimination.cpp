// The show-jumping elimination mark on a rider's start.

#include "models/eventslistmodelex.h"

#include "entities/event.h"
#include "models/modelprogram.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {
// Bit 31 of a show-jumping start: the rider is eliminated.
constexpr qint64 ELIMINATED = 0x80000000LL;
} // namespace

bool EventsListModelEx::isEliminatedAtStart(int bibNumber, int run)
{
    if (!ModelProgram::of(m_race).judgesPenalties())
        return false;
    const EventPtr start = findStart(QVariant(), bibNumber, run, EventPtr(), false, false);
    return start && (start->getFlag() & ELIMINATED);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
