#pragma once
// The worker of one standard tone player: it waits from its start to its
// stop. The device plays its pre-built tones through these; this build plays
// every tone through SystemHw::setSound and the players only wait.
//
// Thread rules: process runs on the player's own thread; quitHandler is
// connected directly to quit and runs on the emitting thread. The flags are
// guarded by the worker's own mutex; the shared tone mutex is only held.

#include <QMutex>
#include <QObject>
#include <QWaitCondition>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class AudioOutputThread : public QObject
{
    Q_OBJECT
public:
    AudioOutputThread(QMutex *toneMutex, int durationMs, int frequencyHz);

    int frequencyHz() const { return m_frequencyHz; }
    int durationMs() const { return m_durationMs; }

signals:
    void quit();
    void finished();

public slots:
    void process();
    void quitHandler();

private:
    QMutex *const m_toneMutex;
    const int m_durationMs;
    const int m_frequencyHz;
    QMutex m_mutex;
    QWaitCondition m_condition;
    // Changed under m_mutex; atomic as well, since the wait condition
    // relocks the mutex out of the thread sanitizer's sight.
    std::atomic<bool> m_idle{true};
    std::atomic<bool> m_waiting{false};
    std::atomic<bool> m_quit{false};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
