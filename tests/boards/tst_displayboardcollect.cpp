// What a command shows for its bib on an open race: the time chosen, the
// character-board field written, the ranks a board may show, the swimming
// lanes and the whole-second fields of a PC-online race.

#include "testmain.h"
#include "waitfor.h"

#include "boardframes.h"

#include "raceevents.h"
#include "sharedrace.h"

#include "boards/runningdisplayboard.h"
#include "entities/ranking.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/result.h"
#include "programs/swimming/prgswimming.h"
#include "programs/swimming/swimmingthread.h"
#include "race/runningrace.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;

namespace {

// Times here are counted in units of 50000 to the second, so S is 3000000000 / 50000 = 60000
// seconds. RUN_TIME is 60 * 50000 = 3000000 units.
constexpr qint64 S = 3000000000LL;
constexpr qint64 SECOND = 50000;
constexpr qint64 RUN_TIME = 60 * SECOND;
// Marks rows of collect_data in which the command must leave the time empty. No real time of these
// rows is negative, so -1 cannot be mistaken for one.
constexpr qint64 NO_TIME = -1;
const char *const NINE_BLANKS = "         ";

// Bib 7's events in run 1.
enum class Events { Start, Finish, EliminatedFinish };

// Gives bib 7 a start at S and, unless only the start is wanted, a stop 60 seconds later, so both
// finish cases have the run time RUN_TIME.
void addEvents(RunningRace &race, Events events)
{
    using namespace EventBits;
    // The elimination is carried by the start event, not by the stop, so an eliminated bib still
    // has a full run time to choose from.
    const qint64 startFlags = events == Events::EliminatedFinish ? qint64(FunctionDisplayboard::ELIMINATED_FLAG) : 0;
    race.eventsModel->add(RaceTest::makeEvent(race, 7, 1, Vek3Enum::QSTART, S, START_BIT_FLAG | startFlags));
    if (events != Events::Start)
        race.eventsModel->add(RaceTest::makeEvent(race, 7, 1, Vek3Enum::QSTOP, S + RUN_TIME, STOP_BIT_FLAG));
}

// The opening's calculation of the real-time ranking ends first.
bool waitForOpening(RunningRace &race)
{
    return DravoTest::waitFor([&] { return race.realTimeRankingModel->isRankingValid(); });
}

} // namespace

// Stands outside the unnamed namespace because the macro specialises a Qt template of the global
// namespace. addColumn and QFETCH need it to carry Events in a data row.
Q_DECLARE_METATYPE(Events)

class TestDisplayboardCollect : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cleanupTestCase();
    // Grouped by the race they share (recipeOf); the swimming tests last,
    // as they leave their race changed.
    void collect_data();
    void collect();
    void rankShown();
    void pcOnlineShowsWholeSeconds();
    // Qt Test runs the slots in the order they are declared, and that alone keeps these two at the
    // end. Both call discard() on the shared race.
    void laneOfBib();
    void swimmingRowOnAnotherLap();

private:
    RunningRace &race() { return m_races.race(); }
    static BoardsTest::RaceRecipe recipeOf(const QByteArray &test);

    // One test object runs all the slots, so this member carries an open race over from one test
    // or data row to the next.
    BoardsTest::SharedRace m_races;
};

