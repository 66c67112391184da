// The dual timer's passage road under load: 100 impulses in 1 s of wall
// clock through the event generator (the timing unit's up and down lines),
// the intake and the worker's loop, each a lap or the arrival of one of two
// or four running tracks (or kept as skipped when its track's icon is not
// back before the line yet), while the GUI thread is kept busy in slices
// between them. Per impulse: the time from the press to its stored row and
// to its serial record, p50 and p99, beside bare single-row inserts
// (benchbareinsert.h) in the same run. A slice of 0 ms shows the road with
// an idle GUI thread.
//
// Run: build/bench/bench_dualtimer_arrivals [busy ms per GUI slice, default 4]

#include "benchbareinsert.h"
#include "benchhome.h"
#include "benchtiming.h"
#include "dualtimerrace.h"

#include "app/application.h"
#include "entities/dtenum.h"
#include "entities/vek3enum.h"
#include "links/serial.h"
#include "links/serialannouncer.h"
#include "models/dualtimeritemslistmodelex.h"
#include "models/eventslistmodelex.h"
#include "programs/dualtimer/dualtimerthread.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMutex>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace DualTimerTest;

namespace {

constexpr qint64 SECOND = 50000;
constexpr int IMPULSES = 100;
constexpr qint64 SPACING_NS = 1000000000LL / IMPULSES;
constexpr qint64 SPACING_TICKS = SECOND / IMPULSES;
constexpr int WAIT_MS = 60000;

struct Figures
{
    std::vector<double> toRow;
    std::vector<double> toSerial;
    int missed = 0;
    int skipped = 0;
    bool ready = false;
};

// CPU work on the GUI thread for about ms, as a page redrawing or a model
// being rebuilt keeps it.
void keepBusy(double ms)
{
    QElapsedTimer timer;
    timer.start();
    volatile double sink = 0;
    while (double(timer.nsecsElapsed()) / 1e6 < ms) {
        for (int i = 1; i < 200; ++i)
            sink = sink + std::sqrt(double(i));
    }
}

bool waitUntil(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > WAIT_MS)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

double ms(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e6;
}

Figures passages(int tracks, double busyMs)
{
    Figures figures;
    DualTimerRace race(tracks == 4 ? QStringLiteral("DT_SQ") : QStringLiteral("DT_CY"));
    if (!race.ready()) {
        std::printf("%d tracks: the page or its worker was not made\n", tracks);
        return figures;
    }
    PrgDualTimer &program = race.program();
    DualTimerThread &worker = race.worker();
    program.setIsRankingByChallenges(true);
    // Every track's last passage is its arrival.
    QVector<int> bibs;
    for (int k = 0; k < tracks; ++k)
        bibs << 11 + k;
    const auto allIn = [&](int status) {
        for (int k = 0; k < tracks; ++k) {
            if (worker.trackStatus[std::size_t(k)] != status)
                return false;
        }
        return true;
    };
    if (!race.startTracks(bibs, uint(IMPULSES / tracks)) || !allIn(DTEnum::RUNNING_STATE)) {
        std::printf("%d tracks: the tracks did not start (%d %d %d %d)\n", tracks, worker.trackStatus[0].load(),
                    worker.trackStatus[1].load(), worker.trackStatus[2].load(), worker.trackStatus[3].load());
        return figures;
    }
    // The view brings an icon that passed its line before the line it
    // passes next, once the worker has put it past the line.
    for (DualTimerItemsListModelEx *after : {program.listAfterUp, program.listAfterDown}) {
        QObject::connect(
            after, &QAbstractItemModel::rowsInserted, &program,
            [&program, after](const QModelIndex &, int first, int last) {
                for (int row = first; row <= last; ++row) {
                    if (const auto item = after->get(row))
                        program.setIconsOnTrack(int(item->getItemIndex()), false);
                }
            },
            Qt::QueuedConnection);
    }

    QElapsedTimer clock;
    clock.start();
    QMutex mutex;
    std::map<qint64, qint64> pressedAt;
    std::map<qint64, qint64> rowAt;
    std::map<qint64, qint64> serialAt;
    EventsListModelEx &events = *race.race().eventsModel;
    events.setAppendObserver(&pressedAt, [&](int, const EventPtr &row) {
        const qint64 at = clock.nsecsElapsed();
        QMutexLocker lock(&mutex);
        if (!row || !row->getTicks())
            return;
        rowAt.emplace(*row->getTicks(), at);
        // A passage that found no icon before its line yet is kept as skipped.
        if (row->getFlag() & Vek3Enum::QSKIPPED)
            ++figures.skipped;
    });
    const QSharedPointer<Application> application = applicationPointer;
    SerialAnnouncer &announcer = application->serial()->announcer;
    const QMetaObject::Connection sent = QObject::connect(
        &announcer, &SerialAnnouncer::eventSent, &announcer,
        [&](bool, const EventPtr &event, char) {
            const qint64 at = clock.nsecsElapsed();
            QMutexLocker lock(&mutex);
            if (event && event->getTicks())
                serialAt.emplace(*event->getTicks(), at);
        },
        Qt::DirectConnection);

    for (int i = 0; i < IMPULSES; ++i) {
        const qint64 due = qint64(i) * SPACING_NS;
        while (clock.nsecsElapsed() < due) {
            keepBusy(busyMs);
            QCoreApplication::processEvents();
        }
        const bool upWaiting = !race.items(DTEnum::BEFORE_UP).isEmpty();
        const bool downWaiting = !race.items(DTEnum::BEFORE_DOWN).isEmpty();
        const int input = upWaiting && (i % 2 == 0 || !downWaiting) ? UP_INPUT : STOP_INPUT;
        race.advance(SPACING_TICKS);
        {
            QMutexLocker lock(&mutex);
            pressedAt.emplace(race.now(), clock.nsecsElapsed());
        }
        race.press(input);
    }
    waitUntil([&] {
        QMutexLocker lock(&mutex);
        return int(rowAt.size()) >= IMPULSES && int(serialAt.size()) >= IMPULSES;
    });
    race.settle();
    QObject::disconnect(sent);
    events.setAppendObserver(&pressedAt, {});

    QMutexLocker lock(&mutex);
    // The race's precision rounds the stored ticks: the row of a press is
    // the nearest one within half the spacing.
    const auto nearest = [](const std::map<qint64, qint64> &at, qint64 ticks) {
        auto best = at.end();
        for (auto it = at.lower_bound(ticks - SPACING_TICKS / 2); it != at.end() && it->first <= ticks + SPACING_TICKS / 2;
             ++it) {
            if (best == at.end() || std::llabs(it->first - ticks) < std::llabs(best->first - ticks))
                best = it;
        }
        return best;
    };
    for (const auto &press : pressedAt) {
        const auto row = nearest(rowAt, press.first);
        const auto record = nearest(serialAt, press.first);
        if (row == rowAt.end() || record == serialAt.end()) {
            ++figures.missed;
            continue;
        }
        figures.toRow.push_back(ms(row->second - press.second));
        figures.toSerial.push_back(ms(record->second - press.second));
    }
    std::sort(figures.toRow.begin(), figures.toRow.end());
    std::sort(figures.toSerial.begin(), figures.toSerial.end());
    figures.ready = true;
    return figures;
}

void printRow(const char *what, const std::vector<double> &sorted)
{
    if (sorted.empty()) {
        std::printf("%-44s %6s\n", what, "none");
        return;
    }
    std::printf("%-44s %6zu %10.3f %10.3f\n", what, sorted.size(), BenchTiming::percentile(sorted, 0.5),
                BenchTiming::percentile(sorted, 0.99));
}

} // namespace

