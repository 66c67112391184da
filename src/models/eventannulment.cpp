// Annulment: an event is never deleted, it gets ANN_FLAG and stays in the
// list, the race file and the outputs as an annulled passage. The operator's
// questions in front of it, the Riduzorev group annulment and the question
// that resolves a bib held by two events.

#include "models/eventslistmodelex.h"

#include "app/application.h"
#include "app/utils.h"
#include "database/dbsession.h"
#include "entities/startinglist.h"
#include "entities/wenloexception.h"
#include "app/msgbox.h"
#include "models/eventcopy.h"
#include "models/eventfields.h"
#include "models/intakerequests.h"
#include "models/eventflagbits.h"
#include "models/eventroad.h"
#include "models/heldannouncements.h"
#include "models/modelprogram.h"
#include "models/rankingslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QMetaObject>
#include <QThread>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;

namespace {

// Queue and message numbers for Utils::postMessage: annulEvent posts 17 to queue 3,
// annEventFromListView posts 5 to queue 2. They have to agree with what the receiving side
// expects.
constexpr int PROGRAM_QUEUE = 3;
constexpr int ANNULLED = 17;
constexpr int FINISH_WORKER_QUEUE = 2;
constexpr int DELETED_FROM_LIST = 5;
// An event with either bit is annulled without an announcement, and askAnnul leaves its bib out of
// the question.
constexpr qint64 SKIPS = SKIPPED_FLAG | SKIPPED_LAP_FLAG; // 4227072
// Bit 1024: held by both events while they exchange their bibs.
constexpr qint64 EXCHANGE_MARK = 1024;
// Annulled, speed, did not start, skipped, forerunner, skipped lap.
constexpr qint64 NOT_A_GROUP_START = 4751536;
// How long the group annulment waits for the service worker's pass to end.
constexpr unsigned long SERVICE_PAUSE_MS = 10000;

void logFailure(const std::exception &caught, const char *function, unsigned line)
{
    Exceptions::inlineExceptionHandler(caught.what(), function, __FILE__, line);
}

bool isSingleStartType(const RunningRace *race)
{
    return ModelProgram::of(race).startsFromList();
}

// Pauses the service worker for the life of the object and resumes it on
// every road out.
class ServicePause
{
public:
    // A null worker makes an empty guard: nothing is suspended and waitUntilPaused answers true at
    // once.
    explicit ServicePause(ServiceThread *worker)
        : m_worker(worker)
    {
        if (m_worker)
            IntakeRequests::installed().suspendService(m_worker);
    }
    // Resumes after a timed-out wait as well, because the suspension was already requested in the
    // constructor.
    ~ServicePause()
    {
        if (m_worker)
            IntakeRequests::installed().resumeService(m_worker);
    }
    // A copy would resume the worker a second time.
    ServicePause(const ServicePause &) = delete;
    ServicePause &operator=(const ServicePause &) = delete;

    // False when the pass under way did not end in time or the worker quit.
    bool waitUntilPaused()
    {
        return !m_worker || IntakeRequests::installed().waitUntilPaused(m_worker, SERVICE_PAUSE_MS);
    }

private:
    ServiceThread *const m_worker;
};

} // namespace

MsgBox *EventsListModelEx::messageBox() const
{
    // The local hold on the application ends with the return, so the pointer is good only while
    // the application lives. The askers take null as an unanswered question and do not annul on
    // it.
    const QSharedPointer<Application> application = applicationPointer;
    return application ? &application->messageBox() : nullptr;
}

// True means that nothing is left to do, so a null or already annulled event counts as success.
// With askGroup the group question comes first: if it annuls the group, the call ends there; if it
// answers false, this event alone is annulled.
bool EventsListModelEx::annulEvent(EventPtr &event, bool askGroup)
{
    if (!event || (event->getFlag() & ANN_FLAG))
        return true;
    if (askGroup && askAnnulAllEventsRiduzorev(event))
        return true;
    if (!setAnnulled(event))
        return false;
    // Skipped passages are not announced, but the message below is posted for them too.
    if (!(event->getFlag() & SKIPS))
        road().announce(eventNotice(EventNotice::Kind::Annulled, event, EventNotice::Reason::Annulled));
    Utils::postMessage(PROGRAM_QUEUE, ANNULLED, QVariant(qint64(event->getRowIndex())), QVariant());
    return true;
}

