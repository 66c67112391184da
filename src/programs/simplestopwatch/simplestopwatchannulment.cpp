// The run of an annulled event closes the gap it left: the later laps,
// splits or arrival numbers of the same bib and run move down by one.

#include "programs/simplestopwatch/simplestopwatchthread.h"

#include "app/application.h"
#include "models/eventflagbits.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "printouts/printer.h"
#include "programs/simplestopwatch/simplestopwatchsteps.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace StopwatchSteps;
using namespace EventBits;

constexpr qint64 NUMBERED_ROLES = SPLIT_BIT | STOP_BIT_FLAG | LAP_BIT_FLAG;
constexpr qint64 LAP_OR_SPLIT = SPLIT_BIT | LAP_BIT_FLAG;

} // namespace

void SimpleStopwatchThread::renumberAfterAnnulment(qint64 rowIndex)
{
    RunningRace *open = race();
    EventsListModelEx *events = open ? open->eventsModel : nullptr;
    if (!events)
        return;
    // The events model names the annulled event by its RowIndex.
    const EventPtr annulled = events->getEventByRowIndex(rowIndex);
    if (!annulled)
        return;
    if (isStop(annulled) && annulled->getAux()) {
        Application *app = application();
        if (Printer *printer = app ? app->printer() : nullptr) {
            // The number goes in by replacement: a translation is never a
            // printf format.
            QString line = tr("# %u deleted");
            line.replace(QLatin1String("%u"), QString::number(*annulled->getAux()));
            printer->printText(1, 2, line + QLatin1String("\r\n"));
        }
    }
    // A start numbers nothing; the other roles renumber their own kind.
    const qint64 roles = annulled->getFlag() & NUMBERED_ROLES;
    if (!(annulled->getFlag() & START_BIT_FLAG) && roles != 0) {
        EventInfo info;
        events->initSearch(info, false);
        info.bibNumber = quint32(annulled->getBibNumber());
        info.run = quint32(annulled->getRun());
        info.requiredFlags = roles;
        // Annulled events keep their numbers.
        info.excludedFlags = ANN_FLAG | SPEED_BIT_FLAG;
        for (EventPtr hit = events->findNext(info, false); hit; hit = events->findNext(info, false)) {
            EventsListModelEx::EventChange change;
            if (hit->getFlag() & LAP_OR_SPLIT) {
                if (hit->getLogicalChannel() > annulled->getLogicalChannel())
                    change.logicalChannel = hit->getLogicalChannel() - 1;
            } else if (hit->getAux() && annulled->getAux() && *hit->getAux() > *annulled->getAux()) {
                change.aux = *hit->getAux() - 1;
            }
            if (change.logicalChannel || change.aux) {
                sendEvent(hit, 'a');
                EventPtr changed = hit;
                events->modifyEvent(changed, change);
                sendEvent(changed, '0');
            }
            info.current = events->move(hit, 1);
            if (!info.current)
                break;
        }
    }
    reloadStopwatch(false, annulled, false);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
