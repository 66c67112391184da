// VintageCarsTrainingThread: the hookup, the tube impulses (manual, start,
// lap and finish), the periodic part, the next car and the rows leaving.

#include "programs/vintagecarstraining/vintagecarstrainingthread.h"

#include "app/application.h"
#include "app/msgbox.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "devices/sema.h"
#include "entities/vek3enum.h"
#include "entities/vtenum.h"
#include "entities/wenloexception.h"
#include "links/serial.h"
#include "models/eventflagbits.h"
#include "models/eventflags.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "printouts/printer.h"
#include "programs/traininglight/traininglightlogging.h"
#include "programs/vintagecarstraining/prgvintagecarstraining.h"
#include "programs/vintagecarstraining/vintagecarsassignment.h"
#include "race/cyclichandlerex.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;

namespace {

const char *const LOOP_FUNCTION = "Wenlo::Vek3::UI::VintageCarsTrainingThread::crnVintageCarsTraining";
constexpr int LAST_ROW = VintageCarsTrainingThread::ROW_COUNT - 1;
constexpr int FREE_BIT = 1;
constexpr int CLEAR_BITS = 1 | 2;
constexpr int ON_COURSE = VTEnum::STATUS_RUNNING | VTEnum::STATUS_SHOW_LAP;
// 368 is 256 + 64 + 32 + 16, so it covers both bits of FINISHED. In periodic the other two, 64 and
// 16, lead to the lap branch.
constexpr int SHOWS_PASSAGE = 368;
constexpr int FINISHED = 288;
constexpr int STOP_SHOWN = 32 | 64;
// 355 is 256 + 64 + 32 + 2 + 1: the clear bits, those of FINISHED, and 64. A last row with none of
// them keeps periodic from rolling the rows down, since rolling overwrites it.
constexpr int MAY_LEAVE = 355;
constexpr qint64 DNF_FLAGS = STOP_BIT_FLAG | NA_FLAG;
constexpr char DNF_REASON = 'A';

// A row without a car matches no number, not even 0, which impulses carry when they name no car.
bool isBib(const boost::optional<int> &bib, qint64 number)
{
    return bib && qint64(*bib) == number;
}

} // namespace

VintageCarsTrainingThread::VintageCarsTrainingThread(PrgVintageCarsTraining *program, QObject *form, QObject *parent)
    : TrainingRowsWorker(program, program->rowsMutex, ROW_COUNT, form, parent)
    , m_program(program)
    , m_printout(program->race())
{
    // Row 0 begins with car 1, run 1. It has to be set before loadRows below, which for a recalled
    // race brings the stored rows.
    rows[0].bibNumber = 1;
    rows[0].run = 1;
    using P = PrgVintageCarsTraining;
    using W = VintageCarsTrainingThread;
    m_connections << connect(this, &W::bibNumberChanged, m_program, &P::bibNumberChanged)
                  << connect(this, &W::runChanged, m_program, &P::runChanged)
                  << connect(this, &W::timeChanged, m_program, &P::timeChanged)
                  << connect(this, &W::lapTimeChanged, m_program, &P::lapTimeChanged)
                  << connect(this, &W::lapDataChanged, m_program, &P::lapDataChanged)
                  << connect(this, &W::speedDataChanged, m_program, &P::speedDataChanged)
                  << connect(this, &W::statusChanged, m_program, &P::statusChanged)
                  << connect(this, &W::avgDevChanged, m_program, &P::avgDevChanged)
                  << connect(this, &W::sumDevChanged, m_program, &P::sumDevChanged)
                  << connect(this, &W::lapsChanged, m_program, &P::lapsChanged)
                  << connect(this, &W::currentTrialChanged, m_program, &P::currentTrialChanged)
                  << connect(this, &W::currentReferenceTimeChanged, m_program, &P::currentReferenceTimeChanged);
    connectFormDeclarations();
    if (RunningRace *open = race()) {
        if (open->isNewRace() == Vek3Enum::RECALLED_RACE)
            loadRows();
    }
    // The direct connection runs eventReceived at once in the thread that emits the signal, not in
    // the thread this object belongs to.
    if (const QSharedPointer<Application> application = applicationPointer)
        m_connections << connect(application.data(), &Application::eventReceived, this, &W::eventReceived,
                                 Qt::DirectConnection);
}

