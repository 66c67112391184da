/*
 * Ranks the lanes of one trial and returns display rows plus two keys per lane, leaving the trial
 * itself unchanged. rank() picks candidates by the flag word and lap counter of the side
 * laneSide() gives, sorts them by laps and then net time, and builds the rows. setPositions()
 * numbers those rows afterwards, because it compares neighbours and needs their rounded times.
 * Lanes without a row get their keys last, since their numbering goes on from the row count. The
 * side rule is parity: a lap count as odd or even as the total belongs to side 0.
 */
#include "programs/swimming/swimminglaneranking.h"

#include "entities/swenum.h"
#include "entities/wenloexception.h"

#include <QUuid>

#include <algorithm>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr qint64 STOP_CHANNEL = 65535;
constexpr uint PROVISIONAL_OFFSET = 10;
constexpr uint NOT_RANKED_OFFSET = 240;
constexpr uint BEHIND_STEP = 10;
constexpr uint BEHIND_LIMIT = 10;
constexpr int RANKABLE_MASK = SWEnum::FLAG_LANE_ABITATA | SWEnum::FLAG_LANE_SQUALIFICATO | SWEnum::FLAG_LANE_RITIRATO;

bool sameParity(qint64 a, qint64 b)
{
    return (a & 1) == (b & 1);
}

// Throws rather than falling back to 0, which would turn a missing time into a false net time and
// a false order.
qint64 ticksOf(const Entities::EntityPtr<Entities::Event> &event)
{
    const boost::optional<qint64> ticks = event->getTicks();
    if (!ticks)
        throw Exceptions::WenloException(QStringLiteral("A swimming touch or start without a time"));
    return *ticks;
}

// Keeps the touch event beside the sort values, because the row later copies its index and time.
struct Candidate
{
    int lane = 0;
    uint lap = 0;
    qint64 net = 0;
    Entities::EntityPtr<Entities::Event> touch;
};

} // namespace

// Lane 0 and numbers above QMAX_CORSIE give side 0 before the lanes array is read.
int SwimmingLaneRanking::laneSide(const SwimmingTrial &trial, int lane, bool twoSides)
{
    if (!twoSides || lane < 1 || lane > SWEnum::QMAX_CORSIE)
        return 0;
    const SwimmingLane &entry = trial.lanes.at(std::size_t(lane));
    const uint highest = std::max(entry.touchpadLap[0], entry.touchpadLap[1]);
    return highest != SwimmingLane::NO_LAP && !sameParity(highest, trial.totalLaps) ? 1 : 0;
}

// The last lap has the parity of the total, so it ends on side 0. With 5 laps in all, count 4
// gives side 1 and count 5 gives side 0.
int SwimmingLaneRanking::lapSide(int totalLaps, uint count, bool twoSides)
{
    if (!twoSides || count == 0 || count == SwimmingLane::NO_LAP)
        return 0;
    return sameParity(count, totalLaps) ? 0 : 1;
}

bool SwimmingLaneRanking::isRankable(int laneFlags)
{
    // One comparison tests three bits: ABITATA must be set and the other two clear. PRESENTE is
    // outside the mask and does not affect the answer.
    return (laneFlags & RANKABLE_MASK) == SWEnum::FLAG_LANE_ABITATA;
}

