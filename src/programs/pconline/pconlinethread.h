#pragma once
// The PC-online worker ("PcOnlineThread"): the frame its passage loop runs
// in. It starts paused; pause, resume and quit act on its gate; each pass
// runs the thread's queued slots, waits while paused, then waits at most
// 50 ms for a message of queue 3, which it takes. It keeps the current bib,
// which it stores as "CurrentBibNumber", and the rows it was asked to
// reprint.
//
// Thread rules: constructed on the GUI thread and moved to its own thread,
// where process runs the loop. quitHandler and eventReceived run on the
// emitting thread (direct connections) and only set flags, wake and post.
// pause, resume, saveCurrentBib and the reprint may be called from any
// thread; the current bib and the reprinted rows are guarded by mutex.

#include "app/loopworker.h"

#include <QList>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>

#include <boost/optional.hpp>

#include <atomic>
#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class KeyControl;
class PrgPcOnline;

class PcOnlineThread : public LoopWorker
{
    Q_OBJECT
public:
    static constexpr int QUEUE = 3;
    static constexpr unsigned long MESSAGE_WAIT_MS = 50;

    // Paused, without a current bib. Either may be null (a test's worker).
    explicit PcOnlineThread(PrgPcOnline *program = nullptr, QObject *form = nullptr);
    ~PcOnlineThread() override;

    // The loop holds at the top of its next pass; posts -1 so that a loop
    // waiting for a message sees it at once.
    void pause();
    void resume() { LoopWorker::resume(); }
    bool isPaused() const { return isSuspended(); }
    // The loop sleeps in its pause.
    bool isWaiting() const { return m_isWaiting; }

    KeyControl &keyControl() { return *m_keyControl; }
    // An operator entry of the key control is open.
    bool isKeyEntryWaiting() const;

    boost::optional<quint32> currentBib() const;
    void setCurrentBib(const boost::optional<quint32> &bib);
    // "CurrentBibNumber" of the race: the bib's decimal text, empty for none.
    void saveCurrentBib();

    QList<qint64> reprintedRows() const;

    PrgPcOnline *program() const { return m_program; }
    QObject *form() const { return m_form.data(); }

signals:
    void timeChanged(const QString &text);
    void timeWithTimerChanged(const QString &text);
    void bibNumberChanged(const QString &text);
    void runChanged(const QString &text);
    void logicalChannelChanged(uint logicalChannel);

public slots:
    // Queue 3 learns that an input waits (code 11).
    void eventReceived();
    void onReprintVintageCarPassage(qint64 rowIndex);

protected:
    void runLoop() override;
    void wakeLoop() override;

private:
    void runPass();

    PrgPcOnline *m_program;
    QPointer<QObject> m_form;
    std::unique_ptr<KeyControl> m_keyControl;
    QList<QMetaObject::Connection> m_connections;
    std::atomic<bool> m_isWaiting{false};
    mutable QMutex mutex;
    boost::optional<quint32> m_currentBib;
    QList<qint64> m_reprintedRows;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
