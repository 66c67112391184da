// TrainingLightThread: which row a start, stop or lap impulse belongs to,
// and the periodic part of the loop (start confirmation, the lap and stop
// windows, the automatic did-not-finish).

#include "programs/traininglight/traininglightthread.h"

#include "devices/sema.h"
#include "entities/tlenum.h"
#include "entities/vek3enum.h"
#include "links/serial.h"
#include "models/eventflagbits.h"
#include "models/eventflags.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/result.h"
#include "printouts/printer.h"
#include "programs/traininglight/prgtraininglight.h"
#include "race/cyclichandlerex.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;

namespace {

// Assigns timing impulses to runners held in a small table of rows, where row 0 is the start
// position and athletes sink to higher indexes as others follow. handleImpulse routes by buffer;
// the start, stop and lap handlers pick a row, set its status and store the event, and an impulse
// that fits no row is kept as a skipped one. Between impulses, periodic ends the display windows
// by the clock, frees rows and declares overdue runners. The rows are shared under rowsMutex,
// which is released before an event is stored or the next start is prepared.
constexpr int LAST_ROW = TrainingLightThread::ROW_COUNT - 1;
constexpr int FREE_BIT = 1;
constexpr int ON_COURSE = TLEnum::STATUS_RUNNING | TLEnum::STATUS_SHOW_LAP;
// 368 is 256 + 64 + 32 + 16, so it covers both FINISHED bits (256 + 32) and PRINT_BIT. A status
// that passes this mask but not FINISHED has bit 64 or 16 set, the case periodic ends with
// confirmTimeLap.
constexpr int SHOWS_PASSAGE = 368;
constexpr int FINISHED = 288;
constexpr int PUSHED_OUT = 355;
constexpr int STOP_SHOWN = 96;
constexpr int PRINT_BIT = 64;
constexpr qint64 DEVICE_LINK_BIT = 0x40000;
constexpr qint64 AUTOMATIC_DNF = STOP_BIT_FLAG | NA_FLAG | AUTO_FLAG;

qint64 now()
{
    qint64 ticks = 0;
    DateTime::currentTicks(ticks);
    return ticks;
}

bool carriesBib(const TrainingLightThread::EventPtr &impulse)
{
    return impulse->getBibNumber() != 0;
}

// A row without a bib matches no number. The bib is widened to 64 bits, so a large impulse number
// is not cut down to one that happens to match.
bool isBib(const boost::optional<int> &bib, qint64 number)
{
    return bib && qint64(*bib) == number;
}

} // namespace

bool TrainingLightThread::handleImpulse(int buffer, const EventPtr &impulse)
{
    switch (buffer) {
    case START_BUFFER:
        return handleStart(impulse);
    case STOP_BUFFER:
        return handleStop(impulse);
    case LAP_BUFFER:
        return handleLap(impulse);
    default:
        return false;
    }
}

