#pragma once
// The baseline of the timing benchmarks: bare single-row inserts, one
// transaction each, into a fresh SQLite file in WAL mode, timed one by one.

#include "syncountingvfs.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <vector>

struct BareInserts
{
    // Nanoseconds per insert.
    std::vector<qint64> latencies;
    // File syncs counted over the inserts (with SyncCountingVfs installed).
    long syncs = 0;
};

// synchronous: SQLite's setting, "NORMAL" or "FULL" (durable).
inline BareInserts bareInserts(const QString &folder, const char *synchronous, int inserts, qint64 ticksStep,
                               const QElapsedTimer &clock)
{
    const QString name = QStringLiteral("bench-baseline-%1").arg(QLatin1String(synchronous));
    const QString path = folder + QStringLiteral("/baseline-%1.db").arg(QLatin1String(synchronous));
    BareInserts result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.open();
        QSqlQuery query(db);
        query.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        query.exec(QStringLiteral("PRAGMA synchronous = %1").arg(QLatin1String(synchronous)));
        query.exec(QStringLiteral("CREATE TABLE Rows(id TEXT PRIMARY KEY, ticks INTEGER, flag INTEGER)"));
        query.prepare(QStringLiteral("INSERT INTO Rows VALUES (:id, :ticks, :flag)"));
        const long before = SyncCountingVfs::syncs();
        for (int i = 0; i < inserts; ++i) {
            const qint64 start = clock.nsecsElapsed();
            query.bindValue(QStringLiteral(":id"), QUuid::createUuid().toString(QUuid::WithoutBraces));
            query.bindValue(QStringLiteral(":ticks"), qint64(i) * ticksStep);
            query.bindValue(QStringLiteral(":flag"), 1);
            query.exec();
            result.latencies.push_back(clock.nsecsElapsed() - start);
        }
        result.syncs = SyncCountingVfs::syncs() - before;
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}
