// The operator's work on the finish line outside a pending finish: a bib
// typed without a time (step 1), an existing finish looked at, annulled or
// declared did-not-finish, the arrows, the next-to selection and the focus
// requests of the stop fields.

#include "programs/singlestart/stopthread.h"

#include "app/application.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "devices/systemhw.h"
#include "entities/vek3enum.h"
#include "intake/keycontrol.h"
#include "intake/raweventslistmodel.h"
#include "intake/keyemitter.h"
#include "app/msgbox.h"
#include "models/eventslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/nexttoslistmodelex.h"
#include "models/result.h"
#include "printouts/printer.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/singlestart/stoplineconstants.h"
#include "race/datetime.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace StopLine;

namespace {

// Handles the operator's keys on the finish line. enterBib reads a bib and hands it, with the key
// that ended the entry, to actOnTypedBib, which runs again as long as an arrow or the run field
// yields a new key. Each key ends in a change to the events model, a question or a new step, and
// the step decides what the worker does next. The slots below either post to the stop queue, end a
// waiting entry or move the line to another athlete or group through showBib and showGroup.
constexpr KeyMask MENU_KEY = KeyMask(1) << 33;
constexpr KeyMask BIB_KEYS = KeyMask(0x13039F) | MENU_KEY;
constexpr KeyMask GROUP_BIB_KEYS = KeyMask(0x130387) | MENU_KEY;
constexpr KeyMask RUN_KEYS = KeyMask(0x130387);

const SingleStartWorker::LineStatuses STOP_LINE{SIEnum::STOP_EDIT_SUSPENDED, SIEnum::STOP_EDIT_ACTIVE,
                                                     SIEnum::STATUS_STOP_NUMBER_EDIT,
                                                     SIEnum::STATUS_STOP_NUMBER_NO_TIME_EDIT};

} // namespace

// Reads the run field and packs value, exit key and Alt state for the caller, who must look at
// quit before using the rest. The field takes no focus while fast edit or the menu is active.
StopThread::Entry StopThread::runEntry(const char *field, int preset, SIEnum::UiStatus status)
{
    setUiStatus(status);
    emit uiStatusChanged(status);
    const PrgSingleStart *prg = program();
    const bool focused = !(prg && (prg->isFastEditActive() || prg->isInMenu));
    Qt::Key key = Qt::Key(0);
    bool alt = false;
    const boost::optional<quint32> value = keyControl().getInt(findField(field), focused, true, quint32(preset), 1u,
                                                               quint32(MAX_RUN), RUN_KEYS, &key, &alt, 0);
    Entry entry;
    // An entry that yields no number keeps the preset, so leaving the field early does not change
    // the run.
    entry.value = int(value.value_or(uint(preset)));
    // Menu counts as Escape, so the callers have one key fewer to tell apart.
    entry.key = key == Qt::Key_Menu ? Qt::Key_Escape : key;
    entry.alt = alt;
    entry.quit = isQuitRequested();
    return entry;
}

// An entry in the list of expected athletes wins over the stored events. If bib 12 is expected in
// run 2, the answer is 2; nextStopRun is asked only when the bib is not in the list.
int StopThread::runOfTypedBib(int bib) const
{
    const RunningRace *open = race();
    if (NextTosListModelEx *nextTos = open ? open->nextToModel : nullptr) {
        for (const auto &entry : nextTos->getNextTos()) {
            if (entry && entry->getBibNumber() == bib)
                return int(entry->getRun());
        }
    }
    return nextStopRun(bib);
}

// --- step 1: a bib typed without a pending finish

