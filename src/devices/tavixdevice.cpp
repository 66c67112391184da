// The start clock's link: the send queue with one request in flight, its
// routes and the reply timer.

#include "devices/tavixdevice.h"

#include "app/utils.h"
#include "devices/deviceslogging.h"
#include "devices/tavixlinks.h"

#include <QJsonValue>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QTimer>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

// Takes over the links passed in, or makes the application's own when given none. The timer is a
// child of this object and runs in its thread.
TavixDevice::TavixDevice(QObject *parent, int replyTimeoutMs, std::unique_ptr<TavixLinks> links)
    : QObject(parent)
    , m_replyTimeoutMs(replyTimeoutMs)
    , m_links(links ? std::move(links) : std::make_unique<ApplicationTavixLinks>())
    , m_replyTimer(new QTimer(this))
{
    m_replyTimer->setSingleShot(true);
    m_replyTimer->setInterval(m_replyTimeoutMs);
    connect(m_replyTimer, &QTimer::timeout, this, &TavixDevice::onReplyTimeout);
    // Queued, because the signals are emitted with the send mutex held and possibly from another
    // thread, while a QTimer must be started and stopped in its own. The slots run later from the
    // event loop, in the order of the emits.
    connect(this, &TavixDevice::startTimer, this, &TavixDevice::startReplyTimer, Qt::QueuedConnection);
    connect(this, &TavixDevice::stopTimer, this, &TavixDevice::stopReplyTimer, Qt::QueuedConnection);
}

TavixDevice::~TavixDevice() = default;

QString TavixDevice::getSelectedDeviceAddress() const
{
    QMutexLocker locker(&m_sendMutex);
    return m_selectedDeviceAddress;
}

void TavixDevice::setSelectedDeviceAddress(const QString &address)
{
    {
        QMutexLocker locker(&m_sendMutex);
        if (m_selectedDeviceAddress == address)
            return;
        m_selectedDeviceAddress = address;
    }
    // Emitted after the mutex is released, so that a receiver can call the getter, which locks it
    // again.
    emit selectedDeviceAddressChanged();
}

// Wraps the parameters as the single element of the data array. A failure to build gives a null
// string, which enqueue() tells apart from a real frame.
QString TavixDevice::convertToJSonString(const QString &command, const QJsonObject &parameters, bool framed)
{
    try {
        return Utils::createJsonData(QStringLiteral("Sema"), command, QString(), QJsonArray{parameters}, framed);
    } catch (const std::exception &e) {
        qCDebug(lcDevices) << Q_FUNC_INFO << e.what();
        return QString();
    }
}

// Looking up a key that an object lacks gives Undefined, and an explicit JSON null gives Null;
// both count as absent.
bool TavixDevice::isPresent(const QJsonValue &value)
{
    return !value.isNull() && !value.isUndefined();
}

