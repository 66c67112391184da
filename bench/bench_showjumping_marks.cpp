// calcShowJumpingResult over 1,000 riders of a show-jumping race (two in
// three over the maximum time, one in six over the time limit): a first and a second
// pass with markFlags, each with its time, its event writes (UPDATE
// statements on Events) and the history rows they added, beside the same
// pass with markFlags off. All in the same run.
//
// Run: build/bench/bench_showjumping_marks

#include "benchhome.h"
#include "appfixture.h"
#include "qmldriver.h"

#include "app/application.h"
#include "database/dbsession.h"
#include "entities/event.h"
#include "entities/vek3enum.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/result.h"
#include "orm/database.h"
#include "programs/showjumping/prgshowjumping.h"
#include "race/runningrace.h"

#include <sqlite3.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QUuid>

#include <atomic>
#include <cstdio>
#include <cstring>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;
using EventPtr = Entities::EntityPtr<Entities::Event>;

namespace {

// Ticks per second, which makes one tick 20 microseconds.
constexpr qint64 SECOND = 50000;
constexpr int RIDERS = 1000;

// Raised by the SQLite trace hook, which runs on whichever thread executes the statement, and set
// back to zero by each pass.
std::atomic<long> eventWrites{0};

// Trace callback for SQLITE_TRACE_STMT, where the last argument is the statement's SQL text. The
// 13 characters compared are exactly the length of "UPDATE Events", and the comparison is
// case-sensitive, so a differently spelled or quoted statement would not be counted.
int countEventWrite(unsigned, void *, void *, void *sql)
{
    if (std::strncmp(static_cast<const char *>(sql), "UPDATE Events", 13) == 0)
        ++eventWrites;
    return 0;
}

// Stores a start and a stop for one rider in run 1. It opens no session of its own; the caller
// puts one around all riders.
void addRider(RunningRace &race, int bib)
{
    // Net times of 40 s to 130 s by bib % 6: four of six over the maximum of
    // 60 s, one over the limit of 120 s.
    const qint64 net = (40 + (bib % 6) * 18) * SECOND;
    // Starts lie 200 s apart and the longest ride takes 130 s, so each rider stops before the next
    // one starts: bib 1 rides from 200 s to 258 s, bib 2 starts at 400 s.
    const qint64 at = qint64(bib) * 200 * SECOND;
    // The int casts give both tuples the same type, which the braced list needs for its element
    // type to be deduced.
    for (const auto &[channel, ticks, flags] : {std::make_tuple(int(Vek3Enum::QSTART), at, START_BIT_FLAG),
                                                std::make_tuple(int(Vek3Enum::QSTOP), at + net, STOP_BIT_FLAG)}) {
        auto event = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
        event->setidRace(race.race());
        event->setBibNumber(bib);
        event->setRun(1);
        event->setLogicalChannel(channel);
        event->setPhysicalChannel(Vek3Enum::QSTOP_KEY);
        event->setTicks(boost::optional<qint64>(ticks));
        // Only the start carries penalty points. The stop gets a set value of 0.0, which is not
        // the same as an empty optional.
        event->setPenalty(boost::optional<double>(channel == Vek3Enum::QSTART ? 4.0 : 0.0));
        event->setFlag(flags | OWNER_FLAG);
        race.eventsModel->add(event);
    }
}

// The figures of one pass; historyRows is the growth during the pass, not the total in the
// database.
struct Pass
{
    double ms;
    long writes;
    int historyRows;
};

// Calculates every rider once. The history is counted before the timer starts, so that query stays
// out of the measured time.
Pass pass(EventsListModelEx &events, bool markFlags)
{
    const int history = events.countHistoricalEvents();
    eventWrites = 0;
    QElapsedTimer timer;
    timer.start();
    for (int bib = 1; bib <= RIDERS; ++bib) {
        // The row and both outputs are declared inside the loop, so no rider starts with values
        // left by the one before.
        Result row;
        boost::optional<qint64> resultTime;
        double points = 0;
        events.calcShowJumpingResult(uint(bib), 1, Vek3Enum::QSTOP, EventPtr(), row, markFlags, &resultTime,
                                     &points, 0, false, 13, false);
    }
    // A braced list is evaluated from left to right: the time and the writes are read before the
    // second history count runs.
    return {double(timer.nsecsElapsed()) / 1e6, eventWrites.load(), events.countHistoricalEvents() - history};
}

} // namespace

// Seeds the riders, hooks the trace to the connection and then runs the three passes over the same
// events.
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
    RunningRace &race = *fixture.app().getRunningRace();
    PrgShowJumping &program = *race.prgShowJumping;
    // Seconds, matched to the net times in addRider: 40, 58, 76, 94, 112 and 130. Of the 1,000
    // riders 667 are over 60 s, and 166 of these are also over 120 s.
    program.maxTime = 60;
    program.timeLimit = 120;
    {
        // One session covers all 2,000 events, so they share a commit; the block ends it before
        // the trace hook is installed.
        Dal_QxORM::DbSession session;
        for (int bib = 1; bib <= RIDERS; ++bib)
            addRider(race, bib);
        session.commit();
    }
    QSqlDatabase db = Orm::Database::instance().database();
    const QVariant handle = db.driver()->handle();
    // The variant holds the sqlite3 pointer itself, so data() points to that pointer and has to be
    // dereferenced once. With a null handle no hook is set and the write counts stay at 0.
    if (auto *sqlite = *static_cast<sqlite3 *const *>(handle.data()))
        sqlite3_trace_v2(sqlite, SQLITE_TRACE_STMT, &countEventWrite, nullptr);

    EventsListModelEx &events = *race.eventsModel;
    std::printf("calcShowJumpingResult over %d riders (ms, event writes, history rows added)\n", RIDERS);
    std::printf("%-28s %10s %14s %14s\n", "pass", "ms", "event writes", "history rows");
    // The order matters: the baseline runs before any pass with markFlags on, and the second
    // marking pass meets the events as the first one left them.
    const Pass off = pass(events, false);
    const Pass first = pass(events, true);
    const Pass second = pass(events, true);
    for (const auto &[name, p] : {std::make_pair("markFlags off (baseline)", off),
                                  std::make_pair("markFlags, first pass", first),
                                  std::make_pair("markFlags, second pass", second)})
        std::printf("%-28s %10.1f %14ld %14d\n", name, p.ms, p.writes, p.historyRows);
    return 0;
}
