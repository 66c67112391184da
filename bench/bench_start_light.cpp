// The start light running on the application's cyclic scheduler, on the
// real clock, with a step every second (a repeating sequence), while busy
// cyclic tasks take the other slots and a burst of tones plays:
// - lamp commands: the triggerOutput call against its step's instant (the
//   lamp is armed ahead: a negative figure is the time to spare);
// - tones: the setSound call behind its step's instant;
// - beside them, a bare 100 ms cyclic callback behind its period boundary;
// - the longest GUI-thread read of the light's properties while it runs,
//   beside the same read before it runs.
// Figures p50, p99 and max in milliseconds.
// Usage: bench_start_light [seconds, default 30]

#include "benchhome.h"
#include "benchtiming.h"

#include "openrace.h"

#include "app/application.h"
#include "devices/sema.h"
#include "devices/systemhw.h"
#include "devices/tonegenerator.h"
#include "race/cyclichandlerex.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace Wenlo::Vek3::UI;

namespace {

constexpr qint64 SECOND = 50000;
constexpr qint64 PERIOD = 5000;
constexpr int STEPS = 10;
constexpr int BARE_EVENT = 8;
constexpr int BUSY_EVENTS[] = {9, 10, 11, 12};
constexpr int BUSY_MS = 8;
constexpr uint BURST_HZ = 1000;

// A tone keeps its pool thread for its length, as the device's sounder does,
// without a sound.
class QuietTones final : public ToneGenerator
{
public:
    void play(uint, uint durationMs) override { QThread::msleep(durationMs); }
};

struct Samples
{
    void add(double ms)
    {
        std::lock_guard<std::mutex> lock(mutex);
        values.push_back(ms);
    }
    void print(const char *label)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (values.empty()) {
            std::printf("  %-46s no samples\n", label);
            return;
        }
        std::sort(values.begin(), values.end());
        std::printf("  %-46s p50 %8.2f  p99 %8.2f  max %8.2f  (%zu)\n", label, BenchTiming::percentile(values, 0.5),
                    BenchTiming::percentile(values, 0.99), values.back(), values.size());
    }
    std::mutex mutex;
    std::vector<double> values;
};

double ms(qint64 ticks)
{
    return double(ticks) / 50.0;
}

// Behind the last multiple of period, or ahead of the next one when that
// lies nearer.
double behind(qint64 time, qint64 period)
{
    const qint64 rest = time % period;
    return ms(rest > period / 2 ? rest - period : rest);
}

void burn(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    volatile unsigned long long sink = 0;
    while (timer.elapsed() < milliseconds)
        sink = sink * 6364136223846793005ULL + 1;
}

} // namespace

int main(int argc, char **argv)
{
    BenchHome home;
    QGuiApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(5, atoi(argv[1])) : 30;
    RaceTest::OpenRace open(QStringLiteral("TL_TR"));
    Application &application = open.app();
    application.startWorkers();
    SystemHw &hardware = *application.systemHw();
    hardware.setToneGenerator(std::make_shared<QuietTones>());
    CyclicHandlerEx &handler = *application.cyclicHandler();
    Sema &light = *open.race()->sema.load();

    // A step every second: -9 s to 0 s, then the silent end at +1 s.
    const auto personal = SemaEnum::SEMA_SEQUENCE_PERSONAL_1;
    for (int index = 0; index < STEPS; ++index)
        light.setInterval(index, personal,
                          SemaInterval{(index - STEPS + 1) * SECOND, SemaEnum::SEMA_SOUND_BIP,
                                       index % 2 ? SemaEnum::SEMA_COLOR_GREEN : SemaEnum::SEMA_COLOR_RED, false});
    light.setInterval(STEPS, personal, SemaInterval{SECOND, SemaEnum::NO_SEMA_SOUND, SemaEnum::SEMA_COLOR_OFF, false});
    light.setSequenceType(0, personal);
    light.setSequenceMode(SemaEnum::SEQUENCE_MODE_AUTO);
    // Start times are whole seconds.
    const qint64 now = DateTime::getDateTime() / SECOND * SECOND;
    light.setStartDate(now);
    light.setStartTime(now);
    light.setRepetitionTime(qlonglong(STEPS + 1) * SECOND);

    Samples lamps;
    Samples tones;
    Samples bare;
    Samples reads;
    Samples idleReads;
    QObject context;
    QObject::connect(&hardware, &SystemHw::outputTriggered, &context,
                     [&](qint64 time, int, int) {
                         if (time != 0)
                             lamps.add(ms(DateTime::getDateTime() - time));
                     },
                     Qt::DirectConnection);
    // Every step lies on a whole second; the burst's tones are not the light's.
    QObject::connect(&hardware, &SystemHw::soundRequested, &context,
                     [&](int hz, int) {
                         if (hz != int(BURST_HZ))
                             tones.add(behind(DateTime::getDateTime(), SECOND));
                     },
                     Qt::DirectConnection);

    // The property reads of a page, from the GUI thread.
    const auto readOnce = [&light](Samples &into) {
        QElapsedTimer timer;
        timer.start();
        light.property("numOfPixels");
        light.property("startTimeString");
        light.property("repetitionTimeString");
        into.add(double(timer.nsecsElapsed()) / 1e6);
    };
    for (int n = 0; n < 2000; ++n)
        readOnce(idleReads);

    handler.startCyclicEvent(BARE_EVENT, 0, 0, 100, CyclicHandler::RESTRICTED_SLOT_RANGE,
                             [&bare](unsigned) { bare.add(behind(DateTime::getDateTime(), PERIOD)); }, PERIOD);
    for (int event : BUSY_EVENTS)
        handler.startCyclicEvent(event, 0, 0, 100, 0, [](unsigned) { burn(BUSY_MS); }, PERIOD);

    std::atomic<bool> running{true};
    std::thread burst([&] {
        while (running) {
            for (int n = 0; n < 20; ++n)
                hardware.setSound(BURST_HZ, 50);
            QThread::msleep(700);
        }
    });

    light.startAutoSequence();
    QTimer reader;
    QObject::connect(&reader, &QTimer::timeout, [&] { readOnce(reads); });
    reader.start(5);
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    app.exec();
    reader.stop();
    light.setSequenceStatus(false);
    running = false;
    burst.join();
    handler.stopCyclicEvent(BARE_EVENT);
    for (int event : BUSY_EVENTS)
        handler.stopCyclicEvent(event);

    std::printf("start light, a step a second for %d s; %zu busy cyclic tasks of %d ms; 20 tones every 0.7 s\n",
                seconds, sizeof(BUSY_EVENTS) / sizeof(BUSY_EVENTS[0]), BUSY_MS);
    std::printf("times in ms after the step's instant (negative: ahead of it)\n");
    lamps.print("lamp command (armed ahead)");
    tones.print("tone");
    bare.print("bare cyclic callback (baseline)");
    std::printf("GUI-thread read of three properties, ms\n");
    reads.print("while the light runs");
    idleReads.print("before it runs (baseline)");
    return 0;
}
