// PrgSingleStart: what the intake asks. An input the operator's edit menu or
// skip mode settles is stored or skipped here, before the line's worker
// would take it from its buffer; the typed numbers of the line workers are
// marked used so the worker does not take them again.

#include "programs/singlestart/prgsinglestart.h"

#include "app/application.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "entities/sienum.h"
#include "entities/vek3enum.h"
#include "links/serial.h"
#include "models/eventslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/result.h"
#include "printouts/printer.h"
#include "programs/singlestart/setdata.h"
#include "race/cyclichandlerex.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using EventPtr = IntakeImpulse::EventPtr;
// The kinds also serve as bit masks: takeTypedNumber tests flagInEditMenu against the complement
// of one of them.
constexpr int START_KIND = IntakeImpulse::START_KIND;
constexpr int LAP_KIND = IntakeImpulse::LAP_KIND;
constexpr int STOP_KIND = IntakeImpulse::STOP_KIND;

// Passages that do not count when looking for one already held: annulled,
// skipped and the two internal marks.
constexpr qint64 PREVIOUS_PASSAGE_EXCLUDED = 0x408030;
// Lacks the bit 0x10 of the mask above, so a passage carrying just that bit still counts as held
// when a lap is looked up.
constexpr qint64 PREVIOUS_LAP_EXCLUDED = 0x408020;
// The stop worker's message of a stop the intake stored with its typed number.
constexpr int STOP_WORKER_QUEUE = 2;
constexpr int STORED_BY_INTAKE_CODE = 0;
// The serial outputs' reason for an event sent as it is timed.
constexpr char ONLINE_REASON = '0';
constexpr int LAP_MODE_WITH_NUMBER = 1;
// The board command that shows the next bib.
constexpr int NEXT_BIB_COMMAND = 512;
constexpr int NEXT_BIB_GROUP = 0;

// A number typed and not used yet.
bool isFree(int number, bool used)
{
    return number != 0 && !used;
}

// Both ends of the numbered range belong to it, and so does the generic channel that has no lap
// number yet.
bool isLapChannel(int channel)
{
    return channel == Vek3Enum::QLAP_GENERIC || (channel >= Vek3Enum::QLAP1 && channel <= Vek3Enum::QMAX_LAP_NUMBER);
}

// The serial output, print and result of a passage stored directly.
using Workers = PrgSingleStart::Workers;

// Follows up a store made by settleStop or settleLap: finish display, optional message to the stop
// worker, serial output, then print. Starts do not come through here.
void reportDirectStore(const PrgSingleStart &program, const Workers &lines, IntakeImpulse &impulse,
                       const EventPtr &stored, int lineKind, bool postToStopWorker)
{
    StopThread *stop = lines.stop;
    // Callers pass the outcome of storeDirectly unchecked, so a refused store has to end here
    // before anything is shown or printed.
    if (!stop || !stored)
        return;
    Result result;
    // Has to come before the printing, which reads the result handed over here and stops at the
    // event line when it has no RunTime.
    stop->showFinish(stored, result);
    if (postToStopWorker) {
        // Bib 0: the finish line forgets the bib the intake just used.
        auto record = SetDataPtr::create();
        record->bibNumber = 0;
        Utils::postMessage(STOP_WORKER_QUEUE, STORED_BY_INTAKE_CODE, QVariant::fromValue(record));
    }
    Application &application = impulse.application();
    if (Serial *serial = application.serial())
        serial->serialOutEvent(true, true, stored, ONLINE_REASON, 0);
    Printer *printer = application.printer();
    if (!printer)
        return;
    printer->printEvent(stored);
    if (!result.RunTime)
        return;
    const int bib = int(stored->getBibNumber());
    // With isPrintAllNetTimesAtStop set, a stop prints the run result and a lap prints no time.
    // Otherwise both print a time result, told apart by the second argument: 1 for a stop, 0 for a
    // lap.
    if (lineKind == STOP_KIND) {
        if (program.isPrintAllNetTimesAtStop)
            printer->printRunResult(bib, int(stored->getRun()), 1);
        else
            printer->printTimeResult(uint(bib), 1, result);
    } else if (!program.isPrintAllNetTimesAtStop) {
        printer->printTimeResult(uint(bib), 0, result);
    }
}

