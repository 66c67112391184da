// ParallelSlalomThread: the result of a pair. A track's stored finish gives
// its run result (time, gap, the max-gap rule, the winner of the run and,
// from run 2, of the race); the operator's race-result printout; the opening
// of a new pair with the previous run's result; the carried-total gap and
// the speed lines under a time.
//
// Capped finishes (the max-gap rules) take the road of any input: a journal
// row first, then the raw-event buffer, so a crash before the loop takes
// them loses nothing, and a real finish that waits earlier than the cap is
// never turned into a skipped stop by it.

#include "programs/parallelslalom/parallelslalomthread.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "devices/clima.h"
#include "devices/sema.h"
#include "entities/vek3enum.h"
#include "intake/journaledinput.h"
#include "intake/raweventslistmodel.h"
#include "links/serial.h"
#include "links/veknet.h"
#include "models/eventcopy.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/result.h"
#include "printouts/printer.h"
#include "printouts/printfformat.h"
#include "programs/parallelslalom/parallelslalomtracks.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "race/cyclichandlerex.h"
#include "race/runningrace.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace ParallelSlalomTracks;

namespace {

// Carries a finish from its computed run time to the ranking, the boards and the printout.
// showRunResult compares it with the other track's time; a difference above the limit goes to
// applyMaxGap, which annuls finishes and queues capped ones for the loop, and otherwise the
// passage is stored, ranked, shown and printed. It reports the winner through winnerFlags, which
// printRaceResult takes as its argument. chronometerReady then prepares the display mode, boards
// and carried totals for the next pair. The track statuses, last passages, total offsets and
// disqualification flags are the state these steps share.
constexpr uint PRINTED_TIME = Vek3Enum::QFMT_RUNNING;
constexpr int GROUP_RESET_CODE = 513;
constexpr int RUNNING_TIME_CODE = 512;
constexpr int NO_START_CODE = 42;
constexpr int CLEAR_CODE = 66;
constexpr int BIB_WITHOUT_TIME_CODE = 37;
constexpr int REOPENED_CODE = 67;
constexpr int TIME_CODE = 128;
constexpr int OTHER_TRACK_CODE = 135;
constexpr int INFO_MS = 3000;
const char *const INFO_COLOUR = "#007743";

// Our software timers have no period of their own: a restart stops the count.
void restartTimer(int index)
{
    // The local shared pointer keeps the application alive while its timer is written; with no
    // application the call does nothing.
    if (const QSharedPointer<Application> application = applicationPointer)
        application->softwareTimer(index).counter() = TimerSoftware::IDLE_VALUE;
}

} // namespace

// Any value other than 1 counts as track 2, so callers check isTrack first where the number may be
// wrong. Channel and buffer must be chosen for the same track, as queueCappedFinish does.
int ParallelSlalomThread::finishChannelOf(int track)
{
    return track == 1 ? int(Vek3Enum::QSTOP) : int(Vek3Enum::QLAP2);
}

int ParallelSlalomThread::finishBufferOf(int track)
{
    return track == 1 ? RawEventsListModel::STOP_BUFFER : RawEventsListModel::LAP_BUFFER;
}

// Tracks count from 1 here but from 0 in getTrackColorString. The bytes are UTF-8 because they
// fill a %s placeholder.
QByteArray ParallelSlalomThread::colourOf(int track) const
{
    return m_prg ? m_prg->getTrackColorString(track - 1).toUtf8() : QByteArray();
}

void ParallelSlalomThread::printFormat(uint mode, const char *source, const char *disambiguation,
                                       const QByteArray &argument, const char *prefix, const char *suffix)
{
    if (!m_printer)
        return;
    // A translation is used as a printf format, so it is checked against its source text: a
    // different placeholder would misread the one string argument. The prefix and suffix join
    // after the check and must not contain a percent sign.
    const QByteArray format = prefix + checkedFormat(translated(source, disambiguation), source) + suffix;
    m_printer->printFormattedText(mode, 2, format.constData(), argument.constData());
}

// Expects the size of the gap without its sign, together with the track that is behind; the plus
// sign is added in print. A caller with a negative gap negates it first.
void ParallelSlalomThread::printTrackGap(const char *source, const char *disambiguation, int colourTrack, qint64 gap)
{
    printFormat(0, source, disambiguation, colourOf(colourTrack));
    if (m_printer && m_race)
        m_printer->printTime(0, 2, m_race->timePrecision() | PRINTED_TIME, gap, '+', 0, false, boost::none);
}

