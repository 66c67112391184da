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

#include <QVariant>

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
    void runningTimePage8(uint boardIndex);
    void runningTimePage9(uint boardIndex);
    void runningTimePage10(uint boardIndex);
    void runningTimePage11(uint boardIndex);
    void runningTimePage12(uint boardIndex);
    void runningTimePage13(uint boardIndex);
    void runningTimePage14(uint boardIndex);
    void runningTimePage15(uint boardIndex);
    void runningTimePage16(uint boardIndex);
    void runningTimePage17(uint boardIndex);
    void runningTimePage18(uint boardIndex);
    void runningTimePage19(uint boardIndex);
    void runningTimePage20(uint boardIndex);
    void runningTimePage21(uint boardIndex);
    void runningTimePage22(uint boardIndex);
    void runningTimePage23(uint boardIndex);
    void runningTimePage24(uint boardIndex);
    void runningTimePage25(uint boardIndex);
    void runningTimePage26(uint boardIndex);
    void runningTimePage27(uint boardIndex);
    void runningTimePage28(uint boardIndex);
    void runningTimePage29(uint boardIndex);
    void runningTimePage30(uint boardIndex);
    void runningTimePage31(uint boardIndex);
    void runningTimePage32(uint boardIndex);
    void runningTimePage33(uint boardIndex);
    void runningTimePage34(uint boardIndex);
    void runningTimePage35(uint boardIndex);
    void runningTimePage36(uint boardIndex);
    void runningTimePage37(uint boardIndex);
    void runningTimePage38(uint boardIndex);
    void runningTimePage39(uint boardIndex);
    void runningTimePage40(uint boardIndex);
    void runningTimePage41(uint boardIndex);
    void runningTimePage42(uint boardIndex);
    void runningTimePage43(uint boardIndex);
    void runningTimePage44(uint boardIndex);
    void runningTimePage45(uint boardIndex);
    void runningTimePage46(uint boardIndex);
    void runningTimePage47(uint boardIndex);
    void runningTimePage48(uint boardIndex);
    void runningTimePage49(uint boardIndex);
    void runningTimePage50(uint boardIndex);
    void runningTimePage51(uint boardIndex);
    void runningTimePage52(uint boardIndex);
    void runningTimePage53(uint boardIndex);
    void runningTimePage54(uint boardIndex);
    void runningTimePage55(uint boardIndex);
    void runningTimePage56(uint boardIndex);
    void runningTimePage57(uint boardIndex);
    void runningTimePage58(uint boardIndex);
    void runningTimePage59(uint boardIndex);
    void runningTimePage60(uint boardIndex);
    void runningTimePage61(uint boardIndex);
    void runningTimePage62(uint boardIndex);
    void runningTimePage63(uint boardIndex);
    void runningTimePage64(uint boardIndex);
    void runningTimePage65(uint boardIndex);

    // The next position of the rotating ranking a board's ranking page
    // shows; under the displayboard mutex.
    int nextRankingPosition(uint boardIndex);

    std::atomic<bool> stopAfterFirstArrival{false};
    // Lag of every running time shown, in ticks.
    std::atomic<qint64> tickDelay{DEFAULT_TICK_DELAY};

protected:
    // What the board's active layout answers to the command; empty here,
    // where no layout table is held.
    virtual QVariant askActiveLayout(const DisplayboardCommand &command, uint boardIndex);
    // Whether the board's active layout answers code 47 with identity.
    bool hasVisualIdentity(uint boardIndex, const char *identity);
    // The ALGE time letter: '2' with decimals, else '1'.
    char algeLetter() const;
    void referenceTimePage(uint boardIndex, int row);

private:
    // The period of the group refresh: 1000 ms once the time is shown in
    // whole seconds, else 100 ms.
    uint groupPeriodMs(int boardType) const;
    void setTrackFlag(const DisplayboardCommand &command);
    // Takes one of the race's pending ranking pages; false when none is.
    bool takeRankingPage();
    // The board's next position of the rotating ranking, at a line.
    void drawRankingPage(uint boardIndex, int line, int boardType, int layout, uint operation, bool paged);
    QMap<uint, int> m_rankingPositions;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
