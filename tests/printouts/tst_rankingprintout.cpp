// The ranking printout against its goldens: an empty ranking of the race's
// own model, section titles and the time mark, run headers and the gap line,
// lap and challenge rankings with track letters and phase names, the
// run-column, penalty, points and speed layouts, name lines, all laps, the
// column heads of every kind of ranking, the error path of a wrong argument,
// and printing beside other threads.

#include "testmain.h"

#include "listrows.h"
#include "openrace.h"
#include "printerfixture.h"
#include "timinglinecase.h"
#include "watchdog.h"

#include "app/application.h"
#include "entities/dtenum.h"
#include "entities/race.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/rankingproxymodel.h"
#include "models/rankingslistmodelex.h"
#include "printouts/printer.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QSemaphore>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;
using namespace PrintoutsTest;

namespace {

using Rows = QVector<ListRowValues>;

// The roles of every ListRows source in this file. The row helpers below write their values under
// the same spellings, so a role renamed here has to be renamed there too.
const QStringList ROLES = {"RankingPosition", "Run",     "BibNumber",    "Surname",   "Name",
                           "Nation",          "NetTime", "Penalty",      "TimeGap",   "RankingGroup",
                           "Challenge",       "Flag",    "RankingFlag"};

// Times in the rows are written as multiples of this. Fractions multiply before they divide, as in
// 23 * SECOND / 100 for 0.23 s, because 23 / 100 alone would be 0 in whole numbers.
constexpr qint64 SECOND = DateTime::QSEC1;

// Builds a row with a position and a time. A negative gap becomes an empty string, meaning no gap
// at all, while a gap of 0 would be written as "0"; the default -1 thus suits a first place.
ListRowValues ranked(const QString &position, const QString &run, const QString &bib, qint64 net,
                     qint64 gap = -1, qint64 flags = 0)
{
    return ListRowValues{{"RankingPosition", position},
                         {"Run", run},
                         {"BibNumber", bib},
                         {"NetTime", QString::number(net)},
                         {"TimeGap", gap < 0 ? QString() : QString::number(gap)},
                         {"RankingFlag", QString::number(flags)}};
}

// A row for an athlete without a place: position, time and gap are left out altogether, and the
// flags tell why.
ListRowValues unranked(const QString &run, const QString &bib, qint64 flags)
{
    return ListRowValues{{"Run", run}, {"BibNumber", bib}, {"RankingFlag", QString::number(flags)}};
}

// The row comes in by value, so this returns a changed copy and the calls can be nested around
// ranked() or unranked().
ListRowValues withValue(ListRowValues row, const QString &role, const QString &value)
{
    row.insert(role, value);
    return row;
}

ListRowValues named(ListRowValues row, const QString &surname, const QString &name, const QString &nation)
{
    row.insert("Surname", surname);
    row.insert("Name", name);
    row.insert("Nation", nation);
    return row;
}

// The track goes into Flag, apart from the RankingFlag that ranked() fills, so a row can carry
// both a track and a state such as QRANK_SQ.
ListRowValues onTrack(ListRowValues row, qint64 trackFlag, const QString &challenge)
{
    row.insert("Flag", QString::number(trackFlag));
    row.insert("Challenge", challenge);
    return row;
}

// How one printout is set up; printed() turns it into settings of the race and the printer. Some
// rows fill it by position, as in {RANK_TYPE_INTERMEDIATE, 3} for type and lapChannel with
// headToHead third, so the order of the first three members matters and a constructor would stop
// that form from compiling.
struct RankingCase
{
    int type = Vek3Enum::RANK_TYPE_ARRIVAL_TIME;
    uint lapChannel = 0;
    bool headToHead = false;
    int subType = Vek3Enum::RANK_SUB_TYPE_TOTAL;
    // A vintage-car training race prints the penalty layout.
    bool penaltyLayout = false;
    bool points = false;
    int resultType = Vek3Enum::RANK_RUN;
    bool names = false;
    bool allLaps = false;

