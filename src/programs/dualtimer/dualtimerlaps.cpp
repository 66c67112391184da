// DualTimerThread: a lap of a running track. The lap is stored and timed, and
// the two tracks of a couple compare lap by lap: the first to complete a lap
// holds it on the display until the partner completes the same lap, then the
// gap between them is shown and printed.

#include "programs/dualtimer/dualtimerthread.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "boards/runningdisplayboard.h"
#include "intake/runningtimeoutputs.h"
#include "links/serial.h"
#include "models/eventslistmodelex.h"
#include "models/result.h"
#include "printouts/printer.h"
#include "printouts/printfformat.h"
#include "programs/dualtimer/dualeventkind.h"
#include "programs/dualtimer/dualtracks.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "race/cyclichandlerex.h"
#include "race/lanetimers.h"
#include "race/runningrace.h"

#include <QMutexLocker>

#include <cstdlib>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace DualTracks;

namespace {

// Handles a passage that assignPassage has tied to a track and countLap has counted as a lap. The
// lap is checked against the track's state, stored and timed, then compared with the partner's
// under eventMutex, and only after that sent to boards, serial link, printer and screen. Storing
// comes first because a refused store must leave the track's state untouched. A lap that gets no
// run time stays stored but skips the comparison and those outputs.
constexpr qint64 LAP_KIND_BIT = 2;
constexpr int KEPT_MODE = 8;
constexpr int BOARD_KEPT = 513;
constexpr int BOARD_LAP = 128;
constexpr int BOARD_START = 512;

} // namespace

