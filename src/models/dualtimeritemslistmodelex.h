#pragma once
// Stand-in until the dual-timer queues land: one queue of the dual-timer
// program as the intake reads it, its items in order, kept in memory only.
//
// Thread rules: any thread; the items are read and replaced whole.

#include "entities/dualtimeritem.h"
#include "entities/entityptr.h"
#include "race/guarded.h"

#include <QObject>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class DualTimerItemsListModelEx : public QObject
{
    Q_OBJECT
public:
    using ItemPtr = Entities::EntityPtr<Entities::DualTimerItem>;

    explicit DualTimerItemsListModelEx(QObject *parent = nullptr) : QObject(parent) {}

    // The item at row; null when there is none.
    ItemPtr get(int row) const
    {
        return m_items.read([row](const Entities::EntityList<Entities::DualTimerItem> &items) {
            return row >= 0 && row < items.size() ? items.at(row) : ItemPtr();
        });
    }
    void setItems(Entities::EntityList<Entities::DualTimerItem> items) { m_items.set(std::move(items)); }

private:
    Guarded<Entities::EntityList<Entities::DualTimerItem>> m_items;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
