// The show-jumping operator's entries: the keys by entry state, the typed
// bib and run, the next rider picked in the list, and a time typed by hand,
// which reaches the loop through the raw-event buffers like a line impulse.

#include "programs/showjumping/showjumpingthread.h"

#include "app/application.h"
#include "app/inputbox.h"
#include "app/utils.h"
#include "entities/vek3enum.h"
#include "intake/keycontrol.h"
#include "intake/keyemitter.h"
#include "intake/raweventslistmodel.h"
#include "links/serial.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/result.h"
#include "printouts/printer.h"
#include "programs/showjumping/prgshowjumping.h"
#include "programs/showjumping/showjumpingcodes.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QUuid>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace ShowJumpingCodes;
using EventPtr = ShowJumpingThread::EventPtr;

constexpr int KEY_ESCAPE = 0x01000000;
// The Alt modifier's bit in Qt's modifier mask, tested on its own so that other modifiers held
// with it do not matter.
constexpr int ALT_BIT = 0x8000000;
constexpr quint32 LAST_BIB = 59999;
// Typed runs stop at 99 because larger numbers mean second phases: endPhase1 adds 99, so run 1
// becomes 100 there.
constexpr quint32 LAST_RUN = 99;
// Escape, and Menu counted as Escape.
constexpr KeyMask ENTRY_EXITS = KeyMask(1) | (KeyMask(1) << 33);
// The bib entry also ends on the page's command keys F1 to F5, which then act
// as they do without it: the entry the field's focus opens never holds them.
constexpr KeyMask COMMAND_EXITS = (KeyMask(7) << 7) | (KeyMask(3) << 16);
// A selected rider is skipped when he has such an event: annulled, speed
// or the model's own marks.
constexpr qint64 SELECTED_EXCLUDED = 0x408030;
constexpr int TIME_ENTRY_METHOD = 0x10000;
constexpr int TIME_ENTRY_LENGTH = 8;
constexpr int PHASE_BLINK_TIMER = 16;
constexpr int LAP_CHANNEL = 2;

bool isDigit(int key)
{
    // Qt's key codes for the digits equal their character codes, so a plain range check is enough.
    return key >= '0' && key <= '9';
}

} // namespace

// --- keys

void ShowJumpingThread::onKeyPressed(int key, int modifiers)
{
    const bool alt = (modifiers & ALT_BIT) != 0;
    // While a bib or run is being entered, the status falls to the default branch. A digit or
    // Enter that arrives here then cannot open a second entry; it goes to operatorAction like
    // other keys.
    switch (uiStatus) {
    case SJEnum::STATUS_DEFAULT:
        if (isDigit(key) || key == KEY_ENTER || key == KEY_RETURN)
            bibEntry(key);
        else
            operatorAction(key, false, alt);
        break;
    case SJEnum::STATUS_EDIT_PHASE_1:
        if (key == KEY_F3)
            leavePhase1Edit(alt);
        break;
    default:
        operatorAction(key, false, alt);
        break;
    }
}

// Ends the phase 1 edit. The race status comes back from savedStatus first, so the refresh message
// and operatorAction both follow the restored state.
void ShowJumpingThread::leavePhase1Edit(bool alt)
{
    if (savedStatus != status)
        status = savedStatus;
    uiStatus = SJEnum::STATUS_DEFAULT;
    emit uiStatusChanged(SJEnum::STATUS_DEFAULT);
    Utils::postMessage(QUEUE, REFRESH_MESSAGE, QVariant(), QVariant());
    // Key 0 stands for no key: F3 is used up by leaving the edit, and only the Alt state is passed
    // on.
    operatorAction(0, false, alt);
}

