// Runs the intake of a real application on a new race and feeds it a burst
// of timing inputs (start line, lap line, stop line, stop key, 30,000 ticks
// apart, past every hold-off, one every 2 ms) of which a storing worker
// consumes the first, until it is killed. Prints "race <file> <id>" once the race is open.
// TestIntakeCrash kills it in the middle of the burst.

#include "intakefixture.h"
#include "storingworker.h"

#include "app/application.h"
#include "intake/eventgenerator.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>

using namespace Wenlo::Vek3::UI;

// Paced so that confirmations keep up with the inputs while the storing
// worker runs; it stops after the first inputs, so at the kill some rows are
// consumed and the later ones wait.
constexpr int BURST_INTERVAL_MS = 2;
constexpr int INPUTS_STORED = 150;

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    SteppedTickClock clock(QDateTime::currentDateTime());

    // The parent has laid out the journal (other races' rows) already.
    IntakeTest::IntakeFixture fixture(true);
    fixture.startIntake();
    fixture.createRace();
    IntakeTest::StoringWorker worker(fixture.race()->eventsModel);
    worker.start();
    std::printf("race %s %s\n", qPrintable(fixture.raceFile()), qPrintable(fixture.idRace()));
    std::fflush(stdout);

    const int channels[] = {1, 2, 3, 7};
    int sent = 0;
    QTimer burst;
    QObject::connect(&burst, &QTimer::timeout, [&] {
        clock.advance(30000);
        fixture.app().eventGenerator()->generateEvent(channels[sent % 4], true);
        if (++sent == INPUTS_STORED)
            worker.stop();
    });
    burst.start(BURST_INTERVAL_MS);
    return application.exec();
}
