// The show-jumping worker's timing loop: the messages of queue 3, the
// meaning of each impulse, and the procedures its status handlers share.

#include "programs/showjumping/showjumpingthread.h"

#include "app/application.h"
#include "app/messagequeue.h"
#include "app/msgbox.h"
#include "app/programpause.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "devices/systemhw.h"
#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "intake/raweventslistmodel.h"
#include "links/serial.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/result.h"
#include "printouts/printer.h"
#include "programs/showjumping/prgshowjumping.h"
#include "programs/showjumping/showjumpingcodes.h"
#include "race/cyclichandler.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace ShowJumpingCodes;

using EventPtr = ShowJumpingThread::EventPtr;

// The message codes here and those from ShowJumpingCodes meet as case labels in handleMessage, so
// a new code must differ from every one of them.
constexpr int FORERUNNER_MESSAGE = 2;
constexpr int RUN_SETTINGS_MESSAGE = 15;
constexpr int KEYPAD_MESSAGE = 16;
constexpr int ANNULLED_MESSAGE = 17;
// The wait handed over with each look at queue 3. When it brings no message the turn still ends,
// so a quit, a pause or a held start is noticed soon even on a silent queue.
constexpr unsigned long MESSAGE_WAIT_MS = 50;
constexpr unsigned KEYPAD_TIMER_COUNT = 300;
// Bit 13, OR-ed into the precision handed to the printer. The precision itself must stay below
// 0x2000 or the two would mix.
constexpr uint RUNNING_FORMAT = 0x2000;
constexpr int BOARD_HALVED_RESULT = 134;
constexpr int START_TONE_HZ = 3000;
constexpr int START_TONE_MS = 300;
constexpr unsigned long BEEP_GAP_MS = 500;
const QString TABLE_C = QStringLiteral("C");

// Compares the values one by one and gives false for an empty list. The order inside a list has no
// effect.
bool isOneOf(qint64 value, std::initializer_list<qint64> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// The radio laps of each bank: first, second and fourteenth.
const std::initializer_list<qint64> FIRST_RADIO_LAPS = {177, 273, 225, 241, 257, 545};
// The three lists run in parallel: each entry here is the first list's entry plus 1, and the last
// list's is plus 13, so the bank of 177 also has 178 and 190. A new bank needs its entry in all
// three.
const std::initializer_list<qint64> SECOND_RADIO_LAPS = {178, 274, 226, 242, 258, 546};
const std::initializer_list<qint64> LAST_RADIO_LAPS = {190, 286, 238, 254, 270, 558};

} // namespace

// --- the loop

void ShowJumpingThread::crnShowJumping()
{
    // The preparation has a try block of its own, so an exception here is reported and the loop
    // below still starts. Without a race neither branch runs.
    try {
        if (runningRace && !runningRace->isExitProgram()) {
            prepareNextCompetitor();
        } else if (runningRace) {
            // A recalled race or a page opened again goes on from the stored events.
            restoreRunState(true);
        }
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::ShowJumpingThread::crnShowJumping", __FILE__,
                                           __LINE__);
    }
    // Declared outside the loop because an event taken in one turn is confirmed at the top of the
    // next, once its handler has finished with it.
    EventPtr rawEvent;
    while (!gate.isQuitRequested()) {
        QCoreApplication::processEvents();
        if (rawEvent) {
            if (eventsModel)
                eventsModel->confirmEvent(rawEvent);
            // Emptied after the confirmation, otherwise the same event would be confirmed again on
            // each turn that takes no new one.
            rawEvent.reset();
        }
        // The pause comes after the confirmation, so an event already handled doesn't stay
        // unconfirmed while the worker waits. The flag is up just for the wait, and a false answer
        // from the gate ends the loop.
        if (gate.isSuspended()) {
            waitingInPause = true;
            const bool goOn = gate.wait(0);
            waitingInPause = false;
            if (!goOn)
                break;
        }
        try {
            // The step to IDLE waits for an empty queue. Messages already posted are worked off
            // first, and an impulse that reaches handleImpulse meanwhile falls into its default
            // branch instead of starting a rider.
            if (status == SJEnum::IDLE_AND_CONFIRM) {
                const MessageQueue *queue = applicationPointer ? applicationPointer->messageQueue(QUEUE) : nullptr;
                if (queue && queue->count() == 0)
                    setStatus(SJEnum::IDLE, true, false);
            }
            // Key 0 means that no key is passed on. The operator's step can bring a quit request,
            // so the gate is asked again before the wait for a message.
            operatorAction(0, false, false);
            if (gate.isQuitRequested())
                break;
            // Unlike rawEvent this is new on each turn. An impulse is handled only when both are
            // set, so an event left without a source goes no further than its confirmation.
            boost::optional<int> rawSource;
            // A message has precedence. When none came and a start is being held, the event
            // buffers are looked at anyway, since a held start can't rely on a new message to be
            // found.
            const boost::optional<QueueMessage> message = Utils::takeMessageProcessingEvents(QUEUE, MESSAGE_WAIT_MS);
            if (message)
                handleMessage(*message, rawEvent, rawSource);
            else if (holdingStart)
                rawSource = takeNextEvent(rawEvent);
            if (rawSource && rawEvent)
                handleTaken(rawEvent, *rawSource);
        } catch (const std::exception &e) {
            // An exception costs this turn only. rawEvent keeps its value outside the try block,
            // so the event is still confirmed when the loop comes round.
            Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::ShowJumpingThread::crnShowJumping",
                                               __FILE__, __LINE__);
        }
    }
}

