/*
 * Holds the bib ranges of the open race as model rows and writes each edit through the service.
 * The loader given to the base class reads the ranges of the race that idRace() names, and
 * refresh() runs it again. A second path borrows the list for another race: loadFromIdRace shows
 * that race's ranges and sets m_holdsOtherRace, and saveListToDatabase then adds them to the open
 * race and reloads. The mutex guards the rows during edits and copies, and is released before
 * views or other models are told.
 */
#include "models/groupbibslistmodelex.h"

#include "database/dbsession.h"
#include "entities/group.h"
#include "entities/groupbib.h"
#include "entities/wenloexception.h"
#include "models/groupslistmodelex.h"
#include "race/runningrace.h"

#include <QMutexLocker>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using Entities::EntityList;
using Entities::EntityPtr;
using Entities::GroupBib;

namespace {

void logFailure(const std::exception &caught, const char *function, unsigned line)
{
    Exceptions::inlineExceptionHandler(caught.what(), function, __FILE__, line);
}

bool isEndRole(int role)
{
    return role == Biz::GroupBibsListModel::BibFromRole || role == Biz::GroupBibsListModel::BibToRole;
}

} // namespace

GroupBibsListModelEx::GroupBibsListModelEx(RunningRace *race, QObject *parent)
    : Biz::GroupBibsListModel(
        parent,
        [this] {
            // Without an open race the id is invalid, and the list is empty without a call to the
            // service.
            const QVariant id = idRace();
            return id.isValid() ? service().listFilter(id) : EntityList<GroupBib>();
        },
        false)
    , m_race(race)
{
    // The loader reads m_race, which is set only after the base class is constructed, so the first
    // load has to wait for this body.
    refresh();
}

QVariant GroupBibsListModelEx::idRace() const
{
    return m_race ? m_race->getIdRace() : QVariant();
}

QVariant GroupBibsListModelEx::data(const QModelIndex &index, int role) const
{
    if (isEndRole(role)) {
        const EntityPtr<GroupBib> range = rowAt(index.row());
        if (!range)
            return QVariant();
        const qint64 end = role == BibFromRole ? range->getBibFrom() : range->getBibTo();
        // Only -1 counts as an open end; a stored 0 is shown as the number 0.
        return end == -1 ? QVariant() : QVariant(qlonglong(end));
    }
    return Biz::GroupBibsListModel::data(index, role);
}

bool GroupBibsListModelEx::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!isEndRole(role))
        return Biz::GroupBibsListModel::setData(index, value, role);
    QMutexLocker locker(&mutex());
    const EntityPtr<GroupBib> range = rowAt(index.row());
    if (!range)
        return false;
    const qint64 held = role == BibFromRole ? range->getBibFrom() : range->getBibTo();
    // With 12 held, writing 12 again ends here without a database write. A held 0 does not take
    // this way out: writing 0 over it still reaches the service.
    if (held != 0 && value == QVariant(qlonglong(held)))
        return true;
    // Text that is no number converts to 0, not to -1; only a null value opens the end.
    const qint64 written = value.isNull() ? -1 : value.toLongLong();
    try {
        if (role == BibFromRole)
            range->setBibFrom(written);
        else
            range->setBibTo(written);
        service().update(range);
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::GroupBibsListModelEx::setData", __LINE__);
        return false;
    }
    // Directly connected slots run inside the emit, so the lock is given up first and they do not
    // run under it.
    locker.unlock();
    // The empty role list tells views that every role of the row may have changed.
    emit dataChanged(index, index, {});
    return true;
}

EntityPtr<GroupBib> GroupBibsListModelEx::readBack(const EntityPtr<GroupBib> &stored)
{
    // A null pointer is handed back as it is, without a read.
    return stored ? service().getSingle(stored->getidGroupBib(), true) : stored;
}

// Exceptions stop here and in update, so a caller has to test the result for null to notice a
// failure.
EntityPtr<GroupBib> GroupBibsListModelEx::add(EntityPtr<GroupBib> entity)
{
    try {
        return addEntity(entity);
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::GroupBibsListModelEx::add", __LINE__);
        return EntityPtr<GroupBib>();
    }
}

EntityPtr<GroupBib> GroupBibsListModelEx::update(EntityPtr<GroupBib> entity)
{
    try {
        return updateEntity(entity);
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::GroupBibsListModelEx::update", __LINE__);
        return EntityPtr<GroupBib>();
    }
}

void GroupBibsListModelEx::removeEmptyValues()
{
    try {
        service().removeEmptyValues(idRace());
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::GroupBibsListModelEx::removeEmptyValues", __LINE__);
    }
}

bool GroupBibsListModelEx::loadFromIdRace(const QVariant &idRace)
{
    EntityList<GroupBib> loaded;
    {
        QMutexLocker locker(&mutex());
        try {
            loaded = service().listFilter(idRace);
        } catch (const std::exception &caught) {
            logFailure(caught, "Wenlo::Vek3::UI::GroupBibsListModelEx::loadFromIdRace", __LINE__);
            return false;
        }
        // Set only once the ranges have been read: after a failed read the rows and the flag stay
        // as they were.
        m_holdsOtherRace = true;
    }
    showRows(std::move(loaded));
    return true;
}

void GroupBibsListModelEx::saveListToDatabase()
{
    QMutexLocker locker(&mutex());
    // Without this test a plain call would add the open race's own ranges to it a second time.
    if (!m_holdsOtherRace || !m_race)
        return;
    // Cleared before the writing starts, so a second call adds nothing, even when this one fails.
    m_holdsOtherRace = false;
    const EntityList<GroupBib> copied = rows();
    try {
        // The ranges arrive whole or not at all.
        Dal_QxORM::DbSession session;
        // The first add that throws skips the commit: if the third of five ranges is refused, the
        // two before it do not stay either.
        for (const EntityPtr<GroupBib> &range : copied)
            service().add(range);
        session.commit();
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::GroupBibsListModelEx::saveListToDatabase", __LINE__);
    }
    // The groups model is locked before this one wherever both are needed, so its refresh below
    // must not be called with this mutex held.
    locker.unlock();
    refresh();
    // The groups were written just before, without these ranges: their
    // membership table learns of them now.
    if (GroupsListModelEx *groups = m_race->groupsModel)
        groups->refresh();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
