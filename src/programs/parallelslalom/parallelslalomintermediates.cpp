// ParallelSlalomThread: an intermediate of a track. Its lap comes from the
// line's channel (odd channels are track 1's, even ones track 2's); a track
// not running, or a lap it already passed, sets the impulse aside in the
// locked Lap buffer with the channel it came with. Stored, it shows and
// prints the track's time; when the second track reaches the intermediate the
// first one passed, the gap at that point shows on the track behind.

#include "programs/parallelslalom/parallelslalomthread.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "boards/runningdisplayboard.h"
#include "devices/sema.h"
#include "entities/vek3enum.h"
#include "intake/raweventslistmodel.h"
#include "links/serial.h"
#include "models/eventflagbits.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/result.h"
#include "printouts/printer.h"
#include "printouts/printfformat.h"
#include "programs/parallelslalom/parallelslalomtracks.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "race/runningrace.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace ParallelSlalomTracks;

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;

// Picked by indexOf(track), like m_lastLap and m_lastEvent, so the order of the two numbers must
// match that index.
constexpr int LAP_HOLD_TIMERS[] = {11, 10};
constexpr int LIGHT_TIMERS[] = {6, 5};
constexpr unsigned LIGHT_PULSE_TICKS = 500;
constexpr int GROUP_KEPT_CODE = 513;
constexpr int TIME_CODE = 128;
constexpr int RUNNING_TIME_CODE = 512;
// The display mode that shows laps.
constexpr int LAP_DISPLAY_MODE = 2;
constexpr uint PRINTED_TIME = Vek3Enum::QFMT_RUNNING;
// A start impulse this close after a passage (2 s), or before it, was a
// false start.
constexpr qint64 FALSE_START_TICKS = 100000;
// Includes ANN_FLAG, so a start annulled at one intermediate is no longer found by the search at
// the next and is not printed twice.
constexpr qint64 NOT_ACQUIRED = EventBits::ANN_FLAG | EventBits::NP_FLAG | EventBits::NA_FLAG | EventBits::SQ_FLAG;

boost::optional<uint> bibOf(int bib)
{
    return boardBibOf(bib, ParallelSlalomThread::NO_BIB);
}

} // namespace

