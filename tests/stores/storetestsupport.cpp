/*
 * Builds race files for tests, opens them from outside and records log output. Whole files come
 * either from a bootstrap script run over a plain connection, or from the race pool, whose result
 * is kept in a per-process cache and copied. The pool path works through application properties
 * and closes all databases around its work, so it disturbs a pool a test has open. Failures of
 * SQL, copying or writing surface as std::runtime_error. Connection numbering and the captured log
 * are process-wide state.
 */
#include "storetestsupport.h"

#include "database/bootstrapscript.h"
#include "database/databasefiles.h"
#include "database/databasepool.h"
#include "database/schemaupgrades.h"
#include "entities/globalconstants.h"
#include "orm/query.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QPair>
#include <QTemporaryDir>
#include <QVector>
#include <QUuid>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#include <stdexcept>

namespace StoreTest {

using namespace Wenlo::Vek3;

namespace {

// Counts up and is not reset, so a connection name is not used twice in a process.
int serial = 0;

QtMessageHandler previousHandler = nullptr;
// Guards captured, because Qt may call a message handler from whichever thread logs.
QMutex capturedMutex;
QVector<QPair<QtMsgType, QString>> captured;

// The lock covers only the append; the earlier handler runs after its release, so a slow one does
// not hold up count().
void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker lock(&capturedMutex);
        captured.append({type, message});
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

// Variants left unset in the header are bound as NULL, so a default RaceHeader stores NULL for
// Category, Sex, RaceDate and Place.
void insertRace(const QSqlDatabase &db, const RaceHeader &race)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO Races (idRace, idConfiguration, Category, RaceName, Sex, RaceDate, Place) "
                                 "VALUES (:idRace, :idConfiguration, :Category, :RaceName, :Sex, :RaceDate, :Place)"));
    query.bindValue(QStringLiteral(":idRace"), race.idRace);
    query.bindValue(QStringLiteral(":idConfiguration"), race.idConfiguration);
    query.bindValue(QStringLiteral(":Category"), race.category);
    query.bindValue(QStringLiteral(":RaceName"), race.raceName);
    query.bindValue(QStringLiteral(":Sex"), race.sex);
    query.bindValue(QStringLiteral(":RaceDate"), race.raceDate);
    query.bindValue(QStringLiteral(":Place"), race.place);
    if (!query.exec())
        throw std::runtime_error(query.lastError().text().toStdString());
}

} // namespace

void useDataDirectory(const QString &dir)
{
    qApp->setProperty("DATABASE_DIRECTORY", dir);
    qApp->setProperty("DB_DIR", dir);
    qApp->setProperty("DATABASE_NAME_RAW_EVENTS", dir + QStringLiteral("/RawEventsDB.db"));
    // An invalid QVariant removes a dynamic property instead of storing an empty value.
    qApp->setProperty("DATABASE_NAME", QVariant());
    qApp->setProperty("DATABASE_TRACE", false);
}

void createRaceFile(const QString &path, const QVector<RaceHeader> &races)
{
    PlainConnection connection(path);
    QSqlDatabase db = connection.db();
    Dal_QxORM::BootstrapScript::run(db, DEFAULT_DATABASE_SCRIPT);
    for (const RaceHeader &race : races)
        insertRace(db, race);
}

namespace {

// Built through the race pool, as createCurrentRaceFile promises.
void buildCurrentRaceFile(const QString &path, const QString &raceName, Schema schema)
{
    Dal_QxORM::closeAllDatabases();
    // The oldest schema must be in the file, and this connection gone, before openPool() meets it.
    // For Schema::New the pool starts from a path where nothing was prepared.
    if (schema == Schema::Upgraded) {
        PlainConnection connection(path);
        QSqlDatabase db = connection.db();
        Dal_QxORM::BootstrapScript::run(db, QString::fromLatin1(Dal_QxORM::OLDEST_SCHEMA_SCRIPT));
    }
    qApp->setProperty("DATABASE_NAME", path);
    Dal_QxORM::openPool();
    {
        // The scope ends this connection before the databases are closed, so none of this
        // function's handles keeps the file open.
        PlainConnection connection(path);
        RaceHeader race;
        race.idRace = QUuid::createUuid().toString(QUuid::WithoutBraces);
        race.raceName = raceName;
        insertRace(connection.db(), race);
    }
    Dal_QxORM::closeAllDatabases();
    qApp->setProperty("DATABASE_NAME", QVariant());
}

} // namespace

