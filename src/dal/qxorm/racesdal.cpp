/*
 * Sorts races by ascending race date through the addDefaultOrder hook and holds the single
 * compiled copy of the base template for races.
 */
#include "racesdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
const QString COLUMN_RACE_DATE = QStringLiteral("Races.RaceDate");
} // namespace

RacesDal::~RacesDal() = default;

void RacesDal::addDefaultOrder(Orm::Query &query)
{
    query.orderAsc(COLUMN_RACE_DATE);
}

template class BaseDal<Entities::Race, Entities::EntityList<Entities::Race>, QVariant, Races>;

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
