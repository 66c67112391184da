// RankingsDal: the ranked operations. What "ahead" means is the chain of
// rankchain.h; a ranked list reads the set once and places every row with
// rankPositions, one bib's position is counted by the database.

#include "rankingsdal.h"

#include "dal/qxorm/rankingsconditions.h"
#include "dal/qxorm/ranklistorder.h"
#include "dal/qxorm/rankpositions.h"
#include "database/raceindexes.h"
#include "orm/database.h"
#include "orm/readsnapshot.h"

#include <algorithm>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

using namespace RankingsConditions;

namespace {

const QString PARAM_ID_RANKING_SET = QStringLiteral(":idRankingSet");
const QString PARAM_LOGICAL_CHANNEL = QStringLiteral(":logicalChannel");
const QString PARAM_RANKING_GROUP = QStringLiteral(":rankingGroup");
const QString PARAM_BIB_NUMBER = QStringLiteral(":bibNumber");
const QString PARAM_RANKING_FLAG_NP_NA = QStringLiteral(":RankingFlag_NP_NA");

const QString FLAG_MASK = QString::number(RANKING_FLAG_MASK);

const QString SELECT_CHAIN_COLUMNS = QStringLiteral(
    "SELECT Run, Heat, Challenge, RankingFlag, Lap, RankingPenalty, RankingNetTime, EventTime, BibNumber "
    "FROM Rankings WHERE idRankingSet = :idRankingSet");
const QString PAGE = QStringLiteral(" LIMIT :limit OFFSET :offset");
const QString ROW_AT_OFFSET = QStringLiteral(" LIMIT 1 OFFSET :offset");
const QString PARAM_LIMIT = QStringLiteral(":limit");
const QString PARAM_OFFSET = QStringLiteral(":offset");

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
// Rows equal in every key keep the order they were written in, so that a
// page, the row at an offset and the row of a bib always agree.
const QString ORDER_WRITTEN = QStringLiteral(", rowid");

// The bib's row (a), then one count per step of the chain of the rows b
// ahead of it, each step a range of the position index. The indexes are
// named: without statistics the planner would take the bib index for a bib
// range, or the position index for the bib's row.
const QString BIB_ROW = QStringLiteral("WITH a AS (%1 LIMIT 1) SELECT 1%2 FROM a");
const QString ROWS_OF_SET = QStringLiteral("b.idRankingSet = :idRankingSet");
const QString ROWS_OF_CHANNEL = QStringLiteral(" AND b.LogicalChannel = :logicalChannel");
const QString ROWS_OF_GROUP = QStringLiteral(" AND b.RankingGroup = :rankingGroup");
const QString COUNT_AHEAD = QStringLiteral(" + (SELECT COUNT(*) FROM Rankings AS b INDEXED BY %1 WHERE %2 AND %3)");
const QString COUNT_DISTINCT_AHEAD = QStringLiteral(
    " + (SELECT COUNT(*) FROM (SELECT DISTINCT %1 FROM Rankings AS b INDEXED BY %2 WHERE %3 AND %4))");
// Some value when every column of the tuple is fixed by the step.
const QString ONE_TUPLE = QStringLiteral("1");
const QString SAME_CHALLENGE_AND_RUN = QStringLiteral("a.Challenge = b.Challenge AND b.Run = a.Run");
const QString HEATS_ABOVE_LIMIT = QStringLiteral("b.Heat > %1 AND a.Heat > %1").arg(HEAT_LIMIT);
const QString SAME_HEAT = QStringLiteral("b.Heat = a.Heat");
const QString AND = QStringLiteral(" AND ");

// A column of row x ("a" or "b") as the chain compares it.
QString columnOf(const QString &row, RankColumn column)
{
    switch (column) {
    case RankColumn::Run: return row + QStringLiteral(".Run");
    case RankColumn::Heat: return row + QStringLiteral(".Heat");
    case RankColumn::RankingFlag: return QStringLiteral("(%1.RankingFlag & %2)").arg(row, FLAG_MASK);
    case RankColumn::Lap: return row + QStringLiteral(".Lap");
    case RankColumn::RankingPenalty: return row + QStringLiteral(".RankingPenalty");
    case RankColumn::RankingNetTime: return row + QStringLiteral(".RankingNetTime");
    case RankColumn::EventTime: return row + QStringLiteral(".EventTime");
    case RankColumn::BibNumber: return row + QStringLiteral(".BibNumber");
    }
    return QString();
}

QString isBetter(const RankKey &key)
{
    return columnOf(QStringLiteral("b"), key.column) + (key.higherAhead ? QStringLiteral(" > ") : QStringLiteral(" < "))
        + columnOf(QStringLiteral("a"), key.column);
}

QString isEqual(RankColumn column)
{
    return columnOf(QStringLiteral("b"), column) + QStringLiteral(" = ") + columnOf(QStringLiteral("a"), column);
}

// One step of "b is ahead of a": a conjunction, and the columns it holds
// equal in a and b.
struct AheadStep
{
    QString condition;
    QVector<RankColumn> equal;
};

// The steps of the chain; no two hold for one b.
QVector<AheadStep> aheadSteps(const RankChain &chain)
{
    QStringList equal;
    QVector<RankColumn> equalColumns;
    if (chain.sameChallengeAndRun) {
        equal.append(SAME_CHALLENGE_AND_RUN);
        equalColumns.append(RankColumn::Run);
    }
    QVector<AheadStep> steps;
    for (const RankKey &key : chain.keys) {
        steps.append({(QStringList(equal) << isBetter(key)).join(AND), equalColumns});
        equal.append(isEqual(key.column));
        equalColumns.append(key.column);
    }
    if (chain.heatsAbove99Tail) {
        const RankKey lowerNetTime{RankColumn::RankingNetTime, false};
        steps.append({(QStringList(equal) << HEATS_ABOVE_LIMIT << isBetter(lowerNetTime)).join(AND), equalColumns});
        steps.append({(QStringList(equal) << SAME_HEAT << isEqual(RankColumn::RankingNetTime)
                       << isBetter({RankColumn::BibNumber, chain.higherBibFirst}))
                          .join(AND),
                      QVector<RankColumn>(equalColumns) << RankColumn::RankingNetTime});
    }
    return steps;
}

// The DENSE tuple of b without the columns a step holds equal: those are
// the same in every row of the step and count once anyway. Fewer columns
// also let the index order answer DISTINCT.
QString denseColumns(const RankChain &chain, const QVector<RankColumn> &equal)
{
    QVector<RankColumn> tuple{RankColumn::Run, RankColumn::RankingFlag, RankColumn::Lap, RankColumn::RankingPenalty};
    if (chain.denseNetTime)
        tuple.append(RankColumn::RankingNetTime);
    QStringList columns;
    for (const RankColumn column : tuple) {
        if (!equal.contains(column))
            columns.append(columnOf(QStringLiteral("b"), column));
    }
    return columns.isEmpty() ? ONE_TUPLE : columns.join(QStringLiteral(", "));
}

// select (reading Rankings) narrowed to the set, and to the channel and the
// group when given.
QString ofSet(const QString &select, const RankOptions &options)
{
    QString sql = select;
    if (options.logicalChannel)
        sql += OF_CHANNEL;
    if (options.rankingGroup)
        sql += OF_GROUP;
    return sql;
}

// The rows that ofSet keeps.
RankingsDal::RankingList rowsOfList(const RankingsDal::RankingList &rows, const RankOptions &options)
{
    RankingsDal::RankingList kept;
    for (const RankingsDal::RankingPtr &row : rows) {
        const boost::optional<qint64> group = row->getRankingGroup();
        if ((!options.logicalChannel || row->getLogicalChannel() == *options.logicalChannel)
            && (!options.rankingGroup || (group && *group == *options.rankingGroup)))
            kept.append(row);
    }
    return kept;
}

// The chain's columns of every result row, read by name.
QVector<RankRow> rankRows(const Orm::Query &result)
{
    const QStringList &names = result.columnNames();
    const int run = names.indexOf(QStringLiteral("Run"));
    const int heat = names.indexOf(QStringLiteral("Heat"));
    const int challenge = names.indexOf(QStringLiteral("Challenge"));
    const int flag = names.indexOf(QStringLiteral("RankingFlag"));
    const int lap = names.indexOf(QStringLiteral("Lap"));
    const int penalty = names.indexOf(QStringLiteral("RankingPenalty"));
    const int netTime = names.indexOf(QStringLiteral("RankingNetTime"));
    const int eventTime = names.indexOf(QStringLiteral("EventTime"));
    const int bib = names.indexOf(QStringLiteral("BibNumber"));
    auto optional = [](const QVariant &value) {
        return value.isNull() ? boost::optional<qint64>() : boost::optional<qint64>(value.toLongLong());
    };
    QVector<RankRow> rows;
    rows.reserve(result.rowCount());
    for (int r = 0; r < result.rowCount(); ++r) {
        RankRow row;
        row.run = result.value(r, run).toLongLong();
        row.heat = optional(result.value(r, heat));
        row.challenge = optional(result.value(r, challenge));
        row.rankingFlag = result.value(r, flag).toLongLong() & RANKING_FLAG_MASK;
        row.lap = result.value(r, lap).toLongLong();
        row.rankingPenalty = result.value(r, penalty).toDouble();
        row.rankingNetTime = result.value(r, netTime).toLongLong();
        row.eventTime = result.value(r, eventTime).toLongLong();
        row.bibNumber = result.value(r, bib).toLongLong();
        rows.append(row);
    }
    return rows;
}

// LIMIT and OFFSET as SQLite reads them: a negative limit is none, a
// negative offset is 0.
std::pair<int, int> page(int rowCount, const boost::optional<int> &limit, const boost::optional<int> &offset)
{
    const int first = qBound(0, offset.value_or(0), rowCount);
    const int end = (limit && *limit >= 0) ? int(qMin<qint64>(rowCount, qint64(first) + *limit)) : rowCount;
    return {first, end};
}

} // namespace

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
    return sql + ORDER_WRITTEN;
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

