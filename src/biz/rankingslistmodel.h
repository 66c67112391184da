#pragma once
// The rows of a ranking set.
// The business list model over Ranking and its service: the template's rows and
// operations under this class's meta-object, with the invokables QML calls,
// the ranking roles 256 to 275 and the QML map operations.
//
// Edits refuse a value that does not convert to the field (null clears an
// optional field); a store that fails leaves the row as it was.

#include "biz/baselistmodel.h"
#include "biz/rankingsbiz.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

extern template class BaseListModel<Entities::Ranking, EntityList<Entities::Ranking>, QVariant, Dal::RankingsDal,
                                    RankingsBiz>;

class RankingsListModel
    : public BaseListModel<Entities::Ranking, EntityList<Entities::Ranking>, QVariant, Dal::RankingsDal, RankingsBiz>
{
    Q_OBJECT

public:
    using Ranking = Entities::Ranking;
    using BaseListModel::BaseListModel;

    enum Roles {
        IdRankingRole = IndexRole + 1,
        IdRankingSetRole,
        BibNumberRole,
        RunRole,
        LogicalChannelRole,
        HeatRole,
        SexRole,
        CategoryRole,
        ChallengeRole,
        RankingGroupRole,
        LapRole,
        PenaltyRole,
        NetTimeRole,
        EventTimeRole,
        EventIndexRole,
        RankingFlagRole,
        FlagRole,
        RankingPenaltyRole,
        RankingNetTimeRole, // 275
    };

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    bool addQmlObject(const QVariantMap &entityMap) override;
    bool updateQmlObject(const QVariantMap &entityMap) override;

    // A field of the row as roles 257 to 275 give it; invalid for another role.
    static QVariant fieldValue(const Ranking &ranking, int role);
    // Writes a role's value into the field; false (nothing written) for a
    // value that does not convert and for a role that is no field.
    static bool writeField(Ranking &ranking, int role, const QVariant &value);

    DRAVO_BASE_LIST_MODEL_INVOKABLES(Ranking, QVariant)

private:
    bool writeFromMap(Ranking &ranking, const QVariantMap &map, int firstRole) const;
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
