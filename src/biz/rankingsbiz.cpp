/*
 * Passes ranking queries and changes to the data-access object, each wrapped in loggedCall with
 * the method's name, file and line. No ranking is computed or kept here: arguments go through
 * unchanged and results come straight back, so the rules of order and selection belong to the data
 * access. The methods do not call one another, and no order of calls is imposed between them.
 */
#include "biz/rankingsbiz.h"

#include "dal/qxorm/rankingsdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

// The concrete QxORM class is named only here; the methods below reach it through dal().
RankingsBiz::RankingsBiz()
    : BaseBiz(QSharedPointer<Dal_QxORM::RankingsDal>::create())
{
}

// An unset channel or group is handed on as unset, which is not the same as 0. Callers must not
// replace "none" by a number on the way.
long RankingsBiz::count(const QVariant &idRankingSet, const boost::optional<int> &logicalChannel,
                        const boost::optional<int> &rankingGroup)
{
    // The name is a plain literal that the compiler does not check against the method, so renaming
    // the method means changing it too. The same holds for the calls below.
    return loggedCall("Wenlo::Vek3::Biz::RankingsBiz::count", __FILE__, __LINE__,
                      [&] { return dal()->count(idRankingSet, logicalChannel, rankingGroup); });
}

Entities::EntityPtr<Entities::Ranking> RankingsBiz::getElement(const QVariant &idRankingSet, int bibNumber,
                                                               const boost::optional<int> &run,
                                                               const boost::optional<int> &logicalChannel,
                                                               const boost::optional<int> &rankingGroup)
{
    // The lambda captures the parameters by reference, which works because loggedCall needs its
    // result and so runs it before this method returns.
    return loggedCall("Wenlo::Vek3::Biz::RankingsBiz::getElement", __FILE__, __LINE__,
                      [&] { return dal()->getElement(idRankingSet, bibNumber, run, logicalChannel, rankingGroup); });
}

// Takes no ranking group, unlike getElement: a removal is described by set, bib number, run and
// channel alone.
void RankingsBiz::removeElement(const QVariant &idRankingSet, int bibNumber, const boost::optional<int> &run,
                                const boost::optional<int> &logicalChannel)
{
    loggedCall("Wenlo::Vek3::Biz::RankingsBiz::removeElement", __FILE__, __LINE__,
               [&] { dal()->removeElement(idRankingSet, bibNumber, run, logicalChannel); });
}

// The multimap can hold several rows under one int key and is walked in ascending key order.
// listRankAsList takes the same arguments and gives a plain sequence instead.
QMultiMap<int, Entities::EntityPtr<Entities::Ranking>>
RankingsBiz::listRank(int rankType, const QVariant &idRankingSet, const boost::optional<int> &logicalChannel,
                      const boost::optional<int> &rankingGroup, bool penaltyDescending, bool higherBibFirst,
                      bool arrivalOrderTieBreak, const boost::optional<int> &limit, const boost::optional<int> &offset,
                      bool byRun, bool byHeat, bool byLap, bool byChallenge, bool withoutNetTime, bool heatsAbove99)
{
    return loggedCall("Wenlo::Vek3::Biz::RankingsBiz::listRank", __FILE__, __LINE__, [&] {
        // The flags are neighbouring bools, and limit and offset share a type, so two swapped
        // arguments would still compile. Keep this order in step with the signature when adding
        // one.
        return dal()->listRank(rankType, idRankingSet, logicalChannel, rankingGroup, penaltyDescending, higherBibFirst,
                               arrivalOrderTieBreak, limit, offset, byRun, byHeat, byLap, byChallenge, withoutNetTime,
                               heatsAbove99);
    });
}

Entities::EntityList<Entities::Ranking>
RankingsBiz::listRankAsList(int rankType, const QVariant &idRankingSet, const boost::optional<int> &logicalChannel,
                            const boost::optional<int> &rankingGroup, bool penaltyDescending, bool higherBibFirst,
                            bool arrivalOrderTieBreak, const boost::optional<int> &limit,
                            const boost::optional<int> &offset, bool byRun, bool byHeat, bool byLap, bool byChallenge,
                            bool withoutNetTime, bool heatsAbove99)
{
    return loggedCall("Wenlo::Vek3::Biz::RankingsBiz::listRankAsList", __FILE__, __LINE__, [&] {
        // Has to pass the same options in the same order as listRank, or the two forms would
        // answer differently for the same request.
        return dal()->listRankAsList(rankType, idRankingSet, logicalChannel, rankingGroup, penaltyDescending,
                                     higherBibFirst, arrivalOrderTieBreak, limit, offset, byRun, byHeat, byLap,
                                     byChallenge, withoutNetTime, heatsAbove99);
    });
}

