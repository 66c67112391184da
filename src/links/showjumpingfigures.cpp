/*
 * Works out a show-jumping rider's result for one bib and run and hands out single values by
 * record letter. of() has the events model calculate with the settings of the run, keeps the row,
 * finish and start, and turns penalties into ticks. value() reads those stored figures without
 * calculating again, so of() has to come first.
 */
#include "links/showjumpingfigures.h"

#include "links/serialprogram.h"

#include "app/utils.h"
#include "entities/vek3enum.h"
#include "models/eventslistmodelex.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// The kind the ranking calculation and the serial output ask for: the
// result with its time penalty and what earlier runs carry.
constexpr int KIND_RESULT = 13;

// Keeps a missing penalty apart from a penalty of zero.
boost::optional<qint64> ticksOf(const boost::optional<double> &seconds)
{
    return seconds ? boost::optional<qint64>(Utils::secondsToTicks(seconds)) : boost::none;
}

} // namespace

ShowJumpingFigures ShowJumpingFigures::of(RunningRace &race, int bib, int run,
                                          const Entities::EntityPtr<Entities::Event> &event)
{
    ShowJumpingFigures figures;
    EventsListModelEx *events = race.eventsModel;
    const ProgramHold program = race.program();
    if (!events || !program || !SerialProgram::of(&race).timesFromFigures())
        return figures;
    // An event's own run picks the settings, even if the run argument differs.
    const int resultRun = event ? int(event->getRun()) : run;
    const boost::optional<ShowJumpingRun> settings = program->showJumpingRun(resultRun);
    if (!settings)
        return figures;
    boost::optional<qint64> startCorrection;
    double points = 0.0;
    figures.finish = events->calcShowJumpingResult(
        uint(bib), uint(run), Vek3Enum::QSTOP, event, figures.row, false, nullptr, &points,
        settings->addPreviousRuns, settings->addTimeCorrectionAtEnd,
        KIND_RESULT, false, &startCorrection, &figures.start);
    // Set ahead of the finish test, so a rider without a finish can still have a time correction.
    figures.timeCorrection = startCorrection;
    // The run asked for by its event falls back on the start found anew.
    if (!figures.timeCorrection && event) {
        const Entities::EntityPtr<Entities::Event> start =
            events->findStart(QVariant(), bib, resultRun, Entities::EntityPtr<Entities::Event>(), false, false);
        if (start)
            figures.timeCorrection = start->getTimeCorrection();
    }
    // Leaves the points empty; they start at 0.0 and would otherwise pass for a real zero.
    if (!figures.finish)
        return figures;
    figures.penalty = ticksOf(figures.row.PhasePenalty);
    figures.timePenalty = ticksOf(figures.row.PhaseTimePenalty);
    figures.points = ticksOf(points);
    return figures;
}

boost::optional<qint64> ShowJumpingFigures::value(char letter) const
{
    switch (letter) {
    case 'u':
        return timeCorrection;
    case 'G':
        return row.RunTime;
    case 'H':
    case 'k':
        return row.TotalTime;
    case 'h':
        // A total of 3500000 ticks with 200000 ticks of points gives 3300000.
        if (row.TotalTime)
            return *row.TotalTime - points.value_or(0);
        return boost::none;
    case 'I':
    case 'i':
        return penalty;
    case 'J':
    case 'j':
        return timePenalty;
    case 'p':
        return points;
    default:
        return boost::none;
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
