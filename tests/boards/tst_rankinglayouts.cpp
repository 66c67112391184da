// The rolling state the ranking layouts share with the ranking rotation,
// and the redraw counter of the time-to-beat refresh, on an open race.

#include "testmain.h"

#include "layoutgoldens.h"
#include "openrace.h"
#include "raceevents.h"
#include "racerecipes.h"
#include "sharedrace.h"

#include "app/application.h"
#include "app/utils.h"
#include "boards/rollingrankstate.h"
#include "boards/runningdisplayboard.h"
#include "entities/displayboard.h"
#include "entities/vek3enum.h"
#include "models/displayboardslistmodelex.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/netdocumentreader.h"
#include "intake/servicethread.h"
#include "intake/timetobeatthread.h"
#include "models/rankingslistmodelex.h"
#include "programs/showjumping/prgshowjumping.h"
#include "race/runningrace.h"

#include <QtTest>

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

// Drives the layout functions on the board of an open race and checks the rolling state, the
// frames sent and the time-to-beat flags. Before each test or data row, init() picks a race recipe
// by the test's name, resets the program type and halts the service thread. A test then sets the
// rolling start, calls a layout by its id or lets scrollRanking() do so, and reads back start,
// next and end flag. The race is shared between tests, so a test has to set the state it depends
// on. One test leaves the race aside and strains RollingRankState from two threads.
constexpr qint64 S = 3000000000LL;
constexpr qint64 SECOND = 50000;

} // namespace

class TestRankingLayouts : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cleanupTestCase();
    // The tests come grouped by the race they share (recipeOf): first those on
    // the bare race, then those on 7, 8 and 3 bibs ranked; last the one that
    // stores events of its own.
    void clearRestartsOnlyARunningPass();
    void rollingStateHoldsUnderTwoThreads();
    void swimmingWindowPositionsTakeTheirOwnSubRows_data();
    void swimmingWindowPositionsTakeTheirOwnSubRows();
    void gapFieldOfKind3IsNeverCleared_data();
    void gapFieldOfKind3IsNeverCleared();
    void timeToBeatRefreshLowersTheRedrawCounter();
    void rollingPositionCountsFromTheRollingStart();
    void rotationDrivesTheRollingLayouts_data();
    void rotationDrivesTheRollingLayouts();
    void unchangedStartIsNotRedrawn();
    void rollingWindowCountsAndEnds_data();
    void rollingWindowCountsAndEnds();
    void timeToBeatResetOnlyForAnotherAthlete_data();
    void timeToBeatResetOnlyForAnotherAthlete();
    void notStartedArrivalCountsOnlyInShowJumping_data();
    void notStartedArrivalCountsOnlyInShowJumping();

private:
    RunningRace &race() { return m_races.race(); }
    RunningDisplayboard &board() { return *race().displayboard.load(); }
    // Bibs 1 to count finished one second apart, ranked.
    static BoardsTest::RaceRecipe ranked(int count)
    {
        // Times rise with the bib, 61 s for bib 1, 62 s for bib 2, so the bib equals the rank.
        // Expected frames such as "7      7" depend on this.
        QVector<BoardsTest::Finish> finishes;
        for (int bib = 1; bib <= count; ++bib)
            finishes.append({uint(bib), (60 + bib) * SECOND});
        return BoardsTest::bibsFinished(finishes, S, true);
    }
    // The tests on a ranking share a race with it.
    static BoardsTest::RaceRecipe recipeOf(const QByteArray &test);
    void store(qint64 value) { select(232, value); }
    // The layout on board row 0, with its stored value.
    void select(int id, const boost::optional<qint64> &value)
    {
        // Replaces the whole list by a single row, so layouts chosen earlier are gone. A failed
        // QVERIFY in this helper leaves only the helper; the calling test goes on.
        Entities::EntityList<Entities::Displayboard> rows;
        auto row = Entities::EntityPtr<Entities::Displayboard>::create(NetDocumentReader::newKey());
        row->setRowIndex(0);
        row->setDisplayboardIndex(id);
        row->setData(value);
        rows.append(row);
        QVERIFY(race().displayboardModel->replaceBoards(rows));
    }
    QVariant call(int id, int code, int group = 1)
    {
        // Looks the layout function up by its id and runs it directly, without going through the
        // rotation. Type 1 is the one the gap test's rows call Crandel.
        DisplayboardCommand command;
        command.code = code;
        command.group = group;
        command.displayboardType = 1;
        return board().layoutTable().layoutFunction(id)(command, 0);
    }
    void startAt(int start)
    {
        // Start and next are made equal and the end flag is lowered, as if a pass had just begun.
        // After one call, next minus start is the number of entries counted.
        board().rollingRank.set(start, start, false);
    }
    // The race behind race() and board() comes from use() in init(), so neither helper may be
    // called before that.
    BoardsTest::SharedRace m_races;
};

