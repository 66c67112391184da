// Runs the intake of a real application on a race and feeds it timing
// inputs, with a storing worker consuming them, until it is killed.
//
// Without arguments: a new race and a burst (start line, lap line, stop line,
// stop key, 30,000 ticks apart, past every hold-off, one every 2 ms) of which
// the storing worker consumes the first. Prints "race <file> <id>" once the
// race is open. TestIntakeCrash kills it in the middle of the burst.
//
// --mixed <ticks> [<file> <id>]: the clock at ticks; the race of that file
// recovered, or a new one. Device inputs (a press and a release) and
// software events in turn, one second apart, the storing worker taking them
// all. Prints "race <file> <id>", then "send <ticks> <logical channel>"
// before each input and "sent ..." once it is taken. TestIntakeKills kills it
// at random points.

#include "intakefixture.h"
#include "storingworker.h"

#include "app/application.h"
#include "entities/vek3enum.h"
#include "intake/eventgenerator.h"
#include "race/datetime.h"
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

namespace {

// One second: no cut of the ticks changes them, no hold-off holds them.
constexpr qint64 MIXED_STEP = 50000;
constexpr int MIXED_INTERVAL_MS = 1;

struct MixedInput
{
    bool software;
    int channel; // physical for a device input, logical for a software event
    uint logical;
};

const MixedInput MIXED_INPUTS[] = {
    {false, Vek3Enum::QSTOP_LINE, Vek3Enum::QSTOP},
    {true, Vek3Enum::QLAP1, Vek3Enum::QLAP1},
    {false, Vek3Enum::QSTART_KEY, Vek3Enum::QSTART},
    {true, Vek3Enum::QSTOP, Vek3Enum::QSTOP},
    {false, Vek3Enum::QLAP_LINE, Vek3Enum::QLAP1},
};

int burst(QGuiApplication &application)
{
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

int mixed(QGuiApplication &application, const QStringList &args)
{
    SteppedTickClock clock(args.value(0).toLongLong());
    const bool recovering = args.size() >= 3;
    IntakeTest::IntakeFixture fixture(true);
    if (recovering)
        fixture.app().setRaceRecovery(true);
    fixture.startIntake();
    if (recovering) {
        if (!fixture.openRace(args.at(1), args.at(2)))
            return 2;
    } else {
        fixture.createRace();
    }
    IntakeTest::StoringWorker worker(fixture.race()->eventsModel);
    worker.start();
    std::printf("race %s %s\n", qPrintable(fixture.raceFile()), qPrintable(fixture.idRace()));
    std::fflush(stdout);

    int sent = 0;
    QTimer inputs;
    QObject::connect(&inputs, &QTimer::timeout, [&] {
        clock.advance(MIXED_STEP);
        const MixedInput &input = MIXED_INPUTS[sent++ % int(sizeof(MIXED_INPUTS) / sizeof(MIXED_INPUTS[0]))];
        const qint64 ticks = DateTime::getDateTime();
        std::printf("send %lld %u\n", static_cast<long long>(ticks), input.logical);
        std::fflush(stdout);
        if (input.software) {
            fixture.app().generateEvent(uint(input.channel));
        } else {
            EventGenerator &generator = *fixture.app().eventGenerator();
            generator.generateEvent(input.channel, true);
            generator.generateEvent(input.channel, false);
        }
        std::printf("sent %lld %u\n", static_cast<long long>(ticks), input.logical);
        std::fflush(stdout);
    });
    inputs.start(MIXED_INTERVAL_MS);
    return application.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    const QStringList args = application.arguments().mid(1);
    if (args.value(0) == QStringLiteral("--mixed"))
        return mixed(application, args.mid(1));
    return burst(application);
}
