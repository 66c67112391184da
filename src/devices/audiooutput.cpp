#include "devices/audiooutput.h"

#include "app/utils.h"
#include "devices/audiooutputthread.h"

#include <QThread>

namespace Wenlo {
namespace Vek3 {
namespace UI {

AudioOutput::AudioOutput(QMutex *toneMutex, int frequencyHz, int durationMs, QObject *parent)
    : QObject(parent)
{
    m_worker = Utils::createWorker<AudioOutputThread>(threadName(frequencyHz, durationMs), toneMutex, durationMs,
                                                       frequencyHz);
    connect(m_worker, &AudioOutputThread::quit, m_worker, &AudioOutputThread::quitHandler, Qt::DirectConnection);
    m_worker->thread()->start(QThread::InheritPriority);
}

AudioOutput::~AudioOutput()
{
    // A player ends at the first ask and goes without a word in the log. One
    // that does not is stopped as every worker is: a thread that outlives
    // that wait is reported there and keeps its worker, since deleting
    // either while it runs would end the process.
    emit m_worker->quit();
    m_worker->thread()->wait(Utils::STOP_THREAD_WAIT_MS);
    Utils::stopThread(&m_worker, true);
}

QThread *AudioOutput::workerThread() const
{
    return m_worker ? m_worker->thread() : nullptr;
}

QString AudioOutput::threadName(int frequencyHz, int durationMs)
{
    return QStringLiteral("AudioOutput thread %1 %2").arg(frequencyHz).arg(durationMs);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
