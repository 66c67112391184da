// The operator's keys of the stopwatch: bib and run entries, review, the
// next competitor or heat, the time mode, pause and continue, the lap that
// becomes the stop, the latest event deleted, and the corrections of an
// arrival time and of the start time. The keys come queued from the page
// and run between the loop's passes on the worker's thread.

#include "programs/simplestopwatch/simplestopwatchthread.h"

#include "app/application.h"
#include "app/inputbox.h"
#include "app/msgbox.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "entities/wenloexception.h"
#include "intake/journaledinput.h"
#include "intake/keyemitter.h"
#include "intake/raweventslistmodel.h"
#include "links/veknet.h"
#include "models/eventflagbits.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/resultslistmodel.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/simplestopwatch/simplestopwatchsteps.h"
#include "race/cyclichandlerex.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QMutexLocker>
#include <QTimer>
#include <QUuid>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace StopwatchSteps;
using namespace EventBits;

// Annulled, not started, not arrived, skipped and bit 0x400000.
constexpr qint64 COMMAND_EXCLUDED = 0x4081A0;
// These bounds go to the number entries as their upper limit. MAX_BIB also ends the scan for a
// free bib in enterRun and decides in nextCompetitorOrHeat whether a following bib is usable.
constexpr quint32 MAX_BIB = Vek3Enum::QMAX_ATHLETE_NUMBER;
constexpr quint32 MAX_RUN = Vek3Enum::QMAX_RUN_NUMBER;
constexpr quint32 MAX_LAP = Vek3Enum::QMAX_LAP_NUMBER;
// Escape ends an entry with its old value; F3 ends the preset time negated.
constexpr KeyMask ESCAPE_EXIT = 1;
// Bit 0 stands for Escape and bit 9 for F3, the same bit that F3 has in COMMAND_KEYS_END.
constexpr KeyMask ESCAPE_OR_F3_EXIT = 1 | (KeyMask(1) << 9);
// F1 to F5 end a number entry unread: the page's focus opens the entries, so
// a command key typed into an open one is that command's.
constexpr KeyMask COMMAND_KEYS_END =
    (KeyMask(1) << 7) | (KeyMask(1) << 8) | (KeyMask(1) << 9) | (KeyMask(1) << 16) | (KeyMask(1) << 17);
// The countdown's duration entry: its input format and option.
constexpr quint32 DURATION_ENTRY_FORMAT = 641;
constexpr int DURATION_ENTRY_MODE = 32;
constexpr uint CRONO_FORMAT = 0x4000;
// A second is 50000 ticks: 4320000000 / 86400 = 50000. Stored event times hold date and time of
// day in one number, so dividing by this constant splits off the day.
constexpr qint64 TICKS_PER_DAY = 4320000000LL;
// A mask whose blank is '0' drops every typed zero from the text the box
// hands back ("09:30:00" comes back as "9:3:"): the blank here is '_'.
const char *const TIME_MASK = "00:00:00.0000;_";
const char *const DATE_MASK = "00/00/0000;_";
// Unlike digits and Return, this key opens the bib entry in takeKey whatever the run's state is.
constexpr int SPECIAL_KEY = Vek3Enum::QKEY_SPECIAL;
// A key for an entry that is not waiting yet is tried again after this.
constexpr int KEY_RETRY_MS = 20;

// The numbers go in by replacement, in turn: a translation is never a
// printf format.
QString withNumbers(QString text, std::initializer_list<uint> numbers)
{
    // The search starts from the front each time, because the placeholder just filled is gone.
    // "n.%u run %u" with 12 and 3 becomes "n.12 run 3".
    for (const uint number : numbers) {
        const int at = text.indexOf(QLatin1String("%u"));
        // More numbers than placeholders is no error: the rest are dropped.
        if (at < 0)
            break;
        text.replace(at, 2, QString::number(number));
    }
    return text;
}

bool isDigit(int key)
{
    // Qt numbers Key_0 to Key_9 consecutively, so a range test is enough.
    return key >= Qt::Key_0 && key <= Qt::Key_9;
}

bool isCommandKey(Qt::Key key)
{
    return key >= Qt::Key_F1 && key <= Qt::Key_F5;
}

bool isCancel(Qt::Key key)
{
    // A box that ended without a key (0) counts as cancelled, so nothing is changed by it. F1 and
    // F2 are left as accepting answers.
    return key == Qt::Key_Escape || key == Qt::Key_F3 || key == Qt::Key_F5 || key == 0;
}

} // namespace

// A key takes one of three ways: refused by takesFocusKey, kept or handed over by holdsForEntry,
// or run at once by takeKey. The inner braces end the Action before the typed-ahead check, which
// may open an entry of its own.
void SimpleStopwatchThread::onKeyPressed(int key, int modifiers)
{
    if (!takesFocusKey(key) || holdsForEntry(key, modifiers, false))
        return;
    {
        const Action action(*this);
        takeKey(key, modifiers);
    }
    openBibEntryForTypedAhead(false);
}

// Returns true when the key is dealt with, either given to the open entry or queued in heldKeys,
// and false when the caller has to run it now. The countdown flag is stored with a queued key so
// that releaseHeldKeys later picks the right command handler.
bool SimpleStopwatchThread::holdsForEntry(int key, int modifiers, bool countdown)
{
    // Once one key is held, each new one goes behind it without looking at the entry. Otherwise a
    // late key could overtake an earlier one and the typed order would be lost.
    if (heldKeys.isEmpty()) {
        if (!keyControl.isBusy()) {
            // Mid-action the key waits for the action's end.
            if (actionDepth == 0)
                return false;
        } else if (keyControl.isWaitingForKey()) {
            giveToEntry(key, modifiers);
            return true;
        } else {
            // The entry is open but not waiting yet. The timer is started here for the first held
            // key; those that follow are drained by the same releaseHeldKeys call.
            QTimer::singleShot(KEY_RETRY_MS, this, [this] { releaseHeldKeys(); });
        }
    }
    heldKeys.append({key, modifiers, countdown});
    return true;
}

