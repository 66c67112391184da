#include "bluetooth/handleprotobufbtthread.h"

#include "app/application.h"
#include "app/applogging.h"
#include "app/utils.h"
#include "bluetooth/bluetoothprogram.h"
#include "entities/configuration.h"
#include "entities/race.h"
#include "entities/synchronizatione.h"
#include "entities/wenloexception.h"
#include "links/serial.h"
#include "models/athleteslistmodelex.h"
#include "models/eventslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include "protobuf_envelope.pb.h"

#include <QTimer>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const char DEVICE_TYPE[] = "DRAVO";
const char VERSION_NUMBER[] = "1.9.2";
constexpr int SERIAL_NUMBER_DIGITS = 4;
// Flag bits of the entries held back unless the request forces them: received
// from the application, or marked AUX_BIT_FLAG.
constexpr qint64 HELD_BACK_BITS = 0x4008;
// The entries and values a received message may carry.
constexpr qint64 MAX_BIB = 64999;
constexpr qint64 MAX_RUN = 999;
constexpr qint64 MAX_CHANNEL = 65535;
constexpr auto QUEUED_ONCE = Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection);

bool inRange(qint64 value, qint64 highest)
{
    return value >= 0 && value <= highest;
}

// Copies the items that pass into kept, logging each refused one.
template <class Item, class Check>
google::protobuf::RepeatedPtrField<Item> validItems(const google::protobuf::RepeatedPtrField<Item> &items,
                                                    const char *kind, Check check)
{
    google::protobuf::RepeatedPtrField<Item> kept;
    for (const Item &item : items) {
        if (check(item))
            *kept.Add() = item;
        else
            qCWarning(lcApp).noquote() << QStringLiteral("Companion link: a received %1 is refused, out of range: %2")
                                              .arg(QLatin1String(kind), QString::fromStdString(item.ShortDebugString()));
    }
    return kept;
}

bool validEvent(const protoVek3::EvtRaceEvent &event)
{
    return inRange(event.bib_number(), MAX_BIB) && inRange(event.run(), MAX_RUN)
        && inRange(event.physical_channel(), MAX_CHANNEL) && inRange(event.logical_channel(), MAX_CHANNEL);
}

bool validGroup(const protoVek3::Group &group)
{
    if (!inRange(group.run(), MAX_RUN))
        return false;
    for (const protoVek3::GroupBib &bib : group.bibs()) {
        if (!inRange(bib.bib_from(), MAX_BIB) || !inRange(bib.bib_to(), MAX_BIB))
            return false;
    }
    return true;
}

quint32 serialNumber(const QString &text)
{
    bool ok = false;
    const uint value = text.right(SERIAL_NUMBER_DIGITS).toUInt(&ok, 10);
    return ok ? value : 0;
}

void logFailure(const std::exception &caught, const char *function, int line)
{
    Exceptions::inlineExceptionHandler(caught.what(), function, __FILE__, line);
}

} // namespace

// Inside, the race's objects stay: taken and left on the worker's thread.
class HandleProtobufBTThread::RaceUse
{
public:
    explicit RaceUse(HandleProtobufBTThread &worker)
        : m_worker(worker)
    {
        ++m_worker.m_raceUsers;
        m_held = m_worker.m_raceHeld;
        if (!m_held)
            --m_worker.m_raceUsers;
    }
    ~RaceUse()
    {
        if (m_held)
            --m_worker.m_raceUsers;
    }
    RaceUse(const RaceUse &) = delete;
    RaceUse &operator=(const RaceUse &) = delete;
    bool held() const { return m_held; }

private:
    HandleProtobufBTThread &m_worker;
    bool m_held = false;
};

HandleProtobufBTThread::HandleProtobufBTThread(QObject *parent)
    : QObject(parent)
{
    if (Application *application = applicationPointer.data())
        m_serial = application->serial();
    // Queued: a quit emitted before the thread runs waits for it.
    connect(this, &HandleProtobufBTThread::quit, this, &HandleProtobufBTThread::quitHandler, Qt::QueuedConnection);
    // Listening from the start: what the app sends while the thread starts
    // waits in its queue instead of being lost.
    listen();
}

