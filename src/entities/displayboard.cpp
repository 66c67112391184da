/*
 * Keeps the settings of one displayboard and lets ChangeRule::assign decide whether a write is
 * stored and announced. The address and the data value are nullable and have a plain-typed setter
 * that forwards to the optional one; the two index columns are plain numbers. None of these
 * methods contacts a device: a write changes this object and emits.
 */
#include "entities/displayboard.h"

#include "entities/changerule.h"

namespace Wenlo {
namespace Vek3 {
namespace Entities {

Displayboard::Displayboard(QObject *parent)
    : QObject(parent)
{
}

Displayboard::Displayboard(const QVariant &key, QObject *parent)
    : QObject(parent)
    , m_idDisplayboard(key)
{
}

QString Displayboard::get_Key() const
{
    return m_idDisplayboard.toString();
}

QVariant Displayboard::getidDisplayboard() const
{
    return m_idDisplayboard;
}

// An equal key is not stored again and emits nothing.
void Displayboard::setidDisplayboard(const QVariant &value)
{
    ChangeRule::assign(this, m_idDisplayboard, value, &Displayboard::idDisplayboardChanged);
}

qlonglong Displayboard::getRowIndex() const
{
    return m_RowIndex;
}

void Displayboard::setRowIndex(const qlonglong &value)
{
    ChangeRule::assign(this, m_RowIndex, value, &Displayboard::RowIndexChanged);
}

qlonglong Displayboard::getDisplayboardIndex() const
{
    return m_DisplayboardIndex;
}

void Displayboard::setDisplayboardIndex(const qlonglong &value)
{
    ChangeRule::assign(this, m_DisplayboardIndex, value, &Displayboard::DisplayboardIndexChanged);
}

boost::optional<QString> Displayboard::getIPAddress() const
{
    return m_IPAddress;
}

void Displayboard::setIPAddress(const boost::optional<QString> &value)
{
    ChangeRule::assign(this, m_IPAddress, value, &Displayboard::IPAddressChanged);
}

QString Displayboard::getIPAddress_() const
{
    return ChangeRule::companion(m_IPAddress);
}

// An empty text is stored as a present address; pass boost::none to the other overload to remove
// it. The text is not parsed or checked.
void Displayboard::setIPAddress(const QString &value)
{
    setIPAddress(boost::optional<QString>(value));
}

boost::optional<qint64> Displayboard::getData() const
{
    return m_Data;
}

void Displayboard::setData(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_Data, value, &Displayboard::DataChanged);
}

// Gives 0 for absent data as well as for a stored 0.
qlonglong Displayboard::getData_() const
{
    return ChangeRule::companion(m_Data);
}

void Displayboard::setData(const qlonglong &value)
{
    setData(boost::optional<qint64>(value));
}

EntityPtr<Race> Displayboard::getidRace() const
{
    return m_idRace;
}

void Displayboard::setidRace(const EntityPtr<Race> &value)
{
    ChangeRule::assign(this, m_idRace, value, &Displayboard::idRaceChanged);
}

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
