// HandleEvents: one timing input of the timing unit, from its filters to its
// dispatch, and the software hold-off.

#include "intake/handleevents.h"

#include "app/application.h"
#include "entities/race.h"
#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "intake/eventgenerator.h"
#include "intake/intakeprogram.h"
#include "intake/takeninputs.h"
#include "race/runningrace.h"

#include <QUuid>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

bool isLine(int physicalChannel)
{
    return physicalChannel >= Vek3Enum::QSTART_LINE && physicalChannel <= Vek3Enum::QAUX_LINE;
}

// With a race open only the channel's timing edge counts: the rising one of a
// normally-closed contact, the falling one otherwise; an undefined edge always.
bool isTimingEdge(const RunningRace &race, int physicalChannel, int edge)
{
    if (edge != protoTimingd::EDGE_FALLING && edge != protoTimingd::EDGE_RISING)
        return true;
    const bool normallyClosed = race.isNormallyClosed.value(physicalChannel, false);
    return edge == (normallyClosed ? protoTimingd::EDGE_RISING : protoTimingd::EDGE_FALLING);
}

uint logicalChannelOf(RunningRace &race, int physicalChannel)
{
    uint logical = 0;
    race.physic2logic.update([&](QMap<int, uint> &channels) {
        // A channel without entry reads as 0 and keeps that entry.
        logical = channels.value(physicalChannel, 0);
        if (!channels.contains(physicalChannel))
            channels.insert(physicalChannel, 0);
    });
    return logical;
}

} // namespace

void HandleEvents::eventInputReceived(protoTimingd::EventInput input)
{
    handleInput(input, QString());
}

void HandleEvents::takenInputReceived(protoTimingd::EventInput input, QString journalId)
{
    // Its taken row was dispatched already by a replay (a race opened, or
    // this worker started, while the input waited in the queue).
    if (!journalId.isEmpty() && m_replayedTakenRows.remove(journalId))
        return;
    handleInput(input, journalId);
}

bool HandleEvents::countsEdge(const RunningRace &race, int physicalChannel, int edge)
{
    return isTimingEdge(race, physicalChannel, edge);
}

void HandleEvents::handleInput(const protoTimingd::EventInput &input, const QString &takenId)
{
    const InputUnderWay underWay(m_inputsUnderWay);
    // The taken row of an input that ends here without one: it goes.
    const auto dropTaken = [&] {
        if (takenId.isEmpty())
            return;
        auto row = EventPtr::create(QVariant(takenId));
        forgetTakenRow(row);
    };
    try {
        const QSharedPointer<Application> application = applicationPointer;
        if (!application)
            return;
        const QSharedPointer<RunningRace> race = application->getRunningRace();
        // A recovering application times no input until its race is open
        // again; one journaled as it was taken waits for that opening.
        if (application->raceRecovery() && !application->isCheckSynchro() && !race)
            return;
        // While a race closes or opens (or the GUI holds the intake) nothing
        // is dispatched: the input waits in the journal for the next opening.
        if (m_isSuspended) {
            // An edge that times nothing on its channel is only acknowledged.
            const bool counts = !race || isTimingEdge(*race, input.type(), input.edge());
            if (!counts) {
                dropTaken();
            } else if (takenId.isEmpty()) {
                const EventPtr row = TakenInputs::takenRow(input, race);
                writeRow(row);
                noteHeldRow(row->getidEvent().toString());
            } else {
                noteHeldRow(takenId);
            }
            return;
        }

        const int type = input.type();
        const qint64 ticks = input.ticks();
        const int edge = input.edge();
        if (type == Vek3Enum::QSTART_LINE) {
            const boost::optional<qint64> planned = application->plannedSynchroTicks();
            if (planned && qAbs(ticks - *planned) <= SYNCHRO_PULSE_WINDOW) {
                dropTaken();
                return;
            }
        }
        if (m_hasLastEventId && input.eventid() != EventGenerator::NO_DEVICE_EVENT_ID
            && input.eventid() == m_lastEventId) {
            dropTaken();
            return;
        }
        if (type < 0 || type >= FIRST_NON_TIMING_TYPE) {
            dropTaken();
            return;
        }

        const uint logical = race ? logicalChannelOf(*race, type) : uint(Vek3Enum::QNO_LOGICAL_CHANNEL);
        const QString id = takenId.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : takenId;
        auto event = EventPtr::create(QVariant(id));
        event->setTicks(boost::optional<qint64>(ticks));
        event->setPhysicalChannel(type);
        event->setLogicalChannel(logical);

        if ((edge == protoTimingd::EDGE_FALLING || edge == protoTimingd::EDGE_RISING) && isLine(type))
            emit application->statusLineEvent(uint(type), edge == protoTimingd::EDGE_FALLING);
        if (!application->isInStatusLine() && IntakeProgram::of(race.data()).showsEveryTouchOnStatusLine()
            && edge != protoTimingd::EDGE_RISING)
            emit application->statusLineEvent(uint(type), true);

        const auto rememberEventId = [&] {
            if (input.eventid() == EventGenerator::NO_DEVICE_EVENT_ID)
                return;
            m_lastEventId = input.eventid();
            m_hasLastEventId = true;
        };

        EventPtr row;
        if (!race) {
            // Taken while a race was open, or while one closed or opened:
            // kept for the next opening.
            if (isKeptForAnOpening(takenId))
                return;
            if (application->isInStatusLine() && edge == protoTimingd::EDGE_FALLING)
                application->soundBeepHigh();
            dropTaken();
            if (edge == protoTimingd::EDGE_RISING) {
                rememberEventId();
                return;
            }
        } else {
            if (!isTimingEdge(*race, type, edge)) {
                rememberEventId();
                dropTaken();
                return;
            }
            event->setidRace(race->race());
            row = EventPtr::create(event->getidEvent());
            row->setidRace(race->race());
            row->setTicks(event->getTicks());
            row->setPhysicalChannel(type);
            row->setLogicalChannel(logical);
            row->setFlag((edge == protoTimingd::EDGE_RISING ? EDGE_RISING_FLAG : EDGE_FALLING_FLAG)
                         | (takenId.isEmpty() ? 0 : EventFlags::TAKEN));
        }
        rememberEventId();

        const bool left = putRawEvent(event, row, false, false, false);
        // Still as taken: the dispatch settled it before its journal step,
        // where it would have had no row.
        if (row && (row->getFlag() & EventFlags::TAKEN) && !left)
            forgetTakenRow(row);
        else if (!left)
            confirmEvent(row);
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::HandleEvents::eventInputReceived", __FILE__,
                                           __LINE__);
    }
}

