// The set-up of swimming heats: one rearm time given from trial 1 on, with
// a run definition in each of the 999 trials (each stored and sent to the
// peers), beside 999 plain stores of the same definitions; and a bib swap in
// a started trial whose two athletes hold 500 events each, renumbered in one
// transaction. All in the same run, on an open race of configuration SW_MA.
//
// Run: build/bench/bench_swimming_setup

#include "benchhome.h"
#include "openrace.h"

#include "app/application.h"
#include "entities/event.h"
#include "links/serial.h"
#include "links/serialannouncer.h"
#include "links/veknet.h"
#include "models/eventslistmodelex.h"
#include "models/rundefinitionslistmodelex.h"
#include "programs/swimming/prgswimming.h"
#include "programs/swimming/swimmingthread.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTcpServer>

#include <cstdio>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using EventPtr = Entities::EntityPtr<Entities::Event>;

namespace {

constexpr qint64 SECOND = 50000;
constexpr int TRIALS = 999;
constexpr int EVENTS_PER_ATHLETE = 500;
constexpr int READY = SWEnum::FLAG_LANE_PRESENTE | SWEnum::FLAG_LANE_ABITATA | SWEnum::FLAG_LANE_PARTITA;

// Events handled until count stays put for 200 ms (the sends run on the pool).
void settle(const int &count)
{
    QElapsedTimer quiet;
    quiet.start();
    int last = count;
    while (quiet.elapsed() < 200) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (count != last) {
            last = count;
            quiet.restart();
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    const BenchHome home;
    QGuiApplication application(argc, argv);
    RaceTest::OpenRace open(QStringLiteral("SW_MA"));
    RunningRace &race = *open.race();
    race.setCurrentRun(1);
    PrgSwimming &program = *race.prgSwimming;
    SwimmingThread worker(&program, nullptr);
    program.worker = &worker;
    RunDefinitionsListModelEx &definitions = *race.runDefinitionsModel;
    EventsListModelEx &events = *race.eventsModel;
    // A peer on the PC-to-PC link, so that the definitions are sent.
    QTcpServer peer;
    peer.listen(QHostAddress::LocalHost, 0);
    VekNet &net = *race.net.load();
    net.setPort(peer.serverPort());
    net.setIsActive(true);
    QElapsedTimer connecting;
    connecting.start();
    while (!peer.hasPendingConnections() && connecting.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const bool linked = peer.hasPendingConnections();

    int stores = 0;
    int sends = 0;
    QObject context;
    QObject::connect(&definitions, &QAbstractItemModel::dataChanged, &context, [&] { ++stores; });
    QObject::connect(&definitions, &QAbstractItemModel::rowsInserted, &context, [&] { ++stores; });
    QObject::connect(&definitions, &RunDefinitionsListModelEx::netDataReady, &context, [&] { ++sends; });
    QElapsedTimer clock;

    for (int run = 1; run <= TRIALS; ++run)
        program.checkRunDefinition(uint(run));
    settle(sends);

    // Baseline: each definition stored once more as it is.
    stores = 0;
    sends = 0;
    clock.start();
    for (int run = 1; run <= TRIALS; ++run)
        definitions.addOrUpdate(worker.trial(run).runDefinition);
    const qint64 plainNs = clock.nsecsElapsed();
    settle(sends);
    const int plainStores = stores;
    const int plainSends = sends;

    stores = 0;
    sends = 0;
    clock.restart();
    program.setRearmTime(1, 45);
    const qint64 rearmNs = clock.nsecsElapsed();
    settle(sends);
    const int rearmStores = stores;
    const int rearmSends = sends;

    // A started trial 2: lane 1 bib 101, lane 2 bib 102, 500 events each.
    worker.updateTrial(2, [](SwimmingTrial &t) {
        t.raceFlags |= SWEnum::FLAG_RACE_STARTED;
        for (int lane = 1; lane <= 2; ++lane) {
            t.lanes[std::size_t(lane)].laneFlags = {READY, READY};
            t.lanes[std::size_t(lane)].bibNumber = uint(100 + lane);
        }
    });
    const qint64 base = DateTime::getDate() + SECOND;
    for (int i = 0; i < EVENTS_PER_ATHLETE; ++i) {
        for (int lane = 1; lane <= 2; ++lane) {
            EventPtr made;
            events.store(made, QVariant(), 100 + lane, 2, Vek3Enum::QSTOP, 0, base + i * SECOND, boost::none, lane,
                         boost::none, boost::none, boost::none, 4);
        }
    }
    int sent = 0;
    QObject::connect(&open.app().serial()->announcer, &SerialAnnouncer::eventSent, &context, [&] { ++sent; });
    clock.restart();
    program.setLaneBibNumber(2, 1, 102);
    const qint64 swapNs = clock.nsecsElapsed();
    const bool swapped = worker.trial(2).lanes[1].bibNumber == 102 && worker.trial(2).lanes[2].bibNumber == 101;

    std::printf("peer link %s\n", linked ? "connected" : "NOT CONNECTED (no sends)");
    std::printf("%-58s %8s %8s %10s\n", "operation", "stores", "sends", "ms");
    std::printf("%-58s %8d %8d %10.1f\n", "baseline: 999 plain addOrUpdate of the definitions", plainStores,
                plainSends, double(plainNs) / 1e6);
    std::printf("%-58s %8d %8d %10.1f\n", "setRearmTime(1, 45) over 999 trials with definitions", rearmStores,
                rearmSends, double(rearmNs) / 1e6);
    std::printf("%-58s %8d %8d %10.1f\n", "bib swap after the start, 2 x 500 events (serial records)", 0, sent,
                double(swapNs) / 1e6);
    std::printf("swap %s\n", swapped ? "done" : "NOT DONE");
    program.worker = nullptr;
    net.setIsActive(false);
    return swapped ? 0 : 1;
}
