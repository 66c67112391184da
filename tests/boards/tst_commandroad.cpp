// The road of a displayboard command on an open race: queued per board
// group, held, executed on every active layout by the caller or the group's
// executor, and the serial tick output. Layouts are recorders; the display
// timers are the test's own and are stepped as the cyclic handler does.

#include "testmain.h"
#include "trywait.h"

#include "sharedrace.h"

#include "app/timersoftware.h"
#include "boards/runningdisplayboard.h"
#include "models/rankingslistmodelex.h"
#include "entities/vek3enum.h"
#include "race/cyclichandlerex.h"
#include "race/runningrace.h"

#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

using namespace Wenlo::Vek3::UI;

namespace {

// Upper bound, in milliseconds, for each wait in these tests. The waits end as soon as their
// condition holds, so a passing run doesn't spend this time.
constexpr int WAIT_MS = 10000;
constexpr int RECORDING_LAYOUT = 9001;
constexpr int THROWING_LAYOUT = 9002;
// No function is set for this number anywhere in the tests. It can be made the active layout of a
// slot, but there is nothing to call.
constexpr int MISSING_LAYOUT = 9003;
constexpr int STOP = Vek3Enum::QSTOP;
constexpr int NONE = Vek3Enum::QNO_LOGICAL_CHANNEL;

// "code:bib" of each command a layout was handed, ":S" added for the stop
// channel, from any thread.
class Recorder
{
public:
    void record(const DisplayboardCommand &command)
    {
        // Layouts run on the caller's thread or on the group's executor while the test thread
        // polls entries(), so both methods take the mutex.
        QMutexLocker locker(&m_mutex);
        // A command without a bib is written with -1, which keeps it apart from bib 0. Code 128
        // with bib 1 on the stop channel becomes "128:1:S", and code 133 without a bib becomes
        // "133:-1".
        QString entry = QStringLiteral("%1:%2").arg(command.code).arg(command.bibNumber ? int(*command.bibNumber) : -1);
        if (command.logicalChannel == STOP)
            entry += QStringLiteral(":S");
        m_entries.append(entry);
    }
    QString entries() const
    {
        QMutexLocker locker(&m_mutex);
        return m_entries.join(QLatin1Char(' '));
    }

private:
    mutable QMutex m_mutex;
    QStringList m_entries;
};

// Runs job on a thread of its own; false when it has not returned in time
// (the thread is then left behind).
bool returnsInTime(std::function<void()> job)
{
    // The promise is shared with the thread because a job that is too slow outlives this call. It
    // can then still set its value on a promise that exists. The job is copied into the thread for
    // the same reason.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([job, done] {
        job();
        done->set_value();
    }).detach();
    return finished.wait_for(std::chrono::milliseconds(WAIT_MS)) == std::future_status::ready;
}

} // namespace

// Each test runs against the board of a shared race. init() puts one recording layout in slot 0
// and the two test timers under the command groups. A test then puts commands, ends holds by hand
// and compares the recorder's text with the commands it expects to be drawn, in their order.
// Drawing may happen on another thread, so results that can arrive late are polled, not read once.
class TestCommandRoad : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cleanupTestCase();
    void queueCases_data();
    void queueCases();
    void removalExaminesBothGroups();
    void tickCases_data();
    void tickCases();
    void destructionReturns_data();
    void destructionReturns();
    void wakeWhileBusyIsKept();
    void rankingRefreshWhileALayoutWaitsForTheGuiThread();
    void newRankingRestartsTheRotationOnce();
    void failingLayoutsLeaveTheOtherBoardsDrawn();

