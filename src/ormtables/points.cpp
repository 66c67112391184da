/*
 * Implements what Points adds to the columns it inherits from PointTableColumns: the relation to a
 * race, the table name, the factory entry and the streaming. Registration is split the same way,
 * with the key and the relation handled here and the columns between them by the base class.
 */
#include "points.h"

#include "orm/factory.h"
#include "orm/lazyfetch.h"
#include "orm/registration.h"
#include "races.h"

#include <QDataStream>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
const bool enteredInFactory = Orm::Factory::instance().add<Points>(QStringLiteral("Wenlo::Vek3::Dal_QxORM::Points"));
} // namespace

Points::Points() = default;

// The key member lives in the base class, so it has to be set through the base constructor rather
// than in this initializer list.
Points::Points(const QVariant &id)
    : PointTableColumns(id)
{
}

Points::Points(const Points &other) = default;
Points &Points::operator=(const Points &other) = default;
Points::~Points() = default;

std::shared_ptr<Races> Points::getidRace() const
{
    return m_idRace;
}

std::shared_ptr<Races> Points::getidRace(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return Orm::lazyFetch(*this, &Points::m_idRace, relation_idRace(), loadFromDatabase, appendRelations, database, error);
}

void Points::setidRace(const std::shared_ptr<Races> &value)
{
    m_idRace = value;
}

QString Points::table_name()
{
    return QStringLiteral("Points");
}

QString Points::relation_idRace()
{
    return QStringLiteral("idRace");
}

void Points::registerTable(Orm::Table<Points> &table)
{
    table.setName(table_name());
    // Because m_idPoint is inherited, this expression has the type pointer to member of
    // PointTableColumns, not of Points.
    table.id(column_idPoint(), &Points::m_idPoint);
    // Adds RowIndex to Extra, with Row deduced as Points. The call sits between key and relation
    // to keep the key, columns, relation order.
    registerColumns(table);
    table.relationManyToOne(relation_idRace(), &Points::m_idRace);
}

QDataStream &operator<<(QDataStream &stream, const Points &object)
{
    Orm::saveObject(stream, object);
    return stream;
}

QDataStream &operator>>(QDataStream &stream, Points &object)
{
    Orm::loadObject(stream, object);
    return stream;
}

} // namespace Dal_QxORM

template class Orm::Table<Dal_QxORM::Points>;
template class Orm::TableOperations<Dal_QxORM::Points>;

} // namespace Vek3
} // namespace Wenlo
