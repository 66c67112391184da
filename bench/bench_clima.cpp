// Clima::addClimaData per weather sample at the probe's 20 Hz with a 600 s
// window (about 12,000 samples kept, every average recomputed over them),
// beside a bare append of the same sample to a list of the same length, in
// the same run. The service step runs every 0.5 s of stepped time, as the
// service worker runs it, and is timed apart.
//
// Run: build/bench/bench_clima

#include "devices/clima.h"
#include "race/steppedtickclock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>

#include <cstdio>
#include <deque>

using namespace Wenlo::Vek3::UI;

namespace {

constexpr int RATE_HZ = 20;
constexpr int WINDOW_S = 600;
constexpr int KEPT = RATE_HZ * WINDOW_S;
constexpr int MEASURED = 4000;
constexpr qint64 TICKS_PER_SAMPLE = Clima::TICKS_PER_SECOND / RATE_HZ;

ClimaSample sampleAt(int n, qint64 ticks)
{
    ClimaSample sample;
    sample.windDirection = (n * 7) % 360;
    sample.windSpeed = float(n % 90) / 10;
    sample.pressure = 1000 + n % 30;
    sample.humidity = 40 + n % 50;
    sample.temperature = float(n % 200 - 100) / 10;
    sample.dewpoint = float(n % 100 - 50) / 10;
    sample.ticks = ticks;
    return sample;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The settings the probe switch writes go to the test folders, not the
    // user's.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("DravoBench"));
    QCoreApplication::setApplicationName(QStringLiteral("bench_clima"));
    SteppedTickClock clock(qint64(1) << 40);
    Clima clima;
    clima.setIsUsingClimaProbe(true);
    clima.setWindowClimaProbe(WINDOW_S);

    // Steady state first: a full window.
    int n = 0;
    const auto feed = [&](qint64 &addNs, qint64 &stepNs, int count) {
        QElapsedTimer timer;
        for (int i = 0; i < count; ++i, ++n) {
            clock.advance(TICKS_PER_SAMPLE);
            const ClimaSample sample = sampleAt(n, clock.now());
            timer.start();
            clima.addClimaData(sample);
            addNs += timer.nsecsElapsed();
            if (n % (RATE_HZ / 2) == 0) {
                timer.start();
                clima.periodicUpdate();
                stepNs += timer.nsecsElapsed();
            }
        }
    };
    qint64 ignored = 0;
    feed(ignored, ignored, KEPT);
    qint64 addNs = 0;
    qint64 stepNs = 0;
    feed(addNs, stepNs, MEASURED);

    // The bare append, to a list as long.
    std::deque<ClimaSample> bare;
    for (int i = 0; i < KEPT; ++i)
        bare.push_back(sampleAt(i, i));
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < MEASURED; ++i) {
        bare.push_back(sampleAt(i, i));
        bare.pop_front();
    }
    const qint64 bareNs = timer.nsecsElapsed();

    const double perAdd = double(addNs) / MEASURED / 1000.0;
    const double perBare = double(bareNs) / MEASURED / 1000.0;
    const double perStep = double(stepNs) / (MEASURED / (RATE_HZ / 2)) / 1000.0;
    std::printf("samples kept: %d (20 Hz, %d s window)\n", KEPT, WINDOW_S);
    std::printf("addClimaData:        %10.2f us per sample\n", perAdd);
    std::printf("bare append:         %10.3f us per sample (ratio %.0f)\n", perBare, perAdd / perBare);
    std::printf("periodicUpdate:      %10.2f us per step\n", perStep);
    std::printf("probe budget at 20 Hz: %.3f %% of the reader's time\n", perAdd * RATE_HZ / 1e4);
    std::printf("averages: %s %s %s\n", qPrintable(clima.getAvgWindDirection()), qPrintable(clima.getAvgTemperature()),
                qPrintable(clima.getAvgHumidity()));
    return 0;
}
