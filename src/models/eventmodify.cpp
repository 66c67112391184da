// The one way an event changes (modifyEvent), and the operator's creation
// operations built on store and modifyEvent.

#include "models/eventslistmodelex.h"

#include "app/utils.h"
#include "biz/raweventsbiz.h"
#include "entities/race.h"
#include "entities/wenloexception.h"
#include "models/eventcopy.h"
#include "models/eventfields.h"
#include "models/intakerequests.h"
#include "models/eventflagbits.h"
#include "models/modelprogram.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QMetaObject>
#include <QThread>
#include <QUuid>

#include <cmath>
#include <limits>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;

namespace {

constexpr int PROGRAM_QUEUE = 3;
constexpr int RELOAD = 13;
constexpr qint64 CHANGE_MARK = qint64(1) << 14;
// Makes modifyEvent write an event even when no field differs; the bit is removed by that same
// write.
constexpr qint64 FORCE_WRITE = qint64(1) << 37;
// Bits 58 to 63: dropped when a time-relevant field changes.
constexpr qint64 TIME_DERIVED = qint64(0x3F) << 58;
// A flip of any of these bits drops the TIME_DERIVED bits, just as a changed time does.
constexpr qint64 STATUS_FLAGS = NP_FLAG | NA_FLAG | ANN_FLAG | SQ_FLAG;

void logFailure(const std::exception &caught, const char *function, unsigned line)
{
    Exceptions::inlineExceptionHandler(caught.what(), function, __FILE__, line);
}

// Stores a given value into the field when it differs; true when it did.
template <class T, class Get, class Set> bool change(const boost::optional<T> &value, Get get, Set set)
{
    // An unset value means leave the field alone, so a field cannot be emptied this way. An unset
    // optional field differs from any given value and is therefore filled.
    if (!value || get() == *value)
        return false;
    set(*value);
    return true;
}

} // namespace

