#include "links/veknetthread.h"

#include "app/utils.h"
#include "entities/wenloexception.h"
#include "links/accepterrorrecovery.h"
#include "links/linkslogging.h"
#include "links/veknet.h"
#include "models/athleteslistmodelex.h"
#include "models/displayboardslistmodelex.h"
#include "models/eventslistmodelex.h"
#include "models/groupbibslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/rundefinitionslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "race/runningrace.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QString TYPE_ACK = QStringLiteral("ACK");
const QString SLAVE_HOST = QStringLiteral("127.0.0.1");

// Asks model, on its own thread, to send its whole content.
void requestSend(QObject *model)
{
    if (model)
        QMetaObject::invokeMethod(model, "sendNetData", Qt::QueuedConnection);
}

template <class Model>
void listenTo(Model *model, VekNetThread *worker)
{
    if (model)
        QObject::connect(model, &Model::netDataReady, worker, &VekNetThread::onNetDataReady, Qt::QueuedConnection);
}

} // namespace

VekNetThread::VekNetThread(RunningRace *race, VekNet *net, const QString &address, QObject *parent)
    : QObject(parent)
    , m_race(race)
    , m_net(net)
    , m_address(address)
    , m_resendInterval(net ? net->resendInterval() : VekNet::RESEND_INTERVAL_MS)
{
}

VekNetThread::~VekNetThread() = default;

