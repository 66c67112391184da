/*
 * Holds one logged change and sends its setters through ChangeRule::assign, so a signal always
 * follows the stored value. The old and the new value have a second, plain-typed setter that wraps
 * the text and forwards to the optional one. The columns do not influence each other: filling an
 * entry takes one call per column.
 */
#include "entities/changelog.h"

#include "entities/changerule.h"

namespace Wenlo {
namespace Vek3 {
namespace Entities {

ChangeLog::ChangeLog(QObject *parent)
    : QObject(parent)
{
}

// An entry that was never given an id reads as "0", not as an empty text.
QString ChangeLog::get_Key() const
{
    return QString::number(m_id);
}

qlonglong ChangeLog::getid() const
{
    return m_id;
}

void ChangeLog::setid(const qlonglong &value)
{
    ChangeRule::assign(this, m_id, value, &ChangeLog::idChanged);
}

QDateTime ChangeLog::getTimestamp() const
{
    return m_Timestamp;
}

// Date-times compare by instant: 14:00 at UTC+2 over 12:00 UTC is no change, and the stored value
// keeps its own zone.
void ChangeLog::setTimestamp(const QDateTime &value)
{
    ChangeRule::assign(this, m_Timestamp, value, &ChangeLog::TimestampChanged);
}

QVariant ChangeLog::getidEntity() const
{
    return m_idEntity;
}

void ChangeLog::setidEntity(const QVariant &value)
{
    ChangeRule::assign(this, m_idEntity, value, &ChangeLog::idEntityChanged);
}

QString ChangeLog::getTableName() const
{
    return m_TableName;
}

// A slot on TableNameChanged that writes the text back must skip an empty one, which would emit
// again each time.
void ChangeLog::setTableName(const QString &value)
{
    ChangeRule::assign(this, m_TableName, value, &ChangeLog::TableNameChanged);
}

QString ChangeLog::getColumnName() const
{
    return m_ColumnName;
}

void ChangeLog::setColumnName(const QString &value)
{
    ChangeRule::assign(this, m_ColumnName, value, &ChangeLog::ColumnNameChanged);
}

boost::optional<QString> ChangeLog::getOldValue() const
{
    return m_OldValue;
}

void ChangeLog::setOldValue(const boost::optional<QString> &value)
{
    ChangeRule::assign(this, m_OldValue, value, &ChangeLog::OldValueChanged);
}

QString ChangeLog::getOldValue_() const
{
    return ChangeRule::companion(m_OldValue);
}

void ChangeLog::setOldValue(const QString &value)
{
    setOldValue(boost::optional<QString>(value));
}

boost::optional<QString> ChangeLog::getNewValue() const
{
    return m_NewValue;
}

void ChangeLog::setNewValue(const boost::optional<QString> &value)
{
    ChangeRule::assign(this, m_NewValue, value, &ChangeLog::NewValueChanged);
}

QString ChangeLog::getNewValue_() const
{
    return ChangeRule::companion(m_NewValue);
}

void ChangeLog::setNewValue(const QString &value)
{
    setNewValue(boost::optional<QString>(value));
}

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
