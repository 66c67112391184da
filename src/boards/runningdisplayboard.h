#pragma once
// The displayboard drivers in least form: the board of the open race as
// far as the race, the cyclic tick, the intake and the race's workers need
// it: its command groups 0 and 1 with the lock and condition their executors
// wait on (the group locks are its command-queue locks), the bib it shows,
// the running-time entries with the running time of each, the athlete asked
// for on group 0, its refresh count, its time-to-beat board count, its lock
// and the options that the race parameters set. Nothing is queued or drawn
// yet, so both groups are always idle; clear, reenable, putCommand, the
// selection of the boards and the periodic service only announce themselves.
//
// Thread rules: any thread; a group's condition is waited on and woken with
// its mutex. The options are set while the race parameters are read.

#include "boards/cyclicdisplayboard.h"
#include "boards/displayboardcommand.h"
#include "boards/displayboardlayout.h"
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

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;

class RunningDisplayboard : public CyclicDisplayboard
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

    struct CommandGroup
    {
        QMutex mutex;
        QWaitCondition condition;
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

    explicit RunningDisplayboard(RunningRace *race = nullptr, QObject *parent = nullptr)
        : CyclicDisplayboard(race, parent)
    {
        installSampleLayouts();
    }

    RunningRace *race() const { return runningRace(); }

    // Queues a command for the boards of group; nothing while locked.
    void putCommand(int group, int command, const boost::optional<int> &bib, int run, int logicalChannel,
                    int displayMode)
    {
        if (isLocked)
            return;
        emit commandPut(group, command, bib ? QVariant(*bib) : QVariant(), run, logicalChannel, displayMode);
    }

    // group 0 or 1.
    CommandGroup &commandGroup(int group) { return m_commandGroups.at(static_cast<std::size_t>(group)); }
    // Wakes every executor waiting on the group.
    void wakeCommandGroup(int group)
    {
        CommandGroup &target = commandGroup(group);
        QMutexLocker locker(&target.mutex);
        target.condition.wakeAll();
    }
    // True when no command of the group is pending.
    bool isCommandGroupIdle(int group) const { return true; }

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
    // Takes the bib on show off the boards.
    void showBibNumber()
    {
        isBibNumberShown = false;
        emit bibNumberCleared();
    }
    // --- the layout table and the 16 board slots (runningdisplayboardlayouts.cpp).
    // Today the table holds a few sample layouts; any thread may read it.
    static constexpr int LAYOUT_SLOTS = 16;
    // The layout of that id; an empty function when the table lacks it.
    DisplayboardLayoutFunction layoutFunction(int layoutId) const;
    // Every layout id of the table, ascending.
    QList<int> layoutIds() const;
    // An empty function leaves an entry that holds none.
    void setLayoutFunction(int layoutId, DisplayboardLayoutFunction function);
    // The active layout of a slot run with a copy of command, announced
    // first (layoutCalled); null when the slot has none. Throws what the
    // layout throws.
    QVariant layoutFunctionFor(int slot, const DisplayboardCommand &command);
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
    void periodicService() { emit serviced(); }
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
    // bib invalid: none.
    void commandPut(int group, int command, QVariant bib, int run, int logicalChannel, int displayMode);
    void bibNumberCleared();
    void blockAfterFirstArrivalChanged();
    void boardsSelected(bool resetSpeed);
    void serviced();
    void requestedAthleteShown();
    void layoutCalled(int slot, int code, int line);

private:
    void installSampleLayouts();
    QVariant runLayout(int slot, const DisplayboardCommand &command) const;
    bool hasActiveFamily(const QString &family) const;

    std::array<CommandGroup, COMMAND_GROUPS> m_commandGroups;
    mutable QMutex m_layoutMutex;
    QMap<int, DisplayboardLayoutFunction> m_layouts;
    // Layout id per slot; -1 none.
    std::array<int, LAYOUT_SLOTS> m_activeLayouts{};
    std::array<DisplayLine, DISPLAY_LINES> m_displayLines;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
