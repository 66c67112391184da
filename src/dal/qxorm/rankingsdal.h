#pragma once

#include "dal/qxorm/basedal.h"
#include "dal/rankingsdal.h"
#include "entities/ranking.h"
#include "ormtables/rankings.h"

#include <QString>
#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// Compiled once, in rankingsdal.cpp.
extern template class BaseDal<Entities::Ranking, Entities::EntityList<Entities::Ranking>, QVariant, Rankings>;

// Table Rankings. Listed by idRankingSet, LogicalChannel, RankingGroup.
// rankingsdal.cpp holds the plain row operations, rankingsdal_positions.cpp
// the ranked ones: the database counts, for every row a of the set, the rows
// b that rank ahead of it, in one statement per request.
class RankingsDal : public BaseDal<Entities::Ranking, Entities::EntityList<Entities::Ranking>, QVariant, Rankings>,
                    public Dal::RankingsDal
{
public:
    RankingsDal() = default;
    ~RankingsDal() override;

    void addDefaultOrder(Orm::Query &query) override;

    RankingList listByRankingSet(const QVariant &idRankingSet) override;
    void removeByRankingSet(const QVariant &idRankingSet) override;
    long count(const QVariant &idRankingSet, const boost::optional<int> &logicalChannel,
               const boost::optional<int> &rankingGroup) override;
    RankingPtr getElement(const QVariant &idRankingSet, int bibNumber, const boost::optional<int> &run,
                          const boost::optional<int> &logicalChannel, const boost::optional<int> &rankingGroup) override;
    void removeElement(const QVariant &idRankingSet, int bibNumber, const boost::optional<int> &run,
                       const boost::optional<int> &logicalChannel) override;
    QMultiMap<int, RankingPtr> listRank(int rankType, const QVariant &idRankingSet,
                                        const boost::optional<int> &logicalChannel,
                                        const boost::optional<int> &rankingGroup, bool penaltyDescending,
                                        bool higherBibFirst, bool arrivalOrderTieBreak,
                                        const boost::optional<int> &limit, const boost::optional<int> &offset,
                                        bool byRun, bool byHeat, bool byLap, bool byChallenge, bool withoutNetTime,
                                        bool heatsAbove99) override;
    RankingList listRankAsList(int rankType, const QVariant &idRankingSet, const boost::optional<int> &logicalChannel,
                               const boost::optional<int> &rankingGroup, bool penaltyDescending, bool higherBibFirst,
                               bool arrivalOrderTieBreak, const boost::optional<int> &limit,
                               const boost::optional<int> &offset, bool byRun, bool byHeat, bool byLap,
                               bool byChallenge, bool withoutNetTime, bool heatsAbove99) override;
    int listRankBib(int rankType, const QVariant &idRankingSet, const boost::optional<int> &logicalChannel,
                    const boost::optional<int> &rankingGroup, bool penaltyDescending, bool higherBibFirst,
                    bool arrivalOrderTieBreak, bool byRun, bool byHeat, bool byLap, bool byChallenge,
                    bool withoutNetTime, bool heatsAbove99, int bibNumber) override;
    RankingPtr getElementAt(int rankType, const QVariant &idRankingSet, const boost::optional<int> &logicalChannel,
                            const boost::optional<int> &rankingGroup, bool penaltyDescending, bool higherBibFirst,
                            bool arrivalOrderTieBreak, bool byRun, bool byHeat, bool byLap, bool byChallenge,
                            bool withoutNetTime, bool heatsAbove99, int offset) override;
    void clearRankingSet(const QVariant &idRankingSet) override;
    int maxLogicalChannel(const QVariant &idRankingSet, const boost::optional<int> &rankingGroup) override;
    QVector<int> getLogicalChannelList(const QVariant &idRankingSet,
                                       const boost::optional<int> &rankingGroup) override;

private:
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

    // The position statement: column "Ranking" (the position), then every
    // column of the row. Throws WenloDataException for an unknown rank type.
    static QString buildRankQuery(const RankOptions &options);
    // One step of the lexicographic comparison of b with a: comparison
    // itself, or "OR (<all earlier equal> AND comparison)".
    static QString appendTieBreak(const QString &comparison, QString &equalityPrefix);
    // The ORDER BY of the ranked list.
    static QString listOrder(const RankOptions &options);
    // The position statement with its binds, ":RankingFlag_NP_NA" (named by
    // the higher-bib-first list order) included; a bind the text does not
    // name is left out when it runs.
    static Orm::Query rankStatement(const QString &sql, const RankOptions &options);
    // Runs the ranked list: rows in list order, position in column 0.
    static Orm::Query queryRank(const RankOptions &options, const boost::optional<int> &limit,
                                const boost::optional<int> &offset);
    // A result row as an entity, read by column name.
    RankingPtr rankingFromRow(const Orm::Query &result, int row);
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
