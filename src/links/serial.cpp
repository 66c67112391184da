/*
 * Joins the serial ports' input buffers, a TCP server and the race's output. Bytes from TCP
 * clients wait in m_clientInputs until hasInput moves one input into an empty port buffer; other
 * input goes there directly through appendInput. Both ways post a notice on serialInputQueue for
 * the reader. Output passes writeBytes, gathers in m_pendingOutput and reaches the clients in
 * flushOutput on this object's thread. While protobufLinkActive is set, one client holds the link
 * and text neither enters from nor leaves to the TCP side. start sets the port defaults and opens
 * the TCP port; setRunningRace connects a race.
 */
#include "links/serial.h"

#include "app/application.h"
#include "app/utils.h"
#include "entities/wenloexception.h"
#include "links/accepterrorrecovery.h"
#include "links/linelisten.h"
#include "links/linkslogging.h"
#include "links/serialeventrecords.h"
#include "links/serialbluetooth.h"
#include "links/serialbuffer.h"
#include "links/serialclientinputs.h"
#include "links/serialpathfinder.h"
#include "links/socketthread.h"
#include "models/eventslistmodelex.h"
#include "race/runningrace.h"
#include "race/tickclock.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QMutexLocker>

#include <cstdarg>
#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

const char *const Serial::KEY_TCP_PORT = "SerialTcpPort";
const char *const Serial::KEY_OPEN_TO_NETWORK = "SerialOpenToNetwork";
const char *const Serial::KEY_ALLOWED_PARTNERS = "SerialAllowedPartners";
const char *const Serial::KEY_MAX_CLIENTS = "SerialMaxClients";
const char *const Serial::KEY_FRAME_TIMEOUT = "SerialFrameTimeout";
const char *const Serial::KEY_OUTPUT_PROTOCOL = "SerialOutputProtocol";

namespace {

const QString ERROR_COLOR = QStringLiteral("#d12f2f");
constexpr int ERROR_MESSAGE_MS = 5000;
const char LINE_NAME[] = "The serial link";
// How often open client inputs are checked against their time-out.
constexpr int FRAME_CHECK_MS = 100;
constexpr qint64 TICKS_PER_MS = 50;

// The division drops the part of a millisecond: 5,049 ticks give 100.
qint64 monotonicMs()
{
    return TickClock::monotonic() / TICKS_PER_MS;
}

// The five ports that have settings, in the order the device start sets them.
constexpr int SETTING_PORTS[] = {SerialEnum::SER_PCA, SerialEnum::SER_PCB, SerialEnum::SER_USB, SerialEnum::BLUETOOTH,
                                 SerialEnum::SERVER_TCP};

// A text framed as a JSON envelope (TAB, the JSON text, STX) keeps its UTF-8.
bool isFramedEnvelope(const QString &text)
{
    // The size test keeps front and back off an empty text and asks for two separate marks, so a
    // lone TAB does not count as framed.
    return text.size() >= 2 && text.front() == QChar(0x09) && text.back() == QChar(0x02);
}

// The hub clients of the requests waiting for the request worker, and those
// of them whose request is a break, read in one look at the queue.
struct WaitingClients
{
    std::set<quint64> withRequests;
    std::set<quint64> withBreaks;
};

WaitingClients waitingClients()
{
    WaitingClients clients;
    Application *application = applicationPointer.data();
    SerialPathFinder *reader = application ? application->serialPathFinder() : nullptr;
    // Without a reader both sets stay empty, so no client counts as waiting.
    if (!reader)
        return clients;
    reader->requestQueue.withLock([&](const std::deque<SerialRequestPtr> &requests) {
        for (const SerialRequestPtr &request : requests) {
            // A request with client 0 belongs to no hub client and must not hold one back.
            if (!request || request->client == 0)
                continue;
            clients.withRequests.insert(request->client);
            if (request->breakRequest.isPending)
                clients.withBreaks.insert(request->client);
        }
    });
    return clients;
}

} // namespace

