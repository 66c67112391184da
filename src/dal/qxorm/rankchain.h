#pragma once
// What "row b ranks ahead of row a" means for one set of ranking options:
// one description that both the whole-list pass (rankpositions.h) and the
// single-bib statement (rankingsdal_positions.cpp) follow.
//
// b is ahead of a when the guard holds (byChallenge: the same, set Challenge
// and the same Run) and either the keys decide for b (the first key in which
// the two differ is better in b), or, with the heats-above-99 tail, every key
// is equal and then
//   - both heats are above 99 and b's net time is lower, or
//   - both are in the same heat, their net times are equal and b's bib is
//     the better one (the higher with higherBibFirst, else the lower).
// A comparison with an unset Heat or Challenge never holds, as in SQL.
//
// The position of a is one plus the number of rows ahead of it; for DENSE,
// one plus the number of distinct tuples (Run, masked RankingFlag, Lap,
// RankingPenalty and, unless withoutNetTime, RankingNetTime) among them.

#include <QVariant>
#include <QVector>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// The ranking options of one request (see Dal::RankingsDal).
struct RankOptions
{
    int rankType = 0;
    QVariant idRankingSet;
    boost::optional<int> logicalChannel;
    boost::optional<int> rankingGroup;
    bool penaltyDescending = false;
    bool higherBibFirst = false;
    bool arrivalOrderTieBreak = false;
    bool byRun = false;
    bool byHeat = false;
    bool byLap = false;
    bool byChallenge = false;
    bool withoutNetTime = false;
    bool heatsAbove99 = false;
};

// The RankingFlag bits that take part in every comparison and in the order:
// all but QRANK_JG (1024).
constexpr qint64 RANKING_FLAG_MASK = 0xFFFFFBFFLL;
// QRANK_EL, QRANK_SQ, QRANK_NA, QRANK_NP and QRANK_FG: with the higher bib
// first, rows with one of them keep the lower bib first.
constexpr qint64 RANKING_FLAG_NP_NA = 248;
// Net times decide between two rows of the tail only above this heat.
constexpr qint64 HEAT_LIMIT = 99;

enum class RankColumn { Run, Heat, RankingFlag, Lap, RankingPenalty, RankingNetTime, EventTime, BibNumber };

struct RankKey
{
    RankColumn column;
    // A higher value ranks ahead (else a lower one).
    bool higherAhead;
};

struct RankChain
{
    bool sameChallengeAndRun = false;
    QVector<RankKey> keys;
    bool heatsAbove99Tail = false;
    bool higherBibFirst = false;
    bool dense = false;
    bool denseNetTime = true;

    // Throws WenloDataException<Ranking> "Unknown rank type N" for a rank
    // type other than ORDINAL, COMPETITION and DENSE.
    static RankChain fromOptions(const RankOptions &options);
    static void checkRankType(int rankType);

    bool hasKey(RankColumn column) const;
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
