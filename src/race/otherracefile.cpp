/*
 * Reads one race out of a private copy of another race database and writes its rows into the open
 * race's database. A successful open comes first: it makes the copy and connects m_db to it, and
 * the queries and row copies read through m_db. The key from firstRaceId can then serve as idRace
 * for the other methods. Each copy method pairs m_db as the source with a DbSession as the target
 * and commits as its last step, so an exception on the way skips the commit.
 */
#include "race/otherracefile.h"

#include "dal/qxorm/groupsdal.h"
#include "dal/qxorm/racerowcopy.h"
#include "database/connectionname.h"
#include "database/dbsession.h"
#include "database/dbvalidation.h"
#include "orm/fetch.h"
#include "orm/query.h"
#include "orm/write.h"
#include "ormtables/athletes.h"
#include "ormtables/displayboards.h"
#include "ormtables/groups.h"
#include "ormtables/races.h"

#include <QJsonValue>
#include <QtSql/QSqlError>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QString SQL_SETTINGS = QStringLiteral("SELECT ParameterName, DataValue FROM Settings WHERE idRace=:idRace");

// The rows of one race of a table, in the order its list shows them.
Orm::Query rowsOfRace(const QString &table, const QVariant &idRace, const QStringList &order)
{
    Orm::Query query;
    query.where(table + QStringLiteral(".idRace")).isEqualTo(idRace);
    // Counts and deletes pass an empty order, since the sequence of rows makes no difference to
    // them.
    if (!order.isEmpty())
        query.orderAsc(order);
    return query;
}

template <class OrmClass>
void copyRows(const Orm::Query &query, const QVariant &toRace, const QSqlDatabase &from)
{
    Dal_QxORM::DbSession session;
    Dal_QxORM::RaceRowCopy<OrmClass>::copy(query, toRace, &from, session, {});
    session.commit();
}

} // namespace

// Qt replaces a connection when its name is added again, so each object needs a name of its own.
OtherRaceFile::OtherRaceFile()
    : m_connectionName(Dal_QxORM::uniqueConnectionName(QStringLiteral("OtherRaceFile")))
{
}

OtherRaceFile::~OtherRaceFile()
{
    // m_db stays invalid until open registers the connection, so a file refused earlier leaves
    // nothing to remove. The handle is reset before removeDatabase because Qt counts a live handle
    // as a connection still in use. The members go after this body, so the database is closed
    // before m_folder deletes the copy.
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

bool OtherRaceFile::open(const QString &path)
{
    if (!m_folder.isValid()) {
        m_error = QStringLiteral("no folder for a copy of ") + path;
        return false;
    }
    const QString copy = m_folder.filePath(QStringLiteral("race.hdb"));
    DBValidation validation;
    if (!validation.checkSignatureDatabase(path, copy)) {
        m_error = validation.errorString();
        return false;
    }
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    // Must be set before open to take effect; read-only also keeps SQLite from creating a missing
    // file.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    m_db.setDatabaseName(copy);
    if (!m_db.open()) {
        m_error = m_db.lastError().text();
        return false;
    }
    return true;
}

QVariant OtherRaceFile::firstRaceId()
{
    Orm::Query query;
    query.orderAsc(QStringLiteral("Races.RaceDate"));
    Orm::Collection<QVariant, std::shared_ptr<Dal_QxORM::Races>> races;
    Orm::fetchByQuery(query, races, &m_db);
    return races.empty() ? QVariant() : races.begin()->first;
}

QJsonObject OtherRaceFile::settings(const QVariant &idRace)
{
    Orm::Query query(SQL_SETTINGS);
    query.bind(QStringLiteral(":idRace"), idRace);
    Orm::callQuery(query, &m_db);
    QJsonObject settings;
    // A name that occurs in two rows keeps the value of the later one.
    for (int row = 0; row < query.rowCount(); ++row)
        settings.insert(query.value(row, 0).toString(), query.value(row, 1).toString());
    return settings;
}

bool OtherRaceFile::hasAthletes(const QVariant &idRace)
{
    return Orm::count<Dal_QxORM::Athletes>(rowsOfRace(QStringLiteral("Athletes"), idRace, {}), &m_db) > 0;
}

bool OtherRaceFile::hasGroups(const QVariant &idRace)
{
    return Orm::count<Dal_QxORM::Groups>(rowsOfRace(QStringLiteral("Groups"), idRace, {}), &m_db) > 0;
}

void OtherRaceFile::copyAthletes(const QVariant &idRace, const QVariant &toRace)
{
    copyRows<Dal_QxORM::Athletes>(
        rowsOfRace(QStringLiteral("Athletes"), idRace,
                   {QStringLiteral("Athletes.BibNumber"), QStringLiteral("Athletes.Surname"),
                    QStringLiteral("Athletes.Name")}),
        toRace, m_db);
}

void OtherRaceFile::copyGroups(const QVariant &idRace, const QVariant &toRace)
{
    Dal_QxORM::DbSession session;
    const Orm::Query groups = rowsOfRace(QStringLiteral("Groups"), idRace,
                                         {QStringLiteral("Groups.Run"), QStringLiteral("Groups.GroupIndex")});
    // Does not go through copyRows: the returned pairs are needed to copy each group's ranges, and
    // the commit must wait for them, so groups and ranges are stored together.
    const auto copies = Dal_QxORM::RaceRowCopy<Dal_QxORM::Groups>::copy(groups, toRace, &m_db, session, {});
    for (const auto &item : copies)
        Dal_QxORM::GroupsDal::copyRanges(item.first, item.second, session, &m_db);
    session.commit();
}

void OtherRaceFile::copyDisplayboards(const QVariant &idRace, const QVariant &toRace)
{
    // The other race's configuration replaces the open race's, whole or not at all.
    Dal_QxORM::DbSession session;
    // Filters by toRace and runs before the copy; afterwards the same filter would delete the new
    // rows too.
    Orm::deleteByQuery<Dal_QxORM::Displayboards>(rowsOfRace(QStringLiteral("Displayboards"), toRace, {}));
    Dal_QxORM::RaceRowCopy<Dal_QxORM::Displayboards>::copy(
        rowsOfRace(QStringLiteral("Displayboards"), idRace, {QStringLiteral("Displayboards.RowIndex")}), toRace, &m_db,
        session, {});
    session.commit();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
