/*
 * Tells whether an SQLite file's content changed since a mark, in two stages: a cheap data_version
 * query, then a hash of the rows only if that version moved. Both use one read-only connection
 * kept for the object's life, because data_version values compare only within the same connection.
 * Call mark() before changedSinceMark().
 */
#include "racefilewatch.h"

#include <QCryptographicHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <atomic>

namespace BoardsTest {

namespace {

const QStringList DERIVED_TABLES{QStringLiteral("Rankings"), QStringLiteral("NextTos")};

} // namespace

RaceFileWatch::RaceFileWatch(const QString &path)
{
    static std::atomic<int> watches{0};
    m_connection = QStringLiteral("boards.racefilewatch.%1").arg(++watches);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    db.open();
}

RaceFileWatch::~RaceFileWatch()
{
    // The temporary handle is gone after this statement, so none still refers to the connection
    // when it is removed.
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
}

void RaceFileWatch::mark()
{
    m_markedVersion = dataVersion();
    m_markedContent = contentHash();
}

bool RaceFileWatch::changedSinceMark()
{
    const qint64 version = dataVersion();
    // A failed query or a missing mark counts as changed.
    if (version < 0 || m_markedContent.isEmpty())
        return true;
    if (version == m_markedVersion)
        return false;
    if (contentHash() != m_markedContent)
        return true;
    // The commit left the hashed rows equal, for example by touching only Rankings; taking its
    // version spares the next call the hash.
    m_markedVersion = version;
    return false;
}

qint64 RaceFileWatch::dataVersion() const
{
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.isOpen())
        return -1;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA data_version")) || !query.next())
        return -1;
    return query.value(0).toLongLong();
}

QByteArray RaceFileWatch::contentHash() const
{
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.isOpen())
        return QByteArray();
    QStringList tables;
    QSqlQuery names(db);
    if (!names.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")))
        return QByteArray();
    while (names.next())
        tables << names.value(0).toString();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString &table : qAsConst(tables)) {
        if (DERIVED_TABLES.contains(table))
            continue;
        QSqlQuery rows(db);
        // The name comes from the file's own schema.
        if (!rows.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(table)))
            return QByteArray();
        hash.addData(table.toUtf8());
        while (rows.next()) {
            // Separators keep cell and row borders in the hash: without them "ab", "c" and "a",
            // "bc" would feed the same bytes.
            for (int column = 0; column < rows.record().count(); ++column)
                hash.addData(rows.value(column).toString().toUtf8().append('\x1f'));
            hash.addData("\x1e", 1);
        }
    }
    return hash.result();
}

} // namespace BoardsTest
