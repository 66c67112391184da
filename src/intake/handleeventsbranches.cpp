// HandleEvents: the stop, lap and start branches of the dispatch, with the
// rules by which a timing program settles an input itself (the single-start
// edit menu and skips, the start light's false starts, the swimming laps).

#include "intake/handleeventsdispatch.h"

#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "devices/sema.h"
#include "entities/sienum.h"
#include "entities/swenum.h"
#include "entities/vek3enum.h"
#include "links/serial.h"
#include "models/eventslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/result.h"
#include "models/resultslistmodel.h"
#include "printouts/printer.h"
#include "programs/singlestart/lapthread.h"
#include "programs/singlestart/setdata.h"
#include "programs/singlestart/startthread.h"
#include "programs/singlestart/stopthread.h"
#include "programs/swimming/swimmingthread.h"
#include "race/cyclichandlerex.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace IntakeDispatch;

namespace {

// Passages that do not count when looking for one already held: annulled,
// skipped and the two internal marks.
constexpr qint64 PREVIOUS_PASSAGE_EXCLUDED = 0x408030;
constexpr qint64 PREVIOUS_LAP_EXCLUDED = 0x408020;
// The stop worker's message of a stop the intake stored with its typed number.
constexpr int STOP_WORKER_QUEUE = 2;
constexpr int STORED_BY_INTAKE_CODE = 0;
// The serial outputs' reason for an event sent as it is timed.
constexpr char ONLINE_REASON = '0';
// The false-start inputs of the start light: red and blue lane, and the
// swimming lanes 3 and 4.
constexpr int FALSE_START_RED = 65527;
constexpr int FALSE_START_BLUE = 65528;
constexpr int FALSE_START_LANE_3 = 65529;
constexpr int FALSE_START_LANE_4 = 65530;
// A lap within this time of the heat's start, once the run has counted
// its touches, is the touch of the start.
constexpr qint64 SWIMMING_START_WINDOW = 100000;
constexpr int SWIMMING_TOUCHES_COUNTED = 3;
// The swimming worker's result setting that lists skipped laps as results.
constexpr int SWIMMING_RESULTS_WITH_SKIPS = 2;
constexpr int LAP_MODE_WITH_NUMBER = 1;
// The board command that shows the next bib.
constexpr int NEXT_BIB_COMMAND = 512;
constexpr int NEXT_BIB_GROUP = 0;

// The single-start and show-jumping programs keep a locked buffer per line.
bool hasLockedBufferPerLine(const RunningRace &race)
{
    return race.isSingleGroupStart() || race.isShowJumping();
}

// A number typed and not used yet.
bool isFree(int number, bool used)
{
    return number != 0 && !used;
}

} // namespace

bool HandleEvents::stopBranch(Dispatch &d)
{
    takeEditMenuNumber(d, STOP_KIND);
    const int lockedBuffer = hasLockedBufferPerLine(*d.race) ? LOCKED_STOP_BUFFER : LOCKED_START_BUFFER;
    if (!putOnLockedLine(d, LOCKED_STOP_FLAG, lockedBuffer) && !settleSingleStartStop(d)) {
        putIntoBuffer(d, STOP_BUFFER);
        const PrgSingleStart *singleStart = d.singleStart();
        if (singleStart && singleStart->stopThread)
            singleStart->stopThread->storedByIntake = true;
        d.counted = refreshStopRunningTime(d);
    }
    if (!d.quiet)
        d.application->soundBeepLow();
    updateSerialRunningTime(d);
    return true;
}

bool HandleEvents::lapBranch(Dispatch &d)
{
    takeEditMenuNumber(d, LAP_KIND);
    const int lockedBuffer = hasLockedBufferPerLine(*d.race) ? LOCKED_LAP_BUFFER : LOCKED_START_BUFFER;
    if (!putFalseStart(d) && !putOnLockedLine(d, LOCKED_LAP_FLAG, lockedBuffer) && !settleSingleStartLap(d)) {
        if (const Outcome outcome = settleSwimmingLap(d))
            return *outcome;
        putIntoBuffer(d, LAP_BUFFER);
        const PrgSingleStart *singleStart = d.singleStart();
        if (singleStart && singleStart->lapThread)
            singleStart->lapThread->isTypedNumberUsed = true;
        d.counted = refreshLapRunningTime(d);
    }
    beepLap(d);
    updateSerialRunningTime(d);
    return true;
}