// The last two parameters are outputs, filled by the two event cases alone. After any other
// message they stay empty and the loop skips handleTaken.
void ShowJumpingThread::handleMessage(const QueueMessage &message, EventPtr &rawEvent,
                                      boost::optional<int> &rawSource)
{
    switch (message.code) {
    case KEYPAD_MESSAGE:
        keypadPenalty(message.value1.toDouble());
        break;
    case FORERUNNER_MESSAGE:
        forerunnerSwitched(message);
        break;
    case REFRESH_MESSAGE:
        applyState(true);
        break;
    case NEXT_RIDER_MESSAGE:
        prepareNextCompetitor();
        break;
    case RUN_SETTINGS_MESSAGE: {
        // A message without a value counts as run 0. Settings are reloaded just for the run being
        // timed: a message for run 2 while run 1 is current changes nothing.
        const int run = message.value1.isValid() ? message.value1.toInt() : 0;
        if (!program || !runningRace || run != currentRun())
            break;
        // The settings must be loaded first, because applyState and whoever listens to the refresh
        // signal would otherwise work with the old ones.
        program->loadRunSettings(run);
        applyState(false);
        emit program->uiStatusRefresh();
        break;
    }
    case ANNULLED_MESSAGE:
        eventAnnulled(message.value1.toInt());
        break;
    case EVENT_MESSAGE:
    case WAKE_ONLY:
        rawSource = takeNextEvent(rawEvent);
        // Set before the event is handled, because the handlers may store it or have freshCopy
        // duplicate it, and the copy takes over the auxiliary ticks it finds.
        if (rawSource && rawEvent)
            rawEvent->setTicksAux(stoppedTicks);
        break;
    default:
        break;
    }
}

void ShowJumpingThread::handleTaken(const EventPtr &rawEvent, int rawSource)
{
    if (bibNumber == 0) {
        // Nobody to time: the impulse is kept as a skip, never lost.
        if (eventsModel)
            eventsModel->addSkip(rawEvent, currentRun(), tableCFlags());
        return;
    }
    // The meaning of an impulse can depend on the status, as with a start while WAITING, so it is
    // settled before a handler gets the chance to change that status.
    Impulse impulse = classify(rawEvent, rawSource);
    handleImpulse(impulse);
}

