/*
 * Finds a table's root page by asking SQLite, then overwrites that page with plain file access.
 * The query runs on a named connection that is closed and removed before the file is opened for
 * writing. The page number and the page size from the file header together give the offset to
 * write at.
 */
#include "damagedracefile.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace DravoTest {

int rootPageOf(const QString &path, const QString &table)
{
    const QString name = QStringLiteral("DamagedRaceFile");
    int root = 0;
    {
        // The inner block destroys the query and the handle before removeDatabase, which would
        // otherwise warn that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = ?"));
            query.addBindValue(table);
            if (query.exec() && query.next())
                root = query.value(0).toInt();
            query.finish();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return root;
}

bool overwriteRootPage(const QString &path, const QString &table)
{
    const int root = rootPageOf(path, table);
    QFile file(path);
    // 0 means the table was not found; page 1 holds the file header.
    if (root < 2 || !file.open(QIODevice::ReadWrite))
        return false;
    // The page size: the header's big-endian 16-bit value at 16, 1 for 65536.
    const QByteArray header = file.read(100);
    if (header.size() < 100)
        return false;
    const int stored = (uchar(header.at(16)) << 8) | uchar(header.at(17));
    const int pageSize = stored == 1 ? 65536 : stored;
    // Pages count from 1: root 3 with pages of 4096 bytes starts at 8192.
    const qint64 from = qint64(root - 1) * pageSize;
    if (from + pageSize > file.size())
        return false;
    QByteArray garbage(pageSize, Qt::Uninitialized);
    // The bytes depend only on the offset, so the damage is the same on each run.
    for (int i = 0; i < pageSize; ++i)
        garbage[i] = static_cast<char>(((from + i) * 7) & 0xff);
    return file.seek(from) && file.write(garbage) == pageSize;
}

} // namespace DravoTest