// A test not named here runs on the bare race, so a new test that needs ranked bibs must be added,
// and renaming a test means changing its name here too. QFETCH works at this point because init()
// runs once for each data row, with that row's values already in place.
BoardsTest::RaceRecipe TestRankingLayouts::recipeOf(const QByteArray &test)
{
    if (test == "rollingWindowCountsAndEnds") {
        QFETCH(int, entries);
        return ranked(entries);
    }
    if (test == "unchangedStartIsNotRedrawn")
        return ranked(3);
    if (test == "rollingPositionCountsFromTheRollingStart")
        return ranked(7);
    if (test == "rotationDrivesTheRollingLayouts") {
        QFETCH(int, entries);
        return ranked(entries);
    }
    if (test == "timeToBeatResetOnlyForAnotherAthlete") {
        // The time-to-beat worker serves (and clears) a request: stop it to see one.
        BoardsTest::RaceRecipe recipe = ranked(3);
        // The original step is copied first, because the new lambda replaces it in the recipe and
        // still has to call it. The worker is stopped before the bibs are ranked.
        const auto rank = recipe.prepare;
        recipe.preparation += QStringLiteral(", no time-to-beat worker");
        recipe.prepare = [rank](RunningRace &race) {
            if (race.timeToBeatThread) {
                emit race.timeToBeatThread->quit();
                QVERIFY(Utils::stopThread(&race.timeToBeatThread, false));
            }
            rank(race);
        };
        return recipe;
    }
    return {};
}

void TestRankingLayouts::init()
{
    m_races.use(recipeOf(QTest::currentTestFunction()));
    // Some tests switch the shared race to swimming or show jumping, so the type is set anew each
    // time.
    race().setProgramType(RunningRace::SINGLE_START);
    // The tests move the rotation themselves: the service worker's scroll
    // steps would race them.
    if (ServiceThread *service = m_races.open().app().serviceThread()) {
        // Suspending alone is not enough: a scroll step may still be under way, so the test also
        // waits until the thread is idle. cleanup() resumes it.
        service->suspend();
        QVERIFY(service->waitUntilIdle(5000));
    }
}

void TestRankingLayouts::cleanup()
{
    if (ServiceThread *service = m_races.open().app().serviceThread())
        service->resume();
    m_races.release();
}

void TestRankingLayouts::cleanupTestCase()
{
    m_races.close();
}

void TestRankingLayouts::rollingWindowCountsAndEnds_data()
{
    // This column is read by recipeOf(), not by the test itself: it decides how many bibs the race
    // has.
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("start");
    QTest::addColumn<uint>("maxScroll");
    QTest::addColumn<int>("next");
    QTest::addColumn<bool>("ended");
    // Ranks 1 and 2 drawn, rank 3 still there.
    QTest::newRow("64 from 1 of 3") << 3 << 64 << 1 << 0u << 3 << false;
    // Ranks 2 and 3 drawn; the end test at 4 finds nothing.
    QTest::newRow("64 from 2 of 3") << 3 << 64 << 2 << 0u << 4 << true;
    // Rank 6 is beyond the scroll limit: blanked, and the pass ends.
    QTest::newRow("68 limited to 5") << 8 << 68 << 1 << 5u << 3 << true;
    // Layout 68 shows three entries, beginning three behind the rolling start: ranks 4, 5 and 6.
    // All three count, so next is 1 + 3 = 4, and rank 7 exists, so the pass goes on. A limit of 0
    // means none.
    QTest::newRow("68 unlimited") << 8 << 68 << 1 << 0u << 4 << false;
}

