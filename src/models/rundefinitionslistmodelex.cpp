/*
 * Keeps the rows of the open race's run definitions in step with the database and passes changes
 * on to the network link. Public writes hop to the model's thread, change the store first and
 * touch the rows only after that succeeded, so a failed write leaves the list as it was. The rows
 * are read and changed under the model mutex. The toSend flag ties editing to sending: a change
 * raises it, and a send clears it before its task is queued.
 */
#include "models/rundefinitionslistmodelex.h"

#include "database/dbsession.h"
#include "entities/globalconstants.h"
#include "entities/race.h"
#include "entities/rundefinition.h"
#include "entities/wenloexception.h"
#include "race/runningrace.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using Entities::EntityList;
using Entities::EntityPtr;
using Entities::RunDefinition;

namespace {

// The function name and line come from the caller, because inside a lambda or this helper the
// built-in ones would name the wrong place.
void logFailure(const std::exception &caught, const char *function, unsigned line)
{
    Exceptions::inlineExceptionHandler(caught.what(), function, __FILE__, line);
}

} // namespace

// The filter given to the base reads m_race through idRace, and m_race is initialised only after
// the base, so refresh is called in the body.
RunDefinitionsListModelEx::RunDefinitionsListModelEx(RunningRace *race, QObject *parent)
    : Biz::RunDefinitionsListModel(parent, [this] { return service().listFilter(idRace()); }, false)
    , m_race(race)
{
    refresh();
}

RunDefinitionsListModelEx::~RunDefinitionsListModelEx()
{
    // Send tasks capture this and read the rows, so they must end before the members and the base
    // are destroyed.
    m_sends.waitForAll();
}

QVariant RunDefinitionsListModelEx::idRace() const
{
    return m_race ? m_race->getIdRace() : QVariant();
}

int RunDefinitionsListModelEx::rowOfKey(const QString &key) const
{
    QMutexLocker locker(&mutex());
    for (int row = 0; row < rows().size(); ++row) {
        if (rows().at(row)->get_Key() == key)
            return row;
    }
    return -1;
}

int RunDefinitionsListModelEx::indexOf(const EntityPtr<RunDefinition> &entity) const
{
    // Null answers -1, so addOrUpdate passes a null entity on to add.
    if (!entity)
        return -1;
    QMutexLocker locker(&mutex());
    const qint64 run = entity->getRun();
    for (int row = 0; row < rows().size(); ++row) {
        if (rows().at(row)->getRun() == run)
            return row;
    }
    return -1;
}

EntityPtr<RunDefinition> RunDefinitionsListModelEx::add(EntityPtr<RunDefinition> entity)
{
    EntityPtr<RunDefinition> stored;
    // The exception is caught inside the lambda, on the thread that runs it; stored then stays
    // null, which is how the caller learns of the failure.
    runOnModelThread([&] {
        try {
            stored = addOnModelThread(entity);
        } catch (const std::exception &caught) {
            logFailure(caught, "Wenlo::Vek3::UI::RunDefinitionsListModelEx::add", __LINE__);
        }
    });
    return stored;
}

EntityPtr<RunDefinition> RunDefinitionsListModelEx::update(EntityPtr<RunDefinition> entity)
{
    EntityPtr<RunDefinition> stored;
    runOnModelThread([&] {
        try {
            stored = updateOnModelThread(entity);
        } catch (const std::exception &caught) {
            logFailure(caught, "Wenlo::Vek3::UI::RunDefinitionsListModelEx::update", __LINE__);
        }
    });
    return stored;
}

EntityPtr<RunDefinition> RunDefinitionsListModelEx::addOnModelThread(const EntityPtr<RunDefinition> &entity)
{
    // The template stores first and adds the row only for what was stored.
    return addEntity(entity);
}

EntityPtr<RunDefinition> RunDefinitionsListModelEx::updateOnModelThread(const EntityPtr<RunDefinition> &entity)
{
    if (!entity)
        return entity;
    QMutexLocker locker(&mutex());
    // rowOfKey and indexOf lock the mutex already held here, so this method relies on it being
    // recursive.
    int row = rowOfKey(entity->get_Key());
    if (row < 0) {
        // The run's row: written under its own key, so no row is lost or doubled.
        row = indexOf(entity);
        // Changes the caller's entity too. If it carries key B and run 3 while the row of run 3
        // has key A, it takes key A, and record A is the one updated.
        if (row >= 0)
            entity->setidRunDefinition(rows().at(row)->getidRunDefinition());
    }
    const EntityPtr<RunDefinition> stored = service().update(entity);
    if (row < 0 || !stored)
        return stored;
    rows()[row] = stored;
    // Released before the signal, so that slots reading the model do not run under this lock.
    locker.unlock();
    emit dataChanged(index(row), index(row));
    return stored;
}

