#pragma once
// Pairs the persisted columns of a table class with the properties of its
// entity class, by name: the table's metadata (Orm::TableInfo) says which
// columns there are, the entity's meta-object how to reach each one.
//
// Values travel as table cells: a QVariant that is null exactly when an
// optional column is absent. An entity's optional property (a
// boost::optional) becomes a null cell when absent and its value otherwise,
// so NULL, an empty text and 0 stay three different things; a plain property
// is its value. Writing goes through the entity's setters, so each one
// applies the change rule and emits its signal.
//
// Foreign keys and child lists are no columns here: they are relations,
// converted by RelationMap.
//
// Thread rules: immutable once built; read from any thread.

#include <QMetaProperty>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QObject;
struct QMetaObject;

namespace Wenlo {
namespace Vek3 {
namespace Orm {
class TableInfo;
}
namespace Dal_QxORM {

class EntityColumns
{
public:
    EntityColumns(const Orm::TableInfo &table, const QMetaObject &entityClass);

    // Column index 0 is the key, then come the table's data columns in their
    // order (Orm::Table::columnAccess()).
    //
    // The cell of column index read from the entity; null for a column the
    // entity does not have.
    QVariant cell(const QObject &entity, int index) const;
    // Sets the entity's property of column index from a cell; a column the
    // entity does not have is passed over.
    void setCell(QObject &entity, int index, const QVariant &cell) const;

    // What does not pair up: a column without a property of its name, or an
    // optional column whose property is plain, or the other way round.
    QStringList mismatches() const { return m_mismatches; }

private:
    struct Column
    {
        QMetaProperty property;
        // Resolved once: QMetaProperty looks a registered type up by its
        // name, under a global lock, on every read, write and userType().
        int type = 0;
        // The boost::optional type of the property, or 0 for a plain one.
        int optionalType = 0;
        // Read once too: these are asked for every cell of every row.
        bool valid = false;
        bool writable = false;
    };

    static QVariant read(const Column &column, const QObject &entity);
    static void write(const Column &column, QObject &entity, QVariant value);

    void add(const QString &name, bool optional, const QMetaObject &entityClass);

    QVector<Column> m_columns;
    QStringList m_mismatches;
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
