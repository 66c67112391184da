// The heat header in its four modes and the race header, against goldens;
// the ranking printout types over a small set of trials; a live result line
// during a long printout.

#include "testmain.h"

#include "openrace.h"
#include "printerfixture.h"
#include "raceevents.h"

#include "app/application.h"
#include "entities/event.h"
#include "models/eventslistmodelex.h"
#include "models/rundefinitionslistmodelex.h"
#include "models/rundefinitionsettings.h"
#include "printouts/printer.h"
#include "programs/swimming/prgswimming.h"
#include "programs/swimming/swimmingflags.h"
#include "programs/swimming/swimmingthread.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QSemaphore>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;
using Wenlo::Vek3::Entities::EntityPtr;
using Wenlo::Vek3::Entities::Event;

namespace {

// Prints into a recorder and checks the recorded pieces. The heat and race headers are compared
// piece by piece with golden files. The rankings are turned into lines and searched for the
// expected ones, because a printout holds more than a row cares about. Ranking tests first store
// trials and touches with startTrial, then ask the worker for a printout; it runs as a job of its
// own, so they wait for its end before reading the result. Printer settings and the program's
// worker have to be in place before anything is printed.
constexpr qint64 SECOND = 50000;
// 02/01/1970 00:16:40 in ticks of local time.
constexpr qint64 START = 86400 * SECOND + 1000 * SECOND;
// Flags of a lane that can be ranked, used for each touch that names no others.
constexpr int READY = SWEnum::FLAG_LANE_PRESENTE | SWEnum::FLAG_LANE_ABITATA | SWEnum::FLAG_LANE_PARTITA;

// The macro searches relative to this source file among other places, so it has to stay in a file
// beside the golden folder. It gives an empty string when the folder is not found.
QString goldenFolder()
{
    return QFINDTESTDATA("golden");
}

// The printed text split into lines at "\r\n" and at each large line
// feed.
QStringList printedLines(const QStringList &pieces)
{
    // Normal text is recorded as "N|" plus the text, with its line ends written out as visible
    // escapes; these become real line feeds here. Of the "L|" pieces the line feed alone counts,
    // and others, such as a lone carriage return, are dropped.
    QString text;
    for (const QString &piece : pieces) {
        if (piece.startsWith(QLatin1String("N|")))
            text += piece.mid(2).replace(QLatin1String("\\r\\n"), QLatin1String("\n"));
        else if (piece == QLatin1String("L|\\n"))
            text += QLatin1Char('\n');
    }
    return text.split(QLatin1Char('\n'));
}

// Whether every expected line is in lines, in that order.
QString missingInOrder(const QStringList &lines, const QStringList &expected)
{
    // Gives an empty string when nothing is missing. Other lines may stand between the expected
    // ones. The search goes on one past each hit, so a line expected twice has to be printed
    // twice.
    int at = 0;
    for (const QString &line : expected) {
        const int found = lines.indexOf(line, at);
        if (found < 0)
            return QStringLiteral("[%1] not found after line %2 of:\n%3").arg(line).arg(at).arg(lines.join('\n'));
        at = found + 1;
    }
    return QString();
}

} // namespace

// The application is shared, but each row opens its own race, so a row's settings of race and
// program end with it.
class TestSwimmingHeatHeaders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void headers_data();
    void headers();
    void raceHeader_data();
    void raceHeader();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestSwimmingHeatHeaders::initTestCase()
{
    m_shared = std::make_unique<RaceTest::SharedApplication>();
}

void TestSwimmingHeatHeaders::cleanupTestCase()
{
    m_shared.reset();
}

// Mode 1 has one golden with the switch on and another with it off, while mode 4 is run with it
// off and has to print its full header regardless.
void TestSwimmingHeatHeaders::headers_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("printHeader");
    QTest::addColumn<bool>("annulledStart");
    QTest::addColumn<QString>("golden");
    QTest::newRow("mode 0") << 0 << true << false << "sw_heat_header_0";
    QTest::newRow("mode 1") << 1 << true << false << "sw_heat_header_1";
    QTest::newRow("mode 1 without the heat block") << 1 << false << false << "sw_heat_header_1_short";
    QTest::newRow("mode 3") << 3 << true << false << "sw_heat_header_3";
    QTest::newRow("mode 4 whatever the switch") << 4 << false << false << "sw_heat_header_4";
    // The call of the row above with the annulled flag on the start. The start falls on 02/01/1970
    // and the clock stands at 14/03/2026, so the golden tells which of the two dates was printed.
    QTest::newRow("annulled start: today") << 4 << false << true << "sw_heat_header_4_today";
}

