/*
 * Hands the start group operations to the QxORM data-access object made in the constructor, by way
 * of loggedCall. Groups are addressed by race and run, or by their own key for a swap; none of
 * these values is checked here.
 */
#include "biz/groupsbiz.h"

#include "dal/qxorm/groupsdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

GroupsBiz::GroupsBiz()
    : BaseBiz(QSharedPointer<Dal_QxORM::GroupsDal>::create())
{
}

Entities::EntityList<Entities::Group> GroupsBiz::listFilter(const QVariant &idRace, const boost::optional<int> &run)
{
    return loggedCall("Wenlo::Vek3::Biz::GroupsBiz::listFilter", __FILE__, __LINE__,
                      [&] { return dal()->listFilter(idRace, run); });
}

// The source run comes before the target run. Both are int, so an exchanged call compiles and
// copies the other way.
void GroupsBiz::copyFromRun(const QVariant &idRace, int fromRun, int toRun)
{
    loggedCall("Wenlo::Vek3::Biz::GroupsBiz::copyFromRun", __FILE__, __LINE__,
               [&] { dal()->copyFromRun(idRace, fromRun, toRun); });
}

void GroupsBiz::deleteByRun(const QVariant &idRace, int run)
{
    loggedCall("Wenlo::Vek3::Biz::GroupsBiz::deleteByRun", __FILE__, __LINE__,
               [&] { dal()->deleteByRun(idRace, run); });
}

// Takes no run, so unlike deleteByRun it cannot be narrowed to one.
void GroupsBiz::deleteByRace(const QVariant &idRace)
{
    loggedCall("Wenlo::Vek3::Biz::GroupsBiz::deleteByRace", __FILE__, __LINE__, [&] { dal()->deleteByRace(idRace); });
}

int GroupsBiz::getMaxGroupIndexByRun(const QVariant &idRace, int run)
{
    return loggedCall("Wenlo::Vek3::Biz::GroupsBiz::getMaxGroupIndexByRun", __FILE__, __LINE__,
                      [&] { return dal()->getMaxGroupIndexByRun(idRace, run); });
}

// The arguments form two pairs, each an index followed by the key of its group. An int converts to
// QVariant by itself, so an index passed in place of a key may compile.
void GroupsBiz::swapGroupIndex(int groupIndexA, const QVariant &idGroupA, int groupIndexB, const QVariant &idGroupB)
{
    loggedCall("Wenlo::Vek3::Biz::GroupsBiz::swapGroupIndex", __FILE__, __LINE__,
               [&] { dal()->swapGroupIndex(groupIndexA, idGroupA, groupIndexB, idGroupB); });
}

bool GroupsBiz::isEmpty(const QVariant &idRace)
{
    return loggedCall("Wenlo::Vek3::Biz::GroupsBiz::isEmpty", __FILE__, __LINE__,
                      [&] { return dal()->isEmpty(idRace); });
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
