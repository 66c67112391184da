#pragma once
// What the vintage-cars trials take from the events of one run: which
// passages count as trials, the trial number of a passage and the distance
// of its trial.
//
// Thread rules: any thread; the events model is read without its lock, as
// its look-ups are.

#include "entities/entityptr.h"
#include "entities/event.h"
#include "models/eventflagbits.h"

#include <QString>

#include <boost/optional.hpp>

#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class EventsListModelEx;
class RunningRace;

namespace VintageCarsPassages {

using EventPtr = Entities::EntityPtr<Entities::Event>;

// A run's trial passages carry none of these: starts, speeds, annulled,
// disqualified and skipped passages, and manual impulses (the aux bit),
// which are no tube passage of their own.
constexpr qint64 EXCLUDED_FLAGS = EventBits::START_BIT_FLAG | EventBits::AUX_BIT_FLAG | EventBits::SPEED_BIT_FLAG
    | EventBits::ANN_FLAG | EventBits::SQ_FLAG | EventBits::SKIPPED_FLAG | EventBits::SKIPPED_LAP_FLAG;

// A deviation as the rows and the trials list show it: six significant
// digits, rounded to a tenth first when rounded; empty without a value.
QString deviationText(const boost::optional<double> &value, bool rounded);

// Calls visit with each trial passage of bib and run, in event order.
void forEachPassage(const EventsListModelEx &events, uint bibNumber, uint run,
                    const std::function<void(const EventPtr &)> &visit);

// The trial a passage ends: its Aux; else its logical channel; for a finish
// without Aux, one above the run's highest lap channel, manual impulses left
// out (1 without laps).
int trialNumber(EventsListModelEx &events, const EventPtr &passage);

// The average-speed length (hundredths of a metre) of the trial's distance:
// the trial channel's; a finish without Aux takes the stop channel's when
// it has one.
uint trialLength(const RunningRace &race, const EventPtr &passage, int trial);

// " 12m" for 1250; empty for 0.
QString distanceText(uint length);

} // namespace VintageCarsPassages

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
