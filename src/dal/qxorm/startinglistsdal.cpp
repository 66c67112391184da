/*
 * Reads and changes the starting lists of a race, and works out which athlete is to start next.
 * Ordinary lookups build an Orm::Query and fetch through BaseDal, while the frequent listing and
 * the next-start search use SQL text of their own. Whether somebody has started is not stored in
 * the list: it is derived from the Events table by hasValidStart, which the listings and the
 * next-start search share. Statements run inside translateSqlError or through BaseDal's fetchList.
 */
#include "startinglistsdal.h"

#include "dal/qxorm/athletecopymap.h"
#include "dal/qxorm/columnread.h"
#include "dal/qxorm/eventsqueryconstants.h"
#include "dal/qxorm/racerowcopy.h"
#include "dal/qxorm/sharedparent.h"
#include "entities/athlete.h"
#include "entities/race.h"
#include "orm/datetimetext.h"
#include "orm/keylist.h"
#include "ormtables/athletes.h"
#include "ormtables/races.h"

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

using Entities::StartingList;

namespace {
const QString COLUMN_ID_STARTING_LIST = QStringLiteral("StartingLists.idStartingList");
const QString COLUMN_ID_RACE = QStringLiteral("StartingLists.idRace");
const QString COLUMN_ID_ATHLETE = QStringLiteral("StartingLists.idAthlete");
const QString COLUMN_BIB_NUMBER = QStringLiteral("StartingLists.BibNumber");
const QString COLUMN_RUN = QStringLiteral("StartingLists.Run");
const QString COLUMN_HEAT = QStringLiteral("StartingLists.Heat");
const QString COLUMN_LANE = QStringLiteral("StartingLists.Lane");
const QString COLUMN_ROW_INDEX = QStringLiteral("StartingLists.RowIndex");
const QString COLUMN_REFERENCE = QStringLiteral("StartingLists.Reference");
const QString PARAM_ID_RACE = QStringLiteral(":idRace");
const QString PARAM_RUN = QStringLiteral(":Run");

const QString SQL_MAX_ROW_INDEX = QStringLiteral("SELECT MAX(RowIndex) FROM StartingLists WHERE idRace=:idRace AND Run=:Run");
const QString SQL_SHIFT_ROW_INDEXES = QStringLiteral(
    "UPDATE StartingLists SET RowIndex = RowIndex + 1 WHERE idStartingList IN (SELECT value FROM json_each(:keys))");
const QString SQL_COUNT_BY_RUN = QStringLiteral("SELECT COUNT(RowIndex) FROM StartingLists WHERE idRace=:idRace AND Run=:Run");

// Both factors describe the same tick, 1000 * 50 = 50000, and must change together:
// nextAutoStartSql sorts values made with either of them in one column.
constexpr qint64 TICKS_PER_SECOND = 50000;
constexpr qint64 TICKS_PER_MILLISECOND = 50;

// The valid-start test of an Events row (start channel, no invalidating flag).
QString validStartCondition()
{
    // The text starts with AND, so it can only follow another condition on Events. It serves
    // inside the EXISTS test and in the ON clause of a join. The flag test rejects an event as
    // soon as one bit of the mask is set.
    return QStringLiteral(" AND Events.LogicalChannel = %1 AND (Events.Flag & %2) = 0")
        .arg(EventsQuery::START_CHANNEL)
        .arg(EventsQuery::INVALID_PASSAGE_MASK);
}

// Whether the bib in column bibColumn of the starting-list row has a valid
// start in the row's run.
QString hasValidStart(const QString &bibColumn)
{
    // The column name is filled in before the start condition is appended, as that part has filled
    // its own placeholders already. A row whose bib is NULL equals no event, so EXISTS is false
    // and the row counts as not started.
    return QStringLiteral("EXISTS (SELECT * FROM Events WHERE Events.idRace = StartingLists.idRace"
                          " AND Events.BibNumber = %1 AND Events.Run = StartingLists.Run")
               .arg(bibColumn)
        + validStartCondition() + QLatin1Char(')');
}

// The joined reference start plus the gap's whole seconds, in ticks; NULL
// without a reference start.
QString referenceDueTicks()
{
    // The gap is stored as a date and time counted from 1970-01-01, and strftime('%s') drops
    // fractions of a second. A gap of 1970-01-01 00:00:30 gives 30 * 50000 = 1500000 ticks, added
    // to the ticks of the reference's start.
    return QStringLiteral("Events.Ticks + (strftime('%s', StartingLists.Gap) - strftime('%s','1970-01-01 00:00:00')) * %1")
        .arg(TICKS_PER_SECOND);
}

// The start time (stored as local wall-clock text) in ticks, to the millisecond.
QString fixedDueTicks()
{
    // 2440587.5 is the Julian day of 1970-01-01 00:00, and 86400000 the milliseconds of a day.
    // Julian days are floating-point values, so the result is rounded before the cast, which alone
    // would cut 1499.99 down to 1499. A time 1.5 seconds after the epoch gives 1500 * 50 = 75000
    // ticks.
    return QStringLiteral("CAST(ROUND((julianday(StartingLists.StartTime) - 2440587.5) * 86400000) AS INTEGER) * %1")
        .arg(TICKS_PER_MILLISECOND);
}

// Builds one statement over two kinds of rows not yet started: those with a fixed start time, and
// those due a gap after the start of a reference bib. The LEFT JOIN keeps fixed rows that have no
// started reference, which is why the start condition stands in ON and not in WHERE. Gap rows must
// have a started reference, since without one DueTicks would be NULL, and SQLite sorts NULL first.
// If the reference has several valid starts, the earliest due time wins. Nothing is compared with
// the current time.
QString nextAutoStartSql()
{
    return QStringLiteral(
               "SELECT idStartingList, StartingLists.idRace AS idRace, idAthlete, StartingLists.BibNumber AS BibNumber, "
               "StartingLists.Run AS Run, Heat, Lane, StartingLists.RowIndex AS RowIndex, StartingLists.Notes AS Notes, "
               "StartingLists.StartTime AS StartTime, StartingLists.Gap AS Gap, ")
        + referenceDueTicks() + QStringLiteral(" AS Aux, Reference, CASE WHEN StartingLists.StartTime IS NULL THEN ")
        + referenceDueTicks() + QStringLiteral(" ELSE ") + fixedDueTicks() + QStringLiteral(" END AS DueTicks")
        + QStringLiteral(" FROM StartingLists LEFT JOIN Events ON Events.idRace = StartingLists.idRace"
                         " AND Events.BibNumber = StartingLists.Reference AND Events.Run = StartingLists.Run")
        + validStartCondition()
        + QStringLiteral(" WHERE StartingLists.idRace = :idRace AND ((StartingLists.StartTime IS NOT NULL AND NOT ")
        + hasValidStart(COLUMN_BIB_NUMBER)
        + QStringLiteral(") OR (StartingLists.StartTime IS NULL AND StartingLists.Gap IS NOT NULL"
                         " AND StartingLists.Reference IS NOT NULL AND ")
        + hasValidStart(COLUMN_REFERENCE) + QStringLiteral(" AND NOT ") + hasValidStart(COLUMN_BIB_NUMBER)
        // Only the first row is read; run and key make the order total.
        + QStringLiteral(")) ORDER BY DueTicks, StartingLists.BibNumber, StartingLists.Run, idStartingList LIMIT 1");
}

// Result columns of nextAutoStartSql.
constexpr int NEXT_BIB_NUMBER = 3;
// These positions count from 0 in the SELECT list above: idStartingList is 0, idRace 1, idAthlete
// 2, BibNumber 3. A column added or moved there shifts them without any compile error.
constexpr int NEXT_RUN = 4;
constexpr int NEXT_START_TIME = 9;
constexpr int NEXT_AUX = 11;
} // namespace

