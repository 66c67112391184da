/*
 * Holds one row of a table without relations: a numeric key, two plain numbers and two optional
 * ones. Values pass through the accessors unchecked, and the optional columns have a second getter
 * that shows whether they are set. The static name functions feed registerTable, which binds each
 * name to its member, and the stream operators hand whole objects to the Orm functions. A static
 * initialiser enters the class in the factory.
 */
#include "synchronizationes.h"

#include "orm/factory.h"
#include "orm/registration.h"

#include <QDataStream>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
// Runs add during static initialisation; the text must follow any renaming of the class or its
// namespaces by hand.
const bool enteredInFactory = Orm::Factory::instance().add<Synchronizationes>(QStringLiteral("Wenlo::Vek3::Dal_QxORM::Synchronizationes"));
} // namespace

Synchronizationes::Synchronizationes() = default;

// Only the key comes from the argument; m_Origin and m_Timestamp keep their 0 from the header, and
// both optional columns stay empty.
Synchronizationes::Synchronizationes(const long long &id)
    : m_idSynchronization(id)
{
}

Synchronizationes::Synchronizationes(const Synchronizationes &other) = default;
Synchronizationes &Synchronizationes::operator=(const Synchronizationes &other) = default;
Synchronizationes::~Synchronizationes() = default;

long long Synchronizationes::getidSynchronization() const
{
    return m_idSynchronization;
}

void Synchronizationes::setidSynchronization(const long long &value)
{
    m_idSynchronization = value;
}

long long Synchronizationes::getOrigin() const
{
    return m_Origin;
}

void Synchronizationes::setOrigin(const long long &value)
{
    m_Origin = value;
}

long long Synchronizationes::getTimestamp() const
{
    return m_Timestamp;
}

void Synchronizationes::setTimestamp(const long long &value)
{
    m_Timestamp = value;
}

// With no offset stored this gives 0, the same as for a stored 0. Ask getOffset_() when the two
// must be told apart.
long long Synchronizationes::getOffset() const
{
    return m_Offset.value_or(0LL);
}

boost::optional<long long> Synchronizationes::getOffset_() const
{
    return m_Offset;
}

void Synchronizationes::setOffset(const boost::optional<long long> &value)
{
    m_Offset = value;
}

long long Synchronizationes::getSourceOrigin() const
{
    return m_SourceOrigin.value_or(0LL);
}

boost::optional<long long> Synchronizationes::getSourceOrigin_() const
{
    return m_SourceOrigin;
}

// A value of boost::none empties the column, after which getSourceOrigin() returns 0 again.
void Synchronizationes::setSourceOrigin(const boost::optional<long long> &value)
{
    m_SourceOrigin = value;
}

QString Synchronizationes::table_name()
{
    return QStringLiteral("Synchronizationes");
}

QString Synchronizationes::column_idSynchronization()
{
    return QStringLiteral("idSynchronization");
}

QString Synchronizationes::column_Origin()
{
    return QStringLiteral("Origin");
}

QString Synchronizationes::column_Timestamp()
{
    return QStringLiteral("Timestamp");
}

QString Synchronizationes::column_Offset()
{
    return QStringLiteral("Offset");
}

QString Synchronizationes::column_SourceOrigin()
{
    return QStringLiteral("SourceOrigin");
}

// The plain long long members and the optional ones are registered by the same data call; the
// member pointer carries the difference in type.
void Synchronizationes::registerTable(Orm::Table<Synchronizationes> &table)
{
    table.setName(table_name());
    table.id(column_idSynchronization(), &Synchronizationes::m_idSynchronization);
    table.data(column_Origin(), &Synchronizationes::m_Origin);
    table.data(column_Timestamp(), &Synchronizationes::m_Timestamp);
    table.data(column_Offset(), &Synchronizationes::m_Offset);
    table.data(column_SourceOrigin(), &Synchronizationes::m_SourceOrigin);
}

QDataStream &operator<<(QDataStream &stream, const Synchronizationes &object)
{
    Orm::saveObject(stream, object);
    return stream;
}

QDataStream &operator>>(QDataStream &stream, Synchronizationes &object)
{
    Orm::loadObject(stream, object);
    return stream;
}

} // namespace Dal_QxORM

// The header's extern template lines keep including files from instantiating these themselves, so
// the definitions have to come from here.
template class Orm::Table<Dal_QxORM::Synchronizationes>;
template class Orm::TableOperations<Dal_QxORM::Synchronizationes>;

} // namespace Vek3
} // namespace Wenlo
