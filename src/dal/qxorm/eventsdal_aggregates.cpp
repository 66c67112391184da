// EventsDal: the numbers the events model proposes, one aggregate each.
//
// nandbit: an event counts only when its Flag has none of these bits;
// andbit: only when it has all of them; 0 puts no condition. A run or bib
// of 0 stands for every run or bib: its condition is left out.

#include "eventsdal.h"

#include "eventsqueryconstants.h"

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

using namespace EventsQuery;

namespace {

const QString SELECT_NEXT_AUX = QStringLiteral("SELECT MAX(Aux) + 1 FROM Events WHERE ");
// MAX passes over NULL anyway; saying so lets the index of the aux values
// (which holds only those that are set) answer the highest one.
const QString WITH_AUX = QStringLiteral("Aux IS NOT NULL AND ");
const QString SELECT_NEXT_BIB_STARTED = QStringLiteral("SELECT MAX(BibNumber) + 1 FROM Events WHERE ");
const QString SELECT_MAX_LOGICAL_CHANNEL = QStringLiteral("SELECT MAX(LogicalChannel) FROM Events WHERE ");
// Each pair of bib and run counts once. The distinct pairs are counted
// rather than the distinct texts "bib:run": the same number, and an index
// ordered by channel, run and bib answers it without sorting.
const QString SELECT_PASSAGES =
    QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT BibNumber, Run FROM Events WHERE ");
const QString END_PASSAGES = QStringLiteral(")");
const QString OF_RUN = QStringLiteral("Run = :run AND ");
const QString OF_BIB = QStringLiteral("BibNumber = :bibNumber AND ");
const QString OF_START = QStringLiteral("LogicalChannel = 0 AND ");
const QString OF_CHANNEL = QStringLiteral("LogicalChannel = :logicalChannel AND ");
const QString WITH_BIB = QStringLiteral("BibNumber <> 0 AND ");
const QString NONE_OF_NANDBIT = QStringLiteral("(Flag & :nandbit) = 0 AND ");
const QString ALL_OF_ANDBIT = QStringLiteral("(:andbit == 0 OR ((Flag & :andbit) = :andbit)) AND ");
// Start and laps only. The second comparison repeats the last lap, so the
// stop (65535) does not count either.
const QString WITHIN_LAPS = QStringLiteral("(LogicalChannel <= %1 OR LogicalChannel = %1) AND ");
const QString OF_RACE = QStringLiteral("idRace = :idRace");

// The conditions on run and bib (when not 0) that follow the select.
QString subject(int run, int bibNumber)
{
    QString text;
    if (run != 0)
        text += OF_RUN;
    if (bibNumber != 0)
        text += OF_BIB;
    return text;
}

void bindAll(Orm::Query &query, const QVariant &idRace, int run, int bibNumber, long long nandbit, long long andbit)
{
    if (run != 0)
        query.bind(PARAM_RUN, run);
    if (bibNumber != 0)
        query.bind(PARAM_BIB_NUMBER, bibNumber);
    query.bind(PARAM_ID_RACE, idRace).bind(PARAM_NANDBIT, qint64(nandbit)).bind(PARAM_ANDBIT, qint64(andbit));
}

} // namespace

int EventsDal::getChallengeNumber(const QVariant &idRace, int run, long long nandbit, long long andbit)
{
    Orm::Query query(SELECT_NEXT_AUX + WITH_AUX + subject(run, 0) + NONE_OF_NANDBIT + ALL_OF_ANDBIT + OF_RACE);
    bindAll(query, idRace, run, 0, nandbit, andbit);
    return nextNumber(query);
}

int EventsDal::getMaxAuxValue(const QVariant &idRace, int run, int bibNumber, long long nandbit, long long andbit)
{
    Orm::Query query(SELECT_NEXT_AUX + subject(run, bibNumber) + NONE_OF_NANDBIT + ALL_OF_ANDBIT + OF_RACE);
    bindAll(query, idRace, run, bibNumber, nandbit, andbit);
    return nextNumber(query);
}

boost::optional<int> EventsDal::getMaxLogicalChannel(const QVariant &idRace, int run, int bibNumber, long long nandbit,
                                                     long long andbit)
{
    Orm::Query query(SELECT_MAX_LOGICAL_CHANNEL + subject(run, bibNumber) + NONE_OF_NANDBIT + ALL_OF_ANDBIT
                     + WITHIN_LAPS.arg(MAX_LAP_CHANNEL) + OF_RACE);
    bindAll(query, idRace, run, bibNumber, nandbit, andbit);
    const QVariant value = scalar(query);
    if (!value.isValid())
        return boost::none;
    return value.toInt();
}

int EventsDal::getMaxBibNumberStarted(const QVariant &idRace, int run, long long nandbit, long long andbit)
{
    Orm::Query query(SELECT_NEXT_BIB_STARTED + subject(run, 0) + OF_START + NONE_OF_NANDBIT + ALL_OF_ANDBIT + OF_RACE);
    bindAll(query, idRace, run, 0, nandbit, andbit);
    return nextNumber(query);
}

int EventsDal::getNumberOfPassages(const QVariant &idRace, int run, int logicalChannel, long long nandbit,
                                   long long andbit)
{
    QString sql = SELECT_PASSAGES + subject(run, 0);
    const bool ofChannel = logicalChannel != NO_LOGICAL_CHANNEL;
    if (ofChannel)
        sql += OF_CHANNEL;
    sql += NONE_OF_NANDBIT + ALL_OF_ANDBIT + WITH_BIB + OF_RACE + END_PASSAGES;
    Orm::Query query(sql);
    bindAll(query, idRace, run, 0, nandbit, andbit);
    if (ofChannel)
        query.bind(PARAM_LOGICAL_CHANNEL, logicalChannel);
    return scalar(query).toInt();
}

int EventsDal::nextNumber(Orm::Query &query)
{
    // No match gives MAX NULL, so NULL + 1 reads as 0.
    const int value = scalar(query).toInt();
    return value == 0 ? 1 : value;
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