void ShowJumpingThread::handleImpulse(Impulse &impulse)
{
    // The status picks exactly one handler per impulse. A handler that sets a new status doesn't
    // make the next one run too; for that the event has to be put back, as classify does.
    switch (status) {
    case SJEnum::IDLE:
        handleIdle(impulse);
        break;
    case SJEnum::WAITING:
        handleWaiting(impulse);
        break;
    case SJEnum::WAITING_NO_COUNTDOWN:
        handleWaitingNoCountdown(impulse);
        break;
    case SJEnum::BARRAGE_PAUSE:
        handleBarragePause(impulse);
        break;
    case SJEnum::COUNTDOWN:
    case SJEnum::COUNTDOWN_2:
        handleCountdown(impulse);
        break;
    case SJEnum::COUNTDOWN_STOPPED:
        handleCountdownStopped(impulse);
        break;
    case SJEnum::HORSE_RUNNING:
    case SJEnum::HORSE_RUNNING_2:
        handleRunning(impulse);
        break;
    case SJEnum::HORSE_RUNNING_1:
        handleRunningPhase1(impulse);
        break;
    case SJEnum::HORSE_ARRIVED:
        handleArrived(impulse);
        break;
    case SJEnum::RUNNING_STOPPED:
        handleRunningStopped(impulse);
        break;
    default:
        // RESET_STATE, IDLE_COUNTDOWN, IDLE_RUN, IDLE_AND_CONFIRM take no impulse.
        break;
    }
}

// --- the messages

void ShowJumpingThread::keypadPenalty(double value)
{
    // The penalty belongs to the rider's start event and is stored there first, because the
    // results calculated below come from the events model. Without a start or a model nothing is
    // stored, yet the boards and the printer are still served.
    EventPtr start = getCurrentStartEvent();
    if (start && eventsModel) {
        EventsListModelEx::EventChange change;
        change.penalty = value;
        eventsModel->modifyEvent(start, change);
        if (serial)
            serial->serialOutEvent(true, true, start, '$', false);
    }
    if (program && program->isShowPenaltyOnDisplayboard && applicationPointer)
        applicationPointer->softwareTimer(KEYPAD_TIMER).counter() = KEYPAD_TIMER_COUNT;
    const int run = currentRun();
    const int mode = runningRace ? int(runningRace->displayMode()) : 0;
    const uint first = runningDisplayboard ? runningDisplayboard->stopPause.load() : 0;
    const uint second = runningDisplayboard ? runningDisplayboard->lapPause.load() : 0;
    const int bib = bibNumber;
    // Just these three statuses have a result to show again. In the others the keypad value is
    // stored and printed without any board command from here.
    switch (status) {
    case SJEnum::RUNNING_STOPPED:
        if (program && program->isShowPenaltyOnDisplayboard) {
            // The pauses are whole numbers and the division rounds down: 5 gives 2, and 0, also
            // used when there is no board, stays 0.
            sendCommand(BOARD_HALVED_RESULT, bib, run, ANY_CHANNEL, mode, first / 2, second / 2);
            sendCommand(BOARD_RESULT, bib, run, STOP_CHANNEL, mode, 0u, 0u);
        }
        break;
    case SJEnum::BARRAGE_PAUSE: {
        Result result;
        double total = 0;
        // No event is named here, so the calculation goes by bib and run. Its total replaces the
        // shared penalty field, which becomes 0 when there is no model or program.
        if (eventsModel && program)
            eventsModel->calcShowJumpingResult(uint(bib), uint(run), STOP_CHANNEL, EventPtr(), result, true, nullptr,
                                               &total, program->getAddPreviousRunsOfRun(run),
                                               program->getIsAddTimeCorrectionAtEndOfRun(run), status, false);
        penalty = total;
        if (program && program->isShowPenaltyOnDisplayboard)
            sendCommand(BOARD_HALVED_RESULT, bib, run, ANY_CHANNEL, mode, first / 2, second / 2);
        // Runs above FIRST_PHASE_LAST_RUN belong to the second phase. The subtraction leads back
        // to the matching first-phase run, so FIRST_PHASE_LAST_RUN + 1 gives 1.
        sendCommand(BOARD_RESULT, bib, run - FIRST_PHASE_LAST_RUN, ANY_CHANNEL, mode, first / 2, second / 2);
        break;
    }
    case SJEnum::HORSE_ARRIVED: {
        Result result;
        boost::optional<qint64> time;
        double total = 0;
        // The calculation may answer with another event or with none. currentEvent is replaced
        // only by a real one, and before the display and the ranking, which both take it as input.
        if (const EventPtr found = riderResult(currentEvent, result, false, &time, &total))
            currentEvent = found;
        showRiderResult(bib, run, STOP_CHANNEL, currentEvent, result, total, time);
        updateRank(result, currentEvent, true);
        sendCommand(BOARD_RESULT, bib, run, STOP_CHANNEL, mode, 0u, 0u);
        break;
    }
    default:
        break;
    }
    if (!printer || !runningRace)
        return;
    const bool points = runningRace->penaltyPointVisualizationMode() != Vek3Enum::PEN;
    printer->printText(1, 2, points ? text(" Points   ") : text(" Penalty  "));
    const boost::optional<qint64> ticks = qint64(Utils::secondsToTicks(value));
    const uint precision = runningRace->timePrecision();
    // An event with the swimming flag prints at the race's full precision. Otherwise the smaller
    // of the two precisions counts: with 3 for the race and 2 for penalties, 2 is used and 0x2002
    // is passed on.
    if (currentEvent && EventsListModelEx::hasSwimmingAutoFlag(currentEvent))
        printer->printTime(0, 2, precision | RUNNING_FORMAT, ticks, 0, 's', true, runningRace->isOnlySeconds());
    else
        printer->printTime(0, 2, std::min(precision, uint(Utils::getPenaltyPrecision())) | RUNNING_FORMAT, ticks, 0,
                           'p', true, true);
}

