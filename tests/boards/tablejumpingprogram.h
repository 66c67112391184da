#pragma once
// A show-jumping program a board table stands in for the race's: it answers
// what the layouts and the table's result look-up ask of the program from
// values, without a worker or a race.

#include "race/showjumpingrun.h"
#include "race/timingprogram.h"

#include <boost/optional.hpp>

namespace BoardsTest {

class TableJumpingProgram final : public Wenlo::Vek3::UI::TimingProgram
{
public:
    // The settings of every run.
    Wenlo::Vek3::UI::ShowJumpingRun run;
    // Points for each second, begun, over the phase's maximum time.
    double pointsPerSecondOver = 1.0;
    // none: no phase timed.
    boost::optional<Wenlo::Vek3::UI::ShowJumpingPhaseTimer> phaseTimer;
    // none: nobody timed.
    boost::optional<qint64> runTime;

    void applyRaceConfiguration() override {}
    void printHeader(bool) override {}
    boost::optional<Wenlo::Vek3::UI::ShowJumpingRun> showJumpingRun(int) const override { return run; }
    // Runs from 100 on are second phases.
    double timePenaltyOf(qint64 ticks, int phaseRun) const override
    {
        constexpr qint64 TICKS_PER_SECOND = 50000;
        const qint64 maxTime = phaseRun >= 100 ? run.maxTime2 : run.maxTime;
        const qint64 over = ticks - maxTime * TICKS_PER_SECOND;
        if (maxTime == 0 || over <= 0)
            return 0.0;
        return double((over + TICKS_PER_SECOND - 1) / TICKS_PER_SECOND) * pointsPerSecondOver;
    }
    boost::optional<Wenlo::Vek3::UI::ShowJumpingPhaseTimer> jumpingPhaseTimer() const override
    {
        return phaseTimer;
    }
    boost::optional<qint64> jumpingRunTime() const override { return runTime; }
};

} // namespace BoardsTest
