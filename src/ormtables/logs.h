/*
 * Holds one row of the Logs table as public members, with typed accessors and static name
 * functions beside them. A row is a key, three plain values and three optional ones, and it
 * declares no relation to another table. registerTable takes the Orm::Table that describes the
 * class, while the stream operators carry a whole object through a QDataStream.
 */
#pragma once
// ORM table class of table "Logs": a log row.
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

// Declaring the copy operations and the destructor suppresses the implicit moves, so std::move on
// a Logs still copies.
class Logs
{
public:
    QVariant m_idLog;
    // An unset optional is a state of its own, distinct from a stored 0.
    boost::optional<long long> m_Severity;
    QString m_Username;
    QString m_Operation;
    QDateTime m_LogDate;
    boost::optional<QString> m_EntityType;
    boost::optional<QString> m_Message;

    Logs();
    // Explicit, so a QVariant is not silently converted where a Logs is expected.
    explicit Logs(const QVariant &id);
    Logs(const Logs &other);
    Logs &operator=(const Logs &other);
    virtual ~Logs();

    QVariant getidLog() const;
    void setidLog(const QVariant &value);

    // The plain return type cannot report an unset severity; getSeverity_ returns the optional
    // itself.
    long long getSeverity() const;
    boost::optional<long long> getSeverity_() const;
    void setSeverity(const boost::optional<long long> &value);

    QString getUsername() const;
    void setUsername(const QString &value);

    QString getOperation() const;
    void setOperation(const QString &value);

    QDateTime getLogDate() const;
    void setLogDate(const QDateTime &value);

    QString getEntityType() const;
    boost::optional<QString> getEntityType_() const;
    void setEntityType(const boost::optional<QString> &value);

    QString getMessage() const;
    boost::optional<QString> getMessage_() const;
    void setMessage(const boost::optional<QString> &value);

    static QString table_name();
    static QString column_idLog();
    static QString column_Severity();
    static QString column_Username();
    static QString column_Operation();
    static QString column_LogDate();
    static QString column_EntityType();
    static QString column_Message();

    // Registers the table, its key, columns and relations (orm/table.h).
    static void registerTable(Orm::Table<Logs> &table);
};

// Layout: orm/tablestream.h.
QDataStream &operator<<(QDataStream &stream, const Logs &object);
QDataStream &operator>>(QDataStream &stream, Logs &object);

} // namespace Dal_QxORM

// Compiled once, in logs.cpp.
extern template class Orm::Table<Dal_QxORM::Logs>;
extern template class Orm::TableOperations<Dal_QxORM::Logs>;

} // namespace Vek3
} // namespace Wenlo
