#pragma once
// The first class of the race's displayboard object: the state every board
// layout shares (page maps of the cyclic refresh, last commands, board
// states, name cache, the stored values behind the board properties, the
// race's models) and the services the layouts call before they draw: what a
// command shows for its bib (collectDisplayData), the time and name fields,
// and the look-ups of ranks, tracks, lanes and names. Every frame goes out
// through the board's device writer (device()), a member, not a base.
//
// The layouts read the race through boardData() (BoardDataSource). The model
// pointers are copied from it on each resetModels of the application; before
// the first one they are null and every look-up answers empty, so nothing is
// drawn.
//
// Board texts from outside (names, group names, translations) are passed
// as values, never as formats, and their control characters are blanked:
// no name can split or end a board frame.
//
// Thread rules: resetModels is handled on the object's thread. The layouts
// run on the board groups' executors and on cyclic task threads; page maps,
// board states and the name cache belong to the recursive displayboard
// mutex. The property values are atomics, read and written from any thread.

#include "boards/boardlinkserver.h"
#include "boards/devicedisplayboard.h"
#include "boards/displayboardcommand.h"
#include "boards/displayboardlayout.h"
#include "entities/entityptr.h"

#include <QMap>
#include <QMutex>
#include <QString>

#include <boost/optional.hpp>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace Wenlo {
namespace Vek3 {
namespace Entities {
class Event;
class Ranking;
}
namespace UI {

class BoardProgram;
class CyclicHandlerEx;
class GroupsListModelEx;
class NextTosListModelEx;
class OtherMakerLines;
class PointsListModelEx;
class Serial;
class TimerSoftware;
class TwoLanes;
struct Result;

class FunctionDisplayboard : public QObject
{
    Q_OBJECT
    // The frame writer, for pages that hear its echo and emulator picture.
    Q_PROPERTY(QObject *device READ deviceObject CONSTANT)

    // Declared first: it outlives every other member, as the layouts that
    // draw through it do.
    DeviceDisplayboard m_device;

public:
    // The two lanes of the race's program, which the hold keeps alive;
    // empty in the other programs.
    static std::shared_ptr<TwoLanes> twoLaneProgram(const BoardDataSource *race);
    // Parallel slalom and dual timer: the programs with two lanes.
    static bool isTwoLane(int kind);

    using EventPtr = Entities::EntityPtr<Entities::Event>;
    using RankingPtr = Entities::EntityPtr<Entities::Ranking>;
    // A board's running-time page; called with the board index.
    using PageCallback = std::function<void(uint)>;

    static constexpr int BOARD_GROUPS = 2;
    // The board-state entry of the serial running-time output.
    static constexpr uint SERIAL_BOARD = 16;
    // The placeholder bib of the two-lane programs: nothing is shown for it.
    static constexpr int TWO_LANE_PLACEHOLDER_BIB = 64999;
    static constexpr int DEFAULT_VISUALIZATION_MODE = 8192;
    static constexpr int DEFAULT_TIME_FLAGS = 2304;
    static constexpr int SWIMMING_LANES = 10;
    // Set on a show-jumping start of an eliminated rider.
    static constexpr qint64 ELIMINATED_FLAG = 0x80000000LL;

    // What a board shows while its running time is refreshed.
    struct BoardState
    {
        int bib = 0;
        // The instant the running time counts from.
        boost::optional<qint64> reference;
        // Added for totals.
        boost::optional<qint64> base;
        EventPtr event;
        int run = 0;
        int displayMode = 0;
        int boardType = 0;
        int boardGroup = 0;
    };

    explicit FunctionDisplayboard(RunningRace *race, QObject *parent = nullptr);
    ~FunctionDisplayboard() override;

    // Every frame the board sends, and its echo, go through the device.
    DeviceDisplayboard &device() { return m_device; }
    const DeviceDisplayboard &device() const { return m_device; }
    QObject *deviceObject() { return &m_device; }
    RunningRace *runningRace() const { return m_device.runningRace(); }
    // What the layouts read of the race; null for a board without a race
    // until it is given one.
    BoardDataSource *boardData() const { return m_device.boardData(); }