void ParallelSlalomThread::printWinner(int winnerFlags, bool lineEnd)
{
    if (!m_printer)
        return;
    const char *const source = "WINS %s N%u";
    const QByteArray format = checkedFormat(translated(source), source) + (lineEnd ? "\r\n" : "");
    const uint mode = lineEnd ? 1 : 0;
    // Track 1 is tested first, so BOTH would print track 1 as the winner. Callers sort out a tie
    // beforehand, and 0 prints nothing.
    if (winnerFlags & TRACK_R)
        m_printer->printFormattedText(mode, 2, format.constData(), colourOf(1).constData(), uint(bibNumber1.load()));
    else if (winnerFlags & TRACK_B)
        m_printer->printFormattedText(mode, 2, format.constData(), colourOf(2).constData(), uint(bibNumber2.load()));
}

void ParallelSlalomThread::printDisqualifiedWinner(uint mode)
{
    if (!m_printer)
        return;
    int winner = 0;
    // With both tracks disqualified the smaller total from the previous runs wins: 4000000 against
    // 4100000 gives track 1. Equal totals name no winner.
    if (disqualifiedFlags == BOTH) {
        m_printer->printText(mode, 2, translated("Disqualified athletes") + QStringLiteral("\r\n"));
        const qint64 kept1 = previousTotalOf(1);
        const qint64 kept2 = previousTotalOf(2);
        if (kept1 != kept2)
            winner = kept1 < kept2 ? 1 : 2;
    } else if (disqualifiedFlags == TRACK_R) {
        // A single disqualification gives the win to the other track, whatever the times are.
        winner = 2;
    } else if (disqualifiedFlags == TRACK_B) {
        winner = 1;
    }
    if (winner != 0)
        printFormat(mode, "Wins %s for disq.", nullptr, colourOf(winner), "", "\r\n");
}

// --- the run result

