#pragma once
// The QDataStream layout of the table classes (ours; nothing but a round trip
// reads it):
//   QString   table name
//   quint32   number of columns, then per column: QString name, QVariant value
//             (the persisted columns in the engine's order; a many-to-one
//             member as its parent's key)
//   quint32   number of child lists, then per list: QString name, quint32
//             number of children, then each child in this same layout.
// Loading matches columns by name and leaves the object unchanged unless the
// whole object reads; a parent comes back carrying only its key. A wrong table
// name or an unknown list sets the stream's status to ReadCorruptData.

#include "table.h"
#include "tableoperations.h"

#include <QDataStream>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

template <class T>
void saveObject(QDataStream &stream, const T &object)
{
    TableOperations<T>::saveObject(stream, object);
}

template <class T>
void loadObject(QDataStream &stream, T &object)
{
    TableOperations<T>::loadObject(stream, object);
}

template <class T>
void TableOperations<T>::saveObject(QDataStream &stream, const T &object)
{
    const Table<T> &table = Table<T>::instance();
    const QStringList names = table.columnNames();
    const QVector<QVariant> values = table.values(object);
    stream << table.name() << quint32(names.size());
    for (int i = 0; i < names.size(); ++i)
        stream << names.at(i) << values.at(i);
    stream << quint32(table.oneToMany().size());
    for (int i = 0; i < table.oneToMany().size(); ++i) {
        stream << table.oneToMany().at(i).name;
        table.oneToManyAccess()[static_cast<std::size_t>(i)].save(stream, object);
    }
}

template <class T>
void TableOperations<T>::loadObject(QDataStream &stream, T &object)
{
    const Table<T> &table = Table<T>::instance();
    QString name;
    quint32 count = 0;
    stream >> name >> count;
    if (stream.status() != QDataStream::Ok)
        return;
    if (name != table.name()) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    T loaded;
    const QStringList names = table.columnNames();
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        QString column;
        QVariant value;
        stream >> column >> value;
        const int index = names.indexOf(column);
        if (index >= 0)
            table.setValue(loaded, index, value);
    }
    quint32 lists = 0;
    stream >> lists;
    for (quint32 i = 0; i < lists && stream.status() == QDataStream::Ok; ++i) {
        QString list;
        stream >> list;
        int index = -1;
        for (int j = 0; j < table.oneToMany().size(); ++j) {
            if (table.oneToMany().at(j).name == list)
                index = j;
        }
        if (index < 0) {
            stream.setStatus(QDataStream::ReadCorruptData);
            return;
        }
        table.oneToManyAccess()[static_cast<std::size_t>(index)].restore(stream, loaded);
    }
    if (stream.status() == QDataStream::Ok)
        object = loaded;
}

template <class K, class C>
void saveChildren(QDataStream &stream, const Collection<K, std::shared_ptr<C>> &children)
{
    quint32 count = 0;
    for (const auto &item : children)
        count += item.second ? 1 : 0;
    stream << count;
    for (const auto &item : children) {
        if (item.second)
            TableOperations<C>::saveObject(stream, *item.second);
    }
}

template <class K, class C>
void loadChildren(QDataStream &stream, Collection<K, std::shared_ptr<C>> &children)
{
    quint32 count = 0;
    stream >> count;
    children.clear();
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        auto child = std::make_shared<C>();
        TableOperations<C>::loadObject(stream, *child);
        children.replace(MemberValue<K>::fromVariant(Table<C>::instance().keyOf(*child)), child);
    }
}

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
