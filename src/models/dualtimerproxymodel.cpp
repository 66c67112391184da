/*
 * Forwards QML's edits to the items list behind the proxy, translating row numbers where the
 * caller counts in proxy rows. list() casts the source afresh on each call, so a source exchanged
 * at run time is followed.
 */
#include "models/dualtimerproxymodel.h"

#include "models/dualtimeritemslistmodelex.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

DualTimerProxyModel::DualTimerProxyModel(QObject *parent)
    : SortFilterProxyModel(parent)
{
}

DualTimerProxyModel::~DualTimerProxyModel() = default;

void DualTimerProxyModel::addQmlObject(const QVariantMap &entityMap)
{
    if (DualTimerItemsListModelEx *items = list())
        items->addQmlObject(entityMap);
}

void DualTimerProxyModel::remove(int row)
{
    if (DualTimerItemsListModelEx *items = list())
        items->remove(sourceRowOf(row));
}

void DualTimerProxyModel::insert(int row, const QVariantMap &entityMap)
{
    if (DualTimerItemsListModelEx *items = list())
        items->insert(row, entityMap);
}

void DualTimerProxyModel::setTimerValue(int row, int value)
{
    if (DualTimerItemsListModelEx *items = list())
        items->setTimerValue(sourceRowOf(row), value);
}

DualTimerItemsListModelEx *DualTimerProxyModel::list() const
{
    return qobject_cast<DualTimerItemsListModelEx *>(sourceModel());
}

int DualTimerProxyModel::sourceRowOf(int row) const
{
    // A row outside the proxy has an invalid index, which maps to an invalid one whose row() is
    // -1.
    return mapToSource(index(row, 0)).row();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