void TestSwimmingHeatHeaders::headers()
{
    QFETCH(int, mode);
    QFETCH(bool, printHeader);
    QFETCH(bool, annulledStart);
    QFETCH(QString, golden);
    // Declared before the race, so the fixed time holds from the opening of the race until after
    // its close.
    SteppedTickClock clock(QDateTime(QDate(2026, 3, 14), QTime(9, 41, 30), Qt::UTC));
    RaceTest::OpenRace open(QStringLiteral("SW_A1"));
    RunningRace &race = *open.race();
    PrgSwimming &program = *race.prgSwimming;
    Printer &printer = *open.app().printer();
    PrintoutsTest::race().apply(printer, race);
    // A local worker, destroyed before the race it refers to. The program is detached from it
    // after printing, so no pointer to it is left behind.
    SwimmingThread worker(&program, nullptr);
    program.setWorker(&worker);
    program.isPrintHeader = printHeader;
    // The fields of the trial are given fixed values, so the golden text does not hang on what the
    // race has stored for run 5.
    worker.updateTrial(5, [&](SwimmingTrial &t) {
        t.heat = 2;
        t.event = SWEnum::Event(5);
        t.style = SWEnum::Style(1);
        t.sex = SWEnum::Sex(2);
        t.length = 100;
        t.totalLaps = 4;
        t.rearmTime = 10;
        t.startEvent = RaceTest::makeEvent(race, 0, 5, 0, START, annulledStart ? SwimmingFlags::ANN : 0);
    });
    // Created after the setup, so the pieces begin with the header.
    PrintoutsTest::PieceRecorder recorder(printer);
    worker.printHeatHeader(mode, 5);
    program.setWorker(nullptr);
    const QString mismatch = PrintoutsTest::goldenMismatch(recorder.pieces(), golden, goldenFolder());
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

// The race header: its name, and only with configuration printing the
// accuracy, the rounding and the main lines (the printer's own block, as
// the printer prints it alone).
void TestSwimmingHeatHeaders::raceHeader_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("configuration");
    QTest::addColumn<QString>("golden");
    QTest::newRow("automatic, printing on") << "SW_A1" << true << "sw_race_header_automatic";
    QTest::newRow("automatic, printing off") << "SW_A1" << false << "sw_race_header_automatic_off";
    QTest::newRow("manual, printing on") << "SW_MA" << true << "sw_race_header_manual";
}

