// PrgDualTimer: the operator changes the lap that ends a run while the run
// is under way. The stored passages are rewritten to agree: a lap at or
// past the new last lap becomes the stop (later ones are annulled), or a
// stop stored under the old value becomes a lap again. Runs on the GUI
// thread; the worker rebuilds the view afterwards (code 13).

#include "programs/dualtimer/prgdualtimer.h"

#include "app/application.h"
#include "app/msgbox.h"
#include "app/utils.h"
#include "entities/dtenum.h"
#include "entities/vek3enum.h"
#include "links/serial.h"
#include "models/dualtimeritemslistmodelex.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "programs/dualtimer/dualtimerthread.h"
#include "programs/dualtimer/dualtracks.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace DualTracks;

namespace {

constexpr uint HIGHEST_LAP = 61440;
// The dual timer's own flag bits of a passage: made a lap again, made the
// stop, and the speed line.
constexpr qint64 BACK_TO_LAP = 2;
constexpr qint64 STOP_KIND = 4;
constexpr qint64 SPEED_LINE = 16;

// Both the new value and a rolled-back one go through here, so the race, its saved setting and the
// network data stay in agreement after a declined question too.
void storeLapToBeStop(RunningRace &race, uint laps)
{
    race.setLapToBeStop(laps);
    race.saveValue(QStringLiteral("LapToBeStop"), QString::number(laps));
    race.sendNetData(false, true);
}

} // namespace

// The new value is stored first, then the furthest passage of the tracks decides what is
// rewritten: a stop turns back into a lap, a lap at or past the new value turns into the stop, and
// anything lower needs no change. Both rewrites ask the operator first.
void PrgDualTimer::setLapToBeStop(const QVariant &laps)
{
    RunningRace *const open = race();
    DualTimerThread *const worker = m_worker;
    const QSharedPointer<Application> application = applicationPointer;
    if (!worker || !open || !application)
        return;
    bool ok = false;
    const int value = laps.toInt(&ok);
    // Text that is no number, zero and the value already in force all leave before anything is
    // stored or sent.
    if (!ok || value == 0 || uint(value) == open->lapToBeStop())
        return;
    // A lap number outside the channels' range could never be reached.
    if (value < 1 || uint(value) > HIGHEST_LAP)
        return;
    // Read before the store overwrites it: it is needed to undo a declined change and as the lap
    // number a former stop gets back.
    const uint old = open->lapToBeStop();
    storeLapToBeStop(*open, uint(value));

    Entities::EntityPtr<Entities::Event> picked;
    // The highest last channel of the tracks stands for the whole pair, so one question covers
    // them all.
    for (int k = 0; k < DualTimerThread::TRACKS; ++k) {
        const Entities::EntityPtr<Entities::Event> last = worker->trackLastEventOf(k);
        if (last && (!picked || last->getLogicalChannel() > picked->getLogicalChannel()))
            picked = last;
    }
    // With no passage yet there is nothing to rewrite, and the new value simply stays stored.
    if (!picked)
        return;
    MsgBox &box = application->messageBox();
    if (picked->getLogicalChannel() == Vek3Enum::QSTOP) {
        if (!box.sure(tr("ATTENTION: STOP already present in memory. Delete STOP"))) {
            // A declined question changes nothing: the old value comes back.
            storeLapToBeStop(*open, old);
            return;
        }
        for (int track = 1; track <= DualTimerThread::TRACKS; ++track)
            worker->showGap(track, boost::none);
        // With 8 as the old value and 10 as the new one, a stored stop becomes lap 8. The tracks
        // do not post themselves, so that one reload follows when all are rewritten.
        for (int k = 0; k < DualTimerThread::TRACKS; ++k)
            changeStopToLap(k, int(old), false);
        Utils::postMessage(DualTimerThread::QUEUE, DualTimerThread::RELOAD, QVariant(), QVariant());
        return;
    }
    // With lap 5 as the furthest and 8 as the new value the run just goes on; with lap 8 already
    // passed, the equal case falls through to the question.
    if (picked->getLogicalChannel() < value)
        return;
    if (!box.sure(tr("ATTENTION: change LAP to STOP"))) {
        storeLapToBeStop(*open, old);
        return;
    }
    for (int k = 0; k < DualTimerThread::TRACKS; ++k)
        changeLapToStop(k, false);
    Utils::postMessage(DualTimerThread::QUEUE, DualTimerThread::RELOAD, QVariant(), QVariant());
}

