// A storm of ranking requests on a rankings model with its worker, on an
// open race with 2k finishers: 50 requests a second for 10 s,
// each stopping the run still under way. Reported: runs ended, model resets
// and the latency of the last request (until its run ended and the rows it
// changed are in the model), beside one calculation alone on the same rows
// (a passive model, same run).
//
// Run: build/bench/bench_ranking_storm [seconds, default 10] [rows, default 2000]

#include "benchhome.h"
#include "benchfinishers.h"
#include "appfixture.h"
#include "qmldriver.h"

#include "app/application.h"
#include "entities/vek3enum.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "race/runningrace.h"

#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <cstdio>
#include <vector>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

constexpr int REQUESTS_PER_SECOND = 50;
constexpr int QUIET_MS = 2000;

} // namespace

int main(int argc, char **argv)
{
    const BenchHome home;
    QGuiApplication application(argc, argv);
    const int seconds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10;
    const int rows = argc > 2 ? std::max(10, QString::fromLocal8Bit(argv[2]).toInt()) : 2000;

    AppTest::clearDataFolder();
    AppTest::AppFixture fixture;
    fixture.init();
    AppTest::QmlDriver driver(fixture.engine());
    driver.call("newDatabase");
    const QString idRace = fixture.app().generateGUID();
    driver.call("addRace", {idRace, QStringLiteral("Bench"), QStringLiteral("SI_AS"), true});
    RunningRace &race = *fixture.app().getRunningRace();
    const QVariant set = fixture.app().generateGUID();
    addBenchFinishers(race, 1, rows, 1, 0);
    // The race's events model loaded before the events were stored.
    EventsListModelEx events(&race);
    EventsListModelEx *const ownEvents = race.eventsModel;
    race.eventsModel = &events;

    // One calculation alone: the median of a few.
    std::vector<double> alone;
    {
        RankingsListModelEx passive(&race, set, false, true);
        for (int i = 0; i < 7; ++i) {
            QElapsedTimer timer;
            timer.start();
            passive.calcRanking(true);
            alone.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        std::printf("rows ranked: %d\n", passive.rowCount());
    }
    std::sort(alone.begin(), alone.end());

    // Gone before the race closes: its destructor clears its set.
    auto owned = std::make_unique<RankingsListModelEx>(&race, set, false, false);
    RankingsListModelEx &model = *owned;
    QElapsedTimer clock;
    clock.start();
    int completed = 0;
    int ended = 0;
    qint64 lastRanking = -1;
    qint64 lastEnd = -1;
    // A reload shows only rows that changed: a run that ranks as the one
    // shown before ends without a model signal.
    const auto shown = [&] { lastRanking = clock.nsecsElapsed(); };
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] {
        ++completed;
        shown();
    });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, shown);
    QObject::connect(&model, &QAbstractItemModel::dataChanged, shown);
    QObject::connect(&model, &RankingsListModelEx::rankingThreadFinished, [&] {
        ++ended;
        lastEnd = clock.nsecsElapsed();
    });
    const int requests = seconds * REQUESTS_PER_SECOND;
    int sent = 0;
    qint64 lastRequest = 0;
    QTimer storm;
    storm.setTimerType(Qt::PreciseTimer);
    storm.setInterval(1000 / REQUESTS_PER_SECOND);
    QEventLoop loop;
    QObject::connect(&storm, &QTimer::timeout, [&] {
        lastRequest = clock.nsecsElapsed();
        model.redoRanking(false);
        if (++sent == requests)
            storm.stop();
    });
    QTimer quiet;
    quiet.setInterval(50);
    QObject::connect(&quiet, &QTimer::timeout, [&] {
        if (sent == requests && lastEnd > lastRequest
            && clock.nsecsElapsed() - std::max(lastEnd, lastRanking) > qint64(QUIET_MS) * 1000000)
            loop.quit();
    });
    storm.start();
    quiet.start();
    loop.exec();

    std::printf("one calculation alone (%d rows): median %.2f ms, min %.2f ms\n", rows, alone[alone.size() / 2],
                alone.front());
    std::printf("storm of %d requests in %d s: %d runs ended, %d model resets, last request's latency (its run "
                "ended, its changed rows shown) %.2f ms\n",
                requests, seconds, ended, completed, double(std::max(lastEnd, lastRanking) - lastRequest) / 1e6);
    model.closeThread();
    owned.reset();
    race.eventsModel = ownEvents;
    fixture.shutDown();
    AppTest::clearDataFolder();
    return 0;
}
