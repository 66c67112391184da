// The show-jumping worker throws a run away: cleared (every event annulled),
// deleted (disqualified) or abandoned (not arrived), the last two keeping
// the run's events and always ending with a stop.

#include "programs/showjumping/showjumpingthread.h"

#include "app/application.h"
#include "app/msgbox.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "links/serial.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "printouts/printer.h"
#include "printouts/printfformat.h"
#include "programs/showjumping/prgshowjumping.h"
#include "programs/showjumping/showjumpingcodes.h"
#include "race/cyclichandler.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QUuid>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace ShowJumpingCodes;
using EventPtr = ShowJumpingThread::EventPtr;

constexpr int NO_DISPLAY_MODE = 8;
constexpr uint PRINT_ATTRIBUTE = 2;
// These two bits are also contained in the sums given to storeEvent() in deleteRun(), so a change
// here has to be made there as well.
constexpr qint64 NOT_ARRIVED = 256;
constexpr qint64 DISQUALIFIED = 512;
const char *const RULE_LINE = "________________________\r\n";

// Gives the first-phase number for either phase: FIRST_PHASE_LAST_RUN + 2 and 2 both yield 2.
// Callers may therefore pass whichever run is current.
int phase1Of(int run)
{
    return run > FIRST_PHASE_LAST_RUN ? run - FIRST_PHASE_LAST_RUN : run;
}

} // namespace

// Flags every event of one run that is not yet annulled. Annulled ones are passed over, so they do
// not become disqualified or abandoned afterwards.
void ShowJumpingThread::flagRunEvents(int bib, int run, qint64 setMask, char reason)
{
    if (!eventsModel)
        return;
    EventInfo info;
    eventsModel->initSearch(info, false);
    info.bibNumber = quint32(bib);
    info.run = quint32(run);
    info.excludedFlags = ANNULLED;
    eventsModel->modifyFoundEvents(info, setMask, 0, true, reason);
}

// The run is gone from the rankings and the boards; command 66 when the
// ranking held nothing of it.
static void purgeRun(ShowJumpingThread &worker, int bib, int run)
{
    // Without a rankings model nothing counts as purged, and the board gets BOARD_SET_BIB.
    const bool purged = worker.rankingsModel && worker.rankingsModel->rankPurge(bib, run, STOP_CHANNEL, true, false);
    worker.sendCommand(purged ? BOARD_CLEAR : BOARD_SET_BIB, 0, 0, ANY_CHANNEL, NO_DISPLAY_MODE, boost::none,
                       boost::none, 0, worker.bibNumber != 0);
}

void ShowJumpingThread::clearRun(int bib, int run)
{
    // The running time is stopped first, or it could write over the board that is cleared further
    // down.
    if (cyclicHandler)
        cyclicHandler->stopRunningTime();
    if (runningRace)
        runningRace->runningTimeFlags[1] = false;
    if (printer)
        printer->printText(0, PRINT_ATTRIBUTE, text("**RUN CLEARED**") + QStringLiteral("\r\n\r\n"));
    purgeRun(*this, bib, run);
    Utils::postMessage(QUEUE, NEXT_RIDER_MESSAGE, QVariant(), QVariant());
    setStatus(SJEnum::IDLE_AND_CONFIRM, true, false);
    // Both phases are annulled whichever one was passed in: for run 2 these are 2 and
    // FIRST_PHASE_LAST_RUN + 2.
    const int first = phase1Of(run);
    flagRunEvents(bib, first, ANNULLED, 'a');
    flagRunEvents(bib, first + FIRST_PHASE_LAST_RUN, ANNULLED, 'a');
}