void StopThread::enterBib()
{
    // Finishes waiting in the buffer go first (see the constructor).
    if (RawEventsListModel::hasEvents(STOP_BUFFER)) {
        setStep(5);
        return;
    }
    // Stops the running time before the field is read, so that it does not run on beside the bib
    // being typed.
    stopShownFinish();
    const RunningRace *open = race();
    const PrgSingleStart *prg = program();
    // With no bib on the line, a run left from an earlier athlete must not carry over to the one
    // about to be typed.
    if (stopNumber == 0 && open) {
        stopRun = int(open->currentRun());
        emitStopRun();
    }
    setUiStatus(SIEnum::STATUS_STOP_NUMBER_NO_TIME_EDIT);
    emit uiStatusChanged(SIEnum::STATUS_STOP_NUMBER_NO_TIME_EDIT);
    preReadKeyBuffer();
    if (stopGroupNumber != 0) {
        stopGroupNumber = 0;
        emit stopGroupLabelVisibleChanged(false);
    }
    const bool focused = !(prg && (prg->isFastEditActive() || prg->isInMenu));
    Qt::Key key = Qt::Key(0);
    bool alt = false;
    // Zero is allowed here, unlike for the run, because it stands for an empty field.
    const boost::optional<quint32> value = keyControl().getInt(
        findField("txtStopNumber"), focused, true, quint32(stopNumber), 0u, quint32(MAX_BIB),
        open && open->isGroupMode() ? GROUP_BIB_KEYS : BIB_KEYS, &key, &alt, KeyControl::MODE_KEEP_KEYS);
    Entry entry;
    entry.value = int(value.value_or(0));
    entry.key = key == Qt::Key_Menu ? Qt::Key_Escape : key;
    entry.alt = alt;
    entry.quit = isQuitRequested();
    // Leaves the step as it is; whoever asked for the quit determines what follows.
    if (entry.quit)
        return;
    // The run is worked out from the bib only when the race has no current run or the program
    // counts runs up at the stop. Otherwise the run on the line stays.
    if (!open || open->currentRun() == 0 || (prg && prg->getStopToIncreaseRun() != 0)) {
        stopRun = runOfTypedBib(entry.value);
        emitStopRun();
    }
    // Taken after the run has been worked out, so that only a change made inside the loop, by F5
    // or an arrow, counts as a different run.
    const int runBefore = stopRun;
    // The body is empty because actOnTypedBib rewrites entry itself before it returns true.
    while (actOnTypedBib(entry, runBefore)) {
    }
}

