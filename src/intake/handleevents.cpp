// HandleEvents: the worker's life, the journal, confirmations and the
// replay of unconfirmed rows when a race opens.

#include "intake/handleevents.h"

#include "app/application.h"
#include "app/utils.h"
#include "biz/eventsbiz.h"
#include "biz/quietfailures.h"
#include "biz/raweventsbiz.h"
#include "entities/race.h"
#include "entities/wenloexception.h"
#include "intake/eventgenerator.h"
#include "intake/intakelogging.h"
#include "intake/raweventslistmodel.h"
#include "models/eventslistmodelex.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QSet>
#include <QTimer>
#include <QUuid>

#include <exception>
#include <utility>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QString ERROR_COLOR = QStringLiteral("#d12f2f");
constexpr int JOURNAL_NOTICE_MS = 5000;

void logException(const std::exception &e, const char *function, unsigned line)
{
    Exceptions::inlineExceptionHandler(e.what(), function, __FILE__, line);
}

} // namespace

HandleEvents::HandleEvents(QObject *parent)
    : QObject(parent)
    , m_journalRetry(new QTimer(this))
{
    m_journalRetry->setInterval(JOURNAL_RETRY_MS);
    connect(m_journalRetry, &QTimer::timeout, this, [this] {
        if (writeBacklog())
            m_journalRetry->stop();
    });
    // Connected here rather than at the thread's start, so a quit or a clear
    // asked before the thread runs waits in its queue instead of being lost.
    connect(this, &HandleEvents::quit, this, &HandleEvents::quitHandler, Qt::QueuedConnection);
    connect(this, &HandleEvents::clearEvents, this, &HandleEvents::clearEventsHandler, Qt::QueuedConnection);
    // The inputs too: one given while the thread starts (a restart in a burst)
    // waits behind the journal's replay instead of being lost.
    if (const QSharedPointer<Application> application = applicationPointer)
        connectInputs(*application);
}

void HandleEvents::connectInputs(Application &application)
{
    if (m_inputs)
        return;
    m_inputs = connect(application.eventGenerator(), &EventGenerator::signalEvent, this,
                       &HandleEvents::takenInputReceived, Qt::QueuedConnection);
    m_connections << m_inputs;
}

HandleEvents::~HandleEvents() = default;

void HandleEvents::process()
{
    journal();
    seedHoldoff();

    const QSharedPointer<Application> application = applicationPointer;
    if (!application)
        return;
    connectInputs(*application);
    m_connections << connect(application.data(), &Application::raceIsClosed, this, &HandleEvents::onRaceIsClosed);
    m_connections << connect(application.data(), &Application::raceIsOpen, this, &HandleEvents::onRaceIsOpen);
    // A worker started while a race is open (a restart) takes that race as
    // just opened: its confirmations would otherwise reach nobody.
    if (application->getRunningRace())
        onRaceIsOpen();
}

