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

#include "boards/availabledisplayboards.h"
#include "boards/boardcommandgroups.h"
#include "boards/boardlayouttable.h"
#include "boards/displayboardcommand.h"
#include "boards/displayboardlayout.h"
#include "boards/rollingrankstate.h"
#include "entities/serialenum.h"
#include "models/displayboardlayouts.h"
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

class RunningRace;
class TimerSoftware;

using OptionalIntValue = boost::optional<int>;
using OptionalUintValue = boost::optional<uint>;

class RunningDisplayboard : public AvailableDisplayboards, public DisplayboardLayouts
{
    Q_OBJECT
    // Hold and scroll times are seconds outside and 10 ms counts (x 100)
    // inside; tickDelay is milliseconds outside and ticks (x 50) inside.
    Q_PROPERTY(Wenlo::Vek3::UI::SerialEnum::SerialSpeedType serialSpeed READ readSerialSpeed WRITE writeSerialSpeed
                   NOTIFY serialSpeedChanged)
    Q_PROPERTY(uint stopPause READ readStopPause WRITE writeStopPause NOTIFY stopPauseChanged)
    Q_PROPERTY(uint lapPause READ readLapPause WRITE writeLapPause NOTIFY lapPauseChanged)
    Q_PROPERTY(bool isNationVisible READ readNationVisible WRITE writeNationVisible NOTIFY nationVisibleChanged)
    Q_PROPERTY(bool isTimeWithoutPoint READ readTimeWithoutPoint WRITE writeTimeWithoutPoint NOTIFY
                   timeWithoutPointChanged)
    Q_PROPERTY(bool stopAfterFirstArrival READ isStopAfterFirstArrival WRITE setStopAfterFirstArrival NOTIFY
                   blockAfterFirstArrivalChanged)
    Q_PROPERTY(bool showLap READ readShowLap WRITE writeShowLap NOTIFY showLapOnDisplayboardChanged)
    Q_PROPERTY(bool isShowLapRank READ readShowLapRank WRITE writeShowLapRank NOTIFY showLapRankChanged)
    Q_PROPERTY(qlonglong tickDelay READ readTickDelay WRITE writeTickDelay NOTIFY tickDelayChanged)
    Q_PROPERTY(uint maxScrollIndex READ readMaxScrollIndex WRITE writeMaxScrollIndex NOTIFY maxScrollChanged)
    Q_PROPERTY(uint pauseScroll READ readPauseScroll WRITE writePauseScroll NOTIFY pauseScrollChanged)
    Q_PROPERTY(uint visualizationMode READ readVisualizationMode WRITE writeVisualizationMode NOTIFY
                   visualizationModeChanged)
    Q_PROPERTY(bool isRankingTimeInGap READ readRankingTimeInGap WRITE writeRankingTimeInGap NOTIFY
                   isRankingTimeInGapChanged)
    Q_PROPERTY(bool isRotatingRankByPage READ readRotatingRankByPage WRITE writeRotatingRankByPage NOTIFY
                   isRotatingRankByPageChanged)
    Q_PROPERTY(bool spotOnOff READ readSpotOnOff WRITE writeSpotOnOff NOTIFY spotOnOffChanged)
    Q_PROPERTY(bool isRunningTimeWithDecimal READ readRunningTimeWithDecimal WRITE writeRunningTimeWithDecimal NOTIFY
                   isRunningTimeWithDecimalChanged)
    Q_PROPERTY(int netPort READ readNetPort WRITE writeNetPort NOTIFY netPortChanged)
    Q_PROPERTY(bool isCleared READ readCleared WRITE writeCleared NOTIFY isClearedChanged)
    Q_PROPERTY(bool isLocked READ isDisplayboardLocked NOTIFY isDisplayboardLockedChanged)
    Q_PROPERTY(bool isShowUnicodeText READ readShowUnicodeText WRITE writeShowUnicodeText NOTIFY
                   isShowUnicodeTextChanged)
    Q_PROPERTY(bool isShowUnicodeTextAccent READ readShowUnicodeTextAccent WRITE writeShowUnicodeTextAccent NOTIFY
                   isShowUnicodeTextAccentChanged)
    Q_PROPERTY(bool isUnicodeTextDefaultDisplayboardFont READ readUnicodeTextDefaultFont WRITE
                   writeUnicodeTextDefaultFont NOTIFY isUnicodeTextDefaultDisplayboardFontChanged)
public:
    static constexpr int COMMAND_GROUPS = BoardCommandGroups::COUNT;
    // The tick output collects a result without drawing it.
    static constexpr int BOARD_TYPE_SUPPRESSED = 255;
    // Flag bits 1 and 8 of a swimming heat: its running time has ended.
    static constexpr int SWIMMING_HEAT_ENDED_BITS = 0x1 | 0x8;
    // Four or more waiting results halve each hold time.
    static constexpr int HALVING_WAITING_RESULTS = 4;

