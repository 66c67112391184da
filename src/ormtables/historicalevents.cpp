/*
 * Implements the history row of an event: its own number, a timestamp and a race id on top of the
 * columns inherited from EventTableColumns. registerTable binds the members declared in this class
 * and idEvent, then lets the base add the rest. The class has no relations, so its accessors never
 * reach for the database.
 */
#include "historicalevents.h"

#include "orm/factory.h"
#include "orm/registration.h"

#include <QDataStream>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
const bool enteredInFactory = Orm::Factory::instance().add<HistoricalEvents>(QStringLiteral("Wenlo::Vek3::Dal_QxORM::HistoricalEvents"));
} // namespace

HistoricalEvents::HistoricalEvents() = default;

// The argument is the history row's own number, not idEvent; the base is default-constructed, so
// idEvent has to be set separately.
HistoricalEvents::HistoricalEvents(const long long &id)
    : m_id(id)
{
}

HistoricalEvents::HistoricalEvents(const HistoricalEvents &other) = default;
HistoricalEvents &HistoricalEvents::operator=(const HistoricalEvents &other) = default;
HistoricalEvents::~HistoricalEvents() = default;

long long HistoricalEvents::getid() const
{
    return m_id;
}

void HistoricalEvents::setid(const long long &value)
{
    m_id = value;
}

QDateTime HistoricalEvents::getTimestamp() const
{
    return m_Timestamp;
}

void HistoricalEvents::setTimestamp(const QDateTime &value)
{
    m_Timestamp = value;
}

QVariant HistoricalEvents::getidRace() const
{
    return m_idRace;
}

void HistoricalEvents::setidRace(const QVariant &value)
{
    m_idRace = value;
}

QString HistoricalEvents::table_name()
{
    return QStringLiteral("HistoricalEvents");
}

QString HistoricalEvents::column_id()
{
    return QStringLiteral("id");
}

QString HistoricalEvents::column_Timestamp()
{
    return QStringLiteral("Timestamp");
}

QString HistoricalEvents::column_idRace()
{
    return QStringLiteral("idRace");
}

void HistoricalEvents::registerTable(Orm::Table<HistoricalEvents> &table)
{
    table.setName(table_name());
    // The key is a plain number starting at 0, so unlike a QVariant key it has no null state.
    table.id(column_id(), &HistoricalEvents::m_id);
    table.data(column_Timestamp(), &HistoricalEvents::m_Timestamp);
    table.data(column_idEvent(), &HistoricalEvents::m_idEvent);
    // The race is kept as a bare id, so no Races object hangs on this row.
    table.data(column_idRace(), &HistoricalEvents::m_idRace);
    // Must come last to keep the column order; Row is deduced as HistoricalEvents from the table.
    registerColumns(table);
}

QDataStream &operator<<(QDataStream &stream, const HistoricalEvents &object)
{
    Orm::saveObject(stream, object);
    return stream;
}

QDataStream &operator>>(QDataStream &stream, HistoricalEvents &object)
{
    Orm::loadObject(stream, object);
    return stream;
}

} // namespace Dal_QxORM

template class Orm::Table<Dal_QxORM::HistoricalEvents>;
template class Orm::TableOperations<Dal_QxORM::HistoricalEvents>;

} // namespace Vek3
} // namespace Wenlo
