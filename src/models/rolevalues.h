#pragma once
// Every role name of a list model with the value of one row, for QML's
// getData; a row outside the list gives invalid values.

#include <QAbstractItemModel>
#include <QVariantMap>

namespace Wenlo {
namespace Vek3 {
namespace UI {

inline QVariantMap roleValues(const QAbstractItemModel &model, int row)
{
    QVariantMap map;
    const QModelIndex at = model.index(row, 0);
    const QHash<int, QByteArray> names = model.roleNames();
    for (auto it = names.constBegin(); it != names.constEnd(); ++it)
        map.insert(QString::fromLatin1(it.value()), model.data(at, it.key()));
    return map;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
