#pragma once
// One of the dual timer's icon lists for QML: the base's sorting and
// filtering, and edits passed on to the list (the source must be a
// DualTimerItemsListModelEx; with any other source they change nothing).
// remove and setTimerValue take a row of this proxy; insert takes a row of
// the list, as it came.
//
// Thread rules: GUI thread only.

#include "models/sortfilterproxymodel.h"

#include <QVariantMap>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class DualTimerItemsListModelEx;

class DualTimerProxyModel : public SortFilterProxyModel
{
    Q_OBJECT

public:
    explicit DualTimerProxyModel(QObject *parent = nullptr);
    ~DualTimerProxyModel() override;

    Q_INVOKABLE void addQmlObject(const QVariantMap &entityMap);
    Q_INVOKABLE void remove(int row);
    Q_INVOKABLE void insert(int row, const QVariantMap &entityMap);
    Q_INVOKABLE void setTimerValue(int row, int value);

private:
    DualTimerItemsListModelEx *list() const;
    // The list's row of proxy row; -1 outside the proxy.
    int sourceRowOf(int row) const;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
