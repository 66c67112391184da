// applySerialEvent: an event record from another timing device on a serial
// input creates or changes an event; in show jumping the judges' device
// also sends time corrections ('u') and penalties ('p') of the horse's start.

#include "models/eventslistmodelex.h"

#include "app/applogging.h"
#include "app/utils.h"
#include "models/eventflagbits.h"
#include "models/eventroad.h"
#include "models/modelprogram.h"
#include "race/datetime.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;

namespace {

// This bib passes the check only while two tracks are raced; it is tested apart from the athlete
// range.
constexpr int TWO_LANE_BIB = 64999;
// A record that repeats the stored event may differ from it in these bits,
// which only this station sets: KEYB_FLAG, AUTO_FLAG, OWNER_FLAG, bit 23.
constexpr qint64 LOCAL_BITS = 8521792;
// Turns the ticks of a 'p' record into penalty points: 75000 ticks give 1.5.
constexpr qint64 TICKS_PER_SECOND = 50000;

// The named channels are accepted by value; any other number must lie between QSTART and
// QMAX_LAP_NUMBER, both ends included.
bool validChannel(int channel)
{
    switch (channel) {
    case Vek3Enum::QSTOP:
    case Vek3Enum::QLAP_GENERIC:
    case Vek3Enum::QMANUAL:
    case Vek3Enum::QSTART2:
    case Vek3Enum::QAUX:
        return true;
    default:
        return channel >= Vek3Enum::QSTART && channel <= Vek3Enum::QMAX_LAP_NUMBER;
    }
}

} // namespace

// Returns the event only when it was created or changed here. A null result is not always a
// refusal: repeated records and judges' records that were applied also give null. The optional row
// counts from 1.
EventsListModelEx::EventPtr EventsListModelEx::applySerialEvent(char letter, int bibNumber, int run,
                                                                int logicalChannel, qint64 ticks, int physicalChannel,
                                                                qint64 flags, bool print,
                                                                const boost::optional<int> &row)
{
    // These early exits leave without the warning that a record with bad numbers gets further
    // down.
    if (!m_race || bibNumber == 0)
        return EventPtr();
    const ModelProgram &answers = ModelProgram::of(m_race);
    if (answers.runsStopwatch())
        return EventPtr();
    const bool judgesRecord = letter == 'u' || letter == 'p';
    if (judgesRecord && !answers.judgesPenalties())
        return EventPtr();

    // A record is checked before it can touch the list: a device that sends
    // garbage must not rewrite events.
    const bool twoLanes = answers.racesTwoTracks();
    const bool bibValid =
        (bibNumber >= 1 && bibNumber <= Vek3Enum::QMAX_ATHLETE_NUMBER) || (twoLanes && bibNumber == TWO_LANE_BIB);
    // Run 0 passes here because its meaning depends on the path: without a row it asks for the
    // next run, while with a row or in a judges' record it ends the call with nothing changed.
    const bool runValid = run >= 0 && run <= Vek3Enum::QMAX_RUN_NUMBER;
    const bool channelValid = judgesRecord || validChannel(logicalChannel);
    const bool rowValid = !row || (*row >= 1 && *row <= m_slots.size());
    if (!bibValid || !runValid || !channelValid || !rowValid) {
        qCWarning(lcApp).noquote() << QStringLiteral("EventsModel: serial record '%1' refused: bib %2, run %3, "
                                                     "channel %4, row %5")
                                          .arg(QLatin1Char(letter))
                                          .arg(bibNumber)
                                          .arg(run)
                                          .arg(logicalChannel)
                                          .arg(row ? QString::number(*row) : QStringLiteral("none"));
        return EventPtr();
    }
    // Must leave before the flags and the rounding below, since ticks is here an amount to apply
    // to a start and not the time of an event.
    if (judgesRecord)
        return applyJudgesRecord(letter, bibNumber, run, ticks);

    // Bits are only added to those the record brought, never cleared. Every accepted channel other
    // than QSTART and QSTOP counts as a lap, QAUX and QMANUAL included.
    qint64 newFlags = flags;
    if (logicalChannel == Vek3Enum::QSTART)
        newFlags |= START_BIT_FLAG;
    else if (logicalChannel == Vek3Enum::QSTOP)
        newFlags |= STOP_BIT_FLAG;
    else
        newFlags |= LAP_BIT_FLAG;
    // Case matters: 'P' sets a flag here, while 'p' is a judges' penalty and has already left.
    // Other letters add no bit.
    switch (letter) {
    case 'A':
        newFlags |= NA_FLAG;
        break;
    case 'P':
        newFlags |= NP_FLAG;
        break;
    case 'Q':
        newFlags |= SQ_FLAG;
        break;
    case 'a':
        newFlags |= ANN_FLAG;
        break;
    default:
        break;
    }
    // Rounds ticks in place, so it has to run before the comparison with the stored time;
    // otherwise a repeat of a time stored already cut would look like a change.
    const auto cut = [&] {
        if (m_race->isCronoCut())
            DateTime::roundTimeToPrecision(ticks);
    };

    EventPtr event;
    EventChange change;
    if (!row) {
        if (run != 0) {
            EventInfo info;
            initSearch(info, true);
            info.bibNumber = quint32(bibNumber);
            info.run = quint32(run);
            info.logicalChannel = quint32(logicalChannel);
            info.excludedFlags = NOT_VALID;
            event = findNext(info, true);
            if (event) {
                cut();
                // The XOR leaves the bits that differ and the mask drops the local ones: if only
                // bit 23 differs, the result is 0 and the record is a repeat.
                if (event->getTicks() == boost::optional<qint64>(ticks)
                    && ((event->getFlag() ^ newFlags) & ~LOCAL_BITS) == 0)
                    return EventPtr();
                // Bib, run and channel were search keys and already match, so they need no entry
                // in the change.
                change.ticks = ticks;
                change.physicalChannel = physicalChannel;
                change.flags = newFlags;
            }
        } else {
            // The event stays null on this path, so a run other than 0 always leads to a new
            // event.
            run = int(getNextRun(uint(bibNumber), 0, EventPtr(), uint(logicalChannel)));
            if (run == 0)
                return EventPtr();
        }
    } else {
        if (run == 0)
            return EventPtr();
        // If no event comes back for the row, the record is stored as a new one below, and the row
        // plays no further part.
        event = get(*row - 1);
        if (event) {
            cut();
            // The row may hold an event of another bib, run or channel, so these are compared too
            // and, on any difference, all are overwritten.
            if (event->getBibNumber() == bibNumber && event->getRun() == run
                && event->getLogicalChannel() == logicalChannel && event->getTicks() == boost::optional<qint64>(ticks)
                && ((event->getFlag() ^ newFlags) & ~LOCAL_BITS) == 0)
                return EventPtr();
            change.bibNumber = bibNumber;
            change.run = run;
            change.logicalChannel = logicalChannel;
            change.ticks = ticks;
            change.physicalChannel = physicalChannel;
            change.flags = newFlags;
        }
    }

    if (event) {
        if (!modifyEvent(event, change))
            return EventPtr();
    } else {
        const auto input = EventPtr::create();
        input->setTicks(boost::optional<qint64>(ticks));
        input->setPhysicalChannel(physicalChannel);
        input->setLogicalChannel(logicalChannel);
        event = storeEvent(bibNumber, input, run, newFlags);
        if (!event)
            return EventPtr();
    }
    // Reached by new and changed events alike, but only after the store or the change succeeded.
    handleEvent(event, false, false, true, print);
    return event;
}

