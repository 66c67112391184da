// SwimmingThread: the operator's lane status commands on the current trial
// (abandon, absent or present, disqualify or re-qualify, lock). Each but the
// lock writes the decision as events, so that a recalculation rebuilds the
// same lane flags, and runs with the loop paused.

#include "programs/swimming/swimmingthread.h"

#include "app/application.h"
#include "app/msgbox.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "links/serial.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/resultslistmodel.h"
#include "programs/swimming/prgswimming.h"
#include "programs/swimming/swimmingflags.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QUuid>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace SwimmingFlags;

namespace {

constexpr int BOARD_RUN = 68;
constexpr int KIND_LANE = 8;
constexpr int NO_LOGICAL_CHANNEL = 65531;
constexpr qint64 STOP_CHANNEL = 65535;

} // namespace

// With no application to show the question the answer is no, so the command is dropped. The local
// shared pointer keeps the application alive while the message box is open.
bool SwimmingThread::askOperator(const QString &question)
{
    const QSharedPointer<Application> application = applicationPointer;
    return application && application->messageBox().sure(question);
}

// Returns one matching event, or null without a model. The channel is narrowed only when one is
// given; otherwise it stays as initSearch set it.
SwimmingThread::EventPtr SwimmingThread::findLaneEvent(uint bib, int run, boost::optional<qint64> channel,
                                                       qint64 excluded, qint64 required) const
{
    if (!eventsModel)
        return EventPtr();
    EventInfo info;
    eventsModel->initSearch(info, false);
    info.bibNumber = bib;
    info.run = quint32(run);
    if (channel)
        info.logicalChannel = quint32(*channel);
    info.excludedFlags = excluded;
    info.requiredFlags = required;
    return eventsModel->findNext(info, false);
}

