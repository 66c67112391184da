// ParallelSlalomThread: the take of the timing loop. The earliest impulse
// waiting at the fronts of the Start, Stop and Lap buffers is taken (on equal
// ticks the later buffer's), and told as a start, stop or intermediate of a
// track or as a lamp event. What no track can use is settled at once: an
// extra stop of a stopped track and any impulse the rules leave unused are
// stored as skipped, so the race keeps every input; a stop or start waiting
// for a track without a bib is set aside in its locked buffer; only an
// intermediate inside its track's hold is dropped, as the intake's hold-off
// drops a bounce.

#include "programs/parallelslalom/parallelslalomthread.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "entities/vek3enum.h"
#include "intake/raweventslistmodel.h"
#include "links/serial.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "printouts/printer.h"
#include "programs/impulserows.h"
#include "programs/parallelslalom/parallelslalomlogging.h"
#include "programs/parallelslalom/parallelslalomtracks.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "race/runningrace.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace ParallelSlalomTracks;

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;

// The intermediate holds: timer 11 holds track 1's, timer 10 track 2's.
constexpr int LAP_HOLD_TIMER_1 = 11;
constexpr int LAP_HOLD_TIMER_2 = 10;
// The separate start line of track 2 and track 2's finish (the aux line).
constexpr qint64 START_2_CHANNEL = 1;
constexpr qint64 FINISH_2_CHANNEL = 2;
// The highest lap-buffer channel that is a line of the tracks.
constexpr qint64 LAST_LINE_CHANNEL = 14;
// getNextLap's answers from here on count no lap.
constexpr uint UNUSABLE_NEXT_LAP = 0xF004;
// A stop becomes an intermediate below this lap.
constexpr uint MULTI_PASS_LAPS = 30720;

bool isLamp(qint64 channel)
{
    return channel == ParallelSlalomThread::LAMP_CHANNEL_1 || channel == ParallelSlalomThread::LAMP_CHANNEL_2;
}

} // namespace

Application *ParallelSlalomThread::application() const
{
    return applicationPointer.data();
}

void ParallelSlalomThread::armTimer(int index, unsigned ticks)
{
    if (Application *app = application())
        app->softwareTimer(index).counter() = ticks;
}

bool ParallelSlalomThread::isTimerCounting(int index) const
{
    Application *app = application();
    return app && app->softwareTimer(index).isCounting();
}

boost::optional<ParallelSlalomThread::TrackEventKind> ParallelSlalomThread::takeNextTrackEvent(EventPtr &event)
{
    EventPtr taken;
    const boost::optional<int> buffer = RawEventsListModel::takeEarliestEvent(taken);
    if (!buffer || !taken)
        return boost::none;
    event = taken;
    m_taken = taken;
    m_takenState = Taken::Open;
    const bool withoutStart = m_prg && m_prg->startMode == PSEnum::START_NON_PRESENTE;
    const bool single = m_prg && m_prg->startMode == PSEnum::START_UNICO;
    const qint64 channel = taken->getLogicalChannel();
    const uint lapToBeStop = m_race ? m_race->lapToBeStop() : 0;
    boost::optional<TrackEventKind> kind;
    switch (*buffer) {
    case RawEventsListModel::START_BUFFER:
        if (isLamp(channel))
            kind = KIND_LAMP;
        else if (withoutStart)
            skipForTrack(1, EventBits::START_BIT_FLAG);
        else
            kind = KIND_START;
        break;
    case RawEventsListModel::STOP_BUFFER:
        if (status1 == PSEnum::STOPPED_STATE)
            storeExtraStop(1, taken);
        else if (withoutStart && (bibNumber1 == NO_BIB || outFlags == TRACK_R))
            handOn(RawEventsListModel::LOCKED_STOP_BUFFER);
        else
            kind = KIND_STOP_1;
        break;
    default:
        if (withoutStart) {
            if (status2 == PSEnum::STOPPED_STATE) {
                if (channel == FINISH_2_CHANNEL)
                    storeExtraStop(2, taken);
                else
                    skipForTrack(2, EventBits::LAP_BIT_FLAG);
            } else if (bibNumber2 == NO_BIB || outFlags == TRACK_B) {
                handOn(RawEventsListModel::LOCKED_LAP_BUFFER);
            } else {
                // Without start impulses every line of track 2 is its arrival.
                kind = KIND_STOP_2;
            }
        } else if (channel == START_2_CHANNEL) {
            if (single)
                skipForTrack(2, EventBits::START_BIT_FLAG);
            else
                kind = KIND_START_2;
        } else if (channel == FINISH_2_CHANNEL) {
            if (status2 == PSEnum::STOPPED_STATE)
                storeExtraStop(2, taken);
            else
                kind = KIND_STOP_2;
        } else if (isLamp(channel)) {
            kind = KIND_LAMP;
        } else if (channel < 0 || channel > LAST_LINE_CHANNEL) {
            skipForTrack(channel % 2 != 0 ? 1 : 2, EventBits::LAP_BIT_FLAG);
        } else {
            const int track = channel % 2 != 0 ? 1 : 2;
            const int hold = track == 1 ? LAP_HOLD_TIMER_1 : LAP_HOLD_TIMER_2;
            if (isTimerCounting(hold) && lapToBeStop == 0)
                dropTaken();
            else
                kind = track == 1 ? KIND_LAP_1 : KIND_LAP_2;
        }
        break;
    }
    if (!kind && RawEventsListModel::hasAnyEvent())
        Utils::postMessage(QUEUE, TAKE_EVENT, QVariant(), QVariant());
    return kind;
}