bool HandleEvents::startBranch(Dispatch &d)
{
    takeEditMenuNumber(d, START_KIND);
    if (!putOnLockedLine(d, LOCKED_START_FLAG, LOCKED_START_BUFFER) && !settleSingleStartStart(d)) {
        putIntoBuffer(d, START_BUFFER);
        const PrgSingleStart *singleStart = d.singleStart();
        if (singleStart && singleStart->startThread)
            singleStart->startThread->intakeMark = true;
        refreshStartRunningTime(d);
        d.counted = true;
    }
    if (!d.quiet)
        d.application->soundBeepHigh();
    updateSerialRunningTime(d);
    return true;
}

void HandleEvents::takeEditMenuNumber(Dispatch &d, int lineMask)
{
    PrgSingleStart *program = d.singleStart();
    if (!program || d.bib() != 0 || !program->isInEdit)
        return;
    const int lines = program->flagInEditMenu;
    if (lines != 0 && (lines & ~lineMask) != 0)
        return;
    // Taken once: the operator's next entry starts from 0.
    const int number = program->numberInEditMenu.exchange(0);
    if (number != 0)
        d.event->setBibNumber(number);
}

bool HandleEvents::settleSingleStartStop(Dispatch &d)
{
    const PrgSingleStart *program = d.singleStart();
    StopThread *stop = program ? program->stopThread : nullptr;
    if (!stop)
        return false;
    const int bib = d.bib();
    const int typed = stop->stopNumber;
    const int run = stop->stopRun;
    const bool typedFree = isFree(typed, stop->storedByIntake);
    const int autoSkip = program->autoSkip;
    const bool inEdit = program->isInEdit;
    const bool exited = d.race->isExitProgram();
    const bool direct = (bib != 0 && (inEdit || autoSkip == SIEnum::SKIP_ALL))
        || (autoSkip == SIEnum::SKIP_SEMIAUTO && exited && (bib != 0 || typedFree))
        || (autoSkip == SIEnum::NO_AUTOSKIP && exited && bib == typed);
    if (direct) {
        if (bib == 0 || bib == typed) {
            // Taken before the store, so the finish line does not take it too;
            // given back when the store refuses the input.
            const bool usedBefore = stop->storedByIntake.exchange(true);
            const EventPtr stored = storeDirectly(d, typed, run, STOP_KIND);
            if (!stored)
                stop->storedByIntake = usedBefore;
            reportDirectStore(d, stored, STOP_KIND, true);
        } else if (d.events().findPrevious(QVariant(), bib, run, Vek3Enum::QSTOP, EventPtr(), 0, PREVIOUS_PASSAGE_EXCLUDED)) {
            recordSkip(d, run, STOP_KIND);
        } else {
            reportDirectStore(d, storeDirectly(d, bib, run, STOP_KIND), STOP_KIND, false);
        }
        return true;
    }
    const bool skip = autoSkip == SIEnum::SKIP_AUTO
        || (bib == 0 && (inEdit || autoSkip == SIEnum::SKIP_ALL || (autoSkip == SIEnum::SKIP_SEMIAUTO && !typedFree)));
    if (skip)
        recordSkip(d, run, STOP_KIND);
    return skip;
}

