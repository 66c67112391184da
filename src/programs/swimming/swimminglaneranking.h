#pragma once
// The ranking of the lanes of one trial, worked out on a copy of the trial:
// which lanes rank, in which order, their positions and the keys of the
// lanes left out. Writing the result back into the table, the finish flags
// and whom it is handed to are the worker's (SwimmingThread::calcRanking).
//
// Lane position keys: 1 to 10 final, 11 to 20 provisional (the leader has
// not finished), above 20 not ranked.
//
// Thread rules: plain functions on values; any thread.

#include "entities/entityptr.h"
#include "entities/ranking.h"
#include "entities/vek3enum.h"
#include "race/swimmingtrial.h"

#include <QString>
#include <QVariant>

#include <array>
#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class SwimmingLaneRanking
{
public:
    using RankingList = Entities::EntityList<Entities::Ranking>;

    // The pool side of a lane: the side its swimmer stands on after the
    // higher of its two touchpad lap counters.
    static int laneSide(const SwimmingTrial &trial, int lane, bool twoSides);
    // The side on which lap count ends.
    static int lapSide(int totalLaps, uint count, bool twoSides);
    // Present, taken, neither disqualified nor retired (of the flag word).
    static bool isRankable(int laneFlags);

    struct Settings
    {
        // Every ranked lane is shown, not only those on the leading lap.
        bool staticMode = false;
        Vek3Enum::RankType rankType = Vek3Enum::ORDINAL;
        bool twoSides = false;
        uint totalLanes = 10;
        QVariant idRankingSet;
        // The displayed name of the trial's sex.
        QString sexName;
        // A net time rounded to the race's precision.
        std::function<qint64(qint64)> round;
    };

    struct Result
    {
        RankingList rows;
        std::array<uint, SwimmingTrial::LANE_ENTRIES> rank{};
        std::array<uint, SwimmingTrial::LANE_ENTRIES> place{};
        // The highest lap count that ranks.
        uint leading = 0;
        // Lanes that are out: present without a swimmer, disqualified, retired.
        int excluded = 0;
        // The lane of the first row; 0 for none.
        uint firstLane = 0;
        // The leader has completed the trial's laps.
        bool finished = false;
        // Every lane of the race is ranked or out.
        bool everyLaneDone = false;
    };

    // Throws when a touch or the start has no tick time.
    static Result rank(int run, const SwimmingTrial &trial, const Settings &settings);

    // Sets each row's "Rank" by rankType on its NetTime; with positions,
    // also fills them (position per row in list order).
    static void setPositions(RankingList &rows, Vek3Enum::RankType rankType, QVector<int> *positions = nullptr);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