bool ParallelSlalomThread::applyMultiPass(TrackEventKind &kind)
{
    const uint lapToBeStop = m_race ? m_race->lapToBeStop() : 0;
    if (!m_eventsModel || lapToBeStop == 0 || (m_prg && m_prg->startMode == PSEnum::START_NON_PRESENTE)
        || (kind != KIND_STOP_1 && kind != KIND_STOP_2))
        return true;
    const int track = kind == KIND_STOP_1 ? 1 : 2;
    const int bib = track == 1 ? bibNumber1 : bibNumber2;
    const int run = track == 1 ? run1 : run2;
    const uint next = m_eventsModel->getNextLap(uint(bib), uint(run));
    if (next >= UNUSABLE_NEXT_LAP) {
        // No lap can be counted for it: kept as a skipped stop.
        qCWarning(lcParallelSlalom).noquote() << QStringLiteral("No next lap for bib %1: %2").arg(bib).arg(next);
        skipForTrack(track, EventBits::STOP_BIT_FLAG);
        return false;
    }
    if (next < MULTI_PASS_LAPS && next != lapToBeStop) {
        m_taken->setLogicalChannel(qint64(2 * next + uint(track)));
        kind = track == 1 ? KIND_LAP_1 : KIND_LAP_2;
    }
    return true;
}

// --- storing the impulse in hand

EventPtr ParallelSlalomThread::storeForTrack(int track, qint64 flags)
{
    if (!m_taken || !m_eventsModel)
        return EventPtr();
    m_taken->setAux(qint64(challengeNumber.load()));
    const EventPtr stored = storeImpulseRow(*m_eventsModel, track == 1 ? bibNumber1 : bibNumber2, m_taken,
                                            track == 1 ? run1 : run2, flags);
    if (stored)
        m_takenState = Taken::Settled;
    return stored;
}

void ParallelSlalomThread::skipForTrack(int track, qint64 flags)
{
    if (!m_taken || !m_eventsModel)
        return;
    if (skipImpulseRow(*m_eventsModel, m_taken, track == 1 ? run1 : run2, bitOf(track) | flags))
        m_takenState = Taken::Settled;
}

void ParallelSlalomThread::storeExtraStop(int track, const EventPtr &event)
{
    if (!m_eventsModel || !event)
        return;
    if (track == 2)
        event->setLogicalChannel(Vek3Enum::QSTOP);
    event->setAux(qint64(challengeNumber.load()));
    const EventPtr stored =
        storeImpulseRow(*m_eventsModel, track == 1 ? bibNumber1 : bibNumber2, event, track == 1 ? run1 : run2,
                        bitOf(track) | EventBits::SKIPPED_FLAG | EventBits::STOP_BIT_FLAG);
    if (!stored)
        return;
    m_takenState = Taken::Settled;
    if (m_serial)
        m_serial->serialOutEvent(true, true, stored, 'S', false);
    if (m_printer)
        m_printer->printEvent(stored, 6u, 1);
}

void ParallelSlalomThread::handOn(int buffer)
{
    EventPtr event = m_taken;
    RawEventsListModel::putEventSafe(buffer, event);
    // It waits in a buffer: its journal row stays open until it is handled.
    m_takenState = Taken::HandedOn;
}

void ParallelSlalomThread::dropTaken()
{
    if (m_eventsModel && m_taken)
        m_eventsModel->confirmEvent(m_taken);
    m_takenState = Taken::Settled;
}

void ParallelSlalomThread::announce(const EventPtr &event)
{
    if (!event)
        return;
    if (m_serial)
        m_serial->serialOutEvent(true, true, event, '0', false);
    if (m_printer)
        m_printer->printEvent(event, 0u, 0);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
