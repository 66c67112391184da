// Opening and closing a race of each program type through the Application,
// as the QML pages do: the race file opened alone (the baseline, in the same
// run), the race's init on it (program object, models, devices, workers,
// context names) and the race's close (workers stopped, objects deleted, the
// file released). Mean of each over the runs. The programs' own pauses
// (ProgramPause: the parallel slalom's and the dual timer's close lets
// in-flight work end) keep their length; the close is printed with them and
// without them. The file's last close, which writes its log back, runs on
// the closer thread after the close has returned; the run waits for it
// before the next opening and prints that wait apart.
//
// Run: build/bench/bench_race_opening [runs per program, default 10]

#include "benchhome.h"
#include "benchtiming.h"

#include "appfixture.h"
#include "qmldriver.h"

#include "app/application.h"
#include "app/programpause.h"
#include "orm/finalclose.h"
#include "race/runningrace.h"

#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>

using namespace Wenlo::Vek3::UI;

namespace {

struct Program
{
    const char *name;
    const char *idConfiguration;
};
const Program PROGRAMS[] = {{"SI", "SI_AS"}, {"GS", "GS_MA"}, {"PC", "PC_ST"}, {"AS", "AS_AS"},
                            {"SS", "SS_AT"}, {"SJ", "SJ_SJ"}, {"SW", "SW_MA"}, {"PS", "PS_SN"},
                            {"DT", "DT_CY"}, {"TL", "TL_TR"}, {"VT", "VT_TR"}};

double msSince(QElapsedTimer &timer)
{
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    const BenchHome home;
    QGuiApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10;

    AppTest::clearDataFolder();
    AppTest::AppFixture fixture;
    fixture.init();
    Application &app = fixture.app();
    AppTest::QmlDriver driver(fixture.engine());

    std::printf("race opening and closing, mean of %d runs (ms)\n", runs);
    std::printf("%-4s %5s %22s %12s %12s %12s %16s %18s\n", "prg", "type", "file alone (baseline)", "init", "close",
                "its pauses", "close - pauses", "closer (after)");
    for (const Program &program : PROGRAMS) {
        const QString path = driver.call("newDatabase").toString();
        const QString idRace = app.generateGUID();
        if (!driver.call("addRace", {idRace, QStringLiteral("Bench"), QLatin1String(program.idConfiguration), true})
                 .toBool()) {
            std::printf("%-4s the race did not open\n", program.name);
            continue;
        }
        const int type = app.getRunningRace()->programType();
        app.closeRace();
        double file = 0;
        double init = 0;
        double close = 0;
        double pauses = 0;
        double closer = 0;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            app.loadDatabase(path);
            file += msSince(timer);
            driver.call("openRace", {idRace});
            init += msSince(timer);
            const unsigned long long pausedBefore = ProgramPause::pausedNs();
            app.closeRace();
            close += msSince(timer);
            pauses += double(ProgramPause::pausedNs() - pausedBefore) / 1e6;
            Wenlo::Vek3::Orm::waitForFinalCloses();
            closer += msSince(timer);
        }
        std::printf("%-4s %5d %22.2f %12.2f %12.2f %12.2f %16.2f %18.2f\n", program.name, type, file / runs,
                    init / runs, close / runs, pauses / runs, (close - pauses) / runs, closer / runs);
        std::fflush(stdout);
    }
    fixture.shutDown();
    AppTest::clearDataFolder();
    return 0;
}