// Applies the given fields to the event in memory, works out the flags from what really differed,
// then writes it. Depending on the race, a changed bib number, run or channel annuls the event and
// stores the change in a copy; event then points to that copy, so callers must go on with the
// pointer they get back. On false the event has its former fields.
bool EventsListModelEx::modifyEvent(EventPtr &event, const EventChange &change_)
{
    // Nothing to change counts as success.
    if (!event)
        return true;
    // A refused write leaves the event as it was.
    const EventPtr before = copyOfEvent(*event);
    const auto restore = [&] { EventFields::putBack(*event, *before); };
    EventPtr target = event;
    bool historyCopy = false;
    try {
        const qint64 entryFlags = event->getFlag();
        // The order is fixed: replace, set, keep. A bit named in setMask but missing from keepMask
        // ends up cleared.
        qint64 flags = change_.flags ? *change_.flags : entryFlags;
        if (change_.setMask != 0)
            flags |= change_.setMask;
        if (change_.keepMask != 0)
            flags &= change_.keepMask;

        const bool unskipping = (entryFlags & SKIPPED_FLAG) && !(flags & SKIPPED_FLAG);
        // Giving a bib number to an event that had 0 is not a key change, so an event that first
        // receives its athlete is changed in place and leaves no annulled twin.
        const bool keyChanged = (change_.bibNumber && event->getBibNumber() != 0
                                 && *change_.bibNumber != event->getBibNumber())
            || (change_.run && *change_.run != event->getRun())
            || (change_.logicalChannel && *change_.logicalChannel != event->getLogicalChannel());
        // The listed event changes in place while other threads' searches
        // may be reading it: they wait for the fields to be written.
        const bool historyCopies = m_race && m_race->isCreateNewEventAfterChanges() && keyChanged && !unskipping;
        const bool cronoCut = m_race && m_race->isCronoCut();
        // Held from the first field written to the last, so no search sees a half-changed event,
        // such as a new run with the old channel.
        std::unique_lock<std::shared_mutex> writing(EventFields::guard());
        if (historyCopies) {
            target = copyOfEvent(*event);
            // The copy is an event of its own: it needs a new id, and the row, sync and device
            // data of the original must not go with it.
            target->setidEvent(newEventId());
            target->setRowIndex(0);
            target->setLastModifiedDate(0);
            target->setidSync(boost::none);
            target->setSyncOrigin(boost::none);
            target->setX(boost::none);
            target->setY(boost::none);
            target->setZ(boost::none);
            target->setDeviceType(boost::none);
            target->setDeviceSerialNumber(boost::none);
            target->setDeviceVersionNumber(boost::none);
            target->setNextTos(decltype(target->getNextTos())());
            // Uses the flags from entry, so the annulled original keeps its former state plus
            // ANN_FLAG, while the requested flags go to the copy.
            event->setFlag(entryFlags | ANN_FLAG);
            historyCopy = true;
        }

        Entities::Event &e = *target;
        bool timeRelevant = false;
        // The |= operator on bool does not short-circuit, so each change() runs and writes its
        // field even when an earlier one already reported a difference. Replacing it with || would
        // lose fields.
        timeRelevant |= change(change_.bibNumber, [&] { return e.getBibNumber(); }, [&](qint64 v) { e.setBibNumber(v); });
        timeRelevant |= change(change_.run, [&] { return e.getRun(); }, [&](qint64 v) { e.setRun(v); });
        timeRelevant |= change(change_.logicalChannel, [&] { return e.getLogicalChannel(); },
                               [&](qint64 v) { e.setLogicalChannel(v); });
        if (change_.ticks) {
            qint64 ticks = *change_.ticks;
            // Rounded before the comparison: a time that equals the stored one after the cut is
            // not a change.
            if (cronoCut)
                DateTime::roundTimeToPrecision(ticks);
            timeRelevant |= change(boost::optional<qint64>(ticks), [&] { return e.getTicks(); },
                                   [&](qint64 v) { e.setTicks(boost::optional<qint64>(v)); });
        }
        bool changed = timeRelevant;
        // ticksAux, aux, aux2, deviceId and extra make the event changed but not time relevant, so
        // the TIME_DERIVED bits survive them.
        changed |= change(change_.ticksAux, [&] { return e.getTicksAux(); },
                          [&](qint64 v) { e.setTicksAux(boost::optional<qint64>(v)); });
        const bool channelChanged = change(change_.physicalChannel, [&] { return e.getPhysicalChannel(); },
                                           [&](qint64 v) { e.setPhysicalChannel(v); });
        const bool radioChanged = change(change_.radioSpeed, [&] { return e.getRadioSpeed(); },
                                         [&](qint64 v) { e.setRadioSpeed(boost::optional<qint64>(v)); });
        bool penaltyChanged = false;
        if (change_.penalty) {
            const boost::optional<double> old = e.getPenalty();
            // Doubles are compared with a tolerance so that rounding noise causes no write. An
            // unset penalty differs even from 0.0.
            if (!old || std::fabs(*old - *change_.penalty) > std::numeric_limits<double>::epsilon()) {
                e.setPenalty(*change_.penalty);
                penaltyChanged = true;
            }
        }
        changed |= change(change_.aux, [&] { return e.getAux(); },
                          [&](qint64 v) { e.setAux(boost::optional<qint64>(v)); });
        if (change_.aux2 && e.getAux2() != *change_.aux2) {
            e.setAux2(*change_.aux2);
            changed = true;
        }
        changed |= change(change_.deviceId, [&] { return e.getDeviceId(); },
                          [&](qint64 v) { e.setDeviceId(boost::optional<qint64>(v)); });
        const bool correctionChanged = change(change_.timeCorrection, [&] { return e.getTimeCorrection(); },
                                              [&](qint64 v) { e.setTimeCorrection(boost::optional<qint64>(v)); });
        if (change_.extra && !(e.getExtra() && *e.getExtra() == *change_.extra)) {
            e.setExtra(*change_.extra);
            changed = true;
        }
        // These four also bear on the result, so they are joined in before the derived bits are
        // judged.
        timeRelevant |= channelChanged || radioChanged || penaltyChanged || correctionChanged;
        changed |= timeRelevant;

        // The XOR leaves the bits that flipped. Annulling an event with flags 4 leaves ANN_FLAG,
        // which is a status bit, so the derived bits go although no field changed.
        if (timeRelevant || ((flags ^ entryFlags) & STATUS_FLAGS))
            flags &= ~TIME_DERIVED;
        changed |= flags != entryFlags;
        // A forced event skips the early return below and is written once, even without a
        // difference.
        if (entryFlags & FORCE_WRITE) {
            flags &= ~FORCE_WRITE;
        } else if (!changed) {
            if (historyCopy)
                event->setFlag(entryFlags);
            return true;
        }
        // Only a real change resets CHANGE_MARK and sets OWNER_FLAG; a write that was merely
        // forced leaves both as they are.
        if (changed)
            flags = (flags & ~CHANGE_MARK) | OWNER_FLAG;
        e.setFlag(flags);
        // Released before the write, so that searches do not wait for the database and the model's
        // thread, which may do the write, cannot be blocked by a lock held here.
        writing.unlock();

        if (historyCopy) {
            bool written = false;
            // The history copy is written in the model's own thread. There it is called directly,
            // since a blocking queued call to the same thread would deadlock. From another thread
            // the caller waits, which keeps the captured references valid.
            if (QThread::currentThread() == thread())
                written = writeHistoryCopy(event, target);
            else
                QMetaObject::invokeMethod(
                    this, [&] { written = writeHistoryCopy(event, target); }, Qt::BlockingQueuedConnection);
            if (!written) {
                // Takes ANN_FLAG off the original again. event still points to it, as the pointer
                // moves to the copy only after a successful write.
                restore();
                return false;
            }
            event = target;
            return true;
        }
        if (!updateSafe(target)) {
            restore();
            return false;
        }
        return true;
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::EventsListModelEx::modifyEvent", __LINE__);
        restore();
        return false;
    }
}

