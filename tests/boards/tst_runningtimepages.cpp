// The running-time pages on an open race: their gates, the prefixes of the
// character pages and the ranking pages shared by the task threads.

#include "testmain.h"

#include "cyclicboardrace.h"
#include "racerecipes.h"
#include "openrace.h"
#include "raceevents.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "boards/runningdisplayboard.h"
#include "entities/vek3enum.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "race/runningrace.h"

#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace Wenlo::Vek3::UI;

namespace {

// Draws running-time pages by calling them directly and judges them by the signals the board's
// device emits. The name of the current test selects the race recipe in init; tests that need a
// running bib then file board 0 for it before they draw. Output gathers signals only while it
// lives, so it has to exist before the page is called. Race state such as flags, program type, the
// software timer or the pending ranking count is set just before the draw it should affect. Times
// are in ticks, 50000 to the second.
constexpr qint64 START = 3000000000LL;
constexpr qint64 SECOND = 50000;

using Page = void (AvailableDisplayboards::*)(uint);

// Everything a page sent: board frames, character texts and graphic texts.
struct Output
{
    // The lambdas are connected without a context object, so they run in whichever thread emits
    // the signal. That is why the count is atomic and the text list has a mutex.
    explicit Output(AvailableDisplayboards &board)
    {
        connections << QObject::connect(&board.device(), &DeviceDisplayboard::sendSocketData,
                                        [this](const QByteArray &) { ++count; });
        connections << QObject::connect(&board.device(), &DeviceDisplayboard::displayboardDataInternal,
                                        [this](int, int column, const QString &text) {
                                            const std::lock_guard<std::mutex> locker(mutex);
                                            texts << qMakePair(column, text);
                                            ++count;
                                        });
        connections << QObject::connect(&board.device(), &DeviceDisplayboard::drawText, [this] { ++count; });
    }
    ~Output()
    {
        // The lambdas hold a pointer to this object and no receiver ends their connections, so a
        // signal after destruction would write into freed memory. qAsConst keeps the loop from
        // detaching the list.
        for (const QMetaObject::Connection &c : qAsConst(connections))
            QObject::disconnect(c);
    }
    std::atomic<int> count{0};
    std::mutex mutex;
    // Column and text of each character-board write.
    QList<QPair<int, QString>> texts;
    QList<QMetaObject::Connection> connections;
};

} // namespace

// The data columns store Page values by meta type, which needs this declaration. The macro has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Page)

class TestRunningTimePages : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cleanupTestCase();
    // Grouped by the race they share: bib 12345 started, bib 7 started (the
    // test that adds a layout last), nothing timed.
    void page5HidesABibAbove9999();
    void falseFlagWritesNothing_data();
    void falseFlagWritesNothing();
    void page6ShowsTheLaneInSwimming();
    void timerZeroStopsOnlyTheTwoLanePrograms_data();
    void timerZeroStopsOnlyTheTwoLanePrograms();
    void page8AsksItsLayoutForItsIdentity();
    void rankingPagesAcrossTaskThreads_data();
    void rankingPagesAcrossTaskThreads();

private:
    RunningRace &race() { return m_races.race(); }
    RunningDisplayboard &board() { return m_races.board(); }
    // The tests but the ranking pages' file a board for a bib started one
    // second ago: bib 12345 to hide it, bib 7 else.
    static BoardsTest::RaceRecipe recipeOf(const QByteArray &test)
    {
        // Tests are matched by their literal names, so renaming one means changing the string here
        // too. Otherwise page5HidesABibAbove9999 would get bib 7 started and then try to file bib
        // 12345. The ranking test takes an empty recipe because its expected count relies on an
        // empty ranking.
        if (test == "rankingPagesAcrossTaskThreads")
            return {};
        return BoardsTest::bibStarted(test == "page5HidesABibAbove9999" ? 12345 : 7, START);
    }
    // Files board 0 for the bib the recipe started.
    void fileBoard(uint bib, int boardType = 0)
    {
        DisplayboardCommand command;
        command.code = DisplayboardCommand::START_RUNNING_TIME;
        command.bibNumber = bib;
        command.run = 1;
        // The cyclic task gets an empty callback and draws nothing through it; the tests call the
        // page they want themselves.
        const FunctionDisplayboard::PageCallback none = [](uint) {};
        // The result 1 means a newly filed task; 2 would mean the same page was filed already, and
        // 0 that the bib is not running.
        QCOMPARE(board().runningTimeRefresh().startRunningTimeTask(command, boardType, 0, none, 0, 0, 3, true), 1);
    }

    // The race stands one second after START, so a bib started at START has been running for 50000
    // ticks.
    BoardsTest::CyclicBoardRace m_races{START + SECOND};
};

