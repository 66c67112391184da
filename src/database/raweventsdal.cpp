/*
 * Stores events as rows of the RawEvents table and reads them back, with bindEvent mapping an
 * entity to columns and readEvent mapping a row to an entity. Single-row writes share a cache of
 * prepared statements keyed by their SQL text: prepared() must come first, then the binding, then
 * run(). Reads and whole-table statements use a short-lived query of their own. The two batch
 * calls wrap one prepared statement in a transaction and roll it back on failure.
 */
#include "raweventsdal.h"

#include "applicationproperty.h"
#include "entities/race.h"
#include "entities/wenloexception.h"
#include "raweventsdatabase.h"

#include <QObject>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

using Entities::Race;
using DataException = Exceptions::WenloDataException<Entities::Event>;

namespace {

// readEvent takes these columns by position, 0 for idRawEvent to 12 for DeviceId, so a column
// added or moved here must be changed there too.
const QString selectSql = QStringLiteral(
    "SELECT idRawEvent, idRace, RowIndex, BibNumber, Ticks, TicksAux, PhysicalChannel, LogicalChannel, Penalty, "
    "RadioSpeed, Aux, Flag, DeviceId FROM RawEvents");
// Uses the same twelve placeholders as updateSql, which lets bindEvent serve both; a new one has
// to be added in all three places.
const QString insertSql = QStringLiteral(
    "INSERT INTO RawEvents(idRawEvent, idRace, BibNumber, Ticks, TicksAux, PhysicalChannel, LogicalChannel, Penalty, "
    "RadioSpeed, Aux, Flag, DeviceId) VALUES (:idRawEvent, :idRace, :BibNumber, :Ticks, :TicksAux, :PhysicalChannel, "
    ":LogicalChannel, :Penalty, :RadioSpeed, :Aux, :Flag, :DeviceId)");
// RowIndex is left out, so an update keeps the row's place in the list order. Flag is replaced as
// a whole, including the bit that confirmSql sets.
const QString updateSql = QStringLiteral(
    "UPDATE RawEvents SET idRace = :idRace, BibNumber = :BibNumber, Ticks = :Ticks, TicksAux = :TicksAux, "
    "PhysicalChannel = :PhysicalChannel, LogicalChannel = :LogicalChannel, Penalty = :Penalty, "
    "RadioSpeed = :RadioSpeed, Aux = :Aux, Flag = :Flag, DeviceId = :DeviceId WHERE idRawEvent = :idRawEvent");
const QString deleteSql = QStringLiteral("DELETE FROM RawEvents WHERE idRawEvent = :idRawEvent");
const QString clearSql = QStringLiteral("DELETE FROM RawEvents");
// The OR sets one bit, 2 to the power of 21, and keeps the others: Flag 5 becomes 2097157, and a
// second run leaves it so. removeConfirmedSql tests the same bit, so the two numbers must stay
// equal.
const QString confirmSql = QStringLiteral("UPDATE RawEvents SET Flag = Flag | 2097152 WHERE idRawEvent = :idRawEvent");
const QString removeConfirmedSql = QStringLiteral("DELETE FROM RawEvents WHERE (Flag & 2097152) <> 0");
const QString defaultScript = QStringLiteral(":/RawEventsDB.sql");

// The log shows only the message: it names the event as well.
DataException writeError(const QSqlError &error, const Entities::EntityPtr<Entities::Event> &event)
{
    // Dereferences the event, so callers must have ruled out null; each of them returns early or
    // skips a null event.
    return DataException(error.text() + QStringLiteral(" (raw event %1)").arg(event->getidEvent().toString()), nullptr, event);
}

// An unset optional becomes an invalid QVariant, which Qt binds as NULL.
template <class T>
QVariant optionalValue(const boost::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

} // namespace

RawEventsDal::RawEventsDal()
{
    // Both properties are read once, here, so a later change does not affect a store that already
    // exists.
    QString script = applicationProperty("DATABASE_SCRIPT_RAW_EVENTS").toString();
    if (script.isEmpty())
        script = defaultScript;
    m_database = std::make_unique<RawEventsDatabase>(applicationProperty("DATABASE_NAME_RAW_EVENTS").toString(), script);
}

// Defined here because the header only forward-declares RawEventsDatabase and QSqlQuery, and
// unique_ptr needs the complete types to delete them.
RawEventsDal::~RawEventsDal() = default;

QString RawEventsDal::connectionName() const
{
    return m_database->connectionName();
}

RawEventsDal::EventPtr RawEventsDal::getSingle(const QVariant &key, bool)
{
    QSqlQuery query(m_database->connection());
    query.setForwardOnly(true);
    query.prepare(selectSql + QStringLiteral(" WHERE idRawEvent = :idRawEvent"));
    query.bindValue(QStringLiteral(":idRawEvent"), key);
    if (!query.exec())
        throw DataException(query.lastError(), {});
    // A missing row is an error here, unlike in the lists, which come back empty.
    if (!query.next())
        throw DataException(QObject::tr("No raw event with key %1").arg(key.toString()), nullptr, {});
    return readEvent(query);
}

RawEventsDal::EventList RawEventsDal::list(int page, int pageSize, bool)
{
    QSqlQuery query(m_database->connection());
    query.setForwardOnly(true);
    query.prepare(selectSql + QStringLiteral(" ORDER BY idRace, RowIndex LIMIT :limit OFFSET :offset"));
    query.bindValue(QStringLiteral(":limit"), pageSize);
    // Page 1 skips nothing, and page 3 of 50 rows skips 100. The cast comes before the
    // multiplication, because page 50001 of 50000 rows gives 2500000000, too much for a 32-bit
    // int.
    query.bindValue(QStringLiteral(":offset"), qint64(page - 1) * pageSize);
    if (!query.exec())
        throw DataException(query.lastError(), {});
    return readEvents(query);
}

RawEventsDal::EventList RawEventsDal::list(bool)
{
    QSqlQuery query(m_database->connection());
    query.setForwardOnly(true);
    if (!query.exec(selectSql + QStringLiteral(" ORDER BY idRace, RowIndex")))
        throw DataException(query.lastError(), {});
    return readEvents(query);
}

RawEventsDal::EventPtr RawEventsDal::add(EventPtr event)
{
    return writeOne(insertSql, event);
}

void RawEventsDal::update(EventList &events)
{
    QSqlDatabase &db = m_database->connection();
    if (!db.transaction())
        throw DataException(db.lastError(), {});

    // One local statement, parsed once, is bound again for each event; the cache of the single-row
    // writes is not used.
    QSqlQuery query(db);
    if (!query.prepare(updateSql)) {
        const QSqlError error = query.lastError();
        db.rollback();
        throw DataException(error, {});
    }
    for (const EventPtr &event : events) {
        if (!event)
            continue;
        bindEvent(query, *event);
        // A key that matches no row changes nothing and is not an error.
        if (!query.exec()) {
            // Copied first because finish() can clear the query's error. The statement is then
            // reset so that it is not pending when the transaction ends.
            const QSqlError error = query.lastError();
            query.finish();
            db.rollback();
            throw writeError(error, event);
        }
        query.finish();
    }
    // A commit can fail while the transaction stays open, for example on a locked database. The
    // rollback ends it, and the error is saved before that call can replace it.
    if (!db.commit()) {
        const QSqlError error = db.lastError();
        db.rollback();
        throw DataException(error, {});
    }
}

RawEventsDal::EventPtr RawEventsDal::update(EventPtr event)
{
    return writeOne(updateSql, event);
}

RawEventsDal::EventPtr RawEventsDal::remove(EventPtr event)
{
    if (!event)
        return event;
    // Only the key is bound, so bindEvent and writeOne are not used. Deleting a row that does not
    // exist also succeeds, and the entity comes back unchanged.
    QSqlQuery &query = prepared(deleteSql, event);
    query.bindValue(QStringLiteral(":idRawEvent"), event->getidEvent());
    run(deleteSql, event);
    return event;
}

void RawEventsDal::clear()
{
    QSqlQuery query(m_database->connection());
    if (!query.exec(clearSql))
        throw DataException(query.lastError(), {});
}

// Marks the rows of all keys in one transaction, so a failure leaves none of them marked. An empty
// list commits an empty transaction and returns 0.
int RawEventsDal::confirmAll(const QVariantList &keys)
{
    QSqlDatabase &db = m_database->connection();
    if (!db.transaction())
        throw DataException(db.lastError(), {});
    QSqlQuery query(db);
    int confirmed = 0;
    // Each call throws, so nothing after it runs. The error passed in is a temporary copy that
    // lives until the call ends, so finish() and rollback() cannot change it.
    const auto fail = [&](const QSqlError &error) {
        query.finish();
        db.rollback();
        throw DataException(error, {});
    };
    if (!query.prepare(confirmSql))
        fail(query.lastError());
    for (const QVariant &key : keys) {
        query.bindValue(QStringLiteral(":idRawEvent"), key);
        if (!query.exec())
            fail(query.lastError());
        // Counts keys that matched a row, not newly marked rows: for A, A and an unknown key the
        // result is 2, because SQLite also counts a row whose value stays the same.
        confirmed += query.numRowsAffected() > 0 ? 1 : 0;
        query.finish();
    }
    if (!db.commit())
        fail(db.lastError());
    return confirmed;
}

void RawEventsDal::removeConfirmed()
{
    QSqlQuery query(m_database->connection());
    if (!query.exec(removeConfirmedSql))
        throw DataException(query.lastError(), {});
}

void RawEventsDal::setBusyTimeout(int milliseconds)
{
    QSqlQuery query(m_database->connection());
    if (!query.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(qMax(0, milliseconds))))
        throw DataException(query.lastError(), {});
}

