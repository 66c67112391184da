#pragma once
// The baseline of the trials-list benchmarks: one backward walk of the events
// model over the events of a logical channel, as a list built from them walks.

#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"

// The events on channel without any of the excluded flags, counted from the
// list's end.
inline int countBackward(Wenlo::Vek3::UI::EventsListModelEx &events, int channel, qint64 excluded)
{
    Wenlo::Vek3::UI::EventInfo info;
    events.initSearch(info, true);
    info.logicalChannel = channel;
    info.excludedFlags = excluded;
    int found = 0;
    while (const auto event = events.findNext(info, false)) {
        ++found;
        info.current = events.move(event, -1);
        if (!info.current)
            break;
    }
    return found;
}
