#pragma once
// What the engine knows of one table, without the C++ type of its class:
// names, SQL types and relations, in registration order. Table<T> adds the
// typed access to the members on top of it.
//
// Persisted columns, in the order the engine selects and writes them: the
// key, the data columns, then the foreign-key column of each many-to-one
// relation. A one-to-many relation is no column: it is the rows of its child
// table whose foreign key holds this row's key.

#include <QString>
#include <QStringList>
#include <QVector>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

class RelationTree;
class TableInfo;

using TableInfoGetter = const TableInfo &(*)();

struct ColumnInfo
{
    QString name;
    QString sqlType;
    // A boost::optional member: the column may hold NULL.
    bool optional = false;
};

struct ManyToOneInfo
{
    // The foreign-key column, which is also the relation's name.
    QString name;
    // The SQL type of the parent's key.
    QString sqlType;
    TableInfoGetter parent = nullptr;
};

struct OneToManyInfo
{
    // "list_of_" and the child table.
    QString name;
    // The child's foreign-key column that holds this table's key.
    QString foreignKey;
    TableInfoGetter child = nullptr;
};

struct MemberInfo
{
    enum class Kind { Key, Column, ManyToOne, OneToMany };
    Kind kind;
    QString name;
};

class TableInfo
{
public:
    const QString &name() const { return m_name; }
    const ColumnInfo &key() const { return m_key; }
    // The database assigns the key on insert (an INTEGER row id).
    bool isAutoIncrement() const { return m_autoIncrement; }
    const QVector<ColumnInfo> &columns() const { return m_columns; }
    const QVector<ManyToOneInfo> &manyToOne() const { return m_manyToOne; }
    const QVector<OneToManyInfo> &oneToMany() const { return m_oneToMany; }
    // Every member in registration order.
    const QVector<MemberInfo> &members() const { return m_members; }

    // The persisted columns in the engine's order (see above).
    QStringList columnNames() const;
    // The statements that insert and update one row, and the placeholder of
    // every persisted column in the order above: made once the table is
    // registered, as a table is written thousands of times a race with the
    // same texts.
    const QString &insertText() const { return m_insertText; }
    const QString &updateText() const { return m_updateText; }
    const QStringList &placeholders() const { return m_placeholders; }
    bool hasColumn(const QString &column) const;
    // Names of every relation in registration order.
    QStringList relationNames() const;
    const ManyToOneInfo *findManyToOne(const QString &name) const;
    const OneToManyInfo *findOneToMany(const QString &name) const;

    // Throws SqlError when the tree names a relation that this table (or,
    // further down, the table at the other end) does not have. "*" stands
    // for every relation of its level.
    void checkRelations(const RelationTree &tree) const;

protected:
    QString m_name;
    ColumnInfo m_key;
    bool m_autoIncrement = false;
    QVector<ColumnInfo> m_columns;
    QVector<ManyToOneInfo> m_manyToOne;
    QVector<OneToManyInfo> m_oneToMany;
    QVector<MemberInfo> m_members;

    // Once every member is registered.
    void makeWriteTexts();

private:
    QString m_insertText;
    QString m_updateText;
    QStringList m_placeholders;
};

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