void ParallelSlalomThread::showRunResult(int track, Result &row, int &winnerFlags)
{
    // Leaves winnerFlags and all track state untouched when the row has no run time or the track
    // number is not valid.
    if (!row.RunTime || !isTrack(track))
        return;
    const int x = track;
    const int y = otherOf(x);
    std::atomic<int> &statusX = x == 1 ? status1 : status2;
    const std::atomic<int> &statusY = y == 1 ? status1 : status2;
    const qint64 tx = *row.RunTime;
    const bool withoutStart = m_prg && m_prg->startMode == PSEnum::START_NON_PRESENTE;
    const int run = currentRun();
    const int displayMode = m_race ? int(m_race->displayMode()) : 0;

    bool showsGap = false;
    // A gap needs two finishes, so the first track to stop gets no gap and cannot break the
    // max-gap rule. The rule is tested when the second one arrives.
    if (statusY == PSEnum::STOPPED_STATE) {
        showsGap = m_prg && m_prg->isShowGap(run);
        const boost::optional<TrackPassage> theirs = lastLapOf(y);
        // Positive when this track was slower than the other; only run times count here, without
        // the carried totals.
        const qint64 d = tx - (theirs ? theirs->time : 0);
        // The comparison is strict: with a limit of 150000, a difference of 150000 passes and
        // 150001 does not. A capped finish lies exactly on the limit, so it is accepted instead of
        // being capped again. The return comes before any ranking, status or passage is written.
        if (outFlags == 0 && m_prg && m_prg->isAutoMaxGap && m_prg->maxGap != 0 && qAbs(d) > m_prg->maxGap) {
            applyMaxGap(x, row, d);
            return;
        }
    }

    if (m_rankingsModel && m_race) {
        // The total must be in the row before rankDisplay reads it. With a best-of count it is
        // calculated from the events; otherwise it is this run plus the previous total.
        if (m_race->bestTimeOfRuns() != 0 && m_eventsModel)
            m_eventsModel->calcEventTimes(QVariant(), int(row.BibNumber), int(row.Run), Vek3Enum::QSTOP, row.event,
                                          true, row, nullptr, int(m_race->bestTimeOfRuns()), 0, false, true);
        else
            row.TotalTime = tx + previousTotalOf(x);
        m_rankingsModel->rankDisplay(row, displayMode);
    }

    {
        QMutexLocker lock(&eventsMutex);
        // Stored before gapOfPair is called, which reads both tracks' last passages. The lock is
        // the one that also guards the total offsets.
        m_lastLap[indexOf(x)] = TrackPassage{false, quint32(Vek3Enum::QSTOP), tx};
    }
    // Set before the board commands are built, because each command carries the status of both
    // tracks.
    statusX = PSEnum::STOPPED_STATE;
    emitStatus(x);
    (x == 1 ? isTimeRunning1 : isTimeRunning2) = false;
    // Always track 2 minus track 1, whichever finished last: positive means track 1 is ahead.
    // Times of 2000000 and 2020000 with carried totals of 50000 and 0 give 2020000 - 2050000 =
    // -30000, so track 2 wins although it was slower in this run.
    const auto gapOfPair = [this] {
        const boost::optional<TrackPassage> lap1 = lastLapOf(1);
        const boost::optional<TrackPassage> lap2 = lastLapOf(2);
        return ((lap2 ? lap2->time : 0) + totalOffsetOf(2)) - ((lap1 ? lap1->time : 0) + totalOffsetOf(1));
    };
    const qint64 gap = gapOfPair();
    showRunBoards(x, showsGap, gap, winnerFlags);

    const qint64 cx = totalOffsetOf(x);
    // Without a start the board shows the bare run time; otherwise the carried total is added, as
    // it is on the printed STOP line.
    showTime(x, withoutStart ? tx : tx + cx, boost::none);

    const uint printedTime = (m_race ? m_race->timePrecision() : 0u) | PRINTED_TIME;
    printFormat(0, "STOP %-5.5s", nullptr, colourOf(x));
    if (m_printer)
        m_printer->printTime(1, 2, printedTime, tx + cx, 0, 0, true, boost::none);
    // With a carried total of 0 this line would repeat the figure just printed, so it appears only
    // when the two differ.
    if (effectiveDisplayMode == Vek3Enum::SHOW_TOTAL && !withoutStart && cx != 0 && m_printer) {
        m_printer->printText(0, 2, translated("RUN TIME  "));
        m_printer->printTime(1, 2, printedTime, tx, 0, 0, true, boost::none);
    }
    printSpeeds(row);

    if (showsGap) {
        // False just when the race, run without a start, is past run 1 with no disqualification
        // and not in the SHOW_MANCHE display. The race-result block below then fills the same gap
        // fields.
        const bool changesFields = !withoutStart || disqualifiedFlags != 0 || run == 1
                                   || displayMode == Vek3Enum::SHOW_MANCHE;
        const char *const heading = withoutStart ? "GAP R %-4.4s" : "GAP %-6.6s";
        const char *const context = withoutStart ? "Gap Run" : nullptr;
        // The gap goes to the field and colour of the track that is behind, while winnerFlags gets
        // the bit of the other one.
        if (gap > 0) {
            if (changesFields)
                showGap2(gap);
            printTrackGap(heading, context, 2, gap);
            winnerFlags = TRACK_R;
        } else if (gap < 0) {
            if (changesFields)
                showGap1(-gap);
            printTrackGap(heading, context, 1, -gap);
            winnerFlags = TRACK_B;
        } else {
            winnerFlags = BOTH;
            if (changesFields) {
                clearGap1();
                clearGap2();
            }
        }
        if (m_printer)
            m_printer->printLineFeed(1);
    }

    // Needs a second run and no disqualification. After a disqualification winnerFlags keeps the
    // run's value, and printRaceResult decides by disqualifiedFlags instead.
    if (showsGap && disqualifiedFlags == 0 && run > 1 && (displayMode == Vek3Enum::SHOW_MANCHE || withoutStart)) {
        if (m_printer) {
            m_printer->printText(1, 2, translated("Run result") + QStringLiteral("\r\n"));
            // True for exactly one winner bit; printWinner could not tell a tie from a win of
            // track 1.
            if ((winnerFlags & BOTH) != 0 && winnerFlags != BOTH)
                printWinner(winnerFlags, false);
            else
                m_printer->printText(0, 2, translated("SAMETIME") + QStringLiteral("\r\n"));
            m_printer->printText(1, 2, translated("Race result") + QStringLiteral("\r\n"));
        }
        const qint64 total = gapOfPair();
        if (total > 0) {
            showGap2(total);
            printTrackGap("GAP T %-4.4s", "Gap Total", 2, total);
            winnerFlags = TRACK_R;
        } else if (total < 0) {
            showGap1(-total);
            printTrackGap("GAP T %-4.4s", "Gap Total", 1, -total);
            winnerFlags = TRACK_B;
        } else {
            winnerFlags = BOTH;
            if (m_printer)
                m_printer->printText(0, 2, translated("SAMETIME"));
            clearGap1();
            clearGap2();
        }
        if (m_printer)
            m_printer->printLineFeed(1);
    }

    if (const QSharedPointer<Application> application = applicationPointer) {
        if (Clima *clima = application->clima())
            clima->printClimaData(row.BibNumber, row.Run, row.LogicalChannel, row.event);
    }
    // The other track is still on its way, so its running time has to go on being shown after this
    // finish.
    if (statusY == PSEnum::RUNNING_STATE && m_cyclicHandler && m_race)
        m_cyclicHandler->enableRunningTimeCyclicEvent(m_race->displayMode(), false);
}