    using LockRecord = BoardCommandGroups::LockRecord;
    using CommandGroup = BoardCommandGroups::Group;

    // The running programs' states a re-enable draws again from.
    struct StopWorkerBib
    {
        uint bib = 0;
        int run = 0;
    };
    struct StopwatchItem
    {
        int state = 0;
        uint bib = 0;
        int mode = 0;
        // The logical channel of the bib's last event.
        boost::optional<int> lastChannel;
    };
    struct ShowJumpingState
    {
        int state = 0;
        uint bib = 0;
        bool isFirstPhase = false;
    };
    struct SwimmingHeat
    {
        int flags = 0;
        // The header value its results are shown under.
        uint headerBib = 0;
        bool hadFirstArrival = false;
        // Lanes 1 to 10; 0: empty lane.
        std::array<uint, 10> laneBibs{};
    };
    struct TrackRunner
    {
        uint bib = 0;
        int run = 0;
        OptionalIntValue programValue1;
        OptionalIntValue programValue2;
        OptionalUintValue firstTrackBib;
        OptionalUintValue secondTrackBib;
    };

    // What the running programs tell the boards; each answers "no program"
    // until its program publishes it.
    struct ProgramStates
    {
        // Single and group start: the stop worker's current bib.
        std::function<boost::optional<StopWorkerBib>()> stopWorkerBib = [] { return boost::none; };
        std::function<boost::optional<StopwatchItem>()> stopwatchItem = [] { return boost::none; };
        std::function<boost::optional<ShowJumpingState>()> showJumpingState = [] { return boost::none; };
        // The race's display flag once a show-jumping running time is shown
        // again.
        std::function<void()> showJumpingShown = [] {};
        std::function<boost::optional<SwimmingHeat>()> swimmingHeat = [] { return boost::none; };
        // Writes the current run's result line to the enabled serial outputs.
        std::function<void()> swimmingResultLine = [] {};
        // The bib running on a track (0 or 1).
        std::function<boost::optional<TrackRunner>(int track)> trackRunner = [](int) { return boost::none; };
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
    bool isShowingRunningTime(uint bib, int run);
    // Shows the current results again with the new ranks; returns at once,
    // group 0's executor does it.
    void refreshAfterRanking();
    // The group's current command (all but the event).
    DisplayboardCommand currentCommand(int group);
    // The serial result and running-time tick of every executed command
    // (runningdisplayboardtick.cpp).
    QVariant tickLayout(DisplayboardCommand command);

    // The two groups' queues, executors and display timers (the board's
    // software timers 0 and 1 unless set).
    BoardCommandGroups &commandGroups() { return m_commandGroups; }
    // group 0 or 1.
    CommandGroup &commandGroup(int group) { return m_commandGroups.group(group); }
    // True when the group neither holds nor has a command waiting.
    bool isCommandGroupIdle(int group);

    ProgramStates programStates;
    // Set through code 45 by the layouts that split a result on two lines.
    std::atomic<bool> isSplitPause{false};
    // A Tavix device is among the selected boards.
    std::atomic<bool> tavixSelected{false};
    RollingRankState rollingRank;

    // Takes the bib on show off the boards and unlocks group 0.
    void showBibNumber();
    // --- the layout table and the 16 board slots.
    static constexpr int LAYOUT_SLOTS = BoardLayoutTable::SLOTS;
    BoardLayoutTable &layoutTable() { return m_layoutTable; }
    const BoardLayoutTable &layoutTable() const { return m_layoutTable; }
    // Every layout id of the table, ascending.
    QList<int> layoutIds() const override { return m_layoutTable.layoutIds(); }
    // The lists' side of the table and of the boards' list
    // (runningdisplayboardlists.cpp).
    Query layoutQuery(int layoutId) const override;
    void replaceBoardList(const std::function<void()> &replace) override;
    // The active layout of a slot run with a copy of command, announced
    // first (layoutCalled); null when the slot has none. Throws what the
    // layout throws.
    QVariant layoutFunctionFor(int slot, const DisplayboardCommand &command);
    // A page's question to its board's layout (code 47): not announced.
    QVariant askActiveLayout(const DisplayboardCommand &command, uint boardIndex) override
    {
        return m_layoutTable.runLayout(int(boardIndex), command);
    }
    // Every layout id of the table, or -1 for an empty position; at most
    // LAYOUT_SLOTS positions.
    using LayoutIdList = QList<int>;
    // With replace the list becomes the race's board rows (position P board
    // index P; a data base numbers the rows, growing by the step); without
    // it the rows stay and the active layouts are rebuilt from them. The new
    // selection is registered. False (logged) when the list is refused or the
    // rows cannot be stored.
    bool setVisualizations(const LayoutIdList &layoutIds, bool replace,
                           const boost::optional<qint64> &dataBase = boost::none,
                           const boost::optional<qint64> &dataStep = boost::none);
    // Sets the board serial speed of the ALGE and OSM6 families.
    void applySerialSpeedForFamily(const QString &family);
    // Shows a stop time the serial link received on board group 0.
    void showStopResult(uint bibNumber, int run, int logicalChannel);
    // The groups model calls it after each change of the groups: the
    // ranking follows the group of the running time on group 0.
    void syncRankingGroupFilter();