bool HandleEvents::settleSingleStartLap(Dispatch &d)
{
    const PrgSingleStart *program = d.singleStart();
    LapThread *lap = program ? program->lapThread : nullptr;
    if (!lap)
        return false;
    const StopThread *stop = program->stopThread;
    const int bib = d.bib();
    const int lapTyped = lap->typedNumber;
    const bool lapTypedFree = isFree(lapTyped, lap->isTypedNumberUsed);
    const int run = stop ? int(stop->stopRun) : 0;
    const int autoSkip = program->autoSkip;
    const bool inEdit = program->isInEdit;
    const bool direct = (bib != 0 && (inEdit || autoSkip == SIEnum::SKIP_ALL))
        || (autoSkip == SIEnum::SKIP_SEMIAUTO && d.race->isExitProgram() && (bib != 0 || lapTypedFree));
    if (!direct) {
        const bool skip = bib == 0
            && (autoSkip == SIEnum::SKIP_AUTO || autoSkip == SIEnum::SKIP_ALL || inEdit
                || (autoSkip == SIEnum::SKIP_SEMIAUTO && !(lapTypedFree && program->lapMode == LAP_MODE_WITH_NUMBER)));
        if (skip)
            recordSkip(d, run, LAP_KIND);
        return skip;
    }

    // The lap is the athlete's whose stop number is typed, unless the input
    // names another one.
    const bool takesStopNumber = bib == 0 || bib == lapTyped;
    const int number = takesStopNumber ? (stop ? int(stop->stopNumber) : 0) : bib;
    d.event->setBibNumber(number);
    EventsListModelEx &events = d.events();
    int lapChannel = d.logicalChannel;
    if (lapChannel == Vek3Enum::QLAP_GENERIC) {
        lapChannel = int(events.getNextLap(uint(number), uint(run)));
        if (lapChannel > Vek3Enum::QMAX_LAP_NUMBER) {
            recordSkip(d, run, LAP_KIND);
            return true;
        }
    }
    const uint totalLaps = d.race->groupsModel ? d.race->groupsModel->getTotalLaps(uint(number), uint(run), boost::none,
                                                                                  d.race->lapToBeStop())
                                               : 0;
    if (totalLaps != 0 && lapChannel == int(totalLaps))
        lapChannel = Vek3Enum::QSTOP;
    if (events.findPrevious(QVariant(), number, run, lapChannel, EventPtr(), 0, PREVIOUS_LAP_EXCLUDED)) {
        recordSkip(d, run, LAP_KIND);
        return true;
    }
    d.setLogicalChannel(lapChannel);
    const bool usedBefore = takesStopNumber ? lap->isTypedNumberUsed.exchange(true) : false;
    const int lineKind = lapChannel == Vek3Enum::QSTOP ? STOP_KIND : LAP_KIND;
    const EventPtr stored = storeDirectly(d, number, run, lineKind);
    if (!stored && takesStopNumber)
        lap->isTypedNumberUsed = usedBefore;
    reportDirectStore(d, stored, lineKind, false);
    return true;
}

bool HandleEvents::settleSingleStartStart(Dispatch &d)
{
    const PrgSingleStart *program = d.singleStart();
    // The stop worker stands for the program's workers here.
    if (!program || !program->stopThread)
        return false;
    StartThread *start = program->startThread;
    const int bib = d.bib();
    const int typed = start ? int(start->startNumber) : 0;
    const int typedRun = start ? int(start->startRun) : 0;
    const bool typedFree = start && isFree(typed, start->intakeMark);
    const int autoSkip = program->autoSkip;
    const bool inEdit = program->isInEdit;
    const bool direct = (bib != 0 && (inEdit || autoSkip == SIEnum::SKIP_ALL))
        || (autoSkip == SIEnum::SKIP_SEMIAUTO && d.race->isExitProgram() && (bib != 0 || typedFree));
    if (!direct) {
        const bool skip = bib == 0
            && (inEdit || autoSkip == SIEnum::SKIP_ALL || (autoSkip == SIEnum::SKIP_SEMIAUTO && !typedFree));
        if (skip)
            recordSkip(d, typedRun, START_KIND);
        return skip;
    }

    const bool withTyped = bib == 0 || bib == typed;
    const int number = withTyped ? typed : bib;
    d.event->setBibNumber(number);
    EventsListModelEx &events = d.events();
    const uint currentRun = d.race->currentRun();
    if (currentRun != 0
        && events.findPrevious(QVariant(), number, typedRun, Vek3Enum::QSTART, EventPtr(), 0,
                               PREVIOUS_PASSAGE_EXCLUDED)) {
        recordSkip(d, typedRun, START_KIND);
        return true;
    }
    const bool markedBefore = withTyped && start ? start->intakeMark.exchange(true) : false;
    const int run = currentRun != 0 ? typedRun : int(events.getNextRun(uint(number), 1, EventPtr(), Vek3Enum::QNO_LOGICAL_CHANNEL));
    const EventPtr stored = storeDirectly(d, number, run, START_KIND);
    if (!stored) {
        // Left in the journal for the next opening; the typed number waits on.
        if (withTyped && start)
            start->intakeMark = markedBefore;
        return true;
    }
    if (Serial *serial = d.application->serial())
        serial->serialOutEvent(true, true, stored, ONLINE_REASON, 0);
    if (Printer *printer = d.application->printer())
        printer->printEvent(stored);
    if (withTyped && start) {
        start->startNumber = 0;
        showNextBib(d, stored);
    }
    return true;
}

