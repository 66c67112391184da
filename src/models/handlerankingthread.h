#pragma once
// The ranking worker of one rankings model, on the "HandleRanking thread".
// It takes ranking requests from its mailbox and runs each on a fresh
// RankingThread ("Ranking thread"); a request that arrives while a ranking
// runs stops that ranking first, so requests coalesce and each starts exactly
// one run. For the real-time list it sets the list's run and display mode
// before each run.
//
// Thread rules: requestRanking from any thread, never waits. quit is
// connected directly, so quitHandler runs on the emitting thread (the GUI
// thread when the model closes). The worker mutex guards the current run and
// its connections only while they are taken or replaced: a run is stopped
// outside it, since stopping processes events.

#include "app/messagequeue.h"

#include <QList>
#include <QMetaObject>
#include <QMutex>
#include <QObject>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RankingThread;
class RankingsListModelEx;
class RunningRace;

class HandleRankingThread : public QObject
{
    Q_OBJECT
public:
    static constexpr unsigned long TAKE_SLICE_MS = 50;

    HandleRankingThread(RunningRace *race, RankingsListModelEx *model, QObject *parent = nullptr);
    ~HandleRankingThread() override;

    // Asks for one ranking run; refreshFirst reloads the athletes first.
    void requestRanking(bool refreshFirst);
    // The runs that handed over a ranking so far; any thread.
    quint64 rankingsCreated() const;

signals:
    void quit();
    void finished();
    void rankingThreadFinished();

public slots:
    void process();
    void quitHandler();
    // Stops and forgets the run (finished or not), then emits
    // rankingThreadFinished.
    void onRankingThreadFinished();
    // A run handed over its ranking (it was not stopped first).
    void onRankingCreated();

private:
    // The current run, taken out under the worker mutex; null when none.
    RankingThread *takeRun();
    static void stopRun(RankingThread *run);
    // The real-time list's run and display mode for the next run.
    void prepareModel();
    // A new run for the request; under the worker mutex.
    void startRun(bool refreshFirst);

    std::atomic<bool> m_quit{false};
    std::atomic<quint64> m_rankingsCreated{0};
    RunningRace *const m_race;
    RankingsListModelEx *const m_model;
    RankingThread *m_worker = nullptr;
    QList<QMetaObject::Connection> m_connections;
    MessageQueue m_mailbox;
    QMutex m_workerMutex;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
