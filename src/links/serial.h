#pragma once
// Stand-in until the serial link lands: it does not listen, so no partner is
// ever connected; it holds the output options that the race parameters set
// (the maps are keyed by output port) and the state of the running-time
// output of ports 1 and 2, and the open race it is bound to. What it would
// send (an event, a running time) is only announced.
//
// Thread rules: the running-time outputs may be read and changed from any
// thread (each under its own lock); the announcements are emitted on the
// calling thread.

#include "entities/entityptr.h"
#include "entities/event.h"
#include "race/guarded.h"

#include <QMap>
#include <QTcpServer>

#include <boost/optional.hpp>

#include <array>
#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;

class Serial : public QTcpServer
{
    Q_OBJECT
public:
    // Spelled as QMetaType knows them ("EntityPtr<Event>").
    template <class E>
    using EntityPtr = Entities::EntityPtr<E>;
    using Event = Entities::Event;

    // States of a port's running-time output.
    enum RunningTimeState { ARMED = 1, WAITING_FOR_STOP = 2, RUNNING = 3, STOPPED = 4, ARMED_AGAIN = 6 };
    static constexpr int RUNNING_TIME_PORTS = 2;

    // The running time one port sends: whose start and stop it waits for
    // and the times it took.
    struct RunningTimeOutput
    {
        int state = 0;
        int startBib = 0;
        int stopBib = 0;
        boost::optional<int> startLogicalChannel;
        boost::optional<int> stopLogicalChannel;
        boost::optional<int> startRun;
        boost::optional<int> stopRun;
        boost::optional<qint64> startTime;
        boost::optional<qint64> stopTime;
        boost::optional<qint64> delay;
        bool isRunning = false;
    };

    explicit Serial(QObject *parent = nullptr) : QTcpServer(parent) {}

    void start() {}
    // Null unbinds.
    void setRunningRace(RunningRace *race) { m_runningRace = race; }
    RunningRace *runningRace() const { return m_runningRace; }

    // port 1 or 2.
    Guarded<RunningTimeOutput> &runningTimeOutput(int port) { return m_runningTimeOutputs.at(std::size_t(port - 1)); }

    void serialOutEvent(bool online, bool, const EntityPtr<Event> &event, char reason, int)
    {
        emit eventSent(online, event, reason);
    }
    void startSerialOutDynamic(int port) { emit runningTimeStarted(port); }
    void serialOutDynamicAsync(int port) { emit runningTimeSent(port); }

    bool isTimeOnline = true;
    bool isTotalTimeOnline = true;
    bool isRunTimeOnline = true;
    bool isLapTimeOnline = false;
    bool isSkippedOnline = false;
    bool isSpeedOnline = false;
    boost::optional<uint> runOffline;
    boost::optional<uint> groupOffline;
    bool isTimeOffline = true;
    bool isTotalTimeOffline = true;
    bool isRunTimeOffline = true;
    bool isLapTimeOffline = false;
    bool isNpNaSqOffline = false;
    bool isSkippedOffline = false;
    bool isSpeedOffline = false;
    QMap<int, bool> pcOnlineOn;
    QMap<int, bool> pcOfflineOn;
    QMap<int, int> dataType;
    QMap<int, int> tickType;
    QMap<int, int> speed;
    uint counter = 0;

signals:
    void eventSent(bool online, EntityPtr<Event> event, char reason);
    void runningTimeStarted(int port);
    void runningTimeSent(int port);

private:
    std::array<Guarded<RunningTimeOutput>, RUNNING_TIME_PORTS> m_runningTimeOutputs;
    std::atomic<RunningRace *> m_runningRace{nullptr};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
