// DualTimerThread: the run result of an arriving track against its partner
// (the maximum-gap rule, the ranking, the winner of the couple, couple A's
// boards, the printed arrival and gap, the run and race result from the
// second run on) and the speed lines of a result.

#include "programs/dualtimer/dualtimerthread.h"

#include "app/application.h"
#include "boards/runningdisplayboard.h"
#include "devices/clima.h"
#include "entities/vek3enum.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/result.h"
#include "printouts/printer.h"
#include "printouts/printfformat.h"
#include "programs/dualtimer/dualtracks.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "race/cyclichandlerex.h"
#include "race/runningrace.h"

#include <QMutexLocker>

#include <cstdlib>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace DualTracks;

namespace {

// Lap number stored in the passage of a track that has arrived, in place of a counted lap.
constexpr quint32 ARRIVED_LAP = 65535;
constexpr int KEPT_MODE = 8;
constexpr int BOARD_STOP = 128;
constexpr int BOARD_GAP = 135;
constexpr int BOARD_KEPT = 513;
constexpr int BOARD_ALONE = 42;
constexpr int BOARD_CLEAR = 67;
constexpr int BOARD_START = 512;

} // namespace

// The translation goes to checkedFormat together with its source, because the result is used as a
// print format and its conversions have to agree with the arguments passed.
QByteArray DualTimerThread::textFormat(const char *source, const char *disambiguation)
{
    return checkedFormat(tr(source, disambiguation), source);
}

// Returns a temporary. Its constData() is valid only until the end of the statement, so use it
// directly as an argument and do not keep the pointer.
QByteArray DualTimerThread::colourText(int index) const
{
    return m_program ? m_program->getTrackColorString(index).toUtf8() : QByteArray();
}

uint DualTimerThread::runningFormat() const
{
    return (m_race ? m_race->timePrecision() : 0u) | uint(Vek3Enum::QFMT_RUNNING);
}

// Base time plus the time of the last passage: 60000 and 41500 give 101500. Before the first
// passage it is the base time alone. It takes eventMutex itself, so call it without holding the
// lock.
qint64 DualTimerThread::absoluteTime(int index) const
{
    QMutexLocker lock(&eventMutex);
    const std::size_t t = std::size_t(index);
    return m_trackBaseTime[t] + (m_trackPassage[t] ? m_trackPassage[t]->time : 0);
}

// Positive when this track is behind its partner, negative when it is ahead: 101500 against 100200
// gives 1300, and -1300 seen from the partner.
qint64 DualTimerThread::gapToPartner(int index) const
{
    return absoluteTime(index) - absoluteTime(partnerOf(index));
}