bool EventsListModelEx::annEventFromListView(int row, bool ask)
{
    return annEventFromListView(get(row), ask);
}

bool EventsListModelEx::annEventFromListView(EventPtr event, bool ask)
{
    // Unlike in annulEvent, null is a failure here, so a row without an event answers false.
    if (!event)
        return false;
    try {
        // Both branches end in annulEvent with the group question enabled; ask merely puts the
        // operator's confirmation in front.
        if (ask) {
            if (!askAnnul(event))
                return false;
        } else if (!annulEvent(event, true)) {
            return false;
        }
        const ProgramHold program = m_race ? m_race->program() : nullptr;
        if (program && program->timesSingleStarts()) {
            // Only a QSTOP event touches the live ranking. A valid ranking is purged of this bib
            // and run, and one that is not valid is redone.
            if (event->getLogicalChannel() == Vek3Enum::QSTOP && realTimeRankingModel) {
                const uint currentRun = m_race->currentRun();
                if (realTimeRankingModel->isRankingValid()) {
                    // Current run 0 matches any event. With current run 2, annulling an event of
                    // run 1 leaves the ranking alone.
                    if (currentRun == 0 || qint64(currentRun) == event->getRun())
                        realTimeRankingModel->rankPurge(int(event->getBibNumber()), int(event->getRun()),
                                                        Vek3Enum::QSTOP, true, false);
                } else {
                    realTimeRankingModel->redoRanking(false, false);
                }
            }
            // Outside the QSTOP test: in a program that times single starts, an annulled event of
            // any channel is reported.
            Utils::postMessage(FINISH_WORKER_QUEUE, DELETED_FROM_LIST, QVariant(), QVariant());
        }
        return true;
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::EventsListModelEx::annEventFromListView", __LINE__);
        return false;
    }
}

bool EventsListModelEx::askAnnul(EventPtr event)
{
    if (!event)
        return true;
    const qint64 flags = event->getFlag();
    const QString channel = Utils::getLogicalChannelString(uint(event->getLogicalChannel()));
    // The bib is named only if the race starts from a list, the bib is not 0 and no skip bit is
    // set: bib 12 then reads "Annul N.12" and the channel. Otherwise the channel stands alone.
    QString text = isSingleStartType(m_race) && event->getBibNumber() != 0 && !(flags & SKIPS)
        ? tr("Annul N.%1 %2").arg(event->getBibNumber()).arg(channel)
        : tr("Annul %1").arg(channel);
    if (flags & NA_FLAG)
        text += QStringLiteral(" (") + tr("DNF") + QLatin1Char(')');
    if (flags & NP_FLAG)
        text += QStringLiteral(" (") + tr("DNS") + QLatin1Char(')');
    MsgBox *box = messageBox();
    if (!box || !box->sure(text))
        return false;
    // annulEvent reads the flags again, so an event annulled while the question was open is not
    // annulled twice.
    return annulEvent(event, true);
}

bool EventsListModelEx::askAnnulEvent(const QString &idEvent)
{
    EventPtr event;
    {
        // The lock covers the search alone. Held during the question, it would block threads that
        // need the rows until the operator answers.
        QMutexLocker locker(&mutex());
        for (const EventPtr &row : rows())
            if (row && row->getidEvent().toString() == idEvent) {
                event = row;
                break;
            }
    }
    return event ? askAnnul(event) : false;
}

bool EventsListModelEx::askAnnulEvent(uint bibNumber, uint run, uint logicalChannel)
{
    const EventPtr event = findEvent(QVariant(), int(bibNumber), int(run), int(logicalChannel), EventPtr());
    // An event not found answers false, whereas askAnnul would answer true for null.
    return event ? askAnnul(event) : false;
}

bool EventsListModelEx::askAnnulPrevious(EventPtr event)
{
    if (!event)
        return true;
    MsgBox *box = messageBox();
    if (!box || !box->sure(annulPreviousText(event)))
        return false;
    if (!annulEvent(event, true))
        return false;
    // Reached only after the annulment went through; a refused question leaves the next starts as
    // they are.
    if (nextStartingListModel)
        nextStartingListModel->refresh();
    return true;
}

