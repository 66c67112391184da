#pragma once
// ORM table class of table "HistoricalEvents": one inserted or updated event, written by the schema's triggers.
// Registration order: see registerTable and orm/table.h; the columns shared
// with "Events" are EventTableColumns.

#include "eventtablecolumns.h"
#include "orm/table.h"
#include "orm/tableoperations.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

class QDataStream;

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

class HistoricalEvents : public EventTableColumns
{
public:
    long long m_id = 0;
    QDateTime m_Timestamp;
    QVariant m_idRace;

    HistoricalEvents();
    explicit HistoricalEvents(const long long &id);
    HistoricalEvents(const HistoricalEvents &other);
    HistoricalEvents &operator=(const HistoricalEvents &other);
    virtual ~HistoricalEvents();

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
    static void registerTable(Orm::Table<HistoricalEvents> &table);
};

// Layout: orm/tablestream.h.
QDataStream &operator<<(QDataStream &stream, const HistoricalEvents &object);
QDataStream &operator>>(QDataStream &stream, HistoricalEvents &object);

} // namespace Dal_QxORM

// Compiled once, in historicalevents.cpp.
extern template class Orm::Table<Dal_QxORM::HistoricalEvents>;
extern template class Orm::TableOperations<Dal_QxORM::HistoricalEvents>;

} // namespace Vek3
} // namespace Wenlo
