// The event store: every timing event of the open race is made here (store
// and its wrappers), skipped, marked in bulk, or edited from QML.

#include "models/eventslistmodelex.h"

#include "app/application.h"
#include "app/utils.h"
#include "biz/eventsbiz.h"
#include "biz/quietfailures.h"
#include "database/dbsession.h"
#include "entities/race.h"
#include "entities/wenloexception.h"
#include "models/climatereadings.h"
#include "models/eventflags.h"
#include "models/eventcopy.h"
#include "models/eventfields.h"
#include "models/intakerequests.h"
#include "models/eventflagbits.h"
#include "models/eventroad.h"
#include "models/heldannouncements.h"
#include "models/modelprogram.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QMetaObject>
#include <QUuid>

#include <utility>
#include <vector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;

namespace {

constexpr qint64 CALCULATED_CHANNEL = 9;
// The info bar's notice of refused stores.
constexpr int STORE_NOTICE_MS = 5000;
const QString ERROR_COLOR = QStringLiteral("#d12f2f");

void logFailure(const std::exception &caught, const char *function, unsigned line)
{
    Exceptions::inlineExceptionHandler(caught.what(), function, __FILE__, line);
}

void logFailure(const char *what, const char *function, unsigned line)
{
    Exceptions::inlineExceptionHandler(what, function, __FILE__, line);
}

} // namespace

// Builds a new event from the arguments, hands it to addOnCallersThread and returns what that
// gives back, in event as well as by value. A null result means nothing was stored, be it refused,
// stopped by an exception or asked for without a running race. Callers test the result before they
// confirm the input.
EventsListModelEx::EventPtr EventsListModelEx::store(EventPtr &event, const QVariant &idEvent, qint64 bibNumber,
                                                     qint64 run, qint64 logicalChannel, qint64 physicalChannel,
                                                     boost::optional<qint64> ticks,
                                                     const boost::optional<qint64> &ticksAux,
                                                     const boost::optional<qint64> &aux,
                                                     const boost::optional<double> &penalty,
                                                     const boost::optional<qint64> &timeCorrection,
                                                     const boost::optional<qint64> &radioSpeed, qint64 flags,
                                                     const boost::optional<QString> &extra,
                                                     const boost::optional<qint64> &aux2,
                                                     const boost::optional<qint64> &deviceId,
                                                     const boost::optional<qint64> &syncOrigin)
{
    event.reset();
    // No race means no attempt: this returns null without counting a failure or emitting
    // storeRefused.
    if (!m_race || !currentRunningRace())
        return event;
    // Reported here, once for a burst of refusals.
    const Biz::QuietFailures quiet;
    try {
        if (physicalChannel == CALCULATED_CHANNEL) {
            // Without a program the calculated channel still gets AUTO_FLAG; a program has its say
            // through flagsCalculatedAuto.
            const ProgramHold program = m_race->program();
            if (!program || program->flagsCalculatedAuto())
                flags |= AUTO_FLAG;
        }
        if (m_forerunnerMode)
            flags |= FORERUNNER_FLAG;
        // A UUID is brought to one spelling, without braces, so the same input matches its stored
        // event whichever way it came. Other non-empty text is kept as the id, and an empty or
        // invalid value gets a new id.
        QString id = idEvent.isValid() ? idEvent.toString() : QString();
        const QUuid uuid(id);
        if (!uuid.isNull())
            id = uuid.toString(QUuid::WithoutBraces);
        else if (id.isEmpty())
            id = newEventId();
        const EventPtr made = EventPtr::create(id);
        made->setidRace(Entities::EntityPtr<Entities::Race>::create(m_idRace));
        made->setBibNumber(bibNumber);
        made->setPhysicalChannel(physicalChannel);
        made->setLogicalChannel(logicalChannel);
        made->setRun(run);
        made->setRadioSpeed(radioSpeed);
        // OWNER_FLAG goes on whatever the caller passed; netEventsCopy and confirmEvent recognise
        // the race's own events by it.
        made->setFlag(flags | OWNER_FLAG);
        made->setExtra(extra);
        // ticks is a by-value parameter, so rounding it for a crono cut race leaves the caller's
        // time as it was.
        if (ticks) {
            if (m_race->isCronoCut())
                DateTime::roundTimeToPrecision(*ticks);
            made->setTicks(ticks);
        }
        if (aux)
            made->setAux(aux);
        if (aux2)
            made->setAux2(aux2);
        if (ticksAux)
            made->setTicksAux(ticksAux);
        if (penalty)
            made->setPenalty(penalty);
        if (timeCorrection)
            made->setTimeCorrection(timeCorrection);
        if (deviceId)
            made->setDeviceId(deviceId);
        if (syncOrigin)
            made->setSyncOrigin(syncOrigin);
        const QSharedPointer<Application> application = applicationPointer;
        ClimateReadings::installed().addClimaToEvent(application ? application->clima() : nullptr, made);
        event = addOnCallersThread(made);
        if (!event)
            reportRefusedStore("the event was not stored");
    } catch (const std::exception &caught) {
        // An unstored event is never handed on as if stored.
        reportRefusedStore(caught.what());
        event.reset();
    }
    // A non-zero count from succeeded means a run of refusals has just ended; it is logged here,
    // and ordinary stores stay silent.
    if (event) {
        if (const int refused = m_storeFailures.succeeded())
            qInfo().noquote() << QStringLiteral("Events are stored again, after %1 refused").arg(refused);
    } else {
        // The signal goes out for a refused store whose id is a UUID, even when reportRefusedStore
        // stays silent. An input without such an id gets no signal.
        const QUuid input(idEvent.isValid() ? idEvent.toString() : QString());
        if (!input.isNull())
            emit storeRefused(input.toString(QUuid::WithoutBraces));
    }
    return event;
}

