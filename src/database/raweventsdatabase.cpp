#include "raweventsdatabase.h"

#include "connectionname.h"
#include "databasefiles.h"
#include "databaselogging.h"
#include "entities/event.h"
#include "entities/wenloexception.h"
#include "orm/walcheckpoint.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QStringList>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#include <utility>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

using Entities::Event;
using DataException = Exceptions::WenloDataException<Event>;

namespace {

// Thrown inside the opening when the file is damaged or not ours.
struct DamagedDatabase
{
    QString reason;
};

bool isDamage(const QSqlError &error)
{
    // SQLITE_CORRUPT and SQLITE_NOTADB, with or without an extended code.
    const int code = error.nativeErrorCode().toInt() & 0xff;
    return code == 11 || code == 26;
}

[[noreturn]] void fail(const QSqlError &error)
{
    if (isDamage(error))
        throw DamagedDatabase{error.text()};
    throw DataException(error, {});
}

QVariant scalar(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(sql) || !query.next())
        fail(query.lastError());
    return query.value(0);
}

void exec(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        fail(query.lastError());
}

} // namespace

RawEventsDatabase::RawEventsDatabase(const QString &path, const QString &scriptPath)
    : m_path(path)
    , m_scriptPath(scriptPath)
    , m_connectionName(uniqueConnectionName(path))
{
    if (m_path.isEmpty())
        throw DataException(QObject::tr("No raw-events database: DATABASE_NAME_RAW_EVENTS is not set"), nullptr, {});
    try {
        open();
        return;
    } catch (const DamagedDatabase &damage) {
        closeConnection();
        const QString aside = moveAside();
        if (aside.isEmpty()) {
            throw DataException(QObject::tr("The raw-events database %1 is damaged (%2) and cannot be moved aside")
                                    .arg(m_path, damage.reason),
                                nullptr, {});
        }
        qCCritical(lcDatabase, "The raw-events database %s is damaged (%s): moved to %s, starting a new one",
                   qUtf8Printable(m_path), qUtf8Printable(damage.reason), qUtf8Printable(aside));
    } catch (...) {
        closeConnection();
        throw;
    }
    try {
        open();
    } catch (const DamagedDatabase &damage) {
        closeConnection();
        throw DataException(damage.reason, nullptr, {});
    } catch (...) {
        closeConnection();
        throw;
    }
}

RawEventsDatabase::~RawEventsDatabase()
{
    closeConnection();
}

void RawEventsDatabase::open()
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(m_path);
    if (!m_db.open())
        fail(m_db.lastError());

    // Asked of SQLite itself: QSqlDatabase::tables() hides errors, and a
    // damaged file must not be taken for a new one.
    const int tables = scalar(m_db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                                   "AND substr(name, 1, 7) <> 'sqlite_'")).toInt();
    if (tables == 0) {
        try {
            bootstrap();
        } catch (const DataException &) {
            // Two stores that open a new file at once both find it empty;
            // the one that builds it second fails on the table the first made.
            QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
            if (scalar(m_db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'RawEvents'")).toInt() != 1)
                throw;
        }
    } else {
        if (scalar(m_db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'RawEvents'")).toInt() != 1)
            throw DamagedDatabase{QObject::tr("it holds no RawEvents table")};
        const QString check = scalar(m_db, QStringLiteral("PRAGMA quick_check")).toString();
        if (check != QLatin1String("ok"))
            throw DamagedDatabase{check};
    }
    exec(m_db, QStringLiteral("PRAGMA journal_mode = WAL;"));
    exec(m_db, QStringLiteral("PRAGMA synchronous = NORMAL;"));
    // The intake commits every input: a checkpoint in one of its commits
    // held up every input behind it.
    m_checkpointFile = Orm::checkpointInBackground(m_db);
}

void RawEventsDatabase::bootstrap()
{
    qCInfo(lcDatabase, "Bootstrap DB %s", m_path.toUtf8().constData());
    QFile file(m_scriptPath);
    // Without its table the store would fail every input it is given.
    if (!file.open(QIODevice::ReadOnly))
        throw DataException(QObject::tr("Cannot read the raw-events script %1: %2").arg(m_scriptPath, file.errorString()), nullptr, {});
    const QString script = QString::fromUtf8(file.readAll());

    // Statements end at ";"; inside a statement "^" stands for ";".
    const QStringList pieces = script.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    for (QString piece : pieces) {
        if (piece.trimmed().isEmpty())
            continue;
        piece.replace(QLatin1Char('^'), QLatin1Char(';'));
        QSqlQuery query(m_db);
        if (!query.exec(piece))
            throw DataException(query.lastError(), {});
        query.finish();
    }
}

void RawEventsDatabase::closeConnection()
{
    if (!m_db.isValid())
        return;
    // The last store of the file to close still writes the whole log back.
    Orm::leaveBackgroundCheckpoints(std::exchange(m_checkpointFile, QString()));
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

QString RawEventsDatabase::moveAside() const
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString aside = m_path + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; anyDatabaseFileExists(aside); ++n)
        aside = m_path + QStringLiteral(".damaged-") + stamp + QLatin1Char('-') + QString::number(n);

    const QStringList from = databaseFileSet(m_path);
    const QStringList to = databaseFileSet(aside);
    if (QFileInfo::exists(from.first()) && !QFile::rename(from.first(), to.first()))
        return QString();
    // A companion left behind would be replayed into the new database.
    for (int i = 1; i < from.size(); ++i) {
        if (QFileInfo::exists(from.at(i)) && !QFile::rename(from.at(i), to.at(i)) && !QFile::remove(from.at(i)))
            return QString();
    }
    return aside;
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