void ParallelSlalomThread::putTrackCommand(int group, int code, int track)
{
    // The divisor 0 marks a command without a result: both holds stay unset and no logical channel
    // is given.
    putResultCommand(group, code, track, 0);
}

// divisor 0: a command without times; else the board's holds divided by it.
void ParallelSlalomThread::putResultCommand(int group, int code, int track, uint divisor)
{
    if (!m_displayboard)
        return;
    const auto bibOf = [](int bib) { return boardBibOf(bib, NO_BIB); };
    const int bib = track == 1 ? bibNumber1 : bibNumber2;
    const int run = track == 1 ? run1 : run2;
    boost::optional<uint> stopHold;
    boost::optional<uint> lapHold;
    int channel = Vek3Enum::QNO_LOGICAL_CHANNEL;
    if (divisor != 0) {
        // Whole-number division: a hold of 10000 shared by 3 becomes 3333, and the remainder is
        // dropped.
        stopHold = m_displayboard->stopPause.load() / divisor;
        lapHold = m_displayboard->lapPause.load() / divisor;
        channel = Vek3Enum::QSTOP;
    }
    // The status and bib of both tracks travel with every command, so callers must update the
    // statuses before they call.
    m_displayboard->enqueueCommand(group, code, bibOf(bib), run, channel, effectiveDisplayMode, stopHold, lapHold,
                                   status1.load(), status2.load(), bibOf(bibNumber1), bibOf(bibNumber2));
}

void ParallelSlalomThread::showRunBoards(int track, bool showGap, qint64 gap, int &winnerFlags)
{
    const int x = track;
    const int y = otherOf(x);
    const int groupX = x - 1;
    const int groupY = y - 1;
    const bool withoutStart = m_prg && m_prg->startMode == PSEnum::START_NON_PRESENTE;
    if (showGap) {
        putTrackCommand(groupX, GROUP_RESET_CODE, x);
        // Both groups are emptied before the result commands below are queued; clearing later
        // would throw those away.
        for (int group = 0; group < 2; ++group) {
            if (m_displayboard)
                m_displayboard->clearPages(group);
            restartTimer(group);
            if (m_displayboard)
                m_displayboard->commandGroups().clearQueue(group);
        }
        // With a real gap, four commands follow each other on this track's board, each paired with
        // one for the other track and held for a third of the set time: a hold of 3000 gives 1000
        // each. A tie, or a race without a start, needs one pair with the full hold.
        if (!withoutStart && gap != 0) {
            for (const int code : {TIME_CODE, 129, 130, 131}) {
                putResultCommand(groupX, code, x, 3);
                putResultCommand(groupY, OTHER_TRACK_CODE, y, 3);
            }
        } else {
            putResultCommand(groupX, TIME_CODE, x, 1);
            putResultCommand(groupY, OTHER_TRACK_CODE, y, 1);
        }
        return;
    }
    const int statusY = y == 1 ? status1 : status2;
    if (statusY != PSEnum::RESET_STATE) {
        putTrackCommand(groupX, GROUP_RESET_CODE, x);
    } else {
        // The other track is in its reset state, so there is no rival in this run and this track
        // already counts as the winner. In the other case winnerFlags is left as it came.
        winnerFlags = bitOf(x);
        putTrackCommand(groupX, NO_START_CODE, x);
    }
    putResultCommand(groupX, TIME_CODE, x, 1);
}

