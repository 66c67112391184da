// DualTimerThread: the operator takes back or adds a passage. A track's
// STOP, last lap or START is annulled; a passage is added by hand through
// the raw-event buffers, as if the line had been crossed; arrivals of one
// list are reordered by dragging their icons, the earliest time going to the
// first icon. All of it runs on the worker's thread.

#include "programs/dualtimer/dualtimerthread.h"

#include "app/application.h"
#include "app/blockingcall.h"
#include "app/msgbox.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "intake/runningtimeoutputs.h"
#include "intake/raweventslistmodel.h"
#include "links/serial.h"
#include "models/dualtimeritemslistmodelex.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/result.h"
#include "printouts/printer.h"
#include "programs/dualtimer/dualtracks.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "race/cyclichandlerex.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "race/lanetimers.h"

#include <QMutexLocker>
#include <QUuid>

#include <algorithm>
#include <exception>
#include <vector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace DualTracks;

namespace {

// Flags handed to findLastLap when a track steps back, so that an event just marked with QANN is
// not picked again as the last lap.
constexpr qint64 NOT_VALID = Vek3Enum::QANN | Vek3Enum::QSKIPPED;
// Goes out in the mode argument of the two commands that carry no bib, BOARD_ANNULLED and
// BOARD_READY; the other commands carry the couple's own display mode.
constexpr int HELD_MODE = 8;
constexpr int BOARD_ALONE = 42;
constexpr int BOARD_PAIR = 37;
constexpr int BOARD_READY = 66;
constexpr int BOARD_ANNULLED = 67;
constexpr int BOARD_PASSAGE = 128;
constexpr int BOARD_START = 512;
// Logical channel of a hand-added passage on the up line; the down line gets QSTOP.
constexpr int ADDED_LAP = 2;

// Arms a timer for the race's refresh count, as a lane's input does.
void restartTimer(TimerSoftware *timer, RunningRace *race)
{
    if (!timer || !race)
        return;
    // Without a refresh count the counter keeps its value, so the timer is neither stopped nor
    // restarted.
    if (const boost::optional<int> count = RunningTimeOutputs::installed().refreshCount(*race))
        timer->counter() = unsigned(*count);
}

} // namespace

// A QVariant that holds something else yields a null pointer, which listTypeOf turns into -1.
DualTimerItemsListModelEx *DualTimerThread::listOf(const QVariant &value) const
{
    return value.value<DualTimerItemsListModelEx *>();
}

// Compares pointers with the program's four lists. An unknown or null list gives -1, which matches
// no accepted move in onDualTimerItemMoved.
int DualTimerThread::listTypeOf(const DualTimerItemsListModelEx *list) const
{
    for (int type : {DTEnum::BEFORE_UP, DTEnum::AFTER_UP, DTEnum::BEFORE_DOWN, DTEnum::AFTER_DOWN}) {
        if (list && itemList(type) == list)
            return type;
    }
    return -1;
}

// The pair of lists decides the action: within one AFTER list the times are reordered, from BEFORE
// to AFTER on the same side a passage is added, and the way back annuls. Other drags, such as from
// the up side to the down side, do nothing.
void DualTimerThread::onDualTimerItemMoved(int itemIndex, QVariant origList, QVariant destList)
{
    try {
        const QSharedPointer<Application> application = applicationPointer;
        if (!application)
            return;
        const int from = listTypeOf(listOf(origList));
        const int to = listTypeOf(listOf(destList));
        MsgBox &box = application->messageBox();
        // Equality alone is not enough: two unknown lists would both be -1, and icons waiting
        // before a line have no arrivals to exchange.
        if (from == to && (from == DTEnum::AFTER_DOWN || from == DTEnum::AFTER_UP)) {
            if (box.sure(tr("Substitute events")))
                substituteTrackEvents(itemList(from));
        } else if ((from == DTEnum::BEFORE_UP && to == DTEnum::AFTER_UP)
                   || (from == DTEnum::BEFORE_DOWN && to == DTEnum::AFTER_DOWN)) {
            // Passed as requeued because the drag itself places the icon. In that mode both lists
            // of one side give the same kind of passage, so it does not matter which of them holds
            // the icon by now.
            if (box.sure(tr("Add event")))
                addItemPassage(itemIndex, true);
        } else if ((from == DTEnum::AFTER_UP && to == DTEnum::BEFORE_UP)
                   || (from == DTEnum::AFTER_DOWN && to == DTEnum::BEFORE_DOWN)) {
            // annulTrackEvent asks a second question for a STOP or a START; for a lap this is the
            // only one.
            if (box.sure(tr("Annul event")))
                annulTrackEvent(itemIndex);
        }
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::DualTimerThread::onDualTimerItemMoved",
                                           __FILE__, __LINE__);
    }
}

