// The cyclic scheduler under load, beside a bare precise QTimer in the same
// run (both on threads of their own, for the same time):
// - tick lateness: each 10 ms tick behind its due time, 10 ms after the one
//   before (p50, p99, max), and the ticks that never came;
// - callback lag: a 100 ms event's callback behind its period boundary, the
//   boundaries lying on ticks, and the periods it skipped;
// - software-timer drift: a software timer armed for 1,000 ticks against
//   10 s, beside the bare QTimer's 1,000th timeout.
// The other cores are loaded by spinning threads meanwhile.
//
// Run: build/bench/bench_cyclic_tick [--seconds 60] [--load N]
//      (N spinning threads; by default one fewer than the cores)

#include "benchtiming.h"

#include "app/application.h"
#include "app/startup.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "race/cyclichandlerex.h"
#include "race/tickclock.h"
#include "race/timer10ms.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

using namespace Wenlo::Vek3::UI;

namespace {

constexpr qint64 TICK_NS = 10000000;
constexpr qint64 PERIOD_NS = 100000000;
constexpr uint PERIOD_MS = 100;
constexpr qint64 TICK_TICKS = 500;
constexpr qint64 PERIOD_TICKS = 5000;
constexpr unsigned DRIFT_TICKS = 1000;
constexpr int LAG_EVENT = 8;
constexpr int DRIFT_TIMER = 20;

qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Times written by one thread, read after it has stopped.
struct Record
{
    explicit Record(std::size_t capacity) { times.reserve(capacity); }
    void add(qint64 time)
    {
        if (times.size() < times.capacity())
            times.push_back(time);
    }
    std::vector<qint64> times;
};

// Lateness of each tick behind its due time, 10 ms after the one before, in
// microseconds; the ticks that the time passed should have brought and
// never came.
void reportTicks(const char *label, const std::vector<qint64> &ticks, qint64 runNs)
{
    if (ticks.size() < 2) {
        std::printf("  %s: no ticks\n", label);
        return;
    }
    std::vector<qint64> lateness;
    for (std::size_t n = 1; n < ticks.size(); ++n)
        lateness.push_back(std::max<qint64>(ticks[n] - ticks[n - 1] - TICK_NS, 0) / 1000);
    const qint64 expected = (ticks.back() - ticks.front()) / TICK_NS + 1;
    std::sort(lateness.begin(), lateness.end());
    std::printf("  %s: p50 %lld us, p99 %lld us, max %lld us (%zu ticks in %.0f s, %lld missed)\n", label,
                static_cast<long long>(BenchTiming::percentile(lateness, 0.50)),
                static_cast<long long>(BenchTiming::percentile(lateness, 0.99)),
                static_cast<long long>(lateness.back()), ticks.size(), double(runNs) / 1e9,
                static_cast<long long>(expected - qint64(ticks.size())));
}

} // namespace