// Digits and other keys reach the entry by different roads. Without an application object a digit
// also goes to keyControl, by the else branch.
void SimpleStopwatchThread::giveToEntry(int key, int modifiers)
{
    // A digit is the field's text: typed again into the focused field. The
    // entry's wait takes the other keys.
    Application *app = application();
    if (isDigit(key) && app)
        app->keyEmitter().emitKey(Qt::Key(key));
    else
        QMetaObject::invokeMethod(&keyControl, "onKeyPressed", Qt::QueuedConnection, Q_ARG(int, key),
                                  Q_ARG(int, modifiers));
}

// Drains heldKeys in typing order. On each turn it looks again at what the worker is doing,
// because the key just released may have opened or closed an entry.
void SimpleStopwatchThread::releaseHeldKeys()
{
    // On quit the remaining keys stay in the list and are not run.
    while (!heldKeys.isEmpty() && !isQuit) {
        if (keyControl.isBusy()) {
            // An entry that is still opening would miss the key, so the whole queue stays as it is
            // and is tried again later.
            if (!keyControl.isWaitingForKey()) {
                QTimer::singleShot(KEY_RETRY_MS, this, [this] { releaseHeldKeys(); });
                return;
            }
            const HeldKey next = heldKeys.takeFirst();
            // The countdown flag does not matter here: an open entry takes the key the same way in
            // both modes.
            giveToEntry(next.key, next.modifiers);
            continue;
        }
        // The action's end releases them.
        if (actionDepth > 0)
            return;
        // The key leaves the list before it runs. Its command may open an entry that waits on this
        // thread while the timer below calls this method again, and that nested call must not find
        // the same key.
        const HeldKey next = heldKeys.takeFirst();
        // The keys after it belong to the entry it may open, which waits
        // on this thread.
        if (!heldKeys.isEmpty())
            QTimer::singleShot(KEY_RETRY_MS, this, [this] { releaseHeldKeys(); });
        {
            const Action action(*this);
            if (next.countdown)
                takeCountdownKey(next.key);
            else
                takeKey(next.key, next.modifiers);
        }
        // By now the key's Action has ended, as in onKeyPressed, so digits left over from typing
        // ahead can open the bib entry.
        openBibEntryForTypedAhead(next.countdown);
    }
}

// Opens the bib entry when digits are already waiting in the key emitter. It does so just when the
// run is reset, the page is in its default status, no entry is busy and no key is held, since a
// held key comes first.
void SimpleStopwatchThread::openBibEntryForTypedAhead(bool countdown)
{
    Application *app = application();
    if (!app || isQuit || keyControl.isBusy() || !heldKeys.isEmpty() || uiStatus != SSEnum::STATUS_DEFAULT
        || getStatus() != SSEnum::RESET_STATE || !app->keyEmitter().isContainingNumbers())
        return;
    // Key 0 is not a digit, so the entry pushes nothing more into the emitter and starts with the
    // digits already there.
    if (countdown)
        enterCountdownBibNumber(0);
    else
        enterBibNumber(0);
}

// Runs one command key according to the page status and the run's state. The entries call it again
// when F1 to F5 ends them, so it can run nested inside itself.
void SimpleStopwatchThread::takeKey(int key, int modifiers)
{
    RunningRace *open = race();
    if (!open || !open->eventsModel || !prg)
        return;
    const bool alt = modifiers & Qt::AltModifier;
    try {
        // In the default status these keys end here. A digit or Return opens the bib entry in
        // RESET_STATE and is dropped in the other states, so a stray digit cannot change the bib
        // of a run under way.
        if (uiStatus == SSEnum::STATUS_DEFAULT
            && (isDigit(key) || key == Qt::Key_Return || key == Qt::Key_Enter || key == SPECIAL_KEY)) {
            if (key == SPECIAL_KEY || getStatus() == SSEnum::RESET_STATE)
                enterBibNumber(key);
            return;
        }
        // A key pressed during review first closes the review and is then handled as usual. A
        // digit has already passed the test above, so it does nothing beyond closing it.
        if (uiStatus == SSEnum::STATUS_REVIEW) {
            setUiStatus(SSEnum::STATUS_DEFAULT);
            RawEventsListModel::isBufferedEvent(true, true);
        }
        const SSEnum::Status now = getStatus();
        const bool reset = now == SSEnum::RESET_STATE;
        switch (key) {
        case Qt::Key_F1:
            // In RESET_STATE F1 opens the review, as Alt+F1 does in the other states. Plain F1
            // outside reset goes on to the next competitor or heat.
            if (reset || alt)
                setUiStatus(SSEnum::STATUS_REVIEW);
            else
                nextCompetitorOrHeat();
            break;
        case Qt::Key_F2:
            // The order of the tests sets the meaning of F2: the time mode menu when reset,
            // printing with Alt, then pause. What is left is PAUSE_STATE, where F2 corrects the
            // arrival if the configuration is CRONO_IPPODROMI and the last event is a stop, and
            // otherwise continues.
            if (reset)
                timeModeMenu();
            else if (alt)
                printAllData(currentBibNumber, open->currentRun(), true, false);
            else if (now != SSEnum::PAUSE_STATE)
                pauseRun();
            else if (prg->configuration == SSEnum::CRONO_IPPODROMI && isStop(lastOf()))
                correctArrivalTime();
            else
                continueRun();
            break;
        case Qt::Key_F3:
            // F3 makes the next lap the stop at once only while the run is going and neither lap
            // limit is set. In each other case the operator types the lap.
            if (now == SSEnum::RUNNING_STATE && open->lapToBeStop() == 0 && prg->currentLapToBeStop == 0)
                setLastLap();
            else
                enterLapToBeStop();
            break;
        case Qt::Key_F4:
            // Outside RESET_STATE, Alt+F4 does nothing.
            if (reset)
                enterRun();
            else if (!alt)
                deleteLatestEvent();
            break;
        case Qt::Key_F5:
            // The start can be corrected only with Alt, outside RESET_STATE, and when the current
            // start has a time. correctStartTime checks the start again on its own copy.
            if (!reset && alt && currentOf() && currentOf()->getTicks())
                correctStartTime();
            break;
        default:
            break;
        }
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::SimpleStopwatchThread::onKeyPressed", __FILE__,
                                           __LINE__);
    }
}