Serial::Serial(QObject *parent)
    : QTcpServer(parent)
    , m_clientInputs(std::make_unique<SerialClientInputs>(PORT_BUFFER_LIMIT))
    , m_frameTimer(new QTimer(this))
    , m_clientLimit(this, LINE_NAME, KEY_MAX_CLIENTS)
    , m_partners(LINE_NAME, KEY_ALLOWED_PARTNERS)
    , m_settings(QCoreApplication::organizationName(), QCoreApplication::applicationName())
{
    m_frameTimer->setInterval(FRAME_CHECK_MS);
    connect(m_frameTimer, &QTimer::timeout, this, &Serial::expireClientInputs);
    // Direct, so the bytes are kept on the writing thread, in the order they were written there;
    // m_outputMutex guards them for that reason.
    connect(this, &Serial::sendSocketData, this, &Serial::keepOutput, Qt::DirectConnection);
    new AcceptErrorRecovery(this, LINE_NAME);
    // Each buffered port gets its buffer and lock together, and neither map is changed here
    // afterwards. portLock and portBuffer can therefore search the maps without a lock, and a port
    // that has a lock also has a buffer.
    for (int port = FIRST_BUFFERED_PORT; port <= LAST_BUFFERED_PORT; ++port) {
        m_serialBuffers[port] = std::make_unique<SerialBuffer>();
        m_serialBufferLocks[port] = std::make_unique<QMutex>();
    }
    if (Application *application = applicationPointer.data()) {
        connect(application, &Application::resetModels, this, &Serial::refreshReferences);
        connect(application, &Application::raceIsClosed, this, &Serial::onRaceIsClosed);
        connect(application, &Application::raceIsOpen, this, &Serial::onRaceIsOpen);
    }
    // Queued, so the emitter returns at once and the slot runs on this object's thread.
    connect(this, &Serial::serialOutDynamicAsync, this, &Serial::onSerialOutDynamicAsync, Qt::QueuedConnection);
}

Serial::~Serial()
{
    close();
}

// --- life

void Serial::start()
{
    buildChannelCodes();
    for (const int port : SETTING_PORTS) {
        serialTickType.insert(port, SerialEnum::SER_TICK_DISABLED);
        // PC-B is the one port that starts with both online and offline output off.
        const bool on = port != SerialEnum::SER_PCB;
        pcOnlineOn.insert(port, on);
        pcOfflineOn.insert(port, on);
        serialDataType.insert(port, SerialEnum::STANDARD_DATA_TYPE);
    }
    for (const int port : {SerialEnum::SER_PCA, SerialEnum::SER_PCB, SerialEnum::SER_USB})
        serialSpeed.insert(port, SerialEnum::SER_SPEED_9600);
    outputProtocol = m_settings.value(QLatin1String(KEY_OUTPUT_PROTOCOL), SerialEnum::TESSARO_VEK2_PROTOCOL).toInt();

    m_clientLimit.read(m_settings);
    setFrameTimeout(
        m_settings.value(QLatin1String(KEY_FRAME_TIMEOUT), SerialClientInputs::DEFAULT_FRAME_TIMEOUT_MS).toInt());
    listenOnLine(*this, m_settings,
                 {KEY_OPEN_TO_NETWORK, KEY_TCP_PORT, DEFAULT_TCP_PORT, LINE_NAME,
                  tr("The serial link could not open TCP port %1: %2")});
    // Must follow listenOnLine, as the bound address is known only then. If the port did not open,
    // the partner check stays off, and there are no connections to check.
    m_partners.setOpenToNetwork(isListening() && !serverAddress().isLoopback());
}

// Puts the output options back to their defaults, so nothing chosen for the previous race carries
// over. The race may be null; refreshReferences then clears the pointers to its models.
void Serial::setRunningRace(RunningRace *race)
{
    m_runningRace = race;
    serialCounter = 0;
    isTimeOnline = true;
    isTotalTimeOnline = true;
    isRunTimeOnline = true;
    isLapTimeOnline = false;
    isSkippedOnline = false;
    isSpeedOnline = false;
    runOffline.set(boost::none);
    groupOffline.set(boost::none);
    isTimeOffline = true;
    isTotalTimeOffline = true;
    isRunTimeOffline = true;
    isLapTimeOffline = false;
    isNpNaSqOffline = true;
    isSkippedOffline = false;
    isSpeedOffline = false;
    // The three fields change within one update call, so the block is not left half reset between
    // separate calls.
    for (Guarded<SerialOutDynamic> &block : m_serialOutDynamic) {
        block.update([](SerialOutDynamic &idle) {
            idle.state = DYNAMIC_OFF;
            idle.showRunning = false;
            idle.recordLetter = boost::none;
        });
    }
    refreshReferences();
}

