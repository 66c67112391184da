// The intake road under load: the time from a timing input (an event
// generator call on a device thread) to its journal row, to its place in a
// raw-event buffer, and to its store in the race by a storing worker with its
// confirmation; inputs per second when flooded; and the file syncs per input.
// The application runs as the intake tests run it (a race open on a real race
// file and journal, offscreen), with the GUI thread idle, then busy 5 ms in
// every 10. Beside them, a bare insert into a SQLite file of the same folder,
// in the same run: with the journal's settings (WAL, synchronous NORMAL) and
// durable (WAL, synchronous FULL).
//
// Run: build/bench/bench_intake [inputs per run, default 1000]

#include "benchbareinsert.h"
#include "benchhome.h"
#include "benchtiming.h"
#include "syncountingvfs.h"

#include "intakefixture.h"
#include "storingworker.h"

#include "app/application.h"
#include "devices/systemhw.h"
#include "intake/raweventslistmodel.h"
#include "intake/eventgenerator.h"
#include "intake/handleevents.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

using namespace Wenlo::Vek3::UI;

namespace {

constexpr qint64 STEP = 30000; // ticks between inputs: past every hold-off
constexpr int CHANNELS[] = {1, 2, 3, 7};
constexpr int BUSY_MS = 5;
constexpr int BUSY_PERIOD_MS = 10;
constexpr int WAIT_MS = 600000;

QElapsedTimer benchClock;

struct Figures
{
    double p50;
    double p99;
    double max;
};

// Milliseconds from the nanosecond samples.
Figures figures(std::vector<qint64> samples)
{
    std::sort(samples.begin(), samples.end());
    return {double(BenchTiming::percentile(samples, 0.50)) / 1e6, double(BenchTiming::percentile(samples, 0.99)) / 1e6,
            double(samples.back()) / 1e6};
}

void printRow(const char *what, const Figures &f)
{
    std::printf("  %-34s p50 %8.3f ms   p99 %8.3f ms   max %8.3f ms\n", what, f.p50, f.p99, f.max);
}

void baseline(const QString &folder, const char *synchronous, int inserts)
{
    const BareInserts bare = bareInserts(folder, synchronous, inserts, STEP, benchClock);
    std::printf("baseline: bare insert, WAL, synchronous %s, %d inserts, %.2f syncs per insert\n", synchronous,
                inserts, double(bare.syncs) / inserts);
    printRow("insert", figures(bare.latencies));
}

class IntakeRun
{
public:
    IntakeRun(IntakeTest::IntakeFixture &fixture, IntakeTest::StoringWorker &worker, SteppedTickClock &ticks)
        : m_fixture(fixture)
        , m_ticks(ticks)
    {
        // The intake beeps right after it has put an input away, on its own
        // thread: the input's journal row is the last write to the journal,
        // since only the intake writes there.
        QObject::connect(fixture.app().systemHw(), &SystemHw::soundRequested, fixture.app().systemHw(), [this] {
            const int k = m_handled++;
            if (k < int(m_journaledAt.size()))
                m_journaledAt[std::size_t(k)] = SyncCountingVfs::lastWatchedWriteNs();
        }, Qt::DirectConnection);
        // An input is in its buffer once the buffer shows its row (a worker's
        // give-back shows it again: the first time counts).
        for (int n = 0; n < 3; ++n) {
            RawEventsListModel *buffer = fixture.app().getRawEventsModel(n);
            QObject::connect(buffer, &QAbstractItemModel::rowsInserted, buffer, [this, buffer](const QModelIndex &,
                                                                                              int first) {
                const RawEventsListModel::EventPtr event = buffer->eventAt(first);
                const qint64 k = event && event->getTicks() ? (*event->getTicks() - m_base) / STEP : -1;
                if (k >= 0 && k < qint64(m_bufferedAt.size()) && m_bufferedAt[std::size_t(k)] == 0)
                    m_bufferedAt[std::size_t(k)] = benchClock.nsecsElapsed();
            }, Qt::DirectConnection);
        }
        worker.setOnStored([this](qint64 storedTicks) {
            const qint64 k = (storedTicks - m_base) / STEP;
            if (k >= 0 && k < qint64(m_storedAt.size()))
                m_storedAt[std::size_t(k)] = benchClock.nsecsElapsed();
            ++m_stored;
        });
    }