    // Copies the data source's seven list models (the resetModels handler).
    void resetModels();
    // Replaces the race as what the layouts read (a test's table), its
    // models included; call it while no layout runs.
    void useBoardData(std::unique_ptr<BoardDataSource> data);
    // The cyclic scheduler the refresh uses; the application's by default.
    void useCyclicHandler(CyclicHandlerEx *handler) { m_cyclicHandler = handler; }
    CyclicHandlerEx *cyclicHandler() const { return m_cyclicHandler; }
    // The software timers the layouts arm and poll (display holds, the two
    // tracks' queues), by the application's numbering: the application's
    // unless a caller gives others, so a layout draws without an
    // application. Give them while no layout runs.
    void useSoftwareTimers(std::vector<TimerSoftware *> timers) { m_softwareTimers = std::move(timers); }
    // Null for a number the board has no timer of.
    TimerSoftware *softwareTimer(int index) const;
    // The group's next queued command is not held back any longer.
    void endDisplayHold(int group);
    // The data source while it has events and the models were copied;
    // null otherwise: the layouts then look no event up.
    BoardDataSource *eventSource() const { return m_hasEvents ? boardData() : nullptr; }
    GroupsListModelEx *groupsModel() const { return m_groupsModel; }
    // The data source while it has rankings and the models were copied;
    // null otherwise: the layouts then look no ranking up.
    BoardDataSource *rankingSource() const { return m_hasRankings ? boardData() : nullptr; }
    NextTosListModelEx *nextToModel() const { return m_nextToModel; }
    Serial *serialLink() const;
    // The open race's program kind; RunningRace::NO_PROGRAM without a race.
    int programKind() const;
    // What the boards ask of that program.
    const BoardProgram &boardProgram() const;

    Q_INVOKABLE void refreshEthernetConnections() {}

    // --- what a command shows (functiondisplayboard.cpp)
    void collectDisplayData(const DisplayboardCommand &command, boost::optional<qint64> &timeToShow, int boardType,
                            const boost::optional<int> *boardIndex, int column, boost::optional<int> timeFlags,
                            Result &result, qint64 *penaltyTime, int *timePrecision, double *extraValue);
    void showBibTime(const DisplayboardCommand &command, boost::optional<qint64> &timeToShow,
                     const boost::optional<int> *boardIndex, qint64 *penaltyTime, int *timePrecision,
                     double *extraValue);
    bool isRankShown(uint position, const boost::optional<int> *group);
    int currentProgramValue(const boost::optional<int> &first, const boost::optional<int> &second) const;
    int currentProgramValueOf(const boost::optional<int> *first, const boost::optional<int> *second) const;
    bool findBibEvent(DisplayboardCommand &command);
    boost::optional<int> currentLaneOf(const DisplayboardCommand &command) const;
    boost::optional<int> laneOfBib(const boost::optional<int> &bib, int run) const;
    int fitNameText(const QString &name, QString *out, int *width, int boardType, int font, bool isForerunner) const;
    // A name field in two parts, each fitted to width at the text size (1 or
    // 2 small lines high); a forerunner's surname part is "Forerunner" and
    // its name part empty.
    void splitName(QString &surname, QString &name, int width, int boardType, int size, bool isForerunner) const;
    // Ends the cyclic refresh of group: once it returns, no page of the
    // group is drawn.
    void clearPages(int group);

    // --- time and name fields, look-ups (displayboardfields.cpp)
    void writeTimeField(uint address, const boost::optional<qint64> &time, const boost::optional<uint> &widthCode,
                        int kind, char sign, const boost::optional<bool> &onlySeconds = boost::none,
                        const boost::optional<uint> &flags = boost::none, bool centre = false);
    void writeRunningTimeField(uint address, const boost::optional<qint64> &time,
                               const boost::optional<uint> &widthCode, int kind, char sign,
                               const boost::optional<bool> &onlySeconds = boost::none);
    void drawTimeGraphic(int boardType, uint x, uint y, uint operation, int kind, uint font, int width,
                         const boost::optional<qint64> &time, char sign,
                         const boost::optional<bool> &onlySeconds = boost::none);
    void drawTimeField(int boardType, uint x, uint y, uint operation, int kind, uint font, int width,
                       const boost::optional<qint64> &time, char sign,
                       const boost::optional<bool> &onlySeconds = boost::none);
    void drawRunningTimeGraphic(int boardType, uint x, uint y, uint operation, int kind, uint font, int width,
                                const boost::optional<qint64> &time, char sign,
                                const boost::optional<bool> &onlySeconds = boost::none);
    void drawRunningTimeField(int boardType, uint x, uint y, uint operation, int kind, uint font, int width,
                              const boost::optional<qint64> &time, char sign,
                              const boost::optional<bool> &onlySeconds = boost::none);
    static char signOf(qint64 value);
    void athleteNameText(int displayMode, const boost::optional<int> &bib, int value, int rowKey, uint font,
                         int boardType, uint x, uint y, uint x2, int width, int width2, bool clear, int clearWidth,
                         uint operation, QString *output, bool groupName);
    // The bib's ranking row (when no lap is given) or its rank in the lap;
    // *reportsLap tells that the answer is a lap, not a rank.
    int resolveLapAndNames(int run, int lap, int startGroup, const boost::optional<int> &bib,
                           const boost::optional<int> &givenLap, bool *reportsLap,
                           Entities::EntityPtr<Entities::Ranking> *rankingRow);
    // The number shown beside a time: a rank (*kind 0) or a lap number
    // (*kind 1; a lap above 61440 gives 0), and the bib's ranking rows asked
    // for: its own, the leader (its own when it leads), the row ahead and
    // the row after. The rows stay empty for a lap number or when no
    // ranking applies.
    int resolveRankAndRows(const boost::optional<int> &bib, int logicalChannel, int run,
                           const boost::optional<uint> &startGroup, int *kind, RankingPtr *own, RankingPtr *leader,
                           RankingPtr *ahead, RankingPtr *after);
    void showJumpingTimes(Result &result, int code, int bib, int run, int logicalChannel, int penaltyCode,
                          boost::optional<qint64> &time, qint64 *penaltyTime, int *timePrecision,
                          double *extraValue, double *extra2 = nullptr, double *extra3 = nullptr);
    void showWinnerLane(const DisplayboardCommand &command);
    void resetStateBlock();

