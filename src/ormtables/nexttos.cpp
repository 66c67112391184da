/*
 * Implements the NextTos row: direct access to its members, relation getters that can go through
 * the database, and the table description the ORM works from. The class enters itself in the
 * factory during static initialization. registerTable pairs the name functions with member
 * pointers, and the relation getters pass the same names to Orm::lazyFetch, so a relation is
 * registered and fetched under one string. Streaming is left to Orm::saveObject and
 * Orm::loadObject.
 */
#include "nexttos.h"

#include "events.h"
#include "orm/factory.h"
#include "orm/lazyfetch.h"
#include "orm/registration.h"
#include "races.h"

#include <QDataStream>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
// The initializer runs for its side effect. The order of static initialization across source files
// is unspecified, so other static initializers must not count on this entry being present.
const bool enteredInFactory = Orm::Factory::instance().add<NextTos>(QStringLiteral("Wenlo::Vek3::Dal_QxORM::NextTos"));
} // namespace

NextTos::NextTos() = default;

NextTos::NextTos(const QVariant &id)
    : m_idNextTo(id)
{
}

// Memberwise copy: both objects end up pointing to the same Races and Events, not to duplicates of
// them.
NextTos::NextTos(const NextTos &other) = default;
NextTos &NextTos::operator=(const NextTos &other) = default;
NextTos::~NextTos() = default;

QVariant NextTos::getidNextTo() const
{
    return m_idNextTo;
}

void NextTos::setidNextTo(const QVariant &value)
{
    m_idNextTo = value;
}

long long NextTos::getRowIndex() const
{
    return m_RowIndex;
}

void NextTos::setRowIndex(const long long &value)
{
    m_RowIndex = value;
}

long long NextTos::getBibNumber() const
{
    return m_BibNumber;
}

void NextTos::setBibNumber(const long long &value)
{
    m_BibNumber = value;
}

long long NextTos::getRun() const
{
    return m_Run;
}

void NextTos::setRun(const long long &value)
{
    m_Run = value;
}

long long NextTos::getLogicalChannel() const
{
    return m_LogicalChannel;
}

void NextTos::setLogicalChannel(const long long &value)
{
    m_LogicalChannel = value;
}

// An unset flag reads as 0, the same as a stored 0; use getFlag_ where the difference matters.
long long NextTos::getFlag() const
{
    return m_Flag.value_or(0LL);
}

boost::optional<long long> NextTos::getFlag_() const
{
    return m_Flag;
}

// A plain number converts to a set optional, and boost::none clears the flag. Writing back the
// result of getFlag therefore turns an unset flag into a set 0.
void NextTos::setFlag(const boost::optional<long long> &value)
{
    m_Flag = value;
}

long long NextTos::getTicks() const
{
    return m_Ticks.value_or(0LL);
}

boost::optional<long long> NextTos::getTicks_() const
{
    return m_Ticks;
}

void NextTos::setTicks(const boost::optional<long long> &value)
{
    m_Ticks = value;
}

std::shared_ptr<Races> NextTos::getidRace() const
{
    return m_idRace;
}

// Not const, because lazyFetch receives this object and the member the relation is held in.
std::shared_ptr<Races> NextTos::getidRace(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return Orm::lazyFetch(*this, &NextTos::m_idRace, relation_idRace(), loadFromDatabase, appendRelations, database, error);
}

void NextTos::setidRace(const std::shared_ptr<Races> &value)
{
    m_idRace = value;
}

std::shared_ptr<Events> NextTos::getidEvent() const
{
    return m_idEvent;
}

std::shared_ptr<Events> NextTos::getidEvent(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return Orm::lazyFetch(*this, &NextTos::m_idEvent, relation_idEvent(), loadFromDatabase, appendRelations, database, error);
}

void NextTos::setidEvent(const std::shared_ptr<Events> &value)
{
    m_idEvent = value;
}

QString NextTos::table_name()
{
    return QStringLiteral("NextTos");
}

QString NextTos::column_idNextTo()
{
    return QStringLiteral("idNextTo");
}

QString NextTos::column_RowIndex()
{
    return QStringLiteral("RowIndex");
}

QString NextTos::column_BibNumber()
{
    return QStringLiteral("BibNumber");
}

QString NextTos::column_Run()
{
    return QStringLiteral("Run");
}

QString NextTos::column_LogicalChannel()
{
    return QStringLiteral("LogicalChannel");
}

QString NextTos::column_Flag()
{
    return QStringLiteral("Flag");
}

QString NextTos::column_Ticks()
{
    return QStringLiteral("Ticks");
}

QString NextTos::relation_idRace()
{
    return QStringLiteral("idRace");
}

QString NextTos::relation_idEvent()
{
    return QStringLiteral("idEvent");
}

// Names the table first, then the key, the data columns and the relations, in the order the
// members are declared in the class.
void NextTos::registerTable(Orm::Table<NextTos> &table)
{
    table.setName(table_name());
    table.id(column_idNextTo(), &NextTos::m_idNextTo);
    table.data(column_RowIndex(), &NextTos::m_RowIndex);
    table.data(column_BibNumber(), &NextTos::m_BibNumber);
    table.data(column_Run(), &NextTos::m_Run);
    table.data(column_LogicalChannel(), &NextTos::m_LogicalChannel);
    table.data(column_Flag(), &NextTos::m_Flag);
    table.data(column_Ticks(), &NextTos::m_Ticks);
    // The relation name is also idRace, the string that Races passes as the back reference of its
    // list_of_NextTos.
    table.relationManyToOne(relation_idRace(), &NextTos::m_idRace);
    table.relationManyToOne(relation_idEvent(), &NextTos::m_idEvent);
}

QDataStream &operator<<(QDataStream &stream, const NextTos &object)
{
    Orm::saveObject(stream, object);
    return stream;
}

QDataStream &operator>>(QDataStream &stream, NextTos &object)
{
    Orm::loadObject(stream, object);
    return stream;
}

} // namespace Dal_QxORM

// The header's extern declarations keep other files from instantiating these templates implicitly,
// so removing these two lines would leave them without definitions to link to.
template class Orm::Table<Dal_QxORM::NextTos>;
template class Orm::TableOperations<Dal_QxORM::NextTos>;

} // namespace Vek3
} // namespace Wenlo
