// SwimmingThread: the operator's lap corrections of a lane: delete a lap or
// a manual lap (the later laps renumbered down), and make the backup time
// the lane's time. An edit of the current trial runs with the loop paused,
// and resumes only a loop it paused itself.

#include "programs/swimming/swimmingthread.h"

#include "app/application.h"
#include "app/inputbox.h"
#include "app/utils.h"
#include "printouts/printer.h"
#include "boards/runningdisplayboard.h"
#include "links/serial.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/resultslistmodel.h"
#include "programs/swimming/prgswimming.h"
#include "programs/swimming/swimmingflags.h"
#include "programs/swimming/swimminglaneranking.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QUuid>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace SwimmingFlags;

namespace {

// Turns the operator's lap edits into changes of both the stored events and the lane's counters,
// which have to stay in step. The slots at the end check run and lane and hand over to the
// one-lane edits. Those read a copy of the trial taken at entry, write through updateLaneOf and
// the events model, and read the lane again where they need the new counts. A counter is lowered
// before the later events are renumbered, because the renumbering uses it as its upper bound.
// Ranking, lane flags and displays follow once the events are settled.
constexpr qint64 STOP_CHANNEL = 65535;
// Channels of the marker events that onDeleteLap and onAddLap store with AUX_BIT. They record the
// operator's decision and are not laps themselves.
constexpr qint64 LAP_REMOVED_CHANNEL = 65518;
constexpr qint64 LAP_ADDED_CHANNEL = 65519;
// The high mark of an inserted lap: armed again at once.
constexpr qint64 INSERTED = qint64(0x20) << 32;
constexpr int INPUT_OPTION = 0x10000;
constexpr int LAP_LENGTH = 5;
constexpr int TIME_LENGTH = 8;
// Manual times share run, bib and channel with the touches, so a touch search has to shut them out
// by flag. The manual search leaves SWIMMING_MANUAL out of its exclusions and findLap requires it
// instead.
constexpr qint64 TOUCHPAD_EXCLUDED = ANN | NP | NA | SKIPPED | SWIMMING_MANUAL;
constexpr qint64 MANUAL_EXCLUDED = ANN | NP | NA | SKIPPED;
// The serial output gets an event twice around a change: with this code while it still has its old
// channel, then with CHANGED once modifyEvent has run.
constexpr char BEFORE_CHANGE = 'a';
constexpr char CHANGED = '0';

void tell(const QString &text)
{
    Utils::showInfoMessage(text, 3000, QStringLiteral("#007743"));
}

// Stops at zero, since an unsigned counter would wrap. With two sides a lap moves a side's counter
// by 2: 5 becomes 3, and 1 becomes 0.
uint lessBy(uint counter, uint sides)
{
    return counter > sides ? counter - sides : 0;
}

} // namespace

// The last lap is stored under the stop channel, not under its number. With 8 laps in total, lap 7
// gives 7 and lap 8 gives 65535. Lap 9 gives plain 9, which renumberManualLaps relies on to find a
// manual time past the finish.
qint64 SwimmingThread::lapChannel(const SwimmingTrial &t, uint lap)
{
    return int(lap) == t.totalLaps ? STOP_CHANNEL : qint64(lap);
}

// Returns the first event that matches run, bib and channel, or null when there is none or no
// model. The flag masks keep annulled and skipped rows out, so an event annulled by an edit is not
// found again.
SwimmingThread::EventPtr SwimmingThread::findLap(int run, uint bib, qint64 channel, bool manual, bool backward,
                                                 const EventPtr &after) const
{
    if (!eventsModel)
        return EventPtr();
    EventInfo info;
    eventsModel->initSearch(info, backward);
    info.run = quint32(run);
    info.bibNumber = bib;
    info.logicalChannel = quint32(channel);
    info.excludedFlags = manual ? MANUAL_EXCLUDED : TOUCHPAD_EXCLUDED;
    info.requiredFlags = manual ? SWIMMING_MANUAL : 0;
    // The search begins one row past the given event, so that event cannot match again. If it was
    // the last row there is nothing left to search.
    if (after) {
        info.current = eventsModel->move(after, 1);
        if (!info.current)
            return EventPtr();
    }
    return eventsModel->findNext(info, false);
}

// True means this call stopped the loop, and the caller must then resume on every way out. A
// nested edit, or one made while the operator has already paused, gets false and so leaves the
// loop as it found it.
bool SwimmingThread::pauseForEdit(int run)
{
    if (run != currentRun() || isPaused())
        return false;
    pauseAndWait();
    return true;
}