bool TrainingLightThread::handleStart(const EventPtr &impulse)
{
    RunningRace *open = race();
    EventsListModelEx *events = eventsModel();
    if (!open || !events || !impulse)
        return false;
    Sema *light = open->sema.load();
    // The start light gets the impulse first. If it takes it, the rows stay untouched and the
    // impulse counts as handled.
    if (light && light->checkStartEvent(impulse)) {
        skipPeriodic();
        return true;
    }
    const auto skip = [&] { return bool(events->addSkip(impulse, int(open->currentRun()), START_BIT_FLAG)); };
    // Row 0 is occupied and the last row is still on course, so there is no room to push the rows
    // down.
    if (!(row(0).status & FREE_BIT) && (row(LAST_ROW).status & ON_COURSE))
        return skip();
    if (!(row(0).status & FREE_BIT)) {
        {
            QMutexLocker lock(&m_program->rowsMutex);
            if (rows[LAST_ROW].status & STOP_SHOWN)
                rows[LAST_ROW].status = TLEnum::STATUS_SHOW_STOP;
            pushRowsDown();
            setRowStatus(0, TLEnum::STATUS_TO_CLEAR_NO_TIME);
        }
        prepareNextStart();
    }
    // Preparing the next start can leave row 0 occupied, so the bit is tested again instead of
    // being assumed.
    if (!(row(0).status & FREE_BIT))
        return skip();
    if (carriesBib(impulse) && !isBib(row(0).bibNumber, impulse->getBibNumber()))
        takeBibIntoRowZero(int(impulse->getBibNumber()));
    const Row top = row(0);
    // Nobody waits in row 0: the impulse is kept as a skipped start and the
    // row stays free.
    if (!top.bibNumber || !top.run)
        return skip();
    const EventPtr start = storeRowEvent(0, Vek3Enum::QSTART, impulse, START_BIT_FLAG);
    if (!start)
        return false;
    setRowStatus(0, TLEnum::STATUS_STARTED | TLEnum::STATUS_RUNNING);
    if (CyclicHandlerEx *scheduler = m_program->scheduler())
        scheduler->enableRunningTimeCyclicEvent(open->displayMode(), false);
    open->runningTimeFlags[0] = true;
    updateDisplayboard();
    if (open->serial)
        open->serial->serialOutEvent(true, true, start, '0', 0);
    if (open->printer)
        open->printer->printEvent(start, 0u, 0);
    return true;
}

// Puts the athlete named by the impulse in row 0 in place of the one waiting there, with that
// athlete's next run. A run of 0 means there is none: row 0 then stays as it was and the result is
// false.
bool TrainingLightThread::takeBibIntoRowZero(int bibNumber)
{
    EventsListModelEx *events = eventsModel();
    const uint run = events ? events->getNextRun(uint(bibNumber), 1, EventPtr(), Vek3Enum::QNO_LOGICAL_CHANNEL) : 0;
    if (run == 0) {
        noRaceAvailable();
        return false;
    }
    {
        QMutexLocker lock(&m_program->rowsMutex);
        rows[0].bibNumber = bibNumber;
        rows[0].run = int(run);
    }
    storeRow(0);
    displayRow(0);
    return true;
}

bool TrainingLightThread::handleStop(const EventPtr &impulse)
{
    RunningRace *open = race();
    EventsListModelEx *events = eventsModel();
    if (!open || !events || !impulse)
        return false;
    if ((impulse->getFlag() & DEVICE_LINK_BIT) && replacesAutomaticDnf(impulse))
        return true;
    int candidate = -1;
    bool pushed = false;
    {
        QMutexLocker lock(&m_program->rowsMutex);
        // The search goes from the last row upwards, so a stop without a bib goes to the runner
        // who has sunk furthest, the earliest starter. A stop with a bib passes over the other
        // athletes.
        for (int r = LAST_ROW; r >= 0 && candidate < 0; --r) {
            const Row &runner = rows[std::size_t(r)];
            if (!runner.bibNumber || (carriesBib(impulse) && !isBib(runner.bibNumber, impulse->getBibNumber())))
                continue;
            if (runner.status & ON_COURSE)
                candidate = r;
        }
        // A runner stopped while still in row 0 is moved to row 1 if the last row is empty, which
        // frees the start position. With the last row occupied the stop is recorded in row 0
        // itself.
        if (candidate == 0 && !rows[LAST_ROW].bibNumber) {
            pushRowsDown();
            setRowStatus(0, TLEnum::STATUS_TO_CLEAR);
            candidate = 1;
            pushed = true;
        }
    }
    if (candidate >= 0)
        stopRow(candidate, carriesBib(impulse), impulse);
    if (pushed)
        prepareNextStart();
    // An impulse that no row has confirmed by now, for example one outside the reference window,
    // is kept as a skipped stop.
    if (impulse->getFlag() & EventFlags::CONFIRMED)
        return true;
    return bool(events->addSkip(impulse, int(open->currentRun()), STOP_BIT_FLAG));
}

