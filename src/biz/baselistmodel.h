#pragma once
// The QML list model of one entity table: the rows are shared entity
// pointers in the order a loader gave them, read and written through the
// table's business service, which the model holds by value.
//
// Invariants:
// - every access to the rows runs under the model mutex (recursive, so an
//   operation may call another, and lock()/unlock() let a caller hold it
//   across several calls); it is never held across a call into another
//   thread;
// - the store is asked first and the rows change only after it answered, so
//   a store that refuses leaves rows and views as they were; no row is ever
//   a null pointer;
// - rows are shared with whoever holds them: an edit through the model
//   changes the very entity object in the list;
// - role 256 ("Index") is the 1-based row number, shown only.
//
// The template has no meta-object of its own. Each business model is a
// QObject class over one instance; it names its invokables for QML in its
// own header, in the order QML relies on, with
// DRAVO_BASE_LIST_MODEL_INVOKABLES (moc only: the calls reach the virtual
// operations below, so an override in a subclass is what QML calls).
//
// What a concrete model supplies: data (call the base for "Index"),
// setData (through storeEdit), roleNames (the base's plus its own roles from
// 257 up), addQmlObject and updateQmlObject. What a subclass may override:
// every virtual operation below; indexOf decides which row an entity is.
//
// Failures: no exception leaves an operation that QML can call. refresh,
// refreshList, updateListInternal and updateList, and add, update and remove
// of an entity log a std::exception through the exception logger and answer
// false or null; clear, removeRows and remove by key answer false. addSafe
// and clearSafe are for C++ callers: addSafe passes the exception on.
//
// Threads: the model lives on the GUI thread. refresh may be called from any
// thread: the loader runs on the calling thread, and the rows are swapped and
// the views reset together on the model's thread (from another thread that
// happens later, through its event loop), so a view or proxy never sees a row
// count it was not told of. updateList, addSafe and clearSafe run their work
// on the model's thread and wait for it; everything else runs on the model's
// thread.

#include "biz/operationname.h"
#include "entities/entityptr.h"
#include "entities/wenloexception.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QMetaObject>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QSharedPointer>
#include <QThread>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

#include <algorithm>
#include <exception>
#include <functional>
#include <utility>

namespace Wenlo {
namespace Vek3 {
namespace Biz {

using Entities::EntityList;
using Entities::EntityPtr;

template <class E, class L, class Key, class DalInterface, class Service>
class BaseListModel : public QAbstractListModel
{
public:
    using Entity = E;
    using List = L;
    using KeyType = Key;
    using Loader = std::function<L()>;

    // The row number, 1-based; not stored and not writable.
    static constexpr int IndexRole = Qt::UserRole;

    // An empty loader stands for the service's whole list with relations;
    // with refreshNow the rows are loaded before the constructor returns.
    explicit BaseListModel(QObject *parent = nullptr, Loader loader = Loader(), bool refreshNow = true)
        : QAbstractListModel(parent)
        , m_loader(std::move(loader))
    {
        if (!m_loader)
            m_loader = [this] { return m_service.list(true); };
        if (refreshNow)
            refresh();
    }

    ~BaseListModel() override = default;

    // --- Qt's model interface

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        if (parent.isValid())
            return 0;
        QMutexLocker locker(&m_mutex);
        return m_rows.size();
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags result = QAbstractListModel::flags(index);
        if (index.isValid())
            result |= Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
        return result;
    }

    // "Index" only; a concrete model answers its own roles and calls this for the rest.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != IndexRole)
            return QVariant();
        QMutexLocker locker(&m_mutex);
        return isRow(index.row()) ? QVariant(index.row() + 1) : QVariant();
    }

    // Qt's role names and "Index"; a concrete model adds its own from 257 up.
    QHash<int, QByteArray> roleNames() const override
    {
        QHash<int, QByteArray> roles = QAbstractListModel::roleNames();
        roles.insert(IndexRole, QByteArrayLiteral("Index"));
        return roles;
    }

    // Deletes rows row .. row + count - 1 (clipped to the list) from the store,
    // one by one, then from the list in one notification. True also when there
    // was nothing to remove; false when the store refused a row, after the
    // rows already deleted have left the list.
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override
    {
        if (parent.isValid())
            return false;
        QMutexLocker locker(&m_mutex);
        if (row < 0 || count <= 0 || row >= m_rows.size())
            return true;
        const int last = std::min(m_rows.size(), row + count) - 1;
        int deleted = 0;
        bool refused = false;
        try {
            for (int i = row; i <= last; ++i) {
                m_service.remove(m_rows.at(i));
                ++deleted;
            }
        } catch (const std::exception &) {
            refused = true;
        }
        if (deleted > 0) {
            beginRemoveRows(QModelIndex(), row, row + deleted - 1);
            m_rows.remove(row, deleted);
            endRemoveRows();
        }
        return !refused;
    }

