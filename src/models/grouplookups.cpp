// The read-only questions of the groups model, asked on every timing event:
// from the membership table while it is valid, else by a scan of the ranges
// that reads each range exactly as the table does (BibGroupMap::spanOf), so
// both ways give one answer.

#include "models/groupslistmodelex.h"

#include "entities/group.h"
#include "entities/groupbib.h"
#include "models/modelprogram.h"
#include "models/startinglistslistmodelex.h"
#include "race/runningrace.h"

#include <QMutexLocker>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr uint SECOND_PHASE_RUN = 100;
constexpr uint PHASE_OFFSET = 99;

} // namespace

// Without a race or a starting-lists model the bib comes back unchanged. The conversion gets the
// run as the caller passed it, so it has to happen before the run is folded. groupOf and holds
// expect a bib that has already been through here.
uint GroupsListModelEx::riduzorevBib(uint bib, uint run) const
{
    StartingListsListModelEx *startingList = m_race ? m_race->startingListModel : nullptr;
    return startingList ? uint(startingList->getOldBibNumberRiduzorev(int(bib), int(run))) : bib;
}

int GroupsListModelEx::count(uint run)
{
    // groupsOf returns a reference into groupsByRun, so the mutex stays locked until the size has
    // been read.
    QMutexLocker locker(&mutex());
    return groupsOf(foldRun(run)).size();
}

// Asks the store, not groupsByRun, so it takes no list mutex. The result is a zero-based index:
// three groups give 2 where count gives 3, and a single group gives 0, the same as no group.
int GroupsListModelEx::maxGroupIndex(uint run)
{
    return service().getMaxGroupIndexByRun(idRace(), int(foldRun(run)));
}

// Here 0 stands for no group chosen yet. With three groups, 0 gives 1, 2 gives 3, and both 3 and 7
// give 3, so paging stops at the last group. A run without groups gives 0.
uint GroupsListModelEx::nextGroupNumber(uint current, uint run)
{
    const uint groups = uint(count(run));
    if (current == 0)
        return groups > 0 ? 1 : 0;
    return current < groups ? current + 1 : groups;
}

// From 0 paging backwards starts at the last group, so 0 gives 3 in a run of three. Group 1 stays
// at 1, which keeps the result from falling back to 0.
uint GroupsListModelEx::previousGroupNumber(uint current, uint run)
{
    if (current == 0)
        return uint(count(run));
    return current == 1 ? 1 : current - 1;
}

bool GroupsListModelEx::exist(uint run, const boost::optional<uint> &groupIndex,
                              const boost::optional<uint> &subGroupIndex)
{
    QMutexLocker locker(&mutex());
    const GroupList &groups = groupsOf(foldRun(run));
    // A run whose groups all lack ranges counts as not existing in this form, so the bib look-ups
    // stop early for it.
    if (!groupIndex && !subGroupIndex) {
        return std::any_of(groups.begin(), groups.end(),
                           [](const GroupPtr &group) { return !group->getGroupBibs().isEmpty(); });
    }
    // Indexes are zero-based: with three groups 2 passes and 3 fails. value() throws on an unset
    // groupIndex, so the dereferences below are reached with a set one.
    if (groupIndex.value() >= uint(groups.size()))
        return false;
    return !subGroupIndex || *subGroupIndex < uint(groups.at(int(*groupIndex))->getGroupBibs().size());
}

uint GroupsListModelEx::getBibFrom(uint run, uint groupIndex, uint subGroupIndex)
{
    // The mutex is recursive, so exist can lock it again. Holding it over both steps keeps the
    // group and range that exist has checked in place for the at() calls.
    QMutexLocker locker(&mutex());
    if (!exist(run, groupIndex, subGroupIndex))
        return 0;
    return quint32(groupsOf(foldRun(run)).at(int(groupIndex))->getGroupBibs().at(int(subGroupIndex))->getBibFrom());
}

uint GroupsListModelEx::getBibTo(uint run, uint groupIndex, uint subGroupIndex)
{
    QMutexLocker locker(&mutex());
    if (!exist(run, groupIndex, subGroupIndex))
        return 0;
    return quint32(groupsOf(foldRun(run)).at(int(groupIndex))->getGroupBibs().at(int(subGroupIndex))->getBibTo());
}

// The caller holds the list mutex and passes a folded run and a converted bib. A position past the
// run's last group gives false.
bool GroupsListModelEx::holds(uint foldedRun, uint position, quint32 bib)
{
    const GroupList &groups = groupsOf(foldedRun);
    if (position >= uint(groups.size()))
        return false;
    // While the table is valid its answer is final, also when it is false. An exception from it is
    // logged and the scan below answers instead.
    if (bibGroupMapValid) {
        try {
            return bibGroupMap.contains(foldedRun, position, bib);
        } catch (const std::exception &caught) {
            logFailure(caught, "Wenlo::Vek3::UI::GroupsListModelEx::isOfGroup", __LINE__);
        }
    }
    for (const auto &range : groups.at(int(position))->getGroupBibs()) {
        // Null ranges and ranges without a span are passed over, as createGroupVector does when it
        // fills the table. Both ends belong to the span: 10 to 20 holds 10 and 20 but not 21.
        const auto span = range ? BibGroupMap::spanOf(*range) : boost::none;
        if (span && span->first <= bib && bib <= span->second)
            return true;
    }
    return false;
}

