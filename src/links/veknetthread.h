#pragma once
// The worker of the PC-to-PC link, on the thread "NetThread-" + address. The
// master listens and takes the latest connection, pushing the race's lists
// to it: the copies of those lists still queued for an earlier peer are
// dropped, as they would only come ahead of the new ones. The slave connects
// to the master, and again whenever it cannot reach it or loses it, after a
// wait that doubles from RECONNECT_FIRST_MS up to RECONNECT_MAX_MS (back to
// the first once connected), until the worker quits. Both send the messages
// that the link announces (VekNet::messageReady), stop-and-wait: only the
// oldest unacknowledged message is on the wire, repeated every resend
// interval (and to a peer connected anew) until its "ACK" comes, and the
// next leaves at once after it. Received frames are acknowledged at once and
// applied to the race in their order by the worker's NetDocumentApplier, on
// a thread of its own, so a large list stored meanwhile holds up no
// acknowledgement; a message whose "ID" was applied recently is
// acknowledged again but not applied again.
//
// Thread rules: created on the GUI thread and moved to its own; every slot
// runs there. isPeerConnected may be read from any thread. applied is
// emitted on the applier's thread.

#include "links/netframescanner.h"
#include "links/netsendqueue.h"
#include "links/partneraddresses.h"

#include <QByteArray>
#include <QJsonArray>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <atomic>

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace Wenlo {
namespace Vek3 {
namespace UI {

class NetDocumentApplier;
class RunningRace;
class VekNet;

class VekNetThread : public QObject
{
    Q_OBJECT
public:
    // How many applied IDs are remembered to refuse a repetition.
    static constexpr int RECENT_IDS = 256;
    static constexpr int RECONNECT_FIRST_MS = 250;
    static constexpr int RECONNECT_MAX_MS = 4000;

    VekNetThread(RunningRace *race, VekNet *net, const QString &address, QObject *parent = nullptr);
    ~VekNetThread() override;

    bool isPeerConnected() const { return m_peerConnected; }
    // The port the master listens on (after process); 0 otherwise.
    quint16 listeningPort() const { return m_listeningPort; }

    // Queues text (a copy of list when list is not empty; see NetSendQueue);
    // a null text transmits the head again.
    void send(const QString &text, const QString &list = QString());
    // One received chunk.
    void parseData(const QByteArray &chunk);

signals:
    void quit();
    void finished();
    void writeData(const QByteArray &data, const QString &destinationName);
    void peerConnectedChanged(bool connected);
    // A received message was applied to the race (on the applier's thread).
    void applied(const QString &type, const QString &id);

public slots:
    void onNetDataReady(const QString &netData, const QString &list = QString());
    // The messages waiting in the link, sent.
    void takeWaiting();
    void process();
    void quitHandler();
    void newConnection();
    void readyRead();
    void disconnected();

private:
    // The slave's connection, on a new socket.
    void connectToMaster();
    // Starts the wait before the slave's next try, unless one runs.
    void reconnectLater();
    void transmitHead();
    void handleDocument(const QByteArray &document);
    void acknowledged(const QString &id);
    // Asks the race for new copies of the lists a new peer gets; their names.
    QSet<QString> pushAll();
    void write(const QByteArray &bytes);
    void setPeer(QTcpSocket *socket);
    bool rememberApplied(const QString &id);

    RunningRace *const m_race;
    VekNet *const m_net;
    const QString m_address;
    const int m_resendInterval;
    QTimer *m_resendTimer = nullptr;
    // The slave's: the master's port and the wait before the next try.
    quint16 m_masterPort = 0;
    QTimer *m_reconnectTimer = nullptr;
    int m_reconnectDelay = RECONNECT_FIRST_MS;
    QMutex m_queueMutex{QMutex::Recursive};
    QMutex m_receiveMutex;
    NetSendQueue m_sendQueue;
    QTcpServer *m_server = nullptr;
    PartnerAddresses m_partners;
    // Started by process, stopped by quitHandler.
    NetDocumentApplier *m_applier = nullptr;
    QPointer<QTcpSocket> m_peerSocket;
    NetFrameScanner m_scanner;
    QStringList m_recentIds;
    QSet<QString> m_recentIdSet;
    std::atomic<bool> m_peerConnected{false};
    std::atomic<quint16> m_listeningPort{0};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