int main(int argc, char **argv)
{
    const BenchHome home;
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    QLoggingCategory::setFilterRules(QStringLiteral("dravo.*.debug=false"));
    QGuiApplication application(argc, argv);
    const double busyMs = argc > 1 ? std::max(0.0, std::atof(argv[1])) : 4.0;

    std::printf("%d impulses in 1 s through the event generator, GUI thread busy in %.1f ms slices\n", IMPULSES,
                busyMs);
    std::printf("%-44s %6s %10s %10s\n", "", "count", "p50 ms", "p99 ms");
    for (const int tracks : {2, 4}) {
        const Figures figures = passages(tracks, busyMs);
        if (!figures.ready) {
            std::printf("%d tracks: the race did not start\n", tracks);
            continue;
        }
        const QByteArray row = QStringLiteral("%1 tracks: press to stored row").arg(tracks).toUtf8();
        const QByteArray record = QStringLiteral("%1 tracks: press to serial record").arg(tracks).toUtf8();
        printRow(row.constData(), figures.toRow);
        printRow(record.constData(), figures.toSerial);
        std::printf("%d tracks: %d of the rows kept as skipped (no icon before the line yet), %d impulses "
                    "without a row or record\n",
                    tracks, figures.skipped, figures.missed);
    }
    QElapsedTimer clock;
    clock.start();
    const BareInserts bare = bareInserts(home.home.path(), "NORMAL", IMPULSES, SECOND / IMPULSES, clock);
    std::vector<double> bareMs;
    for (const qint64 nanos : bare.latencies)
        bareMs.push_back(ms(nanos));
    std::sort(bareMs.begin(), bareMs.end());
    printRow("baseline: bare insert, synchronous NORMAL", bareMs);
    return 0;
}
