#pragma once
// The generic data access of one table over the ORM engine: the nine
// operations of Dal::BaseDal for entity E, table class OrmClass and key type
// Key, on the calling thread's connection to the open race database.
//
// A table's data-access object derives from this template and from its own
// interface (which takes Dal::BaseDal as a virtual base, so both paths meet
// in one sub-object). Its header declares the instantiation extern and its
// .cpp instantiates it, so the template is compiled once per table:
//
//   extern template class BaseDal<Race, EntityList<Race>, QVariant, Races>;
//   class RacesDal : public BaseDal<Race, EntityList<Race>, QVariant, Races>, public Dal::RacesDal
//   {
//   public:
//       void addDefaultOrder(Orm::Query &query) override { query.orderAsc(QStringLiteral("Races.RaceDate")); }
//   };
//
// What a subclass may override: toOrm and toEntity (by default the shared
// EntityConversion of E and OrmClass; an override that only adds something
// calls the base first), addDefaultOrder (the listings' order; none by
// default), prepareQuery (the listing query before the order; nothing by
// default), and any generic operation. What it may call for queries of its
// own: translateSqlError (the error rule below), fetchList, toEntities, and
// copyRaceRows for a copyFromRace.
//
// Error rule: an Orm::SqlError (the database or the engine refused a call) is
// replaced by Exceptions::WenloDataException<E> with the error's text as
// message, the SqlError as cause (std::current_exception) and the entity of
// the call (add, update of one, remove) or null. Every other exception passes
// as it was thrown. Nothing is logged here: the business service logs.
//
// Beyond the plain ORM calls:
// - update and remove of a row that does not exist fail (the engine's "no row"
//   error) instead of reporting success;
// - the list form of update runs in one session (DbSession): any exception,
//   SQL or not, rolls back every row of the call, and a failed commit is
//   reported.
//
// Thread rules: no state; any number of objects, on any thread, each call on
// the calling thread's own connection.

#include "dal/basedal.h"
#include "dal/qxorm/entityconversion.h"
#include "dal/qxorm/racerowcopy.h"
#include "database/dbsession.h"
#include "entities/wenloexception.h"
#include "orm/collection.h"
#include "orm/connection.h"
#include "orm/engineerror.h"
#include "orm/fetch.h"
#include "orm/keylist.h"
#include "orm/query.h"
#include "orm/sqlerror.h"
#include "orm/sqlitehandle.h"
#include "orm/write.h"

#include <QSharedPointer>
#include <QVariant>
#include <QtGlobal>

#include <exception>
#include <limits>
#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

template <class E, class L, class Key, class OrmClass>
class BaseDal : public virtual Dal::BaseDal<E, L, Key>
{
public:
    using Row = std::shared_ptr<OrmClass>;
    // The buffer of fetched rows, keyed by their key, in the query's order.
    using Rows = Orm::Collection<QVariant, Row>;

    ~BaseDal() override = default;

    // The row with this key, with every relation when withRelations is set.
    // A key without a row and a key that is not set (null, empty text, 0)
    // throw, each with its own message: never a null result.
    QSharedPointer<E> getSingle(const Key &key, bool withRelations) override
    {
        return translateSqlError([&] {
            const Row row = std::make_shared<OrmClass>(key);
            if (withRelations)
                Orm::fetchByIdWithAllRelation(*row);
            else
                Orm::fetchById(*row);
            return toEntity(row);
        });
    }

    // Rows (page - 1) * pageSize + 1 to page * pageSize of the default order;
    // with relations too, a page counts rows of this table only.
    L list(int page, int pageSize, bool withRelations) override
    {
        Orm::Query query;
        prepareQuery(query);
        addDefaultOrder(query);
        query.limit(pageSize, startRow(page, pageSize));
        return fetchList(query, withRelations);
    }

    L list(bool withRelations) override
    {
        Orm::Query query;
        prepareQuery(query);
        addDefaultOrder(query);
        return fetchList(query, withRelations);
    }

    // Inserts the entity's own row (a parent counts as its key only) and
    // returns it as a new entity; an auto-increment key comes back in the
    // result only. A null entity runs nothing and gives null.
    QSharedPointer<E> add(QSharedPointer<E> entity) override
    {
        return translateSqlError(
            [&] {
                const Row row = toOrm(entity);
                if (!row)
                    return QSharedPointer<E>();
                Orm::insert(*row);
                return toEntity(row);
            },
            entity);
    }

