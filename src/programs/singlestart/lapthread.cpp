/*
 * Drives the lap line as a small state machine: handleMessage turns a queue message into a step
 * and runStep carries it out. A lap input is numbered and confirmed in step 10 or 11, step 4
 * redraws the selection, and step 5 publishes it and returns to step 0. The steps and the slots
 * share the selected bib, run and lap number, and the display helpers change these together with
 * the fields. A display timer decides how long an automatic lap's time stays, so several steps and
 * slots check it before they overwrite the fields.
 */
#include "programs/singlestart/lapthread.h"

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
#include "programs/singlestart/laplineconstants.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/singlestart/stopthread.h"
#include "race/datetime.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace LapLine;

namespace {

// Both formats are combined with the race's time precision: this one for an input's own time, the
// next for calculated times.
constexpr int QFMT_CRONO = 16384;
constexpr int LAP_TIME_FORMAT = 0x2060;

// Null without an application, so callers test it. The timer belongs to the application and the
// raw pointer does not keep it alive, which is why it is fetched anew for each use rather than
// stored.
TimerSoftware *displayTimer()
{
    const QSharedPointer<Application> application = applicationPointer;
    return application ? &application->softwareTimer(LAP_DISPLAY_TIMER) : nullptr;
}

} // namespace

// PassageLine receives what sets this line apart, such as its queue, buffer, event flag, edit
// timer and statuses, and a function that passes rank texts on as lapRankChanged.
LapThread::LapThread(PrgSingleStart *program, QObject *form, QObject *parent)
    : PassageLine({"LapThread", LAP_QUEUE, LAP_BUFFER, LAP_BIT_FLAG, LAP_EDIT_TIMER, Qt::Key_Enter, false,
                   SIEnum::LAP_EDIT_DISABLED, SIEnum::LAP_EDIT_ENABLED, SIEnum::LAP_EDIT_ACTIVE,
                   SIEnum::STATUS_LAP_SELECTED, SIEnum::STATUS_LAP_NUMBER_EDIT, SIEnum::STATUS_LAP_TIME_EDIT},
                  [this](const QString &text) { emit lapRankChanged(text); }, program, form, parent)
{
    connectFields({
        {"txtLapNumber", SLOT(onLapNumberCheckFocus())},
        {"txtLapTime", SLOT(onLapTimeCheckFocus())},
        {"txtLap", SLOT(onLapCheckFocus())},
    });
    if (program) {
        keep(connect(this, &LapThread::lapChanged, program, &PrgSingleStart::lapChanged));
        keep(connect(this, &LapThread::lapNumberChanged, program, &PrgSingleStart::lapNumberChanged));
        keep(connect(this, &LapThread::lapRankChanged, program, &PrgSingleStart::lapRankChanged));
        keep(connect(this, &LapThread::lapRunChanged, program, &PrgSingleStart::lapRunChanged));
        keep(connect(this, &LapThread::lapTimeChanged, program, &PrgSingleStart::lapTimeChanged));
        keep(connect(this, &LapThread::forceFocusTxtLapNumber, program, &PrgSingleStart::forceFocusTxtLapNumber));
        keep(connect(this, &LapThread::forceFocusTxtLap, program, &PrgSingleStart::forceFocusTxtLap));
        keep(connect(this, &LapThread::forceFocusTxtLapTime, program, &PrgSingleStart::forceFocusTxtLapTime));
    }
    connectCommon();
    if (TimerSoftware *timer = displayTimer()) {
        // The direct connection runs the slot in the thread that emits timerEnd, not through this
        // object's event loop. It can therefore clear the fields while a step is running, and the
        // shown pair has its own mutex.
        keep(connect(timer, &TimerSoftware::timerEnd, this, &LapThread::lapTimeDisplayTimerEnd, Qt::DirectConnection));
        timer->signalOnEnd = true;
    }
    const RunningRace *open = race();
    // Queued, as the finish line's: a reload inside a rank's display asks no
    // rank in the middle of it.
    if (RankingsListModelEx *rankings = open ? open->realTimeRankingModel : nullptr)
        keep(connect(
            rankings, &RankingsListModelEx::refreshAfterRank, this,
            [this, rankings] { m_rank.askAgain(rankings, displayMode()); }, Qt::QueuedConnection));
    // Values saved earlier are loaded for a recalled race; startUp then selects them.
    if (open && open->isNewRace() == Vek3Enum::RECALLED_RACE)
        restoreValues();
}

