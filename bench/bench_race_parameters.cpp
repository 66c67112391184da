// Cost of storing and reading every race parameter of an open race on its
// race database: saveRaceParameters and loadRaceParameters as the operator
// runs them (each with its 10 ms pauses of event processing between steps),
// the same keys through the group writers and readers alone (no pauses), and,
// in the same run, the baseline: a bare INSERT OR REPLACE of the same rows in
// one transaction, and one SELECT of them. Each key is its own statement in
// the race's writers (a worker may be storing events meanwhile, so no
// transaction is held across the pauses). A single-start race with every
// object the keys set; the application runs offscreen in a temporary home.
//
// Run: build/bench/bench_race_parameters [rounds, default 20]

#include "app/application.h"
#include "shell/qmltypes.h"
#include "app/startup.h"
#include "benchtiming.h"
#include "biz/racesbiz.h"
#include "boards/runningdisplayboard.h"
#include "database/dbsession.h"
#include "devices/sema.h"
#include "links/modem.h"
#include "links/veknet.h"
#include "models/displayboardslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "orm/database.h"
#include "orm/query.h"
#include "orm/write.h"
#include "programs/singlestart/prgsinglestart.h"
#include "race/runningrace.h"

#include <QDir>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cstdio>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

struct Row
{
    QString name;
    QString value;
};

QVector<Row> storedRows(const QVariant &idRace)
{
    Orm::Query query(QStringLiteral("SELECT ParameterName, DataValue FROM Settings WHERE idRace = :idRace"));
    query.bind(QStringLiteral(":idRace"), idRace);
    Orm::callQuery(query);
    QVector<Row> rows;
    for (int row = 0; row < query.rowCount(); ++row)
        rows.append({query.value(row, 0).toString(), query.value(row, 1).toString()});
    return rows;
}

void bareInsertOrReplace(const QVariant &idRace, const QVector<Row> &rows)
{
    Dal_QxORM::DbSession session;
    for (const Row &row : rows) {
        Orm::Query query(QStringLiteral("INSERT OR REPLACE INTO Settings(idSetting, idRace, ParameterName, DataValue) "
                                        "VALUES (:idSetting, :idRace, :ParameterName, :DataValue)"));
        query.bind(QStringLiteral(":idSetting"), QUuid::createUuid().toString(QUuid::WithoutBraces))
            .bind(QStringLiteral(":idRace"), idRace)
            .bind(QStringLiteral(":ParameterName"), row.name)
            .bind(QStringLiteral(":DataValue"), row.value);
        Orm::callQuery(query, session);
    }
    session.commit();
}

void writeGroups(RunningRace &race)
{
    race.saveRunningRaceParameters();
    race.savePrinterParameters();
    race.saveSerialParameters();
    race.saveDisplayboardParameters();
    race.saveClimaParameters();
    race.saveSemaParameters();
    race.saveModemParameters();
    race.saveRealTimeRankingParameters();
    race.saveSingleStartParameters();
}

void readGroups(RunningRace &race)
{
    const QVariant id = race.getIdRace();
    race.loadRunningRaceParameters(id, false);
    race.loadPrinterParameters(id);
    race.loadSerialParameters(id);
    race.loadDisplayboardParameters(id);
    race.loadSemaParameters(id);
    race.loadModemParameters(id);
    race.loadSingleStartParameters(id);
    race.loadDisplayboards(id);
}

