/*
 * Presents judges' points to QML and writes changes back, with fieldValue and writeField as the
 * places that tie a role to a getter or setter of Point. Reading a cell goes through fieldValue;
 * setData hands both functions to storeUndoable together with the model's mutex and service, and
 * then announces the change. Map calls run writeFromMap over a range of roles, with the role names
 * as keys, and then add or update the finished point. A value that writeField refuses is not
 * stored.
 */
#include "biz/pointslistmodel.h"

#include "biz/entityfields.h"
#include "biz/racefields.h"
#include "biz/undoableedit.h"
#include "entities/point.h"
#include "entities/race.h"

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace Biz {

template class BaseListModel<Entities::Point, EntityList<Entities::Point>, QVariant, Dal::PointsDal, PointsBiz>;

namespace {

using Point = Entities::Point;
using Optional = const boost::optional<qint64> &;

} // namespace

QVariant PointsListModel::fieldValue(const Point &p, int role)
{
    switch (role) {
    case IdPointRole:
        return p.getidPoint();
    case RowIndexRole:
        return p.getRowIndex();
    case BibNumberRole:
        return RaceFields::optionalValue(p.getBibNumber());
    case RunRole:
        return RaceFields::optionalValue(p.getRun());
    case LogicChRole:
        return RaceFields::optionalValue(p.getLogicCh());
    case JudgeRole:
        return RaceFields::optionalValue(p.getJudge());
    case FlagRole:
        return RaceFields::optionalValue(p.getFlag());
    case ValueRole:
        return RaceFields::optionalValue(p.getValue());
    case ExtraRole:
        return RaceFields::optionalValue(p.getExtra());
    case IdRaceRole: {
        const auto race = p.getidRace();
        return race ? QVariant(race->get_Key()) : QVariant();
    }
    default:
        return QVariant();
    }
}

bool PointsListModel::writeField(Point &p, int role, const QVariant &value)
{
    switch (role) {
    case IdPointRole:
        p.setidPoint(RaceFields::unwrap(value));
        return true;
    case RowIndexRole:
        // The setter runs only after the value has converted, so a refused value leaves the field
        // untouched.
        return EntityFields::setNumber([&](const qlonglong &v) { p.setRowIndex(v); }, value);
    case BibNumberRole:
        return EntityFields::setOptionalNumber([&](Optional v) { p.setBibNumber(v); }, value);
    case RunRole:
        return EntityFields::setOptionalNumber([&](Optional v) { p.setRun(v); }, value);
    case LogicChRole:
        return EntityFields::setOptionalNumber([&](Optional v) { p.setLogicCh(v); }, value);
    case JudgeRole:
        return EntityFields::setOptionalNumber([&](Optional v) { p.setJudge(v); }, value);
    case FlagRole:
        return EntityFields::setOptionalNumber([&](Optional v) { p.setFlag(v); }, value);
    case ValueRole: {
        // Null is handled before setReal, because it clears this optional field and is not a
        // number to convert.
        if (value.isNull()) {
            p.setValue(boost::optional<double>());
            return true;
        }
        return EntityFields::setReal([&](double v) { p.setValue(boost::optional<double>(v)); }, value);
    }
    case ExtraRole:
        p.setExtra(EntityFields::optionalText(value));
        return true;
    case IdRaceRole:
        p.setidRace(value.isNull() ? EntityPtr<Entities::Race>()
                                   : EntityPtr<Entities::Race>::create(RaceFields::unwrap(value)));
        return true;
    default:
        return false;
    }
}

QVariant PointsListModel::data(const QModelIndex &index, int role) const
{
    if (role == IndexRole)
        return BaseListModel::data(index, role);
    const EntityPtr<Point> point = rowAt(index.row());
    return point ? fieldValue(*point, role) : QVariant();
}

QHash<int, QByteArray> PointsListModel::roleNames() const
{
    QHash<int, QByteArray> roles = BaseListModel::roleNames();
    const char *const names[] = {"idPoint", "RowIndex", "BibNumber", "Run",   "LogicCh",
                                 "Judge",   "Flag",     "Value",     "Extra", "idRace"};
    // The names are numbered in order from IdPointRole, so they must follow the enum: idPoint gets
    // 257, RowIndex 258 and idRace 266. A name out of place would show another field's value.
    int role = IdPointRole;
    for (const char *name : names)
        roles.insert(role++, QByteArray(name));
    return roles;
}

bool PointsListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Index is a position, not a stored field, and a list has no child rows, so neither can be
    // edited.
    if (role == IndexRole || !index.isValid() || index.parent().isValid())
        return false;
    const bool stored = storeUndoable(
        mutex(), rowAt(index.row()), service(), [role](const Point &p) { return fieldValue(p, role); },
        [role](Point &p, const QVariant &v) { return writeField(p, role, v); }, value);
    // Announced only once the store has succeeded; the empty role list tells views that all roles
    // may have changed.
    if (stored)
        emit dataChanged(index, index, {});
    return stored;
}

bool PointsListModel::writeFromMap(Point &point, const QVariantMap &map, int firstRole) const
{
    const QHash<int, QByteArray> names = roleNames();
    // Adding starts at idPoint, updating at RowIndex so that the key of the stored point stays as
    // it is. The loop and the range test below rely on the order of the enum.
    for (int role = firstRole; role <= IdRaceRole; ++role) {
        const QString key = QString::fromLatin1(names.value(role));
        if (!map.contains(key))
            continue;
        // BibNumber to Value are 259 to 264, so a null Judge (262) becomes 0 and is set rather
        // than cleared; a null idPoint, RowIndex or idRace goes to writeField as null.
        QVariant value = RaceFields::unwrap(map.value(key));
        // A map key always makes its field present: null gives 0 or empty text.
        if (value.isNull() && role >= BibNumberRole && role <= ValueRole)
            value = qlonglong(0);
        else if (value.isNull() && role == ExtraRole)
            value = QString(QLatin1String(""));
        // Keys before the refused one are already written into point, so the callers give it up
        // without storing it.
        if (!writeField(point, role, value))
            return false;
    }
    return true;
}

bool PointsListModel::addQmlObject(const QVariantMap &entityMap)
{
    try {
        auto point = EntityPtr<Point>::create();
        if (!writeFromMap(*point, entityMap, IdPointRole))
            return false;
        return !add(point).isNull();
    } catch (const std::exception &) {
        return false;
    }
}

bool PointsListModel::updateQmlObject(const QVariantMap &entityMap)
{
    try {
        const QVariant key = RaceFields::unwrap(entityMap.value(QStringLiteral("idPoint")));
        if (!key.isValid())
            return false;
        // Loading first keeps the stored value of each field the map does not mention.
        const EntityPtr<Point> point = service().getSingle(key, false);
        if (!point || !writeFromMap(*point, entityMap, RowIndexRole))
            return false;
        return !update(point).isNull();
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