void showNextBib(const PrgSingleStart &program, const Workers &lines, IntakeImpulse &impulse, const EventPtr &stored)
{
    RunningRace &race = impulse.race();
    RunningDisplayboard *board = race.displayboard;
    const CyclicHandlerEx *cyclic = impulse.application().cyclicHandler();
    // While the board runs a time it keeps it.
    const bool showsRunningTime = cyclic && cyclic->cyclicEvent(CyclicHandler::RUNNING_TIME_EVENT);
    // The stored start must also count as running in the events model; otherwise the board is left
    // as it is.
    if (!stored || !board || showsRunningTime || program.autoSkip == SIEnum::SKIP_ALL
        || !impulse.events().isRunning(int(stored->getBibNumber()), int(stored->getRun())))
        return;
    const int bib = int(stored->getBibNumber());
    const int startRun = lines.start ? int(lines.start->startRun) : 0;
    const int stopNumber = lines.stop ? int(lines.stop->stopNumber) : 0;
    const int stopRun = lines.stop ? int(lines.stop->stopRun) : 0;
    const RunningDisplayboard::Shown shown = board->shown.get();
    const bool showsNone = !shown.bib || *shown.bib == 0;

    // The board moves on to the athlete who started when it shows him, or
    // shows nobody while his stop is the one awaited.
    const bool showsHim = !showsNone && *shown.bib == bib && shown.run == startRun;
    // For example, a board showing bib 0 with stopNumber 14 moves on when 14 starts, provided the
    // start and stop lines stand at the same run.
    const bool awaitsHim = showsNone && stopNumber == bib && startRun == stopRun;
    if (showsHim || awaitsHim)
        board->putCommand(NEXT_BIB_GROUP, NEXT_BIB_COMMAND, bib, startRun, Vek3Enum::QNO_LOGICAL_CHANNEL,
                          int(race.displayMode()));
}

// True means the input is settled, by a store or by a recorded skip; false leaves it to the stop
// worker. The typed number can stand in for an input without a bib.
bool settleStop(const PrgSingleStart &program, const Workers &lines, IntakeImpulse &impulse)
{
    StopThread *stop = lines.stop;
    if (!stop)
        return false;
    const int bib = impulse.bib();
    const int typed = stop->stopNumber;
    const int run = stop->stopRun;
    // Once the mark is set, the same typed number no longer counts as free, so it cannot settle a
    // second input in semi-automatic mode.
    const bool typedFree = isFree(typed, stop->storedByIntake);
    const int autoSkip = program.autoSkip;
    const bool inEdit = program.isInEdit;
    const bool exited = impulse.race().isExitProgram();
    // Under SKIP_SEMIAUTO after the program's exit, an input with bib 0 and a free typed 12 is
    // stored as 12. With 12 already used the test fails, and the skip rule further down records a
    // skip.
    const bool direct = (bib != 0 && (inEdit || autoSkip == SIEnum::SKIP_ALL))
        || (autoSkip == SIEnum::SKIP_SEMIAUTO && exited && (bib != 0 || typedFree))
        || (autoSkip == SIEnum::NO_AUTOSKIP && exited && bib == typed);
    if (direct) {
        if (bib == 0 || bib == typed) {
            // Taken before the store, so the finish line does not take it too;
            // given back when the store refuses the input.
            const bool usedBefore = stop->storedByIntake.exchange(true);
            const EventPtr stored = impulse.storeDirectly(typed, run, STOP_KIND);
            // Puts back the earlier value rather than false, so a number that was already used
            // before this input stays used.
            if (!stored)
                stop->storedByIntake = usedBefore;
            reportDirectStore(program, lines, impulse, stored, STOP_KIND, true);
        } else if (impulse.events().findPrevious(QVariant(), bib, run, Vek3Enum::QSTOP, EventPtr(), 0,
                                                 PREVIOUS_PASSAGE_EXCLUDED)) {
            // A stop is already held for this bib and run, so the new one is recorded as a skip
            // instead of being stored twice.
            impulse.recordSkip(run, STOP_KIND);
        } else {
            // The input names another athlete than the typed one, so the typed number keeps its
            // mark and the stop worker gets no message to forget it.
            reportDirectStore(program, lines, impulse, impulse.storeDirectly(bib, run, STOP_KIND), STOP_KIND,
                              false);
        }
        // Also reached when the store was refused: the input still counts as settled and is not
        // left to the worker.
        return true;
    }
    // SKIP_AUTO skips whatever was not stored directly, with or without a bib. The other modes
    // skip just inputs without a bib, and semi-automatic mode spares those a free typed number can
    // serve.
    const bool skip = autoSkip == SIEnum::SKIP_AUTO
        || (bib == 0 && (inEdit || autoSkip == SIEnum::SKIP_ALL || (autoSkip == SIEnum::SKIP_SEMIAUTO && !typedFree)));
    if (skip)
        impulse.recordSkip(run, STOP_KIND);
    return skip;
}

