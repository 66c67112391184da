#pragma once
// What the printer needs to know of the race's program to print its lines
// and its configuration, asked by the program type code (see
// ProgramAnswers). Each program answers in its own folder; a type with
// nothing installed (no program) answers the defaults below.

#include "race/programanswers.h"

#include <QtGlobal>
#include <QVector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class PrintProgram : public ProgramAnswers<PrintProgram>
{
public:
    // The sections of the configuration printout a program's settings fill,
    // printed in the order given.
    enum class ConfigSection {
        PsegSoftware,
        NamePrintout,
        RunForTotalTime,
        SpeedBases,
        Displayboard,
        StopwatchSettings,
        ParallelSlalomSettings,
        ShowJumpingSettings,
        DualTimerSettings,
        PcOnlineSettings,
        TrainingLightSettings,
    };

    virtual ~PrintProgram() = default;

    // The configuration printout's sections for the program; none by default.
    virtual QVector<ConfigSection> configSections() const { return {}; }
    // Event flags left out of the times computed for a run's result block.
    virtual qint64 timesLeaveOut() const { return 0; }

    // Runs above 99 are the second phase of run - 99: the lines print the
    // run and its phase.
    virtual bool runsInPhases() const { return false; }
    // Not-arrived and not-started events print their channel, not DNF or DNS.
    virtual bool printsAbsencesAsChannels() const { return false; }
    // Athletes start in groups: a group's not-started start is a group's.
    virtual bool startsInGroups() const { return false; }
    // Laps are trials ("TR" and the trial labels).
    virtual bool callsLapsTrials() const { return false; }
    // A ranking prints its penalty layout unless the program says otherwise
    // for the run.
    virtual bool printsPenaltyLayout() const { return false; }
    // Two tracks raced side by side: the starting list pairs the athletes.
    virtual bool racesTwoTracks() const { return false; }
    // A start's code on the event line is a heat's start.
    virtual bool startsHeats() const { return false; }
    // A passage without a bib is printed in full like any other.
    virtual bool printsPassagesWithoutBib() const { return false; }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