private:
    RunningRace &race() { return m_races.race(); }
    RunningDisplayboard &board() { return *race().displayboard.load(); }
    // The cyclic handler's step for a group whose hold ran out.
    void endHold(int group)
    {
        // The timer has to be at rest before the wake, because the group decides by its timer
        // whether it still holds. A wake sent first could find the hold still running and leave
        // the queue as it is.
        m_timers[group].counter() = 0;
        m_timers[group].stop();
        board().commandGroups().wake(group);
    }
    void put(int group, int code, int bib, int channel, unsigned pause)
    {
        // The one pause value fills both pause arguments, so a case has a single hold length
        // whichever of the two the board picks.
        board().putCommand(group, code, uint(bib), 1, channel, 0, pause, pause);
    }

    BoardsTest::SharedRace m_races;
    // One timer for each command group. The board gets plain pointers to them, so cleanup() must
    // take them back before the race is released.
    std::array<TimerSoftware, 2> m_timers;
    // Replaced by a new one before each test, so entries never carry over. Layout functions hold
    // their own shared pointer and can still record into the old one.
    std::shared_ptr<Recorder> m_recorder;
};

void TestCommandRoad::init()
{
    // The recording layout is in the race's table before the race is shared.
    BoardsTest::RaceRecipe recipe;
    recipe.preparation = QStringLiteral("recording layout");
    recipe.prepare = [](RunningRace &race) {
        // This function only reserves the number and draws nothing. The one that records is set
        // further down, once the race is in use, because it needs the recorder of the current
        // test.
        race.displayboard.load()->layoutTable().setLayoutFunction(RECORDING_LAYOUT,
                                                    [](DisplayboardCommand, uint) { return QVariant(); });
    };
    m_races.use(recipe);
    race().setProgramType(RunningRace::SINGLE_START);
    // Both timers are brought to rest first, so a hold left by the previous test cannot make the
    // first command of this one wait.
    m_timers[0].stop();
    m_timers[1].stop();
    board().commandGroups().useDisplayTimers(&m_timers[0], &m_timers[1]);
    m_recorder = std::make_shared<Recorder>();
    // The local copy lets the layout capture the recorder itself and not the test object, whose
    // member changes with the next init().
    const std::shared_ptr<Recorder> recorder = m_recorder;
    board().layoutTable().setLayoutFunction(RECORDING_LAYOUT, [recorder](DisplayboardCommand command, uint) {
        recorder->record(command);
        return QVariant();
    });
    board().layoutTable().setActiveLayout(0, RECORDING_LAYOUT);
}

void TestCommandRoad::cleanup()
{
    // Each slot is emptied, not just slot 0, because a test may have filled others. The failing
    // layouts, for example, use slots 0 to 2.
    for (int slot = 0; slot < RunningDisplayboard::LAYOUT_SLOTS; ++slot)
        board().layoutTable().setActiveLayout(slot, -1);
    board().commandGroups().useDisplayTimers(nullptr, nullptr);
    m_races.release();
}

void TestCommandRoad::cleanupTestCase()
{
    m_races.close();
}