void LapThread::reinit()
{
    // The run comes from the race again while the typed bib is kept and the lap goes back to 1.
    // Nothing is sent for the bib here, and the posted REFRESH leaves the remaining work to the
    // steps.
    const RunningRace *open = race();
    if (open)
        run = int(open->currentRun());
    showEventTime(EventPtr());
    showBib(true, typedNumber);
    showLapNumber(false, 1);
    m_rank.showText(QString());
    select(typedNumber, run, 1, false);
    Utils::postMessage(LAP_QUEUE, REFRESH);
}

void LapThread::saveValues()
{
    // The run is not saved, since startUp reads it from the race.
    saveSetting("LapBibNumber", typedNumber);
    saveSetting("LapNumber", lapNumber);
}

void LapThread::restoreValues()
{
    // Defaults to no bib and the first lap.
    typedNumber = loadSetting("LapBibNumber", 0);
    lapNumber = loadSetting("LapNumber", 1);
}

void LapThread::refocus()
{
    // Entries with and without a time share a field, so the paired statuses give focus to the same
    // one. In other statuses the focus is left alone.
    switch (uiStatus()) {
    case SIEnum::STATUS_LAP_NUMBER_EDIT:
    case SIEnum::STATUS_LAP_NUMBER_NO_TIME_EDIT:
        emit forceFocusTxtLapNumber();
        break;
    case SIEnum::STATUS_LAP_EDIT:
        emit forceFocusTxtLap();
        break;
    case SIEnum::STATUS_LAP_TIME_EDIT:
    case SIEnum::STATUS_LAP_TIME_EDIT_NO_EVENT:
        emit forceFocusTxtLapTime();
        break;
    default:
        break;
    }
}

bool LapThread::isLapModeManual() const
{
    // Without a program the line counts as automatic.
    return program() && program()->lapMode == SIEnum::LAP_MODE_MANUAL;
}

void LapThread::activateEdit()
{
    if (program())
        program()->activateLapEdit();
}

// --- the loop

void LapThread::startUp()
{
    setStep(0);
    // The saved or default selection is shown without being sent. If its lap has already been
    // recorded, step 4 is run to put the fields in order; otherwise the line stays at step 0.
    if (const RunningRace *open = race())
        run = int(open->currentRun());
    select(typedNumber, run, lapNumber, false);
    if (findValid(typedNumber, run, lapNumber, FINISH_MASK))
        setStep(4);
}

void LapThread::beforePass()
{
    // takeLapInput sets m_rawInput after the store has accepted the input, so an input that was
    // refused is not confirmed from here.
    if (m_rawInput && events())
        events()->confirmEvent(m_rawInput);
}

bool LapThread::runsWhilePaused(int step) const
{
    // These two steps refresh the selection and open no entry, so they need no answer from the
    // operator.
    return step == 4 || step == 5;
}

void LapThread::runStep(int step)
{
    switch (step) {
    case 1:
        enterBib();
        break;
    case 4:
        refreshStep();
        break;
    case 5:
        selectStep();
        break;
    case 10:
        autoStep();
        break;
    case 11:
        manualStep();
        break;
    default:
        setStep(5);
        break;
    }
}

void LapThread::handleMessage(const QueueMessage &message)
{
    const QSharedPointer<Application> application = applicationPointer;
    if (application)
        application->softwareTimer(LAP_EDIT_TIMER).stop();
    // A pending key or copy belongs to the lap handled before. If the key were left set,
    // confirmLapEvent would apply it to the next numbered lap without asking.
    m_copiedForNext = false;
    m_hasPendingKey = false;
    const PrgSingleStart *prg = program();
    switch (message.code) {
    case BIB_ENTRY:
        m_entryStart = typedNumber;
        setStep(1);
        break;
    case REFRESH:
        // Manual mode and semi-automatic skipping go straight to step 5 and keep the selection;
        // the others pass through step 4, which may redraw it or choose another run. Previous step
        // 0 makes what follows a first pass.
        setStep((prg && prg->getAutoSkip() == SIEnum::SKIP_SEMIAUTO) || isLapModeManual() ? 5 : 4);
        setPreviousStep(0);
        break;
    case LAP_EDITED:
        setStep(4);
        setPreviousStep(0);
        break;
    case LAST_LAP_EDITED:
        refreshLastLap();
        break;
    case IMPULSE:
        takeLapInput();
        break;
    default:
        break;
    }
}