StartingListsDal::~StartingListsDal() = default;

StartingListsDal::StartingListList StartingListsDal::listFilter(const QVariant &idRace, const boost::optional<int> &run,
                                                                const boost::optional<int> &heat, bool notStarted)
{
    Orm::Query query;
    query.where(COLUMN_ID_RACE).isEqualTo(idRace);
    if (run)
        query.and_(COLUMN_RUN).isEqualTo(*run);
    // A heat that is not given means every heat, not the rows without one.
    if (heat)
        query.and_(COLUMN_HEAT).isEqualTo(*heat);
    if (notStarted)
        query.freeText(QStringLiteral("AND NOT ") + hasValidStart(COLUMN_BIB_NUMBER));
    addDefaultOrder(query);
    return translateSqlError([&] {
        Rows rows;
        Orm::fetchByQueryWithAllRelation(query, rows);
        // Every row names the one race: converted once, not once per row.
        return SharedParent<StartingList, StartingLists, Entities::Race, Races>(
                   &StartingLists::m_idRace, &StartingList::getidRace, &StartingList::setidRace)
            .toEntities(rows);
    });
}

StartingListsDal::StartingListList StartingListsDal::listFilterWithoutRelations(const QVariant &idRace,
                                                                                const boost::optional<int> &run,
                                                                                const boost::optional<int> &heat,
                                                                                bool notStarted)
{
    // Read column by column into the entities as SQLite gives the rows: the
    // generic conversion costs several times the SELECT on lists of
    // thousands, and a live race reads the list again after every change.
    QString sql = QStringLiteral("SELECT idStartingList, idAthlete, BibNumber, Run, Heat, Lane, RowIndex, Notes, "
                                 "StartTime, Gap, Aux, Reference FROM StartingLists WHERE StartingLists.idRace = :idRace");
    // Each optional condition appears in the text under the same test that later binds its value,
    // so no placeholder is left unbound and no value is bound to a missing one.
    if (run)
        sql += QStringLiteral(" AND StartingLists.Run = :Run");
    if (heat)
        sql += QStringLiteral(" AND StartingLists.Heat = :Heat");
    if (notStarted)
        sql += QStringLiteral(" AND NOT ") + hasValidStart(COLUMN_BIB_NUMBER);
    // Spells out the order of addDefaultOrder by hand, as this text does not go through
    // Orm::Query's order. The two must stay the same for both listings to agree.
    sql += QStringLiteral(" ORDER BY ") + COLUMN_RUN + QStringLiteral(", ") + COLUMN_HEAT + QStringLiteral(", ")
        + COLUMN_LANE + QStringLiteral(", ") + COLUMN_ROW_INDEX;
    return translateSqlError([&] {
        Orm::Query query(sql);
        query.bind(PARAM_ID_RACE, idRace);
        if (run)
            query.bind(PARAM_RUN, *run);
        if (heat)
            query.bind(QStringLiteral(":Heat"), *heat);
        // The race is known from the argument, so one entity holding just its key is made and
        // shared by all entries. A change made to it through one entry shows in the others.
        const auto race = Entities::EntityPtr<Entities::Race>::create(idRace);
        StartingListList rows;
        Orm::forEachRow(query, [&](const Orm::RowReader &row) {
            // The numbers passed to row are positions in the SELECT list above, from
            // idStartingList at 0 to Reference at 11, and must follow any change there.
            const auto entry = StartingListPtr::create(row.value(0));
            entry->setidRace(race);
            const QVariant athlete = row.value(1);
            // Only the athlete's key is filled in, with no second query. An entry without an
            // athlete keeps none, instead of getting an athlete with a null key.
            if (!athlete.isNull())
                entry->setidAthlete(Entities::EntityPtr<Entities::Athlete>::create(athlete));
            entry->setBibNumber(row.number(2));
            entry->setRun(row.number(3));
            entry->setHeat(row.number(4));
            entry->setLane(row.number(5));
            entry->setRowIndex(row.number(6));
            entry->setNotes(row.text(7));
            entry->setStartTime(ColumnRead::dateTime(row, 8));
            entry->setGap(ColumnRead::dateTime(row, 9));
            entry->setAux(row.number(10));
            entry->setReference(row.number(11));
            rows.append(entry);
        });
        return rows;
    });
}

