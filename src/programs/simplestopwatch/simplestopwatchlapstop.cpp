// The lap that becomes the stop changed during a run: the values, and the
// laps or stop that the new value turns into something else annulled and
// fed again to the stop line, so that the loop takes them anew after the
// rebuild.

#include "programs/simplestopwatch/simplestopwatchthread.h"

#include "app/application.h"
#include "app/msgbox.h"
#include "app/utils.h"
#include "entities/wenloexception.h"
#include "boards/runningdisplayboard.h"
#include "intake/journaledinput.h"
#include "intake/raweventslistmodel.h"
#include "models/eventflagbits.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/resultslistmodel.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/simplestopwatch/simplestopwatchsteps.h"
#include "race/raceparameterkeyrows.h"
#include "race/raceparameterkeys.h"
#include "race/runningrace.h"

#include <QMutexLocker>
#include <QThread>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace StopwatchSteps;
using namespace EventBits;


} // namespace

void SimpleStopwatchThread::setLapToBeStop(int lapToBeStop)
{
    RunningRace *open = race();
    if (!open)
        return;
    const uint old = open->lapToBeStop();
    // The race's value without its change signal.
    RaceParameterKeys::lapToBeStop().set(*open, QVariant(uint(lapToBeStop)));
    prg->currentLapToBeStop = lapToBeStop;
    open->saveValue(QStringLiteral("CurrentLapToBeStop"), QString::number(lapToBeStop));
    if (uint(lapToBeStop) == old)
        return;
    RunningDisplayboard *board = open->displayboard.load();
    if (lapToBeStop == 0 && board)
        board->reenable(true, true);
    open->saveValue(QStringLiteral("LapToBeStop"), QString::number(lapToBeStop));
    open->sendNetData(false, true);
    if (lapToBeStop == 0)
        return;
    // The run's events are the worker's: asked and undone on its thread.
    if (QThread::currentThread() == thread())
        askLapToBeStop(lapToBeStop, int(old));
    else
        QMetaObject::invokeMethod(
            this, [this, lapToBeStop, old] { askLapToBeStop(lapToBeStop, int(old)); }, Qt::QueuedConnection);
}

void SimpleStopwatchThread::askLapToBeStop(int lapToBeStop, int oldValue)
{
    const Action action(*this);
    RunningRace *open = race();
    Application *app = application();
    EventsListModelEx *events = open ? open->eventsModel : nullptr;
    if (!events || !app)
        return;
    try {
        EventPtr last;
        {
            QMutexLocker lock(&eventMutex);
            last = lastEvent;
        }
        const bool raised = uint(lapToBeStop) > uint(oldValue);
        if (raised ? !isStop(last) : (!last || last->getLogicalChannel() < lapToBeStop))
            return;
        const QString question =
            raised ? tr("ATTENTION: STOP already present in memory. Delete STOP") : tr("ATTENTION: change LAP to STOP");
        if (!app->messageBox().sure(question))
            return;
        // The run is rebuilt before the impulses fed back are taken.
        Utils::postMessage(PROGRAM_QUEUE, RELOAD);
        EventInfo info;
        events->initSearch(info, true);
        info.bibNumber = currentBibNumber;
        info.run = open->currentRun();
        if (raised) {
            info.requiredFlags = STOP_BIT_FLAG;
            info.excludedFlags = SPEED_BIT_FLAG;
        } else {
            // No starts, no splits.
            info.excludedFlags = SPLIT_BIT | SPEED_BIT_FLAG | START_BIT_FLAG;
        }
        for (EventPtr hit = events->findNext(info, false); hit; hit = events->findNext(info, false)) {
            if (!raised && hit->getLogicalChannel() < lapToBeStop)
                break;
            // An event the operator annulled is not timed again.
            if (!isAnnulled(hit))
                undoForRefeed(hit);
            info.current = events->move(hit, -1);
            if (!info.current)
                break;
        }
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::SimpleStopwatchThread::setLapToBeStop", __FILE__,
                                           __LINE__);
    }
}

void SimpleStopwatchThread::undoForRefeed(EventPtr event)
{
    RunningRace *open = race();
    EventsListModelEx &events = *open->eventsModel;
    EventsListModelEx::EventChange annul;
    annul.setMask = ANN_FLAG;
    if (!events.modifyEvent(event, annul))
        return;
    if (open->resultsModel)
        open->resultsModel->removeByEvent(event);
    sendEvent(event, 'a');
    // Fed back without a channel: the loop numbers it again.
    pushJournaledInput(RawEventsListModel::STOP_BUFFER, event, 0);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