void TestRankingLayouts::rollingWindowCountsAndEnds()
{
    QFETCH(int, id);
    QFETCH(int, start);
    QFETCH(uint, maxScroll);
    QFETCH(int, next);
    QFETCH(bool, ended);
    board().maxScrollIndex = maxScroll;
    startAt(start);
    call(id, DisplayboardCommand::ROLL_RANKING);
    QCOMPARE(board().rollingRank.values().next, next);
    QCOMPARE(board().rollingRank.values().endReached, ended);
}

void TestRankingLayouts::unchangedStartIsNotRedrawn()
{
    startAt(1);
    call(64, DisplayboardCommand::ROLL_RANKING);
    QCOMPARE(board().rollingRank.values().next, 3);
    // The same start again: nothing drawn, nothing counted.
    call(64, DisplayboardCommand::ROLL_RANKING);
    // Had the second call drawn again, two more entries would have been counted and next would be
    // 5.
    QCOMPARE(board().rollingRank.values().next, 3);
    // A clear lets the next pass draw again.
    call(64, DisplayboardCommand::CLEAR);
    call(64, DisplayboardCommand::ROLL_RANKING);
    // The clear took next back to 1, and the two entries counted afresh make it 3.
    QCOMPARE(board().rollingRank.values().next, 3);
}

void TestRankingLayouts::rollingPositionCountsFromTheRollingStart()
{
    // The stored value is the position within the window. From rolling start 5, position 3 is
    // entry 5 + 3 - 1 = 7.
    store(3);
    QList<QByteArray> frames;
    const QMetaObject::Connection connection =
        QObject::connect(&board().device(), &DeviceDisplayboard::sendSocketData,
                         [&frames](const QByteArray &frame) { frames << frame; });
    startAt(5);
    call(232, DisplayboardCommand::ROLL_RANKING);
    // The lambda writes to the local list, while the board lives on with the shared race. The
    // connection must therefore end before the list does.
    QObject::disconnect(connection);
    // Entry 7, the last one: drawn, and the pass ends there.
    QVERIFY(std::any_of(frames.cbegin(), frames.cend(),
                        [](const QByteArray &frame) { return frame.contains("7      7"); }));
    // The last entry ends the pass without being counted, so next is still 5.
    QCOMPARE(board().rollingRank.values().next, 5);
    QVERIFY(board().rollingRank.values().endReached);

    startAt(4);
    call(232, DisplayboardCommand::ROLL_RANKING);
    // From start 4, position 3 is entry 6. Entry 7 follows, so this one is counted, next goes from
    // 4 to 5 and the pass stays open.
    QCOMPARE(board().rollingRank.values().next, 5);
    QVERIFY(!board().rollingRank.values().endReached);
}

void TestRankingLayouts::clearRestartsOnlyARunningPass()
{
    // Start 0 means the rotation is stopped. A clear must not set it going, whereas below a clear
    // at start 4 goes back to 1.
    startAt(0);
    call(64, DisplayboardCommand::CLEAR);
    QCOMPARE(board().rollingRank.values().start, 0);
    startAt(4);
    call(69, DisplayboardCommand::CLEAR_TWO_TRACKS);
    QCOMPARE(board().rollingRank.values().start, 1);
    QCOMPARE(board().rollingRank.values().next, 1);
    // Registering a layout, unlike clearing one, does start a stopped rotation.
    startAt(0);
    call(232, DisplayboardCommand::REGISTER_FEATURES, 0);
    QCOMPARE(board().rollingRank.values().start, 1);
}

