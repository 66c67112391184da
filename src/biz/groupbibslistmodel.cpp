/*
 * Shows bib ranges to QML by role and takes edits back in two ways. A single cell goes through
 * setData and storeEdit; a whole map goes through addQmlObject or updateQmlObject, which share
 * writeFromMap and then call the base's add or update. Keys and map values pass through
 * RaceFields::unwrap before they are used. The map methods turn a std::exception into false, so
 * QML sees a plain result.
 */
#include "biz/groupbibslistmodel.h"

#include "biz/entityfields.h"
#include "biz/racefields.h"
#include "entities/group.h"
#include "entities/groupbib.h"

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace Biz {

template class BaseListModel<Entities::GroupBib, EntityList<Entities::GroupBib>, QVariant, Dal::GroupBibsDal,
                             GroupBibsBiz>;

namespace {

using GroupBib = Entities::GroupBib;

// These map keys are spelled like the names in roleNames, so QML uses one set of names for roles
// and maps. Change both together.
const QString ID_GROUP_BIB = QStringLiteral("idGroupBib");
const QString BIB_FROM = QStringLiteral("BibFrom");
const QString BIB_TO = QStringLiteral("BibTo");
const QString ID_GROUP = QStringLiteral("idGroup");

// A range refers to its group through an object, so the bare key is wrapped in one; data reads it
// back with get_Key.
EntityPtr<Entities::Group> groupWithKey(const QVariant &key)
{
    return EntityPtr<Entities::Group>::create(RaceFields::unwrap(key));
}

} // namespace

QVariant GroupBibsListModel::data(const QModelIndex &index, int role) const
{
    if (role == IndexRole)
        return BaseListModel::data(index, role);
    const EntityPtr<GroupBib> range = rowAt(index.row());
    // A row without a range answers an invalid value and is not dereferenced.
    if (!range)
        return QVariant();
    switch (role) {
    case IdGroupBibRole:
        return range->getidGroupBib();
    case BibFromRole:
        return qlonglong(range->getBibFrom());
    case BibToRole:
        return qlonglong(range->getBibTo());
    case IdGroupRole: {
        const auto group = range->getidGroup();
        return group ? QVariant(group->get_Key()) : QVariant();
    }
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> GroupBibsListModel::roleNames() const
{
    QHash<int, QByteArray> roles = BaseListModel::roleNames();
    roles.insert(IdGroupBibRole, QByteArrayLiteral("idGroupBib"));
    roles.insert(BibFromRole, QByteArrayLiteral("BibFrom"));
    roles.insert(BibToRole, QByteArrayLiteral("BibTo"));
    roles.insert(IdGroupRole, QByteArrayLiteral("idGroup"));
    return roles;
}

bool GroupBibsListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The lambda's result tells storeEdit whether a field was set: false for "Index" and for roles
    // not listed here.
    return storeEdit(index, role, [&](GroupBib &range) {
        switch (role) {
        case IdGroupBibRole:
            range.setidGroupBib(RaceFields::unwrap(value));
            return true;
        case BibFromRole:
            range.setBibFrom(EntityFields::number(value));
            return true;
        case BibToRole:
            range.setBibTo(EntityFields::number(value));
            return true;
        case IdGroupRole:
            range.setidGroup(groupWithKey(value));
            return true;
        default:
            return false;
        }
    });
}

// Writes just the keys present in the map. With {"idGroupBib": 5, "BibTo": 40}, a stored range 1
// to 30 becomes 1 to 40. The range's own key is left to the callers, as one sets it and the other
// searches by it.
void GroupBibsListModel::writeFromMap(GroupBib &range, const QVariantMap &map)
{
    if (map.contains(BIB_FROM))
        range.setBibFrom(EntityFields::number(RaceFields::unwrap(map.value(BIB_FROM))));
    if (map.contains(BIB_TO))
        range.setBibTo(EntityFields::number(RaceFields::unwrap(map.value(BIB_TO))));
    if (map.contains(ID_GROUP))
        range.setidGroup(groupWithKey(map.value(ID_GROUP)));
}

bool GroupBibsListModel::addQmlObject(const QVariantMap &entityMap)
{
    try {
        auto range = EntityPtr<GroupBib>::create();
        // Without this key in the map the new range keeps the key it was created with.
        if (entityMap.contains(ID_GROUP_BIB))
            range->setidGroupBib(RaceFields::unwrap(entityMap.value(ID_GROUP_BIB)));
        writeFromMap(*range, entityMap);
        return !add(range).isNull();
    } catch (const std::exception &) {
        return false;
    }
}

bool GroupBibsListModel::updateQmlObject(const QVariantMap &entityMap)
{
    try {
        // The range comes from the service and not from the model's rows. A map without
        // "idGroupBib" leads to a lookup with an invalid key.
        const EntityPtr<GroupBib> range =
            service().getSingle(RaceFields::unwrap(entityMap.value(ID_GROUP_BIB)), false);
        if (!range)
            return false;
        writeFromMap(*range, entityMap);
        // A null result from the base means that the store did not take the change.
        return !update(range).isNull();
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
