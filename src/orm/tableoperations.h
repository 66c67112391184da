#pragma once
// The engine's work on one table class T, gathered in one class so that it is
// compiled once per table class instead of in every file that calls it. Each
// table class's header declares
//
//   extern template class Orm::TableOperations<Dal_QxORM::Races>;
//
// and its registration file (which includes orm/registration.h) instantiates
// it. The free functions of fetch.h, write.h and tablestream.h are the
// interface to use; they forward here. What each operation does is said
// there; the definitions are in rowfetch.h, fetch.h, write.h and
// tablestream.h.

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

class QDataStream;
class QSqlDatabase;

namespace Wenlo {
namespace Vek3 {
namespace Orm {

class Connection;
class KeyList;
class Query;
class RelationTree;

template <class T>
class TableOperations
{
public:
    using Rows = std::vector<std::shared_ptr<T>>;

    // rowfetch.h
    static Rows readRows(const Query &result);
    static void loadRelations(const std::vector<T *> &rows, const RelationTree &tree, const QSqlDatabase &db);
    static Rows selectByKeys(const QString &column, const KeyList &keys, const QSqlDatabase &db);
    static QHash<QString, Rows> selectGrouped(const QString &column, const KeyList &keys, const RelationTree &tree,
                                              const QSqlDatabase &db);
    static Rows fetchRows(const Query &query, const QString &relations, const QSqlDatabase &db);

    // fetch.h
    static void fetchById(const QString &relations, T &object, const Connection &on);
    static Rows fetchByQuery(const QString &relations, const Query &query, const Connection &on);
    static void readRow(T &object, const Query &result, int row);

    // write.h
    static void insert(T &object, const Connection &on);
    static void update(const T &object, const Connection &on);
    static void deleteById(const T &object, const Connection &on);
    static void deleteByQuery(const Query &query, const Connection &on);
    static long long count(const Query &query, const Connection &on);

    // tablestream.h
    static void saveObject(QDataStream &stream, const T &object);
    static void loadObject(QDataStream &stream, T &object);
};

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
