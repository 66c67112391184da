#pragma once
// The frame the dual-timer and parallel-slalom workers share: the program
// queue's number and codes, the loop's gate and quit, the key entry, the
// open race's models and outputs the worker reads, and the connections it
// cuts when it goes.
//
// Thread rules: quitHandler and eventReceived run on the emitting thread
// (direct connections): they set the gate's flags, end a key entry, quit
// the worker's own thread and post to the queue. The race's models and
// outputs are set at construction (bindRace) and not changed after.

#include "app/workergate.h"

#include <QList>
#include <QMetaObject>
#include <QObject>

#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class CyclicHandlerEx;
class EventsListModelEx;
class KeyControl;
class Printer;
class RankingsListModelEx;
class RunningDisplayboard;
class RunningRace;
class Serial;

class TwoLaneWorker : public QObject
{
    Q_OBJECT
public:
    // The bib of a track without one.
    static constexpr int NO_BIB = 64999;
    // The program worker's queue and its codes.
    static constexpr int QUEUE = 3;
    static constexpr int TAKE_EVENT = 11;
    static constexpr int WAKE = -1;
    static constexpr int RESET_RUN = 12;
    static constexpr int RELOAD = 13;
    static constexpr int ANNULLED = 17;

    ~TwoLaneWorker() override;

    bool quitRequested() const { return m_gate.isQuitRequested(); }
    KeyControl &keyControl() { return *m_keyControl; }

signals:
    void quit();
    void finished();

public slots:
    // Ends the loop: the gate lets go, a key entry ends without a value, a
    // box the worker waits on (in an event loop of its thread) ends as
    // dismissed once that thread quits, and so does any it would open next.
    // A worker never moved to a thread of its own leaves the GUI thread alone.
    void quitHandler();
    // A timing input came: the loop takes it (TAKE_EVENT).
    void eventReceived();

protected:
    // Made with its gate closed (suspended).
    explicit TwoLaneWorker(QObject *parent);

    // The race's models and outputs and the application's (null: none).
    void bindRace(RunningRace *race);
    // Hooks up the application's timing inputs and quit (direct).
    void connectInputsAndQuit();
    // Cuts every connection kept in m_connections.
    void disconnectAll();
    // The gate closes and a loop waiting for a message sees it.
    void suspendLoop();

    RunningRace *m_race = nullptr;
    EventsListModelEx *m_eventsModel = nullptr;
    RunningDisplayboard *m_displayboard = nullptr;
    Serial *m_serial = nullptr;
    Printer *m_printer = nullptr;
    CyclicHandlerEx *m_cyclicHandler = nullptr;
    RankingsListModelEx *m_rankingsModel = nullptr;
    QList<QMetaObject::Connection> m_connections;
    WorkerGate m_gate;
    std::unique_ptr<KeyControl> m_keyControl;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