    // --- what the operator's pages call
    // Leaves the cleared state (refresh false) or draws the boards again
    // (refresh true); with resendLastCommand the running program's state is
    // queued again.
    Q_INVOKABLE void reenable(bool refresh, bool resendLastCommand = true);
    // Registers the active layouts; resetSpeed sets the serial speed their
    // families need.
    Q_INVOKABLE void checkSelectedDisplayboards(bool resetSpeed);
    // Whether an active layout belongs to an ALGE board, an OSM6 board.
    Q_INVOKABLE bool hasAlge() const;
    Q_INVOKABLE bool hasOSM6() const;
    // Blanks every board of both groups at once; setCleared keeps them
    // blank (every command refused) until reenable. Does nothing once the
    // race closes.
    Q_INVOKABLE void clear(bool setCleared, bool isClearNoName = false);
    // Each row of the race's displayboards model makes the layout of its
    // DisplayboardIndex the active layout of board index RowIndex; other
    // indexes are emptied. Rows outside the table are skipped (logged).
    // Returns the row count.
    Q_INVOKABLE int recreateBdispFunctions();
    // Starts the automatic configuration of the LED boards (blocks 600 ms).
    Q_INVOKABLE void autoConfig();
    // --- the swimming presets (runningdisplayboardpresets.cpp)
    Q_INVOKABLE void presetSwimming4NixelForLane();
    Q_INVOKABLE void presetSwimming4NixelForRank();
    Q_INVOKABLE void presetSwimming2NixelForLane();
    Q_INVOKABLE void presetSwimming2NixelForRank();
    Q_INVOKABLE void presetSwimming1NixelForLane();
    Q_INVOKABLE void presetSwimming1NixelForRank();
    Q_INVOKABLE void presetSwimming2CrandelLEDSmallForLane();
    Q_INVOKABLE void presetSwimming2CrandelLEDSmallForRank();
    Q_INVOKABLE void presetSwimming2CrandelLEDMediumForLane();
    Q_INVOKABLE void presetSwimming2CrandelLEDMediumForRank();
    Q_INVOKABLE void presetSwimming1CrandelLEDForLane1Lane();
    Q_INVOKABLE void presetSwimming1CrandelLEDForRank1Lane();
    Q_INVOKABLE void presetSwimming1CrandelLEDSmallForLane();
    Q_INVOKABLE void presetSwimming1CrandelLEDSmallForRank();
    Q_INVOKABLE void presetSwimming1CrandelLEDMediumForLane();
    Q_INVOKABLE void presetSwimming1CrandelLEDMediumForRank();
    Q_INVOKABLE void presetSwimming2CrandelSmallForLane();
    Q_INVOKABLE void presetSwimming2CrandelSmallForRank();
    Q_INVOKABLE void presetSwimming2CrandelMediumForLane();
    Q_INVOKABLE void presetSwimming2CrandelMediumForRank();
    Q_INVOKABLE void presetSwimming1CrandelForLane1Lane();
    Q_INVOKABLE void presetSwimming1CrandelForRank1Lane();
    Q_INVOKABLE void presetSwimming1CrandelSmallForLane();
    Q_INVOKABLE void presetSwimming1CrandelSmallForRank();
    Q_INVOKABLE void presetSwimming1CrandelMediumForLane();
    Q_INVOKABLE void presetSwimming1CrandelMediumForRank();
    Q_INVOKABLE void presetSwimmingAlgeForRank();
    Q_INVOKABLE void presetSwimming2CrandelLEDSmallForRankFixed();
    Q_INVOKABLE void presetSwimming2CrandelLEDMediumForRankFixed();
    Q_INVOKABLE void presetSwimming1CrandelLEDSmallForRankFixed();
    Q_INVOKABLE void presetSwimming1CrandelLEDMediumForRankFixed();
    // Whether group 0 is locked to a bib; whether the boards are cleared.
    Q_INVOKABLE bool isDisplayboardLocked();
    Q_INVOKABLE bool isDisplayboardCleared() const { return isCleared; }
    // A preset's layout ids by name; empty for an unknown name.
    static LayoutIdList presetLayouts(const QString &preset);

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

