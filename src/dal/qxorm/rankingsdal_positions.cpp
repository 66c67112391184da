// RankingsDal: the ranked operations. The position of row a is one plus the
// number of rows b of the same (filtered) set that rank ahead of it; "ahead"
// is a lexicographic comparison chain built from the ranking options.

#include "rankingsdal.h"

#include "entities/vek3enum.h"

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {

const QString PARAM_ID_RANKING_SET = QStringLiteral(":idRankingSet");
const QString PARAM_LOGICAL_CHANNEL = QStringLiteral(":logicalChannel");
const QString PARAM_RANKING_GROUP = QStringLiteral(":rankingGroup");
const QString PARAM_LIMIT = QStringLiteral(":limit");
const QString PARAM_OFFSET = QStringLiteral(":offset");
const QString PARAM_BIB_NUMBER = QStringLiteral(":bibNumber");
const QString PARAM_RANKING_FLAG_NP_NA = QStringLiteral(":RankingFlag_NP_NA");
const char *const PROPERTY_RANK_NAME = "Rank";

// Every RankingFlag bit but QRANK_JG (1024) takes part in the comparisons.
const QString FLAG_MASK = QString::number(0xFFFFFBFFLL);
// QRANK_EL, QRANK_SQ, QRANK_NA, QRANK_NP and QRANK_FG.
constexpr qint64 RANKING_FLAG_NP_NA = 248;
constexpr int HEAT_LIMIT = 99;

const QString FILTERED = QStringLiteral("WITH FilteredRankings AS (SELECT * FROM Rankings WHERE idRankingSet = :idRankingSet ");
const QString FILTERED_CHANNEL = QStringLiteral(" AND LogicalChannel = :logicalChannel");
const QString FILTERED_GROUP_END = QStringLiteral(" AND RankingGroup = :rankingGroup) ");
const QString FILTERED_END = QStringLiteral(") ");
const QString COUNT_ROWS_AHEAD = QStringLiteral("SELECT (SELECT COUNT(*)+1 FROM FilteredRankings AS b ");
// DENSE counts distinct value tuples of the rows ahead. The values are
// joined with a separator (else run 1, flag 12 and run 11, flag 2 both read
// "112") and the flag is masked as in every comparison.
const QString COUNT_DISTINCT_AHEAD = QStringLiteral("SELECT (SELECT COUNT(DISTINCT %1)+1 FROM FilteredRankings AS b ");
const QString DENSE_TUPLE =
    QStringLiteral("b.Run||'|'||(b.RankingFlag & %1)||'|'||b.Lap||'|'||b.RankingPenalty").arg(FLAG_MASK);
const QString DENSE_TUPLE_NET_TIME = QStringLiteral("||'|'||b.RankingNetTime");
const QString WHERE = QStringLiteral("WHERE ");
const QString SAME_CHALLENGE_AND_RUN = QStringLiteral("a.Challenge = b.Challenge AND b.Run = a.Run AND (");
const QString HIGHER_RUN = QStringLiteral("b.Run > a.Run");
const QString HIGHER_HEAT = QStringLiteral("b.Heat > a.Heat");
const QString LOWER_FLAG = QStringLiteral("(b.RankingFlag & %1) < (a.RankingFlag & %1)").arg(FLAG_MASK);
const QString HIGHER_LAP = QStringLiteral("b.Lap > a.Lap");
const QString HIGHER_PENALTY = QStringLiteral("b.RankingPenalty > a.RankingPenalty");
const QString LOWER_PENALTY = QStringLiteral("b.RankingPenalty < a.RankingPenalty");
const QString LOWER_NET_TIME = QStringLiteral("b.RankingNetTime < a.RankingNetTime");
const QString EARLIER_EVENT = QStringLiteral("b.EventTime < a.EventTime");
const QString HIGHER_BIB = QStringLiteral("b.BibNumber > a.BibNumber");
const QString LOWER_BIB = QStringLiteral("b.BibNumber < a.BibNumber");
const QString HEATS_ABOVE_LIMIT_NET_TIME =
    QStringLiteral(" OR (%1 AND (b.Heat > %2 AND A.Heat > %2 AND b.RankingNetTime < a.RankingNetTime))");
// Rows equal in every key compared so far, in heat and in net time go by
// bib. The keys so far come from the chain, so rows of another run (byRun)
// or with another flag (masked) are never put ahead by their bib.
const QString HEATS_EQUAL_BY_BIB = QStringLiteral(
    " OR (%1 AND b.Heat = a.Heat AND b.RankingNetTime = a.RankingNetTime AND %2)");
const QString CLOSE = QStringLiteral(")");
const QString POSITION_AND_ROW = QStringLiteral(" AS Ranking, a.* FROM FilteredRankings AS a");
const QString OF_BIB = QStringLiteral(" WHERE a.BibNumber = :bibNumber ");

const QString ORDER_BY = QStringLiteral(" ORDER BY ");
const QString ORDER_RUN = QStringLiteral("Run DESC, ");
const QString ORDER_HEAT = QStringLiteral("Heat DESC, ");
const QString ORDER_CHALLENGE = QStringLiteral("Challenge, ");
const QString ORDER_FLAG = QStringLiteral("RankingFlag & %1, ").arg(FLAG_MASK);
const QString ORDER_LAP = QStringLiteral("Lap ASC, ");
const QString ORDER_PENALTY = QStringLiteral("RankingPenalty ");
const QString ORDER_DESC = QStringLiteral("DESC, ");
const QString ORDER_ASC = QStringLiteral("ASC, ");
const QString ORDER_NET_TIME = QStringLiteral("RankingNetTime ASC, ");
const QString ORDER_EVENT_TIME = QStringLiteral("EventTime ASC, ");
const QString ORDER_HIGHER_BIB_FIRST =
    QStringLiteral("CASE WHEN RankingFlag & :RankingFlag_NP_NA THEN BibNumber ELSE 0 END ASC, BibNumber DESC ");
const QString ORDER_LOWER_BIB_FIRST = QStringLiteral("BibNumber ASC ");
const QString LIMIT = QStringLiteral(" LIMIT :limit");
// SQLite has no OFFSET without LIMIT; a negative limit is no limit.
const QString NO_LIMIT = QStringLiteral(" LIMIT -1");
const QString OFFSET = QStringLiteral(" OFFSET :offset");

const QString MESSAGE_UNKNOWN_RANK_TYPE = QStringLiteral("Unknown rank type %1");

} // namespace