void HandleEvents::quitHandler()
{
    for (const QMetaObject::Connection &connection : qAsConst(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_inputs = QMetaObject::Connection();
    confirmQueued();
    m_journalRetry->stop();
    if (!writeBacklog())
        qCCritical(lcIntake) << m_backlog.size() << "timing inputs were never journaled";
    m_rawEventsBiz.reset();
    emit finished();
}

Biz::RawEventsBiz *HandleEvents::journal()
{
    if (m_rawEventsBiz)
        return m_rawEventsBiz.data();
    try {
        m_rawEventsBiz = QSharedPointer<Biz::RawEventsBiz>::create();
        if (m_journalFailureReported) {
            m_journalFailureReported = false;
            qCInfo(lcIntake) << "The raw-events journal is open again";
        }
    } catch (const std::exception &e) {
        // A damaged file has been moved aside by the store already; anything
        // else is reported and the file is left as it is, rows and all.
        if (!m_journalFailureReported) {
            m_journalFailureReported = true;
            qCCritical(lcIntake).noquote()
                << "The raw-events journal cannot be opened; inputs are timed without it:" << e.what();
            noticeUnjournaledInputs(QString::fromUtf8(e.what()));
        }
    }
    return m_rawEventsBiz.data();
}

void HandleEvents::noticeUnjournaledInputs(const QString &cause)
{
    Utils::showInfoMessage(tr("Timing inputs are not journaled: %1").arg(cause), JOURNAL_NOTICE_MS, ERROR_COLOR);
}

void HandleEvents::writeRow(const EventPtr &row)
{
    if (!journal())
        return;
    // Behind the rows kept before it: the journal keeps the order of arrival.
    m_backlog.append(row);
    if (!writeBacklog())
        m_journalRetry->start();
}

bool HandleEvents::writeBacklog()
{
    return m_backlog.isEmpty() || writeJournal([this](Biz::RawEventsBiz &store) { m_backlog.writeTo(store); });
}

void HandleEvents::rewriteRow(const EventPtr &row)
{
    if (const EventPtr kept = m_backlog.find(row)) {
        kept->setFlag(kept->getFlag() | row->getFlag());
        return;
    }
    // Unconfirmed when refused, it is settled at the race's next opening.
    writeJournal([&row](Biz::RawEventsBiz &store) { store.update(row); });
}

bool HandleEvents::writeJournal(const std::function<void(Biz::RawEventsBiz &)> &write)
{
    Biz::RawEventsBiz *store = journal();
    if (!store)
        return false;
    try {
        const Biz::QuietFailures quiet;
        write(*store);
    } catch (const std::exception &e) {
        if (m_journalRefusals.failed()) {
            qCCritical(lcIntake).noquote()
                << "The raw-events journal refuses writes; inputs are kept until it takes them:" << e.what();
            noticeUnjournaledInputs(QString::fromUtf8(e.what()));
        }
        return false;
    }
    if (const int refused = m_journalRefusals.succeeded())
        qCInfo(lcIntake) << "The raw-events journal takes writes again, after" << refused << "refused";
    return true;
}

void HandleEvents::seedHoldoff()
{
    Biz::RawEventsBiz *store = journal();
    if (!store)
        return;
    try {
        const qint64 now = DateTime::getDateTime();
        for (const EventPtr &row : store->list(false)) {
            if (!row || !row->getTicks() || *row->getTicks() >= now || !(row->getFlag() & CONFIRMED_FLAG))
                continue;
            const qint64 ticks = *row->getTicks();
            m_lastTicksByChannel.insert(ChannelKey(int(row->getBibNumber()), int(row->getPhysicalChannel())), ticks);
            if (const boost::optional<qint64> device = row->getDeviceId())
                m_lastTicksByDevice.insert(DeviceKey(*device, int(row->getLogicalChannel()), 0), ticks);
        }
    } catch (const std::exception &e) {
        logException(e, "Wenlo::Vek3::UI::HandleEvents::process", __LINE__);
    }
}

void HandleEvents::clearEventsHandler()
{
    confirmQueued();
    Biz::RawEventsBiz *store = journal();
    if (!store)
        return;
    try {
        store->removeConfirmed();
    } catch (const std::exception &e) {
        logException(e, "Wenlo::Vek3::UI::HandleEvents::clearEventsHandler", __LINE__);
    }
}

void HandleEvents::onRaceIsClosed()
{
    confirmQueued();
    writeBacklog();
}

void HandleEvents::resume()
{
    m_isSuspended = false;
    QMetaObject::invokeMethod(this, &HandleEvents::dispatchHeldRows, Qt::QueuedConnection);
}

void HandleEvents::noteHeldRow(const QString &idEvent)
{
    if (!idEvent.isEmpty())
        m_heldRows.insert(idEvent);
}

void HandleEvents::dispatchHeldRows()
{
    if (m_isSuspended || m_heldRows.isEmpty())
        return;
    // Without a race they wait for the next opening.
    const QSharedPointer<RunningRace> race = currentRunningRace();
    if (!race)
        return;
    const QSet<QString> held = std::exchange(m_heldRows, {});
    replayRows(race, &held);
}

void HandleEvents::onRaceIsOpen()
{
    const QSharedPointer<RunningRace> race = currentRunningRace();
    if (!race)
        return;
    // The replay below takes every row held so far.
    m_heldRows.clear();
    // Queued: the storing thread never waits for this one, which may itself
    // be waiting for the GUI thread inside a dispatch.
    if (race->eventsModel)
        connect(race->eventsModel, &EventsListModelEx::confirmRawEvent, this, &HandleEvents::queueConfirmation,
                Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
    replayRows(race);
}

void HandleEvents::replayRows(const QSharedPointer<RunningRace> &race, const QSet<QString> *only)
{
    Biz::RawEventsBiz *store = journal();
    if (!store)
        return;
    // Kept rows first, so those the race has not stored are dispatched again too.
    writeBacklog();
    Entities::EntityList<Entities::Event> rows;
    try {
        rows = store->list(false);
    } catch (const std::exception &e) {
        logException(e, "Wenlo::Vek3::UI::HandleEvents::onRaceIsOpen", __LINE__);
        return;
    }
    const QString idRace = race->getIdRace().toString();
    const QSet<QString> waiting = idsWaitingInBuffers();
    int replayed = 0;
    for (const EventPtr &row : qAsConst(rows)) {
        if (!row || (row->getFlag() & CONFIRMED_FLAG))
            continue;
        const auto rowRace = row->getidRace();
        const QString rowIdRace = rowRace ? rowRace->getidRace().toString() : QString();
        const bool taken = (row->getFlag() & EventFlags::TAKEN) != 0;
        // A held row no longer taken was dispatched already.
        if (only && (!taken || !only->contains(row->getidEvent().toString())))
            continue;
        // A row taken while no race was open belongs to the next one opened.
        if (rowIdRace != idRace && !(taken && rowIdRace.isEmpty()))
            continue;
        try {
            if (taken && !adoptTakenRow(row, race))
                continue;
            // Still in a buffer from before the race closed (or the intake restarted).
            if (waiting.contains(row->getidEvent().toString()))
                continue;
            // Stored before a crash took its confirmation: settled already.
            if (Biz::EventsBiz().findEvent(row->getidEvent(), false)) {
                confirmEvent(row);
                continue;
            }
            ++replayed;
            if (!replayRawEvent(row))
                confirmEvent(row);
        } catch (const std::exception &e) {
            logException(e, "Wenlo::Vek3::UI::HandleEvents::onRaceIsOpen", __LINE__);
        }
    }
    if (replayed > 0)
        qCInfo(lcIntake) << replayed << "journaled inputs of the race dispatched again";
}

bool HandleEvents::adoptTakenRow(const EventPtr &row, const QSharedPointer<RunningRace> &race)
{
    m_replayedTakenRows.insert(row->getidEvent().toString());
    row->setFlag(row->getFlag() & ~(EventFlags::TAKEN | EventFlags::HELD));
    row->setidRace(race->race());
    // A device telegram's input has no edge: it always times.
    int edge = protoTimingd::EDGE_UNDEFINED;
    if (row->getFlag() & EDGE_RISING_FLAG)
        edge = protoTimingd::EDGE_RISING;
    else if (row->getFlag() & EDGE_FALLING_FLAG)
        edge = protoTimingd::EDGE_FALLING;
    // An edge that times nothing on its channel is only acknowledged: no row.
    if (!countsEdge(*race, int(row->getPhysicalChannel()), edge)) {
        forgetTakenRow(row);
        return false;
    }
    rewriteRow(row);
    return true;
}

void HandleEvents::forgetTakenRow(const EventPtr &row)
{
    // Left as taken when refused: the next opening dispatches it.
    writeJournal([&row](Biz::RawEventsBiz &store) { store.remove(row); });
}

bool HandleEvents::isKeptForAnOpening(const QString &takenId)
{
    if (takenId.isEmpty())
        return false;
    Biz::RawEventsBiz *store = journal();
    if (!store)
        return false;
    try {
        const Biz::QuietFailures quiet;
        const EventPtr row = store->getSingle(takenId, false);
        const auto rowRace = row ? row->getidRace() : EntityPtr<Entities::Race>();
        const bool ofARace = rowRace && !rowRace->getidRace().toString().isEmpty();
        return row && (row->getFlag() & EventFlags::TAKEN) && (ofARace || (row->getFlag() & EventFlags::HELD));
    } catch (const std::exception &) {
        // Gone, or unreadable: the input is handled as it comes.
        return false;
    }
}

QSet<QString> HandleEvents::idsWaitingInBuffers() const
{
    return RawEventsListModel::waitingEventIds();
}

void HandleEvents::confirmEvent(EventPtr event)
{
    if (!event || !event->getidRace())
        return;
    if ((event->getFlag() & (CONFIRMED_FLAG | EventFlags::TAKEN | EventFlags::HELD)) != CONFIRMED_FLAG)
        event->setFlag((event->getFlag() | CONFIRMED_FLAG) & ~(EventFlags::TAKEN | EventFlags::HELD));
    rewriteRow(event);
}

void HandleEvents::journalEvent(EventPtr row)
{
    if (row)
        writeRow(row);
}

void HandleEvents::queueConfirmation(const QVariant &idEvent)
{
    bool first = false;
    {
        QMutexLocker locker(&m_confirmMutex);
        first = m_queuedConfirmations.isEmpty();
        m_queuedConfirmations.append(idEvent);
    }
    // The first of a batch schedules the marking; the others wait with it.
    if (first)
        QMetaObject::invokeMethod(
            this, [this] { QTimer::singleShot(CONFIRM_DELAY_MS, this, &HandleEvents::confirmQueued); },
            Qt::QueuedConnection);
}

void HandleEvents::confirmQueued()
{
    QVariantList queued;
    {
        QMutexLocker locker(&m_confirmMutex);
        queued.swap(m_queuedConfirmations);
    }
    confirmEventsById(queued);
}

void HandleEvents::confirmEventById(QVariant idEvent)
{
    confirmEventsById({idEvent});
}

void HandleEvents::confirmEventsById(const QVariantList &ids)
{
    QVariantList keys;
    for (const QVariant &idEvent : ids) {
        const QUuid id = idEvent.toUuid();
        if (!id.isNull())
            keys.append(id.toString(QUuid::WithoutBraces));
    }
    // A kept row is written confirmed.
    m_backlog.confirm(keys, CONFIRMED_FLAG);
    if (keys.isEmpty())
        return;
    // One transaction: the intake takes no input while it writes. An event
    // that never had a row (no race open, no journal) has nothing to
    // confirm; rows left unconfirmed by a refusal are settled at the race's
    // next opening.
    writeJournal([&keys](Biz::RawEventsBiz &store) {
        const int confirmed = store.confirmAll(keys);
        if (confirmed < keys.size())
            qCDebug(lcIntake) << "No journal row to confirm for" << keys.size() - confirmed << "of" << keys.size()
                              << "events";
    });
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
