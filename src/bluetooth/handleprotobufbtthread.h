#pragma once
// The worker of the companion application's protobuf link, over the serial
// hub's TCP clients. It cuts each client's bytes into envelopes
// (ProtobufFrameReader), answers requests (ResponseInfo, the event stream,
// stop), stores the events, athletes, starting-list entries and groups the
// application sends into the open race and acknowledges them, and streams
// the open race's event history in acknowledged batches of at most
// EVENTS_PER_MESSAGE: one batch in flight, sent again every retransmission
// interval until acknowledged.
//
// Decisions:
// - Batches are built as they are needed: at most one waits behind the one
//   in flight, so a silent application holds two batches, not the history.
//   A run asked with force_send_all covers the history as long as it was
//   when asked; what comes later follows in runs of its own.
// - A batch whose frame cannot be built is not queued: its entries are
//   read again by the next push, request or acknowledgement.
// - The worker lets go of a race before its objects go (letGoOfRace, from
//   the application's thread): nothing of that race is used afterwards,
//   its queued batches are dropped and the stream stops until asked again.
// - msg_id counts as unsigned 32 bits and wraps.
// - Received entries with a bib outside 0-64999, a run outside 0-999 or a
//   channel outside 0-65535 are refused and logged; the rest are stored and
//   the message is acknowledged.
//
// Thread rules: constructed on the application's thread and moved to its
// own; every slot runs there. suspend, resume, setRetransmissionInterval
// and letGoOfRace may be called from the application's thread.

#include "bluetooth/protobufframereader.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QRecursiveMutex>
#include <QSharedPointer>
#include <QWeakPointer>

#include <atomic>
#include <memory>

class QTimer;

namespace protoVek3 {
class Envelope;
class Events;
} // namespace protoVek3

namespace Wenlo {
namespace Vek3 {
namespace UI {

class AthletesListModelEx;
class EventsListModelEx;
class GroupsListModelEx;
class RunningRace;
class Serial;
class StartingListsListModelEx;

class HandleProtobufBTThread : public QObject
{
    Q_OBJECT
public:
    static constexpr int RETRANSMISSION_INTERVAL_MS = 10000;
    static constexpr int EVENTS_PER_MESSAGE = 20;

    explicit HandleProtobufBTThread(QObject *parent = nullptr);
    ~HandleProtobufBTThread() override;

    void suspend() { m_paused = true; }
    void resume() { m_paused = false; }
    bool isSuspended() const { return m_paused; }
    // Takes effect when the timer next starts.
    void setRetransmissionInterval(int ms) { m_retransmissionInterval = ms; }
    // The msg_id of the next envelope sent, set in the worker's turn.
    void startMsgIdsAt(quint32 next);
    // The batches waiting for their acknowledgement, the one in flight included.
    int queuedBatches() const;
    // Application's thread, before the open race's objects are deleted:
    // returns once the worker no longer uses them, handling this thread's
    // events meanwhile (the models run their work there).
    void letGoOfRace();

signals:
    void quit();
    void finished();

public slots:
    void process();
    void quitHandler();
    void onBTDataReady();
    void onRaceIsOpen();
    void onDataReceived(qint64 client, QByteArray data);
    void onConnectedChanged(bool isConnected);

private slots:
    void onClientGone(qint64 client);
    void onRetransmissionTimeout();
    void sendSynchronizations();
    // Drops the queued batches and the stream's state.
    void endStream();
    // Sending off until asked again; the queued batches stay.
    void stopSending();

private:
    struct PendingBTMessage
    {
        quint32 msgId;
        QByteArray frame;
    };
    class RaceUse;

    void sendEvents(bool force);
    bool handleEnvelope(int msgId, const protoVek3::Envelope &envelope);
    void handleRequest(const protoVek3::Envelope &envelope);
    void handleReceivedLists(int msgId, const protoVek3::Envelope &envelope);
    void handleAck(quint32 msgId);
    void sendWithAck(quint32 msgId, const QByteArray &frame);
    void sendAck(quint32 msgId);
    void sendResponseInfo();
    // The batch under construction, framed and queued; false when its frame
    // could not be built (the run's entries are then read again later).
    bool queueBatch(int lastIndex);
    void startRun(bool force, int end);
    void transmit(const QByteArray &frame);
    void startTimerIfIdle();
    quint32 takeMsgId() { return m_nextMsgId++; }
    void forgetRace();
    // Connects to the hub and the application once both exist.
    void listen();

    std::atomic<bool> m_paused{false};
    Serial *m_serial = nullptr;
    mutable QRecursiveMutex m_sendMutex;
    QMutex m_receiveMutex;
    QList<PendingBTMessage> m_pending;
    QTimer *m_retransmissionTimer = nullptr;
    std::atomic<int> m_retransmissionInterval{RETRANSMISSION_INTERVAL_MS};
    quint32 m_nextMsgId = 0;
    QHash<qint64, ProtobufFrameReader> m_readers;
    // The client whose bytes are being read, and the one that last asked.
    qint64 m_currentClient = 0;
    qint64 m_linkClient = -1;
    int m_nextHistoryPosition = 1;
    bool m_connected = false;
    bool m_listening = false;
    bool m_sending = false;

    // The run being built (what one sendEvents of the whole history would
    // send): its force, the position it started at, the last position it
    // covers (forced runs), and its batch so far with the batch's first
    // position.
    bool m_runActive = false;
    bool m_runForce = false;
    int m_runStart = 1;
    int m_runEnd = 0;
    int m_batchStart = 1;
    std::unique_ptr<protoVek3::Events> m_batch;

    // The open race: written under m_raceMutex, read between enterRace and
    // leaveRace while m_raceHeld.
    QMutex m_raceMutex;
    std::atomic<bool> m_raceHeld{false};
    std::atomic<int> m_raceUsers{0};
    QWeakPointer<RunningRace> m_letGo;
    QSharedPointer<RunningRace> m_race;
    EventsListModelEx *m_events = nullptr;
    AthletesListModelEx *m_athletes = nullptr;
    GroupsListModelEx *m_groups = nullptr;
    StartingListsListModelEx *m_startingList = nullptr;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
