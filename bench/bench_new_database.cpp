// What a new race database costs: a bare SQLite file with one table (the
// baseline, in the same run), a race file built statement by statement (the
// script and the upgrade steps, as every new file was built before the
// template), a race file made through the pool (a copy of the template; the
// first one of the process builds it), Application::newDatabase as the menu
// calls it (the previous file's close and the firmware row included), a new
// race on it, and saveRaceParameters on that race. Mean of each over the runs
// in ms.
//
// Run: build/bench/bench_new_database [runs, default 50]

#include "benchhome.h"

#include "appfixture.h"
#include "qmldriver.h"

#include "app/application.h"
#include "database/bootstrapscript.h"
#include "database/databasepool.h"
#include "database/ownconnection.h"
#include "entities/globalconstants.h"
#include "orm/finalclose.h"
#include "race/runningrace.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QTemporaryDir>
#include <QtSql/QSqlDatabase>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Wenlo::Vek3;

namespace {

double meanMs(int runs, const std::function<void(int)> &once)
{
    QElapsedTimer timer;
    timer.start();
    for (int run = 0; run < runs; ++run)
        once(run);
    return double(timer.nsecsElapsed()) / 1e6 / runs;
}

void bareFile(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode = WAL; CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)", nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
}

void statementByStatement(const QString &path)
{
    Dal_QxORM::onOwnConnection(QStringLiteral("bench.longway"), path, [&path](QSqlDatabase &db) {
        Dal_QxORM::BootstrapScript::run(db, DEFAULT_DATABASE_SCRIPT);
        Dal_QxORM::completeRaceFile(db, path);
    });
}

void throughThePool(const QString &path)
{
    qApp->setProperty("DATABASE_NAME", path);
    Dal_QxORM::openPool();
    Dal_QxORM::closeAllDatabases();
    Orm::waitForFinalCloses();
}

} // namespace

int main(int argc, char **argv)
{
    const BenchHome home;
    QGuiApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 50;
    QTemporaryDir files;
    const auto file = [&files](const char *kind, int run) {
        return files.filePath(QStringLiteral("%1_%2.hdb").arg(QLatin1String(kind)).arg(run));
    };

    std::printf("new race database, mean of %d runs (ms)\n", runs);
    std::printf("%-44s %10.2f\n", "bare SQLite file, one table (baseline)",
                meanMs(runs, [&](int run) { bareFile(file("bare", run)); }));
    std::printf("%-44s %10.2f\n", "race file statement by statement",
                meanMs(runs, [&](int run) { statementByStatement(file("long", run)); }));
    QElapsedTimer first;
    first.start();
    throughThePool(file("first", 0));
    std::printf("%-44s %10.2f\n", "race file through the pool, first", double(first.nsecsElapsed()) / 1e6);
    std::printf("%-44s %10.2f\n", "race file through the pool",
                meanMs(runs, [&](int run) { throughThePool(file("pool", run)); }));
    std::fflush(stdout);

    AppTest::clearDataFolder();
    AppTest::AppFixture fixture;
    fixture.init();
    UI::Application &app = fixture.app();
    AppTest::QmlDriver driver(fixture.engine());
    double newDatabase = 0;
    double newRace = 0;
    double saveParameters = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        driver.call("newDatabase");
        newDatabase += double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        driver.call("addRace", {app.generateGUID(), QStringLiteral("Bench"), QStringLiteral("SI_AS"), true});
        newRace += double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        app.getRunningRace()->saveRaceParameters();
        saveParameters += double(timer.nsecsElapsed()) / 1e6;
        app.closeRace();
        Orm::waitForFinalCloses();
    }
    std::printf("%-44s %10.2f\n", "Application::newDatabase", newDatabase / runs);
    std::printf("%-44s %10.2f\n", "new race on it (its parameters saved)", newRace / runs);
    std::printf("%-44s %10.2f\n", "saveRaceParameters on the open race", saveParameters / runs);
    fixture.shutDown();
    AppTest::clearDataFolder();
    return 0;
}
