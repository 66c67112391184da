/*
 * Implements a row that holds a software name and a four-part version. It follows the same path as
 * the other row classes, from factory entry to registerTable to the instantiated templates, but
 * has no relation and so needs no lazy fetch. Its accessors return and store values unchanged.
 */
#include "softwares.h"

#include "orm/factory.h"
#include "orm/registration.h"

#include <QDataStream>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
const bool enteredInFactory = Orm::Factory::instance().add<Softwares>(QStringLiteral("Wenlo::Vek3::Dal_QxORM::Softwares"));
} // namespace

Softwares::Softwares() = default;

Softwares::Softwares(const QVariant &id)
    : m_idSoftware(id)
{
}

// With no shared pointer among the fields, a copy is fully independent of its source.
Softwares::Softwares(const Softwares &other) = default;
Softwares &Softwares::operator=(const Softwares &other) = default;
Softwares::~Softwares() = default;

QVariant Softwares::getidSoftware() const
{
    return m_idSoftware;
}

void Softwares::setidSoftware(const QVariant &value)
{
    m_idSoftware = value;
}

QString Softwares::getSoftwareName() const
{
    return m_SoftwareName;
}

void Softwares::setSoftwareName(const QString &value)
{
    m_SoftwareName = value;
}

// Each part is a separate number, so parts compare by value: minor 10 is greater than minor 9,
// whereas as text "10" would sort before "9". Compare major first and go on to the next part only
// on a tie.
long long Softwares::getMajorVersion() const
{
    return m_MajorVersion;
}

void Softwares::setMajorVersion(const long long &value)
{
    m_MajorVersion = value;
}

long long Softwares::getMinorVersion() const
{
    return m_MinorVersion;
}

void Softwares::setMinorVersion(const long long &value)
{
    m_MinorVersion = value;
}

long long Softwares::getRevisionVersion() const
{
    return m_RevisionVersion;
}

void Softwares::setRevisionVersion(const long long &value)
{
    m_RevisionVersion = value;
}

long long Softwares::getBuildVersion() const
{
    return m_BuildVersion;
}

void Softwares::setBuildVersion(const long long &value)
{
    m_BuildVersion = value;
}

QString Softwares::table_name()
{
    return QStringLiteral("Softwares");
}

QString Softwares::column_idSoftware()
{
    return QStringLiteral("idSoftware");
}

QString Softwares::column_SoftwareName()
{
    return QStringLiteral("SoftwareName");
}

QString Softwares::column_MajorVersion()
{
    return QStringLiteral("MajorVersion");
}

QString Softwares::column_MinorVersion()
{
    return QStringLiteral("MinorVersion");
}

QString Softwares::column_RevisionVersion()
{
    return QStringLiteral("RevisionVersion");
}

QString Softwares::column_BuildVersion()
{
    return QStringLiteral("BuildVersion");
}

// Every member registered after the key is a plain type, so none of them can represent a missing
// value.
void Softwares::registerTable(Orm::Table<Softwares> &table)
{
    table.setName(table_name());
    table.id(column_idSoftware(), &Softwares::m_idSoftware);
    table.data(column_SoftwareName(), &Softwares::m_SoftwareName);
    table.data(column_MajorVersion(), &Softwares::m_MajorVersion);
    table.data(column_MinorVersion(), &Softwares::m_MinorVersion);
    table.data(column_RevisionVersion(), &Softwares::m_RevisionVersion);
    table.data(column_BuildVersion(), &Softwares::m_BuildVersion);
}

QDataStream &operator<<(QDataStream &stream, const Softwares &object)
{
    Orm::saveObject(stream, object);
    return stream;
}

QDataStream &operator>>(QDataStream &stream, Softwares &object)
{
    Orm::loadObject(stream, object);
    return stream;
}

} // namespace Dal_QxORM

// Needs the full class definition from the header, and has to stay in exactly one source file to
// avoid duplicate explicit instantiations.
template class Orm::Table<Dal_QxORM::Softwares>;
template class Orm::TableOperations<Dal_QxORM::Softwares>;

} // namespace Vek3
} // namespace Wenlo
