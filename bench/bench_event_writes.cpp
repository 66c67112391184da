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
// Run: build/bench/bench_event_writes [writes per figure, default 1000]

#include "benchrace.h"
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
// the best of three rounds, so that a busy machine disturbs the figure less.
double rowsPerSecond(int count, const std::function<void(int)> &write)
{
    double best = 0;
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
    return best;
}

} // namespace

int main(int argc, char **argv)
{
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
            const double inserted = rowsPerSecond(writes, [&](int i) {
                bindEvent(insert, newId(), size + i);
                insert.exec(db);
            });
            Orm::Query update(updateEventSql);
            const double updated = rowsPerSecond(writes, [&](int i) {
                bindEvent(update, eventIds.at((i * 7919) % size), i + 1);
                update.exec(db);
            });
            // Read before the rounds: the model holds the events it edits.
            std::vector<std::shared_ptr<Dal_QxORM::Events>> edited;
            for (int i = 0; i < 3 * writes; ++i) {
                edited.push_back(std::make_shared<Dal_QxORM::Events>(eventIds.at((i * 104729 + 17) % size)));
                Orm::fetchById(*edited.back());
            }
            const double timeEdits = rowsPerSecond(writes, [&](int i) {
                Dal_QxORM::Events &event = *edited.at(std::size_t(i));
                event.setTicks(event.getTicks() + 10);
                event.setLastModifiedDate(event.getLastModifiedDate() + 1);
                Orm::update(event);
            });
            for (const auto &event : edited)
                Orm::fetchById(*event);
            const double flagEdits = rowsPerSecond(writes, [&](int i) {
                Dal_QxORM::Events &event = *edited.at(std::size_t(i));
                event.setFlag(event.getFlag() ^ 0x8);
                event.setLastModifiedDate(event.getLastModifiedDate() + 1);
                Orm::update(event);
            });
            const QString rankingSet = newId();
            Orm::Query ranking(insertRankingSql);
            const double rankings = rowsPerSecond(writes, [&](int i) {
                ranking.bind(QStringLiteral(":idRanking"), newId())
                    .bind(QStringLiteral(":idRankingSet"), rankingSet)
                    .bind(QStringLiteral(":BibNumber"), i);
                ranking.exec(db);
            });
            Orm::Query bareInsert(QStringLiteral("INSERT INTO BenchBare (id, n) VALUES (:id, :n)"));
            const double bare = rowsPerSecond(writes, [&](int i) {
                bareInsert.bind(QStringLiteral(":id"), newId()).bind(QStringLiteral(":n"), i);
                bareInsert.exec(db);
            });
            std::printf("%-8d %-8s %15.0f %15.0f %13.0f %13.0f %17.0f %14.0f %15.2f %12.2f %15.2f %15.2f\n", size,
                        withIndexes ? "yes" : "dropped", inserted, updated, timeEdits, flagEdits, rankings, bare,
                        rankings / inserted, bare / inserted, bare / timeEdits, bare / flagEdits);
            std::fflush(stdout);
            db = QSqlDatabase();
        }
    }
    Dal_QxORM::closeAllDatabases();
    return 0;
}