void RunDefinitionsListModelEx::addOrUpdate(EntityPtr<RunDefinition> entity)
{
    try {
        EntityPtr<RunDefinition> stored;
        // The search and the write share one visit to the model's thread, so no other change of
        // the rows made there can come between them.
        runOnModelThread([&] { stored = indexOf(entity) < 0 ? add(entity) : update(entity); });
        // Raised so that sendNetData lets the entity through. If stored is null, sendNetData
        // returns early and the flag stays set.
        m_toSend = true;
        sendNetData(stored);
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::RunDefinitionsListModelEx::addOrUpdate", __LINE__);
    }
}

EntityPtr<RunDefinition> RunDefinitionsListModelEx::get(int row)
{
    try {
        QMutexLocker locker(&mutex());
        if (!isRow(row))
            throw std::out_of_range("no run definition in that row");
        return rows().at(row);
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::RunDefinitionsListModelEx::get", __LINE__);
        // Logged and then passed on, so callers must be ready for the exception.
        throw;
    }
}

EntityPtr<RunDefinition> RunDefinitionsListModelEx::getByRun(int run)
{
    // Asks the store and not the rows, so an edit that exists only in a row's entity is not seen.
    return service().getSingleByRun(idRace(), run, false);
}

void RunDefinitionsListModelEx::saveListToDatabase()
{
    runOnModelThread([this] {
        try {
            QMutexLocker locker(&mutex());
            const EntityList<RunDefinition> copy = rows();
            // An empty list leaves the stored definitions alone; emptying them is the work of
            // clearList.
            if (copy.isEmpty())
                return;
            const EntityPtr<Entities::Race> race = m_race ? m_race->race() : EntityPtr<Entities::Race>();
            EntityList<RunDefinition> stored;
            {
                Dal_QxORM::DbSession session;
                // The old records go first, so that the definitions added below do not meet their
                // own earlier copies.
                service().deleteByRace(idRace());
                for (const EntityPtr<RunDefinition> &definition : copy) {
                    if (definition->getidRace() != race)
                        definition->setidRace(race);
                    const EntityPtr<RunDefinition> added = service().add(definition);
                    // A definition for which add answers null is missing from the rows after the
                    // reset.
                    if (added)
                        stored.append(added);
                }
                session.commit();
            }
            // Reached only after the commit, so the views never show rows whose transaction
            // failed.
            beginResetModel();
            rows() = stored;
            endResetModel();
        } catch (const std::exception &) {
            // The transaction is rolled back: the table and the rows stay as they were.
        }
    });
}

void RunDefinitionsListModelEx::clearList()
{
    runOnModelThread([this] {
        try {
            QMutexLocker locker(&mutex());
            {
                Dal_QxORM::DbSession session;
                service().deleteByRace(idRace());
                session.commit();
            }
            beginResetModel();
            rows().clear();
            endResetModel();
        } catch (const std::exception &caught) {
            // Rolled back: the table and the rows stay as they were.
            logFailure(caught, "Wenlo::Vek3::UI::RunDefinitionsListModelEx::clearList", __LINE__);
        }
    });
}

void RunDefinitionsListModelEx::sendNetData()
{
    m_toSend = false;
    m_sends.sendList(
        m_race, JSON_CMD_RUN_DEFINITIONS, [this] { return convertToJSonString(true); },
        [this](const QString &text) { emit netDataReady(text); });
}

void RunDefinitionsListModelEx::sendNetData(EntityPtr<RunDefinition> entity)
{
    // An entity sent while toSend is clear is dropped silently, which keeps unchanged definitions
    // off the link.
    if (!m_toSend || !entity)
        return;
    m_toSend = false;
    // The caller may go on changing its entity: the task gets its values.
    const QJsonObject object = convertRunDefinitionToJSon(entity);
    m_sends.send(
        m_race, [object] { return documentOf(QJsonArray{object}, true); },
        [this](const QString &text) { emit netDataReady(text); });
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
