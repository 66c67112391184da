#pragma once
// Stand-in until the displayboard drivers land: the board of the open race as
// far as the cyclic tick and the intake need it, its command groups 0 and 1
// with the lock and condition their executors wait on, the bib it shows, its
// refresh count, and the options that the race parameters set. Nothing is
// queued yet, so both groups are always idle; clear, reenable and putCommand
// only announce themselves.
//
// Thread rules: any thread; a group's condition is waited on and woken with
// its mutex. The options are set while the race parameters are read.

#include "boards/devicedisplayboard.h"
#include "race/guarded.h"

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

    explicit RunningDisplayboard(QObject *parent = nullptr) : DeviceDisplayboard(nullptr, parent) {}

    // Queues a command for the boards of group.
    void putCommand(int group, int command, const boost::optional<int> &bib, int run, int logicalChannel,
                    int displayMode)
    {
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

    void clear(bool refresh, bool keepLast = false) { emit cleared(refresh, keepLast); }
    void reenable(bool refresh, bool resendLastCommand = true) { emit reenabled(refresh, resendLastCommand); }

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
    // Ticks of 10 ms: the software timers of the lanes' running times are
    // armed with it.
    std::atomic<int> refreshCount{0};

signals:
    void cleared(bool refresh, bool keepLast);
    void reenabled(bool refresh, bool resendLastCommand);
    // bib invalid: none.
    void commandPut(int group, int command, QVariant bib, int run, int logicalChannel, int displayMode);

private:
    std::array<CommandGroup, COMMAND_GROUPS> m_commandGroups;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