// Takes one arrival through the maximum-gap rule, the ranking, the stored passage, the boards, the
// displays and the printer. The couple can be compared only at the second arrival, so the first
// one leaves the winner open unless the partner is out of the run. A result without a run time is
// ignored.
void DualTimerThread::runResult(int index, Result &result, std::atomic<int> &winner)
{
    if (!result.RunTime)
        return;
    const int o = index;
    const int p = partnerOf(o);
    const std::size_t ot = std::size_t(o);
    const std::size_t pt = std::size_t(p);
    const int run = currentRun();
    bool gapShown = false;
    // A stopped partner means this is the second arrival, the only case in which a gap is shown.
    if (trackStatus[pt] == DTEnum::STOPPED_STATE) {
        gapShown = m_program && m_program->isShowGap(run);
        const boost::optional<TrackPassage> partner = trackPassageOf(p);
        // The rule compares run times alone, without base times. If it applies, the arrival has
        // been handed back with returnArrival, so the method leaves before ranking, storing or
        // printing this one.
        if (applyMaxGap(o, result, winner, *result.RunTime - (partner ? partner->time : 0)))
            return;
    }
    if (m_rankingsModel && m_race) {
        const int displayMode = int(m_race->displayMode());
        // A ranking by best times gets a result worked out over that number of runs; otherwise the
        // total is the offset plus this run, for example 40000 + 41500 = 81500.
        if (const uint bestRuns = m_race->bestTimeOfRuns()) {
            Result best;
            m_eventsModel->calcEventTimes(QVariant(), 0, 0, 0, result.event, true, best, nullptr, int(bestRuns), 0,
                                          false, true);
            m_rankingsModel->rankDisplay(best, displayMode);
        } else {
            {
                QMutexLocker lock(&eventMutex);
                result.TotalTime = m_trackRankOffset[ot] + *result.RunTime;
            }
            m_rankingsModel->rankDisplay(result, displayMode);
        }
    }
    {
        QMutexLocker lock(&eventMutex);
        // Stored before the gap is taken, since gapToPartner reads the passage.
        m_trackPassage[ot] = TrackPassage{false, ARRIVED_LAP, *result.RunTime};
    }
    // The state changes only after the passage is stored. The running-time pass takes a stopped
    // partner's time from its passage and counts a missing one as 0, so the opposite order could
    // show a wrong gap.
    trackStatus[ot] = DTEnum::STOPPED_STATE;
    emitStatus(o);
    trackStarted[ot] = false;
    const qint64 gap = gapToPartner(o);
    // With the partner out of the run, arriving is enough to win.
    if (trackStatus[pt] == DTEnum::RESET_STATE)
        winner = int(trackBit(o));
    if (coupleOf(o) == 0)
        sendRunResultToBoards(o, gapShown, gap);

    const int track = o + 1;
    const qint64 own = absoluteTime(o);
    showTime(track, own);
    showLapOfEvent(track, trackLastEventOf(o));
    const bool onlySeconds = m_race && m_race->isOnlySeconds();
    if (m_printer) {
        m_printer->printFormattedText(0, 0, textFormat("STOP %-5.5s").constData(), colourText(o).constData());
        m_printer->printTime(1, 2, runningFormat(), own, 0, 0, true, onlySeconds);
        // The STOP line holds base time plus run time. The run time gets a line of its own only if
        // the two differ: with a base of 60000, 101500 is followed by 41500.
        if (coupleDisplayMode == Vek3Enum::SHOW_TOTAL && trackBaseTimeOf(o) != 0) {
            m_printer->printText(0, 0, tr("RUN TIME  "));
            m_printer->printTime(1, 2, runningFormat(), *result.RunTime, 0, 0, true, onlySeconds);
        }
    }
    printSpeedLines(result);
    if (gapShown) {
        if (gap != 0) {
            // The gap is shown on the track behind and cleared on the other, which becomes the
            // winner. A gap of -1300 puts the partner behind, and the printed value is 1300.
            const int trailing = gap > 0 ? o : p;
            showGap(trailing + 1, std::llabs(gap));
            showGap(partnerOf(trailing) + 1, boost::none);
            if (m_printer) {
                m_printer->printFormattedText(0, 0, textFormat("GAP %-6.6s").constData(),
                                              colourText(trailing).constData());
                m_printer->printTime(0, 0, runningFormat(), std::llabs(gap), '+', 0, false, onlySeconds);
            }
            winner = int(trackBit(partnerOf(trailing)));
        } else {
            winner = int(BOTH_BITS);
            showGap(track, boost::none);
            showGap(p + 1, boost::none);
        }
        if (m_printer)
            m_printer->printLineFeed(1);
    }
    // Comes after the winner of the run is set, because the block prints it and may then replace
    // it with the winner of the race.
    printRunResultBlock(o, gapShown, winner);
    if (const QSharedPointer<Application> application = applicationPointer) {
        if (const Clima *clima = application->clima())
            clima->printClimaData(result.BibNumber, result.Run, result.LogicalChannel, result.event);
    }
    // Only a partner still running or paused needs the running-time pass; after the second arrival
    // there is nothing left to count.
    const int partnerStatus = trackStatus[pt];
    if ((partnerStatus == DTEnum::RUNNING_STATE || partnerStatus == DTEnum::PAUSE_STATE) && m_cyclicHandler && m_race)
        m_cyclicHandler->enableRunningTimeCyclicEvent(m_race->displayMode(), false);
}