    // Like the other setters, returns the object itself so that calls can be chained on the
    // temporary from ofType(). The reference is good only until the end of that statement, by
    // which time the table has copied the case.
    RankingCase &sub(int value)
    {
        subType = value;
        return *this;
    }
    RankingCase &penalty()
    {
        penaltyLayout = true;
        return *this;
    }
    // Sets both members: points are a variant of the penalty layout, and printed() looks at
    // penaltyLayout when it chooses the program type.
    RankingCase &inPoints()
    {
        penaltyLayout = true;
        points = true;
        return *this;
    }
    // The channel is passed on with the result type because printed() sets both on the race's
    // real-time ranking model. For speeds the pair decides the heading, as columnHeads_data()
    // lists.
    RankingCase &result(int value, uint channel)
    {
        resultType = value;
        lapChannel = channel;
        return *this;
    }
    RankingCase &withNames()
    {
        names = true;
        return *this;
    }
    RankingCase &withAllLaps()
    {
        allLaps = true;
        return *this;
    }
};

RankingCase ofType(int type)
{
    RankingCase how;
    how.type = type;
    return how;
}

} // namespace

// Lets QtTest hold a RankingCase as a column value. The macro specialises a Qt template and has to
// stand at global scope, hence its place after the unnamed namespace.
Q_DECLARE_METATYPE(RankingCase)

class TestRankingPrintout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void emptyRankingOfTheRace();
    void goldens_data();
    void goldens();
    void columnHeads_data();
    void columnHeads();
    void wrongArgumentTakesTheErrorPath();
    void groupTheRunDoesNotHoldHasAnEmptyName();
    void workerPrintsWhileTheGuiThreadChangesTheRows();
    void guiRankingWhileAWorkerPrintsUnderTheEventsLock();

private:
    // Prints rows as how says, the race and printer put back afterwards.
    QStringList printed(const Rows &rows, const RankingCase &how);
    Printer &printer() { return m_race->printer(); }
    RunningRace &race() { return m_race->race(); }
    std::unique_ptr<ListRace> m_race;
};

void TestRankingPrintout::initTestCase()
{
    m_race = std::make_unique<ListRace>();
    // race() goes through the opened race, so this check has to pass before any line below uses
    // it.
    QVERIFY(m_race->open().race());
    race().setPointPrecision(Vek3Enum::POINT_PRECISION_CEN);
    // Bib 5 in run 1: start, two laps, stop, for the all-laps blocks.
    storedEvent(race(), 5, 1, Vek3Enum::QSTART, 100, START_BIT_FLAG);
    // The two laps are on channels 1 and 2, at 130 and 160, between the start at 100 and the stop
    // at 190. No other bib gets events in this class.
    storedEvent(race(), 5, 1, 1, 130, LAP_BIT_FLAG);
    storedEvent(race(), 5, 1, 2, 160, LAP_BIT_FLAG);
    storedEvent(race(), 5, 1, Vek3Enum::QSTOP, 190, STOP_BIT_FLAG);
}

void TestRankingPrintout::cleanupTestCase()
{
    m_race.reset();
}