// Runs one bib entry from start to end. Control stays in getInt until the entry closes, so
// everything after that call deals with its outcome.
void ShowJumpingThread::bibEntry(int key)
{
    Application *app = applicationPointer.data();
    // The entry starts with the digit typed.
    if (app && isDigit(key))
        app->keyEmitter().pushTimed(key);
    // Set before getInt, so that a focus signal from the bib or run field finds a status other
    // than the default and returns without starting a nested entry.
    uiStatus = SJEnum::STATUS_EDIT_BIB_NUMBER;
    emit uiStatusChanged(SJEnum::STATUS_EDIT_BIB_NUMBER);
    Qt::Key ended = Qt::Key(0);
    bool alt = false;
    const boost::optional<quint32> entered =
        keyControl->getInt(bibNumberField, true, true, quint32(bibNumber.load()), 1u, LAST_BIB,
                           ENTRY_EXITS | COMMAND_EXITS, &ended, &alt, KeyControl::MODE_KEEP_KEYS);
    // Works as a range because the codes of F1 to F5 are consecutive, 0x01000030 to 0x01000034.
    const bool command = ended >= KEY_F1 && ended <= KEY_F5;
    // An entry that ended without a value keeps the rider, as Escape does; a
    // command key leaves the bib typed so far and acts.
    if (entered && !command && ended != KEY_ESCAPE && ended != Qt::Key_Menu && int(*entered) != bibNumber)
        checkCompetitorPresent(int(*entered), int(runningRace ? runningRace->currentRun() : 1), isAltPressed());
    // Shows bibNumber and not the typed value, so an entry that was given up does not stay on
    // display as if it were the rider.
    showBibNumber(bibNumber.load(), true);
    uiStatus = SJEnum::STATUS_DEFAULT;
    emit uiStatusChanged(SJEnum::STATUS_DEFAULT);
    // The default status is back by now, so the command acts as if pressed outside the entry. Once
    // quitting is requested, no command is started from here.
    if (command && !gate.isQuitRequested())
        operatorAction(ended, false, alt);
}

// --- the fields' focus

void ShowJumpingThread::onBibNumberCheckFocus()
{
    if (uiStatus != SJEnum::STATUS_DEFAULT)
        return;
    // In the default status onKeyPressed answers Return with bibEntry. As Return is no digit, the
    // entry opens on the current bib with nothing typed ahead.
    if (Application *app = applicationPointer.data())
        app->keyEmitter().emitKey(Qt::Key_Return, form.data());
}

void ShowJumpingThread::onRunCheckFocus()
{
    if (uiStatus != SJEnum::STATUS_DEFAULT || !runningRace)
        return;
    uiStatus = SJEnum::STATUS_EDIT_RUN;
    emit uiStatusChanged(SJEnum::STATUS_EDIT_RUN);
    const quint32 current = runningRace->currentRun();
    // Unlike the bib entry, this one does not add F1 to F5 to its exits, so it asks for neither
    // the ending key nor Alt and has no command to pass on.
    const boost::optional<quint32> entered = keyControl->getInt(
        runField, true, true, current, 1u, LAST_RUN, ENTRY_EXITS, nullptr, nullptr, KeyControl::MODE_KEEP_KEYS);
    // An entry without a value leaves the run as it is.
    if (entered) {
        checkCompetitorPresent(bibNumber, int(*entered), isAltPressed());
        if (runningRace->currentRun() != *entered) {
            if (rankingsModel)
                rankingsModel->redoRanking(false, false);
            Utils::postMessage(QUEUE, REFRESH_MESSAGE, QVariant(), QVariant());
        }
    }
    uiStatus = SJEnum::STATUS_DEFAULT;
    emit uiStatusChanged(SJEnum::STATUS_DEFAULT);
}

void ShowJumpingThread::onTimeCheckFocus()
{
}

void ShowJumpingThread::onNextItemSelected(int bib, int run, int logicalChannel)
{
    // The rider changes only in the three statuses tested here. In others, HORSE_RUNNING for
    // example, the selection is ignored and the bib being timed stays.
    const int current = status;
    if (current != SJEnum::IDLE && current != SJEnum::WAITING && current != SJEnum::WAITING_NO_COUNTDOWN)
        return;
    if (!eventsModel)
        return;
    // Remembered so that an entry still open gets the focus back at the end, whether or not the
    // rider was taken.
    const bool entering = keyControl->isBusy();
    EventInfo info;
    eventsModel->initSearch(info, false);
    info.bibNumber = quint32(bib);
    info.run = quint32(run);
    info.logicalChannel = quint32(logicalChannel);
    info.excludedFlags = SELECTED_EXCLUDED;
    // A match means the rider already has an event for this run and channel, and the bib stays as
    // it is. Only without one does he become the current rider.
    if (!eventsModel->findNext(info, false)) {
        bibNumber = bib;
        Utils::postMessage(QUEUE, REFRESH_MESSAGE, QVariant(), QVariant());
    }
    if (entering)
        emit keyControl->setActiveFocus();
}

// --- a time typed by hand