void ShowJumpingThread::forerunnerSwitched(const QueueMessage &message)
{
    // The handheld's bib (second value true) counts only while a rider is awaited.
    const int current = status;
    // The second value tells the two senders apart. A missing one reads as false and so counts as
    // the program's switch.
    const bool handheld = message.value2.toBool();
    if (handheld) {
        if (!message.value1.isValid()
            || (current != SJEnum::IDLE && current != SJEnum::WAITING && current != SJEnum::WAITING_NO_COUNTDOWN))
            return;
        bibNumber = message.value1.toInt();
        showBibNumber(int(bibNumber), true);
        if (runningRace)
            runningRace->saveValue(QStringLiteral("CurrentBibNumber"), QString::number(bibNumber.load()));
        // Posted to the worker's own queue instead of called, so the refresh runs as a message of
        // its own in a later turn and reaches applyState(true).
        Utils::postMessage(QUEUE, REFRESH_MESSAGE, QVariant(), QVariant());
        return;
    }
    // The program may change the bib only between riders. In any other status the switch is
    // dropped, so a rider being timed keeps the bib under which the events are stored.
    if (current != SJEnum::IDLE && current != SJEnum::RESET_STATE)
        return;
    if (!eventsModel || !runningRace || !program)
        return;
    // The program's switch names the bib (1 for the forerunner, the saved
    // one after it); without one the next to start follows.
    if (message.value1.isValid()) {
        bibNumber = message.value1.toInt();
    } else {
        // The search gets the present bib only in RESET_STATE. The type is spelled out because int
        // and boost::none have no common type for the conditional.
        const boost::optional<int> last =
            current == SJEnum::RESET_STATE ? boost::optional<int>(bibNumber.load()) : boost::none;
        bibNumber = int(eventsModel->nextStart(false, last, false, true, nullptr));
    }
    // bibNumber is atomic and could change between two reads. The local copy makes the run search,
    // the boards and the saved value speak of the same rider.
    const int bib = bibNumber;
    const uint run = eventsModel->getNextRun(uint(bib), runningRace->currentRun(), EventPtr(), STOP_CHANNEL);
    // Run 0 means that this bib has nothing left to ride. The race then keeps its current run and
    // the loaded settings.
    if (run == 0) {
        Utils::showInfoMessage(text("No race available!"), 3000, QStringLiteral("#d29730"));
        return;
    }
    // The run is set before its settings are loaded and the boards are told, since helpers such as
    // isTwoPhaseRun ask the race for the current run.
    runningRace->setCurrentRun(int(run));
    program->loadRunSettings(int(run));
    showBibNumber(bib, false);
    showRun(int(run), false);
    sendCommand(BOARD_BIB, bib, int(run), ANY_CHANNEL, int(runningRace->displayMode()));
    if (runningDisplayboard)
        runningDisplayboard->putCommand(1, BOARD_BIB, boost::optional<int>(bib), int(run), ANY_CHANNEL,
                                        int(runningRace->displayMode()));
    runningRace->saveValue(QStringLiteral("CurrentBibNumber"), QString::number(bib));
}