int main(int argc, char *argv[])
{
    // No user's settings, races or log are touched.
    QTemporaryDir home;
    for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, home.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    const QCommandLineOption secondsOption(QStringLiteral("seconds"), QStringLiteral("run time"),
                                           QStringLiteral("s"), QStringLiteral("60"));
    const QCommandLineOption loadOption(QStringLiteral("load"), QStringLiteral("spinning threads"),
                                        QStringLiteral("n"), QString::number(QThread::idealThreadCount() - 1));
    parser.addOptions({secondsOption, loadOption});
    parser.process(app);
    const int seconds = std::max(parser.value(secondsOption).toInt(), 11);
    const int loaders = std::max(parser.value(loadOption).toInt(), 0);

    QQmlApplicationEngine engine;
    configureApplication(engine);
    const QString dataDirectory = publishSwitchesAndPaths(app, *engine.rootContext());
    applicationPointer = QSharedPointer<Application>::create(&app, &engine, dataDirectory, engine.rootContext());

    std::atomic<bool> loading{true};
    std::vector<std::thread> spinners;
    for (int i = 0; i < loaders; ++i)
        spinners.emplace_back([&loading] {
            volatile unsigned long long sink = 0;
            while (loading.load(std::memory_order_relaxed))
                sink = sink * 6364136223846793005ULL + 1;
        });

    const std::size_t tickCapacity = std::size_t(seconds) * 100 + 200;
    Record handlerTicks(tickCapacity);
    Record bareTicks(tickCapacity);
    Record callbacks(std::size_t(seconds) * 10 + 20);
    std::atomic<qint64> boundaryOrigin{0};
    std::atomic<qint64> driftArmed{0};
    std::atomic<qint64> driftEnded{0};

    // The bare precise QTimer, on a thread of its own.
    QThread bareThread;
    auto *bare = new QTimer;
    bare->setInterval(10);
    bare->setTimerType(Qt::PreciseTimer);
    bare->moveToThread(&bareThread);
    QObject::connect(bare, &QTimer::timeout, bare, [&bareTicks] { bareTicks.add(steadyNs()); },
                     Qt::DirectConnection);
    QObject::connect(&bareThread, &QThread::started, bare, [bare] { bare->start(); });
    QObject::connect(&bareThread, &QThread::finished, bare, &QObject::deleteLater);

    // The scheduler, as the Application runs it.
    auto *handler = Utils::createWorker<CyclicHandlerEx>(QStringLiteral("CyclicHandler thread"));
    TimerSoftware &driftTimer = applicationPointer->softwareTimer(DRIFT_TIMER);
    driftTimer.signalOnEnd = true;
    QObject::connect(&driftTimer, &TimerSoftware::timerEnd, &driftTimer, [&driftEnded] { driftEnded = steadyNs(); },
                     Qt::DirectConnection);
    handler->thread()->start(QThread::InheritPriority);
    bareThread.start();
    QMetaObject::invokeMethod(
        handler,
        [&] {
            auto *timer = handler->findChild<Wenlo::Vek3::BizHW::Timer10ms *>();
            // After the tick: the first one arms the event and the timer on its own place.
            QObject::connect(timer, &Wenlo::Vek3::BizHW::Timer10ms::timeout, handler, [&] {
                const qint64 now = steadyNs();
                handlerTicks.add(now);
                if (boundaryOrigin == 0) {
                    // Boundaries on the tick that finds the phase; the event
                    // wakes on the tick after it.
                    boundaryOrigin = now + 2 * TICK_NS;
                    handler->startCyclicEvent(
                        LAG_EVENT, 0, TickClock::now() + 2 * TICK_TICKS, PERIOD_MS, 0,
                        [&callbacks](unsigned) { callbacks.add(steadyNs()); }, PERIOD_TICKS);
                    driftArmed = now;
                    driftTimer.counter() = DRIFT_TICKS;
                }
            },
                             Qt::DirectConnection);
        },
        Qt::BlockingQueuedConnection);

    const qint64 started = steadyNs();
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    app.exec();
    const qint64 runNs = steadyNs() - started;

    Utils::stopThread(&handler, true);
    bareThread.quit();
    bareThread.wait();
    loading = false;
    for (std::thread &spinner : spinners)
        spinner.join();

    std::printf("cyclic scheduler over %d s, %d spinning threads on %d cores\n", seconds, loaders,
                QThread::idealThreadCount());
    reportTicks("tick lateness, scheduler", handlerTicks.times, runNs);
    reportTicks("tick lateness, bare precise QTimer (baseline)", bareTicks.times, runNs);

    std::vector<qint64> lags;
    qint64 skipped = 0;
    qint64 lastPeriod = -1;
    for (qint64 called : callbacks.times) {
        const qint64 sinceOrigin = called - boundaryOrigin;
        const qint64 period = sinceOrigin / PERIOD_NS;
        lags.push_back((sinceOrigin - period * PERIOD_NS) / 1000);
        if (lastPeriod >= 0 && period > lastPeriod + 1)
            skipped += period - lastPeriod - 1;
        lastPeriod = period;
    }
    std::sort(lags.begin(), lags.end());
    if (!lags.empty())
        std::printf("  callback lag behind the %u ms boundary (up to one tick of it by design): p50 %lld us, "
                    "p99 %lld us, max %lld us (%zu callbacks, %lld periods skipped)\n",
                    PERIOD_MS, static_cast<long long>(BenchTiming::percentile(lags, 0.50)),
                    static_cast<long long>(BenchTiming::percentile(lags, 0.99)),
                    static_cast<long long>(lags.back()), lags.size(), static_cast<long long>(skipped));

    const qint64 ideal = qint64(DRIFT_TICKS) * TICK_NS;
    if (driftEnded > driftArmed)
        std::printf("  software timer of %u ticks: %.3f ms drift from %.0f s\n", DRIFT_TICKS,
                    double(driftEnded - driftArmed - ideal) / 1e6, double(ideal) / 1e9);
    if (bareTicks.times.size() > DRIFT_TICKS)
        std::printf("  bare precise QTimer, %u timeouts (baseline): %.3f ms drift\n", DRIFT_TICKS,
                    double(bareTicks.times[DRIFT_TICKS] - bareTicks.times[0] - ideal) / 1e6);

    applicationPointer.reset();
    return 0;
}
