// The final-result block of one rider's run. Its values come from the
// events model's searches and the result calculation, gathered without the
// printer's lock; the block is then printed under the lock in one piece, so
// no other printout interleaves and no model call waits behind the printer.

#include "programs/showjumping/showjumpingthread.h"

#include "app/application.h"
#include "app/utils.h"
#include "devices/clima.h"
#include "entities/sjenum.h"
#include "entities/wenloexception.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/result.h"
#include "printouts/printer.h"
#include "printouts/printfformat.h"
#include "programs/showjumping/prgshowjumping.h"
#include "programs/showjumping/showjumpingcodes.h"
#include "race/runningrace.h"

#include <QMutexLocker>
#include <QVector>

#include <algorithm>
#include <exception>
#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace ShowJumpingCodes;

// Carry modes whose penalty is the start's own.
bool carriesOwnPenalty(int addPrevious)
{
    return addPrevious == SJEnum::ADD_TIME_AND_PENALTY_AT_END || addPrevious == SJEnum::ADD_ONLY_PENALTY_AT_END;
}


} // namespace

// What the block prints, one step a piece or a line; the steps only print.
class ShowJumpingThread::ResultLines
{
public:
    // Points get the smaller of the two precisions, so they never show more decimals than the
    // times: penalty precision 2 with time precision 1 gives 1. All three values are fixed here,
    // before the gathering starts.
    explicit ResultLines(const RunningRace &race)
        : timeFormat(race.timePrecision() | SECONDS_FORMAT)
        , pointFormat(std::min(Utils::getPenaltyPrecision(), race.timePrecision()) | SECONDS_FORMAT)
        , onlySeconds(race.isOnlySeconds())
    {
    }

    // The step captures its text by value because it runs only after gatherResult has returned and
    // its locals are gone. Every step added here has to own its data in the same way.
    void text(uint mode, const QString &line) { steps.append([=](Printer &p) { p.printText(mode, 2, line); }); }
    void label(const QString &label) { text(0, label); }
    // A time that ends its line itself.
    void endedTime(const boost::optional<qint64> &ticks)
    {
        // The members go into locals first, because [=] would otherwise capture this instead of
        // their values and tie the step to the object.
        const uint format = timeFormat;
        const bool seconds = onlySeconds;
        steps.append([=](Printer &p) { p.printTime(0, 2, format, ticks, 0, 's', true, seconds); });
    }
    // A time followed by the day offset and the large line feed.
    void dayTime(uint mode, const boost::optional<qint64> &ticks)
    {
        const uint format = timeFormat;
        const bool seconds = onlySeconds;
        steps.append([=](Printer &p) {
            p.printTime(mode, 2, format, ticks, 0, 's', false, seconds);
            p.printDayOffsetAndLineEnd(ticks, 1);
        });
    }
    // Points are printed in seconds form; with 's' (table C) they are time.
    void penalty(qint64 ticks, char suffix)
    {
        // The suffix chooses the decimals: 's' takes the race's time precision, any other suffix
        // the point precision. The last argument is a fixed true where the time lines pass
        // onlySeconds, so the race's setting has no effect on points.
        const uint format = suffix == 's' ? timeFormat : pointFormat;
        steps.append([=](Printer &p) { p.printTime(0, 2, format, ticks, 0, suffix, true, true); });
    }
    void add(std::function<void(Printer &)> step) { steps.append(std::move(step)); }

    // The steps run in the order they were appended, so the order of the calls in gatherResult is
    // the layout of the block.
    QVector<std::function<void(Printer &)>> steps;

private:
    const uint timeFormat;
    const uint pointFormat;
    const bool onlySeconds;
};

void ShowJumpingThread::startDelayLine(ResultLines &lines, qint64 delay) const
{
    // Only a zero or negative delay that equals the offset exactly gets the text. With an offset
    // of 0, a delay of 0 prints the text, while -5 s prints as a START time like any positive
    // delay.
    if (delay <= 0 && program && delay == program->countdownOffset.load()) {
        lines.text(0, text("Start without countdown") + QStringLiteral("\r\n"));
        return;
    }
    lines.label(text(" START    "));
    lines.endedTime(delay);
}

