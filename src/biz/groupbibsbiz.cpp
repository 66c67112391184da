/*
 * Passes the bib range calls through loggedCall to the QxORM data-access object created in the
 * constructor, without checking the race key.
 */
#include "biz/groupbibsbiz.h"

#include "dal/qxorm/groupbibsdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

GroupBibsBiz::GroupBibsBiz()
    : BaseBiz(QSharedPointer<Dal_QxORM::GroupBibsDal>::create())
{
}

Entities::EntityList<Entities::GroupBib> GroupBibsBiz::listFilter(const QVariant &idRace)
{
    return loggedCall("Wenlo::Vek3::Biz::GroupBibsBiz::listFilter", __FILE__, __LINE__,
                      [&] { return dal()->listFilter(idRace); });
}

void GroupBibsBiz::removeEmptyValues(const QVariant &idRace)
{
    // The lambda returns nothing, so a failure reaches the caller only as an exception.
    loggedCall("Wenlo::Vek3::Biz::GroupBibsBiz::removeEmptyValues", __FILE__, __LINE__,
               [&] { dal()->removeEmptyValues(idRace); });
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