// Common end of a one-lane edit. Another trial than the current one needs no arming, ranking or
// display work, but a pause is still undone in case the current trial changed meanwhile. For the
// current trial, state is finished before the loop resumes, so a loop paused by the edit does not
// work on half-updated lanes.
void SwimmingThread::finishEditOfCurrent(int run, int lane, int side, bool paused, bool boardsAgain)
{
    if (run != currentRun()) {
        if (paused)
            resumeAndRefresh();
        return;
    }
    updateLaneArming(run, lane, DateTime::getDateTime());
    updateLane(uint(lane), true, uint(side));
    calcRanking(uint(run), rankingsModel, false);
    // One lane's edit can move the places of the others, so each arrived lane is marked as
    // changed, not just the edited one.
    updateTrial(run, [](SwimmingTrial &t) {
        for (int l = 1; l <= SWEnum::QMAX_CORSIE; ++l) {
            int &word = t.lanes.at(std::size_t(l)).laneFlags[0];
            if (word & SWEnum::FLAG_LANE_ARRIVATA)
                word |= SWEnum::FLAG_LANE_VARIATA;
        }
    });
    if (paused)
        resumeAndRefresh();
    if (boardsAgain && displayboard) {
        displayboard->clear(false, true);
        displayboard->reenable(false, true);
    }
    updateLaneDirection(uint(lane), boost::none);
    if (program && (program->isInEdit || program->rightMenuMode == SWEnum::TIME_SEQUENCE))
        refreshResults();
}

// Moves the later touches down by one after a deletion. The caller must have annulled the deleted
// touch and lowered the counter already. With one side, 5 laps counted and lap 3 deleted, the
// counter is 4: k = 3 turns channel 4 into 3, k = 4 turns 5 into 4, and k = 5 ends the loop.
void SwimmingThread::renumberTouchpadLaps(int lane, int run, uint lap, const EventPtr &deleted)
{
    const SwimmingTrial t = trial(run);
    const int side = SwimmingLaneRanking::lapSide(t.totalLaps, lap, isTwoSides());
    const SwimmingLane entry = t.lanes.at(std::size_t(lane));
    // With no lap left on this side there is nothing to renumber, and the lane must not go on
    // pointing at the annulled touch.
    if (entry.touchpadLap.at(std::size_t(side)) == 0) {
        updateLaneOf(run, lane, [&](SwimmingLane &l) { l.lastTouchpadEvent.at(std::size_t(side)).reset(); });
        return;
    }
    EventPtr from = deleted;
    for (uint k = lap; entry.touchpadLap.at(std::size_t(side)) >= k; ++k) {
        const qint64 channel = lapChannel(t, k + 1);
        EventPtr found = findLap(run, entry.bibNumber, channel, false, false, from);
        if (found) {
            if (serial)
                serial->serialOutEvent(true, true, found, BEFORE_CHANGE, false);
            // A former finish becomes an ordinary lap here, so its stop bit goes and the lap bit
            // comes. With 8 laps, the touch on channel 65535 is found at k = 7 and moves to
            // channel 7.
            EventsListModelEx::EventChange change;
            change.logicalChannel = qint64(k);
            change.keepMask = ~STOP_BIT;
            change.setMask = LAP_BIT;
            eventsModel->modifyEvent(found, change);
            if (serial)
                serial->serialOutEvent(true, true, found, CHANGED, false);
            if (run == currentRun() && program && (program->isInEdit || program->rightMenuMode == SWEnum::TIME_SEQUENCE))
                refreshResults();
            // The next search starts past the event just handled.
            from = found;
        }
        // No lap follows the finish, so the search for higher numbers ends here.
        if (channel == STOP_CHANNEL)
            break;
    }
}