bool settleLap(const PrgSingleStart &program, const Workers &lines, IntakeImpulse &impulse)
{
    LapThread *lap = lines.lap;
    if (!lap)
        return false;
    RunningRace &race = impulse.race();
    const StopThread *stop = lines.stop;
    const int bib = impulse.bib();
    const int lapTyped = lap->typedNumber;
    const bool lapTypedFree = isFree(lapTyped, lap->isTypedNumberUsed);
    // Laps take their run from the stop line; without a stop worker it is 0.
    const int run = stop ? int(stop->stopRun) : 0;
    const int autoSkip = program.autoSkip;
    const bool inEdit = program.isInEdit;
    const bool direct = (bib != 0 && (inEdit || autoSkip == SIEnum::SKIP_ALL))
        || (autoSkip == SIEnum::SKIP_SEMIAUTO && race.isExitProgram() && (bib != 0 || lapTypedFree));
    if (!direct) {
        // Unlike at the stop, SKIP_AUTO leaves an input with a bib to the worker. In
        // semi-automatic mode a free typed lap number prevents the skip only while lapMode is
        // LAP_MODE_WITH_NUMBER.
        const bool skip = bib == 0
            && (autoSkip == SIEnum::SKIP_AUTO || autoSkip == SIEnum::SKIP_ALL || inEdit
                || (autoSkip == SIEnum::SKIP_SEMIAUTO && !(lapTypedFree && program.lapMode == LAP_MODE_WITH_NUMBER)));
        if (skip)
            impulse.recordSkip(run, LAP_KIND);
        return skip;
    }

    // The lap is the athlete's whose stop number is typed, unless the input
    // names another one.
    const bool takesStopNumber = bib == 0 || bib == lapTyped;
    const int number = takesStopNumber ? (stop ? int(stop->stopNumber) : 0) : bib;
    // Set before the lookups, so the event carries the number even if it ends as a skip.
    impulse.event()->setBibNumber(number);
    EventsListModelEx &events = impulse.events();
    int lapChannel = impulse.logicalChannel();
    if (lapChannel == Vek3Enum::QLAP_GENERIC) {
        // A generic lap becomes the athlete's next numbered lap, and one past the highest number
        // is skipped. An input with a definite lap channel keeps it.
        lapChannel = int(events.getNextLap(uint(number), uint(run)));
        if (lapChannel > Vek3Enum::QMAX_LAP_NUMBER) {
            impulse.recordSkip(run, LAP_KIND);
            return true;
        }
    }
    const uint totalLaps = race.groupsModel
        ? race.groupsModel->getTotalLaps(uint(number), uint(run), boost::none, race.lapToBeStop())
        : 0;
    // The last lap is the finish: with 4 total laps, lap 4 becomes QSTOP and lap 3 stays a lap. A
    // total of 0 switches this off.
    if (totalLaps != 0 && lapChannel == int(totalLaps))
        lapChannel = Vek3Enum::QSTOP;
    // Searched after the change to QSTOP, so a last lap is compared with a stop already held and
    // not with a lap.
    if (events.findPrevious(QVariant(), number, run, lapChannel, EventPtr(), 0, PREVIOUS_LAP_EXCLUDED)) {
        impulse.recordSkip(run, LAP_KIND);
        return true;
    }
    impulse.setLogicalChannel(lapChannel);
    const bool usedBefore = takesStopNumber ? lap->isTypedNumberUsed.exchange(true) : false;
    // A last lap is stored and printed as a stop, though the mark used is the lap line's and no
    // message goes to the stop worker.
    const int lineKind = lapChannel == Vek3Enum::QSTOP ? STOP_KIND : LAP_KIND;
    const EventPtr stored = impulse.storeDirectly(number, run, lineKind);
    if (!stored && takesStopNumber)
        lap->isTypedNumberUsed = usedBefore;
    reportDirectStore(program, lines, impulse, stored, lineKind, false);
    return true;
}

