// TrainingLightThread: clearing a row, the DNF, the next start. Each takes the
// program's rowsMutex where it writes rows; none holds it across a store,
// which waits for the events model's thread (the GUI thread, whose canMove
// and move take the same mutex).

#include "programs/traininglight/traininglightthread.h"

#include "app/application.h"
#include "app/msgbox.h"
#include "app/utils.h"
#include "entities/tlenum.h"
#include "entities/vek3enum.h"
#include "links/serial.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "printouts/printer.h"
#include "programs/traininglight/prgtraininglight.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;

namespace {

// Takes athletes out of the rows and brings the next one to the start. doDeclareDNF stores the
// DNF, then clears a lower row or refills row 0 through prepareNextStart. clearRow closes the gap
// it leaves by moving the rows beneath up. A missed gate is stored as an event of its own and
// leaves the rows unchanged.
constexpr int LAST_ROW = TrainingLightThread::ROW_COUNT - 1;
constexpr int FREE_BIT = 1;
constexpr qint64 AUTOMATIC_DNF_FLAGS = STOP_BIT_FLAG | NA_FLAG | AUTO_FLAG;
constexpr qint64 DECLARED_DNF_FLAGS = STOP_BIT_FLAG | NA_FLAG;
constexpr char DNF_REASON = 'A';
constexpr qint64 MISSED_GATE = 65521;
constexpr uint MISSED_GATE_LINE = 14;
constexpr int DECLARATION_MESSAGE_MS = 1500;
const char *const NOTICE_COLOUR = "#d29730";

bool validRow(int row)
{
    return row >= 0 && row < TrainingLightThread::ROW_COUNT;
}

} // namespace

// Row 0 is a case apart: it loses its events but keeps bib and run, so the same athlete can start
// again. For a lower row the athlete is removed, or with restoreToTop goes from row 1 back to a
// free row 0.
void TrainingLightThread::clearRow(int index, bool restoreToTop)
{
    if (!validRow(index) || !m_program)
        return;
    QMutexLocker lock(&m_program->rowsMutex);
    if (index == 0) {
        Row &top = rows[0];
        top.lastEvent.reset();
        top.startEvent.reset();
        setRowStatus(0, TLEnum::STATUS_CLEARED);
        emit timeChanged(0, DateTime::displayNetTime(top.baseTime.value_or(0)));
        storeRow(0);
        return;
    }
    if (restoreToTop && index == 1 && (rows[0].status & FREE_BIT)) {
        rows[0] = rows[1];
        rows[0].lastEvent.reset();
        rows[0].startEvent.reset();
        setRowStatus(0, TLEnum::STATUS_CLEARED);
        displayRow(0);
    }
    // Rows move up as far as the first free one. With index 1 and row 3 free, row 2 goes to 1, row
    // 3 to 2, and row 3 is blanked. If no row before the last is free, the last one is blanked; if
    // the given row is free itself, nothing moves.
    int last = LAST_ROW;
    for (int r = index; r < LAST_ROW; ++r) {
        if (rows[std::size_t(r)].status & FREE_BIT) {
            last = r;
            break;
        }
    }
    for (int r = index; r < last; ++r)
        rows[std::size_t(r)] = rows[std::size_t(r + 1)];
    rows[std::size_t(last)] = Row();
    setRowStatus(last, TLEnum::STATUS_CLEARED);
    for (int r = index; r <= last; ++r)
        displayRow(r);
    storeRows();
}

// Stores a DNF as an event on the stop channel and sends it to serial link and printer. An empty
// pointer means that nothing was stored or sent.
TrainingLightThread::EventPtr TrainingLightThread::storeDNF(int index, bool isAutomatic)
{
    EventsListModelEx *events = eventsModel();
    if (!validRow(index) || !events)
        return EventPtr();
    setRowStatus(index, TLEnum::STATUS_DNF);
    const Row runner = row(index);
    qint64 now = 0;
    DateTime::currentTicks(now);
    boost::optional<qint64> ticks = now;
    const qint64 longest = maxRunningTime;
    const boost::optional<qint64> start = runner.startEvent ? runner.startEvent->getTicks() : boost::none;
    // The DNF time is held at the limit, whenever the check happens to run: with a limit of
    // 600000, a start at 1000000 and the clock at 1600250, the stored time is 1600000. This holds
    // for a declared DNF too.
    if (longest != 0 && start && now - *start >= longest)
        ticks = *start + longest;
    // A stop already recorded is annulled first, as the DNF takes its place on the same channel.
    if (runner.lastEvent && runner.lastEvent->getLogicalChannel() == Vek3Enum::QSTOP) {
        EventPtr stop = runner.lastEvent;
        events->annulEvent(stop, false);
    }
    // The automatic flag matters later: replacesAutomaticDnf searches for it, so a late stop does
    // not replace a DNF that was declared by hand.
    const EventPtr dnf =
        storeRowPassage(index, Vek3Enum::QSTOP, ticks, isAutomatic ? AUTOMATIC_DNF_FLAGS : DECLARED_DNF_FLAGS);
    if (!dnf)
        return dnf;
    if (Serial *serial = race() ? race()->serial : nullptr)
        serial->serialOutEvent(true, true, dnf, DNF_REASON, 0);
    if (Printer *printer = race() ? race()->printer : nullptr)
        printer->printEvent(dnf, DNF_LINE, WITH_OPTION);
    return dnf;
}