VintageCarsTrainingThread::~VintageCarsTrainingThread()
{
    qCDebug(lcTrainingLight).noquote() << QStringLiteral("********~VintageCarsTrainingThread********");
}

void VintageCarsTrainingThread::startUp()
{
    RunningRace *open = race();
    if (open && open->isJustOpened)
        initNewRace();
    if (open && open->isExitProgram())
        reloadSettings();
}

// Null once the application is gone, which callers have to test for.
CyclicHandlerEx *VintageCarsTrainingThread::scheduler() const
{
    const QSharedPointer<Application> application = applicationPointer;
    return application ? application->cyclicHandler() : nullptr;
}

qint64 VintageCarsTrainingThread::lapConfirmTime() const
{
    return m_program->confirmTimeLap;
}

void VintageCarsTrainingThread::firstRowTimesShown()
{
    RunningRace *open = race();
    if (open)
        emit lapTimeChanged(0, DateTime::displayTime(0, open->timePrecision() | Vek3Enum::QFMT_RUNNING));
}

void VintageCarsTrainingThread::firstRowPrepared()
{
    updateCurrentTrial(0);
}

void VintageCarsTrainingThread::clearedRowTimesShown(int row)
{
    emit lapTimeChanged(row, DateTime::displayNetTime(0));
}

// While an edit status is set, periodic returns at once and isUiIdle answers false, so rows
// neither time out nor move under the operator. RowEdit::None must follow, or the rows stand
// still.
void VintageCarsTrainingThread::setRowEdit(RowEdit edit)
{
    switch (edit) {
    case RowEdit::BibNumber:
        m_program->setCurrentUiStatus(VTEnum::STATUS_EDIT_BIB_NUMBER);
        break;
    case RowEdit::Run:
        m_program->setCurrentUiStatus(VTEnum::STATUS_EDIT_RUN);
        break;
    case RowEdit::Time:
        m_program->setCurrentUiStatus(VTEnum::STATUS_EDIT_TIME);
        break;
    case RowEdit::Info:
        // The cars' rows have no info field.
        break;
    case RowEdit::None:
        m_program->setCurrentUiStatus(VTEnum::STATUS_DEFAULT);
        break;
    }
}

void VintageCarsTrainingThread::editStopTime(int index, QObject *field)
{
    RunningRace *open = race();
    EventsListModelEx *events = eventsModel();
    if (!isValidRow(index) || !open || !events)
        return;
    // Works on a copy of the row, which also keeps the finish event held while the dialog is open.
    // Only a row whose last event is a finish can be corrected.
    const Row shown = row(index);
    if (!shown.bibNumber || !shown.lastEvent || shown.lastEvent->getLogicalChannel() != Vek3Enum::QSTOP)
        return;
    if (!shown.run)
        throw Exceptions::WenloException(QStringLiteral("Row %1 has no run").arg(index));
    const RowEditScope edit(*this, RowEdit::Time);
    const EventPtr &finish = shown.lastEvent;
    // The events model's typed correction is the dialog that inserts the
    // new time and settles a conflict with the operator.
    const bool changed = events->correctEvent(&keyControl(), field, finish, uint(*shown.bibNumber), uint(*shown.run),
                                              uint(finish->getPhysicalChannel()), Vek3Enum::QSTOP,
                                              finish->getFlag(), false, false, false);
    // The ranking and the queued board commands were made with the old time, so both are redone.
    // If the program is quitting by the time the dialog closes, that is left out.
    if (changed && !isQuit()) {
        if (RankingsListModelEx *rankings = open->realTimeRankingModel)
            rankings->redoRanking(false, false);
        if (RunningDisplayboard *board = open->displayboard.load())
            board->requeueBibCommands(uint(*shown.bibNumber), *shown.run);
    }
}

