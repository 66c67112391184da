/*
 * Describes a log record as a Qt object whose fields can be reached by C++ accessors, by property
 * name and from QML bindings. Severity, EntityType and Message are each published twice over one
 * field: under the bare name as a boost::optional, and with a trailing underscore as a plain
 * value. Both properties of a pair name the same signal, so one emission refreshes bindings on
 * either. QObject has to stay the first base, as moc requires.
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

// One operation log (table Logs). Lengths the table declares are not enforced here.
class Log : public QObject, public BaseEntity
{
    Q_OBJECT
    Q_PROPERTY(QString Key READ get_Key)
    Q_PROPERTY(QVariant idLog READ getidLog WRITE setidLog NOTIFY idLogChanged)
    Q_PROPERTY(boost::optional<qint64> Severity READ getSeverity WRITE setSeverity NOTIFY SeverityChanged)
    Q_PROPERTY(qlonglong Severity_ READ getSeverity_ WRITE setSeverity NOTIFY SeverityChanged)
    Q_PROPERTY(QString Username READ getUsername WRITE setUsername NOTIFY UsernameChanged)
    Q_PROPERTY(QString Operation READ getOperation WRITE setOperation NOTIFY OperationChanged)
    Q_PROPERTY(QDateTime LogDate READ getLogDate WRITE setLogDate NOTIFY LogDateChanged)
    Q_PROPERTY(boost::optional<QString> EntityType READ getEntityType WRITE setEntityType NOTIFY EntityTypeChanged)
    Q_PROPERTY(QString EntityType_ READ getEntityType_ WRITE setEntityType NOTIFY EntityTypeChanged)
    Q_PROPERTY(boost::optional<QString> Message READ getMessage WRITE setMessage NOTIFY MessageChanged)
    Q_PROPERTY(QString Message_ READ getMessage_ WRITE setMessage NOTIFY MessageChanged)

public:
    explicit Log(QObject *parent = nullptr);

    // The Key property has no NOTIFY signal, so code that displays it has to watch idLogChanged.
    virtual QString get_Key() const;

    QVariant getidLog() const;
    void setidLog(const QVariant &value);

    boost::optional<qint64> getSeverity() const;
    void setSeverity(const boost::optional<qint64> &value);
    qlonglong getSeverity_() const;
    // moc calls the setter with the property's own type, so Severity_ reaches this overload and
    // Severity the optional one. This one cannot clear the field.
    void setSeverity(const qlonglong &value);

    QString getUsername() const;
    void setUsername(const QString &value);

    QString getOperation() const;
    void setOperation(const QString &value);

    QDateTime getLogDate() const;
    void setLogDate(const QDateTime &value);

    boost::optional<QString> getEntityType() const;
    void setEntityType(const boost::optional<QString> &value);
    QString getEntityType_() const;
    void setEntityType(const QString &value);

    boost::optional<QString> getMessage() const;
    void setMessage(const boost::optional<QString> &value);
    QString getMessage_() const;
    void setMessage(const QString &value);

signals:
    void idLogChanged();
    void SeverityChanged();
    void UsernameChanged();
    void OperationChanged();
    void LogDateChanged();
    void EntityTypeChanged();
    void MessageChanged();

private:
    QVariant m_idLog;
    // Empty until set, which keeps a log without a severity apart from one with severity 0.
    boost::optional<qint64> m_Severity;
    QString m_Username;
    QString m_Operation;
    // Not optional: until it is set it is an invalid QDateTime, so test isValid() to see whether
    // there is a date.
    QDateTime m_LogDate;
    boost::optional<QString> m_EntityType;
    boost::optional<QString> m_Message;
};

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