// Finds the stop, then its countdown, then the start of each phase, and appends lines as the
// values become known. An early return is normal: the lines appended so far stay and are printed.
// When givenStop is set, bib, run and logicalChannel are not used, since the stop supplies its
// own.
void ShowJumpingThread::gatherResult(ResultLines &lines, int bib, int run, int logicalChannel,
                                     const EventPtr &givenStop, bool startedCount)
{
    // The starting event is written after positionSearch, so the search begins at from whatever
    // positionSearch left in current. A null from finds nothing. The filters in info stay set
    // between calls, so the callers below change only the fields that differ.
    const auto search = [this](EventInfo &info, const EventPtr &from, bool backward) {
        eventsModel->positionSearch(info, backward);
        info.current = from;
        return info.current ? eventsModel->findNext(info, false) : EventPtr();
    };

    EventPtr stop = givenStop;
    if (!stop) {
        EventInfo info;
        eventsModel->initSearch(info, true);
        info.bibNumber = quint32(bib);
        info.logicalChannel = quint32(logicalChannel);
        info.excludedFlags = ANNULLED;
        // The second phase first.
        const int secondRun = run <= FIRST_PHASE_LAST_RUN ? run + FIRST_PHASE_LAST_RUN : run;
        // With L for FIRST_PHASE_LAST_RUN, run 3 is tried as L+3 and then as 3. A run passed in as
        // L+3 is tried in the same order, because it is not raised again.
        info.run = quint32(secondRun);
        stop = eventsModel->findNext(info, false);
        if (!stop) {
            info.run = quint32(secondRun - FIRST_PHASE_LAST_RUN);
            stop = eventsModel->findNext(info, false);
        }
    }
    if (!stop)
        return;
    // From here the run of the stop that was found decides the phase, not the run asked for, which
    // may have been the other phase's number.
    const int stopRun = int(stop->getRun());
    const bool secondPhase = stopRun > FIRST_PHASE_LAST_RUN;

    EventInfo info;
    eventsModel->initSearch(info, true);
    info.bibNumber = quint32(stop->getBibNumber());
    // The countdown and the first start are stored under the first-phase number, so a stop of the
    // second phase has to be mapped back before they are searched.
    info.run = quint32(secondPhase ? stopRun - FIRST_PHASE_LAST_RUN : stopRun);
    info.logicalChannel = quint32(COUNTDOWN_CHANNEL);
    info.requiredFlags = AUX_BIT;
    info.excludedFlags = ANNULLED;
    const EventPtr countdown = search(info, stop, true);
    // Where the starts are looked for: forwards after the countdown, else
    // backwards from the stop.
    const EventPtr from = countdown ? eventsModel->move(countdown, 1) : stop;
    const bool backward = !countdown;
    info.logicalChannel = quint32(START_CHANNEL);
    info.requiredFlags = START_BIT;
    // The ANNULLED exclusion set for the countdown search still applies, so an annulled start is
    // passed over. Without a valid start there is nothing to calculate and the block ends here.
    EventPtr start = search(info, from, backward);
    if (!start)
        return;
    // The start's delay after a countdown of length seconds, less the pauses.
    const auto delayOf = [](const EventPtr &started, const EventPtr &counted, qint64 length) {
        // Countdown at 100 s, length 45 s, start at 150 s and 2 s of pauses give 150 - 45 - 100 -
        // 2 = 3 s. A start before the countdown has run out gives a negative delay. Both ticks are
        // dereferenced, so the caller must check them first.
        return *started->getTicks() - length * TICKS_PER_SECOND - *counted->getTicks()
            - started->getTicksAux().value_or(0);
    };
    if (countdown && start->getTicks() && countdown->getTicks())
        startDelayLine(lines, delayOf(start, countdown, program->getStartTimeOfRun(int(countdown->getRun()))));

    // Kept because start is replaced by the second phase's start below, while the phase 1 lines
    // still need the first one's correction and run.
    const EventPtr phase1Start = start;
    if (secondPhase) {
        // Only the run changes: place, direction, channel and flags are those of the first start's
        // search. The result may be null, which is tested only after the phase 1 lines have been
        // gathered.
        info.run = quint32(stopRun);
        start = search(info, from, backward);
    }

    // The carry mode of the stop's run goes into both calculations below. The choice of which
    // points to print asks again, with the run of the start concerned.
    const int runAddPrevious = program->getAddPreviousRunsOfRun(stopRun);
    const bool pointsShown = runningRace->penaltyPointVisualizationMode() != 0;
    if (secondPhase && program->isTwoPhases(uint(stopRun))) {
        Result first;
        const int firstRun = stopRun - FIRST_PHASE_LAST_RUN;
        // The first phase is calculated from bib, run and channel with an empty event. The later
        // calculation does the reverse and passes zeros and the stop itself.
        eventsModel->calcShowJumpingResult(uint(stop->getBibNumber()), uint(firstRun), STOP_CHANNEL, EventPtr(),
                                           first, false, nullptr, nullptr, runAddPrevious,
                                           program->getIsAddTimeCorrectionAtEndOfRun(firstRun), status, false);
        if (first.RunTime) {
            lines.label(text(" Run T. 1 "));
            lines.dayTime(0, first.RunTime);
        }
        lines.label(text(" T.Corr.1 "));
        lines.dayTime(1, phase1Start->getTimeCorrection().value_or(0));
        if (first.TotalTime) {
            lines.label(text(" Tot.T. 1 "));
            lines.dayTime(0, first.TotalTime);
        }
        lines.label(text(" T>Tmax 1 "));
        lines.penalty(Utils::secondsToTicksAbs(first.PhaseTimePenalty), 'p');
        lines.label(pointsShown ? text(" Points 1 ") : text(" Penal. 1 "));
        // When the start's own penalty is not wanted, the calculated phase penalty is printed, and
        // a missing one counts as 0.
        const double points = carriesOwnPenalty(program->getAddPreviousRunsOfRun(int(phase1Start->getRun())))
            ? PrgShowJumping::getPenalty(phase1Start)
            : first.PhasePenalty.value_or(0.0);
        lines.penalty(Utils::secondsToTicks(points), 'p');
    }
    // A second phase whose start was annulled has no lines of its own.
    if (!start)
        return;

    if (secondPhase && program->getConcourseTypeOfRun(stopRun) == SJEnum::BARRAGE) {
        lines.text(0, text(" Ph. 2:") + QStringLiteral("\r\n"));
        info.logicalChannel = quint32(COUNTDOWN_CHANNEL);
        info.requiredFlags = AUX_BIT;
        // info.run is already the second-phase number here, so this finds the countdown between
        // the phases and not the first one. The search goes backwards from the event before the
        // start; if there is none, the delay line is left out.
        const EventPtr before = eventsModel->move(start, -1);
        const EventPtr countdown2 = before ? search(info, before, true) : EventPtr();
        if (countdown2 && start->getTicks() && countdown2->getTicks())
            startDelayLine(lines,
                           delayOf(start, countdown2, program->getStartTime2OfRun(int(countdown2->getRun()))));
    }

    Result result;
    double total = 0.0;
    // Fills total, in seconds, beside result; both are needed to separate time and penalties
    // below.
    eventsModel->calcShowJumpingResult(0, 0, 0, stop, result, false, nullptr, &total, runAddPrevious,
                                       program->getIsAddTimeCorrectionAtEndOfRun(stopRun), status, false);
    char suffix = 'p';
    boost::optional<qint64> totalTime = result.TotalTime;
    if (result.TotalTime && EventsListModelEx::hasSwimmingAutoFlag(stop)) {
        suffix = 's';
        // Here the total time already contains the penalty seconds, so they are taken out for the
        // Tot.T. line. A total time of 68 s with 8 s of penalties prints 60 s there, and the Total
        // line at the end prints the full 68 s.
        totalTime = *result.TotalTime - Utils::secondsToTicks(total);
    }
    const bool phase2Labels = secondPhase && program->isTakePointForPhase2;
    // The run time gets a line only when it differs from the total time about to be printed, which
    // for 's' is the one without penalties. Equal values would print the same time twice.
    if (result.RunTime && totalTime && *result.RunTime != *totalTime) {
        lines.label(phase2Labels ? text(" Run T. 2 ") : text(" Run T.   "));
        lines.dayTime(1, result.RunTime);
    }
    lines.label(phase2Labels ? text(" T.Corr.2 ") : text(" T.Corr.  "));
    // A start without a correction has none: 0.
    lines.dayTime(1, start->getTimeCorrection().value_or(0));
    if (totalTime) {
        lines.label(text(" Tot.T.   "));
        lines.dayTime(0, totalTime);
    }
    lines.label(phase2Labels ? text(" T>Tmax 2 ") : text(" T>Tmax   "));
    lines.penalty(Utils::secondsToTicksAbs(result.PhaseTimePenalty), suffix);
    if (phase2Labels) {
        lines.label(pointsShown ? text(" Points 2 ") : text(" Penal. 2 "));
        // This line shows the penalty stored with the second start. The Points or Penalty line
        // that follows is printed as well and may show the calculated final penalty instead.
        lines.penalty(Utils::secondsToTicks(PrgShowJumping::getPenalty(start)), suffix);
    }
    lines.label(pointsShown ? text(" Points   ") : text(" Penalty  "));
    const double points = carriesOwnPenalty(program->getAddPreviousRunsOfRun(int(start->getRun())))
        ? PrgShowJumping::getPenalty(start)
        : result.FinalPenalty.value_or(0.0);
    lines.penalty(Utils::secondsToTicks(points), suffix);
    lines.label(text(" Total    "));
    // The suffix becomes 's' only when result.TotalTime is set, so this line has a value.
    // Otherwise the total is a number of points and goes through penalty().
    if (suffix == 's')
        lines.dayTime(0, result.TotalTime);
    else
        lines.penalty(Utils::secondsToTicks(total), suffix);
    if (start->getFlag() & TIME_LIMIT_BIT)
        lines.text(1, text("Elim. for T>Tlim") + QStringLiteral("\r\n"));
    lines.text(1, QStringLiteral("________________________\r\n"));

    if (startedCount) {
        const int current = int(runningRace->currentRun());
        // The count follows the race's current run, not the run of the printed stop. A
        // second-phase number is brought back to the first phase, so L+2 counts the starts of run
        // 2.
        const uint countedRun = uint(current > FIRST_PHASE_LAST_RUN ? current - FIRST_PHASE_LAST_RUN : current);
        const uint count = countStarted(countedRun);
        // The format must take two unsigned values, first the run and then the count. The step
        // keeps its own copy of the bytes, so constData() stays valid until printing.
        const QByteArray format = checkedFormat(text(STARTED_FORMAT), STARTED_FORMAT) + "\r\n";
        lines.add([=](Printer &p) {
            p.printLineFeed(1);
            p.printFormattedText(1, 2, format.constData(), countedRun, count);
        });
    }
    const Clima *clima = applicationPointer ? applicationPointer->clima() : nullptr;
    // Without a climate device only its data are left out; the closing line feed is still printed.
    // The result is captured by value and so outlives this method.
    lines.add([=](Printer &p) {
        if (clima)
            clima->printClimaData(result.BibNumber, result.Run, result.LogicalChannel, result.event);
        p.printLineFeed(1);
    });
}