    // --- the list operations, in the order subclasses override them

    // Replaces every row with what the loader gives, on the model's thread
    // (see Threads above). Returns false (logged) when the loader fails; the
    // rows stay as they were.
    virtual bool refresh()
    {
        return logged("refresh", __LINE__, [this] {
            L loaded = m_loader();
            dropNullRows(loaded);
            if (isModelThread()) {
                replaceRows(std::move(loaded));
                return;
            }
            QMetaObject::invokeMethod(
                this, [this, loaded]() mutable { replaceRows(std::move(loaded)); }, Qt::QueuedConnection);
        });
    }

    // Makes the views read every row again, without loading.
    virtual void refreshList()
    {
        logged("refreshList", __LINE__, [this] {
            if (isModelThread())
                resetViews();
            else
                QMetaObject::invokeMethod(
                    this, [this] { resetViews(); }, Qt::QueuedConnection);
        });
    }

    // Loads the list again and merges it in by position: a row whose key is
    // unchanged keeps its entity object, a row whose key changed takes the
    // new entity (dataChanged), new rows are appended and surplus rows removed
    // from the end, one notification each.
    virtual void updateListInternal()
    {
        QVector<int> replaced;
        logged("updateListInternal", __LINE__, [&] {
            QMutexLocker locker(&m_mutex);
            L loaded = m_loader();
            dropNullRows(loaded);
            const int common = std::min(m_rows.size(), loaded.size());
            for (int i = 0; i < common; ++i) {
                if (m_rows.at(i)->get_Key() != loaded.at(i)->get_Key()) {
                    m_rows[i] = loaded.at(i);
                    replaced.append(i);
                }
            }
            for (int i = m_rows.size(); i < loaded.size(); ++i) {
                beginInsertRows(QModelIndex(), i, i);
                m_rows.append(loaded.at(i));
                endInsertRows();
            }
            while (m_rows.size() > loaded.size()) {
                const int lastRow = m_rows.size() - 1;
                beginRemoveRows(QModelIndex(), lastRow, lastRow);
                m_rows.removeLast();
                endRemoveRows();
            }
            rowsReplaced();
        });
        for (int row : replaced)
            emit dataChanged(index(row), index(row));
    }

    // updateListInternal on the model's thread; from another thread the
    // caller waits until the merge is done.
    virtual void updateList()
    {
        if (isModelThread())
            updateListInternal();
        else
            QMetaObject::invokeMethod(
                this, [this] { updateListInternal(); }, Qt::BlockingQueuedConnection);
    }

    // Deletes every row of the table through the service and empties the
    // list. With no rows it asks nothing of the store. False when the store
    // refused; the rows then stay.
    virtual bool clear()
    {
        QMutexLocker locker(&m_mutex);
        if (m_rows.isEmpty())
            return true;
        try {
            m_service.clear();
        } catch (const std::exception &) {
            return false;
        }
        beginRemoveRows(QModelIndex(), 0, m_rows.size() - 1);
        m_rows.clear();
        endRemoveRows();
        return true;
    }

    // clear for a table that holds the rows of several races: deletes only
    // the rows of race idRace (the service's deleteByRace) and empties the
    // list, also when the list was empty. False when the store refused; the
    // rows then stay. A member template, so that only the models whose
    // service deletes by race compile it.
    template <class S = Service> bool clearRace(const QVariant &idRace)
    {
        QMutexLocker locker(&m_mutex);
        try {
            static_cast<S &>(m_service).deleteByRace(idRace);
        } catch (const std::exception &) {
            return false;
        }
        if (!m_rows.isEmpty()) {
            beginRemoveRows(QModelIndex(), 0, m_rows.size() - 1);
            m_rows.clear();
            endRemoveRows();
        }
        return true;
    }

    // Stores the entity and appends what the store returned; returns it.
    // A store that returns nothing adds no row; a failure answers null.
    virtual EntityPtr<E> add(EntityPtr<E> entity)
    {
        EntityPtr<E> stored;
        logged("add", __LINE__, [&] { stored = addEntity(entity); });
        return stored;
    }

    // Stores the entity and puts what the store returned in the entity's row
    // (indexOf); returns it. An entity without a row is stored and the list
    // left as it is; a store that returns nothing leaves the row as it was. A
    // failure answers null.
    virtual EntityPtr<E> update(EntityPtr<E> entity)
    {
        EntityPtr<E> stored;
        logged("update", __LINE__, [&] { stored = updateEntity(entity); });
        return stored;
    }

    // remove of a new entity that carries only the key; false when the store
    // refused it.
    virtual bool remove(const Key &key)
    {
        try {
            removeEntity(EntityPtr<E>::create(key));
            return true;
        } catch (const std::exception &) {
            return false;
        }
    }