void TestRunningTimePages::init()
{
    // The function name carries no data row tag, so the rows of a data-driven test all use one
    // recipe.
    m_races.use(recipeOf(QTest::currentTestFunction()));
}

void TestRunningTimePages::cleanup()
{
    m_races.release();
}

void TestRunningTimePages::cleanupTestCase()
{
    m_races.close();
}

void TestRunningTimePages::falseFlagWritesNothing_data()
{
    QTest::addColumn<Page>("page");
    QTest::addColumn<int>("boardType");
    // The explicit Page conversion gives the value exactly the type of its column, which Qt Test
    // checks when the row is filled.
    QTest::newRow("1 Nixel") << Page(&AvailableDisplayboards::runningTimePage1) << 0;
    QTest::newRow("4 Nixel") << Page(&AvailableDisplayboards::runningTimePage4) << 0;
    QTest::newRow("8 identity") << Page(&AvailableDisplayboards::runningTimePage8) << 0;
    QTest::newRow("13 own time") << Page(&AvailableDisplayboards::runningTimePage13) << 0;
    QTest::newRow("14 lap counter") << Page(&AvailableDisplayboards::runningTimePage14) << 0;
    QTest::newRow("16 extra") << Page(&AvailableDisplayboards::runningTimePage16) << 0;
    QTest::newRow("19 ALGE") << Page(&AvailableDisplayboards::runningTimePage19) << 4;
    QTest::newRow("23 OSM6") << Page(&AvailableDisplayboards::runningTimePage23) << 4;
    QTest::newRow("24 Crandel") << Page(&AvailableDisplayboards::runningTimePage24) << 1;
    QTest::newRow("31 two forms") << Page(&AvailableDisplayboards::runningTimePage31) << 1;
    QTest::newRow("36 group flag") << Page(&AvailableDisplayboards::runningTimePage36) << 1;
    QTest::newRow("41 identity") << Page(&AvailableDisplayboards::runningTimePage41) << 1;
    QTest::newRow("50 Gemini") << Page(&AvailableDisplayboards::runningTimePage50) << 0;
    QTest::newRow("52 HL975") << Page(&AvailableDisplayboards::runningTimePage52) << 0;
    QTest::newRow("54 Omega") << Page(&AvailableDisplayboards::runningTimePage54) << 0;
    QTest::newRow("65 Telecron") << Page(&AvailableDisplayboards::runningTimePage65) << 0;
}

void TestRunningTimePages::falseFlagWritesNothing()
{
    QFETCH(Page, page);
    QFETCH(int, boardType);
    fileBoard(7, boardType);
    AvailableDisplayboards &b = board();
    // Filing the board sets flag 0, so the flags can be cleared only after fileBoard.
    race().runningTimeFlags[0] = false;
    race().runningTimeFlags[1] = false;
    {
        Output output(b);
        (b.*page)(0);
        QCOMPARE(output.count.load(), 0);
    }
    // The same page must write once its flag is back. This shows that the silence above came from
    // the flag and not from a board that had nothing to draw.
    race().runningTimeFlags[0] = true;
    Output output(b);
    (b.*page)(0);
    QVERIFY(output.count > 0);
}

void TestRunningTimePages::page5HidesABibAbove9999()
{
    fileBoard(12345);
    Output output(board());
    board().runningTimePage5(0);
    QVERIFY(output.texts.size() >= 2);
    QCOMPARE(output.texts.first(), qMakePair(0, QStringLiteral("         ")));
    // Copied before page 4 is drawn, because output stays connected and would collect the texts of
    // page 4 as well.
    const QList<QPair<int, QString>> afterPrefix = output.texts.mid(1);
    // Then the time of page 4, right of column 9.
    Output time(board());
    board().runningTimePage4(0);
    QCOMPARE(afterPrefix, time.texts);
    QVERIFY(time.texts.first().first >= 9);
}