// Returns true if the rule replaced an arrival, and the caller must then drop this result. d is
// the arriving track's run time minus the partner's. With a maximum of 5000, a difference of 5000
// is still accepted and 5001 is not.
bool DualTimerThread::applyMaxGap(int index, const Result &result, std::atomic<int> &winner, qint64 d)
{
    const int o = index;
    const int p = partnerOf(o);
    const int couple = coupleOf(o);
    const int deleted = couple == 0 ? isDeletedA.load() : isDeletedB.load();
    const qint64 maxGap = m_program ? m_program->getMaxGap() : 0;
    // A couple with a track taken out is exempt, and a maximum of 0 switches the rule off.
    if (deleted != 0 || !m_program || !m_program->getIsAutoMaxGap() || maxGap == 0 || std::llabs(d) <= maxGap)
        return false;
    const QByteArray overflow = "\r\n" + textFormat("Max gap %s overflow") + "\r\n";
    const int run = currentRun();
    if (d > 0) {
        // The arriving track overran: its arrival moves to the partner's time
        // plus the maximum gap.
        EventPtr stop = m_eventsModel->findStop(QVariant(), int(result.BibNumber), int(result.Run), EventPtr());
        if (stop) {
            EventsListModelEx::EventChange change;
            change.setMask = Vek3Enum::QANN;
            m_eventsModel->modifyEvent(stop, change);
        }
        if (m_printer)
            m_printer->printFormattedText(1, 2, overflow.constData(), colourText(o).constData());
        const EventPtr start = trackStartEventOf(o);
        const boost::optional<TrackPassage> partner = trackPassageOf(p);
        // With a partner time of 40000, a maximum of 5000 and an own time of 47000, the new
        // arrival lies 45000 after the track's own start. Its difference is then exactly 5000,
        // which passes the test above, so the rule does not catch it twice.
        returnArrival(o, (start ? start->getTicks_() : 0) + (partner ? partner->time : 0) + maxGap);
        setMaxGapTrack(couple, int(trackBit(o)));
        return true;
    }
    // The partner overran: the arriving track's stop is taken again after the
    // partner's arrival moved to this run time plus the maximum gap. Its
    // stored stop is annulled first, so that one valid stop remains.
    annulStored(m_eventsModel->findStop(QVariant(), int(result.BibNumber), int(result.Run), EventPtr()));
    // The arriving track's own time is not changed; the same ticks are handed back.
    if (result.event && result.event->getTicks())
        returnArrival(o, *result.event->getTicks());
    const std::size_t pt = std::size_t(p);
    const int partnerBib = trackBib[pt];
    if (const EventPtr partnerStop = m_eventsModel->findStop(QVariant(), partnerBib, run, EventPtr())) {
        annulStored(partnerStop);
        setMaxGapTrack(couple, 0);
    }
    // The couple is undecided again until the arrivals handed back have been taken.
    winner = 0;
    if (m_printer)
        m_printer->printFormattedText(0, 0, (textFormat("STOP %s annulled!") + "\r\n").constData(),
                                      colourText(p).constData());
    // The partner's stop leaves the ranking as well: removed singly in a ranking by run, or by a
    // new calculation when best times count.
    if (m_rankingsModel && m_race) {
        if (m_race->bestTimeOfRuns() != 0)
            m_rankingsModel->redoRanking(false, false);
        else
            m_rankingsModel->rankPurge(partnerBib, run, Vek3Enum::QSTOP, true, false);
    }
    // Undoes the partner's arrival. The state, both track flags and trackStarted belong together:
    // the running-time pass skips a track whose first flag or started mark is missing, and a
    // partner still marked as stopped would bring the rule in again when this track's stop
    // returns.
    trackStatus[pt] = DTEnum::RUNNING_STATE;
    emitStatus(p);
    if (m_race) {
        m_race->trackFlags[2 * pt] = true;
        m_race->trackFlags[2 * pt + 1] = true;
    }
    trackStarted[pt] = true;
    if (m_displayboard) {
        m_displayboard->commandGroups().clearQueue(0);
        if (couple == 0) {
            // The partner's board is cleared and started again, while the arriving track's board
            // shows its stop.
            sendCoupleCommand(p, BOARD_CLEAR, 0u, 0, Vek3Enum::QNO_LOGICAL_CHANNEL, KEPT_MODE);
            sendCoupleCommand(p, BOARD_START, uint(partnerBib), run, Vek3Enum::QNO_LOGICAL_CHANNEL,
                              coupleDisplayMode);
            sendCoupleCommand(o, BOARD_STOP, uint(trackBib[std::size_t(o)].load()), run, Vek3Enum::QSTOP,
                              coupleDisplayMode);
        }
    }
    // The partner's time and both gaps came from the annulled arrival, so they are blanked until
    // the new one.
    showTime(p + 1, boost::none);
    showLapOfEvent(p + 1, trackLastEventOf(p));
    showGap(o + 1, boost::none);
    showGap(p + 1, boost::none);
    if (m_printer)
        m_printer->printFormattedText(1, 2, overflow.constData(), colourText(p).constData());
    const EventPtr partnerStart = trackStartEventOf(p);
    // With an own run time of 40000, a partner time of 47000 and a maximum of 5000, the partner
    // arrives anew 45000 after its own start. Tracks have separate starts, so the first to arrive
    // can have the longer run time.
    returnArrival(p, (partnerStart ? partnerStart->getTicks_() : 0) + *result.RunTime + maxGap);
    setMaxGapTrack(couple, int(trackBit(p)));
    return true;
}

