/*
 * Keeps three views of the groups in step: the stored groups, the rows of the list, and the
 * look-up tables groupsByRun and bibGroupMap. refresh loads the groups once, builds the tables
 * from them and leaves the same list in m_staged, where the base's loader fetches it for the rows.
 * swapGroupIndex, clearTotalLaps and saveListToDatabase write under the list mutex, release it and
 * then refresh. loadFromIdRace instead fills rows and tables with another race's groups, which
 * saveListToDatabase then writes into the open race.
 */
#include "models/groupslistmodelex.h"

#include "database/dbsession.h"
#include "entities/group.h"
#include "entities/groupbib.h"
#include "entities/race.h"
#include "entities/wenloexception.h"
#include "models/boardnotices.h"
#include "models/groupbibslistmodelex.h"
#include "race/runningrace.h"

#include <QMetaObject>
#include <QMutexLocker>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using Entities::EntityList;
using Entities::EntityPtr;
using Entities::GroupBib;

GroupsListModelEx::GroupsListModelEx(RunningRace *race, QObject *parent)
    : GroupsListModelEx(
        race,
        [race] {
            // The id is read again on each load, so a later change of the race's id is followed.
            // Without a valid id the list is empty and the store is not asked.
            const QVariant id = race ? race->getIdRace() : QVariant();
            return id.isValid() ? Biz::GroupsBiz().listFilter(id, boost::none) : EntityList<Entities::Group>();
        },
        parent)
{
}

GroupsListModelEx::GroupsListModelEx(RunningRace *race, Loader loader, QObject *parent)
    : Biz::GroupsListModel(
        parent,
        [this] {
            QMutexLocker locker(&mutex());
            if (m_staged) {
                // A staged list is handed out once. reset is needed because a moved-from optional
                // still counts as set; later loads without a staged list go to m_load.
                GroupList staged = std::move(*m_staged);
                m_staged.reset();
                return staged;
            }
            return m_load();
        },
        false)
    , m_race(race)
    , m_load(std::move(loader))
{
    if (m_race) {
        forerunnerEnabled = m_race->isForerunnerEnabled();
        connect(m_race, &RunningRace::isForerunnerEnabledChanged, this, [this](bool enabled) {
            // exchange returns the old value, so a repeated signal with the same value does not
            // reload.
            if (forerunnerEnabled.exchange(enabled) != enabled)
                refresh();
        });
    }
    refresh();
}

void GroupsListModelEx::logFailure(const std::exception &caught, const char *function, unsigned line) const
{
    Exceptions::inlineExceptionHandler(caught.what(), function, __FILE__, line);
}

QVariant GroupsListModelEx::idRace() const
{
    return m_race ? m_race->getIdRace() : QVariant();
}

GroupBibsListModelEx *GroupsListModelEx::groupBibs() const
{
    return m_race ? m_race->groupBibsModel : nullptr;
}

void GroupsListModelEx::reloadWithRanges()
{
    refresh();
    if (GroupBibsListModelEx *bibs = groupBibs())
        bibs->refresh();
}

// Without a race the run stays as it is. Folding a folded run again changes nothing, so methods
// may fold before they call others that fold too.
uint GroupsListModelEx::foldRun(uint run) const
{
    return m_race && !m_race->isGroupRunEnabled() ? 1 : run;
}

// find is used so that asking for an unknown run adds no entry. The reference holds only until
// createGroupVector clears the map, so callers keep the list mutex locked while they use it.
const GroupsListModelEx::GroupList &GroupsListModelEx::groupsOf(uint foldedRun) const
{
    static const GroupList none;
    const auto found = groupsByRun.find(foldedRun);
    return found == groupsByRun.end() ? none : found->second;
}

bool GroupsListModelEx::refresh()
{
    // Lets one refresh at a time use m_staged. This mutex is not recursive and stays locked until
    // the end, so nothing called from here may refresh this model again on the same thread.
    QMutexLocker refreshing(&refreshMutex);
    try {
        // Loading happens outside the list mutex, so look-ups go on answering from the previous
        // tables meanwhile.
        GroupList loaded = m_load();
        // createGroupVector dereferences each group without a test, so null entries have to go
        // first.
        loaded.erase(std::remove(loaded.begin(), loaded.end(), GroupPtr()), loaded.end());
        {
            QMutexLocker locker(&mutex());
            // The tables are built before the move, which takes the groups out of loaded.
            createGroupVector(loaded);
            m_staged = std::move(loaded);
        }
        if (!Biz::GroupsListModel::refresh())
            return false;
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::GroupsListModelEx::refresh", __LINE__);
        return false;
    }
    if (m_race)
        BoardNotices::installed().groupsRefreshed(*m_race);
    return true;
}

