// SwimmingThread: the operator's edits of a whole trial: annulling it, its
// start time, and its number of laps while it runs (finishes become laps or
// laps finishes). On the current trial each runs with the loop paused and
// ends with resumeAndRefresh.
//
// Trial 0 holds the race's lanes, not a heat: these edits refuse it (a
// search for run 0 would match every run).

#include "programs/swimming/swimmingthread.h"

#include "app/application.h"
#include "app/msgbox.h"
#include "app/programpause.h"
#include "boards/runningdisplayboard.h"
#include "entities/vek3enum.h"
#include "intake/keycontrol.h"
#include "intake/raweventslistmodel.h"
#include "links/serial.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "printouts/printer.h"
#include "programs/swimming/prgswimming.h"
#include "programs/swimming/swimmingflags.h"
#include "race/cyclichandlerex.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QUuid>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace SwimmingFlags;

namespace {

constexpr int DISPLAY_TASK_ENTRY = 7;
constexpr unsigned long LEAVE_PAUSE_MS = 100;
constexpr int COUNTDOWN_TIMER = 14;
constexpr int BOARD_SELECT = 513;
constexpr int BOARD_ARMED = 68;
constexpr int BOARD_BIB = 37;
constexpr int KIND_NONE = 8;
// Events a conversion leaves alone: annulled, manual-button copies, absent.
constexpr qint64 NOT_CONVERTED = ANN | MANUAL_BUTTON | NP;
// The key control's exit mask bits of Escape and Menu: the entry can be left.
constexpr quint64 LEAVE_KEYS = quint64(1) | (quint64(1) << 33);
// Reason characters for the serial line: the first goes out with an event as it was, the second
// with the same event after its change.
constexpr char BEFORE_CHANGE = 'a';
constexpr char CHANGED = '0';

bool sure(const QString &question)
{
    return SwimmingThread::askOperator(question);
}

// The upper bound is exclusive, since TRIALS is one past the last trial.
bool isHeat(int t)
{
    return t >= 1 && t < SwimmingThread::TRIALS;
}

} // namespace

// Exchanges what the two sides of each lane have recorded. A second call puts laps and events
// back, which the undo in setTotalLaps relies on; only the changed mark stays set.
void SwimmingThread::swapSides(SwimmingTrial &t)
{
    for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane) {
        SwimmingLane &l = t.lanes.at(std::size_t(lane));
        std::swap(l.touchpadLap[0], l.touchpadLap[1]);
        std::swap(l.manualLap[0], l.manualLap[1]);
        std::swap(l.laneFlags[0], l.laneFlags[1]);
        std::swap(l.lastTouchpadEvent[0], l.lastTouchpadEvent[1]);
        std::swap(l.lastManualEvent[0], l.lastManualEvent[1]);
        l.laneFlags[0] |= SWEnum::FLAG_LANE_VARIATA;
    }
}

