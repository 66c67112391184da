#pragma once
// Keeps a TCP server accepting after an accept failed. When the system has no
// descriptor left for a new connection (EMFILE, ENFILE), or a connection went
// before it was taken, QTcpServer pauses accepting for good and emits
// acceptError. This logs the failure once, until a connection is accepted
// again, and RESUME_DELAY_MS later, when descriptors may have been freed,
// lets the server accept again on the same listening socket: the connections
// waiting in the system's queue meanwhile are taken then.
//
// Qt's socket engine keeps the first error it met and reports it for every
// later failed accept, the normal end of each queue of connections included:
// resumed as it is, the server would pause after every connection. So the
// server resumes on a fresh engine over a duplicate of its listening socket.
//
// Thread rules: the server's child, on the server's thread.

#include <QObject>
#include <QTimer>

class QTcpServer;

namespace Wenlo {
namespace Vek3 {
namespace UI {

class AcceptErrorRecovery : public QObject
{
    Q_OBJECT
public:
    static constexpr int RESUME_DELAY_MS = 1000;

    // lineName for the log: "The serial link".
    AcceptErrorRecovery(QTcpServer *server, const char *lineName);

private:
    void onAcceptError();
    void resume();

    QTcpServer *const m_server;
    const char *const m_lineName;
    QTimer m_resume{this};
    // The failure was logged and no connection was accepted since.
    bool m_reported = false;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
