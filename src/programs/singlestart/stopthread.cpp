/*
 * Runs the finish side of a race as a small step machine. Messages of queue 2 change the selected
 * bib, run or group, or call for a step, and runStep carries that step out: 1 takes a bib entry, 2
 * accepts, 4 looks for the next expected athlete, 5 redraws the stop area. Step 4 ends in 5 and
 * step 5 ends in 0, so a search is followed by a redraw. The selection lives in stopNumber,
 * stopRun and stopGroupNumber, where 0 means no bib or no group. The start on show and its base
 * time are read under startMutex, which is released before anything is displayed.
 */
#include "programs/singlestart/stopthread.h"

#include "app/application.h"
#include "app/queuemessage.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "entities/vek3enum.h"
#include "intake/keycontrol.h"
#include "intake/raweventslistmodel.h"
#include "models/eventslistmodelex.h"
#include "models/nexttoslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/result.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/singlestart/setdata.h"
#include "programs/singlestart/startthread.h"
#include "programs/singlestart/stoplineconstants.h"
#include "race/cyclichandlerex.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QPointer>
#include <QTimer>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace StopLine;

namespace {

constexpr int RUNNING_LIST_BIBS = 6;

} // namespace

// The base gets the queue, input buffer, edit timer and status values that make the line a finish
// line. With a null program the display signals stay unconnected and no race is looked up, so the
// ranking and running-list links and the restore are left out too.
StopThread::StopThread(PrgSingleStart *program, QObject *form, QObject *parent)
    : PassageLine({"StopThread", STOP_QUEUE, STOP_BUFFER, STOP_BIT_FLAG, STOP_EDIT_TIMER, Qt::Key_Return, true,
                   SIEnum::STOP_EDIT_DISABLED, SIEnum::STOP_EDIT_ENABLED, SIEnum::STOP_EDIT_ACTIVE,
                   SIEnum::STATUS_STOP_SELECTED, SIEnum::STATUS_STOP_NUMBER_EDIT, SIEnum::STATUS_STOP_TIME_EDIT},
                  [this](const QString &text) { emit stopRankChanged(text); }, program, form, parent)
{
    connectFields({
        {"txtStopNumber", SLOT(onStopNumberCheckFocus())},
        {"txtStopTime", SLOT(onStopTimeCheckFocus())},
        {"txtStopRun", SLOT(onStopRunCheckFocus())},
    });
    if (program) {
        keep(connect(this, &StopThread::stopRunChanged, program, &PrgSingleStart::stopRunChanged));
        keep(connect(this, &StopThread::stopNumberChanged, program, &PrgSingleStart::stopNumberChanged));
        // Queued, so the emitter goes on at once and the program's slot runs later from its own
        // event loop. The other display signals here use the default connection type.
        keep(connect(this, &StopThread::stopTimeChanged, program, &PrgSingleStart::stopTimeChanged,
                     Qt::QueuedConnection));
        keep(connect(this, &StopThread::stopRankChanged, program, &PrgSingleStart::stopRankChanged));
        keep(connect(this, &StopThread::stopGroupLabelVisibleChanged, program,
                     &PrgSingleStart::stopGroupLabelVisibleChanged));
        keep(connect(this, &StopThread::noTotalVisibleChanged, program, &PrgSingleStart::noTotalVisibleChanged));
        keep(connect(this, &StopThread::runningListChanged, program, &PrgSingleStart::runningListChanged));
        keep(connect(this, &StopThread::forceFocusTxtStopNumber, program, &PrgSingleStart::forceFocusTxtStopNumber));
        keep(connect(this, &StopThread::forceFocusTxtStopRun, program, &PrgSingleStart::forceFocusTxtStopRun));
        keep(connect(this, &StopThread::forceFocusTxtStopTime, program, &PrgSingleStart::forceFocusTxtStopTime));
    }
    connectCommon();
    // On the GUI thread, where the key entry is, whichever thread announces
    // the input.
    if (const QSharedPointer<Application> application = applicationPointer) {
        // The connection's context is the application, so Qt does not end it together with this
        // worker. The QPointer turns a call that arrives after the worker is gone into a no-op.
        const QPointer<StopThread> self(this);
        keep(connect(application.data(), &Application::eventReceived, application.data(), [self] {
            if (self)
                self->endBibEntryForFinish();
        }));
    }
    const RunningRace *open = program ? race() : nullptr;
    // Queued, also from the worker's own thread: a reload inside a rank's
    // display asks no rank in the middle of it.
    if (RankingsListModelEx *rankings = open ? open->realTimeRankingModel : nullptr)
        keep(connect(
            rankings, &RankingsListModelEx::refreshAfterRank, this,
            [this, rankings] { m_rank.askAgain(rankings, displayMode()); }, Qt::QueuedConnection));
    if (NextTosListModelEx *nextTos = open ? open->nextToModel : nullptr) {
        const auto showRunning = [this, nextTos] { emit runningListChanged(nextTos->getBibText(RUNNING_LIST_BIBS)); };
        keep(connect(nextTos, &NextTosListModelEx::isNextToStopChanged, this, showRunning));
        keep(connect(nextTos, &NextTosListModelEx::itemsSwapped, this, showRunning));
        // Called once directly, because the two signals only report later changes and the list
        // would otherwise stay unfilled until the first one.
        showRunning();
    }
    // Comes after the connections, since restoreValues emits the group label's visibility and the
    // program must already be listening.
    if (open && open->isNewRace() == Vek3Enum::RECALLED_RACE)
        restoreValues();
}