void HandleProtobufBTThread::listen()
{
    if (m_listening)
        return;
    Application *application = applicationPointer.data();
    if (!m_serial && application)
        m_serial = application->serial();
    if (!application || !m_serial)
        return;
    m_listening = true;
    connect(application, &Application::raceIsOpen, this, &HandleProtobufBTThread::onRaceIsOpen,
            Qt::QueuedConnection);
    connect(m_serial, &Serial::receiveBTProtobufData, this, &HandleProtobufBTThread::onDataReceived,
            Qt::QueuedConnection);
    connect(m_serial, &Serial::btAppConnectedChanged, this, &HandleProtobufBTThread::onConnectedChanged,
            Qt::QueuedConnection);
    connect(m_serial, &Serial::btAppClientGone, this, &HandleProtobufBTThread::onClientGone, Qt::QueuedConnection);
}

HandleProtobufBTThread::~HandleProtobufBTThread() = default;

void HandleProtobufBTThread::process()
{
    listen();
    m_connected = m_serial && m_serial->isBtAppConnected();
    m_retransmissionTimer = new QTimer(this);
    m_retransmissionTimer->setInterval(m_retransmissionInterval);
    connect(m_retransmissionTimer, &QTimer::timeout, this, &HandleProtobufBTThread::onRetransmissionTimeout,
            Qt::DirectConnection);
}

void HandleProtobufBTThread::startMsgIdsAt(quint32 next)
{
    QMetaObject::invokeMethod(
        this, [this, next] { m_nextMsgId = next; }, Qt::QueuedConnection);
}

int HandleProtobufBTThread::queuedBatches() const
{
    QMutexLocker locker(&m_sendMutex);
    return m_pending.size();
}

// --- the race

void HandleProtobufBTThread::onRaceIsOpen()
{
    {
        QMutexLocker locker(&m_raceMutex);
        Application *application = applicationPointer.data();
        QSharedPointer<RunningRace> race = application ? application->getRunningRace() : QSharedPointer<RunningRace>();
        // A race let go of is never taken again, even when this call was
        // on its way while it closed.
        if (race && race == m_letGo.toStrongRef())
            race.reset();
        m_raceHeld = false;
        m_race = race;
        m_events = race ? race->eventsModel : nullptr;
        m_athletes = race ? race->athletesModel : nullptr;
        m_groups = race ? race->groupsModel : nullptr;
        m_startingList = race ? race->startingListModel : nullptr;
        m_raceHeld = bool(race);
    }
    {
        RaceUse use(*this);
        if (use.held()) {
            if (m_events)
                connect(m_events, &EventsListModelEx::btDataReady, this, &HandleProtobufBTThread::onBTDataReady,
                        QUEUED_ONCE);
            connect(m_race.data(), &RunningRace::newSynchronization, this,
                    &HandleProtobufBTThread::sendSynchronizations, QUEUED_ONCE);
        }
    }
    sendResponseInfo();
    sendSynchronizations();
}

void HandleProtobufBTThread::letGoOfRace()
{
    QSharedPointer<RunningRace> race;
    {
        QMutexLocker locker(&m_raceMutex);
        m_raceHeld = false;
        // The closing race is still the application's: a raceIsOpen not
        // handled yet must not take it after this.
        Application *application = applicationPointer.data();
        m_letGo = application && application->getRunningRace() ? application->getRunningRace() : m_race;
    }
    Utils::pumpEventsUntil([this] { return m_raceUsers == 0; });
    {
        QMutexLocker locker(&m_raceMutex);
        race.swap(m_race);
        m_events = nullptr;
        m_athletes = nullptr;
        m_groups = nullptr;
        m_startingList = nullptr;
    }
    // The closed race's stream ends with it: a batch still waiting would
    // reach the application after the next race has opened.
    QMetaObject::invokeMethod(this, &HandleProtobufBTThread::endStream, Qt::QueuedConnection);
    // The race is released here, outside the lock: its own close follows.
}

void HandleProtobufBTThread::endStream()
{
    QMutexLocker locker(&m_sendMutex);
    if (m_retransmissionTimer)
        m_retransmissionTimer->stop();
    m_pending.clear();
    m_sending = false;
    m_runActive = false;
    m_batch.reset();
    m_nextHistoryPosition = 1;
}

void HandleProtobufBTThread::forgetRace()
{
    QMutexLocker locker(&m_raceMutex);
    m_raceHeld = false;
    m_race.reset();
    m_events = nullptr;
    m_athletes = nullptr;
    m_groups = nullptr;
    m_startingList = nullptr;
}

// --- receiving

