#pragma once
// The third class of the race's displayboard object: keeps running times
// alive on the boards. A layout's running-time command files a page callback
// for its board and registers the cyclic task of the board group (3 for
// group 0, 4 for group 1), which redraws every filed board of the group each
// period; task 5 sends the running time to the serial outputs.
//
// Thread rules: startRunningTimeTask runs on a board group's executor, the
// refreshes on the cyclic scheduler's task threads; both hold the recursive
// displayboard mutex while they read or write board states and page maps.

#include "boards/functiondisplayboard.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct SerialResultLine;

class CyclicDisplayboard : public FunctionDisplayboard
{
    Q_OBJECT
public:
    static constexpr int GROUP_0_TASK = 3;
    static constexpr int GROUP_1_TASK = 4;
    static constexpr int SERIAL_TASK = 5;
    static constexpr qint64 DEFAULT_TICK_DELAY = 5000;
    // The board type that skips the event search.
    static constexpr int NO_SEARCH_BOARD_TYPE = 254;

    using FunctionDisplayboard::FunctionDisplayboard;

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
    void twoLaneRunningTime(unsigned slot, int boardType, int row, uint flags);
    void twoLaneTrackOutput(uint boardIndex, uint trackFlag, int boardType, int row, qint64 time,
                            const boost::optional<qint64> &secondTime, int mark);

    // --- running-time pages (runningtimepages.cpp): each takes the board
    // index and draws the board's running time in its layout's form.
    void runningTimePage1(uint boardIndex);
    void runningTimePage2(uint boardIndex);
    void runningTimePage3(uint boardIndex);
    void runningTimePage4(uint boardIndex);
    void runningTimePage5(uint boardIndex);
    void runningTimePage6(uint boardIndex);
    void runningTimePage7(uint boardIndex);
    void runningTimePage17(uint boardIndex);
    void runningTimePage50(uint boardIndex);
    void runningTimePage51(uint boardIndex);
    void runningTimePage52(uint boardIndex);
    void runningTimePage53(uint boardIndex);
    void runningTimePage54(uint boardIndex);
    void runningTimePage65(uint boardIndex);

    std::atomic<bool> stopAfterFirstArrival{false};
    // Lag of every running time shown, in ticks.
    std::atomic<qint64> tickDelay{DEFAULT_TICK_DELAY};

private:
    // The period of the group refresh: 1000 ms once the time is shown in
    // whole seconds, else 100 ms.
    uint groupPeriodMs(int boardType) const;
    void setTrackFlag(const DisplayboardCommand &command);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
