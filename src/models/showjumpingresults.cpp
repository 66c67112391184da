// A show-jumping rider's result: points from the course penalty, the time
// over the maximum and what earlier phases and runs carry over.

#include "models/eventslistmodelex.h"

#include "app/utils.h"
#include "entities/vek3enum.h"
#include "models/eventflagbits.h"
#include "models/result.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;

namespace {

// Converts the course limits, which are compared in ticks: a maximum time of 60 seconds becomes 60
// * 50000 = 3000000 ticks.
constexpr qint64 TICKS_PER_SECOND = 50000;
// Runs numbered from 100 upward are second phases; calcLastEventTimes finds the matching first
// phase by subtracting 99.
constexpr uint SECOND_PHASE_RUN = 100;
// Kinds the callers pass: 14 and 15 ask for the run's own points only.
constexpr int KIND_OWN_POINTS = 14;
constexpr int KIND_NO_TIME_PENALTY = 15;

bool isSecondPhase(qint64 run)
{
    return run >= SECOND_PHASE_RUN;
}

} // namespace

// Sets or clears one flag bit through modifyEvent. A null event, or one whose bit already has the
// wanted state, is left alone, so calculating an unchanged result again modifies nothing. Clearing
// passes the inverted bit as keepMask, which keeps the other flags.
void EventsListModelEx::markBit(EventPtr event, qint64 bit, bool on)
{
    if (!event || bool(event->getFlag() & bit) == on)
        return;
    EventChange change;
    if (on)
        change.setMask = bit;
    else
        change.keepMask = ~bit;
    modifyEvent(event, change);
}

