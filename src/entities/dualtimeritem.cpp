/*
 * Stores the values of a dual-timer item as plain fields and routes each setter through
 * ChangeRule::assign together with the field and its change signal, so changes are handled the
 * same way for the key, the indices, the timer values, the arrival flag and the race. Getters
 * return the stored value unconverted, except get_Key(), which renders the key as text.
 */
#include "entities/dualtimeritem.h"

#include "entities/changerule.h"

namespace Wenlo {
namespace Vek3 {
namespace Entities {

DualTimerItem::DualTimerItem(QObject *parent)
    : QObject(parent)
{
}

// The key goes straight into the field, so no idDualTimerItemChanged is emitted during
// construction.
DualTimerItem::DualTimerItem(const QVariant &key, QObject *parent)
    : QObject(parent)
    , m_idDualTimerItem(key)
{
}

QString DualTimerItem::get_Key() const
{
    // An unset key is an invalid QVariant and gives an empty string, while a numeric key of 42
    // gives "42".
    return m_idDualTimerItem.toString();
}

QVariant DualTimerItem::getidDualTimerItem() const
{
    return m_idDualTimerItem;
}

void DualTimerItem::setidDualTimerItem(const QVariant &value)
{
    ChangeRule::assign(this, m_idDualTimerItem, value, &DualTimerItem::idDualTimerItemChanged);
}

qlonglong DualTimerItem::getQueueIndex() const
{
    return m_QueueIndex;
}

void DualTimerItem::setQueueIndex(const qlonglong &value)
{
    ChangeRule::assign(this, m_QueueIndex, value, &DualTimerItem::QueueIndexChanged);
}

qlonglong DualTimerItem::getRowIndex() const
{
    return m_RowIndex;
}

void DualTimerItem::setRowIndex(const qlonglong &value)
{
    ChangeRule::assign(this, m_RowIndex, value, &DualTimerItem::RowIndexChanged);
}

qlonglong DualTimerItem::getItemIndex() const
{
    return m_ItemIndex;
}

void DualTimerItem::setItemIndex(const qlonglong &value)
{
    ChangeRule::assign(this, m_ItemIndex, value, &DualTimerItem::ItemIndexChanged);
}

qlonglong DualTimerItem::getStartTimerValue() const
{
    return m_StartTimerValue;
}

void DualTimerItem::setStartTimerValue(const qlonglong &value)
{
    ChangeRule::assign(this, m_StartTimerValue, value, &DualTimerItem::StartTimerValueChanged);
}

qlonglong DualTimerItem::getTimerValue() const
{
    return m_TimerValue;
}

void DualTimerItem::setTimerValue(const qlonglong &value)
{
    ChangeRule::assign(this, m_TimerValue, value, &DualTimerItem::TimerValueChanged);
}

bool DualTimerItem::getIsArrived() const
{
    return m_IsArrived;
}

void DualTimerItem::setIsArrived(const bool &value)
{
    ChangeRule::assign(this, m_IsArrived, value, &DualTimerItem::IsArrivedChanged);
}

EntityPtr<Race> DualTimerItem::getidRace() const
{
    return m_idRace;
}

void DualTimerItem::setidRace(const EntityPtr<Race> &value)
{
    // Only the shared pointer is handed over; the Race object itself is not copied.
    ChangeRule::assign(this, m_idRace, value, &DualTimerItem::idRaceChanged);
}

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