// Annuls a heat and puts it back to waiting for a start. The trial record is emptied first, then
// its events are annulled in the list; display, board, results and timer follow only for the
// current trial. Returns false if t is not a heat or the operator declines.
bool SwimmingThread::deleteTrial(int t, bool ask)
{
    if (!isHeat(t))
        return false;
    if (ask && !sure(tr("Annul start")))
        return false;
    const bool isCurrent = t == currentRun();
    const QSharedPointer<Application> application = applicationPointer;
    if (isCurrent) {
        if (application)
            application->showWaitPlease();
        if (cyclicHandler)
            cyclicHandler->stopRunningTime();
        if (runningRace)
            runningRace->runningTimeFlags[0] = false;
        // The running time is stopped first and given a moment to settle before the loop itself is
        // paused.
        ProgramPause::pause(LEAVE_PAUSE_MS);
        pauseAndWait();
        setPendingStart(EventPtr());
        setLeaderEvent(EventPtr());
    }
    // Fetched before the reset below drops the trial's reference to it. A start that is already
    // annulled is not printed again.
    const EventPtr start = trial(t).startEvent;
    if (start && !(start->getFlag() & ANN) && printer)
        printer->printEvent(start, 1u, 1);
    updateTrial(t, [](SwimmingTrial &ti) {
        // Ready makes the search in setTrial count this trial as unused again, and set keeps its
        // configuration menu from opening by itself. All other race flags are dropped, including
        // started and finished.
        ti.raceFlags = SWEnum::FLAG_RACE_READY | SWEnum::FLAG_RACE_SET;
        ti.lapNumber = 0;
        ti.startEvent.reset();
        ti.firstEventTime = boost::none;
        for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane)
            resetLane(ti.lanes.at(std::size_t(lane)), false);
    });
    if (eventsModel) {
        EventInfo info;
        eventsModel->initSearch(info, false);
        info.run = quint32(t);
        // Events already annulled and those of absent athletes keep their state.
        info.excludedFlags = ANN | NP;
        eventsModel->modifyFoundEvents(info, ANN, 0, true, BEFORE_CHANGE);
    }
    if (isCurrent) {
        for (uint lane = 1; lane <= uint(SWEnum::QMAX_CORSIE); ++lane) {
            for (uint side = 0; side < 2; ++side)
                updateLane(lane, true, side);
            updateLaneDirection(lane, boost::none);
        }
    }
    // Everything below concerns what is on display, so for another trial the work ends here.
    if (!isCurrent)
        return true;
    if (rankingsModel)
        rankingsModel->copySwimmingRank(Entities::EntityList<Entities::Ranking>(), 0, 0);
    if (displayboard) {
        const int run = currentRun();
        const int none = Vek3Enum::QNO_LOGICAL_CHANNEL;
        displayboard->putCommand(0, BOARD_SELECT, boost::optional<int>(0), 0, none, KIND_NONE);
        displayboard->putCommand(1, BOARD_SELECT, boost::optional<int>(0), 0, none, KIND_NONE);
        displayboard->putCommand(0, BOARD_ARMED, boost::optional<int>(0), 0, none, KIND_NONE);
        displayboard->putCommand(1, BOARD_ARMED, boost::optional<int>(0), t, none, KIND_NONE);
        displayboard->putCommand(0, BOARD_BIB, boost::optional<int>(), run, none, KIND_NONE);
        displayboard->putCommand(1, BOARD_BIB, boost::optional<int>(), run, none, KIND_NONE);
    }
    sendBlankResult();
    resumeAndRefresh();
    restartSoftwareTimer(COUNTDOWN_TIMER);
    refreshResults();
    // The heat waits for a start again, so the armed start is switched back on where that mode is
    // enabled.
    if (program && program->isArmedStartEnabled())
        program->setIsArmedStart(true);
    emit uiStatusRefresh();
    if (application)
        application->hideWaitPlease();
    return true;
}

