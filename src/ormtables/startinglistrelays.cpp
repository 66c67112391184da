/*
 * Holds one row of the table as an object: a QVariant key and two shared pointers, one to the
 * parent entry and one to the athlete. A static initialiser enters the class in the factory under
 * its full name, and registerTable binds each member to a name returned by the static functions
 * below. The loading getters hand those same names to Orm::lazyFetch, so registration and fetching
 * agree as long as both go through the functions. The plain getters return only what the object
 * already holds.
 */
#include "startinglistrelays.h"

#include "athletes.h"
#include "orm/factory.h"
#include "orm/lazyfetch.h"
#include "orm/registration.h"
#include "startinglists.h"

#include <QDataStream>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
// The bool exists so that its initialiser calls add during static initialisation. The name is
// typed out by hand, so the compiler will not notice if the class or a namespace is renamed.
const bool enteredInFactory = Orm::Factory::instance().add<StartingListRelays>(QStringLiteral("Wenlo::Vek3::Dal_QxORM::StartingListRelays"));
} // namespace

StartingListRelays::StartingListRelays() = default;

StartingListRelays::StartingListRelays(const QVariant &id)
    : m_idStartingListRelay(id)
{
}

// Copying is shallow for the relations: the copy points to the same StartingLists and Athletes
// objects as the source.
StartingListRelays::StartingListRelays(const StartingListRelays &other) = default;
StartingListRelays &StartingListRelays::operator=(const StartingListRelays &other) = default;
StartingListRelays::~StartingListRelays() = default;

QVariant StartingListRelays::getidStartingListRelay() const
{
    return m_idStartingListRelay;
}

void StartingListRelays::setidStartingListRelay(const QVariant &value)
{
    m_idStartingListRelay = value;
}

std::shared_ptr<StartingLists> StartingListRelays::getidStartingList() const
{
    return m_idStartingList;
}

std::shared_ptr<StartingLists> StartingListRelays::getidStartingList(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return Orm::lazyFetch(*this, &StartingListRelays::m_idStartingList, relation_idStartingList(), loadFromDatabase, appendRelations, database, error);
}

// Sets this side only; the parent's own list of relays is not touched. A null pointer clears the
// relation.
void StartingListRelays::setidStartingList(const std::shared_ptr<StartingLists> &value)
{
    m_idStartingList = value;
}

std::shared_ptr<Athletes> StartingListRelays::getidAthlete() const
{
    return m_idAthlete;
}

std::shared_ptr<Athletes> StartingListRelays::getidAthlete(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return Orm::lazyFetch(*this, &StartingListRelays::m_idAthlete, relation_idAthlete(), loadFromDatabase, appendRelations, database, error);
}

void StartingListRelays::setidAthlete(const std::shared_ptr<Athletes> &value)
{
    m_idAthlete = value;
}

QString StartingListRelays::table_name()
{
    return QStringLiteral("StartingListRelays");
}

QString StartingListRelays::column_idStartingListRelay()
{
    return QStringLiteral("idStartingListRelay");
}

QString StartingListRelays::relation_idStartingList()
{
    return QStringLiteral("idStartingList");
}

QString StartingListRelays::relation_idAthlete()
{
    return QStringLiteral("idAthlete");
}

void StartingListRelays::registerTable(Orm::Table<StartingListRelays> &table)
{
    table.setName(table_name());
    table.id(column_idStartingListRelay(), &StartingListRelays::m_idStartingListRelay);
    // StartingLists::registerTable names this same relation as the way back from its list, so both
    // ends depend on relation_idStartingList().
    table.relationManyToOne(relation_idStartingList(), &StartingListRelays::m_idStartingList);
    table.relationManyToOne(relation_idAthlete(), &StartingListRelays::m_idAthlete);
}

QDataStream &operator<<(QDataStream &stream, const StartingListRelays &object)
{
    Orm::saveObject(stream, object);
    return stream;
}

QDataStream &operator>>(QDataStream &stream, StartingListRelays &object)
{
    Orm::loadObject(stream, object);
    return stream;
}

} // namespace Dal_QxORM

// Matches the extern template lines of the header; without these two, files that include it would
// fail to link.
template class Orm::Table<Dal_QxORM::StartingListRelays>;
template class Orm::TableOperations<Dal_QxORM::StartingListRelays>;

} // namespace Vek3
} // namespace Wenlo
