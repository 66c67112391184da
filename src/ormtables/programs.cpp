/*
 * Implements the Programs row, whose key is a string, together with its list of configurations.
 * The list can be reached by reference, returned by value, or requested through Orm::lazyFetch,
 * and the by-value fetch is built on the by-reference one. registerTable ties the list to the
 * relation on the Configurations side that points back here. The class also enters itself in the
 * factory at static initialization and streams through the Orm helpers.
 */
#include "programs.h"

#include "configurations.h"
#include "orm/factory.h"
#include "orm/lazyfetch.h"
#include "orm/registration.h"

#include <QDataStream>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
// The name is a literal, so renaming the class or a namespace does not change it; the two must be
// kept in step by hand.
const bool enteredInFactory = Orm::Factory::instance().add<Programs>(QStringLiteral("Wenlo::Vek3::Dal_QxORM::Programs"));
} // namespace

Programs::Programs() = default;

Programs::Programs(const QString &id)
    : m_idProgram(id)
{
}

// The configurations are held by shared_ptr, so copying a program does not duplicate the
// Configurations objects themselves.
Programs::Programs(const Programs &other) = default;
Programs &Programs::operator=(const Programs &other) = default;
Programs::~Programs() = default;

QString Programs::getidProgram() const
{
    return m_idProgram;
}

void Programs::setidProgram(const QString &value)
{
    m_idProgram = value;
}

// A program without a row index reads as 0 and cannot be told from one at index 0; getRowIndex_
// shows the difference.
long long Programs::getRowIndex() const
{
    return m_RowIndex.value_or(0LL);
}

boost::optional<long long> Programs::getRowIndex_() const
{
    return m_RowIndex;
}

void Programs::setRowIndex(const boost::optional<long long> &value)
{
    m_RowIndex = value;
}

QString Programs::getProgramName() const
{
    return m_ProgramName;
}

void Programs::setProgramName(const QString &value)
{
    m_ProgramName = value;
}

// Gives direct access to the member: changes made through the reference change this program, and
// the reference must not outlive it.
Orm::Collection<QString, std::shared_ptr<Configurations>> &Programs::list_of_Configurations()
{
    return m_list_of_Configurations;
}

const Orm::Collection<QString, std::shared_ptr<Configurations>> &Programs::list_of_Configurations() const
{
    return m_list_of_Configurations;
}

Orm::Collection<QString, std::shared_ptr<Configurations>> &Programs::list_of_Configurations(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return Orm::lazyFetch(*this, &Programs::m_list_of_Configurations, relation_list_of_Configurations(), loadFromDatabase, appendRelations, database, error);
}

Orm::Collection<QString, std::shared_ptr<Configurations>> Programs::getlist_of_Configurations() const
{
    return m_list_of_Configurations;
}

// Not const even though it returns by value, because the fetch goes through the non-const overload
// on this object.
Orm::Collection<QString, std::shared_ptr<Configurations>> Programs::getlist_of_Configurations(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return list_of_Configurations(loadFromDatabase, appendRelations, database, error);
}

void Programs::setlist_of_Configurations(const Orm::Collection<QString, std::shared_ptr<Configurations>> &value)
{
    // The argument may be the member itself, as in
    // setlist_of_Configurations(list_of_Configurations()); the address test then skips the
    // assignment.
    if (&value != &m_list_of_Configurations)
        m_list_of_Configurations = value;
}

QString Programs::table_name()
{
    return QStringLiteral("Programs");
}

QString Programs::column_idProgram()
{
    return QStringLiteral("idProgram");
}

QString Programs::column_RowIndex()
{
    return QStringLiteral("RowIndex");
}

QString Programs::column_ProgramName()
{
    return QStringLiteral("ProgramName");
}

QString Programs::relation_list_of_Configurations()
{
    return QStringLiteral("list_of_Configurations");
}

void Programs::registerTable(Orm::Table<Programs> &table)
{
    table.setName(table_name());
    table.id(column_idProgram(), &Programs::m_idProgram);
    table.data(column_RowIndex(), &Programs::m_RowIndex);
    table.data(column_ProgramName(), &Programs::m_ProgramName);
    // The last argument names the relation in Configurations that refers back to a program, which
    // is why the full configurations.h is included.
    table.relationOneToMany(relation_list_of_Configurations(), &Programs::m_list_of_Configurations, Configurations::relation_idProgram());
}

QDataStream &operator<<(QDataStream &stream, const Programs &object)
{
    Orm::saveObject(stream, object);
    return stream;
}

QDataStream &operator>>(QDataStream &stream, Programs &object)
{
    Orm::loadObject(stream, object);
    return stream;
}

} // namespace Dal_QxORM

// These stand outside Dal_QxORM because an explicit instantiation must appear in a namespace that
// encloses the template.
template class Orm::Table<Dal_QxORM::Programs>;
template class Orm::TableOperations<Dal_QxORM::Programs>;

} // namespace Vek3
} // namespace Wenlo
