/*
 * Holds the link's one TCP connection, listening as master or connecting as slave, and exchanges
 * JSON documents over it. Outgoing messages go one at a time: the head of m_sendQueue is repeated
 * by m_resendTimer until its acknowledgement arrives, and only then does the next follow. Incoming
 * bytes are cut into documents, acknowledged by ID, checked for repeats and posted to the
 * applier's own thread. process must run first, on the worker's thread, because it creates the
 * timers and sockets there; quitHandler hands unacknowledged messages back to VekNet and takes
 * everything down on that same thread.
 */
#include "links/veknetthread.h"

#include "app/utils.h"
#include "entities/globalconstants.h"
#include "entities/wenloexception.h"
#include "links/accepterrorrecovery.h"
#include "links/linkslogging.h"
#include "links/netdocumentapplier.h"
#include "links/veknet.h"
#include "models/athleteslistmodelex.h"
#include "models/displayboardslistmodelex.h"
#include "models/eventslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/rundefinitionslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "race/runningrace.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QString TYPE_ACK = QStringLiteral("ACK");
const QString SLAVE_HOST = QStringLiteral("127.0.0.1");
const char LINE_NAME[] = "The network link";

// Asks model, on its own thread, to send its whole content as list.
void requestList(QObject *model, const QString &list, QSet<QString> &lists)
{
    if (!model)
        return;
    // The method is looked up by name at run time, so renaming sendNetData in a model breaks this
    // call without a compile error.
    QMetaObject::invokeMethod(model, "sendNetData", Qt::QueuedConnection);
    lists.insert(list);
}

} // namespace

// The resend interval is fixed here, while the role and the port are read only when process runs.
VekNetThread::VekNetThread(RunningRace *race, VekNet *net, const QString &address, QObject *parent)
    : QObject(parent)
    , m_race(race)
    , m_net(net)
    , m_address(address)
    , m_resendInterval(net ? net->resendInterval() : VekNet::RESEND_INTERVAL_MS)
    , m_partners(LINE_NAME, VekNet::KEY_ALLOWED_PARTNERS)
{
}

VekNetThread::~VekNetThread() = default;

void VekNetThread::process()
{
    m_applier = Utils::createWorker<NetDocumentApplier>(QStringLiteral("NetApply-") + m_address, m_race);
    // Direct, so the signal goes out on the applier's thread. It still gets through while
    // quitHandler blocks this thread waiting for the applier to end.
    connect(m_applier, &NetDocumentApplier::applied, this, &VekNetThread::applied, Qt::DirectConnection);
    m_applier->thread()->start(QThread::InheritPriority);
    m_resendTimer = new QTimer(this);
    m_resendTimer->setInterval(m_resendInterval);
    // A null text adds nothing to the queue; it tells send to transmit the head again.
    connect(m_resendTimer, &QTimer::timeout, this, [this] { send(QString()); });

    const quint16 port = m_net ? m_net->port() : VekNet::PORT;
    // The role is read once. A change of role comes as a new worker, and without a VekNet this one
    // acts as slave.
    if (m_net && m_net->isMaster()) {
        m_server = new QTcpServer(this);
        new AcceptErrorRecovery(m_server, LINE_NAME);
        connect(m_server, &QTcpServer::newConnection, this, &VekNetThread::newConnection);
        m_partners.setOpenToNetwork(m_net->isOpenToNetwork());
        const QHostAddress where = m_net->isOpenToNetwork() ? QHostAddress::Any : QHostAddress::LocalHost;
        if (m_server->listen(where, port)) {
            // With port 0 the system chooses, so the real number is known only after listen.
            m_listeningPort = m_server->serverPort();
            qCInfo(lcLinks).noquote() << "The network link listens on" << where.toString() << "port" << m_listeningPort;
        } else
            qCWarning(lcLinks).noquote() << "The network link cannot listen on port" << port << ":"
                                         << m_server->errorString();
    } else {
        m_masterPort = port;
        m_reconnectTimer = new QTimer(this);
        m_reconnectTimer->setSingleShot(true);
        connect(m_reconnectTimer, &QTimer::timeout, this, &VekNetThread::connectToMaster);
        connectToMaster();
    }

    connect(this, &VekNetThread::quit, this, &VekNetThread::quitHandler);
    // Connected before the takeWaiting below, so a message built in between is either taken by
    // that call or announced afterwards.
    if (m_net)
        connect(m_net, &VekNet::messageReady, this, &VekNetThread::takeWaiting, Qt::QueuedConnection);

    // What an earlier worker of the link had not seen acknowledged goes
    // first, then what was built while no worker ran.
    takeWaiting();
}

