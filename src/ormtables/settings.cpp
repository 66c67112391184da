/*
 * Implements a setting row, which ties a named text value to a race. Static initialisation enters
 * the class in the factory, and registerTable then gives the Orm templates the columns and the
 * link to the race. Name and value are plain strings with no optional form, so an unset one is
 * simply a null QString.
 */
#include "settings.h"

#include "orm/factory.h"
#include "orm/lazyfetch.h"
#include "orm/registration.h"
#include "races.h"

#include <QDataStream>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
// Runs when the program or library is loaded, so it must not depend on objects initialised in
// other source files.
const bool enteredInFactory = Orm::Factory::instance().add<Settings>(QStringLiteral("Wenlo::Vek3::Dal_QxORM::Settings"));
} // namespace

Settings::Settings() = default;

Settings::Settings(const QVariant &id)
    : m_idSetting(id)
{
}

Settings::Settings(const Settings &other) = default;
Settings &Settings::operator=(const Settings &other) = default;
Settings::~Settings() = default;

QVariant Settings::getidSetting() const
{
    return m_idSetting;
}

void Settings::setidSetting(const QVariant &value)
{
    m_idSetting = value;
}

QString Settings::getParameterName() const
{
    return m_ParameterName;
}

void Settings::setParameterName(const QString &value)
{
    m_ParameterName = value;
}

// The value is text whatever the parameter means; converting it to a number or flag, and handling
// text that does not convert, is left to the caller.
QString Settings::getDataValue() const
{
    return m_DataValue;
}

void Settings::setDataValue(const QString &value)
{
    m_DataValue = value;
}

std::shared_ptr<Races> Settings::getidRace() const
{
    return m_idRace;
}

std::shared_ptr<Races> Settings::getidRace(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    // Passes the member by pointer so that one helper can serve row classes with different
    // relations.
    return Orm::lazyFetch(*this, &Settings::m_idRace, relation_idRace(), loadFromDatabase, appendRelations, database, error);
}

void Settings::setidRace(const std::shared_ptr<Races> &value)
{
    m_idRace = value;
}

QString Settings::table_name()
{
    return QStringLiteral("Settings");
}

QString Settings::column_idSetting()
{
    return QStringLiteral("idSetting");
}

QString Settings::column_ParameterName()
{
    return QStringLiteral("ParameterName");
}

QString Settings::column_DataValue()
{
    return QStringLiteral("DataValue");
}

QString Settings::relation_idRace()
{
    return QStringLiteral("idRace");
}

void Settings::registerTable(Orm::Table<Settings> &table)
{
    table.setName(table_name());
    table.id(column_idSetting(), &Settings::m_idSetting);
    table.data(column_ParameterName(), &Settings::m_ParameterName);
    table.data(column_DataValue(), &Settings::m_DataValue);
    // The key of the race is not exposed as a field of its own; it is reached through the linked
    // object.
    table.relationManyToOne(relation_idRace(), &Settings::m_idRace);
}

QDataStream &operator<<(QDataStream &stream, const Settings &object)
{
    Orm::saveObject(stream, object);
    return stream;
}

QDataStream &operator>>(QDataStream &stream, Settings &object)
{
    Orm::loadObject(stream, object);
    return stream;
}

} // namespace Dal_QxORM

template class Orm::Table<Dal_QxORM::Settings>;
template class Orm::TableOperations<Dal_QxORM::Settings>;

} // namespace Vek3
} // namespace Wenlo