void HandleProtobufBTThread::onDataReceived(qint64 client, QByteArray data)
{
    QMutexLocker locker(&m_receiveMutex);
    Application *application = applicationPointer.data();
    if ((application && application->isClosing()) || m_paused) {
        // What came before cannot be joined to what comes after.
        m_readers.remove(client);
        return;
    }
    try {
        m_currentClient = client;
        m_readers[client].feed(data, [this](int msgId, const protoVek3::Envelope &envelope) {
            handleEnvelope(msgId, envelope);
        });
    } catch (const std::exception &caught) {
        m_readers.remove(client);
        logFailure(caught, "Wenlo::Vek3::UI::HandleProtobufBTThread::onDataReceived", __LINE__);
    }
}

void HandleProtobufBTThread::onClientGone(qint64 client)
{
    {
        QMutexLocker locker(&m_receiveMutex);
        m_readers.remove(client);
    }
    // The application left, though other clients stay: it asks again when
    // it comes back.
    if (client == m_linkClient) {
        m_linkClient = -1;
        stopSending();
    }
}

bool HandleProtobufBTThread::handleEnvelope(int msgId, const protoVek3::Envelope &envelope)
{
    try {
        switch (envelope.msg_case()) {
        case protoVek3::Envelope::kRequest:
            handleRequest(envelope);
            break;
        case protoVek3::Envelope::kAck:
            handleAck(envelope.ack().msg_id());
            break;
        case protoVek3::Envelope::kEvents:
        case protoVek3::Envelope::kAthletes:
        case protoVek3::Envelope::kStartingList:
        case protoVek3::Envelope::kGroups:
            handleReceivedLists(msgId, envelope);
            break;
        default:
            break;
        }
        return true;
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::HandleProtobufBTThread::handleEnvelope", __LINE__);
        return false;
    }
}

void HandleProtobufBTThread::handleRequest(const protoVek3::Envelope &envelope)
{
    m_linkClient = m_currentClient;
    if (m_serial)
        m_serial->setProtobufLinkActive(true, m_currentClient);
    const protoVek3::Request &request = envelope.request();
    switch (request.msg_case()) {
    case protoVek3::Request::kRequestAllEvents: {
        RaceUse use(*this);
        if (!use.held() || !m_events)
            return;
        QMutexLocker locker(&m_sendMutex);
        const int count = m_events->countHistoricalEvents();
        int from = request.request_all_events().from();
        // A position below 1 other than -1 would select nothing and hold
        // every later push: the history's start is meant.
        if (from == -1 || from > count + 1)
            from = count + 1;
        else if (from < 1)
            from = 1;
        m_nextHistoryPosition = from;
        m_sending = true;
        // A run under way gives way to the one asked for; what it queued stays.
        m_runActive = false;
        sendEvents(request.request_all_events().force_send_all());
        break;
    }
    case protoVek3::Request::kRequestInfo:
        sendResponseInfo();
        break;
    case protoVek3::Request::kRequestStopSending: {
        QMutexLocker locker(&m_sendMutex);
        m_sending = false;
        m_runActive = false;
        m_batch.reset();
        break;
    }
    default:
        break;
    }
}

void HandleProtobufBTThread::handleReceivedLists(int msgId, const protoVek3::Envelope &envelope)
{
    RaceUse use(*this);
    if (!use.held())
        return;
    switch (envelope.msg_case()) {
    case protoVek3::Envelope::kEvents: {
        if (!m_events)
            return;
        const auto events = validItems(envelope.events().race_event(), "event", validEvent);
        for (const protoVek3::EvtRaceEvent &event : events) {
            m_events->convertProtobufToEvent(event, envelope.events().forced_send_all());
            QMutexLocker locker(&m_sendMutex);
            // The row this event just added is not sent back.
            if (m_pending.isEmpty() && !m_runActive
                && m_events->countHistoricalEvents() == m_nextHistoryPosition)
                ++m_nextHistoryPosition;
        }
        break;
    }
    case protoVek3::Envelope::kAthletes:
        if (!m_athletes)
            return;
        m_athletes->convertProtobufToAthletes(
            validItems(envelope.athletes().athletes(), "athlete",
                       [](const protoVek3::Athlete &athlete) { return inRange(athlete.bib_number(), MAX_BIB); }),
            envelope.athletes().clear_data());
        break;
    case protoVek3::Envelope::kStartingList:
        if (!m_startingList)
            return;
        m_startingList->convertProtobufToStartingLists(
            validItems(envelope.starting_list().starting_list_items(), "starting-list entry",
                       [](const protoVek3::StartingListItem &item) {
                           return inRange(item.bib_number(), MAX_BIB) && inRange(item.run(), MAX_RUN);
                       }),
            envelope.starting_list().clear_data());
        break;
    case protoVek3::Envelope::kGroups:
        if (!m_groups)
            return;
        m_groups->convertProtobufToGroups(validItems(envelope.groups().groups(), "group", validGroup),
                                          envelope.groups().clear_data(), envelope.groups().last_packet());
        break;
    default:
        return;
    }
    sendAck(quint32(msgId));
}