// One exit key of step 1; true when the loop goes on with entry's new key.
bool StopThread::actOnTypedBib(Entry &entry, int runBefore)
{
    const RunningRace *open = race();
    const PrgSingleStart *prg = program();
    EventsListModelEx *model = events();
    const int bib = entry.value;
    // The arrows step from an empty field too.
    if (bib == 0 && entry.key != Qt::Key_Up && entry.key != Qt::Key_Down) {
        // With bib 0 any key but the arrows ends up here, function keys included: the line and the
        // boards are cleared and nothing is looked up.
        stopNumber = 0;
        putBoard(CLEAR_COMMAND, 0, 0, NO_DISPLAY_MODE);
        setStep(5);
        return false;
    }
    // Looked up anew on each pass, since an arrow changes the bib and F5 the run between passes.
    EventPtr finish = findFinish(bib, stopRun, FINISH_MASK);
    Result result;
    switch (entry.key) {
    case Qt::Key_Escape:
        setStep(5);
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!finish) {
            // Confirming the bib and run already on the line sends nothing. A new bib, or the same
            // one with a run changed by F5, goes to the serial line, and to the boards without a
            // time unless it has started and is still running.
            if (bib != stopNumber || stopRun != runBefore) {
                stopNumber = bib;
                sendSetBibNumber(bib);
                const EventPtr start = findStartOf(bib, stopRun);
                if (!start || !model->isRunning(bib, stopRun))
                    putBoard(WITHOUT_TIME_COMMAND, bib, stopRun, displayMode());
            }
            // Remembers the operator's choice; the arrow slots clear it again in stepGroup and
            // showNextExpected.
            m_selectedBib = int(stopNumber);
            setStep(5);
            return false;
        }
        // The stored finish is put on the page first, so the operator sees which time the question
        // is about.
        calcTimes(finish, result);
        if (showStopTime(result))
            showPassageRank(result);
        else
            setShownEvent(finish, false);
        {
            // The line takes the typed bib only for the time of the question. With 12 on the line
            // and 7 typed, the serial line gets 7, and 12 again if the finish is not annulled.
            // After an annulment 7 stays and what belonged to its finish is purged.
            const int before = stopNumber;
            stopNumber = bib;
            sendSetBibNumber(bib);
            if (askFinishExists(finish)) {
                purge(bib, int(finish->getRun()), int(finish->getLogicalChannel()));
                sendSetBibNumber(bib);
            } else {
                stopNumber = before;
                sendSetBibNumber(before);
            }
        }
        setStep(5);
        return false;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        int stepped = bib;
        // Up counts down and Down counts up: from 12 they lead to 11 and 13. From an empty field
        // both lead to 1, and Down at MAX_BIB stays there.
        if (entry.key == Qt::Key_Up && bib > 1)
            --stepped;
        else if (stepped < MAX_BIB)
            ++stepped;
        emit stopNumberChanged(QString::number(stepped));
        if (const EventPtr found = findFinish(stepped, stopRun, FINISH_MASK)) {
            calcTimes(found, result);
            if (showStopTime(result))
                showPassageRank(result);
            else
                setShownEvent(found, false);
        }
        // The field is read again with the stepped bib as preset, and its key and value replace
        // those in entry. The next pass then treats them like a first entry.
        Qt::Key key = Qt::Key(0);
        bool alt = false;
        const bool focused = !(prg && (prg->isFastEditActive() || prg->isInMenu));
        const boost::optional<quint32> value =
            keyControl().getInt(findField("txtStopNumber"), focused, true, quint32(stepped), 0u, quint32(MAX_BIB),
                                BIB_KEYS, &key, &alt, 0);
        if (isQuitRequested())
            return false;
        entry.value = int(value.value_or(0));
        entry.key = key == Qt::Key_Menu ? Qt::Key_Escape : key;
        entry.alt = alt;
        // With a fixed current run and no counting up, the run stays while stepping; otherwise it
        // is derived from the stored events for the new bib.
        if (!(open && open->currentRun() != 0 && prg && prg->getStopToIncreaseRun() == 0)) {
            stopRun = nextStopRun(entry.value);
            emitStopRun();
        }
        return true;
    }
    case Qt::Key_F1:
        if (finish && entry.alt) {
            // Queued, so that the category is set in the thread the program object lives in and
            // not in this worker. Only plain numbers travel with the call.
            if (PrgSingleStart *owner = program())
                QMetaObject::invokeMethod(owner, "setManualCategory", Qt::QueuedConnection, Q_ARG(int, bib),
                                          Q_ARG(int, int(finish->getRun())));
        } else if (finish) {
            // Shows the event's status or own time beside the question. The purge follows only if
            // the operator agrees.
            setShownEvent(finish, false);
            if (model->askAnnul(finish))
                purge(bib, int(finish->getRun()), int(finish->getLogicalChannel()));
        } else {
            Utils::bibNumberNotFound(uint(bib));
        }
        setStep(5);
        return false;
    case Qt::Key_F2:
        // A did-not-start or did-not-finish has no time that could go to another bib, so it is
        // answered like a bib that was not found.
        if (!finish || (finish->getFlag() & (NP_FLAG | NA_FLAG))) {
            Utils::bibNumberNotFound(uint(bib));
            setStep(5);
            setPreviousStep(5);
            return false;
        }
        // Alt+F2 stores a second event with the same bib, run, channels, time and flags, and
        // leaves the first one and the step untouched.
        if (entry.alt) {
            model->storeBasic(QVariant(), bib, int(finish->getRun()), int(finish->getLogicalChannel()),
                              int(finish->getPhysicalChannel()), finish->getTicks(), finish->getFlag());
            return false;
        }
        substitute(bib, finish);
        return false;
    case Qt::Key_F3:
        declareTypedDNF(bib, finish, runBefore);
        return false;
    case Qt::Key_F4:
        if (prg && prg->isFastEditActive())
            return false;
        if (entry.alt) {
            if (finish)
                clearFinishFlags(finish);
            setStep(5);
            return false;
        }
        // A refused finish goes back to step 5 before the time can be edited.
        if (finish && refusesDeclaration(finish)) {
            setStep(5);
            return false;
        }
        if (finish)
            editFinishTime(finish, bib);
        else
            setStep(5);
        return false;
    case Qt::Key_F5: {
        if (prg && prg->isFastEditActive())
            return false;
        const Entry run = runEntry("txtStopRun", stopRun, SIEnum::STATUS_STOP_RUN_EDIT);
        if (run.quit)
            return false;
        stopRun = run.value;
        emitStopRun();
        // The key that ended the run field now acts on the bib. After bib 12, F5, run 2 and Enter,
        // the next pass looks for the finish of 12 in run 2. Escape goes on to the Escape case,
        // which sets step 5; another key ends the loop here.
        entry.key = run.key;
        return isConfirm(run.key) || run.key == Qt::Key_Escape;
    }
    default:
        return false;
    }
}