RankingsDal::RankedRows RankingsDal::queryRank(const RankOptions &options, const boost::optional<int> &limit,
                                               const boost::optional<int> &offset)
{
    const RankChain chain = RankChain::fromOptions(options);
    const QString order = listOrder(options);
    RankedRows ranked;
    if (!limit && offset.value_or(0) <= 0) {
        // The whole list: one read gives the chain's columns and the rows.
        ranked.rows = rankStatement(ofSet(selectSetRows(), options) + order, options);
        translateSqlError([&] { Orm::callQuery(ranked.rows); });
        ranked.positions = rankPositions(chain, rankRows(ranked.rows));
        return ranked;
    }
    // A page: the chain's columns of every row, then the page's rows alone,
    // both from one view of the database.
    return translateSqlError([&] {
        Orm::ReadSnapshot snapshot(Orm::Database::instance().database());
        Orm::Query keys = rankStatement(ofSet(SELECT_CHAIN_COLUMNS, options) + order, options);
        Orm::callQuery(keys);
        const QVector<int> positions = rankPositions(chain, rankRows(keys));
        const std::pair<int, int> rows = page(keys.rowCount(), limit, offset);
        if (rows.first < rows.second) {
            ranked.rows = rankStatement(ofSet(selectSetRows(), options) + order + PAGE, options);
            ranked.rows.bind(PARAM_LIMIT, rows.second - rows.first).bind(PARAM_OFFSET, rows.first);
            Orm::callQuery(ranked.rows);
            ranked.positions = positions.mid(rows.first, rows.second - rows.first);
        }
        snapshot.release();
        return ranked;
    });
}