// Copies the shared pointer under eventMutex, so the caller can go on using the event after the
// lock is released even if lastEvent is replaced meanwhile.
Entities::EntityPtr<Entities::Event> SimpleStopwatchThread::lastOf() const
{
    QMutexLocker lock(&eventMutex);
    return lastEvent;
}

Entities::EntityPtr<Entities::Event> SimpleStopwatchThread::currentOf() const
{
    QMutexLocker lock(&eventMutex);
    return currentEvent;
}

// Finds the first event of a bib and run that carries none of the COMMAND_EXCLUDED flags, or
// returns null. It uses race() and its events model unchecked; the key handlers have tested both
// before they get here.
Entities::EntityPtr<Entities::Event> SimpleStopwatchThread::firstEventOf(uint bib, uint run) const
{
    EventsListModelEx &events = *race()->eventsModel;
    EventInfo info;
    // initSearch comes before the fields are filled, here as in the other searches, so that it
    // prepares a fresh EventInfo and the filter set after it stays in force.
    events.initSearch(info, false);
    info.bibNumber = bib;
    info.run = run;
    info.excludedFlags = COMMAND_EXCLUDED;
    return events.findNext(info, false);
}

// Lets the operator type a bib, then picks the run that goes with it. The bib and run of the race
// stay untouched until the entry has ended well and a run was found.
void SimpleStopwatchThread::enterBibNumber(int key)
{
    RunningRace *open = race();
    Application *app = application();
    if (!app)
        return;
    // The digit that opened the entry is also its first character. It is pushed back here so that
    // typing 1 and 2 gives 12 and not 2.
    if (isDigit(key))
        app->keyEmitter().pushTimed(key);
    setUiStatus(SSEnum::STATUS_EDIT_BIB_NUMBER);
    Qt::Key ended = Qt::Key(0);
    bool altHeld = false;
    const uint old = currentBibNumber;
    const uint typed = keyControl
                           .getInt(bibNumberField.data(), true, true, quint32(old), 1u, MAX_BIB, ESCAPE_EXIT, &ended,
                                   &altHeld, KeyControl::MODE_KEEP_KEYS, boost::none, Qt::Key(0), nullptr, false,
                                   COMMAND_KEYS_END)
                           .value_or(old);
    // The number typed so far is dropped. The status returns to default before the command runs,
    // since that command may set a status of its own.
    if (isCommandKey(ended)) {
        setUiStatus(SSEnum::STATUS_DEFAULT);
        takeKey(ended, altHeld ? int(Qt::AltModifier) : 0);
        return;
    }
    // Confirming the bib already set changes nothing, not even the run.
    if (ended != Qt::Key_Escape && ended != Qt::Key_Menu && typed != old && !isQuit) {
        // With isHandleBibNumber, or with Alt held at the end of the entry, the bib joins the
        // current run. Otherwise the bib moves to its own next free run as getNextRun gives it.
        const bool keepRun = prg->isHandleBibNumber || altHeld;
        const uint run = keepRun ? open->currentRun() : open->eventsModel->getNextRun(typed, 1, EventPtr(), NO_CHANNEL);
        // Run 0 means that none is left. currentBibNumber has not been written yet, so it is
        // enough to show the old bib again.
        if (run == 0) {
            Utils::showInfoMessage(tr("No race available!"), NO_RUN_MS, QLatin1String(NO_RUN_COLOR));
            emit bibNumberChanged(QString::number(old));
            emit runChanged(QStringLiteral("0"));
            setUiStatus(SSEnum::STATUS_DEFAULT);
            return;
        }
        open->setCurrentRun(int(run));
        currentBibNumber = typed;
        emit bibNumberChanged(QString::number(typed));
        emit runChanged(QString::number(run));
        // A kept run may already hold events of the new bib, so the loop is asked to load them.
        if (keepRun)
            Utils::postMessage(PROGRAM_QUEUE, RELOAD);
    }
    setUiStatus(SSEnum::STATUS_DEFAULT);
    // Reached after Escape and an unchanged bib too; the value saved is then the one already set.
    open->saveValue(QStringLiteral("CurrentBibNumber"), QString::number(currentBibNumber.load()));
}

