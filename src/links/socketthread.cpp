#include "links/socketthread.h"

#include "links/clientlimit.h"
#include "links/linkslogging.h"
#include "race/tickclock.h"

#include <exception>

#include <linux/sockios.h>
#include <sys/ioctl.h>

namespace Wenlo {
namespace Vek3 {
namespace UI {

SocketThread::SocketThread(qintptr descriptor, QObject *parent)
    : QObject(parent)
    , m_socket(new QTcpSocket(this))
    , m_descriptor(descriptor)
    , m_connectedMs(monotonicMs())
{
    if (!m_socket->setSocketDescriptor(descriptor, QAbstractSocket::ConnectedState, QIODevice::ReadWrite))
        return;
    m_socket->setReadBufferSize(READ_BUFFER_LIMIT);
    connect(
        m_socket, &QTcpSocket::readyRead, this,
        [this] {
            m_heardMs = monotonicMs();
            readyRead();
        },
        Qt::DirectConnection);
    connect(
        m_socket, &QTcpSocket::disconnected, this,
        [this] {
            emit connectedChanged(false);
            deleteLater();
        },
        Qt::DirectConnection);
    connect(
        m_socket, &QTcpSocket::connected, this, [this] { emit connectedChanged(true); }, Qt::DirectConnection);
    // Queued on this object, not on the socket: a write still queued when
    // the client goes is dropped with it instead of running on a deleted
    // object.
    connect(this, &SocketThread::sendSocketData, this, &SocketThread::write, Qt::QueuedConnection);
}

// The socket goes with this object as its child, after Qt has cut its
// connections to this object: its last signals reach nothing here.
SocketThread::~SocketThread() = default;

SocketThread *SocketThread::accept(qintptr descriptor, QObject *server, ClientLimit &limit)
{
    if (!limit.admit(descriptor, connectedClients(server)))
        return nullptr;
    auto *client = new SocketThread(descriptor, server);
    if (client->isConnected())
        return client;
    qCWarning(lcLinks).noquote() << limit.lineName() << "could not take a client:" << descriptor;
    client->deleteLater();
    return nullptr;
}

int SocketThread::connectedClients(const QObject *server)
{
    int connected = 0;
    for (const SocketThread *client : server->findChildren<SocketThread *>(QString(), Qt::FindDirectChildrenOnly))
        connected += client->isConnected() ? 1 : 0;
    return connected;
}

bool SocketThread::isConnected() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

void SocketThread::setReadingPaused(bool paused)
{
    if (m_readingPaused == paused)
        return;
    m_readingPaused = paused;
    if (!paused && m_socket->bytesAvailable() > 0)
        readyRead();
}

qint64 SocketThread::monotonicMs()
{
    constexpr qint64 TICKS_PER_MS = 50;
    return TickClock::monotonic() / TICKS_PER_MS;
}

qint64 SocketThread::lastSignOfLife() const
{
    const qint64 took = unsentBytes() == 0 ? m_wroteMs : m_drainedMs;
    return qMax(qMax(m_connectedMs, m_heardMs), took);
}

void SocketThread::drop()
{
    m_socket->abort();
}

qint64 SocketThread::unsentBytes() const
{
    int queued = 0;
    if (::ioctl(int(m_socket->socketDescriptor()), SIOCOUTQ, &queued) != 0)
        queued = 0;
    return m_socket->bytesToWrite() + queued;
}

void SocketThread::readyRead()
{
    if (m_readingPaused)
        return;
    try {
        const QByteArray data = m_socket->readAll();
        qCDebug(lcLinks) << m_descriptor << " Data in: " << data.size() << "bytes";
        emit dataReceived(data);
    } catch (const std::exception &) {
        // A client's input never ends the server.
    }
}

void SocketThread::sendData(QByteArray socketData)
{
    try {
        emit sendSocketData(socketData);
    } catch (const std::exception &) {
        // A client's output never ends the server.
    }
}

void SocketThread::write(const QByteArray &bytes)
{
    if (!m_socket->isOpen())
        return;
    if (m_socket->bytesToWrite() + bytes.size() > OUTPUT_LIMIT) {
        qCWarning(lcLinks) << "Client" << m_descriptor << "dropped:" << m_socket->bytesToWrite()
                           << "bytes of output it did not take";
        m_socket->abort();
        return;
    }
    const qint64 nowMs = monotonicMs();
    if (unsentBytes() == 0)
        m_drainedMs = nowMs;
    m_wroteMs = nowMs;
    m_socket->write(bytes);
    // Into the system's buffer at once: only what the client leaves there
    // stays in ours.
    m_socket->flush();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