bool VintageCarsTrainingThread::isUiIdle() const
{
    return m_program->currentUiStatus == VTEnum::STATUS_DEFAULT;
}

void VintageCarsTrainingThread::declarationEnded()
{
    emit m_program->resetAfterDeclare();
}

const char *VintageCarsTrainingThread::loopFunction() const
{
    return LOOP_FUNCTION;
}

QString VintageCarsTrainingThread::workerName() const
{
    return QStringLiteral("vintageCarsTrainingThread");
}

void VintageCarsTrainingThread::printAllData(uint bibNumber, uint run, uint logicalChannel, const EventPtr &event)
{
    m_printout.printAllData(bibNumber, run, logicalChannel, event);
}

// --- impulses

bool VintageCarsTrainingThread::handleImpulse(int buffer, const EventPtr &impulse)
{
    Q_UNUSED(buffer)
    RunningRace *open = race();
    if (!open || !impulse)
        return false;
    // Copies the rows under the mutex and lets it go, so that the assignment and its callback work
    // on one consistent state without holding the lock.
    const VintageCarsAssignment::Rows snapshot = [this] {
        QMutexLocker lock(&rowsMutex());
        return VintageCarsAssignment::Rows(rows.cbegin(), rows.cend());
    }();
    // Decides what the impulse is and, for a lap or finish, which car, channel and trial it gets.
    // The callback lets it ask whether a passage on a channel would fall outside the reference
    // window of a row.
    const VintageCarsAssignment::Decision decision = VintageCarsAssignment::assign(
        m_program->tubesSequence, snapshot, impulse->getLogicalChannel(), impulse->getBibNumber(),
        [&](int r, qint64 channel) { return isOutOfReferenceWindow(r, impulse, channel); });
    using Case = VintageCarsAssignment::Case;
    switch (decision.kind) {
    case Case::Manual:
        return handleManual(impulse);
    case Case::Skipped:
        skipPeriodic();
        return skip(impulse, START_BIT_FLAG);
    case Case::Start:
        // The assignment may take an impulse from another channel as a start, so the channel is
        // corrected before the event is stored.
        if (impulse->getLogicalChannel() != Vek3Enum::QSTART)
            impulse->setLogicalChannel(Vek3Enum::QSTART);
        return handleStart(impulse);
    case Case::Lap:
    case Case::Finish:
        // Written before the handlers run, because handleLap and handleFinish look for the row by
        // the bib on the impulse, and trialNumber later reads the Aux from the stored event.
        impulse->setBibNumber(decision.bibNumber);
        impulse->setLogicalChannel(decision.logicalChannel);
        impulse->setAux(decision.aux);
        return decision.kind == Case::Lap ? handleLap(impulse, decision.logicalChannel) : handleFinish(impulse);
    }
    return false;
}

// Keeps an impulse that found no row as a skipped event of the current run; flags tell what it
// would have been. Gives false without a race or an events model, otherwise the answer of addSkip.
bool VintageCarsTrainingThread::skip(const EventPtr &impulse, qint64 flags)
{
    RunningRace *open = race();
    EventsListModelEx *events = eventsModel();
    return open && events && events->addSkip(impulse, int(open->currentRun()), flags);
}

// Files the impulse with the car in row 0 and moves no row. Its aux flag is among EXCLUDED_FLAGS,
// so it does not appear as a trial passage.
bool VintageCarsTrainingThread::handleManual(const EventPtr &impulse)
{
    skipPeriodic();
    RunningRace *open = race();
    const EventPtr stored = storeRowEvent(0, 1, impulse, AUX_BIT_FLAG);
    // Row 0 without a car: kept as skipped, and nothing empty goes out.
    if (!stored)
        return skip(impulse, AUX_BIT_FLAG);
    if (open->serial)
        open->serial->serialOutEvent(true, true, stored, '0', 0);
    if (open->printer)
        open->printer->printEvent(stored, 0u, 1);
    return true;
}