void VekNetThread::takeWaiting()
{
    // One call takes everything that waits, so later announcements of the same messages find an
    // empty list and do nothing.
    const QVector<NetMessage> waiting = m_net ? m_net->takeUnsent() : QVector<NetMessage>();
    for (const NetMessage &message : waiting)
        send(message.text, message.list);
}

void VekNetThread::connectToMaster()
{
    if (m_peerSocket) { // the try before, which failed
        // Cut off first: abort would otherwise report the old socket's end to this object.
        m_peerSocket->disconnect(this);
        m_peerSocket->abort();
        m_peerSocket->deleteLater();
    }
    auto *socket = new QTcpSocket(this);
    connect(socket, &QTcpSocket::connected, this, [this, socket] {
        if (socket == m_peerSocket) {
            m_reconnectDelay = RECONNECT_FIRST_MS;
            m_peerConnected = true;
            emit peerConnectedChanged(true);
            send(QString());
        }
    });
    connect(socket, &QAbstractSocket::stateChanged, this, [this, socket](QAbstractSocket::SocketState state) {
        if (socket == m_peerSocket && state == QAbstractSocket::UnconnectedState)
            reconnectLater();
    });
    // Made the peer before connecting, because the handlers above ignore a socket that is not
    // m_peerSocket.
    setPeer(socket);
    socket->connectToHost(SLAVE_HOST, m_masterPort, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

void VekNetThread::reconnectLater()
{
    // The master has no reconnect timer and returns here. On the slave a lost connection is
    // reported twice, by stateChanged and by disconnected, and the running timer absorbs the
    // second.
    if (!m_reconnectTimer || m_reconnectTimer->isActive())
        return;
    qCDebug(lcLinks).noquote() << "The network link tries the master on port" << m_masterPort << "again in"
                               << m_reconnectDelay << "ms";
    m_reconnectTimer->start(m_reconnectDelay);
    // The waits double, d, 2d, 4d and so on, up to RECONNECT_MAX_MS; a successful connection sets
    // them back to RECONNECT_FIRST_MS.
    m_reconnectDelay = std::min(m_reconnectDelay * 2, RECONNECT_MAX_MS);
}

void VekNetThread::onNetDataReady(const QString &netData, const QString &list)
{
    send(netData, list);
}

// A text that is not null is queued and goes out at once only if the head has not been sent yet.
// With A sent but not acknowledged, sending B only queues it. A null text repeats the head, which
// is what the timer and a new connection need.
void VekNetThread::send(const QString &text, const QString &list)
{
    QMutexLocker locker(&m_queueMutex);
    if (!m_resendTimer)
        return; // not started or already stopped
    if (!text.isNull())
        m_sendQueue.append({text, list});
    if (m_sendQueue.isEmpty()) {
        m_resendTimer->stop();
        return;
    }
    if (text.isNull() || !m_sendQueue.isHeadSent()) {
        transmitHead();
        // Restores the normal pace after acknowledged has set the interval to 0.
        m_resendTimer->setInterval(m_resendInterval);
    }
    if (!m_resendTimer->isActive())
        m_resendTimer->start();
}

void VekNetThread::transmitHead()
{
    write(m_sendQueue.transmitHead().toUtf8());
}

// Without a connected peer the bytes are dropped; a queued message stays in m_sendQueue and is
// repeated later.
void VekNetThread::write(const QByteArray &bytes)
{
    if (!m_peerSocket || m_peerSocket->state() != QAbstractSocket::ConnectedState)
        return;
    // A peer that stops reading would make the repeated head pile up without
    // bound: drop it; its next connection gets what it missed, as any does.
    const qint64 pending = m_peerSocket->bytesToWrite();
    const int bound = m_net ? m_net->maxPendingBytes() : VekNet::MAX_PENDING_BYTES;
    // An empty buffer takes a message of any size. With the default bound of 4194304, 4000000
    // pending bytes and 300000 new ones drop the peer, while 5000000 bytes on an empty buffer are
    // written.
    if (pending > 0 && pending + bytes.size() > bound) {
        qCWarning(lcLinks).noquote() << "The network link drops its peer, which left" << pending
                                     << "bytes unread";
        // abort runs disconnected before it returns, which clears m_peerSocket. Since send calls
        // this with m_queueMutex held, disconnected must not take that lock.
        m_peerSocket->abort();
        return;
    }
    m_peerSocket->write(bytes);
    m_peerSocket->flush();
}

void VekNetThread::readyRead()
{
    auto *socket = qobject_cast<QTcpSocket *>(sender());
    if (!socket)
        return;
    // Read even from a socket that has been replaced, but then discarded: its bytes must not mix
    // with the present peer's in the scanner.
    const QByteArray chunk = socket->readAll();
    if (socket == m_peerSocket)
        parseData(chunk);
}

void VekNetThread::parseData(const QByteArray &chunk)
{
    QMutexLocker locker(&m_receiveMutex);
    try {
        // A chunk may end inside a document or complete several, so the scanner keeps its state
        // from one chunk to the next.
        for (const QByteArray &document : m_scanner.feed(chunk))
            handleDocument(document);
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::VekNetThread::parseData", __FILE__, __LINE__);
    }
}

void VekNetThread::handleDocument(const QByteArray &document)
{
    QString type, section, id;
    QJsonArray data;
    // No "ID": nobody could match an acknowledgement of it.
    if (!Utils::parseJsonData(document, type, section, id, data) || id.isEmpty())
        return;
    // An acknowledgement is not itself acknowledged, or the two ends would answer each other
    // without end.
    if (type == TYPE_ACK) {
        acknowledged(id);
        return;
    }
    // Sent before the check for repeats: a repeat usually means that the first acknowledgement was
    // lost, and without a new one the peer would go on sending. If ID 7 comes twice, it is
    // acknowledged twice and applied once.
    write(Utils::createJsonData(TYPE_ACK, QStringLiteral(""), id, QJsonArray(), true).toUtf8());
    if (data.isEmpty() || !rememberApplied(id))
        return;
    if (m_applier) {
        m_applier->post(type, section, id, data);
    } else if (NetDocumentApplier(m_race).apply(type, section, data)) {
        emit applied(type, id);
    }
}

bool VekNetThread::rememberApplied(const QString &id)
{
    if (m_recentIdSet.contains(id))
        return false;
    // The list keeps the order of arrival and the set makes the lookup fast. Both must change
    // together; beyond RECENT_IDS entries the oldest ID leaves both.
    m_recentIds.append(id);
    m_recentIdSet.insert(id);
    if (m_recentIds.size() > RECENT_IDS)
        m_recentIdSet.remove(m_recentIds.takeFirst());
    return true;
}

void VekNetThread::acknowledged(const QString &id)
{
    // Held to the end, so the next message cannot be sent from here: send takes this lock itself.
    // The interval of 0 makes the timer call send as soon as the event loop runs again.
    QMutexLocker locker(&m_queueMutex);
    if (!m_sendQueue.acknowledge(id))
        return;
    if (m_sendQueue.isEmpty())
        m_resendTimer->stop();
    else
        m_resendTimer->setInterval(0);
}

void VekNetThread::setPeer(QTcpSocket *socket)
{
    m_peerSocket = socket;
    // Half a document from the previous connection must not be joined to the first bytes of this
    // one.
    m_scanner.reset();
    connect(socket, &QTcpSocket::readyRead, this, &VekNetThread::readyRead);
    connect(socket, &QTcpSocket::disconnected, this, &VekNetThread::disconnected);
}

void VekNetThread::newConnection()
{
    QTcpSocket *latest = nullptr;
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        if (!m_partners.admit(socket->peerAddress())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        if (latest)
            latest->close();
        // The last admitted connection wins; those accepted earlier in the same round are closed.
        latest = socket;
    }
    if (!latest)
        return;
    if (m_peerSocket) {
        QTcpSocket *previous = m_peerSocket;
        // Cleared before the close, so disconnected sees a socket that is no longer the peer and
        // only deletes it, without reporting a lost peer.
        m_peerSocket = nullptr;
        previous->close();
    }
    setPeer(latest);
    // A peer that replaces another changes nothing in the connected state, so no signal is sent.
    if (!m_peerConnected.exchange(true))
        emit peerConnectedChanged(true);
    // The models answer through queued calls, and takeWaiting runs on this thread, so the new
    // copies it fetches join the queue only after the old ones are dropped below.
    const QSet<QString> lists = pushAll();
    {
        // The copies still queued, the head on the wire too (this peer never
        // saw it), would only come ahead of the new ones with older data.
        QMutexLocker locker(&m_queueMutex);
        m_sendQueue.dropLists(lists);
    }
    // Sends the head that is left, even if the previous peer was already sent it.
    send(QString());
}

// Returns the lists really requested. A missing model or a switched-off option leaves its list
// out, so that queued copies of it are not dropped without a replacement.
QSet<QString> VekNetThread::pushAll()
{
    QSet<QString> lists;
    if (!m_race)
        return lists;
    // With a local copy the lambda below captures the race and not this worker, which may be gone
    // when the call runs.
    RunningRace *race = m_race;
    requestList(race->eventsModel, JSON_CMD_EVENTS, lists);
    requestList(race->athletesModel, JSON_CMD_ATHLETES, lists);
    requestList(race->startingListModel, JSON_CMD_STARTING_LISTS, lists);
    requestList(race->groupsModel, JSON_CMD_GROUPS, lists);
    requestList(race->runDefinitionsModel, JSON_CMD_RUN_DEFINITIONS, lists);
    if (race->isSendDisplayboardConfigFromNet())
        requestList(race->displayboardModel, JSON_CMD_DISPLAYBOARDS, lists);
    if (race->isSendConfigurationFromNet()) {
        QMetaObject::invokeMethod(race, [race] { race->sendNetData(true, false); }, Qt::QueuedConnection);
        lists.insert(JSON_CMD_COMMANDS);
    }
    return lists;
}

void VekNetThread::disconnected()
{
    auto *socket = qobject_cast<QTcpSocket *>(sender());
    // Deleted later, because this slot runs inside a signal of that very socket.
    if (socket)
        socket->deleteLater();
    if (socket != m_peerSocket)
        return;
    m_peerSocket = nullptr;
    if (m_peerConnected.exchange(false))
        emit peerConnectedChanged(false);
    reconnectLater();
}

void VekNetThread::quitHandler()
{
    if (m_resendTimer)
        m_resendTimer->stop();
    {
        QMutexLocker locker(&m_queueMutex);
        // Includes a head that was sent but not acknowledged. The next worker may send it again,
        // and the peer recognises a repeat by its ID.
        const QVector<NetMessage> unsent = m_sendQueue.takeAll();
        if (m_net && !unsent.isEmpty())
            m_net->keepUnsent(unsent);
    }
    // Sockets, server and timer go on this thread: their timers cannot be
    // stopped from the thread that deletes the worker.
    if (m_peerSocket) {
        // Without this, the close would run disconnected and start a reconnect. The lost peer is
        // reported further down instead.
        m_peerSocket->disconnect(this);
        m_peerSocket->close();
        delete m_peerSocket.data();
    }
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    delete m_resendTimer;
    // send takes a null timer as the sign that the worker has stopped.
    m_resendTimer = nullptr;
    delete m_reconnectTimer;
    m_reconnectTimer = nullptr;
    // Once nothing is read any more: the documents acknowledged so far are
    // applied before the link ends.
    Utils::stopThread(&m_applier, true);
    if (m_peerConnected.exchange(false))
        emit peerConnectedChanged(false);
    // Comes last, when the sockets, the timers and the applier have been dealt with.
    emit finished();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