void TestCommandRoad::queueCases_data()
{
    // Steps: "G.code/bib/channel/pause" puts a command on group G (channel S:
    // stop); "end G" ends G's hold; "hold" makes group 0 hold; "split" sets
    // the split-pause flag; "lock B" and "show B" are startRunningTime and
    // showBibNumber of bib B on group 0; "clear" sets the cleared flag.
    QTest::addColumn<QString>("steps");
    // The columns are the recorder's text, the counter of group 0's timer at the end, and the
    // current command as "code:bib". A leading "1:" in the last one selects group 1.
    QTest::addColumn<QString>("drawn");
    QTest::addColumn<unsigned>("hold");
    QTest::addColumn<QString>("current");

    // Bib 1 finds the group free and is drawn at once, starting a hold of 500. Bib 2 has to wait,
    // and without an end step it is not drawn.
    QTest::newRow("held stop results")
        << "0.128/1/S/500 0.128/2/S/500" << "128:1:S" << 500u << "128:1";
    QTest::newRow("held stop results, hold ended")
        << "0.128/1/S/500 0.128/2/S/500 end0" << "128:1:S 128:2:S" << 500u << "128:2";
    // The stop result of bib 1 does not wait for the hold of its own lap. No end step is needed,
    // and the lap of bib 2 does not appear.
    QTest::newRow("lap then stop: the lap is replaced at once")
        << "0.128/1/1/500 0.128/2/1/500 0.128/1/S/500" << "128:1 128:1:S" << 500u << "128:1";
    // Bib 9 only serves to make the group hold. When that hold ends, the waiting pair alone draws
    // nothing, so bib 9 stays current and the timer stays idle.
    QTest::newRow("[512, 513] waits")
        << "0.128/9/S/500 0.512/1/x/0 0.513/1/x/0 end0" << "128:9:S" << TimerSoftware::IDLE_VALUE << "128:9";
    QTest::newRow("[512, 513] then a third: only the third")
        << "0.128/9/S/500 0.512/1/x/0 0.513/1/x/0 0.37/2/x/0 end0" << "128:9:S 37:2" << TimerSoftware::IDLE_VALUE
        << "37:2";
    QTest::newRow("[513, 128] while running: the 513 is skipped")
        << "0.512/1/x/0 hold 0.513/1/x/0 0.128/1/S/500 end0" << "512:1 128:1:S" << 500u << "128:1";
    QTest::newRow("three results waiting keep their hold")
        << "0.128/9/S/500 0.128/1/S/500 0.128/2/S/500 0.128/3/S/500 end0" << "128:9:S 128:1:S" << 500u << "128:1";
    // With four results waiting at the end of the hold, bib 1 is drawn with 500 / 2 = 250. In the
    // row above only three wait and the full 500 is kept.
    QTest::newRow("four results waiting halve it")
        << "0.128/9/S/500 0.128/1/S/500 0.128/2/S/500 0.128/3/S/500 0.128/4/S/500 end0" << "128:9:S 128:1:S"
        << 250u << "128:1";
    // One result gives two commands here. The 128 is drawn at once, the 131 follows when the hold
    // is ended, and its own hold is 500 / 2 = 250.
    QTest::newRow("split result: 128 then 131 with half")
        << "split 0.128/1/S/500 end0" << "128:1:S 131:1:S" << 250u << "131:1";
    // lock5 draws 37:5, after which bib 6 is dropped and bib 5 accepted. show7 draws 513:0 and
    // 37:7 and lifts the lock, so bib 8 gets through.
    QTest::newRow("lock drops another bib, show unlocks")
        << "lock5 0.128/6/S/0 0.128/5/S/0 show7 0.128/8/S/0" << "37:5 128:5:S 513:0 37:7 128:8:S"
        << TimerSoftware::IDLE_VALUE << "128:8";
    // Both commands are drawn on group 1, yet its current command stays 128 with bib 3. The hold
    // column still reads group 0's timer, which is idle.
    QTest::newRow("132 never becomes current")
        << "1.128/3/S/0 1.132/3/S/0" << "128:3:S 132:3:S" << TimerSoftware::IDLE_VALUE << "1:128:3";
    QTest::newRow("cleared refuses") << "clear 0.128/1/S/0" << "" << TimerSoftware::IDLE_VALUE << "64:-1";
}

