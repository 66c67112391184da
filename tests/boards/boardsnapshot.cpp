/*
 * Copies a running board's state into members and writes it back on restore. The constructor takes
 * most values in its initialiser list and the locked or indexed ones in its body. Restore first
 * checks the layout ids, then resets the models, the observer and the display timers and clears
 * the pages, puts the commands back under the groups' mutexes, and writes the remaining fields and
 * the properties after that.
 */
#include "boardsnapshot.h"

#include "boards/othermakerlines.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include <vector>

using namespace Wenlo::Vek3::UI;

namespace BoardsTest {

namespace {

// Both groups' execution mutexes, taken as the board takes them on the GUI
// thread: an executor holding one may be waiting for this thread, so events
// are served meanwhile.
class ExecutionLocks
{
public:
    explicit ExecutionLocks(RunningDisplayboard &board)
    {
        for (int group = 0; group < RunningDisplayboard::COMMAND_GROUPS; ++group) {
            QMutex &mutex = board.commandGroup(group).mutex;
            // Each try waits up to 5 ms, then pending events run, so an executor blocked on this
            // thread can finish and release the mutex; user input stays queued meanwhile.
            while (!mutex.tryLock(POLL_MS))
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            // Recorded only once held, so the destructor unlocks just the mutexes taken.
            m_locked.push_back(&mutex);
        }
    }
    ~ExecutionLocks()
    {
        for (QMutex *mutex : m_locked)
            mutex->unlock();
    }
    // A copy would unlock the same mutexes a second time.
    ExecutionLocks(const ExecutionLocks &) = delete;
    ExecutionLocks &operator=(const ExecutionLocks &) = delete;

private:
    static constexpr int POLL_MS = 5;
    std::vector<QMutex *> m_locked;
};

} // namespace

BoardSnapshot::BoardSnapshot(RunningDisplayboard &board)
    : m_properties(board)
    , m_programStates(board.programStates)
    , m_lastCommands(board.lastCommands)
    , m_rollingRank(board.rollingRank.values())
    , m_shown(board.shown.get())
    , m_requested(board.requested.get())
    , m_lastCommand(board.lastCommand.get())
    , m_runningTimes(board.runningTimes.get())
    , m_shownGroup(board.shownGroup)
    , m_displayState(board.displayState)
    , m_layoutWidth(board.layoutWidth)
    , m_layoutHeight(board.layoutHeight)
    , m_timeToBeatBoardCount(board.timeToBeatBoardCount)
    , m_refreshCount(board.refreshCount)
    , m_splitPause(board.isSplitPause)
    , m_bibNumberShown(board.isBibNumberShown)
    , m_queueLocked(board.isQueueLocked)
    , m_tavixSelected(board.tavixSelected)
{
    {
        // The speeds have a mutex of their own, so they are copied here rather than in the
        // initialiser list.
        QMutexLocker locker(&board.m_shownSpeedsMutex);
        m_shownSpeeds = board.m_shownSpeeds;
    }
    for (const int id : board.layoutIds())
        m_layouts.insert(id, board.layoutTable().layoutFunction(id));
    for (int slot = 0; slot < Board::LAYOUT_SLOTS; ++slot)
        m_activeLayouts.at(std::size_t(slot)) = board.layoutTable().activeLayoutId(slot);
    for (int i = 0; i < GROUP_STATE_VALUES; ++i)
        m_groupState.at(std::size_t(i)) = board.groupState.at(std::size_t(i));
}

bool BoardSnapshot::restore(RunningDisplayboard &board) const
{
    // The comparison includes order and keys() is ascending, so layoutIds() has to list its ids in
    // ascending order too. With ids 1 and 4 saved, a board now holding 1, 4 and 7 returns false
    // here, before anything is written.
    if (board.layoutIds() != m_layouts.keys())
        return false;
    board.resetModels();
    board.setSideEffectObserver({});
    board.commandGroups().useDisplayTimers(nullptr, nullptr);
    for (int group = 0; group < Board::COMMAND_GROUPS; ++group)
        board.clearPages(group);
    {
        // No command runs while the groups are put back.
        const ExecutionLocks executions(board);
        for (int group = 0; group < Board::COMMAND_GROUPS; ++group) {
            // Queues and locks are not in the snapshot: they become empty and default, whatever
            // they held when it was taken.
            board.commandGroups().clearQueue(group);
            board.commandGroup(group).lock = Board::LockRecord();
        }
        board.lastCommands = m_lastCommands;
        board.shown.set(m_shown);
        board.requested.set(m_requested);
        board.lastCommand.set(m_lastCommand);
    }
    // The names the boards show and the track record are drawn again.
    for (int index = 0; index <= Board::RUNNING_TIME_ENTRY; ++index)
        board.invalidateRowNames(index, true, true, true);
    board.otherMakerLines().blankBoardType4Line();
    for (auto layout = m_layouts.cbegin(); layout != m_layouts.cend(); ++layout)
        board.layoutTable().setLayoutFunction(layout.key(), layout.value());
    board.layoutTable().replaceActiveLayouts(m_activeLayouts);
    board.programStates = m_programStates;
    for (int i = 0; i < GROUP_STATE_VALUES; ++i)
        board.groupState.at(std::size_t(i)) = m_groupState.at(std::size_t(i));
    board.rollingRank.set(m_rollingRank.start, m_rollingRank.next, m_rollingRank.endReached);
    board.runningTimes.set(m_runningTimes);
    {
        QMutexLocker locker(&board.m_shownSpeedsMutex);
        board.m_shownSpeeds = m_shownSpeeds;
    }
    board.shownGroup = m_shownGroup;
    board.displayState = m_displayState;
    board.layoutWidth = m_layoutWidth;
    board.layoutHeight = m_layoutHeight;
    board.timeToBeatBoardCount = m_timeToBeatBoardCount;
    board.refreshCount = m_refreshCount;
    board.isSplitPause = m_splitPause;
    board.isBibNumberShown = m_bibNumberShown;
    board.isQueueLocked = m_queueLocked;
    board.tavixSelected = m_tavixSelected;
    // Comes last, so a false from here, unlike the early one, leaves everything above already
    // written back.
    return m_properties.restore(board);
}

} // namespace BoardsTest