// Takes d as this track's run time minus the other's and caps whichever was slower. The capped run
// time is the faster one plus maxGap, counted from the slower track's own start; without a start
// event no cap can be placed.
void ParallelSlalomThread::applyMaxGap(int track, const Result &row, qint64 d)
{
    const qint64 maxGap = m_prg ? qint64(m_prg->maxGap) : 0;
    const int x = track;
    const int y = otherOf(x);
    const auto startTicks = [this](int which) {
        const Entities::EntityPtr<Entities::Event> start = startEventOf(which);
        return start ? start->getTicks() : boost::none;
    };
    if (d > 0) {
        annulFinish(int(row.BibNumber), int(row.Run));
        printFormat(1, "Max gap %s overflow", nullptr, colourOf(x), "\r\n", "\r\n");
        const boost::optional<TrackPassage> theirs = lastLapOf(y);
        // With a limit of 150000, a rival's 2000000 and 2200000 here, the cap falls 2150000 ticks
        // after this track's start. The status is not changed, so the track stays open until the
        // loop takes the cap.
        if (const boost::optional<qint64> start = startTicks(x))
            queueCappedFinish(x, *start + maxGap + (theirs ? theirs->time : 0));
        maxGapOverflowFlags = bitOf(x);
        return;
    }

    // The earlier finisher was slower: Y is opened again and capped, and X's
    // finish goes back to the loop, which takes it as X's finish while Y
    // runs (X's ranking row, time, lines and weather). The copy replaces
    // the finish stored already, so X keeps one.
    const qint64 tx = *row.RunTime;
    if (const Entities::EntityPtr<Entities::Event> finish = annulFinish(int(row.BibNumber), int(row.Run))) {
        if (const boost::optional<qint64> ticks = finish->getTicks())
            queueCappedFinish(x, *ticks);
    }

    const int bibY = y == 1 ? bibNumber1 : bibNumber2;
    const int runY = y == 1 ? run1 : run2;
    // The rival's finish was already reported, so the annulled event is also sent over the serial
    // link and printed to make the change known there.
    if (const Entities::EntityPtr<Entities::Event> finish = annulFinish(bibY, runY)) {
        if (m_serial)
            m_serial->serialOutEvent(true, true, finish, 'a', false);
        if (m_printer)
            m_printer->printEvent(finish);
    }
    maxGapOverflowFlags = 0;
    printFormat(0, "STOP %s annulled!", nullptr, colourOf(y), "", "\r\n");
    if (m_rankingsModel && m_race) {
        // Under a best-of rule annulling one run can change which runs count, so the whole ranking
        // is redone. Otherwise it is enough to remove the one finish.
        if (m_race->bestTimeOfRuns() != 0)
            m_rankingsModel->redoRanking(false, false);
        else
            m_rankingsModel->rankPurge(bibY, runY, Vek3Enum::QSTOP, true, false);
    }
    (y == 1 ? status1 : status2) = PSEnum::RUNNING_STATE;
    emitStatus(y);
    setRunningTimeBytes(y, true);
    (y == 1 ? isTimeRunning1 : isTimeRunning2) = true;
    restartTimer(0);
    // Commands still queued belong to the annulled finish; they have to go before the track is
    // shown as reopened and running.
    if (m_displayboard)
        m_displayboard->commandGroups().clearQueue(y - 1);
    putTrackCommand(y - 1, REOPENED_CODE, y);
    putTrackCommand(y - 1, RUNNING_TIME_CODE, y);
    putResultCommand(x - 1, TIME_CODE, x, 1);
    showTime(y, boost::none, boost::none);
    clearGap1();
    clearGap2();
    printFormat(1, "Max gap %s overflow", nullptr, colourOf(y), "\r\n", "\r\n");
    // The mirror of the first case: 2000000 for this track and 2200000 for the rival put the
    // rival's cap 2150000 ticks after its own start. It is queued after this track's finish.
    if (const boost::optional<qint64> start = startTicks(y))
        queueCappedFinish(y, *start + tx + maxGap);
    maxGapOverflowFlags = bitOf(y);
}