    // intervalUs 0: as fast as the device thread can call.
    void run(const char *title, int inputs, int intervalUs, bool busyGui)
    {
        m_sentAt.assign(std::size_t(inputs), 0);
        m_journaledAt.assign(std::size_t(inputs), 0);
        m_bufferedAt.assign(std::size_t(inputs), 0);
        m_storedAt.assign(std::size_t(inputs), 0);
        m_handled = 0;
        m_stored = 0;
        m_base = m_ticks.now() + STEP;

        QTimer busy;
        QObject::connect(&busy, &QTimer::timeout, [] {
            QElapsedTimer spin;
            spin.start();
            while (spin.elapsed() < BUSY_MS) {
            }
        });
        if (busyGui)
            busy.start(BUSY_PERIOD_MS - BUSY_MS);

        const long syncsBefore = SyncCountingVfs::syncs();
        const long journalSyncsBefore = SyncCountingVfs::watchedSyncs();
        EventGenerator *generator = m_fixture.app().eventGenerator();
        std::thread device([&] {
            const auto start = std::chrono::steady_clock::now();
            for (int k = 0; k < inputs; ++k) {
                if (intervalUs > 0)
                    std::this_thread::sleep_until(start + std::chrono::microseconds(qint64(k) * intervalUs));
                m_ticks.advance(STEP);
                m_sentAt[std::size_t(k)] = benchClock.nsecsElapsed();
                generator->generateEvent(CHANNELS[k % 4], true);
            }
        });
        IntakeTest::waitFor([&] { return m_stored.load() >= inputs && m_handled.load() >= inputs; }, WAIT_MS);
        device.join();
        busy.stop();
        const long syncs = SyncCountingVfs::syncs() - syncsBefore;
        const long journalSyncs = SyncCountingVfs::watchedSyncs() - journalSyncsBefore;

        std::vector<qint64> toJournal;
        std::vector<qint64> toBuffer;
        std::vector<qint64> toStore;
        for (int k = 0; k < inputs; ++k) {
            const std::size_t i = std::size_t(k);
            toJournal.push_back(m_journaledAt[i] - m_sentAt[i]);
            toBuffer.push_back(m_bufferedAt[i] - m_sentAt[i]);
            toStore.push_back(m_storedAt[i] - m_sentAt[i]);
        }
        const double seconds =
            double(*std::max_element(m_bufferedAt.begin(), m_bufferedAt.end()) - m_sentAt.front()) / 1e9;
        const double storeSeconds =
            double(*std::max_element(m_storedAt.begin(), m_storedAt.end()) - m_sentAt.front()) / 1e9;
        std::printf("%s: %d inputs, %.0f inputs/s buffered, %.0f inputs/s stored; %.2f syncs per input "
                    "(journal %.2f)\n",
                    title, inputs, inputs / seconds, inputs / storeSeconds, double(syncs) / inputs,
                    double(journalSyncs) / inputs);
        printRow("input to journal row", figures(toJournal));
        printRow("input to buffer", figures(toBuffer));
        printRow("input to confirmed store", figures(toStore));
        std::fflush(stdout);
    }

private:
    IntakeTest::IntakeFixture &m_fixture;
    SteppedTickClock &m_ticks;
    qint64 m_base = 0;
    std::vector<qint64> m_sentAt;
    std::vector<qint64> m_journaledAt;
    std::vector<qint64> m_bufferedAt;
    std::vector<qint64> m_storedAt;
    std::atomic<int> m_handled{0};
    std::atomic<int> m_stored{0};
};

} // namespace

int main(int argc, char **argv)
{
    // Offscreen, with settings, races and journal in a folder of its own.
    QTemporaryDir home;
    useBenchHome(home);
    QGuiApplication app(argc, argv);
    const int inputs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000;

    benchClock.start();
    SyncCountingVfs::install(benchClock, "RawEventsDB.db");
    SteppedTickClock ticks(QDateTime(QDate(2024, 6, 1), QTime(10, 0)));
    {
        IntakeTest::IntakeFixture fixture;
        fixture.startIntake();
        fixture.createRace();
        IntakeTest::StoringWorker worker(fixture.race()->eventsModel);
        worker.start();
        IntakeRun intake(fixture, worker, ticks);
        std::printf("intake road, race and journal in %s\n", qPrintable(QFileInfo(fixture.raceFile()).path()));
        baseline(QFileInfo(fixture.raceFile()).path(), "NORMAL", inputs);
        baseline(QFileInfo(fixture.raceFile()).path(), "FULL", inputs);
        intake.run("GUI thread idle, one input per ms", inputs, 1000, false);
        intake.run("GUI thread busy 5 ms in every 10, one input per ms", inputs, 1000, true);
        intake.run("GUI thread idle, flood", inputs, 0, false);
        worker.stop();
    }
    return 0;
}
