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
#include "intake/unjournaledinputsfile.h"
#include "intake/waitingjournalrows.h"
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
    , m_storeRetry(new QTimer(this))
{
    m_journalRetry->setInterval(JOURNAL_RETRY_MS);
    connect(m_journalRetry, &QTimer::timeout, this, &HandleEvents::retryJournal);
    m_storeRetry->setInterval(STORE_RETRY_MS);
    connect(m_storeRetry, &QTimer::timeout, this, &HandleEvents::retryRefusedStores);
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
    takeRowsKeptElsewhere();
    journal();
    // The rows kept elsewhere, journaled as soon as the journal takes them.
    writeBacklog();
    seedHoldoff();

    const QSharedPointer<Application> application = applicationPointer;
    if (!application)
        return;
    connectInputs(*application);
    m_connections << connect(application.data(), &Application::raceIsClosed, this, &HandleEvents::onRaceIsClosed);
    m_connections << connect(application.data(), &Application::raceIsOpen, this, &HandleEvents::onRaceIsOpen);
    // On the closing thread, before anything opens: the race's workers have
    // stopped, and an input one held unstored is the next opening's to replay.
    m_connections << connect(application.data(), &Application::raceIsClosed, this, &RawEventsListModel::forgetTaken,
                             Qt::DirectConnection);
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
    forgetRefusedStores();
    logRefusedWithoutRace();
    retryConfirmations();
    if (!writeBacklog())
        keepBacklogElsewhere();
    m_rawEventsBiz.reset();
    emit finished();
}

void HandleEvents::takeRowsKeptElsewhere()
{
    // Older than any input this worker takes: the second journal's rows
    // first, then those taken while no intake ran.
    QList<EventPtr> older = UnjournaledInputsFile::read();
    m_readBack = !older.isEmpty();
    if (m_readBack)
        qCWarning(lcIntake).noquote() << older.size() << "timing inputs the journal refused before the last quit are "
                                      << "read back from" << UnjournaledInputsFile::path();
    older += WaitingJournalRows::takeAll();
    for (const EventPtr &row : qAsConst(older)) {
        // Not dispatched yet: the open race takes them once they are written.
        if (row->getFlag() & EventFlags::TAKEN)
            noteHeldRow(row->getidEvent().toString());
    }
    m_backlog.prepend(older);
    updateUnjournaled();
}

void HandleEvents::keepBacklogElsewhere()
{
    const int kept = m_backlog.size();
    if (UnjournaledInputsFile::write(m_backlog.rows())) {
        qCCritical(lcIntake).noquote() << kept << "timing inputs the journal refused are kept in"
                                       << UnjournaledInputsFile::path() << "until the next start";
        return;
    }
    qCCritical(lcIntake) << kept << "timing inputs were never journaled";
}

void HandleEvents::retryJournal()
{
    retryConfirmations();
    if (!writeBacklog())
        return;
    if (m_confirmRetries.isEmpty())
        m_journalRetry->stop();
    // Held inputs whose rows waited for the journal are timed now.
    dispatchHeldRows();
}

void HandleEvents::retryConfirmations()
{
    if (m_confirmRetries.isEmpty())
        return;
    const QVariantList keys = std::exchange(m_confirmRetries, {});
    confirmEventsById(keys);
}

void HandleEvents::updateUnjournaled()
{
    m_unjournaled = m_backlog.size();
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
    // Behind the rows kept before it: the journal keeps the order of arrival.
    // Kept also while the journal cannot be opened: a held input has no
    // other trace.
    if (!m_backlog.append(row))
        qCCritical(lcIntake) << "More than" << JournalBacklog::MAX_ROWS
                             << "timing inputs wait for the journal: one is not journaled";
    if (!writeBacklog())
        m_journalRetry->start();
}

bool HandleEvents::writeBacklog()
{
    if (m_backlog.isEmpty())
        return true;
    const bool written = writeJournal([this](Biz::RawEventsBiz &store) { m_backlog.writeTo(store); });
    updateUnjournaled();
    if (written && m_readBack) {
        // The rows read back are in the journal now.
        m_readBack = false;
        UnjournaledInputsFile::remove();
    }
    if (!written && !m_journalRetry->isActive())
        m_journalRetry->start();
    return written;
}