// A finish input ends a bib entry that has no finish (as Escape), so the
// input is stored at once and not after the operator leaves the field. An
// entry about to open is looked at again a slice later.
void StopThread::endBibEntryForFinish()
{
    // Also ends the retries below: they stop once the entry step is left, the buffer holds no
    // finish input or a quit is requested.
    if (step() != 1 || !RawEventsListModel::hasEvents(STOP_BUFFER) || isQuitRequested())
        return;
    // Done only if a key entry is running and takes the Escape. Otherwise the check is repeated
    // after MESSAGE_SLICE_MS, 50 ms.
    if (keyControl().isBusy() && keyControl().setQuit(Qt::Key_Escape))
        return;
    const QSharedPointer<Application> application = applicationPointer;
    if (!application)
        return;
    const QPointer<StopThread> self(this);
    QTimer::singleShot(MESSAGE_SLICE_MS, application.data(), [self] {
        if (self)
            self->endBibEntryForFinish();
    });
}

// Brings the run in line with the start on show or, without one, with the race's current run, and
// then sends the selection to the display. The closing REFRESH goes through the queue, so the
// bib's start and finish are checked when that message is handled, not here.
void StopThread::reinit()
{
    const RunningRace *open = race();
    {
        QMutexLocker lock(&startMutex);
        if (m_currentStart)
            stopRun = int(m_currentStart->getRun());
        else if (open)
            stopRun = int(open->currentRun());
    }
    if (open && open->isGroupMode() && stopGroupNumber != 0 && stopNumber == 0) {
        showClearedBib(stopNumber);
        showGroup(stopGroupNumber, stopRun, false);
    } else {
        emitStopRun();
        emit stopNumberChanged(QString::number(stopNumber));
        emit stopGroupLabelVisibleChanged(false);
    }
    Utils::postMessage(STOP_QUEUE, REFRESH);
}

// The keys must stay the same as in restoreValues, which reads them back for a recalled race. A
// value never saved comes back as bib 0, group 0 and run 1.
void StopThread::saveCurrentValues()
{
    saveSetting("StopNumber", stopNumber);
    saveSetting("StopGroupNumber", stopGroupNumber);
    saveSetting("CurrentStopRun", stopRun);
}

void StopThread::restoreValues()
{
    stopNumber = loadSetting("StopNumber", 0);
    stopGroupNumber = loadSetting("StopGroupNumber", 0);
    stopRun = loadSetting("CurrentStopRun", 1);
    emit stopGroupLabelVisibleChanged(stopGroupNumber != 0);
}