QString RankingsDal::appendTieBreak(const QString &comparison, QString &equalityPrefix)
{
    QString equality = comparison;
    equality.replace(QLatin1Char('<'), QLatin1Char('=')).replace(QLatin1Char('>'), QLatin1Char('='));
    if (equalityPrefix.isEmpty()) {
        equalityPrefix = equality;
        return comparison;
    }
    const QString text = QStringLiteral(" OR (") + equalityPrefix + QStringLiteral(" AND ") + comparison + CLOSE;
    equalityPrefix += QStringLiteral(" AND ") + equality;
    return text;
}

QString RankingsDal::buildRankQuery(const RankOptions &options)
{
    QString sql = FILTERED;
    if (options.logicalChannel)
        sql += FILTERED_CHANNEL;
    sql += options.rankingGroup ? FILTERED_GROUP_END : FILTERED_END;

    switch (options.rankType) {
    case UI::Vek3Enum::ORDINAL:
    case UI::Vek3Enum::COMPETITION:
        sql += COUNT_ROWS_AHEAD;
        break;
    case UI::Vek3Enum::DENSE:
        sql += COUNT_DISTINCT_AHEAD.arg(options.withoutNetTime ? DENSE_TUPLE : DENSE_TUPLE + DENSE_TUPLE_NET_TIME);
        break;
    default:
        throw Exceptions::WenloDataException<Entities::Ranking>(MESSAGE_UNKNOWN_RANK_TYPE.arg(options.rankType),
                                                                nullptr, RankingPtr());
    }

    sql += WHERE;
    QString equalityPrefix;
    if (options.byChallenge) {
        sql += SAME_CHALLENGE_AND_RUN;
    } else {
        if (options.byRun)
            sql += appendTieBreak(HIGHER_RUN, equalityPrefix);
        if (options.byHeat)
            sql += appendTieBreak(HIGHER_HEAT, equalityPrefix);
    }
    sql += appendTieBreak(LOWER_FLAG, equalityPrefix);
    if (options.byLap)
        sql += appendTieBreak(HIGHER_LAP, equalityPrefix);
    sql += appendTieBreak(options.penaltyDescending ? HIGHER_PENALTY : LOWER_PENALTY, equalityPrefix);

    if (!options.withoutNetTime) {
        if (options.heatsAbove99) {
            // Net times decide only between heats above 99; the bib decides
            // for every rank type, the event time never.
            sql += HEATS_ABOVE_LIMIT_NET_TIME.arg(equalityPrefix).arg(HEAT_LIMIT);
            sql += HEATS_EQUAL_BY_BIB.arg(equalityPrefix, options.higherBibFirst ? HIGHER_BIB : LOWER_BIB);
        } else {
            sql += appendTieBreak(LOWER_NET_TIME, equalityPrefix);
            if (options.rankType == UI::Vek3Enum::ORDINAL) {
                if (options.arrivalOrderTieBreak)
                    sql += appendTieBreak(EARLIER_EVENT, equalityPrefix);
                sql += appendTieBreak(options.higherBibFirst ? HIGHER_BIB : LOWER_BIB, equalityPrefix);
            }
        }
    }

    if (options.byChallenge)
        sql += CLOSE;
    sql += CLOSE + POSITION_AND_ROW;
    return sql;
}

