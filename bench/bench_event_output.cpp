// Timing events to a serial partner on a race file, beside the bare record
// writer measured in the same run:
// - events/s through Serial::serialOutEvent (a stop's own record with its
//   run and total time, worked out from the race's events) to a loopback
//   client, beside Serial::serialOutRecord writing the same three records;
// - event-to-bytes latency (call to the last byte at the client), p50/p99,
//   beside the same three records through serialOutRecord;
// at 1k and 10k events stored in the race. Rates are the best of three
// rounds after one unmeasured. The race holds 500 bibs, so at
// 10k the stops run to run 10 and carry the base time of their earlier runs;
// a row at 10k over the stops of run 1 alone shows the list's own share.
//
// Run: build/bench/bench_event_output [events per measure, default 2000]

#include "benchhome.h"
#include "benchtiming.h"
#include "openrace.h"

#include "entities/event.h"
#include "entities/vek3enum.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "links/serial.h"
#include "race/runningrace.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using EventPtr = Entities::EntityPtr<Entities::Event>;

namespace {

constexpr qint64 S = 3000000000LL;
constexpr int BIBS = 500;

EventPtr makeEvent(RunningRace &race, qint64 bib, qint64 channel, qint64 ticks, qint64 flags)
{
    auto event = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    event->setidRace(race.race());
    event->setBibNumber(bib);
    event->setRun(1 + (race.eventsModel->rowCount() / (2 * BIBS)));
    event->setLogicalChannel(channel);
    event->setPhysicalChannel(Vek3Enum::QSTOP_KEY);
    event->setTicks(boost::optional<qint64>(ticks));
    event->setFlag(flags);
    return event;
}

// Starts and stops, a pair per bib and run, until the race holds count.
std::vector<EventPtr> fillTo(RunningRace &race, int count)
{
    std::vector<EventPtr> stops;
    EventsListModelEx &events = *race.eventsModel;
    while (events.rowCount() < count) {
        const int i = events.rowCount();
        const qint64 bib = 1 + (i / 2) % BIBS;
        if (i % 2 == 0)
            events.add(makeEvent(race, bib, 0, S + i, EventBits::START_BIT_FLAG));
        else
            stops.push_back(events.add(makeEvent(race, bib, Vek3Enum::QSTOP, S + 500000 + i,
                                                 EventBits::STOP_BIT_FLAG)));
    }
    return stops;
}

qint64 drain(QTcpSocket &client)
{
    qint64 got = 0;
    for (int idle = 0; idle < 3;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const qint64 n = client.readAll().size();
        got += n;
        idle = n == 0 ? idle + 1 : 0;
    }
    return got;
}

// Runs the event loop until the client has bytes ending a record.
void waitForRecordEnd(QTcpSocket &client, int records)
{
    int ends = 0;
    while (ends < records) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const QByteArray bytes = client.readAll();
        ends += int(bytes.count("\r\n"));
    }
}

struct Figures
{
    double perSecond = 0;
    double p50 = 0;
    double p99 = 0;
};

Figures measure(QTcpSocket &client, const std::vector<EventPtr> &stops, int calls,
                const std::function<void(const EventPtr &)> &send)
{
    Figures figures;
    // A round unmeasured first (caches, the socket's buffers), then the best
    // of three: the first measure of a run no longer reads slower for being
    // first, and a busy machine disturbs the rate less.
    for (int round = 0; round < 4; ++round) {
        drain(client);
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < calls; ++i) {
            send(stops[std::size_t(i) % stops.size()]);
            if (i % 100 == 99)
                QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        waitForRecordEnd(client, calls * 3);
        if (round > 0)
            figures.perSecond = std::max(figures.perSecond, calls / (double(timer.nsecsElapsed()) / 1e9));
    }
    std::vector<double> ms;
    const int samples = std::min(calls, 1000);
    for (int i = 0; i < samples; ++i) {
        QElapsedTimer one;
        one.start();
        send(stops[std::size_t(i * 7) % stops.size()]);
        waitForRecordEnd(client, 3);
        ms.push_back(double(one.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    figures.p50 = BenchTiming::percentile(ms, 0.5);
    figures.p99 = BenchTiming::percentile(ms, 0.99);
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    useBenchHome(home);
    QGuiApplication app(argc, argv);
    const int calls = argc > 1 ? std::max(100, QString::fromLocal8Bit(argv[1]).toInt()) : 2000;

    RaceTest::OpenRace openRace(QStringLiteral("SI_AS"));
    RunningRace &race = *openRace.race();
    Serial &serial = *race.serial;
    serial.start();
    serial.setRunningRace(&race);
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, serial.serverPort());
    if (!client.waitForConnected(5000)) {
        std::printf("no loopback connection\n");
        return 1;
    }
    while (!serial.isBtAppConnected())
        QCoreApplication::processEvents(QEventLoop::AllEvents);

    std::printf("timing events to a loopback partner, %d events per measure (3 records each: own, run, total)\n",
                calls);
    std::printf("%8s %-16s %12s %12s %12s\n", "stored", "writer", "events/s", "p50 ms", "p99 ms");
    std::vector<EventPtr> stops;
    for (const int stored : {1000, 10000}) {
        const std::vector<EventPtr> added = fillTo(race, stored);
        stops.insert(stops.end(), added.begin(), added.end());
        const Figures event = measure(client, stops, calls, [&serial](const EventPtr &stop) {
            serial.serialOutEvent(true, true, stop, '0', false);
        });
        const int mask = serial.getPcOnlineChannelMask();
        const Figures record = measure(client, stops, calls, [&serial, mask](const EventPtr &stop) {
            const qint64 ticks = *stop->getTicks();
            const int bib = int(stop->getBibNumber());
            const int run = int(stop->getRun());
            serial.serialOutRecord(mask, ticks, 0, bib, 0, run, Vek3Enum::QSTOP_KEY, Vek3Enum::QSTOP, '0',
                                   boost::none, 0, QString());
            serial.serialOutRecord(mask, 500000, 0, bib, 0, run, Vek3Enum::QSTOP_KEY, Vek3Enum::QSTOP, '1',
                                   boost::none, 0, QString());
            serial.serialOutRecord(mask, 500000, 0, bib, 0, run, Vek3Enum::QSTOP_KEY, Vek3Enum::QSTOP, '2',
                                   boost::none, 0, QString());
        });
        std::printf("%8d %-16s %12.0f %12.3f %12.3f\n", stored, "serialOutEvent", event.perSecond, event.p50,
                    event.p99);
        if (stored > 1000) {
            // The stops of run 1 alone, the same work as at 1k: what the
            // list's size costs, apart from the base times of later runs.
            const std::vector<EventPtr> firstRun(stops.begin(), stops.begin() + std::min<std::size_t>(BIBS, stops.size()));
            const Figures same = measure(client, firstRun, calls, [&serial](const EventPtr &stop) {
                serial.serialOutEvent(true, true, stop, '0', false);
            });
            std::printf("%8d %-16s %12.0f %12.3f %12.3f\n", stored, "  run 1 only", same.perSecond, same.p50,
                        same.p99);
        }
        std::printf("%8d %-16s %12.0f %12.3f %12.3f\n", stored, "serialOutRecord", record.perSecond, record.p50,
                    record.p99);
    }
    return 0;
}
