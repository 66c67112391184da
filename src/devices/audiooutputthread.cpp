/*
 * Keeps a worker waiting in process() until quitHandler() sets the quit flag and wakes it, with
 * m_mutex guarding the flags they share.
 */
#include "devices/audiooutputthread.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

AudioOutputThread::AudioOutputThread(QMutex *toneMutex, int durationMs, int frequencyHz)
    : m_toneMutex(toneMutex)
    , m_durationMs(durationMs)
    , m_frequencyHz(frequencyHz)
{
    Q_UNUSED(m_toneMutex)
}

void AudioOutputThread::process()
{
    for (;;) {
        QMutexLocker locker(&m_mutex);
        if (m_quit)
            break;
        if (m_idle) {
            m_waiting = true;
            // The wait releases the mutex while asleep, which lets quitHandler() take it.
            m_condition.wait(&m_mutex);
            m_waiting = false;
            if (m_quit)
                break;
        }
        m_idle = true;
    }
    // The locker went with the loop, so this is emitted with the mutex free.
    emit finished();
}

void AudioOutputThread::quitHandler()
{
    QMutexLocker locker(&m_mutex);
    m_quit = true;
    m_idle = false;
    m_condition.wakeAll();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