// Works in two passes. The first collects one event per icon in list order and gives up, with
// nothing changed, if a track has no bib, event or time. The second deals out the sorted times.
// With icons of tracks 1 and 0 and times 5200 and 5000, track 1 gets 5000 and track 0 gets 5200.
void DualTimerThread::substituteTrackEvents(DualTimerItemsListModelEx *list)
{
    if (!list || !m_eventsModel || !m_race)
        return;
    const Entities::EntityList<Entities::DualTimerItem> items = list->getItems();
    const int run = currentRun();
    std::vector<std::pair<int, EventPtr>> kept;
    std::vector<qint64> ticks;
    for (const ItemPtr &item : items) {
        const int index = int(item->getItemIndex());
        const boost::optional<int> bib = trackBibOf(index);
        if (!bib || *bib == NO_BIB)
            return;
        const EventPtr event = m_eventsModel->findInGroup(QVariant(), uint(*bib), uint(run), 0, 0, boost::none);
        if (!event || !event->getTicks())
            return;
        kept.emplace_back(index, event);
        ticks.push_back(*event->getTicks());
    }
    // Only the times are sorted; kept stays in icon order, so position i in both vectors pairs an
    // icon with its new time.
    std::sort(ticks.begin(), ticks.end());
    const boost::optional<bool> onlySeconds = m_race->isOnlySeconds();
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EventPtr event = kept[i].second;
        const int index = kept[i].first;
        // An event whose time already suits its place is not modified, but it is still sent and
        // printed, so the output lists the complete new order.
        if (*event->getTicks() != ticks[i]) {
            EventsListModelEx::EventChange change;
            change.ticks = ticks[i];
            m_eventsModel->modifyEvent(event, change);
        }
        if (m_serial)
            m_serial->serialOutEvent(true, true, event, 'C', false);
        // The times below are calculated for the printout alone, so without a printer they are
        // skipped.
        if (!m_printer)
            continue;
        m_printer->printEvent(event, 4u, 0);
        Result result;
        // Calculated after modifyEvent, so the printed total belongs to the exchanged time.
        m_eventsModel->calcEventTimes(QVariant(), 0, 0, 0, event, true, result, nullptr, boost::none, 0, false, true);
        const QByteArray colour = colourText(index);
        if (result.LogicalChannel == Vek3Enum::QSTOP)
            m_printer->printFormattedText(0, 0, textFormat("STOP %-5.5s").constData(), colour.constData());
        else
            m_printer->printFormattedText(0, 0, (textFormat("LAP") + "%-2u%-5.5s").constData(),
                                          uint(event->getLogicalChannel()), colour.constData());
        m_printer->printTime(1, 2, runningFormat(), result.TotalTime, 0, 0, true, onlySeconds);
    }
    // The tracks' last events and passages are not touched here; the posted reload leaves them to
    // the worker's queue.
    Utils::postMessage(QUEUE, RELOAD, QVariant(), QVariant());
}

// Derives the track's last event and passage anew from the stored events. If no lap is left, the
// event becomes null and the passage gets lap 0, which makes the next annulTrackEvent take back
// the START. The caller must have checked m_eventsModel.
void DualTimerThread::stepBackToLastLap(int index)
{
    const std::size_t t = std::size_t(index);
    const EventPtr lap = m_eventsModel->findLastLap(uint(trackBib[t].load()), uint(currentRun()), 0, NOT_VALID);
    boost::optional<qint64> runTime;
    if (lap) {
        Result result;
        m_eventsModel->calcEventTimes(QVariant(), 0, 0, 0, lap, true, result, nullptr, boost::none, 0, false, true);
        runTime = result.RunTime;
    }
    // The search and the calculation are done before the lock, which covers just the two writes;
    // whoever holds eventMutex sees an event and a passage that belong together.
    QMutexLocker lock(&eventMutex);
    m_trackLastEvent[t] = lap;
    m_trackPassage[t] =
        TrackPassage{false, lap ? quint32(lap->getLogicalChannel()) : 0u, lap ? runTime.value_or(0) : 0};
}

