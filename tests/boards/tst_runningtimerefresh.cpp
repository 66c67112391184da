// The cyclic running-time refresh of the boards on an open race, stepped
// through the clock seam, and the page clearing that races it.

#include "testmain.h"
#include "trywait.h"

#include "raceevents.h"
#include "racerecipes.h"
#include "sharedrace.h"

#include "boards/runningdisplayboard.h"
#include "entities/serialenum.h"
#include "links/serial.h"
#include "links/serialresultline.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "programs/showjumping/prgshowjumping.h"
#include "race/cyclichandlerex.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

using namespace Wenlo::Vek3::UI;

namespace {

constexpr qint64 S = 3000000000LL;
constexpr qint64 SECOND = 50000;

} // namespace

class TestRunningTimeRefresh : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cleanupTestCase();
    // Grouped by the race they share (recipeOf): nothing timed, bib 7 started
    // (the test that starts bib 8 too last), bib 7 in its second run, show
    // jumping.
    void clearPagesRacingTheRefresh();
    void runningTimeRefresh();
    void serialPhase();
    void slowPortRefreshesOnceASecond();
    void serialOutputReadsOneBoardState();
    void totalAddsTheBaseTime();
    void showJumpingStartDurationMovesTheReference();

private:
    RunningRace &race() { return m_races.race(); }
    RunningDisplayboard &board() { return *race().displayboard.load(); }
    DisplayboardCommand runningTimeCommand(uint bib) const
    {
        DisplayboardCommand command;
        command.code = DisplayboardCommand::START_RUNNING_TIME;
        command.bibNumber = bib;
        command.run = 1;
        return command;
    }
    static BoardsTest::RaceRecipe recipeOf(const QByteArray &test);
    // Each race the class opens files its boards' running times with a
    // cyclic handler of its own, driven by the tests.
    void opened(RunningRace &race);
    void closing(RunningRace &race);

    std::unique_ptr<CyclicHandlerEx> m_handler;
    BoardsTest::SharedRace m_races{boost::none, BoardsTest::SharedRace::Hooks{
                                                    [this](RunningRace &race) { opened(race); },
                                                    [this](RunningRace &race) { closing(race); }}};
};

BoardsTest::RaceRecipe TestRunningTimeRefresh::recipeOf(const QByteArray &test)
{
    using namespace EventBits;
    const QVector<QByteArray> bib7Started{"runningTimeRefresh", "serialPhase", "slowPortRefreshesOnceASecond",
                                         "serialOutputReadsOneBoardState"};
    if (bib7Started.contains(test))
        return BoardsTest::bibStarted(7, S);
    BoardsTest::RaceRecipe recipe;
    if (test == "totalAddsTheBaseTime") {
        // Run 1 took 60 s; run 2 started at S.
        recipe.preparation = QStringLiteral("bib 7 took 60 s in run 1, started run 2");
        recipe.prepare = [](RunningRace &race) {
            race.eventsModel->add(RaceTest::makeEvent(race, 7, 1, 0, S - 600 * SECOND, START_BIT_FLAG));
            race.eventsModel->add(RaceTest::makeEvent(race, 7, 1, Vek3Enum::QSTOP, S - 540 * SECOND, STOP_BIT_FLAG));
            race.eventsModel->add(RaceTest::makeEvent(race, 7, 2, 0, S, START_BIT_FLAG));
        };
    } else if (test == "showJumpingStartDurationMovesTheReference") {
        // A start duration of 45 s up to run 99, 30 s from run 100; bibs 7
        // and 8 started with the duration flag, bib 9 without.
        recipe.configuration = QStringLiteral("SJ_SJ");
        recipe.preparation = QStringLiteral("start durations, bibs 7, 8 and 9 started");
        recipe.prepare = [](RunningRace &race) {
            QVERIFY(race.prgShowJumping);
            race.prgShowJumping->startDuration = 45;
            race.prgShowJumping->startDurationFrom100 = 30;
            race.eventsModel->add(RaceTest::makeEvent(race, 7, 1, 0, S, START_BIT_FLAG | 8));
            race.eventsModel->add(RaceTest::makeEvent(race, 8, 100, 0, S, START_BIT_FLAG | 8));
            race.eventsModel->add(RaceTest::makeEvent(race, 9, 1, 0, S, START_BIT_FLAG));
        };
    }
    return recipe;
}

