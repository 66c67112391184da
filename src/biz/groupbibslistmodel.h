#pragma once
// The bib ranges of the start groups of the open race.
// The business list model over GroupBib and its service: the template's rows and
// operations under this class's meta-object, with the invokables QML calls,
// and the ranges' roles: "idGroupBib", "BibFrom", "BibTo" and "idGroup" (257
// to 260) after "Index". An edit is stored at once.

#include "biz/baselistmodel.h"
#include "biz/groupbibsbiz.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

extern template class BaseListModel<Entities::GroupBib, EntityList<Entities::GroupBib>, QVariant, Dal::GroupBibsDal,
                                    GroupBibsBiz>;

class GroupBibsListModel : public BaseListModel<Entities::GroupBib, EntityList<Entities::GroupBib>, QVariant,
                                                Dal::GroupBibsDal, GroupBibsBiz>
{
    Q_OBJECT

public:
    using GroupBib = Entities::GroupBib;
    using BaseListModel::BaseListModel;

    enum Roles { IdGroupBibRole = IndexRole + 1, BibFromRole, BibToRole, IdGroupRole };

    DRAVO_BASE_LIST_MODEL_INVOKABLES(GroupBib, QVariant)

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // "Index" and unknown roles are refused; a number that does not convert
    // writes 0.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
#ifndef Q_MOC_RUN
    // Invokable through the line above. A new range of the map's keys; false
    // when the store refused it.
    bool addQmlObject(const QVariantMap &entityMap) override;
    // The stored range of the map's "idGroupBib" with the map's other keys
    // written into it; false when no range has that key or the store refused.
    bool updateQmlObject(const QVariantMap &entityMap) override;
#endif

private:
    static void writeFromMap(GroupBib &range, const QVariantMap &map);
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