// Takes back one step per call, the latest first. A track with a start, one lap and a stop needs
// three calls: STOP, lap, START. Returns true only if something was annulled, and onRemoveLap
// moves the icon on that answer alone. A refused question leaves everything as it was.
bool DualTimerThread::annulTrackEvent(int track)
{
    if (track < 0 || track >= TRACKS || !m_race || !m_eventsModel)
        return false;
    const QSharedPointer<Application> application = applicationPointer;
    if (!application)
        return false;
    const int t = track;
    const std::size_t tt = std::size_t(t);
    const int p = partnerOf(t);
    const int couple = coupleOf(t);
    const bool coupleA = couple == 0;
    const int own = int(trackBit(t));
    const int run = currentRun();
    const int bib = trackBib[tt];
    const int partnerBib = trackBib[std::size_t(p)];
    const QByteArray colour = colourText(t);
    const QString colourString = m_program ? m_program->getTrackColorString(t) : QString();
    const boost::optional<TrackPassage> passage = trackPassageOf(t);
    const int status = trackStatus[tt];
    // Index of the couple's red track: 0 for couple A, 2 for couple B. The gap fields count from
    // 1, so couple B uses 3 and 4.
    const int red = 2 * couple;

    if (status == DTEnum::STOPPED_STATE) {
        if (!application->messageBox().sure(tr("Annull STOP %1").arg(colourString)))
            return false;
        (coupleA ? winnerA : winnerB) = 0;
        if (m_printer)
            m_printer->printFormattedText(0, 0, (textFormat("STOP %s annulled!") + "\r\n").constData(),
                                          colour.constData());
        stepBackToLastLap(t);
        // The stop is looked up in the stored events because stepBackToLastLap has just replaced
        // the track's last event with the lap before it.
        if (const EventPtr stop = m_eventsModel->findStop(QVariant(), bib, run, EventPtr())) {
            annulStored(stop);
            setMaxGapTrack(couple, 0);
        }
        trackStatus[tt] = DTEnum::RUNNING_STATE;
        emitStatus(t);
        // Each track owns two neighbouring entries, so track 3 has 6 and 7. handleArrival cleared
        // both at the stop; a track that runs again needs them set.
        m_race->trackFlags[2 * tt] = true;
        m_race->trackFlags[2 * tt + 1] = true;
        trackStarted[tt] = true;
        showTime(t + 1, boost::none);
        showLap(t + 1, boost::none);
        showGap(red + 1, boost::none);
        showGap(red + 2, boost::none);
        if (coupleA) {
            restartTimer(&application->softwareTimer(t), m_race);
            if (m_displayboard)
                m_displayboard->commandGroups().clearQueue(t);
        }
        if (m_rankingsModel) {
            // With bestTimeOfRuns at 0 it is enough to take this bib's stop of this run out of the
            // ranking; otherwise the ranking is redone.
            if (m_race->bestTimeOfRuns() == 0)
                m_rankingsModel->rankPurge(bib, run, Vek3Enum::QSTOP, true, false);
            else
                m_rankingsModel->redoRanking(false);
        }
        // Board commands go out for couple A only. The notice of the annulment comes first, then
        // the track's start, and the partner's stop is sent again after it.
        if (coupleA) {
            const int mode = coupleDisplayMode;
            sendCoupleCommand(t, BOARD_ANNULLED, 0u, 0, Vek3Enum::QNO_LOGICAL_CHANNEL, HELD_MODE);
            sendCoupleCommand(t, BOARD_START, uint(bib), run, Vek3Enum::QNO_LOGICAL_CHANNEL, mode);
            sendCoupleCommand(p, BOARD_PASSAGE, uint(partnerBib), run, Vek3Enum::QSTOP, mode);
        }
        return true;
    }
    if (status != DTEnum::RUNNING_STATE)
        return false;

    // A lap number of 0, or no passage at all, means that only the START is left to annul. This
    // branch asks no question itself.
    if (passage && passage->lap != 0) {
        restartTimer(LaneTimers::of(*application, t), m_race);
        // Fetched before the step back, which overwrites it; the printout and annulStored need the
        // lap being removed. It may be null, in which case LAP0 is printed and annulStored does
        // nothing.
        const EventPtr last = trackLastEventOf(t);
        if (m_printer)
            m_printer->printFormattedText(0, 0, (textFormat("LAP%u %s annulled!") + "\r\n").constData(),
                                          uint(last ? last->getLogicalChannel() : 0), colour.constData());
        // Must come before stepBackToLastLap: the QANN mark is what keeps the search from
        // returning this same lap.
        annulStored(last);
        stepBackToLastLap(t);
        const EventPtr now = trackLastEventOf(t);
        showGap(red + 1, boost::none);
        showGap(red + 2, boost::none);
        showLapOfEvent(t + 1, now);
        if (trackStarted[tt])
            showTime(t + 1, boost::none);
        if (coupleA) {
            if (m_race->displayMode() == Vek3Enum::SHOW_LAP && m_program && m_program->getEarlierEventFlags() == own
                && m_cyclicHandler)
                m_cyclicHandler->enableRunningTimeCyclicEvent(Vek3Enum::SHOW_LAP, false);
            const int mode = coupleDisplayMode;
            sendCoupleCommand(t, BOARD_READY, 0u, 0, Vek3Enum::QNO_LOGICAL_CHANNEL, HELD_MODE);
            // After the first lap is annulled there is no earlier one, and the board gets
            // BOARD_READY and BOARD_START without a passage between them.
            if (now)
                sendCoupleCommand(t, BOARD_PASSAGE, uint(bib), run, int(now->getLogicalChannel()), mode);
            sendCoupleCommand(t, BOARD_START, uint(bib), run, Vek3Enum::QNO_LOGICAL_CHANNEL, mode);
        }
        emit uiStatusRefresh();
        return true;
    }

    if (!application->messageBox().sure(tr("Annul START %1").arg(colourString)))
        return false;
    EventPtr start;
    {
        // The start event is taken out and cleared in one locked step. The local pointer keeps it
        // alive, and annulStored, which goes on to the model, serial line and printer, runs after
        // the mutex is released.
        QMutexLocker lock(&eventMutex);
        start = m_trackStartEvent[tt];
        m_trackStartEvent[tt].reset();
    }
    annulStored(start);
    m_race->trackFlags[2 * tt] = false;
    trackStatus[tt] = DTEnum::RESET_STATE;
    emitStatus(t);
    restartTimer(LaneTimers::of(*application, t), m_race);
    trackStarted[tt] = false;
    m_race->trackFlags[2 * tt + 1] = false;
    if (m_printer)
        m_printer->printFormattedText(0, 0, (textFormat("START %s annulled!") + "\r\n").constData(),
                                      colour.constData());
    showGap(red + 1, boost::none);
    showGap(red + 2, boost::none);
    showTime(t + 1, boost::none);
    // With the start gone no time is running, so the track shows its base time again, as after the
    // bib entry.
    showTime(t + 1, trackBaseTimeOf(t));
    showLapOfEvent(t + 1, trackLastEventOf(t));
    if (coupleA) {
        const int mode = coupleDisplayMode;
        sendCoupleCommand(t, BOARD_ALONE, uint(bib), run, Vek3Enum::QNO_LOGICAL_CHANNEL, mode);
        // The partner decides what follows. If it is idle too, both sides get BOARD_READY and then
        // BOARD_PAIR with their bibs; if it is running, its start is sent again; if it has
        // stopped, nothing more is sent.
        const int partnerStatus = trackStatus[std::size_t(p)];
        if (partnerStatus == DTEnum::RESET_STATE) {
            for (int group = 0; group < 2; ++group)
                sendCoupleCommand(group, BOARD_READY, 0u, 0, Vek3Enum::QNO_LOGICAL_CHANNEL, HELD_MODE);
            for (int group = 0; group < 2; ++group)
                sendCoupleCommand(group, BOARD_PAIR, uint(trackBib[std::size_t(group)].load()), run,
                                  Vek3Enum::QNO_LOGICAL_CHANNEL, mode);
        } else if (partnerStatus == DTEnum::RUNNING_STATE) {
            sendCoupleCommand(p, BOARD_START, uint(partnerBib), run, Vek3Enum::QNO_LOGICAL_CHANNEL, mode);
        }
    }
    checkAcquiredEvents(own);
    return true;
}