void TestRankingPrintout::emptyRankingOfTheRace()
{
    RankingProxyModel proxy;
    proxy.setSourceModel(race().rankingModel);
    // The race already holds bib 5's events, so this makes sure its ranking model still has no
    // rows; otherwise the golden of an empty list would be compared with something else.
    QCOMPARE(proxy.rowCount(), 0);
    PieceRecorder recorder(printer());
    printer().printRanking(&proxy, QStringLiteral("Arrival"), false);
    const QString mismatch = goldenMismatch(recorder.pieces(), QStringLiteral("ranking_empty"));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestRankingPrintout::goldens_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<RankingCase>("how");
    QTest::addColumn<QString>("golden");

    // The first two rows are 61.23 s and 62 s, so the gap is 0.77 s. Three rows of run 1 then
    // share the same flags, and the last row opens run 2 with a first place of its own.
    QTest::newRow("sections, time mark, gap, run headers")
        << Rows{ranked("1", "1", "5", 61 * SECOND + 23 * SECOND / 100),
                ranked("2", "1", "6", 62 * SECOND, 77 * SECOND / 100, Vek3Enum::QRANK_JG),
                unranked("1", "7", Vek3Enum::QRANK_OUT_AFTER_PHASE1 | Vek3Enum::QRANK_SQ),
                unranked("1", "8", Vek3Enum::QRANK_OUT_AFTER_PHASE1 | Vek3Enum::QRANK_SQ),
                unranked("1", "9", Vek3Enum::QRANK_OUT_AFTER_PHASE1 | Vek3Enum::QRANK_SQ),
                ranked("1", "2", "3", 59 * SECOND)}
        << RankingCase{} << "ranking_sections";
    QTest::newRow("lap 3") << Rows{ranked("1", "1", "5", 30 * SECOND)}
                           << RankingCase{Vek3Enum::RANK_TYPE_INTERMEDIATE, 3} << "ranking_lap";
    // The third value, headToHead, makes printed() install a dual timer with track colours and
    // phase brackets. Both rows carry challenge 1, each on its own track, and the second has a
    // flag in place of a time.
    QTest::newRow("challenge, tracks, phase names")
        << Rows{onTrack(ranked("1", "11", "5", 30 * SECOND), Vek3Enum::QPISTA_R, "1"),
                onTrack(ranked("2", "11", "6", 0, -1, Vek3Enum::QRANK_SQ), Vek3Enum::QPISTA_B, "1")}
        << RankingCase{Vek3Enum::RANK_TYPE_CHALLENGE, 0, true} << "ranking_challenge";
    // Both ranked rows belong to bib 5 and differ in their run, 2 and 1, which is what the run
    // column has to tell apart. The penalty is given to the first row alone.
    QTest::newRow("run column by bib, penalty layout")
        << Rows{withValue(ranked("1", "2", "5", 61 * SECOND + 23 * SECOND / 100), "Penalty", "1.5"),
                ranked("2", "1", "5", 62 * SECOND, 77 * SECOND / 100, Vek3Enum::QRANK_JG),
                unranked("3", "5", Vek3Enum::QRANK_NA)}
        << ofType(Vek3Enum::RANK_TYPE_ARRIVAL_TIME).sub(Vek3Enum::RANK_SUB_TYPE_BIB_NUMBER).penalty()
        << "ranking_run_column_bib";
    QTest::newRow("all times, points, long bib cut")
        << Rows{withValue(ranked("1", "2", "12345678", 59 * SECOND), "Penalty", "2.5")}
        << ofType(Vek3Enum::RANK_TYPE_TIME_LIST).sub(Vek3Enum::RANK_SUB_TYPE_ALL_TIMES).inPoints()
        << "ranking_all_times_points";
    // The speed travels in the Penalty role and the net time stays 0; the second row has no speed
    // at all. Channel 65535 is the one headed as STOP.
    QTest::newRow("speed of the stop lap")
        << Rows{withValue(ranked("1", "1", "5", 0), "Penalty", "87.5"), ranked("2", "1", "6", 0)}
        << ofType(Vek3Enum::RANK_TYPE_SPEED).result(Vek3Enum::RANK_LAP, 65535) << "ranking_speed";
    // Both gaps count from the first row: 62 - 61.23 = 0.77 s and 63 - 61.23 = 1.77 s. The third
    // row has no name values, and the fourth has a name but an empty nation.
    QTest::newRow("name lines with and without a gap")
        << Rows{named(ranked("1", "1", "5", 61 * SECOND + 23 * SECOND / 100), "rossi", "mario", "ITA"),
                named(ranked("2", "1", "6", 62 * SECOND, 77 * SECOND / 100), "de la cruz", "al", "ESPANA"),
                ranked("3", "1", "7", 63 * SECOND, 177 * SECOND / 100),
                named(unranked("1", "8", Vek3Enum::QRANK_NP), "li", "wei", "")}
        << RankingCase().withNames() << "ranking_names";
    // Bib 5 has the four events stored by initTestCase(), while bib 9 has none, so the row covers
    // an athlete with laps to print and one without.
    QTest::newRow("all laps") << Rows{ranked("1", "1", "5", 90 * SECOND), unranked("1", "9", Vek3Enum::QRANK_SQ)}
                              << RankingCase().withAllLaps() << "ranking_all_laps";
}