bool settleStart(const PrgSingleStart &program, const Workers &lines, IntakeImpulse &impulse)
{
    // The stop worker stands for the program's workers here.
    if (!lines.stop)
        return false;
    RunningRace &race = impulse.race();
    StartThread *start = lines.start;
    const int bib = impulse.bib();
    const int typed = start ? int(start->startNumber) : 0;
    const int typedRun = start ? int(start->startRun) : 0;
    const bool typedFree = start && isFree(typed, start->intakeMark);
    const int autoSkip = program.autoSkip;
    const bool inEdit = program.isInEdit;
    // Stricter than the stop rule: without edit or skip-all, direct storing needs semi-automatic
    // mode and the program's exit.
    const bool direct = (bib != 0 && (inEdit || autoSkip == SIEnum::SKIP_ALL))
        || (autoSkip == SIEnum::SKIP_SEMIAUTO && race.isExitProgram() && (bib != 0 || typedFree));
    if (!direct) {
        // SKIP_AUTO has no part in this, so a start without a bib in that mode is left to the
        // worker unless the edit menu is open.
        const bool skip = bib == 0
            && (inEdit || autoSkip == SIEnum::SKIP_ALL || (autoSkip == SIEnum::SKIP_SEMIAUTO && !typedFree));
        if (skip)
            impulse.recordSkip(typedRun, START_KIND);
        return skip;
    }

    const bool withTyped = bib == 0 || bib == typed;
    const int number = withTyped ? typed : bib;
    impulse.event()->setBibNumber(number);
    EventsListModelEx &events = impulse.events();
    const uint currentRun = race.currentRun();
    // With no current run the duplicate check is left out, because the athlete's next run is
    // looked up below instead of using the typed one.
    if (currentRun != 0
        && events.findPrevious(QVariant(), number, typedRun, Vek3Enum::QSTART, EventPtr(), 0,
                               PREVIOUS_PASSAGE_EXCLUDED)) {
        impulse.recordSkip(typedRun, START_KIND);
        return true;
    }
    // Claimed after the duplicate check, so a skipped start leaves the typed number free for the
    // next input.
    const bool markedBefore = withTyped && start ? start->intakeMark.exchange(true) : false;
    const int run = currentRun != 0 ? typedRun
                                    : int(events.getNextRun(uint(number), 1, EventPtr(), Vek3Enum::QNO_LOGICAL_CHANNEL));
    const EventPtr stored = impulse.storeDirectly(number, run, START_KIND);
    if (!stored) {
        // Left in the journal for the next opening; the typed number waits on.
        if (withTyped && start)
            start->intakeMark = markedBefore;
        return true;
    }
    if (Serial *serial = impulse.application().serial())
        serial->serialOutEvent(true, true, stored, ONLINE_REASON, 0);
    if (Printer *printer = impulse.application().printer())
        printer->printEvent(stored);
    if (withTyped && start) {
        // The typed number is cleared once stored. showNextBib takes the bib from the stored event
        // and reads just startRun from the start line, so clearing first does no harm.
        start->startNumber = 0;
        showNextBib(program, lines, impulse, stored);
    }
    return true;
}

} // namespace