void HandleEvents::showNextBib(Dispatch &d, const EventPtr &stored)
{
    const PrgSingleStart *program = d.singleStart();
    RunningDisplayboard *board = d.race->displayboard;
    const CyclicHandlerEx *cyclic = d.application->cyclicHandler();
    // While the board runs a time it keeps it.
    const bool showsRunningTime = cyclic && cyclic->cyclicEvent(CyclicHandler::RUNNING_TIME_EVENT);
    if (!stored || !board || showsRunningTime || program->autoSkip == SIEnum::SKIP_ALL
        || !d.events().isRunning(int(stored->getBibNumber()), int(stored->getRun())))
        return;
    const int bib = int(stored->getBibNumber());
    const int startRun = program->startThread ? int(program->startThread->startRun) : 0;
    const int stopNumber = program->stopThread ? int(program->stopThread->stopNumber) : 0;
    const int stopRun = program->stopThread ? int(program->stopThread->stopRun) : 0;
    const RunningDisplayboard::Shown shown = board->shown.get();
    const bool showsNone = !shown.bib || *shown.bib == 0;

    // The board moves on to the athlete who started when it shows him, or
    // shows nobody while his stop is the one awaited.
    const bool showsHim = !showsNone && *shown.bib == bib && shown.run == startRun;
    const bool awaitsHim = showsNone && stopNumber == bib && startRun == stopRun;
    if (showsHim || awaitsHim)
        board->putCommand(NEXT_BIB_GROUP, NEXT_BIB_COMMAND, bib, startRun, Vek3Enum::QNO_LOGICAL_CHANNEL,
                          int(d.race->displayMode()));
}

bool HandleEvents::putFalseStart(Dispatch &d)
{
    const Sema *sema = d.race->sema;
    if (!sema || (sema->setTimeFalseStart == 0 && sema->legalTimeFalseStart == 0))
        return false;
    const bool headToHead = d.race->isParallelOrDualTimer();
    const int channel = d.logicalChannel;
    int falseStart = 0;
    if (headToHead && channel == sema->logicalChannelFalseStart)
        falseStart = FALSE_START_RED;
    else if (headToHead && channel == sema->logicalChannelBlueFalseStart)
        falseStart = FALSE_START_BLUE;
    else if (channel == sema->logicalChannelFalseStart || (d.race->isSwimming() && (channel == 3 || channel == 4)))
        falseStart = channel == 3 ? FALSE_START_LANE_3 : (channel == 4 ? FALSE_START_LANE_4 : channel);
    else
        return false;
    d.setLogicalChannel(falseStart);
    putIntoBuffer(d, LAP_BUFFER);
    return true;
}