double bestOf(int rounds, const std::function<void()> &work)
{
    double best = 1e300;
    for (int i = 0; i < rounds; ++i)
        best = std::min(best, BenchTiming::msPerCall(1, work));
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, home.path().toLocal8Bit());
    QDir(home.path()).mkpath(QStringLiteral("runtime"));
    qputenv("XDG_RUNTIME_DIR", (home.path() + QStringLiteral("/runtime")).toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication guiApp(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;

    registerQmlTypes();
    QQmlApplicationEngine engine;
    configureApplication(engine);
    const QString dataDirectory = publishSwitchesAndPaths(guiApp, *engine.rootContext());
    applicationPointer = QSharedPointer<Application>::create(&guiApp, &engine, dataDirectory, engine.rootContext());
    Application &app = *applicationPointer;
    app.init();
    app.newDatabase();

    const QString idRace = QUuid::createUuid().toString(QUuid::WithoutBraces);
    Orm::Query insertRace(QStringLiteral("INSERT INTO Races (idRace, RaceName, idConfiguration) "
                                         "VALUES (:idRace, 'Bench', 'SI_AS')"));
    insertRace.bind(QStringLiteral(":idRace"), idRace);
    Orm::callQuery(insertRace);
    Biz::RacesBiz races;
    app.newRace(races.getSingle(idRace, true), QString(), false);
    const QSharedPointer<RunningRace> race = app.getRunningRace();
    if (!race) {
        std::fprintf(stderr, "no race opened\n");
        return 1;
    }

    // The race's parts live in this block so that their threads end before
    // the application goes: they wait on its control queues.
    {
        Sema sema;
        Modem modem;
        VekNet net;
        RunningDisplayboard board;
        DisplayboardsListModelEx boards(race.data(), &board);
        RankingsListModelEx ranking;
        StartingListsListModelEx startingList;
        PrgSingleStart program;
        // The race's own parts come back before it closes, so that closing
        // stops their threads.
        Sema *const ownSema = race->sema;
        Modem *const ownModem = race->modem;
        VekNet *const ownNet = race->net;
        RunningDisplayboard *const ownBoard = race->displayboard;
        DisplayboardsListModelEx *const ownBoards = race->displayboardModel;
        RankingsListModelEx *const ownRanking = race->realTimeRankingModel;
        StartingListsListModelEx *const ownStartingList = race->startingListModel;
        PrgSingleStart *const ownProgram = race->prgSingleStart;
        race->sema = &sema;
        race->modem = &modem;
        race->net = &net;
        race->displayboard = &board;
        race->displayboardModel = &boards;
        race->realTimeRankingModel = &ranking;
        race->startingListModel = &startingList;
        race->prgSingleStart = &program;

        race->saveRaceParameters();
        race->saveDisplayboards();
        const QVector<Row> rows = storedRows(idRace);

        const double saveProcedure = bestOf(rounds, [&] { race->saveRaceParameters(); });
        const double saveKeys = bestOf(rounds, [&] { writeGroups(*race); });
        const double bareSave = bestOf(rounds, [&] { bareInsertOrReplace(idRace, rows); });
        const double loadProcedure = bestOf(rounds, [&] { race->loadRaceParameters(); });
        const double loadKeys = bestOf(rounds, [&] { readGroups(*race); });
        const double bareLoad = bestOf(rounds, [&] { storedRows(idRace); });

        std::printf("race parameters of a single-start race: %d keys, best of %d rounds\n", int(rows.size()), rounds);
        std::printf("%-44s %10s %12s\n", "", "ms", "x baseline");
        std::printf("%-44s %10.2f %12s\n", "baseline: bare INSERT OR REPLACE, 1 transaction", bareSave, "1.0");
        std::printf("%-44s %10.2f %12.1f\n", "group writers (a statement per key)", saveKeys, saveKeys / bareSave);
        std::printf("%-44s %10.2f %12.1f\n", "saveRaceParameters (with 4 x 10 ms pauses)", saveProcedure,
                    saveProcedure / bareSave);
        std::printf("%-44s %10.2f %12s\n", "baseline: one SELECT of the rows", bareLoad, "1.0");
        std::printf("%-44s %10.2f %12.1f\n", "group readers (a statement per key)", loadKeys, loadKeys / bareLoad);
        std::printf("%-44s %10.2f %12.1f\n", "loadRaceParameters (with 2 x 10 ms pauses)", loadProcedure,
                    loadProcedure / bareLoad);

        race->sema = ownSema;
        race->modem = ownModem;
        race->net = ownNet;
        race->displayboard = ownBoard;
        race->displayboardModel = ownBoards;
        race->realTimeRankingModel = ownRanking;
        race->startingListModel = ownStartingList;
        race->prgSingleStart = ownProgram;
    }
    app.aboutToQuit();
    applicationPointer.reset();
    return 0;
}