// Finds the finish, then the start that belongs to it, and builds times and points from that pair.
// The finish is returned; a null return means no show-jumping run, no finish or no start. In those
// cases row is left reset and startOut null, but resultTime, points and timeCorrection keep what
// the caller had in them.
EventsListModelEx::EventPtr EventsListModelEx::calcShowJumpingResult(
    uint bibNumber, uint run, uint logicalChannel, const EventPtr &event, Result &row, bool markFlags,
    boost::optional<qint64> *resultTime, double *points, int carryMode, bool timeCorrectionAtEnd, int kind,
    bool noCarry, boost::optional<qint64> *timeCorrection, EventPtr *startOut)
{
    row.reset();
    if (startOut)
        startOut->reset();
    const ProgramHold program = m_race ? m_race->program() : nullptr;
    if (!program || !program->showJumpingRun(int(run)))
        return EventPtr();
    // A given event overrides the three numbers passed in, so the searches below use the event's
    // own bib, run and channel.
    if (event) {
        bibNumber = uint(event->getBibNumber());
        run = uint(event->getRun());
        logicalChannel = uint(event->getLogicalChannel());
    }
    const EventPtr finish = findPrevious(QVariant(), int(bibNumber), int(run), int(logicalChannel), EventPtr(), 0,
                                         NOT_VALID_OR_SPEED);
    if (!finish)
        return EventPtr();
    const int finishRun = int(finish->getRun());
    const EventPtr start = findStart(QVariant(), int(finish->getBibNumber()), finishRun, finish, false, false);
    if (!start)
        return EventPtr();
    const bool secondPhase = isSecondPhase(finishRun);
    // The check at the top tested the run argument, while the finish may belong to the event's
    // run, so missing rules fall back to a default object here.
    const ShowJumpingRun rules = program->showJumpingRun(finishRun).value_or(ShowJumpingRun());

    // A second phase without a first-phase stop carries no points.
    if (secondPhase && rules.takePointForPhase2)
        calcLastEventTimes(uint(finish->getBibNumber()), uint(finishRun), row);
    const double carried = secondPhase && rules.takePointForPhase2 ? row.Phase1TotalPenalty.value_or(0.0) : 0.0;
    if (timeCorrection)
        *timeCorrection = start->getTimeCorrection();

    // calcEventTimes below fills the same row again, so the first-phase values from
    // calcLastEventTimes are kept in this copy and put back afterwards.
    const Result previous = row;
    calcEventTimes(QVariant(), int(finish->getBibNumber()), finishRun, int(finish->getLogicalChannel()), finish,
                   false, row, nullptr, boost::none, 0, false, true);
    row.Phase1Time = previous.Phase1Time;
    row.Phase1TotalPenalty = previous.Phase1TotalPenalty;
    row.Phase1Penalty = previous.Phase1Penalty;
    row.Phase1TimePenalty = previous.Phase1TimePenalty;
    row.Phase1TimeCorrection = previous.Phase1TimeCorrection;

    // A reference into the row: each addition to total further down also changes row.TotalTime.
    boost::optional<qint64> &total = row.TotalTime;
    if (!total)
        total = row.RunTime;
    else if (start->getTimeCorrection() && !timeCorrectionAtEnd)
        *total += *start->getTimeCorrection();

    const int tableC = rules.addPenaltyTableC;
    const bool startAsTime = hasSwimmingAutoFlag(start);
    // The caller's time is taken here, before penalty seconds and base time are added. Only with
    // tableC 2 and a flagged start is it taken at the end, so that it includes them.
    if (resultTime && !(tableC == 2 && startAsTime))
        *resultTime = total;

    const double startPenalty = start->getPenalty().value_or(0.0);
    double sum = 0.0;
    double timePenalty = 0.0;
    double result = 0.0;
    if (kind == KIND_NO_TIME_PENALTY) {
        sum = startPenalty + carried;
        result = sum;
    } else {
        // The penalty seconds must be in the total before timePenaltyOf and the limit checks run,
        // because both judge the lengthened time.
        if (tableC == 2 && startAsTime && total)
            *total += Utils::secondsToTicks(startPenalty);
        timePenalty = total ? program->timePenaltyOf(*total, finishRun) : 0.0;
        sum = timePenalty + carried + startPenalty;

        // Only a finish carrying OWNER_FLAG may change flags, and only when the caller asked for
        // it. The maximum time marks the start alone, with a different bit per phase; the time
        // limit marks both start and finish.
        if (markFlags && (finish->getFlag() & OWNER_FLAG)) {
            if (total) {
                const qint64 maxTime = secondPhase ? rules.maxTime2 : rules.maxTime;
                const qint64 limit = secondPhase ? rules.timeLimit2 : rules.timeLimit;
                // A maximum of 0 means none is set, and the comparison is strict: with 60 seconds,
                // 3000000 ticks is still within it and 3000001 is over.
                markBit(start, secondPhase ? QPISTA_B : QPISTA_R,
                        maxTime != 0 && *total > maxTime * TICKS_PER_SECOND);
                const bool overLimit = limit != 0 && *total > limit * TICKS_PER_SECOND;
                markBit(start, TIME_LIMIT_EXCEEDED, overLimit);
                markBit(finish, TIME_LIMIT_EXCEEDED, overLimit);
            } else {
                // Without a total nothing can be exceeded, so marks left by an earlier calculation
                // are removed, those of both phases included.
                markBit(start, QPISTA_R, false);
                markBit(start, QPISTA_B, false);
                markBit(start, TIME_LIMIT_EXCEEDED, false);
                markBit(finish, TIME_LIMIT_EXCEEDED, false);
            }
        }

        // Here the points are turned into seconds on top of the total. This comes after the flag
        // checks, so the added seconds can't push the ride over a limit.
        if (hasSwimmingAutoFlag(finish) && total && (tableC == 1 || (tableC == 0 && (kind == 0 || !noCarry))))
            *total += Utils::secondsToTicks(sum);

        result = sum;
        // noCarry counts only for a kind other than 0; KIND_OWN_POINTS needs no noCarry.
        const bool ownOnly = kind == KIND_OWN_POINTS || (kind != 0 && noCarry);
        // Odd modes 1, 3 and 5 carry regardless of ownOnly; even modes 2, 4 and 6 do so only when
        // it is false. Mode 4 with kind 0 and noCarry set therefore still carries, while mode 4
        // with kind 14 does not.
        const bool carries = carryMode == 1 || carryMode == 3 || carryMode == 5
            || ((carryMode == 2 || carryMode == 4 || carryMode == 6) && !ownOnly);
        if (carries) {
            boost::optional<qint64> baseTime;
            double basePoints = 0.0;
            calcBaseTime(int(finish->getBibNumber()), uint(finishRun), finish,
                         boost::optional<int>(int(m_race->bestTimeOfRuns())), baseTime, &basePoints);
            // Modes 5 and 6 carry the time without points, modes 3 and 4 the points without time.
            // With a sum of 8 and base points of 4, mode 3 gives 12 and an unchanged total; mode 5
            // gives 8 and a total raised by the base time.
            if (carryMode == 5 || carryMode == 6)
                basePoints = 0.0;
            if (baseTime && (carryMode == 3 || carryMode == 4))
                baseTime = qint64(0);
            // Base points count only when a base time was found, which is why modes 3 and 4 set it
            // to 0 instead of clearing it.
            if (baseTime) {
                if (total)
                    *total += *baseTime;
                result = sum + basePoints;
            }
        }
    }

    if (points)
        *points = result;
    // The row keeps penalties and time penalties apart and includes the first phase, but not the
    // base points of earlier runs; those reach the caller only through points.
    row.PhasePenalty = startPenalty;
    row.FinalPenalty = row.Phase1Penalty.value_or(0.0) + startPenalty;
    row.TotalPenalty = row.FinalPenalty;
    row.PhaseTimePenalty = timePenalty;
    row.FinalTimePenalty = row.Phase1TimePenalty.value_or(0.0) + timePenalty;
    if (startAsTime && resultTime && tableC == 2)
        *resultTime = total;
    if (startOut)
        *startOut = start;
    return finish;
}