void ShowJumpingThread::eventAnnulled(int index)
{
    // Closes the gap an annulment leaves in the numbering. With laps on logical channels 1 to 4
    // and lap 2 annulled, lap 1 stays, 3 becomes 2 and 4 becomes 3.
    if (!eventsModel)
        return;
    EventPtr annulled;
    eventsModel->getEventAtIndex(index, annulled);
    if (!annulled || !(annulled->getFlag() & ANNULLED)) {
        // The row may have moved since the annulment was posted: the
        // rider's latest annulled lap or stop is the one meant.
        EventInfo latest;
        eventsModel->initSearch(latest, true);
        latest.bibNumber = quint32(bibNumber.load());
        latest.run = quint32(currentRun());
        latest.requiredFlags = ANNULLED;
        latest.anyFlags = LAP_BIT | STOP_BIT;
        annulled = eventsModel->findNext(latest, false);
        if (!annulled)
            return;
    }
    // Zero when the event is neither a lap nor a stop. The search then asks for no kind at all,
    // and the checks in the loop decide what may be renumbered.
    const qint64 kind = annulled->getFlag() & (LAP_BIT | STOP_BIT);
    EventInfo info;
    eventsModel->initSearch(info, false);
    info.bibNumber = quint32(annulled->getBibNumber());
    info.run = quint32(annulled->getRun());
    info.requiredFlags = kind;
    // Annulled events keep the number they had, so that a later annulment doesn't shift them as
    // well.
    info.excludedFlags = ANNULLED | SPEED;
    bool changed = false;
    // The serial line gets the event twice: with 'a' while it still has its old number, then with
    // '0' after the change. Sending both on the same side of modifyEvent would lose one of the two
    // numbers.
    const auto renumber = [&](EventPtr event, EventsListModelEx::EventChange change) {
        if (serial)
            serial->serialOutEvent(true, true, event, 'a', false);
        eventsModel->modifyEvent(event, change);
        if (serial)
            serial->serialOutEvent(true, true, event, '0', false);
        changed = true;
    };
    for (EventPtr found = eventsModel->findNext(info, false); found;) {
        if (found->getidEvent() != annulled->getidEvent()) {
            if (found->getFlag() & LAP_BIT) {
                // Only laps after the annulled one move down; an annulled
                // stop or start renumbers none of them.
                if ((annulled->getFlag() & LAP_BIT) && found->getLogicalChannel() > annulled->getLogicalChannel()) {
                    // The change names just the logical channel, one lower. Since only channels
                    // above the annulled one get here, no lap can drop below the annulled lap's
                    // number.
                    EventsListModelEx::EventChange change;
                    change.logicalChannel = found->getLogicalChannel() - 1;
                    renumber(found, change);
                }
            } else if (found->getAux() && annulled->getAux() && *found->getAux() > *annulled->getAux()) {
                // Other events count in their auxiliary value by the same rule: with 2 annulled, 3
                // becomes 2 and 1 stays. If either event has no such value, nothing is changed.
                EventsListModelEx::EventChange change;
                change.aux = *found->getAux() - 1;
                renumber(found, change);
            }
        }
        // The search goes on behind the event just seen, otherwise it would find the same one for
        // ever. The end is read afresh each time, and a missing next event finishes the walk.
        info.current = eventsModel->move(found, 1);
        info.stop = eventsModel->getLast();
        if (!info.current)
            break;
        found = eventsModel->findNext(info, false);
    }
    // The status is applied once after the whole walk, so results aren't worked out from
    // half-renumbered events. If no number changed, this is left out.
    if (changed)
        applyState(false);
}

void ShowJumpingThread::applyState(bool refresh)
{
    const int current = status;
    // Running time is switched on again only in statuses where a clock runs. The stopped and
    // waiting ones are left alone, so a halted time doesn't start to move on a refresh.
    switch (current) {
    case SJEnum::COUNTDOWN:
    case SJEnum::COUNTDOWN_2:
    case SJEnum::HORSE_RUNNING:
    case SJEnum::HORSE_RUNNING_1:
    case SJEnum::HORSE_RUNNING_2:
        startRunningTime();
        setRunningTimeFlags(true, true);
        break;
    default:
        break;
    }
    // A refresh acts like the Enter key, while a plain reapplication passes key 0, as the loop
    // does on each turn.
    operatorAction(refresh ? KEY_ENTER : 0, false, false);
}

