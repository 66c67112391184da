#pragma once
// A single-start program a board table stands in for the race's: whether it
// ranks laps, from a value, without a race.

#include "race/timingprogram.h"

namespace BoardsTest {

class TableSingleStartProgram final : public Wenlo::Vek3::UI::TimingProgram
{
public:
    // The ranking ranks the laps of whoever is on course, and the boards
    // show lap ranks.
    bool rankLaps = false;

    void applyRaceConfiguration() override {}
    void printHeader(bool) override {}
    bool showsRankLap(StartCode) const override { return rankLaps; }
    bool ranksLaps() const override { return rankLaps; }
};

} // namespace BoardsTest