void TestSwimmingHeatHeaders::raceHeader()
{
    QFETCH(QString, code);
    QFETCH(bool, configuration);
    QFETCH(QString, golden);
    RaceTest::OpenRace open(code);
    RunningRace &race = *open.race();
    Printer &printer = *open.app().printer();
    PrintoutsTest::race().withRounding(5).apply(printer, race);
    // The printer belongs to the application, which later rows use again, so the setting is saved
    // here and put back before the checks: a failed check returns from the function at once.
    const bool before = printer.isPrintConfiguration;
    printer.isPrintConfiguration = configuration;
    QStringList mainLines;
    {
        // The main lines are printed once alone to learn which pieces they make. The inner block
        // ends this recorder before the header is recorded.
        PrintoutsTest::PieceRecorder alone(printer);
        printer.printMainLines();
        mainLines = alone.pieces();
    }
    PrintoutsTest::PieceRecorder recorder(printer);
    race.prgSwimming->printRaceHeader(true);
    printer.isPrintConfiguration = before;
    QStringList pieces = recorder.pieces();
    if (configuration) {
        QVERIFY(!mainLines.isEmpty());
        const int at = pieces.indexOf(mainLines.first());
        // Position 0 would mean that nothing stands before the main lines, but the race's name has
        // to come first.
        QVERIFY(at > 0);
        QCOMPARE(pieces.mid(at, mainLines.size()), mainLines);
        // The printer's own block is cut out, so the golden holds just what the race header adds.
        // With configuration printing off nothing is cut, and a block printed by mistake would
        // show up as a mismatch.
        pieces.erase(pieces.begin() + at, pieces.begin() + at + mainLines.size());
    }
    const QString mismatch = PrintoutsTest::goldenMismatch(pieces, golden, goldenFolder());
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

// Each test and each data row opens a new race, because the tests store events in it and printing
// can mark its runs as printed.
class TestSwimmingRankingPrintout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void types_data();
    void types();
    void failingTrialIsLeftOut();
    void liveLineBetweenTwoBlocks();

private:
    RunningRace &race() { return *m_open->race(); }
    PrgSwimming &program() { return *race().prgSwimming; }
    Printer &printer() { return *m_open->app().printer(); }
    struct Touch
    {
        int lane;
        // Counted from the start, not from the touch before: a lane with laps of 15, 15, 15 and 14
        // s is given as 15, 30, 45 and 59 s.
        QList<qint64> laps; // net time of each lap
        int flags = READY;
    };
    // Trial run started with these lanes (bib 100 + lane), each touch
    // stored in the events list.
    void startTrial(int run, int heat, int totalLaps, const QList<Touch> &touches);
    QStringList printAndWait(uint run, uint type);
    bool isRunPrinted(int run);

    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<RaceTest::OpenRace> m_open;
    std::unique_ptr<SwimmingThread> m_worker;
};

void TestSwimmingRankingPrintout::initTestCase()
{
    m_shared = std::make_unique<RaceTest::SharedApplication>();
}

void TestSwimmingRankingPrintout::cleanupTestCase()
{
    m_shared.reset();
}

void TestSwimmingRankingPrintout::init()
{
    m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("SW_A1"));
    PrintoutsTest::race().apply(printer(), race());
    race().setRankType(Vek3Enum::COMPETITION);
    m_worker = std::make_unique<SwimmingThread>(&program(), nullptr);
    program().setWorker(m_worker.get());
    program().configuration = SWEnum::CONFIGURAZIONE_AUTOMATICO_1_LATO;
    program().totalSides = 1;
    program().totalLanes = 10;
    program().isPrintHeader = false;
    // These switches can change the printed lines, so they are fixed here rather than left as the
    // race loaded them.
    program().isUsingBibNumbers = false;
    program().isPrintComplete = false;
    program().isPrintTimeDifference = false;
    program().setIsStaticRankingOnDisplayboard(false);
    // Clears the lane flags of each trial from 1 up, so that a ranking over several trials finds
    // swimmers just where startTrial puts them.
    for (int run = 1; run < SwimmingThread::TRIALS; ++run)
        m_worker->updateTrial(run, [](SwimmingTrial &t) {
            for (SwimmingLane &lane : t.lanes)
                lane.laneFlags = {0, 0};
        });
}

void TestSwimmingRankingPrintout::cleanup()
{
    m_worker.reset();
    program().setWorker(nullptr);
    m_open.reset();
}