// Puts the focus back on the field that the current status is editing. The variants without a time
// or event share the field of their normal status, and in other states the focus stays where it
// is.
void StopThread::refocus()
{
    switch (uiStatus()) {
    case SIEnum::STATUS_STOP_NUMBER_EDIT:
    case SIEnum::STATUS_STOP_NUMBER_NO_TIME_EDIT:
        emit forceFocusTxtStopNumber();
        break;
    case SIEnum::STATUS_STOP_TIME_EDIT:
    case SIEnum::STATUS_STOP_TIME_EDIT_NO_EVENT:
        emit forceFocusTxtStopTime();
        break;
    case SIEnum::STATUS_STOP_RUN_EDIT:
    case SIEnum::STATUS_STOP_RUN_NO_TIME_EDIT:
        emit forceFocusTxtStopRun();
        break;
    default:
        break;
    }
}

// --- the loop

void StopThread::startUp()
{
    const RunningRace *open = race();
    setStep(0);
    setPreviousStep(0);
    {
        QMutexLocker lock(&startMutex);
        // The start on show decides the run first. A current run of 0 is ignored, so a restored
        // stopRun survives when the race has no run yet.
        if (m_currentStart)
            stopRun = int(m_currentStart->getRun());
        else if (open && open->currentRun() != 0)
            stopRun = int(open->currentRun());
    }
    showBib(stopNumber, stopRun, false, true);
    // A selected bib that already has its finish is not waited for again: step 4 goes on to the
    // next athlete. With bib 0 findFinish returns nothing and the line rests in step 0.
    if (findFinish(stopNumber, stopRun, FINISH_MASK))
        setStep(4);
}

void StopThread::beforePass()
{
    // Confirmed only once its finish is stored: an input whose store failed
    // stays unconfirmed in the journal and comes back at the next opening.
    if (m_rawInput && events())
        events()->confirmEvent(m_rawInput);
    // Dropped whether or not it was confirmed, so a later pass cannot confirm the same input
    // again.
    m_rawInput.reset();
}

// Tells the operator why the finish was refused and has step 5 draw the selected bib again, so the
// line stays on it.
void StopThread::passFailed(const QString &what)
{
    refusal(tr("Finish not stored: %1").arg(what));
    setStep(5);
}

void StopThread::runStep(int step)
{
    switch (step) {
    case 1:
        enterBib();
        break;
    case 2:
        acceptStep();
        break;
    case 4:
        searchNext();
        break;
    case 5:
        refreshStop();
        break;
    default:
        setStep(0);
        break;
    }
}

// Any message, even one with an unknown code, first stops the edit timer and drops the pending key
// and the copied mark, so leftovers of an interrupted entry do not act on the new state.
void StopThread::handleMessage(const QueueMessage &message)
{
    const QSharedPointer<Application> application = applicationPointer;
    if (application)
        application->softwareTimer(STOP_EDIT_TIMER).stop();
    m_hasPendingKey = false;
    m_copiedForNext = false;
    RunningRace *open = race();
    switch (message.code) {
    case NEW_BIB:
        takeNewBib(message);
        break;
    case BIB_ENTRY:
        setStep(1);
        break;
    case REINIT: {
        bool started = false;
        {
            QMutexLocker lock(&startMutex);
            started = bool(m_currentStart);
        }
        // The line follows the race to another run only while no start is on show. For example,
        // with stopRun 1 and the race now in run 2, the bib is dropped, the run becomes 2 and step
        // 4 searches there. With a start on show, bib and run are kept.
        if (!started && open && open->currentRun() != 0 && int(open->currentRun()) != stopRun) {
            stopRun = int(open->currentRun());
            stopNumber = 0;
        }
        setStep(4);
        break;
    }
    case REFRESH:
        refreshSelected(false);
        break;
    case FINISH_CHANGED:
        takeChangedFinish(message);
        break;
    case IMPULSE:
        takeFinishInput();
        break;
    case DECLARE_DNF:
        declareShownDNF(message.value1.toInt());
        break;
    default:
        break;
    }
}

