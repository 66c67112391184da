#pragma once
// ORM table class of table "Points": a judge's points.
// Registration order: see registerTable and orm/table.h; the columns shared
// with "HistoricalPoints" are PointTableColumns.

#include "orm/table.h"
#include "orm/tableoperations.h"
#include "pointtablecolumns.h"

#include <QString>
#include <QVariant>

#include <memory>

class QDataStream;
class QSqlDatabase;
class QSqlError;

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

class Races;

class Points : public PointTableColumns
{
public:
    std::shared_ptr<Races> m_idRace;

    Points();
    explicit Points(const QVariant &id);
    Points(const Points &other);
    Points &operator=(const Points &other);
    virtual ~Points();

    std::shared_ptr<Races> getidRace() const;
    std::shared_ptr<Races> getidRace(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    void setidRace(const std::shared_ptr<Races> &value);

    static QString table_name();
    static QString relation_idRace();

    // Registers the table, its key, columns and relations (orm/table.h).
    static void registerTable(Orm::Table<Points> &table);
};

// Layout: orm/tablestream.h.
QDataStream &operator<<(QDataStream &stream, const Points &object);
QDataStream &operator>>(QDataStream &stream, Points &object);

} // namespace Dal_QxORM

// Compiled once, in points.cpp.
extern template class Orm::Table<Dal_QxORM::Points>;
extern template class Orm::TableOperations<Dal_QxORM::Points>;

} // namespace Vek3
} // namespace Wenlo