QString RankingsDal::listOrder(const RankOptions &options)
{
    QString sql = ORDER_BY;
    if (options.byRun)
        sql += ORDER_RUN;
    if (options.byHeat)
        sql += ORDER_HEAT;
    if (options.byChallenge)
        sql += ORDER_CHALLENGE;
    sql += ORDER_FLAG;
    if (options.byLap)
        sql += ORDER_LAP;
    sql += ORDER_PENALTY + (options.penaltyDescending ? ORDER_DESC : ORDER_ASC);
    if (!options.withoutNetTime) {
        sql += ORDER_NET_TIME;
        if (options.arrivalOrderTieBreak)
            sql += ORDER_EVENT_TIME;
    } else {
        sql += ORDER_EVENT_TIME;
    }
    sql += options.higherBibFirst ? ORDER_HIGHER_BIB_FIRST : ORDER_LOWER_BIB_FIRST;
    return sql;
}

Orm::Query RankingsDal::rankStatement(const QString &sql, const RankOptions &options)
{
    Orm::Query query(sql);
    query.bind(PARAM_ID_RANKING_SET, options.idRankingSet);
    if (options.logicalChannel)
        query.bind(PARAM_LOGICAL_CHANNEL, *options.logicalChannel);
    if (options.rankingGroup)
        query.bind(PARAM_RANKING_GROUP, *options.rankingGroup);
    if (options.higherBibFirst)
        query.bind(PARAM_RANKING_FLAG_NP_NA, RANKING_FLAG_NP_NA);
    return query;
}

Orm::Query RankingsDal::queryRank(const RankOptions &options, const boost::optional<int> &limit,
                                  const boost::optional<int> &offset)
{
    QString sql = buildRankQuery(options) + listOrder(options);
    if (limit)
        sql += LIMIT;
    else if (offset)
        sql += NO_LIMIT;
    if (offset)
        sql += OFFSET;
    Orm::Query query = rankStatement(sql, options);
    if (limit)
        query.bind(PARAM_LIMIT, *limit);
    if (offset)
        query.bind(PARAM_OFFSET, *offset);
    translateSqlError([&] { Orm::callQuery(query); });
    return query;
}

RankingsDal::RankingPtr RankingsDal::rankingFromRow(const Orm::Query &result, int row)
{
    const auto ranking = std::make_shared<Rankings>();
    Orm::readRow(*ranking, result, row);
    return toEntity(ranking);
}