// --- the impulse

ShowJumpingThread::Impulse ShowJumpingThread::classify(const EventPtr &event, int source)
{
    Impulse impulse;
    impulse.event = event;
    impulse.source = source;
    // Without a program, race or event only the event and the source are filled in, and the
    // handlers must manage with those.
    if (!program || !runningRace || !event)
        return impulse;
    const qint64 physical = event->getPhysicalChannel();
    const int run = currentRun();
    const bool twoPhases = isTwoPhaseRun();
    const bool barrage = program->concourseType == SJEnum::BARRAGE;
    const uint stop1 = program->typeOfStop1;
    const uint start2 = program->typeOfStart2;
    // Inputs 1 and 3 have no fixed meaning of their own; the race's channel mapping decides. It is
    // used only after the check for a race above.
    const auto logicalOf = [this](qint64 channel) { return runningRace->getPhysic2Logic(int(channel)); };
    const bool generated = physical == GENERATED_START || physical == GENERATED_STOP;

    switch (source) {
    case START_SOURCE:
        if (program->isNoWaitCountdown && status == SJEnum::WAITING) {
            // The same impulse starts the countdown now and the rider next.
            putBack(RawEventsListModel::START_BUFFER, event);
            // The handler of this pass must take the status out of WAITING. If it didn't, the same
            // impulse would come back here and be put back again.
            impulse.isCountdownImpulse = true;
        } else if (twoPhases) {
            // One line may serve both ends: when the first phase stops and the second starts on
            // it, both flags are set and the status handler chooses which applies.
            impulse.isPhase1End = stop1 == Vek3Enum::QSTART;
            impulse.isPhase2Start = start2 == Vek3Enum::QSTART;
        }
        break;
    case STOP_SOURCE:
        if (twoPhases) {
            impulse.isPhase1End = stop1 == Vek3Enum::QSTOP;
            impulse.isPhase2Start = start2 == Vek3Enum::QSTOP;
        }
        break;
    case LAP1_SOURCE:
    case LAP2_SOURCE: {
        // Three ways lead to an auxiliary impulse: a matching channel from the second lap source,
        // or a generated event whose phase uses the second start channel, in a barrage's second
        // phase or in a first phase. The last two accept either lap source. From LAP2_SOURCE,
        // channel 3 mapped to logical 2 qualifies; mapped to 1 it doesn't.
        const bool aux = (source == LAP2_SOURCE
                          && (isOneOf(physical, FIRST_RADIO_LAPS) || physical == 8 || physical == 4
                              || ((physical == 1 || physical == 3) && logicalOf(physical) == 2) || generated))
            || (barrage && start2 == SECOND_START_CHANNEL && generated && run > FIRST_PHASE_LAST_RUN)
            || (stop1 == SECOND_START_CHANNEL && generated && run <= FIRST_PHASE_LAST_RUN);
        if (aux) {
            impulse.isAuxImpulse = true;
            impulse.isPhase1End = stop1 == SECOND_START_CHANNEL;
            // A generated event from the second lap source has already been taken as auxiliary, so
            // a barrage whose second start is on 2 must be recognised here too.
            impulse.isPhase2Start =
                start2 == SECOND_START_CHANNEL || (barrage && start2 == 2 && physical == GENERATED_START);
        } else if (source == LAP2_SOURCE) {
            // Channel 178 in a barrage with the second start on 2 sets the flag. In any other
            // competition a second-lap impulse that isn't auxiliary keeps all flags as they were.
            if (barrage && (isOneOf(physical, SECOND_RADIO_LAPS) || generated))
                impulse.isPhase2Start = start2 == 2;
        } else if (isOneOf(physical, LAST_RADIO_LAPS) || physical == 6 || physical == 2
                   || ((physical == 1 || physical == 3) && logicalOf(physical) == 1)) {
            // Only the first lap source gets this far, so 190, 6, 2, or 1 and 3 mapped to logical
            // 1, start the countdown. Channel 3 mapped to 2 gets no meaning from this source.
            impulse.isCountdownImpulse = true;
        }
        break;
    }
    default:
        break;
    }
    return impulse;
}

