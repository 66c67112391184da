// The ranking calculation and the rankings model on an open race with 100,
// 1,000, 5,000 and 10,000 finishers (three runs, two laps each): calcRanking
// of the run-1 list, of the run-3 total list and of the run-1 list again
// with nothing changed (time and SQL statements),
// beside a bare insert of as many rows in one transaction; the reload of the
// rows (refresh; the GUI thread's merge of a new and of an unchanged list;
// the ranked query listRankAsList alone) and a TimeGap read of every row; rankDisplay of a changed finish (p50, p99)
// beside a plain getElement. All in the same run.
//
// Run: build/bench/bench_ranking_calculation [display samples, default 300]

#include "benchhome.h"
#include "benchfinishers.h"
#include "benchtiming.h"
#include "appfixture.h"
#include "qmldriver.h"

#include "app/application.h"
#include "biz/rankingsbiz.h"
#include "dal/qxorm/rowkey.h"
#include "database/dbsession.h"
#include "entities/ranking.h"
#include "entities/vek3enum.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/result.h"
#include "orm/database.h"
#include "orm/query.h"
#include "race/runningrace.h"

#include <sqlite3.h>

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using EventPtr = Entities::EntityPtr<Entities::Event>;

namespace {

constexpr int RUNS = 3;

std::atomic<long> statements{0};

int countStatement(unsigned, void *, void *, void *)
{
    ++statements;
    return 0;
}

// Counts the statements of this thread's race connection from now on.
void traceThisThread()
{
    QSqlDatabase db = Orm::Database::instance().database();
    const QVariant handle = db.driver()->handle();
    if (auto *sqlite = *static_cast<sqlite3 *const *>(handle.data()))
        sqlite3_trace_v2(sqlite, SQLITE_TRACE_STMT, &countStatement, nullptr);
}

double bareInsert(int rows)
{
    const QVariant set = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QElapsedTimer timer;
    timer.start();
    {
        Dal_QxORM::DbSession session;
        Orm::Query insert(QStringLiteral(
            "INSERT INTO Rankings (idRanking, idRankingSet, BibNumber, Run, LogicalChannel, Lap, Penalty, NetTime, "
            "EventTime, RankingFlag, Flag, RankingPenalty, RankingNetTime, Heat, EventIndex) VALUES (:id, :set, "
            ":bib, 1, 65535, 0, 0, :t, 0, 0, 4, 0, :t, 1, :bib)"));
        for (int i = 0; i < rows; ++i) {
            insert.bind(QStringLiteral(":id"), Dal_QxORM::RowKey::create())
                .bind(QStringLiteral(":set"), set)
                .bind(QStringLiteral(":bib"), i + 1)
                .bind(QStringLiteral(":t"), qint64(i) * 10);
            session.callQuery(insert);
        }
        session.commit();
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    Biz::RankingsBiz().clearRankingSet(set);
    return ms;
}

struct Calculated
{
    double ms;
    long statements;
};

Calculated calculate(RankingsListModelEx &model)
{
    statements = 0;
    QElapsedTimer timer;
    timer.start();
    model.calcRanking(true);
    return {double(timer.nsecsElapsed()) / 1e6, statements.load()};
}

} // namespace

int main(int argc, char **argv)
{
    const BenchHome home;
    QGuiApplication application(argc, argv);
    const int samples = argc > 1 ? std::max(10, QString::fromLocal8Bit(argv[1]).toInt()) : 300;

    AppTest::clearDataFolder();
    AppTest::AppFixture fixture;
    fixture.init();
    AppTest::QmlDriver driver(fixture.engine());
    driver.call("newDatabase");
    driver.call("addRace", {fixture.app().generateGUID(), QStringLiteral("Bench"), QStringLiteral("SI_AS"), true});
    RunningRace &race = *fixture.app().getRunningRace();
    traceThisThread();
    EventsListModelEx *const ownEvents = race.eventsModel;

    std::printf("calcRanking (ms, statements) beside a bare insert of as many rows in one transaction (ms)\n");
    std::printf("%10s %22s %22s %22s %12s\n", "finishers", "run 1 list", "run 3 total list", "run 1 list again",
                "bare insert");
    int done = 0;
    for (int finishers : {100, 1000, 5000, 10000}) {
        addBenchFinishers(race, done + 1, finishers, RUNS, 2);
        done = finishers;
        // The race's events model loaded before the events were added.
        EventsListModelEx events(&race);
        race.eventsModel = &events;
        RankingsListModelEx model(&race, QUuid::createUuid().toString(QUuid::WithoutBraces), false, true);
        model.setRankRun(RUNS);
        model.setRankResultType(Vek3Enum::RANK_TOTAL);
        const Calculated total = calculate(model);
        model.setRankRun(1);
        model.setRankResultType(Vek3Enum::RANK_RUN);
        const Calculated run = calculate(model);
        // A real-time cycle where the events did not change: the set stays.
        const Calculated again = calculate(model);
        const double insert = bareInsert(finishers);
        std::printf("%10d %12.1f %9ld %12.1f %9ld %12.1f %9ld %12.1f\n", finishers, run.ms, run.statements,
                    total.ms, total.statements, again.ms, again.statements, insert);

        // The reload: the whole of it; the time it blocks the GUI thread,
        // its merge of a list whose rows all changed and of an unchanged one;
        // the ranked query (listRankAsList) alone.
        const double reload = BenchTiming::msPerCall(3, [&] { model.refresh(); });
        const auto list = model.loadRankingList();
        RankingsListModelEx fresh(&race, QVariant(), false, true);
        const double merge = BenchTiming::msPerCall(1, [&] { fresh.updateList(list); });
        const double unchanged = BenchTiming::msPerCall(3, [&] { fresh.updateList(list); });
        const double query = BenchTiming::msPerCall(3, [&] { model.loadRankingList(); });
        const double gaps = BenchTiming::msPerCall(1, [&] {
            for (int r = 0; r < model.rowCount(); ++r)
                model.data(model.index(r), RankingsListModelEx::TimeGapRole);
        });
        std::printf("%10s reload of %d rows %.1f ms; GUI thread blocked %.1f ms (all rows new), %.1f ms "
                    "(unchanged); listRankAsList alone %.1f ms; TimeGap of every row %.2f ms\n",
                    "", model.rowCount(), reload, merge, unchanged, query, gaps);

        // rankDisplay of a finish whose time changed by a tick, beside a plain
        // getElement of the same row.
        std::vector<double> display;
        std::vector<double> plain;
        Biz::RankingsBiz rankings;
        for (int i = 0; i < samples; ++i) {
            const int bib = 1 + (i * 7919) % finishers;
            const EventPtr finish = events.findPrevious(QVariant(), bib, 1, Vek3Enum::QSTOP, EventPtr(), 0,
                                                        EventBits::NOT_VALID);
            Result row;
            events.calcEventTimes(QVariant(), 0, 0, 0, finish, false, row, nullptr, boost::none, 0, false, true);
            if (row.RunTime)
                *row.RunTime += i + 1;
            QElapsedTimer timer;
            timer.start();
            model.rankDisplay(row, 0);
            display.push_back(double(timer.nsecsElapsed()) / 1e6);
            timer.restart();
            rankings.getElement(model.idRankingSet(), bib, 1, Vek3Enum::QSTOP, boost::none);
            plain.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        std::sort(display.begin(), display.end());
        std::sort(plain.begin(), plain.end());
        std::printf("%10s rankDisplay p50 %.3f ms p99 %.3f ms; getElement p50 %.3f ms p99 %.3f ms\n", "",
                    BenchTiming::percentile(display, 0.5), BenchTiming::percentile(display, 0.99),
                    BenchTiming::percentile(plain, 0.5), BenchTiming::percentile(plain, 0.99));
        race.eventsModel = ownEvents;
    }
    fixture.shutDown();
    AppTest::clearDataFolder();
    return 0;
}
