/*
 * Exposes one queue entry to Qt's property system, with a getter, a setter and a change signal for
 * each stored value and a read-only Key text derived from idDualTimerItem. Values enter through
 * the key constructor or the setters and are watched through the signals, one per writable
 * property. The link to the race is a shared pointer.
 */
#pragma once

#include "entities/baseentity.h"
#include "entities/entityptr.h"

#include <QObject>
#include <QString>
#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Entities {

// A forward declaration is enough because the header only passes EntityPtr<Race> around; code that
// dereferences it needs the full class.
class Race;

// One item of the queues of the dual-timer program (table DualTimerItems).
class DualTimerItem : public QObject, public BaseEntity
{
    Q_OBJECT
    Q_PROPERTY(QString Key READ get_Key)
    Q_PROPERTY(QVariant idDualTimerItem READ getidDualTimerItem WRITE setidDualTimerItem NOTIFY idDualTimerItemChanged)
    Q_PROPERTY(qlonglong QueueIndex READ getQueueIndex WRITE setQueueIndex NOTIFY QueueIndexChanged)
    Q_PROPERTY(qlonglong RowIndex READ getRowIndex WRITE setRowIndex NOTIFY RowIndexChanged)
    Q_PROPERTY(qlonglong ItemIndex READ getItemIndex WRITE setItemIndex NOTIFY ItemIndexChanged)
    Q_PROPERTY(qlonglong StartTimerValue READ getStartTimerValue WRITE setStartTimerValue NOTIFY StartTimerValueChanged)
    Q_PROPERTY(qlonglong TimerValue READ getTimerValue WRITE setTimerValue NOTIFY TimerValueChanged)
    Q_PROPERTY(bool IsArrived READ getIsArrived WRITE setIsArrived NOTIFY IsArrivedChanged)
    Q_PROPERTY(EntityPtr<Race> idRace READ getidRace WRITE setidRace NOTIFY idRaceChanged)

public:
    explicit DualTimerItem(QObject *parent = nullptr);
    // A literal 0 passed alone selects the parent constructor as a null pointer, so wrap such a
    // key in a QVariant.
    explicit DualTimerItem(const QVariant &key, QObject *parent = nullptr);

    virtual QString get_Key() const;

    QVariant getidDualTimerItem() const;
    void setidDualTimerItem(const QVariant &value);

    qlonglong getQueueIndex() const;
    void setQueueIndex(const qlonglong &value);

    qlonglong getRowIndex() const;
    void setRowIndex(const qlonglong &value);

    qlonglong getItemIndex() const;
    void setItemIndex(const qlonglong &value);

    qlonglong getStartTimerValue() const;
    void setStartTimerValue(const qlonglong &value);

    qlonglong getTimerValue() const;
    void setTimerValue(const qlonglong &value);

    bool getIsArrived() const;
    void setIsArrived(const bool &value);

    EntityPtr<Race> getidRace() const;
    void setidRace(const EntityPtr<Race> &value);

signals:
    void idDualTimerItemChanged();
    void QueueIndexChanged();
    void RowIndexChanged();
    void ItemIndexChanged();
    void StartTimerValueChanged();
    void TimerValueChanged();
    void IsArrivedChanged();
    void idRaceChanged();

private:
    QVariant m_idDualTimerItem;
    qlonglong m_QueueIndex = 0;
    qlonglong m_RowIndex = 0;
    qlonglong m_ItemIndex = 0;
    qlonglong m_StartTimerValue = 0;
    qlonglong m_TimerValue = 0;
    bool m_IsArrived = false;
    // A strong reference: the race stays alive as long as this item holds it. It is null until
    // set.
    EntityPtr<Race> m_idRace;
};

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