QString RankingsDal::bibRowsQuery(const RankOptions &options)
{
    return ofSet(selectSetRows(QLatin1String(RANKINGS_BIB_NUMBER_INDEX)), options) + OF_BIB + listOrder(options);
}

QString RankingsDal::bibPositionQuery(const RankOptions &options)
{
    const RankChain chain = RankChain::fromOptions(options);
    const QString bibRow = bibRowsQuery(options);
    QString rowsOfSet = ROWS_OF_SET;
    if (options.logicalChannel)
        rowsOfSet += ROWS_OF_CHANNEL;
    if (options.rankingGroup)
        rowsOfSet += ROWS_OF_GROUP;

    const QString index = QLatin1String(RANKINGS_POSITION_INDEX);
    const QVector<AheadStep> steps = aheadSteps(chain);
    QString counts;
    if (!chain.dense) {
        for (const AheadStep &step : steps)
            counts += COUNT_AHEAD.arg(index, rowsOfSet, step.condition);
    } else if (!chain.hasKey(RankColumn::Heat)) {
        // Two rows of different steps differ in a value of the tuple, so the
        // distinct tuples of the steps add up.
        for (const AheadStep &step : steps)
            counts += COUNT_DISTINCT_AHEAD.arg(denseColumns(chain, step.equal), index, rowsOfSet, step.condition);
    } else {
        // Rows that differ only in the heat share a tuple across steps.
        QStringList conditions;
        // The first step holds only the guard's columns equal.
        for (const AheadStep &step : steps)
            conditions.append(step.condition);
        counts += COUNT_DISTINCT_AHEAD.arg(denseColumns(chain, steps.first().equal), index, rowsOfSet,
                                           QStringLiteral("((") + conditions.join(QStringLiteral(") OR (")) + QStringLiteral("))"));
    }
    return BIB_ROW.arg(bibRow, counts);
}