// Records the finish of the runner in the given row. When the impulse names a bib, that runner may
// have overtaken others, so the row is first moved below the runners still on course; periodic
// would otherwise not clear it, as it wants the row beneath to be free.
void TrainingLightThread::stopRow(int index, bool withBib, const EventPtr &impulse)
{
    if (isOutOfReferenceWindow(index, impulse))
        return;
    int target = index;
    if (withBib) {
        QMutexLocker lock(&m_program->rowsMutex);
        // Finds the end of the unbroken block of running rows below. With index 1, rows 2 and 3
        // running and row 4 not, c becomes 3: rows 2 and 3 move up to 1 and 2 and the finisher
        // goes to row 3.
        int c = index;
        while (c < LAST_ROW && (rows[std::size_t(c + 1)].status & TLEnum::STATUS_RUNNING))
            ++c;
        if (c > index) {
            // Copied before the loop, whose first step overwrites this row.
            const Row finishing = rows[std::size_t(index)];
            for (int r = index; r < c; ++r)
                copyRow(r + 1, r, true);
            rows[std::size_t(c)] = finishing;
            storeRow(c);
            displayRow(c);
            setRowStatus(c, finishing.status);
            target = c;
        }
    }
    setRowStatus(target, TLEnum::STATUS_SHOW_STOP_TO_PRN);
    if (storeRowEvent(target, Vek3Enum::QSTOP, impulse, STOP_BIT_FLAG))
        refreshRow(target, true);
}

// Lets a stop that arrives late take the place of an automatic DNF. True means the impulse is
// dealt with and handleStop ends; false sends it on to the search through the rows.
bool TrainingLightThread::replacesAutomaticDnf(const EventPtr &impulse)
{
    RunningRace *open = race();
    EventsListModelEx *events = eventsModel();
    EventInfo search;
    events->initSearch(search, true);
    search.logicalChannel = Vek3Enum::QSTOP;
    search.requiredFlags = AUTOMATIC_DNF;
    search.excludedFlags = SKIPPED_FLAG | ANN_FLAG;
    EventPtr dnf = events->findNext(search, false);
    // The stop must be earlier than the DNF: with a DNF at 60000 ticks an impulse at 59999 goes
    // on, while one at 60000 is treated as an ordinary stop.
    if (!dnf || !dnf->getTicks() || (impulse->getTicks() && *impulse->getTicks() >= *dnf->getTicks()))
        return false;
    const EventPtr start = events->findStart(QVariant(), 0, 0, dnf, false, false);
    // Without a start or outside the window the impulse is only confirmed.
    if (!start || !start->getTicks() || !impulse->getTicks()
        || !open->getLapReference(int(impulse->getLogicalChannel()), *impulse->getTicks() - *start->getTicks()))
        return true;
    // Bib and run are read before the DNF is annulled, because the new stop is stored under them.
    const int bib = int(dnf->getBibNumber());
    const int run = int(dnf->getRun());
    if (!events->annulEvent(dnf, false))
        return false;
    const EventPtr stop = events->storeEvent(bib, impulse, run, STOP_BIT_FLAG);
    if (!stop)
        return false;
    // The DNF has already taken the athlete out of the rows, so refreshRow cannot send this stop
    // and the outputs are served here.
    if (open->serial)
        open->serial->serialOutEvent(true, true, stop, '0', 0);
    if (open->printer)
        open->printer->printEvent(stop, 0u, 0);
    printStopTimes(bib, run, eventTimes(stop));
    return true;
}

