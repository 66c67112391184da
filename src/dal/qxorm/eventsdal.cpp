/*
 * Lists, counts, fetches, stores, copies and deletes the rows of table Events, mostly by race and
 * in RowIndex order. Single writes pass through followedWrite, so that this thread's kept
 * on-course lists learn which bibs changed. Copying and deleting a whole race do not: they count
 * as other statements of the connection, after which those lists are read from the file again.
 */
#include "eventsdal.h"

#include "eventsqueryconstants.h"
#include "sharedparent.h"

#include "entities/race.h"
#include "ormtables/races.h"

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

using namespace EventsQuery;

namespace {
const QString SQL_COUNT = QStringLiteral("SELECT COUNT(RowIndex) FROM Events WHERE idRace=:idRace");
// In SQLite & binds tighter than =, so the test reads (Flag & mask) = 0. With a mask of 4, say,
// flag 3 is counted and flag 5 is not.
const QString SQL_COUNT_VALID_ONLY = QStringLiteral(" AND Flag & %1 = 0");
const QString MESSAGE_ENTITY_NOT_FOUND = QStringLiteral("Entity not found");
} // namespace

EventsDal::~EventsDal() = default;

void EventsDal::addDefaultOrder(Orm::Query &query)
{
    query.orderAsc(COLUMN_ROW_INDEX);
}

// startRow has an effect only together with rowsCount; given alone, it is ignored and the race's
// whole list is asked for.
EventsDal::EventList EventsDal::listFilter(const QVariant &idRace, const boost::optional<int> &rowsCount,
                                           const boost::optional<int> &startRow)
{
    Orm::Query query;
    query.where(COLUMN_ID_RACE).isEqualTo(idRace);
    addDefaultOrder(query);
    // A page without a start row is the first page.
    if (rowsCount)
        query.limit(*rowsCount, startRow.value_or(0));
    return fetchList(query, false);
}

EventsDal::EventList EventsDal::listFromRowIndex(const QVariant &idRace, qint64 fromRowIndex, int rowsCount)
{
    Orm::Query query;
    // The start is inclusive and gaps do not count: from 100 with a rowsCount of 50 come the first
    // 50 rows numbered 100 or above.
    query.where(COLUMN_ID_RACE).isEqualTo(idRace).and_(COLUMN_ROW_INDEX).isGreaterThanOrEqualTo(fromRowIndex);
    addDefaultOrder(query);
    query.limit(rowsCount, 0);
    return translateSqlError([&] {
        Rows rows;
        Orm::fetchByQuery(query, rows);
        SharedParent<Entities::Event, Events, Entities::Race, Races> race(&Events::m_idRace, &Entities::Event::getidRace,
                                                                          &Entities::Event::setidRace);
        return race.toEntities(rows);
    });
}

int EventsDal::count(const QVariant &idRace, bool validOnly)
{
    QString sql = SQL_COUNT;
    if (validOnly)
        sql += SQL_COUNT_VALID_ONLY.arg(INVALID_PASSAGE_MASK);
    Orm::Query query(sql);
    query.bind(PARAM_ID_RACE, idRace);
    return scalar(query).toInt();
}

EventsDal::EventPtr EventsDal::add(EventPtr entity)
{
    // A null entity takes the generic road too, since the short path below dereferences it.
    if (!entity || !entity->getNextTos().isEmpty())
        return followedWrite(entity, false, [&] { return BaseDal::add(entity); });
    return followedWrite(entity, false, [&] {
        return translateSqlError(
            [&] {
                const Row row = EntityConversion<Entities::Event, Events>::toOrmInsertRow(entity);
                Orm::insert(*row);
                // The insert needs the race's key, so the race is cleared only afterwards.
                // Otherwise toEntity would build a race from that key alone, just to be replaced
                // by the caller's object.
                row->m_idRace.reset();
                const EventPtr stored = toEntity(row);
                if (const auto race = entity->getidRace())
                    stored->setidRace(race);
                return stored;
            },
            entity);
    });
}

EventsDal::EventPtr EventsDal::update(EventPtr entity)
{
    // The true has the stored bib read before the write: when bib 12 becomes 15, both must be
    // marked, or 12 would stay in a kept list.
    return followedWrite(entity, true, [&] { return BaseDal::update(entity); });
}

EventsDal::EventPtr EventsDal::remove(EventPtr entity)
{
    // The given entity's bib may differ from the stored one, which can be read only while the row
    // still exists.
    return followedWrite(entity, true, [&] { return BaseDal::remove(entity); });
}

void EventsDal::copyFromRace(const QVariant &fromRace, const QVariant &toRace)
{
    copyRaceRows(COLUMN_ID_RACE, fromRace, toRace);
}

EventsDal::EventPtr EventsDal::findEvent(const QVariant &idEvent, bool withRelations)
{
    Orm::Query query;
    query.where(COLUMN_ID_EVENT).isEqualTo(idEvent);
    addDefaultOrder(query);
    return fetchSingle(query, withRelations);
}

EventsDal::EventPtr EventsDal::getByRowIndex(const QVariant &idRace, int rowIndex, bool withRelations)
{
    // RowIndex numbers the events of one race: a file holding several races
    // repeats it.
    Orm::Query query;
    query.where(COLUMN_ID_RACE).isEqualTo(idRace).and_(COLUMN_ROW_INDEX).isEqualTo(rowIndex);
    addDefaultOrder(query);
    const EventPtr event = fetchSingle(query, withRelations);
    // Several rows with this number in the race end here as well, because fetchSingle gives null
    // for them too.
    if (!event)
        throw Exceptions::WenloDataException<Entities::Event>(MESSAGE_ENTITY_NOT_FOUND, nullptr, EventPtr());
    return event;
}

void EventsDal::deleteByRace(const QVariant &idRace)
{
    translateSqlError([&] {
        Orm::Query query;
        query.where(COLUMN_ID_RACE).isEqualTo(idRace);
        Orm::deleteByQuery<Events>(query);
    });
}

EventsDal::EventPtr EventsDal::fetchSingle(const Orm::Query &query, bool withRelations)
{
    return translateSqlError([&] {
        Rows rows;
        if (withRelations)
            Orm::fetchByQueryWithAllRelation(query, rows);
        else
            Orm::fetchByQuery(query, rows);
        return rows.size() == 1 ? toEntity(rows.begin()->second) : EventPtr();
    });
}

QVariant EventsDal::scalar(Orm::Query &query)
{
    return translateSqlError([&] {
        Orm::callQuery(query);
        // An aggregate without a match still yields one row, with NULL for MAX and 0 for COUNT.
        return query.rowCount() > 0 ? query.value(0, 0) : QVariant();
    });
}

// Matches the extern template in eventsdal.h; without it, users of that header would fail to link.
template class BaseDal<Entities::Event, Entities::EntityList<Entities::Event>, QVariant, Events>;

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