void TestRunningTimeRefresh::init()
{
    const BoardsTest::RaceRecipe recipe = recipeOf(QTest::currentTestFunction());
    m_races.use(recipe);
    if (recipe.configuration == QLatin1String("SI_AS"))
        race().setProgramType(RunningRace::SINGLE_START);
}

void TestRunningTimeRefresh::opened(RunningRace &race)
{
    m_handler = std::make_unique<CyclicHandlerEx>(CyclicHandler::TickSource::Caller);
    m_handler->process();
    race.displayboard.load()->useCyclicHandler(m_handler.get());
}

void TestRunningTimeRefresh::cleanup()
{
    board().clearPages(0);
    board().clearPages(1);
    // The next test finds the handler with nothing filed.
    m_handler->stopAllCyclicEvents();
    m_races.release();
}

void TestRunningTimeRefresh::cleanupTestCase()
{
    m_races.close();
}

void TestRunningTimeRefresh::closing(RunningRace &race)
{
    race.displayboard.load()->useCyclicHandler(nullptr);
    m_handler->quitHandler();
    m_handler.reset();
}

void TestRunningTimeRefresh::runningTimeRefresh()
{
    // Three ticks of 1 ms: armed, in phase, drawn at 1.0 s after the start.
    SteppedTickClock clock(S + SECOND - 150);
    RunningDisplayboard &b = board();
    QCOMPARE(b.readTickDelay(), 100);
    b.isRunningTimeWithDecimal = true;
    std::atomic<qint64> shown{-1};
    const FunctionDisplayboard::PageCallback page = [&](uint index) {
        qint64 time = 0;
        b.runningTimeRefresh().currentRunningTime(index, &time, nullptr, nullptr, nullptr, nullptr, nullptr, true);
        shown = time;
    };
    QCOMPARE(b.runningTimeRefresh().startRunningTimeTask(runningTimeCommand(7), 0, 2, page, 0, 0, 3, true), 1);
    QVERIFY(race().runningTimeFlags[0]);
    const unsigned slot = *m_handler->cyclicEvent(3);
    QCOMPARE(m_handler->slotRecord(slot).period, 100u);
    // The same page again: 2, and the task stays as it was.
    QCOMPARE(b.runningTimeRefresh().startRunningTimeTask(runningTimeCommand(7), 0, 2, page, 0, 0, 3, true), 2);
    QCOMPARE(*m_handler->cyclicEvent(3), slot);

    for (int tick = 0; tick < 3; ++tick) {
        clock.advance(50);
        m_handler->handleCyclicEvents();
    }
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(shown.load(), qint64(45000), 5000); // 0.9 s

    // A board without a reference shows the time of day.
    qint64 time = 0;
    b.runningTimeRefresh().currentRunningTime(9, &time, nullptr, nullptr, nullptr, nullptr, nullptr, false);
    QCOMPARE(time, DateTime::getDateTime());

    // Without decimals the group refreshes once a second.
    b.clearPages(0);
    QVERIFY(!m_handler->cyclicEvent(3));
    b.isRunningTimeWithDecimal = false;
    QCOMPARE(b.runningTimeRefresh().startRunningTimeTask(runningTimeCommand(7), 0, 2, page, 0, 0, 3, true), 1);
    QCOMPARE(m_handler->slotRecord(*m_handler->cyclicEvent(3)).period, 1000u);

    // Nobody running: 0, and nothing is filed.
    b.clearPages(1);
    QCOMPARE(b.runningTimeRefresh().startRunningTimeTask(runningTimeCommand(8), 0, 1, page, 0, 1, 4, true), 0);
    QVERIFY(!b.hasPage(1, 1));
}