    // --- the property accessors (runningdisplayboardproperties.cpp)
    SerialEnum::SerialSpeedType readSerialSpeed() const;
    void writeSerialSpeed(SerialEnum::SerialSpeedType value);
    uint readStopPause() const { return stopPause / HOLD_COUNTS_PER_SECOND; }
    void writeStopPause(uint seconds) { stopPause = seconds * HOLD_COUNTS_PER_SECOND; }
    uint readLapPause() const { return lapPause / HOLD_COUNTS_PER_SECOND; }
    void writeLapPause(uint seconds) { lapPause = seconds * HOLD_COUNTS_PER_SECOND; }
    uint readPauseScroll() const { return pauseScroll / HOLD_COUNTS_PER_SECOND; }
    void writePauseScroll(uint seconds) { pauseScroll = seconds * HOLD_COUNTS_PER_SECOND; }
    qlonglong readTickDelay() const { return tickDelay / TICKS_PER_MILLISECOND; }
    void writeTickDelay(qlonglong milliseconds) { tickDelay = milliseconds * TICKS_PER_MILLISECOND; }
    bool isStopAfterFirstArrival() const { return stopAfterFirstArrival; }
    void setStopAfterFirstArrival(bool value) { store(stopAfterFirstArrival, value, &RunningDisplayboard::blockAfterFirstArrivalChanged); }
    bool readNationVisible() const { return isNationVisible; }
    void writeNationVisible(bool value) { store(isNationVisible, value, &RunningDisplayboard::nationVisibleChanged); }
    bool readTimeWithoutPoint() const { return device().isTimeWithoutPoint; }
    void writeTimeWithoutPoint(bool value)
    {
        store(device().isTimeWithoutPoint, value, &RunningDisplayboard::timeWithoutPointChanged);
    }
    bool readShowLap() const { return showLap; }
    void writeShowLap(bool value) { store(showLap, value, &RunningDisplayboard::showLapOnDisplayboardChanged); }
    bool readShowLapRank() const { return isShowLapRank; }
    void writeShowLapRank(bool value) { store(isShowLapRank, value, &RunningDisplayboard::showLapRankChanged); }
    uint readMaxScrollIndex() const { return maxScrollIndex; }
    void writeMaxScrollIndex(uint value) { store(maxScrollIndex, value, &RunningDisplayboard::maxScrollChanged); }
    uint readVisualizationMode() const { return visualizationMode; }
    void writeVisualizationMode(uint value) { store(visualizationMode, value, &RunningDisplayboard::visualizationModeChanged); }
    bool readRankingTimeInGap() const { return isRankingTimeInGap; }
    void writeRankingTimeInGap(bool value) { store(isRankingTimeInGap, value, &RunningDisplayboard::isRankingTimeInGapChanged); }
    bool readRotatingRankByPage() const { return isRotatingRankByPage; }
    void writeRotatingRankByPage(bool value) { store(isRotatingRankByPage, value, &RunningDisplayboard::isRotatingRankByPageChanged); }
    bool readSpotOnOff() const { return spotOnOff; }
    // Switches the boards' spot light.
    void writeSpotOnOff(bool value);
    bool readRunningTimeWithDecimal() const { return isRunningTimeWithDecimal; }
    void writeRunningTimeWithDecimal(bool value) { store(isRunningTimeWithDecimal, value, &RunningDisplayboard::isRunningTimeWithDecimalChanged); }
    int readNetPort() const { return netPort; }
    void writeNetPort(int value) { store(netPort, value, &RunningDisplayboard::netPortChanged); }
    bool readCleared() const { return isCleared; }
    void writeCleared(bool value) { store(isCleared, value, &RunningDisplayboard::isClearedChanged); }
    bool readShowUnicodeText() const { return isShowUnicodeText; }
    void writeShowUnicodeText(bool value) { store(isShowUnicodeText, value, &RunningDisplayboard::isShowUnicodeTextChanged); }
    bool readShowUnicodeTextAccent() const { return isShowUnicodeTextAccent; }
    void writeShowUnicodeTextAccent(bool value) { store(isShowUnicodeTextAccent, value, &RunningDisplayboard::isShowUnicodeTextAccentChanged); }
    bool readUnicodeTextDefaultFont() const { return isUnicodeTextDefaultDisplayboardFont; }
    void writeUnicodeTextDefaultFont(bool value)
    {
        store(isUnicodeTextDefaultDisplayboardFont, value, &RunningDisplayboard::isUnicodeTextDefaultDisplayboardFontChanged);
    }