void StartingListsDal::copyToRace(const QVariant &fromRace, const QVariant &toRace)
{
    translateSqlError([&] {
        Orm::Query query;
        query.where(COLUMN_ID_RACE).isEqualTo(fromRace);
        addDefaultOrder(query);
        // The athlete map and the row copies share one session, and the commit comes last, so an
        // exception on the way leaves before it is reached.
        DbSession session;
        const AthleteCopyMap athletes(fromRace, toRace, session);
        RaceRowCopy<StartingLists>::copy(query, toRace, session, [&athletes](StartingLists &copy) {
            if (!copy.getidAthlete())
                return;
            const QVariant athlete = athletes.target(copy.getidAthlete()->getidAthlete());
            // The copy still names the athlete of the source race here. It is pointed to the
            // matching athlete of the target race, or to none when the map has no match, so it
            // never keeps an athlete of the other race.
            copy.setidAthlete(athlete.isNull() ? nullptr : std::make_shared<Athletes>(athlete));
        });
        session.commit();
    });
}

StartingListsDal::StartingListPtr StartingListsDal::getNextAutoStart(const QVariant &idRace)
{
    return translateSqlError([&] {
        Orm::Query query(nextAutoStartSql());
        query.bind(PARAM_ID_RACE, idRace);
        Orm::callQuery(query);
        if (query.rowCount() == 0)
            return StartingListPtr();
        // The result is a notice of who starts next, not a full row: bib, run and, where known,
        // start time and aux are set, while the row's key, race and athlete are not filled from
        // the query.
        auto next = StartingListPtr::create();
        next->setBibNumber(boost::optional<qint64>(query.value(0, NEXT_BIB_NUMBER).toInt()));
        next->setRun(boost::optional<qint64>(query.value(0, NEXT_RUN).toInt()));
        const QDateTime startTime = Orm::DateTimeText::fromValue(query.value(0, NEXT_START_TIME));
        if (startTime.isValid())
            next->setStartTime(boost::optional<QDateTime>(startTime));
        const QVariant aux = query.value(0, NEXT_AUX);
        // Aux stays unset when no reference start was joined. It is read as 64 bits because ticks
        // outgrow an int: one day is 86400 * 50000 = 4320000000, above 2147483647.
        if (!aux.isNull() && aux.isValid())
            next->setAux(boost::optional<qint64>(aux.toLongLong()));
        return next;
    });
}

