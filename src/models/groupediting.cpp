// The editing operations of the groups model. Each writes groups and ranges
// through the services in one transaction while it holds the list mutex,
// then reloads the groups and the ranges models, so the tables and both
// models show what is stored (the ranges model is not called while this
// model's mutex is held by a worker: its rows belong to the GUI thread).

#include "models/groupslistmodelex.h"

#include "app/applogging.h"
#include "biz/groupbibsbiz.h"
#include "database/dbsession.h"
#include "entities/group.h"
#include "entities/groupbib.h"
#include "entities/race.h"
#include "models/groupbibslistmodelex.h"
#include "models/netdocumentreader.h"
#include "race/runningrace.h"

#include <QMutexLocker>

#include <algorithm>
#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using Entities::EntityList;
using Entities::EntityPtr;
using Entities::GroupBib;
using RangePtr = EntityPtr<GroupBib>;

namespace {

// The range carries its group's key, so its row can be written.
void linkToGroup(GroupBib &range, const Entities::Group &group)
{
    // A group already set is kept. The new object carries the key alone, without the list of
    // ranges, so group and range do not hold on to each other.
    if (!range.getidGroup())
        range.setidGroup(EntityPtr<Entities::Group>::create(group.getidGroup()));
}

// The ends come in as 64 bits so that callers can pass bib + 1 for the largest uint without a wrap
// to 0.
void writeSpan(GroupBib &range, quint64 from, quint64 to)
{
    range.setBibFrom(qint64(from));
    range.setBibTo(qint64(to));
}

// Only builds the object, with its key already made; the caller stores it with ranges.add.
RangePtr newRange(const Entities::Group &group, quint64 from, quint64 to)
{
    auto range = RangePtr::create();
    range->setidGroupBib(NetDocumentReader::newKey());
    range->setidGroup(EntityPtr<Entities::Group>::create(group.getidGroup()));
    writeSpan(*range, from, to);
    return range;
}

} // namespace

// Expects the caller to hold the mutex and an open transaction, and the run to be folded already.
GroupsListModelEx::GroupPtr GroupsListModelEx::createGroup(uint foldedRun, const QString &name, bool isStartGroup)
{
    GroupList &groups = groupsByRun[foldedRun];
    qint64 groupIndex = groups.size();
    // The new index lies above every index in use, even where those have gaps: indexes 0, 1 and 5
    // give 6, while 0 and 1 give 2.
    for (const GroupPtr &group : groups)
        groupIndex = std::max(groupIndex, group->getGroupIndex() + 1);
    auto group = GroupPtr::create();
    group->setidGroup(NetDocumentReader::newKey());
    if (m_race)
        group->setidRace(m_race->race());
    group->setGroupIndex(groupIndex);
    group->setGroupName(boost::optional<QString>(name));
    group->setRun(foldedRun);
    group->setIsStartGroup(boost::optional<bool>(isStartGroup));
    // Stored first and appended after, so a refused group does not enter the held list.
    service().add(group);
    groups.append(group);
    return group;
}

bool GroupsListModelEx::acceptsGroupIndex(uint groupIndex, const char *function) const
{
    if (groupIndex < MAX_GROUPS_PER_RUN)
        return true;
    // The index counts from 0 and the message from 1; adding 1ULL widens the sum, so the largest
    // uint does not show as group 0.
    qCWarning(lcApp).noquote() << function << "refuses group" << groupIndex + 1ULL << "(a run holds at most"
                               << MAX_GROUPS_PER_RUN << "groups)";
    return false;
}

GroupsListModelEx::GroupPtr GroupsListModelEx::nameGroup(uint foldedRun, uint groupIndex, const QString &name,
                                                         bool isStartGroup)
{
    const GroupList &groups = groupsOf(foldedRun);
    // An index past the end makes one group at the end and fills no gap: with two groups held,
    // index 5 creates the third. isStartGroup counts only for a new group; an existing one just
    // gets the name.
    if (groupIndex >= uint(groups.size()))
        return createGroup(foldedRun, name, isStartGroup);
    const GroupPtr group = groups.at(int(groupIndex));
    group->setGroupName(boost::optional<QString>(name));
    service().update(group);
    return group;
}

