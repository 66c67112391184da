/*
 * Implements the accessors of a version record. Getters return a copy of the field, and setters
 * hand the object, the field, the new value and the matching signal to ChangeRule::assign. All
 * updates go through that one helper, so a setter that wrote its field directly would bypass the
 * shared change rule. The key text is derived from the id on demand and not stored.
 */
#include "entities/software.h"

#include "entities/changerule.h"

namespace Wenlo {
namespace Vek3 {
namespace Entities {

Software::Software(QObject *parent)
    : QObject(parent)
{
}

QString Software::get_Key() const
{
    // An id that was never set is an invalid QVariant, which converts to an empty string; an id of
    // 7 gives "7".
    return m_idSoftware.toString();
}

QVariant Software::getidSoftware() const
{
    return m_idSoftware;
}

void Software::setidSoftware(const QVariant &value)
{
    ChangeRule::assign(this, m_idSoftware, value, &Software::idSoftwareChanged);
}

QString Software::getSoftwareName() const
{
    return m_SoftwareName;
}

void Software::setSoftwareName(const QString &value)
{
    ChangeRule::assign(this, m_SoftwareName, value, &Software::SoftwareNameChanged);
}

qlonglong Software::getMajorVersion() const
{
    return m_MajorVersion;
}

void Software::setMajorVersion(const qlonglong &value)
{
    ChangeRule::assign(this, m_MajorVersion, value, &Software::MajorVersionChanged);
}

qlonglong Software::getMinorVersion() const
{
    return m_MinorVersion;
}

void Software::setMinorVersion(const qlonglong &value)
{
    ChangeRule::assign(this, m_MinorVersion, value, &Software::MinorVersionChanged);
}

qlonglong Software::getRevisionVersion() const
{
    return m_RevisionVersion;
}

void Software::setRevisionVersion(const qlonglong &value)
{
    ChangeRule::assign(this, m_RevisionVersion, value, &Software::RevisionVersionChanged);
}

qlonglong Software::getBuildVersion() const
{
    return m_BuildVersion;
}

void Software::setBuildVersion(const qlonglong &value)
{
    ChangeRule::assign(this, m_BuildVersion, value, &Software::BuildVersionChanged);
}

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