// Moves on to the next bib after a confirmation. In heats mode or with an active net it first
// looks whether that bib already has events in the current run, because another start may be there
// already.
void SimpleStopwatchThread::nextCompetitorOrHeat()
{
    RunningRace *open = race();
    Application *app = application();
    EventsListModelEx &events = *open->eventsModel;
    if (!app)
        return;
    const bool heats = prg->isHandleBibNumber;
    if (!app->messageBox().sure(heats ? tr("Set next heat") : tr("Set next number")))
        return;
    // Taken before the bib changes: the run is both printed for the old bib and searched for the
    // new one.
    const uint run = open->currentRun();
    // Must come before currentBibNumber is replaced below, or the wrong competitor would be
    // printed.
    if (prg->isPrintAllNetTimesAtStop)
        printAllData(currentBibNumber, run, true, false);
    const VekNet *net = open->net;
    const bool guarded = heats || (net && net->isActive());
    // Reads currentBibNumber at each call. The second call further down therefore goes on from the
    // bib just declined, not from the one the operator started with.
    const auto following = [&] {
        return events.nextStart(false, boost::optional<int>(int(currentBibNumber.load())), false, !guarded, nullptr);
    };
    // No run 0 is ever set: without a run left the bib stays and the
    // operator is told.
    const auto takeNextRun = [&]() -> bool {
        const uint next = events.getNextRun(currentBibNumber, 1, EventPtr(), NO_CHANNEL);
        if (next == 0) {
            Utils::showInfoMessage(tr("No race available!"), NO_RUN_MS, QLatin1String(NO_RUN_COLOR));
            return false;
        }
        open->setCurrentRun(int(next));
        return true;
    };
    const uint bib = following();
    currentBibNumber = bib;
    // A bib outside 1 to MAX_BIB cannot be searched for and takes the reset branch below, as does
    // the unguarded case.
    if (guarded && bib >= 1 && bib <= MAX_BIB) {
        const EventPtr found = firstEventOf(bib, run);
        {
            // The lock covers the assignment alone; the search above runs without it. latestEvent
            // becomes null when the bib has no event in this run.
            QMutexLocker lock(&eventMutex);
            latestEvent = found;
        }
        // No event yet: the bib keeps the current run and starts from a reset.
        if (!found) {
            setStatus(SSEnum::RESET_STATE);
            Utils::postMessage(PROGRAM_QUEUE, RESET);
        } else if (heats) {
            // In a heat a bib with events is taken without asking: its data is printed and its run
            // loaded.
            printAllData(bib, run, true, false);
            Utils::postMessage(PROGRAM_QUEUE, RELOAD);
        } else {
            const QString header = withNumbers(tr("ATTENTION: competitor n.%u run %u already started"), {bib, run});
            // Keys other than the ones handled here ask the same question again.
            for (;;) {
                const Qt::Key answer =
                    app->messageBox().show(header, QString(), tr("Continue"), tr("Quit"), QString(), QString(),
                                           Qt::Key_F3);
                // A worker told to quit asks nothing more.
                if (isQuit)
                    return;
                // Continue stays with the competitor already started and loads that run.
                if (answer == Qt::Key_F2) {
                    printAllData(bib, run, true, false);
                    Utils::postMessage(PROGRAM_QUEUE, RELOAD);
                    break;
                }
                // Quit skips this competitor: the following bib is taken together with its own
                // next run. If no run is left, the bib still moves on and the current run stays.
                if (answer == Qt::Key_F3 || answer == Qt::Key_Escape || answer == Qt::Key_F5) {
                    setStatus(SSEnum::RESET_STATE);
                    currentBibNumber = following();
                    takeNextRun();
                    Utils::postMessage(PROGRAM_QUEUE, RESET);
                    break;
                }
            }
        }
    } else {
        setStatus(SSEnum::RESET_STATE);
        takeNextRun();
        Utils::postMessage(PROGRAM_QUEUE, RESET);
    }
    open->saveValue(QStringLiteral("CurrentBibNumber"), QString::number(currentBibNumber.load()));
}

// Shows the base time without its sign. A stored -15000000 (five minutes at 50000 ticks a second)
// appears as five minutes.
void SimpleStopwatchThread::showBaseTime()
{
    RunningRace *open = race();
    const qint64 base = prg->baseTime;
    emit timeChanged(DateTime::displayTime(base < 0 ? -base : base, open->timePrecision() | SHOWN_TIME_FORMAT,
                                           open->isOnlySeconds()));
}

void SimpleStopwatchThread::saveFollowTimeOfDay()
{
    race()->saveValue(QStringLiteral("IsFollowTimeOfDay"), prg->isFollowTimeOfDay ? QStringLiteral("1")
                                                                                   : QStringLiteral("0"));
}

// Offers the ways a run gets its time base: a preset time, a typed start, or the time of day. Each
// choice that changes the base posts RESET, so the loop begins again with the new setting.
void SimpleStopwatchThread::timeModeMenu()
{
    RunningRace *open = race();
    Application *app = application();
    if (!app)
        return;
    setUiStatus(SSEnum::STATUS_EDIT_TIME_MODE);
    const Qt::Key answer = app->messageBox().show(
        tr("Please select the mode"), tr("Preset Time"), tr("Start Time"),
        prg->isFollowTimeOfDay ? tr("Unlock from T.of Day") : tr("Lock on T.of Day"), QString(), tr("Quit"),
        Qt::Key_F5);
    Qt::Key ended = Qt::Key(0);
    bool altHeld = false;
    switch (answer) {
    case Qt::Key_F1: {
        setUiStatus(SSEnum::STATUS_EDIT_TIME);
        const qint64 old = prg->baseTime;
        // The entry works on the absolute value and the sign comes from the key that ends it. With
        // -15000000 stored, 15000000 is shown; ending with F3 gives -15000000 again, while
        // confirming normally gives +15000000.
        const qint64 shown = old < 0 ? -old : old;
        showBaseTime();
        Utils::processEvents(50);
        qint64 value = keyControl.getTime(timeField.data(), true, true, shown, ESCAPE_OR_F3_EXIT, boost::none, &ended,
                                          &altHeld, 0);
        // The old value is put back with its sign, which the value shown in the entry had lost.
        if (ended == Qt::Key_Escape || ended == Qt::Key_Menu || isQuit) {
            value = old;
        } else {
            if (ended == Qt::Key_F3)
                value = -value;
            // A preset time and the time of day exclude each other, so the lock is released and
            // saved as released.
            prg->isFollowTimeOfDay = false;
            saveFollowTimeOfDay();
            Utils::postMessage(PROGRAM_QUEUE, RESET);
        }
        prg->baseTime = value;
        showBaseTime();
        open->saveValue(QStringLiteral("BaseTime"), QString::number(value));
        break;
    }
    case Qt::Key_F2: {
        // What is typed is a time of day. 09:30:00 is 34200 seconds or 1710000000 ticks, and the
        // date is added below to give the event its full time.
        const qint64 time = keyControl.getTime(timeField.data(), true, true, qint64(0), ESCAPE_EXIT, boost::none,
                                               &ended, &altHeld, 0);
        if (ended == Qt::Key_Escape || ended == Qt::Key_Menu || isQuit) {
            // The entry used the same field as the base time, so that is shown again.
            showBaseTime();
            break;
        }
        prg->isFollowTimeOfDay = false;
        saveFollowTimeOfDay();
        auto start = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
        start->setidRace(open->race());
        start->setTicks(boost::optional<qint64>(time + DateTime::getDate()));
        start->setLogicalChannel(Vek3Enum::QSTART);
        start->setPhysicalChannel(0);
        // Posted ahead of the start itself, so that the reset clears the old run and not the start
        // that follows.
        Utils::postMessage(PROGRAM_QUEUE, RESET);
        // Journaled first: a crash before the loop takes it keeps the start.
        pushJournaledInput(RawEventsListModel::START_BUFFER, start, Vek3Enum::QSTART, false);
        break;
    }
    case Qt::Key_F3:
        prg->isFollowTimeOfDay = !prg->isFollowTimeOfDay;
        saveFollowTimeOfDay();
        // A preset left over from before would otherwise shift the new time base.
        prg->baseTime = 0;
        Utils::postMessage(PROGRAM_QUEUE, RESET);
        break;
    case Qt::Key_F5:
        Utils::postMessage(PROGRAM_QUEUE, RELOAD);
        break;
    default:
        break;
    }
    setUiStatus(SSEnum::STATUS_DEFAULT);
}

