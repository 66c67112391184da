#pragma once
// Stand-in until the displayboard drivers land: the board of the open race as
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

#include "boards/devicedisplayboard.h"
#include "race/guarded.h"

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

class RunningDisplayboard : public DeviceDisplayboard
{
    Q_OBJECT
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
        : DeviceDisplayboard(race, parent)
    {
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
    void recreateBdispFunctions() { emit boardsSelected(false); }
    void checkSelectedDisplayboards(bool resetSpeed) { emit boardsSelected(resetSpeed); }

    // The running time of the entry now; false without a bib on it.
    bool getRunningTime(int key, qint64 &ticks) const;
    // Group 0 shows the athlete asked for when it differs from the one shown.
    void updateRequestedAthlete();
    // The periodic service of the service worker.
    void periodicService() { emit serviced(); }
    // The groups model calls it after each refresh. The board keeps no
    // current command yet, so it shows no group and does nothing.
    void refreshShownGroup() {}

    uint stopPause = 0;
    uint lapPause = 0;
    bool isNationVisible = false;
    bool stopAfterFirstArrival = false;
    bool showLap = false;
    bool isShowLapRank = false;
    qint64 tickDelay = 0;
    uint maxScrollIndex = 0;
    uint pauseScroll = 0;
    uint visualizationMode = 0;
    bool isRankingTimeInGap = false;
    bool isRotatingRankByPage = false;
    bool isShowUnicodeText = false;
    bool isShowUnicodeTextAccent = false;
    bool isUnicodeTextDefaultDisplayboardFont = false;
    bool isRunningTimeWithDecimal = false;
    int netPort = 0;
    // In a simple-stopwatch race a result line is followed by the net time
    // of the current stop.
    std::atomic<bool> isSerialNetTime{false};

    Guarded<Shown> shown;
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
    void boardsSelected(bool resetSpeed);
    void serviced();
    void requestedAthleteShown();

private:
    std::array<CommandGroup, COMMAND_GROUPS> m_commandGroups;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