    // Writes every row of the list in one transaction, in list order; null
    // elements are passed over. The first failure (a refused statement, a row
    // that does not exist, or any other exception) rolls back the whole call.
    void update(L &entities) override
    {
        translateSqlError([&] {
            DbSession session;
            try {
                for (const QSharedPointer<E> &entity : entities) {
                    const Row row = toOrm(entity);
                    if (!row)
                        continue;
                    Orm::update(*row, session);
                    requireChangedRow(*row, session);
                }
                session.commit();
            } catch (...) {
                session.rollback();
                throw;
            }
        });
    }

    // Writes every column of the entity's row and returns it as a new entity;
    // a row that does not exist is an error. A null entity gives null.
    QSharedPointer<E> update(QSharedPointer<E> entity) override
    {
        return translateSqlError(
            [&] {
                const Row row = toOrm(entity);
                if (!row)
                    return QSharedPointer<E>();
                Orm::update(*row);
                requireChangedRow(*row, Orm::Connection());
                return toEntity(row);
            },
            entity);
    }

    // Deletes the entity's row by its key (the schema's cascades follow) and
    // returns the entity's values as a new entity; a row that does not exist
    // is an error. A null entity gives null.
    QSharedPointer<E> remove(QSharedPointer<E> entity) override
    {
        return translateSqlError(
            [&] {
                const Row row = toOrm(entity);
                if (!row)
                    return QSharedPointer<E>();
                Orm::deleteById(*row);
                requireChangedRow(*row, Orm::Connection());
                return toEntity(row);
            },
            entity);
    }

    // Deletes every row of the table, of every race; the schema's cascades
    // follow, and a row still referenced where the schema forbids it makes
    // the whole statement fail.
    void clear() override
    {
        translateSqlError([] { Orm::deleteAll<OrmClass>(); });
    }

    virtual std::shared_ptr<OrmClass> toOrm(QSharedPointer<E> entity)
    {
        return EntityConversion<E, OrmClass>::toOrm(entity);
    }

    virtual QSharedPointer<E> toEntity(std::shared_ptr<OrmClass> row)
    {
        return EntityConversion<E, OrmClass>::toEntity(row);
    }

    // The order of the listings; none here.
    virtual void addDefaultOrder(Orm::Query &query) { Q_UNUSED(query) }

    // Called on a listing query before addDefaultOrder; nothing here.
    virtual void prepareQuery(Orm::Query &query) { Q_UNUSED(query) }

protected:
    // Runs work under the error rule: an Orm::SqlError leaving it is thrown
    // again as WenloDataException<E> naming entity (null for none).
    template <class Work>
    static auto translateSqlError(Work &&work, const QSharedPointer<E> &entity = QSharedPointer<E>())
        -> decltype(work())
    {
        try {
            return work();
        } catch (const Orm::SqlError &error) {
            throw Exceptions::WenloDataException<E>(error.get().text(), std::current_exception(), entity);
        }
    }

    // The rows the query selects, with every relation or none, converted in
    // the query's order; under the error rule.
    L fetchList(const Orm::Query &query, bool withRelations)
    {
        return translateSqlError([&] {
            Rows rows;
            if (withRelations)
                Orm::fetchByQueryWithAllRelation(query, rows);
            else
                Orm::fetchByQuery(query, rows);
            return toEntities(rows);
        });
    }

    // Every row whose column idRaceColumn names fromRace, in the default
    // order, again in toRace under new keys (RaceRowCopy), in one
    // transaction; under the error rule. A member template, so that it is
    // compiled only for the tables that belong to a race.
    template <class Row = OrmClass>
    void copyRaceRows(const QString &idRaceColumn, const QVariant &fromRace, const QVariant &toRace)
    {
        translateSqlError([&] {
            Orm::Query query;
            query.where(idRaceColumn).isEqualTo(fromRace);
            addDefaultOrder(query);
            DbSession session;
            RaceRowCopy<Row>::copy(query, toRace, session);
            session.commit();
        });
    }

    L toEntities(const Rows &rows)
    {
        L result;
        result.reserve(rows.size());
        for (const auto &item : rows)
            result.append(toEntity(item.second));
        return result;
    }

    // The statement just run on the connection changed no row: the key named
    // none.
    static void requireChangedRow(const OrmClass &row, Orm::Connection on)
    {
        on.run([&row](const QSqlDatabase &db) {
            if (Orm::lastStatementChanges(db) == 0) {
                const Orm::Table<OrmClass> &table = Orm::Table<OrmClass>::instance();
                throw Orm::EngineError::noRow(table.name(), Orm::KeyList::text(table.keyOf(row)));
            }
        });
    }

private:
    static int startRow(int page, int pageSize)
    {
        const qint64 start = (static_cast<qint64>(page) - 1) * pageSize;
        return static_cast<int>(qBound<qint64>(std::numeric_limits<int>::min(), start, std::numeric_limits<int>::max()));
    }
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
