#pragma once
// The metadata of one table class T, with typed access to its members.
//
// Table<T>::instance() is built once per process, on first use, by the
// class's registration function T::registerTable(Table<T> &), which names the
// table and registers, in order, the key, the data members and the relations:
//
//   table.setName(table_name());
//   table.id(column_idAthlete(), &Athletes::m_idAthlete);
//   table.data(column_BibNumber(), &Athletes::m_BibNumber);
//   table.relationManyToOne(relation_idRace(), &Athletes::m_idRace);
//   table.relationOneToMany(relation_list_of_StartingLists(), &Athletes::m_list_of_StartingLists,
//                           StartingLists::relation_idAthlete());
//
// A 64-bit integer key is auto-increment: the database assigns it on insert.
// A many-to-one member is a std::shared_ptr to the parent class, written as
// the parent's key in the foreign-key column (no parent, or a parent without a
// key, writes NULL). A one-to-many member is a Collection keyed by the child's
// key. The class at the other end of a relation is reached only when a
// relation is used, so two classes may register relations to each other.
//
// The registration file must include orm/registration.h, which brings the
// relation loading that the registration instantiates.
//
// Thread rules: after instance() returns, a Table is immutable and may be
// read from any thread.

#include "collection.h"
#include "membervalue.h"
#include "tableinfo.h"

#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class QDataStream;
class QSqlDatabase;

namespace Wenlo {
namespace Vek3 {
namespace Orm {

class Query;
class RelationTree;

template <class T>
class Table;

// Loading of relations and streaming of child lists; defined in
// rowfetch.h and tablestream.h.
template <class T, class P>
void loadManyToOne(const std::vector<T *> &rows, std::shared_ptr<P> T::*member, const RelationTree &tree,
                   const QSqlDatabase &db);
template <class T, class K, class C>
void loadOneToMany(const std::vector<T *> &rows, Collection<K, std::shared_ptr<C>> T::*member,
                   const QString &foreignKey, const RelationTree &tree, const QSqlDatabase &db);
template <class K, class C>
void saveChildren(QDataStream &stream, const Collection<K, std::shared_ptr<C>> &children);
template <class K, class C>
void loadChildren(QDataStream &stream, Collection<K, std::shared_ptr<C>> &children);

template <class T>
const TableInfo &tableInfo()
{
    return Table<T>::instance();
}

template <class T>
class Table : public TableInfo
{
public:
    using Rows = std::vector<T *>;

    struct ColumnAccess
    {
        std::function<QVariant(const T &)> get;
        std::function<void(T &, const QVariant &)> set;
    };
    struct ManyToOneAccess
    {
        // The parent's key, or a null QVariant when there is no parent.
        std::function<QVariant(const T &)> key;
        // Puts a parent that carries only key (none for a null key).
        std::function<void(T &, const QVariant &)> setKeyOnly;
        std::function<void(const Rows &, const RelationTree &, const QSqlDatabase &)> load;
    };
    struct OneToManyAccess
    {
        std::function<void(T &)> clear;
        std::function<void(const Rows &, const RelationTree &, const QSqlDatabase &)> load;
        std::function<void(QDataStream &, const T &)> save;
        std::function<void(QDataStream &, T &)> restore;
    };

    static const Table &instance();

    QVariant keyOf(const T &object) const;
    void setKey(T &object, const QVariant &key) const;
    const ColumnAccess &keyAccess() const { return m_keyAccess; }
    // In the order of columns().
    const std::vector<ColumnAccess> &columnAccess() const { return m_columnAccess; }
    // In the order of manyToOne() and oneToMany().
    const std::vector<ManyToOneAccess> &manyToOneAccess() const { return m_manyToOneAccess; }
    const std::vector<OneToManyAccess> &oneToManyAccess() const { return m_oneToManyAccess; }

    // The persisted values in the order of columnNames().
    QVector<QVariant> values(const T &object) const;

    // The persisted column at index (of columnNames()).
    QVariant valueAt(const T &object, int index) const;

    // Sets the persisted column at index (of columnNames()) from a cell; a
    // foreign key puts a parent that carries only that key.
    void setValue(T &object, int index, const QVariant &cell) const;

    // Registration, in member order. A key or column member may be held by a
    // base class of T (columns that two tables share).
    void setName(const QString &name) { m_name = name; }

    template <class M, class Owner>
    void id(const QString &column, M Owner::*member)
    {
        static_assert(std::is_base_of<Owner, T>::value, "a member of T or of a base class of T");
        static_assert(std::is_same<M, QVariant>::value || std::is_same<M, QString>::value
                          || std::is_same<M, long long>::value,
                      "a key is a QVariant, a QString or a 64-bit integer");
        m_key = ColumnInfo{column, MemberValue<M>::sqlType(), false};
        m_autoIncrement = std::is_same<M, long long>::value;
        m_keyAccess = access(static_cast<M T::*>(member));
        m_members.append(MemberInfo{MemberInfo::Kind::Key, column});
    }

