/*
 * Creates the QxORM data-access object for the base class and runs the queue operations on it
 * through loggedCall. A queue is addressed by race and queue index together, in listing as in
 * deleting, while getMaxRowIndex takes the race alone and so is not limited to one queue by its
 * arguments.
 */
#include "biz/dualtimeritemsbiz.h"

#include "dal/qxorm/dualtimeritemsdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

DualTimerItemsBiz::DualTimerItemsBiz()
    : BaseBiz(QSharedPointer<Dal_QxORM::DualTimerItemsDal>::create())
{
}

Entities::EntityList<Entities::DualTimerItem> DualTimerItemsBiz::listFilter(const QVariant &idRace, int queueIndex)
{
    return loggedCall("Wenlo::Vek3::Biz::DualTimerItemsBiz::listFilter", __FILE__, __LINE__,
                      [&] { return dal()->listFilter(idRace, queueIndex); });
}

int DualTimerItemsBiz::getMaxRowIndex(const QVariant &idRace)
{
    return loggedCall("Wenlo::Vek3::Biz::DualTimerItemsBiz::getMaxRowIndex", __FILE__, __LINE__,
                      [&] { return dal()->getMaxRowIndex(idRace); });
}

void DualTimerItemsBiz::deleteByQueue(const QVariant &idRace, int queueIndex)
{
    loggedCall("Wenlo::Vek3::Biz::DualTimerItemsBiz::deleteByQueue", __FILE__, __LINE__,
               [&] { dal()->deleteByQueue(idRace, queueIndex); });
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