void TestRankingLayouts::rotationDrivesTheRollingLayouts_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("stored");
    QTest::addColumn<uint>("maxScroll");
    QTest::addColumn<bool>("byPage");
    QTest::addColumn<int>("start");
    // The rolling start, next start and end flag after each scroll step.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QByteArray>("firstFrame");
    // Grouped by the bibs ranked: 7 as the test before, 3 as the one after.
    // Position 3 from rolling start 5 is entry 7, the last one.
    QTest::newRow("232 position 3 from 5") << 7 << 232 << 3 << 0u << false << 4 << "5 4 1; 1 2 0"
                                           << QByteArray("7      7");
    // Rank 6 is past the limit: the pass ends every time; the restart at an
    // unchanged start draws (and counts) nothing.
    QTest::newRow("68 limited to 5") << 8 << 68 << 0 << 5u << true << 1 << "1 3 1; 1 1 1" << QByteArray();
    // Window 1: ranks 1 and 2 counted, rank 3 there; window 3: the end.
    QTest::newRow("64 by page of three") << 3 << 64 << 0 << 0u << true << 1 << "1 3 0; 3 4 1; 1 3 0" << QByteArray();
    // By rank, the start moves on by one, from 1 to 2, while next stays at 1 until ranks 2 and 3
    // are counted, which makes it 3. There is no rank 4, so the end flag is set and the following
    // step restarts at 1.
    QTest::newRow("64 by rank of three") << 3 << 64 << 0 << 0u << false << 1 << "2 3 1; 1 3 0" << QByteArray();
}

void TestRankingLayouts::rotationDrivesTheRollingLayouts()
{
    QFETCH(int, id);
    QFETCH(int, stored);
    QFETCH(uint, maxScroll);
    QFETCH(bool, byPage);
    QFETCH(int, start);
    QFETCH(QString, steps);
    QFETCH(QByteArray, firstFrame);
    select(id, stored ? boost::optional<qint64>(stored) : boost::none);
    QCOMPARE(board().recreateBdispFunctions(), 1);
    board().maxScrollIndex = maxScroll;
    board().writeRotatingRankByPage(byPage);
    // No hold after a step, so that every step scrolls.
    board().writePauseScroll(0);
    board().rollingRank.set(start, start, false);
    QList<QByteArray> frames;
    const QMetaObject::Connection connection =
        QObject::connect(&board().device(), &DeviceDisplayboard::sendSocketData,
                         [&frames](const QByteArray &frame) { frames << frame; });
    const QStringList expected = steps.split(QLatin1String("; "));
    for (int step = 0; step < expected.size(); ++step) {
        board().scrollRanking();
        const RollingRankState::Values values = board().rollingRank.values();
        QCOMPARE(QStringLiteral("%1 %2 %3").arg(values.start).arg(values.next).arg(int(values.endReached)),
                 expected.at(step));
        // The frame is looked for after the first step only; an empty value means the row does not
        // check frames.
        if (step == 0 && !firstFrame.isEmpty())
            QVERIFY(std::any_of(frames.cbegin(), frames.cend(),
                                [&firstFrame](const QByteArray &frame) { return frame.contains(firstFrame); }));
    }
    QObject::disconnect(connection);
}