void Serial::refreshReferences()
{
    // Also runs on Application::resetModels, because the pointers kept here would otherwise go on
    // naming the replaced models.
    RunningRace *race = m_runningRace;
    m_eventsModel = race ? race->eventsModel : nullptr;
    m_groupsModel = race ? race->groupsModel : nullptr;
    m_rankingsModel = race ? race->rankingModel : nullptr;
    m_modem = race ? race->modem : nullptr;
    Application *application = applicationPointer.data();
    m_clima = application ? application->clima() : nullptr;
    m_cyclicHandler = application ? application->cyclicHandler() : nullptr;
    // Once per open race: its road ends with its events model.
    if (EventsListModelEx *events = m_eventsModel)
        subscribeSerial(events->road(), *this);
}

// --- TCP clients

void Serial::incomingConnection(qintptr socketDescriptor)
{
    // What was sent before the client came is not its output.
    flushOutput();
    // Asked before a SocketThread exists, so a refused host uses neither a thread nor a place
    // under the client limit. admit has already closed the descriptor.
    if (!m_partners.admit(socketDescriptor))
        return;
    auto *client = SocketThread::accept(socketDescriptor, this, m_clientLimit);
    if (!client)
        return;
    // Both handlers hold the descriptor and not the socket pointer, so a late call looks the
    // client up again instead of touching an object that may be gone.
    connect(
        client, &SocketThread::dataReceived, this,
        [this, socketDescriptor](const QByteArray &data) {
            receiveClientData(socketDescriptor, data);
        },
        Qt::QueuedConnection);
    connect(
        client, &SocketThread::connectedChanged, this,
        [this, socketDescriptor](bool isConnected) {
            if (!isConnected)
                onClientGone(socketDescriptor);
        },
        Qt::QueuedConnection);
    // Only accepted clients are counted; onClientGone takes the count back.
    ++m_connectedClients;
    btAppConnected = true;
    emit btAppConnectedChanged(true);
}

void Serial::onClientGone(qintptr descriptor)
{
    m_clientInputs->close(descriptor);
    m_connectedClients = qMax(0, m_connectedClients - 1);
    // Stays true while another client remains: with two connected, one leaving gives a count of 1.
    btAppConnected = m_connectedClients > 0;
    // The protobuf link ends with the client it ran on; the next client
    // starts on the serial protocol again.
    qintptr linkClient = descriptor;
    // Ends the link only if this client holds it. If the link runs on descriptor 12 and 14 leaves,
    // the exchange fails and the link goes on. A failed exchange overwrites linkClient, so
    // descriptor is what the signal below uses.
    if (m_protobufLinkClient.compare_exchange_strong(linkClient, -1))
        protobufLinkActive = false;
    emit btAppClientGone(descriptor);
    emit btAppConnectedChanged(btAppConnected);
}

// Searches the server's direct children. Null means the client has gone, which callers must
// expect, because their calls may have been queued behind its end.
SocketThread *Serial::clientSocket(qintptr descriptor) const
{
    for (SocketThread *socket : findChildren<SocketThread *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (socket->descriptor() == descriptor)
            return socket;
    }
    return nullptr;
}

void Serial::setProtobufLinkActive(bool active, qint64 client)
{
    // On the hub's thread, in turn with the clients' comings and goings: a
    // client gone meanwhile never holds the link.
    QMetaObject::invokeMethod(
        this,
        [this, active, client] {
            if (active && !clientSocket(qintptr(client)))
                return;
            // The client is stored before the flag is raised, so code that sees the link active
            // also finds whose it is.
            m_protobufLinkClient = active ? qintptr(client) : -1;
            protobufLinkActive = active;
        },
        Qt::QueuedConnection);
}

// These bytes come with no descriptor, so they are announced as client 0 and go straight to the
// PC-A buffer, not through m_clientInputs. While the protobuf link runs, only the signal carries
// them.
void Serial::receiveSocketData(const QByteArray &data)
{
    try {
        if (!protobufLinkActive)
            appendInput(SerialEnum::SER_PCA, data.constData(), data.size());
        emit receiveBTProtobufData(0, data);
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::Serial::receiveSocketData", __FILE__,
                                           __LINE__);
    }
}

