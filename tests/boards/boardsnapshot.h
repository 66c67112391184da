#pragma once
// What the board tests change on a race's running board without storing it,
// taken once the race is prepared and put back before the next test: the
// board's properties, its layout table and active layouts, the programs'
// states, the last commands, the groups' drawing state and locks, the
// rolling rank, the speeds shown, the size and split flags; the pages filed
// are cleared, the names shown and the track record forgotten, and the
// race's models and cyclic handler, the display timers and the side-effect
// observer given back.

#include "boards/runningdisplayboard.h"
#include "propertyvalues.h"

#include <QList>
#include <QMap>

#include <array>

namespace BoardsTest {

class BoardSnapshot
{
public:
    explicit BoardSnapshot(Wenlo::Vek3::UI::RunningDisplayboard &board);

    // False when something moved that cannot be put back: the layout table
    // gained or lost an id, or a read-only property differs.
    bool restore(Wenlo::Vek3::UI::RunningDisplayboard &board) const;

private:
    using Board = Wenlo::Vek3::UI::RunningDisplayboard;
    static constexpr int GROUP_STATE_VALUES = Board::GROUP_STATE_VALUES;

    PropertyValues m_properties;
    QMap<int, Wenlo::Vek3::UI::DisplayboardLayoutFunction> m_layouts;
    std::array<int, Board::LAYOUT_SLOTS> m_activeLayouts{};
    Board::ProgramStates m_programStates;
    std::array<Wenlo::Vek3::UI::DisplayboardCommand, Board::BOARD_GROUPS> m_lastCommands;
    std::array<int, GROUP_STATE_VALUES> m_groupState{};
    Wenlo::Vek3::UI::RollingRankState::Values m_rollingRank;
    Board::Shown m_shown;
    Board::Shown m_requested;
    Board::LastCommand m_lastCommand;
    QMap<int, Board::RunningTimeEntry> m_runningTimes;
    Board::ShownSpeeds m_shownSpeeds;
    boost::optional<int> m_shownGroup;
    int m_displayState = 0;
    int m_layoutWidth = 0;
    int m_layoutHeight = 0;
    int m_timeToBeatBoardCount = 0;
    int m_refreshCount = 0;
    bool m_splitPause = false;
    bool m_bibNumberShown = false;
    bool m_queueLocked = false;
    bool m_tavixSelected = false;
};

} // namespace BoardsTest