// Ignored for a row without a start event, because an athlete who has not started cannot fail to
// finish.
void TrainingLightThread::doDeclareDNF(int index, bool isAutomatic)
{
    if (!validRow(index) || !row(index).startEvent)
        return;
    storeDNF(index, isAutomatic);
    if (index > 0) {
        clearRow(index, false);
    } else {
        setRowStatus(0, TLEnum::STATUS_TO_CLEAR);
        prepareNextStart();
    }
    updateDisplayboard();
}

// Fills row 0 with the next athlete and that athlete's next run, and returns false if there is
// none. Callers release rowsMutex first, since this stores the row.
bool TrainingLightThread::prepareNextStart()
{
    EventsListModelEx *events = eventsModel();
    RunningRace *open = race();
    if (!events || !open)
        return false;
    const Row top = row(0);
    const uint bib = events->nextStart(true, top.bibNumber, false, true, nullptr);
    const uint run = events->getNextRun(bib, 1, EventPtr(), Vek3Enum::QNO_LOGICAL_CHANNEL);
    if (run == 0) {
        noRaceAvailable();
        // A row 0 still holding the athlete pushed down would start or push
        // that athlete again: it is left free without one.
        QMutexLocker lock(&m_program->rowsMutex);
        Row &stale = rows[0];
        // A start event shows that the athlete in row 0 has already gone. One who is still waiting
        // has none and is left in place.
        if (stale.startEvent) {
            stale.bibNumber = boost::none;
            stale.run = boost::none;
            stale.baseTime = boost::none;
            stale.startEvent.reset();
            stale.lastEvent.reset();
            stale.info.clear();
            storeRow(0);
            displayRow(0);
        }
        return false;
    }
    {
        QMutexLocker lock(&m_program->rowsMutex);
        Row &next = rows[0];
        next.bibNumber = int(bib);
        next.run = int(run);
        next.baseTime = boost::none;
        next.startEvent.reset();
        next.lastEvent.reset();
        next.info.clear();
    }
    open->setCurrentRun(int(run));
    storeRow(0);
    open->saveValue(QStringLiteral("CurrentBibNumber"), QString::number(bib));
    displayRow(0);
    return true;
}

boost::optional<QString> TrainingLightThread::startExtra(const Row &row) const
{
    return makeInfoExtra(row.info, boost::none);
}

// Kept apart from the work so that declarationEnded follows each early return of
// doDeclareMissedGate as well.
void TrainingLightThread::onDeclareMissedGate(int index, int bibNumber, int run)
{
    doDeclareMissedGate(index, bibNumber, run);
    declarationEnded();
}

void TrainingLightThread::doDeclareMissedGate(int index, int bibNumber, int run)
{
    RunningRace *open = race();
    EventsListModelEx *events = eventsModel();
    Application *app = applicationPointer.data();
    if (!open || !events || !app)
        return;
    // An index of -1 means that the given bib and run count. Otherwise the row's current content
    // replaces them, and an empty row ends the call.
    if (index != -1) {
        if (!validRow(index))
            return;
        const Row shown = row(index);
        if (!shown.bibNumber || !shown.run)
            return;
        bibNumber = *shown.bibNumber;
        run = *shown.run;
    }
    if (!events->existStart(bibNumber, run)) {
        Utils::showInfoMessage(tr("Athlete is not started"), DECLARATION_MESSAGE_MS, QLatin1String(NOTICE_COLOUR));
        return;
    }
    // A run takes one missed gate; a second declaration gets a notice and stores nothing.
    if (events->existMissedGate(bibNumber, run)) {
        Utils::showInfoMessage(tr("Missed gate already inserted for N.%1").arg(bibNumber), DECLARATION_MESSAGE_MS,
                               QLatin1String(NOTICE_COLOUR));
        return;
    }
    if (!app->messageBox().sure(tr("Declare %1 missed gate").arg(bibNumber)))
        return;
    // The clock is read after the question is answered, so the stored time is that of the
    // confirmation and not of the request.
    qint64 now = 0;
    DateTime::currentTicks(now);
    const EventPtr gate =
        events->storeBasic(QVariant(), bibNumber, run, MISSED_GATE, Vek3Enum::QNO_PHYSICAL_CHANNEL, now, 0);
    if (!gate)
        return;
    if (open->serial)
        open->serial->serialOutEvent(true, true, gate, '0', 0);
    if (open->printer)
        open->printer->printEvent(gate, MISSED_GATE_LINE, WITH_OPTION);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