void VekNetThread::process()
{
    m_resendTimer = new QTimer(this);
    m_resendTimer->setInterval(m_resendInterval);
    connect(m_resendTimer, &QTimer::timeout, this, [this] { send(QString()); });

    const quint16 port = m_net ? m_net->port() : VekNet::PORT;
    if (m_net && m_net->isMaster()) {
        m_server = new QTcpServer(this);
        new AcceptErrorRecovery(m_server, "The network link");
        connect(m_server, &QTcpServer::newConnection, this, &VekNetThread::newConnection);
        const QHostAddress where = m_net->isOpenToNetwork() ? QHostAddress::Any : QHostAddress::LocalHost;
        if (m_server->listen(where, port))
            m_listeningPort = m_server->serverPort();
        else
            qCWarning(lcLinks).noquote() << "The network link cannot listen on port" << port << ":"
                                         << m_server->errorString();
    } else {
        auto *socket = new QTcpSocket(this);
        connect(socket, &QTcpSocket::connected, this, [this, socket] {
            if (socket == m_peerSocket) {
                m_peerConnected = true;
                emit peerConnectedChanged(true);
                send(QString());
            }
        });
        setPeer(socket);
        socket->connectToHost(SLAVE_HOST, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    }

    connect(this, &VekNetThread::quit, this, &VekNetThread::quitHandler);
    if (m_race) {
        connect(m_race, &RunningRace::netDataReady, this, &VekNetThread::onNetDataReady, Qt::QueuedConnection);
        listenTo(m_race->eventsModel, this);
        listenTo(m_race->athletesModel, this);
        listenTo(m_race->displayboardModel, this);
        listenTo(m_race->groupsModel, this);
        listenTo(m_race->groupBibsModel, this);
        listenTo(m_race->runDefinitionsModel, this);
        listenTo(m_race->startingListModel, this);
    }

    // What an earlier worker of the link had not seen acknowledged goes first.
    const QStringList unsent = m_net ? m_net->takeUnsent() : QStringList();
    if (!unsent.isEmpty()) {
        QMutexLocker locker(&m_queueMutex);
        m_sendQueue = unsent + m_sendQueue;
        send(QString());
    }
}

void VekNetThread::onNetDataReady(const QString &netData)
{
    send(netData);
}

void VekNetThread::send(const QString &text)
{
    QMutexLocker locker(&m_queueMutex);
    if (!m_resendTimer)
        return; // not started or already stopped
    if (text.isNull()) {
        if (m_sendQueue.isEmpty()) {
            m_resendTimer->stop();
            return;
        }
        transmitHead();
        m_resendTimer->setInterval(m_resendInterval);
    } else if (m_sendQueue.isEmpty()) {
        m_sendQueue.append(text);
        transmitHead();
        m_resendTimer->setInterval(m_resendInterval);
    } else {
        m_sendQueue.append(text);
    }
    if (!m_resendTimer->isActive())
        m_resendTimer->start();
}

void VekNetThread::transmitHead()
{
    const QString &head = m_sendQueue.first();
    QString type, section, id;
    QJsonArray data;
    if (m_pendingId.isEmpty() && Utils::parseJsonData(head.mid(1, head.size() - 2), type, section, id, data))
        m_pendingId = id;
    write(head.toUtf8());
}

void VekNetThread::write(const QByteArray &bytes)
{
    if (!m_peerSocket || m_peerSocket->state() != QAbstractSocket::ConnectedState)
        return;
    m_peerSocket->write(bytes);
    m_peerSocket->flush();
}

void VekNetThread::readyRead()
{
    auto *socket = qobject_cast<QTcpSocket *>(sender());
    if (!socket)
        return;
    const QByteArray chunk = socket->readAll();
    if (socket == m_peerSocket)
        parseData(chunk);
}

void VekNetThread::parseData(const QByteArray &chunk)
{
    QMutexLocker locker(&m_receiveMutex);
    try {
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
    if (!Utils::parseJsonData(QString::fromUtf8(document), type, section, id, data) || id.isEmpty())
        return;
    if (type == TYPE_ACK) {
        acknowledged(id);
        return;
    }
    write(Utils::createJsonData(TYPE_ACK, QStringLiteral(""), id, QJsonArray(), true).toUtf8());
    if (!data.isEmpty() && rememberApplied(id) && apply(type, section, data))
        emit applied(type, id);
}

bool VekNetThread::rememberApplied(const QString &id)
{
    if (m_recentIdSet.contains(id))
        return false;
    m_recentIds.append(id);
    m_recentIdSet.insert(id);
    if (m_recentIds.size() > RECENT_IDS)
        m_recentIdSet.remove(m_recentIds.takeFirst());
    return true;
}

void VekNetThread::acknowledged(const QString &id)
{
    QMutexLocker locker(&m_queueMutex);
    if (id != m_pendingId)
        return;
    if (!m_sendQueue.isEmpty()) {
        m_sendQueue.removeFirst();
        m_pendingId.clear();
    }
    if (m_sendQueue.isEmpty())
        m_resendTimer->stop();
    else
        m_resendTimer->setInterval(0);
}

bool VekNetThread::apply(const QString &type, const QString &section, const QJsonArray &data)
{
    if (!m_race)
        return false;
    RunningRace &race = *m_race;
    if (type == QLatin1String("Events")) {
        if (race.eventsModel)
            race.eventsModel->convertJSonArray(data, false, true);
    } else if (type == QLatin1String("Athletes")) {
        if (race.athletesModel)
            race.athletesModel->convertJSonArray(data);
    } else if (type == QLatin1String("StartingLists")) {
        if (race.startingListModel)
            race.startingListModel->convertJSonArray(data);
        if (race.nextStartingListModel)
            race.nextStartingListModel->refresh();
    } else if (type == QLatin1String("Groups")) {
        if (race.groupsModel)
            race.groupsModel->convertJSonArray(data);
    } else if (type == QLatin1String("GroupBibs")) {
        if (race.groupBibsModel)
            race.groupBibsModel->convertJSonArray(data, Entities::EntityPtr<Entities::Group>());
    } else if (type == QLatin1String("RunDefinitions")) {
        if (race.runDefinitionsModel)
            race.runDefinitionsModel->convertJSonArray(data);
    } else if (type == QLatin1String("Displayboards")) {
        if (race.displayboardModel)
            race.displayboardModel->convertJSonArray(data);
    } else if (type == QLatin1String("Commands")) {
        race.convertJSonArray(section, data);
    } else {
        return false;
    }
    return true;
}

void VekNetThread::setPeer(QTcpSocket *socket)
{
    m_peerSocket = socket;
    m_scanner.reset();
    connect(socket, &QTcpSocket::readyRead, this, &VekNetThread::readyRead);
    connect(socket, &QTcpSocket::disconnected, this, &VekNetThread::disconnected);
}

void VekNetThread::newConnection()
{
    QTcpSocket *latest = nullptr;
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        if (latest)
            latest->close();
        latest = socket;
    }
    if (!latest)
        return;
    if (m_peerSocket) {
        QTcpSocket *previous = m_peerSocket;
        m_peerSocket = nullptr;
        previous->close();
    }
    setPeer(latest);
    if (!m_peerConnected.exchange(true))
        emit peerConnectedChanged(true);
    pushAll();
    send(QString());
}

void VekNetThread::pushAll()
{
    if (!m_race)
        return;
    RunningRace *race = m_race;
    requestSend(race->eventsModel);
    requestSend(race->athletesModel);
    requestSend(race->startingListModel);
    requestSend(race->groupsModel);
    requestSend(race->runDefinitionsModel);
    if (race->isSendDisplayboardConfigFromNet())
        requestSend(race->displayboardModel);
    if (race->isSendConfigurationFromNet())
        QMetaObject::invokeMethod(race, [race] { race->sendNetData(true, false); }, Qt::QueuedConnection);
}

void VekNetThread::disconnected()
{
    auto *socket = qobject_cast<QTcpSocket *>(sender());
    if (socket)
        socket->deleteLater();
    if (socket != m_peerSocket)
        return;
    m_peerSocket = nullptr;
    if (m_peerConnected.exchange(false))
        emit peerConnectedChanged(false);
}

void VekNetThread::quitHandler()
{
    if (m_resendTimer)
        m_resendTimer->stop();
    {
        QMutexLocker locker(&m_queueMutex);
        if (m_net && !m_sendQueue.isEmpty())
            m_net->keepUnsent(m_sendQueue);
        m_sendQueue.clear();
        m_pendingId.clear();
    }
    // Sockets, server and timer go on this thread: their timers cannot be
    // stopped from the thread that deletes the worker.
    if (m_peerSocket) {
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
    m_resendTimer = nullptr;
    if (m_peerConnected.exchange(false))
        emit peerConnectedChanged(false);
    emit finished();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
