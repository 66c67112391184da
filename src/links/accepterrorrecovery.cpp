/*
 * Turns accept errors into a delayed restart of the listening server. Each error starts a
 * single-shot timer, and when it fires the server is closed and set up again on a duplicate of its
 * own descriptor. A new connection only clears the mark that keeps the log to one warning.
 */
#include "links/accepterrorrecovery.h"

#include "links/linkslogging.h"

#include <QTcpServer>

#include <fcntl.h>
#include <unistd.h>

namespace Wenlo {
namespace Vek3 {
namespace UI {

AcceptErrorRecovery::AcceptErrorRecovery(QTcpServer *server, const char *lineName)
    : QObject(server)
    , m_server(server)
    , m_lineName(lineName)
{
    m_resume.setSingleShot(true);
    m_resume.setInterval(RESUME_DELAY_MS);
    connect(&m_resume, &QTimer::timeout, this, &AcceptErrorRecovery::resume);
    connect(server, &QTcpServer::acceptError, this, &AcceptErrorRecovery::onAcceptError);
    connect(server, &QTcpServer::newConnection, this, [this] { m_reported = false; });
}

void AcceptErrorRecovery::onAcceptError()
{
    if (!m_reported) {
        qCWarning(lcLinks).noquote() << QStringLiteral("%1 could not accept a client (%2); it tries again every %3 ms")
                                            .arg(QLatin1String(m_lineName), m_server->errorString())
                                            .arg(RESUME_DELAY_MS);
        m_reported = true;
    }
    // Starting a running timer restarts it, so errors in quick succession lead to one resume,
    // RESUME_DELAY_MS after the last.
    m_resume.start();
}

void AcceptErrorRecovery::resume()
{
    // A server closed during the delay stays closed.
    if (!m_server->isListening())
        return;
    // The duplicate keeps the socket, and the connections waiting in it,
    // while the server lets go of its engine.
    const int listening = ::fcntl(int(m_server->socketDescriptor()), F_DUPFD_CLOEXEC, 0);
    // No descriptor was free for the duplicate: the server is left as it is and the next try waits
    // another delay.
    if (listening < 0) {
        m_resume.start();
        return;
    }
    // The close has to come first, since QTcpServer refuses a descriptor while it listens. From
    // then on the duplicate alone holds the socket open.
    m_server->close();
    if (!m_server->setSocketDescriptor(listening)) {
        ::close(listening);
        qCWarning(lcLinks).noquote() << m_lineName << "stopped listening:" << m_server->errorString();
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
