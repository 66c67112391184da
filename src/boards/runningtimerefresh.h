#pragma once
// Keeps running times alive on the boards. A layout's running-time command
// files a page callback for its board and registers the cyclic task of the
// board group (3 for group 0, 4 for group 1), which redraws every filed board
// of the group each period; task 5 sends the running time to the serial
// outputs. The pages themselves are the layouts'; the page maps and board
// states it files them in are the board's.
//
// Thread rules: startRunningTimeTask runs on a board group's executor, the
// refreshes on the cyclic scheduler's task threads; both hold the board's
// recursive displayboard mutex while they read or write board states and
// page maps.

#include "boards/displayboardcommand.h"
#include "boards/functiondisplayboard.h"

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct SerialResultLine;

class RunningTimeRefresh
{
public:
    static constexpr int GROUP_0_TASK = 3;
    static constexpr int GROUP_1_TASK = 4;
    static constexpr int SERIAL_TASK = 5;
    // The board type that skips the event search.
    static constexpr int NO_SEARCH_BOARD_TYPE = 254;

    using PageCallback = FunctionDisplayboard::PageCallback;

    // board: whose states and page maps it files, and whose fields it
    // draws; it outlives this object.
    explicit RunningTimeRefresh(FunctionDisplayboard &board) : m_board(board) {}
    RunningTimeRefresh(const RunningTimeRefresh &) = delete;
    RunningTimeRefresh &operator=(const RunningTimeRefresh &) = delete;

    // 0: nothing running to show; 2: the board already had a page with the
    // same target; 1 otherwise.
    int startRunningTimeTask(DisplayboardCommand command, int boardType, uint boardIndex,
                             const PageCallback &pageCallback, int extraArgument, int boardGroup, int taskId,
                             bool markRunning);
    void currentRunningTime(uint boardIndex, qint64 *time, qint64 *further1, qint64 *further2, int *precisionKind,
                            char *mark, bool *running, bool subtractDelay, bool *onlySeconds = nullptr,
                            double *real1 = nullptr, double *real2 = nullptr);
    // The callbacks of tasks 3 and 4, and of task 5.
    void refreshGroup(unsigned slot);
    void serialRunningTimeOutput(unsigned slot);
    // Bib, run, time and extras of the board-16 running time, all read from
    // one board state.
    SerialResultLine serialRunningTimeLine();
    // The running time of both tracks of a two-lane race, on a board (its
    // type and row) or, with BOARD_TYPE_NOT_SET, to the serial outputs.
    void twoLaneRunningTime(unsigned slot, int boardType, int row, uint flags);
    void twoLaneTrackOutput(uint boardIndex, uint trackFlag, int boardType, int row, qint64 time,
                            const boost::optional<qint64> &secondTime, int mark);

private:
    // The period of the group refresh: 1000 ms once the time is shown in
    // whole seconds, else 100 ms.
    uint groupPeriodMs(int boardType) const;
    void setTrackFlag(const DisplayboardCommand &command);

    FunctionDisplayboard &m_board;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
