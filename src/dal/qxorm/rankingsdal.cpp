#include "rankingsdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
const QString COLUMN_ID_RANKING_SET = QStringLiteral("Rankings.idRankingSet");
const QString COLUMN_BIB_NUMBER = QStringLiteral("Rankings.BibNumber");
const QString COLUMN_RUN = QStringLiteral("Rankings.Run");
const QString COLUMN_LOGICAL_CHANNEL = QStringLiteral("Rankings.LogicalChannel");
const QString COLUMN_RANKING_GROUP = QStringLiteral("Rankings.RankingGroup");

const QString PARAM_ID_RANKING_SET = QStringLiteral(":idRankingSet");
const QString PARAM_BIB_NUMBER = QStringLiteral(":bibNumber");
const QString PARAM_RUN = QStringLiteral(":run");
const QString PARAM_LOGICAL_CHANNEL = QStringLiteral(":logicalChannel");
const QString PARAM_RANKING_GROUP = QStringLiteral(":rankingGroup");

const QString SQL_REMOVE_ELEMENT =
    QStringLiteral("DELETE FROM Rankings WHERE idRankingSet = :idRankingSet AND BibNumber = :bibNumber");
const QString SQL_OF_RUN = QStringLiteral(" AND Run = :run");
const QString SQL_OF_LOGICAL_CHANNEL = QStringLiteral(" AND LogicalChannel = :logicalChannel");
const QString SQL_LOGICAL_CHANNELS =
    QStringLiteral("SELECT DISTINCT LogicalChannel FROM Rankings WHERE idRankingSet = :idRankingSet ");
const QString SQL_OF_RANKING_GROUP = QStringLiteral("AND RankingGroup = :rankingGroup ");
const QString SQL_BY_LOGICAL_CHANNEL = QStringLiteral("ORDER BY LogicalChannel");

Orm::Query ofRankingSet(const QVariant &idRankingSet)
{
    Orm::Query query;
    query.where(COLUMN_ID_RANKING_SET).isEqualTo(idRankingSet);
    return query;
}

void andWhenGiven(Orm::Query &query, const QString &column, const boost::optional<int> &value)
{
    if (value)
        query.and_(column).isEqualTo(*value);
}
} // namespace

RankingsDal::~RankingsDal() = default;

void RankingsDal::addDefaultOrder(Orm::Query &query)
{
    query.orderAsc(QStringList{COLUMN_ID_RANKING_SET, COLUMN_LOGICAL_CHANNEL, COLUMN_RANKING_GROUP});
}

RankingsDal::RankingList RankingsDal::listByRankingSet(const QVariant &idRankingSet)
{
    Orm::Query query = ofRankingSet(idRankingSet);
    addDefaultOrder(query);
    return fetchList(query, true);
}

void RankingsDal::removeByRankingSet(const QVariant &idRankingSet)
{
    translateSqlError([&] { Orm::deleteByQuery<Rankings>(ofRankingSet(idRankingSet)); });
}

long RankingsDal::count(const QVariant &idRankingSet, const boost::optional<int> &logicalChannel,
                        const boost::optional<int> &rankingGroup)
{
    Orm::Query query = ofRankingSet(idRankingSet);
    andWhenGiven(query, COLUMN_LOGICAL_CHANNEL, logicalChannel);
    andWhenGiven(query, COLUMN_RANKING_GROUP, rankingGroup);
    return translateSqlError([&] { return static_cast<long>(Orm::count<Rankings>(query)); });
}

RankingsDal::RankingPtr RankingsDal::getElement(const QVariant &idRankingSet, int bibNumber,
                                                const boost::optional<int> &run,
                                                const boost::optional<int> &logicalChannel,
                                                const boost::optional<int> &rankingGroup)
{
    Orm::Query query = ofRankingSet(idRankingSet);
    query.and_(COLUMN_BIB_NUMBER).isEqualTo(bibNumber);
    andWhenGiven(query, COLUMN_RUN, run);
    andWhenGiven(query, COLUMN_LOGICAL_CHANNEL, logicalChannel);
    andWhenGiven(query, COLUMN_RANKING_GROUP, rankingGroup);
    query.limit(1, 0);
    const RankingList rows = fetchList(query, false);
    return rows.isEmpty() ? RankingPtr() : rows.first();
}

void RankingsDal::removeElement(const QVariant &idRankingSet, int bibNumber, const boost::optional<int> &run,
                                const boost::optional<int> &logicalChannel)
{
    QString sql = SQL_REMOVE_ELEMENT;
    if (run)
        sql += SQL_OF_RUN;
    if (logicalChannel)
        sql += SQL_OF_LOGICAL_CHANNEL;
    Orm::Query query(sql);
    query.bind(PARAM_ID_RANKING_SET, idRankingSet).bind(PARAM_BIB_NUMBER, bibNumber);
    if (run)
        query.bind(PARAM_RUN, *run);
    if (logicalChannel)
        query.bind(PARAM_LOGICAL_CHANNEL, *logicalChannel);
    translateSqlError([&] { Orm::callQuery(query); });
}

void RankingsDal::clearRankingSet(const QVariant &idRankingSet)
{
    removeByRankingSet(idRankingSet);
}

int RankingsDal::maxLogicalChannel(const QVariant &idRankingSet, const boost::optional<int> &rankingGroup)
{
    Orm::Query query = ofRankingSet(idRankingSet);
    andWhenGiven(query, COLUMN_RANKING_GROUP, rankingGroup);
    query.orderDesc(COLUMN_LOGICAL_CHANNEL).limit(1, 0);
    const RankingList rows = fetchList(query, false);
    return rows.isEmpty() ? 0 : int(rows.first()->getLogicalChannel());
}

QVector<int> RankingsDal::getLogicalChannelList(const QVariant &idRankingSet, const boost::optional<int> &rankingGroup)
{
    Orm::Query query(SQL_LOGICAL_CHANNELS + (rankingGroup ? SQL_OF_RANKING_GROUP : QString()) + SQL_BY_LOGICAL_CHANNEL);
    query.bind(PARAM_ID_RANKING_SET, idRankingSet);
    if (rankingGroup)
        query.bind(PARAM_RANKING_GROUP, *rankingGroup);
    return translateSqlError([&] {
        Orm::callQuery(query);
        QVector<int> channels;
        channels.reserve(query.rowCount());
        for (int row = 0; row < query.rowCount(); ++row)
            channels.append(query.value(row, 0).toInt());
        return channels;
    });
}

template class BaseDal<Entities::Ranking, Entities::EntityList<Entities::Ranking>, QVariant, Rankings>;

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