void TestSwimmingRankingPrintout::startTrial(int run, int heat, int totalLaps, const QList<Touch> &touches)
{
    EventsListModelEx &events = *race().eventsModel;
    const auto start = RaceTest::makeEvent(race(), 0, run, Vek3Enum::QSTART, START);
    QVERIFY(events.add(start));
    // One flat list over the lanes, in the order they are given; the update below uses it to find
    // each lane's last touch.
    QList<EntityPtr<Event>> stored;
    for (const Touch &touch : touches) {
        for (int lap = 1; lap <= touch.laps.size(); ++lap) {
            // The last lap is stored on the stop channel, the others on their lap number. Four
            // laps give 1, 2, 3 and then stop; with one lap the first touch is already the stop.
            const qint64 channel = lap == totalLaps ? qint64(Vek3Enum::QSTOP) : qint64(lap);
            auto event = RaceTest::makeEvent(race(), 100 + touch.lane, run, channel, START + touch.laps.at(lap - 1));
            // The lane travels in the aux field, apart from the bib number, which is 100 plus the
            // lane.
            event->setAux(boost::optional<qint64>(touch.lane));
            QVERIFY(events.add(event));
            stored << event;
        }
    }
    m_worker->updateTrial(run, [&](SwimmingTrial &t) {
        t.heat = heat;
        t.totalLaps = totalLaps;
        t.length = 25 * totalLaps;
        t.raceFlags = SWEnum::FLAG_RACE_STARTED | SWEnum::FLAG_RACE_SET;
        t.startEvent = start;
        // The other lanes are present without a swimmer: out of the ranking.
        for (SwimmingLane &lane : t.lanes)
            lane.laneFlags = {SWEnum::FLAG_LANE_PRESENTE, SWEnum::FLAG_LANE_PRESENTE};
        int at = 0;
        for (const Touch &touch : touches) {
            SwimmingLane &entry = t.lanes.at(std::size_t(touch.lane));
            entry.bibNumber = uint(100 + touch.lane);
            entry.laneFlags = {touch.flags, touch.flags};
            // The number of touches is the lap reached. One touch with two laps in total, as in
            // trial 4, leaves the lane unfinished.
            entry.touchpadLap[0] = uint(touch.laps.size());
            at += touch.laps.size();
            // at is one past the lane's last touch: two lanes of four laps each end at stored[3]
            // and stored[7]. A lane without touches has no last event, and for a first lane the
            // index would be -1.
            if (!touch.laps.isEmpty())
                entry.lastTouchpadEvent[0] = stored.at(at - 1);
        }
    });
}

QStringList TestSwimmingRankingPrintout::printAndWait(uint run, uint type)
{
    // The recorder has to live until the job is done. Without the wait below, the pieces could be
    // read while the ranking is still printing.
    PrintoutsTest::PieceRecorder recorder(printer());
    m_worker->printRanking(run, type);
    m_worker->waitForRankingPrintouts();
    return recorder.pieces();
}

bool TestSwimmingRankingPrintout::isRunPrinted(int run)
{
    RunDefinitionsListModelEx &definitions = *race().runDefinitionsModel;
    // A run whose definition holds no such value counts as not printed.
    return definitions.getExtraBool(RunDefinitionSettings::IS_RUN_PRINTED, definitions.getByRun(run), false);
}

// In the first row lanes 2 and 3 tie at 50.00: they share rank 1, written once, and lane 1 takes
// rank 3. Lane 4 swam 49.00 but is disqualified, so it is listed apart. Expected lines may have
// others between them; absent ones are compared as whole lines.
void TestSwimmingRankingPrintout::types_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("run");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<QList<int>>("printedRuns");

    // Trial 1: one lap, lanes 2 and 3 tied, lane 4 disqualified. Trial 2
    // and 3: two heats of four laps. Trial 4: started, not finished. Trial
    // 5: never started.
    QTest::newRow("0: arrival, tie once, disqualified listed")
        << 0 << 1
        << QStringList{"Official Standing", "Race:1  ", "Arrival", " 1  2  1    50.00", "    3  1    50.00",
                       " 3  1  1    51.00", "DISQUALIFIED", "Lanes n.:", "4"}
        << QStringList{" 1  4  1    49.00", "Passage n.  1 (  25)"} << QList<int>{};
    // The columns are rank, lane, lap and time. Touches before the last lap have "--" as rank; the
    // touch of lap 4 gets a real one.
    QTest::newRow("1: every touch, no lists")
        << 1 << 2 << QStringList{" Unofficial - Backup", "Race:2  ", "--  1  1    15.00", "--  1  3    45.00",
                                 " 1  1  4    59.00"}
        << QStringList{"DISQUALIFIED", "ABANDON", "Arrival"} << QList<int>{};
    // The same trial and much the same text as type 0, but this type also marks the run as
    // printed.
    QTest::newRow("2: official, marked printed")
        << 2 << 1 << QStringList{"Official Standing", "Arrival", " 1  2  1    50.00"} << QStringList{}
        << QList<int>{1};
    QTest::newRow("3 of one lap: arrival only")
        << 3 << 1 << QStringList{"Official Standing", "Arrival", " 1  2  1    50.00"}
        << QStringList{"Passage n.  1 (  25)"} << QList<int>{1};
    // Lane 1 has touched once out of two laps, so there is a passage to print, but the run stays
    // unmarked.
    QTest::newRow("3 of a trial not finished: not marked")
        << 3 << 4 << QStringList{"Passage n.  1 (  50)", " 1  1  1    20.00"} << QStringList{} << QList<int>{};
    // Trials 2 and 3 are ranked together by time, and the last column is the trial: 14.00 from
    // trial 3 comes before 15.00 from trial 2. Printing them this way marks neither run.
    QTest::newRow("4: passages, then arrival, over both heats")
        << 4 << 2
        << QStringList{"Passage n.  1 (  50)", " 1  2  1    14.00    3", " 2  1  1    15.00    2",
                       "Passage n.  2 ( 100)", "Passage n.  3 ( 150)", "Arrival",
                       " 1  2  4    58.00    3", " 2  1  4    59.00    2"}
        << QStringList{"DISQUALIFIED", "Race:2  "} << QList<int>{};
    // Trial 4 is printed because it has started, but stays unmarked because it has not finished.
    // Trial 5 never started and does not appear.
    QTest::newRow("6: every started trial in order")
        << 6 << 1 << QStringList{"Race:1  ", "Race:2  ", "Race:3  ", "Race:4  "} << QStringList{"Race:5  "}
        << QList<int>{1, 2, 3};
}