QMultiMap<int, RankingsDal::RankingPtr> RankingsDal::listRank(
    int rankType, const QVariant &idRankingSet, const boost::optional<int> &logicalChannel,
    const boost::optional<int> &rankingGroup, bool penaltyDescending, bool higherBibFirst, bool arrivalOrderTieBreak,
    const boost::optional<int> &limit, const boost::optional<int> &offset, bool byRun, bool byHeat, bool byLap,
    bool byChallenge, bool withoutNetTime, bool heatsAbove99)
{
    const RankOptions options{rankType, idRankingSet, logicalChannel, rankingGroup, penaltyDescending,
                              higherBibFirst, arrivalOrderTieBreak, byRun, byHeat, byLap, byChallenge,
                              withoutNetTime, heatsAbove99};
    const Orm::Query result = queryRank(options, limit, offset);
    // A new value goes in front of the values of its key: walking from the
    // last row keeps the list order within a position.
    QMultiMap<int, RankingPtr> ranked;
    for (int row = result.rowCount() - 1; row >= 0; --row)
        ranked.insert(result.value(row, 0).toInt(), rankingFromRow(result, row));
    return ranked;
}

RankingsDal::RankingList RankingsDal::listRankAsList(
    int rankType, const QVariant &idRankingSet, const boost::optional<int> &logicalChannel,
    const boost::optional<int> &rankingGroup, bool penaltyDescending, bool higherBibFirst, bool arrivalOrderTieBreak,
    const boost::optional<int> &limit, const boost::optional<int> &offset, bool byRun, bool byHeat, bool byLap,
    bool byChallenge, bool withoutNetTime, bool heatsAbove99)
{
    const RankOptions options{rankType, idRankingSet, logicalChannel, rankingGroup, penaltyDescending,
                              higherBibFirst, arrivalOrderTieBreak, byRun, byHeat, byLap, byChallenge,
                              withoutNetTime, heatsAbove99};
    const Orm::Query result = queryRank(options, limit, offset);
    RankingList ranked;
    ranked.reserve(result.rowCount());
    for (int row = 0; row < result.rowCount(); ++row) {
        const RankingPtr ranking = rankingFromRow(result, row);
        ranking->setProperty(PROPERTY_RANK_NAME, result.value(row, 0).toInt());
        ranked.append(ranking);
    }
    return ranked;
}

int RankingsDal::listRankBib(int rankType, const QVariant &idRankingSet, const boost::optional<int> &logicalChannel,
                             const boost::optional<int> &rankingGroup, bool penaltyDescending, bool higherBibFirst,
                             bool arrivalOrderTieBreak, bool byRun, bool byHeat, bool byLap, bool byChallenge,
                             bool withoutNetTime, bool heatsAbove99, int bibNumber)
{
    const RankOptions options{rankType, idRankingSet, logicalChannel, rankingGroup, penaltyDescending,
                              higherBibFirst, arrivalOrderTieBreak, byRun, byHeat, byLap, byChallenge,
                              withoutNetTime, heatsAbove99};
    Orm::Query query = rankStatement(buildRankQuery(options) + OF_BIB, options);
    query.bind(PARAM_BIB_NUMBER, bibNumber);
    return translateSqlError([&] {
        Orm::callQuery(query);
        return query.value(0, 0).toInt();
    });
}

RankingsDal::RankingPtr RankingsDal::getElementAt(int rankType, const QVariant &idRankingSet,
                                                  const boost::optional<int> &logicalChannel,
                                                  const boost::optional<int> &rankingGroup, bool penaltyDescending,
                                                  bool higherBibFirst, bool arrivalOrderTieBreak, bool byRun,
                                                  bool byHeat, bool byLap, bool byChallenge, bool withoutNetTime,
                                                  bool heatsAbove99, int offset)
{
    const RankOptions options{rankType, idRankingSet, logicalChannel, rankingGroup, penaltyDescending,
                              higherBibFirst, arrivalOrderTieBreak, byRun, byHeat, byLap, byChallenge,
                              withoutNetTime, heatsAbove99};
    // The row at offset of the ranked list: the list's own order.
    const Orm::Query result = queryRank(options, 1, offset);
    return result.rowCount() > 0 ? rankingFromRow(result, 0) : RankingPtr();
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