// sql must be insertSql or updateSql, whose placeholders bindEvent fills. A null event is handed
// back and nothing is written.
RawEventsDal::EventPtr RawEventsDal::writeOne(const QString &sql, EventPtr event)
{
    if (!event)
        return event;
    bindEvent(prepared(sql, event), *event);
    run(sql, event);
    return event;
}

QSqlQuery &RawEventsDal::prepared(const QString &sql, const EventPtr &event)
{
    // Creates an empty slot on first use, which must be filled or erased before leaving, since
    // run() dereferences what it finds. Map entries do not move, so the returned reference holds
    // until run() erases the entry.
    std::unique_ptr<QSqlQuery> &kept = m_prepared[sql];
    if (!kept) {
        auto query = std::make_unique<QSqlQuery>(m_database->connection());
        if (!query->prepare(sql)) {
            const QSqlError error = query->lastError();
            // Removes the empty slot so that the next write prepares again; kept must not be used
            // after this.
            m_prepared.erase(sql);
            throw writeError(error, event);
        }
        kept = std::move(query);
    }
    return *kept;
}

void RawEventsDal::run(const QString &sql, const EventPtr &event)
{
    // at() throws when prepared() was not called with the same text before.
    QSqlQuery &query = *m_prepared.at(sql);
    const bool done = query.exec();
    // Taken before finish(), which can clear it.
    const QSqlError error = query.lastError();
    // Reset, not finalized: the next write of the kind binds it again.
    query.finish();
    if (!done) {
        // Destroys the query behind the reference above, so only the copied error is used from
        // here on.
        m_prepared.erase(sql);
        throw writeError(error, event);
    }
}