void TestSwimmingRankingPrintout::types()
{
    QFETCH(int, type);
    QFETCH(int, run);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);
    QFETCH(QList<int>, printedRuns);
    startTrial(1, 1, 1,
               {{1, {51 * SECOND}}, {2, {50 * SECOND}}, {3, {50 * SECOND}},
                {4, {49 * SECOND}, READY | SWEnum::FLAG_LANE_SQUALIFICATO}});
    const QList<qint64> four{15 * SECOND, 30 * SECOND, 45 * SECOND, 59 * SECOND};
    const QList<qint64> faster{14 * SECOND, 29 * SECOND, 44 * SECOND, 58 * SECOND};
    startTrial(2, 1, 4, {{1, four}});
    startTrial(3, 2, 4, {{2, faster}});
    startTrial(4, 3, 2, {{1, {20 * SECOND}}, {2, {}}});
    QStringList lines = printedLines(printAndWait(uint(run), uint(type)));
    // Lines of nothing but spaces become empty. Other lines keep their leading spaces, since a
    // blank rank column is how a tie shows.
    for (QString &line : lines)
        line = line.trimmed().isEmpty() ? QString() : line;
    const QString missing = missingInOrder(lines, expected);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    for (const QString &line : absent)
        QVERIFY2(!lines.contains(line), qPrintable(line + QStringLiteral(" printed in:\n") + lines.join('\n')));
    // The mark is kept in two places, the run's definition and the trial's flags, and both have to
    // agree. Going through the five trials also shows that no other run was marked.
    for (int trial = 1; trial <= 5; ++trial) {
        QCOMPARE(isRunPrinted(trial), printedRuns.contains(trial));
        QCOMPARE(bool(m_worker->trial(trial).raceFlags & SWEnum::FLAG_RACE_PRINTED), printedRuns.contains(trial));
    }
}

