#include "models/groupslistmodelex.h"

#include "app/application.h"
#include "entities/group.h"
#include "entities/groupbib.h"
#include "models/raceloader.h"
#include "race/runningrace.h"

#include <algorithm>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using GroupPtr = Entities::EntityPtr<Entities::Group>;

bool holds(const GroupPtr &group, uint bib)
{
    for (const auto &range : group->getGroupBibs()) {
        if (range && range->getBibFrom() <= qlonglong(bib) && qlonglong(bib) <= range->getBibTo())
            return true;
    }
    return false;
}

} // namespace

GroupsListModelEx::GroupsListModelEx(RunningRace *race, QObject *parent)
    : Biz::GroupsListModel(parent, raceRowsLoader<Biz::GroupsBiz>(race ? race->getIdRace() : QVariant(),
                                                                 boost::optional<int>()))
{
}

void GroupsListModelEx::swapGroupIndex(int groupIndex1, const QVariant &idGroup1, int groupIndex2,
                                       const QVariant &idGroup2)
{
    QMutexLocker locker(&mutex());
    service().swapGroupIndex(groupIndex1, idGroup1, groupIndex2, idGroup2);
    refresh();
}

boost::optional<int> GroupsListModelEx::findGroupOfBib(const boost::optional<uint> &bib, uint run)
{
    if (!bib)
        return boost::none;
    QMutexLocker locker(&mutex());
    boost::optional<int> found;
    for (const GroupPtr &group : rows()) {
        if (!group || group->getRun() != qlonglong(run) || !holds(group, *bib))
            continue;
        if (!found || group->getGroupIndex() < *found)
            found = int(group->getGroupIndex());
    }
    return found;
}

uint GroupsListModelEx::getTotalLaps(const boost::optional<uint> &bib, uint run,
                                     const boost::optional<uint> &groupNumber,
                                     const boost::optional<uint> &defaultLaps)
{
    const QSharedPointer<RunningRace> race = currentRunningRace();
    if (!race || race->lapToBeStop() == 0 || (!bib && !groupNumber))
        return 0;
    QMutexLocker locker(&mutex());
    const boost::optional<int> index = groupNumber ? boost::optional<int>(int(*groupNumber) - 1)
                                                   : findGroupOfBib(bib, run);
    if (!index)
        return defaultLaps.value_or(0);
    const auto &groups = rows();
    const auto group = std::find_if(groups.begin(), groups.end(), [&](const GroupPtr &candidate) {
        return candidate && candidate->getRun() == qlonglong(run) && candidate->getGroupIndex() == *index;
    });
    if (group == groups.end())
        return 0;
    const qint64 laps = (*group)->getTotalLaps_();
    return laps != 0 ? uint(laps) : defaultLaps.value_or(0);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
