#pragma once

#include "dal/basedal.h"
#include "entities/group.h"

#include <QVariant>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace Dal {

// The start groups of the runs of a race, each with its bib ranges.
class GroupsDal : public virtual BaseDal<Entities::Group, Entities::EntityList<Entities::Group>, QVariant>
{
public:
    ~GroupsDal() override = default;

    // The race's groups (of one run when run is set) with their race and bib
    // ranges, by run and group index.
    virtual Entities::EntityList<Entities::Group> listFilter(const QVariant &idRace, const boost::optional<int> &run) = 0;
    // Every group of fromRace again in toRace, with its bib ranges, under new
    // keys; one transaction.
    virtual void copyFromRace(const QVariant &fromRace, const QVariant &toRace) = 0;
    // Replaces the groups of toRun by copies of those of fromRun with their
    // bib ranges; one transaction. fromRun == toRun changes nothing.
    virtual void copyFromRun(const QVariant &idRace, int fromRun, int toRun) = 0;
    virtual void deleteByRun(const QVariant &idRace, int run) = 0;
    virtual void deleteByRace(const QVariant &idRace) = 0;
    // The highest group index of the run; -1 when it has no group.
    virtual int getMaxGroupIndexByRun(const QVariant &idRace, int run) = 0;
    // Group A takes groupIndexB and group B groupIndexA, both or neither.
    virtual void swapGroupIndex(int groupIndexA, const QVariant &idGroupA, int groupIndexB, const QVariant &idGroupB) = 0;
    virtual bool isEmpty(const QVariant &idRace) = 0;
};

} // namespace Dal
} // namespace Vek3
} // namespace Wenlo
