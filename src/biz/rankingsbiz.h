/*
 * Offers one service for counting, ordering, storing and clearing the Ranking rows held under a
 * ranking set key. Single-row calls add a bib number, while the listing calls begin with a rank
 * type and carry a long run of ordering switches. The listing calls return rows under an int key,
 * as a plain list, as one int for a bib, or as a RelistedRanking built with an earlier one as
 * input.
 */
#pragma once
// The ranking sets of the open race database and their positions, computed
// by the database (the ranking options are described in dal/rankingsdal.h).
//
// Every method forwards to the data-access operation of the same name; a
// std::exception is logged under the method's name and rethrown (BaseBiz).

#include "biz/basebiz.h"
#include "dal/rankingsdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

class RankingsBiz
    : public BaseBiz<Entities::Ranking, Entities::EntityList<Entities::Ranking>, QVariant, Dal::RankingsDal>
{
public:
    RankingsBiz();

    // An int converts to a filled optional, so passing 0 asks with the value 0; boost::none is the
    // way to pass no value.
    long count(const QVariant &idRankingSet, const boost::optional<int> &logicalChannel,
               const boost::optional<int> &rankingGroup);

    // The run comes before the logical channel here and in removeElement. Both are optional ints,
    // so the compiler accepts them in exchanged order.
    Entities::EntityPtr<Entities::Ranking> getElement(const QVariant &idRankingSet, int bibNumber,
                                                      const boost::optional<int> &run,
                                                      const boost::optional<int> &logicalChannel,
                                                      const boost::optional<int> &rankingGroup);

    void removeElement(const QVariant &idRankingSet, int bibNumber, const boost::optional<int> &run,
                       const boost::optional<int> &logicalChannel);

    // A multimap lets several rows share one int key, and iteration goes by ascending key. The
    // switches are neighbouring bools that the compiler cannot tell apart, so a call must follow
    // this exact order.
    QMultiMap<int, Entities::EntityPtr<Entities::Ranking>>
    listRank(int rankType, const QVariant &idRankingSet, const boost::optional<int> &logicalChannel,
             const boost::optional<int> &rankingGroup, bool penaltyDescending, bool higherBibFirst,
             bool arrivalOrderTieBreak, const boost::optional<int> &limit, const boost::optional<int> &offset,
             bool byRun, bool byHeat, bool byLap, bool byChallenge, bool withoutNetTime, bool heatsAbove99);

    // Takes the same arguments as listRank in the same order, but the result carries no int key
    // beside the rows.
    Entities::EntityList<Entities::Ranking>
    listRankAsList(int rankType, const QVariant &idRankingSet, const boost::optional<int> &logicalChannel,
                   const boost::optional<int> &rankingGroup, bool penaltyDescending, bool higherBibFirst,
                   bool arrivalOrderTieBreak, const boost::optional<int> &limit, const boost::optional<int> &offset,
                   bool byRun, bool byHeat, bool byLap, bool byChallenge, bool withoutNetTime, bool heatsAbove99);

    // Has no limit and offset between the switches, and the bib number comes last. An int also
    // converts to bool, so an argument list copied from listRank needs care.
    int listRankBib(int rankType, const QVariant &idRankingSet, const boost::optional<int> &logicalChannel,
                    const boost::optional<int> &rankingGroup, bool penaltyDescending, bool higherBibFirst,
                    bool arrivalOrderTieBreak, bool byRun, bool byHeat, bool byLap, bool byChallenge,
                    bool withoutNetTime, bool heatsAbove99, int bibNumber);

    void clearRankingSet(const QVariant &idRankingSet);

    void storeRankingSet(const QVariant &idRankingSet, const Entities::EntityList<Entities::Ranking> &rows);

    int maxLogicalChannel(const QVariant &idRankingSet, const boost::optional<int> &rankingGroup);

    QVector<int> getLogicalChannelList(const QVariant &idRankingSet, const boost::optional<int> &rankingGroup);

    // The earlier result is taken by value, so a caller that no longer needs it can move it in.
    // The known rows are looked up by an int key, with a list of rows under each.
    Dal::RelistedRanking relistRanking(int rankType, const QVariant &idRankingSet,
                                       const boost::optional<int> &logicalChannel,
                                       const boost::optional<int> &rankingGroup, bool penaltyDescending,
                                       bool higherBibFirst, bool arrivalOrderTieBreak, bool byRun, bool byHeat,
                                       bool byLap, bool byChallenge, bool withoutNetTime, bool heatsAbove99,
                                       Dal::RelistedRanking previous, const QSet<int> &bibNumbers,
                                       const QHash<int, Entities::EntityList<Entities::Ranking>> &knownRows);

    Entities::EntityList<Entities::Ranking> listBibRows(const QVariant &idRankingSet, int bibNumber);
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
