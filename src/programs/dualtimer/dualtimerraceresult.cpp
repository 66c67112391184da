// DualTimerThread: closing a couple's run with its printed race result, and
// the ready announcement that opens the next pair with the result it carries
// from the previous run.

#include "programs/dualtimer/dualtimerthread.h"

#include "app/utils.h"
#include "entities/vek3enum.h"
#include "links/veknet.h"
#include "models/eventslistmodelex.h"
#include "printouts/printer.h"
#include "programs/dualtimer/dualtracks.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "race/runningrace.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace DualTracks;

namespace {

constexpr int BOARD_READY = 66;
constexpr int BOARD_PAIR = 37;

const QString SEPARATOR = QStringLiteral("________________________\r\n");
const QString LINE_END = QStringLiteral("\r\n");

} // namespace

// The couple's tracks are 2 * couple and the one after it: 0 and 1 for couple 0, 2 and 3 for
// couple 1. Bibs, out flags and winner are read from the members while printing, so a caller has
// to set the winner before this call and clear the bibs after it, as takeOutTrack does.
void DualTimerThread::raceResult(int couple)
{
    if (!m_printer || !m_program || !m_race)
        return;
    const int red = 2 * couple;
    const int blue = red + 1;
    const int run = currentRun();
    if (m_program->getIsPrintAllNetTimesAtStop()) {
        for (int k = red; k <= blue; ++k) {
            const int bib = trackBib[std::size_t(k)];
            if (bib != NO_BIB)
                m_printer->printRunResult(uint(bib), uint(run), true);
        }
    }
    // A run that shows no gap gets no result lines; the separator alone closes its block.
    if (!m_program->isShowGap(run)) {
        m_printer->printText(1, 2, SEPARATOR);
        return;
    }
    const bool quad = m_program->isQuadConfiguration();
    if (couple == 0 && quad)
        m_printer->printText(1, 2, tr("Couple A") + LINE_END);
    // Couple 1 takes part only in the quad configuration. Otherwise the call ends here, without a
    // separator.
    if (couple == 1) {
        if (!quad)
            return;
        m_printer->printText(1, 2, tr("Couple B") + LINE_END);
    }
    const int outFlags = couple == 0 ? outFlagsA.load() : outFlagsB.load();
    const int winner = couple == 0 ? winnerA.load() : winnerB.load();
    if (outFlags != 0)
        m_printer->printText(1, 2, tr("Race result") + LINE_END);
    const QByteArray wins = textFormat("Wins %s for disq.") + "\r\n";
    const auto winsLine = [&](int track) {
        m_printer->printFormattedText(1, 2, wins.constData(), colourText(track).constData());
    };
    if (outFlags == int(BOTH_BITS)) {
        m_printer->printText(1, 2, tr("Disqualified athletes") + LINE_END);
        qint64 first = 0;
        qint64 second = 0;
        {
            // Both offsets are copied under one lock, so that they belong to the same moment, and
            // the lock is released before any printing.
            QMutexLocker lock(&eventMutex);
            first = m_trackRankOffset[std::size_t(red)];
            second = m_trackRankOffset[std::size_t(blue)];
        }
        // With both tracks out the smaller offset wins: 61000 for red against 63000 for blue
        // prints red. Equal offsets print no winner.
        if (first < second)
            winsLine(red);
        else if (first > second)
            winsLine(blue);
    } else if (outFlags == int(RED_BIT)) {
        winsLine(blue);
    } else if (outFlags == int(BLUE_BIT)) {
        winsLine(red);
    } else if (winner == int(BOTH_BITS)) {
        // The tie has to be tested before the single bits, because BOTH_BITS would also pass the
        // test for red below. A winner of 0 passes none of these tests, so only the separator
        // follows.
        m_printer->printText(1, 2, tr("SAMETIME") + LINE_END);
    } else if (winner & RED_BIT || winner & BLUE_BIT) {
        const int won = winner & RED_BIT ? red : blue;
        m_printer->printFormattedText(1, 2, (textFormat("WINS %s N%u") + "\r\n").constData(),
                                      colourText(won).constData(), uint(trackBib[std::size_t(won)].load()));
    }
    m_printer->printText(1, 2, SEPARATOR);
}