// Builds an event as if the lane had produced an impulse: the time is now, the lane goes into aux,
// and the bib is looked up from the lane. Callers test the returned event before using it.
SwimmingThread::EventPtr SwimmingThread::storeLaneDecision(int run, int lane, qint64 channel, qint64 flags)
{
    auto event = EventPtr::create(QVariant(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    event->setTicks(boost::optional<qint64>(DateTime::getDateTime()));
    event->setPhysicalChannel(0);
    event->setLogicalChannel(channel);
    event->setAux(boost::optional<qint64>(lane));
    return storeImpulse(laneOf(run, lane).bibNumber, event, run, flags);
}

// The question comes before the pause, so the loop keeps running while the operator decides. False
// means nothing was paused and the caller must simply return. After true the caller must reach
// endLaneCommand, which resumes the loop. An empty question skips the asking.
bool SwimmingThread::beginLaneCommand(const QString &question)
{
    if (!question.isEmpty() && !askOperator(question))
        return false;
    pauseAndWait();
    if (runningRace)
        runningRace->runningTimeFlags[0] = false;
    return true;
}

// Closes what beginLaneCommand opened. After the start a change to one lane can move the others,
// so the whole ranking is worked out again; before it, only this lane is redrawn. beforeResume
// runs while the loop is still paused.
void SwimmingThread::endLaneCommand(int run, int lane, const std::function<void()> &beforeResume)
{
    if (trial(run).raceFlags & SWEnum::FLAG_RACE_STARTED) {
        calcRanking(uint(run), rankingsModel, false);
        updateTrial(run, [](SwimmingTrial &t) {
            for (int l = 1; l <= SWEnum::QMAX_CORSIE; ++l) {
                for (int &word : t.lanes.at(std::size_t(l)).laneFlags) {
                    // Arrived lanes are marked as changed on both sides after calcRanking and
                    // before refreshAllLanes, as their positions may have moved.
                    if (word & SWEnum::FLAG_LANE_ARRIVATA)
                        word |= SWEnum::FLAG_LANE_VARIATA;
                }
            }
        });
        refreshAllLanes();
    } else {
        updateLane(uint(lane), true, 0);
        updateLane(uint(lane), true, 1);
        updateLaneDirection(uint(lane), boost::none);
    }
    if (beforeResume)
        beforeResume();
    resumeAndRefresh();
    if (program && (program->isInEdit || program->rightMenuMode == SWEnum::TIME_SEQUENCE))
        refreshResults();
}

// The number shown is the program's value for the lane, which can differ from the internal number;
// without a program the internal one is used. The text is cut to 63 characters.
QString SwimmingThread::lanePrompt(const QString &format, int lane) const
{
    const uint shown = program ? program->getValueFromLaneNumber(uint(lane)) : uint(lane);
    return format.arg(shown).left(63);
}

// The decision is stored as an event first, then copied into the trial table. If no event comes
// back, the lane is still marked as retired but keeps its previous last touch, and nothing goes
// out on the serial link.
void SwimmingThread::setAbandon(uint lane)
{
    const int run = currentRun();
    if (!isValidLane(int(lane)) || !isValidRun(run))
        return;
    if (!beginLaneCommand(lanePrompt(tr("Abandon lane %1"), int(lane))))
        return;
    const EventPtr event = storeLaneDecision(run, int(lane), STOP_CHANNEL, NA | STOP_BIT);
    updateTrial(run, [&](SwimmingTrial &t) {
        SwimmingLane &entry = t.lanes.at(std::size_t(lane));
        if (event)
            entry.lastTouchpadEvent[0] = event;
        // A full lap count has the parity of the total, so laneSide leads to side 0, where the
        // event was just stored. RITIRATO goes into both words and makes the ranking count the
        // lane as excluded.
        entry.touchpadLap[0] = uint(t.totalLaps);
        for (int &word : entry.laneFlags)
            word |= SWEnum::FLAG_LANE_ARRIVATA | SWEnum::FLAG_LANE_RITIRATO | SWEnum::FLAG_LANE_VARIATA;
    });
    if (serial && event)
        serial->serialOutEvent(true, true, event, 'A', false);
    endLaneCommand(run, int(lane));
}

// Flips ABITATA for a lane. The matching event work depends on two things read before the change:
// whether the lane is present now, and whether it has started. Each of the four cases handles the
// start event in its own way.
void SwimmingThread::setAbsentPresent(uint lane)
{
    const int run = currentRun();
    if (!isValidLane(int(lane)) || !isValidRun(run))
        return;
    const SwimmingTrial t = trial(run);
    int enabled = 0;
    int absent = 0;
    for (int l = 1; l <= SWEnum::QMAX_CORSIE; ++l) {
        const int word = t.lanes.at(std::size_t(l)).laneFlags[0];
        if (word & SWEnum::FLAG_LANE_PRESENTE) {
            ++enabled;
            if (!(word & SWEnum::FLAG_LANE_ABITATA))
                ++absent;
        }
    }
    const SwimmingLane entry = t.lanes.at(std::size_t(lane));
    const int word = entry.laneFlags[0];
    const bool present = word & SWEnum::FLAG_LANE_ABITATA;
    // The last present lane cannot be taken out: with 8 enabled lanes and 7 absent, the request is
    // refused before anything is paused or stored.
    if (present && absent == enabled - 1) {
        Utils::showInfoMessage(tr("Unable to set everyone as absent!"), 3000, QStringLiteral("#007743"));
        return;
    }
    // While side 0 has no lap counted the change is made without asking.
    const QString question = entry.touchpadLap[0] == 0
                                 ? QString()
                                 : lanePrompt(present ? tr("Set absent lane %1") : tr("Set present lane %1"),
                                              int(lane));
    if (!beginLaneCommand(question))
        return;
    const bool started = word & SWEnum::FLAG_LANE_PARTITA;
    const uint bib = entry.bibNumber;
    if (present) {
        if (started) {
            EventPtr start = findLaneEvent(bib, run, qint64(0), ANN | SKIPPED | SWIMMING_MANUAL);
            EventsListModelEx::EventChange change;
            change.setMask = NP;
            // serial is tested last, so the event is changed even when there is no serial link,
            // and it is sent only if the change succeeded.
            if (start && eventsModel && eventsModel->modifyEvent(start, change) && serial)
                serial->serialOutEvent(true, true, start, 'P', false);
        } else {
            // Before the start there is no start event to mark, so one carrying NP is stored on
            // channel 0 and kept as the lane's start event.
            const EventPtr start = storeLaneDecision(run, int(lane), 0, START_BIT | NP);
            updateLaneOf(run, int(lane), [&](SwimmingLane &l) { l.laneStartEvent = start; });
            if (serial && start)
                serial->serialOutEvent(true, true, start, 'P', false);
        }
    } else if (started) {
        EventPtr start = findLaneEvent(bib, run, qint64(0), ANN | SKIPPED);
        if (start && eventsModel) {
            EventsListModelEx::EventChange change;
            // keepMask holds the bits that survive, so ~NP clears NP and leaves the other flags
            // alone.
            change.keepMask = ~NP;
            eventsModel->modifyEvent(start, change);
        }
        if (eventsModel && serial) {
            EventInfo info;
            eventsModel->initSearch(info, false);
            info.bibNumber = bib;
            info.run = quint32(run);
            info.excludedFlags = ANN | SKIPPED | SWIMMING_MANUAL;
            // The start event has lost NP by now, so the lane's events for this run are sent again
            // with '0', leaving out those with ANN, SKIPPED or SWIMMING_MANUAL.
            for (EventPtr e = eventsModel->findNext(info, false); e; e = eventsModel->findNext(info, false)) {
                serial->serialOutEvent(true, true, e, '0', false);
                // The search goes on from the event after the one just sent; when there is none,
                // the loop ends.
                info.current = eventsModel->move(e, 1);
                if (!info.current)
                    break;
            }
        }
    } else {
        // Undoes the case above in which a lane was made absent before its start: the NP event
        // stored then is found and given ANN. Later searches exclude ANN, so it does not turn up
        // again.
        EventPtr start = findLaneEvent(bib, run, qint64(0), ANN | SKIPPED, NP);
        EventsListModelEx::EventChange change;
        change.setMask = ANN;
        if (start && eventsModel && eventsModel->modifyEvent(start, change) && serial)
            serial->serialOutEvent(true, true, start, 'a', false);
    }
    // present still holds the state from before the command, so the bit moves to its opposite, on
    // both sides alike.
    updateLaneOf(run, int(lane), [&](SwimmingLane &l) {
        for (int &flags : l.laneFlags) {
            if (present)
                flags &= ~SWEnum::FLAG_LANE_ABITATA;
            else
                flags |= SWEnum::FLAG_LANE_ABITATA;
            flags |= SWEnum::FLAG_LANE_VARIATA;
        }
    });
    if (program)
        program->writeTotalLanes(uint(enabled));
    // The race flags are read again here, and the board command is sent only if the race has not
    // started. Capturing by reference works because the lambda runs before endLaneCommand returns.
    endLaneCommand(run, int(lane), [&] {
        if (!(trial(run).raceFlags & SWEnum::FLAG_RACE_STARTED) && displayboard)
            displayboard->putCommand(1, BOARD_RUN, boost::optional<int>(0), run, NO_LOGICAL_CHANNEL, KIND_LANE);
    });
}

// Toggles the disqualification, both in the events and in the lane flags. Word 0 gives the current
// state, which picks the question and the direction of the event change.
void SwimmingThread::setDisqualifQualif(uint lane)
{
    const int run = currentRun();
    if (!isValidLane(int(lane)) || !isValidRun(run))
        return;
    const SwimmingLane entry = laneOf(run, int(lane));
    const bool disqualified = entry.laneFlags[0] & SWEnum::FLAG_LANE_SQUALIFICATO;
    if (!beginLaneCommand(
            lanePrompt(disqualified ? tr("Re-qualify lane %1") : tr("Disqualify lane %1"), int(lane))))
        return;
    if (eventsModel) {
        EventInfo info;
        eventsModel->initSearch(info, false);
        info.bibNumber = entry.bibNumber;
        info.run = quint32(run);
        info.excludedFlags = ANN | SKIPPED;
        // The two masks swap places: SQ as the second one takes the mark off the lane's events, SQ
        // as the first puts it on. Events with ANN or SKIPPED are left out.
        if (disqualified)
            eventsModel->modifyFoundEvents(info, 0, SQ, true, '0');
        else
            eventsModel->modifyFoundEvents(info, SQ, 0, true, 'Q');
    }
    updateLaneOf(run, int(lane), [](SwimmingLane &l) {
        // XOR flips each word by itself, so the result is right as long as both words held the
        // same SQUALIFICATO state before.
        for (int &word : l.laneFlags)
            word = (word ^ SWEnum::FLAG_LANE_SQUALIFICATO) | SWEnum::FLAG_LANE_VARIATA;
    });
    endLaneCommand(run, int(lane));
}

// Unlike the other commands this one asks nothing, stores no event and does not pause the loop.
void SwimmingThread::setLocked(uint lane)
{
    const int run = currentRun();
    if (!isValidLane(int(lane)) || !isValidRun(run))
        return;
    bool changed = false;
    updateLaneOf(run, int(lane), [&](SwimmingLane &l) {
        if (!(l.laneFlags[0] & SWEnum::FLAG_LANE_PRESENTE))
            return;
        // Word 0 decides for both sides, so the two words end up equal even if they differed
        // before.
        const bool locked = l.laneFlags[0] & SWEnum::FLAG_LANE_LOCKED;
        for (int &word : l.laneFlags) {
            if (locked)
                word &= ~SWEnum::FLAG_LANE_LOCKED;
            else
                word |= SWEnum::FLAG_LANE_LOCKED;
            word |= SWEnum::FLAG_LANE_VARIATA;
        }
        changed = true;
    });
    // A lane without PRESENTE was left untouched, so there is nothing to redraw. The redraw comes
    // after the update callback has returned.
    if (!changed)
        return;
    updateLane(lane, true, 0);
    updateLane(lane, true, 1);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