// Has no limit or offset, so a caller cannot restrict this lookup to one page of the ranking. The
// bib number comes last, after the flags.
int RankingsBiz::listRankBib(int rankType, const QVariant &idRankingSet, const boost::optional<int> &logicalChannel,
                             const boost::optional<int> &rankingGroup, bool penaltyDescending, bool higherBibFirst,
                             bool arrivalOrderTieBreak, bool byRun, bool byHeat, bool byLap, bool byChallenge,
                             bool withoutNetTime, bool heatsAbove99, int bibNumber)
{
    return loggedCall("Wenlo::Vek3::Biz::RankingsBiz::listRankBib", __FILE__, __LINE__, [&] {
        return dal()->listRankBib(rankType, idRankingSet, logicalChannel, rankingGroup, penaltyDescending,
                                  higherBibFirst, arrivalOrderTieBreak, byRun, byHeat, byLap, byChallenge,
                                  withoutNetTime, heatsAbove99, bibNumber);
    });
}

void RankingsBiz::clearRankingSet(const QVariant &idRankingSet)
{
    // The lambda returns nothing, so loggedCall is used here for a void call; a failure can reach
    // the caller only as an exception.
    loggedCall("Wenlo::Vek3::Biz::RankingsBiz::clearRankingSet", __FILE__, __LINE__,
               [&] { dal()->clearRankingSet(idRankingSet); });
}

// The set's id is given separately from the rows, and the rows are forwarded without checking them
// against it. An empty list is passed on like any other.
void RankingsBiz::storeRankingSet(const QVariant &idRankingSet, const Entities::EntityList<Entities::Ranking> &rows)
{
    loggedCall("Wenlo::Vek3::Biz::RankingsBiz::storeRankingSet", __FILE__, __LINE__,
               [&] { dal()->storeRankingSet(idRankingSet, rows); });
}

// Covers a whole set, or one group of it when rankingGroup is set; there is no channel argument,
// as the channel is the answer.
int RankingsBiz::maxLogicalChannel(const QVariant &idRankingSet, const boost::optional<int> &rankingGroup)
{
    return loggedCall("Wenlo::Vek3::Biz::RankingsBiz::maxLogicalChannel", __FILE__, __LINE__,
                      [&] { return dal()->maxLogicalChannel(idRankingSet, rankingGroup); });
}

QVector<int> RankingsBiz::getLogicalChannelList(const QVariant &idRankingSet, const boost::optional<int> &rankingGroup)
{
    return loggedCall("Wenlo::Vek3::Biz::RankingsBiz::getLogicalChannelList", __FILE__, __LINE__,
                      [&] { return dal()->getLogicalChannelList(idRankingSet, rankingGroup); });
}

// previous is taken by value so that a caller can move a large earlier result in without copying
// it. A caller that does so no longer has it if the call throws, and must then list the ranking
// anew.
Dal::RelistedRanking RankingsBiz::relistRanking(int rankType, const QVariant &idRankingSet,
                                                const boost::optional<int> &logicalChannel,
                                                const boost::optional<int> &rankingGroup, bool penaltyDescending,
                                                bool higherBibFirst, bool arrivalOrderTieBreak, bool byRun,
                                                bool byHeat, bool byLap, bool byChallenge, bool withoutNetTime,
                                                bool heatsAbove99, Dal::RelistedRanking previous,
                                                const QSet<int> &bibNumbers,
                                                const QHash<int, Entities::EntityList<Entities::Ranking>> &knownRows)
{
    return loggedCall("Wenlo::Vek3::Biz::RankingsBiz::relistRanking", __FILE__, __LINE__, [&] {
        // The move empties the parameter, so the lambda may run only once: a second run would
        // relist from a moved-from result. The bib numbers and known rows are passed by reference
        // and stay the caller's.
        return dal()->relistRanking(rankType, idRankingSet, logicalChannel, rankingGroup, penaltyDescending,
                                    higherBibFirst, arrivalOrderTieBreak, byRun, byHeat, byLap, byChallenge,
                                    withoutNetTime, heatsAbove99, std::move(previous), bibNumbers, knownRows);
    });
}

// Narrowed by set and bib number only; with no run, channel or group to choose by, the result is a
// list where getElement gives a single row.
Entities::EntityList<Entities::Ranking> RankingsBiz::listBibRows(const QVariant &idRankingSet, int bibNumber)
{
    return loggedCall("Wenlo::Vek3::Biz::RankingsBiz::listBibRows", __FILE__, __LINE__,
                      [&] { return dal()->listBibRows(idRankingSet, bibNumber); });
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