// Code 10: the last lap of the selected bib was edited in the events list.
void LapThread::refreshLastLap()
{
    EventsListModelEx *model = events();
    RunningRace *open = race();
    const int bib = typedNumber;
    const EventPtr last = model ? model->findLastLap(uint(bib), uint(int(run)), 0, FINISH_MASK) : EventPtr();
    if (!last)
        return;
    Result result;
    calcTimes(last, result);
    showPassageRank(result);
    RunningDisplayboard *board = open ? open->displayboard.load() : nullptr;
    if (!board)
        return;
    const RunningDisplayboard::LastCommand command = board->lastCommand.get();
    const RunningDisplayboard::Shown shown = board->shown.get();
    // The board is touched just when it is showing the running time of this bib and run. An edit
    // must not replace another athlete or a result that is being displayed.
    if (command.code != RUNNING_TIME_COMMAND || shown.bib != boost::optional<int>(bib) || shown.run != run)
        return;
    // Select, lap time and running time go out under one lock, so the sequence is not split and
    // the board ends up running again as before.
    QMutexLocker lock(&board->commandGroup(0).mutex);
    putBoard(SELECT_COMMAND, bib, run, Vek3Enum::QNO_LOGICAL_CHANNEL, NO_DISPLAY_MODE);
    putLapTime(last, displayMode(), false);
    putBoard(RUNNING_TIME_COMMAND, bib, run, Vek3Enum::QNO_LOGICAL_CHANNEL, displayMode());
}

// Step 4: the lap fields show the selection again.
void LapThread::refreshStep()
{
    const RunningRace *open = race();
    const int bib = typedNumber;
    // With a bib or a fixed run the selection stays, except in manual mode when its lap is already
    // recorded and the fields are cleared for the next athlete. A lap time still on display is
    // left until its timer ends, unless there is no bib.
    if (bib != 0 || (open && open->currentRun() != 0)) {
        if (isLapModeManual() && findValid(bib, run, lapNumber, NOT_VALID))
            clearDisplay();
        else if (!isDisplayTimerRunning() || bib == 0)
            showSelection(bib, lapNumber);
    } else {
        clearDisplay();
        run = 0;
        NextTosListModelEx *nextTos = open ? open->nextToModel : nullptr;
        const auto first = nextTos ? nextTos->getNextTo(boost::none, true) : NextTosListModelEx::NextToPtr();
        // With no bib and no fixed run, the line follows the first expected athlete. A run of 2
        // there gives 2; a run of 0, or nobody expected, gives 1.
        run = first ? qMax(1, int(first->getRun())) : 1;
    }
    setStep(5);
}

// Step 5: the selection shown and sent, the statuses set.
void LapThread::selectStep()
{
    const PrgSingleStart *prg = program();
    // showLapTime notes the bib and lap whose time it put up. If they are still the selected ones
    // the fields are left alone, so the time stays readable; otherwise the old time is removed and
    // the selection drawn.
    if (!isShown(typedNumber, lapNumber)) {
        if (stopDisplayTimer())
            clearDisplay();
        else
            showEventTime(EventPtr());
        select(typedNumber, run, lapNumber, true);
    }
    const SIEnum::SkipMode skip = prg ? prg->getAutoSkip() : SIEnum::NO_AUTOSKIP;
    // When another input is about to be handled, the statuses stay as they are instead of changing
    // for a moment. Inputs that takeLapInput would store as skipped do not count, hence the same
    // skip modes and the semi-automatic case without a typed bib.
    const bool moreWaits = skip != SIEnum::SKIP_AUTO && skip != SIEnum::SKIP_ALL && !(prg && prg->getIsInEdit())
                           && (skip != SIEnum::SKIP_SEMIAUTO || typedNumber != 0)
                           && RawEventsListModel::hasEvents(LAP_BUFFER);
    if (!moreWaits) {
        const SIEnum::EditStatus status = editStatus();
        setUiStatus(SIEnum::STATUS_LAP_SELECTED);
        if (status == SIEnum::LAP_EDIT_ACTIVE || status == SIEnum::LAP_EDIT_ENABLED) {
            emit uiStatusChanged(SIEnum::STATUS_LAP_SELECTED);
            emit editStatusChanged(SIEnum::LAP_EDIT_ENABLED);
        } else {
            if (status == SIEnum::LAP_EDIT_SUSPENDED)
                emit editStatusChanged(SIEnum::LAP_EDIT_DISABLED);
            emit uiStatusRefresh();
        }
    }
    setStep(0);
    // Previous step 5 makes the next lap a first pass: showLapEvent forgets what was sent and
    // manualStep may grant the edit time.
    setPreviousStep(5);
}

