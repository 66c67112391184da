#pragma once
// One of the four icon lists of the dual-timer program (DTEnum::ListType:
// before up, after up, before down, after down): the open race's stored items
// whose QueueIndex is the list's number, ordered by RowIndex when loaded.
//
// Invariants:
// - within a list an item is found by (QueueIndex, ItemIndex), never by its
//   key; ItemIndex is unique per race across the four lists (the store
//   refuses a second one);
// - add gives RowIndex = the race-wide maximum + 1; an insertion takes the
//   RowIndex of the row it goes before and raises the following rows, in one
//   transaction; a removal renumbers nothing;
// - every change is stored in the same call, except setTimerValue, which
//   changes the item in memory only.
//
// Thread rules: the list lives on the GUI thread; rows are added, inserted
// and removed there. addItem, insertItem and removeItem may be called from
// any thread: from another one they run on the model's thread and the caller
// waits (holding no lock). The look-ups (get, getItems, getFromItemIndex,
// indexOfItemIndex, indexOf), data and setTimerValue may be called from any
// thread, under the model lock. sendNetData builds its text on the global
// thread pool from values copied under the model lock; the destructor waits
// for those tasks.

#include "biz/dualtimeritemslistmodel.h"
#include "models/dualtimeritemrules.h"
#include "models/netsendtasks.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;

class DualTimerItemsListModelEx : public Biz::DualTimerItemsListModel
{
    Q_OBJECT

public:
    template <class E> using EntityPtr = Entities::EntityPtr<E>;
    using ItemPtr = EntityPtr<DualTimerItem>;

    enum ExRoles { PercTimerValueRole = Qt::UserRole + 100, TextRole, ImageRole };

    // The items of list queueIndex of race; none without a race. rules (not
    // owned; the program that makes the list) answer the items' colours,
    // texts and start timer; without them an item has neither colour nor
    // text and the default start timer.
    explicit DualTimerItemsListModelEx(RunningRace *race = nullptr, int queueIndex = 0, QObject *parent = nullptr,
                                       DualTimerItemRules *rules = nullptr);
    ~DualTimerItemsListModelEx() override;

    int queueIndex() const { return m_queueIndex; }

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // Deletes this list's items of the open race; the other lists and races
    // keep theirs. False when the store refused; the rows then stay.
    bool clear() override;

signals:
    void netDataReady(QString netData);

public:
    // Takes the row's item out of the store and the list; returns the stored
    // values, or null for a row outside the list or a failure (logged).
    Q_INVOKABLE EntityPtr<DualTimerItem> remove(int row);
    // The row's item; null outside the list.
    Q_INVOKABLE EntityPtr<DualTimerItem> get(int row) const;
    // insertItem with the map's "ItemIndex", not arrived; nothing without it.
    Q_INVOKABLE void insert(int row, const QVariantMap &entityMap1);
    // Puts the item before the item at row (appends to an empty list); a row
    // outside the list changes nothing. A failure (logged) leaves store and
    // list as they were. Model's thread only.
    Q_INVOKABLE void insert(int row, EntityPtr<DualTimerItem> entity);
    // The list as a framed "DualTimerItems" envelope to netDataReady, while
    // the race's PC-to-PC link is active.
    Q_INVOKABLE void sendNetData();

    // The row of this list's item, or null (the given object's key is not used).
    ItemPtr remove(ItemPtr entity) override;
    // The row with that key.
    bool remove(const QVariant &key) override;
    using Biz::DualTimerItemsListModel::removeRows;

    // A new item of this list for the open race; the store's refusal is
    // thrown to the caller, also from another thread.
    void addItem(int itemIndex, bool isArrived);
    void insertItem(int row, int itemIndex, bool isArrived);
    void removeItem(int itemIndex);

    int indexOfItemIndex(int itemIndex) const;
    ItemPtr getFromItemIndex(int itemIndex) const;
    Entities::EntityList<Entities::DualTimerItem> getItems() const;
    // The first row with the item's QueueIndex and ItemIndex; -1 when none.
    int indexOf(const ItemPtr &entity) const override;
    // The highest RowIndex of the open race's four lists; -1 when the store failed.
    int getMaxRowIndex() const;
    QString getImageOfItem(int itemIndex) const;
    // Changes the row's TimerValue in memory only; no data change is signalled.
    void setTimerValue(int row, int value);
    // The list as a "DualTimerItems" envelope; empty on a failure.
    QString convertToJSonString(bool framed) const;

protected:
    // add's position rule: the item an add stores, or the one the list holds.
    ItemPtr addEntity(const ItemPtr &entity) override;

private:
    ItemPtr newItem(int itemIndex, bool isArrived) const;
    int colorOfItem(qint64 itemIndex) const;
    QString textOfItem(qint64 itemIndex) const;

    RunningRace *const m_race;
    const int m_queueIndex;
    DualTimerItemRules *const m_rules;
    NetSendTasks m_sends;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
