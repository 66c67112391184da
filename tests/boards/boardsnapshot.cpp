#include "boardsnapshot.h"

#include <QMutexLocker>

using namespace Wenlo::Vek3::UI;

namespace BoardsTest {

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
    for (const int id : board.layoutIds())
        m_layouts.insert(id, board.layoutFunction(id));
    for (int slot = 0; slot < Board::LAYOUT_SLOTS; ++slot)
        m_activeLayouts.at(std::size_t(slot)) = board.activeLayoutId(slot);
    for (int i = 0; i < GROUP_STATE_VALUES; ++i)
        m_groupState.at(std::size_t(i)) = board.groupState.at(std::size_t(i));
}

bool BoardSnapshot::restore(RunningDisplayboard &board) const
{
    if (board.layoutIds() != m_layouts.keys())
        return false;
    board.setSideEffectObserver({});
    board.useDisplayTimers(nullptr, nullptr);
    for (int group = 0; group < Board::COMMAND_GROUPS; ++group) {
        board.clearPages(group);
        board.clearCommandQueue(group);
        Board::CommandGroup &commands = board.commandGroup(group);
        QMutexLocker locker(&commands.mutex);
        commands.lock = Board::LockRecord();
    }
    // The names the boards show and the track record are drawn again.
    for (int index = 0; index <= Board::RUNNING_TIME_ENTRY; ++index)
        board.invalidateRowNames(index, true, true, true);
    board.blankBoardType4Line();
    for (auto layout = m_layouts.cbegin(); layout != m_layouts.cend(); ++layout)
        board.setLayoutFunction(layout.key(), layout.value());
    board.replaceActiveLayouts(m_activeLayouts);
    board.programStates = m_programStates;
    board.lastCommands = m_lastCommands;
    for (int i = 0; i < GROUP_STATE_VALUES; ++i)
        board.groupState.at(std::size_t(i)) = m_groupState.at(std::size_t(i));
    board.rollingRank.set(m_rollingRank.start, m_rollingRank.next, m_rollingRank.endReached);
    board.shown.set(m_shown);
    board.requested.set(m_requested);
    board.lastCommand.set(m_lastCommand);
    board.runningTimes.set(m_runningTimes);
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
    return m_properties.restore(board);
}

} // namespace BoardsTest