void GroupsListModelEx::addGroup(uint run, uint groupIndex, const QString &name, bool isStarGroup)
{
    run = foldRun(run);
    try {
        QMutexLocker locker(&mutex());
        // Declared after the locker and so destroyed before it: the transaction has ended by the
        // time another thread can take the mutex. The other operations keep this order too.
        Dal_QxORM::DbSession session;
        nameGroup(run, groupIndex, name, isStarGroup);
        session.commit();
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::GroupsListModelEx::addGroup", __LINE__);
    }
    // Needed after a failure as well: the held group may already carry the new name although
    // nothing was committed.
    refresh();
}

void GroupsListModelEx::addGroup(uint run, uint groupIndex, uint subGroupIndex, const QString &name, uint from,
                                 uint to, bool isStarGroup)
{
    run = foldRun(run);
    try {
        QMutexLocker locker(&mutex());
        Biz::GroupBibsBiz ranges;
        Dal_QxORM::DbSession session;
        // A new group has no ranges: its range is added whatever subGroupIndex says.
        const GroupPtr group = nameGroup(run, groupIndex, name, isStarGroup);
        const auto held = group->getGroupBibs();
        // subGroupIndex is a position among the group's ranges. A position that exists has its
        // range overwritten, and one past the end adds a range.
        if (subGroupIndex < uint(held.size())) {
            const RangePtr range = held.at(int(subGroupIndex));
            linkToGroup(*range, *group);
            writeSpan(*range, from, to);
            ranges.update(range);
        } else {
            ranges.add(newRange(*group, from, to));
        }
        session.commit();
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::GroupsListModelEx::addGroup", __LINE__);
    }
    reloadWithRanges();
}

void GroupsListModelEx::addToGroup(uint run, uint groupIndex, uint bib)
{
    run = foldRun(run);
    // Tested before the loop below, which would otherwise create a group for each missing position
    // up to any index it is given.
    if (!acceptsGroupIndex(groupIndex, "Wenlo::Vek3::UI::GroupsListModelEx::addToGroup"))
        return;
    try {
        QMutexLocker locker(&mutex());
        Biz::GroupBibsBiz ranges;
        Dal_QxORM::DbSession session;
        // With one group held and groupIndex 3 this creates "Group 2", "Group 3" and "Group 4",
        // and then position 3 exists.
        while (uint(groupsOf(run).size()) <= groupIndex) {
            const int made = groupsOf(run).size();
            createGroup(run, tr("Group ") + QString::number(made + 1), true);
        }
        const GroupPtr group = groupsOf(run).at(int(groupIndex));
        bool taken = false;
        for (const RangePtr &range : group->getGroupBibs()) {
            const auto span = BibGroupMap::spanOf(*range);
            // A range for which spanOf gives no span can neither hold the bib nor be extended by
            // it.
            if (!span)
                continue;
            // Take a range 10 to 20: bib 15 is already inside and nothing is written, bib 21
            // stretches it to 10 to 21, bib 9 to 9 to 20, and bib 22 does not touch it. The search
            // ends at the first range that fits, and ranges that come to adjoin are not joined.
            if (span->first <= bib && bib <= span->second) {
                // The sums in the next test use 64 bits: in 32 bits the largest uint plus 1 would
                // be 0 and would seem to adjoin a range that starts at 0.
                taken = true;
            } else if (quint64(bib) + 1 == span->first || quint64(span->second) + 1 == bib) {
                linkToGroup(*range, *group);
                writeSpan(*range, std::min(span->first, bib), std::max(span->second, bib));
                ranges.update(range);
                taken = true;
            }
            if (taken)
                break;
        }
        // No range held or adjoined the bib, so it gets a range of its own with both ends equal.
        if (!taken)
            ranges.add(newRange(*group, bib, bib));
        session.commit();
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::GroupsListModelEx::addToGroup", __LINE__);
    }
    reloadWithRanges();
}