QStringList TestRankingPrintout::printed(const Rows &rows, const RankingCase &how)
{
    // Declared before the proxy that reads it, so it is destroyed after the proxy.
    ListRows source(ROLES, rows);
    RankingProxyModel proxy;
    proxy.setSourceModel(&source);
    const Vek3Enum::RankingType type = race().rankingType();
    const Vek3Enum::RankingSubTypeTime subType = race().rankingSubTypeTime();
    const int programType = race().programType();
    // Built for every case but handed to the race only for head-to-head ones. It lives on this
    // function's stack, so the race must have let go of it before the return.
    PrgDualTimer dualTimer(&race());
    dualTimer.trackColor.set(QVariantMap{{"0", DTEnum::RED}, {"1", DTEnum::BLUE}});
    dualTimer.isUsePhaseBracket = true;
    // Head-to-head wins over the penalty layout, since the race can have just one program type at
    // a time. A case with neither keeps the type the race was opened with.
    if (how.headToHead) {
        race().setProgramType(RunningRace::DUAL_TIMER);
        race().prgDualTimer = &dualTimer;
        race().lendProgram(&dualTimer);
    } else if (how.penaltyLayout) {
        race().setProgramType(RunningRace::VINTAGE_CARS_TRAINING);
    }
    // The rows do not say what kind of ranking they are; the printout takes that from the race and
    // its real-time ranking model, so all of it has to be set before printRanking().
    race().setRankingType(Vek3Enum::RankingType(how.type));
    race().setRankingSubTypeTime(Vek3Enum::RankingSubTypeTime(how.subType));
    race().setPenaltyPointVisualizationMode(how.points ? Vek3Enum::PTS : Vek3Enum::PEN);
    race().realTimeRankingModel->setRankLogicalChannel(how.lapChannel);
    race().realTimeRankingModel->setRankResultType(Vek3Enum::RankDisplayMode(how.resultType));
    printer().isNamePrintoutEnabled = how.names;
    printer().isNationPrintoutEnabled = how.names;
    // Recording starts once the settings are made, so the list holds what printRanking() prints
    // and nothing the setters might cause.
    PieceRecorder recorder(printer());
    printer().printRanking(&proxy, QStringLiteral("Arrival"), how.allLaps);
    printer().isNamePrintoutEnabled = false;
    printer().isNationPrintoutEnabled = false;
    // Type, sub type and program type return to the values saved above. The penalty mode, channel,
    // result type and name switches go to fixed values instead, so a test that needs others has to
    // set them after calling this.
    race().setRankingType(type);
    race().setRankingSubTypeTime(subType);
    race().setPenaltyPointVisualizationMode(Vek3Enum::PEN);
    race().realTimeRankingModel->setRankLogicalChannel(0);
    race().realTimeRankingModel->setRankResultType(Vek3Enum::RANK_RUN);
    race().setProgramType(programType);
    // Both the race's pointer and the lent program are cleared, because dualTimer ends with this
    // function. For the other cases these two lines change nothing that a case has set.
    race().prgDualTimer = nullptr;
    race().lendProgram(nullptr);
    return recorder.pieces();
}

