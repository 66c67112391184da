#pragma once
// The judges' points of the open race.
// The business list model over Point and its service: the template's rows and
// operations under this class's meta-object, with the invokables QML calls,
// the points roles 256 to 266 and the QML map operations.
//
// Edits refuse a value that does not convert to the field (null clears an
// optional field); a store that fails leaves the row as it was.

#include "biz/baselistmodel.h"
#include "biz/pointsbiz.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

extern template class BaseListModel<Entities::Point, EntityList<Entities::Point>, QVariant, Dal::PointsDal, PointsBiz>;

class PointsListModel
    : public BaseListModel<Entities::Point, EntityList<Entities::Point>, QVariant, Dal::PointsDal, PointsBiz>
{
    Q_OBJECT

public:
    using Point = Entities::Point;
    using BaseListModel::BaseListModel;

    enum Roles {
        IdPointRole = IndexRole + 1,
        RowIndexRole,
        BibNumberRole,
        RunRole,
        LogicChRole,
        JudgeRole,
        FlagRole,
        ValueRole,
        ExtraRole,
        IdRaceRole, // 266
    };

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    bool addQmlObject(const QVariantMap &entityMap) override;
    bool updateQmlObject(const QVariantMap &entityMap) override;

    static QVariant fieldValue(const Point &point, int role);
    // false (nothing written) for a value that does not convert and for a
    // role that is no field.
    static bool writeField(Point &point, int role, const QVariant &value);

    DRAVO_BASE_LIST_MODEL_INVOKABLES(Point, QVariant)

private:
    bool writeFromMap(Point &point, const QVariantMap &map, int firstRole) const;
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