QString RankingsDal::selectSetRows(const QString &index)
{
    static const QString select = QStringLiteral("SELECT %1 FROM Rankings")
                                      .arg(Orm::Table<Rankings>::instance().columnNames().join(QLatin1String(", ")));
    const QString indexed = index.isEmpty() ? QString() : QStringLiteral(" INDEXED BY ") + index;
    return select + indexed + QStringLiteral(" WHERE idRankingSet = :idRankingSet");
}

QVector<int> RankingsDal::resultColumns(const Orm::Query &result)
{
    QVector<int> columns;
    for (const QString &name : Orm::Table<Rankings>::instance().columnNames())
        columns.append(result.columnNames().indexOf(name));
    return columns;
}

void RankingsDal::readRanking(Rankings &ranking, const Orm::Query &result, int row, const QVector<int> &columns)
{
    const Orm::Table<Rankings> &table = Orm::Table<Rankings>::instance();
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i) >= 0)
            table.setValue(ranking, i, result.value(row, columns.at(i)));
    }
}

RankingsDal::RankingPtr RankingsDal::rankingFromRow(const Orm::Query &result, int row, const QVector<int> &columns)
{
    const auto ranking = std::make_shared<Rankings>();
    readRanking(*ranking, result, row, columns);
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
    const RankedRows ranked = queryRank(options, limit, offset);
    // A new value goes in front of the values of its key: walking from the
    // last row keeps the list order within a position.
    QMultiMap<int, RankingPtr> map;
    const QVector<int> columns = resultColumns(ranked.rows);
    for (int row = ranked.rows.rowCount() - 1; row >= 0; --row)
        map.insert(ranked.positions.at(row), rankingFromRow(ranked.rows, row, columns));
    return map;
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
    const RankedRows ranked = queryRank(options, limit, offset);
    RankingList list;
    list.reserve(ranked.rows.rowCount());
    const QVector<int> columns = resultColumns(ranked.rows);
    for (int row = 0; row < ranked.rows.rowCount(); ++row) {
        const RankingPtr ranking = rankingFromRow(ranked.rows, row, columns);
        ranking->setRank(ranked.positions.at(row));
        list.append(ranking);
    }
    return list;
}

RankRow RankingsDal::rankRowOf(const Entities::Ranking &ranking)
{
    RankRow row;
    row.run = ranking.getRun();
    row.heat = ranking.getHeat();
    row.challenge = ranking.getChallenge();
    row.rankingFlag = ranking.getRankingFlag() & RANKING_FLAG_MASK;
    row.lap = ranking.getLap();
    row.rankingPenalty = ranking.getRankingPenalty();
    row.rankingNetTime = ranking.getRankingNetTime();
    row.eventTime = ranking.getEventTime();
    row.bibNumber = ranking.getBibNumber();
    return row;
}