// Sets every placeholder each time, NULL included, so a reused statement carries no value over
// from the previous event.
void RawEventsDal::bindEvent(QSqlQuery &query, const Event &event) const
{
    const Entities::EntityPtr<Race> race = event.getidRace();
    query.bindValue(QStringLiteral(":idRawEvent"), event.getidEvent());
    // An event without a race is bound with a NULL idRace.
    query.bindValue(QStringLiteral(":idRace"), race ? race->getidRace() : QVariant());
    query.bindValue(QStringLiteral(":BibNumber"), qint64(event.getBibNumber()));
    query.bindValue(QStringLiteral(":Ticks"), optionalValue(event.getTicks()));
    query.bindValue(QStringLiteral(":TicksAux"), optionalValue(event.getTicksAux()));
    query.bindValue(QStringLiteral(":PhysicalChannel"), qint64(event.getPhysicalChannel()));
    query.bindValue(QStringLiteral(":LogicalChannel"), qint64(event.getLogicalChannel()));
    query.bindValue(QStringLiteral(":Penalty"), optionalValue(event.getPenalty()));
    query.bindValue(QStringLiteral(":RadioSpeed"), optionalValue(event.getRadioSpeed()));
    query.bindValue(QStringLiteral(":Aux"), optionalValue(event.getAux()));
    query.bindValue(QStringLiteral(":Flag"), qint64(event.getFlag()));
    query.bindValue(QStringLiteral(":DeviceId"), optionalValue(event.getDeviceId()));
}

RawEventsDal::EventPtr RawEventsDal::readEvent(const QSqlQuery &query) const
{
    auto event = EventPtr::create();
    event->setidEvent(query.value(0));
    // The race is a new entity made from the key alone; its other fields are not read from this
    // table.
    event->setidRace(Entities::EntityPtr<Race>::create(query.value(1)));
    event->setRowIndex(query.value(2).toLongLong());
    event->setBibNumber(query.value(3).toLongLong());
    // Set without a NULL test, so a NULL reads as 0. The optional columns below are tested first,
    // which keeps an absent value apart from a stored 0.
    event->setTicks(boost::optional<qint64>(query.value(4).toLongLong()));
    if (!query.value(5).isNull())
        event->setTicksAux(boost::optional<qint64>(query.value(5).toLongLong()));
    event->setPhysicalChannel(query.value(6).toLongLong());
    event->setLogicalChannel(query.value(7).toLongLong());
    if (!query.value(8).isNull())
        event->setPenalty(boost::optional<double>(query.value(8).toDouble()));
    if (!query.value(9).isNull())
        event->setRadioSpeed(boost::optional<qint64>(query.value(9).toLongLong()));
    if (!query.value(10).isNull())
        event->setAux(boost::optional<qint64>(query.value(10).toLongLong()));
    event->setFlag(query.value(11).toLongLong());
    if (!query.value(12).isNull())
        event->setDeviceId(boost::optional<qint64>(query.value(12).toLongLong()));
    return event;
}

// Expects a query that has been executed but not yet stepped, since next() moves to the first row.
RawEventsDal::EventList RawEventsDal::readEvents(QSqlQuery &query) const
{
    EventList events;
    while (query.next())
        events.append(readEvent(query));
    return events;
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