// --- shared procedures

qint64 ShowJumpingThread::tableCFlags() const
{
    // Each phase has its own table and its own bit, so none, one or both may be set. The result is
    // meant to be OR-ed into an event's flags.
    qint64 flags = 0;
    if (program && program->tableFISE == TABLE_C)
        flags |= TABLE_C_PHASE1;
    if (program && program->tableFISE2 == TABLE_C)
        flags |= TABLE_C_PHASE2;
    return flags;
}

int ShowJumpingThread::currentRun() const
{
    // Run 0 stands for no race, so callers needn't test the pointer themselves.
    return runningRace ? int(runningRace->currentRun()) : 0;
}

bool ShowJumpingThread::isTwoPhaseRun() const
{
    return program && program->isTwoPhases(uint(currentRun()));
}

void ShowJumpingThread::lockLines()
{
    if (!program || !program->isBreakLineAfterEvent || !runningRace)
        return;
    // One write: the page offers the unlock as soon as it sees a line
    // locked, and a lock set line by line could relock a line after it.
    runningRace->setLinesLocked(true, {Vek3Enum::QSTART, Vek3Enum::QSTOP}, true);
}

void ShowJumpingThread::startRunningTime()
{
    if (!runningRace)
        return;
    // The cyclic handler is optional. Only the first flag is raised here; the second keeps its
    // value until setRunningTimeFlags writes both.
    if (cyclicHandler)
        cyclicHandler->enableRunningTimeCyclicEvent(runningRace->displayMode(), false);
    runningRace->runningTimeFlags[0] = true;
}

void ShowJumpingThread::setRunningTimeFlags(bool first, bool second)
{
    if (!runningRace)
        return;
    runningRace->runningTimeFlags[0] = first;
    runningRace->runningTimeFlags[1] = second;
}

void ShowJumpingThread::printTimeLine(const QString &label, const boost::optional<qint64> &ticks)
{
    if (!printer || !runningRace)
        return;
    printer->printText(1, 2, label);
    printer->printTime(0, 2, runningRace->timePrecision() | RUNNING_FORMAT, ticks, 0, 's', true,
                       runningRace->isOnlySeconds());
}

EventPtr ShowJumpingThread::storeAs(const EventPtr &event, int channel, qint64 flags, bool exact, bool newId)
{
    if (!event || !eventsModel)
        return EventPtr();
    // The channel is written to the given event even when a copy is stored. It has to come before
    // freshCopy, which takes the channel over.
    event->setLogicalChannel(channel);
    // A new id lets one impulse be stored twice, for instance as the end of one phase and the
    // start of the next, as two separate events.
    const EventPtr stored = newId ? freshCopy(event) : event;
    // With exact the flags are stored as given, otherwise the table bits are added. Callers should
    // go on with the returned event, which is null when there was nothing to store or no model.
    return eventsModel->storeEvent(bibNumber, stored, currentRun(), exact ? flags : (flags | tableCFlags()));
}

EventPtr ShowJumpingThread::freshCopy(const EventPtr &event)
{
    // Bib, run and flags are not copied, because storeAs hands them to storeEvent. Any field added
    // to the event must be added here too, or the copy loses it.
    EventPtr copy = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    copy->setLogicalChannel(event->getLogicalChannel());
    copy->setPhysicalChannel(event->getPhysicalChannel());
    copy->setTicks(event->getTicks());
    copy->setTicksAux(event->getTicksAux());
    copy->setAux(event->getAux());
    copy->setPenalty(event->getPenalty());
    copy->setTimeCorrection(event->getTimeCorrection());
    copy->setDeviceId(event->getDeviceId());
    return copy;
}

