/*
 * Shows Ranking rows to QML by role and turns QML edits into stored rows. Reads go from data
 * through rowAt to fieldValue; a cell edit goes from setData through storeUndoable to writeField;
 * whole objects arrive as maps, pass writeFromMap and then writeField, and end in add or update.
 * The role enum ties these together: the read switch, the write switch and the list of role names
 * must agree with its order, so a new field has to be entered in each of them.
 */
#include "biz/rankingslistmodel.h"

#include "biz/entityfields.h"
#include "biz/racefields.h"
#include "biz/undoableedit.h"
#include "entities/ranking.h"

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace Biz {

// Matches the extern template declaration in the header: the template's members are instantiated
// here once, and other sources that include the header link against them.
template class BaseListModel<Entities::Ranking, EntityList<Entities::Ranking>, QVariant, Dal::RankingsDal, RankingsBiz>;

namespace {

using Ranking = Entities::Ranking;
using Roles = RankingsListModel::Roles;

// Names the number fields that can be unset. Only writeFromMap asks, to decide where a null map
// value becomes 0; a new optional number role must be added here to get the same treatment.
bool isOptionalNumber(int role)
{
    return role == Roles::HeatRole || role == Roles::ChallengeRole || role == Roles::RankingGroupRole
        || role == Roles::EventIndexRole;
}

} // namespace

// Static and dependent on the row alone, so setData can also hand it to storeUndoable as the
// reader of the edited field.
QVariant RankingsListModel::fieldValue(const Ranking &r, int role)
{
    switch (role) {
    case IdRankingRole:
        return r.getidRanking();
    case IdRankingSetRole:
        return r.getidRankingSet();
    case BibNumberRole:
        return r.getBibNumber();
    case RunRole:
        return r.getRun();
    case LogicalChannelRole:
        return r.getLogicalChannel();
    case HeatRole:
        return RaceFields::optionalValue(r.getHeat());
    case SexRole:
        return RaceFields::optionalValue(r.getSex());
    case CategoryRole:
        return RaceFields::optionalValue(r.getCategory());
    case ChallengeRole:
        return RaceFields::optionalValue(r.getChallenge());
    case RankingGroupRole:
        return RaceFields::optionalValue(r.getRankingGroup());
    case LapRole:
        return r.getLap();
    case PenaltyRole:
        return r.getPenalty();
    case NetTimeRole:
        return r.getNetTime();
    case EventTimeRole:
        return r.getEventTime();
    case EventIndexRole:
        return RaceFields::optionalValue(r.getEventIndex());
    case RankingFlagRole:
        return r.getRankingFlag();
    case FlagRole:
        return r.getFlag();
    case RankingPenaltyRole:
        return r.getRankingPenalty();
    case RankingNetTimeRole:
        return r.getRankingNetTime();
    // IndexRole ends here too, since the Ranking does not hold its own position in the list; data
    // sends that role to the base class first.
    default:
        return QVariant();
    }
}

// The aliases fix the parameter types of the setter lambdas: plain numbers arrive as qlonglong,
// optional ones as boost::optional<qint64>, where an empty optional clears the field.
bool RankingsListModel::writeField(Ranking &r, int role, const QVariant &value)
{
    using Number = const qlonglong &;
    using Optional = const boost::optional<qint64> &;
    using Text = const boost::optional<QString> &;
    switch (role) {
    case IdRankingRole:
        r.setidRanking(RaceFields::unwrap(value));
        return true;
    case IdRankingSetRole:
        r.setidRankingSet(RaceFields::unwrap(value));
        return true;
    case BibNumberRole:
        // The helper converts the value and calls the lambda with the number. Its bool becomes the
        // result here, which lets writeFromMap stop at a value that was refused.
        return EntityFields::setNumber([&](Number v) { r.setBibNumber(v); }, value);
    case RunRole:
        return EntityFields::setNumber([&](Number v) { r.setRun(v); }, value);
    case LogicalChannelRole:
        return EntityFields::setNumber([&](Number v) { r.setLogicalChannel(v); }, value);
    case HeatRole:
        return EntityFields::setOptionalNumber([&](Optional v) { r.setHeat(v); }, value);
    // Text and key roles report true for whatever value comes in, unlike the number roles, whose
    // result depends on the conversion.
    case SexRole:
        r.setSex(Text(EntityFields::optionalText(value)));
        return true;
    case CategoryRole:
        r.setCategory(Text(EntityFields::optionalText(value)));
        return true;
    case ChallengeRole:
        return EntityFields::setOptionalNumber([&](Optional v) { r.setChallenge(v); }, value);
    case RankingGroupRole:
        return EntityFields::setOptionalNumber([&](Optional v) { r.setRankingGroup(v); }, value);
    case LapRole:
        return EntityFields::setNumber([&](Number v) { r.setLap(v); }, value);
    case PenaltyRole:
        return EntityFields::setReal([&](double v) { r.setPenalty(v); }, value);
    case NetTimeRole:
        return EntityFields::setNumber([&](Number v) { r.setNetTime(v); }, value);
    case EventTimeRole:
        return EntityFields::setNumber([&](Number v) { r.setEventTime(v); }, value);
    case EventIndexRole:
        return EntityFields::setOptionalNumber([&](Optional v) { r.setEventIndex(v); }, value);
    case RankingFlagRole:
        return EntityFields::setNumber([&](Number v) { r.setRankingFlag(v); }, value);
    case FlagRole:
        return EntityFields::setNumber([&](Number v) { r.setFlag(v); }, value);
    case RankingPenaltyRole:
        return EntityFields::setReal([&](double v) { r.setRankingPenalty(v); }, value);
    case RankingNetTimeRole:
        return EntityFields::setNumber([&](Number v) { r.setRankingNetTime(v); }, value);
    default:
        return false;
    }
}

QVariant RankingsListModel::data(const QModelIndex &index, int role) const
{
    if (role == IndexRole)
        return BaseListModel::data(index, role);
    // Only the row of the index is used. A position without a row gives a null pointer and so an
    // invalid QVariant.
    const EntityPtr<Ranking> ranking = rowAt(index.row());
    return ranking ? fieldValue(*ranking, role) : QVariant();
}

QHash<int, QByteArray> RankingsListModel::roleNames() const
{
    // Starts from the base class's names so that its own roles stay available to QML beside the
    // fields.
    QHash<int, QByteArray> roles = BaseListModel::roleNames();
    const char *const names[] = {"idRanking", "idRankingSet", "BibNumber",   "Run",        "LogicalChannel",
                                 "Heat",      "Sex",          "Category",    "Challenge",  "RankingGroup",
                                 "Lap",       "Penalty",      "NetTime",     "EventTime",  "EventIndex",
                                 "RankingFlag", "Flag",       "RankingPenalty", "RankingNetTime"};
    // Names are numbered by position: "idRanking" gets 257, "Heat" as the sixth gets 262 and
    // "RankingNetTime" as the nineteenth gets 275. A name inserted or moved without the same
    // change in the enum shifts the fields behind it.
    int role = IdRankingRole;
    for (const char *name : names)
        roles.insert(role++, QByteArray(name));
    return roles;
}

bool RankingsListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The position cannot be edited, and in a flat list an index with a parent belongs to no row.
    if (role == IndexRole || !index.isValid() || index.parent().isValid())
        return false;
    const EntityPtr<Ranking> ranking = rowAt(index.row());
    // The role is captured by value in both lambdas, so they read and write the same field on
    // whichever Ranking they are given, independent of this call's locals.
    const bool stored = storeUndoable(
        mutex(), ranking, service(), [role](const Ranking &r) { return fieldValue(r, role); },
        [role](Ranking &r, const QVariant &v) { return writeField(r, role, v); }, value);
    // Sent only after a successful store. The empty role list tells views that any role of the row
    // may have changed, not just the edited one.
    if (stored)
        emit dataChanged(index, index, {});
    return stored;
}