// The service thread scrolls while an executor restarts, counts and stops
// the rotation: a page start never runs ahead of the next start, and a
// stopped rotation stays stopped.
void TestRankingLayouts::rollingStateHoldsUnderTwoThreads()
{
    RollingRankState state;
    state.registerLayout();
    std::atomic<bool> done{false};
    std::atomic<int> scrolls{0};
    std::atomic<int> aheadInService{0};
    std::thread service([&] {
        while (!done) {
            state.scroll(50, 0, true);
            // Start and next come from one call to values(). Fetched by two calls, they could
            // belong to different moments and look out of order when they are not.
            const RollingRankState::Values values = state.values();
            if (values.start > values.next)
                ++aheadInService;
            ++scrolls;
        }
    });
    int ahead = 0;
    int revived = 0;
    bool stalled = false;
    for (int pass = 0; pass < 20000 && !stalled; ++pass) {
        state.restart();
        for (int entry = 0; entry < 3; ++entry)
            state.countEntry(true);
        // Every seventh pass is ended early, so the service thread meets both open and ended
        // passes.
        if (pass % 7 == 0)
            state.endPass();
        const RollingRankState::Values values = state.values();
        ahead += values.start > values.next ? 1 : 0;
        if (pass % 1000 == 999) {
            state.set(0, 0, true);
            // Two more steps: at least one began after the stop.
            const int seen = scrolls;
            QElapsedTimer waited;
            waited.start();
            while (scrolls < seen + 2 && !stalled) {
                QThread::yieldCurrentThread();
                // If the service thread makes no progress for five seconds the loops end, and the
                // test fails instead of hanging.
                stalled = waited.elapsed() > 5000;
            }
            revived += state.values().start != 0 ? 1 : 0;
            state.registerLayout();
        }
    }
    // The thread must be joined before the checks. A failing check returns from the function, and
    // destroying a std::thread that is still joinable terminates the program.
    done = true;
    service.join();
    QVERIFY(!stalled);
    QCOMPARE(ahead + aheadInService, 0);
    QCOMPARE(revived, 0);
}

void TestRankingLayouts::swimmingWindowPositionsTakeTheirOwnSubRows_data()
{
    // Offset and count describe the window: layout 68 at rolling start 2 shows count 3 from 2 + 3,
    // so positions 5, 6 and 7.
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("count");
    QTest::newRow("64") << 64 << 0 << 2;
    QTest::newRow("65") << 65 << 2 << 2;
    QTest::newRow("66") << 66 << 4 << 2;
    QTest::newRow("67") << 67 << 0 << 3;
    QTest::newRow("68") << 68 << 3 << 3;
}

// In swimming the window's lanes are drawn by the lane rows, position k of
// the window on sub-row k, as the ranking rows are.
void TestRankingLayouts::swimmingWindowPositionsTakeTheirOwnSubRows()
{
    QFETCH(int, id);
    QFETCH(int, offset);
    QFETCH(int, count);
    race().setProgramType(RunningRace::SWIMMING);
    constexpr uint BOARD = 1;
    // Starting at 2 rather than 1 makes a layout that ignored the rolling start draw different
    // lanes and fail.
    board().rollingRank.set(2, 2, false);
    DisplayboardCommand command;
    command.code = DisplayboardCommand::ROLL_RANKING;
    command.group = 1;
    command.displayboardType = 1;
    QList<LayoutGoldens::Item> expected;
    {
        // The expected frames are recorded by calling the lane rows directly, with the short form
        // for windows of three, followed by one empty graphic text. The block ends this sink
        // before the second one is set up.
        LayoutGoldens::FrameSink sink(race());
        for (int row = 0; row < count; ++row) {
            const int position = 2 + offset + row;
            if (count == 2)
                board().drawLaneColumn(command, position, int(BOARD), row, true, 128, 0);
            else
                board().drawLaneColumnShort(command, position, int(BOARD), row, true, 128, 0);
        }
        board().device().drawGraphicTextInTextUnits(1, 0, 0, 0, 0, "");
        expected = sink.take();
    }
    // Each sub-row draws somewhere else.
    QCOMPARE(QSet<LayoutGoldens::Item>(expected.cbegin(), expected.cend()).size(), expected.size());
    // The direct calls have just drawn the same lanes on the same rows. The remembered row names
    // are dropped so that the layout starts afresh.
    board().invalidateRowNames(int(BOARD), true, true, true);
    QList<LayoutGoldens::Item> drawn;
    {
        LayoutGoldens::FrameSink sink(race());
        board().layoutTable().layoutFunction(id)(command, BOARD);
        drawn = sink.take();
    }
    QCOMPARE(LayoutGoldens::decodeItems(drawn), LayoutGoldens::decodeItems(expected));
}

