#pragma once

#include "dal/qxorm/basedal.h"
#include "dal/rankingsdal.h"
#include "entities/ranking.h"
#include "ormtables/rankings.h"
#include "dal/qxorm/rankchain.h"
#include "dal/qxorm/rankpositions.h"

#include <QString>
#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// Compiled once, in rankingsdal.cpp.
extern template class BaseDal<Entities::Ranking, Entities::EntityList<Entities::Ranking>, QVariant, Rankings>;

// Table Rankings. Listed by idRankingSet, LogicalChannel, RankingGroup.
// rankingsdal.cpp holds the plain row operations, rankingsdal_positions.cpp
// the ranked ones. A position is one plus the rows ahead (rankchain.h): a
// ranked list reads the set once in list order and places every row in one
// pass (rankpositions.h); a list relisted after a few bibs changed reads
// only their rows and puts them in place by the list's order
// (ranklistorder.h); one bib's position is counted by the database in the
// index ranges of the rows ahead of it.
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
    void storeRankingSet(const QVariant &idRankingSet, const RankingList &rows) override;
    int maxLogicalChannel(const QVariant &idRankingSet, const boost::optional<int> &rankingGroup) override;
    QVector<int> getLogicalChannelList(const QVariant &idRankingSet,
                                       const boost::optional<int> &rankingGroup) override;
    Dal::RelistedRanking relistRanking(int rankType, const QVariant &idRankingSet,
                                       const boost::optional<int> &logicalChannel,
                                       const boost::optional<int> &rankingGroup, bool penaltyDescending,
                                       bool higherBibFirst, bool arrivalOrderTieBreak, bool byRun, bool byHeat,
                                       bool byLap, bool byChallenge, bool withoutNetTime, bool heatsAbove99,
                                       Dal::RelistedRanking previous, const QSet<int> &bibNumbers,
                                       const QHash<int, RankingList> &knownRows) override;
    RankingList listBibRows(const QVariant &idRankingSet, int bibNumber) override;

    // Column by column through the members: a set of thousands of rows is
    // converted on every ranking cycle.
    std::shared_ptr<Rankings> toOrm(RankingPtr entity) override;
    RankingPtr toEntity(std::shared_ptr<Rankings> row) override;

private:
    // The rows of a page of the ranked list, every column, in list order,
    // and the position of each.
    struct RankedRows
    {
        Orm::Query rows;
        QVector<int> positions;
    };

    // The ORDER BY of the ranked list.
    static QString listOrder(const RankOptions &options);
    // sql with the binds of the options: the set, the channel and group when
    // given, ":RankingFlag_NP_NA" when the list order names it.
    static Orm::Query rankStatement(const QString &sql, const RankOptions &options);
    // The position pass over every row of the set, whatever the page, and
    // the rows of the page that limit and offset (as SQLite reads them)
    // choose: one ordered read for the whole list, else a read of the
    // chain's columns and one of the page.
    static RankedRows queryRank(const RankOptions &options, const boost::optional<int> &limit,
                                const boost::optional<int> &offset);
    // The rows of one bib (":bibNumber") in list order, read through the
    // bib index.
    static QString bibRowsQuery(const RankOptions &options);
    // The position of the bib's first row in list order: one plus the rows
    // ahead of it, counted in the indexed ranges of the comparison chain.
    static QString bibPositionQuery(const RankOptions &options);
    // The rows of the set (":idRankingSet"), read through index when given:
    // the table's columns by name, for a statement that selects "*" is
    // checked against the schema at every run, and a finish runs these.
    static QString selectSetRows(const QString &index = QString());
    // Where each column of the table stands in result (-1: absent), looked
    // up once for all its rows.
    static QVector<int> resultColumns(const Orm::Query &result);
    // A result row as a table row, by the columns of resultColumns.
    static void readRanking(Rankings &ranking, const Orm::Query &result, int row, const QVector<int> &columns);
    // A result row as an entity.
    RankingPtr rankingFromRow(const Orm::Query &result, int row, const QVector<int> &columns);
    // The columns of an entity that the chain and the list order read.
    static RankRow rankRowOf(const Entities::Ranking &ranking);
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