void TestRunningTimePages::page8AsksItsLayoutForItsIdentity()
{
    fileBoard(7);
    Output plain(board());
    board().runningTimePage8(0);
    // A layout that answers code 47 with its identity: the extra time alone,
    // from the first column.
    board().layoutTable().setLayoutFunction(9001, [](DisplayboardCommand command, uint) {
        return command.code == 47 ? QVariant(QStringLiteral("_bd_visual7D")) : QVariant();
    });
    // The layout is made active only after the plain draw, so that draw still runs without it.
    board().layoutTable().setActiveLayout(0, 9001);
    Output identity(board());
    board().runningTimePage8(0);
    // Reset ahead of the checks, since a failing QVERIFY returns from the test at once and would
    // leave the layout active.
    board().layoutTable().setActiveLayout(0, -1);
    QVERIFY(!identity.texts.isEmpty());
    QCOMPARE(identity.texts.first().first, 0);
    QVERIFY(identity.texts != plain.texts);
}

void TestRunningTimePages::page6ShowsTheLaneInSwimming()
{
    fileBoard(7);
    race().setProgramType(RunningRace::SWIMMING);
    Output output(board());
    board().runningTimePage6(0);
    QVERIFY(!output.texts.isEmpty());
    QCOMPARE(output.texts.first(), qMakePair(0, QStringLiteral("R   L  7")));

    // The board is not filed again, so the change from L to N shows that the page looks at the
    // program type when it draws.
    race().setProgramType(RunningRace::SINGLE_START);
    Output single(board());
    board().runningTimePage6(0);
    QCOMPARE(single.texts.first(), qMakePair(0, QStringLiteral("R   N  7")));
}

void TestRunningTimePages::timerZeroStopsOnlyTheTwoLanePrograms_data()
{
    QTest::addColumn<int>("program");
    QTest::addColumn<bool>("draws");
    QTest::newRow("single start") << int(RunningRace::SINGLE_START) << true;
    QTest::newRow("dual timer") << int(RunningRace::DUAL_TIMER) << false;
    QTest::newRow("parallel slalom") << int(RunningRace::PARALLEL_SLALOM) << false;
}

void TestRunningTimePages::timerZeroStopsOnlyTheTwoLanePrograms()
{
    QFETCH(int, program);
    QFETCH(bool, draws);
    fileBoard(7);
    race().setProgramType(program);
    // With the counter at 100 the two-lane programs must stay silent while single start still
    // draws.
    m_races.open().app().softwareTimer(0).counter() = 100;
    Output output(board());
    board().runningTimePage1(0);
    QCOMPARE(output.count > 0, draws);

    // Once the timer is stopped, the page has to draw in all three programs.
    m_races.open().app().softwareTimer(0).stop();
    Output idle(board());
    board().runningTimePage1(0);
    QVERIFY(idle.count > 0);
}

void TestRunningTimePages::rankingPagesAcrossTaskThreads_data()
{
    QTest::addColumn<int>("pending");
    QTest::addColumn<Page>("page");
    QTest::newRow("none, paged") << 0 << Page(&AvailableDisplayboards::runningTimePage11);
    QTest::newRow("two, paged") << 2 << Page(&AvailableDisplayboards::runningTimePage11);
    QTest::newRow("two, whole") << 2 << Page(&AvailableDisplayboards::runningTimePage12);
}

void TestRunningTimePages::rankingPagesAcrossTaskThreads()
{
    QFETCH(int, pending);
    QFETCH(Page, page);
    // With 2 pending and eight threads, two calls may draw and the other six must find nothing
    // left. The count then ends at 0, not at -6, and two texts are written.
    race().rankingPageCount.set(pending);
    AvailableDisplayboards &b = board();
    std::atomic<int> drawn{0};
    const QMetaObject::Connection counting = QObject::connect(
        &b.device(), &DeviceDisplayboard::displayboardDataInternal, [&] { ++drawn; });
    // Eight task threads tick the page at once; each pending page is drawn
    // once, whoever takes it.
    std::vector<std::thread> threads;
    for (int k = 0; k < 8; ++k)
        threads.emplace_back([&b, page] { (b.*page)(0); });
    // Joining first makes the counts below final, and destroying a thread that is still joinable
    // would terminate the program.
    for (std::thread &t : threads)
        t.join();
    // The lambda refers to the local counter, so the connection must end before this function
    // returns.
    QObject::disconnect(counting);
    QCOMPARE(race().rankingPageCount.get(), 0);
    QCOMPARE(drawn.load() > 0, pending > 0);
    // Each drawn page blanks the empty ranking row once.
    QCOMPARE(drawn.load(), pending);
}

template struct DravoTest::Registration<TestRunningTimePages>;
#include "tst_runningtimepages.moc"