QString EventsListModelEx::annulPreviousText(const EventPtr &event) const
{
    return tr("Annul previous %1 (%2)")
        .arg(Utils::getLogicalChannelString(uint(event->getLogicalChannel())),
             DateTime::displayCronoTime(event->getTicks().value()));
}

bool EventsListModelEx::askAnnulPreviousSwimming(EventPtr event)
{
    if (!event)
        return true;
    const qint64 ticks = event->getTicks().value();
    QString shown = DateTime::displayCronoTime(ticks);
    const ProgramHold program = m_race ? m_race->program() : nullptr;
    const EventPtr reference = program ? program->currentHeatStart() : EventPtr();
    // The text shows a net time if the heat has a start that is not annulled, else the event's own
    // time.
    if (reference && !(reference->getFlag() & ANN_FLAG)) {
        qint64 difference = ticks - reference->getTicks().value();
        // Ticks 500 against a start at 200 show 300 as net time. An event at or before the start
        // keeps its own time in the text, except on QSWIMMING_BALANCE, where zero and negative
        // differences are shown too.
        if (difference > 0 || event->getLogicalChannel() == Vek3Enum::QSWIMMING_BALANCE) {
            DateTime::roundTimeToPrecision(difference);
            shown = DateTime::displayNetTime(difference);
        }
    }
    const QString text = tr("Annul previous %1 (%2)")
                             .arg(Utils::getLogicalChannelString(uint(event->getLogicalChannel())), shown.trimmed());
    MsgBox *box = messageBox();
    if (!box || !box->sure(text))
        return false;
    return annulEvent(event, true);
}

bool EventsListModelEx::askAnnulAllEventsRiduzorev(const EventPtr &event)
{
    try {
        const ProgramHold program = m_race ? m_race->program() : nullptr;
        // The group question concerns QSTART events from run 2 on, in a program that uses
        // Riduzorev. False sends annulEvent on to the single event.
        if (!event || event->getLogicalChannel() != Vek3Enum::QSTART || !program
            || !program->usesRiduzorev(TimingProgram::StartCode::Either)
            || event->getRun() < 2 || !startingListModel)
            return false;
        const int run = int(event->getRun());
        const Entities::EntityList<Entities::StartingList> group =
            startingListModel->getAllBibNumberFromReferenceRiduzorev(int(event->getBibNumber()), run);
        if (group.isEmpty())
            return false;
        MsgBox *box = messageBox();
        if (!box || !box->sure(tr("Annul all start events of this group")))
            return false;
        const QSharedPointer<Application> application = applicationPointer;
        // Created after the operator's yes, so the worker is not held up while the question is
        // open. The guard resumes it on return and when one of the throws below leaves the block.
        ServicePause pause(application ? application->serviceThread() : nullptr);
        if (!pause.waitUntilPaused())
            throw Exceptions::WenloException(QStringLiteral("the service worker did not pause"));
        for (const auto &entry : group) {
            // An entry without a bib has no start to look for.
            if (!entry || !entry->getBibNumber())
                continue;
            EventPtr start = findPrevious(QVariant(), int(*entry->getBibNumber()), run, Vek3Enum::QSTART, EventPtr(),
                                          0, NOT_A_GROUP_START);
            // askGroup is false, or each start of the group would raise the group question again.
            // A bib for which no start is found is passed over.
            if (start && !annulEvent(start, false))
                throw Exceptions::WenloException(QStringLiteral("a start of the group was not annulled"));
        }
        return true;
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::EventsListModelEx::askAnnulAllEventsRiduzorev", __LINE__);
        return false;
    }
}