    template <class M, class Owner>
    void data(const QString &column, M Owner::*member)
    {
        static_assert(std::is_base_of<Owner, T>::value, "a member of T or of a base class of T");
        m_columns.append(ColumnInfo{column, MemberValue<M>::sqlType(), IsOptionalMember<M>::value});
        m_columnAccess.push_back(access(static_cast<M T::*>(member)));
        m_members.append(MemberInfo{MemberInfo::Kind::Column, column});
    }

    template <class P>
    void relationManyToOne(const QString &foreignKey, std::shared_ptr<P> T::*member)
    {
        m_manyToOne.append(ManyToOneInfo{foreignKey, QStringLiteral("TEXT"), &tableInfo<P>});
        ManyToOneAccess relation;
        relation.key = [member](const T &object) {
            const std::shared_ptr<P> &parent = object.*member;
            return parent ? Table<P>::instance().keyOf(*parent) : QVariant();
        };
        relation.setKeyOnly = [member](T &object, const QVariant &key) {
            if (key.isNull()) {
                (object.*member).reset();
                return;
            }
            auto parent = std::make_shared<P>();
            Table<P>::instance().setKey(*parent, key);
            object.*member = parent;
        };
        relation.load = [member](const Rows &rows, const RelationTree &tree, const QSqlDatabase &db) {
            loadManyToOne<T, P>(rows, member, tree, db);
        };
        m_manyToOneAccess.push_back(relation);
        m_members.append(MemberInfo{MemberInfo::Kind::ManyToOne, foreignKey});
    }

    template <class K, class C>
    void relationOneToMany(const QString &name, Collection<K, std::shared_ptr<C>> T::*member, const QString &foreignKey)
    {
        m_oneToMany.append(OneToManyInfo{name, foreignKey, &tableInfo<C>});
        OneToManyAccess relation;
        relation.clear = [member](T &object) { (object.*member).clear(); };
        relation.load = [member, foreignKey](const Rows &rows, const RelationTree &tree, const QSqlDatabase &db) {
            loadOneToMany<T, K, C>(rows, member, foreignKey, tree, db);
        };
        relation.save = [member](QDataStream &stream, const T &object) {
            saveChildren(stream, object.*member);
        };
        relation.restore = [member](QDataStream &stream, T &object) {
            loadChildren(stream, object.*member);
        };
        m_oneToManyAccess.push_back(relation);
        m_members.append(MemberInfo{MemberInfo::Kind::OneToMany, name});
    }

private:
    Table() = default;

    template <class M>
    static ColumnAccess access(M T::*member)
    {
        return ColumnAccess{[member](const T &object) { return MemberValue<M>::toVariant(object.*member); },
                            [member](T &object, const QVariant &cell) { object.*member = MemberValue<M>::fromVariant(cell); }};
    }

    ColumnAccess m_keyAccess;
    std::vector<ColumnAccess> m_columnAccess;
    std::vector<ManyToOneAccess> m_manyToOneAccess;
    std::vector<OneToManyAccess> m_oneToManyAccess;
};

// The members below are compiled once per table class, with the class's
// TableOperations (see tableoperations.h).

template <class T>
const Table<T> &Table<T>::instance()
{
    static const Table table = [] {
        Table t;
        T::registerTable(t);
        t.makeWriteTexts();
        return t;
    }();
    return table;
}

template <class T>
QVariant Table<T>::keyOf(const T &object) const
{
    return m_keyAccess.get(object);
}

template <class T>
void Table<T>::setKey(T &object, const QVariant &key) const
{
    m_keyAccess.set(object, key);
}

template <class T>
QVector<QVariant> Table<T>::values(const T &object) const
{
    const int count = 1 + static_cast<int>(m_columnAccess.size() + m_manyToOneAccess.size());
    QVector<QVariant> result;
    result.reserve(count);
    for (int i = 0; i < count; ++i)
        result.append(valueAt(object, i));
    return result;
}

template <class T>
QVariant Table<T>::valueAt(const T &object, int index) const
{
    const int columnCount = static_cast<int>(m_columnAccess.size());
    if (index == 0)
        return m_keyAccess.get(object);
    if (index <= columnCount)
        return m_columnAccess[static_cast<std::size_t>(index - 1)].get(object);
    return m_manyToOneAccess[static_cast<std::size_t>(index - 1 - columnCount)].key(object);
}

template <class T>
void Table<T>::setValue(T &object, int index, const QVariant &cell) const
{
    const int columnCount = static_cast<int>(m_columnAccess.size());
    if (index == 0)
        m_keyAccess.set(object, cell);
    else if (index <= columnCount)
        m_columnAccess[static_cast<std::size_t>(index - 1)].set(object, cell);
    else
        m_manyToOneAccess[static_cast<std::size_t>(index - 1 - columnCount)].setKeyOnly(object, cell);
}

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