void StopThread::beforeQuitWake()
{
    const QSharedPointer<Application> application = applicationPointer;
    if (application)
        application->softwareTimer(STOP_EDIT_TIMER).stop();
}

// Selects the bib sent in the record, where bib 0 empties the selection. A record without a run
// means the run already selected. A message without a record or bib changes nothing but still
// refreshes.
void StopThread::takeNewBib(const QueueMessage &message)
{
    const SetDataPtr record = message.value1.value<SetDataPtr>();
    if (record && record->bibNumber) {
        const int bib = *record->bibNumber;
        if (bib == 0) {
            stopNumber = 0;
        } else {
            const int run = record->run ? *record->run : int(stopRun);
            // A bib that already has a finish in that run is refused without touching the
            // selection or the display. Despite its name, this mask leaves the speed bit out of
            // the excluded flags, so a finish carrying that bit counts as well.
            if (findFinish(bib, run, FINISH_MASK_WITH_SPEED))
                return;
            stopNumber = bib;
            if (record->run)
                stopRun = *record->run;
        }
    }
    refreshSelected(true);
}

// Shows a finish that was changed elsewhere. Only a finish of the selected bib and run is looked
// up; a change to another one just posts REFRESH, and a message without a record starts a new
// search.
void StopThread::takeChangedFinish(const QueueMessage &message)
{
    const SetDataPtr record = message.value1.value<SetDataPtr>();
    if (!record) {
        setStep(4);
        return;
    }
    const int bib = record->bibNumber.value_or(0);
    const int run = record->run.value_or(0);
    EventsListModelEx *model = events();
    EventPtr finish = model && bib == stopNumber && run == stopRun ? model->findStop(QVariant(), bib, run, EventPtr())
                                                                   : EventPtr();
    if (!finish) {
        Utils::postMessage(STOP_QUEUE, REFRESH);
        return;
    }
    stopShownFinish();
    m_hasPendingKey = false;
    // searchNext uses this once, to look for the next athlete after this bib.
    m_lastFinishedBib = bib;
    setStep(4);
    // A finish flagged NP or NA has no result to show: the bib is purged from the finish list, the
    // board gets the DNF line command and the stop area is cleared.
    if (finish->getFlag() & (NP_FLAG | NA_FLAG)) {
        purge(bib, run, Vek3Enum::QSTOP);
        putBoard(DNF_LINE_COMMAND, boost::none, 0, NO_DISPLAY_MODE);
        clearStop();
        return;
    }
    Result result;
    showFinish(finish, result, &m_lastShown);
}

// Refresh of the selected bib (code 5, and code 0 after its check).
void StopThread::refreshSelected(bool newBib)
{
    const int bib = stopNumber;
    const int run = stopRun;
    // A selected group has no single start or finish to check, so it is only redrawn.
    if (stopGroupNumber != 0) {
        setStep(5);
        return;
    }
    const EventPtr start = findStartOf(bib, run);
    const bool finished = bool(findFinish(bib, run, FINISH_MASK_WITH_SPEED));
    // Without a usable start, the area is cleared if an NP start or a finish exists. With neither,
    // only a newly chosen bib is put on show and a plain refresh leaves the display alone. With a
    // usable start, a plain refresh clears a finished bib.
    if (!start || (start->getFlag() & NP_FLAG)) {
        if (start || finished)
            clearStop();
        else if (newBib)
            showClearedBib(bib);
    } else if (!newBib && finished) {
        clearStop();
    }
    const PrgSingleStart *prg = program();
    if (prg && prg->getIsStopAutoSearch() && prg->getAutoSkip() != SIEnum::SKIP_SEMIAUTO)
        setStep(stopNumber == 0 ? 4 : 5);
    else
        setStep(5);
    const StartThread *startLine = prg ? prg->startThread : nullptr;
    // Replaces the step chosen above: if the start line holds the same bib and run, and the model
    // still names that bib as next at the finish, the search runs again.
    if (prg && prg->getIsStopAutoSearch() && startLine && startLine->startNumber == stopNumber
        && startLine->startRun == stopRun && stopNumber != 0) {
        NextTosListModelEx *nextTos = race() ? race()->nextToModel : nullptr;
        const auto expected = nextTos ? nextTos->getNextTo(int(Vek3Enum::QSTOP), false) : NextTosListModelEx::NextToPtr();
        if (expected && int(expected->getBibNumber()) == stopNumber)
            setStep(4);
    }
    followRunningTime();
}