// Halts the display, not the timing: the running time is cleared first, then the board and the
// page get the last result in its place. The events of the run are not touched.
void SimpleStopwatchThread::pauseRun()
{
    RunningRace *open = race();
    clearRunningTime();
    open->runningTimeFlags[1] = false;
    resetBoardPage(0);
    EventPtr latest;
    EventPtr last;
    {
        // Both pointers are read under one lock, so they belong to the same moment of the run.
        QMutexLocker lock(&eventMutex);
        latest = latestEvent;
        last = lastEvent;
    }
    const int mode = int(open->displayMode());
    // With no event yet, or just a start, there is no result to show and the board gets the bib
    // alone.
    if (!latest || latest->getLogicalChannel() == Vek3Enum::QSTART)
        putBoard(0, BIB_WITHOUT_TIME, NO_CHANNEL, mode);
    else
        putBoard(0, RESULT_SHOWN, latest->getLogicalChannel(), mode);
    // Without a last event the row stays empty and is shown as such.
    Result row;
    if (last)
        row = timesOf(*open->eventsModel, last);
    setStatus(SSEnum::PAUSE_STATE);
    showResult(row);
}

// Leaves the pause for the state that the latest event calls for: stopped if it is a stop,
// otherwise running. The state is not remembered from before the pause, so an event that came in
// or was deleted meanwhile counts.
void SimpleStopwatchThread::continueRun()
{
    RunningRace *open = race();
    EventPtr latest;
    {
        QMutexLocker lock(&eventMutex);
        latest = latestEvent;
    }
    const SSEnum::Status next = isStop(latest) ? SSEnum::STOPPED_STATE : SSEnum::RUNNING_STATE;
    setStatus(next);
    enableRunningTime();
    const int mode = int(open->displayMode());
    const RunningDisplayboard *board = open->displayboard.load();
    // A board that stops after the first arrival keeps its result on 0 once the run is stopped. In
    // the other cases, also with no board at all, the running time returns there.
    if (!(board && board->isStopAfterFirstArrival() && next == SSEnum::STOPPED_STATE)) {
        putBoard(0, RUNNING_TIME, NO_CHANNEL, mode);
        open->runningTimeFlags[1] = true;
    }
    putBoard(1, RUNNING_TIME, STOP_CHANNEL, mode);
}

// Asks for a time and returns true only when the text could be read. The pressed key is handed
// back even after a cancel, and F1 counts as accepted, so a caller with an F1 caption must look at
// the key.
bool SimpleStopwatchThread::askTime(const QString &header, const QString &shown, const QString &captionF1,
                                    qint64 *ticks, Qt::Key *key)
{
    Application *app = application();
    QString text = shown;
    const Qt::Key answer = app->inputBox().show(header, text, captionF1, tr("Ok"), tr("Cancel"), QString(), QString(),
                                                Qt::ImhDigitsOnly, 100, nullptr, QLatin1String(TIME_MASK));
    if (key)
        *key = answer;
    if (isCancel(answer))
        return false;
    if (!DateTime::stringToTimeWithPoint(text, ticks, false, ':', '.')) {
        // Never taken as midnight: the event stays as it was.
        Utils::showInfoMessage(tr("Invalid time: nothing changed"), NO_RUN_MS, QLatin1String(NO_RUN_COLOR));
        return false;
    }
    return true;
}

// Lets the operator retype the time of the last event as a time since the start. The store comes
// first; page, results, net, board and printer follow only when it succeeded.
void SimpleStopwatchThread::correctArrivalTime()
{
    RunningRace *open = race();
    EventsListModelEx &events = *open->eventsModel;
    EventPtr last = lastOf();
    const EventPtr start = currentOf();
    if (!last || !start || !start->getTicks())
        return;
    const Result before = timesOf(events, last);
    // A result without a run time opens an empty box.
    const QString shown = before.RunTime ? DateTime::displayTime(*before.RunTime, CRONO_FORMAT) : QString();
    qint64 typed = 0;
    if (!askTime(tr("Insert the time"), shown, QString(), &typed, nullptr))
        return;
    EventsListModelEx::EventChange change;
    // Events hold absolute times, so the start is added back. With a start at 1710000000 and one
    // minute typed (3000000), the event gets 1713000000.
    change.ticks = typed + *start->getTicks();
    change.setMask = KEYB_FLAG;
    // The store runs without eventMutex: the change road may call into the
    // GUI thread, which reads the run under that lock. Only this thread
    // writes the run's events.
    if (!events.modifyEvent(last, change))
        return;
    EventPtr latest;
    {
        QMutexLocker lock(&eventMutex);
        latest = latestEvent;
    }
    // The page follows the latest event, which may be another one than the event corrected here.
    // That one stands in if there is no latest.
    const Result row = timesOf(events, latest ? latest : last);
    showResult(row);
    if (open->resultsModel)
        open->resultsModel->update(row);
    sendEvent(last, '0');
    const RunningDisplayboard *board = open->displayboard.load();
    // The corrected result is held for half of the board's usual pauses, or 0 without a board.
    const boost::optional<uint> stopHold(board ? board->stopPause.load() / 2 : 0u);
    const boost::optional<uint> lapHold(board ? board->lapPause.load() / 2 : 0u);
    const qint64 channel = (latest ? latest : last)->getLogicalChannel();
    const int mode = int(open->displayMode());
    putBoard(0, RESULT_SHOWN, channel, mode, stopHold, lapHold);
    putBoard(0, RESULT_FOLLOW_UP, channel, mode, stopHold, lapHold);
    putBoard(0, RESULT_SECOND_FOLLOW_UP, channel, mode, stopHold, lapHold);
    printStored(last);
    // With isPrintAllNetTimesAtStop set, no split line is printed for the correction.
    if (!prg->isPrintAllNetTimesAtStop)
        printSplitLine(row, false);
}