HandleEvents::Outcome HandleEvents::settleSwimmingLap(Dispatch &d)
{
    const PrgSwimming *swimming = d.swimming();
    SwimmingThread *worker = swimming ? swimming->worker : nullptr;
    if (!worker || swimming->isRowing())
        return boost::none;
    const int run = int(d.race->currentRun());
    if (worker->checkEvent(d.event, run))
        return boost::none;
    EventPtr heatStart;
    SwimmingThread::RunRecord record;
    {
        QMutexLocker locker(&worker->mutex);
        heatStart = worker->heatStartEvent;
        record = worker->runs.value(run);
    }
    if (!heatStart) {
        confirmDispatched(d);
        return true;
    }
    const boost::optional<qint64> startTicks = heatStart->getTicks();
    if (record.counter >= SWIMMING_TOUCHES_COUNTED && startTicks
        && d.event->getTicks_() - *startTicks < SWIMMING_START_WINDOW) {
        confirmDispatched(d);
        return true;
    }
    const EventPtr skipped = recordSkip(d, run, LAP_KIND);
    if (worker->resultSetting == SWIMMING_RESULTS_WITH_SKIPS && d.race->resultsModel)
        d.race->resultsModel->addResults(skipped);
    return true;
}

void HandleEvents::beepLap(Dispatch &d)
{
    if (d.quiet)
        return;
    const PrgSwimming *swimming = d.swimming();
    const int run = int(d.race->currentRun());
    if (swimming && swimming->configuration == SWEnum::CONFIGURAZIONE_CLIMBING && run != 0) {
        // A climbing run beeps only the laps its worker asks for.
        bool beeps = false;
        if (SwimmingThread *worker = swimming->worker) {
            QMutexLocker locker(&worker->mutex);
            beeps = worker->runs.value(run).isLapBeep;
        }
        if (!beeps)
            return;
    }
    d.application->soundBeepMedium();
}

HandleEvents::EventPtr HandleEvents::storeDirectly(Dispatch &d, int bib, int run, int lineKind)
{
    EventsListModelEx &events = d.events();
    d.event->setBibNumber(bib);
    d.event->setRun(run);
    d.event->setFlag(d.event->getFlag() | CONFIRMED_FLAG);
    const EventPtr stored = events.storeEvent(bib, d.event, run, lineKind);
    // Confirmed only once stored: otherwise the journal keeps it for replay.
    if (stored)
        confirmDispatched(d);
    d.counted = true;
    return stored;
}

HandleEvents::EventPtr HandleEvents::recordSkip(Dispatch &d, int run, int lineKind)
{
    EventsListModelEx &events = d.events();
    d.event->setFlag(d.event->getFlag() | CONFIRMED_FLAG);
    const EventPtr skipped = events.addSkip(d.event, run, lineKind);
    if (skipped)
        confirmDispatched(d);
    return skipped;
}

void HandleEvents::reportDirectStore(Dispatch &d, const EventPtr &stored, int lineKind, bool postToStopWorker)
{
    const PrgSingleStart *program = d.singleStart();
    StopThread *stop = program ? program->stopThread : nullptr;
    if (!stop || !stored)
        return;
    Result result;
    stop->showFinish(stored, result);
    if (postToStopWorker) {
        // Bib 0: the finish line forgets the bib the intake just used.
        auto record = SetDataPtr::create();
        record->bibNumber = 0;
        Utils::postMessage(STOP_WORKER_QUEUE, STORED_BY_INTAKE_CODE, QVariant::fromValue(record));
    }
    if (Serial *serial = d.application->serial())
        serial->serialOutEvent(true, true, stored, ONLINE_REASON, 0);
    Printer *printer = d.application->printer();
    if (!printer)
        return;
    printer->printEvent(stored);
    if (!result.RunTime)
        return;
    const int bib = int(stored->getBibNumber());
    if (lineKind == STOP_KIND) {
        if (program->isPrintAllNetTimesAtStop)
            printer->printRunResult(bib, int(stored->getRun()), 1);
        else
            printer->printTimeResult(uint(bib), 1, result);
    } else if (!program->isPrintAllNetTimesAtStop) {
        printer->printTimeResult(uint(bib), 0, result);
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
