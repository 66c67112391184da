#pragma once
// The journal of raw timing inputs: every input the intake turns into an
// event is written here, row by row, apart from the race database, so it
// survives a crash and can be fed again when the race is reopened. Hand-written
// SQL on the store's own connection (no ORM mapping).
//
// The database is named by the application property "DATABASE_NAME_RAW_EVENTS"
// and built from "DATABASE_SCRIPT_RAW_EVENTS" (":/RawEventsDB.sql" when unset);
// see RawEventsDatabase for opening and damaged files. Each store has a
// connection of its own, so two stores never break each other.
//
// Every failure is a WenloDataException<Event> whose message is the failed
// statement's error; a write names the key of the event in hand, which the
// exception carries too (the failing element for a list update).
//
// Thread rules: a store is used only on the thread that constructed it.

#include "dal/raweventsdal.h"

#include <QString>

#include <map>
#include <memory>

class QSqlQuery;

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

class RawEventsDatabase;

class RawEventsDal : public Dal::RawEventsDal
{
public:
    using Event = Entities::Event;
    using EventPtr = Entities::EntityPtr<Event>;
    using EventList = Entities::EntityList<Event>;

    // Opens the database; throws WenloDataException<Event> when it cannot.
    RawEventsDal();
    ~RawEventsDal() override;
    RawEventsDal(const RawEventsDal &) = delete;
    RawEventsDal &operator=(const RawEventsDal &) = delete;

    // A new event read from the row of that key (UUID text); throws when no
    // row has it.
    EventPtr getSingle(const QVariant &key, bool withRelations) override;
    // Rows ordered by race, then insertion; pages count from 1.
    EventList list(int page, int pageSize, bool withRelations) override;
    EventList list(bool withRelations) override;
    // Inserts the event's row; its RowIndex comes from the database, the
    // entity's own is not changed.
    EventPtr add(EventPtr event) override;
    // All elements in one transaction: all written or none.
    void update(EventList &events) override;
    EventPtr update(EventPtr event) override;
    EventPtr remove(EventPtr event) override;
    void clear() override;
    int confirmAll(const QVariantList &keys) override;
    void removeConfirmed() override;
    void setBusyTimeout(int milliseconds) override;

    // The name of this store's Qt connection.
    QString connectionName() const;

private:
    void bindEvent(QSqlQuery &query, const Event &event) const;
    EventPtr readEvent(const QSqlQuery &query) const;
    EventList readEvents(QSqlQuery &query) const;
    EventPtr writeOne(const QString &sql, EventPtr event);
    // The single-row writes, prepared once per store: an input's rows are
    // written at every timing input, and parsing the statement again each
    // time was a good part of the write.
    QSqlQuery &prepared(const QString &sql, const EventPtr &event);
    // Runs the write prepared for sql; a failure drops the statement and throws.
    void run(const QString &sql, const EventPtr &event);

    std::unique_ptr<RawEventsDatabase> m_database;
    // After the database: the statements go before its connection closes.
    std::map<QString, std::unique_ptr<QSqlQuery>> m_prepared;
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