// Marks the finish as annulled and still returns it, so that callers can read its ticks or print
// it. The result is null when there is no events model or no finish for that bib and run.
Entities::EntityPtr<Entities::Event> ParallelSlalomThread::annulFinish(int bib, int run)
{
    if (!m_eventsModel)
        return {};
    Entities::EntityPtr<Entities::Event> finish = m_eventsModel->findStop(QVariant(), bib, run, {});
    if (finish) {
        EventsListModelEx::EventChange change;
        change.setMask = Vek3Enum::QANN;
        m_eventsModel->modifyEvent(finish, change);
    }
    return finish;
}

// Returns false without queueing anything when the track is not valid or its real finish is
// already waiting at or before the cap.
bool ParallelSlalomThread::queueCappedFinish(int track, qint64 ticks)
{
    if (!isTrack(track))
        return false;
    const int channel = finishChannelOf(track);
    const int n = finishBufferOf(track);
    bool earlierWaits = false;
    const QSharedPointer<Application> application = applicationPointer;
    if (RawEventsListModel *waiting = application ? application->getRawEventsModel(n) : nullptr) {
        for (int row = 0; row < waiting->count(); ++row) {
            const Entities::EntityPtr<Entities::Event> event = waiting->eventAt(row);
            const boost::optional<qint64> at = event ? event->getTicks() : boost::none;
            // Events without ticks or later than the cap do not matter. With a cap at 5000000, a
            // waiting finish at 5100000 is passed over, while one at 4900000 makes the cap
            // needless.
            if (!at || *at > ticks)
                continue;
            // The track arrived before its cap: its own finish stands.
            if (event->getLogicalChannel() == channel)
                return false;
            // An earlier event on another channel does not cancel the cap, but it has to be taken
            // first; the last argument of pushJournaledInput is therefore false in that case.
            earlierWaits = true;
        }
    }
    auto cap = Entities::EntityPtr<Entities::Event>::create(newEventId());
    if (m_race)
        cap->setidRace(m_race->race());
    cap->setTicks(ticks);
    cap->setPhysicalChannel(0);
    // The cap carries the same logical channel as a real finish of this track, so the loop handles
    // it as one.
    cap->setLogicalChannel(channel);
    return pushJournaledInput(n, cap, channel, !earlierWaits);
}

// --- the race result, a new pair, the total gap

void ParallelSlalomThread::printRaceResult(int winnerFlags)
{
    // What waits in the buffers stays: the next pair's question puts it to
    // the operator.
    if (!m_printer)
        return;
    if (m_prg && m_prg->isPrintAllNetTimesAtStop) {
        if (bibNumber1 != NO_BIB)
            m_printer->printRunResult(uint(bibNumber1.load()), uint(run1.load()), true);
        if (bibNumber2 != NO_BIB)
            m_printer->printRunResult(uint(bibNumber2.load()), uint(run2.load()), true);
    }
    if (m_prg && m_prg->isShowGap(currentRun())) {
        // A disqualification comes before the times: the flags from the run are not looked at when
        // one is set.
        if (disqualifiedFlags != 0) {
            m_printer->printText(1, 2, translated("Race result") + QStringLiteral("\r\n"));
            printDisqualifiedWinner(1);
        } else if (winnerFlags == BOTH) {
            m_printer->printText(1, 2, translated("SAMETIME") + QStringLiteral("\r\n"));
        } else {
            printWinner(winnerFlags, true);
        }
    }
    m_printer->printText(1, 2, QStringLiteral("________________________\r\n"));
}