// --- display helpers

void LapThread::showLapNumber(bool valid, int lap)
{
    // An invalid lap resets the selection to lap 1. For a finish, lapNumber is set but no text is
    // emitted, so the field keeps what it showed.
    if (!valid) {
        lapNumber = 1;
        emit lapChanged(QStringLiteral("1"));
        return;
    }
    lapNumber = lap;
    if (lap == Vek3Enum::QLAP_GENERIC)
        emit lapChanged(tr("G", "Lap generic"));
    else if (lap != Vek3Enum::QSTOP)
        emit lapChanged(QString::number(lap));
}

void LapThread::showBib(bool valid, int bib)
{
    // Showing a bib also selects it: typedNumber is what the next input and the steps read.
    typedNumber = valid ? bib : 0;
    emit lapNumberChanged(QString::number(valid ? bib : 0));
}

void LapThread::showSelection(int bib, int lap)
{
    showEventTime(EventPtr());
    showBib(true, bib);
    showLapNumber(true, lap);
    m_rank.showText(QString());
}

void LapThread::showEventTime(const EventPtr &event)
{
    const RunningRace *open = race();
    // No event, no ticks or no open race blanks the field instead of showing a false zero.
    if (!event || !event->getTicks() || !open) {
        emit lapTimeChanged(QString());
        return;
    }
    emit lapTimeChanged(DateTime::displayTime(*event->getTicks(), int(open->timePrecision()) | QFMT_CRONO, false));
}

// Shows the time that the display mode asks for and falls back to the run time: in SHOW_LAP a
// result without LapTime shows RunTime, and SHOW_TOTAL uses the total just when bestTimeOfRuns is
// 0. It returns false when there is nothing to show, and showLapEvent then shows the input's own
// time. With arm set it also notes the bib and lap as shown and loads the display timer.
bool LapThread::showLapTime(const Result &result, bool arm)
{
    const RunningRace *open = race();
    boost::optional<qint64> time;
    switch (displayMode()) {
    case Vek3Enum::SHOW_MANCHE:
    case Vek3Enum::SHOW_COUNTDOWN:
    case Vek3Enum::SHOW_FORERUNNER:
        time = result.RunTime;
        break;
    case Vek3Enum::SHOW_TOTAL:
        time = result.TotalTime && open && open->bestTimeOfRuns() == 0 ? result.TotalTime : result.RunTime;
        break;
    case Vek3Enum::SHOW_LAP:
        time = result.LapTime ? result.LapTime : result.RunTime;
        break;
    default:
        break;
    }
    TimerSoftware *timer = displayTimer();
    if (arm) {
        setShown(int(result.BibNumber), int(result.LogicalChannel));
    }
    if (time && open) {
        emit lapTimeChanged(DateTime::displayTime(*time, int(open->timePrecision()) | LAP_TIME_FORMAT,
                                                  open->isOnlySeconds()));
        if (arm && timer && program())
            timer->counter() = program()->getLapDisplayTime();
        return true;
    }
    // At 0, isDisplayTimerRunning answers false, so refreshStep and the focus slots are not held
    // back by a time that was never shown.
    if (arm && timer)
        timer->counter() = 0u;
    showEventTime(EventPtr());
    return false;
}

void LapThread::select(int bib, int newRun, int lap, bool send)
{
    // Read before showBib overwrites typedNumber, because the bib is sent just when it has
    // changed.
    const int before = typedNumber;
    if (bib != 0) {
        showBib(true, bib);
        showLapNumber(true, lap);
        m_rank.showText(QString());
        run = newRun;
        lapNumber = lap;
    } else {
        // For bib 0 the passed run and lap are not used: clearDisplay sets lap 1 and takes the run
        // from the race if it has a fixed one.
        clearDisplay();
    }
    emit lapRunChanged(QString::number(run));
    if (bib != before && send)
        sendSetBibNumber(bib);
}