void EventsListModelEx::reportRefusedStore(const char *what)
{
    // failed notes the refusal and says whether to speak up; on false the log and the info bar are
    // left alone, so repeated refusals do not flood them.
    if (!m_storeFailures.failed())
        return;
    logFailure(what, "Wenlo::Vek3::UI::EventsListModelEx::store", __LINE__);
    Utils::showInfoMessage(tr("Timing events are not stored: %1").arg(QString::fromUtf8(what)), STORE_NOTICE_MS,
                           ERROR_COLOR);
}

EventsListModelEx::EventPtr EventsListModelEx::storeBasic(const QVariant &idEvent, qint64 bibNumber, qint64 run,
                                                          qint64 logicalChannel, qint64 physicalChannel,
                                                          boost::optional<qint64> ticks, qint64 flags)
{
    EventPtr stored;
    return store(stored, idEvent, bibNumber, run, logicalChannel, physicalChannel, ticks, boost::none, boost::none,
                 boost::none, boost::none, boost::none, flags);
}

// Makes a race event from an input: channels, times and the other fields come from the input, bib
// and run from the caller. A null input is returned as it is, and nothing is stored or confirmed.
EventsListModelEx::EventPtr EventsListModelEx::storeEvent(int bibNumber, const EventPtr &event, int run,
                                                          qint64 extraFlags)
{
    if (!event)
        return event;
    qint64 flags = event->getFlag();
    const QVariant rawId = event->getidEvent();
    const bool hasId = rawId.isValid() && !rawId.toString().isEmpty();
    // An input with an id loses its start and lap bits here. extraFlags is added afterwards, so a
    // caller that passes START_BIT_FLAG still gets it on the stored event.
    if (hasId)
        flags &= ~(START_BIT_FLAG | LAP_BIT_FLAG);
    // The journal's bit says the input is settled; the race's event never carries it.
    flags &= ~EventFlags::CONFIRMED;
    flags |= extraFlags;
    EventPtr stored;
    // The input's own id: a replay after a crash between store and
    // confirmation finds the event and does not store it twice.
    store(stored, hasId ? rawId : QVariant(), bibNumber, run, event->getLogicalChannel(),
          event->getPhysicalChannel(), event->getTicks(), event->getTicksAux(), event->getAux(), event->getPenalty(),
          event->getTimeCorrection(), event->getRadioSpeed(), flags, event->getExtra(), event->getAux2(),
          event->getDeviceId(), event->getSyncOrigin());
    // An input whose event was not stored stays in the journal for replay.
    if (stored)
        confirmEvent(event);
    return stored;
}