void TestRankingLayouts::timeToBeatResetOnlyForAnotherAthlete_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("bib");
    QTest::addColumn<int>("run");
    QTest::addColumn<bool>("reset");
    // Group 0 shows bib 2 of run 1 on the ranked channel.
    QTest::newRow("91 same athlete") << 91 << 2 << 1 << false;
    QTest::newRow("91 another bib") << 91 << 3 << 1 << true;
    QTest::newRow("91 no bib") << 91 << 0 << 1 << true;
    QTest::newRow("91 another run") << 91 << 2 << 2 << true;
    QTest::newRow("92 same athlete") << 92 << 2 << 1 << false;
    QTest::newRow("92 another bib") << 92 << 3 << 1 << true;
    QTest::newRow("98 same athlete") << 98 << 2 << 1 << false;
    QTest::newRow("98 another bib") << 98 << 3 << 1 << true;
}

void TestRankingLayouts::timeToBeatResetOnlyForAnotherAthlete()
{
    QFETCH(int, id);
    QFETCH(int, bib);
    QFETCH(int, run);
    QFETCH(bool, reset);
    DisplayboardCommand shown;
    shown.code = DisplayboardCommand::SHOW_TIME;
    shown.bibNumber = 2u;
    shown.run = 1;
    shown.logicalChannel = int(race().rankingModel->rankLogicalChannel());
    // The command is stored as the last one of group 0. The layouts compare the new start with it,
    // so bib, run and channel must all be set.
    board().lastCommands[0] = shown;
    const auto resetRequested = [this] {
        QMutexLocker locker(&race().timeToBeatStateMutex);
        return race().timeToBeatResetRequest;
    };
    {
        // The block releases the mutex before the layout runs. The flag is lowered first because
        // the race, and with it the flag, is shared between the rows.
        QMutexLocker locker(&race().timeToBeatStateMutex);
        race().timeToBeatResetRequest = false;
    }
    DisplayboardCommand command;
    command.code = DisplayboardCommand::START_RUNNING_TIME;
    command.group = 0;
    command.displayboardType = 1;
    command.run = run;
    command.logicalChannel = shown.logicalChannel;
    // Bib 0 in a row stands for no bib: the field stays unset instead of receiving the number 0.
    if (bib != 0)
        command.bibNumber = uint(bib);
    board().layoutTable().layoutFunction(id)(command, 0);
    QCOMPARE(resetRequested(), reset);
    board().clearPages(0);
}

void TestRankingLayouts::notStartedArrivalCountsOnlyInShowJumping_data()
{
    QTest::addColumn<int>("program");
    QTest::addColumn<bool>("counted");
    QTest::newRow("show jumping") << int(RunningRace::SHOW_JUMPING) << true;
    QTest::newRow("single start") << int(RunningRace::SINGLE_START) << false;
}

// The latest arrival (n = 1) is a finish flagged as not started: show
// jumping lists it, the other races pass over it to the one before.
void TestRankingLayouts::notStartedArrivalCountsOnlyInShowJumping()
{
    QFETCH(int, program);
    QFETCH(bool, counted);
    race().setProgramType(RunningRace::ProgramType(program));
    // Setting the program type does not provide the program object, so the test creates one and
    // lends it to the race before using the layout.
    if (program == RunningRace::SHOW_JUMPING) {
        race().prgShowJumping = new PrgShowJumping(&race(), &race());
        race().lendProgram(race().prgShowJumping);
    }
    select(235, 1);
    QCOMPARE(board().recreateBdispFunctions(), 1);
    // The board is cleared before the sink is set up, so the result holds only what the show
    // command draws, and two calls can be compared. The command names no bib; the layout has to
    // find the arrival itself.
    const auto latestArrival = [this] {
        DisplayboardCommand clear;
        clear.code = DisplayboardCommand::CLEAR;
        board().layoutTable().layoutFunction(235)(clear, 0);
        LayoutGoldens::FrameSink sink(race());
        DisplayboardCommand command;
        command.code = DisplayboardCommand::SHOW_TIME;
        command.run = 1;
        command.logicalChannel = DisplayboardCommand::STOP_CHANNEL;
        board().layoutTable().layoutFunction(235)(command, 0);
        return LayoutGoldens::decodeItems(sink.take());
    };
    race().eventsModel->add(RaceTest::makeEvent(race(), 5, 1, Vek3Enum::QSTART, S, EventBits::START_BIT_FLAG));
    race().eventsModel->add(
        RaceTest::makeEvent(race(), 5, 1, Vek3Enum::QSTOP, S + 60 * SECOND, EventBits::STOP_BIT_FLAG));
    const QString before = latestArrival();
    QVERIFY(!before.isEmpty());
    // Bib 6 finishes ten seconds after bib 5, so it is the latest arrival. Only the QNP bit marks
    // it as not started.
    race().eventsModel->add(RaceTest::makeEvent(race(), 6, 1, Vek3Enum::QSTOP, S + 70 * SECOND,
                                                EventBits::STOP_BIT_FLAG | Vek3Enum::QNP));
    const QString after = latestArrival();
    QCOMPARE(after != before, counted);
}