// Trial 2's start lost its time: it is logged and left out; the trials
// before and after it print.
void TestSwimmingRankingPrintout::failingTrialIsLeftOut()
{
    for (int run = 1; run <= 3; ++run)
        startTrial(run, run, 1, {{1, {50 * SECOND}}});
    // The start event stays in place and loses just its ticks, so the trial still counts as
    // started and fails while it is being printed.
    m_worker->updateTrial(2, [](SwimmingTrial &t) { t.startEvent->setTicks(boost::optional<qint64>()); });
    // Set before printing, as Qt Test has to know the message in advance. It also fails the test
    // if the message never comes, so this checks the logging too.
    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression(QStringLiteral("^\\*{4}Exception\\*{4} .*rankingPrintoutJob")));
    QTest::ignoreMessage(QtWarningMsg, "Trial 2 left out of the ranking printout");
    const QStringList lines = printedLines(printAndWait(1, SWEnum::STAMPA_CLASS_TUTTE));
    QVERIFY(lines.contains(QStringLiteral("Race:1  ")));
    QVERIFY(!lines.contains(QStringLiteral("Race:2  ")));
    QVERIFY(lines.contains(QStringLiteral("Race:3  ")));
}

// A touch's line printed while every one of 200 trials is printed: it
// waits for the block being printed, not for the whole printout, and never
// lands inside a block.
void TestSwimmingRankingPrintout::liveLineBetweenTwoBlocks()
{
    // Enough blocks for the printout to be still running when the live line is asked for near its
    // beginning.
    constexpr int TRIALS = 200;
    for (int run = 1; run <= TRIALS; ++run)
        startTrial(run, run, 1, {{1, {50 * SECOND}}, {2, {51 * SECOND}}});
    // A touch of trial 1 not on its lane's current lap: one piece of its own.
    auto touch = RaceTest::makeEvent(race(), 107, 1, 3, START + 70 * SECOND);
    // Lane 7 takes no part in the ranking, so its line cannot be mistaken for one of a block.
    touch->setAux(boost::optional<qint64>(7));
    // The lane stands at lap 1 and the touch is of lap 3, so the touch is not of the current lap
    // and prints with "--" as its rank.
    m_worker->updateTrial(1, [](SwimmingTrial &t) { t.lanes[7].touchpadLap = {1, 0}; });

    // Carries the news from the printing side to the test that the second block has begun.
    QSemaphore secondBlock;
    int titles = 0;
    const QString title = PrintoutsTest::goldenLine(QStringLiteral("Official Standing\r\n"), false);
    const auto connection = connect(
        &printer(), &Printer::newText, this,
        [&](const QString &text, bool largeLF) {
            // Each block opens with the title, so the second title means that one block is
            // finished and another is under way. The comparison with 2 lets this release happen
            // once. The direct connection runs it inside the print call, before the block goes on.
            if (PrintoutsTest::goldenLine(text, largeLF) == title && ++titles == 2)
                secondBlock.release();
        },
        Qt::DirectConnection);
    PrintoutsTest::PieceRecorder recorder(printer());
    m_worker->printRanking(1, SWEnum::STAMPA_CLASS_TUTTE);
    // Polls with the event loop running, for at most 10 s, instead of blocking on the semaphore.
    QVERIFY(QTest::qWaitFor([&] { return secondBlock.tryAcquire(); }, 10000));
    m_worker->printResults(SWEnum::STAMPA_STANDARD, touch, 0, false, nullptr, false);
    m_worker->waitForRankingPrintouts();
    // The slot refers to locals of this function, so it is cut off once the printing is over and
    // before they go.
    disconnect(connection);

    const QStringList pieces = recorder.pieces();
    const int at = pieces.indexOf(QRegularExpression(QStringLiteral("^N\\|--  7  3 .*")));
    // The piece before the line is read next, so position 0 would not do either.
    QVERIFY2(at > 0, qPrintable(pieces.mid(0, 80).join('\n')));
    // The line has to follow the line feed that ends one block, and the next block's title has to
    // come four pieces after it. Anything else would put the line inside a block.
    QCOMPARE(pieces.value(at - 1), QStringLiteral("L|\\n"));
    QCOMPARE(pieces.value(at + 1), QStringLiteral("L|\\r"));
    QCOMPARE(pieces.value(at + 3), QStringLiteral("L|\\n"));
    QCOMPARE(pieces.value(at + 4), title);
    // Before the last trial's block.
    QVERIFY(pieces.lastIndexOf(title) > at);
}

template struct DravoTest::Registration<TestSwimmingHeatHeaders>;
template struct DravoTest::Registration<TestSwimmingRankingPrintout>;

#include "tst_swimmingprintouts.moc"