void Serial::receiveClientData(qintptr client, const QByteArray &data)
{
    try {
        if (protobufLinkActive) {
            // The link's client alone is heard while the link runs.
            if (client == m_protobufLinkClient)
                emit receiveBTProtobufData(client, data);
            return;
        }
        // The client's bytes stay apart from those of other clients here, so two clients sending
        // at once do not mix their inputs.
        if (m_clientInputs->feed(client, data, monotonicMs()))
            offerClientInput();
        // Tested after the feed, which may have used up the client's room. expireClientInputs lets
        // the socket read again.
        if (m_clientInputs->isFull(client)) {
            // The client waits for room, slowed by the system's window.
            if (SocketThread *socket = clientSocket(client))
                socket->setReadingPaused(true);
        }
        // The timer runs only while an input is open or a socket is paused; expireClientInputs
        // stops it.
        if (!m_frameTimer->isActive())
            m_frameTimer->start();
        // Sent in text mode too, so a listener sees a client's bytes before the protobuf link is
        // switched on.
        emit receiveBTProtobufData(client, data);
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::Serial::receiveClientData", __FILE__,
                                           __LINE__);
    }
}

void Serial::setFrameTimeout(int ms)
{
    m_clientInputs->setFrameTimeout(ms);
}

void Serial::expireClientInputs()
{
    // Comes before the loop below, so room made by expired inputs is seen in the same round.
    if (m_clientInputs->expire(monotonicMs()))
        offerClientInput();
    bool paused = false;
    for (SocketThread *socket : findChildren<SocketThread *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (socket->isReadingPaused() && !m_clientInputs->isFull(socket->descriptor()))
            socket->setReadingPaused(false);
        paused = paused || socket->isReadingPaused();
    }
    // A paused socket keeps the timer going even with no input open, because reading is resumed
    // nowhere else here and the client would stay silent.
    if (!paused && !m_clientInputs->hasOpenInput())
        m_frameTimer->stop();
}

// Tells the reader that client input waits. The bytes themselves stay in m_clientInputs until
// hasInput finds the port's buffer empty.
void Serial::offerClientInput()
{
    // Only the notice: the reader may be inside an input whose end it has
    // not met yet, and one moved in now would read as that input's rest.
    serialInputQueue.post({SerialEnum::SER_PCA, SerialEnum::SER_PCA});
}

// Gathers output from any writing thread and posts at most one flush at a time. Three writes
// before the hub's thread gets its turn leave as one block.
void Serial::keepOutput(const QByteArray &bytes)
{
    {
        QMutexLocker locker(&m_outputMutex);
        m_pendingOutput += bytes;
        if (m_outputPosted)
            return;
        // Set under the same lock as the append, so no bytes are left behind without a flush to
        // come.
        m_outputPosted = true;
    }
    QMetaObject::invokeMethod(this, &Serial::flushOutput, Qt::QueuedConnection);
}

void Serial::flushOutput()
{
    QByteArray output;
    {
        // The swap and the cleared flag belong in one locked step: bytes added later find the flag
        // down and post their own flush. Sending happens after the lock is released, so writers do
        // not wait for the clients.
        QMutexLocker locker(&m_outputMutex);
        output.swap(m_pendingOutput);
        m_outputPosted = false;
    }
    // Usual when incomingConnection flushed first and the posted call then finds nothing left.
    if (output.isEmpty())
        return;
    for (SocketThread *client : findChildren<SocketThread *>(QString(), Qt::FindDirectChildrenOnly))
        client->sendData(output);
}

// --- buffers

QMutex *Serial::portLock(int port) const
{
    // Null means the port has no buffer, and callers use this as their test for a valid port.
    const auto found = m_serialBufferLocks.find(port);
    return found == m_serialBufferLocks.end() ? nullptr : found->second.get();
}

SerialBuffer *Serial::portBuffer(int port) const
{
    const auto found = m_serialBuffers.find(port);
    return found == m_serialBuffers.end() ? nullptr : found->second.get();
}