void TestCommandRoad::queueCases()
{
    QFETCH(QString, steps);
    QFETCH(QString, drawn);
    QFETCH(unsigned, hold);
    QFETCH(QString, current);
    RunningDisplayboard &b = board();
    // Steps are separated by blanks, so a step has none inside: ending the hold of group 0 is
    // written "end0".
    for (const QString &step : steps.split(QLatin1Char(' '))) {
        if (step.startsWith(QLatin1String("end"))) {
            endHold(step.mid(3).toInt());
        } else if (step == QLatin1String("hold")) {
            // Any running counter makes the group hold. This is for commands put with pause 0,
            // such as the 512 in its row, which start no hold of their own.
            m_timers[0].counter() = 100;
        } else if (step == QLatin1String("split")) {
            b.isSplitPause = true;
        } else if (step.startsWith(QLatin1String("lock"))) {
            b.startRunningTime(0, uint(step.mid(4).toInt()), 1, STOP);
        } else if (step.startsWith(QLatin1String("show"))) {
            b.showBibNumber(0, uint(step.mid(4).toInt()), 1, STOP);
        } else if (step == QLatin1String("clear")) {
            b.writeCleared(true);
        } else {
            // The group is exactly one digit followed by a dot. "0.128/1/S/500" gives group 0 and
            // the fields 128, 1, S and 500.
            const int group = step.left(1).toInt();
            const QStringList fields = step.mid(2).split(QLatin1Char('/'));
            const int channel = fields.at(2) == QLatin1String("S") ? STOP : fields.at(2) == QLatin1String("x")
                    ? NONE
                    : fields.at(2).toInt();
            put(group, fields.at(0).toInt(), fields.at(1).toInt(), channel, fields.at(3).toUInt());
        }
    }
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(m_recorder->entries(), drawn, WAIT_MS);
    QCOMPARE(unsigned(m_timers[0].counter()), hold);
    // Two colons mean that a group is named: "1:128:3" is group 1 with "128:3" expected. "64:-1"
    // has one colon and is read from group 0.
    const int group = current.count(QLatin1Char(':')) == 2 ? current.left(1).toInt() : 0;
    const QString expected = group == 1 ? current.mid(2) : current;
    const DisplayboardCommand now = b.currentCommand(group);
    QCOMPARE(QStringLiteral("%1:%2").arg(now.code).arg(now.bibNumber ? int(*now.bibNumber) : -1), expected);
}

void TestCommandRoad::removalExaminesBothGroups()
{
    race().setProgramType(RunningRace::DUAL_TIMER);
    RunningDisplayboard &b = board();
    // Group 1 shows bib 3 and holds; bib 4's result waits behind it.
    b.putCommand(1, DisplayboardCommand::SHOW_TIME, 3u, 1, STOP, 0, 500u, 500u);
    b.putCommand(1, DisplayboardCommand::SHOW_TIME, 4u, 1, STOP, 0, 500u, 500u);
    QVERIFY(b.commandGroups().isQueueEmpty(0));
    QVERIFY(!b.commandGroups().isQueueEmpty(1));
    // The call names a bib but no group. Group 0 is empty at this point, so the search must go on
    // to group 1 to find bib 4.
    b.removeQueuedCommands(4, 1, STOP);
    QVERIFY(b.commandGroups().isQueueEmpty(1));
    // Ending the hold would draw bib 4 if its command were still queued. The recorder must
    // therefore keep showing bib 3 alone.
    endHold(1);
    QVERIFY(b.commandGroups().isQueueEmpty(1));
    QCOMPARE(m_recorder->entries(), QStringLiteral("128:3:S"));
}