// Corrects the start of a heat, or lets the operator type one if there is none. An existing start
// is changed in the events list and the trial then follows it. A typed time is not written to the
// trial but queued as a start impulse.
void SwimmingThread::editStartTime(int t)
{
    if (!isHeat(t))
        return;
    const bool isCurrent = t == currentRun();
    if (isCurrent) {
        if (runningRace)
            runningRace->runningTimeFlags[0] = false;
        pauseAndWait();
        if (cyclicHandler)
            cyclicHandler->stopCyclicEvent(DISPLAY_TASK_ENTRY);
    }
    EventPtr start = trial(t).startEvent;
    if (start) {
        // Without a running race the precision part is 0 and only the two fixed format bits apply.
        const uint format = (runningRace ? runningRace->timePrecision() : 0) | Vek3Enum::QFMT_CRONO
                            | Vek3Enum::QLEFT_OVERWRITE;
        emit timeChanged(DateTime::displayTime(start->getTicks().value(), format,
                                               runningRace && runningRace->isOnlySeconds()));
        // The events list's correction dialog stands for the start-time
        // dialog: the start's new time, then every start of its run.
        if (eventsModel
            && eventsModel->correctEvent(m_keyControl.get(), timeItem, start, uint(start->getBibNumber()), uint(t),
                                         uint(start->getPhysicalChannel()), Vek3Enum::QSTART, start->getFlag(), true,
                                         false, false)) {
            // Reached only if the correction was accepted; otherwise list and trial stay as they
            // were. The corrected time is passed on to the run's other starts before the ranking
            // is calculated from them.
            eventsModel->changeSwimmingStartTicks(start, start->getTicks().value());
            updateTrial(t, [&](SwimmingTrial &ti) { ti.startEvent = start; });
            if (isCurrent) {
                calcRanking(uint(t), rankingsModel, false);
                refreshResults();
            }
            refreshAllLanes();
            if (isCurrent && displayboard) {
                displayboard->clear(false, true);
                displayboard->reenable(false, true);
            }
        }
    } else if (timeItem) {
        // Without the page's time field there is nothing to type into.
        Qt::Key key = Qt::Key(0);
        bool alt = false;
        const qint64 typed =
            m_keyControl->getTime(timeItem, true, true, qint64(0), LEAVE_KEYS, boost::none, &key, &alt, 0);
        // A time of 0 counts as nothing typed. Leaving with Escape or Menu, or quitting the
        // program, drops the entry too.
        if (typed != 0 && key != Qt::Key_Escape && key != Qt::Key_Menu && !isQuit()) {
            // The impulse gets a fresh unique id, since no device event stands behind it.
            EventPtr impulse = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
            // What was typed has no date, so the current one is added to obtain the ticks of the
            // event.
            impulse->setTicks(DateTime::getDate() + typed);
            impulse->setLogicalChannel(Vek3Enum::QSTART);
            impulse->setPhysicalChannel(0);
            // For the current trial the loop is still paused here, so the impulse waits in the
            // queue until resumeAndRefresh below.
            RawEventsListModel::pushEventSafe(0, impulse);
        }
    }
    if (isCurrent)
        resumeAndRefresh();
}