// Works in two transactions: the bib is first taken out of all groups of the run, then addToGroup
// puts it into the wanted one. Without a groupIndex it ends up in no group.
void GroupsListModelEx::changeGroupOfBib(uint run, const boost::optional<uint> &groupIndex, uint bib)
{
    run = foldRun(run);
    try {
        QMutexLocker locker(&mutex());
        Biz::GroupBibsBiz ranges;
        Dal_QxORM::DbSession session;
        for (const GroupPtr &group : groupsOf(run)) {
            // Every range is looked at, without a stop at the first hit, because the bib may lie
            // in several. Parts split off go to the service and not into the list being walked.
            for (const RangePtr &range : group->getGroupBibs()) {
                const auto span = BibGroupMap::spanOf(*range);
                if (!span || bib < span->first || bib > span->second)
                    continue;
                linkToGroup(*range, *group);
                // The single bib has to be tested first: a range 10 to 10 treated as a first bib
                // would become 11 to 10.
                if (span->first == span->second) {
                    ranges.remove(range);
                } else if (bib == span->first) {
                    writeSpan(*range, quint64(bib) + 1, span->second);
                    ranges.update(range);
                } else if (bib == span->second) {
                    // bib lies above span->first here and in the split below, so it is at least 1
                    // and bib - 1 cannot wrap.
                    writeSpan(*range, span->first, bib - 1);
                    ranges.update(range);
                } else {
                    // Bib 15 in a range 10 to 20 leaves 10 to 14 in the old row and puts 16 to 20
                    // into a new one.
                    writeSpan(*range, span->first, bib - 1);
                    ranges.update(range);
                    ranges.add(newRange(*group, quint64(bib) + 1, span->second));
                }
            }
        }
        session.commit();
    } catch (const std::exception &) {
        // The locker went out of scope with the try block, so the reload runs without the mutex.
        // The exception goes on to the caller, who would otherwise take the bib as moved.
        refresh();
        throw;
    }
    // addToGroup searches the held ranges, so they must be reloaded first: a removed range 10 to
    // 10 still in the list would make bib 10 look taken.
    refresh();
    if (groupIndex)
        addToGroup(run, *groupIndex, bib);
    else if (GroupBibsListModelEx *bibs = groupBibs())
        bibs->refresh();
}

void GroupsListModelEx::clearGroup(uint run, uint groupIndex)
{
    run = foldRun(run);
    try {
        QMutexLocker locker(&mutex());
        // A copy of the list, so that the positions stay valid through the whole loop.
        const GroupList groups = groupsOf(run);
        // Nothing has changed at this point, so the return also passes over the reload.
        if (groupIndex >= uint(groups.size()))
            return;
        Dal_QxORM::DbSession session;
        service().remove(groups.at(int(groupIndex)));
        // The later groups close up: stored index and position stay equal,
        // and a group made later at the end finds its index free. In order
        // of position each new index is free when it is written.
        int position = 0;
        for (int i = 0; i < groups.size(); ++i) {
            if (i == int(groupIndex))
                continue;
            const GroupPtr &group = groups.at(i);
            // With indexes 0, 1, 2 and 3 and position 1 cleared, the group at 0 is not written, 2
            // becomes 1 and 3 becomes 2.
            if (group->getGroupIndex() != position) {
                group->setGroupIndex(position);
                service().update(group);
            }
            ++position;
        }
        session.commit();
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::GroupsListModelEx::clearGroup", __LINE__);
    }
    reloadWithRanges();
}

void GroupsListModelEx::clearGroups(uint run)
{
    run = foldRun(run);
    try {
        QMutexLocker locker(&mutex());
        service().deleteByRun(idRace(), int(run));
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::GroupsListModelEx::clearGroups", __LINE__);
    }
    // Runs after a failure too, so both models go back to what the tables hold.
    reloadWithRanges();
}

void GroupsListModelEx::clearGroups()
{
    try {
        QMutexLocker locker(&mutex());
        // Covers all runs of the race, so there is no run number to fold.
        service().deleteByRace(idRace());
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::GroupsListModelEx::clearGroups", __LINE__);
    }
    reloadWithRanges();
}

void GroupsListModelEx::copyGroups(uint fromRun, uint toRun)
{
    try {
        QMutexLocker locker(&mutex());
        // The copy is made through the service alone; the held groups learn of it only from the
        // reload below.
        service().copyFromRun(idRace(), int(fromRun), int(toRun));
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::GroupsListModelEx::copyGroups", __LINE__);
    }
    reloadWithRanges();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