void DualTimerThread::chronometerReady()
{
    Utils::showInfoMessage(tr("Chronometer ready"), 3000, QStringLiteral("#007743"));
    if (!m_race || !m_eventsModel)
        return;
    const int run = currentRun();
    // The challenge numbers are renewed before the next starts: if the model gives 7, couple A
    // runs as 7 and couple B as 8. Stops stored later for a track taken out carry the number of
    // their couple.
    challengeA = m_eventsModel->getChallengeNumber(run, 0, 0);
    challengeB = challengeA + 1;
    {
        // A disqualification in a couple drops the base times of both its tracks, so their
        // displayed times begin at 0 again. m_trackRankOffset is left alone, because the result of
        // the previous run is still decided by it below.
        QMutexLocker lock(&eventMutex);
        if (outFlagsA != 0) {
            m_trackBaseTime[0] = 0;
            m_trackBaseTime[1] = 0;
        }
        if (outFlagsB != 0) {
            m_trackBaseTime[2] = 0;
            m_trackBaseTime[3] = 0;
        }
    }
    // Once couple A has a disqualification its base times are gone, so the boards show the run
    // alone instead of the mode set for the race.
    coupleDisplayMode = outFlagsA != 0 ? int(Vek3Enum::SHOW_MANCHE) : int(m_race->displayMode());
    for (int group = 0; group < 2; ++group)
        sendCoupleCommand(group, BOARD_READY, 0u, 0, Vek3Enum::QNO_LOGICAL_CHANNEL, Vek3Enum::NO_DISPLAY_MODE);
    // Only couple A's two tracks are announced on the boards. A track without a bib gets nothing
    // beyond the ready command just sent.
    for (int k = 0; k < 2; ++k) {
        const int bib = trackBib[std::size_t(k)];
        if (bib != NO_BIB)
            sendCoupleCommand(k, BOARD_PAIR, uint(bib), run, Vek3Enum::QNO_LOGICAL_CHANNEL, coupleDisplayMode);
    }
    if (m_printer && m_program && m_program->isShowGap(run)) {
        const bool onlySeconds = m_race->isOnlySeconds();
        const QByteArray wins = textFormat("Wins %s for disq.") + "\r\n";
        // Prints one couple's carried result: the winner by disqualification if a track is out,
        // otherwise the gap between the base times. It has to run after the base times were
        // cleared above, since it reads them afresh.
        const auto previousRun = [&](int couple) {
            const int red = 2 * couple;
            const int blue = red + 1;
            const int outFlags = couple == 0 ? outFlagsA.load() : outFlagsB.load();
            const int deleted = couple == 0 ? isDeletedA.load() : isDeletedB.load();
            qint64 redOffset = 0;
            qint64 blueOffset = 0;
            qint64 redBase = 0;
            qint64 blueBase = 0;
            {
                QMutexLocker lock(&eventMutex);
                redOffset = m_trackRankOffset[std::size_t(red)];
                blueOffset = m_trackRankOffset[std::size_t(blue)];
                redBase = m_trackBaseTime[std::size_t(red)];
                blueBase = m_trackBaseTime[std::size_t(blue)];
            }
            const auto winsLine = [&](int track) {
                m_printer->printFormattedText(0, 0, wins.constData(), colourText(track).constData());
            };
            if (outFlags != 0) {
                m_printer->printText(1, 2, tr("Result previous run") + LINE_END);
                if (outFlags == int(BOTH_BITS)) {
                    m_printer->printText(0, 0, tr("Disqualified athletes") + LINE_END);
                    // The base times were just set to 0: the carried
                    // offsets tell the runs apart, as in the race result.
                    if (redOffset < blueOffset)
                        winsLine(red);
                    else if (redOffset > blueOffset)
                        winsLine(blue);
                } else if (outFlags == int(RED_BIT)) {
                    winsLine(blue);
                } else {
                    winsLine(red);
                }
                return;
            }
            // A gap needs two athletes, a race shown in total times and no track taken out; if one
            // of these fails, nothing is printed, not even the heading.
            if (trackBib[std::size_t(red)] == NO_BIB || trackBib[std::size_t(blue)] == NO_BIB
                || m_race->displayMode() != Vek3Enum::SHOW_TOTAL || deleted != 0)
                return;
            // The larger base time is the track behind. Red at 65000 and blue at 63500 give 1500,
            // printed as red's gap; the reverse gives -1500, printed as blue's gap with the sign
            // removed.
            const qint64 d = redBase - blueBase;
            if (d == 0)
                return;
            m_printer->printText(1, 2, tr("Result previous run") + LINE_END);
            m_printer->printFormattedText(0, 0, textFormat("GAP %-6.6s").constData(),
                                          colourText(d > 0 ? red : blue).constData());
            m_printer->printTime(0, 0, runningFormat(), d > 0 ? d : -d, '+', 0, true, onlySeconds);
        };
        previousRun(0);
        if (m_program->isQuadConfiguration())
            previousRun(1);
    }
    // Asked last, after the carried result is printed, and for both sides at once.
    checkAcquiredEvents(BOTH_BITS);
    const VekNet *net = m_race->net;
    if (net && net->isActive())
        Utils::postMessage(QUEUE, RELOAD, QVariant(), QVariant());
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