// Answers 1 when incoming took the place of existing, 2 when the two exchanged their bibs, and 0
// otherwise.
int EventsListModelEx::askBibNumberConflict(EventPtr incoming, EventPtr existing)
{
    if (!incoming || !existing)
        return 0;
    MsgBox *box = messageBox();
    if (!box)
        return 0;
    // The second button names both bibs, the incoming one first: 12 meeting 7 reads "12<>7".
    const Qt::Key key = box->show(tr("%1 exists!").arg(quint32(existing->getBibNumber())), tr("Annul Event"),
                                  QStringLiteral("%1<>%2")
                                      .arg(quint32(incoming->getBibNumber()))
                                      .arg(quint32(existing->getBibNumber())),
                                  tr("Quit"), QString(), QString(), Qt::Key_F3, Qt::Key(0));
    if (key == Qt::Key_F1) {
        // Copied before existing is annulled. Read afterwards, its flags would contain ANN_FLAG,
        // and incoming would take that over with the bib.
        EventChange replacement;
        {
            QMutexLocker locker(&mutex());
            replacement.bibNumber = existing->getBibNumber();
            replacement.run = existing->getRun();
            replacement.logicalChannel = existing->getLogicalChannel();
            replacement.flags = existing->getFlag();
        }
        if (!setAnnulled(existing))
            return 0;
        road().announce(eventNotice(EventNotice::Kind::Annulled, incoming, EventNotice::Reason::Annulled));
        if (!modifyEvent(incoming, replacement))
            return 0;
        road().announce(eventNotice(EventNotice::Kind::Changed, incoming, EventNotice::Reason::TookOverBib));
        return 1;
    }
    // F1 has returned above. F2 and F4 exchange, and any other key, F3 included, leaves both
    // events alone.
    if (key != Qt::Key_F2 && key != Qt::Key_F4)
        return 0;
    bool exchanged = false;
    // The exchange runs on the model's thread. A blocking queued call from that same thread would
    // deadlock, hence the direct call. From another thread the caller waits, which keeps the
    // lambda's references to its locals valid, so it must hold no lock the model's thread needs.
    if (QThread::currentThread() == thread())
        exchanged = exchangeEvents(existing, incoming);
    else
        QMetaObject::invokeMethod(
            this, [&] { exchanged = exchangeEvents(existing, incoming); }, Qt::BlockingQueuedConnection);
    if (!exchanged)
        return 0;
    // One notice carries both events, so a listener learns of the exchange as a whole.
    EventNotice exchange = eventNotice(EventNotice::Kind::Changed, existing, EventNotice::Reason::BibsExchanged);
    exchange.other = incoming;
    road().announce(std::move(exchange));
    return 2;
}

bool EventsListModelEx::exchangeEvents(const EventPtr &existing, const EventPtr &incoming)
{
    // The copies serve twice: they supply the values to exchange after the originals have been
    // overwritten, and they restore both events on a failure.
    EventPtr before[2];
    {
        QMutexLocker locker(&mutex());
        before[0] = copyOfEvent(*existing);
        before[1] = copyOfEvent(*incoming);
    }
    const auto change = [](qint64 bib, const EventPtr &from, qint64 flags) {
        EventChange c;
        c.bibNumber = bib;
        c.run = from->getRun();
        c.logicalChannel = from->getLogicalChannel();
        c.flags = flags;
        return c;
    };
    // Flags change sides along with bib, run and channel: existing ends with those of incoming,
    // and the reverse.
    const qint64 existingFlags = before[0]->getFlag();
    const qint64 incomingFlags = before[1]->getFlag();
    EventPtr first = existing;
    EventPtr second = incoming;
    // The four writes of the exchange stand or fall together: a failure
    // leaves both events as they were, without the exchange mark, and the
    // partners hear of them only once they stand.
    HeldAnnouncements::Hold held(HeldAnnouncements::ofEventWrites());
    Dal_QxORM::DbSession session;
    // With existing at bib 7 and incoming at 12, the bibs go 7 to 0, 12 to 0, 0 to 12 and 0 to 7,
    // so the two never hold the same non-zero bib in between. The first two writes also swap run
    // and channel, which the last two read back from the events already changed. The chain stops
    // at the first write that fails.
    const bool written = modifyEvent(first, change(0, before[1], incomingFlags | EXCHANGE_MARK))
        && modifyEvent(second, change(0, before[0], existingFlags | EXCHANGE_MARK))
        && modifyEvent(first, change(before[1]->getBibNumber(), first, incomingFlags & ~EXCHANGE_MARK))
        && modifyEvent(second, change(before[0]->getBibNumber(), second, existingFlags & ~EXCHANGE_MARK));
    if (written) {
        // The commit precedes the release, so the held announcements speak of writes that already
        // stand.
        session.commit();
        held.release();
        return true;
    }
    session.rollback();
    // The rollback undoes the database work, not the two objects that earlier writes changed in
    // memory. They get their old fields back before replaceStored is handed them.
    EventFields::putBack(*existing, *before[0]);
    EventFields::putBack(*incoming, *before[1]);
    replaceStored(existing);
    replaceStored(incoming);
    return false;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
