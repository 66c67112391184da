/*
 * Keeps one queue of a race's timer items in step between the store and the rows shown, and turns
 * them into display values and JSON. In clear, remove and insert the store is changed first and
 * the rows after, so a store that throws leaves the rows as they were. Adding and inserting start
 * from newItem, while removeItem makes a mere probe that indexOf matches to a row. Icon and letter
 * go from ItemIndex through the rules object to a colour code and from there to COLOURS. Several
 * methods hold mutex() while calling others that lock it again, so that mutex has to be recursive.
 */
#include "models/dualtimeritemslistmodelex.h"

#include "database/dbsession.h"
#include "entities/dualtimeritem.h"
#include "entities/globalconstants.h"
#include "entities/race.h"
#include "entities/wenloexception.h"
#include "app/utils.h"
#include "models/raceloader.h"
#include "race/runningrace.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <iterator>
#include <exception>
#include <utility>
#include <vector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using Entities::DualTimerItem;
using Entities::EntityList;

namespace {

// A new item's start timer without a program: the program's default lap
// block of 10, in hundredths.
constexpr qint64 DEFAULT_START_TIMER_VALUE = 100;

// The icon of each colour code of DTEnum::Color, from 1 (red) on: its
// letter (translated with the colour's name as disambiguation) and image.
struct Colour
{
    // Shaped like the {source, comment} pair that QT_TRANSLATE_NOOP3 leaves in the table. The
    // macro only marks the letters for extraction; textOfItem translates them at run time, so the
    // context named in the entries has to stay this class's tr context.
    struct
    {
        const char *source;
        const char *comment;
    } letter;
    const char *image;
};
const Colour COLOURS[] = {
    {QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::DualTimerItemsListModelEx", "R", "Red"), "rosso.png"},
    {QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::DualTimerItemsListModelEx", "B", "Blue"), "blu.png"},
    {QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::DualTimerItemsListModelEx", "W", "White"), "bianco.png"},
    {QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::DualTimerItemsListModelEx", "G", "Green"), "verde.png"},
    {QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::DualTimerItemsListModelEx", "Y", "Yellow"), "giallo.png"},
};

// Code 3 gives COLOURS[2], the "W" with bianco.png. Codes below 1 or above 5 give null, which the
// callers turn into an empty text or image name; the 0 of a list without rules ends here too.
const Colour *colourOf(int code)
{
    return code >= 1 && code <= int(std::size(COLOURS)) ? &COLOURS[code - 1] : nullptr;
}

void logFailure(const std::exception &caught, const char *function, unsigned line)
{
    Exceptions::inlineExceptionHandler(caught.what(), function, __FILE__, line);
}

// The store's order is no order: a list shows its items by RowIndex.
auto sortedLoader(const QVariant &idRace, int queueIndex)
{
    // The loader keeps copies of the race id and the queue given at construction, so each load
    // asks for the same pair.
    const auto load = raceRowsLoader<Biz::DualTimerItemsBiz>(idRace, queueIndex);
    return [idRace, load] {
        if (!idRace.isValid())
            return EntityList<DualTimerItem>();
        EntityList<DualTimerItem> items = load();
        // Stable, so items sharing a RowIndex keep the order in which the store gave them.
        std::stable_sort(items.begin(), items.end(), [](const auto &a, const auto &b) {
            return a && b && a->getRowIndex() < b->getRowIndex();
        });
        return items;
    };
}

QJsonObject toJson(const DualTimerItem &item)
{
    QJsonObject object;
    object.insert(QStringLiteral("idDualTimerItem"), item.getidDualTimerItem().toString());
    object.insert(QStringLiteral("RowIndex"), item.getRowIndex());
    object.insert(QStringLiteral("ItemIndex"), item.getItemIndex());
    object.insert(QStringLiteral("IsArrived"), item.getIsArrived());
    object.insert(QStringLiteral("QueueIndex"), item.getQueueIndex());
    object.insert(QStringLiteral("TimerValue"), item.getTimerValue());
    object.insert(QStringLiteral("StartTimerValue"), item.getStartTimerValue());
    return object;
}

} // namespace

DualTimerItemsListModelEx::DualTimerItemsListModelEx(RunningRace *race, int queueIndex, QObject *parent,
                                                     DualTimerItemRules *rules)
    : Biz::DualTimerItemsListModel(parent, sortedLoader(race ? race->getIdRace() : QVariant(), queueIndex), false)
    , m_race(race)
    , m_queueIndex(queueIndex)
    , m_rules(rules)
{
    // Loads in the body, because m_race, m_queueIndex and m_rules get their values only after the
    // base is constructed.
    refresh();
}

DualTimerItemsListModelEx::~DualTimerItemsListModelEx()
{
    // A task under way calls convertToJSonString and emits through this object, so the wait has to
    // come before the members and the base are destroyed.
    m_sends.waitForAll();
}

QVariant DualTimerItemsListModelEx::data(const QModelIndex &index, int role) const
{
    if (role < PercTimerValueRole)
        return Biz::DualTimerItemsListModel::data(index, role);
    try {
        // The lock stays held while textOfItem and getImageOfItem ask m_rules, so the rules must
        // not wait there for a thread that needs this lock.
        QMutexLocker locker(&mutex());
        if (!isRow(index.row()))
            return QVariant();
        const DualTimerItem &item = *rows().at(index.row());
        switch (role) {
        case PercTimerValueRole: {
            const qint64 start = item.getStartTimerValue();
            // A timer without a full value has nothing left to show.
            if (start == 0)
                return 0.0;
            // The share of the timer still left: a start of 100 with a TimerValue of 25 gives
            // 0.75, and a new item's 0 gives 1.0. Nothing is clamped, so 120 of 100 gives -0.2.
            return double(start - item.getTimerValue()) / double(start);
        }
        case TextRole:
            return textOfItem(item.getItemIndex());
        case ImageRole:
            return getImageOfItem(int(item.getItemIndex()));
        default:
            return QVariant();
        }
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::DualTimerItemsListModelEx::data", __LINE__);
        return QVariant();
    }
}

QHash<int, QByteArray> DualTimerItemsListModelEx::roleNames() const
{
    // A role added to ExRoles needs a name here for QML to reach it, and a case in data to answer
    // it.
    QHash<int, QByteArray> roles = Biz::DualTimerItemsListModel::roleNames();
    roles.insert(PercTimerValueRole, QByteArrayLiteral("PercTimerValue"));
    roles.insert(TextRole, QByteArrayLiteral("Text"));
    roles.insert(ImageRole, QByteArrayLiteral("Image"));
    return roles;
}

bool DualTimerItemsListModelEx::clear()
{
    QMutexLocker locker(&mutex());
    try {
        service().deleteByQueue(m_race ? m_race->getIdRace() : QVariant(), m_queueIndex);
    } catch (const std::exception &) {
        return false;
    }
    // An empty list would announce the range 0 to -1, which beginRemoveRows does not accept.
    if (!rows().isEmpty()) {
        beginRemoveRows(QModelIndex(), 0, rows().size() - 1);
        rows().clear();
        endRemoveRows();
    }
    return true;
}

DualTimerItemsListModelEx::ItemPtr DualTimerItemsListModelEx::remove(int row)
{
    ItemPtr removed;
    try {
        QMutexLocker locker(&mutex());
        if (!isRow(row))
            return ItemPtr();
        // Asked before beginRemoveRows: if the store throws, the views have not yet been told of a
        // removal.
        removed = service().remove(rows().at(row));
        beginRemoveRows(QModelIndex(), row, row);
        rows().remove(row);
        endRemoveRows();
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::DualTimerItemsListModelEx::remove", __LINE__);
        return ItemPtr();
    }
    // The item that followed now stands at row, and the empty role list makes views read it
    // afresh. With 3 rows, removing row 2 leaves a count of 2, so nothing is emitted.
    if (row < rowCount())
        emit dataChanged(index(row), index(row), {});
    return removed;
}

DualTimerItemsListModelEx::ItemPtr DualTimerItemsListModelEx::get(int row) const
{
    return rowAt(row);
}

void DualTimerItemsListModelEx::insert(int row, const QVariantMap &entityMap1)
{
    // Keys other than "ItemIndex" are ignored, and a value that toInt cannot convert becomes item
    // 0.
    const QString itemIndexKey = QStringLiteral("ItemIndex");
    if (entityMap1.contains(itemIndexKey))
        insertItem(row, entityMap1.value(itemIndexKey).toInt(), false);
}

void DualTimerItemsListModelEx::insert(int row, EntityPtr<DualTimerItem> entity)
{
    if (!entity)
        return;
    try {
        QMutexLocker locker(&mutex());
        if (rows().isEmpty()) {
            // The lock is given up before addEntity, which takes it for its own checks and
            // likewise calls the base without it.
            locker.unlock();
            addEntity(entity);
            return;
        }
        // A row equal to the count is refused as well: on a list with items, appending is
        // addItem's work.
        if (!isRow(row))
            return;
        // The rows from row on move one place down the list's order, and the
        // new item takes the place they left, all in one transaction.
        std::vector<std::pair<ItemPtr, qint64>> raised;
        ItemPtr stored;
        try {
            Dal_QxORM::DbSession session;
            // With RowIndex 4, 5 and 9 and row 1, the new item gets 5, the two items from there on
            // become 6 and 10, and row 0 keeps 4.
            entity->setRowIndex(rows().at(row)->getRowIndex());
            entity->setQueueIndex(m_queueIndex);
            for (int i = row; i < rows().size(); ++i) {
                const ItemPtr &item = rows().at(i);
                // Noted before the change, so the catch below also restores the item whose update
                // threw.
                raised.emplace_back(item, item->getRowIndex());
                item->setRowIndex(item->getRowIndex() + 1);
                service().update(item);
            }
            stored = service().add(entity);
            session.commit();
        } catch (...) {
            // The raised items are the very objects the rows hold. Undoing the database work does
            // not reach them, so their old numbers are put back by hand before the outer catch
            // logs the failure.
            for (const auto &undo : raised)
                undo.first->setRowIndex(undo.second);
            throw;
        }
        beginInsertRows(QModelIndex(), row, row);
        // Shows the object the store answered with, or the given one if that answer was null.
        rows().insert(row, stored ? stored : entity);
        endInsertRows();
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::DualTimerItemsListModelEx::insert", __LINE__);
        return;
    }
    // Rows behind the new one carry new RowIndex values, so the views are told to read the whole
    // list again. The lock ended with the try block, and this signal's slots run without it.
    const int count = rowCount();
    if (count > 0)
        emit dataChanged(index(0), index(count - 1), {});
}

void DualTimerItemsListModelEx::sendNetData()
{
    m_sends.send(
        m_race, [this] { return convertToJSonString(true); },
        [this](const QString &text) { emit netDataReady(text); });
}

DualTimerItemsListModelEx::ItemPtr DualTimerItemsListModelEx::remove(ItemPtr entity)
{
    // A null or unknown item gives row -1, which remove(int) answers with null.
    return remove(indexOf(entity));
}

bool DualTimerItemsListModelEx::remove(const QVariant &key)
{
    int row = -1;
    {
        QMutexLocker locker(&mutex());
        // A throwaway item built from the key yields its text through the same get_Key as the
        // rows, so like is compared with like.
        const QString text = DualTimerItem(key).get_Key();
        for (int i = 0; i < rows().size() && row < 0; ++i) {
            if (rows().at(i)->get_Key() == text)
                row = i;
        }
    }
    // The row found is still right after the lock is released because rows change on this one
    // thread.
    return row >= 0 && !remove(row).isNull();
}

void DualTimerItemsListModelEx::addItem(int itemIndex, bool isArrived)
{
    addSafe(newItem(itemIndex, isArrived));
}

void DualTimerItemsListModelEx::insertItem(int row, int itemIndex, bool isArrived)
{
    // The item, with its start timer from the rules, is made on the calling thread; just the
    // insertion moves to the model's thread. Its failure ends in insert's log, so unlike addItem
    // this throws no store refusal to the caller.
    const ItemPtr item = newItem(itemIndex, isArrived);
    runOnModelThread([this, row, item] { insert(row, item); });
}

void DualTimerItemsListModelEx::removeItem(int itemIndex)
{
    // The probe is never stored. indexOf compares QueueIndex and ItemIndex, so those two fields
    // find the row and the key can stay unset.
    const auto probe = ItemPtr::create();
    probe->setidRace(m_race ? m_race->race() : EntityPtr<Entities::Race>());
    probe->setItemIndex(itemIndex);
    probe->setQueueIndex(m_queueIndex);
    runOnModelThread([this, probe] { remove(probe); });
}

int DualTimerItemsListModelEx::indexOfItemIndex(int itemIndex) const
{
    QMutexLocker locker(&mutex());
    for (int i = 0; i < rows().size(); ++i) {
        const DualTimerItem &item = *rows().at(i);
        if (item.getQueueIndex() == m_queueIndex && item.getItemIndex() == itemIndex)
            return i;
    }
    return -1;
}

DualTimerItemsListModelEx::ItemPtr DualTimerItemsListModelEx::getFromItemIndex(int itemIndex) const
{
    QMutexLocker locker(&mutex());
    // One lock spans both steps, so the index cannot go stale before rowAt reads it.
    return rowAt(indexOfItemIndex(itemIndex));
}

EntityList<DualTimerItem> DualTimerItemsListModelEx::getItems() const
{
    QMutexLocker locker(&mutex());
    // The list is copied, but its pointers lead to the model's own items: a later setTimerValue
    // shows through them.
    return rows();
}

int DualTimerItemsListModelEx::indexOf(const ItemPtr &entity) const
{
    if (!entity)
        return -1;
    QMutexLocker locker(&mutex());
    for (int i = 0; i < rows().size(); ++i) {
        const DualTimerItem &item = *rows().at(i);
        if (item.getQueueIndex() == entity->getQueueIndex() && item.getItemIndex() == entity->getItemIndex())
            return i;
    }
    return -1;
}

int DualTimerItemsListModelEx::getMaxRowIndex() const
{
    try {
        // Asks the store and not the rows, which hold one queue and cannot know the numbers used
        // in the others.
        return Biz::DualTimerItemsBiz().getMaxRowIndex(m_race ? m_race->getIdRace() : QVariant());
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::DualTimerItemsListModelEx::getMaxRowIndex", __LINE__);
        // addEntity adds 1 to this answer, so after a failed query the item is numbered 0.
        return -1;
    }
}

QString DualTimerItemsListModelEx::getImageOfItem(int itemIndex) const
{
    const Colour *colour = colourOf(colorOfItem(itemIndex));
    return colour ? QLatin1String(colour->image) : QString();
}

void DualTimerItemsListModelEx::setTimerValue(int row, int value)
{
    QMutexLocker locker(&mutex());
    if (isRow(row))
        rows().at(row)->setTimerValue(value);
}

QString DualTimerItemsListModelEx::convertToJSonString(bool framed) const
{
    try {
        QJsonArray items;
        {
            // The lock covers the copying into JSON values; the envelope is built without it.
            QMutexLocker locker(&mutex());
            for (const ItemPtr &item : rows())
                items.append(toJson(*item));
        }
        return Utils::createJsonData(JSON_CMD_DUAL_TIMER_ITEMS, QString(), QString(), items, framed);
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::DualTimerItemsListModelEx::convertToJSonString", __LINE__);
        return QString();
    }
}

DualTimerItemsListModelEx::ItemPtr DualTimerItemsListModelEx::addEntity(const ItemPtr &entity)
{
    if (!entity)
        return entity;
    {
        QMutexLocker locker(&mutex());
        entity->setRowIndex(getMaxRowIndex() + 1);
        entity->setQueueIndex(m_queueIndex);
        // QueueIndex had to be set before this, since indexOf compares it. If the list already
        // holds that ItemIndex, the held item is returned and nothing is stored.
        const int row = indexOf(entity);
        if (row >= 0)
            return rows().at(row);
    }
    return Biz::DualTimerItemsListModel::addEntity(entity);
}

DualTimerItemsListModelEx::ItemPtr DualTimerItemsListModelEx::newItem(int itemIndex, bool isArrived) const
{
    const auto item = ItemPtr::create();
    // The key is made here, so the item has one before the store sees it.
    item->setidDualTimerItem(QUuid::createUuid().toString(QUuid::WithoutBraces));
    item->setidRace(m_race ? m_race->race() : EntityPtr<Entities::Race>());
    item->setItemIndex(itemIndex);
    item->setIsArrived(isArrived);
    item->setQueueIndex(m_queueIndex);
    item->setTimerValue(0);
    item->setStartTimerValue(m_rules ? m_rules->itemStartTimerValue() : DEFAULT_START_TIMER_VALUE);
    return item;
}

int DualTimerItemsListModelEx::colorOfItem(qint64 itemIndex) const
{
    return m_rules ? m_rules->itemColour(int(itemIndex)) : 0;
}

QString DualTimerItemsListModelEx::textOfItem(qint64 itemIndex) const
{
    // When bibs are shown their text wins outright: an empty bib text does not fall back to the
    // colour's letter.
    if (m_rules && m_rules->showsItemBib())
        return m_rules->itemBibText(int(itemIndex));
    const Colour *colour = colourOf(colorOfItem(itemIndex));
    return colour ? tr(colour->letter.source, colour->letter.comment) : QString();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