// Tells the intake that an input is settled, once per event object: the flag set at the end makes
// a second call return early. An event with OWNER_FLAG is not marked, so for it the signal can go
// out again.
void EventsListModelEx::confirmEvent(const EventPtr &event)
{
    if (!event || !event->getidEvent().isValid() || event->getidEvent().toString().isEmpty())
        return;
    // Whatever its channel: a software event has its journal row too, and
    // the intake passes over an id without one.
    if (event->getFlag() & EventFlags::CONFIRMED)
        return;
    emit confirmRawEvent(event->getidEvent());
    // The race's own event (stored under the input's id) never takes the
    // journal's bit: it would be written with it at the next change.
    if (!(event->getFlag() & OWNER_FLAG))
        event->setFlag(event->getFlag() | EventFlags::CONFIRMED);
}

bool EventsListModelEx::swimmingHoldsBackSkip(const EventPtr &event) const
{
    const ProgramHold program = m_race ? m_race->program() : nullptr;
    return program && program->holdsBackSkip(event);
}

int EventsListModelEx::nextSkipNumber()
{
    // Counting under the model's mutex gives two threads different numbers; with the counter at 4
    // the next skip gets 5.
    QMutexLocker locker(&mutex());
    return ++skipCounter;
}

void EventsListModelEx::announceEvent(const EventPtr &event, EventNotice::Reason reason)
{
    road().announce(eventNotice(EventNotice::Kind::Changed, event, reason));
}

EventsListModelEx::EventPtr EventsListModelEx::addSkip(const EventPtr &event, int run, qint64 flags)
{
    if (!event)
        return event;
    // The skip number takes the place of the bib number. It is drawn before the store, so a
    // refused store uses it up: if 5 is refused, the next skip is 6.
    const int number = nextSkipNumber();
    const EventPtr stored = storeEvent(number, event, run, flags | SKIPPED_FLAG);
    // A held back skip is stored and returned like the others; only its announcement is left out
    // here.
    if (!stored || swimmingHoldsBackSkip(stored))
        return stored;
    announceEvent(stored, EventNotice::Reason::SkipNumbered);
    return stored;
}

// Takes waiting inputs one by one and stores them as skips until takeInput gives none or a null
// one. The result counts the stored ones: three inputs taken with one refused give 2.
int EventsListModelEx::skipRawEvents(int n, int run, qint64 flags)
{
    int made = 0;
    for (;;) {
        EventPtr input;
        if (!IntakeRequests::installed().takeInput(n, input) || !input)
            break;
        if (addSkip(input, run, flags))
            ++made;
    }
    return made;
}

void EventsListModelEx::setSkipped(EventPtr event)
{
    // Without Ticks there is no running time to withdraw: such an event is
    // left as it is and uses no skip number.
    if (!event || !event->getTicks())
        return;
    const int number = nextSkipNumber();
    // Sent before the change, while the event still has the old bib number whose time is
    // withdrawn.
    announceEvent(event, EventNotice::Reason::RunningTimeWithdrawn);
    EventChange skip;
    skip.bibNumber = number;
    skip.keepMask = ~ANN_FLAG;
    skip.setMask = SKIPPED_FLAG;
    if (!modifyEvent(event, skip))
        return;
    EventNotice skipped = eventNotice(EventNotice::Kind::Skipped, event, EventNotice::Reason::SkipNumbered);
    const ProgramHold program = m_race ? m_race->program() : nullptr;
    // Aux is tested here because the next statement reads it. A start, an event without Aux or a
    // race without a program keeps the skip's own line.
    const bool laneEvent = event->getLogicalChannel() != Vek3Enum::QSTART && event->getAux();
    // A lane's heat prints its results in place of the skip's line.
    skipped.printed = !(laneEvent && program && program->printHeatResults(event, int(*event->getAux())));
    road().announce(std::move(skipped));
}

