// Cost of the look-ups the timing asks on every event, on a race file of
// 10k and of 50k events (500 athletes, each a start and laps in run 1) and
// 100 start groups of 5 bibs:
// - ms per call of getNextLap (a race-file query), getNextRun and
//   findLastPassage (walks of the list), getGroup and isOfGroup (the
//   membership table), each beside one plain pass over the same event list;
// - searchMaxLogicChForGroup over the 100 groups, beside the same pass;
// - the membership table's build (a refresh of the groups) for one range of
//   1 to N bibs, N up to 60k, beside a refresh with a range of one bib.
//
// Run: build/bench/bench_group_lookups

#include "benchrace.h"
#include "benchtiming.h"

#include "dal/qxorm/rowkey.h"
#include "database/databasepool.h"
#include "database/dbsession.h"
#include "entities/event.h"
#include "entities/race.h"
#include "entities/vek3enum.h"
#include "models/eventslistmodelex.h"
#include "models/groupbibslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "orm/query.h"
#include "race/runningrace.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using namespace Wenlo::Vek3;

namespace {

// Prices the look-ups by timing them against a walk over the same events, so the ratios can be
// compared between machines and list sizes. Rows are written by SQL past the models, which are
// then built or refreshed to see them. The race holds plain pointers to models owned by main, so
// they are set before use and cleared before the models go. The event figures come first, then the
// groups are reseeded with a growing last range to time their refresh.
constexpr int ATHLETES = 500;
constexpr int GROUPS = 100;

QString key()
{
    return Dal_QxORM::RowKey::create();
}

void exec(Dal_QxORM::DbSession &session, Orm::Query &query)
{
    session.callQuery(query);
}

QVariant seedRace()
{
    const QString idRace = key();
    Dal_QxORM::DbSession session;
    insertBenchRace(session, idRace);
    session.commit();
    return idRace;
}

// Events from row `from` to `to` - 1: each athlete's start, then laps.
void seedEvents(const QVariant &idRace, int from, int to)
{
    Dal_QxORM::DbSession session;
    Orm::Query event(QStringLiteral(
        "INSERT INTO Events (idEvent, idRace, RowIndex, BibNumber, Run, Ticks, PhysicalChannel, LogicalChannel, Flag, "
        "LastModifiedDate) VALUES (:id, :race, :row, :bib, 1, :ticks, 1, :channel, :flag, 0)"));
    for (int row = from; row < to; ++row) {
        // Rows fill one channel for all athletes before the next. Row 1234 is channel 2, bib 235,
        // at 1,234,000 ticks, flagged 2; rows 0 to 499 are the starts. 10,000 rows reach channel
        // 19 and 50,000 reach channel 99.
        const int channel = row / ATHLETES;
        event.bind(QStringLiteral(":id"), key())
            .bind(QStringLiteral(":race"), idRace)
            .bind(QStringLiteral(":row"), row)
            .bind(QStringLiteral(":bib"), row % ATHLETES + 1)
            .bind(QStringLiteral(":ticks"), qint64(row) * 1000)
            .bind(QStringLiteral(":channel"), channel)
            .bind(QStringLiteral(":flag"), channel == 0 ? 1 : 2);
        exec(session, event);
    }
    session.commit();
}

// Replaces all groups with 100 new ones in run 1. A rangeTo of 0 gives each group five bibs; a
// positive one stretches only the last group, up to that bib.
void seedGroups(const QVariant &idRace, qint64 rangeTo)
{
    Dal_QxORM::DbSession session;
    Orm::Query clear(QStringLiteral("DELETE FROM Groups"));
    exec(session, clear);
    Orm::Query group(QStringLiteral("INSERT INTO Groups (idGroup, idRace, Run, GroupIndex, GroupName) "
                                    "VALUES (:id, :race, 1, :index, :name)"));
    Orm::Query range(QStringLiteral("INSERT INTO GroupBibs (idGroupBib, idGroup, BibFrom, BibTo) "
                                    "VALUES (:id, :group, :from, :to)"));
    for (int index = 0; index < GROUPS; ++index) {
        const QString idGroup = key();
        group.bind(QStringLiteral(":id"), idGroup)
            .bind(QStringLiteral(":race"), idRace)
            .bind(QStringLiteral(":index"), index)
            .bind(QStringLiteral(":name"), QStringLiteral("Group %1").arg(index + 1));
        exec(session, group);
        // Index 0 covers bibs 1 to 5 and index 99 covers 496 to 500. With rangeTo 1000 the last
        // group covers 496 to 1000, which is 505 bibs, and the ranges still do not overlap.
        const qint64 first = qint64(index) * ATHLETES / GROUPS + 1;
        const qint64 last = index == GROUPS - 1 && rangeTo > 0 ? rangeTo : first + ATHLETES / GROUPS - 1;
        range.bind(QStringLiteral(":id"), key())
            .bind(QStringLiteral(":group"), idGroup)
            .bind(QStringLiteral(":from"), first)
            .bind(QStringLiteral(":to"), last);
        exec(session, range);
    }
    session.commit();
}

void printRow(const char *name, int events, double ms, double baseline)
{
    std::printf("%-44s %7d %12.4f %10.1f\n", name, events, ms, ms / baseline);
    // Flushed so that a finished figure shows at once even when the output goes to a pipe.
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    // The platform and the home folders must be in the environment before QGuiApplication is
    // constructed, since Qt picks its platform plugin there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QGuiApplication app(argc, argv);
    app.setProperty("DATABASE_TRACE", false);
    // The database name is set before openPool, so that the pool can find the file in the
    // temporary folder.
    app.setProperty("DATABASE_NAME", home.filePath(QStringLiteral("HalvoDB_bench.hdb")));
    Dal_QxORM::openPool();
    const QVariant idRace = seedRace();
    seedGroups(idRace, 0);

    UI::RunningRace race(nullptr, Entities::EntityPtr<Entities::Race>::create(idRace), false);
    race.setIsGroupRunEnabled(true);
    race.setProgramType(1);
    // Declared after the race, so both models are destroyed before it, which is why its pointers
    // to them are cleared at the end.
    auto bibs = std::make_unique<UI::GroupBibsListModelEx>(&race);
    race.groupBibsModel = bibs.get();
    auto groups = std::make_unique<UI::GroupsListModelEx>(&race);
    race.groupsModel = groups.get();

    std::printf("%-44s %7s %12s %10s\n", "figure", "events", "ms/call", "x pass");
    int seeded = 0;
    for (const int size : {10000, 50000}) {
        // Only the missing rows are added: 0 to 9,999 first, then 10,000 to 49,999, so row
        // indexes, channels and ticks carry on without a gap.
        seedEvents(idRace, seeded, size);
        seeded = size;
        // Built after the rows are committed, because nothing in this loop refreshes it later.
        UI::EventsListModelEx events(&race);
        race.eventsModel = &events;
        int bib = 0;
        // Cycles through bibs 1 to 500. The counter is shared by the figures of one size, so a
        // figure starts at the bib where the one before stopped.
        const auto nextBib = [&] { return uint(bib++ % ATHLETES + 1); };
        // 20 passes over 50,000 rows read a million events, 50 over 10,000 read half a million.
        const int calls = size >= 50000 ? 20 : 50;
        const double pass = BenchTiming::msPerCall(calls, [&] {
            const quint32 wanted = nextBib();
            int hits = 0;
            for (int row = 0, rows = events.rowCount(); row < rows; ++row)
                hits += events.get(row)->getBibNumber() == wanted;
            Q_UNUSED(hits)
        });
        printRow("plain pass over the event list", size, pass, pass);
        printRow("getNextLap", size, BenchTiming::msPerCall(calls, [&] { events.getNextLap(nextBib(), 1); }), pass);
        printRow("getNextRun", size, BenchTiming::msPerCall(calls, [&] {
                     events.getNextRun(nextBib(), 1, UI::EventsListModelEx::EventPtr(), UI::Vek3Enum::QNO_LOGICAL_CHANNEL);
                 }),
                 pass);
        printRow("findLastPassage", size,
                 BenchTiming::msPerCall(calls, [&] { events.findLastPassage(nextBib(), 1, 0, 0); }), pass);
        // 10,000 calls ask for each of the 500 bibs 20 times, as a single table look-up is too
        // short to time well.
        printRow("getGroup", size, BenchTiming::msPerCall(10000, [&] { groups->getGroup(nextBib(), 1); }), pass);
        printRow("isOfGroup", size,
                 BenchTiming::msPerCall(10000, [&] { groups->isOfGroup(nextBib(), 1, uint(bib % GROUPS)); }), pass);
        if (size == 10000)
            printRow("searchMaxLogicChForGroup, 100 groups", size,
                     BenchTiming::msPerCall(1, [&] { events.searchMaxLogicChForGroup(1, 0, 0); }), pass);
        // The model is local to the loop body, so the race must let go of it before it is
        // destroyed.
        race.eventsModel = nullptr;
    }

    std::printf("\n%-44s %7s %12s %10s\n", "membership build (groups refresh)", "bibs", "ms/call", "x 1 bib");
    seedGroups(idRace, 0);
    // The groups were rewritten in the database behind the model, so the refresh has to read them
    // again. This time, with five bibs in each group, is the divisor for the rows below.
    const double oneBib = BenchTiming::msPerCall(5, [&] { groups->refresh(); });
    printRow("100 groups of 5 bibs", ATHLETES, oneBib, oneBib);
    for (const qint64 last : {1000LL, 10000LL, 60000LL}) {
        seedGroups(idRace, last);
        // The second column holds the last bib of the stretched range here, not a number of
        // events: 60000 means bibs 496 to 60000.
        printRow("100 groups, the last of bibs up to N", int(last),
                 BenchTiming::msPerCall(5, [&] { groups->refresh(); }), oneBib);
    }
    race.groupsModel = nullptr;
    race.groupBibsModel = nullptr;
    return 0;
}
