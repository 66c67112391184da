// The trial passages of a vintage-cars run, their trial numbers and
// distances.

#include "programs/vintagecarstraining/vintagecarspassages.h"

#include "app/utils.h"
#include "entities/vek3enum.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace VintageCarsPassages {

namespace {

// Divides the lengths for distanceText only; the other functions pass lengths on in their stored
// unit.
constexpr uint LENGTH_PER_METRE = 100;

} // namespace

QString deviationText(const boost::optional<double> &value, bool rounded)
{
    if (!value)
        return QString();
    // With 'g', trailing zeros are dropped, so 2.04 rounded to a tenth shows as "2", and a value
    // of a million or more turns to exponent form.
    return QString::number(rounded ? Utils::round(*value, 1) : *value, 'g', 6);
}

void forEachPassage(const EventsListModelEx &events, uint bibNumber, uint run,
                    const std::function<void(const EventPtr &)> &visit)
{
    EventInfo info;
    events.initSearch(info, false);
    info.bibNumber = bibNumber;
    info.run = run;
    info.excludedFlags = EXCLUDED_FLAGS;
    // Taken before the walk, so that passages added behind it meanwhile do not prolong the loop.
    // When this event is itself excluded, the walk ends once findNext finds nothing more.
    const EventPtr last = events.getLast();
    while (info.current) {
        const EventPtr passage = events.findNext(info, false);
        if (!passage)
            break;
        visit(passage);
        if (passage == last)
            break;
        // Starts the next search one event further on; otherwise the passage just visited would be
        // found again.
        info.current = events.move(passage, 1);
    }
}

int trialNumber(EventsListModelEx &events, const EventPtr &passage)
{
    // Tests whether an Aux is there, not its value, so an Aux of 0 is returned as trial 0.
    if (const auto aux = passage->getAux())
        return int(*aux);
    const int channel = int(passage->getLogicalChannel());
    if (channel != Vek3Enum::QSTOP)
        return channel;
    const boost::optional<int> highest = events.getMaxLogicalChannel(
        int(passage->getBibNumber()), int(passage->getRun()), EventBits::AUX_BIT_FLAG, EventBits::LAP_BIT_FLAG);
    // With laps on channels 1 to 3 the finish ends trial 4.
    return highest ? *highest + 1 : 1;
}

uint trialLength(const RunningRace &race, const EventPtr &passage, int trial)
{
    if (!passage->getAux() && int(passage->getLogicalChannel()) == Vek3Enum::QSTOP) {
        const uint stopLength = race.getAverageSpeedLength(Vek3Enum::QSTOP);
        // A stop length of 0 counts as not set, and the trial's own length is used instead.
        if (stopLength != 0)
            return stopLength;
    }
    return race.getAverageSpeedLength(trial);
}

QString distanceText(uint length)
{
    if (length == 0)
        return QString();
    // Integer division drops the part metre, so a length of 1 to 99 gives " 0m", not the empty
    // text.
    return QLatin1Char(' ') + QString::number(length / LENGTH_PER_METRE) + QLatin1Char('m');
}

} // namespace VintageCarsPassages

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
