/*
 * Implements the row class for a range of bib numbers and ties it to its parent Groups row. Static
 * initialisation enters the class in Orm::Factory, and registerTable describes the table by
 * binding names to members. The parent can be read as held in memory or through Orm::lazyFetch.
 */
#include "groupbibs.h"

#include "groups.h"
#include "orm/factory.h"
#include "orm/lazyfetch.h"
#include "orm/registration.h"

#include <QDataStream>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
// Initialised for its side effect: add runs during static initialisation, so no other code has to
// enter the class. The name is a literal and does not follow a rename of the class.
const bool enteredInFactory = Orm::Factory::instance().add<GroupBibs>(QStringLiteral("Wenlo::Vek3::Dal_QxORM::GroupBibs"));
} // namespace

GroupBibs::GroupBibs() = default;

GroupBibs::GroupBibs(const QVariant &id)
    : m_idGroupBib(id)
{
}

// Copies member by member, so the copy points to the same Groups object as its source.
GroupBibs::GroupBibs(const GroupBibs &other) = default;
GroupBibs &GroupBibs::operator=(const GroupBibs &other) = default;
GroupBibs::~GroupBibs() = default;

QVariant GroupBibs::getidGroupBib() const
{
    return m_idGroupBib;
}

void GroupBibs::setidGroupBib(const QVariant &value)
{
    m_idGroupBib = value;
}

long long GroupBibs::getBibFrom() const
{
    return m_BibFrom;
}

void GroupBibs::setBibFrom(const long long &value)
{
    // The ends are set one at a time: moving 1 to 50 up to 60 to 80 passes through 60 to 50 until
    // setBibTo is called.
    m_BibFrom = value;
}

long long GroupBibs::getBibTo() const
{
    return m_BibTo;
}

void GroupBibs::setBibTo(const long long &value)
{
    m_BibTo = value;
}

std::shared_ptr<Groups> GroupBibs::getidGroup() const
{
    return m_idGroup;
}

std::shared_ptr<Groups> GroupBibs::getidGroup(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    // The relation name must be the one registerTable gives to m_idGroup, hence the shared
    // function.
    return Orm::lazyFetch(*this, &GroupBibs::m_idGroup, relation_idGroup(), loadFromDatabase, appendRelations, database, error);
}

void GroupBibs::setidGroup(const std::shared_ptr<Groups> &value)
{
    m_idGroup = value;
}

QString GroupBibs::table_name()
{
    return QStringLiteral("GroupBibs");
}

QString GroupBibs::column_idGroupBib()
{
    return QStringLiteral("idGroupBib");
}

QString GroupBibs::column_BibFrom()
{
    return QStringLiteral("BibFrom");
}

QString GroupBibs::column_BibTo()
{
    return QStringLiteral("BibTo");
}

QString GroupBibs::relation_idGroup()
{
    return QStringLiteral("idGroup");
}

void GroupBibs::registerTable(Orm::Table<GroupBibs> &table)
{
    table.setName(table_name());
    table.id(column_idGroupBib(), &GroupBibs::m_idGroupBib);
    table.data(column_BibFrom(), &GroupBibs::m_BibFrom);
    table.data(column_BibTo(), &GroupBibs::m_BibTo);
    // Groups names this same relation as the way back from its list of GroupBibs.
    table.relationManyToOne(relation_idGroup(), &GroupBibs::m_idGroup);
}

QDataStream &operator<<(QDataStream &stream, const GroupBibs &object)
{
    Orm::saveObject(stream, object);
    return stream;
}

QDataStream &operator>>(QDataStream &stream, GroupBibs &object)
{
    Orm::loadObject(stream, object);
    return stream;
}

} // namespace Dal_QxORM

template class Orm::Table<Dal_QxORM::GroupBibs>;
template class Orm::TableOperations<Dal_QxORM::GroupBibs>;

} // namespace Vek3
} // namespace Wenlo