// F2: the finish of bib moves to the bib the operator gives.
void StopThread::substitute(int bib, EventPtr finish)
{
    const QSharedPointer<Application> application = applicationPointer;
    EventsListModelEx *model = events();
    // Set before anything can fail, so that each return below leaves the line in step 5.
    setStep(5);
    if (!application || !model)
        return;
    setShownEvent(finish, false);
    emit stopNumberChanged(QString::number(bib));
    const boost::optional<int> answer =
        askSubstitution(bib);
    // No answer, or the same bib again, changes nothing and prints nothing.
    if (!answer || *answer == bib)
        return;
    const int other = *answer;
    EventPtr taken = findFinish(other, stopRun, FINISH_MASK);
    // A declaration under the other bib gives way without a question and is annulled first, so
    // that the bib is free when the finish arrives. A real finish there is left to the operator in
    // the conflict box.
    if (taken && (taken->getFlag() & (NP_FLAG | NA_FLAG))) {
        model->annulEvent(taken, true);
        model->changeEvent(finish, other, stopRun, Vek3Enum::QSTOP, true, true);
    } else if (taken) {
        model->askBibNumberConflict(finish, taken);
    } else {
        model->changeEvent(finish, other, stopRun, Vek3Enum::QSTOP, true, true);
        stopNumber = bib;
    }
    // The ranking is redone before the times are calculated and printed, so the printouts follow
    // the change.
    redoRanking();
    Printer *printer = application->printer();
    Result result;
    // The old bib may still have a finish, for example after a conflict was settled in its favour;
    // that result is then printed as well.
    if (const EventPtr left = findFinish(bib, stopRun, REPRINT_MASK)) {
        calcTimes(left, result);
        if (printer)
            printer->printTimeResult(uint(bib), 1, result);
    }
    const EventPtr moved = findFinish(other, stopRun, REPRINT_MASK);
    if (!moved)
        return;
    showMovedOnBoard(other, moved);
    // Still holds the old bib's times if one was left; they must not mix with those of the other
    // bib.
    result = Result();
    calcTimes(moved, result);
    if (printer)
        printer->printTimeResult(uint(other), 1, result);
}

// "%s exists!": true when the operator annulled the finish.
bool StopThread::askFinishExists(const EventPtr &finish)
{
    const QSharedPointer<Application> application = applicationPointer;
    if (!application)
        return false;
    const QString title = tr("%1 exists!").arg(Utils::getLogicalChannelString(uint(finish->getLogicalChannel())));
    const Qt::Key answer =
        application->messageBox().show(title, tr("Display"), tr("Annul Event"), tr("Quit"), QString(), QString(),
                                       Qt::Key_F3);
    // F1 replays the finish and still returns false, just as quitting does, so the caller puts the
    // former bib back. True is returned only after the event has been annulled.
    if (answer == Qt::Key_F2 || answer == Qt::Key_F4) {
        EventPtr annulled = finish;
        events()->annulEvent(annulled, true);
        return true;
    }
    if (answer == Qt::Key_F1)
        replayFinish(finish);
    return false;
}

// The Display answer: the finish's board sequence again, unless the boards
// show another bib.
void StopThread::replayFinish(const EventPtr &finish)
{
    const RunningRace *open = race();
    RunningDisplayboard *board = open ? open->displayboard.load() : nullptr;
    if (!board || boardsShowOther(int(finish->getBibNumber())))
        return;
    // putFinishSequence expects its caller to hold this mutex, so that the sequence is queued in
    // one piece.
    QMutexLocker lock(&board->commandGroup(0).mutex);
    putFinishSequence(finish, displayMode(), true);
}

