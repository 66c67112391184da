#pragma once
// The periodic services on the "Service thread": every 500 ms a pass runs the
// weather station's update and, while a race is open, the running
// displayboard's request and service, the automatic start of the next
// athlete of the starting list at the planned time, and the modem's step.
//
// The loop can be suspended: a suspend takes effect at the start of the next
// pass (the pass under way finishes), and resume wakes a paused loop at
// once. A pass holds a counted reference to the open race, not to the
// race's objects: whoever deletes those suspends the loop first and waits
// until no pass is under way.
//
// Thread rules: suspend, resume, the state readers and quit from any thread;
// quit is connected directly and ends a wait at once. pass runs on the
// worker's thread (or a test's), and needs no lock of its own.

#include "entities/entityptr.h"

#include <QMutex>
#include <QObject>
#include <QVariant>
#include <QWaitCondition>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace Entities {
class StartingList;
} // namespace Entities
namespace UI {

class RunningRace;

class ServiceThread : public QObject
{
    Q_OBJECT
public:
    static constexpr unsigned long PASS_MS = 500;
    // Flags of an automatic start (AUTO_FLAG | START_BIT_FLAG) and of the
    // events that do not count as a start already there.
    static constexpr qint64 AUTO_START_FLAGS = 2049;
    static constexpr qint64 NOT_A_START_FLAGS = 4751408;
    static constexpr int AUTO_START_PHYSICAL_CHANNEL = 9;

    explicit ServiceThread(QObject *parent = nullptr);

    void suspend();
    void resume();
    bool isSuspended() const;
    // The loop sleeps because it is paused.
    bool isWaiting() const;
    // A pass is running now.
    bool isPassUnderWay() const;
    // After suspend: waits until no pass is under way (the worker wakes the
    // waiter when its pass ends); false after timeoutMs or on quit.
    bool waitUntilIdle(unsigned long timeoutMs);

    // One pass of the services.
    void pass();

signals:
    void quit();
    void finished();

public slots:
    void process();
    void quitHandler();

private:
    // The next athlete of the starting list, stored as started once the
    // planned start has come.
    void startDueAthlete(RunningRace &race);

    mutable QMutex m_mutex;
    QWaitCondition m_condition;
    QWaitCondition m_idle;
    bool m_paused = false;
    bool m_waiting = false;
    bool m_passUnderWay = false;
    std::atomic<bool> m_quit{false};
    // The due entry without bib or run last reported (worker thread).
    Entities::EntityPtr<Entities::StartingList> m_reportedEntry;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
