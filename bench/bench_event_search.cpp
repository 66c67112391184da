// Cost of the event searches on the timing path on a race of 1k, 10k and
// 50k events: the filter searches, the competitors on course, the
// aggregates and the history look-ups, each beside one event read by its key
// (a plain indexed look-up of one row) in the same run, as a ratio. The
// query plan of every search follows the figures. The on-course list is
// kept in memory while the file does not change and follows the events DAL's
// own writes: it is measured asked again (from memory), right after a write
// of another statement (read from the file) and right after a DAL write that
// changes it (its bib read again).
//
// The race: competitors of unique bib and run (two runs), each with a start,
// three laps, an aux passage and a stop; every tenth stop annulled, the last
// ten competitors still on course.
//
// Run: build/bench/bench_event_search [calls per figure, default 20]

#include "benchplan.h"
#include "benchrace.h"
#include "benchtiming.h"

#include "dal/qxorm/eventsdal.h"
#include "dal/qxorm/historicaleventsdal.h"
#include "dal/qxorm/rowkey.h"
#include "database/databasepool.h"
#include "database/dbsession.h"
#include "orm/query.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

using namespace Wenlo::Vek3;

namespace {

const QString raceId = QStringLiteral("11111111-1111-4111-8111-111111111111");

void fill(int size)
{
    Dal_QxORM::DbSession session;
    insertBenchRace(session, raceId);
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
            .bind(QStringLiteral(":bib"), competitor / 2 + 1)
            .bind(QStringLiteral(":run"), competitor % 2 + 1)
            .bind(QStringLiteral(":ticks"), qint64(i) * 1000)
            .bind(QStringLiteral(":channel"), lastOnes && passage == 5 ? qint64(2) : channels[passage])
            .bind(QStringLiteral(":flag"), passage == 5 && competitor % 10 == 0 ? 32 : 0)
            .bind(QStringLiteral(":aux"), passage == 4 ? QVariant(competitor) : QVariant(QVariant::LongLong));
        session.callQuery(insert);
    }
    session.commit();
}

QVariant eventAtRow(int rowIndex)
{
    Orm::Query query(QStringLiteral("SELECT idEvent FROM Events WHERE RowIndex = :row"));
    query.bind(QStringLiteral(":row"), rowIndex);
    Orm::callQuery(query);
    return query.value(0, 0);
}

struct Search
{
    const char *name;
    std::function<void()> work;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int calls = argc > 1 ? QByteArray(argv[1]).toInt() : 20;
    QTemporaryDir dir;
    app.setProperty("DATABASE_TRACE", false);

