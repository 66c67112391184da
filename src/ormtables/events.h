#pragma once
// ORM table class of table "Events": a timing event of a race.
// Registration order: see registerTable and orm/table.h; the columns shared
// with "HistoricalEvents" are EventTableColumns.

#include "eventtablecolumns.h"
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

class NextTos;
class Races;

class Events : public EventTableColumns
{
public:
    Orm::Collection<QVariant, std::shared_ptr<NextTos>> m_list_of_NextTos;
    std::shared_ptr<Races> m_idRace;

    Events();
    explicit Events(const QVariant &id);
    Events(const Events &other);
    Events &operator=(const Events &other);
    virtual ~Events();

    Orm::Collection<QVariant, std::shared_ptr<NextTos>> &list_of_NextTos();
    const Orm::Collection<QVariant, std::shared_ptr<NextTos>> &list_of_NextTos() const;
    Orm::Collection<QVariant, std::shared_ptr<NextTos>> &list_of_NextTos(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    Orm::Collection<QVariant, std::shared_ptr<NextTos>> getlist_of_NextTos() const;
    Orm::Collection<QVariant, std::shared_ptr<NextTos>> getlist_of_NextTos(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    void setlist_of_NextTos(const Orm::Collection<QVariant, std::shared_ptr<NextTos>> &value);

    std::shared_ptr<Races> getidRace() const;
    std::shared_ptr<Races> getidRace(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    void setidRace(const std::shared_ptr<Races> &value);

    static QString table_name();
    static QString relation_list_of_NextTos();
    static QString relation_idRace();

    // Registers the table, its key, columns and relations (orm/table.h).
    static void registerTable(Orm::Table<Events> &table);
};

// Layout: orm/tablestream.h.
QDataStream &operator<<(QDataStream &stream, const Events &object);
QDataStream &operator>>(QDataStream &stream, Events &object);

} // namespace Dal_QxORM

// Compiled once, in events.cpp.
extern template class Orm::Table<Dal_QxORM::Events>;
extern template class Orm::TableOperations<Dal_QxORM::Events>;

} // namespace Vek3
} // namespace Wenlo