void TestRankingLayouts::gapFieldOfKind3IsNeverCleared_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("type");
    QTest::newRow("clear, Crandel") << int(DisplayboardCommand::CLEAR) << 1;
    QTest::newRow("show bib, Crandel") << int(DisplayboardCommand::SHOW_BIB) << 1;
    QTest::newRow("clear, LED") << int(DisplayboardCommand::CLEAR) << 13;
    // Nothing runs for the bib: the failed start clears the field too.
    QTest::newRow("running time, Crandel") << int(DisplayboardCommand::START_RUNNING_TIME) << 1;
}

// Width kind 1 and 2 fields clear 90 or 180 units; a kind 3 field on a
// graphic board is left as it stands.
void TestRankingLayouts::gapFieldOfKind3IsNeverCleared()
{
    QFETCH(int, code);
    QFETCH(int, type);
    DisplayboardCommand command;
    command.code = code;
    command.group = 0;
    command.displayboardType = type;
    command.bibNumber = 7u;
    command.run = 1;
    // Counts the decoded lines that begin with Q, the clear commands. Without the multiline option
    // the pattern would match at the very beginning of the text only.
    const auto clears = [&](int kind) {
        LayoutGoldens::FrameSink sink(race());
        board().dualLaneLayouts(command, 1, type, kind);
        return LayoutGoldens::decodeItems(sink.take()).count(QRegularExpression(QStringLiteral("^\\s*Q "),
                                                                                 QRegularExpression::MultilineOption));
    };
    // Kind 2 is the counter-check: it proves that the pattern finds clears for this command.
    // Otherwise the zero for kind 3 could come from a pattern that matches nothing.
    QVERIFY(clears(2) > 0);
    QCOMPARE(clears(3), 0);
}

void TestRankingLayouts::timeToBeatRefreshLowersTheRedrawCounter()
{
    const auto counter = [this] {
        QMutexLocker locker(&race().timeToBeatMutex);
        return race().timeToBeatRepeatCount;
    };
    {
        QMutexLocker locker(&race().timeToBeatMutex);
        race().timeToBeatRepeatCount = 2;
    }
    // With the running-time flag of group 0 down, a tick leaves the counter at 2; once it is up,
    // the same tick lowers it to 1.
    race().runningTimeFlags[0] = false;
    board().timeToBeatTick(0);
    QCOMPARE(counter(), 2);
    race().runningTimeFlags[0] = true;
    board().timeToBeatTick(0);
    QCOMPARE(counter(), 1);
    // The first of these ticks takes the counter from 1 to 0, and the second must leave it there
    // instead of going below zero.
    board().nextToBeatBigTick(0);
    board().nextToBeatBigTick(0);
    QCOMPARE(counter(), 0);
}

template struct DravoTest::Registration<TestRankingLayouts>;
#include "tst_rankinglayouts.moc"
