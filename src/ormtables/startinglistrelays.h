#pragma once
// ORM table class of table "StartingListRelays": one athlete of a relay entry.
// Members in registration order; see registerTable and orm/table.h.

#include "orm/table.h"
#include "orm/tableoperations.h"

#include <QString>
#include <QVariant>

#include <memory>

class QDataStream;
class QSqlDatabase;
class QSqlError;

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

class Athletes;
class StartingLists;

class StartingListRelays
{
public:
    QVariant m_idStartingListRelay;
    std::shared_ptr<StartingLists> m_idStartingList;
    std::shared_ptr<Athletes> m_idAthlete;

    StartingListRelays();
    explicit StartingListRelays(const QVariant &id);
    StartingListRelays(const StartingListRelays &other);
    StartingListRelays &operator=(const StartingListRelays &other);
    virtual ~StartingListRelays();

    QVariant getidStartingListRelay() const;
    void setidStartingListRelay(const QVariant &value);

    std::shared_ptr<StartingLists> getidStartingList() const;
    std::shared_ptr<StartingLists> getidStartingList(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    void setidStartingList(const std::shared_ptr<StartingLists> &value);

    std::shared_ptr<Athletes> getidAthlete() const;
    std::shared_ptr<Athletes> getidAthlete(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    void setidAthlete(const std::shared_ptr<Athletes> &value);

    static QString table_name();
    static QString column_idStartingListRelay();
    static QString relation_idStartingList();
    static QString relation_idAthlete();

    // Registers the table, its key, columns and relations (orm/table.h).
    static void registerTable(Orm::Table<StartingListRelays> &table);
};

// Layout: orm/tablestream.h.
QDataStream &operator<<(QDataStream &stream, const StartingListRelays &object);
QDataStream &operator>>(QDataStream &stream, StartingListRelays &object);

} // namespace Dal_QxORM

// Compiled once, in startinglistrelays.cpp.
extern template class Orm::Table<Dal_QxORM::StartingListRelays>;
extern template class Orm::TableOperations<Dal_QxORM::StartingListRelays>;

} // namespace Vek3
} // namespace Wenlo