// Makes the lap after the one last taken the stop: after a lap on channel 3 the value is 4, and
// with no lap yet it is 1.
void SimpleStopwatchThread::setLastLap()
{
    RunningRace *open = race();
    EventPtr lap;
    {
        QMutexLocker lock(&eventMutex);
        lap = lapEvent;
    }
    prg->currentLapToBeStop = lap ? int(lap->getLogicalChannel()) + 1 : 1;
    open->saveValue(QStringLiteral("CurrentLapToBeStop"), QString::number(prg->currentLapToBeStop.load()));
    emitLapNumber();
    emit uiStatusRefresh();
}

void SimpleStopwatchThread::enterLapToBeStop()
{
    RunningRace *open = race();
    setUiStatus(SSEnum::STATUS_EDIT_LAP);
    Qt::Key ended = Qt::Key(0);
    bool altHeld = false;
    const uint old = open->lapToBeStop();
    // The lower limit is 0 here, not 1 as for bib and run: 0 is the value that takeKey reads as no
    // lap set.
    const uint value = keyControl
                           .getInt(maxLapNumberField.data(), true, true, quint32(old), 0u, MAX_LAP, ESCAPE_EXIT,
                                   &ended, &altHeld, 0, boost::none, Qt::Key(0), nullptr, false, COMMAND_KEYS_END)
                           .value_or(old);
    setUiStatus(SSEnum::STATUS_DEFAULT);
    if (isQuit)
        return;
    // The number typed is dropped when a command key ended the entry.
    if (isCommandKey(ended)) {
        // F3 again closes the entry without a change.
        if (ended != Qt::Key_F3)
            takeKey(ended, altHeld ? int(Qt::AltModifier) : 0);
        return;
    }
    setLapToBeStop(int(value));
}

// Sets the run to be timed. With isHandleBibNumber it also looks for a free bib; otherwise the bib
// stays, and a run that already has events must be deleted, continued or left.
void SimpleStopwatchThread::enterRun()
{
    RunningRace *open = race();
    Application *app = application();
    EventsListModelEx &events = *open->eventsModel;
    if (!app)
        return;
    setUiStatus(SSEnum::STATUS_EDIT_RUN);
    Qt::Key ended = Qt::Key(0);
    bool altHeld = false;
    const uint old = open->currentRun();
    const uint run = keyControl
                         .getInt(runField.data(), true, true, quint32(old), 1u, MAX_RUN, ESCAPE_EXIT, &ended,
                                 &altHeld, 0, boost::none, Qt::Key(0), nullptr, false, COMMAND_KEYS_END)
                         .value_or(old);
    // Nothing has been changed up to here, so these ways out just close the entry. A command key
    // is then run as if pressed outside it.
    if (isQuit || ended == Qt::Key_Escape || ended == Qt::Key_Menu || isCommandKey(ended)) {
        setUiStatus(SSEnum::STATUS_DEFAULT);
        // F4 again closes the entry without a change.
        if (!isQuit && isCommandKey(ended) && ended != Qt::Key_F4)
            takeKey(ended, altHeld ? int(Qt::AltModifier) : 0);
        return;
    }
    const int mode = int(open->displayMode());
    if (prg->isHandleBibNumber) {
        // Takes the lowest bib without a start in this run: if 1 and 2 have started, it is 3. The
        // scan ends at MAX_BIB without testing that one.
        uint bib = 1;
        while (bib < MAX_BIB && events.existStart(int(bib), int(run)))
            ++bib;
        currentBibNumber = bib;
        open->setCurrentRun(int(run));
        emit bibNumberChanged(QString::number(bib));
        emit runChanged(QString::number(run));
        putBoard(0, BIB_WITHOUT_TIME, NO_CHANNEL, mode);
        putBoard(1, BIB_WITHOUT_TIME, NO_CHANNEL, mode);
        open->saveValue(QStringLiteral("CurrentBibNumber"), QString::number(bib));
        setUiStatus(SSEnum::STATUS_DEFAULT);
        return;
    }
    const uint bib = currentBibNumber;
    const EventPtr found = firstEventOf(bib, run);
    {
        QMutexLocker lock(&eventMutex);
        latestEvent = found;
    }
    // A run without events needs no question and no reset.
    if (!found) {
        open->setCurrentRun(int(run));
        emit runChanged(QString::number(run));
        setUiStatus(SSEnum::STATUS_DEFAULT);
        return;
    }
    const QString header = withNumbers(tr("ATTENTION: competitor n.%u run %u already present in memory"), {bib, run});
    for (;;) {
        const Qt::Key answer = app->messageBox().show(header, tr("Delete"), tr("Continue"), tr("Quit"), QString(),
                                                      QString(), Qt::Key_F3);
        // A worker told to quit asks nothing more.
        if (isQuit)
            break;
        // Delete annuls the events of this bib in this run, then starts the run afresh.
        if (answer == Qt::Key_F1) {
            open->setCurrentRun(int(run));
            annulRunOf(bib, run);
            setStatus(SSEnum::RESET_STATE);
            Utils::postMessage(PROGRAM_QUEUE, RESET);
            break;
        }
        // Continue prints what is there and loads it, so that timing goes on in that run.
        if (answer == Qt::Key_F2) {
            printAllData(bib, run, true, false);
            open->setCurrentRun(int(run));
            Utils::postMessage(PROGRAM_QUEUE, RELOAD);
            break;
        }
        // Quit leaves the current run as it was before the entry.
        if (answer == Qt::Key_F3 || answer == Qt::Key_Escape || answer == Qt::Key_F5) {
            setStatus(SSEnum::RESET_STATE);
            Utils::postMessage(PROGRAM_QUEUE, RESET);
            break;
        }
    }
    setUiStatus(SSEnum::STATUS_DEFAULT);
}