// Adds to the present penalty, an unset one counting as 0: 4.0 and 1.5 give 5.5. The sum replaces
// the field, so calling it twice adds twice.
bool EventsListModelEx::addPenalty(EventPtr &event, double seconds)
{
    if (!event)
        return true;
    EventChange penalty;
    const double value = event->getPenalty() ? *event->getPenalty() + seconds : seconds;
    penalty.penalty = value;
    return modifyEvent(event, penalty);
}

// Sets the bit and writes, without asking or announcing. ANN_FLAG is a status bit, so the
// TIME_DERIVED bits go too.
bool EventsListModelEx::setAnnulled(EventPtr &event)
{
    EventChange annul;
    annul.setMask = ANN_FLAG;
    return modifyEvent(event, annul);
}

// Annuls the event and stores a new one with the same times and extra data under the given bib
// number, run and channel. A refused annulment returns null and nothing is stored.
EventsListModelEx::EventPtr EventsListModelEx::replaceEvent(EventPtr event, int bibNumber, int run,
                                                            int logicalChannel)
{
    if (!event)
        return EventPtr();
    try {
        // Copied first, because the annulment may change the event or repoint it, and the new
        // event needs the former values.
        const EventPtr original = copyOfEvent(*event);
        // Announced like any annulment: the partners drop the replaced event.
        if (!annulEvent(event, true))
            return EventPtr();
        EventPtr stored;
        // ANN_FLAG is taken out in case the replaced event was already annulled, and KEYB_FLAG is
        // added.
        return store(stored, QVariant(), bibNumber, run, logicalChannel, original->getPhysicalChannel(),
                     original->getTicks(), original->getTicksAux(), original->getAux(), original->getPenalty(),
                     original->getTimeCorrection(), original->getRadioSpeed(),
                     (original->getFlag() & ~ANN_FLAG) | KEYB_FLAG, original->getExtra(), original->getAux2(),
                     original->getDeviceId(), original->getSyncOrigin());
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::EventsListModelEx::replaceEvent", __LINE__);
        return EventPtr();
    }
}

// Stores a placeholder without an athlete at the current time. It takes its number from
// nextSkipNumber in the place of a bib number.
void EventsListModelEx::newSkip(int run, int logicalChannel)
{
    try {
        qint64 flags = SKIPPED_FLAG;
        // The line bit has to match the channel, because searches select by these bits. Channels 1
        // to QMAX_LAP_NUMBER are laps; any other channel gets no line bit.
        if (logicalChannel == Vek3Enum::QSTART)
            flags |= START_BIT_FLAG;
        else if (logicalChannel == Vek3Enum::QSTOP)
            flags |= STOP_BIT_FLAG;
        else if (logicalChannel >= 1 && logicalChannel <= Vek3Enum::QMAX_LAP_NUMBER)
            flags |= LAP_BIT_FLAG;
        const int bib = nextSkipNumber();
        // Where penalties are judged, penalty and time correction start as 0 instead of unset.
        const bool showJumping = ModelProgram::of(m_race).judgesPenalties();
        EventPtr skip;
        store(skip, QVariant(), bib, run, logicalChannel, 0,
              qint64(DateTime::roundTimeLowPrecision(DateTime::getDateTime())), boost::none, boost::none,
              showJumping ? boost::optional<double>(0.0) : boost::none,
              showJumping ? boost::optional<qint64>(0) : boost::none, boost::none, flags);
        if (!skip)
            return;
        announceEvent(skip, EventNotice::Reason::SkipTyped);
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::EventsListModelEx::newSkip", __LINE__);
    }
}