// Works on m_taken and returns early in three cases: the impulse is set aside, storing it gives
// nothing, or it has no run time. Only a passage with a run time updates m_lastLap, the boards and
// the printout.
void ParallelSlalomThread::handleIntermediate(int track)
{
    const int other = otherOf(track);
    const std::size_t k = indexOf(track);
    const std::size_t j = indexOf(other);
    const qint64 channel = m_taken->getLogicalChannel();
    // Integer division gives both tracks' lines of one intermediate the same lap: channels 3 and 4
    // give 1, 5 and 6 give 2. Channels 1 and 2 give 0, which the check below turns away.
    const qint64 lap = (channel - 1) / 2;
    const boost::optional<TrackPassage> ownBefore = lastLapOf(track);
    const int status = track == 1 ? status1 : status2;
    const int otherStatus = track == 1 ? status2 : status1;
    // The test for a negative lap must come before the casts, since a negative value cast to
    // quint64 would pass as a huge lap. Without an earlier passage the limit is 0, so lap 1 is the
    // first accepted. A lap may be skipped, but not repeated or taken backwards.
    if (status != PSEnum::RUNNING_STATE || lap < 0 || quint64(lap) <= quint64(ownBefore ? ownBefore->lap : 0)) {
        // Set aside with the channel it came with: released, it is that line's again.
        handOn(RawEventsListModel::LOCKED_LAP_BUFFER);
        return;
    }
    // From here the event carries the lap as its logical channel; the comparisons with the other
    // track's last event rely on that.
    if (lap != channel)
        m_taken->setLogicalChannel(lap);
    if (otherStatus != PSEnum::STOPPED_STATE && m_displayboard)
        armTimer(LAP_HOLD_TIMERS[k], m_displayboard->lapPause.load());
    const EventPtr stored = storeForTrack(track, bitOf(track) | EventBits::LAP_BIT_FLAG);
    if (!stored)
        return;
    {
        // Set before the times are worked out, so the other track sees this passage even if it
        // yields no run time. The mutex is released before the model is called.
        QMutexLocker lock(&eventsMutex);
        m_lastEvent[k] = stored;
    }
    Result row;
    if (m_eventsModel)
        m_eventsModel->calcEventTimes(QVariant(), 0, 0, 0, stored, true, row, nullptr, boost::none, 0, false, true);
    // The earlier event flags must equal this track's bit exactly; any further flag makes this
    // false.
    const bool lapsShown = m_race && m_race->displayMode() == LAP_DISPLAY_MODE && m_prg
                           && m_prg->getEarlierEventFlags() == int(bitOf(track));
    // The running tracks' displays go on (the lap's hold may have paused them).
    const auto keepRunningShown = [this] {
        for (int which = 1; which <= 2; ++which) {
            if ((which == 1 ? status1 : status2) == PSEnum::RUNNING_STATE)
                setRunningTimeBytes(which, true);
        }
    };
    // Without a model, row stays empty and ends here too. The event is already stored, but
    // m_lastLap keeps its former lap and time.
    if (!row.RunTime) {
        if (lapsShown)
            enableRunningTime();
        keepRunningShown();
        return;
    }
    const qint64 runTime = *row.RunTime;
    qint64 gap = 0;
    bool sameLap = false;
    qint64 shown = 0;
    {
        QMutexLocker lock(&eventsMutex);
        boost::optional<TrackPassage> &own = m_lastLap[k];
        boost::optional<TrackPassage> &theirs = m_lastLap[j];
        const EventPtr otherLast = m_lastEvent[j];
        // Positive means this track is behind. With 50,000 ticks to the second, a run time of
        // 1,500,000 with no offset against 1,450,000 plus an offset of 20,000 gives 30,000, or 0.6
        // s. Without a passage of the other track its time counts as 0, but the gap is used
        // further down only when sameLap holds.
        gap = (runTime + m_totalOffset[k]) - ((theirs ? theirs->time : 0) + m_totalOffset[j]);
        sameLap = otherLast && otherLast->getLogicalChannel() == lap;
        if (!own)
            own = TrackPassage();
        // Second at this intermediate: neither track waits any longer. m_gapShown must read the
        // other track's hold before it is cleared.
        if (sameLap) {
            own->hold = false;
            if (gap != 0)
                m_gapShown = theirs && theirs->hold;
            if (theirs)
                theirs->hold = false;
        } else {
            // The other track still waits at a different intermediate: if its hold timer is
            // running, it starts again with the full lap pause.
            const bool otherFirst = theirs && theirs->hold;
            if (gap != 0 && otherLast && otherFirst && isTimerCounting(LAP_HOLD_TIMERS[j]) && m_displayboard)
                armTimer(LAP_HOLD_TIMERS[j], m_displayboard->lapPause.load());
            // First at this intermediate: it waits for the other track.
            if (!otherLast || otherLast->getLogicalChannel() == lap - 1)
                own->hold = true;
        }
        own->lap = quint32(lap);
        // Kept without the offset, because the gap calculation adds m_totalOffset each time; only
        // the shown time includes it.
        own->time = runTime;
        shown = m_totalOffset[k] + runTime;
    }
    if (lapsShown)
        enableRunningTime();
    keepRunningShown();
    if (otherStatus != PSEnum::STOPPED_STATE && m_displayboard) {
        // Read before anything is queued, so the first command repeats the bib and run the group
        // had until now. The lap time follows with its pauses, then the running time; the order of
        // the three matters.
        const DisplayboardCommand kept = m_displayboard->currentCommand(int(k));
        const int bib = track == 1 ? bibNumber1 : bibNumber2;
        const int run = track == 1 ? run1 : run2;
        const auto put = [&](int code, const boost::optional<uint> &b, int r, int ch, int mode,
                             const boost::optional<uint> &stopHold, const boost::optional<uint> &lapHold) {
            m_displayboard->enqueueCommand(int(k), code, b, r, ch, mode, stopHold, lapHold, status1.load(),
                                           status2.load(), bibOf(bibNumber1), bibOf(bibNumber2), boost::none, true);
        };
        put(GROUP_KEPT_CODE, kept.bibNumber, kept.run, Vek3Enum::QNO_LOGICAL_CHANNEL, Vek3Enum::NO_DISPLAY_MODE,
            boost::none, boost::none);
        put(TIME_CODE, bibOf(bib), run, int(lap), effectiveDisplayMode, m_displayboard->stopPause.load(),
            m_displayboard->lapPause.load());
        put(RUNNING_TIME_CODE, bibOf(bib), run, Vek3Enum::QNO_LOGICAL_CHANNEL, effectiveDisplayMode, boost::none,
            boost::none);
    }
    announce(stored);
    const uint lapToBeStop = m_race ? m_race->lapToBeStop() : 0;
    if (lapToBeStop != 0 && m_sema && m_sema->isOff())
        m_sema->outputOff(0);
    if (lapToBeStop != 0 && m_prg && m_prg->startMode == PSEnum::START_SDOPPIATO)
        annulFalseStarts(track, stored);
    showTime(track, shown, boost::none);
    const uint precision = (m_race ? m_race->timePrecision() : 0u) | PRINTED_TIME;
    const boost::optional<bool> onlySeconds = m_race ? boost::optional<bool>(m_race->isOnlySeconds()) : boost::none;
    if (m_printer) {
        // The translated word becomes part of a printf format, where a stray percent sign would
        // upset the arguments. The colour is cut or padded to three characters.
        const QByteArray format = checkedFormat(translated("LAP"), "LAP") + "%u %-3.3s";
        m_printer->printFormattedText(0, 0, format.constData(), uint(lap), colourOf(track).constData());
        m_printer->printTime(1, 2, precision, shown, 0, 0, true, onlySeconds);
    }
    // A gap of exactly 0 also goes to the else branch, which clears both tracks' gaps.
    if (m_prg && m_prg->isShowGap(currentRun()) && gap != 0 && sameLap) {
        // A gap of -25,000 puts the other track behind, shown as 25,000 (0.5 s).
        const int behind = gap > 0 ? track : other;
        if (m_gapShown) {
            showGap(behind, qAbs(gap), boost::none);
            showGap(otherOf(behind), boost::none, boost::none);
        }
        // Printed whether or not m_gapShown let the gap onto the displays.
        if (m_printer) {
            printFormat(0, "GAP %-6.6s", nullptr, colourOf(behind));
            m_printer->printTime(0, 0, precision, qAbs(gap), '+', 0, true, onlySeconds);
        }
    } else {
        showGap1(boost::none);
        showGap2(boost::none);
    }
    if (lapToBeStop != 0)
        armTimer(LIGHT_TIMERS[k], LIGHT_PULSE_TICKS);
    printSpeeds(row);
    emit uiStatusRefresh();
}