// Adds input behind what the port holds. What does not fit under PORT_BUFFER_LIMIT is dropped, and
// append's answer tells how much was taken.
void Serial::appendInput(int port, const char *data, int size)
{
    QMutex *lock = portLock(port);
    if (!lock)
        return;
    int appended = 0;
    {
        QMutexLocker locker(lock);
        appended = portBuffer(port)->append(data, size, PORT_BUFFER_LIMIT);
    }
    if (appended == size) {
        // A chunk that fits whole arms the report again. Until then exchange lets only the first
        // loss through, so a long overflow gives one message and not one per chunk.
        m_overflowReported[std::size_t(port)] = false;
    } else if (!m_overflowReported[std::size_t(port)].exchange(true)) {
        qCWarning(lcLinks) << "Serial port" << port << "is full:" << size - appended << "bytes of input dropped";
        Utils::showInfoMessage(tr("Serial input lost: the port's buffer is full"), ERROR_MESSAGE_MS, ERROR_COLOR);
    }
    // Posted after a loss too, since the reader has to empty the buffer before more can fit, and
    // outside the lock, so a woken reader does not meet it held.
    serialInputQueue.post({port, port});
}

// Puts bytes back in front of the buffer, so the reader gets them again before any later input. No
// limit is passed and no notice is posted.
void Serial::ungetSerialData(int port, const char *data, int length)
{
    QMutex *lock = portLock(port);
    if (!lock || !data || length <= 0)
        return;
    QMutexLocker locker(lock);
    portBuffer(port)->prepend(data, length);
}

// Several bytes must go back last first: after reading A and then B, return B and then A.
void Serial::ungetSerialByte(int port, char byte)
{
    ungetSerialData(port, &byte, 1);
}

void Serial::ungetSerialTail(int port, SerialBuffer *source, int count)
{
    QMutex *lock = portLock(port);
    if (!lock || !source)
        return;
    QMutexLocker locker(lock);
    // Only the port's lock is held here, so the caller must see to it that no other thread changes
    // source meanwhile.
    const QByteArray tail = source->tail(count);
    if (!tail.isNull())
        portBuffer(port)->prepend(tail.constData(), tail.size());
}

// Takes from the buffer alone and leaves byte untouched for an unknown port. Waiting client inputs
// are brought in by hasInput, so a reader has to ask that first.
bool Serial::takeSerialByte(int port, char &byte)
{
    QMutex *lock = portLock(port);
    if (!lock)
        return false;
    QMutexLocker locker(lock);
    return portBuffer(port)->takeFirst(byte);
}

// More than a question: with the buffer empty it moves the next whole client input in. Call
// isSerialBufferEmpty to look without changing anything.
bool Serial::hasInput(int port)
{
    QMutex *lock = portLock(port);
    if (!lock)
        return false;
    QMutexLocker locker(lock);
    SerialBuffer *buffer = portBuffer(port);
    // Only an empty buffer is refilled, so the inputs of two clients never stand in it together
    // through this path.
    if (buffer->isEmpty() && holdsWholeInputs(port)) {
        quint64 client = 0;
        // The request queue is visited while the port's lock is held, so code running inside
        // requestQueue.withLock must not ask for a port's buffer, or the two could wait on each
        // other.
        const WaitingClients waiting = waitingClients();
        const QByteArray next = m_clientInputs->takeNext(waiting.withRequests, &client, waiting.withBreaks);
        // Kept when nothing was moved, so m_inputClient goes on naming the sender of the last
        // input.
        if (!next.isEmpty())
            m_inputClient = client;
        // Whole: an input is never cut by the buffer's limit.
        buffer->append(next.constData(), next.size(), next.size());
    }
    return !buffer->isEmpty();
}

bool Serial::isSerialBufferEmpty(int port)
{
    QMutex *lock = portLock(port);
    if (!lock)
        return true;
    QMutexLocker locker(lock);
    return portBuffer(port)->isEmpty();
}

void Serial::clearSerialBuffer(int port)
{
    // Port 0 stands for all the buffers. They are locked one after the other, never two at once,
    // and inputs still waiting in m_clientInputs are not touched.
    for (const auto &entry : m_serialBuffers) {
        if (port != 0 && entry.first != port)
            continue;
        QMutexLocker locker(portLock(entry.first));
        entry.second->clear();
    }
}

QByteArray Serial::takeAll(int port)
{
    QMutex *lock = portLock(port);
    if (!lock)
        return QByteArray();
    QMutexLocker locker(lock);
    const QByteArray buffered = portBuffer(port)->takeAll();
    if (!holdsWholeInputs(port))
        return buffered;
    // The buffer's bytes were ahead in the line, so they precede the client inputs not yet moved
    // in.
    const QByteArray waiting = m_clientInputs->waiting();
    return waiting.isEmpty() ? buffered : buffered + waiting;
}