void VintageCarsTrainingThread::rollDown(int status)
{
    {
        QMutexLocker lock(&rowsMutex());
        // Goes from the bottom up, so that each row is copied before it is overwritten; starting
        // at row 1 would spread row 0 over all rows. What stood in the last row is lost, so
        // callers first make sure that it may go.
        for (int r = LAST_ROW; r > 0; --r)
            copyRow(r - 1, r, true);
        // Set before the next car is loaded, because displayRow reads this status to decide what
        // the new top row shows.
        setRowStatus(0, status);
    }
    if (loadNextAthlete())
        return;
    // No next car: row 0 must not keep the car that moved down, or a start
    // or the next pass would take that car a second time.
    {
        QMutexLocker lock(&rowsMutex());
        rows[0] = Row();
        rows[0].status = status;
    }
    storeRow(0);
    displayRow(0);
}

// Gives the start to the car waiting in row 0, moving the rows down first if the car there has
// already left. An impulse that finds no place is kept as a skipped start, so it is not lost.
bool VintageCarsTrainingThread::handleStart(const EventPtr &impulse)
{
    RunningRace *open = race();
    EventsListModelEx *events = eventsModel();
    if (!open || !events)
        return false;
    Sema *light = open->sema.load();
    // An impulse the light claims is dealt with here: it is neither stored as a start nor kept as
    // skipped.
    if (light && light->checkStartEvent(impulse)) {
        skipPeriodic();
        return true;
    }
    {
        const VintageCarsAssignment::Rows snapshot = [this] {
            QMutexLocker lock(&rowsMutex());
            return VintageCarsAssignment::Rows(rows.cbegin(), rows.cend());
        }();
        // Tested before any row moves, since rolling down would push a car out of a full table.
        if (VintageCarsAssignment::isTableFull(snapshot)) {
            skipPeriodic();
            return skip(impulse, START_BIT_FLAG);
        }
    }
    if (!(row(0).status & FREE_BIT)) {
        {
            QMutexLocker lock(&rowsMutex());
            if (rows[LAST_ROW].status & STOP_SHOWN)
                rows[LAST_ROW].status = VTEnum::STATUS_SHOW_STOP;
        }
        // The NO_TIME status keeps displayRow from showing zero times for a car that starts with
        // this same impulse.
        rollDown(VTEnum::STATUS_TO_CLEAR_NO_TIME);
    }
    // Asked again because the rows may have moved; without the free bit there is still no place
    // for a start.
    if (!(row(0).status & FREE_BIT))
        return skip(impulse, START_BIT_FLAG);
    const qint64 bib = impulse->getBibNumber();
    // An impulse may name a car other than the one waiting. If that car has a run left, it takes
    // over row 0; a run of 0 means none is left, and row 0 keeps its car for this start. Bib 0
    // names no car and changes nothing.
    if (bib != 0 && !isBib(row(0).bibNumber, bib)) {
        const uint run = events->getNextRun(uint(bib), 1, EventPtr(), Vek3Enum::QNO_LOGICAL_CHANNEL);
        if (run != 0) {
            {
                QMutexLocker lock(&rowsMutex());
                rows[0].bibNumber = int(bib);
                rows[0].run = int(run);
            }
            storeRow(0);
            displayRow(0);
        } else {
            noRaceAvailable();
        }
    }
    const EventPtr start = storeRowEvent(0, Vek3Enum::QSTART, impulse, START_BIT_FLAG);
    // Nobody waits in row 0: the start is kept as skipped, nothing goes out.
    if (!start)
        return skip(impulse, START_BIT_FLAG);
    // Set only once the start is stored, so a failed store leaves the row waiting. periodic later
    // takes away the started bit and leaves the running one.
    setRowStatus(0, VTEnum::STATUS_STARTED | VTEnum::STATUS_RUNNING);
    if (CyclicHandlerEx *cyclic = scheduler())
        cyclic->enableRunningTimeCyclicEvent(open->displayMode(), false);
    open->runningTimeFlags[0] = true;
    updateDisplayboard();
    if (open->serial)
        open->serial->serialOutEvent(true, true, start, '0', 0);
    if (open->printer)
        open->printer->printEvent(start, 0u, 0);
    return true;
}