// Writes the map's fields in role order, beginning at firstRole. A refused value ends the loop
// with the earlier fields already written, so on false the callers give up the object without
// storing it.
bool RankingsListModel::writeFromMap(Ranking &ranking, const QVariantMap &map, int firstRole) const
{
    const QHash<int, QByteArray> names = roleNames();
    for (int role = firstRole; role <= RankingNetTimeRole; ++role) {
        const QString key = QString::fromLatin1(names.value(role));
        // An absent key leaves the field as it is, which lets an update map carry only the changed
        // fields.
        if (!map.contains(key))
            continue;
        // A null therefore differs from a cell edit: "Heat" with null is stored as 0 here, while
        // null through setData clears the heat. For roles outside the two tests below, such as
        // "Penalty", the null goes to writeField unchanged.
        QVariant value = RaceFields::unwrap(map.value(key));
        // A map key always makes its field present: null gives 0 or empty text.
        if (value.isNull() && isOptionalNumber(role))
            value = qlonglong(0);
        else if (value.isNull() && (role == SexRole || role == CategoryRole))
            value = QString(QLatin1String(""));
        if (!writeField(ranking, role, value))
            return false;
    }
    return true;
}

bool RankingsListModel::addQmlObject(const QVariantMap &entityMap)
{
    // A std::exception from the conversion or the store turns into false, so QML has a single
    // failure result to check.
    try {
        auto ranking = EntityPtr<Ranking>::create();
        // Starts at the key role, so a map may supply idRanking for the new row; without it the
        // key stays as the constructor left it.
        if (!writeFromMap(*ranking, entityMap, IdRankingRole))
            return false;
        return !add(ranking).isNull();
    } catch (const std::exception &) {
        return false;
    }
}

bool RankingsListModel::updateQmlObject(const QVariantMap &entityMap)
{
    try {
        // An absent "idRanking" yields an invalid QVariant, which is turned away before the
        // service is asked for a row.
        const QVariant key = RaceFields::unwrap(entityMap.value(QStringLiteral("idRanking")));
        if (!key.isValid())
            return false;
        const EntityPtr<Ranking> ranking = service().getSingle(key, false);
        // The null test must come first, as the map is written into the loaded row. Starting after
        // the key role keeps the key under which the row was found.
        if (!ranking || !writeFromMap(*ranking, entityMap, IdRankingSetRole))
            return false;
        return !update(ranking).isNull();
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