void TestCommandRoad::tickCases_data()
{
    QTest::addColumn<int>("programType");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("code");
    // The value goes into both program values of the command, and -1 leaves both unset. In the
    // dual timer rows it tells whether the other track has ended: 1 leaves the serial task running
    // for group 0, 2 stops it.
    QTest::addColumn<int>("programValue");
    QTest::addColumn<int>("heatFlags"); // -1: no swimming program
    QTest::addColumn<bool>("stopped");

    const int clear = DisplayboardCommand::CLEAR;
    QTest::newRow("single start, clear stops") << int(RunningRace::SINGLE_START) << 0 << clear << -1 << -1 << true;
    QTest::newRow("single start, 42 stops") << int(RunningRace::SINGLE_START) << 0 << 42 << -1 << -1 << true;
    QTest::newRow("single start, group 1 ignored") << int(RunningRace::SINGLE_START) << 1 << clear << -1 << -1 << false;
    QTest::newRow("swimming, group 0 ignored") << int(RunningRace::SWIMMING) << 0 << clear << -1 << -1 << false;
    QTest::newRow("dual timer, track 2 still running") << int(RunningRace::DUAL_TIMER) << 0 << clear << 1 << -1
                                                        << false;
    QTest::newRow("dual timer, track 2 ended") << int(RunningRace::DUAL_TIMER) << 0 << 513 << 2 << -1 << true;
    QTest::newRow("dual timer, group 1, track 1 ended") << int(RunningRace::DUAL_TIMER) << 1 << 66 << 3 << -1 << true;
    QTest::newRow("swimming, heat running") << int(RunningRace::SWIMMING) << 1 << clear << -1 << 2 << false;
    QTest::newRow("swimming, heat ended (1)") << int(RunningRace::SWIMMING) << 1 << clear << -1 << 1 << true;
    QTest::newRow("swimming, heat ended (8)") << int(RunningRace::SWIMMING) << 1 << clear << -1 << 8 << true;
    QTest::newRow("simple stopwatch, group 1 stops") << int(RunningRace::SIMPLE_STOPWATCH) << 1 << 513 << -1 << -1
                                                     << true;
    QTest::newRow("simple stopwatch, 129 of group 0 does nothing")
        << int(RunningRace::SIMPLE_STOPWATCH) << 0 << 129 << -1 << -1 << false;
}

void TestCommandRoad::tickCases()
{
    QFETCH(int, programType);
    QFETCH(int, group);
    QFETCH(int, code);
    QFETCH(int, programValue);
    QFETCH(int, heatFlags);
    QFETCH(bool, stopped);
    race().setProgramType(programType);
    // The handler takes its ticks from the caller, so no tick happens unless the test asks for
    // one.
    CyclicHandlerEx handler(CyclicHandler::TickSource::Caller);
    handler.process();
    RunningDisplayboard &b = board();
    b.useCyclicHandler(&handler);
    // heatFlags is captured by value because the function stays in the board after this method has
    // returned.
    b.programStates.swimmingHeatFlags = [heatFlags] {
        return heatFlags < 0 ? boost::optional<int>() : boost::optional<int>(heatFlags);
    };
    // A running serial task is the thing to be stopped. It is checked before the command is sent,
    // so that its absence afterwards can only come from the tick layout.
    handler.startCyclicEvent(
        RunningTimeRefresh::SERIAL_TASK, 0, 0, 100, 1, [](unsigned) {}, 0);
    QVERIFY(handler.cyclicEvent(RunningTimeRefresh::SERIAL_TASK));

    DisplayboardCommand command;
    command.group = group;
    command.code = code;
    if (programValue >= 0) {
        command.programValue1 = programValue;
        command.programValue2 = programValue;
    }
    // A served group answers the queries; an ignored one nothing.
    DisplayboardCommand query;
    query.group = group;
    query.code = LayoutQuery::FAMILY;
    // Two combinations are ignored: group 0 in swimming and group 1 in single start. A served
    // group need not stop the task, as the row with code 129 shows.
    const bool served = !(group == 0 && programType == RunningRace::SWIMMING)
        && !(group == 1 && programType == RunningRace::SINGLE_START);
    QCOMPARE(b.tickLayout(query).toString(), served ? QStringLiteral("Tick") : QString());
    QVERIFY(!b.tickLayout(command).isValid());
    QCOMPARE(!handler.cyclicEvent(RunningTimeRefresh::SERIAL_TASK), stopped);
    // The handler is local to this method, so the board has to let go of it before it is
    // destroyed.
    b.useCyclicHandler(nullptr);
    handler.quitHandler();
}

void TestCommandRoad::destructionReturns_data()
{
    QTest::addColumn<bool>("wakePending");
    QTest::newRow("mid-hold") << false;
    QTest::newRow("wake pending") << true;
}