    // Deletes the entity's row (indexOf) from the store, then from the list;
    // returns what the store returned. An entity without a row is left alone
    // and answers an empty pointer; so does a failure.
    virtual EntityPtr<E> remove(EntityPtr<E> entity)
    {
        EntityPtr<E> removed;
        logged("remove", __LINE__, [&] { removed = removeEntity(entity); });
        return removed;
    }

    // The first row whose key text equals the entity's; -1 when none.
    virtual int indexOf(const EntityPtr<E> &entity) const
    {
        if (!entity)
            return -1;
        QMutexLocker locker(&m_mutex);
        // The row's own object is found without reading a key per row.
        for (int i = 0; i < m_rows.size(); ++i) {
            if (m_rows.at(i) == entity)
                return i;
        }
        const QString key = entity->get_Key();
        for (int i = 0; i < m_rows.size(); ++i) {
            if (m_rows.at(i)->get_Key() == key)
                return i;
        }
        return -1;
    }

    virtual void lock() { m_mutex.lock(); }
    virtual void unlock() { m_mutex.unlock(); }

    // Build a new entity from the map's keys and add it (true), or update the
    // stored entity of the map's key (true); false on a failure. Nothing here
    // knows the keys: each model gives its own.
    virtual bool addQmlObject(const QVariantMap &entityMap)
    {
        Q_UNUSED(entityMap)
        return false;
    }
    virtual bool updateQmlObject(const QVariantMap &entityMap)
    {
        Q_UNUSED(entityMap)
        return false;
    }

    // --- helpers for the other operations

    bool empty() const { return rowCount() == 0; }

    // add for C++ callers on any thread: on another thread it runs on the
    // model's thread and the caller waits; a failure reaches the caller as the
    // store's exception.
    EntityPtr<E> addSafe(EntityPtr<E> entity)
    {
        if (isModelThread())
            return addEntity(entity);
        EntityPtr<E> stored;
        onModelThread([&] { stored = addEntity(entity); });
        return stored;
    }

    // update for C++ callers on any thread, as addSafe.
    EntityPtr<E> updateSafe(EntityPtr<E> entity)
    {
        if (isModelThread())
            return updateEntity(entity);
        EntityPtr<E> stored;
        onModelThread([&] { stored = updateEntity(entity); });
        return stored;
    }

    // clear for callers on any thread, as addSafe.
    bool clearSafe()
    {
        if (isModelThread())
            return clear();
        bool cleared = false;
        onModelThread([&] { cleared = clear(); });
        return cleared;
    }

    // The row's entity, or null outside the list.
    EntityPtr<E> rowAt(int row) const
    {
        QMutexLocker locker(&m_mutex);
        return isRow(row) ? m_rows.at(row) : EntityPtr<E>();
    }

protected:
    // add, update and remove of an entity; what the store throws passes on,
    // with the mutex released. A subclass that keeps more than the rows gives
    // its own add and update here; the logged and the Safe forms follow.
    virtual EntityPtr<E> addEntity(const EntityPtr<E> &entity)
    {
        QMutexLocker locker(&m_mutex);
        EntityPtr<E> stored = readBack(m_service.add(entity));
        if (!stored)
            return stored;
        const int row = m_rows.size();
        beginInsertRows(QModelIndex(), row, row);
        m_rows.append(stored);
        endInsertRows();
        locker.unlock();
        emit dataChanged(index(row), index(row));
        return stored;
    }

    virtual EntityPtr<E> updateEntity(const EntityPtr<E> &entity)
    {
        QMutexLocker locker(&m_mutex);
        const int row = indexOf(entity);
        EntityPtr<E> stored = readBack(m_service.update(entity));
        if (row < 0 || !stored)
            return stored;
        m_rows[row] = stored;
        locker.unlock();
        emit dataChanged(index(row), index(row));
        return stored;
    }

    // Shows rows that no loader gave (another race's, to be copied): the
    // views reset around the swap, then hear of every row as changed. On the
    // model's thread only.
    void showRows(L shown)
    {
        QMutexLocker locker(&m_mutex);
        beginResetModel();
        m_rows = std::move(shown);
        endResetModel();
        const int count = m_rows.size();
        locker.unlock();
        if (count > 0)
            emit dataChanged(index(0), index(count - 1), {});
    }

    // What add and update put in the row for the entity the store returned;
    // a model whose rows carry their relations reads it back with them.
    virtual EntityPtr<E> readBack(const EntityPtr<E> &stored) { return stored; }

    EntityPtr<E> removeEntity(const EntityPtr<E> &entity)
    {
        QMutexLocker locker(&m_mutex);
        const int row = indexOf(entity);
        if (row < 0)
            return EntityPtr<E>();
        EntityPtr<E> result = m_service.remove(entity);
        beginRemoveRows(QModelIndex(), row, row);
        m_rows.remove(row);
        endRemoveRows();
        return result;
    }

