#pragma once
// The displayboard of the open race: the last class of the board chain. Its
// two board groups each queue commands, run them in order on every active
// layout and the serial tick output, and hold a result with a hold time
// until the group's display timer (software timer 0 or 1) runs out; an
// executor per group runs what waits once a hold ends. The requested and
// shown athlete, the running-time entries, the lock flag of a closing race
// and the options that the race parameters set are kept here for the
// race's workers.
//
// Lock order: group 0's execution mutex before group 1's, an execution mutex
// before its queue's mutex and before the rankings model's. No operation
// holds an execution mutex while it waits for the GUI thread: the ranking
// refresh of the GUI thread is handed to group 0's executor.
//
// Thread rules: any thread. The layouts run on the thread that executes
// their group: the queueing thread or the group's executor.

#include "boards/cyclicdisplayboard.h"
#include "boards/displayboardcommand.h"
#include "boards/availabledisplayboards.h"
#include "boards/displayboardlayout.h"
#include "boards/displayboardqueue.h"
#include "race/guarded.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QVariant>
#include <QWaitCondition>

#include <boost/optional.hpp>

#include <array>
#include <atomic>
#include <functional>
#include <utility>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class CommandExecutor;
class RunningRace;
class TimerSoftware;

class RunningDisplayboard : public AvailableDisplayboards
{
    Q_OBJECT
    // Milliseconds; stored as ticks (x 50).
    Q_PROPERTY(int tickDelay READ tickDelayMs WRITE setTickDelayMs)
    Q_PROPERTY(bool stopAfterFirstArrival READ isStopAfterFirstArrival WRITE setStopAfterFirstArrival NOTIFY
                   blockAfterFirstArrivalChanged)
    Q_PROPERTY(bool isRankingTimeInGap READ readRankingTimeInGap WRITE writeRankingTimeInGap)
    Q_PROPERTY(bool isCleared READ readCleared WRITE writeCleared NOTIFY isClearedChanged)
    Q_PROPERTY(int visualizationMode READ readVisualizationMode WRITE writeVisualizationMode)
    Q_PROPERTY(int maxScrollIndex READ readMaxScrollIndex WRITE writeMaxScrollIndex)
    Q_PROPERTY(bool isNationVisible READ readNationVisible WRITE writeNationVisible)
    Q_PROPERTY(bool isShowUnicodeText READ readShowUnicodeText WRITE writeShowUnicodeText)
    Q_PROPERTY(bool isShowUnicodeTextAccent READ readShowUnicodeTextAccent WRITE writeShowUnicodeTextAccent)
    Q_PROPERTY(bool isUnicodeTextDefaultDisplayboardFont READ readUnicodeTextDefaultFont WRITE
                   writeUnicodeTextDefaultFont)
    Q_PROPERTY(bool isRunningTimeWithDecimal READ readRunningTimeWithDecimal WRITE writeRunningTimeWithDecimal)
    Q_PROPERTY(int netPort READ readNetPort WRITE writeNetPort)
    Q_PROPERTY(bool isShowLapRank READ readShowLapRank WRITE writeShowLapRank)
public:
    static constexpr int COMMAND_GROUPS = 2;
    // The tick output collects a result without drawing it.
    static constexpr int BOARD_TYPE_SUPPRESSED = 255;
    // Flag bits 1 and 8 of a swimming heat: its running time has ended.
    static constexpr int SWIMMING_HEAT_ENDED_BITS = 0x1 | 0x8;
    // Four or more waiting results halve each hold time.
    static constexpr int HALVING_WAITING_RESULTS = 4;

    // While its bib is set, a group takes only commands of that bib and run.
    struct LockRecord
    {
        boost::optional<uint> bib;
        int run = 0;
        int logicalChannel = DisplayboardCommand::NO_LOGICAL_CHANNEL;
    };

    struct CommandGroup
    {
        // The execution mutex: held for a whole execution run and by every
        // change of the queue, current command or lock from outside.
        QMutex mutex{QMutex::Recursive};
        DisplayboardQueue queue;
        // Under mutex.
        LockRecord lock;
    };

    // What the running programs tell the boards; each answers "no program"
    // until its program publishes it.
    struct ProgramStates
    {
        // The flag word of the swimming program's current heat.
        std::function<boost::optional<int>()> swimmingHeatFlags = [] { return boost::optional<int>(); };
        // The two result flags of the two-track program.
        std::function<std::pair<int, int>()> twoTrackResultFlags = [] { return std::pair<int, int>(0, 0); };
    };

    // The athlete the board shows.
    struct Shown
    {
        // None: no athlete.
        boost::optional<int> bib;
        int run = 0;
    };

