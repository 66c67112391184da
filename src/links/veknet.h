#pragma once
// The PC-to-PC link of the open race (context property "net"): its settings,
// and the one worker (VekNetThread) that holds the connection. The master
// listens on TCP port 21969 (the operator setting "NetTcpPort" moves it; 0
// leaves it to the system), the slave connects to it on "127.0.0.1". The
// master listens on loopback only unless isOpenToNetwork is set, and then
// takes loopback peers and the hosts of the operator setting
// "NetAllowedPartners" only (PartnerAddresses).
//
// Messages wait here for the worker: those built while the role changes
// (no worker, or one that stops) and those the old worker had not seen
// acknowledged pass to the next worker when the role changes or the link is
// switched off and on again; closing the race drops them.
//
// The messages for the link are built on the global pool by tasks that
// messageTask makes: one at a time, and only while the link lives; its
// destructor waits for the one that runs, and a task that starts later
// does nothing. Each message reaches the worker through messageReady.
//
// Thread rules: VekNet lives on the GUI thread; setIsActive, setIsMaster,
// createThread, stopThread and stopThreads run there. isActive, isMaster,
// channelMap, getVekNetList and messageTask may be used from any thread.

#include "links/netsendqueue.h"
#include "race/guarded.h"

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QVariantList>

#include <atomic>
#include <functional>
#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;
class TaskGate;
class VekNetThread;

class VekNet : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isActive READ isActive WRITE setIsActive NOTIFY isActiveChanged)
    Q_PROPERTY(bool isMaster READ isMaster WRITE setIsMaster NOTIFY isMasterChanged)
    Q_PROPERTY(bool isSendEvents READ isSendEvents WRITE setIsSendEvents)
    Q_PROPERTY(bool isSendGroups READ isSendGroups WRITE setIsSendGroups)
    Q_PROPERTY(bool isSendAthletes READ isSendAthletes WRITE setIsSendAthletes)
    Q_PROPERTY(bool isSendStartingLists READ isSendStartingLists WRITE setIsSendStartingLists)
    Q_PROPERTY(bool isSendDisplayboards READ isSendDisplayboards WRITE setIsSendDisplayboards)
    Q_PROPERTY(bool isSendConfiguration READ isSendConfiguration WRITE setIsSendConfiguration)
    Q_PROPERTY(QString grandmasterSN READ grandmasterSN WRITE setGrandmasterSN NOTIFY grandmasterSNChanged)
    Q_PROPERTY(bool isSynchronized READ isSynchronized WRITE setIsSynchronized NOTIFY isSynchronizedChanged)
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY isConnectedChanged)
    Q_PROPERTY(bool isOpenToNetwork READ isOpenToNetwork WRITE setIsOpenToNetwork)
