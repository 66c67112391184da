#pragma once

#include "dal/basedal.h"
#include "dal/rankrow.h"
#include "entities/ranking.h"

#include <QHash>
#include <QMultiMap>
#include <QSet>
#include <QVariant>
#include <QVector>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace Dal {

// A whole ranked list as a relist gives it. A row that was in the list
// before comes back as it was, its "Rank" the one it was read with: its
// position now is in positions, beside it. The rows new to the list carry
// their position. Relisted from a list read whole, only rows is needed.
struct RelistedRanking
{
    Entities::EntityList<Entities::Ranking> rows;
    QVector<int> positions;
    // What the list is ordered by, row by row.
    QVector<RankRow> keys;
    // What changed from the list before: its rows that left (ascending), and
    // where the rows read now stand (ascending). Taking the first out of the
    // list before, from the last, and then putting the others in, from the
    // first, gives this list.
    QVector<int> removed;
    QVector<int> inserted;
};

// The rows of the ranking sets and their positions.
//
// The ranking options, in the order every ranked operation takes them:
// rankType (Vek3Enum::RankType: ORDINAL 0, COMPETITION 1, DENSE 2; any other
// value is refused), logicalChannel and rankingGroup (narrow the set when
// given), penaltyDescending (a higher RankingPenalty ranks ahead),
// higherBibFirst (of equal rows the higher bib ranks ahead),
// arrivalOrderTieBreak (ORDINAL: the earlier EventTime before the bib),
// byRun, byHeat, byLap (a higher run, heat, lap ranks ahead), byChallenge
// (positions counted within one challenge and run), withoutNetTime (the net
// time takes no part), heatsAbove99 (net times decide only between heats
// above 99). Keep the operations in this order: the slot order is part of
// the interface.
class RankingsDal : public virtual BaseDal<Entities::Ranking, Entities::EntityList<Entities::Ranking>, QVariant>
{
public:
    using RankingPtr = Entities::EntityPtr<Entities::Ranking>;
    using RankingList = Entities::EntityList<Entities::Ranking>;

    ~RankingsDal() override = default;

    virtual RankingList listByRankingSet(const QVariant &idRankingSet) = 0;
    virtual void removeByRankingSet(const QVariant &idRankingSet) = 0;
    virtual long count(const QVariant &idRankingSet, const boost::optional<int> &logicalChannel,
                       const boost::optional<int> &rankingGroup) = 0;
    virtual RankingPtr getElement(const QVariant &idRankingSet, int bibNumber, const boost::optional<int> &run,
                                  const boost::optional<int> &logicalChannel,
                                  const boost::optional<int> &rankingGroup) = 0;
    virtual void removeElement(const QVariant &idRankingSet, int bibNumber, const boost::optional<int> &run,
                               const boost::optional<int> &logicalChannel) = 0;
    // Position to row, in list order; tied rows share their position.
    // offset without limit skips rows and keeps the rest.
    virtual QMultiMap<int, RankingPtr> listRank(int rankType, const QVariant &idRankingSet,
                                                const boost::optional<int> &logicalChannel,
                                                const boost::optional<int> &rankingGroup, bool penaltyDescending,
                                                bool higherBibFirst, bool arrivalOrderTieBreak,
                                                const boost::optional<int> &limit, const boost::optional<int> &offset,
                                                bool byRun, bool byHeat, bool byLap, bool byChallenge,
                                                bool withoutNetTime, bool heatsAbove99) = 0;
    // The same rows as a list, each with its position in the dynamic property "Rank".
    virtual RankingList listRankAsList(int rankType, const QVariant &idRankingSet,
                                       const boost::optional<int> &logicalChannel,
                                       const boost::optional<int> &rankingGroup, bool penaltyDescending,
                                       bool higherBibFirst, bool arrivalOrderTieBreak,
                                       const boost::optional<int> &limit, const boost::optional<int> &offset,
                                       bool byRun, bool byHeat, bool byLap, bool byChallenge, bool withoutNetTime,
                                       bool heatsAbove99) = 0;
    // The bib's position (of its first row in list order when it has several);
    // 0 without a row.
    virtual int listRankBib(int rankType, const QVariant &idRankingSet, const boost::optional<int> &logicalChannel,
                            const boost::optional<int> &rankingGroup, bool penaltyDescending, bool higherBibFirst,
                            bool arrivalOrderTieBreak, bool byRun, bool byHeat, bool byLap, bool byChallenge,
                            bool withoutNetTime, bool heatsAbove99, int bibNumber) = 0;
    // The row at offset (from 0) of the ranked list, or null.
    virtual RankingPtr getElementAt(int rankType, const QVariant &idRankingSet,
                                    const boost::optional<int> &logicalChannel,
                                    const boost::optional<int> &rankingGroup, bool penaltyDescending,
                                    bool higherBibFirst, bool arrivalOrderTieBreak, bool byRun, bool byHeat,
                                    bool byLap, bool byChallenge, bool withoutNetTime, bool heatsAbove99,
                                    int offset) = 0;
    virtual void clearRankingSet(const QVariant &idRankingSet) = 0;
    // Makes the stored set hold exactly rows (their idRanking aside), in the
    // caller's transaction: a stored row of the same bib, run, channel and
    // group is kept when every column is equal and updated in place when not,
    // stored rows without a new one are deleted, the rest inserted in list
    // order. Rows that the ranked list could not order but by when they were
    // written make it replace the whole set, in list order.
    virtual void storeRankingSet(const QVariant &idRankingSet, const RankingList &rows) = 0;
    // 0 when the set (group) has no row.
    virtual int maxLogicalChannel(const QVariant &idRankingSet, const boost::optional<int> &rankingGroup) = 0;
    virtual QVector<int> getLogicalChannelList(const QVariant &idRankingSet,
                                               const boost::optional<int> &rankingGroup) = 0;
    // What listRankAsList (whole, no page) gives now, from previous, its
    // answer (or this one's) for the same options before, and the bibs whose
    // rows may have changed since: only those rows are read again, and the
    // other rows are not touched. knownRows holds, for some of those bibs,
    // every row of the bib in the set as the file holds it now (the caller
    // wrote them): a bib with at most one of them in the list is not read.
    virtual RelistedRanking relistRanking(int rankType, const QVariant &idRankingSet,
                                          const boost::optional<int> &logicalChannel,
                                          const boost::optional<int> &rankingGroup, bool penaltyDescending,
                                          bool higherBibFirst, bool arrivalOrderTieBreak, bool byRun, bool byHeat,
                                          bool byLap, bool byChallenge, bool withoutNetTime, bool heatsAbove99,
                                          RelistedRanking previous, const QSet<int> &bibNumbers,
                                          const QHash<int, RankingList> &knownRows) = 0;
    // Every row of the bib in the set, in no particular order.
    virtual RankingList listBibRows(const QVariant &idRankingSet, int bibNumber) = 0;
};

} // namespace Dal
} // namespace Vek3
} // namespace Wenlo