// Walks back from the track's last passage until a lap below the race's stored value, so that
// value must be set before the call. With laps 5, 6, 7 and 8 and a new value of 6, laps 8 and 7
// are annulled, 6 becomes the stop and 5 ends the loop untouched.
void PrgDualTimer::changeLapToStop(int t, bool post)
{
    RunningRace *const open = race();
    DualTimerThread *const worker = m_worker;
    if (!open || !worker || !open->eventsModel)
        return;
    const Entities::EntityPtr<Entities::Event> last = worker->trackLastEventOf(t);
    if (!last)
        return;
    EventsListModelEx &events = *open->eventsModel;
    Serial *const serial = applicationPointer ? applicationPointer->serial() : nullptr;
    const qint64 lapToBeStop = qint64(open->lapToBeStop());
    EventInfo info;
    events.initSearch(info, true);
    info.current = last;
    info.bibNumber = quint32(last->getBibNumber());
    info.run = quint32(open->currentRun());
    // Passages already annulled and speed lines are passed over, so neither can be taken for the
    // stop.
    info.excludedFlags = 1 | SPEED_LINE | Vek3Enum::QANN;
    bool changed = false;
    for (Entities::EntityPtr<Entities::Event> found = events.findNext(info, false);
         found && found->getLogicalChannel() >= lapToBeStop;) {
        changed = true;
        // Taken before the event is modified, so the walk does not depend on the changed entry.
        const Entities::EntityPtr<Entities::Event> previous = events.move(found, -1);
        Entities::EntityPtr<Entities::Event> event = found;
        EventsListModelEx::EventChange change;
        if (event->getLogicalChannel() == lapToBeStop) {
            // Sent ahead of the change, while the event still has its lap channel; the second call
            // below sends it as the stop.
            if (serial)
                serial->serialOutEvent(true, true, event, 'a', false);
            change.logicalChannel = qint64(Vek3Enum::QSTOP);
            // The two bits exclude each other: a flag value of 2 becomes (2 | 4) & ~2 = 4.
            // changeStopToLap later finds the stop by this bit.
            change.flags = (event->getFlag() | STOP_KIND) & ~BACK_TO_LAP;
            events.modifyEvent(event, change);
            if (serial)
                serial->serialOutEvent(true, true, event, '0', false);
        } else {
            change.setMask = Vek3Enum::QANN;
            events.modifyEvent(event, change);
            if (serial)
                serial->serialOutEvent(true, true, event, 'a', false);
        }
        if (!previous)
            break;
        info.current = previous;
        found = events.findNext(info, false);
    }
    // Only a track that now has its stop has arrived: one still short of
    // the new last lap keeps its icon before its next line.
    if (changed) {
        removeItemFromLists(t);
        // For a last lap of 8 the red track goes to listAfterUp and the other to listAfterDown;
        // for 7 the two are swapped.
        const bool even = lapToBeStop % 2 == 0;
        DualTimerItemsListModelEx *after = (isRed(t) == even) ? listAfterUp : listAfterDown;
        if (after)
            after->addItem(t, true);
    }
    for (int track = 1; track <= DualTimerThread::TRACKS; ++track)
        worker->showGap(track, boost::none);
    if (post)
        Utils::postMessage(DualTimerThread::QUEUE, DualTimerThread::RELOAD, QVariant(), QVariant());
}

// The reverse of changeLapToStop: each stop of this bib and run that is not annulled gets the
// channel given in lap. Laps annulled earlier stay annulled, since the search skips them.
void PrgDualTimer::changeStopToLap(int t, int lap, bool post)
{
    RunningRace *const open = race();
    DualTimerThread *const worker = m_worker;
    if (!open || !worker || !open->eventsModel)
        return;
    const Entities::EntityPtr<Entities::Event> last = worker->trackLastEventOf(t);
    if (!last)
        return;
    EventsListModelEx &events = *open->eventsModel;
    Serial *const serial = applicationPointer ? applicationPointer->serial() : nullptr;
    const int bib = int(last->getBibNumber());
    const int run = int(open->currentRun());
    EventInfo info;
    events.initSearch(info, true);
    info.current = last;
    info.bibNumber = quint32(bib);
    info.run = quint32(run);
    // The search goes by the flag bit, not by the stop channel, so plain laps never match.
    info.requiredFlags = STOP_KIND;
    info.excludedFlags = SPEED_LINE | Vek3Enum::QANN;
    for (Entities::EntityPtr<Entities::Event> found = events.findNext(info, false); found;) {
        const Entities::EntityPtr<Entities::Event> previous = events.move(found, -1);
        Entities::EntityPtr<Entities::Event> event = found;
        if (serial)
            serial->serialOutEvent(true, true, event, 'a', false);
        EventsListModelEx::EventChange change;
        change.logicalChannel = qint64(lap);
        // Mirrors the other direction: a flag value of 4 becomes (4 | 2) & ~4 = 2, and a further
        // search for stops no longer finds the event.
        change.flags = (event->getFlag() | BACK_TO_LAP) & ~STOP_KIND;
        events.modifyEvent(event, change);
        if (serial)
            serial->serialOutEvent(true, true, event, '0', false);
        // The passage no longer ends the run, so the ranking of this bib and run for the stop
        // channel has to go.
        if (open->realTimeRankingModel)
            open->realTimeRankingModel->rankPurge(bib, run, Vek3Enum::QSTOP, true, false);
        if (!previous)
            break;
        info.current = previous;
        found = events.findNext(info, false);
    }
    // An arrived track returns to the waiting list of the opposite direction, listAfterUp to
    // listBeforeDown and listAfterDown to listBeforeUp. A track in neither list has not arrived
    // and keeps its place.
    if (listAfterUp && listAfterUp->indexOfItemIndex(t) != -1) {
        listAfterUp->removeItem(t);
        if (listBeforeDown)
            listBeforeDown->addItem(t, false);
    } else if (listAfterDown && listAfterDown->indexOfItemIndex(t) != -1) {
        listAfterDown->removeItem(t);
        if (listBeforeUp)
            listBeforeUp->addItem(t, false);
    }
    if (post)
        Utils::postMessage(DualTimerThread::QUEUE, DualTimerThread::RELOAD, QVariant(), QVariant());
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