SwimmingLaneRanking::Result SwimmingLaneRanking::rank(int run, const SwimmingTrial &trial, const Settings &settings)
{
    Result result;
    // A lane that ranks, with its lap count and net time; none for a lane
    // that is skipped (counted out or not).
    const auto candidateOf = [&](int lane) -> boost::optional<Candidate> {
        const int side = laneSide(trial, lane, settings.twoSides);
        const SwimmingLane &entry = trial.lanes.at(std::size_t(lane));
        const int flags = entry.laneFlags.at(std::size_t(side));
        // This lambda also adds to result.excluded, so it must run once per lane and call. A lane
        // with neither ABITATA nor PRESENTE is skipped without being counted.
        if (!(flags & SWEnum::FLAG_LANE_ABITATA)) {
            if (flags & SWEnum::FLAG_LANE_PRESENTE)
                ++result.excluded;
            return boost::none;
        }
        if (flags & (SWEnum::FLAG_LANE_SQUALIFICATO | SWEnum::FLAG_LANE_RITIRATO)) {
            ++result.excluded;
            return boost::none;
        }
        const uint lap = entry.touchpadLap.at(std::size_t(side));
        const Entities::EntityPtr<Entities::Event> &touch = entry.lastTouchpadEvent.at(std::size_t(side));
        // A lane still without a lap or a touch is neither ranked nor excluded, so it is missing
        // from the sum that decides everyLaneDone.
        if (lap == 0 || lap == SwimmingLane::NO_LAP || !trial.startEvent || !touch)
            return boost::none;
        return Candidate{lane, lap, ticksOf(touch) - ticksOf(trial.startEvent), touch};
    };

    std::vector<Candidate> ranked;
    ranked.reserve(SWEnum::QMAX_CORSIE + 1);
    // Before the first row whose lap count is higher, or equal with a net
    // time no greater: equal values keep lane order.
    const auto insertByLapAndTime = [&ranked](const Candidate &c) {
        auto at = ranked.end();
        // Walks up from the end past rows with fewer laps or a slower time. With rows at lap 4 and
        // net times 100 and 120, a lap 4 time of 110 goes between them, and another 120 goes after
        // the first one.
        while (at != ranked.begin()) {
            const Candidate &before = *(at - 1);
            if (before.lap < c.lap || (before.lap == c.lap && before.net > c.net))
                --at;
            else
                break;
        }
        ranked.insert(at, c);
    };

    if (settings.staticMode) {
        // Repeats the tests of candidateOf instead of calling it, because a second call for a lane
        // would count it twice in excluded.
        for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane) {
            const SwimmingLane &entry = trial.lanes.at(std::size_t(lane));
            const int side = laneSide(trial, lane, settings.twoSides);
            const uint lap = entry.touchpadLap.at(std::size_t(side));
            if (isRankable(entry.laneFlags.at(std::size_t(side))) && lap != 0 && lap != SwimmingLane::NO_LAP
                && trial.startEvent && entry.lastTouchpadEvent.at(std::size_t(side)))
                result.leading = std::max(result.leading, lap);
        }
        for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane) {
            if (const boost::optional<Candidate> c = candidateOf(lane))
                insertByLapAndTime(*c);
        }
    } else {
        for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane) {
            const boost::optional<Candidate> c = candidateOf(lane);
            // Only the leading lap is kept, and a higher count throws away the rows gathered so
            // far. With lanes 1 to 3 on laps 3, 4 and 3, lane 1 is entered, lane 2 clears it, and
            // lane 3 is skipped.
            if (!c || c->lap < result.leading)
                continue;
            if (c->lap > result.leading) {
                result.leading = c->lap;
                ranked.clear();
            }
            insertByLapAndTime(*c);
        }
    }

    // Without the test for an empty list, a trial with a lap total of 0 and no candidates would
    // count as finished.
    result.finished = result.leading == uint(trial.totalLaps) && !ranked.empty();
    result.everyLaneDone = result.finished && ranked.size() + std::size_t(result.excluded) == settings.totalLanes;
    const uint offset = result.finished ? 0 : PROVISIONAL_OFFSET;

    for (const Candidate &c : ranked) {
        auto row = Entities::EntityPtr<Entities::Ranking>::create();
        row->setidRanking(QUuid::createUuid().toString(QUuid::WithoutBraces));
        if (settings.idRankingSet.isValid())
            row->setidRankingSet(settings.idRankingSet);
        row->setBibNumber(c.lane);
        row->setRun(run);
        row->setFlag(0);
        row->setRankingNetTime(c.net);
        // The order comes from the exact net time, but setPositions reads this rounded one. Two
        // lanes that differ by less than the rounding can therefore share a position. Without a
        // rounding function the exact time is used.
        row->setNetTime(settings.round ? settings.round(c.net) : c.net);
        row->setLogicalChannel(STOP_CHANNEL);
        row->setLap(c.lap);
        row->setEventIndex(c.touch->getRowIndex());
        row->setEventTime(ticksOf(c.touch));
        row->setHeat(qlonglong(trial.heat));
        row->setSex(settings.sexName);
        result.rows.append(row);
    }

    QVector<int> positions;
    setPositions(result.rows, settings.rankType, &positions);
    for (int i = 0; i < result.rows.size(); ++i) {
        const int lane = ranked.at(std::size_t(i)).lane;
        if (i == 0)
            result.firstLane = uint(lane);
        // rank repeats for tied lanes, while place follows the row index and is unique. While the
        // leader is still swimming, the second row gets place 10 + 1 + 1 = 12. Both lists must
        // keep the same order, as index i is used for each.
        result.rank.at(std::size_t(lane)) = offset + uint(positions.at(i));
        result.place.at(std::size_t(lane)) = offset + uint(i) + 1;
        result.rows.at(i)->setBibNumber(trial.lanes.at(std::size_t(lane)).bibNumber);
    }

    uint k = uint(result.rows.size());
    for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane) {
        // Ranked lanes hold at least 1, so 0 marks a lane that has no row.
        if (result.rank.at(std::size_t(lane)) != 0)
            continue;
        ++k;
        const SwimmingLane &entry = trial.lanes.at(std::size_t(lane));
        const uint count = entry.touchpadLap.at(std::size_t(laneSide(trial, lane, settings.twoSides)));
        // Unsigned on purpose: a lane ahead of the leading count is not ranked.
        const uint behind = result.leading - count;
        // With 3 rows and a leading count of 4, the first lane left out has k = 4. On lap 3 it is
        // 1 behind and gets 4 + 10 * 3 = 34; with no laps it gets 4 + 240 = 244. The added 2 keeps
        // even a lane on the leading count, such as a disqualified one, above 20.
        const uint key = count != 0 && behind <= BEHIND_LIMIT ? k + BEHIND_STEP * (behind + 2) : k + NOT_RANKED_OFFSET;
        result.rank.at(std::size_t(lane)) = key;
        result.place.at(std::size_t(lane)) = key;
    }
    return result;
}

// Rows must already be in ranking order, since a tie is found only between neighbours. Net times
// 50, 50, 60 give 1, 2, 3 for ORDINAL, 1, 1, 3 for COMPETITION and 1, 1, 2 for other types.
// Positions are appended, so the vector should arrive empty.
void SwimmingLaneRanking::setPositions(RankingList &rows, Vek3Enum::RankType rankType, QVector<int> *positions)
{
    qint64 previous = -1;
    int position = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const Entities::EntityPtr<Entities::Ranking> &row = rows.at(i);
        const qint64 net = row->getNetTime();
        if (net == previous) {
            if (rankType == Vek3Enum::ORDINAL)
                ++position;
        } else {
            previous = net;
            if (rankType == Vek3Enum::COMPETITION)
                position = i + 1;
            else
                ++position;
        }
        row->setRank(position);
        if (positions)
            positions->append(position);
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