bool TrainingLightThread::handleLap(const EventPtr &impulse)
{
    RunningRace *open = race();
    EventsListModelEx *events = eventsModel();
    if (!open || !events || !impulse)
        return false;
    const qint64 channel = impulse->getLogicalChannel();
    for (int m = LAST_ROW; m >= 0; --m) {
        const Row runner = row(m);
        if (!runner.bibNumber || !runner.run || !(runner.status & ON_COURSE))
            continue;
        if (carriesBib(impulse) && !isBib(runner.bibNumber, impulse->getBibNumber()))
            continue;
        EventInfo search;
        events->initSearch(search, false);
        search.logicalChannel = quint32(channel);
        search.requiredFlags = LAP_BIT_FLAG;
        search.excludedFlags = SKIPPED_FLAG | ANN_FLAG;
        search.bibNumber = quint32(*runner.bibNumber);
        search.run = quint32(*runner.run);
        // A runner who already has a valid lap on this channel is passed over. If rows 2 and 3 are
        // on course and row 3 has its lap on channel 1, the next impulse on channel 1 goes to row
        // 2.
        if (events->findNext(search, false) || isOutOfReferenceWindow(m, impulse))
            continue;
        setRowStatus(m, TLEnum::STATUS_SHOW_LAP);
        if (!storeRowEvent(m, channel, impulse, LAP_BIT_FLAG))
            return false;
        refreshRow(m, true);
        return true;
    }
    return bool(events->addSkip(impulse, int(open->currentRun()), LAP_BIT_FLAG));
}

void TrainingLightThread::periodic()
{
    if (!m_program || m_program->currentUiStatus != TLEnum::STATUS_DEFAULT)
        return;
    const qint64 t = now();
    const Row top = row(0);
    // Once the start is older than confirmTimeStart the STARTED bit goes and RUNNING stays. The
    // athlete leaves row 0 when the last row has a PUSHED_OUT bit; until then the test is repeated
    // on later passes.
    if (top.startEvent && top.startEvent->getTicks()
        && t > *top.startEvent->getTicks() + qint64(m_program->confirmTimeStart)) {
        if (top.status & TLEnum::STATUS_STARTED)
            setRowStatus(0, top.status & ~TLEnum::STATUS_STARTED);
        if (row(LAST_ROW).status & PUSHED_OUT) {
            {
                QMutexLocker lock(&m_program->rowsMutex);
                pushRowsDown();
                setRowStatus(0, TLEnum::STATUS_TO_CLEAR);
            }
            prepareNextStart();
        }
    }
    const qint64 longest = maxRunningTime;
    // Going from the bottom up lets a row see that the one beneath it was freed in this same pass,
    // so finished rows can clear one after another.
    for (int m = LAST_ROW; m >= 0; --m) {
        const Row runner = row(m);
        if (runner.startEvent && (runner.status & SHOWS_PASSAGE) && runner.lastEvent && runner.lastEvent->getTicks()) {
            const qint64 d = t - *runner.lastEvent->getTicks();
            if (runner.status & FINISHED) {
                if (d > qint64(m_program->confirmTimeStop)
                    && (m == LAST_ROW || (row(m + 1).status & (FREE_BIT | 2))))
                    clearRow(m, false);
            } else if (d > qint64(m_program->confirmTimeLap)) {
                QMutexLocker lock(&m_program->rowsMutex);
                // Read again under the lock, so that the choice and the write rest on the same
                // status and not on the earlier copy.
                const int status = rows[std::size_t(m)].status;
                setRowStatus(m, (status & PRINT_BIT) ? TLEnum::STATUS_SHOW_STOP : TLEnum::STATUS_RUNNING);
            }
        }
        // A new copy, since the steps above may have cleared the row or changed its status. A
        // limit of 0 turns the automatic DNF off; with a limit of 600000 and a start at 1000000 it
        // is declared from 1600000 on.
        const Row now_ = row(m);
        if (longest != 0 && (now_.status & ON_COURSE) && now_.startEvent && now_.startEvent->getTicks()
            && t - *now_.startEvent->getTicks() >= longest)
            doDeclareDNF(m, true);
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