// Annuls the events of one bib in one run in two passes: the first collects them, the second flags
// them. The list is needed because annulled events are among those excluded by the filter and
// could not be found again afterwards.
void SimpleStopwatchThread::annulRunOf(uint bib, uint run)
{
    RunningRace *open = race();
    EventsListModelEx &events = *open->eventsModel;
    QList<EventPtr> annulled;
    EventInfo info;
    events.initSearch(info, false);
    info.bibNumber = bib;
    info.run = run;
    info.excludedFlags = COMMAND_EXCLUDED;
    for (EventPtr hit = events.findNext(info, false); hit; hit = events.findNext(info, false)) {
        annulled.append(hit);
        // The search goes on from the event after the hit; without this step findNext would return
        // the same one again. Null means the hit was the last in the list.
        info.current = events.move(hit, 1);
        if (!info.current)
            break;
    }
    // The first pass left the search at its end, so it is prepared anew with the same filter.
    events.initSearch(info, false);
    info.bibNumber = bib;
    info.run = run;
    info.excludedFlags = COMMAND_EXCLUDED;
    // One transaction: a refused write annuls none of them.
    if (!events.modifyFoundEvents(info, ANN_FLAG, 0, false))
        return;
    // Results and receivers hear of the deletion only after the store took it, one message for
    // each event.
    for (const EventPtr &event : qAsConst(annulled)) {
        if (open->resultsModel)
            open->resultsModel->removeByEvent(event);
        sendEvent(event, 'a');
    }
}

void SimpleStopwatchThread::deleteLatestEvent()
{
    RunningRace *open = race();
    EventsListModelEx &events = *open->eventsModel;
    EventPtr latest;
    {
        QMutexLocker lock(&eventMutex);
        latest = latestEvent;
    }
    // askAnnul both asks and annuls. When it returns false, the results and the board stay as they
    // are.
    if (!latest || !events.askAnnul(latest))
        return;
    if (open->resultsModel)
        open->resultsModel->removeByEvent(latest);
    // Without its start the run has nothing to count from, so the running time is removed and the
    // board goes back to the bib.
    if (latest->getLogicalChannel() == Vek3Enum::QSTART) {
        clearRunningTime();
        open->runningTimeFlags[1] = false;
        resetBoardPage(0);
        putBoard(0, BIB_WITHOUT_TIME, NO_CHANNEL, int(open->displayMode()));
    }
    Utils::postMessage(PROGRAM_QUEUE, RELOAD);
}

// Changes the time, and by F1 also the date, of the current start. Every result of the run is
// counted from it, which is why the loop is asked to reload at the end.
void SimpleStopwatchThread::correctStartTime()
{
    RunningRace *open = race();
    Application *app = application();
    EventsListModelEx &events = *open->eventsModel;
    const EventPtr start = currentOf();
    if (!app || !start || !start->getTicks())
        return;
    const qint64 old = *start->getTicks();
    qint64 time = 0;
    Qt::Key answer = Qt::Key(0);
    if (!askTime(tr("Insert start time"), DateTime::displayTime(DateTime::getOnlyTime(old), CRONO_FORMAT),
                 tr("Date"), &time, &answer))
        return;
    // The integer division drops the time of day. 14670000000 / 4320000000 gives 3, and 3 days are
    // 12960000000 ticks; the remaining 1710000000 was 09:30:00.
    qint64 date = (old / TICKS_PER_DAY) * TICKS_PER_DAY;
    // F1 in the time box keeps the time typed there and asks for the date as well. Cancelling the
    // second box gives up both.
    if (answer == Qt::Key_F1) {
        QString text = DateTime::displayDate(old);
        const Qt::Key dated = app->inputBox().show(tr("Insert start date"), text, QString(), tr("Ok"), tr("Cancel"),
                                                   QString(), QString(), Qt::ImhDigitsOnly, 100, nullptr,
                                                   QLatin1String(DATE_MASK));
        if (isCancel(dated))
            return;
        if (!DateTime::stringToDateWithPoint(text, &date, '/', nullptr)) {
            Utils::showInfoMessage(tr("Invalid date: nothing changed"), NO_RUN_MS, QLatin1String(NO_RUN_COLOR));
            return;
        }
    }
    CyclicHandlerEx *cyclic = app->cyclicHandler();
    // The running time is halted while its start changes, and only after the last question, so a
    // cancelled correction does not disturb it.
    if (cyclic)
        cyclic->stopRunningTime();
    EventsListModelEx::EventChange change;
    change.ticks = date + time;
    // Stored without eventMutex, as the arrival time is.
    EventPtr changed = start;
    const bool stored = events.modifyEvent(changed, change);
    // Comes before the test for failure, because the running time was stopped above and has to go
    // on when the store refuses the change too.
    enableRunningTime();
    if (!stored)
        return;
    sendEvent(changed, '0');
    const bool showStart = prg->isPrintStartTime && !isAnnulled(changed);
    // An empty text clears the start time on the page.
    emit startTimeChanged(showStart ? DateTime::displayCronoTime(*changed->getTicks()) : QString());
    printStored(changed, prg->isPrintStartTime || prg->configuration == SSEnum::AUTOMOBILISMO);
    Utils::postMessage(PROGRAM_QUEUE, RELOAD);
}