    std::printf("%-8s %-40s %10s %12s\n", "events", "search", "ms/call", "x one row");
    const int sizes[] = {1000, 10000, 50000};
    for (const int size : sizes) {
        Dal_QxORM::closeAllDatabases();
        app.setProperty("DATABASE_NAME", dir.filePath(QStringLiteral("HalvoDB_bench_%1.hdb").arg(size)));
        Dal_QxORM::openPool();
        fill(size);

        Dal_QxORM::EventsDal dal;
        Dal_QxORM::HistoricalEventsDal history;
        // A competitor in the middle of the race.
        const int bib = size / 24 + 1;
        const QVariant oneEvent = eventAtRow(size / 2);
        Dal::EventFilter byBib;
        byBib.idRace = raceId;
        byBib.BibNumber = bib;
        byBib.Run = 1;
        byBib.nandbit = 1605664;
        Dal::EventFilter stopOfBib = byBib;
        stopOfBib.LogicalChannel = 65535;
        Dal::EventFilter auxOfBib = byBib;
        auxOfBib.LogicalChannel = 65534;
        auxOfBib.Aux = 2 * (bib - 1);
        Dal::EventFilter wholeRace;
        wholeRace.idRace = raceId;

        const std::vector<Search> searches{
            {"findEvents bib, run, valid", [&] { dal.findEvents(byBib, {}, true, boost::none); }},
            {"findEvents stop of bib", [&] { dal.findEvents(stopOfBib, {}, true, boost::none); }},
            {"findEvents last event, by ticks", [&] { dal.findEvents(wholeRace, {QStringLiteral("Events.Ticks")}, false, 1); }},
            {"findEvents last event, by row", [&] { dal.findEvents(wholeRace, {}, false, 1); }},
            {"findFirstEvent aux of bib", [&] { dal.findFirstEvent(auxOfBib, {}, true); }},
            {"getByRowIndex", [&] { dal.getByRowIndex(raceId, size / 3, false); }},
            {"isRunning", [&] { dal.isRunning(raceId, bib, 1, boost::none, false, false, false); }},
            {"listRunningEvents", [&] { dal.listRunningEvents(raceId, false, false, false, false, 1, boost::none, boost::none, boost::none); }},
            {"listRunningEvents towards lap 3", [&] { dal.listRunningEvents(raceId, false, false, false, false, 1, 3, boost::none, boost::none); }},
            {"getNumberOfPassages at stop, run 1", [&] { dal.getNumberOfPassages(raceId, 1, 65535, 32, 0); }},
            {"getNumberOfPassages at stop", [&] { dal.getNumberOfPassages(raceId, 0, 65535, 32, 0); }},
            {"getChallengeNumber", [&] { dal.getChallengeNumber(raceId, 1, 32, 0); }},
            {"getMaxAuxValue of bib", [&] { dal.getMaxAuxValue(raceId, 1, bib, 32, 0); }},
            {"getMaxLogicalChannel of bib", [&] { dal.getMaxLogicalChannel(raceId, 1, bib, 32, 0); }},
            {"getMaxBibNumberStarted", [&] { dal.getMaxBibNumberStarted(raceId, 1, 32, 0); }},
            {"count valid (whole race)", [&] { dal.count(raceId, true); }},
            {"history count (whole race)", [&] { history.count(raceId); }},
            {"history getSingleByIdRace", [&] { history.getSingleByIdRace(raceId, size / 2, false); }},
        };

        const double oneRow = BenchTiming::msPerCall(calls, [&] { dal.findEvent(oneEvent, false); });
        std::printf("%-8d %-40s %10.3f %12s\n", size, "findEvent by key (one indexed row)", oneRow, "1.0");
        for (const Search &search : searches) {
            const double ms = BenchTiming::msPerCall(calls, search.work);
            std::printf("%-8d %-40s %10.3f %12.1f\n", size, search.name, ms, ms / oneRow);
            std::fflush(stdout);
        }
        // A write that changes no answer, then the list: only the list is timed.
        Orm::Query touch(QStringLiteral("UPDATE Events SET DeviceId = NULL WHERE RowIndex = 0"));
        double afterWrite = 0;
        for (int i = 0; i < calls; ++i) {
            Orm::callQuery(touch);
            afterWrite += BenchTiming::msPerCall(1, searches.at(7).work);
        }
        std::printf("%-8d %-40s %10.3f %12.1f\n", size, "listRunningEvents right after a write", afterWrite / calls,
                    afterWrite / calls / oneRow);
        // A live race: a stop annulled and restored through the DAL, each
        // changing the answer, then the list: only the list is timed.
        const Dal::EventsDal::EventPtr stop = dal.findEvent(eventAtRow(size / 2 - size / 2 % 6 + 5), false);
        double afterOwnWrite = 0;
        for (int i = 0; i < calls; ++i) {
            stop->setFlag(stop->getFlag() ^ 32);
            dal.update(stop);
            afterOwnWrite += BenchTiming::msPerCall(1, searches.at(7).work);
        }
        std::printf("%-8d %-40s %10.3f %12.1f\n", size, "listRunningEvents after a DAL write", afterOwnWrite / calls,
                    afterOwnWrite / calls / oneRow);
        if (size == sizes[2]) {
            std::printf("\nQuery plans at %d events:\n", size);
            // After a write, so that the on-course list is read from the file.
            for (const Search &search : searches) {
                Orm::callQuery(touch);
                BenchPlan::print(search.name, search.work);
            }
        }
    }
    Dal_QxORM::closeAllDatabases();
    return 0;
}
