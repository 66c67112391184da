#pragma once
// What a report or export of the open race holds for its whole length: the
// race itself (so that closing it under the report cannot pull it away),
// a check after each pass of event processing that it is still the open
// race, and a results model of the report's own over it, built from the
// race's events so that the race's live results list and its views are
// never touched.
//
// Thread rules: the GUI thread only.

#include "models/resultslistmodel.h"

#include <QSharedPointer>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;

// Processes pending events (after a 1 ms pause unless told not to), then
// throws std::runtime_error with closedMessage when race is no longer the
// application's open race.
void processEventsKeepingRace(const QSharedPointer<RunningRace> &race, const char *closedMessage,
                              bool pause = true);

// A results model over race of the holder's own; its worker is stopped
// before the model goes.
struct OwnResults
{
    explicit OwnResults(RunningRace *race) : model(race) {}
    ~OwnResults() { model.closeThread(); }
    OwnResults(const OwnResults &) = delete;
    OwnResults &operator=(const OwnResults &) = delete;
    ResultsListModel model;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