    // The running time a board shows: whose, and since when.
    struct RunningTimeEntry
    {
        int bib = 0; // 0: none
        int run = 0;
        qint64 startTicks = 0;
    };
    // The entry of the running time of the athlete on course.
    static constexpr int RUNNING_TIME_ENTRY = 16;

    explicit RunningDisplayboard(RunningRace *race = nullptr, QObject *parent = nullptr);
    ~RunningDisplayboard() override;

    RunningRace *race() const { return runningRace(); }

    // --- commands (runningdisplayboardcommands.cpp)
    using OptionalUint = boost::optional<uint>;
    using OptionalInt = boost::optional<int>;
    void enqueueCommand(int group, int code, const OptionalUint &bibNumber, int run, int logicalChannel,
                        int displayMode, const OptionalUint &stopPauseTime, const OptionalUint &otherPauseTime,
                        const OptionalInt &programValue1, const OptionalInt &programValue2,
                        const OptionalUint &firstTrackBib, const OptionalUint &secondTrackBib,
                        const boost::optional<qint64> &programTime = boost::none, bool optionFlag = true);
    void putCommand(int group, int code, const OptionalUint &bibNumber, int run, int logicalChannel, int displayMode,
                    const OptionalUint &stopPauseTime, const OptionalUint &otherPauseTime,
                    const boost::optional<qint64> &programTime = boost::none, bool optionFlag = true);
    // Without hold times.
    void putCommand(int group, int code, const boost::optional<int> &bib, int run, int logicalChannel,
                    int displayMode);
    void executeCommands(int group);
    // The group's hold ended or was released: its executor runs the queue.
    void wakeExecutor(int group);
    void startExecuteCommandsThread();
    void showBibNumber(int group, const OptionalUint &bibNumber, int run, int logicalChannel,
                       const OptionalInt &programValue1 = boost::none, const OptionalInt &programValue2 = boost::none,
                       const OptionalUint &firstTrackBib = boost::none,
                       const OptionalUint &secondTrackBib = boost::none);
    int startRunningTime(int group, const OptionalUint &bibNumber, int run, int logicalChannel,
                         const OptionalInt &programValue1 = boost::none, const OptionalInt &programValue2 = boost::none,
                         const OptionalUint &firstTrackBib = boost::none,
                         const OptionalUint &secondTrackBib = boost::none);
    struct ShowRequest
    {
        int group = 0;
        OptionalUint bibNumber;
        int run = 0;
        int logicalChannel = DisplayboardCommand::NO_LOGICAL_CHANNEL;
        OptionalInt programValue1;
        OptionalInt programValue2;
        OptionalUint firstTrackBib;
        OptionalUint secondTrackBib;
    };
    void showBibFromEvents(const ShowRequest &request);
    void scrollRanking();
    void requeueBibCommands(uint bib, int run);
    void discardQueuedCommands(const OptionalUint &bibNumber, const OptionalInt &run, const OptionalInt &logicalChannel,
                               bool releaseIfCurrent);
    void removeQueuedCommands(uint bib, int run, int logicalChannel);
    void removeQueuedBibCommands();
    void clearCommandQueue(int group);
    void queuePush(int group, QSharedPointer<DisplayboardCommand> command);
    bool isQueueEmpty(int group);
    bool isShowingRunningTime(uint bib, int run);
    bool hasLayoutAt(int boardIndex) const;
    // Shows the current results again with the new ranks; returns at once,
    // group 0's executor does it.
    void refreshAfterRanking();
    // The group's current command (all but the event).
    DisplayboardCommand currentCommand(int group);
    // True while the group's display timer counts a hold.
    bool isHolding(int group) const;
    // Ends the group's hold at once; the executor goes on with the queue.
    void releaseGroup(int group);
    // The serial result and running-time tick of every executed command
    // (runningdisplayboardtick.cpp).
    QVariant tickLayout(DisplayboardCommand command);

    // group 0 or 1.
    CommandGroup &commandGroup(int group) { return m_commandGroups.at(static_cast<std::size_t>(group)); }
    // True when the group neither holds nor has a command waiting.
    bool isCommandGroupIdle(int group);
    // The display timers; the application's timers 0 and 1 unless set.
    void useDisplayTimers(TimerSoftware *group0, TimerSoftware *group1);

    ProgramStates programStates;
    // Set through code 45 by the layouts that split a result on two lines.
    std::atomic<bool> isSplitPause{false};
    std::atomic<int> rollingRankIndex{0};
    std::atomic<int> rollingNextIndex{0};
    std::atomic<bool> rollingEndReached{false};