// Manual counterpart of the touch renumbering. The bound is the counter after it was lowered,
// handed in by the caller. A null deleted event makes the search start from the model's own
// starting point.
void SwimmingThread::renumberManualLaps(int lane, int run, uint lap, uint last, const EventPtr &deleted)
{
    const SwimmingTrial t = trial(run);
    const int side = SwimmingLaneRanking::lapSide(t.totalLaps, lap, isTwoSides());
    const SwimmingLane entry = t.lanes.at(std::size_t(lane));
    if (entry.manualLap.at(std::size_t(side)) == 0) {
        updateLaneOf(run, lane, [&](SwimmingLane &l) { l.lastManualEvent.at(std::size_t(side)).reset(); });
        return;
    }
    const int config = configurationCode();
    EventPtr from = deleted;
    for (uint k = lap; last >= k; ++k) {
        const qint64 channel = lapChannel(t, k + 1);
        EventPtr found = findLap(run, entry.bibNumber, channel, true, false, from);
        // A gap in the manual times does not end the loop: the next number is still tried, from
        // the same starting row.
        if (!found)
            continue;
        EventsListModelEx::EventChange change;
        // Read before the change, because the channel is about to be rewritten. With 8 laps, a
        // manual time on channel 9 moves up into the finish and gets 65535, while the old finish
        // has already become lap 7.
        const bool finish = found->getLogicalChannel() == qint64(t.totalLaps) + 1;
        change.logicalChannel = finish ? STOP_CHANNEL : qint64(k);
        // The bits follow the channel: a lap's lap bit, the finish's stop bit.
        change.keepMask = finish ? ~LAP_BIT : ~STOP_BIT;
        change.setMask = finish ? STOP_BIT : LAP_BIT;
        eventsModel->modifyEvent(found, change);
        from = found;
        if (finish
            && (config == SWEnum::CONFIGURAZIONE_MANUALE || config == SWEnum::CONFIGURAZIONE_CANOTTAGGIO
                || config == SWEnum::CONFIGURAZIONE_CLIMBING)) {
            // In these three configurations a manual time that becomes the finish is registered as
            // a touch too. It is a new event with its own id, so the manual row stays separate
            // from it.
            auto touch = EventPtr::create(QVariant(QUuid::createUuid().toString(QUuid::WithoutBraces)));
            touch->setTicks(found->getTicks());
            touch->setPhysicalChannel(found->getPhysicalChannel());
            touch->setLogicalChannel(found->getLogicalChannel());
            registerTouch(run, touch, lane, 2, 2);
        }
    }
}

// Deletes one touch and, under the conditions further down, the manual time of the same lap. Lap 0
// means the last lap counted on the lane's present side. Without showMessages the caller has to do
// the pausing, ranking and refreshing itself, as onDeleteLap does for all lanes.
void SwimmingThread::deleteLap(int run, int lane, uint lap, bool forceDeleteManual, bool showMessages)
{
    if (!isValidRun(run) || !isValidLane(lane))
        return;
    const SwimmingTrial t = trial(run);
    const SwimmingLane entry = t.lanes.at(std::size_t(lane));
    int side = 0;
    if (lap == 0) {
        side = SwimmingLaneRanking::laneSide(t, lane, isTwoSides());
        lap = entry.touchpadLap.at(std::size_t(side));
    } else {
        side = SwimmingLaneRanking::lapSide(t.totalLaps, lap, isTwoSides());
    }
    // A lap above the side's count is refused without a search, and so is lap 0, which remains
    // when the side has counted nothing.
    const uint counted = entry.touchpadLap.at(std::size_t(side));
    EventPtr found = counted == 0 || lap == 0 || counted < lap
                         ? EventPtr()
                         : findLap(run, entry.bibNumber, lapChannel(t, lap), false, true, EventPtr());
    // Without the lap's event nothing changes.
    if (!found) {
        if (showMessages)
            tell(tr("Event not found!"));
        return;
    }
    // Paused only once the event is known to exist, so the early return above has no pause to
    // undo.
    const bool paused = showMessages && pauseForEdit(run);
    const EventPtr &lastTouch = entry.lastTouchpadEvent.at(std::size_t(side));
    // The gap is measured against the leader's touch. If that touch is the lane's last one, the
    // shown gap is withdrawn before the lane changes.
    if (lastTouch && getLeaderEvent() == lastTouch) {
        if (runningRace)
            runningRace->runningTimeFlags[0] = false;
        showGap(boost::none);
    }
    const uint sides = sideCount();
    updateLaneOf(run, lane, [&](SwimmingLane &l) {
        uint &counter = l.touchpadLap.at(std::size_t(side));
        // Taking back the final lap also takes back FLAG_LANE_RITIRATO. The test looks at the
        // edited side, but the flag is cleared in the words of both sides.
        if (int(counter) == t.totalLaps && (l.laneFlags.at(std::size_t(side)) & SWEnum::FLAG_LANE_RITIRATO)) {
            for (int &word : l.laneFlags)
                word &= ~SWEnum::FLAG_LANE_RITIRATO;
        }
        counter = lessBy(counter, sides);
    });
    // Kept from before the annulment, because the test for SWIMMING_AUTO further down needs the
    // flags the touch had.
    const qint64 flags = found->getFlag();
    eventsModel->annulEvent(found, false);
    renumberTouchpadLaps(lane, run, lap, found);
    // The side's last touch is the one of its new count.
    const uint now = laneOf(run, lane).touchpadLap.at(std::size_t(side));
    // Needed only when the deleted touch was the last one; an earlier deletion leaves the same
    // last event, now renumbered. A count of 0 was already handled in renumberTouchpadLaps, which
    // drops the pointer.
    if (now != 0 && lastTouch && lastTouch->getidEvent() == found->getidEvent()) {
        const EventPtr previous = findLap(run, entry.bibNumber, lapChannel(t, now), false, true, EventPtr());
        updateLaneOf(run, lane, [&](SwimmingLane &l) { l.lastTouchpadEvent.at(std::size_t(side)) = previous; });
    }

    const bool onlyManual = program && program->isOnlyManual();
    // In an only-manual program the manual time of the last lap is looked up under its plain
    // number. With 8 laps, lap 8 is searched as 8 there and as 65535 otherwise.
    const qint64 manualChannel = int(lap) == t.totalLaps && onlyManual ? qint64(lap) : lapChannel(t, lap);
    EventPtr manual = findLap(run, entry.bibNumber, manualChannel, true, true, EventPtr());
    // A manual time taken independently of the touch survives the deletion. It goes along when the
    // program is only manual, when the caller forces it, or when either of the two events carries
    // SWIMMING_AUTO.
    if (manual && (onlyManual || forceDeleteManual || ((flags | manual->getFlag()) & SWIMMING_AUTO))) {
        uint left = 0;
        updateLaneOf(run, lane, [&](SwimmingLane &l) {
            uint &counter = l.manualLap.at(std::size_t(side));
            counter = lessBy(counter, sides);
            left = counter;
        });
        EventsListModelEx::EventChange change;
        change.setMask = ANN;
        eventsModel->modifyEvent(manual, change);
        renumberManualLaps(lane, run, lap, left, manual);
    } else if (!manual && onlyManual) {
        // The lap has no manual event, yet in an only-manual program the manual counter still has
        // to follow the touch counter. With no deleted event to start after, the renumbering gets
        // null.
        uint left = 0;
        updateLaneOf(run, lane, [&](SwimmingLane &l) {
            uint &counter = l.manualLap.at(std::size_t(side));
            counter = lessBy(counter, sides);
            left = counter;
        });
        renumberManualLaps(lane, run, lap, left, EventPtr());
    }

    if (!showMessages)
        return;
    // Read afresh, since the copy from the start still has the old counts.
    const SwimmingTrial after = trial(run);
    const int laneSide = SwimmingLaneRanking::laneSide(after, lane, isTwoSides());
    // True when the lane is again one lap short of the trial's lap number: with lapNumber 5, a
    // count that has dropped to 4 brings the boards back.
    const bool boardsAgain =
        int(after.lanes.at(std::size_t(lane)).touchpadLap.at(std::size_t(laneSide))) + 1 == after.lapNumber;
    finishEditOfCurrent(run, lane, side, paused, boardsAgain);
    tell(tr("Event deleted!"));
}