// Looks for the row whose car the lap belongs to, stores the event there and lets refreshRow show
// and send it.
bool VintageCarsTrainingThread::handleLap(const EventPtr &impulse, qint64 channel)
{
    EventsListModelEx *events = eventsModel();
    if (!events)
        return false;
    const VintageCarsAssignment::Rows snapshot = [this] {
        QMutexLocker lock(&rowsMutex());
        return VintageCarsAssignment::Rows(rows.cbegin(), rows.cend());
    }();
    // Tells whether the car in row r already has a lap on this channel in its run. Skipped and
    // annulled laps do not count, so such a trial can be taken again. The row must have a car and
    // a run, as both are read without a test.
    const auto hasLap = [&](int r) {
        EventInfo search;
        events->initSearch(search, false);
        search.logicalChannel = quint32(channel);
        search.requiredFlags = LAP_BIT_FLAG;
        search.excludedFlags = SKIPPED_FLAG | ANN_FLAG;
        search.bibNumber = quint32(*snapshot.at(r).bibNumber);
        search.run = quint32(*snapshot.at(r).run);
        return bool(events->findNext(search, false));
    };
    const int target = VintageCarsAssignment::lapRow(
        snapshot, impulse->getBibNumber() == 0 ? 0 : impulse->getBibNumber(), channel, hasLap,
        [&](int r, qint64 lap) { return isOutOfReferenceWindow(r, impulse, lap); });
    if (target >= 0) {
        // The status comes before the refresh, because refreshRow takes a fresh copy of the row
        // and shows the times only if the status has a passage bit.
        setRowStatus(target, VTEnum::STATUS_SHOW_LAP);
        if (storeRowEvent(target, channel, impulse, LAP_BIT_FLAG)) {
            refreshRow(target, true);
            return true;
        }
    }
    // Reached when no row took the lap or the store gave nothing back. A confirmed impulse counts
    // as handled and is not also kept as skipped.
    if (impulse->getFlag() & EventFlags::CONFIRMED)
        return true;
    return skip(impulse, LAP_BIT_FLAG);
}

// The rows move under rowsMutex; the store runs after it, as every store of
// the frame (it waits for the GUI thread, whose row moves take the mutex).
bool VintageCarsTrainingThread::handleFinish(const EventPtr &impulse)
{
    bool nextCar = false;
    int target = -1;
    {
        QMutexLocker lock(&rowsMutex());
        target = VintageCarsAssignment::finishRow(VintageCarsAssignment::Rows(rows.cbegin(), rows.cend()),
                                                  impulse->getBibNumber());
        // The finishing car is still in row 0 and the last row is empty: all cars move down one,
        // so the finisher is now in row 1 and row 0 is free for the next car. With the last row
        // occupied the finish stays in row 0.
        if (target == 0 && !rows[LAST_ROW].bibNumber) {
            for (int r = LAST_ROW; r > 0; --r)
                copyRow(r - 1, r, true);
            setRowStatus(0, VTEnum::STATUS_TO_CLEAR);
            target = 1;
            nextCar = true;
        }
        // Tested against the row the car is in after the move. A finish refused here does not undo
        // the move, and the next car is still loaded below.
        if (target >= 0 && isOutOfReferenceWindow(target, impulse, Vek3Enum::QSTOP))
            target = -1;
        // A named car may finish ahead of cars that started before it, so it is put below them.
        // With target 1 and below 3, rows 2 and 3 move up to 1 and 2 and the finisher goes to row
        // 3.
        if (target >= 0 && impulse->getBibNumber() != 0) {
            const int below =
                VintageCarsAssignment::finishTarget(VintageCarsAssignment::Rows(rows.cbegin(), rows.cend()), target);
            if (below != target) {
                // A copy is needed, as the first step of the loop overwrites the finisher's row.
                const Row finished = rows[std::size_t(target)];
                for (int k = target; k < below; ++k)
                    copyRow(k + 1, k, true);
                rows[std::size_t(below)] = finished;
                storeRow(below);
                target = below;
            }
        }
    }
    if (target >= 0) {
        setRowStatus(target, VTEnum::STATUS_SHOW_STOP_TO_PRN);
        if (storeRowEvent(target, Vek3Enum::QSTOP, impulse, STOP_BIT_FLAG))
            refreshRow(target, true);
    }
    // Left until the finish is stored and shown, and done without the mutex held here.
    if (nextCar)
        loadNextAthlete();
    if (impulse->getFlag() & EventFlags::CONFIRMED)
        return true;
    return skip(impulse, STOP_BIT_FLAG);
}

