// Cost of the ranking positions on a set of 1k, 5k and 10k rows, for each
// rank type: the whole ranked list (one ordered read, the position pass and
// an entity per row), beside listing the same rows ordered
// (listByRankingSet) in the same run, as a ratio; the positions alone (the
// read and the pass: a page of no rows); a page of 20 rows from the middle;
// the row at the middle offset; the position of one bib (counted in the
// index ranges of the rows ahead of it). The query plan of the one-bib
// statement follows the figures. Last, the list kept up to date after one
// bib jumped from the head of its penalty class to its tail or back, so that
// a third of the rows take new positions (relistRanking), beside the whole
// ranked list read again (ranked ms).
//
// Run: build/bench/bench_ranking_positions [calls per one-bib figure, default 20]

#include "benchplan.h"
#include "benchtiming.h"

#include "dal/qxorm/rankingsdal.h"
#include "dal/qxorm/rowkey.h"
#include "database/databasepool.h"
#include "database/dbsession.h"
#include "entities/vek3enum.h"
#include "orm/query.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Wenlo::Vek3;
using UI::Vek3Enum;

namespace {

// Penalty 0 and no flag in fill: each pair of relists moves it to the tail
// of its class and back to the head.
constexpr int MOVED_BIB = 4;

// Of the row of bib in fill.
qint64 netTimeOf(int bib, int size)
{
    return qint64(((bib - 1) * 7919) % (size / 2)) * 10;
}

void moveBib(const QString &set, int bib, qint64 netTime)
{
    Orm::Query update(QStringLiteral(
        "UPDATE Rankings SET RankingNetTime = :netTime, NetTime = :netTime WHERE idRankingSet = :set AND BibNumber = :bib"));
    update.bind(QStringLiteral(":netTime"), netTime).bind(QStringLiteral(":set"), set).bind(QStringLiteral(":bib"), bib);
    Orm::callQuery(update);
}

// size rows of one set: net times with ties, some penalties, a few flagged
// rows, two groups.
void fill(const QString &set, int size)
{
    Dal_QxORM::DbSession session;
    Orm::Query insert(QStringLiteral(
        "INSERT INTO Rankings (idRanking, idRankingSet, BibNumber, Run, LogicalChannel, RankingGroup, RankingFlag, "
        "RankingPenalty, RankingNetTime, NetTime, EventTime) VALUES (:id, :set, :bib, 1, 0, :group, :flag, :penalty, "
        ":netTime, :netTime, :eventTime)"));
    for (int i = 0; i < size; ++i) {
        insert.bind(QStringLiteral(":id"), Dal_QxORM::RowKey::create())
            .bind(QStringLiteral(":set"), set)
            .bind(QStringLiteral(":bib"), i + 1)
            .bind(QStringLiteral(":group"), i % 2)
            .bind(QStringLiteral(":flag"), i % 50 == 0 ? 64 : 0)
            .bind(QStringLiteral(":penalty"), double(i % 3))
            .bind(QStringLiteral(":netTime"), netTimeOf(i + 1, size))
            .bind(QStringLiteral(":eventTime"), qint64(i));
        session.callQuery(insert);
    }
    session.commit();
}

struct RankType
{
    int type;
    const char *name;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int calls = argc > 1 ? QByteArray(argv[1]).toInt() : 20;
    QTemporaryDir dir;
    app.setProperty("DATABASE_TRACE", false);

    const RankType types[] = {{Vek3Enum::ORDINAL, "ORDINAL"}, {Vek3Enum::COMPETITION, "COMPETITION"}, {Vek3Enum::DENSE, "DENSE"}};
    const int sizes[] = {1000, 5000, 10000};
    std::printf("%-7s %-12s %9s %10s %7s %13s %8s %10s %11s %10s\n", "rows", "rank type", "list ms", "ranked ms",
                "x list", "positions ms", "page ms", "offset ms", "one bib ms", "relist ms");
    for (const int size : sizes) {
        Dal_QxORM::closeAllDatabases();
        app.setProperty("DATABASE_NAME", dir.filePath(QStringLiteral("HalvoDB_bench_%1.hdb").arg(size)));
        Dal_QxORM::openPool();
        const QString set = Dal_QxORM::RowKey::create();
        fill(set, size);

        Dal_QxORM::RankingsDal dal;
        const double list = BenchTiming::msPerCall(3, [&] { dal.listByRankingSet(set); });
        for (const RankType &type : types) {
            const double ranked = BenchTiming::msPerCall(3, [&] {
                dal.listRankAsList(type.type, set, 0, boost::none, false, false, false, boost::none, boost::none,
                                   false, false, false, false, false, false);
            });
            const double positions = BenchTiming::msPerCall(3, [&] {
                dal.listRankAsList(type.type, set, 0, boost::none, false, false, false, 0, boost::none, false, false,
                                   false, false, false, false);
            });
            const double page = BenchTiming::msPerCall(3, [&] {
                dal.listRankAsList(type.type, set, 0, boost::none, false, false, false, 20, size / 2, false, false,
                                   false, false, false, false);
            });
            const double atOffset = BenchTiming::msPerCall(3, [&] {
                dal.getElementAt(type.type, set, 0, boost::none, false, false, false, false, false, false, false, false,
                                 false, size / 2);
            });
            int bib = 0;
            const double oneBib = BenchTiming::msPerCall(calls, [&] {
                bib = bib % size + 97;
                dal.listRankBib(type.type, set, 0, boost::none, false, false, false, false, false, false, false, false,
                                false, bib);
            });
            Dal::RelistedRanking shown{dal.listRankAsList(type.type, set, 0, boost::none, false, false, false,
                                                          boost::none, boost::none, false, false, false, false, false,
                                                          false),
                                       {}, {}, {}, {}};
            // The median: a relist's frees and allocations make single calls noisy.
            std::vector<double> relists;
            for (int call = 0; call < 2 * calls; ++call) {
                moveBib(set, MOVED_BIB, call % 2 == 0 ? qint64(size) * 10 : 0);
                relists.push_back(BenchTiming::msPerCall(1, [&] {
                    shown = dal.relistRanking(type.type, set, 0, boost::none, false, false, false, false, false, false,
                                              false, false, false, std::move(shown), {MOVED_BIB}, {});
                }));
            }
            moveBib(set, MOVED_BIB, netTimeOf(MOVED_BIB, size));
            std::sort(relists.begin(), relists.end());
            const double relist = BenchTiming::percentile(relists, 0.5);
            std::printf("%-7d %-12s %9.1f %10.1f %7.2f %13.1f %8.1f %10.1f %11.3f %10.2f\n", size, type.name, list,
                        ranked, ranked / list, positions, page, atOffset, oneBib, relist);
            std::fflush(stdout);
        }
        if (size == sizes[2]) {
            std::printf("\nQuery plans at %d rows:\n", size);
            for (const RankType &type : types) {
                BenchPlan::print(type.name, [&] {
                    dal.listRankBib(type.type, set, 0, boost::none, false, false, false, false, false, false, false,
                                    false, false, size / 2);
                });
            }
        }
    }
    Dal_QxORM::closeAllDatabases();
    return 0;
}