void HandleEvents::rewriteRow(const EventPtr &row)
{
    if (const EventPtr kept = m_backlog.find(row)) {
        kept->setFlag(kept->getFlag() | row->getFlag());
        return;
    }
    // A refused confirmation is tried again; any other change, refused,
    // leaves the row as it was taken, settled at the race's next opening.
    if (!writeJournal([&row](Biz::RawEventsBiz &store) { store.update(row); }) && (row->getFlag() & CONFIRMED_FLAG)) {
        m_confirmRetries.append(row->getidEvent());
        if (!m_journalRetry->isActive())
            m_journalRetry->start();
    }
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
    forgetRefusedStores();
}

void HandleEvents::logRefusedWithoutRace()
{
    if (const int refused = std::exchange(m_refusedWithoutRace, 0))
        qCInfo(lcIntake) << refused << "timing inputs were refused: no race was open";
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
    // Without a race they wait for the next opening; without their rows in
    // the journal, for the retry that writes them.
    const QSharedPointer<RunningRace> race = currentRunningRace();
    if (!race || !writeBacklog())
        return;
    const QSet<QString> held = std::exchange(m_heldRows, {});
    replayRows(race, &held);
}

void HandleEvents::onRaceIsOpen()
{
    const QSharedPointer<RunningRace> race = currentRunningRace();
    if (!race)
        return;
    logRefusedWithoutRace();
    // The replay below takes every row held so far, and every refused store.
    m_heldRows.clear();
    forgetRefusedStores();
    // Queued: the storing thread never waits for this one, which may itself
    // be waiting for the GUI thread inside a dispatch.
    if (race->eventsModel) {
        connect(race->eventsModel, &EventsListModelEx::confirmRawEvent, this, &HandleEvents::queueConfirmation,
                Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
        connect(race->eventsModel, &EventsListModelEx::storeRefused, this, &HandleEvents::onStoreRefused,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    }
    replayRows(race);
}

void HandleEvents::replayRows(const QSharedPointer<RunningRace> &race, const QSet<QString> *only, bool takenOnly,
                              QSet<QString> *dispatched)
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
        if (only && ((takenOnly && !taken) || !only->contains(row->getidEvent().toString())))
            continue;
        // A row taken while no race was open belongs to the next one opened.
        if (rowIdRace != idRace && !(taken && rowIdRace.isEmpty()))
            continue;
        try {
            if (taken && !adoptTakenRow(row, race))
                continue;
            // Still in a buffer from before the race closed (or the intake
            // restarted), or taken by a worker that has not stored it yet.
            if (waiting.contains(row->getidEvent().toString()))
                continue;
            // Stored before a crash took its confirmation: settled already.
            if (Biz::EventsBiz().findEvent(row->getidEvent(), false)) {
                confirmEvent(row);
                continue;
            }
            ++replayed;
            if (dispatched)
                dispatched->insert(row->getidEvent().toString());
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
    return RawEventsListModel::waitingOrTakenEventIds();
}

void HandleEvents::confirmEvent(EventPtr event)
{
    if (!event || !event->getidRace())
        return;
    noteSettled({event->getidEvent()});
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
    // Stored (or settled) by now: a replay finds it in the race, no longer in flight.
    RawEventsListModel::settleTaken({idEvent});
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
    noteSettled(keys);
    RawEventsListModel::settleTaken(keys);
    // A kept row is written confirmed.
    m_backlog.confirm(keys, CONFIRMED_FLAG);
    if (keys.isEmpty())
        return;
    // One transaction: the intake takes no input while it writes. An event
    // that never had a row (no race open, no journal) has nothing to
    // confirm. A refused confirmation is tried again on the retry timer (a
    // replay of its row meanwhile finds the event stored and confirms it).
    const bool written = writeJournal([&keys](Biz::RawEventsBiz &store) {
        const int confirmed = store.confirmAll(keys);
        if (confirmed < keys.size())
            qCDebug(lcIntake) << "No journal row to confirm for" << keys.size() - confirmed << "of" << keys.size()
                              << "events";
    });
    if (!written) {
        m_confirmRetries += keys;
        if (!m_journalRetry->isActive())
            m_journalRetry->start();
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