bool Serial::readTextFile(QString fileName)
{
    try {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        // One byte more than a buffer holds tells a file that is too large,
        // also where the size is not known beforehand.
        const QByteArray bytes = file.read(qint64(PORT_BUFFER_LIMIT) + 1);
        // A file over the limit is refused whole; a part of it could end in the middle of an
        // input.
        if (bytes.size() > PORT_BUFFER_LIMIT) {
            qCWarning(lcLinks) << "Not read into the serial input: larger than" << PORT_BUFFER_LIMIT << "bytes:"
                               << fileName;
            return false;
        }
        appendInput(SerialEnum::SER_VIRTUAL, bytes.constData(), bytes.size());
        return true;
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::Serial::readTextFile", __FILE__, __LINE__);
        return false;
    }
}

// --- ports

int Serial::serialTypeToChannelMask(int serialType)
{
    switch (serialType) {
    case SerialEnum::SER_PCA:
        return SerialEnum::SERIAL_CHANNEL_PCA;
    case SerialEnum::SER_PCB:
        return SerialEnum::SERIAL_CHANNEL_PCB;
    case SerialEnum::SER_USB:
        return SerialEnum::SERIAL_CHANNEL_USB;
    case SerialEnum::SERVER_TCP:
        return SerialEnum::SERIAL_CHANNEL_SERVER_TCP;
    case SerialEnum::BLUETOOTH:
        return SerialEnum::SERIAL_CHANNEL_BLUETOOTH;
    case SerialEnum::MODEM:
        return SerialEnum::SERIAL_CHANNEL_MODEM;
    case SerialEnum::SER_ALL:
        return SerialEnum::SERIAL_CHANNEL_ALL;
    // No channel bit, so an answer to input read from a file through SER_VIRTUAL reaches no port.
    case SerialEnum::SER_VIRTUAL:
    case SerialEnum::SER_NONE:
        return SerialEnum::SERIAL_CHANNEL_NONE;
    default:
        return SerialEnum::SERIAL_CHANNEL_PCA;
    }
}

bool Serial::isAlgeProtocol(int protocol)
{
    return protocol == SerialEnum::ALGE_PROTOCOL || protocol == SerialEnum::ALGE_TIMY_PROTOCOL
        || protocol == SerialEnum::ALGE_8001_PROTOCOL;
}

// Each helper gives its port's bit or 0, and the bits are joined. After start the mask holds four
// of the five, as PC-B is off.
int Serial::getPcOnlineChannelMask() const
{
    return isPcOnlineOnPca() | isPcOnlineOnPcb() | isPcOnlineOnUsb() | isPcOnlineOnServerTcp()
        | isPcOnlineOnBluetooth();
}

// Built like the online mask but from pcOfflineOn, so a port can carry one kind of output without
// the other.
int Serial::getPcOfflineChannelMask() const
{
    return isPcOfflineOnPca() | isPcOfflineOnPcb() | isPcOfflineOnUsb() | isPcOfflineOnServerTcp()
        | isPcOfflineOnBluetooth();
}

int Serial::isPcOnlineOnPca() const
{
    return pcOnlineOn.value(SerialEnum::SER_PCA) ? SerialEnum::SERIAL_CHANNEL_PCA : 0;
}

int Serial::isPcOnlineOnPcb() const
{
    return pcOnlineOn.value(SerialEnum::SER_PCB) ? SerialEnum::SERIAL_CHANNEL_PCB : 0;
}

int Serial::isPcOnlineOnUsb() const
{
    return pcOnlineOn.value(SerialEnum::SER_USB) ? SerialEnum::SERIAL_CHANNEL_USB : 0;
}

int Serial::isPcOnlineOnServerTcp() const
{
    return pcOnlineOn.value(SerialEnum::SERVER_TCP) ? SerialEnum::SERIAL_CHANNEL_SERVER_TCP : 0;
}

int Serial::isPcOnlineOnBluetooth() const
{
    return pcOnlineOn.value(SerialEnum::BLUETOOTH) ? SerialEnum::SERIAL_CHANNEL_BLUETOOTH : 0;
}

int Serial::isPcOfflineOnPca() const
{
    return pcOfflineOn.value(SerialEnum::SER_PCA) ? SerialEnum::SERIAL_CHANNEL_PCA : 0;
}