// --- the event stream

void HandleProtobufBTThread::onBTDataReady()
{
    sendEvents(false);
}

void HandleProtobufBTThread::startRun(bool force, int end)
{
    m_runActive = true;
    m_runForce = force;
    m_runStart = m_nextHistoryPosition;
    m_batchStart = m_nextHistoryPosition;
    m_runEnd = end;
    m_batch = std::make_unique<protoVek3::Events>();
    m_batch->set_forced_send_all(force);
}

void HandleProtobufBTThread::sendEvents(bool force)
{
    QMutexLocker locker(&m_sendMutex);
    RaceUse use(*this);
    if (!m_sending || !m_connected || !use.held() || !m_events)
        return;
    const bool withoutBib = BluetoothProgram::of(m_race ? m_race->programType() : -1).sendsEventsWithoutBib();
    if (!m_runActive)
        startRun(force, force ? m_events->countHistoricalEvents() : 0);
    // One batch in flight and one ready behind it, no more.
    while (m_runActive && m_pending.size() < 2) {
        const bool pastEnd = m_runForce && m_nextHistoryPosition > m_runEnd;
        const EventsListModelEx::EventPtr entry =
            pastEnd ? EventsListModelEx::EventPtr() : m_events->getHistoricalEvent(m_nextHistoryPosition);
        if (!entry) {
            // The run ends here with its last batch, even an empty one,
            // unless it covered no position at all.
            m_runActive = false;
            if (m_nextHistoryPosition != m_runStart && !queueBatch(m_nextHistoryPosition - 1))
                return;
            m_batch.reset();
            // What came after a forced run's end follows unforced.
            if (m_runForce)
                startRun(false, 0);
            continue;
        }
        ++m_nextHistoryPosition;
        if (!withoutBib && entry->getBibNumber() == 0)
            continue;
        if (!m_runForce && (entry->getFlag() & HELD_BACK_BITS) != 0)
            continue;
        if (!m_events->convertEventToProtobuf(entry, m_batch->add_race_event())) {
            m_batch->mutable_race_event()->RemoveLast();
            qCDebug(lcApp).nospace() << "Error to convert event To protobuf " << m_nextHistoryPosition;
        }
        if (m_batch->race_event_size() >= EVENTS_PER_MESSAGE) {
            if (!queueBatch(m_nextHistoryPosition - 1))
                return;
            m_batchStart = m_nextHistoryPosition;
            m_batch = std::make_unique<protoVek3::Events>();
            m_batch->set_forced_send_all(m_runForce);
        }
    }
}

bool HandleProtobufBTThread::queueBatch(int lastIndex)
{
    m_batch->set_last_index(lastIndex);
    const int entries = m_batch->race_event_size();
    const quint32 msgId = takeMsgId();
    const QByteArray frame = Utils::createProtobufData(int(msgId), std::make_unique<protoVek3::Events>(*m_batch));
    if (frame.isEmpty()) {
        // Read again by the next push, request or acknowledgement.
        qCWarning(lcApp) << "Companion link: a batch of" << entries << "events could not be framed";
        m_nextHistoryPosition = m_batchStart;
        m_runActive = false;
        m_batch.reset();
        return false;
    }
    sendWithAck(msgId, frame);
    return true;
}

void HandleProtobufBTThread::sendWithAck(quint32 msgId, const QByteArray &frame)
{
    QMutexLocker locker(&m_sendMutex);
    if (frame.isNull()) {
        if (m_pending.isEmpty()) {
            if (m_retransmissionTimer)
                m_retransmissionTimer->stop();
            return;
        }
        transmit(m_pending.first().frame);
        startTimerIfIdle();
        return;
    }
    const bool wasEmpty = m_pending.isEmpty();
    m_pending.append({msgId, frame});
    if (m_connected && wasEmpty)
        transmit(frame);
    startTimerIfIdle();
}

