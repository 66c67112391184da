#pragma once
// A show-jumping rider's figures of one run as the serial partners get them:
// the events model's show-jumping result with the run's own settings, the
// times in ticks and every penalty turned from seconds into ticks. The
// event output's result records and the event queries read them by their
// record letter.

#include "entities/entityptr.h"
#include "entities/event.h"
#include "models/result.h"

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;

struct ShowJumpingFigures
{
    // Run, total and lap time of the result; empty without finish or start.
    Result row;
    Entities::EntityPtr<Entities::Event> finish;
    Entities::EntityPtr<Entities::Event> start;
    // 'u': the time correction of the result's start; asked with an event,
    // else of the bib's start in the event's run.
    boost::optional<qint64> timeCorrection;
    // 'I'/'i': the course penalty of the start.
    boost::optional<qint64> penalty;
    // 'J'/'j': the penalty for the time over the run's maximum.
    boost::optional<qint64> timePenalty;
    // 'p': the rider's points (course, time and carried penalties).
    boost::optional<qint64> points;

    // The figures of bib in run (of event, when given: its bib, run and
    // channel) on the open race; empty outside a show-jumping race.
    static ShowJumpingFigures of(RunningRace &race, int bib, int run,
                                 const Entities::EntityPtr<Entities::Event> &event);
    // The value the record letter G H h I i J j k p u carries; none for
    // another letter or a value the result lacks.
    boost::optional<qint64> value(char letter) const;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