// Describes the race a test needs: the configuration, a text for the preparation, and the function
// that does it. The test is chosen by its slot name, so a renamed slot has to be renamed here too,
// or it gets the plain default recipe.
BoardsTest::RaceRecipe TestDisplayboardCollect::recipeOf(const QByteArray &test)
{
    BoardsTest::RaceRecipe recipe;
    if (test == "collect") {
        // QFETCH works here because Qt Test selects the data row before it calls init(), from
        // which this function is called.
        QFETCH(QString, configuration);
        QFETCH(Events, events);
        recipe.configuration = configuration;
        // The number of the events goes into the text, so that two recipes with different events
        // also differ in their text.
        recipe.preparation = QStringLiteral("bib 7's events %1").arg(int(events));
        // The events are captured by value, as the function lives on in the returned recipe after
        // this local is gone.
        recipe.prepare = [events](RunningRace &race) { addEvents(race, events); };
    } else if (test == "rankShown") {
        recipe.preparation = QStringLiteral("bibs 1 to 5 ranked");
        recipe.prepare = [](RunningRace &race) {
            // QVERIFY returns from the lambda alone. After a timeout no bibs are added, and the
            // failure counts against the test being started.
            QVERIFY(waitForOpening(race));
            // The bibs start one unit apart and take 61 to 65 seconds. Bib 3, for example, starts
            // at S + 3 and stops 63 * 50000 = 3150000 units later. The times all differ, so there
            // are no ties and the ranks are 1 to 5.
            for (qint64 bib = 1; bib <= 5; ++bib) {
                race.eventsModel->add(
                    RaceTest::makeEvent(race, bib, 1, Vek3Enum::QSTART, S + bib, EventBits::START_BIT_FLAG));
                race.eventsModel->add(RaceTest::makeEvent(race, bib, 1, Vek3Enum::QSTOP,
                                                          S + bib + (60 + bib) * SECOND, EventBits::STOP_BIT_FLAG));
            }
            // Asked for after the last event, because rankShown() checks the ranking and its count
            // of 5 at once, without waiting.
            race.rankingModel->calcRanking(true);
        };
    } else if (test == "swimmingRowOnAnotherLap") {
        recipe.configuration = QStringLiteral("SW_MA");
        recipe.preparation = QStringLiteral("bibs 1 and 2 ranked");
        recipe.prepare = [](RunningRace &race) {
            // Both bibs start together at S and stop after 61 and 62 seconds, so bib 2 is second
            // in the ranking.
            for (qint64 bib = 1; bib <= 2; ++bib) {
                race.eventsModel->add(
                    RaceTest::makeEvent(race, bib, 1, Vek3Enum::QSTART, S, EventBits::START_BIT_FLAG));
                race.eventsModel->add(RaceTest::makeEvent(race, bib, 1, Vek3Enum::QSTOP, S + (60 + bib) * SECOND,
                                                          EventBits::STOP_BIT_FLAG));
            }
            race.rankingModel->calcRanking(true);
        };
    } else if (test == "laneOfBib") {
        recipe.configuration = QStringLiteral("SW_MA");
    } else if (test == "pcOnlineShowsWholeSeconds") {
        recipe.configuration = QStringLiteral("PC_ST");
    }
    return recipe;
}

void TestDisplayboardCollect::init()
{
    // Runs before each data row as well as before each plain test, so the recipe is worked out
    // anew for every row of collect.
    m_races.use(recipeOf(QTest::currentTestFunction()));
}

void TestDisplayboardCollect::cleanup()
{
    // Runs after each test or row, also after a failed one. The race is closed for good in
    // cleanupTestCase(), which Qt Test calls once at the end.
    m_races.release();
}

void TestDisplayboardCollect::cleanupTestCase()
{
    m_races.close();
}

void TestDisplayboardCollect::collect_data()
{
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<Events>("events");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("displayMode");
    QTest::addColumn<uint>("bib");
    QTest::addColumn<int>("timeFlags");
    // NO_TIME: the time stays empty.
    QTest::addColumn<qint64>("time");
    // "": nothing is written; "time": the time field of the time; else the text.
    QTest::addColumn<QString>("field");

    // A second command code beside SHOW_BIB. The rows with it differ in display mode, bib and
    // width code.
    const int show = 128;
    const int bibOnly = DisplayboardCommand::SHOW_BIB;
    // Grouped by configuration and events, so that the rows of one share its race.
    QTest::newRow("code 37 in SHOW_GAP: 0") << "SI_AS" << Events::Start << bibOnly << int(Vek3Enum::SHOW_GAP) << 7u
                                            << 2304 << qint64(0) << "time";
    // A bib with no time of the display mode still blanks its field.
    QTest::newRow("SHOW_LAP without a run time: blanks")
        << "SI_AS" << Events::Start << show << int(Vek3Enum::SHOW_LAP) << 7u << 2304 << NO_TIME << NINE_BLANKS;
    // The bib has finished but has no lap time, so the run time stands in for it and goes into the
    // time field.
    QTest::newRow("SHOW_LAP without a lap time: the run time")
        << "SI_AS" << Events::Finish << show << int(Vek3Enum::SHOW_LAP) << 7u << 2304 << RUN_TIME << "time";
    QTest::newRow("SHOW_GROUP: nine blanks") << "SI_AS" << Events::Finish << show << int(Vek3Enum::SHOW_GROUP) << 7u
                                             << 2304 << NO_TIME << NINE_BLANKS;
    // 64999 stands for an empty track. In contrast to the blank rows above, nothing at all is
    // sent, so what the board shows there stays.
    QTest::newRow("placeholder bib of a two-lane race")
        << "DT_CY" << Events::Finish << show << int(Vek3Enum::SHOW_MANCHE) << 64999u << 2304 << NO_TIME << "";
    // The width code decides the wording: 1792 gives the short " Elim." and 2304 the full
    // "Eliminated". The run time is still handed back, although the field shows the text instead.
    QTest::newRow("eliminated, narrow field") << "SJ_SJ" << Events::EliminatedFinish << show
                                              << int(Vek3Enum::SHOW_MANCHE) << 7u << 1792 << RUN_TIME << " Elim.";
    QTest::newRow("eliminated, default field") << "SJ_SJ" << Events::EliminatedFinish << show
                                               << int(Vek3Enum::SHOW_MANCHE) << 7u << 2304 << RUN_TIME << "Eliminated";
}

