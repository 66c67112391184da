// Cost of writing one timing event (insert, then an update of every column)
// with the change-log and history rows its triggers add, on race files that
// already hold 1k, 10k and 50k events, beside two durable inserts without
// triggers in the same run, as ratios: a ranking row (Rankings, with its
// indexes) and a bare row (a table of a text key and a number). Each file is
// measured twice: as every opening leaves it, with the timing indexes
// (raceindexes.h), and with them dropped, so their cost shows. Each write is
// its own unit of work (one DbSession, one commit), as a program worker
// stores an event; each figure is the best of three rounds.
//
// The edits go through the engine's update (Orm::update, the road of the
// events' data-access object) on an event read before: "time edit" changes
// its ticks, "flag edit" its flag (an annulment), each with the time stamp
// of the change, as the events model writes them. "update" is a statement
// that sets every column, for comparison.
//
// Below each row, the pages each write puts in the write-ahead log (the
// bytes the bench thread writes there, per write, in 4 kB pages): the
// figure a commit's cost follows, and one the machine's load does not move.
// Its ratios are the same comparisons as the rates', as pages: how many
// times the baseline's pages the event's write puts there.
//
// Run: build/bench/bench_event_writes [writes per figure, default 1000]

#include "benchrace.h"
#include "wrappingvfs.h"
#include "database/databasepool.h"
#include "database/dbsession.h"
#include "database/raceindexes.h"
#include "orm/database.h"
#include "orm/fetch.h"
#include "orm/query.h"
#include "orm/write.h"
#include "ormtables/events.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace Wenlo::Vek3;

namespace {

const QString raceId = QStringLiteral("11111111-1111-4111-8111-111111111111");

const QString insertEventSql = QStringLiteral(
    "INSERT INTO Events (idEvent, idRace, RowIndex, BibNumber, Run, Ticks, TicksAux, PhysicalChannel, LogicalChannel, Penalty, "
    "RadioSpeed, Aux, Flag, TimeCorrection, Extra, Aux2, DeviceId, LastModifiedDate) VALUES (:idEvent, :idRace, :RowIndex, "
    ":BibNumber, :Run, :Ticks, NULL, 1, 0, NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL, :LastModifiedDate)");

const QString updateEventSql = QStringLiteral(
    "UPDATE Events SET idRace = :idRace, RowIndex = :RowIndex, BibNumber = :BibNumber, Run = :Run, Ticks = :Ticks, "
    "TicksAux = NULL, PhysicalChannel = 1, LogicalChannel = 0, Penalty = NULL, RadioSpeed = NULL, Aux = NULL, Flag = 0, "
    "TimeCorrection = NULL, Extra = NULL, Aux2 = NULL, DeviceId = NULL, LastModifiedDate = :LastModifiedDate "
    "WHERE idEvent = :idEvent");

const QString insertRankingSql = QStringLiteral(
    "INSERT INTO Rankings (idRanking, idRankingSet, BibNumber, Run, LogicalChannel) VALUES (:idRanking, :idRankingSet, :BibNumber, 1, 0)");

// Counts the bytes the calling thread writes to write-ahead logs.
struct WalBytes
{
    static bool watches(const char *path) { return std::strstr(path, "-wal") != nullptr; }
    static int write(sqlite3_file *real, bool watched, const void *data, int amount, sqlite3_int64 offset)
    {
        if (watched)
            written() += amount;
        return real->pMethods->xWrite(real, data, amount, offset);
    }
    static int sync(sqlite3_file *real, bool, bool, int flags) { return real->pMethods->xSync(real, flags); }
    static long long &written()
    {
        thread_local long long bytes = 0;
        return bytes;
    }
};

// A log frame: a page and its header.
constexpr double WAL_FRAME_BYTES = 4096 + 24;

struct Figure
{
    double rowsPerSecond = 0;
    double walPagesPerWrite = 0;
};

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void bindEvent(Orm::Query &query, const QString &id, int n)
{
    query.bind(QStringLiteral(":idEvent"), id)
        .bind(QStringLiteral(":idRace"), raceId)
        .bind(QStringLiteral(":RowIndex"), n)
        .bind(QStringLiteral(":BibNumber"), n % 500 + 1)
        .bind(QStringLiteral(":Run"), 1)
        .bind(QStringLiteral(":Ticks"), qint64(n) * 5000)
        .bind(QStringLiteral(":LastModifiedDate"), qint64(n));
}

// Rows per second of `count` units of work, each running write(i) alone:
// the best of three rounds, so that a busy machine disturbs the figure less;
// and the log pages per unit over the three.
Figure measure(int count, const std::function<void(int)> &write)
{
    double best = 0;
    const long long walBefore = WalBytes::written();
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int i = round * count; i < (round + 1) * count; ++i) {
            Dal_QxORM::DbSession session;
            write(i);
            session.commit();
        }
        best = std::max(best, count * 1e9 / double(timer.nsecsElapsed()));
    }
    return Figure{best, double(WalBytes::written() - walBefore) / WAL_FRAME_BYTES / (3.0 * count)};
}

} // namespace

