/*
 * Implements the history row of a point, adding a number, a timestamp and a race id to what it
 * inherits from PointTableColumns. registerTable handles the key and three data columns itself and
 * leaves the others to the inherited registerColumns. Values are held in memory only, and the
 * stream operators pass the whole row to the Orm helpers.
 */
#include "historicalpoints.h"

#include "orm/factory.h"
#include "orm/registration.h"

#include <QDataStream>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
const bool enteredInFactory = Orm::Factory::instance().add<HistoricalPoints>(QStringLiteral("Wenlo::Vek3::Dal_QxORM::HistoricalPoints"));
} // namespace

HistoricalPoints::HistoricalPoints() = default;

// Sets the history number alone; m_Timestamp stays an invalid QDateTime and m_idRace a null
// QVariant until their setters are called.
HistoricalPoints::HistoricalPoints(const long long &id)
    : m_id(id)
{
}

HistoricalPoints::HistoricalPoints(const HistoricalPoints &other) = default;
HistoricalPoints &HistoricalPoints::operator=(const HistoricalPoints &other) = default;
HistoricalPoints::~HistoricalPoints() = default;

long long HistoricalPoints::getid() const
{
    return m_id;
}

void HistoricalPoints::setid(const long long &value)
{
    m_id = value;
}

QDateTime HistoricalPoints::getTimestamp() const
{
    return m_Timestamp;
}

void HistoricalPoints::setTimestamp(const QDateTime &value)
{
    m_Timestamp = value;
}

QVariant HistoricalPoints::getidRace() const
{
    return m_idRace;
}

void HistoricalPoints::setidRace(const QVariant &value)
{
    m_idRace = value;
}

QString HistoricalPoints::table_name()
{
    return QStringLiteral("HistoricalPoints");
}

QString HistoricalPoints::column_id()
{
    return QStringLiteral("id");
}

QString HistoricalPoints::column_Timestamp()
{
    return QStringLiteral("Timestamp");
}

QString HistoricalPoints::column_idRace()
{
    return QStringLiteral("idRace");
}

void HistoricalPoints::registerTable(Orm::Table<HistoricalPoints> &table)
{
    table.setName(table_name());
    table.id(column_id(), &HistoricalPoints::m_id);
    table.data(column_Timestamp(), &HistoricalPoints::m_Timestamp);
    // idPoint is inherited, yet it is registered here by hand to place it between Timestamp and
    // idRace. It is ordinary data in this table, because the key is id.
    table.data(column_idPoint(), &HistoricalPoints::m_idPoint);
    table.data(column_idRace(), &HistoricalPoints::m_idRace);
    // Adds the inherited columns after the three above, so moving this call would change the
    // column order.
    registerColumns(table);
}

QDataStream &operator<<(QDataStream &stream, const HistoricalPoints &object)
{
    Orm::saveObject(stream, object);
    return stream;
}

QDataStream &operator>>(QDataStream &stream, HistoricalPoints &object)
{
    Orm::loadObject(stream, object);
    return stream;
}

} // namespace Dal_QxORM

template class Orm::Table<Dal_QxORM::HistoricalPoints>;
template class Orm::TableOperations<Dal_QxORM::HistoricalPoints>;

} // namespace Vek3
} // namespace Wenlo