// MAX over no rows is NULL, which toInt turns into 0, so a run without rows gives 0.
int StartingListsDal::getMaxRowIndexByRun(const QVariant &idRace, int run)
{
    return runScalar(SQL_MAX_ROW_INDEX, idRace, run);
}

// COUNT(RowIndex) passes over rows whose RowIndex is NULL: three rows of which one has no index
// count as 2.
int StartingListsDal::countByRun(const QVariant &idRace, int run)
{
    return runScalar(SQL_COUNT_BY_RUN, idRace, run);
}

void StartingListsDal::shiftRowIndexes(const QVariantList &keys)
{
    Orm::KeyList list;
    // All keys travel as one JSON text in a single parameter, so the statement stays the same for
    // any number of them. IN tests each row once, so a key given twice still moves its row by one
    // only.
    for (const QVariant &key : keys)
        list.add(key);
    if (list.isEmpty())
        return;
    translateSqlError([&] {
        Orm::Query query(SQL_SHIFT_ROW_INDEXES);
        query.bind(QStringLiteral(":keys"), list.json());
        Orm::callQuery(query);
    });
}

int StartingListsDal::runScalar(const QString &sql, const QVariant &idRace, int run)
{
    return translateSqlError([&] {
        Orm::Query query(sql);
        query.bind(PARAM_ID_RACE, idRace);
        query.bind(PARAM_RUN, run);
        Orm::callQuery(query);
        // Reads the first cell without checking the row count, which holds because an aggregate
        // without GROUP BY gives exactly one row. A statement without that property must not be
        // passed in.
        return query.value(0, 0).toInt();
    });
}