// Redraws the bib when its start or base time has changed while the running time is on. If both
// equal what is already on show, it returns early, which spares the display needless redraws.
void StopThread::followRunningTime()
{
    const QSharedPointer<Application> application = applicationPointer;
    const CyclicHandlerEx *cyclic = application ? application->cyclicHandler() : nullptr;
    const RunningRace *open = race();
    EventsListModelEx *model = events();
    if (!cyclic || !cyclic->cyclicEvent(RUNNING_TIME_TASK) || !open || open->isGroupMode() || !model)
        return;
    boost::optional<qint64> base;
    const EventPtr start = model->findStartAndBaseTime(stopNumber, stopRun, EventPtr(), &base, false, false, nullptr,
                                                       boost::none);
    {
        QMutexLocker lock(&startMutex);
        if (start == m_currentStart && base == m_baseTime)
            return;
    }
    showBib(stopNumber, stopRun, false, false);
}

// Step 4: the next athlete expected at the finish.
void StopThread::searchNext()
{
    const PrgSingleStart *prg = program();
    const RunningRace *open = race();
    NextTosListModelEx *nextTos = open ? open->nextToModel : nullptr;
    const StartThread *startLine = prg ? prg->startThread : nullptr;
    const int startBib = startLine ? int(startLine->startNumber) : 0;
    if (prg && prg->getIsStopAutoSearch() && prg->getAutoSkip() != SIEnum::SKIP_SEMIAUTO) {
        // Taken and emptied together, so the last finished bib steers one search only.
        const boost::optional<int> after = m_lastFinishedBib;
        m_lastFinishedBib = boost::none;
        NextTosListModelEx::NextToPtr found;
        if (nextTos) {
            found = nextTos->getNextTo(int(Vek3Enum::QSTOP), false, after,
                                       boost::optional<bool>(stopNumber == 0 || stopNumber != startBib));
            // If nothing follows the last finished bib, the search is repeated without it and with
            // the last argument reversed. With stop and start line both on bib 12 that argument is
            // false first and true now; with no bib selected it is true first and false now.
            if (!found && after)
                found = nextTos->getNextTo(int(Vek3Enum::QSTOP), false, boost::none,
                                           boost::optional<bool>(stopNumber != 0 && stopNumber == startBib));
        }
        if (found) {
            stopNumber = int(found->getBibNumber());
            stopRun = int(found->getRun());
            // An earlier selection is kept only if the search arrived at that very bib.
            if (!m_selectedBib || *m_selectedBib != stopNumber)
                m_selectedBib = boost::none;
        } else if (findFinish(stopNumber, stopRun, FINISH_MASK_WITH_SPEED)) {
            clearStop();
        } else if (stopNumber != 0 || !boardsShowFinishOf(stopRun)) {
            // With no bib of its own the line has nothing to take off the
            // boards but another run's: a recheck of the line at rest must
            // not blank the run's last finish.
            putBoard(CLEAR_COMMAND, 0, 0, NO_DISPLAY_MODE);
        }
    } else if (open && open->isGroupMode() && stopGroupNumber != 0 && stopNumber == 0) {
        // The group stays on show.
    } else if (stopNumber != 0) {
        // Without automatic search the operator's bib stays until it has a finish; only then is
        // the line cleared.
        if (findFinish(stopNumber, stopRun, FINISH_MASK_WITH_SPEED))
            clearStop();
        else
            showClearedBib(stopNumber);
    } else if (open && open->currentRun() != 0) {
        clearStop();
    } else {
        clearStop();
        const auto first = nextTos ? nextTos->getNextTo(int(Vek3Enum::QSTOP), false) : NextTosListModelEx::NextToPtr();
        // The race has no current run here, so the first athlete expected at the finish supplies
        // it. If there is none, or its run is 0, the line takes run 1.
        stopRun = first && first->getRun() != 0 ? int(first->getRun()) : 1;
    }
    setStep(5);
}