// --- periodic part

void VintageCarsTrainingThread::periodic()
{
    // Nothing times out or moves while the operator edits a field.
    if (m_program->currentUiStatus != VTEnum::STATUS_DEFAULT)
        return;
    qint64 now = 0;
    DateTime::currentTicks(now);
    const Row top = row(0);
    // The started car stays in row 0 until confirmTimeStart has passed, then makes room for the
    // next one. If the last row may not leave yet, later passes try again.
    if (top.startEvent && top.startEvent->getTicks() && now > *top.startEvent->getTicks() + m_program->confirmTimeStart) {
        if (top.status & VTEnum::STATUS_STARTED)
            setRowStatus(0, top.status & ~VTEnum::STATUS_STARTED);
        // The rows move down once: a row 0 left without a next car keeps
        // neither the car that moved down nor its start to roll again.
        if (row(LAST_ROW).status & MAY_LEAVE)
            rollDown(VTEnum::STATUS_TO_CLEAR);
    }
    // Runs from the last row up, because a finished row may go only when it is the last or the row
    // below it is clear; the lower row has been dealt with by then.
    for (int r = LAST_ROW; r >= 0; --r) {
        const Row current = row(r);
        if (!current.startEvent)
            continue;
        if ((current.status & SHOWS_PASSAGE) && current.lastEvent && current.lastEvent->getTicks()) {
            const qint64 elapsed = now - *current.lastEvent->getTicks();
            if (current.status & FINISHED) {
                if (elapsed > m_program->confirmTimeStop && (r == LAST_ROW || (row(r + 1).status & CLEAR_BITS)))
                    clearRow(r, false);
            } else if (elapsed > m_program->confirmTimeLap) {
                // The lap has been shown long enough: the row goes back to running, or to showing
                // the stop if bit 64 was set.
                setRowStatus(r, (current.status & 64) ? VTEnum::STATUS_SHOW_STOP : VTEnum::STATUS_RUNNING);
            }
        }
        const qint64 longest = maxRunningTime;
        // Read afresh, since the branch above may have cleared the row or changed its status. A
        // longest time of 0 means no limit.
        const Row after = row(r);
        if (longest != 0 && after.startEvent && after.startEvent->getTicks() && (after.status & ON_COURSE)
            && now - *after.startEvent->getTicks() >= longest)
            doDeclareDNF(r);
    }
}

// --- rows

bool VintageCarsTrainingThread::loadNextAthlete()
{
    EventsListModelEx *events = eventsModel();
    RunningRace *open = race();
    if (!events || !open)
        return false;
    // Searches from the car now in row 0, so that car must still be there when this is called;
    // rollDown empties the row only after this has failed.
    const uint bib = events->nextStart(true, row(0).bibNumber, false, true, nullptr);
    const uint run = events->getNextRun(bib, 1, EventPtr(), Vek3Enum::QNO_LOGICAL_CHANNEL);
    // Run 0 means there is no next car. Row 0 is left untouched, and the caller decides what
    // becomes of it.
    if (run == 0) {
        noRaceAvailable();
        return false;
    }
    {
        QMutexLocker lock(&rowsMutex());
        Row &next = rows[0];
        next.bibNumber = int(bib);
        next.run = int(run);
        // The base time and both events belong to the car before and must not pass to the new one.
        // The status is not set here: callers set it beforehand, and displayRow below acts on it.
        next.baseTime = boost::none;
        next.startEvent.reset();
        next.lastEvent.reset();
    }
    storeRow(0);
    open->saveValue(QStringLiteral("CurrentBibNumber"), QString::number(bib));
    displayRow(0);
    return true;
}