bool HandleEvents::checkHoldoff(qint64 ticks, int physicalChannel, int logicalChannel, const QVariant &bib,
                                const boost::optional<qint64> &deviceId, boost::optional<qint64> *sinceLast)
{
    try {
        const QSharedPointer<Application> application = applicationPointer;
        if (!application || physicalChannel > Vek3Enum::QLAST_CODE)
            return false;
        const int bibKey = bib.isValid() ? bib.toInt() : 0;
        // The first input of a key always passes: its entry starts at 0.
        qint64 &last = m_lastTicksByChannel[ChannelKey(bibKey, physicalChannel)];
        const qint64 delta = ticks - last;

        const QSharedPointer<RunningRace> race = application->getRunningRace();
        const ProgramHold program = race ? race->program() : ProgramHold();
        qint64 holdoff = NO_RACE_HOLDOFF;
        if (race) {
            race->holdoffTimes.update([&](QMap<int, qint64> &holdoffs) {
                holdoff = holdoffs.value(physicalChannel, 0);
                if (!holdoffs.contains(physicalChannel))
                    holdoffs.insert(physicalChannel, 0);
            });
            if (const boost::optional<qint64> own = program ? program->channelHoldoff(logicalChannel) : boost::none)
                holdoff = *own;
        }

        const bool longBefore = last - ticks > HOLDOFF_LOOKBACK;
        if (!longBefore && holdoff != 0 && delta <= holdoff)
            return false;

        const bool perDevice = !program || program->holdsOffPerDevice();
        if (holdoff != 0 && deviceId && perDevice) {
            qint64 &lastOfDevice = m_lastTicksByDevice[DeviceKey(*deviceId, logicalChannel, bibKey)];
            if (!(lastOfDevice - ticks > HOLDOFF_LOOKBACK || ticks - lastOfDevice > holdoff))
                return false;
            lastOfDevice = ticks;
        }
        last = ticks;

        // The stopwatch's own hold-off slides: a refused input still restarts it.
        const qint64 sliding = program ? program->slidingHoldoff() : 0;
        if (sliding != 0) {
            if (delta <= sliding)
                return false;
            if (sinceLast)
                *sinceLast = delta;
        }
        return true;
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::HandleEvents::checkHoldoff", __FILE__,
                                           __LINE__);
        return false;
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