// Runs collectDisplayData() for one command and compares what it returns and the frames it sends
// with the row. The expected frames are made by calling the board's own writers directly, so the
// test holds whatever the frame format is.
void TestDisplayboardCollect::collect()
{
    QFETCH(int, code);
    QFETCH(int, displayMode);
    QFETCH(uint, bib);
    QFETCH(int, timeFlags);
    QFETCH(qint64, time);
    QFETCH(QString, field);

    RunningRace &race = this->race();
    RunningDisplayboard &board = *race.displayboard.load();

    DisplayboardCommand command;
    command.code = code;
    command.displayMode = displayMode;
    command.bibNumber = bib;
    command.run = 1;
    command.logicalChannel = Vek3Enum::QSTOP;
    boost::optional<qint64> shown;
    Result result;
    // A value other than 0, so that the reset to 0 checked below for SHOW_BIB can be told from a
    // field nobody touched.
    result.LapTime = 99;
    qint64 penalty = 0;
    const boost::optional<int> boardIndex = 2;
    const uint address = FunctionDisplayboard::lineAddress(2, 0);
    const QList<QByteArray> frames = framesOf(board, [&] {
        board.collectDisplayData(command, shown, 0, &boardIndex, 0, timeFlags, result, &penalty, nullptr, nullptr);
    });

    // Whether a time comes back is checked for all rows, and its value here only for codes other
    // than 128. For code 128 the value is checked through the frames of the rows whose field is
    // "time".
    QCOMPARE(bool(shown), time != NO_TIME);
    if (shown && code != 128)
        QCOMPARE(*shown, time);
    if (code == DisplayboardCommand::SHOW_BIB)
        QCOMPARE(result.LapTime, boost::optional<qint64>(0));
    // Stays empty when the field is "", so the comparison at the end then demands that no frame
    // was sent.
    QList<QByteArray> expected;
    if (field == QLatin1String("time"))
        expected = framesOf(board, [&] {
            board.writeTimeField(address, time, uint(timeFlags), int(race.timePrecision()), 0);
        });
    else if (!field.isEmpty())
        expected = framesOf(board, [&] { board.device().writeLine(address, "%s", field.toLatin1().constData()); });
    QCOMPARE(frames, expected);
}

void TestDisplayboardCollect::rankShown()
{
    RunningRace &race = this->race();
    QVERIFY(race.rankingModel->isRankingValid());
    QCOMPARE(race.rankingModel->count(), 5);
    RunningDisplayboard &board = *race.displayboard.load();

    // With five bibs ranked, a scroll limit of 3 lets rank 3 through and holds back rank 5.
    board.maxScrollIndex = 3;
    QVERIFY(board.isRankShown(3, nullptr));
    QVERIFY(!board.isRankShown(5, nullptr));
    // A limit of 0 means no limit. The length of the ranking then decides: rank 5 is shown, and
    // rank 6 has no row.
    board.maxScrollIndex = 0;
    QVERIFY(board.isRankShown(5, nullptr));
    QVERIFY(!board.isRankShown(6, nullptr));
}

void TestDisplayboardCollect::swimmingRowOnAnotherLap()
{
    RunningRace &race = this->race();
    QVERIFY(race.rankingModel->isRankingValid());
    QCOMPARE(race.rankingModel->count(), 2);
    RunningDisplayboard &board = *race.displayboard.load();
    QVERIFY(board.isRankShown(2, nullptr));

    RankingsListModelEx::RankingPtr second;
    // Rows are counted from 0, so row 1 is rank 2.
    QVERIFY(race.rankingModel->getRankData(1, second) && second);
    // The ranking changed in memory is not the next test's.
    m_races.discard();
    // The pointer leads to the row the model itself holds, so the board sees the new lap without
    // another calculation. Rank 2 was shown before and is now refused, while rank 1 is still
    // shown.
    second->setLap(second->getLap() + 1);
    QVERIFY(board.isRankShown(1, nullptr));
    QVERIFY(!board.isRankShown(2, nullptr));
}

