#pragma once
// The dual-timer queues of the open race.
// The business list model over DualTimerItem and its service: the roles of
// the item's columns ("idDualTimerItem" .. "idRace", 257 to 264, after
// "Index"), their edits, and items built from QML maps.

#include "biz/baselistmodel.h"
#include "biz/dualtimeritemsbiz.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

extern template class BaseListModel<Entities::DualTimerItem, EntityList<Entities::DualTimerItem>, QVariant,
                                    Dal::DualTimerItemsDal, DualTimerItemsBiz>;

class DualTimerItemsListModel : public BaseListModel<Entities::DualTimerItem, EntityList<Entities::DualTimerItem>,
                                                     QVariant, Dal::DualTimerItemsDal, DualTimerItemsBiz>
{
    Q_OBJECT

public:
    using DualTimerItem = Entities::DualTimerItem;

    enum Roles {
        idDualTimerItemRole = Qt::UserRole + 1,
        QueueIndexRole,
        RowIndexRole,
        ItemIndexRole,
        StartTimerValueRole,
        TimerValueRole,
        IsArrivedRole,
        idRaceRole
    };

    // Without a loader, every stored item; with loadNow, loaded at once.
    explicit DualTimerItemsListModel(QObject *parent = nullptr, Loader loader = Loader(), bool loadNow = true);

    DRAVO_BASE_LIST_MODEL_INVOKABLES(DualTimerItem, QVariant)

    QVariant data(const QModelIndex &index, int role) const override;
    // Stores the edit of roles 257 to 264; any other role is refused.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QHash<int, QByteArray> roleNames() const override;
    // A new item from the map's keys, through add; false when it was not added.
    bool addQmlObject(const QVariantMap &entityMap) override;
    // The stored item of the map's "idDualTimerItem" with the map's other keys
    // applied, through update. False, with nothing changed, for a key that is
    // not stored or an item that is not in this list.
    bool updateQmlObject(const QVariantMap &entityMap) override;

protected:
    // Writes the map's item keys into item.
    static void readMap(DualTimerItem &item, const QVariantMap &entityMap);
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
