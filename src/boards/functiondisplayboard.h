#pragma once
// The second class of the race's displayboard object: the state every board
// layout shares (page maps of the cyclic refresh, last commands, board
// states, name cache, the stored values behind the board properties, the
// race's models) and the services the layouts call before they draw: what a
// command shows for its bib (collectDisplayData), the time and name fields,
// and the look-ups of ranks, tracks, lanes and names.
//
// The model pointers are copied from the open race on each resetModels of
// the application; before the first one they are null and every look-up
// answers empty, so nothing is drawn.
//
// Board texts from outside (names, group names, translations) are passed
// as values, never as formats, and their control characters are blanked:
// no name can split or end a board frame.
//
// Thread rules: resetModels is handled on the object's thread. The layouts
// run on the board groups' executors and on cyclic task threads; page maps,
// board states and the name cache belong to the recursive displayboard
// mutex. The property values are atomics, read and written from any thread.

#include "boards/devicedisplayboard.h"
#include "boards/displayboardcommand.h"
#include "entities/entityptr.h"

#include <QMap>
#include <QMutex>
#include <QString>

#include <boost/optional.hpp>

#include <array>
#include <atomic>
#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace Entities {
class Event;
class Ranking;
}
namespace UI {

class AthletesListModelEx;
class CyclicHandlerEx;
class DisplayboardsListModelEx;
class EventsListModelEx;
class GroupsListModelEx;
class NextTosListModelEx;
class PrgBaseDual;
class PointsListModelEx;
class RankingsListModelEx;
class Serial;
struct Result;

class FunctionDisplayboard : public DeviceDisplayboard
{
    Q_OBJECT
public:
    using EventPtr = Entities::EntityPtr<Entities::Event>;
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

    // Copies the open race's seven list models (the resetModels handler).
    void resetModels();
    // The cyclic scheduler the refresh uses; the application's by default.
    void useCyclicHandler(CyclicHandlerEx *handler) { m_cyclicHandler = handler; }
    CyclicHandlerEx *cyclicHandler() const { return m_cyclicHandler; }
    Serial *serialLink() const;
    // The open race's program kind; RunningRace::NO_PROGRAM without a race.
    int programKind() const;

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
    void showJumpingTimes(Result &result, int code, int bib, int run, int logicalChannel, int penaltyCode,
                          boost::optional<qint64> &time, qint64 *penaltyTime, int *timePrecision,
                          double *extraValue, double *extra2 = nullptr, double *extra3 = nullptr);
    void showWinnerLane(const DisplayboardCommand &command);
    void resetStateBlock();

    // The text as a board shows it: control characters blanked.
    static QString boardText(const QString &text);
    // Character-board line address of a board index and a column.
    static uint lineAddress(int boardIndex, int column) { return (uint(boardIndex) << 8) | uint(column); }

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
    std::atomic<int> netPort{DEFAULT_TCP_PORT};
    std::atomic<bool> isShowLapRank{false};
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

signals:
    void isClearedChanged();
    void isDisplayboardLockedChanged();

protected:
    // The race's models; null before the first resetModels.
    std::atomic<AthletesListModelEx *> m_athletesModel{nullptr};
    std::atomic<EventsListModelEx *> m_eventsModel{nullptr};
    std::atomic<GroupsListModelEx *> m_groupsModel{nullptr};
    std::atomic<RankingsListModelEx *> m_rankingsModel{nullptr};
    std::atomic<PointsListModelEx *> m_pointsModel{nullptr};
    std::atomic<DisplayboardsListModelEx *> m_displayboardsModel{nullptr};
    std::atomic<NextTosListModelEx *> m_nextToModel{nullptr};
    std::atomic<CyclicHandlerEx *> m_cyclicHandler{nullptr};

    // Under m_displayboardMutex.
    std::array<QMap<uint, PageCallback>, BOARD_GROUPS> m_pageMaps;
    QMap<uint, BoardState> m_boardStates;
    QMap<int, QString> m_nameCache;
    mutable QMutex m_displayboardMutex{QMutex::Recursive};

    // Parallel slalom and dual timer: the programs with two lanes.
    static bool isTwoLane(int kind);
    // The race's two-lane program; null in the other programs.
    static PrgBaseDual *twoLaneProgram(const RunningRace *race);
    // Whether the race's running time is shown with one decimal fewer.
    int runningTimeDecimalDrop() const;
    // Whether a serial port sends ticks (ports 1, 2, 3, 5, 4 asked).
    bool anySerialTicks() const;

private:
    void drawName(int boardType, uint x, uint y, uint x2, uint line, uint font, int width, int width2,
                  const QString &name, const QString &second, bool twoFields, QString *output);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