void TestRunningTimeRefresh::serialPhase()
{
    SteppedTickClock clock(S + SECOND);
    RunningDisplayboard &b = board();
    const FunctionDisplayboard::PageCallback none = [](uint) {};
    // A tickDelay of 5000 ticks or more moves the phase 5000 ticks earlier.
    b.tickDelay = 5000;
    QCOMPARE(b.runningTimeRefresh().startRunningTimeTask(runningTimeCommand(7), 0, 16, none, 0, 0, 5, true), 1);
    QCOMPARE(m_handler->slotRecord(*m_handler->cyclicEvent(5)).referenceTime, S);
    m_handler->stopCyclicEvent(5);
    b.tickDelay = 4000;
    QCOMPARE(b.runningTimeRefresh().startRunningTimeTask(runningTimeCommand(7), 0, 16, none, 0, 0, 5, true), 1);
    QCOMPARE(m_handler->slotRecord(*m_handler->cyclicEvent(5)).referenceTime, S + 4000);
    QCOMPARE(b.boardState(16).bib, 7);
}

void TestRunningTimeRefresh::slowPortRefreshesOnceASecond()
{
    SteppedTickClock clock(S + SECOND);
    RunningDisplayboard &b = board();
    b.isRunningTimeWithDecimal = true;
    race().serial->serialSpeed.insert(SerialEnum::SER_PCB, SerialEnum::SER_SPEED_1200);
    const FunctionDisplayboard::PageCallback none = [](uint) {};
    QCOMPARE(b.runningTimeRefresh().startRunningTimeTask(runningTimeCommand(7), 0, 2, none, 0, 0, 3, true), 1);
    QCOMPARE(m_handler->slotRecord(*m_handler->cyclicEvent(3)).period, 1000u);
}

void TestRunningTimeRefresh::totalAddsTheBaseTime()
{
    SteppedTickClock clock(S + SECOND);
    race().setDisplayMode(Vek3Enum::SHOW_TOTAL);
    RunningDisplayboard &b = board();
    DisplayboardCommand command = runningTimeCommand(7);
    command.run = 2;
    command.displayMode = Vek3Enum::SHOW_TOTAL;
    const FunctionDisplayboard::PageCallback none = [](uint) {};
    QCOMPARE(b.runningTimeRefresh().startRunningTimeTask(command, 0, 2, none, 0, 0, 3, true), 1);
    QCOMPARE(b.boardState(2).base, boost::optional<qint64>(60 * SECOND));
    qint64 time = 0;
    b.runningTimeRefresh().currentRunningTime(2, &time, nullptr, nullptr, nullptr, nullptr, nullptr, true);
    QCOMPARE(time, 60 * SECOND + SECOND - 5000);
}

void TestRunningTimeRefresh::showJumpingStartDurationMovesTheReference()
{
    // A start with the duration flag counts from the start of the duration.
    SteppedTickClock clock(S + SECOND);
    QVERIFY(race().prgShowJumping);
    RunningDisplayboard &b = board();
    const FunctionDisplayboard::PageCallback none = [](uint) {};
    const struct
    {
        uint bib;
        int run;
        uint boardIndex;
        qint64 reference;
    } cases[] = {{7, 1, 2, S - 45 * SECOND}, {8, 100, 3, S - 30 * SECOND}, {9, 1, 4, S}};
    for (const auto &c : cases) {
        DisplayboardCommand command = runningTimeCommand(c.bib);
        command.run = c.run;
        QCOMPARE(b.runningTimeRefresh().startRunningTimeTask(command, 0, c.boardIndex, none, 0, 0, 3, true), 1);
        QCOMPARE(b.boardState(c.boardIndex).reference, c.reference);
    }
}

