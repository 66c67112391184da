/*
 * Presents dual-timer items to QML as rows read and edited by role, and builds or changes whole
 * items from QML maps. Reads hold the model's mutex from the row check to the return; edits go
 * through storeEdit. Both map methods copy the map with readMap and then hand the item to the
 * template's add or update, with an update first requiring that the item is in this list. One set
 * of key constants names both the roles and the map keys.
 */
#include "biz/dualtimeritemslistmodel.h"

#include "entities/race.h"

#include <QMutexLocker>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace Biz {

// The header's extern declaration keeps other files from instantiating the template, so this
// definition must stay for them to link.
template class BaseListModel<Entities::DualTimerItem, EntityList<Entities::DualTimerItem>, QVariant,
                             Dal::DualTimerItemsDal, DualTimerItemsBiz>;

namespace {

// These texts are what QML sees, both as role names and as map keys; changing one changes both
// uses together.
const QString KEY_ID = QStringLiteral("idDualTimerItem");
const QString KEY_QUEUE_INDEX = QStringLiteral("QueueIndex");
const QString KEY_ROW_INDEX = QStringLiteral("RowIndex");
const QString KEY_ITEM_INDEX = QStringLiteral("ItemIndex");
const QString KEY_START_TIMER_VALUE = QStringLiteral("StartTimerValue");
const QString KEY_TIMER_VALUE = QStringLiteral("TimerValue");
const QString KEY_IS_ARRIVED = QStringLiteral("IsArrived");
const QString KEY_ID_RACE = QStringLiteral("idRace");

// A QML value may arrive as a QVariant holding the QVariant.
QVariant unwrapped(const QVariant &value)
{
    // One layer is removed: a QVariant holding a QVariant that holds 12 gives the one holding 12,
    // and a plain value passes unchanged.
    return value.userType() == qMetaTypeId<QVariant>() ? value.value<QVariant>() : value;
}

} // namespace

DualTimerItemsListModel::DualTimerItemsListModel(QObject *parent, Loader loader, bool loadNow)
    : BaseListModel(parent, std::move(loader), loadNow)
{
}

QVariant DualTimerItemsListModel::data(const QModelIndex &index, int role) const
{
    // Taken before the row check, because the list could otherwise shrink between isRow and at(),
    // and the item reference below relies on the row staying in place.
    QMutexLocker locker(&mutex());
    // The check comes before any role is looked at, so a row outside the list gives an invalid
    // value for IndexRole too.
    if (!isRow(index.row()))
        return QVariant();
    const DualTimerItem &item = *rows().at(index.row());
    switch (role) {
    case IndexRole:
        return BaseListModel::data(index, role);
    case idDualTimerItemRole:
        return item.getidDualTimerItem();
    case QueueIndexRole:
        return item.getQueueIndex();
    case RowIndexRole:
        return item.getRowIndex();
    case ItemIndexRole:
        return item.getItemIndex();
    case StartTimerValueRole:
        return item.getStartTimerValue();
    case TimerValueRole:
        return item.getTimerValue();
    case IsArrivedRole:
        return item.getIsArrived();
    // An item without a race answers an invalid value; otherwise QML gets the race's key, not the
    // race object.
    case idRaceRole: {
        const auto race = item.getidRace();
        return race ? QVariant(race->get_Key()) : QVariant();
    }
    default:
        return QVariant();
    }
}

bool DualTimerItemsListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The lambda's answer tells storeEdit whether a field was set. Numbers that do not convert are
    // written as 0, so "abc" for TimerValueRole stores 0 and still counts as an edit.
    return storeEdit(index, role, [&value, role](DualTimerItem &item) {
        switch (role) {
        case idDualTimerItemRole:
            item.setidDualTimerItem(value);
            return true;
        case QueueIndexRole:
            item.setQueueIndex(value.toLongLong());
            return true;
        case RowIndexRole:
            item.setRowIndex(value.toLongLong());
            return true;
        case ItemIndexRole:
            item.setItemIndex(value.toLongLong());
            return true;
        case StartTimerValueRole:
            item.setStartTimerValue(value.toLongLong());
            return true;
        case TimerValueRole:
            item.setTimerValue(value.toLongLong());
            return true;
        case IsArrivedRole:
            item.setIsArrived(value.toBool());
            return true;
        case idRaceRole:
            // The value is taken as the race's key, and a new Race is built from it without a
            // lookup.
            item.setidRace(EntityPtr<Entities::Race>::create(value));
            return true;
        default:
            return false;
        }
    });
}