// --- the countdown's keys

void SimpleStopwatchThread::onKeyPressedCountdown(int key, int modifiers)
{
    // Takes the same road as onKeyPressed, with the countdown flag set so that a held key comes
    // back to takeCountdownKey. The modifiers matter just to an open entry; the countdown's
    // commands do not use them.
    if (!takesFocusKey(key) || holdsForEntry(key, modifiers, true))
        return;
    {
        const Action action(*this);
        takeCountdownKey(key);
    }
    openBibEntryForTypedAhead(true);
}

void SimpleStopwatchThread::takeCountdownKey(int key)
{
    RunningRace *open = race();
    Application *app = application();
    if (!open || !open->eventsModel || !app || isQuit)
        return;
    const SSEnum::Status now = getStatus();
    const bool idle = uiStatus == SSEnum::STATUS_DEFAULT;
    // As in takeKey, digits and Return are dropped outside RESET_STATE.
    if (idle && (isDigit(key) || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        if (now == SSEnum::RESET_STATE)
            enterCountdownBibNumber(key);
        return;
    }
    switch (key) {
    case Qt::Key_F1:
        if (now == SSEnum::RESET_STATE) {
            enterCountdownDuration();
        } else if (app->messageBox().sure(tr("Set new trial"))) {
            // A new trial takes the next number up without looking for a start, unlike
            // nextCompetitorOrHeat.
            const uint bib = currentBibNumber + 1;
            currentBibNumber = bib;
            open->setCurrentRun(int(open->eventsModel->getNextRun(bib, 1, EventPtr(), NO_CHANNEL)));
            Utils::postMessage(PROGRAM_QUEUE, RESET);
            open->saveValue(QStringLiteral("CurrentBibNumber"), QString::number(bib));
        }
        break;
    case Qt::Key_F2:
        prg->setIsSingleCountdown(!prg->isSingleCountdown);
        break;
    case Qt::Key_F3:
        // Only a finished countdown can have its latest event deleted. The row is removed if the
        // operator agreed, while the reload is posted either way.
        if (now == SSEnum::STOPPED_STATE) {
            EventPtr latest;
            {
                QMutexLocker lock(&eventMutex);
                latest = latestEvent;
            }
            if (latest && open->eventsModel->askAnnul(latest) && open->resultsModel)
                open->resultsModel->removeByEvent(latest);
            Utils::postMessage(PROGRAM_QUEUE, RELOAD);
        }
        break;
    default:
        break;
    }
}

// Differs from enterBibNumber in that the run is looked up each time: confirming the same bib
// moves it to its next run. The callers have already checked that the application exists.
void SimpleStopwatchThread::enterCountdownBibNumber(int key)
{
    RunningRace *open = race();
    Application *app = application();
    if (isDigit(key))
        app->keyEmitter().pushTimed(key);
    setUiStatus(SSEnum::STATUS_EDIT_BIB_NUMBER);
    Qt::Key ended = Qt::Key(0);
    bool altHeld = false;
    const uint old = currentBibNumber;
    const uint typed = keyControl
                           .getInt(bibNumberField.data(), true, true, quint32(old), 1u, MAX_BIB, ESCAPE_EXIT, &ended,
                                   &altHeld, KeyControl::MODE_KEEP_KEYS, boost::none, Qt::Key(0), nullptr, false,
                                   COMMAND_KEYS_END)
                           .value_or(old);
    // The page's focus opens the entry: a command typed meanwhile is a command.
    if (isCommandKey(ended)) {
        setUiStatus(SSEnum::STATUS_DEFAULT);
        takeCountdownKey(ended);
        return;
    }
    if (ended != Qt::Key_Escape && ended != Qt::Key_Menu && !isQuit) {
        const uint run = open->eventsModel->getNextRun(typed, 1, EventPtr(), NO_CHANNEL);
        if (run != 0) {
            open->setCurrentRun(int(run));
            currentBibNumber = typed;
            // Saved here and not at the end, so a refused or cancelled entry writes nothing.
            open->saveValue(QStringLiteral("CurrentBibNumber"), QString::number(typed));
            emit bibNumberChanged(QString::number(typed));
        } else {
            Utils::showInfoMessage(tr("No race available!"), NO_RUN_MS, QLatin1String(NO_RUN_COLOR));
            emit bibNumberChanged(QString::number(old));
        }
    }
    setUiStatus(SSEnum::STATUS_DEFAULT);
}

// A countdown's duration is kept as a negative base time, so the sign is turned on the way to the
// entry and back. One minute typed (3000000 ticks) is stored as -3000000.
void SimpleStopwatchThread::enterCountdownDuration()
{
    RunningRace *open = race();
    setUiStatus(SSEnum::STATUS_EDIT_TIME);
    const qint64 old = prg->baseTime;
    const uint format = open->timePrecision() | SHOWN_TIME_FORMAT;
    emit timeChanged(DateTime::displayTime(-old, format));
    Utils::processEvents(50);
    Qt::Key ended = Qt::Key(0);
    bool altHeld = false;
    const qint64 typed = keyControl.getTime(timeField.data(), true, true, -old, ESCAPE_EXIT,
                                            quint32(DURATION_ENTRY_FORMAT), &ended, &altHeld, DURATION_ENTRY_MODE);
    // A cancelled entry keeps the old duration and posts no RESET, so the loop is not disturbed.
    if (ended == Qt::Key_Escape || ended == Qt::Key_Menu || isQuit) {
        prg->baseTime = old;
    } else {
        prg->baseTime = -typed;
        Utils::postMessage(PROGRAM_QUEUE, RESET);
    }
    emit timeChanged(DateTime::displayTime(prg->baseTime, format));
    open->saveValue(QStringLiteral("BaseTime"), QString::number(prg->baseTime.load()));
    setUiStatus(SSEnum::STATUS_DEFAULT);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