ShowJumpingThread::Answer ShowJumpingThread::askStartAcquired(const Impulse &impulse, bool countdownTitle)
{
    // Without an application no box can be shown. The key then stays 0 and the impulse is kept as
    // a skip. With one, the two pauses alone hold the worker for a second before the question
    // appears.
    Application *app = applicationPointer.data();
    int key = 0;
    if (app) {
        app->soundBeepMedium();
        ProgramPause::pause(BEEP_GAP_MS);
        if (SystemHw *hardware = app->systemHw())
            hardware->setSound(START_TONE_HZ, START_TONE_MS, true, true);
        ProgramPause::pause(BEEP_GAP_MS);
        app->soundBeepMedium();
        const QString title = countdownTitle ? text("Event START COUNTDOWN acquired\nDelete event?")
                                             : text("Event START acquired\nDelete event?");
        // The places of the labels belong to the keys tested below: Delete answers with KEY_F2 and
        // Manage with KEY_F3. Moving a label would swap the outcomes.
        key = app->messageBox().show(title, QString(), text("Delete"), text("Manage"), QString(), QString());
    }
    // Manage leaves the event untouched and posts no refresh, so the caller has to deal with it.
    // If a quit came while the box was open, the impulse falls through to the skip.
    if (key == KEY_F3 && !gate.isQuitRequested())
        return Answer::Manage;
    // The event doesn't pass through storeEvent, so bib, run and table flags are filled in by hand
    // for the printout.
    if (key == KEY_F2) {
        // Deleted on the operator's word: printed, never stored.
        impulse.event->setBibNumber(bibNumber);
        impulse.event->setRun(currentRun());
        impulse.event->setFlag(impulse.event->getFlag() | tableCFlags());
        if (printer)
            printer->printEvent(impulse.event, uint(PRINT_DELETED));
        Utils::postMessage(QUEUE, REFRESH_MESSAGE, QVariant(), QVariant());
        return Answer::Delete;
    }
    // No answer (Escape, the box closed, a quit): the impulse stays, as a skip.
    if (eventsModel)
        eventsModel->addSkip(impulse.event, currentRun(), tableCFlags());
    Utils::postMessage(QUEUE, REFRESH_MESSAGE, QVariant(), QVariant());
    return Answer::Keep;
}

EventPtr ShowJumpingThread::riderResult(const EventPtr &event, Result &result, bool mark,
                                        boost::optional<qint64> *time, double *total)
{
    // Bib, run and channel come from the event and not from the rider now on course. A null answer
    // means nothing was calculated, so the outputs hold what the caller put in them.
    if (!eventsModel || !program || !event)
        return EventPtr();
    const int run = int(event->getRun());
    return eventsModel->calcShowJumpingResult(uint(event->getBibNumber()), uint(run),
                                              uint(event->getLogicalChannel()), event, result, mark, time, total,
                                              program->getAddPreviousRunsOfRun(run),
                                              program->getIsAddTimeCorrectionAtEndOfRun(run), status, false);
}

void ShowJumpingThread::sendCommand(int code, const boost::optional<int> &bib, int run, int channel, int mode,
                                    const boost::optional<uint> &first, const boost::optional<uint> &second,
                                    int group, bool withBib)
{
    if (!runningDisplayboard)
        return;
    // An absent bib stays absent on its way to the board and isn't turned into 0.
    const RunningDisplayboard::OptionalUint number =
        bib ? RunningDisplayboard::OptionalUint(uint(*bib)) : boost::none;
    // The status is read when the command is queued, so a caller that wants the new status on the
    // board must set it first.
    runningDisplayboard->enqueueCommand(group, code, number, run, channel, mode, first, second, int(status),
                                        boost::none, boost::none, boost::none, boost::none, withBib);
}

void ShowJumpingThread::putBack(int buffer, const EventPtr &event)
{
    // The caller's pointer is const, so a local one is handed to the buffer. Both refer to the
    // same event, not to a copy.
    EventPtr back = event;
    RawEventsListModel::pushEventSafe(buffer, back);
}

ShowJumpingThread::EventPtr ShowJumpingThread::currentPhaseStart() const
{
    // The mutex is held until the returned pointer has been copied, so another thread that takes
    // it can't replace the start halfway. Run FIRST_PHASE_LAST_RUN itself still gives the first
    // phase's start, and the result may be null.
    QMutexLocker lock(&eventsMutex);
    return currentRun() > FIRST_PHASE_LAST_RUN ? phase2StartEvent : phase1StartEvent;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