void DualTimerThread::handleLap()
{
    // Turns the lap channel back into the lap number, for example 7 into 3. The stored event keeps
    // this number as its channel, and both the partner comparison below and setIconsOnTrack read
    // it there.
    const qint64 lap = (m_currentEvent->getLogicalChannel() - 1) / 2;
    m_currentEvent->setLogicalChannel(lap);
    const int index = passageTrack();
    if (index < 0)
        return;
    const std::size_t t = std::size_t(index);
    const int p = partnerOf(index);
    const std::size_t pt = std::size_t(p);
    const int red = index - index % 2;
    const boost::optional<TrackPassage> last = trackPassageOf(index);
    // The wide check comes first because narrowing to 32 bits would wrap a huge lap to a small
    // one. A track without a passage counts as lap 0, so lap 1 is accepted; a repeated lap is not
    // above and is refused.
    const bool above = lap > qint64(0xFFFFFFFFLL) || quint32(lap) > (last ? last->lap : 0u);
    if (trackStatus[t] != DTEnum::RUNNING_STATE || !above) {
        if (m_race) {
            // Flags 2k and 2k+1 belong to track index k. Here both tracks of the couple get their
            // first flag but only the passing track its second: for index 3 these are flags 4, 6
            // and 7.
            m_race->trackFlags[std::size_t(2 * red)] = true;
            m_race->trackFlags[std::size_t(2 * red + 2)] = true;
            m_race->trackFlags[2 * t + 1] = true;
        }
        // Not lost: it waits for the operator as a passage of its line.
        m_currentEvent->setLogicalChannel(m_lineChannel);
        handOnPassage();
        return;
    }
    const bool down = *m_eventKind == DualEventKind::LAP_DOWN;
    if (takeHalfTurn(index, down))
        return;
    const int couple = coupleOf(index);
    // Until now aux held the track index set by assignPassage; from here it holds the couple's
    // challenge number, so the index has to be read before this.
    m_currentEvent->setAux(qint64(couple == 0 ? challengeA.load() : challengeB.load()));
    const EventPtr stored = storeImpulse(trackBib[t], trackBit(index) | coupleBit(index) | LAP_KIND_BIT);
    // Neither the last event nor the passage record has changed yet, so the same lap would still
    // count as above the last one.
    if (!stored)
        return;
    {
        QMutexLocker lock(&eventMutex);
        m_trackLastEvent[t] = stored;
    }
    // assignPassage may find a requeued passage's icon before the opposite line, so the icon is
    // left where it is.
    if (!m_isRequeued)
        moveIconPastLine(index, down, false);
    Result result;
    m_eventsModel->calcEventTimes(QVariant(), 0, 0, 0, stored, true, result, nullptr, boost::none, 0, false, true);
    // Couple B is not on the boards: only couple A's laps bring the running
    // time back.
    const auto reenableRunningTime = [this, index] {
        if (index < 2 && m_race && m_program && m_cyclicHandler && m_race->displayMode() == Vek3Enum::SHOW_LAP
            && m_program->getEarlierEventFlags() == int(trackBit(index)))
            m_cyclicHandler->enableRunningTimeCyclicEvent(m_race->displayMode(), false);
    };
    if (!result.RunTime) {
        reenableRunningTime();
        for (int k = red; k < red + 2; ++k) {
            if (trackStatus[std::size_t(k)] == DTEnum::RUNNING_STATE && m_race) {
                m_race->trackFlags[std::size_t(2 * k)] = true;
                m_race->trackFlags[std::size_t(2 * k + 1)] = true;
            }
        }
        return;
    }
    const qint64 time = *result.RunTime;
    qint64 gap = 0;
    bool sameLap = false;
    bool partnerLed = false;
    bool hold = false;
    {
        QMutexLocker lock(&eventMutex);
        const EventPtr partnerLast = m_trackLastEvent[pt];
        boost::optional<TrackPassage> &partner = m_trackPassage[pt];
        // Positive means this track came later. The base times put both run times on one scale:
        // 10300 with base 500 against 10500 with base 0 gives 300. A partner without a passage
        // counts as time 0.
        gap = (time + m_trackBaseTime[t]) - ((partner ? partner->time : 0) + m_trackBaseTime[pt]);
        sameLap = partnerLast && partnerLast->getLogicalChannel() == lap;
        if (sameLap) {
            // Read before the hold is cleared below; it later decides whether the gap goes on the
            // display.
            partnerLed = gap != 0 && partner && partner->hold;
            if (partner)
                partner->hold = false;
        } else {
            const QSharedPointer<Application> application = applicationPointer;
            TimerSoftware *timer = application ? LaneTimers::of(*application, p) : nullptr;
            // The partner still holds a different lap, so its timer's counter is set to the
            // installed refresh count, or left alone if there is none.
            if (gap != 0 && partnerLast && partner && partner->hold && timer && m_race
                && (isRed(index) ? timer->isCounting() : timer->isRunning())) {
                if (const boost::optional<int> count = RunningTimeOutputs::installed().refreshCount(*m_race))
                    timer->counter() = unsigned(*count);
            }
            // Hold only when the partner has no event yet or is exactly one lap behind: at lap 3 a
            // partner on lap 2 makes it hold, one on lap 1 does not.
            hold = !partnerLast || partnerLast->getLogicalChannel() == lap - 1;
        }
        m_trackPassage[t] = TrackPassage{hold, quint32(lap), time};
    }
    reenableRunningTime();
    for (int k = red; k < red + 2; ++k) {
        if (trackStatus[std::size_t(k)] == DTEnum::RUNNING_STATE && m_race)
            m_race->trackFlags[std::size_t(2 * k)] = true;
    }
    const int run = currentRun();
    if (couple == 0 && trackStatus[pt] != DTEnum::STOPPED_STATE && m_displayboard) {
        // Taken before the three sends, so the first of them can carry the bib and run of the
        // command current until this lap.
        const DisplayboardCommand current = m_displayboard->currentCommand(index);
        sendCoupleCommand(index, BOARD_KEPT, current.bibNumber, current.run, Vek3Enum::QNO_LOGICAL_CHANNEL, KEPT_MODE);
        sendCoupleCommand(index, BOARD_LAP, uint(trackBib[t].load()), run, int(lap), coupleDisplayMode);
        sendCoupleCommand(index, BOARD_START, uint(trackBib[t].load()), run, Vek3Enum::QNO_LOGICAL_CHANNEL,
                          coupleDisplayMode);
    }
    for (int k = red; k < red + 2; ++k) {
        if (trackStatus[std::size_t(k)] == DTEnum::RUNNING_STATE && m_race)
            m_race->trackFlags[std::size_t(2 * k + 1)] = true;
    }
    if (m_serial)
        m_serial->serialOutEvent(true, true, stored, '0', false);
    if (m_printer)
        m_printer->printEvent(stored, 1u, 0);

    const int track = index + 1;
    const qint64 own = absoluteTime(index);
    showTime(track, own);
    showLapOfEvent(track, stored);
    const bool onlySeconds = m_race && m_race->isOnlySeconds();
    if (m_printer) {
        // The translated word becomes part of a printf format, hence formatLiteral; the colour is
        // cut to five characters.
        const QByteArray format = formatLiteral(tr("LAP")) + "%-2u%-5.5s";
        m_printer->printFormattedText(0, 0, format.constData(), uint(lap), colourText(index).constData());
        m_printer->printTime(1, 2, runningFormat(), own, 0, 0, true, onlySeconds);
    }
    const bool showsGap = m_program && m_program->isShowGap(run);
    if (sameLap && gap != 0 && showsGap) {
        // The gap belongs to the later track: 300 marks this one, -300 the partner, and the size
        // is shown without sign. It is printed whenever both completed the same lap, but displayed
        // only if the partner was holding it.
        const int trailing = gap > 0 ? index : p;
        if (partnerLed)
            showGap(trailing + 1, std::llabs(gap));
        if (m_printer) {
            m_printer->printFormattedText(0, 0, textFormat("GAP %-6.6s").constData(),
                                          colourText(trailing).constData());
            m_printer->printTime(0, 0, runningFormat(), std::llabs(gap), 0, '+', true, onlySeconds);
        }
    } else {
        // Different laps, a dead heat or a run that shows no gaps clear the gap of both tracks, so
        // no old value stays up.
        showGap(track, boost::none);
        showGap(p + 1, boost::none);
    }
    printSpeedLines(result);
    emit uiStatusRefresh();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