    static constexpr uint HOLD_COUNTS_PER_SECOND = 100;
    static constexpr qint64 TICKS_PER_MILLISECOND = 50;
    // 10 ms counts; the race parameters hold seconds.
    std::atomic<uint> stopPause{9 * HOLD_COUNTS_PER_SECOND};
    std::atomic<uint> lapPause{9 * HOLD_COUNTS_PER_SECOND};
    std::atomic<uint> pauseScroll{3 * HOLD_COUNTS_PER_SECOND};
    std::atomic<bool> showLap{false};
    std::atomic<bool> isRotatingRankByPage{false};
    std::atomic<bool> spotOnOff{false};
    // In a simple-stopwatch race a result line is followed by the net time
    // of the current stop; no setting switches it on.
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
    // Of group 0: the athlete asked for, and the one on show.
    Guarded<Shown> requested;
    // Non-zero: the stopwatch's running display shows its page again once
    // (codes 513 and 512) and clears it.
    std::atomic<qint64> pendingRestart{0};
    GuardedMap<int, RunningTimeEntry> runningTimes;
    std::atomic<bool> isBibNumberShown{false};
    // The start light writes nothing of its own while the boards are busy;
    // it adds the name under the bib where the layout shows a second line.
    std::atomic<bool> isBusy{false};
    std::atomic<bool> hasSecondNameLine{false};
    // Set when the race closes: no command is queued any more, and clear and
    // reenable do nothing.
    std::atomic<bool> isLocked{false};
    // The selected boards that show a time to beat.
    std::atomic<int> timeToBeatBoardCount{0};
    // Ticks of 10 ms: the software timers of the lanes' running times are
    // armed with it.
    std::atomic<int> refreshCount{0};

signals:
    void serialSpeedChanged();
    void stopPauseChanged();
    void lapPauseChanged();
    void nationVisibleChanged();
    void timeWithoutPointChanged();
    void blockAfterFirstArrivalChanged();
    void showLapOnDisplayboardChanged();
    void showLapRankChanged();
    void tickDelayChanged();
    void maxScrollChanged();
    void pauseScrollChanged();
    void visualizationModeChanged();
    void isRankingTimeInGapChanged();
    void isRotatingRankByPageChanged();
    void spotOnOffChanged();
    void isRunningTimeWithDecimalChanged();
    void netPortChanged();
    void isShowUnicodeTextChanged();
    void isShowUnicodeTextAccentChanged();
    void isUnicodeTextDefaultDisplayboardFontChanged();
    // A command passed the cleared and lock tests and is queued; bib
    // invalid: none.
    void commandPut(int group, int command, QVariant bib, int run, int logicalChannel, int displayMode);
    void bibNumberCleared();
    // A layout or the tick output failed on a command; boardIndex -1: the
    // tick output.
    void layoutFailed(int boardIndex, int layoutId, int code);
    void serviced();
    void requestedAthleteShown();
    void layoutCalled(int slot, int code, int line);

private:
    // Stores value and announces it when it changed.
    template <typename Value, typename Field>
    void store(Field &field, Value value, void (RunningDisplayboard::*changed)())
    {
        if (field.exchange(value) != value)
            emit(this->*changed)();
    }
    // --- runningdisplayboardselection.cpp
    // Calls every active layout with a default command of that code on
    // group 0; each answer to handle. boardIndex -1: each with its own index.
    void askActiveLayouts(int code, int boardIndex, const std::function<void(const QVariant &)> &handle = {});
    bool storeBoardRows(const LayoutIdList &layoutIds, const boost::optional<qint64> &dataBase,
                        const boost::optional<qint64> &dataStep);
    // --- runningdisplayboardreenable.cpp: the running program's state queued again.
    void queueProgramState();
    void queueTwoPassState(int group);
    void queueSwimmingState();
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

    std::atomic<bool> m_rankingRefreshPending{false};
    std::atomic<bool> m_rankingRefreshRunning{false};
    BoardLayoutTable m_layoutTable;
    std::array<DisplayLine, DISPLAY_LINES> m_displayLines;
    // Last: its executors run the layouts of this object.
    BoardCommandGroups m_commandGroups;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
