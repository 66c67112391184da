#pragma once
// The starting lists of the open race.
// The business list model over StartingList and its service: the template's
// rows and operations under this class's meta-object, with the invokables QML
// calls, and the rows' roles: "idStartingList", "BibNumber", "Run", "Heat",
// "Lane", "RowIndex", "Notes", "StartTime", "Gap", "Aux", "Reference",
// "idRace", "idAthlete" (257 to 269) after "Index". An unset field and a row
// without race or athlete read as an invalid QVariant; an edit is stored at
// once.

#include "biz/baselistmodel.h"
#include "biz/startinglistsbiz.h"

#include <QStringList>

namespace Wenlo {
namespace Vek3 {
namespace Biz {

extern template class BaseListModel<Entities::StartingList, EntityList<Entities::StartingList>, QVariant,
                                    Dal::StartingListsDal, StartingListsBiz>;

class StartingListsListModel : public BaseListModel<Entities::StartingList, EntityList<Entities::StartingList>,
                                                    QVariant, Dal::StartingListsDal, StartingListsBiz>
{
    Q_OBJECT

public:
    using StartingList = Entities::StartingList;
    using BaseListModel::BaseListModel;

    enum Roles {
        IdStartingListRole = IndexRole + 1,
        BibNumberRole,
        RunRole,
        HeatRole,
        LaneRole,
        RowIndexRole,
        NotesRole,
        StartTimeRole,
        GapRole,
        AuxRole,
        ReferenceRole,
        IdRaceRole,
        IdAthleteRole
    };

    DRAVO_BASE_LIST_MODEL_INVOKABLES(StartingList, QVariant)

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // A null value unsets an optional field; "Index" and unknown roles are refused.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
#ifndef Q_MOC_RUN
    // Invokable through the line above. No key is made: the map brings it.
    bool addQmlObject(const QVariantMap &entityMap) override;
    // The stored row of the map's "idStartingList" with the map's other keys
    // written into it; false when no row has that key.
    bool updateQmlObject(const QVariantMap &entityMap) override;
#endif

protected:
    // The map's value of each key in keys that the map holds, in the order
    // of the roles: numbers converted (0 when they do not convert), "Notes" as
    // text, the times as date-times, the relations as objects carrying only
    // the key.
    static void writeFromMap(StartingList &row, const QVariantMap &map, const QStringList &keys);
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
