// What a start impulse becomes: its number and run, the store, the outputs,
// and the wait after it while the operator may still correct it.

#include "programs/singlestart/startthread.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "devices/sema.h"
#include "entities/vek3enum.h"
#include "intake/raweventslistmodel.h"
#include "models/eventfields.h"
#include "models/eventslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/result.h"
#include "printouts/printer.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/singlestart/startthreadconstants.h"
#include "programs/singlestart/stopthread.h"
#include "race/cyclichandlerex.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace StartLine;

namespace {

constexpr int RUNNING_TIME_COMMAND = 512;
constexpr int RUNNING_TIME_TASK = 0;

} // namespace

// Takes one impulse from START_BUFFER and ends in one of several ways: skipped, settled by the
// sema check, refused by the store, or stored. A stored start then leaves through the edit (step 3
// without a number, step 2 with one) or through a wait inside this same call. The early return
// below leaves number, run and step untouched.
void StartThread::acceptStartImpulse()
{
    EventsListModelEx *model = events();
    RunningRace *open = race();
    PrgSingleStart *prg = program();
    EventPtr impulse;
    if (!model || !open || !prg || !RawEventsListModel::getEventSafe(START_BUFFER, impulse) || !impulse)
        return;
    // A skipped impulse uses up neither the expected number nor the run, so the line goes on
    // waiting for the same start.
    if (prg->getIsInEdit() || prg->getAutoSkip() == SIEnum::SKIP_ALL) {
        // Confirmed by the store, once the skip is stored.
        model->addSkip(impulse, startRun, START_BIT_FLAG);
        return;
    }
    // An impulse that already carries WAS_LOCKED_FLAG does not lock the line again. The result is
    // kept because a refused store must undo only a lock made here.
    const bool locksLine = prg->getIsBreakLineAfterEvent() && !(impulse->getFlag() & WAS_LOCKED_FLAG);
    if (locksLine)
        open->setLineLocked(true, Vek3Enum::QSTART);
    impulse->setRun(startRun);
    // When the check claims the impulse it is confirmed here, since it never reaches the store. A
    // lock set above stays in place.
    Sema *sema = open->sema.load();
    if (sema && sema->checkStartEvent(impulse)) {
        setStep(5);
        model->confirmEvent(impulse);
        return;
    }
    // Saved before numberTheImpulse, which may change both values; undoRefusedInput needs the old
    // pair to put the line back.
    const int expectedNumber = startNumber;
    const int expectedRun = startRun;
    numberTheImpulse(impulse);
    m_storedStart = model->storeEvent(startNumber, impulse, startRun, START_BIT_FLAG);
    if (!m_storedStart) {
        // The line waits for its next impulse as before this one.
        if (undoRefusedInput(locksLine, Vek3Enum::QSTART, startNumber, expectedNumber, startRun, expectedRun))
            emitStartRun();
        return;
    }
    // The bib joins its group only once it started.
    addToCurrentGroup(startNumber, startRun);
    m_impulse = impulse;
    m_previousNumber = startNumber;
    const CyclicHandlerEx *cyclic = applicationPointer ? applicationPointer->cyclicHandler() : nullptr;
    // The running time already on show needs no look at the file.
    if (startNumber != 0 && !(cyclic && cyclic->cyclicEvent(RUNNING_TIME_TASK))
        && model->isRunning(startNumber, startRun, boost::none, m_storedStart))
        showRunningTime();
    emitStartNumber(startNumber);
    setShownStartEvent(m_storedStart);

    // The local copy is moved on together with the signal, so the branch below does not depend on
    // when editStatus() follows the request.
    SIEnum::EditStatus status = editStatus();
    if (status == SIEnum::START_EDIT_ENABLED) {
        emit editStatusChanged(SIEnum::START_EDIT_ACTIVE);
        status = SIEnum::START_EDIT_ACTIVE;
    }
    if (status == SIEnum::START_EDIT_ACTIVE) {
        // Without a number nothing is put out and the other lines are not told yet; step 3 comes
        // first.
        if (startNumber == 0) {
            setStep(3);
            return;
        }
        outputNewStart(m_storedStart);
        postToOtherLines();
        m_startEditTimeout = startEditTime();
        setStep(2);
        return;
    }
    // The line neither has nor was offered the edit, so the start waits here, in a loop that keeps
    // processing the thread's events.
    if (startNumber == 0)
        waitForNumber();
    else
        waitForEdit();
}