// Deletes a manual time and, only if the touch of that lap carries SWIMMING_AUTO, the touch as
// well. An only-manual program is turned away, because there deleteLap keeps both counters
// together.
void SwimmingThread::deleteManualLap(int run, int lane, uint lap)
{
    if (!isValidRun(run) || !isValidLane(lane) || (program && program->isOnlyManual()))
        return;
    const SwimmingTrial t = trial(run);
    const SwimmingLane entry = t.lanes.at(std::size_t(lane));
    const int side = manualSideOf(t, lane, isTwoSides());
    if (lap == 0)
        lap = entry.manualLap.at(std::size_t(side));
    // The lap must also be within the touch count of the side. With 5 manual laps and 4 touches,
    // lap 5 is answered with the not-found message.
    const EventPtr manual =
        entry.manualLap.at(std::size_t(side)) == 0 || lap == 0 || lap > entry.touchpadLap.at(std::size_t(side))
            ? EventPtr()
            : findLap(run, entry.bibNumber, lapChannel(t, lap), true, true, EventPtr());
    if (!manual) {
        tell(tr("Event not found!"));
        return;
    }
    const bool paused = pauseForEdit(run);
    const uint sides = sideCount();
    uint left = 0;
    // The limit flag judged the manual time now being removed, so it is cleared with it;
    // reconcileSide sets it again if the remaining times call for it.
    updateLaneOf(run, lane, [&](SwimmingLane &l) {
        uint &counter = l.manualLap.at(std::size_t(side));
        counter = lessBy(counter, sides);
        left = counter;
        l.laneFlags.at(std::size_t(side)) &= ~SWEnum::FLAG_LANE_LIMITE;
    });
    EventPtr annulled = manual;
    EventsListModelEx::EventChange change;
    change.setMask = ANN;
    eventsModel->modifyEvent(annulled, change);
    renumberManualLaps(lane, run, lap, left, manual);

    EventPtr touch = findLap(run, entry.bibNumber, lapChannel(t, lap), false, false, EventPtr());
    // Only an automatic touch follows its manual time. A touch without SWIMMING_AUTO keeps its lap
    // and its count.
    if (touch && (touch->getFlag() & SWIMMING_AUTO)) {
        const EventPtr &lastTouch = entry.lastTouchpadEvent.at(std::size_t(side));
        if (lastTouch && getLeaderEvent() == lastTouch) {
            if (runningRace)
                runningRace->runningTimeFlags[0] = false;
            showGap(boost::none);
        }
        updateLaneOf(run, lane, [&](SwimmingLane &l) {
            uint &counter = l.touchpadLap.at(std::size_t(side));
            counter = lessBy(counter, sides);
        });
        // Keeps hold of the annulled event as the point from which renumberTouchpadLaps searches
        // onward.
        const EventPtr handled = touch;
        eventsModel->annulEvent(touch, false);
        renumberTouchpadLaps(lane, run, lap, handled);
    }
    // The last argument false asks for the next lap without counting it. The boards are enabled
    // again when that next lap is the final one.
    const bool boardsAgain =
        int(nextTouchpadLap(run, lane, getLaneSide(run, lane), false)) == trial(run).totalLaps;
    finishEditOfCurrent(run, lane, side, paused, boardsAgain);
    tell(tr("Event deleted!"));
}