    // Neither does anything once the board is locked.
    void clear(bool refresh, bool keepLast = false)
    {
        if (!isLocked)
            emit cleared(refresh, keepLast);
    }
    void reenable(bool refresh, bool resendLastCommand = true)
    {
        if (!isLocked)
            emit reenabled(refresh, resendLastCommand);
    }
    // Takes the bib on show off the boards and unlocks group 0.
    void showBibNumber();
    // --- the layout table and the 16 board slots (runningdisplayboardlayouts.cpp).
    // Every id of the catalogue, 0 to 326; any thread may read it.
    static constexpr int LAYOUT_SLOTS = 16;
    // The layout of that id; an empty function when the table lacks it.
    DisplayboardLayoutFunction layoutFunction(int layoutId) const;
    // Every layout id of the table, ascending.
    QList<int> layoutIds() const;
    // An empty function leaves an entry that holds none.
    void setLayoutFunction(int layoutId, DisplayboardLayoutFunction function);
    // layoutId -1 empties the slot.
    void setActiveLayout(int slot, int layoutId);
    // -1 when the slot has none.
    int activeLayoutId(int slot) const;
    // The active layout of a slot run with a copy of command, announced
    // first (layoutCalled); null when the slot has none. Throws what the
    // layout throws.
    QVariant layoutFunctionFor(int slot, const DisplayboardCommand &command);
    // A page's question to its board's layout (code 47): not announced.
    QVariant askActiveLayout(const DisplayboardCommand &command, uint boardIndex) override
    {
        return runLayout(int(boardIndex), command);
    }
    // Whether an active layout belongs to an ALGE board, an OSM6 board.
    bool hasAlge() const;
    bool hasOSM6() const;
    // Each row of the race's displayboards model makes the layout of its
    // DisplayboardIndex the active layout of slot RowIndex; other slots are
    // emptied.
    void recreateBdispFunctions();
    void checkSelectedDisplayboards(bool changed) { emit boardsSelected(changed); }

    // The two display lines, each refreshed under its own mutex.
    static constexpr int DISPLAY_LINES = 2;
    struct DisplayLine
    {
        QMutex mutex;
    };
    DisplayLine &displayLine(int line) { return m_displayLines.at(static_cast<std::size_t>(line)); }
    // The board's display state (4: it shows a group) and that group.
    std::atomic<int> displayState{0};
    boost::optional<int> shownGroup;

    // The running time of the entry now; false without a bib on it.
    bool getRunningTime(int key, qint64 &ticks) const;
    // Group 0 shows the athlete asked for when it differs from the one shown.
    void updateRequestedAthlete();
    // The periodic service of the service worker.
    void periodicService();
    // The groups model calls it after each refresh. The board keeps no
    // current command yet, so it shows no group and does nothing.
    void refreshShownGroup() {}

    // --- the property accessors of the stored values
    int tickDelayMs() const { return int(tickDelay / 50); }
    void setTickDelayMs(int value) { tickDelay = qint64(value) * 50; }
    bool isStopAfterFirstArrival() const { return stopAfterFirstArrival; }
    void setStopAfterFirstArrival(bool value)
    {
        if (stopAfterFirstArrival.exchange(value) != value)
            emit blockAfterFirstArrivalChanged();
    }
    bool readRankingTimeInGap() const { return isRankingTimeInGap; }
    void writeRankingTimeInGap(bool value) { isRankingTimeInGap = value; }
    bool readCleared() const { return isCleared; }
    void writeCleared(bool value)
    {
        if (isCleared.exchange(value) != value)
            emit isClearedChanged();
    }
    int readVisualizationMode() const { return int(visualizationMode); }
    void writeVisualizationMode(int value) { visualizationMode = uint(value); }
    int readMaxScrollIndex() const { return int(maxScrollIndex); }
    void writeMaxScrollIndex(int value) { maxScrollIndex = uint(value); }
    bool readNationVisible() const { return isNationVisible; }
    void writeNationVisible(bool value) { isNationVisible = value; }
    bool readShowUnicodeText() const { return isShowUnicodeText; }
    void writeShowUnicodeText(bool value) { isShowUnicodeText = value; }
    bool readShowUnicodeTextAccent() const { return isShowUnicodeTextAccent; }
    void writeShowUnicodeTextAccent(bool value) { isShowUnicodeTextAccent = value; }
    bool readUnicodeTextDefaultFont() const { return isUnicodeTextDefaultDisplayboardFont; }
    void writeUnicodeTextDefaultFont(bool value) { isUnicodeTextDefaultDisplayboardFont = value; }
    bool readRunningTimeWithDecimal() const { return isRunningTimeWithDecimal; }
    void writeRunningTimeWithDecimal(bool value) { isRunningTimeWithDecimal = value; }
    int readNetPort() const { return netPort; }
    void writeNetPort(int value) { netPort = value; }
    bool readShowLapRank() const { return isShowLapRank; }
    void writeShowLapRank(bool value) { isShowLapRank = value; }