// Builds a raw event for the track and puts it in the stop or lap buffer, by the list that holds
// the icon. The queue then handles it like a real crossing, so nothing is stored here.
void DualTimerThread::addItemPassage(int itemIndex, bool isRequeued, const boost::optional<qint64> &ticks)
{
    if (!m_program)
        return;
    auto event = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    qint64 when = 0;
    // returnArrival hands in the time of the original crossing; without one the passage gets the
    // present time, rounded to low precision.
    if (ticks) {
        when = *ticks;
    } else {
        when = qint64(DateTime::roundTimeLowPrecision(DateTime::getDateTime()));
    }
    event->setTicks(when);
    // The track index travels in the aux value, where passageTrack reads it back.
    event->setAux(qint64(itemIndex));
    event->setPhysicalChannel(0);
    event->setFlag(isRequeued ? REQUEUED_FLAG : 0);
    const auto holds = [this, itemIndex](int type) {
        DualTimerItemsListModelEx *list = itemList(type);
        return list && list->indexOfItemIndex(itemIndex) != -1;
    };
    bool stop = false;
    // Down means stop and up means lap, as long as the icon waits before its line. handleArrival
    // still decides between half turn and arrival, and gives an arrival from either line QSTOP.
    if (holds(DTEnum::BEFORE_DOWN)) {
        stop = true;
    } else if (holds(DTEnum::AFTER_DOWN)) {
        stop = isRequeued;
        // An icon past the down line meets the up line next. It is moved there first, and stop
        // stays false, so the new passage counts for the up line; the AFTER_UP case mirrors this.
        if (!isRequeued)
            moveIcon(itemIndex, DTEnum::AFTER_DOWN, DTEnum::BEFORE_UP, false, 0);
    } else if (holds(DTEnum::BEFORE_UP)) {
        stop = false;
    } else if (holds(DTEnum::AFTER_UP)) {
        stop = !isRequeued;
        if (!isRequeued)
            moveIcon(itemIndex, DTEnum::AFTER_UP, DTEnum::BEFORE_DOWN, false, 0);
    } else {
        // An icon in none of the four lists has no line to cross, so the new event is dropped.
        return;
    }
    event->setLogicalChannel(stop ? Vek3Enum::QSTOP : ADDED_LAP);
    pushOwnPassage(stop ? RawEventsListModel::STOP_BUFFER : RawEventsListModel::LAP_BUFFER, event);
}