void TestDisplayboardCollect::laneOfBib()
{
    RunningRace &race = this->race();
    QVERIFY(race.prgSwimming);
    // The trial table is not put back for the next test.
    m_races.discard();
    // Without a worker there is no trial table to look in, and the answer is no lane.
    QVERIFY(!race.displayboard.load()->laneOfBib(7, 1));
    SwimmingThread worker;
    race.prgSwimming->setWorker(&worker);
    // Declared after the worker and therefore run before the worker is destroyed, also when a
    // failed check returns early. The race never keeps a pointer to a dead worker.
    const auto noWorker = qScopeGuard([&race] { race.prgSwimming->setWorker(nullptr); });
    // Fills the trial of one run from pairs of lane and bib. All lanes are set to 0 first, so a
    // bib from an earlier filling cannot be found by mistake.
    const auto bibs = [&worker](int run, std::initializer_list<std::pair<int, uint>> lanes) {
        worker.updateTrial(run, [&](SwimmingTrial &trial) {
            for (SwimmingLane &lane : trial.lanes)
                lane.bibNumber = 0;
            for (const auto &lane : lanes)
                trial.lanes.at(std::size_t(lane.first)).bibNumber = lane.second;
        });
    };
    // Bib 7 swims in lane 10 in run 1 and in lane 5 in run 2, and run 3 is empty. A look-up that
    // ignored the run would give itself away.
    bibs(1, {{10, 7}, {1, 3}});
    bibs(2, {{5, 7}});
    bibs(3, {});
    RunningDisplayboard &board = *race.displayboard.load();
    QCOMPARE(board.laneOfBib(7, 1), boost::optional<int>(10));
    QCOMPARE(board.laneOfBib(3, 1), boost::optional<int>(1));
    QCOMPARE(board.laneOfBib(7, 2), boost::optional<int>(5));
    QVERIFY(!board.laneOfBib(8, 1));
    QVERIFY(!board.laneOfBib(7, 3));
    DisplayboardCommand command;
    command.bibNumber = 7u;
    command.run = 1;
    // Takes bib and run from the command and must agree with laneOfBib(7, 1).
    QCOMPARE(board.currentLaneOf(command), boost::optional<int>(10));
}

void TestDisplayboardCollect::pcOnlineShowsWholeSeconds()
{
    RunningRace &race = this->race();
    QCOMPARE(race.programType(), int(RunningRace::PC_ONLINE));
    RunningDisplayboard &board = *race.displayboard.load();
    // The fields alone, without the PC-online preset's time-of-day format.
    const uint presetMode = board.visualizationMode;
    board.visualizationMode = FunctionDisplayboard::DEFAULT_VISUALIZATION_MODE;
    // 61 seconds and 12345 units, that is 61.2469 seconds. The fraction is not zero, so a field
    // with hundredths or finer digits would differ from one with whole seconds.
    const qint64 time = 61 * SECOND + 12345;
    const uint address = FunctionDisplayboard::lineAddress(1, 0);
    for (const int kind : {int(Vek3Enum::TIME_PRECISION_CEN), int(Vek3Enum::TIME_PRECISION_DMIL)}) {
        const QList<QByteArray> field =
            framesOf(board, [&] { board.writeTimeField(address, time, 2304u, kind, 0); });
        // The whole-second field is a blank at the address followed by the time one column further
        // on, for either precision asked for.
        QCOMPARE(field, framesOf(board, [&] {
                     board.device().writeLine(address, " ");
                     board.device().writeTimeLine(address + 1, 8192u | 5u, 0, time, nullptr, 0, boost::none, false);
                 }));
        // The drawn field follows the same rule: asked for hundredths or finer, it must draw just
        // what it draws for TIME_PRECISION_SEC.
        QCOMPARE(framesOf(board, [&] { board.drawTimeField(13, 0, 0, 0x80, kind, 2, 40, time, 0); }),
                 framesOf(board, [&] {
                     board.drawTimeField(13, 0, 0, 0x80, int(Vek3Enum::TIME_PRECISION_SEC), 2, 40, time, 0);
                 }));
    }
    board.visualizationMode = presetMode;
}

// The moc file has to be included below, because a Q_OBJECT class defined in a .cpp has its
// meta-object code there.
template struct DravoTest::Registration<TestDisplayboardCollect>;
#include "tst_displayboardcollect.moc"