    // The text as a board shows it: control characters blanked.
    static QString boardText(const QString &text);
    // Character-board line address of a board index and a column.
    static uint lineAddress(int boardIndex, int column) { return (uint(boardIndex) << 8) | uint(column); }

    // The lines of other makers' boards and of the start clock.
    OtherMakerLines &otherMakerLines() { return *m_otherMakerLines; }
    // A translated board format whose conversions match its source, else
    // the source; context, source and disambiguation are the translation's.
    static QByteArray boardFormat(const char *context, const char *source, const char *disambiguation = nullptr);

    // --- row builders (boardrows.cpp)
    void drawRankLaneHeader(const boost::optional<int> &bib, int logicalChannel, int run, const boost::optional<int> *group,
                            int boardIndex, int column, int rankValue, bool labels, bool withDetails);
    bool drawRankColumn(int boardType, int position, int boardIndex, int columns, const boost::optional<int> &group,
                        int row, uint operation, int rankLimit);
    bool drawRankingRow(int boardType, int position, int boardIndex, int columns, const boost::optional<int> &group,
                        int row, uint operation, int rankLimit);
    bool drawRankedEntry(int position, int boardIndex, int columns, const boost::optional<int> &group);
    bool drawRankBandRow(bool threeRows, int boardType, int position, int boardIndex, int columns,
                         const boost::optional<int> &group, int row, uint operation, int rankLimit);
    bool drawLaneColumn(DisplayboardCommand command, int position, int boardIndex, int row, bool withName,
                        uint operation, int rankLimit);
    bool drawLaneColumnShort(DisplayboardCommand command, int position, int boardIndex, int row, bool withName,
                             uint operation, int rankLimit);
    bool drawRankingLine(int displayMode, int position, int line, const boost::optional<int> &group, int mode);
    void writeRunningTime(int boardIndex, int boardType, int columns, qint64 time, int kind, char sign, bool running);
    void drawLapCounter(int boardType, int boardIndex, const boost::optional<qint64> &time, uint lap, int precision,
                        char sign, bool fill, char mark);
    static QString sampleTime(int width, int precision, bool numeric);
    void clearRowShort(int boardIndex);
    void clearRowLong(int boardIndex);
    void clearRowWide(int boardIndex);
    void clearRowByType(int boardIndex, int boardType, int columns);
    void invalidateRowNames(int boardIndex, bool first, bool second, bool third);

