// The start light's generated start on a single-start race: from the tick
// that applies the start step to the stored start of the next bib (the pool
// job, its search and its store), beside a bare store of the same start in
// the events model, in the same run. The light runs on a stepped clock, one
// short sequence per sample; the figures are wall-clock milliseconds.
// Usage: bench_generated_start [samples, default 200]

#include "benchhome.h"
#include "benchtiming.h"

#include "startlinefixture.h"

#include "app/application.h"
#include "devices/sema.h"
#include "entities/event.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "race/cyclichandlerex.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

constexpr qint64 SECOND = 50000;
constexpr qint64 TICK = 5000;

void print(const char *label, std::vector<double> &values)
{
    std::sort(values.begin(), values.end());
    if (values.empty())
        return;
    std::printf("  %-40s p50 %8.3f  p99 %8.3f  max %8.3f  (%zu)\n", label, BenchTiming::percentile(values, 0.5),
                BenchTiming::percentile(values, 0.99), values.back(), values.size());
}

} // namespace

int main(int argc, char **argv)
{
    BenchHome home;
    QGuiApplication app(argc, argv);
    const int samples = argc > 1 ? std::max(10, atoi(argv[1])) : 200;

    const qint64 first = DateTime::qDateTimeToTicks(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    SteppedTickClock clock(first);
    SingleStartTest::LineOptions options;
    options.bibs = {1};
    SingleStartTest::StartLine line(options);
    RunningRace &race = line.open().race();
    EventsListModelEx &events = line.events();
    Application &application = line.open().app();

    Sema light(&race);
    light.setPause([&clock](int ms) { clock.advance(qMax(ms, 1) * 50); });
    const auto personal = SemaEnum::SEMA_SEQUENCE_PERSONAL_1;
    light.setInterval(0, personal, SemaInterval{-SECOND, SemaEnum::NO_SEMA_SOUND, SemaEnum::SEMA_COLOR_RED, false});
    light.setInterval(1, personal, SemaInterval{0, SemaEnum::NO_SEMA_SOUND, SemaEnum::SEMA_COLOR_GREEN, true});
    light.setSequenceType(0, personal);
    light.setIsGenerateStart(true);

    std::vector<double> generated;
    std::vector<double> bare;
    QElapsedTimer timer;
    for (int sample = 0; sample < samples; ++sample) {
        // Each sample a minute of its own; the sequence starts 11 s ahead.
        clock.jumpTo(first + qint64(sample) * 60 * SECOND);
        light.startAutoSequence();
        light.setActivationTime();
        const boost::optional<qint64> base = light.sequenceBase();
        if (!base)
            break;
        auto tick = [&] {
            if (CyclicHandlerEx *handler = application.cyclicHandler())
                handler->stopCyclicEvent(6);
            light.sequenceTick(0);
        };
        while (DateTime::getDateTime() + TICK < *base) {
            clock.advance(TICK);
            tick();
        }
        light.waitForGeneratedStarts();
        clock.advance(TICK);
        // Taken on the job's thread as it ends; the GUI thread meanwhile
        // serves the stores that need it, as in a race.
        std::atomic<qint64> done{-1};
        QMetaObject::Connection connection = QObject::connect(
            &light, &Sema::generatedStartHandled, &light,
            [&] {
                if (done < 0)
                    done = timer.nsecsElapsed();
            },
            Qt::DirectConnection);
        timer.start();
        tick();
        while (done < 0)
            QCoreApplication::processEvents();
        light.waitForGeneratedStarts();
        QObject::disconnect(connection);
        generated.push_back(double(done) / 1e6);
        light.setSemaOff();

        auto start = Entities::EntityPtr<Entities::Event>::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
        start->setTicks(boost::optional<qint64>(*base + 30 * SECOND));
        start->setPhysicalChannel(9);
        start->setLogicalChannel(0);
        timer.start();
        events.storeEvent(1000 + sample, start, 1, EventBits::START_BIT_FLAG | EventBits::AUTO_FLAG);
        bare.push_back(double(timer.nsecsElapsed()) / 1e6);
        QCoreApplication::processEvents();
    }
    light.setPause({});
    std::printf("Generated start, %d samples (ms):\n", samples);
    print("start step to the stored start", generated);
    print("bare store of a start (baseline)", bare);
    return 0;
}
