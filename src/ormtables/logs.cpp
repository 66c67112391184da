/*
 * Implements the row class for log entries, a table without relations to other row classes.
 * Severity, EntityType and Message may be missing and are kept as optionals; Username, Operation
 * and LogDate are plain values. Static initialisation enters the class in Orm::Factory,
 * registerTable binds names to members, and the stream operators pass whole rows to the Orm
 * helpers.
 */
#include "logs.h"

#include "orm/factory.h"
#include "orm/registration.h"

#include <QDataStream>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
// The constant itself is not read in this file; it exists so that add is called once as the
// program or library loads.
const bool enteredInFactory = Orm::Factory::instance().add<Logs>(QStringLiteral("Wenlo::Vek3::Dal_QxORM::Logs"));
} // namespace

Logs::Logs() = default;

Logs::Logs(const QVariant &id)
    : m_idLog(id)
{
}

Logs::Logs(const Logs &other) = default;
Logs &Logs::operator=(const Logs &other) = default;
Logs::~Logs() = default;

QVariant Logs::getidLog() const
{
    return m_idLog;
}

void Logs::setidLog(const QVariant &value)
{
    m_idLog = value;
}

long long Logs::getSeverity() const
{
    // An entry without a severity reads as 0, just like one stored with 0. Code that filters by
    // severity and must tell them apart needs getSeverity_.
    return m_Severity.value_or(0LL);
}

boost::optional<long long> Logs::getSeverity_() const
{
    return m_Severity;
}

void Logs::setSeverity(const boost::optional<long long> &value)
{
    m_Severity = value;
}

QString Logs::getUsername() const
{
    return m_Username;
}

void Logs::setUsername(const QString &value)
{
    m_Username = value;
}

QString Logs::getOperation() const
{
    return m_Operation;
}

void Logs::setOperation(const QString &value)
{
    m_Operation = value;
}

QDateTime Logs::getLogDate() const
{
    // There is no optional here: an unset date is an invalid QDateTime, so isValid() is the test
    // for it.
    return m_LogDate;
}

void Logs::setLogDate(const QDateTime &value)
{
    m_LogDate = value;
}

QString Logs::getEntityType() const
{
    return m_EntityType.value_or(QString());
}

boost::optional<QString> Logs::getEntityType_() const
{
    return m_EntityType;
}

void Logs::setEntityType(const boost::optional<QString> &value)
{
    m_EntityType = value;
}

QString Logs::getMessage() const
{
    // A missing message reads as an empty string, which suits display; getMessage_ keeps the
    // difference.
    return m_Message.value_or(QString());
}

boost::optional<QString> Logs::getMessage_() const
{
    return m_Message;
}

void Logs::setMessage(const boost::optional<QString> &value)
{
    m_Message = value;
}

QString Logs::table_name()
{
    return QStringLiteral("Logs");
}

QString Logs::column_idLog()
{
    return QStringLiteral("idLog");
}

QString Logs::column_Severity()
{
    return QStringLiteral("Severity");
}

QString Logs::column_Username()
{
    return QStringLiteral("Username");
}

QString Logs::column_Operation()
{
    return QStringLiteral("Operation");
}

QString Logs::column_LogDate()
{
    return QStringLiteral("LogDate");
}

QString Logs::column_EntityType()
{
    return QStringLiteral("EntityType");
}

QString Logs::column_Message()
{
    return QStringLiteral("Message");
}

void Logs::registerTable(Orm::Table<Logs> &table)
{
    table.setName(table_name());
    table.id(column_idLog(), &Logs::m_idLog);
    // The types of the members decide what is registered: this one is an optional, while Username
    // below is a plain QString.
    table.data(column_Severity(), &Logs::m_Severity);
    table.data(column_Username(), &Logs::m_Username);
    table.data(column_Operation(), &Logs::m_Operation);
    table.data(column_LogDate(), &Logs::m_LogDate);
    table.data(column_EntityType(), &Logs::m_EntityType);
    table.data(column_Message(), &Logs::m_Message);
}

QDataStream &operator<<(QDataStream &stream, const Logs &object)
{
    Orm::saveObject(stream, object);
    return stream;
}

QDataStream &operator>>(QDataStream &stream, Logs &object)
{
    Orm::loadObject(stream, object);
    return stream;
}

} // namespace Dal_QxORM

// Other files get these instantiations from here, since the header only declares them extern.
template class Orm::Table<Dal_QxORM::Logs>;
template class Orm::TableOperations<Dal_QxORM::Logs>;

} // namespace Vek3
} // namespace Wenlo