void GroupsListModelEx::createGroupVector(const GroupList &groups)
{
    QMutexLocker locker(&mutex());
    groupsByRun.clear();
    bibGroupMap.clear();
    try {
        for (const GroupPtr &group : groups) {
            const uint run = uint(group->getRun());
            GroupList &ofRun = groupsByRun[run];
            // The position is the order of arrival within the run, not the stored GroupIndex, so
            // the loader has to deliver each run's groups sorted. Groups of runs 1, 2 and 1 get
            // positions 0, 0 and 1.
            const uint position = uint(ofRun.size());
            ofRun.append(group);
            for (const EntityPtr<GroupBib> &range : group->getGroupBibs()) {
                if (!range)
                    continue;
                // A range without a span is left out of the table; the scan in holds skips it as
                // well.
                if (const auto span = BibGroupMap::spanOf(*range))
                    bibGroupMap.add(run, position, *span);
            }
        }
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::GroupsListModelEx::createGroupVector", __LINE__);
    }
    bibGroupMapValid = true;
}

void GroupsListModelEx::invalidateBibGroupMap()
{
    bibGroupMapValid = false;
}

GroupsListModelEx::GroupPtr GroupsListModelEx::readBack(const GroupPtr &stored)
{
    return stored ? service().getSingle(stored->getidGroup(), true) : stored;
}

GroupsListModelEx::GroupPtr GroupsListModelEx::add(GroupPtr entity)
{
    try {
        return addEntity(entity);
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::GroupsListModelEx::add", __LINE__);
        return GroupPtr();
    }
}

GroupsListModelEx::GroupPtr GroupsListModelEx::update(GroupPtr entity)
{
    try {
        return updateEntity(entity);
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::GroupsListModelEx::update", __LINE__);
        return GroupPtr();
    }
}

bool GroupsListModelEx::loadFromIdRace(const QVariant &idRace)
{
    GroupList loaded;
    {
        QMutexLocker locker(&mutex());
        try {
            loaded = service().listFilter(idRace, boost::none);
        } catch (const std::exception &caught) {
            logFailure(caught, "Wenlo::Vek3::UI::GroupsListModelEx::loadFromIdRace", __LINE__);
            return false;
        }
        // The tables change together with the rows, so look-ups answer from the loaded race until
        // the next refresh. A failed load has returned before this and changed nothing.
        createGroupVector(loaded);
        m_holdsOtherRace = true;
    }
    showRows(std::move(loaded));
    return true;
}

void GroupsListModelEx::saveListToDatabase()
{
    QMutexLocker locker(&mutex());
    if (!m_holdsOtherRace || !m_race)
        return;
    // Cleared before the attempt, so after a failure loadFromIdRace has to be called again before
    // another save does anything.
    m_holdsOtherRace = false;
    const GroupList copied = rows();
    const EntityPtr<Entities::Race> race = m_race->race();
    try {
        // The open race's groups are replaced whole or not at all.
        Dal_QxORM::DbSession session;
        service().deleteByRace(idRace());
        for (const GroupPtr &group : copied) {
            if (group->getidRace() != race)
                group->setidRace(race);
            service().add(group);
        }
        session.commit();
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::GroupsListModelEx::saveListToDatabase", __LINE__);
    }
    // refresh locks refreshMutex first and the list mutex second. Keeping the list mutex here
    // would reverse that order and could deadlock with a refresh on another thread.
    locker.unlock();
    refresh();
}

bool GroupsListModelEx::isEmpty(const QVariant &idRace)
{
    try {
        QMutexLocker locker(&mutex());
        return service().isEmpty(idRace);
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::GroupsListModelEx::isEmpty", __LINE__);
        return true;
    }
}

GroupsListModelEx::GroupPtr GroupsListModelEx::getAt(int row) const
{
    return rowAt(row);
}

void GroupsListModelEx::clearAll()
{
    const auto work = [this] {
        clearRace(idRace());
        reloadWithRanges();
    };
    // A blocking queued call to the own thread would wait for itself forever, so on the model's
    // thread the work runs directly. A caller on another thread must not hold the list mutex,
    // which the work needs.
    if (isModelThread())
        work();
    else
        QMetaObject::invokeMethod(this, work, Qt::BlockingQueuedConnection);
}

void GroupsListModelEx::swapGroupIndex(int groupIndex1, const QVariant &idGroup1, int groupIndex2,
                                       const QVariant &idGroup2)
{
    {
        QMutexLocker locker(&mutex());
        service().swapGroupIndex(groupIndex1, idGroup1, groupIndex2, idGroup2);
    }
    refresh();
}

bool GroupsListModelEx::clearTotalLaps()
{
    {
        QMutexLocker locker(&mutex());
        try {
            Dal_QxORM::DbSession session;
            for (const auto &run : groupsByRun) {
                for (const GroupPtr &group : run.second) {
                    // Tests whether a value is set, not what it is, so a stored 0 is unset too.
                    if (!group->getTotalLaps())
                        continue;
                    // The change is made on a separately read object, not on the one in the
                    // tables. If the transaction fails, the groups on show still have their laps.
                    const GroupPtr stored = service().getSingle(group->getidGroup(), false);
                    stored->setTotalLaps(boost::optional<qint64>());
                    service().update(stored);
                }
            }
            session.commit();
        } catch (const std::exception &caught) {
            logFailure(caught, "Wenlo::Vek3::UI::GroupsListModelEx::clearTotalLaps", __LINE__);
            return false;
        }
    }
    refresh();
    return true;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
