/*
 * Presents one logged change as Qt properties: which row, table and column it concerns, when it
 * happened, and the text before and after. Only the two values are nullable, so only they have an
 * underscore companion. Unlike a relation, the changed row is given by its key and table name, and
 * nothing here resolves them to an object.
 */
#pragma once

#include "entities/baseentity.h"
#include "entities/optionalmetatypes.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Entities {

// One change of a watched column of Events or Points, written by the database
// triggers (table ChangeLogs), keyed by its row id.
class ChangeLog : public QObject, public BaseEntity
{
    Q_OBJECT
    Q_PROPERTY(QString Key READ get_Key)
    Q_PROPERTY(qlonglong id READ getid WRITE setid NOTIFY idChanged)
    Q_PROPERTY(QDateTime Timestamp READ getTimestamp WRITE setTimestamp NOTIFY TimestampChanged)
    Q_PROPERTY(QVariant idEntity READ getidEntity WRITE setidEntity NOTIFY idEntityChanged)
    Q_PROPERTY(QString TableName READ getTableName WRITE setTableName NOTIFY TableNameChanged)
    Q_PROPERTY(QString ColumnName READ getColumnName WRITE setColumnName NOTIFY ColumnNameChanged)
    Q_PROPERTY(boost::optional<QString> OldValue READ getOldValue WRITE setOldValue NOTIFY OldValueChanged)
    Q_PROPERTY(QString OldValue_ READ getOldValue_ WRITE setOldValue NOTIFY OldValueChanged)
    Q_PROPERTY(boost::optional<QString> NewValue READ getNewValue WRITE setNewValue NOTIFY NewValueChanged)
    Q_PROPERTY(QString NewValue_ READ getNewValue_ WRITE setNewValue NOTIFY NewValueChanged)

public:
    // There is no constructor that takes a key; the id is set with setid, which emits when it
    // differs from 0.
    explicit ChangeLog(QObject *parent = nullptr);

    virtual QString get_Key() const;

    qlonglong getid() const;
    void setid(const qlonglong &value);

    QDateTime getTimestamp() const;
    void setTimestamp(const QDateTime &value);

    QVariant getidEntity() const;
    // A bare key means little alone: read it together with TableName to know which row is meant.
    void setidEntity(const QVariant &value);

    QString getTableName() const;
    void setTableName(const QString &value);

    QString getColumnName() const;
    void setColumnName(const QString &value);

    boost::optional<QString> getOldValue() const;
    void setOldValue(const boost::optional<QString> &value);
    // Reads empty both for an absent old value and for an empty one; getOldValue tells them apart.
    QString getOldValue_() const;
    void setOldValue(const QString &value);

    boost::optional<QString> getNewValue() const;
    void setNewValue(const boost::optional<QString> &value);
    QString getNewValue_() const;
    void setNewValue(const QString &value);

signals:
    void idChanged();
    void TimestampChanged();
    void idEntityChanged();
    void TableNameChanged();
    void ColumnNameChanged();
    void OldValueChanged();
    void NewValueChanged();

private:
    // Needs its initialiser, as a plain number would otherwise start undefined and setid would
    // compare against it.
    qlonglong m_id = 0;
    QDateTime m_Timestamp;
    QVariant m_idEntity;
    QString m_TableName;
    QString m_ColumnName;
    boost::optional<QString> m_OldValue;
    boost::optional<QString> m_NewValue;
};

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