// Step 5: the stop area shows the current bib again. An input that waits
// and is stored for the bib by the very next pass shows it with its finish:
// at a mass finish the bib's own finish and start were looked up for a
// display that lasted a few hundred µs. A radio input may be held back
// instead, so the bib is shown in full then.
void StopThread::refreshStop()
{
    const RunningRace *open = race();
    const PrgSingleStart *prg = program();
    const int autoSkip = prg ? prg->getAutoSkip() : SIEnum::NO_AUTOSKIP;
    // True if a waiting input would be stored for the selection: not with SKIP_AUTO or SKIP_ALL,
    // not while an edit is open, and not with SKIP_SEMIAUTO while no bib is selected.
    const bool wouldStore = autoSkip != SIEnum::SKIP_AUTO && autoSkip != SIEnum::SKIP_ALL
                            && !(prg && prg->getIsInEdit()) && !(autoSkip == SIEnum::SKIP_SEMIAUTO && stopNumber == 0);
    const bool inputWaits = RawEventsListModel::hasEvents(STOP_BUFFER) && wouldStore;
    if (open && open->isGroupMode() && stopGroupNumber != 0 && stopNumber == 0)
        showGroup(stopGroupNumber, stopRun, true);
    else if (inputWaits && stopNumber != 0 && !radioBYoungAfter(DateTime::getDateTime()))
        keepBibForInput();
    else
        showBib(stopNumber, stopRun, true, true);
    // With an input about to be stored, the edit and display states are left as they are.
    // Otherwise the line returns to selected: an active entry falls back to enabled, and a
    // suspended one becomes disabled.
    if (!inputWaits) {
        const SIEnum::EditStatus status = editStatus();
        setUiStatus(SIEnum::STATUS_STOP_SELECTED);
        if (status == SIEnum::STOP_EDIT_ACTIVE || status == SIEnum::STOP_EDIT_ENABLED) {
            emit uiStatusChanged(SIEnum::STATUS_STOP_SELECTED);
            emit editStatusChanged(SIEnum::STOP_EDIT_ENABLED);
        } else {
            if (status == SIEnum::STOP_EDIT_SUSPENDED)
                emit editStatusChanged(SIEnum::STOP_EDIT_DISABLED);
            emit uiStatusRefresh();
        }
    }
    setStep(0);
}

// --- look-ups

StopThread::EventPtr StopThread::findFinish(int bib, int run, qint64 excluded) const
{
    EventsListModelEx *model = events();
    if (!model || bib == 0)
        return EventPtr();
    return model->findPrevious(QVariant(), bib, run, Vek3Enum::QSTOP, EventPtr(), 0, excluded);
}

// NP starts are not filtered out by this mask, so callers must test that flag themselves, as
// refreshSelected does.
StopThread::EventPtr StopThread::findStartOf(int bib, int run) const
{
    EventsListModelEx *model = events();
    if (!model || bib == 0)
        return EventPtr();
    return model->findPrevious(QVariant(), bib, run, Vek3Enum::QSTART, EventPtr(), 0, FINISH_MASK_WITH_SPEED);
}

int StopThread::nextStopRun(int bib) const
{
    EventsListModelEx *model = events();
    return model ? int(model->getNextRun(uint(bib), 1, EventPtr(), Vek3Enum::QSTOP)) : 1;
}

void StopThread::emitStopRun()
{
    emit stopRunChanged(QString::number(stopRun));
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
