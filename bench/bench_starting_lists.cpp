// Cost of the starting lists and athletes of an open race of 5k athletes,
// 5k starting-list rows (run 1, a planned start time each) and 5k start
// events (one per bib, every second one annulled, so 2.5k bibs are still to
// start):
// - the refresh of "StartingListModel" (every row; on an unchanged file,
//   after a write to one athlete, and after a timing event written, as in a
//   live race) and of "NextStartingListModel" (run 1, not started), and the
//   reads a refresh makes (the rows, the next automatic start, and the
//   athlete index, read only when an athlete changed since the last load);
// - insertAutoStart of 5k rows (run 2), and insert at row 0 of run 1, 1k
//   times (each moves every row of the run one place down);
// - getNameByBibNumber.
// Each beside a baseline of the same rows in the same run: a plain SELECT of
// the rows (the refreshes), a plain INSERT of the same rows one statement
// each (insertAutoStart), one transaction of a set-based UPDATE and an INSERT
// (insert), a plain SELECT of the athlete's row by bib (getNameByBibNumber).
// The query plans of the reads follow the figures.
//
// Run: build/bench/bench_starting_lists [inserts at row 0, default 1000]

#include "benchplan.h"
#include "benchrace.h"
#include "benchtiming.h"

#include "biz/athletesbiz.h"
#include "biz/startinglistsbiz.h"
#include "dal/qxorm/rowkey.h"
#include "database/databasepool.h"
#include "database/dbsession.h"
#include "entities/race.h"
#include "models/athleteslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "orm/query.h"
#include "orm/write.h"
#include "race/runningrace.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>

using namespace Wenlo::Vek3;