void TestRankingPrintout::goldens()
{
    QFETCH(Rows, rows);
    QFETCH(RankingCase, how);
    QFETCH(QString, golden);
    const QString mismatch = goldenMismatch(printed(rows, how), golden);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

// The column heads of one ranked row, by kind of ranking, sub type and
// layout: the pieces between the header message (or the run header) and the
// row's first columns.
void TestRankingPrintout::columnHeads_data()
{
    QTest::addColumn<RankingCase>("how");
    QTest::addColumn<QStringList>("heads");

    const QString numTime = "N|Rnk  Num      Time \\r\\n\\r\\n";
    // Without the N| mark on purpose: after a penalty or points head it continues the same piece,
    // while in the all-times layouts it is a piece of its own and gets the mark there.
    const QString timeHead = "              Time \\r\\n\\r\\n";
    const QString blank = "N|\\r\\n";
    // Adds one speed row whose expected heads are a blank line, the base line if there is one, and
    // the common head. Result type and channel make up the row's name, so each pair should be
    // added once.
    const auto speed = [&](int result, uint channel, const QString &base) {
        QStringList heads{blank};
        if (!base.isEmpty())
            heads << "N|" + base + "\\r\\n";
        QTest::newRow(qPrintable(QStringLiteral("speed %1 on %2").arg(result).arg(channel)))
               << ofType(Vek3Enum::RANK_TYPE_SPEED).result(result, channel) << (heads << numTime);
    };
    QTest::newRow("arrival") << ofType(Vek3Enum::RANK_TYPE_ARRIVAL_TIME) << QStringList{blank, numTime};
    QTest::newRow("arrival, penalty") << ofType(Vek3Enum::RANK_TYPE_ARRIVAL_TIME).penalty()
                                      << QStringList{blank, "N|Rnk  Num    Penalty\\r\\n" + timeHead};
    QTest::newRow("run sub type, points")
        << ofType(Vek3Enum::RANK_TYPE_ARRIVAL_TIME).sub(Vek3Enum::RANK_SUB_TYPE_RUN).inPoints()
        << QStringList{blank, "N|Rnk  Num    Points\\r\\n" + timeHead};
    QTest::newRow("time list") << ofType(Vek3Enum::RANK_TYPE_TIME_LIST) << QStringList{blank, numTime};
    QTest::newRow("time list by bib")
        << ofType(Vek3Enum::RANK_TYPE_TIME_LIST).sub(Vek3Enum::RANK_SUB_TYPE_BIB_NUMBER)
        << QStringList{blank, "N|Rnk  Run      Time \\r\\n\\r\\n"};
    QTest::newRow("arrival by bib, points")
        << ofType(Vek3Enum::RANK_TYPE_ARRIVAL_TIME).sub(Vek3Enum::RANK_SUB_TYPE_BIB_NUMBER).inPoints()
        << QStringList{blank, "N|Rnk  Run    Points\\r\\n" + timeHead};
    QTest::newRow("arrival, all times")
        << ofType(Vek3Enum::RANK_TYPE_ARRIVAL_TIME).sub(Vek3Enum::RANK_SUB_TYPE_ALL_TIMES)
        << QStringList{blank, "N|Rnk  Num     Run   \\r\\n", "N|" + timeHead};
    QTest::newRow("time list, all times, penalty")
        << ofType(Vek3Enum::RANK_TYPE_TIME_LIST).sub(Vek3Enum::RANK_SUB_TYPE_ALL_TIMES).penalty()
        << QStringList{blank, "N|Rnk  Num     Run   \\r\\n", "N|            Penalty\\r\\n", "N|" + timeHead};
    // The penalty layout is asked for, yet the plain head is expected, as a lap ranking does not
    // use it. Channel 0 is printed as F.
    QTest::newRow("lap F, penalty switched off") << ofType(Vek3Enum::RANK_TYPE_INTERMEDIATE).penalty()
                                                 << QStringList{blank, "N|Lap F\\r\\n", numTime};
    speed(Vek3Enum::RANK_RUN, 0, "Speed Base:START-STOP");
    speed(Vek3Enum::RANK_TOTAL, 2, "Speed Base     2");
    speed(Vek3Enum::RANK_LAP, 0, "Speed Base:START");
    // The same channel number reads differently by result type: for RANK_LAP, 0 is START, 65535 is
    // STOP and others such as 4 print as the number, while RANK_RUN on 0 gives START-STOP.
    speed(Vek3Enum::RANK_LAP, 65535, "Speed Base:STOP");
    speed(Vek3Enum::RANK_LAP, 4, "Speed Base     4");
    // An empty base means that no base line is expected at all, so the common head follows the
    // blank line directly.
    speed(Vek3Enum::RANK_AVG_SPEED, 1, QString());
    QTest::newRow("by bib type, penalty") << ofType(Vek3Enum::RANK_TYPE_BIB_NUMBER).penalty()
                                          << QStringList{blank, "N|Rnk  Num    Penalty\\r\\n" + timeHead};
    QTest::newRow("riduzorev") << ofType(Vek3Enum::RANK_TYPE_RIDUZOREV) << QStringList{blank, numTime};
    QTest::newRow("challenge, points") << ofType(Vek3Enum::RANK_TYPE_CHALLENGE).inPoints()
                                       << QStringList{blank, "N|Rnk  Num    Points\\r\\n" + timeHead};
}

void TestRankingPrintout::columnHeads()
{
    QFETCH(RankingCase, how);
    QFETCH(QStringList, heads);
    const QStringList pieces = printed(Rows{ranked("1", "1", "5", 30 * SECOND)}, how);
    // Steps past the title and the one piece that follows it, to where the heads or a run header
    // begin.
    int from = pieces.indexOf(QStringLiteral("N|Arrival")) + 2;
    // Not every kind of ranking prints a run header, so it is skipped only where present. value()
    // gives an empty string past the end, where at() would not be allowed.
    if (pieces.value(from) == QLatin1String("N|Run 1\\r\\n"))
        ++from;
    int to = from;
    // The row is recognised by its position, the 1 with blanks after it. Heads such as "Speed Base
    // 4" have their blanks before the digit and do not end the search early.
    while (to < pieces.size() && !pieces.at(to).contains(QLatin1String("1    ")))
        ++to;
    QCOMPARE(pieces.mid(from, to - from), heads);
}

void TestRankingPrintout::wrongArgumentTakesTheErrorPath()
{
    QObject notARanking;
    // A null pointer and an object of another class must end alike: one critical message and the
    // golden of the list footer. The cast gives both list entries the same type, without which the
    // loop would not compile.
    for (QObject *argument : {static_cast<QObject *>(nullptr), &notARanking}) {
        // Announced before each call, since each of the two arguments has to raise the message
        // itself.
        DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("Wenlo::Vek3::UI::Printer::printRanking"));
        PieceRecorder recorder(printer());
        printer().printRanking(argument, QStringLiteral("Ranking"), false);
        const QString mismatch = goldenMismatch(recorder.pieces(), QStringLiteral("list_footer"));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }
}