int main(int argc, char **argv)
{
    WalBytes::written() = 0;
    WrappingVfs<WalBytes>::install("dravo-wal-bytes");
    QCoreApplication app(argc, argv);
    const int writes = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;
    QTemporaryDir dir;
    app.setProperty("DATABASE_TRACE", false);

    std::printf("%-8s %-8s %15s %15s %13s %13s %17s %14s %15s %12s %15s %15s\n", "events", "indexes", "event insert/s",
                "event update/s", "time edit/s", "flag edit/s", "ranking insert/s", "bare insert/s", "ranking/event",
                "bare/event", "bare/time edit", "bare/flag edit");
    for (const int size : {1000, 10000, 50000}) {
        for (const bool withIndexes : {true, false}) {
            Dal_QxORM::closeAllDatabases();
            app.setProperty("DATABASE_NAME", dir.filePath(QStringLiteral("HalvoDB_bench_%1_%2.hdb").arg(size).arg(withIndexes)));
            Dal_QxORM::openPool();
            QSqlDatabase db = Orm::Database::instance().database();

            QStringList eventIds;
            {
                Dal_QxORM::DbSession fill;
                if (!withIndexes) {
                    Orm::Query drop;
                    for (const Dal_QxORM::RaceIndex &index : Dal_QxORM::raceIndexes()) {
                        drop.setSql(QStringLiteral("DROP INDEX [%1]").arg(index.name));
                        fill.callQuery(drop);
                    }
                }
                Orm::Query bareTable(QStringLiteral("CREATE TABLE BenchBare (id TEXT NOT NULL PRIMARY KEY, n INTEGER NOT NULL)"));
                fill.callQuery(bareTable);
                insertBenchRace(fill, raceId);
                Orm::Query insert(insertEventSql);
                for (int n = 0; n < size; ++n) {
                    eventIds.append(newId());
                    bindEvent(insert, eventIds.last(), n);
                    fill.callQuery(insert);
                }
                fill.commit();
            }

            Orm::Query insert(insertEventSql);
            const Figure inserted = measure(writes, [&](int i) {
                bindEvent(insert, newId(), size + i);
                insert.exec(db);
            });
            Orm::Query update(updateEventSql);
            const Figure updated = measure(writes, [&](int i) {
                bindEvent(update, eventIds.at((i * 7919) % size), i + 1);
                update.exec(db);
            });
            // Read before the rounds: the model holds the events it edits.
            std::vector<std::shared_ptr<Dal_QxORM::Events>> edited;
            for (int i = 0; i < 3 * writes; ++i) {
                edited.push_back(std::make_shared<Dal_QxORM::Events>(eventIds.at((i * 104729 + 17) % size)));
                Orm::fetchById(*edited.back());
            }
            const Figure timeEdits = measure(writes, [&](int i) {
                Dal_QxORM::Events &event = *edited.at(std::size_t(i));
                event.setTicks(event.getTicks() + 10);
                event.setLastModifiedDate(event.getLastModifiedDate() + 1);
                Orm::update(event);
            });
            for (const auto &event : edited)
                Orm::fetchById(*event);
            const Figure flagEdits = measure(writes, [&](int i) {
                Dal_QxORM::Events &event = *edited.at(std::size_t(i));
                event.setFlag(event.getFlag() ^ 0x8);
                event.setLastModifiedDate(event.getLastModifiedDate() + 1);
                Orm::update(event);
            });
            const QString rankingSet = newId();
            Orm::Query ranking(insertRankingSql);
            const Figure rankings = measure(writes, [&](int i) {
                ranking.bind(QStringLiteral(":idRanking"), newId())
                    .bind(QStringLiteral(":idRankingSet"), rankingSet)
                    .bind(QStringLiteral(":BibNumber"), i);
                ranking.exec(db);
            });
            Orm::Query bareInsert(QStringLiteral("INSERT INTO BenchBare (id, n) VALUES (:id, :n)"));
            const Figure bare = measure(writes, [&](int i) {
                bareInsert.bind(QStringLiteral(":id"), newId()).bind(QStringLiteral(":n"), i);
                bareInsert.exec(db);
            });
            std::printf("%-8d %-8s %15.0f %15.0f %13.0f %13.0f %17.0f %14.0f %15.2f %12.2f %15.2f %15.2f\n", size,
                        withIndexes ? "yes" : "dropped", inserted.rowsPerSecond, updated.rowsPerSecond,
                        timeEdits.rowsPerSecond, flagEdits.rowsPerSecond, rankings.rowsPerSecond, bare.rowsPerSecond,
                        rankings.rowsPerSecond / inserted.rowsPerSecond, bare.rowsPerSecond / inserted.rowsPerSecond,
                        bare.rowsPerSecond / timeEdits.rowsPerSecond, bare.rowsPerSecond / flagEdits.rowsPerSecond);
            std::printf("%-8s %-8s %15.1f %15.1f %13.1f %13.1f %17.1f %14.1f %15.2f %12.2f %15.2f %15.2f   (log pages per write)\n",
                        "", "", inserted.walPagesPerWrite, updated.walPagesPerWrite, timeEdits.walPagesPerWrite,
                        flagEdits.walPagesPerWrite, rankings.walPagesPerWrite, bare.walPagesPerWrite,
                        inserted.walPagesPerWrite / rankings.walPagesPerWrite, inserted.walPagesPerWrite / bare.walPagesPerWrite,
                        timeEdits.walPagesPerWrite / bare.walPagesPerWrite, flagEdits.walPagesPerWrite / bare.walPagesPerWrite);
            std::fflush(stdout);
            db = QSqlDatabase();
        }
    }
    Dal_QxORM::closeAllDatabases();
    return 0;
}