// Used for couple A only, whose track indexes serve directly as board groups. A second arrival
// changes both boards, a first one only the board of the arriving track.
void DualTimerThread::sendRunResultToBoards(int index, bool gapShown, qint64 gap)
{
    if (!m_displayboard)
        return;
    const int g = index;
    const int q = partnerOf(index);
    const int run = currentRun();
    const uint stopPause = m_displayboard->stopPause;
    const uint lapPause = m_displayboard->lapPause;
    const auto bibOf = [this](int track) { return uint(trackBib[std::size_t(track)].load()); };
    // Sends a new code with the bib and run the group is showing at the moment, so the board keeps
    // its athlete.
    const auto kept = [this](int group, int code) {
        const DisplayboardCommand current = m_displayboard->currentCommand(group);
        sendCoupleCommand(group, code, current.bibNumber, current.run, Vek3Enum::QNO_LOGICAL_CHANNEL, KEPT_MODE);
    };
    if (gapShown) {
        kept(g, BOARD_KEPT);
        for (int group = 0; group < 2; ++group) {
            m_displayboard->clearPages(group);
            m_displayboard->commandGroups().clearQueue(group);
        }
        if (gap != 0) {
            // Four stop codes in a row, each paired with the gap command for the partner. The
            // pauses are divided by 3 as whole numbers, so 10 becomes 3 and anything below 3
            // becomes 0.
            for (int code = BOARD_STOP; code <= BOARD_STOP + 3; ++code) {
                sendCoupleCommand(g, code, bibOf(g), run, Vek3Enum::QSTOP, coupleDisplayMode, stopPause / 3u,
                                  lapPause / 3u);
                sendCoupleCommand(q, BOARD_GAP, bibOf(q), run, Vek3Enum::QSTOP, coupleDisplayMode, stopPause / 3u,
                                  lapPause / 3u);
            }
        } else {
            // Without a gap one pair of commands is enough, and it keeps the full pauses.
            sendCoupleCommand(g, BOARD_STOP, bibOf(g), run, Vek3Enum::QSTOP, coupleDisplayMode, stopPause, lapPause);
            sendCoupleCommand(q, BOARD_GAP, bibOf(q), run, Vek3Enum::QSTOP, coupleDisplayMode, stopPause, lapPause);
        }
        return;
    }
    kept(g, trackStatus[std::size_t(q)] == DTEnum::RESET_STATE ? BOARD_ALONE : BOARD_KEPT);
    sendCoupleCommand(g, BOARD_STOP, bibOf(g), run, Vek3Enum::QSTOP, coupleDisplayMode, stopPause, lapPause);
}

