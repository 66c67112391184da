#pragma once
// The next-to-start queues of the open race.
// The business list model over NextTo and its service: the template's rows and
// operations under this class's meta-object, the roles 256-265 and the
// map-based add and update that QML calls.

#include "biz/baselistmodel.h"
#include "biz/nexttosbiz.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

extern template class BaseListModel<Entities::NextTo, EntityList<Entities::NextTo>, QVariant, Dal::NextTosDal,
                                    NextTosBiz>;

class NextTosListModel
    : public BaseListModel<Entities::NextTo, EntityList<Entities::NextTo>, QVariant, Dal::NextTosDal, NextTosBiz>
{
    Q_OBJECT

public:
    using NextTo = Entities::NextTo;
    using BaseListModel::BaseListModel;

    enum Roles {
        IdNextToRole = IndexRole + 1,
        RowIndexRole,
        BibNumberRole,
        RunRole,
        LogicalChannelRole,
        FlagRole,
        TicksRole,
        IdRaceRole,
        IdEventRole
    };

    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QHash<int, QByteArray> roleNames() const override;

    // A new entry of the map's keys, added through add; false on a failure.
    bool addQmlObject(const QVariantMap &entityMap) override;
    // The stored entry of the map's "idNextTo" with the map's keys, updated;
    // false on a failure.
    bool updateQmlObject(const QVariantMap &entityMap) override;

    DRAVO_BASE_LIST_MODEL_INVOKABLES(NextTo, QVariant)

protected:
    // Writes the fields the map holds; the key only when withKey.
    static void writeFromMap(NextTo &entry, const QVariantMap &map, bool withKey);
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
