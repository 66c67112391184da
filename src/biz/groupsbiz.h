#pragma once
// The start groups of the open race database, each with its bib ranges.
//
// Every method forwards to the data-access operation of the same name; a
// std::exception is logged under the method's name and rethrown (BaseBiz).

#include "biz/basebiz.h"
#include "dal/groupsdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

class GroupsBiz : public BaseBiz<Entities::Group, Entities::EntityList<Entities::Group>, QVariant, Dal::GroupsDal>
{
public:
    GroupsBiz();

    Entities::EntityList<Entities::Group> listFilter(const QVariant &idRace, const boost::optional<int> &run);

    void copyFromRun(const QVariant &idRace, int fromRun, int toRun);

    void deleteByRun(const QVariant &idRace, int run);

    void deleteByRace(const QVariant &idRace);

    int getMaxGroupIndexByRun(const QVariant &idRace, int run);

    void swapGroupIndex(int groupIndexA, const QVariant &idGroupA, int groupIndexB, const QVariant &idGroupB);

    bool isEmpty(const QVariant &idRace);
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