void TestCommandRoad::destructionReturns()
{
    QFETCH(bool, wakePending);
    std::array<TimerSoftware, 2> timers;
    // A board of its own, because the test deletes it. The board of the shared race must survive
    // for the following tests.
    auto *own = new RunningDisplayboard(nullptr);
    own->commandGroups().useDisplayTimers(&timers[0], &timers[1]);
    const std::shared_ptr<Recorder> recorder = m_recorder;
    own->layoutTable().setLayoutFunction(RECORDING_LAYOUT, [recorder](DisplayboardCommand command, uint) {
        recorder->record(command);
        return QVariant();
    });
    own->layoutTable().setActiveLayout(0, RECORDING_LAYOUT);
    own->putCommand(0, DisplayboardCommand::SHOW_TIME, 1u, 1, STOP, 0, 500u, 500u);
    own->putCommand(0, DisplayboardCommand::SHOW_TIME, 2u, 1, STOP, 0, 500u, 500u);
    // Bib 1 is drawn and holding, and bib 2 is still queued, so the destructor meets a group with
    // unfinished work.
    QVERIFY(own->commandGroups().isHolding(0));
    if (wakePending) {
        // The timers are not touched, so group 0 is woken while its hold still runs, and group 1
        // with nothing queued. The executors may still be handling these wakes when the destructor
        // starts.
        own->commandGroups().wake(0);
        own->commandGroups().wake(1);
    }
    // Deleting on another thread turns a destructor that never returns into a failed check. Called
    // directly, it would hang the whole test run.
    QVERIFY(returnsInTime([own] { delete own; }));
}

void TestCommandRoad::wakeWhileBusyIsKept()
{
    // The executor is inside a layout when the hold of the result it draws
    // ends: that wake must still run the command waiting behind it.
    RunningDisplayboard &b = board();
    QSemaphore entered;
    QSemaphore proceed;
    std::atomic<bool> blockOnce{true};
    const std::shared_ptr<Recorder> recorder = m_recorder;
    b.layoutTable().setLayoutFunction(RECORDING_LAYOUT, [&, recorder](DisplayboardCommand command, uint) {
        // Only the first drawing of bib 2 blocks. exchange() clears the flag in the same step as
        // it reads it, so the layout cannot stop here a second time.
        if (command.bibNumber && *command.bibNumber == 2 && blockOnce.exchange(false)) {
            entered.release();
            proceed.acquire();
        }
        recorder->record(command);
        return QVariant();
    });
    put(0, DisplayboardCommand::SHOW_TIME, 1, STOP, 500);
    put(0, DisplayboardCommand::SHOW_TIME, 2, STOP, 500);
    put(0, DisplayboardCommand::SHOW_TIME, 3, STOP, 500);
    endHold(0);
    // Waiting for this semaphore proves that the executor is inside the layout. Without it the
    // second endHold could come before bib 2 is drawn, and the busy case would not be tested.
    QVERIFY(entered.tryAcquire(1, WAIT_MS));
    // This second wake arrives while the layout is still blocked. If it were lost, bib 3 would
    // stay in the queue, as no further wake follows.
    endHold(0);
    proceed.release();
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(m_recorder->entries(), QStringLiteral("128:1:S 128:2:S 128:3:S"), WAIT_MS);
}