int PrgSingleStart::takeTypedNumber(int lineKind)
{
    if (!isInEdit)
        return 0;
    const int lines = flagInEditMenu;
    // A flag of 0 lets any line take the number. Otherwise a bit outside lineKind refuses it, and
    // the number stays for the line it was typed for.
    if (lines != 0 && (lines & ~lineKind) != 0)
        return 0;
    // Taken once: the operator's next entry starts from 0.
    return numberInEditMenu.exchange(0);
}

ImpulseTaken PrgSingleStart::takeImpulse(IntakeImpulse &impulse, int lineKind)
{
    // Fetched once, so a whole decision works with the same set of workers. A line kind that
    // matches none of the three is answered with Left.
    const Workers lines = workers();
    bool settled = false;
    if (lineKind == STOP_KIND)
        settled = settleStop(*this, lines, impulse);
    else if (lineKind == LAP_KIND)
        settled = settleLap(*this, lines, impulse);
    else if (lineKind == START_KIND)
        settled = settleStart(*this, lines, impulse);
    return settled ? ImpulseTaken::Settled : ImpulseTaken::Left;
}

void PrgSingleStart::impulseBuffered(int lineKind)
{
    // The typed number is the buffered input's now.
    const Workers lines = workers();
    // Sets the marks the settle functions test. After a typed 12 was buffered for the stop, a
    // further stop input without a bib finds 12 used.
    if (lineKind == STOP_KIND && lines.stop)
        lines.stop->storedByIntake = true;
    else if (lineKind == LAP_KIND && lines.lap)
        lines.lap->isTypedNumberUsed = true;
    else if (lineKind == START_KIND && lines.start)
        lines.start->intakeMark = true;
}

int PrgSingleStart::typedStopNumber() const
{
    // Gives the number whether or not it was used already; 0 also stands for a missing stop
    // worker.
    const StopThread *stop = workers().stop;
    return stop ? int(stop->stopNumber) : 0;
}

bool PrgSingleStart::keepsRunningTimeAtLap() const
{
    const LapThread *lap = workers().lap;
    const bool lapTyped = lap && lap->typedNumber != 0;
    return lapMode == LAP_MODE_WITH_NUMBER && lapTyped;
}

boost::optional<RunningTimeCandidates> PrgSingleStart::runningTimeCandidates(int channel, int bib, int run) const
{
    Q_UNUSED(run)
    const Workers lines = workers();
    const StopThread *stop = lines.stop;
    if (!stop)
        return boost::none;
    // A lap has a candidate only in the mode with typed lap numbers; otherwise it ends in none
    // below.
    const bool lapWithNumber = lapMode == LAP_MODE_WITH_NUMBER && isLapChannel(channel);
    RunningTimeCandidates candidates;
    if (channel == Vek3Enum::QSTART) {
        const StartThread *start = lines.start;
        // The input's own bib goes before the typed one, and the list can hold a single 0 when
        // neither is there. The run comes from the line, not from the argument.
        candidates.bibs << (bib != 0 ? bib : (start ? int(start->startNumber) : 0));
        candidates.run = start ? int(start->startRun) : 0;
    } else if (channel == Vek3Enum::QSTOP || lapWithNumber) {
        candidates.bibs << (bib != 0 ? bib : int(stop->stopNumber));
        candidates.run = stop->stopRun;
    } else {
        return boost::none;
    }
    return candidates;
}

bool PrgSingleStart::startsDueAthletes() const
{
    // The answer can be out of date once the gate is released, which is why dueAthleteStarted
    // tests both conditions again.
    QMutexLocker gate(&m_startWorkerGate);
    return m_startWorkerOpen && startThread;
}

void PrgSingleStart::dueAthleteStarted(int bib, int run)
{
    QMutexLocker gate(&m_startWorkerGate);
    // The call is made with the gate still held, so code that closes the start worker under this
    // gate cannot come between the test and the call.
    if (m_startWorkerOpen && startThread)
        startThread->addToCurrentGroup(bib, run);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