// Fills the Phase1 fields of the row from the last QSTOP event of the first phase. Without a stop
// or its start it returns before writing them. RunTime and the other fields set by calcEventTimes
// are overwritten too, so a caller has to calculate its own times afterwards.
void EventsListModelEx::calcLastEventTimes(uint bibNumber, uint run, Result &row)
{
    const ProgramHold program = m_race ? m_race->program() : nullptr;
    // Run 100 becomes 1 and run 101 becomes 2; a run below 100 is used as it is.
    const int phaseRun = isSecondPhase(run) ? int(run) - 99 : int(run);
    const EventPtr stop = findPrevious(QVariant(), int(bibNumber), phaseRun, Vek3Enum::QSTOP, EventPtr(), 0,
                                       NOT_VALID_OR_SPEED);
    if (!stop)
        return;
    const EventPtr start = calcEventTimes(QVariant(), int(bibNumber), phaseRun, Vek3Enum::QSTOP, stop, false, row,
                                          nullptr, boost::none, 0, false, true);
    if (!start)
        return;
    // The correction has to be in the run time before timePenaltyOf judges it; Phase1Time then
    // holds the corrected time as well.
    if (row.RunTime && row.TimeCorrection)
        *row.RunTime += *row.TimeCorrection;
    const double penalty = start->getPenalty().value_or(0.0);
    const double timePenalty = (row.RunTime && program) ? program->timePenaltyOf(*row.RunTime, phaseRun) : 0.0;
    row.Phase1Time = row.RunTime;
    row.Phase1TimeCorrection = row.TimeCorrection;
    row.Phase1TotalPenalty = penalty + timePenalty;
    row.Phase1Penalty = penalty;
    row.Phase1TimePenalty = timePenalty;
}

boost::optional<double> EventsListModelEx::roundToPointPrecision(const boost::optional<double> &value) const
{
    return roundPenalty(value);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
