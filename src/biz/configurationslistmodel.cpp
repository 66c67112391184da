/*
 * Presents configurations to QML as rows whose fields are read and edited by role, and builds or
 * changes whole configurations from QML maps. A read picks one getter of the row's entity; an edit
 * hands storeEdit a lambda that picks the setter. Both map methods go through writeFromMap and end
 * in the template's add or update. Role names and map keys are spelled alike but written out
 * separately, so renaming a field means changing both.
 */
#include "biz/configurationslistmodel.h"

#include "entities/configuration.h"
#include "entities/program.h"

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace Biz {

// The header declares this instantiation extern, so its definition has to stand here; without it
// the template's non-inline members would be missing at link time.
template class BaseListModel<Entities::Configuration, EntityList<Entities::Configuration>, QString,
                             Dal::ConfigurationsDal, ConfigurationsBiz>;

namespace {

const QString KEY_ID_CONFIGURATION = QStringLiteral("idConfiguration");
const QString KEY_ROW_INDEX = QStringLiteral("RowIndex");
const QString KEY_CONFIGURATION_NAME = QStringLiteral("ConfigurationName");
const QString KEY_VERSION_TYPE = QStringLiteral("VersionType");
const QString KEY_ID_PROGRAM = QStringLiteral("idProgram");

// No lookup is made: the program is built from the key text alone. A null value still gives a
// program object, with an empty key, and not a null pointer.
EntityPtr<Entities::Program> programWithId(const QVariant &idProgram)
{
    return EntityPtr<Entities::Program>::create(idProgram.toString());
}

// The map's keys but the id, in the order they are read.
void writeFromMap(Entities::Configuration &configuration, const QVariantMap &map)
{
    // The test is for the key, not the value: an absent key leaves the field as it is, while a
    // present null is written as 0 or empty text.
    if (map.contains(KEY_ROW_INDEX))
        configuration.setRowIndex(map.value(KEY_ROW_INDEX).toLongLong());
    if (map.contains(KEY_CONFIGURATION_NAME))
        configuration.setConfigurationName(map.value(KEY_CONFIGURATION_NAME).toString());
    if (map.contains(KEY_VERSION_TYPE))
        configuration.setVersionType(map.value(KEY_VERSION_TYPE).toLongLong());
    if (map.contains(KEY_ID_PROGRAM))
        configuration.setidProgram(programWithId(map.value(KEY_ID_PROGRAM)));
}

} // namespace

QVariant ConfigurationsListModel::data(const QModelIndex &index, int role) const
{
    // The template answers this role, so it is split off before the entity is fetched.
    if (role == IndexRole)
        return BaseListModel::data(index, role);
    const EntityPtr<Configuration> configuration = rowAt(index.row());
    if (!configuration)
        return QVariant();
    switch (role) {
    case IdConfigurationRole:
        return configuration->getidConfiguration();
    case RowIndexRole:
        return configuration->getRowIndex();
    case ConfigurationNameRole:
        return configuration->getConfigurationName();
    case VersionTypeRole:
        return configuration->getVersionType();
    case IdProgramRole: {
        const auto program = configuration->getidProgram();
        return program ? QVariant(program->get_Key()) : QVariant();
    }
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> ConfigurationsListModel::roleNames() const
{
    QHash<int, QByteArray> roles = BaseListModel::roleNames();
    roles.insert(IdConfigurationRole, QByteArrayLiteral("idConfiguration"));
    roles.insert(RowIndexRole, QByteArrayLiteral("RowIndex"));
    roles.insert(ConfigurationNameRole, QByteArrayLiteral("ConfigurationName"));
    roles.insert(VersionTypeRole, QByteArrayLiteral("VersionType"));
    roles.insert(IdProgramRole, QByteArrayLiteral("idProgram"));
    return roles;
}

bool ConfigurationsListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The lambda's result tells storeEdit whether a field was written; a role without a case
    // touches nothing and answers false.
    return storeEdit(index, role, [&](Configuration &configuration) {
        switch (role) {
        case IdConfigurationRole:
            configuration.setidConfiguration(value.toString());
            return true;
        case RowIndexRole:
            configuration.setRowIndex(value.toLongLong());
            return true;
        case ConfigurationNameRole:
            configuration.setConfigurationName(value.toString());
            return true;
        case VersionTypeRole:
            configuration.setVersionType(value.toLongLong());
            return true;
        case IdProgramRole:
            configuration.setidProgram(programWithId(value));
            return true;
        default:
            return false;
        }
    });
}

bool ConfigurationsListModel::addQmlObject(const QVariantMap &entityMap)
{
    try {
        auto configuration = EntityPtr<Configuration>::create();
        // The id is read only when adding; writeFromMap leaves it out, so an update cannot give a
        // stored configuration another id.
        if (entityMap.contains(KEY_ID_CONFIGURATION))
            configuration->setidConfiguration(entityMap.value(KEY_ID_CONFIGURATION).toString());
        writeFromMap(*configuration, entityMap);
        return !add(configuration).isNull();
    } catch (const std::exception &) {
        return false;
    }
}

bool ConfigurationsListModel::updateQmlObject(const QVariantMap &entityMap)
{
    try {
        const EntityPtr<Configuration> configuration =
            service().getSingle(entityMap.value(KEY_ID_CONFIGURATION).toString(), false);
        if (!configuration)
            return false;
        // Only the given keys change: a map with the id and RowIndex 3 sets that number and keeps
        // the stored name, version type and program.
        writeFromMap(*configuration, entityMap);
        return !update(configuration).isNull();
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
