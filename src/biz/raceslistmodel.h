#pragma once
// The races of the open race database.
// The business list model over Race and its service: the template's rows and
// operations under this class's meta-object, with the invokables QML calls,
// and the races' roles: "idRace", "Category", "RaceName", "Sex", "RaceDate",
// "Place", "SessionId", "Operator", "idConfiguration" (257 to 265) after
// "Index". An unset optional field and a race without configuration read as
// an invalid QVariant; an edit is stored at once.

#include "biz/baselistmodel.h"
#include "biz/racesbiz.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

extern template class BaseListModel<Entities::Race, EntityList<Entities::Race>, QVariant, Dal::RacesDal, RacesBiz>;

class RacesListModel
    : public BaseListModel<Entities::Race, EntityList<Entities::Race>, QVariant, Dal::RacesDal, RacesBiz>
{
    Q_OBJECT

public:
    using Race = Entities::Race;
    using BaseListModel::BaseListModel;

    enum Roles {
        IdRaceRole = IndexRole + 1,
        CategoryRole,
        RaceNameRole,
        SexRole,
        RaceDateRole,
        PlaceRole,
        SessionIdRole,
        OperatorRole,
        IdConfigurationRole
    };

    DRAVO_BASE_LIST_MODEL_INVOKABLES(Race, QVariant)

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // A null value clears an optional field; "Index" and unknown roles are refused.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
#ifndef Q_MOC_RUN
    // Invokable through the line above.
    bool addQmlObject(const QVariantMap &entityMap) override;
    // The stored race of the map's "idRace" with the map's other keys written
    // into it; false when no race has that id.
    bool updateQmlObject(const QVariantMap &entityMap) override;
#endif
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