QHash<int, QByteArray> DualTimerItemsListModel::roleNames() const
{
    // Starting from the template's names keeps its own roles available to QML beside the eight
    // added here.
    QHash<int, QByteArray> roles = BaseListModel::roleNames();
    roles.insert(idDualTimerItemRole, KEY_ID.toUtf8());
    roles.insert(QueueIndexRole, KEY_QUEUE_INDEX.toUtf8());
    roles.insert(RowIndexRole, KEY_ROW_INDEX.toUtf8());
    roles.insert(ItemIndexRole, KEY_ITEM_INDEX.toUtf8());
    roles.insert(StartTimerValueRole, KEY_START_TIMER_VALUE.toUtf8());
    roles.insert(TimerValueRole, KEY_TIMER_VALUE.toUtf8());
    roles.insert(IsArrivedRole, KEY_IS_ARRIVED.toUtf8());
    roles.insert(idRaceRole, KEY_ID_RACE.toUtf8());
    return roles;
}

bool DualTimerItemsListModel::addQmlObject(const QVariantMap &entityMap)
{
    const auto item = EntityPtr<DualTimerItem>::create();
    readMap(*item, entityMap);
    return !add(item).isNull();
}

bool DualTimerItemsListModel::updateQmlObject(const QVariantMap &entityMap)
{
    try {
        // The id may arrive wrapped from QML, so it is unwrapped before the lookup, just as
        // readMap does before writing it.
        const auto item = service().getSingle(unwrapped(entityMap.value(KEY_ID)), false);
        if (!item)
            return false;
        // This also writes the id, but it is the same one the item was just fetched by, so the
        // item keeps its identity.
        readMap(*item, entityMap);
        // An item can be stored and yet not be in this model, for instance when the loader chose
        // other rows; such an item never reaches update.
        if (indexOf(item) < 0)
            return false;
        return !update(item).isNull();
    } catch (const std::exception &) {
        return false;
    }
}

// Copies the keys that are present and leaves the other fields alone, so a new item keeps its
// defaults and a stored one its values. Unlike the role edits, it can change several fields before
// the item is stored once.
void DualTimerItemsListModel::readMap(DualTimerItem &item, const QVariantMap &entityMap)
{
    if (entityMap.contains(KEY_ID))
        item.setidDualTimerItem(unwrapped(entityMap.value(KEY_ID)));
    if (entityMap.contains(KEY_QUEUE_INDEX))
        item.setQueueIndex(entityMap.value(KEY_QUEUE_INDEX).toLongLong());
    if (entityMap.contains(KEY_ROW_INDEX))
        item.setRowIndex(entityMap.value(KEY_ROW_INDEX).toLongLong());
    if (entityMap.contains(KEY_ITEM_INDEX))
        item.setItemIndex(entityMap.value(KEY_ITEM_INDEX).toLongLong());
    if (entityMap.contains(KEY_START_TIMER_VALUE))
        item.setStartTimerValue(entityMap.value(KEY_START_TIMER_VALUE).toLongLong());
    if (entityMap.contains(KEY_TIMER_VALUE))
        item.setTimerValue(entityMap.value(KEY_TIMER_VALUE).toLongLong());
    if (entityMap.contains(KEY_IS_ARRIVED))
        item.setIsArrived(entityMap.value(KEY_IS_ARRIVED).toBool());
    // The map carries the race object itself, not its key as in setData; a value that cannot be
    // converted to the pointer type gives a null pointer.
    if (entityMap.contains(KEY_ID_RACE))
        item.setidRace(entityMap.value(KEY_ID_RACE).value<EntityPtr<Entities::Race>>());
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