// Positions are tried in ascending order, so a bib in overlapping ranges of groups 1 and 3 gives
// 1. The mutex is held over the whole loop, so all positions belong to one state of the tables.
boost::optional<uint> GroupsListModelEx::groupOf(quint32 bib, uint foldedRun)
{
    QMutexLocker locker(&mutex());
    if (forerunnerEnabled || !exist(foldedRun))
        return boost::none;
    const uint groups = uint(groupsOf(foldedRun).size());
    for (uint position = 0; position < groups; ++position) {
        if (holds(foldedRun, position, bib))
            return position;
    }
    return boost::none;
}

boost::optional<uint> GroupsListModelEx::getGroup(uint bib, uint run)
{
    // The conversion comes first because the starting-lists model has to be asked before groupOf
    // takes the list mutex.
    const quint32 converted = riduzorevBib(bib, run);
    return groupOf(converted, foldRun(run));
}

uint GroupsListModelEx::phaseRun(uint foldedRun) const
{
    // Run 100 gives 1 and run 101 gives 2. The run is folded before it comes here: with group runs
    // disabled 101 has already become 1, which is below the limit and stays.
    if (ModelProgram::of(m_race).runsInPhases() && foldedRun >= SECOND_PHASE_RUN)
        return foldedRun - PHASE_OFFSET;
    return foldedRun;
}

boost::optional<uint> GroupsListModelEx::isOfGroup(uint bib, uint run, const boost::optional<uint> &groupIndex)
{
    const quint32 converted = riduzorevBib(bib, run);
    // The conversion above needed the original run, which is overwritten here. exist folds the run
    // once more, which changes nothing.
    run = phaseRun(foldRun(run));
    QMutexLocker locker(&mutex());
    if (!groupIndex || forerunnerEnabled || !exist(run))
        return boost::none;
    return holds(run, *groupIndex, converted) ? groupIndex : boost::none;
}

void GroupsListModelEx::findGroupsOfBib(uint bib, uint run, QVector<int> &groupIndexes)
{
    // The bib is converted once, here.
    const quint32 converted = riduzorevBib(bib, run);
    run = phaseRun(foldRun(run));
    QMutexLocker locker(&mutex());
    if (forerunnerEnabled || !exist(run))
        return;
    const uint groups = uint(groupsOf(run).size());
    // Hits are appended in ascending order, each group at most once however many of its ranges
    // hold the bib. Entries already in groupIndexes are kept, so the caller has to clear it if it
    // wants a fresh list.
    for (uint position = 0; position < groups; ++position) {
        if (holds(run, position, converted))
            groupIndexes.append(int(position));
    }
}

QString GroupsListModelEx::getGroupName(uint run, uint groupIndex)
{
    QMutexLocker locker(&mutex());
    if (!exist(run, groupIndex))
        return QString();
    // An unnamed group gives an empty string, just like a missing one.
    return groupsOf(foldRun(run)).at(int(groupIndex))->getGroupName().value_or(QString());
}

QString GroupsListModelEx::getGroupNameByBibNumber(uint bibNumber, uint run)
{
    const boost::optional<uint> group = getGroup(bibNumber, run);
    return group ? getGroupName(run, *group) : QString();
}

uint GroupsListModelEx::getTotalLaps(const boost::optional<uint> &bib, uint run,
                                     const boost::optional<uint> &groupNumber,
                                     const boost::optional<uint> &defaultLaps)
{
    if (!m_race || m_race->lapToBeStop() == 0 || (!bib && !groupNumber))
        return 0;
    // The bib is converted once, here; groupOf takes it as it is.
    const quint32 converted = bib ? riduzorevBib(*bib, run) : 0;
    const uint folded = foldRun(run);
    QMutexLocker locker(&mutex());
    // groupNumber wins over the bib. Number 1 becomes index 0. Number 0 wraps round to the largest
    // uint, which exist refuses, so the result is 0.
    const boost::optional<uint> groupIndex =
        groupNumber ? boost::optional<uint>(*groupNumber - 1) : groupOf(converted, folded);
    // A bib without a group gets defaultLaps, whereas a group the run lacks gives 0 below.
    if (!groupIndex)
        return defaultLaps.value_or(0);
    if (!exist(folded, groupIndex))
        return 0;
    const auto laps = groupsOf(folded).at(int(*groupIndex))->getTotalLaps();
    // A stored 0 counts as unset. With defaultLaps 5, TotalLaps 8 gives 8, while 0 or unset gives
    // 5.
    if (laps && quint32(*laps) != 0)
        return quint32(*laps);
    return defaultLaps.value_or(0);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
