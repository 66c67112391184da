/*
 * Reads the versions of a race's events back, each method building its query first and running it
 * within translateSqlError. Two look-ups take a position but count differently: getSingleByIdRace
 * counts ids from the race's first one, getNthOfRace counts the race's rows. getNextOfRace goes on
 * from an id instead, so a caller can walk a race's versions by handing in the last id it got.
 */
#include "historicaleventsdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
const QString COLUMN_ID = QStringLiteral("HistoricalEvents.id");
const QString COLUMN_ID_RACE = QStringLiteral("HistoricalEvents.idRace");
const QString PARAM_ID = QStringLiteral(":id");
const QString PARAM_ID_RACE = QStringLiteral(":idRace");
const QString SQL_COUNT = QStringLiteral("SELECT COUNT(id) FROM HistoricalEvents WHERE idRace=:idRace");
// Ends in a space so that SQL_EXISTS_OF_RACE can be appended directly.
const QString SQL_EXISTS = QStringLiteral("SELECT COUNT(id) FROM HistoricalEvents WHERE id=:id ");
const QString SQL_EXISTS_OF_RACE = QStringLiteral("AND idRace = :idRace");
const QString SQL_FIRST_ID = QStringLiteral("SELECT Id FROM HistoricalEvents WHERE idRace=:idRace ORDER BY Id ASC LIMIT 1");
} // namespace

HistoricalEventsDal::~HistoricalEventsDal() = default;

int HistoricalEventsDal::count(const QVariant &idRace)
{
    Orm::Query query(SQL_COUNT);
    query.bind(PARAM_ID_RACE, idRace);
    return translateSqlError([&] {
        Orm::callQuery(query);
        return query.value(0, 0).toInt();
    });
}

// An invalid idRace drops the race condition, so the id is then looked for among the versions of
// all races.
bool HistoricalEventsDal::exists(const QVariant &idRace, int id)
{
    const bool ofRace = idRace.isValid();
    Orm::Query query(ofRace ? SQL_EXISTS + SQL_EXISTS_OF_RACE : SQL_EXISTS);
    query.bind(PARAM_ID, id);
    // Bound only when the statement holds the :idRace placeholder.
    if (ofRace)
        query.bind(PARAM_ID_RACE, idRace);
    return translateSqlError([&] {
        Orm::callQuery(query);
        return query.value(0, 0).toInt() > 0;
    });
}

// With a first id of 41, the offset is 40 and position 3 asks for id 43. If that id belongs to
// another race or does not exist, the result is null, even when the race has later rows.
Entities::EntityPtr<Entities::HistoricalEvent> HistoricalEventsDal::getSingleByIdRace(const QString &idRace,
                                                                                       int position, bool withRelations)
{
    return translateSqlError([&] {
        Orm::Query first(SQL_FIRST_ID);
        first.bind(PARAM_ID_RACE, idRace);
        Orm::callQuery(first);
        const qint64 offset = first.rowCount() > 0 ? first.value(0, 0).toLongLong() - 1 : 0;

        Orm::Query query;
        query.where(COLUMN_ID_RACE).isEqualTo(idRace).and_(COLUMN_ID).isEqualTo(qint64(position) + offset);
        const Entities::EntityList<Entities::HistoricalEvent> rows = fetchList(query, withRelations);
        return rows.size() == 1 ? rows.first() : Entities::EntityPtr<Entities::HistoricalEvent>();
    });
}

Entities::EntityPtr<Entities::HistoricalEvent> HistoricalEventsDal::getNthOfRace(const QVariant &idRace, int position)
{
    // Positions start at 1: position 1 skips no row, position 3 skips two.
    if (position < 1)
        return {};
    return translateSqlError([&] {
        Orm::Query query;
        query.where(COLUMN_ID_RACE).isEqualTo(idRace).orderAsc(COLUMN_ID).limit(1, position - 1);
        const Entities::EntityList<Entities::HistoricalEvent> rows = fetchList(query, false);
        return rows.isEmpty() ? Entities::EntityPtr<Entities::HistoricalEvent>() : rows.first();
    });
}

Entities::EntityPtr<Entities::HistoricalEvent> HistoricalEventsDal::getNextOfRace(const QVariant &idRace,
                                                                                   qint64 afterId)
{
    return translateSqlError([&] {
        Orm::Query query;
        // Strictly greater, so the row with afterId itself is not returned again; null means the
        // race has no later version.
        query.where(COLUMN_ID_RACE).isEqualTo(idRace).and_(COLUMN_ID).isGreaterThan(afterId).orderAsc(COLUMN_ID).limit(1);
        const Entities::EntityList<Entities::HistoricalEvent> rows = fetchList(query, false);
        return rows.isEmpty() ? Entities::EntityPtr<Entities::HistoricalEvent>() : rows.first();
    });
}

template class BaseDal<Entities::HistoricalEvent, Entities::EntityList<Entities::HistoricalEvent>, long long,
                       HistoricalEvents>;

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