int Serial::isPcOfflineOnPcb() const
{
    return pcOfflineOn.value(SerialEnum::SER_PCB) ? SerialEnum::SERIAL_CHANNEL_PCB : 0;
}

int Serial::isPcOfflineOnUsb() const
{
    return pcOfflineOn.value(SerialEnum::SER_USB) ? SerialEnum::SERIAL_CHANNEL_USB : 0;
}

int Serial::isPcOfflineOnServerTcp() const
{
    return pcOfflineOn.value(SerialEnum::SERVER_TCP) ? SerialEnum::SERIAL_CHANNEL_SERVER_TCP : 0;
}

int Serial::isPcOfflineOnBluetooth() const
{
    return pcOfflineOn.value(SerialEnum::BLUETOOTH) ? SerialEnum::SERIAL_CHANNEL_BLUETOOTH : 0;
}

// Looks only at ports that send SER_TICK_DEC; the others cannot fail it, and with none the answer
// is true. PC-A with such ticks at 9600 gives false, as the speed must be above that. The test
// relies on the speed values rising with the speed.
bool Serial::checkSerialSpeedMoreThan9600() const
{
    bool fastEnough = true;
    for (const int port : {SerialEnum::SER_PCA, SerialEnum::SER_PCB}) {
        if (serialTickType.value(port) == SerialEnum::SER_TICK_DEC)
            fastEnough = fastEnough && serialSpeed.value(port) > SerialEnum::SER_SPEED_9600;
    }
    return fastEnough;
}

// --- output

void Serial::serialOutText(int channelMask, int, const QString &text)
{
    try {
        // Text without the envelope marks leaves as Latin-1, one byte a character.
        writeBytes(channelMask, isFramedEnvelope(text) ? text.toUtf8() : text.toLatin1());
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::Serial::serialOutText", __FILE__, __LINE__);
    }
}

void Serial::writeBytes(int channelMask, const QByteArray &bytes)
{
    emit written(channelMask, bytes);
    // written carries the bytes for any mask, but only the PC-A bit takes them to the TCP clients.
    // The protobuf link holds them back, as plain text would break into its frames.
    if ((channelMask & SerialEnum::SERIAL_CHANNEL_PCA) != 0 && !protobufLinkActive)
        emit sendSocketData(bytes);
}

void Serial::serial_out(int channelMask, int, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // writeFormatted catches standard exceptions itself, so va_end is still reached after a failed
    // write.
    writeFormatted(channelMask, format, arguments);
    va_end(arguments);
}

void Serial::serial_out(const SerialPort &port, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // The port's type decides the channel, so a reply goes out on the port its request names.
    writeFormatted(serialTypeToChannelMask(port.type), format, arguments);
    va_end(arguments);
}

void Serial::writeFormatted(int channelMask, const char *format, va_list arguments)
{
    try {
        // Qt reads %s arguments as UTF-8; serialOutText then picks the encoding for the wire.
        serialOutText(channelMask, 0, QString::vasprintf(format, arguments));
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::Serial::serial_out", __FILE__, __LINE__);
    }
}

void Serial::sendToBTApp(const QByteArray &data)
{
    // Behind any setProtobufLinkActive asked before it, and to the link's
    // client only: another client never reads a frame.
    QMetaObject::invokeMethod(
        this,
        [this, data] {
            // Tested when the call runs, not when it was asked: data queued before the link ended
            // is dropped.
            if (!protobufLinkActive)
                return;
            if (SocketThread *socket = clientSocket(m_protobufLinkClient))
                socket->sendData(data);
        },
        Qt::QueuedConnection);
}

void Serial::sendToBTDevice(const QByteArray &data, const QString &deviceType, const QString &address)
{
    Q_UNUSED(data)
    Q_UNUSED(deviceType)
    Q_UNUSED(address)
}

void Serial::sendBTDeviceCommand(const QByteArray &frame, const QString &nameFilter, const QString &address)
{
    Q_UNUSED(frame)
    Q_UNUSED(nameFilter)
    Q_UNUSED(address)
}

// --- properties and QML

QVariant Serial::getRunOffline() const
{
    const boost::optional<uint> run = runOffline.get();
    // An empty QVariant says that no run is chosen, which differs from run 0.
    return run ? QVariant(*run) : QVariant();
}

