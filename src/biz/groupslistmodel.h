#pragma once
// The start groups of the open race.
// The business list model over Group and its service: the template's rows and
// operations under this class's meta-object, with the invokables QML calls,
// and the groups' roles: "idGroup", "Run", "GroupIndex", "GroupName",
// "StartTime", "IsStartGroup", "TotalLaps", "Header" and "idRace" (257 to
// 265) after "Index". An unset field and a group without race read as an
// invalid QVariant; an edit is stored at once.

#include "biz/baselistmodel.h"
#include "biz/groupsbiz.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

extern template class BaseListModel<Entities::Group, EntityList<Entities::Group>, QVariant, Dal::GroupsDal, GroupsBiz>;

class GroupsListModel
    : public BaseListModel<Entities::Group, EntityList<Entities::Group>, QVariant, Dal::GroupsDal, GroupsBiz>
{
    Q_OBJECT

public:
    using Group = Entities::Group;
    using BaseListModel::BaseListModel;

    enum Roles {
        IdGroupRole = IndexRole + 1,
        RunRole,
        GroupIndexRole,
        GroupNameRole,
        StartTimeRole,
        IsStartGroupRole,
        TotalLapsRole,
        HeaderRole,
        IdRaceRole
    };

    DRAVO_BASE_LIST_MODEL_INVOKABLES(Group, QVariant)

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // A null value unsets an optional field; "Index" and unknown roles are refused.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
#ifndef Q_MOC_RUN
    // Invokable through the line above. A key of the map that is present is
    // always written (a value that does not convert gives 0, false, an empty
    // text or an invalid date-time); without "idGroup" the key stays null.
    bool addQmlObject(const QVariantMap &entityMap) override;
    // The stored group of the map's "idGroup" with the map's other keys
    // written into it; false when no group has that key or the store refused.
    bool updateQmlObject(const QVariantMap &entityMap) override;
#endif

private:
    static void writeFromMap(Group &group, const QVariantMap &map);
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