// Gathers the matching starts first and annuls them afterwards, so the search never walks over
// events whose flags it has just changed.
void ParallelSlalomThread::annulFalseStarts(int track, const EventPtr &passage)
{
    const EventPtr start = startEventOf(track);
    if (!m_eventsModel || !start || !start->getTicks() || !passage || !passage->getTicks())
        return;
    // The track's skipped starts of its run since its valid start: the valid
    // start itself is no skip and never matches.
    EventInfo info;
    m_eventsModel->initSearch(info, false);
    info.logicalChannel = Vek3Enum::QSTART;
    info.run = quint32(track == 1 ? run1 : run2);
    info.requiredFlags = bitOf(track) | EventBits::SKIPPED_FLAG;
    info.excludedFlags = NOT_ACQUIRED;
    QList<EventPtr> matches;
    for (EventPtr found = m_eventsModel->findNext(info, false); found;) {
        // A start at the same tick as the valid one still counts; earlier ones are left alone.
        if (found->getTicks() && *found->getTicks() >= *start->getTicks())
            matches.append(found);
        // The search resumes one event past the match, otherwise it would find the same one again.
        // The end is read anew each time.
        info.current = m_eventsModel->move(found, 1);
        info.stop = m_eventsModel->getLast();
        if (!info.current)
            break;
        found = m_eventsModel->findNext(info, false);
    }
    const uint precision = (m_race ? m_race->timePrecision() : 0u) | PRINTED_TIME;
    const boost::optional<bool> onlySeconds = m_race ? boost::optional<bool>(m_race->isOnlySeconds()) : boost::none;
    for (EventPtr match : qAsConst(matches)) {
        EventsListModelEx::EventChange change;
        change.setMask = EventBits::ANN_FLAG;
        m_eventsModel->modifyEvent(match, change);
        // Every match is annulled, but only those less than 100,000 ticks after the passage, or
        // before it, are printed. With the passage at 1,000,000, a start at 1,060,000 prints
        // 60,000 and one at 1,100,000 prints nothing. Both ticks were checked earlier, so they can
        // be dereferenced.
        const qint64 difference = *match->getTicks() - *passage->getTicks();
        if (difference >= FALSE_START_TICKS || !m_printer)
            continue;
        printFormat(1, "FALSE START %.4s TRACK", nullptr, colourOf(track), "", "\r\n");
        m_printer->printText(0, 0, translated("Anticip.: "), false);
        m_printer->printTime(0, 0, precision, qAbs(difference), '-', 0, true, onlySeconds);
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
