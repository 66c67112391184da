/*
 * Shows run definitions to QML and stores edits made by cell or by map. The key, the run and the
 * race are handled by name, while the optional columns go through the RunDefinitionFields table,
 * found by role in data and setData and by walking the table for maps. Cell edits go to storeEdit;
 * maps go through writeFromMap to add or update.
 */
#include "biz/rundefinitionslistmodel.h"

#include "biz/racefields.h"
#include "biz/rundefinitionfields.h"
#include "entities/race.h"
#include "entities/rundefinition.h"

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace Biz {

// Provides the instantiation that the header's extern template declaration promises to other
// sources.
template class BaseListModel<Entities::RunDefinition, EntityList<Entities::RunDefinition>, QVariant,
                             Dal::RunDefinitionsDal, RunDefinitionsBiz>;

namespace {

// These keys must equal the names given in roleNames, so that maps and roles use the same words.
const QString KEY_ID_RUN_DEFINITION = QStringLiteral("idRunDefinition");
const QString KEY_RUN = QStringLiteral("Run");
const QString KEY_ID_RACE = QStringLiteral("idRace");

// Turns a role into a table index: 270 gives 11, which is Lane5. The key role gives -2 and idRace
// gives 20, both outside the table and so null.
const RunDefinitionFields::Field *fieldOfRole(int role)
{
    const int position = role - RunDefinitionsListModel::FirstFieldRole;
    if (position < 0 || position >= RunDefinitionFields::COUNT)
        return nullptr;
    return &RunDefinitionFields::fields()[size_t(position)];
}

// Creates a Race that carries just the key, without loading it. A null key still gives a Race
// object, not a null pointer.
EntityPtr<Entities::Race> raceWithKey(const QVariant &key)
{
    return EntityPtr<Entities::Race>::create(RaceFields::unwrap(key));
}

} // namespace

QVariant RunDefinitionsListModel::data(const QModelIndex &index, int role) const
{
    if (role == IndexRole)
        return BaseListModel::data(index, role);
    // Held until the field has been read, so the row lookup and the read happen under one lock.
    QMutexLocker locker(&mutex());
    const EntityPtr<RunDefinition> definition = rowAt(index.row());
    if (!definition)
        return QVariant();
    switch (role) {
    case IdRunDefinitionRole:
        return definition->getidRunDefinition();
    case RunRole:
        return definition->getRun();
    case IdRaceRole: {
        const auto race = definition->getidRace();
        return race ? QVariant(race->get_Key()) : QVariant();
    }
    default:
        break;
    }
    const RunDefinitionFields::Field *field = fieldOfRole(role);
    return field ? field->read(*definition) : QVariant();
}

QHash<int, QByteArray> RunDefinitionsListModel::roleNames() const
{
    QHash<int, QByteArray> roles = BaseListModel::roleNames();
    roles.insert(IdRunDefinitionRole, QByteArrayLiteral("idRunDefinition"));
    roles.insert(RunRole, QByteArrayLiteral("Run"));
    // Counts up from 259 through the table, ending at 278, just below the fixed idRace role.
    int role = FirstFieldRole;
    for (const RunDefinitionFields::Field &field : RunDefinitionFields::fields())
        roles.insert(role++, QByteArray(field.name));
    roles.insert(IdRaceRole, QByteArrayLiteral("idRace"));
    return roles;
}

bool RunDefinitionsListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The lambda only changes the definition it is given and says whether the role was known;
    // storing is left to storeEdit.
    return storeEdit(index, role, [&](RunDefinition &definition) {
        switch (role) {
        case IdRunDefinitionRole:
            definition.setidRunDefinition(RaceFields::unwrap(value));
            return true;
        case RunRole:
            definition.setRun(value.toLongLong());
            return true;
        case IdRaceRole:
            definition.setidRace(raceWithKey(value));
            return true;
        default:
            break;
        }
        const RunDefinitionFields::Field *field = fieldOfRole(role);
        if (!field)
            return false;
        // The test is needed because write would turn null into 0, empty text or false instead of
        // unsetting the field.
        if (value.isNull())
            field->unset(definition);
        else
            field->write(definition, value);
        return true;
    });
}

// Leaves fields without a map key untouched. Null differs from setData here: "Lane1" with null
// goes to write and becomes 0, not unset.
void RunDefinitionsListModel::writeFromMap(RunDefinition &definition, const QVariantMap &map)
{
    if (map.contains(KEY_RUN))
        definition.setRun(RaceFields::unwrap(map.value(KEY_RUN)).toLongLong());
    for (const RunDefinitionFields::Field &field : RunDefinitionFields::fields()) {
        const auto found = map.constFind(QLatin1String(field.name));
        if (found != map.constEnd())
            field.write(definition, RaceFields::unwrap(found.value()));
    }
    if (map.contains(KEY_ID_RACE))
        definition.setidRace(raceWithKey(map.value(KEY_ID_RACE)));
}

bool RunDefinitionsListModel::addQmlObject(const QVariantMap &entityMap)
{
    try {
        const auto definition = EntityPtr<RunDefinition>::create();
        // The key is taken here because writeFromMap leaves it out; updateQmlObject uses it for
        // the lookup alone.
        if (entityMap.contains(KEY_ID_RUN_DEFINITION))
            definition->setidRunDefinition(RaceFields::unwrap(entityMap.value(KEY_ID_RUN_DEFINITION)));
        writeFromMap(*definition, entityMap);
        return !add(definition).isNull();
    } catch (const std::exception &) {
        return false;
    }
}

bool RunDefinitionsListModel::updateQmlObject(const QVariantMap &entityMap)
{
    try {
        const EntityPtr<RunDefinition> definition
            = service().getSingle(RaceFields::unwrap(entityMap.value(KEY_ID_RUN_DEFINITION)), false);
        // With no stored definition the map is not written anywhere and no new row is added.
        if (!definition)
            return false;
        writeFromMap(*definition, entityMap);
        return !update(definition).isNull();
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