void LapThread::setShown(const boost::optional<int> &bib, const boost::optional<int> &lap)
{
    // Bib and lap change under one lock, so isShown cannot see the bib of one lap with the number
    // of another. Empty values match no selection.
    std::lock_guard<std::mutex> lock(m_shownMutex);
    m_shownBib = bib;
    m_shownLap = lap;
}

bool LapThread::isShown(int bib, int lap) const
{
    std::lock_guard<std::mutex> lock(m_shownMutex);
    return m_shownBib == boost::optional<int>(bib) && m_shownLap == boost::optional<int>(lap);
}

void LapThread::clearDisplay()
{
    setShown(boost::none, boost::none);
    showEventTime(EventPtr());
    showBib(false, 0);
    showLapNumber(false, 1);
    m_rank.showText(QString());
    const RunningRace *open = race();
    // A race without a fixed run leaves the line's run as it is, and refreshStep then chooses one.
    if (open && open->currentRun() != 0)
        run = int(open->currentRun());
}

bool LapThread::stopDisplayTimer()
{
    TimerSoftware *timer = displayTimer();
    // The result tells callers whether a lap time was still up, which they use to decide if the
    // old selection has to go.
    if (!timer || timer->counter().get() == TimerSoftware::IDLE_VALUE)
        return false;
    timer->stop();
    return true;
}

bool LapThread::isDisplayTimerRunning() const
{
    const TimerSoftware *timer = displayTimer();
    if (!timer)
        return false;
    const unsigned count = timer->counter().get();
    return count != TimerSoftware::IDLE_VALUE && count != 0;
}

void LapThread::putLapTime(const EventPtr &event, int mode, bool onlyFirst)
{
    const RunningRace *open = race();
    const RunningDisplayboard *board = open ? open->displayboard.load() : nullptr;
    if (!board)
        return;
    const int bib = int(event->getBibNumber());
    const int lapRun = int(event->getRun());
    const int channel = int(event->getLogicalChannel());
    // A board that also shows laps gets three commands, so in SHOW_TOTAL it receives total, lap,
    // then total again. For the last lap, or when the mode is already SHOW_LAP, one command is
    // enough.
    if (board->showLap && mode != Vek3Enum::SHOW_LAP && !onlyFirst) {
        for (int each : {mode, int(Vek3Enum::SHOW_LAP), mode})
            putBoard(FINISH_COMMAND, bib, lapRun, channel, each);
        return;
    }
    putBoard(FINISH_COMMAND, bib, lapRun, channel, mode);
}

void LapThread::putBoard(int command, const boost::optional<int> &bib, int boardRun, int logicalChannel,
                         int mode) const
{
    const RunningRace *open = race();
    // Without a race or a board the command is dropped, so callers need no check of their own.
    if (RunningDisplayboard *board = open ? open->displayboard.load() : nullptr)
        board->putCommand(0, command, bib, boardRun, logicalChannel, mode);
}

// --- slots

void LapThread::lapTimeDisplayTimerEnd()
{
    clearDisplay();
}

void LapThread::skipEvent()
{
    // An entry that has just ended takes no skip: the step decides then.
    if (keyControl().isBusy() && keyControl().setQuit(Qt::Key_F15))
        return;
    if (step() == 15)
        setStep(16);
}

void LapThread::onArrDown()
{
    const RunningRace *open = race();
    NextTosListModelEx *nextTos = open ? open->nextToModel : nullptr;
    // Searches from the typed bib, the last argument giving the direction: true here, false in
    // onArrUp. At the end of the list nothing is found and the selection stays.
    const auto entry = nextTos ? nextTos->getNextTo(boost::none, true, int(typedNumber), true)
                               : NextTosListModelEx::NextToPtr();
    if (entry)
        select(int(entry->getBibNumber()), int(entry->getRun()), int(entry->getLogicalChannel()), true);
}

void LapThread::onArrUp()
{
    const RunningRace *open = race();
    NextTosListModelEx *nextTos = open ? open->nextToModel : nullptr;
    const auto entry = nextTos ? nextTos->getNextTo(boost::none, true, int(typedNumber), false)
                               : NextTosListModelEx::NextToPtr();
    if (entry)
        select(int(entry->getBibNumber()), int(entry->getRun()), int(entry->getLogicalChannel()), true);
}

