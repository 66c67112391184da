/*
 * Maps a configuration row, which sits between one program and a collection of races. Its plain
 * columns are simple values, while the two relations can be read from memory or requested through
 * Orm::lazyFetch. registerTable declares both relations under the names that the fetching
 * accessors use later, so the two places have to agree. The factory entry, stream operators and
 * template instantiations make the class usable by the rest of the ORM.
 */
#include "configurations.h"

#include "orm/factory.h"
#include "orm/lazyfetch.h"
#include "orm/registration.h"
#include "programs.h"
#include "races.h"

#include <QDataStream>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
// Static initialization runs add and so enters the class under this name; the constant's value is
// not used further here.
const bool enteredInFactory = Orm::Factory::instance().add<Configurations>(QStringLiteral("Wenlo::Vek3::Dal_QxORM::Configurations"));
} // namespace

Configurations::Configurations() = default;

// Takes the text key and leaves the relations unset, giving an object that identifies a
// configuration without its program or races.
Configurations::Configurations(const QString &id)
    : m_idConfiguration(id)
{
}

Configurations::Configurations(const Configurations &other) = default;
Configurations &Configurations::operator=(const Configurations &other) = default;
Configurations::~Configurations() = default;

QString Configurations::getidConfiguration() const
{
    return m_idConfiguration;
}

void Configurations::setidConfiguration(const QString &value)
{
    m_idConfiguration = value;
}

// RowIndex is not optional, so no default is substituted here and there is no underscore getter,
// unlike the nullable columns of other tables.
long long Configurations::getRowIndex() const
{
    return m_RowIndex;
}

void Configurations::setRowIndex(const long long &value)
{
    m_RowIndex = value;
}

QString Configurations::getConfigurationName() const
{
    return m_ConfigurationName;
}

void Configurations::setConfigurationName(const QString &value)
{
    m_ConfigurationName = value;
}

long long Configurations::getVersionType() const
{
    return m_VersionType;
}

void Configurations::setVersionType(const long long &value)
{
    m_VersionType = value;
}

// Yields null when no program has been set or loaded, even if the row in the database has one,
// because this overload does not fetch.
std::shared_ptr<Programs> Configurations::getidProgram() const
{
    return m_idProgram;
}

// Passes the member and its relation name together; the pair must match the relationManyToOne call
// in registerTable.
std::shared_ptr<Programs> Configurations::getidProgram(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return Orm::lazyFetch(*this, &Configurations::m_idProgram, relation_idProgram(), loadFromDatabase, appendRelations, database, error);
}

void Configurations::setidProgram(const std::shared_ptr<Programs> &value)
{
    m_idProgram = value;
}

Orm::Collection<QVariant, std::shared_ptr<Races>> &Configurations::list_of_Races()
{
    return m_list_of_Races;
}

const Orm::Collection<QVariant, std::shared_ptr<Races>> &Configurations::list_of_Races() const
{
    return m_list_of_Races;
}

// Returns a reference, so the caller works on the collection without copying it. The
// getlist_of_Races overload with the same arguments calls this one and then copies.
Orm::Collection<QVariant, std::shared_ptr<Races>> &Configurations::list_of_Races(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return Orm::lazyFetch(*this, &Configurations::m_list_of_Races, relation_list_of_Races(), loadFromDatabase, appendRelations, database, error);
}

Orm::Collection<QVariant, std::shared_ptr<Races>> Configurations::getlist_of_Races() const
{
    return m_list_of_Races;
}

Orm::Collection<QVariant, std::shared_ptr<Races>> Configurations::getlist_of_Races(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return list_of_Races(loadFromDatabase, appendRelations, database, error);
}

// Replaces the whole collection instead of merging into it. The Races objects are shared with the
// source, and their own link to a configuration is not adjusted. The address check covers a caller
// passing back the reference from list_of_Races().
void Configurations::setlist_of_Races(const Orm::Collection<QVariant, std::shared_ptr<Races>> &value)
{
    if (&value != &m_list_of_Races)
        m_list_of_Races = value;
}

QString Configurations::table_name()
{
    return QStringLiteral("Configurations");
}

QString Configurations::column_idConfiguration()
{
    return QStringLiteral("idConfiguration");
}

QString Configurations::column_RowIndex()
{
    return QStringLiteral("RowIndex");
}

QString Configurations::column_ConfigurationName()
{
    return QStringLiteral("ConfigurationName");
}

QString Configurations::column_VersionType()
{
    return QStringLiteral("VersionType");
}

// Names the link to a Programs object. It is grouped with the relations, so there is no column
// function for it.
QString Configurations::relation_idProgram()
{
    return QStringLiteral("idProgram");
}

QString Configurations::relation_list_of_Races()
{
    return QStringLiteral("list_of_Races");
}

// Registers the key first, then the plain columns, then the relations. The member pointers let
// this work without a Configurations object.
void Configurations::registerTable(Orm::Table<Configurations> &table)
{
    table.setName(table_name());
    table.id(column_idConfiguration(), &Configurations::m_idConfiguration);
    table.data(column_RowIndex(), &Configurations::m_RowIndex);
    table.data(column_ConfigurationName(), &Configurations::m_ConfigurationName);
    table.data(column_VersionType(), &Configurations::m_VersionType);
    table.relationManyToOne(relation_idProgram(), &Configurations::m_idProgram);
    // The races hold the link, so the last argument names their relation back to the
    // configuration. Renaming that relation in Races carries over here because the name comes from
    // its function.
    table.relationOneToMany(relation_list_of_Races(), &Configurations::m_list_of_Races, Races::relation_idConfiguration());
}

QDataStream &operator<<(QDataStream &stream, const Configurations &object)
{
    Orm::saveObject(stream, object);
    return stream;
}

// Fills an existing object from the stream and returns the stream, so the caller can chain reads
// or check its status afterwards.
QDataStream &operator>>(QDataStream &stream, Configurations &object)
{
    Orm::loadObject(stream, object);
    return stream;
}

} // namespace Dal_QxORM

// Placed after the class's own includes, so Programs and Races are complete types when the
// template code is generated.
template class Orm::Table<Dal_QxORM::Configurations>;
template class Orm::TableOperations<Dal_QxORM::Configurations>;

} // namespace Vek3
} // namespace Wenlo
