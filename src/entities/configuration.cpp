/*
 * Keeps a configuration whose key is text and whose columns are not nullable, so each property has
 * a single setter that goes straight to ChangeRule::assign. Both key constructors end in the same
 * QString member and emit nothing.
 */
#include "entities/configuration.h"

#include "entities/changerule.h"

namespace Wenlo {
namespace Vek3 {
namespace Entities {

Configuration::Configuration(QObject *parent)
    : QObject(parent)
{
}

// The key is turned into text here, so its original type is lost: a QVariant holding 12 is kept as
// "12", an invalid one as an empty key.
Configuration::Configuration(const QVariant &key, QObject *parent)
    : QObject(parent)
    , m_idConfiguration(key.toString())
{
}

Configuration::Configuration(const QString &key, QObject *parent)
    : QObject(parent)
    , m_idConfiguration(key)
{
}

QString Configuration::get_Key() const
{
    return m_idConfiguration;
}

QString Configuration::getidConfiguration() const
{
    return m_idConfiguration;
}

// Falls under the empty-text rule: an empty key emits even on a new object whose key is already
// empty.
void Configuration::setidConfiguration(const QString &value)
{
    ChangeRule::assign(this, m_idConfiguration, value, &Configuration::idConfigurationChanged);
}

qlonglong Configuration::getRowIndex() const
{
    return m_RowIndex;
}

// Setting 0 on a new configuration is silent, because 0 is the starting value.
void Configuration::setRowIndex(const qlonglong &value)
{
    ChangeRule::assign(this, m_RowIndex, value, &Configuration::RowIndexChanged);
}

QString Configuration::getConfigurationName() const
{
    return m_ConfigurationName;
}

void Configuration::setConfigurationName(const QString &value)
{
    ChangeRule::assign(this, m_ConfigurationName, value, &Configuration::ConfigurationNameChanged);
}

qlonglong Configuration::getVersionType() const
{
    return m_VersionType;
}

void Configuration::setVersionType(const qlonglong &value)
{
    ChangeRule::assign(this, m_VersionType, value, &Configuration::VersionTypeChanged);
}

EntityPtr<Program> Configuration::getidProgram() const
{
    return m_idProgram;
}

void Configuration::setidProgram(const EntityPtr<Program> &value)
{
    ChangeRule::assign(this, m_idProgram, value, &Configuration::idProgramChanged);
}

EntityList<Race> Configuration::getRaces() const
{
    return m_Races;
}

void Configuration::setRaces(const EntityList<Race> &value)
{
    ChangeRule::assign(this, m_Races, value, &Configuration::RacesChanged);
}

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
