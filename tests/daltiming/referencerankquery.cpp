/*
 * Builds the text of an SQL query that gives each row of one ranking set its position: one plus
 * the number of rows, or of distinct value tuples, ahead of it. build joins the row filter, the
 * counting subquery and a chain of comparisons; appendTieBreak words each link of that chain and
 * extends the equality prefix, so the order of the calls is the order of priority. The caller has
 * to bind idRankingSet, and logicalChannel and rankingGroup only when their options are set.
 */
#include "referencerankquery.h"

#include "entities/vek3enum.h"

using namespace Wenlo::Vek3;

namespace DravoTest {

namespace {

// All 32 bits but bit 10, 4294966271 in decimal, so flags that differ only by 1024 rank as equal.
const QString FLAG_MASK = QString::number(0xFFFFFBFFLL);
constexpr int HEAT_LIMIT = 99;

const QString FILTERED = QStringLiteral("WITH FilteredRankings AS (SELECT * FROM Rankings WHERE idRankingSet = :idRankingSet ");
const QString FILTERED_CHANNEL = QStringLiteral(" AND LogicalChannel = :logicalChannel");
const QString FILTERED_GROUP_END = QStringLiteral(" AND RankingGroup = :rankingGroup) ");
const QString FILTERED_END = QStringLiteral(") ");
const QString COUNT_ROWS_AHEAD = QStringLiteral("SELECT (SELECT COUNT(*)+1 FROM FilteredRankings AS b ");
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
const QString HEATS_EQUAL_BY_BIB = QStringLiteral(
    " OR (%1 AND b.Heat = a.Heat AND b.RankingNetTime = a.RankingNetTime AND %2)");
const QString CLOSE = QStringLiteral(")");
const QString POSITION_AND_ROW = QStringLiteral(" AS Ranking, a.* FROM FilteredRankings AS a");

} // namespace

// With "b.Run > a.Run" first, the text returns as it is and the prefix becomes "b.Run = a.Run"; a
// following "b.Lap > a.Lap" returns " OR (b.Run = a.Run AND b.Lap > a.Lap)". Each < and > is
// turned into =, so a comparison must not use <= or >=.
QString ReferenceRankQuery::appendTieBreak(const QString &comparison, QString &equalityPrefix)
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

QString ReferenceRankQuery::build(const Dal_QxORM::RankOptions &options)
{
    QString sql = FILTERED;
    if (options.logicalChannel)
        sql += FILTERED_CHANNEL;
    sql += options.rankingGroup ? FILTERED_GROUP_END : FILTERED_END;

    // Two rows tied in front give the next one position 2 with DENSE, since they form one tuple,
    // and 3 with the row count.
    if (options.rankType == UI::Vek3Enum::DENSE)
        sql += COUNT_DISTINCT_AHEAD.arg(options.withoutNetTime ? DENSE_TUPLE : DENSE_TUPLE + DENSE_TUPLE_NET_TIME);
    else
        sql += COUNT_ROWS_AHEAD;

    sql += WHERE;
    QString equalityPrefix;
    // The bracket opened here is closed near the end; AND binds tighter than OR, so without it
    // challenge and run would limit the first comparison only. byRun and byHeat have no effect in
    // this branch.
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
            sql += HEATS_ABOVE_LIMIT_NET_TIME.arg(equalityPrefix).arg(HEAT_LIMIT);
            sql += HEATS_EQUAL_BY_BIB.arg(equalityPrefix, options.higherBibFirst ? HIGHER_BIB : LOWER_BIB);
        } else {
            sql += appendTieBreak(LOWER_NET_TIME, equalityPrefix);
            // In this branch only ORDINAL goes on past equal net times; for the other rank types
            // such rows share a position.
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

} // namespace DravoTest