ShowJumpingThread::TimeRoute ShowJumpingThread::timeRoute(int status, int logicalChannel, int newStatus,
                                                          uint typeOfStop, uint typeOfStop1, uint typeOfStart2,
                                                          bool hasSource)
{
    // The route depends on the arguments alone. It names the channel and raw-event buffer for the
    // typed time, a status to take first, or a correction of the existing start. insertTime
    // carries it out.
    TimeRoute route;
    route.channel = logicalChannel;
    const bool start = logicalChannel == START_CHANNEL;
    const bool stop = logicalChannel == STOP_CHANNEL;
    if (!start && !stop)
        return route;
    // A stop ends where the race's stop line says: a channel of its own, or
    // the start line when it has none.
    const auto stopOn = [&route](uint type) {
        // With type 0 a typed stop becomes a channel 0 event in the start buffer, just as an
        // impulse from a shared start and stop line would.
        if (type != 0) {
            route.channel = STOP_CHANNEL;
            route.buffer = RawEventsListModel::STOP_BUFFER;
        } else {
            route.channel = START_CHANNEL;
            route.buffer = RawEventsListModel::START_BUFFER;
        }
    };
    // By the type of a line that may be the start line, the stop line or a lap line.
    const auto lineOf = [&route](uint type) {
        // A type of 1, for example, is neither 0 nor 65535 and gives channel 2 in the lap buffer.
        // takeNextEvent accepts channels 1 and 2 from there and stores others as skipped.
        if (type == 0) {
            route.channel = START_CHANNEL;
            route.buffer = RawEventsListModel::START_BUFFER;
        } else if (type == uint(STOP_CHANNEL)) {
            route.channel = STOP_CHANNEL;
            route.buffer = RawEventsListModel::STOP_BUFFER;
        } else {
            route.channel = LAP_CHANNEL;
            route.buffer = RawEventsListModel::LAP_BUFFER;
        }
    };
    // The route's status is filled in only for a real change, so insertTime can leave the status
    // alone when it is empty.
    const auto takeStatus = [&route, newStatus, status] {
        if (newStatus != status)
            route.status = newStatus;
    };
    switch (status) {
    case SJEnum::IDLE:
    case SJEnum::WAITING:
    case SJEnum::WAITING_NO_COUNTDOWN:
    case SJEnum::IDLE_COUNTDOWN:
    case SJEnum::IDLE_RUN:
    case SJEnum::BARRAGE_PAUSE:
    case SJEnum::COUNTDOWN:
    case SJEnum::COUNTDOWN_2:
        // No run is open to be ended in these statuses, so a typed stop gets no buffer.
        if (start)
            route.buffer = RawEventsListModel::START_BUFFER;
        break;
    case SJEnum::HORSE_RUNNING:
        takeStatus();
        if (start) {
            route.channel = START_CHANNEL;
            route.buffer = RawEventsListModel::START_BUFFER;
        } else {
            stopOn(typeOfStop);
        }
        break;
    case SJEnum::HORSE_RUNNING_1:
        takeStatus();
        if (start)
            route.buffer = RawEventsListModel::START_BUFFER;
        else
            lineOf(typeOfStop1);
        break;
    case SJEnum::HORSE_RUNNING_2:
        takeStatus();
        // In phase 2 the start may lie on the line that ended phase 1, so its type picks the
        // buffer; the stop follows the final stop line.
        if (start)
            lineOf(typeOfStart2);
        else
            stopOn(typeOfStop);
        break;
    case SJEnum::HORSE_ARRIVED:
        if (start) {
            // After the arrival a start is not queued as a new one. It can only correct the event
            // it was typed for, so without a source nothing is routed.
            route.correctStart = hasSource;
        } else {
            takeStatus();
            stopOn(typeOfStop);
        }
        break;
    default:
        // RESET_STATE, IDLE_AND_CONFIRM, RUNNING_STOPPED, COUNTDOWN_STOPPED.
        break;
    }
    return route;
}

