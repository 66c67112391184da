#pragma once
// ORM table class of table "ChangeLogs": one changed column value, written by the schema's triggers.
// Members in registration order; see registerTable and orm/table.h.

#include "orm/table.h"
#include "orm/tableoperations.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <boost/optional.hpp>

class QDataStream;

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

class ChangeLogs
{
public:
    long long m_id = 0;
    QDateTime m_Timestamp;
    QVariant m_idEntity;
    QString m_TableName;
    QString m_ColumnName;
    boost::optional<QString> m_OldValue;
    boost::optional<QString> m_NewValue;

    ChangeLogs();
    explicit ChangeLogs(const long long &id);
    ChangeLogs(const ChangeLogs &other);
    ChangeLogs &operator=(const ChangeLogs &other);
    virtual ~ChangeLogs();

    long long getid() const;
    void setid(const long long &value);

    QDateTime getTimestamp() const;
    void setTimestamp(const QDateTime &value);

    QVariant getidEntity() const;
    void setidEntity(const QVariant &value);

    QString getTableName() const;
    void setTableName(const QString &value);

    QString getColumnName() const;
    void setColumnName(const QString &value);

    QString getOldValue() const;
    boost::optional<QString> getOldValue_() const;
    void setOldValue(const boost::optional<QString> &value);

    QString getNewValue() const;
    boost::optional<QString> getNewValue_() const;
    void setNewValue(const boost::optional<QString> &value);

    static QString table_name();
    static QString column_id();
    static QString column_Timestamp();
    static QString column_idEntity();
    static QString column_TableName();
    static QString column_ColumnName();
    static QString column_OldValue();
    static QString column_NewValue();

    // Registers the table, its key, columns and relations (orm/table.h).
    static void registerTable(Orm::Table<ChangeLogs> &table);
};

// Layout: orm/tablestream.h.
QDataStream &operator<<(QDataStream &stream, const ChangeLogs &object);
QDataStream &operator>>(QDataStream &stream, ChangeLogs &object);

} // namespace Dal_QxORM

// Compiled once, in changelogs.cpp.
extern template class Orm::Table<Dal_QxORM::ChangeLogs>;
extern template class Orm::TableOperations<Dal_QxORM::ChangeLogs>;

} // namespace Vek3
} // namespace Wenlo
