#pragma once
// Rows written straight through the engine for the timing tests, so that the
// data-access code under test never seeds its own input. Events, groups and
// bib ranges come from RaceFile.

#include <QVariant>

#include <boost/optional.hpp>

namespace DravoTest {

struct NextToSeed
{
    qint64 rowIndex = 0;
    qint64 bibNumber = 0;
    qint64 run = 1;
    qint64 logicalChannel = 0;
    boost::optional<qint64> flag;
    boost::optional<qint64> ticks;
};

struct RankingSeed
{
    qint64 bibNumber = 0;
    qint64 run = 1;
    qint64 logicalChannel = 0;
    qint64 rankingFlag = 0;
    qint64 lap = 0;
    double rankingPenalty = 0;
    qint64 rankingNetTime = 0;
    qint64 eventTime = 0;
    boost::optional<qint64> heat;
    boost::optional<qint64> rankingGroup;
};

class TimingSeed
{
public:
    static QVariant addNextTo(const QVariant &idRace, const NextToSeed &seed);
    static QVariant addRanking(const QVariant &idRankingSet, const RankingSeed &seed);
};

} // namespace DravoTest

namespace DravoTest {

// Test tables give an optional int as an int: -1 for unset.
inline boost::optional<int> unlessNegative(int value)
{
    return value < 0 ? boost::none : boost::optional<int>(value);
}

} // namespace DravoTest
