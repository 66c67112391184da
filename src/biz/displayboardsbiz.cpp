/*
 * Creates the QxORM data-access object for the base class and runs the two race-based operations
 * on it through loggedCall; listFilter returns the lambda's list, while the lambda in deleteByRace
 * returns nothing.
 */
#include "biz/displayboardsbiz.h"

#include "dal/qxorm/displayboardsdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

DisplayboardsBiz::DisplayboardsBiz()
    : BaseBiz(QSharedPointer<Dal_QxORM::DisplayboardsDal>::create())
{
}

Entities::EntityList<Entities::Displayboard> DisplayboardsBiz::listFilter(const QVariant &idRace)
{
    return loggedCall("Wenlo::Vek3::Biz::DisplayboardsBiz::listFilter", __FILE__, __LINE__,
                      [&] { return dal()->listFilter(idRace); });
}

void DisplayboardsBiz::deleteByRace(const QVariant &idRace)
{
    loggedCall("Wenlo::Vek3::Biz::DisplayboardsBiz::deleteByRace", __FILE__, __LINE__,
               [&] { dal()->deleteByRace(idRace); });
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
