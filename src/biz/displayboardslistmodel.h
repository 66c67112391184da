#pragma once
// The displayboards of the open race.
// The business list model over Displayboard and its service: the template's rows and
// operations under this class's meta-object, with the invokables QML calls.
// Roles 257 to 262 are the entity's fields in their order.

#include "biz/baselistmodel.h"
#include "biz/displayboardsbiz.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

extern template class BaseListModel<Entities::Displayboard, EntityList<Entities::Displayboard>, QVariant,
                                    Dal::DisplayboardsDal, DisplayboardsBiz>;

class DisplayboardsListModel : public BaseListModel<Entities::Displayboard, EntityList<Entities::Displayboard>,
                                                    QVariant, Dal::DisplayboardsDal, DisplayboardsBiz>
{
    Q_OBJECT

public:
    using Displayboard = Entities::Displayboard;
    using BaseListModel::BaseListModel;

    enum Roles {
        IdDisplayboardRole = IndexRole + 1,
        RowIndexRole,
        DisplayboardIndexRole,
        IPAddressRole,
        DataRole,
        IdRaceRole
    };

    DRAVO_BASE_LIST_MODEL_INVOKABLES(Displayboard, QVariant)

    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QHash<int, QByteArray> roleNames() const override;
    // Keys "idDisplayboard", "RowIndex", "DisplayboardIndex", "IPAddress",
    // "Data", "idRace"; absent keys leave the defaults.
    bool addQmlObject(const QVariantMap &entityMap) override;
    // The stored board of the map's "idDisplayboard" with the map's other keys.
    bool updateQmlObject(const QVariantMap &entityMap) override;

private:
    static void writeFromMap(Displayboard &board, const QVariantMap &map);
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
