#pragma once
// A single-start program a board table stands in for the race's: whether it
// ranks laps and takes the last laps, from values, without a race.

#include "race/timingprogram.h"

namespace BoardsTest {

class TableSingleStartProgram final : public Wenlo::Vek3::UI::TimingProgram
{
public:
    // The real-time ranking ranks the laps, and the boards show lap ranks.
    bool rankLaps = false;
    bool lastLaps = false;

    void applyRaceConfiguration() override {}
    void printHeader(bool) override {}
    bool showsRankLap(StartCode) const override { return rankLaps; }
    bool ranksLaps() const override { return rankLaps; }
    bool takesLastLaps() const override { return lastLaps; }
    bool timesSingleStarts() const override { return true; }
};

} // namespace BoardsTest
