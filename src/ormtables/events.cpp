/*
 * Implements what the event row class adds to its base EventTableColumns: a list of NextTos
 * objects and the race. The key and the other columns, with their accessors and names, are
 * inherited. During startup the class enters itself in the object factory, and registerTable then
 * binds the key, the inherited columns and the two relations in that order. Both relations can be
 * read as held or fetched through Orm::lazyFetch.
 */
#include "events.h"

#include "nexttos.h"
#include "orm/factory.h"
#include "orm/lazyfetch.h"
#include "orm/registration.h"
#include "races.h"

#include <QDataStream>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
const bool enteredInFactory = Orm::Factory::instance().add<Events>(QStringLiteral("Wenlo::Vek3::Dal_QxORM::Events"));
} // namespace

Events::Events() = default;

// The key member belongs to the base, and a constructor can initialise only its own members
// directly, so the id goes through the base constructor.
Events::Events(const QVariant &id)
    : EventTableColumns(id)
{
}

Events::Events(const Events &other) = default;
Events &Events::operator=(const Events &other) = default;
Events::~Events() = default;

// The reference is valid only while this event lives; take getlist_of_NextTos for a collection
// that outlasts it.
Orm::Collection<QVariant, std::shared_ptr<NextTos>> &Events::list_of_NextTos()
{
    return m_list_of_NextTos;
}

const Orm::Collection<QVariant, std::shared_ptr<NextTos>> &Events::list_of_NextTos() const
{
    return m_list_of_NextTos;
}

Orm::Collection<QVariant, std::shared_ptr<NextTos>> &Events::list_of_NextTos(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return Orm::lazyFetch(*this, &Events::m_list_of_NextTos, relation_list_of_NextTos(), loadFromDatabase, appendRelations, database, error);
}

Orm::Collection<QVariant, std::shared_ptr<NextTos>> Events::getlist_of_NextTos() const
{
    return m_list_of_NextTos;
}

// Loads through the reference overload, so this event's own list is updated too, and then returns
// a copy of it.
Orm::Collection<QVariant, std::shared_ptr<NextTos>> Events::getlist_of_NextTos(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return list_of_NextTos(loadFromDatabase, appendRelations, database, error);
}

void Events::setlist_of_NextTos(const Orm::Collection<QVariant, std::shared_ptr<NextTos>> &value)
{
    // Skips the assignment when a caller passes this event's own list, as in
    // setlist_of_NextTos(list_of_NextTos()).
    if (&value != &m_list_of_NextTos)
        m_list_of_NextTos = value;
}

std::shared_ptr<Races> Events::getidRace() const
{
    return m_idRace;
}

std::shared_ptr<Races> Events::getidRace(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return Orm::lazyFetch(*this, &Events::m_idRace, relation_idRace(), loadFromDatabase, appendRelations, database, error);
}

void Events::setidRace(const std::shared_ptr<Races> &value)
{
    m_idRace = value;
}

QString Events::table_name()
{
    return QStringLiteral("Events");
}

QString Events::relation_list_of_NextTos()
{
    return QStringLiteral("list_of_NextTos");
}

QString Events::relation_idRace()
{
    return QStringLiteral("idRace");
}

void Events::registerTable(Orm::Table<Events> &table)
{
    table.setName(table_name());
    // As m_idEvent is inherited, this expression has the type of a pointer to a member of
    // EventTableColumns and not of Events.
    table.id(column_idEvent(), &Events::m_idEvent);
    registerColumns(table);
    // The third argument names the relation on the NextTos side that leads back to the event.
    // Taking it from NextTos::relation_idEvent() keeps the two ends in step if the name changes.
    table.relationOneToMany(relation_list_of_NextTos(), &Events::m_list_of_NextTos, NextTos::relation_idEvent());
    table.relationManyToOne(relation_idRace(), &Events::m_idRace);
}

QDataStream &operator<<(QDataStream &stream, const Events &object)
{
    Orm::saveObject(stream, object);
    return stream;
}

QDataStream &operator>>(QDataStream &stream, Events &object)
{
    Orm::loadObject(stream, object);
    return stream;
}

} // namespace Dal_QxORM

// Instantiated after both related headers have been included, so NextTos and Races are complete
// types here.
template class Orm::Table<Dal_QxORM::Events>;
template class Orm::TableOperations<Dal_QxORM::Events>;

} // namespace Vek3
} // namespace Wenlo
