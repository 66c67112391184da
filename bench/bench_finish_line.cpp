// The finish line of a single-start training race (finishes stored after
// an edit time of 10 ms) over a real race file, the workers' threads and the
// page, with 100, 1,000 and 5,000 athletes already finished:
// - a finish impulse of the timing unit to the rank shown at the finish
//   (stopRankChanged), p50 and p99, beside a bare store of a finish in the
//   same race file;
// - 10 finishes a second for 60 s of stepped clock: the largest backlog of
//   the stop buffer, the time to drain it, and whether every input became
//   exactly one valid finish.
// Usage: bench_finish_line [samples per size, default 100] [load seconds, default 60]

#include "benchhome.h"
#include "benchtiming.h"

#include "startlinefixture.h"

#include "app/application.h"
#include "database/dbsession.h"
#include "entities/vek3enum.h"
#include "intake/eventgenerator.h"
#include "intake/raweventslistmodel.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/singlestart/stopthread.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QSet>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using SingleStartTest::LineOptions;
using SingleStartTest::StartLine;

namespace {

constexpr qint64 SECOND = 50000;
constexpr qint64 STOP_BIT = 4;
constexpr qint64 START_BIT = 1;
constexpr qint64 VALID_MASK = 0x408030;
constexpr int WAIT_MS = 30000;

// A training race whose stop line takes the timing unit's stop impulses;
// finished: bibs 1..finished with a start and a finish; onCourse: the next
// bibs started, in start order, with nothing at the finish yet.
LineOptions trainingRace(qint64 t0, int finished, int onCourse)
{
    LineOptions options;
    options.configuration = QStringLiteral("SI_TR");
    options.bibs.clear();
    for (int bib = finished + 1; bib <= finished + onCourse; ++bib)
        options.bibs << bib;
    options.startEditTime = 1;
    options.stopEditTime = 1;
    options.prepare = [=](RunningRace &race) {
        race.physic2logic.insert(Vek3Enum::QSTART_LINE, Vek3Enum::QSTART);
        race.physic2logic.insert(Vek3Enum::QSTOP_LINE, Vek3Enum::QSTOP);
        // No hold-off on the stop line: the load feeds finishes 0.1 s apart.
        race.holdoffTimes.update([](QMap<int, qint64> &holdoffs) { holdoffs.insert(Vek3Enum::QSTOP_LINE, 0); });
        EventsListModelEx &events = *race.eventsModel;
        Dal_QxORM::DbSession session;
        for (int bib = 1; bib <= finished; ++bib) {
            const qint64 start = t0 - 7200 * SECOND + bib * SECOND / 10;
            events.storeBasic(QVariant(), bib, 1, Vek3Enum::QSTART, 1, start, START_BIT);
            events.storeBasic(QVariant(), bib, 1, Vek3Enum::QSTOP, 3, start + (60 + (bib * 7919) % 600) * SECOND,
                              STOP_BIT);
        }
        for (int i = 1; i <= onCourse; ++i)
            events.storeBasic(QVariant(), finished + i, 1, Vek3Enum::QSTART, 1, t0 - 3600 * SECOND + i * SECOND,
                              START_BIT);
        session.commit();
    };
    return options;
}

void pressStop(StartLine &line)
{
    line.open().app().eventGenerator()->generateEvent(EventGenerator::EVT_GEN_TYPE_STOP_LINE, true);
    line.open().app().eventGenerator()->generateEvent(EventGenerator::EVT_GEN_TYPE_STOP_LINE, false);
}

// Nothing left in the stop buffer and nothing under way: the line waits for
// a message, or its field took the focus back and the bib entry is open (a
// finish input ends that entry).
bool stopIdle(StopThread &stop)
{
    return QTest::qWaitFor(
        [&] {
            const bool waiting = (stop.step() == 0 && stop.isWaitingForMessage() && !stop.isKeyEntryWaiting())
                                 || (stop.step() == 1 && stop.isKeyEntryWaiting());
            return waiting && !RawEventsListModel::hasEvents(RawEventsListModel::STOP_BUFFER);
        },
        WAIT_MS);
}

double ms(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e6;
}

// Impulse to rank, and a bare store, at one size.
void measureLatency(int finished, int samples)
{
    SteppedTickClock clock(QDateTime(QDate(2024, 6, 1), QTime(10, 0)));
    const qint64 t0 = clock.now();
    StartLine line(trainingRace(t0, finished, samples));
    if (!line.idle()) {
        std::printf("%8d: the start line did not settle\n", finished);
        return;
    }
    RankingsListModelEx &rankings = *line.open().race().realTimeRankingModel;
    rankings.redoRanking(false, false);
    StopThread &stop = *line.program().stopThread;
    if (!stopIdle(stop)) {
        std::printf("%8d: the finish line did not settle\n", finished);
        return;
    }

    QElapsedTimer timer;
    std::atomic<qint64> rankAt{-1};
    const QMetaObject::Connection ranked = QObject::connect(
        &line.program(), &PrgSingleStart::stopRankChanged, &line.program(),
        [&](const QString &text) {
            if (!text.isEmpty() && rankAt.load() < 0)
                rankAt = timer.nsecsElapsed();
        },
        Qt::DirectConnection);
    std::vector<double> latency;
    int missed = 0;
    for (int i = 1; i <= samples; ++i) {
        clock.advance(t0 + (60 + i) * SECOND - clock.now());
        // A finish without an expected bib waits for the operator: press once
        // the next-to list has named the next athlete.
        if (!QTest::qWaitFor([&] { return stop.stopNumber != 0; }, WAIT_MS)) {
            ++missed;
            continue;
        }
        rankAt = -1;
        timer.start();
        pressStop(line);
        if (!QTest::qWaitFor([&] { return rankAt.load() >= 0; }, WAIT_MS)) {
            ++missed;
            continue;
        }
        latency.push_back(ms(rankAt.load()));
        stopIdle(stop);
    }
    QObject::disconnect(ranked);

    // The same race file and events model: a finish stored and nothing else.
    std::vector<double> bare;
    for (int i = 1; i <= samples; ++i) {
        timer.start();
        line.events().storeBasic(QVariant(), 50000 + i, 1, Vek3Enum::QSTOP, 3, t0 + (900 + i) * SECOND, STOP_BIT);
        bare.push_back(ms(timer.nsecsElapsed()));
    }
    std::sort(latency.begin(), latency.end());
    std::sort(bare.begin(), bare.end());
    if (latency.empty()) {
        std::printf("%8d: no rank was shown (%d missed)\n", finished, missed);
        return;
    }
    std::printf("%8d %10.2f %10.2f %10.3f %10.3f %8zu %7d\n", finished, BenchTiming::percentile(latency, 0.5),
                BenchTiming::percentile(latency, 0.99), BenchTiming::percentile(bare, 0.5),
                BenchTiming::percentile(bare, 0.99), latency.size(), missed);
}

// 10 finishes a second, paced on the wall clock, the clock stepped with them.
void measureLoad(int seconds)
{
    const int finishes = seconds * 10;
    SteppedTickClock clock(QDateTime(QDate(2024, 6, 1), QTime(10, 0)));
    const qint64 t0 = clock.now();
    StartLine line(trainingRace(t0, 0, finishes));
    RankingsListModelEx &rankings = *line.open().race().realTimeRankingModel;
    StopThread &stop = *line.program().stopThread;
    if (!line.idle() || !stopIdle(stop)) {
        std::printf("the lines did not settle\n");
        return;
    }
    rankings.redoRanking(false, false);
    int backlog = 0;
    QElapsedTimer wall;
    wall.start();
    for (int i = 1; i <= finishes; ++i) {
        clock.advance(t0 + 60 * SECOND + i * SECOND / 10 - clock.now());
        pressStop(line);
        backlog = std::max(backlog, RawEventsListModel::eventCount(RawEventsListModel::STOP_BUFFER));
        const qint64 due = qint64(i) * 100;
        while (wall.elapsed() < due)
            QTest::qWait(int(due - wall.elapsed()));
    }
    const qint64 pushed = wall.elapsed();
    const bool drained = stopIdle(stop);
    const qint64 drainMs = wall.elapsed() - pushed;

    // Every input once: one valid finish per press time, and no other.
    QSet<qint64> seen;
    int valid = 0;
    int twice = 0;
    EventsListModelEx &events = line.events();
    for (int row = 0; row < events.rowCount(); ++row) {
        const auto event = events.get(row);
        if (!event || event->getLogicalChannel() != Vek3Enum::QSTOP || (event->getFlag() & VALID_MASK))
            continue;
        ++valid;
        const qint64 ticks = event->getTicks().value_or(0);
        if (seen.contains(ticks))
            ++twice;
        seen.insert(ticks);
    }
    std::printf("%d finishes in %.1f s of wall clock (%d s stepped): largest backlog %d, drained %s %lld ms after "
                "the last; valid finishes %d, inputs stored twice %d, lost %d\n",
                finishes, double(pushed) / 1000.0, seconds, backlog, drained ? "in" : "NOT in",
                static_cast<long long>(drainMs), valid, twice, finishes - int(seen.size()));
}

} // namespace

int main(int argc, char **argv)
{
    BenchHome home;
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    qputenv("QT_LOGGING_RULES", "dravo.*.debug=false");
    QGuiApplication app(argc, argv);
    const int samples = argc > 1 ? std::max(2, atoi(argv[1])) : 100;
    const int seconds = argc > 2 ? std::max(1, atoi(argv[2])) : 60;

    std::printf("finish impulse to rank shown (ms), %d finishes per size, beside a bare finish store\n", samples);
    std::printf("%8s %10s %10s %10s %10s %8s %7s\n", "finished", "p50", "p99", "store p50", "store p99", "samples",
                "missed");
    for (const int finished : {100, 1000, 5000})
        measureLatency(finished, samples);
    measureLoad(seconds);
    return 0;
}
