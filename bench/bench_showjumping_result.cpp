// The show-jumping final-result block with the started count, over a race of
// 1,000 and of 10,000 events (a start and a stop per rider), for the last
// rider; beside one plain search over the same events (a channel that none
// has, from the last event to the first: a walk over all of them). All in
// the same run.
//
// Run: build/bench/bench_showjumping_result

#include "benchhome.h"
#include "benchtiming.h"
#include "appfixture.h"
#include "qmldriver.h"

#include "app/application.h"
#include "database/dbsession.h"
#include "entities/event.h"
#include "entities/vek3enum.h"
#include "models/eventflagbits.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "printouts/printer.h"
#include "programs/showjumping/prgshowjumping.h"
#include "programs/showjumping/showjumpingthread.h"
#include "race/runningrace.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QUuid>

#include <cstdio>
#include <tuple>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;
using EventPtr = Entities::EntityPtr<Entities::Event>;

namespace {

// Ticks in a second, so the 70 s round below takes 3,500,000 ticks.
constexpr qint64 SECOND = 50000;
constexpr int CALLS = 20;
// The show-jumping countdowns' channel: this race has none.
constexpr quint32 COUNTDOWN_CHANNEL = 65524;

// Stores one rider's start and stop and returns the stop. Rider n starts at n * 200 s and stops 70
// s later: bib 1 at ticks 10,000,000 and 13,500,000, bib 2 from 20,000,000. Rounds therefore do
// not overlap, and calling with rising bibs adds the events in time order.
EventPtr addRider(RunningRace &race, int bib)
{
    const qint64 at = qint64(bib) * 200 * SECOND;
    EventPtr stop;
    for (const auto &[channel, ticks, flags] : {std::make_tuple(int(Vek3Enum::QSTART), at, START_BIT_FLAG),
                                                std::make_tuple(int(Vek3Enum::QSTOP), at + 70 * SECOND,
                                                                STOP_BIT_FLAG)}) {
        auto event = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
        event->setidRace(race.race());
        event->setBibNumber(bib);
        event->setRun(1);
        event->setLogicalChannel(channel);
        event->setPhysicalChannel(Vek3Enum::QSTOP_KEY);
        event->setTicks(boost::optional<qint64>(ticks));
        // Only the start carries a nonzero penalty; the stop gets an explicit 0.0 rather than an
        // unset value.
        event->setPenalty(boost::optional<double>(channel == Vek3Enum::QSTART ? 4.0 : 0.0));
        event->setTimeCorrection(boost::optional<qint64>(0));
        event->setFlag(flags | OWNER_FLAG);
        // The second pass overwrites the first, so the pointer left for the caller is the one add
        // gave for the stop.
        stop = race.eventsModel->add(event);
    }
    return stop;
}

} // namespace

int main(int argc, char **argv)
{
    const BenchHome home;
    QGuiApplication application(argc, argv);

    AppTest::clearDataFolder();
    AppTest::AppFixture fixture;
    fixture.init();
    AppTest::QmlDriver driver(fixture.engine());
    driver.call("newDatabase");
    driver.call("addRace", {fixture.app().generateGUID(), QStringLiteral("Bench"), QStringLiteral("SJ_SJ"), true});
    // addRace has to come first: the running race is dereferenced here at once.
    RunningRace &race = *fixture.app().getRunningRace();
    race.printer->setRunningRace(&race);
    PrgShowJumping &program = *race.prgShowJumping;
    ShowJumpingThread worker(&program, nullptr);
    EventsListModelEx &events = *race.eventsModel;

    std::printf("printResult with the started count, the last rider (ms per call)\n");
    std::printf("%-10s %16s %16s\n", "events", "plain search", "printResult");
    // Kept across both sizes, since the second builds on the first: 1,000 events take riders 1 to
    // 500, and 10,000 add riders 501 to 5,000.
    int riders = 0;
    EventPtr lastStop;
    for (const int total : {1000, 10000}) {
        {
            // The inner block closes the session, after its commit, before any timing starts.
            Dal_QxORM::DbSession session;
            while (riders * 2 < total)
                lastStop = addRider(race, ++riders);
            session.commit();
        }
        const double search = BenchTiming::msPerCall(CALLS, [&] {
            // A fresh info in each call makes every walk begin anew instead of going on from where
            // the last one ended.
            EventInfo info;
            events.initSearch(info, true);
            info.logicalChannel = COUNTDOWN_CHANNEL;
            events.findNext(info, false);
        });
        // lastStop belongs to the highest bib stored so far, so it is the latest stop at either
        // size.
        const double printed = BenchTiming::msPerCall(CALLS, [&] { worker.printResult(0, 0, 0, lastStop, true); });
        std::printf("%-10d %16.3f %16.3f\n", events.rowCount(), search, printed);
    }
    return 0;
}