// A stored finish has to be given up by the operator first; if that is declined, nothing is stored
// and the step stays. The declaration carries the present time as its ticks, while its flags make
// showStatusText print DNF instead of that time.
void StopThread::declareTypedDNF(int bib, EventPtr finish, int runBefore)
{
    EventsListModelEx *model = events();
    if (finish && !model->askAnnulPrevious(finish))
        return;
    const EventPtr dnf = model->storeBasic(QVariant(), bib, stopRun, Vek3Enum::QSTOP, 0, DateTime::getDateTime(),
                                           DNF_FLAGS);
    purge(bib, stopRun, Vek3Enum::QSTOP);
    if (!dnf) {
        setStep(5);
        return;
    }
    // If the athlete typed is the one on the line, the line is finished with and step 4 follows.
    // If 7 is declared while 12 is on the line, 12 stays there and step 5 follows.
    if (bib == stopNumber && stopRun == runBefore) {
        putBoard(DNF_LINE_COMMAND, 0, 0, NO_DISPLAY_MODE);
        clearStop();
        setStep(4);
    } else {
        setStep(5);
    }
    serialOut(dnf, REASON_DNF);
    print(dnf, DNF_FORM, true);
}

// Alt+F4: every flag bit but the six highest goes, written through the
// events model; refused on a did-not-start or did-not-finish.
void StopThread::clearFinishFlags(EventPtr finish)
{
    // A declaration's flags stay: clearing them would make its time a finish.
    if (refusesDeclaration(finish))
        return;
    const qint64 flags = finish->getFlag();
    EventsListModelEx::EventChange change;
    change.flags = flags & KEPT_HIGH_BITS;
    // Serial line and printer get the finish only after the model has taken the change, so neither
    // reports flags that were not stored.
    if (!events()->modifyEvent(finish, change))
        return;
    serialOut(finish, REASON_FINISH);
    print(finish, FINISH_FORM, true);
}

// --- slots

void StopThread::declareDNF()
{
    // The key may come on any thread; the line's bib is its worker's, which
    // a refresh rewrites: the worker declares it at rest. The bib seen now
    // goes with it, so that a second press for the same athlete does not
    // reach the next one.
    Utils::postMessage(STOP_QUEUE, DECLARE_DNF, int(stopNumber));
}

// Runs in the worker, for the bib on the line at that moment. pressedOn is the bib seen when the
// key was pressed, and 0 means that none was known.
void StopThread::declareShownDNF(int pressedOn)
{
    const SIEnum::EditStatus status = editStatus();
    const int bib = stopNumber;
    const int run = stopRun;
    EventsListModelEx *model = events();
    // Goes ahead only while no entry is under way, which these two states stand for, and only with
    // a bib on the line.
    if ((status != SIEnum::STOP_EDIT_DISABLED && status != SIEnum::STOP_EDIT_ENABLED) || bib == 0 || !model)
        return;
    // If the key was pressed for 12 and the line has moved on to 15 meanwhile, the request is
    // dropped instead of declaring 15.
    if (pressedOn != 0 && pressedOn != bib)
        return;
    // An event already stored for this bib and run that matches the mask stops a second
    // declaration, and no question is asked.
    if (findFinish(bib, run, DNF_CHECK_MASK))
        return;
    const EventPtr dnf =
        model->storeBasic(QVariant(), bib, run, Vek3Enum::QSTOP, 0, DateTime::getDateTime(), DNF_FLAGS);
    if (!dnf)
        return;
    serialOut(dnf, REASON_DNF);
    print(dnf, DNF_FORM, true);
    putBoard(DNF_LINE_COMMAND, 0, 0, NO_DISPLAY_MODE);
    clearStop();
    // The next bib is looked for now, before an impulse already queued is
    // taken: a message for it would come behind that impulse.
    setStep(4);
}

// In group mode the arrows step through groups while a group is shown or the line is empty. Once a
// bib is on the line they step through athletes, as they do outside group mode.
void StopThread::onArrUp()
{
    const RunningRace *open = race();
    if (open && open->isGroupMode() && (stopGroupNumber != 0 || stopNumber == 0))
        stepGroup(false);
    else
        showNextExpected(false);
}

void StopThread::onArrDown()
{
    const RunningRace *open = race();
    if (open && open->isGroupMode() && (stopGroupNumber != 0 || stopNumber == 0))
        stepGroup(true);
    else
        showNextExpected(true);
}

