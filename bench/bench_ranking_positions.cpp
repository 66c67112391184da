// Cost of the ranking positions the database computes: the position of one
// bib and the whole ranked list of a set of 1k, 5k and 10k rows, for each
// rank type, beside the plain row count of the same set in the same run.
// Every row's position counts the rows ahead of it, so the whole list grows
// with the square of the set; one bib grows linearly.
//
// Run: build/bench/bench_ranking_positions [calls per one-bib figure, default 20]

#include "benchtiming.h"

#include "dal/qxorm/rankingsdal.h"
#include "dal/qxorm/rowkey.h"
#include "database/databasepool.h"
#include "database/dbsession.h"
#include "entities/vek3enum.h"
#include "orm/query.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace Wenlo::Vek3;
using UI::Vek3Enum;

namespace {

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
            .bind(QStringLiteral(":netTime"), qint64((i * 7919) % (size / 2)) * 10)
            .bind(QStringLiteral(":eventTime"), qint64(i));
        session.callQuery(insert);
    }
    session.commit();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int calls = argc > 1 ? QByteArray(argv[1]).toInt() : 20;
    QTemporaryDir dir;
    app.setProperty("DATABASE_TRACE", false);

    std::printf("%-7s %-12s %12s %14s %14s\n", "rows", "rank type", "count ms", "one bib ms", "whole list ms");
    for (const int size : {1000, 5000, 10000}) {
        Dal_QxORM::closeAllDatabases();
        app.setProperty("DATABASE_NAME", dir.filePath(QStringLiteral("HalvoDB_bench_%1.hdb").arg(size)));
        Dal_QxORM::openPool();
        const QString set = Dal_QxORM::RowKey::create();
        fill(set, size);

        Dal_QxORM::RankingsDal dal;
        const double count = BenchTiming::msPerCall(calls, [&] { dal.count(set, boost::none, boost::none); });
        const struct
        {
            int type;
            const char *name;
        } types[] = {{Vek3Enum::ORDINAL, "ORDINAL"}, {Vek3Enum::COMPETITION, "COMPETITION"}, {Vek3Enum::DENSE, "DENSE"}};
        for (const auto &type : types) {
            int bib = 0;
            const double oneBib = BenchTiming::msPerCall(calls, [&] {
                bib = bib % size + 97;
                dal.listRankBib(type.type, set, 0, boost::none, false, false, false, false, false, false, false, false,
                                false, bib);
            });
            const double whole = BenchTiming::msPerCall(1, [&] {
                dal.listRankAsList(type.type, set, 0, boost::none, false, false, false, boost::none, boost::none,
                                   false, false, false, false, false, false);
            });
            std::printf("%-7d %-12s %12.3f %14.3f %14.1f\n", size, type.name, count, oneBib, whole);
            std::fflush(stdout);
        }
    }
    Dal_QxORM::closeAllDatabases();
    return 0;
}
