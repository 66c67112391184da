/*
 * Implements the accessors of a log record: getters return the fields by value, while setters name
 * a field and its signal to ChangeRule::assign and leave the update to it. Severity, EntityType
 * and Message may be absent, and their plain-typed setters end in the optional ones, so one path
 * serves both forms.
 */
#include "entities/log.h"

#include "entities/changerule.h"

namespace Wenlo {
namespace Vek3 {
namespace Entities {

Log::Log(QObject *parent)
    : QObject(parent)
{
}

QString Log::get_Key() const
{
    // Before an id is set the QVariant is invalid and toString() gives an empty string, so records
    // without an id share the same key.
    return m_idLog.toString();
}

QVariant Log::getidLog() const
{
    return m_idLog;
}

void Log::setidLog(const QVariant &value)
{
    ChangeRule::assign(this, m_idLog, value, &Log::idLogChanged);
}

boost::optional<qint64> Log::getSeverity() const
{
    return m_Severity;
}

void Log::setSeverity(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_Severity, value, &Log::SeverityChanged);
}

qlonglong Log::getSeverity_() const
{
    return ChangeRule::companion(m_Severity);
}

void Log::setSeverity(const qlonglong &value)
{
    // Wrapping picks the optional overload and keeps the call from coming back here. A severity of
    // 0 therefore counts as given.
    setSeverity(boost::optional<qint64>(value));
}

QString Log::getUsername() const
{
    return m_Username;
}

void Log::setUsername(const QString &value)
{
    ChangeRule::assign(this, m_Username, value, &Log::UsernameChanged);
}

QString Log::getOperation() const
{
    return m_Operation;
}

void Log::setOperation(const QString &value)
{
    ChangeRule::assign(this, m_Operation, value, &Log::OperationChanged);
}

QDateTime Log::getLogDate() const
{
    return m_LogDate;
}

void Log::setLogDate(const QDateTime &value)
{
    ChangeRule::assign(this, m_LogDate, value, &Log::LogDateChanged);
}

boost::optional<QString> Log::getEntityType() const
{
    return m_EntityType;
}

void Log::setEntityType(const boost::optional<QString> &value)
{
    ChangeRule::assign(this, m_EntityType, value, &Log::EntityTypeChanged);
}

QString Log::getEntityType_() const
{
    return ChangeRule::companion(m_EntityType);
}

void Log::setEntityType(const QString &value)
{
    setEntityType(boost::optional<QString>(value));
}

boost::optional<QString> Log::getMessage() const
{
    return m_Message;
}

void Log::setMessage(const boost::optional<QString> &value)
{
    ChangeRule::assign(this, m_Message, value, &Log::MessageChanged);
}

QString Log::getMessage_() const
{
    return ChangeRule::companion(m_Message);
}

void Log::setMessage(const QString &value)
{
    // The text is wrapped even when empty, so setMessage(QString()) is a different request from
    // setMessage(boost::none).
    setMessage(boost::optional<QString>(value));
}

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