    // --- rank, lap and lane tables (boardtables.cpp)
    void drawLapsBehind(int boardType, const boost::optional<int> &bib, int run, int line, int layoutArgument, int row,
                        int rank, const boost::optional<qint64> &time, int lapsBehind, qint64 penalty,
                        int penaltyPrecision, bool timeOnly, uint operation, char sign);
    void drawLapsBehindShort(const boost::optional<int> &bib, int run, int line, int layoutArgument, int row, int rank,
                             const boost::optional<qint64> &time, int lapsBehind, qint64 penalty,
                             int penaltyPrecision, bool timeOnly, char sign, int labelValue);
    void drawLapsBehindColumn(int boardType, const boost::optional<int> &bib, int run, int line, int layoutArgument,
                              int row, int rank, const boost::optional<qint64> &time, int lapsBehind, qint64 penalty,
                              int penaltyPrecision, bool timeOnly, uint operation, char sign);
    void drawRankRowWide(int boardType, const boost::optional<int> &bib, int run, int line, int rank,
                         const boost::optional<qint64> &time, int lapsBehind, bool timeOnly, uint operation);
    void drawRankLines(int line, int row, const Entities::EntityPtr<Entities::Ranking> &ranking, int boardType,
                       int layout, const Entities::EntityPtr<Entities::Ranking> &reference, uint operation);
    void drawRankLinesPaged(int line, int row, const Entities::EntityPtr<Entities::Ranking> &ranking, int boardType,
                            int layout, const Entities::EntityPtr<Entities::Ranking> &reference, uint operation);
    void drawRankEntryBlank(int line, int row, const Entities::EntityPtr<Entities::Ranking> &entry, int boardType,
                            int layout, uint operation);
    void drawRankLaneNumberHeader(int line, const Entities::EntityPtr<Entities::Ranking> &row,
                                  const Entities::EntityPtr<Entities::Ranking> &reference, bool lapRow, int lap,
                                  uint operation);
    void drawRankLaneNumberTable(int line, const Entities::EntityPtr<Entities::Ranking> &row,
                                 const Entities::EntityPtr<Entities::Ranking> &reference, bool lapRow, int lap,
                                 uint operation);
    void drawTwoLaneResult(int line, const boost::optional<qint64> &redTime, const boost::optional<qint64> &blueTime);
    // --- rank, number and gap cells of the graphic ranking entries (rankgapcells.cpp)
    // The rank cell at x 0, font 2: R and the rank, L and a lap number, or
    // R and blanks; labels translated in context. The two-track halves put
    // it at x.
    void drawRankCell(int boardType, uint y, uint mode, int kind, int number, const char *context, uint x = 0);
    // The number cell at x 40, font 2: the label and the value, or the
    // label and blanks.
    void drawNumberCell(int boardType, uint y, uint mode, const QString &label, const boost::optional<int> &value);
    // N and the bib, or in swimming L and its lane in the run.
    void drawBibOrLaneCell(int boardType, uint y, uint mode, const boost::optional<int> &bib, int run,
                           const char *context);
    // The upper line of the wide ranking entry: rank or lap, number or
    // lane, and for a rank its gap at x 100.
    void drawRankNumberGapCells(int boardType, const boost::optional<int> &bib, int run, uint boardIndex, int kind,
                                int number, const RankingPtr &own, const RankingPtr &leader, const RankingPtr &toBeat,
                                uint mode);
    // The left half's upper line of the narrow ranking entry: rank or lap,
    // then the gap of a ranked athlete behind the leader, else the number
    // or lane.
    void drawRankLaneNumberTable(int boardType, const boost::optional<int> &bib, int run, uint boardIndex, int kind,
                                 int number, const RankingPtr &own, const RankingPtr &leader,
                                 const RankingPtr &toBeat, uint mode);
    // The own row's net time behind the leader's, or for the leader behind
    // the row to beat; none without a row to compare with.
    boost::optional<qint64> rankingGap(const RankingPtr &own, const RankingPtr &leader,
                                       const RankingPtr &toBeat) const;

    // --- two-lane and ALGE tables (boardtwolanetables.cpp)
    void drawTwoLaneTimes(DisplayboardCommand command, int line);
    void drawTrackRecords(const DisplayboardCommand &command, bool shortFlag);
    // Line 1 the gap, line 2 the running time, line 3 the second gap.
    void drawGapRunningGap(const boost::optional<int> &bib, const boost::optional<qint64> &gap, qint64 runningTime,
                           const boost::optional<qint64> &secondGap);
    // The two-lane comparison: the race's state value is set and the
    // program's state flag is clear or its value set.
    bool twoLaneCompares() const;
    // The laps-behind text of a row; character boards lead with a blank.
    static QString lapsBehindText(int lapsBehind, bool characterBoard);
    // Whether the race counts laps, so laps behind replace the time.
    bool countsLaps() const;
    // Whether a show-jumping race's run carries the penalty column.
    bool hasPenaltyColumn(int run) const;

    // --- static graphic layouts (staticlayouts.cpp): layout functions with
    // the fixed parameters of their board-table entry.
    QVariant drawStaticTwoRows(const DisplayboardCommand &command, uint boardIndex, int firstPosition, int columns,
                               int rankLimit, bool byPosition);
    QVariant drawStaticThreeRows(const DisplayboardCommand &command, uint boardIndex, int firstPosition, int columns,
                                 int rankLimit, bool byPosition);
    QVariant staticStartListLayout(const DisplayboardCommand &command, uint boardIndex, int firstRow);
    // The wrapped layout drawn on the LED boards (types 13 and 15).
    static QVariant ledVCrandWrapper(DisplayboardCommand command, uint boardIndex,
                                     const DisplayboardLayoutFunction &layout);
    static QVariant ledVNixWrapper(DisplayboardCommand command, uint boardIndex,
                                   const DisplayboardLayoutFunction &layout);
    // What the layouts asked for their size (code 46): the sum of their
    // widths and the highest height.
    std::atomic<int> layoutWidth{0};
    std::atomic<int> layoutHeight{0};
    // Code 46: adds to the total and raises the maximum to at least maximum.
    void registerHeight(int added, int maximum);

