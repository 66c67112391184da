// A global-pool job's start latency (submit to first instruction) while a
// burst of 20 one-second tones plays, beside the same jobs with no tone, in
// the same run; and, for comparison, with the 20 tones put on the global pool
// itself. The global pool is capped as main caps it. Prints p50 and the
// maximum over 200 jobs, in microseconds.
//
// Run: build/bench/bench_tones   (on a terminal the tones ring its bell)

#include "benchhome.h"
#include "benchtiming.h"

#include "devices/systemhw.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <cstdio>
#include <vector>

using Wenlo::Vek3::UI::SystemHw;

namespace {

constexpr int TONES = 20;
constexpr uint TONE_HZ = 1000;
constexpr uint TONE_MS = 1000;
constexpr int JOBS = 200;
constexpr int GLOBAL_POOL_THREADS = 32;

// Each job is submitted after the previous one has started and ended.
std::vector<qint64> jobLatencies()
{
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> latencies;
    latencies.reserve(JOBS);
    for (int n = 0; n < JOBS; ++n) {
        const qint64 submitted = clock.nsecsElapsed();
        QFuture<qint64> job = QtConcurrent::run([&clock] { return clock.nsecsElapsed(); });
        latencies.push_back(job.result() - submitted);
        // Spread over the tones' second.
        QThread::usleep(2000);
    }
    std::sort(latencies.begin(), latencies.end());
    return latencies;
}

void print(const char *what, const std::vector<qint64> &sorted)
{
    std::printf("%-44s p50 %8.1f us   max %10.1f us\n", what,
                static_cast<double>(BenchTiming::percentile(sorted, 0.5)) / 1000.0,
                static_cast<double>(sorted.back()) / 1000.0);
}

} // namespace

int main(int argc, char *argv[])
{
    BenchHome home;
    QCoreApplication app(argc, argv);
    QThreadPool::globalInstance()->setMaxThreadCount(GLOBAL_POOL_THREADS);

    print("global-pool job, no tone (baseline)", jobLatencies());

    {
        SystemHw hardware;
        for (int n = 0; n < TONES; ++n)
            hardware.setSound(TONE_HZ, TONE_MS);
        print("global-pool job, 20 tones on their own pool", jobLatencies());
    }

    // As tones were played before they had a pool of their own.
    for (int n = 0; n < TONES; ++n)
        QtConcurrent::run([] { QThread::msleep(TONE_MS); });
    print("global-pool job, 20 tones on the global pool", jobLatencies());
    QThreadPool::globalInstance()->waitForDone();
    return 0;
}
