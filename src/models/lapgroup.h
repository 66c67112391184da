#pragma once
// What the ranking of a group race needs of one start group of a run: its
// last passage, that athlete's start, the highest lap the group reached and
// the time its passages are ranked against (EventsListModelEx::
// searchMaxLogicChForGroup).

#include "entities/entityptr.h"
#include "entities/event.h"

#include <QtGlobal>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct LapGroup
{
    // The group's last matching event; empty when the group has none.
    Entities::EntityPtr<Entities::Event> lastEvent;
    // The start of that event's bib and run.
    Entities::EntityPtr<Entities::Event> startEvent;
    // The reference time, in ticks; unset without a last event.
    boost::optional<qint64> time;
    // The BibNumber of the start event (the start group's number).
    boost::optional<uint> startGroup;
    // The highest lap reached, a stop counting one lap more.
    uint highestLap = 0;
    uint logicalChannel = 0;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