// Groups whose start is stored and who all finished are passed over; at the
// end of the groups, such a group leaves the one shown as it is.
void StopThread::stepGroup(bool down)
{
    m_selectedBib = boost::none;
    const RunningRace *open = race();
    GroupsListModelEx *groups = open ? open->groupsModel : nullptr;
    EventsListModelEx *model = events();
    if (!groups || !model)
        return;
    const int run = stopRun;
    // A group counts as finished when its start is stored and nobody of it is still running. Group
    // 0 never does, so the empty line can always be reached.
    const auto finished = [&](uint group) {
        return group != 0 && model->existStart(int(group), run)
               && !model->isRunning(int(group), run, int(Vek3Enum::QSTART));
    };
    uint group = uint(int(stopGroupNumber));
    for (;;) {
        const uint next =
            down ? groups->previousGroupNumber(group, uint(run)) : groups->nextGroupNumber(group, uint(run));
        // An unchanged number means the end of the groups and has to end the loop, or a finished
        // last group would be asked for forever.
        const bool moved = next != group;
        group = next;
        if (!moved || !finished(group))
            break;
    }
    // The search stopped at a finished group, so the one shown stays. With 3 shown, 4 finished and
    // 5 open, Up leads to 5; if 4 is the last, it leads back to 3.
    if (finished(group))
        group = uint(int(stopGroupNumber));
    showGroup(int(group), run, true);
    stopNumber = 0;
}

// The athlete expected at the finish before (Up) or after (Down) the stop
// bib while one is on course; else the first expected.
void StopThread::showNextExpected(bool down)
{
    m_selectedBib = boost::none;
    const RunningRace *open = race();
    NextTosListModelEx *nextTos = open ? open->nextToModel : nullptr;
    if (!nextTos)
        return;
    bool started = false;
    {
        // The lock covers the reading alone. It must be released before showBib below, which goes
        // through setCurrentStart and takes the same mutex again.
        QMutexLocker lock(&startMutex);
        started = bool(m_currentStart);
    }
    // With a start on the line the search goes from the current stop bib in the direction of the
    // arrow; without one there is no place to go from, and the head of the list is taken.
    const auto entry = started ? nextTos->getNextTo(int(Vek3Enum::QSTOP), false, int(stopNumber), down)
                               : nextTos->getNextTo(int(Vek3Enum::QSTOP), false);
    if (entry)
        showBib(int(entry->getBibNumber()), int(entry->getRun()), entry->getLogicalChannel() != 0, true);
}

void StopThread::onNextItemSelected(int bibNumber, int run, int logicalChannel)
{
    if (logicalChannel != Vek3Enum::QSTOP)
        return;
    const bool waiting = keyControl().isBusy();
    // A selected bib that already has a finish is not taken over; only the focus goes back to the
    // waiting field.
    if (!findFinish(bibNumber, run, FINISH_MASK)) {
        // Run and bib are written before the refresh is posted, so the worker finds both when it
        // takes the message.
        stopRun = run;
        stopNumber = bibNumber;
        emit stopNumberChanged(QString::number(bibNumber));
        emitStopRun();
        if (waiting)
            keyControl().resetTimeout();
        Utils::postMessage(STOP_QUEUE, REFRESH);
    }
    if (waiting)
        emit keyControl().setActiveFocus();
}

void StopThread::skipEvent()
{
    // An entry that has just ended takes no skip: the step decides then.
    if (keyControl().isBusy() && keyControl().setQuit(Qt::Key_F15))
        return;
    // Only step 15 can be skipped; a call in another step has no effect.
    if (step() == 15)
        setStep(16);
}

void StopThread::onStopNumberCheckFocus()
{
    numberFieldFocused(SIEnum::STOP_EDIT_ENABLED, SIEnum::STOP_EDIT_ACTIVE, BIB_ENTRY);
}

void StopThread::activateEdit()
{
    if (program())
        program()->activateStopEdit();
}

void StopThread::onStopRunCheckFocus()
{
    // F5 is the key with which actOnTypedBib opens the run field, so a click there takes the same
    // way as the key.
    editFieldFocused(STOP_LINE, Qt::Key_F5);
}

void StopThread::onStopTimeCheckFocus()
{
    // Likewise F4, which leads to the time of the finish.
    editFieldFocused(STOP_LINE, Qt::Key_F4);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