bool EventsListModelEx::duplicateEvent(int row)
{
    const EventPtr event = get(row);
    return event ? duplicateEvent(event) : false;
}

// Repeats an event in one of two ways. A stopwatch race gets a stored copy and its program is told
// to reload; other races get the time and channel again as a new input, which the program then
// handles like one that has just arrived.
bool EventsListModelEx::duplicateEvent(const EventPtr &event)
{
    if (!event)
        return false;
    try {
        if (ModelProgram::of(m_race).runsStopwatch()) {
            EventPtr copy;
            store(copy, QVariant(), event->getBibNumber(), event->getRun(), event->getLogicalChannel(),
                  event->getPhysicalChannel(), event->getTicks(), event->getTicksAux(), event->getAux(),
                  event->getPenalty(), event->getTimeCorrection(), event->getRadioSpeed(),
                  (event->getFlag() & ~ANN_FLAG) | KEYB_FLAG, event->getExtra());
            if (!copy)
                return false;
            Utils::postMessage(PROGRAM_QUEUE, RELOAD, QVariant::fromValue(copy), true);
            return true;
        }
        const int buffer = inputBufferOf(event->getFlag());
        // An event that came from no buffer has no input to repeat.
        if (buffer < 0)
            return false;
        // Carries race, time and channel but neither bib number nor run, so the repeated input
        // does not inherit the athlete of the first.
        EventPtr input = EventPtr::create(newEventId());
        input->setidRace(Entities::EntityPtr<Entities::Race>::create(m_idRace));
        input->setTicks(event->getTicks());
        input->setLogicalChannel(event->getLogicalChannel());
        input->setPhysicalChannel(0);
        // Journaled first, like a generated input: a crash before the
        // program takes it leaves it for the intake's replay.
        if (!Biz::RawEventsBiz().add(input))
            return false;
        // Uses the buffer the event came from, so the repeat takes the same way in as the first
        // input.
        IntakeRequests::installed().pushInput(buffer, input);
        return true;
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::EventsListModelEx::duplicateEvent", __LINE__);
        return false;
    }
}

// Stores an event described by a map. Given the id of a listed event, it replaces that event: the
// old one is annulled and the new one stored under a fresh id.
bool EventsListModelEx::newEvent(const QVariantMap &map)
{
    try {
        QVariantMap values = map;
        const QVariant id = eventIdOfMap(values);
        const EventPtr made = eventFromMap(values);
        if (id.isValid() && !id.toString().isEmpty()) {
            EventPtr existing;
            {
                // The lock covers the search only and is released before annulEvent, whose write
                // must not run under the list lock.
                QMutexLocker locker(&mutex());
                for (const EventPtr &row : rows())
                    if (row && row->getidEvent().toString() == id.toString()) {
                        existing = row;
                        break;
                    }
            }
            // An existing event that is already annulled needs no second annulment.
            if (existing && !(existing->getFlag() & ANN_FLAG) && !annulEvent(existing, true))
                return false;
            // The annulled event keeps the old id, so the new one must not reuse it.
            made->setidEvent(newEventId());
        }
        // Events without a bib number, or stored as annulled, take nobody's place, so there is no
        // clash to look for.
        if (made->getBibNumber() != 0 && !(made->getFlag() & ANN_FLAG)) {
            const EventPtr found = findEvent(QVariant(), int(made->getBibNumber()), int(made->getRun()),
                                             int(made->getLogicalChannel()), EventPtr());
            if (found && !askAnnul(found))
                return false;
        }
        EventPtr stored;
        store(stored, made->getidEvent(), made->getBibNumber(), made->getRun(), made->getLogicalChannel(),
              made->getPhysicalChannel(), made->getTicks(), made->getTicksAux(), made->getAux(), made->getPenalty(),
              made->getTimeCorrection(), made->getRadioSpeed(), made->getFlag(), made->getExtra(), made->getAux2(),
              made->getDeviceId());
        if (!stored)
            return false;
        // Reached only with a stored event; it then goes through handleEvent instead of being
        // announced here.
        handleEvent(stored, false, false, true, true);
        return true;
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::EventsListModelEx::newEvent", __LINE__);
        return false;
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