uint ShowJumpingThread::countStarted(uint run) const
{
    EventInfo info;
    eventsModel->initSearch(info, false);
    // Counts start events, not riders: two valid starts of one bib in this run count as two.
    // Annulled starts are left out.
    info.run = run;
    info.logicalChannel = quint32(START_CHANNEL);
    info.excludedFlags = ANNULLED;
    uint count = 0;
    for (EventPtr found = eventsModel->findNext(info, false); found;) {
        ++count;
        // The search resumes one event after the hit, or it would find the same event again. No
        // next event means the hit was the last in the list, and it is already counted.
        info.current = eventsModel->move(found, 1);
        if (!info.current)
            break;
        found = eventsModel->findNext(info, false);
    }
    return count;
}

// Gathers first and prints afterwards, each under its own handler, so a failure while gathering
// does not stop the printing. If one of the four objects is missing, nothing is printed, not even
// the title.
void ShowJumpingThread::printResult(int bib, int run, int logicalChannel, const EventPtr &stop, bool startedCount)
{
    if (!printer || !runningRace || !eventsModel || !program)
        return;
    ResultLines lines(*runningRace);
    lines.text(0, text("Final result") + QStringLiteral("\r\n"));
    try {
        gatherResult(lines, bib, run, logicalChannel, stop, startedCount);
    } catch (const std::exception &e) {
        // What was gathered before the failure is printed; the block ends there.
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::ShowJumpingThread::printResult", __FILE__,
                                           __LINE__);
    }
    try {
        // The lock is held just while the steps run. If one throws, the later ones are skipped and
        // the locker releases the mutex on the way to the handler.
        QMutexLocker lock(&printer->mutex);
        for (const auto &step : qAsConst(lines.steps))
            step(*printer);
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::ShowJumpingThread::printResult", __FILE__,
                                           __LINE__);
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