QString TavixDevice::maskedForLog(const QString &frame)
{
    // The value pattern steps over escaped characters, so a quote inside a password does not end
    // the match early: "Password": "a\"b" becomes "Password": "***". The first group keeps the key
    // and its spacing.
    static const QRegularExpression password(QStringLiteral(R"re(("Password"\s*:\s*)"(?:[^"\\]|\\.)*")re"));
    QString masked = frame;
    masked.replace(password, QStringLiteral(R"re(\1"***")re"));
    return masked;
}

// A copy in sending order; the first entry is the request now awaiting its acknowledgement.
QStringList TavixDevice::queuedRequests() const
{
    QMutexLocker locker(&m_sendMutex);
    QStringList requests;
    for (const Queued &queued : m_queue)
        requests << queued.request;
    return requests;
}

// --- routes

bool TavixDevice::bluetoothLinkUp() const
{
    return m_links->hardwarePresent().value_or(false);
}

// An unknown state counts as no here, since nothing can be routed to a board that is not known;
// linkCheckPasses() reads the same unknown as yes.
bool TavixDevice::boardSelectsClock() const
{
    return m_links->boardSelectsClock().value_or(false);
}

// Drops every request while the hardware is known absent and the open race
// has a running displayboard without a start clock.
bool TavixDevice::linkCheckPasses() const
{
    const boost::optional<bool> hardware = m_links->hardwarePresent();
    if (!hardware || *hardware)
        return true;
    return m_links->boardSelectsClock().value_or(true);
}

// Route::Selected goes over Bluetooth alone, with its address. Route::All goes out on both links
// if both are up, with an empty address for Bluetooth.
void TavixDevice::sendToLinks(const QByteArray &bytes, const QString &address, Route route)
{
    if (bluetoothLinkUp())
        m_links->sendToBluetooth(bytes, route == Route::Selected ? address : QString());
    if (route == Route::All && boardSelectsClock())
        m_links->sendToBoard(bytes);
}

// --- the queue

void TavixDevice::sendRequest(QString request, QString deviceAddress)
{
    // A null request adds nothing: it sends the head of the queue, or stops the timer when the
    // queue is empty. handleSemaAck() uses this to move on to the next request.
    if (request.isNull()) {
        QMutexLocker locker(&m_sendMutex);
        if (!linkCheckPasses())
            return;
        if (m_queue.isEmpty()) {
            m_timing = false;
            emit stopTimer();
            return;
        }
        sendHead();
        return;
    }
    enqueue(request, deviceAddress, deviceAddress.isEmpty() ? Route::All : Route::Selected);
}

// Appends a frame and sends it at once if it is the only one; otherwise it waits until the
// acknowledgements before it have come in.
void TavixDevice::enqueue(const QString &frame, const QString &address, Route route)
{
    // A null frame (one that could not be built) sends the head again.
    if (frame.isNull()) {
        sendRequest(QString(), QString());
        return;
    }
    bool unrouted = false;
    {
        QMutexLocker locker(&m_sendMutex);
        if (!linkCheckPasses())
            return;
        // Queued without a route, a request would hold the queue for the
        // whole time-out and then take every request behind it along.
        const bool routed = bluetoothLinkUp() || (route == Route::All && boardSelectsClock());
        if (!routed) {
            // Only a request for one selected device reports the missing link to the user; one
            // meant for all links is just logged. The flag carries the decision out of the locked
            // block, so the error is emitted with the mutex free.
            unrouted = route == Route::Selected;
            qCDebug(lcDevices).noquote() << "Start clock request without a link:" << maskedForLog(frame);
        } else {
            m_queue.append(Queued{frame, address, route});
            // More than one entry means the head is already in flight, so this frame only waits.
            // The timer is left alone if it is running, as a restart would extend the head's
            // time-out.
            if (m_queue.size() > 1) {
                if (!m_timing) {
                    m_timing = true;
                    emit startTimer();
                }
                return;
            }
            sendHead();
            return;
        }
    }
    if (unrouted)
        emit someError(tr("Error sending data to Tavix"));
}

// Sends the head without removing it; it leaves the queue on its acknowledgement or a time-out.
// The callers hold the send mutex, which guards the queue, the id and the timing flag.
void TavixDevice::sendHead()
{
    const Queued head = m_queue.first();
    const QByteArray bytes = head.request.toUtf8();
    QString type;
    QString section;
    QString id;
    QJsonArray data;
    // The first and last characters frame the JSON and are cut off before parsing. The id found is
    // what handleSemaAck() compares with the reply.
    if (Utils::parseJsonData(head.request.left(head.request.size() - 1).mid(1), type, section, id, data))
        m_inFlightId = id;
    qCDebug(lcDevices).noquote() << "Start clock request:" << maskedForLog(head.request);
    sendToLinks(bytes, head.address, head.route);
    m_timing = true;
    emit startTimer();
}

void TavixDevice::handleSemaAck(const QString &id, const QString &section, const QJsonArray &data)
{
    Q_UNUSED(section)
    Q_UNUSED(data)
    {
        QMutexLocker locker(&m_sendMutex);
        // An acknowledgement for any other request must not remove the head, which is still
        // waiting for its own.
        if (id != m_inFlightId)
            return;
        // The queue can be empty here when the acknowledgement arrives after the time-out has
        // cleared it.
        if (!m_queue.isEmpty())
            m_queue.removeFirst();
        if (m_queue.isEmpty()) {
            m_timing = false;
            emit stopTimer();
            return;
        }
    }
    // Called outside the block above because sendRequest() locks the mutex itself.
    sendRequest(QString(), QString());
}

void TavixDevice::handleSemaError(const QString &section, const QJsonArray &data)
{
    Q_UNUSED(section)
    if (data.isEmpty() || !data.first().isObject())
        return;
    const QJsonValue error = data.first().toObject().value(QStringLiteral("Error"));
    // An error that is present but not a string is still reported, with an empty text.
    if (isPresent(error))
        emit someError(error.isString() ? error.toString() : QString());
}

// Gives up on the whole queue, not just the head: with three requests queued, one missed
// acknowledgement drops all three and raises a single error.
void TavixDevice::onReplyTimeout()
{
    {
        QMutexLocker locker(&m_sendMutex);
        m_queue.clear();
        m_timing = false;
    }
    qCDebug(lcDevices) << "The start clock did not acknowledge within" << m_replyTimeoutMs << "ms";
    emit someError(tr("Error sending data to Tavix"));
}

void TavixDevice::startReplyTimer()
{
    // Starting a running timer begins its interval anew, so each request sent gets the full
    // time-out.
    m_replyTimer->start();
}

void TavixDevice::stopReplyTimer()
{
    m_replyTimer->stop();
}

// Bypasses the queue: the text goes out at once on every link that is up, encoded as Latin-1
// instead of UTF-8, and no acknowledgement is awaited.
void TavixDevice::sendText(const QString &text)
{
    if (!linkCheckPasses())
        return;
    sendToLinks(text.toLatin1(), QString(), Route::All);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