void createCurrentRaceFile(const QString &path, const QString &raceName, Schema schema)
{
    // Each name and schema is built once per process; the files after are
    // copies of it (the same race under the same key).
    static const QTemporaryDir built;
    static QHash<QString, QString> builtFiles;
    const QString key = QStringLiteral("%1-%2").arg(int(schema)).arg(raceName);
    if (!builtFiles.contains(key)) {
        // Numbered by the entries so far: the first file is built-0.hdb, the next built-1.hdb. The
        // race name stays out of the file name, so it may hold characters a path cannot.
        const QString file = built.filePath(QStringLiteral("built-%1.hdb").arg(builtFiles.size()));
        buildCurrentRaceFile(file, raceName, schema);
        // Only this one file is copied later, so content still held in a companion would be
        // missing from the copies. The check comes before the insert, so a file that fails it is
        // not cached.
        if (Dal_QxORM::anyCompanionExists(file))
            throw std::runtime_error(QStringLiteral("%1 was left open").arg(file).toStdString());
        builtFiles.insert(key, file);
    }
    Dal_QxORM::closeAllDatabases();
    // QFile::copy does not overwrite: a file already at path ends in the throw.
    if (!QFile::copy(builtFiles.value(key), path))
        throw std::runtime_error(QStringLiteral("no copy of a race file at %1").arg(path).toStdString());
}

void rewriteTableSql(const QString &path, const QString &table, const QString &from, const QString &to)
{
    PlainConnection connection(path);
    // An unknown table yields no row and thus an empty text, which fails the check for a non-empty
    // from.
    const QString sql = connection.column(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {table})
                            .value(0)
                            .toString();
    if (!sql.contains(from))
        throw std::runtime_error(QStringLiteral("%1 is not in the CREATE text of %2").arg(from, table).toStdString());
    connection.exec(QStringLiteral("PRAGMA writable_schema = ON"));
    connection.exec(QStringLiteral("UPDATE sqlite_master SET sql = ? WHERE type = 'table' AND name = ?"),
                    {QString(sql).replace(from, to), table});
    connection.exec(QStringLiteral("PRAGMA writable_schema = OFF"));
}

PlainConnection::PlainConnection(const QString &path)
    : m_name(QStringLiteral("storetest.%1").arg(++serial))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(path);
    if (!db.open())
        throw std::runtime_error(db.lastError().text().toStdString());
}

PlainConnection::~PlainConnection()
{
    {
        // The handle must be out of scope before removeDatabase(), or Qt warns that the connection
        // is still in use. The same holds for copies callers got from db(): declare them after the
        // PlainConnection so they go first.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase PlainConnection::db() const
{
    return QSqlDatabase::database(m_name, false);
}

// Returns the first column of each row; a statement without rows gives an empty list.
QVariantList PlainConnection::column(const QString &sql, const QVariantList &binds) const
{
    QSqlQuery query(db());
    query.prepare(sql);
    for (int i = 0; i < binds.size(); ++i)
        query.bindValue(i, binds.at(i));
    if (!query.exec())
        throw std::runtime_error((sql + QLatin1Char(' ') + query.lastError().text()).toStdString());
    QVariantList values;
    while (query.next())
        values.append(query.value(0));
    return values;
}

void PlainConnection::exec(const QString &sql, const QVariantList &binds) const
{
    column(sql, binds);
}

QStringList connectionsStartingWith(const QString &prefix)
{
    QStringList names;
    for (const QString &name : QSqlDatabase::connectionNames()) {
        if (name.startsWith(prefix))
            names.append(name);
    }
    return names;
}

LogCapture::LogCapture()
{
    QMutexLocker lock(&capturedMutex);
    captured.clear();
    // Installed under the lock, so a message arriving at once from another thread waits in
    // captureMessage until previousHandler is set. A second capture alive at the same time would
    // store captureMessage as its own predecessor and recurse without end.
    previousHandler = qInstallMessageHandler(captureMessage);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(previousHandler);
    QMutexLocker lock(&capturedMutex);
    captured.clear();
}

// The type must match exactly and the fragment is case-sensitive; an empty fragment counts every
// message of the type.
int LogCapture::count(QtMsgType type, const QString &fragment) const
{
    QMutexLocker lock(&capturedMutex);
    int n = 0;
    for (const auto &message : qAsConst(captured)) {
        if (message.first == type && message.second.contains(fragment))
            ++n;
    }
    return n;
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error(("cannot write " + path).toStdString());
}

} // namespace StoreTest
