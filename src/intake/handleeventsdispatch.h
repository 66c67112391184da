#pragma once
// What the steps of one dispatch share (the intake's own sources only): the
// event and its journal row, the open race and its program objects, and the
// channel the branches go by.

#include "intake/handleevents.h"

#include "app/application.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "programs/showjumping/prgshowjumping.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/swimming/prgswimming.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace IntakeDispatch {

constexpr int START_BUFFER = 0;
constexpr int STOP_BUFFER = 1;
constexpr int LAP_BUFFER = 2;
constexpr int LOCKED_START_BUFFER = 3;
constexpr int LOCKED_STOP_BUFFER = 4;
constexpr int LOCKED_LAP_BUFFER = 5;

// Line kinds of a store, and line masks of the edit menu.
constexpr int START_KIND = 1;
constexpr int LAP_KIND = 2;
constexpr int STOP_KIND = 4;

} // namespace IntakeDispatch

struct HandleEvents::Dispatch
{
    EventPtr event;
    EventPtr journalRow;
    bool quiet = false;
    bool wasLocked = false;
    bool holdoffPerBib = false;
    // A journal row dispatched again: the steps it passed on arrival are skipped.
    bool replayed = false;
    QSharedPointer<Application> application;
    QSharedPointer<RunningRace> race;
    // The channel the branches go by.
    int logicalChannel = 0;
    // Buffered or stored as a timing input, so the serial running times
    // may take it.
    bool counted = false;

    int bib() const { return int(event->getBibNumber()); }
    // The channel of the dispatch and of the event.
    void setLogicalChannel(int channel)
    {
        logicalChannel = channel;
        event->setLogicalChannel(channel);
    }

    // The program objects of the open race; null for the other programs.
    PrgSingleStart *singleStart() const
    {
        if (!race->isSingleGroupStart())
            return nullptr;
        return race->prgSingleStart ? race->prgSingleStart : race->prgGroupStart;
    }
    PrgSwimming *swimming() const { return race->isSwimming() ? race->prgSwimming : nullptr; }
    PrgShowJumping *showJumping() const { return race->isShowJumping() ? race->prgShowJumping : nullptr; }
    PrgParallelSlalom *parallelSlalom() const
    {
        return race->isParallelSlalom() ? race->prgParallelSlalom : nullptr;
    }
    PrgDualTimer *dualTimer() const { return race->isDualTimer() ? race->prgDualTimer : nullptr; }
    PrgSimpleStopwatch *simpleStopwatch() const
    {
        return race->isSimpleStopwatch() ? race->prgSimpleStopwatch : nullptr;
    }
    // The events model, which every store and search of the dispatch needs.
    EventsListModelEx &events() const;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
