#pragma once
// Rows written straight through the engine for the timing tests, so that the
// data-access code under test never seeds its own input.

#include <QVariant>

#include <boost/optional.hpp>

namespace DravoTest {

struct EventSeed
{
    qint64 rowIndex = 0;
    qint64 bibNumber = 0;
    qint64 run = 1;
    qint64 logicalChannel = 0;
    qint64 flag = 0;
    boost::optional<qint64> ticks;
    boost::optional<qint64> aux;
};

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
    static QVariant addEvent(const QVariant &idRace, const EventSeed &seed);
    static QVariant addNextTo(const QVariant &idRace, const NextToSeed &seed);
    // A group of the race (its start event carries groupIndex + 1 as bib)
    // with one bib range.
    static QVariant addGroup(const QVariant &idRace, qint64 run, qint64 groupIndex, qint64 bibFrom, qint64 bibTo);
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