// Changes the number of laps of a heat. Before the start only the total changes. Once started,
// recorded events may have to change kind: from 8 to 10 laps the finishes become lap 8, from 8 to
// 4 the recorded laps 4 become finishes and whatever lies past them is annulled. If the operator
// declines such a conversion, the old total returns. A total of 0, one above the maximum or an
// unchanged one is ignored.
void SwimmingThread::setTotalLaps(int t, uint n)
{
    if (!isHeat(t) || n == 0 || n > uint(Vek3Enum::QMAX_LAP_NUMBER))
        return;
    const SwimmingTrial before = trial(t);
    const uint old = uint(before.totalLaps);
    if (n == old)
        return;
    const bool isCurrent = t == currentRun();
    if (!(before.raceFlags & SWEnum::FLAG_RACE_STARTED)) {
        updateTrial(t, [&](SwimmingTrial &ti) { ti.totalLaps = int(n); });
        if (isCurrent) {
            for (uint lane = 1; lane <= uint(SWEnum::QMAX_CORSIE); ++lane)
                updateLaneDirection(lane, boost::none);
            emitLapNumbers();
        }
        return;
    }
    if (isCurrent) {
        if (runningRace)
            runningRace->runningTimeFlags[0] = false;
        pauseAndWait();
        if (cyclicHandler)
            cyclicHandler->stopCyclicEvent(DISPLAY_TASK_ENTRY);
    }
    // With touchpads on both sides, an odd and an even number of laps end at opposite ends of the
    // pool. From 8 to 7 the sides change places, from 8 to 6 they stay.
    const bool swapped = isTwoSides() && (n % 2) != (old % 2);
    updateTrial(t, [&](SwimmingTrial &ti) {
        ti.totalLaps = int(n);
        if (swapped)
            swapSides(ti);
    });
    // Has to mirror the update above exactly: the old total, and a second swap only if there was a
    // first.
    const auto undo = [&] {
        updateTrial(t, [&](SwimmingTrial &ti) {
            ti.totalLaps = int(old);
            if (swapped)
                swapSides(ti);
        });
    };
    // Each event of run t on channel, in list order.
    const auto eachEvent = [&](const std::function<bool(qint64 channel)> &matches,
                               const std::function<void(EventPtr &)> &change) {
        if (!eventsModel)
            return;
        EventInfo info;
        eventsModel->initSearch(info, false);
        info.run = quint32(t);
        info.excludedFlags = NOT_CONVERTED;
        for (EventPtr e = eventsModel->findNext(info, false); e; e = eventsModel->findNext(info, false)) {
            // The search position moves to the next event before change runs, so altering e can't
            // lose the place in the list.
            info.current = eventsModel->move(e, 1);
            if (matches(e->getLogicalChannel()))
                change(e);
            // No next event means e was the last one, so the walk ends instead of searching on
            // without a position.
            if (!info.current)
                break;
        }
    };
    const auto send = [this](const EventPtr &e, char reason) {
        // Events from manual timing are not reported on the serial line.
        if (serial && !(e->getFlag() & SWIMMING_MANUAL))
            serial->serialOutEvent(true, true, e, reason, false);
    };
    // The line bits follow the channel, so the searches by bit agree.
    const auto rechannel = [&](EventPtr &e, qint64 channel) {
        EventsListModelEx::EventChange change;
        change.logicalChannel = channel;
        const qint64 bit = channel == Vek3Enum::QSTOP ? STOP_BIT : LAP_BIT;
        // One line bit replaces the other and all remaining flags are kept. A finish turned into
        // lap 8 loses STOP_BIT and gains LAP_BIT, but is still known as manual if it was.
        change.flags = (e->getFlag() & ~(STOP_BIT | LAP_BIT)) | bit;
        eventsModel->modifyEvent(e, change);
    };

    // Stays false if no event had to change or the operator declined; the lanes are then not
    // rebuilt from the events.
    bool converted = false;
    // Finishes become laps only when the race grows; a shorter race turns
    // its new last lap into the finish, the old finishes going with the laps
    // past it.
    if ((before.raceFlags & SWEnum::FLAG_RACE_FINISH_ONE) && n > old) {
        if (sure(tr("Stop") + QStringLiteral(" -> ") + tr("Lap") + QStringLiteral(" ") + QString::number(old))) {
            updateTrial(t, [](SwimmingTrial &ti) {
                ti.raceFlags &= ~(SWEnum::FLAG_RACE_FINISH_ONE | SWEnum::FLAG_RACE_FINISH_ALL);
            });
            // Only a heat in which all had finished was marked that way, so only then is the mark
            // taken back.
            if (before.raceFlags & SWEnum::FLAG_RACE_FINISH_ALL)
                markFinishAll(uint(t), false);
            eachEvent([](qint64 channel) { return channel == Vek3Enum::QSTOP; },
                      [&](EventPtr &e) {
                          // The receiver gets the event twice, first as the finish it was and then
                          // as the lap it has become.
                          send(e, BEFORE_CHANGE);
                          // The old total is the lap these finishes stood for: in a race of 8 laps
                          // they become lap 8.
                          rechannel(e, qint64(old));
                          send(e, CHANGED);
                      });
            converted = true;
        } else {
            undo();
        }
    } else {
        bool hasLap = false;
        // A first pass that changes nothing and only finds out whether lap n was recorded. If
        // nobody has reached it, no question is asked and the new total simply stands.
        eachEvent([&](qint64 channel) { return channel == qint64(n); }, [&](EventPtr &) { hasLap = true; });
        if (hasLap) {
            if (sure(tr("Lap") + QStringLiteral(" ") + QString::number(n) + QStringLiteral(" -> ") + tr("Stop"))) {
                // The old finishes and the laps past n must be annulled before lap n is turned
                // into the finish. In the other order this pass would match the new finishes as
                // well and annul them.
                eachEvent(
                    [&](qint64 channel) {
                        return channel == Vek3Enum::QSTOP
                               || (channel > qint64(n) && channel <= Vek3Enum::QMAX_LAP_NUMBER);
                    },
                    [&](EventPtr &e) {
                        send(e, BEFORE_CHANGE);
                        EventsListModelEx::EventChange change;
                        // The mask adds the annulled bit to the event's flags, whereas rechannel
                        // hands over a complete new value.
                        change.setMask = ANN;
                        eventsModel->modifyEvent(e, change);
                    });
                // At least one athlete has done lap n, which is now the last, so the heat has a
                // finish.
                updateTrial(t, [](SwimmingTrial &ti) { ti.raceFlags |= SWEnum::FLAG_RACE_FINISH_ONE; });
                eachEvent([&](qint64 channel) { return channel == qint64(n); },
                          [&](EventPtr &e) {
                              send(e, BEFORE_CHANGE);
                              rechannel(e, Vek3Enum::QSTOP);
                              // Still readable after rechannel, which replaces only the line bits.
                              // It decides whether the manual or the touchpad count of side 0 is
                              // set to n.
                              const bool manual = e->getFlag() & SWIMMING_MANUAL;
                              updateTrial(t, [&](SwimmingTrial &ti) {
                                  for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane) {
                                      SwimmingLane &l = ti.lanes.at(std::size_t(lane));
                                      if (qint64(l.bibNumber) != e->getBibNumber())
                                          continue;
                                      l.laneFlags[0] |= SWEnum::FLAG_LANE_VARIATA;
                                      (manual ? l.manualLap : l.touchpadLap)[0] = n;
                                  }
                              });
                              send(e, CHANGED);
                          });
                converted = true;
            } else {
                // Declined: the shorter total would contradict the events left in the list, so
                // total and sides go back.
                undo();
            }
        }
    }
    if (converted) {
        // A lane past the new total would still count its annulled laps:
        // the trial's lanes are rebuilt from the converted events.
        recalcTrials(std::vector<int>{t}, boost::none, t);
        if (isCurrent) {
            calcRanking(uint(t), rankingsModel, false);
            if (displayboard)
                displayboard->clear(false, true);
            updateTrial(t, [](SwimmingTrial &ti) {
                for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane) {
                    SwimmingLane &l = ti.lanes.at(std::size_t(lane));
                    // An arrival on either side is enough to mark the lane for redraw, because the
                    // mark itself is kept on side 0.
                    if ((l.laneFlags[0] | l.laneFlags[1]) & SWEnum::FLAG_LANE_ARRIVATA)
                        l.laneFlags[0] |= SWEnum::FLAG_LANE_VARIATA;
                }
            });
            for (uint lane = 1; lane <= uint(SWEnum::QMAX_CORSIE); ++lane)
                updateLaneDirection(lane, boost::none);
        } else {
            // A heat that is not current has no ranking on display, so no model is passed.
            calcRanking(uint(t), nullptr, true);
        }
    }
    if (isCurrent) {
        calcRanking(uint(t), rankingsModel, false);
        // Direction and laps to go depend on the total, so every lane is marked changed, whether
        // or not events were converted.
        updateTrial(t, [](SwimmingTrial &ti) {
            for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane)
                ti.lanes.at(std::size_t(lane)).laneFlags[0] |= SWEnum::FLAG_LANE_VARIATA;
        });
        for (uint lane = 1; lane <= uint(SWEnum::QMAX_CORSIE); ++lane)
            updateLaneDirection(lane, boost::none);
        // Also reached after an undo, because the loop was paused before the question was asked.
        resumeAndRefresh();
    }
    emitLapNumbers();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
