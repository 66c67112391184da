#pragma once
// ORM table class of table "HistoricalPoints": one inserted or changed judge's point, written by the schema's triggers.
// Registration order: see registerTable and orm/table.h; the columns shared
// with "Points" are PointTableColumns.

#include "orm/table.h"
#include "orm/tableoperations.h"
#include "pointtablecolumns.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

class QDataStream;

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

class HistoricalPoints : public PointTableColumns
{
public:
    long long m_id = 0;
    QDateTime m_Timestamp;
    QVariant m_idRace;

    HistoricalPoints();
    explicit HistoricalPoints(const long long &id);
    HistoricalPoints(const HistoricalPoints &other);
    HistoricalPoints &operator=(const HistoricalPoints &other);
    virtual ~HistoricalPoints();

    long long getid() const;
    void setid(const long long &value);

    QDateTime getTimestamp() const;
    void setTimestamp(const QDateTime &value);

    QVariant getidRace() const;
    void setidRace(const QVariant &value);

    static QString table_name();
    static QString column_id();
    static QString column_Timestamp();
    static QString column_idRace();

    // Registers the table, its key, columns and relations (orm/table.h).
    static void registerTable(Orm::Table<HistoricalPoints> &table);
};

// Layout: orm/tablestream.h.
QDataStream &operator<<(QDataStream &stream, const HistoricalPoints &object);
QDataStream &operator>>(QDataStream &stream, HistoricalPoints &object);

} // namespace Dal_QxORM

// Compiled once, in historicalpoints.cpp.
extern template class Orm::Table<Dal_QxORM::HistoricalPoints>;
extern template class Orm::TableOperations<Dal_QxORM::HistoricalPoints>;

} // namespace Vek3
} // namespace Wenlo