void ParallelSlalomThread::chronometerReady()
{
    Utils::showInfoMessage(translated("Chronometer ready"), INFO_MS, QString::fromLatin1(INFO_COLOUR));
    if (m_eventsModel)
        challengeNumber = m_eventsModel->getChallengeNumber(currentRun(), 0, 0);
    if (disqualifiedFlags != 0) {
        {
            // After a disqualification the carried totals no longer compare, so both are zeroed
            // under the lock and the display changes to the single run. showRunResult then adds 0
            // and leaves out the extra run-time line.
            QMutexLocker lock(&eventsMutex);
            m_totalOffset = {};
        }
        effectiveDisplayMode = Vek3Enum::SHOW_MANCHE;
    } else {
        effectiveDisplayMode = m_race ? int(m_race->displayMode()) : 0;
    }
    if (m_sema && m_sema->isActive()) {
        m_sema->outputOff(0);
        m_sema->outputOff(0);
    }
    if (m_displayboard) {
        // Both groups are cleared before the new bibs are sent, so a track without a bib stays
        // blank.
        for (int group = 0; group < 2; ++group)
            m_displayboard->putCommand(group, CLEAR_CODE, boost::none, 0, Vek3Enum::QNO_LOGICAL_CHANNEL,
                                       Vek3Enum::NO_DISPLAY_MODE);
        for (int track = 1; track <= 2; ++track) {
            const int bib = track == 1 ? bibNumber1 : bibNumber2;
            if (bib != NO_BIB)
                m_displayboard->putCommand(track - 1, BIB_WITHOUT_TIME_CODE, bib, track == 1 ? run1 : run2,
                                           Vek3Enum::QNO_LOGICAL_CHANNEL, effectiveDisplayMode);
        }
    }
    if (m_prg && m_prg->isShowGap(currentRun()) && m_printer) {
        if (disqualifiedFlags != 0) {
            m_printer->printText(1, 2, translated("Result previous run") + QStringLiteral("\r\n"));
            // Has to run while disqualifiedFlags still describes the previous run, since the
            // winner is derived from it.
            printDisqualifiedWinner(0);
        } else if (bibNumber1 != NO_BIB && bibNumber2 != NO_BIB && m_race
                   && m_race->displayMode() == Vek3Enum::SHOW_TOTAL && outFlags == 0) {
            // Track 1 minus track 2, the reverse of the order in showTotalGap: 2050000 against
            // 2000000 gives 50000, one second, printed in track 1's colour because it is behind.
            // Equal totals print nothing.
            const qint64 p = totalOffsetOf(1) - totalOffsetOf(2);
            if (p != 0) {
                m_printer->printText(1, 2, translated("Result previous run") + QStringLiteral("\r\n"));
                printFormat(0, "GAP %-6.6s", nullptr, colourOf(p > 0 ? 1 : 2));
                m_printer->printTime(0, 2, m_race->timePrecision() | PRINTED_TIME, qAbs(p), '+', 0, true,
                                     boost::none);
            }
        }
    }
    askDeleteAcquiredEvents(uint(BOTH));
    dragsterAppliedInput = 0;
    stagedSince = boost::none;
    if (m_race) {
        // The pointer is loaded once, so the null test and the activity test look at the same
        // object.
        const VekNet *net = m_race->net.load();
        if (net && net->isActive())
            Utils::postMessage(QUEUE, RELOAD, QVariant(), QVariant());
    }
}

void ParallelSlalomThread::showTotalGap()
{
    // Run 1 has no earlier run to carry a total from, and after a disqualification the totals are
    // not compared.
    if (disqualifiedFlags != 0 || currentRun() < 2)
        return;
    const qint64 p = totalOffsetOf(2) - totalOffsetOf(1);
    if (p < 0) {
        // The amount goes to the field of the track that is behind: totals of 2050000 for track 1
        // and 2000000 for track 2 give p = -50000, shown as 50000 on track 1.
        showGap1(-p);
    } else if (p == 0) {
        clearGap1();
        clearGap2();
    } else {
        showGap2(p);
    }
}

void ParallelSlalomThread::printSpeeds(const Result &row)
{
    // Without a start no speed lines are printed, whatever speeds the row holds.
    if (!m_printer || (m_prg && m_prg->startMode == PSEnum::START_NON_PRESENTE))
        return;
    // Each speed is optional and a missing one leaves out its line. The channel tests drop the
    // average speed for channel 1 and the lap speed for channel 0; the radio speed does not depend
    // on the channel.
    if (row.AverageSpeedStSp && row.LogicalChannel != 1)
        m_printer->printSpeedLine(translated("ASpe", "ASpe is Average speed"), *row.AverageSpeedStSp);
    if (row.AverageSpeed && row.LogicalChannel != 0)
        m_printer->printSpeedLine(translated("LSpe", "LSpe is lap speed"), *row.AverageSpeed);
    if (row.RadioSpeed)
        m_printer->printSpeedLine(translated("RSpe", "RSpe is Radio speed"), *row.RadioSpeed);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