void ShowJumpingThread::deleteRun(int bib, int run, bool abandon)
{
    if (!eventsModel || !runningRace || !program)
        return;
    if (cyclicHandler)
        cyclicHandler->stopRunningTime();
    runningRace->runningTimeFlags[0] = false;
    runningRace->runningTimeFlags[1] = false;
    if (printer) {
        printer->printText(1, PRINT_ATTRIBUTE, (abandon ? text("  ABANDON") : text("  DELETED")) + QStringLiteral("\r\n"));
        printer->printText(0, PRINT_ATTRIBUTE, QLatin1String(RULE_LINE));
    }
    purgeRun(*this, bib, run);

    // AUX_BIT is excluded because a stopped countdown has a stop carrying it, which does not end
    // the round. If a real stop exists it is kept, and just gets its flag below.
    operatorEvent =
        eventsModel->findPrevious(QVariant(), bib, run, STOP_CHANNEL, EventPtr(), 0, ANNULLED | AUX_BIT);
    if (!operatorEvent) {
        const qint64 extra = tableCFlags();
        EventPtr made = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
        made->setTicks(DateTime::roundTimeLowPrecision(DateTime::getDateTime()));
        made->setTicksAux(stoppedTicks);
        made->setPhysicalChannel(0);
        // Limit bits already set on the start are carried over to the events made here, so they
        // are not lost with the deletion.
        const EventPtr start = getCurrentStartEvent();
        const qint64 carried = start ? (start->getFlag() & CARRIED_LIMIT_BITS) : 0;
        // A rider who never started gets a start as well. It has the same ticks as the stop that
        // follows, so the run has no duration.
        if (!eventsModel->findPrevious(QVariant(), bib, run, START_CHANNEL, EventPtr(), 0, ANNULLED)) {
            made->setLogicalChannel(START_CHANNEL);
            made->setPenalty(0.0);
            made->setTimeCorrection(qint64(0));
            // 257 is NOT_ARRIVED (256) plus 1 and 513 is DISQUALIFIED (512) plus 1; the stop below
            // uses the same bits plus 4. The masks do not overlap there, so they can be joined
            // with the carried bits by or.
            eventsModel->storeEvent(bib, made, run, (abandon ? 257 : 513) | carried | extra);
            // The stop is an event of its own.
            made = freshCopy(made);
        }
        made->setLogicalChannel(STOP_CHANNEL);
        operatorEvent = eventsModel->storeEvent(bib, made, run, (abandon ? 260 : 516) | carried | extra);
        currentEvent = operatorEvent;
    }
    Utils::postMessage(QUEUE, NEXT_RIDER_MESSAGE, QVariant(), QVariant());
    setStatus(SJEnum::IDLE_AND_CONFIRM, true, false);

    // Abandoning marks the given run alone, so a finished first phase keeps its result. Deleting
    // marks both phases.
    if (abandon) {
        flagRunEvents(bib, run, NOT_ARRIVED, 'A');
    } else {
        const int first = phase1Of(run);
        flagRunEvents(bib, first, DISQUALIFIED, 'Q');
        flagRunEvents(bib, first + FIRST_PHASE_LAST_RUN, DISQUALIFIED, 'Q');
    }
    if (printer) {
        printer->printLineFeed(1);
        // Reduced to the first-phase number, so the count of starters refers to the race run even
        // when phase 2 was deleted.
        const uint raceRun = uint(phase1Of(currentRun()));
        // The text is checked against STARTED_FORMAT before it serves as a printf format, since
        // placeholders that do not match the two arguments would read them wrongly.
        const QByteArray format = checkedFormat(text(STARTED_FORMAT), STARTED_FORMAT) + "\r\n";
        printer->printFormattedText(1, PRINT_ATTRIBUTE, format.constData(), raceRun, countStarted(raceRun));
    }
    if (program->isTakeDisqualified && serial && operatorEvent)
        serial->serialOutEvent(true, true, operatorEvent, '@', false);
}

// Returns false for Quit, for any key other than F1 and F2, and without an application; abandon is
// then false too. It changes no status, so holding one is up to the caller.
bool ShowJumpingThread::selectRunOperation(bool &abandon)
{
    abandon = false;
    Application *app = applicationPointer.data();
    if (!app)
        return false;
    const int key = app->messageBox().show(text("Select operation"), text("Delete"), text("Abandon"), text("Quit"),
                                           QString(), QString(), Qt::Key(KEY_F3));
    if (key == KEY_F1)
        return true;
    if (key == KEY_F2) {
        abandon = true;
        return true;
    }
    return false;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