void LapThread::onNextItemSelected(int bibNumber, int newRun, int logicalChannel)
{
    const bool waiting = keyControl().isBusy();
    // A choice is ignored if its channel is not a lap number from 1 to MAX_LAP or that lap is
    // already recorded. An open entry still gets its focus back below, since the click took it
    // away.
    if (logicalChannel >= 1 && logicalChannel <= MAX_LAP && !findValid(bibNumber, newRun, logicalChannel, FINISH_MASK)) {
        if (stopDisplayTimer()) {
            setShown(boost::none, boost::none);
            showEventTime(EventPtr());
        }
        // The selection is set before REFRESH is posted, so the step that handles the message
        // reads the new values.
        run = newRun;
        showBib(true, bibNumber);
        showLapNumber(true, logicalChannel);
        if (waiting)
            keyControl().resetTimeout();
        Utils::postMessage(LAP_QUEUE, REFRESH);
    }
    if (waiting)
        keyControl().setActiveFocus();
}

void LapThread::onDeclareDNF()
{
    if (typedNumber == 0)
        return;
    declareBibDNF(typedNumber);
    Utils::postMessage(LAP_QUEUE, REFRESH);
}

void LapThread::onDeclareSkippedLap()
{
    // A skipped lap needs bib, run and lap number to be identified. Unlike onDeclareDNF, the bib
    // is then dropped from the field.
    if (typedNumber == 0 || run == 0 || lapNumber == 0)
        return;
    declareSkippedLap(typedNumber, run, lapNumber);
    showBib(false, 0);
    Utils::postMessage(LAP_QUEUE, REFRESH);
}

void LapThread::onLapCheckFocus()
{
    const PrgSingleStart *prg = program();
    // Outside steps 10 and 11 no stored lap is being handled, so there is nothing to edit. F5 is
    // the key that confirmLapEvent answers by opening the lap number entry; onLapTimeCheckFocus
    // passes F4 for the time in the same way.
    if ((prg && prg->isFastEditActive()) || isDisplayTimerRunning() || (step() != 10 && step() != 11))
        return;
    editFieldFocused({SIEnum::LAP_EDIT_SUSPENDED, SIEnum::LAP_EDIT_ACTIVE, SIEnum::STATUS_LAP_NUMBER_EDIT,
                      SIEnum::STATUS_LAP_NUMBER_NO_TIME_EDIT},
                     Qt::Key_F5);
}

void LapThread::onLapTimeCheckFocus()
{
    const PrgSingleStart *prg = program();
    if ((prg && prg->isFastEditActive()) || isDisplayTimerRunning() || (step() != 10 && step() != 11))
        return;
    editFieldFocused({SIEnum::LAP_EDIT_SUSPENDED, SIEnum::LAP_EDIT_ACTIVE, SIEnum::STATUS_LAP_NUMBER_EDIT,
                      SIEnum::STATUS_LAP_NUMBER_NO_TIME_EDIT},
                     Qt::Key_F4);
}

void LapThread::onLapNumberCheckFocus()
{
    // While a lap time is on display, focus on the bib field starts no entry. BIB_ENTRY is the
    // message that handleMessage turns into step 1.
    if (isDisplayTimerRunning())
        return;
    numberFieldFocused(SIEnum::LAP_EDIT_ENABLED, SIEnum::LAP_EDIT_ACTIVE, BIB_ENTRY);
}

// --- look-ups

LapThread::EventPtr LapThread::findValid(int bib, int lapRun, int lap, qint64 excluded) const
{
    EventsListModelEx *model = events();
    // Bib 0 means unnumbered, so it finds nothing, and callers may pass typedNumber without
    // checking it first. The excluded mask names the flags that rule an event out.
    if (!model || bib == 0)
        return EventPtr();
    return model->findPrevious(QVariant(), bib, lapRun, lap, EventPtr(), 0, excluded);
}

int LapThread::stopWorkerBib() const
{
    const PrgSingleStart *prg = program();
    // Without a stop worker this gives 0, which showLapEvent reads as no bib selected.
    return prg && prg->stopThread ? int(prg->stopThread->stopNumber) : 0;
}

int LapThread::stopWorkerRun() const
{
    const PrgSingleStart *prg = program();
    // Run 0 stands for no stop worker. showLapEvent returns early for laps of run 0, so this value
    // matches no lap and intermediate laps are then kept off the board.
    return prg && prg->stopThread ? int(prg->stopThread->stopRun) : 0;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
