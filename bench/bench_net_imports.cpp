// Cost of the network imports of an open race, each from a worker thread (as
// the PC-to-PC and serial links call them): 5k athletes, 5k starting-list
// entries, and 100 groups of 50 bib ranges each. Each beside a baseline
// measured in the same run: one transaction of plain INSERTs of the same
// rows, one statement each.
//
// Run: build/bench/bench_net_imports

#include "benchhome.h"
#include "benchrace.h"
#include "benchtiming.h"

#include "dal/qxorm/rowkey.h"
#include "database/databasepool.h"
#include "database/dbsession.h"
#include "entities/race.h"
#include "models/athleteslistmodelex.h"
#include "models/groupbibslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "orm/query.h"
#include "race/runningrace.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

#include <cstdio>
#include <functional>
#include <memory>

using namespace Wenlo::Vek3;

namespace {

// SIZE counts the athletes and also the starting-list entries. GROUPS * RANGES is 100 * 50 = 5000,
// so the import of groups writes as many ranges as the others write rows, plus the groups
// themselves.
constexpr int SIZE = 5000;
constexpr int GROUPS = 100;
constexpr int RANGES = 50;

QString key()
{
    return Dal_QxORM::RowKey::create();
}

// Commits before it returns the key, so that sessions opened later, on this thread or on a worker,
// find the race row.
QVariant seedRace()
{
    const QString idRace = key();
    Dal_QxORM::DbSession session;
    insertBenchRace(session, idRace);
    session.commit();
    return idRace;
}

// Runs work on a thread of its own while this thread's events run; ms.
double onWorker(const std::function<void()> &work)
{
    // Started before the thread exists, so its creation, its start and the wake-up of this loop
    // count in the figure.
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<QThread> worker(QThread::create(work));
    QEventLoop loop;
    // Connected before start(), or short work could finish unheard and exec() would never return.
    // The loop lives on this thread and finished comes from the worker, so the quit is queued and
    // waits for exec() even when the work ends first.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    return double(timer.nsecsElapsed()) / 1e6;
}

// One transaction of plain INSERTs, one statement per row; ms.
double bareInserts(const QString &sql, int rows, const std::function<void(Orm::Query &, int)> &bind)
{
    QElapsedTimer timer;
    timer.start();
    // The opening of the session and the commit both lie inside the timed span, so the figure is
    // that of a whole transaction.
    Dal_QxORM::DbSession session;
    Orm::Query query(sql);
    for (int i = 0; i < rows; ++i) {
        // The same Query serves each row, so bind has to set every placeholder again for row i.
        // The making of keys and texts in bind is timed too, while the JSON for the imports is
        // built beforehand.
        bind(query, i);
        session.callQuery(query);
    }
    session.commit();
    return double(timer.nsecsElapsed()) / 1e6;
}

void printPair(const char *name, int rows, double ms, double baseline)
{
    // The last column is the ratio to the baseline: 150 ms against 100 ms prints 1.5. The widths
    // match those of the header line in main.
    std::printf("%-44s %7d %12.1f %12.1f %8.1f\n", name, rows, ms, baseline, ms / baseline);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    // Declared first so that it is destroyed last, after the application and the models, since the
    // database file lies in its folder.
    BenchHome home;
    QGuiApplication app(argc, argv);
    app.setProperty("DATABASE_TRACE", false);
    // The name has to be set before openPool(), and the pool has to be open before seedRace()
    // starts a session.
    app.setProperty("DATABASE_NAME", home.home.filePath(QStringLiteral("HalvoDB_bench.hdb")));
    Dal_QxORM::openPool();
    const QVariant idRace = seedRace();
    // The baselines get a race of their own, so bibs 1 to 5000 can be written twice without both
    // sets landing in one race.
    const QVariant idBare = seedRace();

    UI::RunningRace race(nullptr, Entities::EntityPtr<Entities::Race>::create(idRace), false);
    UI::AthletesListModelEx athletes(&race);
    UI::StartingListsListModelEx lists(&race, false);
    UI::GroupBibsListModelEx ranges(&race);
    // The race keeps plain pointers to these two models. They are set before the import of groups,
    // whose JSON carries the ranges nested in each group.
    race.groupBibsModel = &ranges;
    UI::GroupsListModelEx groups(&race);
    race.groupsModel = &groups;

    QJsonArray athleteData;
    QJsonArray entryData;
    // Keeps each athlete's key so that the starting-list entry with the same bib can refer to it.
    QVector<QString> athleteKeys;
    for (int bib = 1; bib <= SIZE; ++bib) {
        athleteKeys.append(key());
        athleteData.append(QJsonObject{{QStringLiteral("idAthlete"), athleteKeys.last()},
                                       {QStringLiteral("BibNumber"), bib},
                                       {QStringLiteral("Surname"), QStringLiteral("Surname %1").arg(bib)},
                                       {QStringLiteral("Name"), QStringLiteral("name %1").arg(bib)},
                                       {QStringLiteral("Nation"), QStringLiteral("ITA")}});
        entryData.append(QJsonObject{{QStringLiteral("idStartingList"), key()},
                                     {QStringLiteral("idAthlete"), athleteKeys.last()},
                                     {QStringLiteral("BibNumber"), bib},
                                     {QStringLiteral("Run"), 1},
                                     {QStringLiteral("RowIndex"), bib}});
    }
    QJsonArray groupData;
    for (int g = 0; g < GROUPS; ++g) {
        QJsonArray bibs;
        for (int r = 0; r < RANGES; ++r) {
            // Ten bibs per range, with no gap or overlap across groups: g = 2, r = 3 gives (100 +
            // 3) * 10 = 1030 to 1039, and the last range ends at 49999.
            const int from = (g * RANGES + r) * 10;
            bibs.append(QJsonObject{{QStringLiteral("BibFrom"), from}, {QStringLiteral("BibTo"), from + 9}});
        }
        groupData.append(QJsonObject{{QStringLiteral("idGroup"), key()},
                                     {QStringLiteral("Run"), 1},
                                     {QStringLiteral("GroupIndex"), g},
                                     {QStringLiteral("GroupName"), QStringLiteral("Group %1").arg(g + 1)},
                                     {QStringLiteral("Bibs"), bibs}});
    }

    std::printf("%-44s %7s %12s %12s %8s\n", "figure (worker-thread import)", "rows", "ms", "bare ms", "x bare");

    // Has to be the first import, while the race has no athletes; the entries imported later refer
    // to these keys.
    const double athletesMs = onWorker([&] { athletes.convertJSonArray(athleteData); });
    const double athletesBare = bareInserts(
        QStringLiteral("INSERT INTO Athletes (idAthlete, idRace, BibNumber, Surname, Name, Nation) "
                       "VALUES (:id, :race, :bib, :surname, :name, 'ITA')"),
        SIZE, [&](Orm::Query &query, int i) {
            query.bind(QStringLiteral(":id"), key())
                .bind(QStringLiteral(":race"), idBare)
                .bind(QStringLiteral(":bib"), i + 1)
                .bind(QStringLiteral(":surname"), QStringLiteral("Surname %1").arg(i + 1))
                .bind(QStringLiteral(":name"), QStringLiteral("name %1").arg(i + 1));
        });
    printPair("Athletes, 5k (empty race)", SIZE, athletesMs, athletesBare);
    // The same array again, so each key is already in the race. The ratio is still taken against
    // the plain INSERTs of new rows.
    printPair("Athletes, 5k again (every key kept)", SIZE,
              onWorker([&] { athletes.convertJSonArray(athleteData); }), athletesBare);

    const double listsBare = bareInserts(
        QStringLiteral("INSERT INTO StartingLists (idStartingList, idRace, BibNumber, Run, RowIndex) "
                       "VALUES (:id, :race, :bib, 1, :row)"),
        SIZE, [&](Orm::Query &query, int i) {
            query.bind(QStringLiteral(":id"), key())
                .bind(QStringLiteral(":race"), idBare)
                .bind(QStringLiteral(":bib"), i + 1)
                .bind(QStringLiteral(":row"), i + 1);
        });
    printPair("StartingLists, 5k", SIZE, onWorker([&] { lists.convertJSonArray(entryData); }), listsBare);

    QVector<QString> bareGroups;
    const double groupsBare = bareInserts(
        QStringLiteral("INSERT INTO Groups (idGroup, idRace, Run, GroupIndex, GroupName) "
                       "VALUES (:id, :race, 1, :index, :name)"),
        GROUPS, [&](Orm::Query &query, int g) {
            bareGroups.append(key());
            query.bind(QStringLiteral(":id"), bareGroups.last())
                .bind(QStringLiteral(":race"), idBare)
                .bind(QStringLiteral(":index"), g)
                .bind(QStringLiteral(":name"), QStringLiteral("Group %1").arg(g + 1));
        })
        + bareInserts(QStringLiteral("INSERT INTO GroupBibs (idGroupBib, idGroup, BibFrom, BibTo) "
                                     "VALUES (:id, :group, :from, :to)"),
                      GROUPS * RANGES, [&](Orm::Query &query, int i) {
                          // Integer division finds the group: i = 123 belongs to group 2 and gets
                          // 1230 to 1239, the same range that groupData holds for g = 2, r = 23.
                          query.bind(QStringLiteral(":id"), key())
                              .bind(QStringLiteral(":group"), bareGroups.at(i / RANGES))
                              .bind(QStringLiteral(":from"), i * 10)
                              .bind(QStringLiteral(":to"), i * 10 + 9);
                      });
    // Counts the group rows with their ranges: 100 * 51 = 5100.
    printPair("Groups, 100 x 50 ranges", GROUPS * (RANGES + 1),
              onWorker([&] { groups.convertJSonArray(groupData); }), groupsBare);
    // The models are declared after the race and so are destroyed before it; clearing the pointers
    // keeps the race from holding dangling ones during its own destruction.
    race.groupsModel = nullptr;
    race.groupBibsModel = nullptr;
    return 0;
}