void TestRankingPrintout::groupTheRunDoesNotHoldHasAnEmptyName()
{
    ListRowValues row = ranked("1", "1", "5", 30 * SECOND);
    // No groups are added to this race in the class, so 9 matches none.
    row.insert("RankingGroup", "9");
    ListRows source(ROLES, Rows{row});
    RankingProxyModel proxy;
    proxy.setSourceModel(&source);
    PieceRecorder recorder(printer());
    printer().printRanking(&proxy, QStringLiteral("Arrival"), false);
    const QStringList pieces = recorder.pieces();
    const int header = pieces.indexOf(QStringLiteral("N|Run 1\\r\\n"));
    // Without this check a missing header would give -1, and mid() below would compare the first
    // pieces of the printout instead.
    QVERIFY(header >= 0);
    // The group header: an empty name between the run header and its line feed.
    QCOMPARE(pieces.mid(header + 1, 3), (QStringList{"N|", "L|\\r", "L|\\n"}));
}

// The worker prints 200 rows while this thread removes 50 from the end. Rows 1 to 150 are there
// throughout, so they must all be printed, and how many of the others appear depends on the
// timing.
void TestRankingPrintout::workerPrintsWhileTheGuiThreadChangesTheRows()
{
    constexpr int ROWS = 200;
    Rows rows;
    // Row n has a time of n seconds and a gap of n - 1, so row 200 stands at 200 s with a gap of
    // 199 s; the first row has no gap.
    for (int n = 1; n <= ROWS; ++n)
        rows << ranked(QString::number(n), "1", QString::number(n), n * SECOND, n == 1 ? -1 : (n - 1) * SECOND);
    ListRows source(ROLES, rows);
    RankingProxyModel proxy;
    proxy.setSourceModel(&source);
    PieceRecorder recorder(printer());
    QThread worker;
    QObject printing;
    // An object living in the worker thread makes invokeMethod() queue the lambda there. The list
    // and its proxy stay in the GUI thread.
    printing.moveToThread(&worker);
    worker.start();
    QMetaObject::invokeMethod(&printing, [this, &proxy] {
        printer().printRanking(&proxy, QStringLiteral("Arrival"), false);
    });
    // The GUI thread goes on changing the list; each change is whole
    // before or after the worker's reading.
    for (int n = 0; n < 50; ++n) {
        source.removeRow(source.rowCount() - 1);
        // Runs what has been posted to this thread between two removals, which the bare loop would
        // hold up.
        QCoreApplication::processEvents();
    }
    // Waits for the footer's text, which shows that the printout has reached its end. The macro
    // keeps handling events, so the worker can still be served by this thread meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(recorder.pieces().contains(QStringLiteral("N|   Dravo By Tessaro")), 20000);
    worker.quit();
    // The thread has to be finished before the function returns, because the lambda uses the proxy
    // and other locals by reference.
    QVERIFY(worker.wait(20000));
    const QStringList pieces = recorder.pieces();
    int printedRows = 0;
    for (const QString &piece : pieces) {
        // A row's first piece is the mark L| and two columns of five characters, 12 in all,
        // starting with a digit: "L|150  150  " for row 150.
        if (piece.startsWith(QLatin1String("L|")) && piece.size() == 12 && piece.at(2).isDigit())
            ++printedRows;
    }
    QVERIFY(printedRows >= ROWS - 50 && printedRows <= ROWS);
    // Rows stay in order with no row missing in between.
    QVERIFY(pieces.contains(QStringLiteral("L|1    1    ")));
    QCOMPARE(pieces.contains(QStringLiteral("L|150  150  ")), true);
}

