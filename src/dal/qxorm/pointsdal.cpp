/*
 * Lists a race's points and copies them into another race, leaving the reading and copying to the
 * base class. listFilter applies the order of addDefaultOrder itself, so changing the order there
 * changes the filtered list too.
 */
#include "pointsdal.h"


namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
const QString COLUMN_ID_RACE = QStringLiteral("Points.idRace");
const QString COLUMN_ROW_INDEX = QStringLiteral("Points.RowIndex");
} // namespace

PointsDal::~PointsDal() = default;

Entities::EntityList<Entities::Point> PointsDal::listFilter(const QVariant &idRace)
{
    Orm::Query query;
    query.where(COLUMN_ID_RACE).isEqualTo(idRace);
    addDefaultOrder(query);
    return fetchList(query, true);
}

void PointsDal::copyFromRace(const QVariant &fromRace, const QVariant &toRace)
{
    copyRaceRows(COLUMN_ID_RACE, fromRace, toRace);
}

// The column is qualified with its table, as in the filter.
void PointsDal::addDefaultOrder(Orm::Query &query)
{
    query.orderAsc(COLUMN_ROW_INDEX);
}

template class BaseDal<Entities::Point, Entities::EntityList<Entities::Point>, QVariant, Points>;

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