// Makes the last manual time of a side its touch time. A new event is stored and the manual event
// stays in place. The loop is paused before the checks, so each early return has to go through
// resume first.
void SwimmingThread::assignBackup(int run, int lane, uint lap)
{
    if (!isValidRun(run) || !isValidLane(lane))
        return;
    const bool current = run == currentRun();
    const bool paused = pauseForEdit(run);
    const auto resume = [&] {
        if (paused)
            resumeAndRefresh();
    };
    const SwimmingTrial t = trial(run);
    const SwimmingLane entry = t.lanes.at(std::size_t(lane));
    // The lap serves only to choose the pool side; the times themselves are the last touch and the
    // last manual time of that side.
    const uint m = lap != 0 ? lap : std::max(entry.manualLap[0], entry.manualLap[1]);
    const int side = SwimmingLaneRanking::lapSide(t.totalLaps, m, isTwoSides());
    if (entry.laneFlags[0] & SWEnum::FLAG_LANE_RITIRATO) {
        resume();
        return;
    }
    EventPtr touch = entry.lastTouchpadEvent.at(std::size_t(side));
    const EventPtr backup = entry.lastManualEvent.at(std::size_t(side));
    if (!backup) {
        resume();
        tell(tr("Manual time of day not present in memory"));
        return;
    }
    bool replaced = false;
    boost::optional<qint64> split;
    if (touch) {
        // A manual time older than the last touch, say lap 3 against touch 4, cannot replace it. A
        // finish touch has channel 65535 and so outranks a manual time of any earlier lap.
        if (touch->getLogicalChannel() > backup->getLogicalChannel()) {
            resume();
            tell(tr("Manual time can't be assigned"));
            return;
        }
        // Same lap: the touch gives way to the manual time, and the count must stay as it is
        // because that lap is already counted.
        if (touch->getLogicalChannel() == backup->getLogicalChannel()) {
            eventsModel->annulEvent(touch, false);
            replaced = true;
        }
        // When the manual time is exactly one lap ahead, the time between the two is the split:
        // lap 5 minus lap 4.
        if (backup->getLogicalChannel() == touch->getLogicalChannel() + 1 && backup->getTicks() && touch->getTicks())
            split = *backup->getTicks() - *touch->getTicks();
    } else if (backup->getLogicalChannel() == 1 && t.startEvent && t.startEvent->getTicks() && backup->getTicks()) {
        // The first lap has no touch before it, so its split runs from the trial's start.
        split = *backup->getTicks() - *t.startEvent->getTicks();
    }
    auto made = EventPtr::create(QVariant(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    made->setTicks(backup->getTicks());
    made->setPhysicalChannel(backup->getPhysicalChannel());
    made->setLogicalChannel(backup->getLogicalChannel());
    made->setAux(boost::optional<qint64>(lane));
    // The edited trial's own athlete and run, whichever trial is current.
    const qint64 flags = STOP_BIT | KEYB
                         | ((entry.laneFlags.at(std::size_t(side)) & SWEnum::FLAG_LANE_SQUALIFICATO) ? SQ : 0);
    const EventPtr stored = storeImpulse(entry.bibNumber, made, run, flags);
    uint laps = 0;
    updateLaneOf(run, lane, [&](SwimmingLane &l) {
        l.lastTouchpadEvent.at(std::size_t(side)) = stored;
        // Without a replaced touch the new event adds to the count, which is brought level with
        // the manual counter.
        if (!replaced)
            l.touchpadLap.at(std::size_t(side)) = l.manualLap.at(std::size_t(side));
        laps = l.touchpadLap.at(std::size_t(side));
    });
    emit laneLapChanged(uint(lane), side, laps);
    if (current) {
        calcRanking(uint(run), rankingsModel, false);
        for (int l = 1; l <= SWEnum::QMAX_CORSIE; ++l) {
            updateLaneOf(run, l, [](SwimmingLane &other) {
                if (other.laneFlags[0] & SWEnum::FLAG_LANE_ARRIVATA)
                    other.laneFlags[0] |= SWEnum::FLAG_LANE_VARIATA;
            });
            updateLaneDirection(uint(l), boost::none);
        }
    }
    // Has to come after the loop, which updates each lane without a split and would wipe this one.
    updateLaneDirection(uint(lane), split);
    resume();
    if (current)
        refreshResults();
}

// Turns a time of day into a time since the start and hands it to insertLap. Lap 0 means the one
// after the highest touch lap; with 8 of 8 laps done that is 9, and the lane is reported as
// arrived.
void SwimmingThread::addLap(int run, int lane, uint lap, const boost::optional<qint64> &time, bool showMessages)
{
    if (!isValidRun(run) || !isValidLane(lane))
        return;
    if (lap == 0)
        lap = highestTouchpadLap(run, lane) + 1;
    // The edited trial's own total, whichever trial is current.
    const SwimmingTrial t = trial(run);
    if (int(lap) > t.totalLaps) {
        if (showMessages)
            tell(tr("Lane is already arrived"));
        return;
    }
    if (!t.startEvent || !t.startEvent->getTicks()) {
        if (showMessages)
            tell(tr("Lane is not started"));
        return;
    }
    const qint64 at = time ? *time : DateTime::getDateTime();
    insertLap(run, uint(lane), lap, roundedDifference(at, *t.startEvent->getTicks()));
}

// Inserts a touch by hand. Lap 0 and time 0 are requests to ask the operator, and cancelling
// either question leaves the lane untouched. A lap above the count is appended; any other pushes
// the later laps up first.
void SwimmingThread::insertLap(int run, uint lane, uint lap, qint64 time)
{
    if (!isValidRun(run) || !isValidLane(int(lane)))
        return;
    const QSharedPointer<Application> application = applicationPointer;
    const SwimmingTrial t = trial(run);
    const SwimmingLane entry = t.lanes.at(std::size_t(lane));
    const bool twoSides = isTwoSides();
    const uint sides = sideCount();
    const int side = SwimmingLaneRanking::laneSide(t, int(lane), twoSides);
    const uint counted = entry.touchpadLap.at(std::size_t(side));
    const auto cancelled = [](Qt::Key key) {
        return key == Qt::Key(0) || key == Qt::Key_Escape || key == Qt::Key_F5 || key == Qt::Key_F3;
    };
    if (lap == 0) {
        if (!application)
            return;
        QString text = QString::number(counted);
        const QString title = tr("Lap to insert (last found %1)").arg(counted).left(127);
        if (cancelled(application->inputBox().show(title, text, QString(), tr("Ok"), tr("Cancel"), QString(),
                                                   QString(), INPUT_OPTION, LAP_LENGTH)))
            return;
        lap = text.trimmed().toUInt();
    }
    const int lapSide = SwimmingLaneRanking::lapSide(t.totalLaps, lap, twoSides);
    // Text that is no number reads as 0 and ends here, as does a lap beyond the total or a lane
    // that has all its laps.
    if (lap == 0 || int(lap) > t.totalLaps || int(counted) >= t.totalLaps)
        return;
    if (time == 0) {
        if (!application)
            return;
        qint64 proposal = 0;
        // Source of the proposed time: the last touch when the lap is new, or the touch now
        // holding that number when one is being inserted before it. It is offered as time since
        // the start, or as 0 if there is no usable touch.
        const EventPtr known = lap > counted ? (counted != 0 ? entry.lastTouchpadEvent.at(std::size_t(side)) : EventPtr())
                                             : findLap(run, entry.bibNumber, qint64(lap), false, true, EventPtr());
        if (known && known->getTicks() && *known->getTicks() > 0 && t.startEvent && t.startEvent->getTicks())
            proposal = *known->getTicks() - *t.startEvent->getTicks();
        DateTime::roundTimeToPrecision(proposal);
        const uint precision = runningRace ? runningRace->timePrecision() : 0;
        // An unreadable time is asked again, never taken as the start's own.
        while (time <= 0) {
            QString text = DateTime::displayTime(proposal, precision);
            if (cancelled(application->inputBox().show(tr("New Time"), text, QString(), tr("Ok"), tr("Cancel"),
                                                       QString(), QString(), INPUT_OPTION, TIME_LENGTH, nullptr,
                                                       QStringLiteral("00:00:00;0"))))
                return;
            qint64 parsed = 0;
            if (DateTime::stringToTimeWithPoint(text.trimmed(), &parsed, false, ':', '.'))
                time = parsed;
        }
    }
    if (!t.startEvent || !t.startEvent->getTicks())
        return;
    const qint64 startTicks = *t.startEvent->getTicks();
    const qint64 disqualified = (entry.laneFlags.at(std::size_t(lapSide)) & SWEnum::FLAG_LANE_SQUALIFICATO) ? SQ : 0;
    const auto keyed = [&](qint64 channel) {
        // The bits follow the channel: the finish's stop bit, a lap's lap bit.
        return KEYB | (channel == STOP_CHANNEL ? STOP_BIT : LAP_BIT) | disqualified | INSERTED;
    };
    auto made = EventPtr::create(QVariant(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    made->setPhysicalChannel(0);
    made->setTicks(boost::optional<qint64>(startTicks + time));
    made->setAux(boost::optional<qint64>(lane));
    EventPtr stored;
    if (lap > counted) {
        const qint64 channel = lapChannel(t, lap);
        made->setLogicalChannel(channel);
        stored = storeImpulse(entry.bibNumber, made, run, keyed(channel));
        // A refused store leaves before the counter or the last touch is changed.
        if (!stored)
            return;
        nextTouchpadLap(run, int(lane), lapSide, true);
        updateLaneOf(run, int(lane), [&](SwimmingLane &l) { l.lastTouchpadEvent.at(std::size_t(lapSide)) = stored; });
        emit laneLapChanged(lane, lapSide, laneOf(run, int(lane)).touchpadLap.at(std::size_t(lapSide)));
    } else {
        // Works from the highest lap down so that no two events share a number on the way. With
        // one side, 5 laps counted and lap 3 inserted, 5 becomes 6, 4 becomes 5 and 3 becomes 4.
        // With two sides the step is 2. The signed index lets the loop end below zero.
        for (int k = int(entry.touchpadLap.at(std::size_t(lapSide))); k >= int(lap); k -= int(sides)) {
            EventPtr later = findLap(run, entry.bibNumber, qint64(k), false, true, EventPtr());
            if (!later)
                continue;
            if (serial)
                serial->serialOutEvent(true, true, later, BEFORE_CHANGE, false);
            const qint64 channel = lapChannel(t, uint(k) + sides);
            EventsListModelEx::EventChange change;
            change.logicalChannel = channel;
            change.flags = (later->getFlag() & ~(LAP_BIT | STOP_BIT)) | (channel == STOP_CHANNEL ? STOP_BIT : LAP_BIT);
            eventsModel->modifyEvent(later, change);
            // A lap pushed onto the finish, such as 7 of 8 with one side, becomes the side's last
            // touch.
            if (channel == STOP_CHANNEL)
                updateLaneOf(run, int(lane), [&](SwimmingLane &l) { l.lastTouchpadEvent.at(std::size_t(lapSide)) = later; });
            if (serial)
                serial->serialOutEvent(true, true, later, CHANGED, false);
        }
        made->setLogicalChannel(qint64(lap));
        stored = storeImpulse(entry.bibNumber, made, run, keyed(qint64(lap)));
        if (!stored)
            return;
        nextTouchpadLap(run, int(lane), lapSide, true);
    }
    const bool current = run == currentRun();
    if (current) {
        calcRanking(uint(run), rankingsModel, false);
        for (int l = 1; l <= SWEnum::QMAX_CORSIE; ++l) {
            updateLaneOf(run, l, [](SwimmingLane &other) {
                if (other.laneFlags[0] & SWEnum::FLAG_LANE_ARRIVATA)
                    other.laneFlags[0] |= SWEnum::FLAG_LANE_VARIATA;
            });
            updateLaneDirection(uint(l), boost::none);
        }
    }
    if (printer)
        printer->printEvent(stored, 5u, 0);
    if (serial)
        serial->serialOutEvent(true, true, stored, CHANGED, false);
    const uint now = laneOf(run, int(lane)).touchpadLap.at(std::size_t(lapSide));
    // Fills the laps skipped by a jump, each with the inserted time. With one side, 2 laps counted
    // and lap 5 inserted, the count is 3 after the insertion; the fills then take channels 3 and 4
    // and the count ends at 5.
    for (uint k = 1; now < lap && k <= lap - now; ++k) {
        const int fillSide = getLapSide(run, k);
        auto fill = EventPtr::create(QVariant(QUuid::createUuid().toString(QUuid::WithoutBraces)));
        fill->setPhysicalChannel(t.startEvent->getPhysicalChannel());
        fill->setLogicalChannel(qint64(laneOf(run, int(lane)).touchpadLap.at(std::size_t(fillSide))));
        fill->setAux(boost::optional<qint64>(lane));
        fill->setTicks(made->getTicks());
        const EventPtr filled = storeImpulse(entry.bibNumber, fill, run, keyed(fill->getLogicalChannel()));
        // A fill that was not stored is neither printed nor counted, which keeps the counter in
        // line with the events.
        if (!filled)
            continue;
        if (printer)
            printer->printEvent(filled, 5u, 0);
        if (serial)
            serial->serialOutEvent(true, true, filled, 'K', false);
        nextTouchpadLap(run, int(lane), fillSide, true);
    }
    updateLaneDirection(lane, boost::none);
    if (current && program && (program->isInEdit || program->rightMenuMode == SWEnum::TIME_SEQUENCE))
        refreshResults();
}

// Lane 0 stands for each enabled lane. insertLap does not pause by itself, so the loop is held
// here around the whole series.
void SwimmingThread::onAddLap(uint run, uint lane, uint lap)
{
    if (!isValidRun(int(run)) || !isValidLane(int(lane), true))
        return;
    guarded("Wenlo::Vek3::UI::SwimmingThread::onAddLap", [&] {
        const bool paused = pauseForEdit(int(run));
        for (int l = lane == 0 ? 1 : int(lane); l <= (lane == 0 ? SWEnum::QMAX_CORSIE : int(lane)); ++l) {
            if (lane == 0 && !isLaneEnabled(l))
                continue;
            // The marker's ticks become the lap's time, so the decision and the lap agree. If no
            // marker was stored, addLap takes the present time.
            const EventPtr marker = storeLaneDecision(int(run), l, LAP_ADDED_CHANNEL, AUX_BIT);
            addLap(int(run), l, lap, marker ? marker->getTicks() : boost::none, lane != 0);
        }
        if (paused)
            resumeAndRefresh();
    });
}

// For one lane deleteLap does its own pausing and refreshing. For lane 0 it runs silently per
// enabled lane, and the pause, ranking and refresh are done once around them all.
void SwimmingThread::onDeleteLap(uint run, uint lane, uint lap, bool forceDeleteManual, bool createExtraEvent)
{
    if (!isValidRun(int(run)) || !isValidLane(int(lane), true))
        return;
    guarded("Wenlo::Vek3::UI::SwimmingThread::onDeleteLap", [&] {
        const auto one = [&](int l) {
            if (createExtraEvent)
                storeLaneDecision(int(run), l, LAP_REMOVED_CHANNEL, AUX_BIT);
            deleteLap(int(run), l, lap, forceDeleteManual, lane != 0);
        };
        if (lane != 0) {
            one(int(lane));
            return;
        }
        const bool paused = pauseForEdit(int(run));
        for (int l = 1; l <= SWEnum::QMAX_CORSIE; ++l) {
            if (isLaneEnabled(l))
                one(l);
        }
        // Later work concerns the current trial alone, but a pause taken above must still be
        // undone.
        if (int(run) != currentRun()) {
            if (paused)
                resumeAndRefresh();
            return;
        }
        calcRanking(run, rankingsModel, false);
        // One reading of the clock, so that the lanes are armed by the same moment.
        const qint64 now = DateTime::getDateTime();
        for (int l = 1; l <= SWEnum::QMAX_CORSIE; ++l) {
            updateLaneArming(int(run), l, now);
            updateLaneOf(int(run), l, [](SwimmingLane &entry) {
                if (entry.laneFlags[0] & SWEnum::FLAG_LANE_ARRIVATA)
                    entry.laneFlags[0] |= SWEnum::FLAG_LANE_VARIATA;
            });
            updateLane(uint(l), true, uint(getLaneSide(int(run), l)));
            updateLaneDirection(uint(l), boost::none);
        }
        if (paused)
            resumeAndRefresh();
        if (displayboard) {
            displayboard->clear(false, true);
            displayboard->reenable(false, true);
        }
        refreshResults();
    });
}

// Lane 0 has no all-lanes meaning here, since the lane is passed straight to an edit of a single
// lane.
void SwimmingThread::onDeleteManualLap(uint run, uint lane, uint lap)
{
    if (isValidRun(int(run)) && isValidLane(int(lane)))
        guarded("Wenlo::Vek3::UI::SwimmingThread::onDeleteManualLap",
                [&] { deleteManualLap(int(run), int(lane), lap); });
}

void SwimmingThread::onAssignBackup(uint run, uint lane, uint lap)
{
    if (isValidRun(int(run)) && isValidLane(int(lane)))
        guarded("Wenlo::Vek3::UI::SwimmingThread::onAssignBackup", [&] { assignBackup(int(run), int(lane), lap); });
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
