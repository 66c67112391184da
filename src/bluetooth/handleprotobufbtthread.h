#pragma once
// The worker of the companion application's protobuf link. process returns
// to the thread's event loop; quit reaches quitHandler through that loop,
// which ends the thread by emitting finished. For now it serves nothing: the
// frames, the answers and the event stream come with the Bluetooth link.
//
// Thread rules: constructed on the GUI thread and moved to its own thread;
// quit, suspend and resume may be called from any thread.

#include <QObject>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class HandleProtobufBTThread : public QObject
{
    Q_OBJECT
public:
    explicit HandleProtobufBTThread(QObject *parent = nullptr);

    void suspend() { m_paused = true; }
    void resume() { m_paused = false; }
    bool isSuspended() const { return m_paused; }

signals:
    void quit();
    void finished();

public slots:
    void process();
    void quitHandler();

private:
    std::atomic<bool> m_paused{false};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
