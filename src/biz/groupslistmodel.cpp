/*
 * Shows start groups to QML by role and stores edits made to one cell or given as a map. The cell
 * path is setData with storeEdit; the map path is addQmlObject or updateQmlObject, both through
 * writeFromMap and then the base's add or update. The two paths treat null differently for the
 * optional fields: a cell edit can clear them, a map sets them. A new property needs a role, a
 * name, a case in both switches and a line in writeFromMap.
 */
#include "biz/groupslistmodel.h"

#include "biz/entityfields.h"
#include "biz/racefields.h"
#include "entities/group.h"
#include "entities/race.h"

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace Biz {

// The single compiled copy of the template's members for groups; the header is expected to declare
// it extern, as the other list models do.
template class BaseListModel<Entities::Group, EntityList<Entities::Group>, QVariant, Dal::GroupsDal, GroupsBiz>;

namespace {

using Group = Entities::Group;

// Spelled like the names in roleNames, so that a map from QML uses the same words as the roles.
const QString ID_GROUP = QStringLiteral("idGroup");
const QString RUN = QStringLiteral("Run");
const QString GROUP_INDEX = QStringLiteral("GroupIndex");
const QString GROUP_NAME = QStringLiteral("GroupName");
const QString START_TIME = QStringLiteral("StartTime");
const QString IS_START_GROUP = QStringLiteral("IsStartGroup");
const QString TOTAL_LAPS = QStringLiteral("TotalLaps");
const QString HEADER = QStringLiteral("Header");
const QString ID_RACE = QStringLiteral("idRace");

// Builds the race object a group needs from a bare key, after removing any QVariant wrapping from
// it.
EntityPtr<Entities::Race> raceWithKey(const QVariant &key)
{
    return EntityPtr<Entities::Race>::create(RaceFields::unwrap(key));
}

} // namespace

QVariant GroupsListModel::data(const QModelIndex &index, int role) const
{
    if (role == IndexRole)
        return BaseListModel::data(index, role);
    const EntityPtr<Group> group = rowAt(index.row());
    if (!group)
        return QVariant();
    switch (role) {
    case IdGroupRole:
        return group->getidGroup();
    case RunRole:
        return qlonglong(group->getRun());
    case GroupIndexRole:
        return qlonglong(group->getGroupIndex());
    case GroupNameRole:
        // Name, start time and start group flag are optional; unset must stay distinct from an
        // empty text or false.
        return RaceFields::optionalValue(group->getGroupName());
    case StartTimeRole:
        return RaceFields::optionalValue(group->getStartTime());
    case IsStartGroupRole:
        return RaceFields::optionalValue(group->getIsStartGroup());
    case TotalLapsRole: {
        const auto laps = group->getTotalLaps();
        // Tested before it is dereferenced, as reading an unset optional is undefined. The cast
        // gives QML the same integer type as Run and GroupIndex.
        return laps ? QVariant(qlonglong(*laps)) : QVariant();
    }
    case HeaderRole: {
        const auto header = group->getHeader();
        return header ? QVariant(qlonglong(*header)) : QVariant();
    }
    case IdRaceRole: {
        const auto race = group->getidRace();
        return race ? QVariant(race->get_Key()) : QVariant();
    }
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> GroupsListModel::roleNames() const
{
    QHash<int, QByteArray> roles = BaseListModel::roleNames();
    roles.insert(IdGroupRole, QByteArrayLiteral("idGroup"));
    roles.insert(RunRole, QByteArrayLiteral("Run"));
    roles.insert(GroupIndexRole, QByteArrayLiteral("GroupIndex"));
    roles.insert(GroupNameRole, QByteArrayLiteral("GroupName"));
    roles.insert(StartTimeRole, QByteArrayLiteral("StartTime"));
    roles.insert(IsStartGroupRole, QByteArrayLiteral("IsStartGroup"));
    roles.insert(TotalLapsRole, QByteArrayLiteral("TotalLaps"));
    roles.insert(HeaderRole, QByteArrayLiteral("Header"));
    roles.insert(IdRaceRole, QByteArrayLiteral("idRace"));
    return roles;
}

bool GroupsListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Returns true only from the cases that set a field, so "Index" and unknown roles end as
    // false.
    return storeEdit(index, role, [&](Group &group) {
        switch (role) {
        case IdGroupRole:
            group.setidGroup(RaceFields::unwrap(value));
            return true;
        case RunRole:
            group.setRun(EntityFields::number(value));
            return true;
        case GroupIndexRole:
            group.setGroupIndex(EntityFields::number(value));
            return true;
        case GroupNameRole:
            group.setGroupName(EntityFields::optionalText(value));
            return true;
        case StartTimeRole:
            group.setStartTime(EntityFields::optionalDateTime(value));
            return true;
        case IsStartGroupRole:
            // Three states are kept: null clears the flag, anything else is stored as true or
            // false. By Qt's rules the texts "false", "0" and "" give false, and other texts give
            // true.
            group.setIsStartGroup(value.isNull() ? boost::optional<bool>() : boost::optional<bool>(value.toBool()));
            return true;
        case TotalLapsRole:
            group.setTotalLaps(EntityFields::optionalNumber(value));
            return true;
        case HeaderRole:
            group.setHeader(EntityFields::optionalNumber(value));
            return true;
        case IdRaceRole:
            group.setidRace(raceWithKey(value));
            return true;
        default:
            return false;
        }
    });
}

// Fields whose key is missing keep their value. A key that is present always sets its field, even
// with a null value: "TotalLaps" as null is stored as a number here, while setData would leave it
// unset. The group's own key is not written, because the callers handle it.
void GroupsListModel::writeFromMap(Group &group, const QVariantMap &map)
{
    const auto has = [&](const QString &key) { return map.contains(key); };
    // Removes the QVariant wrapping in one place, before the value is converted to its field's
    // type.
    const auto value = [&](const QString &key) { return RaceFields::unwrap(map.value(key)); };
    if (has(RUN))
        group.setRun(EntityFields::number(value(RUN)));
    if (has(GROUP_INDEX))
        group.setGroupIndex(EntityFields::number(value(GROUP_INDEX)));
    if (has(GROUP_NAME))
        group.setGroupName(boost::optional<QString>(value(GROUP_NAME).toString()));
    if (has(START_TIME))
        group.setStartTime(boost::optional<QDateTime>(value(START_TIME).toDateTime()));
    if (has(IS_START_GROUP))
        group.setIsStartGroup(boost::optional<bool>(value(IS_START_GROUP).toBool()));
    if (has(TOTAL_LAPS))
        group.setTotalLaps(boost::optional<qint64>(EntityFields::number(value(TOTAL_LAPS))));
    if (has(HEADER))
        group.setHeader(boost::optional<qint64>(EntityFields::number(value(HEADER))));
    if (has(ID_RACE))
        group.setidRace(raceWithKey(value(ID_RACE)));
}

// Starts from an empty group, so fields missing from the map keep their initial values. The
// service rethrows its errors, and the catch turns them into false for QML.
bool GroupsListModel::addQmlObject(const QVariantMap &entityMap)
{
    try {
        auto group = EntityPtr<Group>::create();
        if (entityMap.contains(ID_GROUP))
            group->setidGroup(RaceFields::unwrap(entityMap.value(ID_GROUP)));
        writeFromMap(*group, entityMap);
        return !add(group).isNull();
    } catch (const std::exception &) {
        return false;
    }
}

bool GroupsListModel::updateQmlObject(const QVariantMap &entityMap)
{
    try {
        const EntityPtr<Group> group = service().getSingle(RaceFields::unwrap(entityMap.value(ID_GROUP)), false);
        // Tested before writeFromMap, which takes a reference and needs an existing group. An
        // unknown key therefore ends as false and does not create a group.
        if (!group)
            return false;
        writeFromMap(*group, entityMap);
        return !update(group).isNull();
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