void VintageCarsTrainingThread::clearRow(int index, bool restoreToTop)
{
    if (!isValidRow(index))
        return;
    QMutexLocker lock(&rowsMutex());
    // The top row keeps its car and run and loses only its events, so the same car can start
    // again.
    if (index == 0) {
        Row &top = rows[0];
        top.lastEvent.reset();
        top.startEvent.reset();
        setRowStatus(0, VTEnum::STATUS_CLEARED);
        emit timeChanged(0, DateTime::displayNetTime(top.baseTime.value_or(0)));
        emit lapTimeChanged(0, DateTime::displayNetTime(0));
        storeRow(0);
        return;
    }
    // Takes the car of row 1 back to a free row 0, without its events, as if it had not started.
    // Its old row is then removed below.
    if (restoreToTop && index == 1 && (rows[0].status & FREE_BIT)) {
        rows[0] = rows[1];
        rows[0].lastEvent.reset();
        rows[0].startEvent.reset();
        rows[0].status = VTEnum::STATUS_CLEARED;
        displayRow(0);
    }
    // A row already free is just emptied in place. Otherwise the rows below close up by one:
    // clearing row 1 brings row 2 into its place, and the last row ends up empty.
    const int last = (rows[std::size_t(index)].status & FREE_BIT) ? index : LAST_ROW;
    for (int r = index; r < last; ++r)
        rows[std::size_t(r)] = rows[std::size_t(r + 1)];
    rows[std::size_t(last)] = Row();
    setRowStatus(last, VTEnum::STATUS_CLEARED);
    for (int r = index; r <= last; ++r)
        displayRow(r);
    storeRows();
}

VintageCarsTrainingThread::EventPtr VintageCarsTrainingThread::storeDNF(int index)
{
    RunningRace *open = race();
    if (!isValidRow(index) || !open)
        return EventPtr();
    setRowStatus(index, VTEnum::STATUS_DNF);
    const Row car = row(index);
    qint64 now = 0;
    DateTime::currentTicks(now);
    // The time is limited to the longest running time, however late this pass comes: with a start
    // at 100, a limit of 50 and now at 170, the event gets 150. Without a limit or a start time it
    // gets the present time.
    boost::optional<qint64> ticks = now;
    const qint64 longest = maxRunningTime;
    const boost::optional<qint64> start = car.startEvent ? car.startEvent->getTicks() : boost::none;
    if (longest != 0 && start && now - *start >= longest)
        ticks = *start + longest;
    const EventPtr dnf = storeRowPassage(index, Vek3Enum::QSTOP, ticks, DNF_FLAGS);
    // Nothing is sent or printed for an event that could not be stored.
    if (!dnf)
        return dnf;
    if (open->serial)
        open->serial->serialOutEvent(true, true, dnf, DNF_REASON, 0);
    if (open->printer)
        open->printer->printEvent(dnf, DNF_LINE, WITH_OPTION);
    return dnf;
}

// Applies only to a car that has started. Below the top the row is removed and the others close
// up; in row 0 the next car takes its place.
void VintageCarsTrainingThread::doDeclareDNF(int index)
{
    if (!isValidRow(index) || !row(index).startEvent)
        return;
    storeDNF(index);
    if (index > 0) {
        clearRow(index, false);
    } else {
        // Set before loading, so that displayRow shows the next car with its base time and a zero
        // lap time.
        setRowStatus(0, VTEnum::STATUS_TO_CLEAR);
        loadNextAthlete();
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