void TestCommandRoad::rankingRefreshWhileALayoutWaitsForTheGuiThread()
{
    RunningDisplayboard &b = board();
    QSemaphore entered;
    // Created on the test thread and so belonging to it. Functions invoked on it through the queue
    // run only when that thread processes events.
    QObject guiObject;
    std::atomic<bool> guiAnswered{false};
    const std::shared_ptr<Recorder> recorder = m_recorder;
    b.layoutTable().setLayoutFunction(RECORDING_LAYOUT, [&, recorder](DisplayboardCommand command, uint) {
        if (command.code == DisplayboardCommand::SHOW_TIME && !guiAnswered) {
            entered.release();
            // A model of the GUI thread read from the layout.
            QMetaObject::invokeMethod(
                &guiObject, [&] { guiAnswered = true; }, Qt::BlockingQueuedConnection);
        }
        recorder->record(command);
        return QVariant();
    });
    // The command needs a thread of its own, since an idle group draws on the caller's thread. A
    // blocking queued call from the test thread to itself would never return.
    std::thread worker([this] { put(0, DisplayboardCommand::SHOW_TIME, 1, STOP, 0); });
    QVERIFY(entered.tryAcquire(1, WAIT_MS));
    // Called while the layout waits for this very thread. If the refresh waited for the layout to
    // finish, neither could go on.
    b.refreshAfterRanking();
    // The wait has to process events here, as that is what runs the queued function and lets the
    // layout continue. The worker can be joined only after that.
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(guiAnswered.load(), WAIT_MS);
    worker.join();
    // The refresh shows the current result again and tells the layouts.
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(m_recorder->entries(), QStringLiteral("128:1:S 133:1:S"), WAIT_MS);
}

// A ranking calculated anew takes the rotation back to rank 1 once; a
// refresh that follows no new ranking leaves it where it is.
void TestCommandRoad::newRankingRestartsTheRotationOnce()
{
    RunningDisplayboard &b = board();
    RankingsListModelEx *rankings = b.boardData() ? b.boardData()->rankingModel() : nullptr;
    QVERIFY(rankings);
    // Start 4 and next 6 both differ from 1, so a restart of the rotation shows in both values.
    b.rollingRank.set(4, 6, false);
    rankings->redoRanking();
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(m_recorder->entries(), QStringLiteral("133:-1"), WAIT_MS);
    QCOMPARE(b.rollingRank.values().start, 1);
    QCOMPARE(b.rollingRank.values().next, 1);
    // The restart mark has been used up by this refresh. That is why the second refresh below must
    // leave 4 and 6 in place.
    QVERIFY(!rankings->isRankingRestart);
    b.rollingRank.set(4, 6, false);
    b.refreshAfterRanking();
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(m_recorder->entries(), QStringLiteral("133:-1 133:-1"), WAIT_MS);
    QCOMPARE(b.rollingRank.values().start, 4);
    QCOMPARE(b.rollingRank.values().next, 6);
}

void TestCommandRoad::failingLayoutsLeaveTheOtherBoardsDrawn()
{
    RunningDisplayboard &b = board();
    b.layoutTable().setLayoutFunction(THROWING_LAYOUT, [](DisplayboardCommand, uint) -> QVariant {
        throw std::runtime_error("no time");
    });
    b.layoutTable().setActiveLayout(0, THROWING_LAYOUT);
    b.layoutTable().setActiveLayout(1, MISSING_LAYOUT);
    // The recording layout sits behind both failing slots, so it is reached only if neither
    // failure ends the round over the slots.
    b.layoutTable().setActiveLayout(2, RECORDING_LAYOUT);
    QSignalSpy failed(&b, &RunningDisplayboard::layoutFailed);
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("Displayboard 0 layout 9002 failed on code 128 : no time"));
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("Displayboard 1 layout 9003 failed on code 128"));
    put(0, DisplayboardCommand::SHOW_TIME, 1, STOP, 0);
    // Read without polling: the group is not holding, so the command is drawn on this thread
    // before put() returns.
    QCOMPARE(m_recorder->entries(), QStringLiteral("128:1:S"));
    QCOMPARE(failed.count(), 2);
    // The signal's first argument is the slot and its second the layout number. Slot 0 is reported
    // first, then slot 1 with layout 9003.
    QCOMPARE(failed.at(0).at(0).toInt(), 0);
    QCOMPARE(failed.at(1).at(1).toInt(), MISSING_LAYOUT);
    QCOMPARE(b.currentCommand(0).code, DisplayboardCommand::SHOW_TIME);
}

// The explicit instantiation is what creates the registration for this class, as nothing else in
// the file uses the template.
template struct DravoTest::Registration<TestCommandRoad>;
#include "tst_commandroad.moc"