// Applies the amount in ticks to the start of this bib and run. The result is null on success as
// well, so the caller cannot tell the outcome from it.
EventsListModelEx::EventPtr EventsListModelEx::applyJudgesRecord(char letter, int bibNumber, int run, qint64 ticks)
{
    if (run == 0)
        return EventPtr();
    EventPtr start = findStart(QVariant(), bibNumber, run, EventPtr(), true, true);
    if (!start)
        return EventPtr();
    EventChange change;
    if (letter == 'u') {
        const boost::optional<qint64> current = start->getTimeCorrection();
        // A start without a correction is left alone, and a smaller value than the stored one is
        // ignored: with 100000 stored, 50000 is dropped.
        if (!current || *current > ticks)
            return EventPtr();
        // With auxiliary ticks on the start the amount is added, otherwise it replaces the old
        // one: 100000 stored and 150000 received give 250000 or 150000.
        change.timeCorrection = start->getTicksAux() ? ticks + *current : ticks;
    } else {
        // The cast keeps the fraction that integer division would lose. The points add to the
        // stored penalty, a missing one counting as 0: 75000 ticks on top of 4.0 give 5.5.
        change.penalty = double(ticks) / TICKS_PER_SECOND + start->getPenalty().value_or(0.0);
    }
    if (!modifyEvent(start, change))
        return EventPtr();

    // Built only once the change has succeeded; the reason tells listeners whether a time
    // correction or a penalty caused it.
    EventNotice judged = eventNotice(EventNotice::Kind::Changed, start,
                                     letter == 'u' ? EventNotice::Reason::JudgesTimeCorrection
                                                   : EventNotice::Reason::JudgesPenalty);
    judged.run = run;
    road().announce(std::move(judged));
    // The changed start is neither sent nor handled again here: the record
    // came from the device that shows it.
    return EventPtr();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