    // --- values behind the board properties
    std::atomic<bool> isRankingTimeInGap{false};
    std::atomic<bool> isCleared{false};
    std::atomic<bool> isQueueLocked{false};
    std::atomic<uint> visualizationMode{DEFAULT_VISUALIZATION_MODE};
    // The highest ranking position a ranking row may show; 0: no limit.
    std::atomic<uint> maxScrollIndex{0};
    std::atomic<bool> isNationVisible{false};
    std::atomic<bool> isShowUnicodeText{false};
    std::atomic<bool> isShowUnicodeTextAccent{false};
    std::atomic<bool> isUnicodeTextDefaultDisplayboardFont{false};
    std::atomic<bool> isRunningTimeWithDecimal{false};
    std::atomic<int> netPort{BoardLinkServer::DEFAULT_TCP_PORT};
    std::atomic<bool> isShowLapRank{false};
    // The running times stop at the first arrival.
    std::atomic<bool> stopAfterFirstArrival{false};
    static constexpr qint64 DEFAULT_TICK_DELAY = 5000;
    // Lag of every running time shown, in ticks.
    std::atomic<qint64> tickDelay{DEFAULT_TICK_DELAY};
    // The per-group drawing state of the layouts; resetStateBlock zeroes the
    // first nine.
    static constexpr int GROUP_STATE_VALUES = 11;
    std::array<std::atomic<int>, GROUP_STATE_VALUES> groupState{};

    // Guards the page maps, the board states and the name cache.
    QMutex &displayboardMutex() const { return m_displayboardMutex; }
    // Under displayboardMutex.
    BoardState boardState(uint boardIndex) const;
    bool hasPage(int group, uint boardIndex) const;
    // The last command each group showed.
    std::array<DisplayboardCommand, BOARD_GROUPS> lastCommands;

    // Side effects that never reach the wire, for a recorder to watch. Kept
    // out of the meta-object, whose signals peers and pages rely on. Set
    // them while no layout runs; they are called on the drawing thread.
    struct SideEffectObserver
    {
        // clearPages ended the refresh of group.
        std::function<void(int group)> pagesCleared;
        // startRunningTimeTask filed a page for the board in group,
        // refreshed by taskId.
        std::function<void(int group, int taskId, uint boardIndex)> runningTimeTaskStarted;
    };
    void setSideEffectObserver(SideEffectObserver observer) { m_sideEffects = std::move(observer); }

signals:
    void isClearedChanged();
    void isDisplayboardLockedChanged();

protected:
    // It files the running-time pages and board states below.
    friend class RunningTimeRefresh;

    SideEffectObserver m_sideEffects;
    // The race's models; null before the first resetModels.
    std::atomic<bool> m_hasEvents{false};
    std::atomic<GroupsListModelEx *> m_groupsModel{nullptr};
    std::atomic<bool> m_hasRankings{false};
    std::atomic<PointsListModelEx *> m_pointsModel{nullptr};
    std::atomic<NextTosListModelEx *> m_nextToModel{nullptr};
    std::atomic<CyclicHandlerEx *> m_cyclicHandler{nullptr};
    // Set before the board runs, then only read.
    std::vector<TimerSoftware *> m_softwareTimers;
    const std::unique_ptr<OtherMakerLines> m_otherMakerLines;

    // Under m_displayboardMutex.
    std::array<QMap<uint, PageCallback>, BOARD_GROUPS> m_pageMaps;
    QMap<uint, BoardState> m_boardStates;
    QMap<int, QString> m_nameCache;
    mutable QMutex m_displayboardMutex{QMutex::Recursive};

    // Whether the race's running time is shown with one decimal fewer.
    int runningTimeDecimalDrop() const;
    // Whether a serial port sends ticks (ports 1, 2, 3, 5, 4 asked).
    bool anySerialTicks() const;

private:
    void copyModels();
    void drawName(int boardType, uint x, uint y, uint x2, uint line, uint font, int width, int width2,
                  const QString &name, const QString &second, bool twoFields, QString *output);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