// Printed at a second arrival from run 2 on, when the race is shown by single runs and nobody in
// the couple is disqualified. It gives the run first and then the race, and it leaves the race
// winner in the winner argument.
void DualTimerThread::printRunResultBlock(int index, bool gapShown, std::atomic<int> &winner)
{
    const int o = index;
    const int p = partnerOf(o);
    // The even index of the couple: 2 and 3 both give 2.
    const int red = o - o % 2;
    const int outFlags = coupleOf(o) == 0 ? outFlagsA.load() : outFlagsB.load();
    if (!m_printer || !m_race || outFlags != 0 || currentRun() <= 1
        || m_race->displayMode() != Vek3Enum::SHOW_MANCHE || !gapShown)
        return;
    m_printer->printText(1, 2, tr("Run result") + QStringLiteral("\r\n"));
    const QByteArray wins = textFormat("WINS %s N%u") + "\r\n";
    const int won = winner;
    if (won & RED_BIT)
        m_printer->printFormattedText(0, 0, wins.constData(), colourText(red).constData(),
                                      uint(trackBib[std::size_t(red)].load()));
    else if (won & BLUE_BIT)
        m_printer->printFormattedText(0, 0, wins.constData(), colourText(red + 1).constData(),
                                      uint(trackBib[std::size_t(red + 1)].load()));
    else
        m_printer->printText(0, 0, tr("SAMETIME") + QStringLiteral("\r\n"));
    m_printer->printText(1, 2, tr("Race result") + QStringLiteral("\r\n"));
    const qint64 gap = gapToPartner(o);
    if (gap != 0) {
        const int trailing = gap > 0 ? o : p;
        showGap(trailing + 1, std::llabs(gap));
        showGap(partnerOf(trailing) + 1, boost::none);
        m_printer->printFormattedText(0, 0, textFormat("GAP T %-4.4s", "Gap Total").constData(),
                                      colourText(trailing).constData());
        m_printer->printTime(0, 0, runningFormat(), std::llabs(gap), '+', 0, false, m_race->isOnlySeconds());
        // Replaces the run's winner. From here on the couple's winner is the track with the
        // smaller sum of base time and passage, and raceResult reads this value later.
        winner = int(trackBit(partnerOf(trailing)));
    } else {
        winner = int(BOTH_BITS);
        m_printer->printText(0, 0, tr("SAMETIME"));
        showGap(o + 1, boost::none);
        showGap(p + 1, boost::none);
    }
    m_printer->printLineFeed(1);
}

// Each speed is optional and gets a line only if the result holds it. The start-to-stop average is
// left out on logical channel 1 and the lap speed on channel 0; the radio speed does not depend on
// the channel.
void DualTimerThread::printSpeedLines(const Result &result)
{
    if (!m_printer)
        return;
    if (result.AverageSpeedStSp && result.LogicalChannel != 1)
        m_printer->printSpeedLine(tr("ASpe", "ASpe is Average speed"), *result.AverageSpeedStSp);
    if (result.AverageSpeed && result.LogicalChannel != 0)
        m_printer->printSpeedLine(tr("LSpe", "LSpe is lap speed"), *result.AverageSpeed);
    if (result.RadioSpeed)
        m_printer->printSpeedLine(tr("RSpe", "RSpe is Radio speed"), *result.RadioSpeed);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