void EventsListModelEx::setSkippedLap(EventPtr event)
{
    if (!event || (event->getFlag() & SKIPPED_LAP_FLAG))
        return;
    EventChange lap;
    lap.setMask = SKIPPED_LAP_FLAG;
    if (!modifyEvent(event, lap))
        return;
    announceEvent(event, EventNotice::Reason::LapSkipped);
}

bool EventsListModelEx::modifyFoundEvents(EventInfo &info, qint64 setMask, qint64 clearMask, bool send, char reason)
{
    // A blocking queued call to one's own thread would wait forever, so the model thread calls
    // straight through. Another thread waits until the work is done, which keeps the captured
    // references valid; it must not hold a lock the model thread needs meanwhile.
    if (isModelThread())
        return modifyFoundOnModelThread(info, setMask, clearMask, send, reason);
    bool done = false;
    QMetaObject::invokeMethod(
        this, [&] { done = modifyFoundOnModelThread(info, setMask, clearMask, send, reason); },
        Qt::BlockingQueuedConnection);
    return done;
}

bool EventsListModelEx::modifyFoundOnModelThread(EventInfo &info, qint64 setMask, qint64 clearMask, bool send,
                                                 char reason)
{
    EventChange change;
    change.setMask = setMask;
    change.keepMask = clearMask != 0 ? ~clearMask : 0;
    // Each changed event with its fields before the change, to put back
    // when the transaction is rolled back.
    std::vector<std::pair<EventPtr, EventPtr>> changed;
    // Undoes the list's side of a failed run; the database side is the transaction's. The row is
    // looked up again through the copy, and an event no longer listed is passed over.
    const auto restore = [&] {
        for (const auto &entry : changed) {
            const int row = rowOfEvent(*entry.second);
            if (const EventPtr listed = rowAt(row)) {
                EventFields::putBack(*listed, *entry.second);
                emit dataChanged(index(row), index(row));
            }
        }
    };
    // The peers hear of the changes once the race file holds them, never of
    // a rolled-back one.
    HeldAnnouncements::Hold held(HeldAnnouncements::ofEventWrites());
    try {
        Dal_QxORM::DbSession session;
        // found remains the search position while modifyEvent works on target, which it takes by
        // reference. The copy is made before the change, since it is what restore puts back.
        for (EventPtr found = findNext(info, false); found;) {
            const EventPtr before = copyOfEvent(*found);
            EventPtr target = found;
            // One refusal undoes the whole run: if the third event fails, the first two go back to
            // their copies and the database rolls back.
            if (!modifyEvent(target, change)) {
                session.rollback();
                restore();
                return false;
            }
            if (target)
                changed.emplace_back(target, before);
            // Without this step past the event just handled, findNext could find it again and the
            // loop would not end.
            info.current = move(found, 1);
            if (!info.current)
                break;
            found = findNext(info, false);
        }
        // Committed inside the try, so a commit that throws also restores the list.
        session.commit();
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::EventsListModelEx::modifyFoundEvents", __LINE__);
        restore();
        return false;
    }
    // Reached after the commit alone; the failed paths return with the hold unreleased.
    held.release();
    if (!send)
        return true;
    const qint64 quiet = ModelProgram::of(m_race).quietFlags();
    for (const auto &entry : changed) {
        const qint64 flags = entry.first->getFlag();
        // Tested on the flags after the change: an event that has just gained a quiet bit is not
        // announced.
        if (flags & quiet)
            continue;
        EventNotice notice = eventNotice(EventNotice::Kind::Changed, entry.first, EventNotice::Reason::FlagsChanged);
        notice.letter = reason;
        road().announce(std::move(notice));
    }
    return true;
}

bool EventsListModelEx::updateQmlObject(const QVariantMap &entityMap)
{
    try {
        // An unknown idEvent answers false, quietly.
        const EventPtr event = Biz::EventsBiz().findEvent(eventIdOfMap(entityMap), false);
        if (!event)
            return false;
        applyEventMap(*event, entityMap);
        return bool(update(event));
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::EventsListModelEx::updateQmlObject", __LINE__);
        return false;
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