    uint stopPause = 0;
    uint lapPause = 0;
    bool showLap = false;
    uint pauseScroll = 0;
    bool isRotatingRankByPage = false;
    // In a simple-stopwatch race a result line is followed by the net time
    // of the current stop.
    std::atomic<bool> isSerialNetTime{false};

    Guarded<Shown> shown;
    // The last command put on the boards (code 512 a running time, bit 128 a
    // result with a time, bit 64 no bib) and its logical channel; nothing
    // queued sets it yet.
    struct LastCommand
    {
        int code = 0;
        int logicalChannel = 0;
    };
    Guarded<LastCommand> lastCommand;
    // The layout id of each board row; set as a whole, or (without replace)
    // only where no layout was chosen yet.
    Guarded<QList<int>> visualizations;
    void setVisualizations(const QList<int> &layoutIds, bool replace)
    {
        visualizations.update([&](QList<int> &current) {
            if (replace || current.isEmpty())
                current = layoutIds;
        });
    }
    // Of group 0: the athlete asked for, and the one on show.
    Guarded<Shown> requested;
    GuardedMap<int, RunningTimeEntry> runningTimes;
    std::atomic<bool> isBibNumberShown{false};
    // Set when the race closes: no command is queued any more, and clear and
    // reenable do nothing.
    std::atomic<bool> isLocked{false};
    // The selected boards that show a time to beat.
    std::atomic<int> timeToBeatBoardCount{0};
    // Ticks of 10 ms: the software timers of the lanes' running times are
    // armed with it.
    std::atomic<int> refreshCount{0};

signals:
    void cleared(bool refresh, bool keepLast);
    void reenabled(bool refresh, bool resendLastCommand);
    // A command passed the cleared and lock tests and is queued; bib
    // invalid: none.
    void commandPut(int group, int command, QVariant bib, int run, int logicalChannel, int displayMode);
    void bibNumberCleared();
    void blockAfterFirstArrivalChanged();
    // A layout or the tick output failed on a command; boardIndex -1: the
    // tick output.
    void layoutFailed(int boardIndex, int layoutId, int code);
    void boardsSelected(bool resetSpeed);
    void serviced();
    void requestedAthleteShown();
    void layoutCalled(int slot, int code, int line);

private:
    // --- runningdisplayboardcommands.cpp
    QSharedPointer<DisplayboardCommand> makeCommand(int group, int code, const OptionalUint &bibNumber, int run,
                                                    int logicalChannel, int displayMode,
                                                    const OptionalUint &pauseTime) const;
    // enqueueCommand steps 6 to 8 for one built command; false: dropped.
    bool admitCommand(int group, const QSharedPointer<DisplayboardCommand> &command);
    // Hands a copy of the command to the tick output and every active layout;
    // a failing board is logged and the others still draw.
    void handToBoards(const DisplayboardCommand &command);
    void handToLayouts(const DisplayboardCommand &command);
    void setCurrentCommand(int group, const DisplayboardCommand &command);
    void runExecutor(int group);
    void runRankingRefresh();
    bool isRunningTimeRefreshOn() const;
    int showAndLock(int group, const OptionalUint &bibNumber, int run,
                    const std::function<void(CommandGroup &)> &choose);
    // Ends the serial running-time tick.
    void stopSerialTick();
    bool eventExists(const OptionalUint &bib, int run, int logicalChannel) const;
    TimerSoftware *displayTimer(int group) const;
    void stopExecutors();

    // Once, from the constructor: the catalogue layout of every id.
    void buildLayoutTable();
    QVariant runLayout(int slot, const DisplayboardCommand &command) const;
    bool hasActiveFamily(const QString &family) const;

    std::array<CommandGroup, COMMAND_GROUPS> m_commandGroups;
    std::array<CommandExecutor *, COMMAND_GROUPS> m_executors{};
    std::array<TimerSoftware *, COMMAND_GROUPS> m_displayTimers{};
    std::atomic<bool> m_rankingRefreshPending{false};
    mutable QMutex m_layoutMutex;
    QMap<int, DisplayboardLayoutFunction> m_layouts;
    // Layout id per slot; -1 none.
    std::array<int, LAYOUT_SLOTS> m_activeLayouts{};
    std::array<DisplayLine, DISPLAY_LINES> m_displayLines;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