public:
    static constexpr quint16 PORT = 21969;
    static const char *const KEY_TCP_PORT;
    static const char *const KEY_ALLOWED_PARTNERS;
    static constexpr int RESEND_INTERVAL_MS = 3000;
    // What may wait for a peer that does not read before the link drops it.
    static constexpr int MAX_PENDING_BYTES = 4 * 1024 * 1024;

    explicit VekNet(RunningRace *race = nullptr, QObject *parent = nullptr);
    ~VekNet() override;

    RunningRace *race() const { return m_race; }
    QString address() const { return m_address; }

    bool isActive() const { return m_isActive; }
    void setIsActive(bool value);
    bool isMaster() const { return m_isMaster; }
    void setIsMaster(bool value);

    bool isSendEvents() const { return m_isSendEvents; }
    void setIsSendEvents(bool value) { m_isSendEvents = value; }
    bool isSendGroups() const { return m_isSendGroups; }
    void setIsSendGroups(bool value) { m_isSendGroups = value; }
    bool isSendAthletes() const { return m_isSendAthletes; }
    void setIsSendAthletes(bool value) { m_isSendAthletes = value; }
    bool isSendStartingLists() const { return m_isSendStartingLists; }
    void setIsSendStartingLists(bool value) { m_isSendStartingLists = value; }
    bool isSendDisplayboards() const { return m_isSendDisplayboards; }
    void setIsSendDisplayboards(bool value) { m_isSendDisplayboards = value; }
    bool isSendConfiguration() const { return m_isSendConfiguration; }
    void setIsSendConfiguration(bool value) { m_isSendConfiguration = value; }
    QString grandmasterSN() const { return m_grandmasterSN; }
    void setGrandmasterSN(const QString &value);
    bool isSynchronized() const { return m_isSynchronized; }
    void setIsSynchronized(bool value);
    // True while a peer is connected.
    bool isConnected() const { return m_isConnected; }
    // The master listens on every address instead of loopback only.
    bool isOpenToNetwork() const { return m_isOpenToNetwork; }
    void setIsOpenToNetwork(bool value) { m_isOpenToNetwork = value; }

    // The port and resend interval of the workers created from now on.
    quint16 port() const { return m_port; }
    void setPort(quint16 value) { m_port = value; }
    int resendInterval() const { return m_resendInterval; }
    void setResendInterval(int milliseconds) { m_resendInterval = milliseconds; }
    int maxPendingBytes() const { return m_maxPendingBytes; }
    void setMaxPendingBytes(int bytes) { m_maxPendingBytes = bytes; }

    // The connected peer: one map {"Name", "IsConnected", "EndPoint",
    // "BytesReceived"}; empty while none is connected.
    Q_INVOKABLE QVariantList getVekNetList();

    VekNetThread *createThread(const QString &address);
    // False when the worker's thread would not stop: it is reported, kept and
    // tried again by the destructor.
    bool stopThread(VekNetThread *worker, bool emitQuit);
    void stopThreads();
    // The worker of address; null when inactive.
    VekNetThread *worker();

    // A worker that stops leaves its unacknowledged messages here, ahead of
    // the ones waiting; the next worker takes them.
    void keepUnsent(const QVector<NetMessage> &messages);
    // Every message waiting for a worker, oldest first.
    QVector<NetMessage> takeUnsent();

    // A task for the global pool: builds a message for the link, hands it to
    // deliver, leaves it waiting for the worker while the link is active and
    // announces it (messageReady), holding the link's conversion
    // lock, so that messages are built one at a time and leave in that order.
    // list names the list the message carries whole ("Events"); empty for
    // any other message. The task does nothing once the link is being
    // destroyed.
    std::function<void()> messageTask(std::function<QString()> build, std::function<void(const QString &)> deliver,
                                      const QString &list = QString());

    // Logical channel to true: an input of that channel belongs to the link.
    GuardedMap<int, bool> channelMap;

signals:
    void addressChanged();
    void isActiveChanged();
    void isMasterChanged();
    void grandmasterSNChanged();
    void isSynchronizedChanged();
    void isConnectedChanged();
    void refreshSettings();
    // A message of messageTask waits for the worker (takeUnsent).
    void messageReady();

private:
    void restart();
    void setConnected(VekNetThread *worker, bool value);

    RunningRace *const m_race;
    // Closed first by the destructor: the tasks of messageTask use this object.
    const std::shared_ptr<TaskGate> m_tasks;
    QMutex m_conversionMutex{QMutex::Recursive};
    const QString m_address = QStringLiteral("127.0.0.1");
    QMutex m_workersMutex{QMutex::Recursive};
    QMap<QString, VekNetThread *> m_workers;
    QList<VekNetThread *> m_stranded;
    QMutex m_unsentMutex;
    QVector<NetMessage> m_unsent;
    std::atomic<bool> m_isActive{false};
    std::atomic<bool> m_isMaster{false};
    bool m_isSendEvents = true;
    bool m_isSendGroups = true;
    bool m_isSendAthletes = true;
    bool m_isSendStartingLists = true;
    bool m_isSendDisplayboards = true;
    bool m_isSendConfiguration = true;
    QString m_grandmasterSN;
    bool m_isSynchronized = false;
    bool m_isConnected = false;
    std::atomic<bool> m_isOpenToNetwork{false};
    std::atomic<quint16> m_port{PORT};
    std::atomic<int> m_resendInterval{RESEND_INTERVAL_MS};
    std::atomic<int> m_maxPendingBytes{MAX_PENDING_BYTES};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
