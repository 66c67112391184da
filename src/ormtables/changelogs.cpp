/*
 * Maps a row describing one changed column value and makes the class available to the ORM. The row
 * names its target by table, column and entity key in ordinary columns, so there are no relations
 * and nothing to fetch lazily. Accessors just read and write members; registerTable ties those
 * members to column names, and the stream operators hand whole objects to the ORM helpers.
 */
#include "changelogs.h"

#include "orm/factory.h"
#include "orm/registration.h"

#include <QDataStream>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
// Evaluated for its registration effect during static initialization, under the hand-written
// qualified name.
const bool enteredInFactory = Orm::Factory::instance().add<ChangeLogs>(QStringLiteral("Wenlo::Vek3::Dal_QxORM::ChangeLogs"));
} // namespace

ChangeLogs::ChangeLogs() = default;

// Sets the key only; the timestamp stays an invalid QDateTime and both values stay absent until
// they are filled in.
ChangeLogs::ChangeLogs(const long long &id)
    : m_id(id)
{
}

ChangeLogs::ChangeLogs(const ChangeLogs &other) = default;
ChangeLogs &ChangeLogs::operator=(const ChangeLogs &other) = default;
ChangeLogs::~ChangeLogs() = default;

long long ChangeLogs::getid() const
{
    return m_id;
}

void ChangeLogs::setid(const long long &value)
{
    m_id = value;
}

QDateTime ChangeLogs::getTimestamp() const
{
    return m_Timestamp;
}

void ChangeLogs::setTimestamp(const QDateTime &value)
{
    m_Timestamp = value;
}

// A QVariant can carry the differing key types of the tables, such as long long in
// AutostartSequences and QString in Configurations. Read it together with TableName, as a key
// alone does not say which table it belongs to.
QVariant ChangeLogs::getidEntity() const
{
    return m_idEntity;
}

void ChangeLogs::setidEntity(const QVariant &value)
{
    m_idEntity = value;
}

QString ChangeLogs::getTableName() const
{
    return m_TableName;
}

void ChangeLogs::setTableName(const QString &value)
{
    m_TableName = value;
}

QString ChangeLogs::getColumnName() const
{
    return m_ColumnName;
}

void ChangeLogs::setColumnName(const QString &value)
{
    m_ColumnName = value;
}

// Absence becomes a null QString. For a change from boost::none to an empty string, getOldValue
// and getNewValue compare equal although the value did change; the underscore getters show the
// difference.
QString ChangeLogs::getOldValue() const
{
    return m_OldValue.value_or(QString());
}

boost::optional<QString> ChangeLogs::getOldValue_() const
{
    return m_OldValue;
}

void ChangeLogs::setOldValue(const boost::optional<QString> &value)
{
    m_OldValue = value;
}

QString ChangeLogs::getNewValue() const
{
    return m_NewValue.value_or(QString());
}

boost::optional<QString> ChangeLogs::getNewValue_() const
{
    return m_NewValue;
}

void ChangeLogs::setNewValue(const boost::optional<QString> &value)
{
    m_NewValue = value;
}

QString ChangeLogs::table_name()
{
    return QStringLiteral("ChangeLogs");
}

QString ChangeLogs::column_id()
{
    return QStringLiteral("id");
}

QString ChangeLogs::column_Timestamp()
{
    return QStringLiteral("Timestamp");
}

QString ChangeLogs::column_idEntity()
{
    return QStringLiteral("idEntity");
}

QString ChangeLogs::column_TableName()
{
    return QStringLiteral("TableName");
}

QString ChangeLogs::column_ColumnName()
{
    return QStringLiteral("ColumnName");
}

QString ChangeLogs::column_OldValue()
{
    return QStringLiteral("OldValue");
}

QString ChangeLogs::column_NewValue()
{
    return QStringLiteral("NewValue");
}

// Every column but the key is plain data. A new member needs its own call here, or the mapping
// will not know about it.
void ChangeLogs::registerTable(Orm::Table<ChangeLogs> &table)
{
    table.setName(table_name());
    table.id(column_id(), &ChangeLogs::m_id);
    table.data(column_Timestamp(), &ChangeLogs::m_Timestamp);
    table.data(column_idEntity(), &ChangeLogs::m_idEntity);
    table.data(column_TableName(), &ChangeLogs::m_TableName);
    table.data(column_ColumnName(), &ChangeLogs::m_ColumnName);
    table.data(column_OldValue(), &ChangeLogs::m_OldValue);
    table.data(column_NewValue(), &ChangeLogs::m_NewValue);
}

// Delegates the layout to the ORM helper, so the operator itself need not change when a column is
// added.
QDataStream &operator<<(QDataStream &stream, const ChangeLogs &object)
{
    Orm::saveObject(stream, object);
    return stream;
}

QDataStream &operator>>(QDataStream &stream, ChangeLogs &object)
{
    Orm::loadObject(stream, object);
    return stream;
}

} // namespace Dal_QxORM

template class Orm::Table<Dal_QxORM::ChangeLogs>;
template class Orm::TableOperations<Dal_QxORM::ChangeLogs>;

} // namespace Vek3
} // namespace Wenlo