void Serial::setRunOffline(const QVariant &value)
{
    // Null or an empty text clears the choice, and "12" chooses run 12. The signal follows even
    // when the value is the same.
    runOffline.set(value.isNull() || value.toString().isEmpty() ? boost::none : boost::optional<uint>(value.toUInt()));
    emit runOfflineChanged();
}

QVariant Serial::getGroupOffline() const
{
    const boost::optional<uint> group = groupOffline.get();
    return group ? QVariant(*group) : QVariant();
}

void Serial::setGroupOffline(const QVariant &value)
{
    groupOffline.set(value.isNull() || value.toString().isEmpty() ? boost::none
                                                                  : boost::optional<uint>(value.toUInt()));
    emit groupOfflineChanged();
}

void Serial::setDownloadInProgress(bool value)
{
    // The exchange stores and compares in one step, so of two threads setting the same new value
    // only one emits the signal.
    if (downloadInProgress.exchange(value) != value)
        emit downloadInProgressChanged();
}

void Serial::setOutputProtocol(SerialEnum::ProtocolType value)
{
    // An unchanged protocol returns before the setting is written. The value is stored as text,
    // which start reads back with toInt.
    if (outputProtocol.exchange(value) == value)
        return;
    emit outputProtocolChanged();
    m_settings.setValue(QLatin1String(KEY_OUTPUT_PROTOCOL), QString::number(value));
}

QString Serial::getOutputProtocolName() const
{
    switch (outputProtocol) {
    case SerialEnum::TESSARO_PROTOCOL:
        return tr("WENLO EXTENDED");
    case SerialEnum::TESSARO_VEK2_PROTOCOL:
        return tr("WENLO STANDARD");
    case SerialEnum::ALGE_PROTOCOL:
        return QStringLiteral("ALGE");
    case SerialEnum::RADIO_MODEM_PROTOCOL:
        return QStringLiteral("RADIO MODEM");
    case SerialEnum::FINISHLYNX_PROTOCOL:
        return QStringLiteral("FINISH LYNX");
    case SerialEnum::ALGE_TIMY_PROTOCOL:
        return QStringLiteral("ALGE TIMY");
    case SerialEnum::ALGE_8001_PROTOCOL:
        return QStringLiteral("ALGE 8001");
    default:
        return QString();
    }
}

bool Serial::getPcOnlineOn(int index) const
{
    return pcOnlineOn.value(index);
}

void Serial::setPcOnlineOn(int index, bool value)
{
    pcOnlineOn.insert(index, value);
}

bool Serial::getPcOfflineOn(int index) const
{
    return pcOfflineOn.value(index);
}

void Serial::setPcOfflineOn(int index, bool value)
{
    pcOfflineOn.insert(index, value);
}

SerialEnum::SerialDataType Serial::getSerialDataType(int index) const
{
    return SerialEnum::SerialDataType(serialDataType.value(index));
}

void Serial::setSerialDataType(int index, SerialEnum::SerialDataType value)
{
    serialDataType.insert(index, value);
}

SerialEnum::SerialTickType Serial::getSerialTickType(int index) const
{
    return SerialEnum::SerialTickType(serialTickType.value(index));
}

void Serial::setSerialTickType(int index, SerialEnum::SerialTickType value)
{
    serialTickType.insert(index, value);
}

SerialEnum::SerialSpeedType Serial::getSerialSpeed(int index) const
{
    return SerialEnum::SerialSpeedType(serialSpeed.value(index));
}

void Serial::setSerialSpeed(int index, SerialEnum::SerialSpeedType value)
{
    // value gives a default for a port not yet stored, and that may equal the new value; the
    // contains test makes sure the first setting is kept all the same.
    if (serialSpeed.value(index) != value || !serialSpeed.contains(index))
        serialSpeed.insert(index, value);
}

void Serial::sendSetBibNumber(uint bibNumber)
{
    // The Bluetooth devices get the bib number only when that port is set to MODEM_OUT. The modem
    // record below goes out either way.
    if (serialDataType.value(SerialEnum::BLUETOOTH) == SerialEnum::MODEM_OUT) {
        if (Application *application = applicationPointer.data()) {
            if (BTDevices *devices = application->btDevices())
                SerialBluetooth::installed().sendSetBibNumber(*devices, bibNumber);
        }
    }
    serialOutModemOutRecord(boost::none, boost::none, Vek3Enum::QNO_LOGICAL_CHANNEL, true, int(bibNumber),
                            boost::none);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
