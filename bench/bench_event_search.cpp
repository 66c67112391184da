// Cost of the event searches on a race of 1k, 10k and 50k events: the
// filter searches, the competitors on course and an aggregate, each beside
// the plain row count of the Events table in the same run.
//
// Run: build/bench/bench_event_search [calls per figure, default 20]

#include "benchtiming.h"

#include "dal/qxorm/eventsdal.h"
#include "dal/qxorm/rowkey.h"
#include "database/databasepool.h"
#include "database/dbsession.h"
#include "orm/database.h"
#include "orm/query.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace Wenlo::Vek3;

namespace {

const QString raceId = QStringLiteral("11111111-1111-4111-8111-111111111111");

// Bibs of 500 in two runs: a start, three laps, an aux passage and a stop
// each; every tenth stop annulled, the last bibs still on course.
void fill(int size)
{
    Dal_QxORM::DbSession session;
    Orm::Query race(QStringLiteral("INSERT INTO Races (idRace, idConfiguration, RaceName) VALUES (:id, 'SI_AS', 'Bench')"));
    race.bind(QStringLiteral(":id"), raceId);
    session.callQuery(race);
    Orm::Query insert(QStringLiteral(
        "INSERT INTO Events (idEvent, idRace, RowIndex, BibNumber, Run, Ticks, PhysicalChannel, LogicalChannel, Flag, "
        "Aux, LastModifiedDate) VALUES (:id, :race, :row, :bib, :run, :ticks, 1, :channel, :flag, :aux, 0)"));
    const qint64 channels[] = {0, 1, 2, 3, 65534, 65535};
    for (int i = 0; i < size; ++i) {
        const int passage = i % 6;
        const int competitor = i / 6;
        const bool lastOnes = i >= size - 60;
        insert.bind(QStringLiteral(":id"), Dal_QxORM::RowKey::create())
            .bind(QStringLiteral(":race"), raceId)
            .bind(QStringLiteral(":row"), i)
            .bind(QStringLiteral(":bib"), competitor % 500 + 1)
            .bind(QStringLiteral(":run"), competitor / 500 % 2 + 1)
            .bind(QStringLiteral(":ticks"), qint64(i) * 1000)
            .bind(QStringLiteral(":channel"), lastOnes && passage == 5 ? qint64(2) : channels[passage])
            .bind(QStringLiteral(":flag"), passage == 5 && competitor % 10 == 0 ? 32 : 0)
            .bind(QStringLiteral(":aux"), passage == 4 ? QVariant(competitor) : QVariant(QVariant::LongLong));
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

    std::printf("%-8s %-34s %10s %12s\n", "events", "search", "ms/call", "count ms");
    for (const int size : {1000, 10000, 50000}) {
        Dal_QxORM::closeAllDatabases();
        app.setProperty("DATABASE_NAME", dir.filePath(QStringLiteral("HalvoDB_bench_%1.hdb").arg(size)));
        Dal_QxORM::openPool();
        fill(size);

        Orm::Query plainCount(QStringLiteral("SELECT COUNT(*) FROM Events"));
        const double count = BenchTiming::msPerCall(calls, [&] { plainCount.exec(Orm::Database::instance().database()); });

        Dal_QxORM::EventsDal dal;
        Dal::EventFilter byBib;
        byBib.idRace = raceId;
        byBib.BibNumber = 250;
        byBib.Run = 1;
        byBib.nandbit = 1605664;
        Dal::EventFilter stopOfBib = byBib;
        stopOfBib.LogicalChannel = 65535;
        Dal::EventFilter auxOfBib = byBib;
        auxOfBib.LogicalChannel = 65534;
        auxOfBib.Aux = 249;
        Dal::EventFilter wholeRace;
        wholeRace.idRace = raceId;

        const struct
        {
            const char *name;
            std::function<void()> work;
        } searches[] = {
            {"findEvents bib, run, valid", [&] { dal.findEvents(byBib, {}, true, boost::none); }},
            {"findEvents stop of bib", [&] { dal.findEvents(stopOfBib, {}, true, boost::none); }},
            {"findEvents last event, by ticks", [&] { dal.findEvents(wholeRace, {QStringLiteral("Events.Ticks")}, false, 1); }},
            {"findFirstEvent aux of bib", [&] { dal.findFirstEvent(auxOfBib, {}, true); }},
            {"count valid", [&] { dal.count(raceId, true); }},
            {"isRunning", [&] { dal.isRunning(raceId, 250, 1, boost::none, false, false, false); }},
            {"listRunningEvents", [&] { dal.listRunningEvents(raceId, false, false, false, false, 1, boost::none, boost::none); }},
            {"listRunningEvents towards lap 3", [&] { dal.listRunningEvents(raceId, false, false, false, false, 1, 3, boost::none); }},
            {"getNumberOfPassages at stop", [&] { dal.getNumberOfPassages(raceId, 0, 65535, 32, 0); }},
        };
        for (const auto &search : searches) {
            const double ms = BenchTiming::msPerCall(calls, search.work);
            std::printf("%-8d %-34s %10.3f %12.3f\n", size, search.name, ms, count);
            std::fflush(stdout);
        }
    }
    Dal_QxORM::closeAllDatabases();
    return 0;
}