void ShowJumpingThread::insertTime(int logicalChannel, int newStatus, EventPtr source)
{
    Application *app = applicationPointer.data();
    if (!app || !runningRace || !eventsModel || !program)
        return;
    EventPtr event = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    event->setLogicalChannel(logicalChannel);
    // Channel 0 lies outside the second radio bank, so takeNextEvent does not hold a typed start
    // back for the radio delay.
    event->setPhysicalChannel(0);
    runningRace->runningTimeFlags[0] = false;
    const boost::optional<qint64> sourceTicks = source ? source->getTicks() : boost::none;
    // The box yields only a time of day. The day comes from the source event when it has a time,
    // so correcting an event from an earlier day keeps its date.
    const qint64 date = sourceTicks ? DateTime::getOnlyDate(*sourceTicks) * DateTime::QH24 : DateTime::getDate();
    event->setTicks(sourceTicks ? *sourceTicks : DateTime::roundTimeLowPrecision(DateTime::getDateTime()));
    QString typed = DateTime::displayOptionalTime(event->getTicks(), 0, false, false, 0, false, nullptr);
    const Qt::Key key = app->inputBox().show(text("Insert the time"), typed, QString(), text("Ok"), text("Cancel"),
                                             QString(), QString(), TIME_ENTRY_METHOD, TIME_ENTRY_LENGTH, nullptr,
                                             QStringLiteral("00:00:00.0000;0"));
    // Zero means that no time was entered: it stays for the cancelling keys and is set again for
    // unreadable text. Midnight exactly, also zero, is therefore treated as no entry.
    qint64 timeOfDay = 0;
    // A box closed without an answer is no confirmation either; a text that
    // does not read is nothing typed.
    if (key != Qt::Key(0) && key != Qt::Key_F3 && key != Qt::Key_F5 && key != Qt::Key_Escape
        && !DateTime::stringToTimeWithPoint(typed, &timeOfDay, false, ':', '.'))
        timeOfDay = 0;
    if (timeOfDay == 0 || gate.isQuitRequested()) {
        runningRace->runningTimeFlags[0] = true;
        showTime(boost::none);
        return;
    }
    // A typed 00:01:00 adds 60 x 50000 = 3,000,000 ticks to the start of the day.
    const qint64 ticks = date + timeOfDay;
    event->setTicks(ticks);
    if (source) {
        // The replaced event is annulled before it goes to the serial line and the printer, so
        // both report it after the change.
        annulOnly(source);
        if (serial)
            serial->serialOutEvent(true, true, source, 'a', false);
        if (printer)
            printer->printEvent(source);
        idleTimer(PHASE_BLINK_TIMER);
    }
    // Uses the status as it is after the box has closed, which may differ from the one when it
    // opened.
    const TimeRoute route = timeRoute(status, logicalChannel, newStatus, program->typeOfStop, program->typeOfStop1,
                                      program->typeOfStart2, bool(source));
    if (route.correctStart) {
        correctStartAfterArrival(source, ticks);
    } else if (route.buffer >= 0) {
        // The status must change before the push: takeNextEvent does not read the stop buffer in
        // HORSE_ARRIVED, so a retyped stop would otherwise wait there.
        if (route.status)
            status = *route.status;
        // The routed channel replaces the requested one, for instance 0 for a stop on a shared
        // start line.
        event->setLogicalChannel(route.channel);
        RawEventsListModel::pushEventSafe(route.buffer, event);
    }
    showTime(boost::none);
}

// Changes the start in place and works the finished rider's result out again. The source must not
// be null; timeRoute asks for this correction only when there is one.
void ShowJumpingThread::correctStartAfterArrival(EventPtr source, qint64 ticks)
{
    EventsListModelEx::EventChange change;
    change.ticks = ticks;
    // insertTime has just annulled this same event. Masking out bit 32 makes it count again, now
    // with the new time: flags 33 become 1.
    change.keepMask = ~ANNULLED;
    eventsModel->modifyEvent(source, change);
    if (serial)
        serial->serialOutEvent(true, true, source, '0', false);
    if (printer)
        printer->printEvent(source);
    const int run = currentRun();
    Result result;
    boost::optional<qint64> time;
    double timePenalty = 0;
    const EventPtr stop = eventsModel->calcShowJumpingResult(
        uint(bibNumber.load()), uint(run), STOP_CHANNEL, EventPtr(), result, true, &time, &timePenalty,
        program->getAddPreviousRunsOfRun(run), program->getIsAddTimeCorrectionAtEndOfRun(run), status, false);
    // Without a stop event there is no result to show or rank, but the corrected start remains
    // stored.
    if (!stop)
        return;
    showRiderResult(bibNumber, run, STOP_CHANNEL, stop, result, timePenalty, time);
    updateRank(result, stop, false);
    if (serial)
        serial->serialOutEvent(true, true, stop, '@', false);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