// Not requeued: an icon already past its line is first moved on to the next one, and the passage
// gets the present time.
void DualTimerThread::onAddLap(int itemIndex)
{
    addItemPassage(itemIndex, false);
}

// The icon stays in place when nothing was annulled, for instance because the operator refused the
// question.
void DualTimerThread::onRemoveLap(int itemIndex)
{
    if (!annulTrackEvent(itemIndex) || !m_program)
        return;
    // One segment back on the track view, at the head of the list.
    static const std::pair<int, int> BACK[] = {{DTEnum::BEFORE_UP, DTEnum::BEFORE_DOWN},
                                               {DTEnum::BEFORE_DOWN, DTEnum::BEFORE_UP},
                                               {DTEnum::AFTER_UP, DTEnum::BEFORE_UP},
                                               {DTEnum::AFTER_DOWN, DTEnum::BEFORE_DOWN}};
    // Stops after the first list that holds the icon. Going on would undo the step: an icon moved
    // from BEFORE_UP to BEFORE_DOWN matches the next row, which sends it back.
    for (const auto &step : BACK) {
        DualTimerItemsListModelEx *from = itemList(step.first);
        DualTimerItemsListModelEx *to = itemList(step.second);
        if (!from || !to || from->indexOfItemIndex(itemIndex) == -1)
            continue;
        // The lists are changed on the program's thread, and removal comes first so that the icon
        // is never in two lists at once.
        runOnThreadOf(m_program, [from, to, itemIndex] {
            from->removeItem(itemIndex);
            to->insertItem(0, itemIndex, false);
        });
        return;
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