namespace {

constexpr int SIZE = 5000;

QString key()
{
    return Dal_QxORM::RowKey::create();
}

void run(Dal_QxORM::DbSession &session, Orm::Query &query)
{
    session.callQuery(query);
}

QVariant seedRace()
{
    const QString idRace = key();
    Dal_QxORM::DbSession session;
    insertBenchRace(session, idRace);
    Orm::Query athlete(QStringLiteral("INSERT INTO Athletes (idAthlete, idRace, BibNumber, Surname, Name, Nation, Club) "
                                      "VALUES (:id, :race, :bib, :surname, :name, 'ITA', 'Club')"));
    Orm::Query row(QStringLiteral("INSERT INTO StartingLists (idStartingList, idRace, BibNumber, Run, RowIndex, StartTime) "
                                  "VALUES (:id, :race, :bib, 1, :row, :start)"));
    Orm::Query start(QStringLiteral(
        "INSERT INTO Events (idEvent, idRace, RowIndex, BibNumber, Run, Ticks, PhysicalChannel, LogicalChannel, Flag, "
        "LastModifiedDate) VALUES (:id, :race, :row, :bib, 1, :ticks, 1, 0, :flag, 0)"));
    const QDateTime first(QDate(2024, 6, 12), QTime(10, 0));
    for (int bib = 1; bib <= SIZE; ++bib) {
        athlete.bind(QStringLiteral(":id"), key())
            .bind(QStringLiteral(":race"), idRace)
            .bind(QStringLiteral(":bib"), bib)
            .bind(QStringLiteral(":surname"), QStringLiteral("Surname %1").arg(bib))
            .bind(QStringLiteral(":name"), QStringLiteral("name %1").arg(bib));
        run(session, athlete);
        row.bind(QStringLiteral(":id"), key())
            .bind(QStringLiteral(":race"), idRace)
            .bind(QStringLiteral(":bib"), bib)
            .bind(QStringLiteral(":row"), bib)
            .bind(QStringLiteral(":start"), first.addSecs(30 * bib).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
        run(session, row);
        start.bind(QStringLiteral(":id"), key())
            .bind(QStringLiteral(":race"), idRace)
            .bind(QStringLiteral(":row"), bib)
            .bind(QStringLiteral(":bib"), bib)
            .bind(QStringLiteral(":ticks"), qint64(bib) * 1500000)
            .bind(QStringLiteral(":flag"), bib % 2 == 0 ? 32 : 0);
        run(session, start);
    }
    session.commit();
    return idRace;
}

// Every column of the race's starting-list rows, in the list order.
void plainSelectRows(const QVariant &idRace, const QString &condition = QString())
{
    Orm::Query query(QStringLiteral("SELECT * FROM StartingLists WHERE idRace = :race") + condition
                     + QStringLiteral(" ORDER BY Run, Heat, Lane, RowIndex"));
    query.bind(QStringLiteral(":race"), idRace);
    Orm::callQuery(query);
}

void plainSelectAthletes(const QVariant &idRace)
{
    Orm::Query query(QStringLiteral("SELECT * FROM Athletes WHERE idRace = :race ORDER BY BibNumber, Surname, Name"));
    query.bind(QStringLiteral(":race"), idRace);
    Orm::callQuery(query);
}

// A change to one athlete, as an operator's edit during a race makes.
void writeOneAthlete(const QVariant &idRace, int bib)
{
    Orm::Query query(QStringLiteral("UPDATE Athletes SET Notes = :notes WHERE idRace = :race AND BibNumber = :bib"));
    query.bind(QStringLiteral(":notes"), QStringLiteral("edited %1").arg(bib))
        .bind(QStringLiteral(":race"), idRace)
        .bind(QStringLiteral(":bib"), bib);
    Orm::callQuery(query);
}

// A timing event of a bib past the list, as the intake stores one.
void writeOneEvent(const QVariant &idRace, int sequence)
{
    Orm::Query query(QStringLiteral(
        "INSERT INTO Events (idEvent, idRace, RowIndex, BibNumber, Run, Ticks, PhysicalChannel, LogicalChannel, Flag, "
        "LastModifiedDate) VALUES (:id, :race, :row, :bib, 1, :ticks, 2, 1, 0, 0)"));
    query.bind(QStringLiteral(":id"), key())
        .bind(QStringLiteral(":race"), idRace)
        .bind(QStringLiteral(":row"), SIZE + sequence)
        .bind(QStringLiteral(":bib"), SIZE + sequence)
        .bind(QStringLiteral(":ticks"), qint64(SIZE + sequence) * 1500000);
    Orm::callQuery(query);
}

// The shortest of `runs` timings of work, each after an untimed prepare.
double bestAfter(int runs, const std::function<void()> &prepare, const std::function<void()> &work)
{
    double best = -1;
    for (int i = 0; i < runs; ++i) {
        prepare();
        const double ms = BenchTiming::msPerCall(1, work);
        if (best < 0 || ms < best)
            best = ms;
    }
    return best;
}

void printFigure(const char *name, int rows, double ms, double baseline)
{
    std::printf("%-52s %7d %12.3f %10.1f\n", name, rows, ms, ms / baseline);
    std::fflush(stdout);
}

void printBaseline(const char *name, int rows, double ms)
{
    std::printf("%-52s %7d %12.3f %10s\n", name, rows, ms, "1.0");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QGuiApplication app(argc, argv);
    const int inserts = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;
    const int calls = 5;
    app.setProperty("DATABASE_TRACE", false);
    app.setProperty("DATABASE_NAME", home.filePath(QStringLiteral("HalvoDB_bench.hdb")));
    Dal_QxORM::openPool();
    const QVariant idRace = seedRace();

    UI::RunningRace race(nullptr, Entities::EntityPtr<Entities::Race>::create(idRace), false);
    UI::StartingListsListModelEx all(&race, false);
    UI::StartingListsListModelEx notStarted(&race, 1u, true);
    UI::AthletesListModelEx athletes(&race);
    Biz::StartingListsBiz service;

    std::printf("%-52s %7s %12s %10s\n", "figure", "rows", "ms/call", "x baseline");

    // --- the refreshes, each the best of its calls: on a loaded machine the
    // mean mostly measures the scheduler.
    const QString notStartedCondition = QStringLiteral(
        " AND Run = 1 AND NOT EXISTS (SELECT * FROM Events WHERE Events.idRace = StartingLists.idRace"
        " AND Events.BibNumber = StartingLists.BibNumber AND Events.Run = StartingLists.Run"
        " AND Events.LogicalChannel = 0 AND (Events.Flag & 1605664) = 0)");
    const double selectRows = BenchTiming::bestMs(calls, [&] { plainSelectRows(idRace); });
    const double selectNotStarted = BenchTiming::bestMs(calls, [&] { plainSelectRows(idRace, notStartedCondition); });
    const double selectAthletes = BenchTiming::bestMs(calls, [&] { plainSelectAthletes(idRace); });
    printBaseline("plain SELECT of the rows", all.rowCount(), selectRows);
    printFigure("StartingListModel refresh", all.rowCount(), BenchTiming::bestMs(calls, [&] { all.refresh(); }),
                selectRows);
    printFigure("  its rows (listFilterWithoutRelations)", all.rowCount(),
                BenchTiming::bestMs(calls,
                                    [&] { service.listFilterWithoutRelations(idRace, boost::none, boost::none, false); }),
                selectRows);
    printFigure("  (the rows with their relations, for comparison)", all.rowCount(),
                BenchTiming::bestMs(calls, [&] { service.listFilter(idRace, boost::none, boost::none, false); }),
                selectRows);
    // A load reads the athletes again only after an athlete changed.
    printFigure("  its athlete index after a change (refreshAthleteList)", SIZE,
                BenchTiming::bestMs(calls, [&] { all.refreshAthleteList(); }), selectRows);
    printFigure("  (the athletes with their relations, for comparison)", SIZE,
                BenchTiming::bestMs(calls, [&] { Biz::AthletesBiz().listFilter(idRace); }), selectRows);
    printFigure("  its next automatic start (refreshNextAutoStart)", SIZE,
                BenchTiming::bestMs(calls, [&] { all.refreshNextAutoStart(); }), selectRows);
    // During a live race every refresh follows a write: the athletes are
    // read again. The write itself stays outside the timing.
    int written = 0;
    printFigure("StartingListModel refresh after a write", all.rowCount(),
                bestAfter(calls, [&] { writeOneAthlete(idRace, ++written % SIZE + 1); }, [&] { all.refresh(); }),
                selectRows);
    // In a live race most writes are timing events: the athletes stay.
    printFigure("StartingListModel refresh after an event write", all.rowCount(),
                bestAfter(calls, [&] { writeOneEvent(idRace, ++written); }, [&] { all.refresh(); }), selectRows);
    printBaseline("plain SELECT of the not-started rows (same SQL)", notStarted.rowCount(), selectNotStarted);
    printFigure("NextStartingListModel refresh", notStarted.rowCount(),
                BenchTiming::bestMs(calls, [&] { notStarted.refresh(); }), selectNotStarted);
    printFigure("  its rows (listFilterWithoutRelations, not started)", notStarted.rowCount(),
                BenchTiming::bestMs(calls, [&] { service.listFilterWithoutRelations(idRace, 1, boost::none, true); }),
                selectNotStarted);
    printBaseline("plain SELECT of the athletes", SIZE, selectAthletes);
    printFigure("AthletesModel refresh", athletes.rowCount(),
                BenchTiming::bestMs(calls, [&] { athletes.refresh(); }), selectAthletes);

    // --- getNameByBibNumber
    int bib = 0;
    const int lookups = 200;
    const double selectOne = BenchTiming::msPerCall(lookups, [&] {
        Orm::Query query(QStringLiteral("SELECT Surname, Name FROM Athletes WHERE idRace = :race AND BibNumber = :bib"));
        query.bind(QStringLiteral(":race"), idRace).bind(QStringLiteral(":bib"), bib++ % SIZE + 1);
        Orm::callQuery(query);
    });
    printBaseline("plain SELECT of one athlete by bib", 1, selectOne);
    printFigure("getNameByBibNumber", 1, BenchTiming::msPerCall(lookups, [&] {
                    athletes.getNameByBibNumber(bib++ % SIZE + 1, boost::none);
                }),
                selectOne);

    // --- insertAutoStart of 5k rows, against plain inserts of the same rows
    {
        Orm::Query row(QStringLiteral("INSERT INTO StartingLists (idStartingList, idRace, BibNumber, Run, RowIndex, "
                                      "StartTime) VALUES (:id, :race, :bib, 2, :row, :start)"));
        const QDateTime first(QDate(2024, 6, 12), QTime(10, 0));
        const double plain = BenchTiming::msPerCall(1, [&] {
            for (int bib = 1; bib <= SIZE; ++bib) {
                row.bind(QStringLiteral(":id"), key())
                    .bind(QStringLiteral(":race"), idRace)
                    .bind(QStringLiteral(":bib"), bib)
                    .bind(QStringLiteral(":row"), bib)
                    .bind(QStringLiteral(":start"),
                          first.addSecs(30 * bib).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
                Orm::callQuery(row);
            }
        });
        service.deleteByRun(idRace, 2);
        printBaseline("plain INSERT of 5k rows, one statement each", SIZE, plain);
        printFigure("insertAutoStart of 5k rows", SIZE, BenchTiming::msPerCall(1, [&] {
                        all.insertAutoStart(1, SIZE, 2, 1, 30, QStringLiteral("10:00:00"),
                                            QStringLiteral("12/06/2024"));
                    }),
                    plain);
        all.clearStartingLists(2);
    }

    // --- insert at row 0, each moving every row of run 1 down
    {
        int next = SIZE;
        Orm::Query shift(QStringLiteral("UPDATE StartingLists SET RowIndex = RowIndex + 1 WHERE idRace = :race AND Run = 1 "
                                        "AND RowIndex >= 1"));
        Orm::Query add(QStringLiteral("INSERT INTO StartingLists (idStartingList, idRace, BibNumber, Run, RowIndex) "
                                      "VALUES (:id, :race, :bib, 1, 1)"));
        const double plain = BenchTiming::msPerCall(inserts, [&] {
            Dal_QxORM::DbSession session;
            shift.bind(QStringLiteral(":race"), idRace);
            run(session, shift);
            add.bind(QStringLiteral(":id"), key()).bind(QStringLiteral(":race"), idRace).bind(QStringLiteral(":bib"), ++next);
            run(session, add);
            session.commit();
        });
        Orm::Query undo(QStringLiteral("DELETE FROM StartingLists WHERE idRace = :race AND BibNumber > :last"));
        undo.bind(QStringLiteral(":race"), idRace).bind(QStringLiteral(":last"), SIZE);
        Orm::callQuery(undo);
        Orm::Query renumber(QStringLiteral("UPDATE StartingLists SET RowIndex = BibNumber WHERE idRace = :race"));
        renumber.bind(QStringLiteral(":race"), idRace);
        Orm::callQuery(renumber);
        all.refresh();
        next = SIZE;
        printBaseline("plain UPDATE (shift) + INSERT, one transaction", all.rowCount(), plain);
        printFigure("insert at row 0 with RowIndex 1", all.rowCount(), BenchTiming::msPerCall(inserts, [&] {
                        all.insert(0, {{QStringLiteral("idStartingList"), key()},
                                       {QStringLiteral("idRace"), idRace},
                                       {QStringLiteral("BibNumber"), ++next},
                                       {QStringLiteral("Run"), 1},
                                       {QStringLiteral("RowIndex"), 1}});
                    }),
                    plain);
        std::printf("  (%d inserts; the list grew to %d rows)\n", inserts, all.rowCount());
    }

    std::printf("\nQuery plans:\n");
    BenchPlan::print("listFilterWithoutRelations, not started (NextStartingListModel)",
                     [&] { service.listFilterWithoutRelations(idRace, 1, boost::none, true); });
    BenchPlan::print("listFilterWithoutRelations (StartingListModel)",
                     [&] { service.listFilterWithoutRelations(idRace, boost::none, boost::none, false); });
    BenchPlan::print("getNextAutoStart", [&] { service.getNextAutoStart(idRace); });
    BenchPlan::print("getMaxRowIndexByRun", [&] { service.getMaxRowIndexByRun(idRace, 1); });
    BenchPlan::print("getNameByBibNumber", [&] { athletes.getNameByBibNumber(SIZE / 2, boost::none); });
    BenchPlan::print("getElement (exist)", [&] { service.getElement(idRace, SIZE / 2, 1, boost::none); });
    Dal_QxORM::closeAllDatabases();
    return 0;
}