void TestRunningTimeRefresh::serialOutputReadsOneBoardState()
{
    // Bib 7 started at S, bib 8 ten minutes earlier: while the board-16
    // state is rewritten for one and the other, each running-time line
    // carries one bib with that bib's own time.
    SteppedTickClock clock(S + 60 * SECOND);
    race().eventsModel->add(RaceTest::makeEvent(race(), 8, 1, 0, S - 600 * SECOND, EventBits::START_BIT_FLAG));
    RunningDisplayboard &b = board();
    b.tickDelay = 0;
    const FunctionDisplayboard::PageCallback none = [](uint) {};
    // The board takes bib 8 once its start is known as running.
    DRAVO_TRY_COMPARE(b.runningTimeRefresh().startRunningTimeTask(runningTimeCommand(8), 0,
                                                                  FunctionDisplayboard::SERIAL_BOARD, none, 0, 0,
                                                                  RunningTimeRefresh::SERIAL_TASK, true),
                      1);
    QCOMPARE(b.runningTimeRefresh().startRunningTimeTask(runningTimeCommand(7), 0, FunctionDisplayboard::SERIAL_BOARD,
                                                         none, 0, 0, RunningTimeRefresh::SERIAL_TASK, true),
             1);
    std::atomic<bool> stop{false};
    std::atomic<uint> rewrites{0};
    std::thread writer([&] {
        for (uint round = 0; !stop; ++round) {
            if (b.runningTimeRefresh().startRunningTimeTask(runningTimeCommand(7 + round % 2), 0,
                                                            FunctionDisplayboard::SERIAL_BOARD, none, 0, 0,
                                                            RunningTimeRefresh::SERIAL_TASK, true))
                ++rewrites;
        }
    });
    // Reads until both bibs were seen. On a busy machine the writer gets its
    // turns in bursts while the reader waits for a core, so neither the
    // reader's count nor the writer's bounds the wait: the reads that found
    // a state written since the one before do (two hundred of one bib alone
    // is a fault).
    QSet<uint> bibs;
    int wrong = 0;
    int freshReads = 0;
    uint seen = rewrites;
    for (int round = 0; wrong == 0 && (round < 20000 || bibs.size() < 2); ++round) {
        if (rewrites != seen) {
            seen = rewrites;
            ++freshReads;
        }
        if (bibs.size() < 2 && freshReads > 200)
            break;
        const SerialResultLine line = b.runningTimeRefresh().serialRunningTimeLine();
        bibs << line.bib.value_or(0);
        const qint64 expected = line.bib == 7u ? 60 * SECOND : 660 * SECOND;
        if (line.time != expected)
            ++wrong;
    }
    stop = true;
    writer.join();
    QCOMPARE(wrong, 0);
    QCOMPARE(bibs, (QSet<uint>{7, 8}));
}

void TestRunningTimeRefresh::clearPagesRacingTheRefresh()
{
    SteppedTickClock clock(S);
    RunningDisplayboard &b = board();
    std::atomic<bool> stop{false};
    std::atomic<bool> cleared{false};
    std::atomic<int> drawnAfterClear{0};
    std::atomic<int> drawn{0};
    std::mutex drawMutex;
    std::condition_variable drawing;
    const FunctionDisplayboard::PageCallback page = [&](uint) {
        {
            // Takes what a real page takes: the displayboard mutex.
            QMutexLocker locker(&b.displayboardMutex());
            if (cleared)
                ++drawnAfterClear;
            std::lock_guard<std::mutex> drawLock(drawMutex);
            ++drawn;
        }
        drawing.notify_all();
    };
    // No yields in these loops: beside a busy core, each one hands it away
    // for a whole time slice.
    std::thread stepper([&] {
        while (!stop) {
            clock.advance(5000);
            m_handler->handleCyclicEvents();
        }
    });
    std::atomic<int> roundsDone{0};
    auto rounds = std::async(std::launch::async, [&] {
        for (int round = 0; round < 3000; ++round, ++roundsDone) {
            cleared = false;
            const int before = drawn;
            b.runningTimeRefresh().startRunningTimeTask(runningTimeCommand(7), RunningTimeRefresh::NO_SEARCH_BOARD_TYPE,
                                                        0, page, 0, 0, 3, true);
            // Clear right after the refresh drew, most rounds.
            {
                std::unique_lock<std::mutex> drawLock(drawMutex);
                drawing.wait_for(drawLock, std::chrono::milliseconds(100), [&] { return drawn != before; });
            }
            b.clearPages(0);
            cleared = true;
        }
    });
    // A deadlock ends all progress; a loaded machine only slows the rounds.
    int seen = -1;
    int stillSeconds = 0;
    while (rounds.wait_for(std::chrono::seconds(1)) != std::future_status::ready) {
        const int done = roundsDone;
        stillSeconds = done == seen ? stillSeconds + 1 : 0;
        seen = done;
        if (stillSeconds == 30)
            qFatal("clearPages deadlocked against the group refresh in round %d", done);
    }
    stop = true;
    stepper.join();
    QCOMPARE(drawnAfterClear.load(), 0);
    QVERIFY(drawn.load() > 0);
}

template struct DravoTest::Registration<TestRunningTimeRefresh>;
#include "tst_runningtimerefresh.moc"