Dal::RelistedRanking RankingsDal::relistRanking(
    int rankType, const QVariant &idRankingSet, const boost::optional<int> &logicalChannel,
    const boost::optional<int> &rankingGroup, bool penaltyDescending, bool higherBibFirst, bool arrivalOrderTieBreak,
    bool byRun, bool byHeat, bool byLap, bool byChallenge, bool withoutNetTime, bool heatsAbove99,
    Dal::RelistedRanking previous, const QSet<int> &bibNumbers, const QHash<int, RankingList> &knownRows)
{
    const RankOptions options{rankType, idRankingSet, logicalChannel, rankingGroup, penaltyDescending,
                              higherBibFirst, arrivalOrderTieBreak, byRun, byHeat, byLap, byChallenge,
                              withoutNetTime, heatsAbove99};
    const RankChain chain = RankChain::fromOptions(options);
    // Changed in place: with thousands of rows and a few bibs changed, a
    // row kept is not even read (its refcount lives beside it).
    Dal::RelistedRanking list = std::move(previous);
    list.removed.clear();
    list.inserted.clear();
    if (list.keys.size() != list.rows.size()) {
        list.keys.clear();
        list.keys.reserve(list.rows.size());
        for (const RankingPtr &ranking : qAsConst(list.rows))
            list.keys.append(rankRowOf(*ranking));
    }
    for (int i = 0; i < list.keys.size(); ++i) {
        if (bibNumbers.contains(int(list.keys.at(i).bibNumber)))
            list.removed.append(i);
    }
    for (int k = list.removed.size() - 1; k >= 0; --k) {
        const int i = list.removed.at(k);
        list.rows.removeAt(i);
        list.keys.remove(i);
    }
    // The rows of a bib come in list order: placing each after its equals
    // keeps them in it.
    const RankListOrder before(options);
    const QVector<RankRow> &keys = list.keys;
    const auto place = [&](const RankingPtr &ranking) {
        const RankRow key = rankRowOf(*ranking);
        const int at = int(std::upper_bound(keys.cbegin(), keys.cend(), key, before) - keys.cbegin());
        list.keys.insert(at, key);
        list.rows.insert(at, ranking);
        for (int &placed : list.inserted) {
            if (placed >= at)
                ++placed;
        }
        list.inserted.insert(std::lower_bound(list.inserted.begin(), list.inserted.end(), at), at);
    };
    // A bib's one row needs no place among its others, which only the file
    // (the order they were written in) can tell.
    QVector<int> unread;
    for (const int bib : bibNumbers) {
        const auto known = knownRows.constFind(bib);
        const RankingList listed = known != knownRows.cend() ? rowsOfList(*known, options) : RankingList();
        if (known == knownRows.cend() || listed.size() > 1) {
            unread.append(bib);
            continue;
        }
        for (const RankingPtr &ranking : listed)
            place(ranking->copy());
    }
    if (!unread.isEmpty()) {
        translateSqlError([&] {
            Orm::ReadSnapshot snapshot(Orm::Database::instance().database());
            for (const int bib : qAsConst(unread)) {
                Orm::Query query = rankStatement(bibRowsQuery(options), options);
                query.bind(PARAM_BIB_NUMBER, bib);
                Orm::callQuery(query);
                const QVector<int> columns = resultColumns(query);
                for (int r = 0; r < query.rowCount(); ++r)
                    place(rankingFromRow(query, r, columns));
            }
            snapshot.release();
        });
    }
    list.positions = rankPositions(chain, list.keys);
    for (const int i : qAsConst(list.inserted))
        list.rows.at(i)->setRank(list.positions.at(i));
    return list;
}

int RankingsDal::listRankBib(int rankType, const QVariant &idRankingSet, const boost::optional<int> &logicalChannel,
                             const boost::optional<int> &rankingGroup, bool penaltyDescending, bool higherBibFirst,
                             bool arrivalOrderTieBreak, bool byRun, bool byHeat, bool byLap, bool byChallenge,
                             bool withoutNetTime, bool heatsAbove99, int bibNumber)
{
    const RankOptions options{rankType, idRankingSet, logicalChannel, rankingGroup, penaltyDescending,
                              higherBibFirst, arrivalOrderTieBreak, byRun, byHeat, byLap, byChallenge,
                              withoutNetTime, heatsAbove99};
    Orm::Query query = rankStatement(bibPositionQuery(options), options);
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
    // The row at offset of the ranked list, in the list's own order; its
    // position is not asked for, so no other row is read.
    RankChain::checkRankType(rankType);
    Orm::Query query = rankStatement(ofSet(selectSetRows(), options) + listOrder(options) + ROW_AT_OFFSET, options);
    query.bind(PARAM_OFFSET, offset);
    translateSqlError([&] { Orm::callQuery(query); });
    return query.rowCount() > 0 ? rankingFromRow(query, 0, resultColumns(query)) : RankingPtr();
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