// Without a heat the athlete may have several rows in the run; first then returns the one that
// leads the default order.
StartingListsDal::StartingListPtr StartingListsDal::getByAthlete(const QVariant &idRace, const QVariant &idAthlete,
                                                                 int run, const boost::optional<int> &heat)
{
    Orm::Query query;
    query.where(COLUMN_ID_RACE).isEqualTo(idRace).and_(COLUMN_ID_ATHLETE).isEqualTo(idAthlete);
    query.and_(COLUMN_RUN).isEqualTo(run);
    if (heat)
        query.and_(COLUMN_HEAT).isEqualTo(*heat);
    return first(query);
}

StartingListsDal::StartingListPtr StartingListsDal::getElement(const QVariant &idRace, int bibNumber, int run,
                                                               const boost::optional<int> &heat)
{
    Orm::Query query;
    query.where(COLUMN_ID_RACE).isEqualTo(idRace).and_(COLUMN_BIB_NUMBER).isEqualTo(bibNumber);
    query.and_(COLUMN_RUN).isEqualTo(run);
    if (heat)
        query.and_(COLUMN_HEAT).isEqualTo(*heat);
    return first(query);
}

StartingListsDal::StartingListPtr StartingListsDal::first(Orm::Query &query)
{
    addDefaultOrder(query);
    // The key comes after the default order to settle ties, so rows equal in run, heat, lane and
    // row index give the same first row on every call.
    query.orderAsc(COLUMN_ID_STARTING_LIST);
    query.limit(1, 0);
    const StartingListList rows = fetchList(query, true);
    return rows.isEmpty() ? StartingListPtr() : rows.first();
}

// Takes the rows of all heats of the run, including those without a heat.
void StartingListsDal::deleteByRun(const QVariant &idRace, int run)
{
    translateSqlError([&] {
        Orm::Query query;
        query.where(COLUMN_ID_RACE).isEqualTo(idRace).and_(COLUMN_RUN).isEqualTo(run);
        Orm::deleteByQuery<StartingLists>(query);
    });
}

void StartingListsDal::deleteByRace(const QVariant &idRace)
{
    translateSqlError([&] {
        Orm::Query query;
        query.where(COLUMN_ID_RACE).isEqualTo(idRace);
        Orm::deleteByQuery<StartingLists>(query);
    });
}

void StartingListsDal::removeEmptyValues(const QVariant &idRace)
{
    translateSqlError([&] {
        Orm::Query query;
        // Only a missing bib matches; a row with bib 0 stays.
        query.where(COLUMN_ID_RACE).isEqualTo(idRace).and_(COLUMN_BIB_NUMBER).isNull();
        Orm::deleteByQuery<StartingLists>(query);
    });
}

// Returns the list rows that name the given bib as their reference, in all heats of the run and
// without their relations, not bare bib numbers.
StartingListsDal::StartingListList StartingListsDal::getAllBibNumberFromReferenceRiduzorev(const QVariant &idRace,
                                                                                           int reference, int run)
{
    Orm::Query query;
    query.where(COLUMN_ID_RACE).isEqualTo(idRace).and_(COLUMN_RUN).isEqualTo(run);
    query.and_(COLUMN_REFERENCE).isEqualTo(reference);
    addDefaultOrder(query);
    return fetchList(query, false);
}

// SQLite sorts NULL first, so rows without a heat or lane come ahead of those with one. A change
// here has to be repeated in listFilterWithoutRelations.
void StartingListsDal::addDefaultOrder(Orm::Query &query)
{
    query.orderAsc({COLUMN_RUN, COLUMN_HEAT, COLUMN_LANE, COLUMN_ROW_INDEX});
}

template class BaseDal<Entities::StartingList, Entities::EntityList<Entities::StartingList>, QVariant, StartingLists>;

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