// Settles startNumber and startRun before the store. Number 0 means the start is stored without a
// number because the expected or delivered one has already started in this run. With a fixed run
// the run never changes; with free runs (currentRun() is 0) a repeated bib moves to a further run
// instead.
void StartThread::numberTheImpulse(const EventPtr &impulse)
{
    const RunningRace *open = race();
    const bool freeRuns = open->currentRun() == 0;
    const int bib = int(impulse->getBibNumber());
    // The impulse brings no bib, so the expected number stands unless it has a start already:
    // expecting 7 in run 1 with 7 already started there gives number 0.
    if (bib == 0) {
        if (findStart(startNumber, startRun, START_MASK))
            startNumber = 0;
        return;
    }
    // Another bib than expected brings its own run: expecting 7 and receiving 12 sets the number
    // to 12 and the run to nextRunOf(12).
    if (freeRuns && bib != startNumber) {
        startNumber = bib;
        startRun = nextRunOf(bib);
        emitStartRun();
        return;
    }
    startNumber = bib;
    const EventPtr started = findStart(bib, startRun, START_MASK);
    if (!started)
        return;
    // With a fixed run there is no other run to move to, so a second start of the same bib loses
    // its number.
    if (!freeRuns) {
        startNumber = 0;
    } else {
        startRun = int(events()->getNextRun(0, 1, started, Vek3Enum::QNO_LOGICAL_CHANNEL));
        emitStartRun();
    }
}

// Holds a start without a number in step 15 until the line gets the edit, the start is annulled or
// skipped, or the worker quits. There is no time limit, and nothing is printed or sent meanwhile.
void StartThread::waitForNumber()
{
    isAwaitingNumber = true;
    setStep(15);
    // Ends on quit as well: the start stays stored without number. The
    // operator may annul the start meanwhile, from another thread.
    const auto annulled = [&] { return (EventFields::flagsOf(*m_storedStart) & ANN_FLAG) != 0; };
    while (!isQuitRequested() && step() == 15 && editStatus() != SIEnum::START_EDIT_ENABLED
           && editStatus() != SIEnum::START_EDIT_ACTIVE && !annulled())
        Utils::processEvents(MESSAGE_SLICE_MS);
    isAwaitingNumber = false;
    if (isQuitRequested())
        return;
    // Must come before the edit is claimed: an annulled or skipped start goes to step 5 and not to
    // the number entry of step 3.
    if (endWaitOnChange())
        return;
    if (editStatus() == SIEnum::START_EDIT_ENABLED)
        emit editStatusChanged(SIEnum::START_EDIT_ACTIVE);
    setStep(3);
}

// Holds a numbered start for at most the start edit time. Its outputs go out first, so a later
// skip has to send its own. Without a timer the loop is passed over and the start is taken at
// once.
void StartThread::waitForEdit()
{
    outputNewStart(m_storedStart);
    const QSharedPointer<Application> application = applicationPointer;
    TimerSoftware *timer = application ? &application->softwareTimer(START_EDIT_TIMER) : nullptr;
    if (timer)
        timer->counter() = startEditTime();
    postToOtherLines();
    setStep(15);
    while (timer && !isQuitRequested() && timer->isRunning() && timer->counter() != 0) {
        // Another step than 15 means someone ended the wait, for example 16 for a skip;
        // endWaitOnChange sorts that out after the loop.
        if (step() != 15 || (m_storedStart->getFlag() & ANN_FLAG))
            break;
        Utils::processEvents(EDIT_SLICE_MS);
        // During fast edit an enabled line does not take the edit, and the wait simply runs on.
        if (editStatus() == SIEnum::START_EDIT_ENABLED && !(program() && program()->isFastEditActive())) {
            emit editStatusChanged(SIEnum::START_EDIT_ACTIVE);
            // The edit opened from this wait carries no timeout, unlike the one acceptStartImpulse
            // opens directly with startEditTime().
            m_startEditTimeout = boost::none;
            setStep(2);
            break;
        }
    }
    // Every way out of the loop passes here, quit included, so the timer does not run on after the
    // wait.
    if (timer)
        timer->stop();
    if (isQuitRequested() || step() == 2)
        return;
    // Only a wait that ran out undisturbed takes the start and goes to step 4; a step set
    // meanwhile by someone else is left alone.
    if (!endWaitOnChange() && step() == 15) {
        m_startTaken = m_storedStart;
        setStep(4);
    }
}

