/*
 * Implements the accessors of a time synchronisation record. Setters route the change and its
 * signal through ChangeRule::assign. Offset and SourceOrigin are nullable, so each has an optional
 * getter and setter plus a plain-number pair built on them.
 */
#include "entities/synchronizatione.h"

#include "entities/changerule.h"

namespace Wenlo {
namespace Vek3 {
namespace Entities {

Synchronizatione::Synchronizatione(QObject *parent)
    : QObject(parent)
{
}

QString Synchronizatione::get_Key() const
{
    // The id is a plain integer, so the key text is never empty: a new record gives "0", id 42
    // gives "42".
    return QString::number(m_idSynchronization);
}

qlonglong Synchronizatione::getidSynchronization() const
{
    return m_idSynchronization;
}

void Synchronizatione::setidSynchronization(const qlonglong &value)
{
    ChangeRule::assign(this, m_idSynchronization, value, &Synchronizatione::idSynchronizationChanged);
}

qlonglong Synchronizatione::getOrigin() const
{
    return m_Origin;
}

void Synchronizatione::setOrigin(const qlonglong &value)
{
    ChangeRule::assign(this, m_Origin, value, &Synchronizatione::OriginChanged);
}

qlonglong Synchronizatione::getTimestamp() const
{
    return m_Timestamp;
}

void Synchronizatione::setTimestamp(const qlonglong &value)
{
    ChangeRule::assign(this, m_Timestamp, value, &Synchronizatione::TimestampChanged);
}

boost::optional<qint64> Synchronizatione::getOffset() const
{
    return m_Offset;
}

// Pass boost::none here to remove the offset; the plain overload can only store a number.
void Synchronizatione::setOffset(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_Offset, value, &Synchronizatione::OffsetChanged);
}

qlonglong Synchronizatione::getOffset_() const
{
    return ChangeRule::companion(m_Offset);
}

void Synchronizatione::setOffset(const qlonglong &value)
{
    // The wrap directs the call to the optional overload and so prevents endless self-recursion.
    // An offset of 0 is stored as present.
    setOffset(boost::optional<qint64>(value));
}

boost::optional<qint64> Synchronizatione::getSourceOrigin() const
{
    return m_SourceOrigin;
}

void Synchronizatione::setSourceOrigin(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_SourceOrigin, value, &Synchronizatione::SourceOriginChanged);
}

qlonglong Synchronizatione::getSourceOrigin_() const
{
    return ChangeRule::companion(m_SourceOrigin);
}

void Synchronizatione::setSourceOrigin(const qlonglong &value)
{
    setSourceOrigin(boost::optional<qint64>(value));
}

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
