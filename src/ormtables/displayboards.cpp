/*
 * Implements the row class for displayboards: accessors over its members, the names of its table
 * and columns, and the binding of those names to the members. A constant at the top enters the
 * class in the object factory while the program is starting. After that registerTable describes
 * the class to the mapper, and the stream operators hand whole objects to the shared save and load
 * functions. The race is held as a shared pointer, which can be read as it is or fetched through
 * Orm::lazyFetch.
 */
#include "displayboards.h"

#include "orm/factory.h"
#include "orm/lazyfetch.h"
#include "orm/registration.h"
#include "races.h"

#include <QDataStream>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
// The initialiser is run for its side effect, the call to add, and the constant itself is not read
// here. The order relative to such constants in other source files is not fixed, so their
// initialisers must not count on this entry.
const bool enteredInFactory = Orm::Factory::instance().add<Displayboards>(QStringLiteral("Wenlo::Vek3::Dal_QxORM::Displayboards"));
} // namespace

Displayboards::Displayboards() = default;

// Sets the key alone; the numbers start at 0, the optional members absent and the race pointer
// null.
Displayboards::Displayboards(const QVariant &id)
    : m_idDisplayboard(id)
{
}

// Memberwise copy: the original and the copy point to the same Races object, so a change to that
// race shows through both.
Displayboards::Displayboards(const Displayboards &other) = default;
Displayboards &Displayboards::operator=(const Displayboards &other) = default;
Displayboards::~Displayboards() = default;

QVariant Displayboards::getidDisplayboard() const
{
    return m_idDisplayboard;
}

void Displayboards::setidDisplayboard(const QVariant &value)
{
    m_idDisplayboard = value;
}

long long Displayboards::getRowIndex() const
{
    return m_RowIndex;
}

void Displayboards::setRowIndex(const long long &value)
{
    m_RowIndex = value;
}

long long Displayboards::getDisplayboardIndex() const
{
    return m_DisplayboardIndex;
}

void Displayboards::setDisplayboardIndex(const long long &value)
{
    m_DisplayboardIndex = value;
}

// An absent address and a stored empty string both read as an empty string; getIPAddress_ keeps
// them apart.
QString Displayboards::getIPAddress() const
{
    return m_IPAddress.value_or(QString());
}

boost::optional<QString> Displayboards::getIPAddress_() const
{
    return m_IPAddress;
}

void Displayboards::setIPAddress(const boost::optional<QString> &value)
{
    m_IPAddress = value;
}

// Absent reads as 0, just like a stored 0. Use getData_ where the difference matters.
long long Displayboards::getData() const
{
    return m_Data.value_or(0LL);
}

boost::optional<long long> Displayboards::getData_() const
{
    return m_Data;
}

// Passing boost::none makes the value absent, while passing 0 stores a present 0.
void Displayboards::setData(const boost::optional<long long> &value)
{
    m_Data = value;
}

std::shared_ptr<Races> Displayboards::getidRace() const
{
    return m_idRace;
}

// Hands over the member and the relation name together. It is the same name registerTable binds to
// m_idRace, so both must keep using relation_idRace().
std::shared_ptr<Races> Displayboards::getidRace(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return Orm::lazyFetch(*this, &Displayboards::m_idRace, relation_idRace(), loadFromDatabase, appendRelations, database, error);
}

void Displayboards::setidRace(const std::shared_ptr<Races> &value)
{
    m_idRace = value;
}

QString Displayboards::table_name()
{
    return QStringLiteral("Displayboards");
}

QString Displayboards::column_idDisplayboard()
{
    return QStringLiteral("idDisplayboard");
}

QString Displayboards::column_RowIndex()
{
    return QStringLiteral("RowIndex");
}

QString Displayboards::column_DisplayboardIndex()
{
    return QStringLiteral("DisplayboardIndex");
}

QString Displayboards::column_IPAddress()
{
    return QStringLiteral("IPAddress");
}

QString Displayboards::column_Data()
{
    return QStringLiteral("Data");
}

QString Displayboards::relation_idRace()
{
    return QStringLiteral("idRace");
}

void Displayboards::registerTable(Orm::Table<Displayboards> &table)
{
    table.setName(table_name());
    // The key goes through id() and not data(), which sets it apart from the ordinary columns.
    table.id(column_idDisplayboard(), &Displayboards::m_idDisplayboard);
    table.data(column_RowIndex(), &Displayboards::m_RowIndex);
    table.data(column_DisplayboardIndex(), &Displayboards::m_DisplayboardIndex);
    table.data(column_IPAddress(), &Displayboards::m_IPAddress);
    table.data(column_Data(), &Displayboards::m_Data);
    table.relationManyToOne(relation_idRace(), &Displayboards::m_idRace);
}

QDataStream &operator<<(QDataStream &stream, const Displayboards &object)
{
    Orm::saveObject(stream, object);
    return stream;
}

// Fills the object passed in instead of creating one, and returns the stream so that reads can be
// chained.
QDataStream &operator>>(QDataStream &stream, Displayboards &object)
{
    Orm::loadObject(stream, object);
    return stream;
}

} // namespace Dal_QxORM

// Matches the extern template declarations in the header. Without these two lines, users of the
// header would have no definition to link against.
template class Orm::Table<Dal_QxORM::Displayboards>;
template class Orm::TableOperations<Dal_QxORM::Displayboards>;

} // namespace Vek3
} // namespace Wenlo
