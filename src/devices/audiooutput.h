#pragma once
// One standard tone player: its worker waits on a thread of its own, named
// "AudioOutput thread <Hz> <ms>", from construction to destruction.
//
// Thread rules: made and deleted on the GUI thread (SystemHw's children).
// Deleting it stops the worker with Utils::stopThread, which never deletes a
// thread that still runs.

#include <QObject>

class QMutex;
class QThread;

namespace Wenlo {
namespace Vek3 {
namespace UI {

class AudioOutputThread;

class AudioOutput : public QObject
{
    Q_OBJECT
public:
    AudioOutput(QMutex *toneMutex, int frequencyHz, int durationMs, QObject *parent = nullptr);
    ~AudioOutput() override;

    static QString threadName(int frequencyHz, int durationMs);
    // The worker's thread; null once stopped.
    QThread *workerThread() const;

private:
    AudioOutputThread *m_worker = nullptr;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