    // The shared form of setData. A row outside the list and the "Index"
    // role answer false. Otherwise, under the model mutex, write changes the
    // row's entity in place and answers whether it changed anything (false:
    // nothing is stored); a change is stored with the service's update (the
    // row keeps its object) and announced with dataChanged. A std::exception
    // answers false; the entity keeps what write put in it.
    bool storeEdit(const QModelIndex &index, int role, const std::function<bool(E &)> &write)
    {
        if (role == IndexRole || !index.isValid() || index.parent().isValid())
            return false;
        try {
            QMutexLocker locker(&m_mutex);
            if (!isRow(index.row()))
                return false;
            const EntityPtr<E> entity = m_rows.at(index.row());
            if (!write(*entity))
                return false;
            m_service.update(entity);
        } catch (const std::exception &) {
            return false;
        }
        emit dataChanged(index, index, {});
        return true;
    }

    Service &service() { return m_service; }
    const Service &service() const { return m_service; }
    // The rows; hold the mutex while using them.
    L &rows() { return m_rows; }
    const L &rows() const { return m_rows; }
    QRecursiveMutex &mutex() const { return m_mutex; }
    bool isRow(int row) const { return row >= 0 && row < m_rows.size(); }
    bool isModelThread() const { return QThread::currentThread() == thread(); }
    // Called under the model mutex whenever the loader's rows replaced the
    // list (refresh, updateListInternal), before the views hear of it.
    virtual void rowsReplaced() {}

    // Runs work under the failure rule of the loading operations: a
    // std::exception is logged under this template's operation and line and
    // answers false.
    template <class Work> bool logged(const char *operation, unsigned line, Work &&work)
    {
        try {
            work();
            return true;
        } catch (const std::exception &caught) {
            Exceptions::inlineExceptionHandler(caught.what(), operationName<BaseListModel>(operation).constData(),
                                               __FILE__, line);
            return false;
        }
    }

    // Runs work at once on the model's thread, else there and waits for it.
    template <class Work> void runOnModelThread(Work &&work)
    {
        if (isModelThread())
            work();
        else
            onModelThread(std::forward<Work>(work));
    }

    // Runs work on the model's thread and waits for it; what work throws is
    // thrown again here, never inside the event loop.
    template <class Work> void onModelThread(Work &&work)
    {
        std::exception_ptr failure;
        QMetaObject::invokeMethod(
            this,
            [&] {
                try {
                    work();
                } catch (...) {
                    failure = std::current_exception();
                }
            },
            Qt::BlockingQueuedConnection);
        if (failure)
            std::rethrow_exception(failure);
    }

private:
    void resetViews()
    {
        QMutexLocker locker(&m_mutex);
        beginResetModel();
        endResetModel();
    }

    // On the model's thread: the new rows and the views' reset go together.
    void replaceRows(L rows)
    {
        QMutexLocker locker(&m_mutex);
        beginResetModel();
        m_rows = std::move(rows);
        rowsReplaced();
        endResetModel();
    }

    static void dropNullRows(L &list) { list.erase(std::remove(list.begin(), list.end(), EntityPtr<E>()), list.end()); }

    Service m_service;
    Loader m_loader;
    L m_rows;
    mutable QRecursiveMutex m_mutex;
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo

// The invokables of a business list model for QML, in the order QML relies
// on; put it in the public part of the model's class, after Q_OBJECT. Seen by
// moc only: each call reaches the template's virtual operation. E is the
// entity class as the model's scope names it (the registered types read
// "EntityPtr<Race>"), KeyType the model's key type.
#ifdef Q_MOC_RUN
#define DRAVO_BASE_LIST_MODEL_INVOKABLES(E, KeyType)                                                                   \
    Q_INVOKABLE bool refresh();                                                                                        \
    Q_INVOKABLE bool empty();                                                                                          \
    Q_INVOKABLE bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex());                        \
    Q_INVOKABLE bool clear();                                                                                          \
    Q_INVOKABLE EntityPtr<E> add(EntityPtr<E> entity);                                                                 \
    Q_INVOKABLE bool addQmlObject(const QVariantMap &entityMap);                                                       \
    Q_INVOKABLE EntityPtr<E> update(EntityPtr<E> entity);                                                              \
    Q_INVOKABLE bool updateQmlObject(const QVariantMap &entityMap);                                                    \
    Q_INVOKABLE EntityPtr<E> remove(EntityPtr<E> entity);                                                              \
    Q_INVOKABLE bool remove(const KeyType &key);
#else
#define DRAVO_BASE_LIST_MODEL_INVOKABLES(E, KeyType)
#endif