void HandleProtobufBTThread::handleAck(quint32 msgId)
{
    QMutexLocker locker(&m_sendMutex);
    if (m_pending.isEmpty() || m_pending.first().msgId != msgId)
        return;
    m_pending.removeFirst();
    if (m_pending.isEmpty()) {
        if (m_retransmissionTimer)
            m_retransmissionTimer->stop();
    } else if (m_connected) {
        transmit(m_pending.first().frame);
    }
    sendEvents(false);
}

void HandleProtobufBTThread::onRetransmissionTimeout()
{
    if (m_connected)
        sendWithAck(0, QByteArray());
}

void HandleProtobufBTThread::startTimerIfIdle()
{
    if (m_connected && m_retransmissionTimer && !m_retransmissionTimer->isActive()) {
        m_retransmissionTimer->setInterval(m_retransmissionInterval);
        m_retransmissionTimer->start();
    }
}

void HandleProtobufBTThread::transmit(const QByteArray &frame)
{
    if (m_serial && !frame.isEmpty())
        m_serial->sendToBTApp(frame);
}

// --- answers sent once

void HandleProtobufBTThread::sendAck(quint32 msgId)
{
    auto ack = std::make_unique<protoVek3::Ack>();
    ack->set_msg_id(msgId);
    transmit(Utils::createProtobufData(int(takeMsgId()), std::move(ack)));
}

void HandleProtobufBTThread::sendResponseInfo()
{
    if (!m_connected)
        return;
    try {
        auto response = std::make_unique<protoVek3::Response>();
        protoVek3::ResponseInfo *info = response->mutable_response_info();
        info->set_device_type(DEVICE_TYPE);
        info->set_version_number(VERSION_NUMBER);
        info->set_bt_mtu(EVENTS_PER_MESSAGE);
        if (Application *application = applicationPointer.data())
            info->set_serial_number(serialNumber(application->getSerialNumber()));
        info->set_current_date_time(DateTime::displayDateTime(DateTime::getDateTime(), false).toStdString());
        {
            RaceUse use(*this);
            if (use.held() && m_race) {
                info->set_events_count(m_events ? m_events->countHistoricalEvents() : 0);
                info->set_current_id_race(m_race->getIdRace().toString().toStdString());
                const auto race = m_race->race();
                const auto configuration = race ? race->getidConfiguration() : nullptr;
                if (configuration)
                    info->set_current_race_config(configuration->getidConfiguration().toStdString());
            }
        }
        transmit(Utils::createProtobufData(int(takeMsgId()), std::move(response)));
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::HandleProtobufBTThread::sendResponseInfo", __LINE__);
    }
}

void HandleProtobufBTThread::sendSynchronizations()
{
    if (!m_connected)
        return;
    try {
        RaceUse use(*this);
        if (!use.held() || !m_race)
            return;
        auto message = std::make_unique<protoVek3::Synchronizationes>();
        for (const auto &record : m_race->getSynchronizations()) {
            protoVek3::Synchronization *synchronization = message->add_synchronization();
            synchronization->set_id_synchronization(qint32(quint32(record->getidSynchronization())));
            synchronization->set_timestamp(record->getTimestamp());
            if (const auto offset = record->getOffset())
                synchronization->mutable_offset()->set_value(*offset);
            if (const auto origin = record->getSourceOrigin())
                synchronization->mutable_source_origin()->set_value(qint32(quint32(*origin)));
        }
        transmit(Utils::createProtobufData(int(takeMsgId()), std::move(message)));
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::HandleProtobufBTThread::sendSynchronizations", __LINE__);
    }
}

// --- connection and end

void HandleProtobufBTThread::onConnectedChanged(bool isConnected)
{
    QMutexLocker locker(&m_sendMutex);
    if (isConnected == m_connected)
        return;
    m_connected = isConnected;
    if (!isConnected)
        stopSending();
}

void HandleProtobufBTThread::stopSending()
{
    QMutexLocker locker(&m_sendMutex);
    m_sending = false;
    m_runActive = false;
    m_batch.reset();
    if (m_retransmissionTimer)
        m_retransmissionTimer->stop();
}

void HandleProtobufBTThread::quitHandler()
{
    endStream();
    forgetRace();
    sendResponseInfo();
    emit finished();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