// True when the stored start was annulled or skipped during a wait, with step 5 already set. The
// annulment is looked at first, so a start that is both is not put out as skipped.
bool StartThread::endWaitOnChange()
{
    if (m_storedStart->getFlag() & ANN_FLAG) {
        setStep(5);
        return true;
    }
    if (step() == 16) {
        skipWaitingStart();
        setStep(5);
        return true;
    }
    return false;
}

void StartThread::skipWaitingStart()
{
    serialOut(m_storedStart, REASON_SKIPPED);
    print(m_storedStart, SKIPPED_FORM, true);
    events()->setSkipped(m_storedStart);
    refreshBoardForBib(int(m_storedStart->getBibNumber()), int(m_storedStart->getRun()), false);
}

void StartThread::outputNewStart(const EventPtr &start)
{
    serialOut(start, REASON_START);
    print(start, groupForm(START_FORM), false);
    const PrgSingleStart *prg = program();
    const QSharedPointer<Application> application = applicationPointer;
    Printer *printer = application ? application->printer() : nullptr;
    // The extra time row is printed only for a start with a radio speed, and not when all net
    // times are left to the stop.
    if (!start || !printer || !prg || prg->getIsPrintAllNetTimesAtStop() || !start->getRadioSpeed())
        return;
    Result row;
    events()->calcEventTimes(QVariant(), int(start->getBibNumber()), int(start->getRun()),
                             int(start->getLogicalChannel()), start, false, row, nullptr, boost::none, 0, false, true);
    printer->printTimeResult(0, 1, row);
}

// Puts the running time on the board only when the board's last request fits this start, so a
// start does not push out another competitor's display. Race and program were checked by
// acceptStartImpulse, which also calls this only for a number other than 0.
void StartThread::showRunningTime()
{
    const RunningRace *open = race();
    RunningDisplayboard *board = open->displayboard.load();
    const StopThread *stop = program()->stopThread;
    if (!board)
        return;
    const RunningDisplayboard::Shown current = board->requested.get();
    if (!current.bib)
        return;
    const int stopNumber = stop ? int(stop->stopNumber) : 0;
    const int stopRun = stop ? int(stop->stopRun) : 0;
    if (!open->isGroupMode()) {
        // A request for bib 12 in run 1 is met only by the start of 12 in run 1. A request for bib
        // 0 follows the stop line: its expected number and run must match the start, or it expects
        // no number and searches automatically. Without a stop line its number counts as 0.
        const bool shows = *current.bib != 0 ? *current.bib == startNumber && current.run == startRun
                                             : (stopNumber == startNumber && stopRun == startRun)
                                                   || (stopNumber == 0 && program()->getIsStopAutoSearch());
        if (shows)
            board->putCommand(0, RUNNING_TIME_COMMAND, int(startNumber), startRun, Vek3Enum::QNO_LOGICAL_CHANNEL,
                              displayMode());
        return;
    }
    GroupsListModelEx *groups = open->groupsModel;
    if (!groups)
        return;
    // In group mode the start number names a group, and group indexes count from 0: start number 3
    // is index 2.
    const int group = startNumber - 1;
    const auto belongs = [&](int bib, int run) {
        QVector<int> indexes;
        groups->findGroupsOfBib(uint(bib), uint(run), indexes);
        return indexes.contains(group);
    };
    const bool shows = *current.bib != 0 ? belongs(*current.bib, current.run) && current.run == startRun
                                         : belongs(stopNumber, stopRun) && stopRun == startRun;
    if (shows)
        board->putCommand(0, RUNNING_TIME_COMMAND, stopNumber, stopRun, Vek3Enum::QNO_LOGICAL_CHANNEL, displayMode());
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
