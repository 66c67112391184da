#pragma once
// A swimming program standing in for the race's in a board table: the heats'
// trials and the lane settings the swimming layouts read, as values, so a
// heat draws without a race, a worker or a pool. The pool is timed at one
// end: every swimmer is on side 0. TestLayoutGoldens::everyFixtureOpens
// holds each table's program to its race's.
//
// Thread rules: its values never change, so it answers from any thread.

#include "race/swimmingheats.h"
#include "race/swimmingtrial.h"
#include "race/timingprogram.h"

#include <QMap>

#include <boost/optional.hpp>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace BoardsTest {

struct TableSwimmingValues
{
    using SwimmingTrial = Wenlo::Vek3::UI::SwimmingTrial;

    // The trials by run of 0 to 999, a run not listed a blankTrial; none:
    // the program has no worker yet, and no trial.
    boost::optional<std::map<int, SwimmingTrial>> trials;
    // The race's run, whose trial is the current one.
    int currentRun = 1;
    int laneCount = 10;
    bool showsSideLaps = false;
    bool countsPerSide = false;
    bool countsHeatLaps = false;
    bool lanesFrom0 = false;
    bool keepsStaticRanking = false;
    // By run: the most laps any lane has swum (0 when not listed).
    QMap<int, uint> lapsDone;
    // The lanes, as (run, lane), whose side is tested.
    std::set<std::pair<int, int>> testedLanes;
};

class TableSwimmingProgram final : public Wenlo::Vek3::UI::TimingProgram, public Wenlo::Vek3::UI::SwimmingHeats
{
public:
    using SwimmingTrial = Wenlo::Vek3::UI::SwimmingTrial;
    using Values = TableSwimmingValues;

    explicit TableSwimmingProgram(Values values) : m_values(std::move(values)) {}

    // A trial of a heat nobody entered, ready to start: no lane taken.
    static SwimmingTrial blankTrial()
    {
        SwimmingTrial trial;
        trial.raceFlags = Wenlo::Vek3::UI::SWEnum::FLAG_RACE_READY;
        return trial;
    }

    void applyRaceConfiguration() override {}
    void printHeader(bool) override {}

    boost::optional<SwimmingTrial> heatTrial(int run) const override
    {
        if (!m_values.trials)
            return boost::none;
        if (!validRun(run))
            return SwimmingTrial();
        const auto listed = m_values.trials->find(run);
        return listed == m_values.trials->end() ? blankTrial() : listed->second;
    }
    SwimmingTrial currentHeatTrial() const override { return heatTrial(m_values.currentRun).value_or(SwimmingTrial()); }
    const Wenlo::Vek3::UI::SwimmingHeats *swimmingHeats() const override { return this; }

    int raceLaneCount() const override { return m_values.laneCount; }
    bool showsSideLaps() const override { return m_values.showsSideLaps; }
    bool countsPerSide() const override { return m_values.countsPerSide; }
    bool countsHeatLaps() const override { return m_values.countsHeatLaps; }
    int shownLane(int lane) const override { return lane != 0 && m_values.lanesFrom0 ? lane - 1 : lane; }
    uint printedLane(uint lane) const override { return uint(shownLane(int(lane))); }
    int laneSideOf(int, int) const override { return 0; }
    bool isLaneSideTested(int run, int lane) const override
    {
        return m_values.trials && m_values.testedLanes.count({run, lane}) > 0;
    }
    bool keepsStaticRanking() const override { return m_values.keepsStaticRanking; }
    void lapsOfRun(int run, uint *total, uint *done) const override
    {
        const bool running = m_values.trials && validRun(run);
        *total = running ? uint(heatTrial(run)->totalLaps) : 0u;
        *done = running ? m_values.lapsDone.value(run, 0) : 0u;
    }

private:
    static bool validRun(int run) { return run >= 0 && run < 1000; }

    const Values m_values;
};

} // namespace BoardsTest
