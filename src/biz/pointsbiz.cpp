/*
 * Reads the points of one race through the QxORM data access made in the constructor, with
 * loggedCall around the query to log what it throws.
 */
#include "biz/pointsbiz.h"

#include "dal/qxorm/pointsdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

PointsBiz::PointsBiz()
    : BaseBiz(QSharedPointer<Dal_QxORM::PointsDal>::create())
{
}

Entities::EntityList<Entities::Point> PointsBiz::listFilter(const QVariant &idRace)
{
    return loggedCall("Wenlo::Vek3::Biz::PointsBiz::listFilter", __FILE__, __LINE__,
                      [&] { return dal()->listFilter(idRace); });
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
