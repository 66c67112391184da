/*
 * Lists, copies and deletes the Displayboards rows of one race. All three select by the idRace
 * column; only the listing sorts.
 */
#include "displayboardsdal.h"


namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
const QString COLUMN_ID_RACE = QStringLiteral("Displayboards.idRace");
const QString COLUMN_ROW_INDEX = QStringLiteral("Displayboards.RowIndex");
} // namespace

DisplayboardsDal::~DisplayboardsDal() = default;

Entities::EntityList<Entities::Displayboard> DisplayboardsDal::listFilter(const QVariant &idRace)
{
    Orm::Query query;
    query.where(COLUMN_ID_RACE).isEqualTo(idRace);
    addDefaultOrder(query);
    return fetchList(query, true);
}

void DisplayboardsDal::copyFromRace(const QVariant &fromRace, const QVariant &toRace)
{
    copyRaceRows(COLUMN_ID_RACE, fromRace, toRace);
}

void DisplayboardsDal::deleteByRace(const QVariant &idRace)
{
    // The query is built and run inside the lambda so that an SQL error raised by either step
    // passes through translateSqlError.
    translateSqlError([&] {
        Orm::Query query;
        query.where(COLUMN_ID_RACE).isEqualTo(idRace);
        Orm::deleteByQuery<Displayboards>(query);
    });
}

void DisplayboardsDal::addDefaultOrder(Orm::Query &query)
{
    query.orderAsc(COLUMN_ROW_INDEX);
}

// The extern declaration in the header relies on this one instantiation.
template class BaseDal<Entities::Displayboard, Entities::EntityList<Entities::Displayboard>, QVariant, Displayboards>;

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