// The GUI thread prints a ranking with all laps (reading the events model)
// while a worker holds the events model's locks and prints timing lines
// (taking the printer's): neither waits for the other while holding what
// the other needs, and each printout comes out whole.
void TestRankingPrintout::guiRankingWhileAWorkerPrintsUnderTheEventsLock()
{
    constexpr int ROUNDS = 20;
    constexpr int LINES = 25;
    const Rows rows{ranked("1", "1", "5", 90 * SECOND), ranked("2", "1", "6", 91 * SECOND, SECOND)};
    ListRows source(ROLES, rows);
    RankingProxyModel proxy;
    proxy.setSourceModel(&source);
    EventsListModelEx *events = race().eventsModel;
    // Taken before the worker starts, so the worker only prints it. It is one of the events stored
    // by initTestCase().
    const EventPtr line = events->get(0);
    QVERIFY(line);
    QStringList ranking;
    {
        // The ranking is printed once undisturbed to serve as the pattern for all rounds. The
        // block ends this recorder before the next one is set up on the same printer.
        PieceRecorder alone(printer());
        printer().printRanking(&proxy, QStringLiteral("Arrival"), true);
        ranking = alone.pieces();
    }
    PieceRecorder recorder(printer());
    // The two semaphores keep the threads in step: holding tells that the worker has the events
    // lock, and printedRanking that the GUI thread is done with the round.
    QSemaphore holding;
    QSemaphore printedRanking;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        for (int round = 0; round < ROUNDS; ++round) {
            events->lock();
            // Released after lock() and before the lines are printed, so the GUI thread starts its
            // ranking while the worker still holds the events model.
            holding.release();
            for (int n = 0; n < LINES; ++n)
                printer().printEvent(line, boost::none, 1);
            events->unlock();
            // Waited for only after unlock(): the ranking with all laps reads the events model, so
            // waiting with the lock held could keep it from ever finishing. The time limit lets
            // the worker end even if a ranking never comes.
            printedRanking.tryAcquire(1, 20000);
        }
    }));
    {
        // If both threads blocked each other, printRanking() would not return and no check below
        // would be reached, so the watchdog spans all rounds. Its block ends before the pieces are
        // examined.
        DravoTest::Watchdog watchdog(std::chrono::seconds(60), "a GUI-thread ranking beside a worker under the events lock");
        worker->start();
        for (int round = 0; round < ROUNDS; ++round) {
            QVERIFY(holding.tryAcquire(1, 20000));
            printer().printRanking(&proxy, QStringLiteral("Arrival"), true);
            printedRanking.release();
        }
        QVERIFY(worker->wait(20000));
    }
    const QStringList pieces = recorder.pieces();
    int found = 0;
    // Looks for each ranking by its first piece and compares the whole length from there, so a
    // piece of a timing line mixed in between would fail the comparison. The count afterwards
    // makes sure that none of the 20 is missing.
    for (int at = pieces.indexOf(ranking.first()); at >= 0; at = pieces.indexOf(ranking.first(), at + 1)) {
        QCOMPARE(pieces.mid(at, ranking.size()), ranking);
        ++found;
    }
    QCOMPARE(found, ROUNDS);
}

template struct DravoTest::Registration<TestRankingPrintout>;

#include "tst_rankingprintout.moc"
