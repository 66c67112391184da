// The times of a passage: run, total, lap and base times, penalties, status
// marks and speeds, in one result row.

#include "models/eventslistmodelex.h"

#include "app/utils.h"
#include "entities/wenloexception.h"
#include "models/eventflagbits.h"
#include "models/groupslistmodelex.h"
#include "models/modelprogram.h"
#include "models/result.h"
#include "race/datetime.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;

namespace {

constexpr int TWO_PHASES_CONS = 1;
constexpr int BARRAGE = 3;
constexpr int POINTS_RACE_WITH_CON_ELIMINATED = 5;
constexpr int JUDGE_CHANNEL = 65521;
// One tick is 20 microseconds, so 1.5 seconds are 75000 ticks.
constexpr qint64 TICKS_PER_SECOND = 50000;
// The three masks build on one another: this one plus NA_FLAG gives PASSAGE_EXCLUDED, and that one
// plus EL_FLAG and FG_FLAG gives LAP_EXCLUDED.
constexpr qint64 PC_ONLINE_PREVIOUS_EXCLUDED = SKIPPED_LAP_FLAG | SKIPPED_FLAG | SQ_FLAG | NP_FLAG | ANN_FLAG; // 4227744
constexpr qint64 LAP_EXCLUDED =
    SKIPPED_LAP_FLAG | SKIPPED_FLAG | EL_FLAG | FG_FLAG | SQ_FLAG | NA_FLAG | NP_FLAG | ANN_FLAG; // 4240288
// EL_FLAG and FG_FLAG are left out, so a passage with these marks passes the mask and gets its
// times together with the mark.
constexpr qint64 PASSAGE_EXCLUDED = SKIPPED_LAP_FLAG | SKIPPED_FLAG | SQ_FLAG | NA_FLAG | NP_FLAG | ANN_FLAG; // 4228000

bool isLap(qint64 channel)
{
    return channel >= 1 && channel <= Vek3Enum::QMAX_LAP_NUMBER;
}

// Needs a non-null event. Group and Flag are left to the caller, and a caller that wants the row
// shown at the stop must overwrite LogicalChannel after this call, not before.
void setIdentity(Result &row, const Entities::EntityPtr<Entities::Event> &from)
{
    row.event = from;
    row.idEvent = from->getidEvent();
    row.BibNumber = int(from->getBibNumber());
    row.Run = int(from->getRun());
    row.LogicalChannel = int(from->getLogicalChannel());
    row.PhysicalChannel = int(from->getPhysicalChannel());
}

// The first status mark of flags in the order FG, EL, then the given rest.
qint64 markOf(qint64 flags)
{
    // One mark wins when several flags are set: EL_FLAG with SQ_FLAG gives QRANK_EL. SQ is also
    // the answer when no flag matches, so the caller checks first that a mark is present.
    if (flags & FG_FLAG)
        return Vek3Enum::QRANK_FG;
    if (flags & EL_FLAG)
        return Vek3Enum::QRANK_EL;
    if (flags & NA_FLAG)
        return Vek3Enum::QRANK_NA;
    if (flags & NP_FLAG)
        return Vek3Enum::QRANK_NP;
    return Vek3Enum::QRANK_SQ;
}

// A countdown counts the run time down by whole countdown periods until it
// is no longer positive.
qint64 applyCountdown(qint64 runTime, qint64 countdown)
{
    // The countdown is held as a negative number of ticks; zero or a positive value means that
    // there is nothing to count down.
    if (runTime <= 0 || countdown >= 0)
        return runTime;
    const qint64 period = -countdown;
    // The division rounds up, so the result lies above -period and at most at 0. With a period of
    // 500000, a run time of 1200000 takes 3 periods and gives -300000, while exactly 500000 takes
    // 1 and gives 0.
    const qint64 periods = (runTime + period - 1) / period;
    return runTime - periods * period;
}

} // namespace

// Both events are measured from the same start and the two run times subtracted: 90 s for a and 60
// s for b give 30 s, or 1500000 ticks.
qint64 EventsListModelEx::getLapTime(const EventPtr &a, const EventPtr &b, const EventPtr &start) const
{
    if (!start)
        return 0;
    return ticksDifference(a, start) - ticksDifference(b, start);
}

// A duration of zero or less leaves out as it was, so a caller that reuses a row must have cleared
// the old speed itself.
void EventsListModelEx::calcSpeed(quint32 length, qint64 duration, boost::optional<double> &out) const
{
    if (duration <= 0)
        return;
    // The factors turn metres per second into the unit of the race; without a race the speed comes
    // out in km/h.
    double factor = 3.6;
    switch (m_race ? m_race->speedUnit() : Vek3Enum::SPEED_UNIT_KMH) {
    case Vek3Enum::SPEED_UNIT_MS:
        factor = 1.0;
        break;
    case Vek3Enum::SPEED_UNIT_MPH:
        factor = 2.236936;
        break;
    case Vek3Enum::SPEED_UNIT_KNT:
        factor = 1.943845;
        break;
    default:
        break;
    }
    // The duration becomes hundredths of a second, so length has to be in centimetres for the two
    // hundreds to cancel. 10000 cm in 500000 ticks is 10000 * 3.6 / 1000 = 36 km/h.
    const double speed = double(length) * factor / (double(duration) * 100.0 / double(TICKS_PER_SECOND));
    out = Utils::round(speed, 3);
}

// Finds the event that the lap of a passage is measured from and returns it, even when no lap time
// could be formed. A null start is looked up and handed back through the reference. The bib
// number, run and channel arguments serve to find a missing passage; after that the passage's own
// values count.
EventsListModelEx::EventPtr EventsListModelEx::calcLapValues(const QVariant &idEvent, int bibNumber, int run,
                                                             int logicalChannel, EventPtr passage, EventPtr &start,
                                                             boost::optional<qint64> &lapTime,
                                                             boost::optional<double> *lapSpeed,
                                                             const boost::optional<int> &bestRuns)
{
    // Cleared first, so an early return cannot leave the lap time of an earlier call behind.
    // lapSpeed gets no such reset.
    lapTime = boost::none;
    if (!m_race)
        return EventPtr();
    if (!passage) {
        EventInfo info;
        info.idEvent = idEvent;
        initSearch(info, true);
        info.bibNumber = quint32(bibNumber);
        info.run = quint32(run);
        info.logicalChannel = quint32(logicalChannel);
        info.excludedFlags = NOT_VALID;
        passage = findNext(info, true);
        if (!passage)
            return EventPtr();
    }
    const ModelProgram &answers = ModelProgram::of(m_race);
    const qint64 channel = passage->getLogicalChannel();
    // Here the lap runs from the previous event on the same channel, with the same bib number and
    // run. The ticks are subtracted directly, so no start is needed, and no lap speed is set on
    // this path.
    if (answers.takesPartnerTimes()) {
        EventInfo info;
        initSearch(info, true);
        // The search sets out from the neighbour of the passage, so that the passage is not taken
        // as its own predecessor.
        info.current = move(passage, -1);
        info.bibNumber = quint32(passage->getBibNumber());
        info.run = quint32(passage->getRun());
        info.logicalChannel = quint32(channel);
        info.excludedFlags = PC_ONLINE_PREVIOUS_EXCLUDED;
        const EventPtr previous = info.current ? findNext(info, false) : EventPtr();
        if (previous)
            lapTime = passage->getTicks().value() - previous->getTicks().value();
        return previous;
    }
    if (!start)
        start = findStart(QVariant(), 0, 0, passage, true, true);
    qint64 excluded = answers.racesHeats() ? NOT_VALID_OR_ABSENT
                                              : (answers.keepsMarkedEvents() ? NOT_VALID : LAP_EXCLUDED);
    // When best runs are asked for, events of marked runs may serve as the previous lap too.
    if (bestRuns && *bestRuns != 0)
        excluded &= ~MARKED_RUN;
    EventPtr previous;
    // Programs that judge penalties keep previous empty and so get neither a lap time nor a lap
    // speed.
    if (!answers.judgesPenalties()) {
        // A lap needs the channel directly before it: channel 3 looks for channel 2. If that
        // passage is missing, there is no fallback to an earlier lap or to the start, and the lap
        // time stays empty.
        if (channel >= 2 && channel <= Vek3Enum::QMAX_LAP_NUMBER) {
            EventInfo info;
            initSearch(info, true);
            info.current = passage;
            info.bibNumber = quint32(passage->getBibNumber());
            info.run = quint32(passage->getRun());
            info.logicalChannel = quint32(channel - 1);
            info.excludedFlags = excluded;
            previous = findNextCached(info, passage);
        } else if (channel == 1) {
            previous = start;
        } else if (channel == Vek3Enum::QSTOP) {
            // The stop has no fixed predecessor, so the last lap since the start is taken. If
            // there was none, the start stands in for it when sector speeds are measured.
            previous = findLastLapBetween(start, passage, excluded);
            if (!previous && answers.measuresSectorSpeeds())
                previous = start;
        }
    }
    // A start marked NP or a previous event marked NA gives no lap time, but previous is still
    // returned, because the caller reads its flag and its channel.
    if (previous && start && !(start->getFlag() & NP_FLAG) && !(previous->getFlag() & NA_FLAG)) {
        lapTime = getLapTime(passage, previous, start);
        if (lapSpeed) {
            quint32 length = 0;
            if (!m_race->isMultibase()) {
                length = m_race->averageSpeedLength.value(Vek3Enum::QLAP_GENERIC);
            } else {
                length = m_race->averageSpeedLength.value(int(channel));
                // The sector begins at the previous event, so its length is looked up one channel
                // after that: a stop that follows lap 3 reads entry 4. A zero there keeps the
                // length stored for the passage's own channel.
                if (answers.measuresSectorSpeeds()) {
                    const quint32 next = m_race->averageSpeedLength.value(int(previous->getLogicalChannel()) + 1);
                    if (next != 0)
                        length = next;
                }
            }
            if (length != 0)
                calcSpeed(length, *lapTime, *lapSpeed);
        }
    }
    return previous;
}

// Needs row.RunTime to be filled already. A length or distance of zero means not configured and
// leaves the speed concerned untouched.
void EventsListModelEx::calcSpeeds(const EventPtr &passage, Result &row, const EventPtr &previous) const
{
    if (!passage || !m_race)
        return;
    const qint64 channel = passage->getLogicalChannel();
    const bool multibase = m_race->isMultibase();
    const quint32 generic = m_race->averageSpeedLength.value(Vek3Enum::QLAP_GENERIC);
    quint64 distance = 0;
    if (multibase) {
        if (isLap(channel)) {
            for (int k = 1; k <= channel; ++k) {
                const quint32 length = m_race->averageSpeedLength.value(k);
                // One missing section makes the whole distance unknown, as a partial sum would
                // give too low a speed. Lengths of 20000 and 30000 give 50000 at channel 2.
                if (length == 0) {
                    distance = 0;
                    break;
                }
                distance += length;
            }
        } else if (channel == Vek3Enum::QSTOP) {
            // With several bases the distance up to the stop is not summed but read from entry 0.
            distance = m_race->averageSpeedLength.value(0);
        }
    } else if (isLap(channel)) {
        distance = quint64(channel) * generic;
    } else if (channel == Vek3Enum::QSTOP) {
        // The stop closes one more section after the last lap: after lap 3 the distance is 4
        // generic lengths. Without a lap before it, it is a single length.
        const bool afterLap = previous && isLap(previous->getLogicalChannel());
        distance = afterLap ? quint64(generic) * quint64(previous->getLogicalChannel() + 1) : generic;
    }
    if (distance != 0 && row.RunTime)
        calcSpeed(quint32(distance), *row.RunTime, row.AverageSpeedStSp);
    // Despite its name this value is a duration in ticks; calcSpeed turns it into a speed over the
    // radio length.
    const boost::optional<qint64> radio = passage->getRadioSpeed();
    if (radio && *radio != 0) {
        quint32 length = 0;
        if (channel == Vek3Enum::QSTOP)
            length = m_race->radioSpeedLength.value(Vek3Enum::QSTOP);
        else if (channel >= 0 && channel < Vek3Enum::QMAX_LAP_RADIO)
            length = m_race->radioSpeedLength.value((multibase || channel == 0) ? int(channel) : 1);
        if (length != 0)
            calcSpeed(length, *radio, row.RadioSpeed);
    }
}

// Changes the base in place, so it has to run before the base is stored in the row or added to a
// run time. An empty base and the base of run 1 stay as they are.
void EventsListModelEx::cutRiduzorevBase(boost::optional<qint64> &base, int run) const
{
    if (!base || run == 1)
        return;
    const ProgramHold program = m_race ? m_race->program() : nullptr;
    if (program && program->usesRiduzorev(TimingProgram::StartCode::SingleOnly))
        DateTime::roundOptionalTicks(base, TICKS_PER_SECOND, 0);
}

// Fills the row for one passage and returns its start event; the passage itself goes out through
// passageOut. A null return does not have to mean failure, since the path without times returns
// null with a filled row. A given event takes precedence over the bib number, run and channel
// arguments.
EventsListModelEx::EventPtr EventsListModelEx::calcEventTimes(const QVariant &idEvent, int bibNumber, int run,
                                                              int logicalChannel, const EventPtr &event,
                                                              bool withBase, Result &row, EventPtr *passageOut,
                                                              const boost::optional<int> &bestRuns,
                                                              qint64 extraExcludedFlags, bool referenceStart,
                                                              bool clear)
{
    Q_UNUSED(referenceStart)
    try {
        // With clear off, old values stay where nothing overwrites them, and marks add up because
        // Flag is filled with |=.
        if (clear)
            row.reset();
        if (passageOut)
            passageOut->reset();
        if (!m_race || (event && (event->getFlag() & SKIPPED_LAP_FLAG)))
            return EventPtr();
        const ModelProgram &answers = ModelProgram::of(m_race);
        const bool best = bestRuns && *bestRuns != 0;
        const auto groupOf = [this](int bib, int r) -> boost::optional<uint> {
            return groupsModel ? groupsModel->getGroup(uint(bib), uint(r)) : boost::none;
        };
        const auto firstMatch = [&](const EventPtr &from, qint64 excluded) {
            EventInfo info;
            info.idEvent = idEvent;
            initSearch(info, false);
            if (from)
                info.current = from;
            info.bibNumber = quint32(bibNumber);
            info.run = quint32(run);
            info.logicalChannel = quint32(logicalChannel);
            info.excludedFlags = excluded;
            return findNext(info, true);
        };

        // In this mode the ticks of the passage are themselves the time. No start is looked up, so
        // the lap, base and speed steps further down do not apply.
        if (m_race->isHandlePenaltiesWithoutTimes()) {
            const EventPtr passage = event ? event : firstMatch(EventPtr(), PC_ONLINE_PREVIOUS_EXCLUDED);
            if (!passage)
                return EventPtr();
            const bool laps = calcRunPenalty(passage, EventPtr(), &row.EventPenalty, &row.TotalPenalty,
                                             &row.AvgPenalty);
            row.RunTime = passage->getTicks();
            // A passage without ticks counts as time 0 if calcRunPenalty returned true, so that
            // the row still has a total.
            if (!row.RunTime && laps)
                row.RunTime = 0;
            row.TotalTime = row.RunTime;
            setIdentity(row, passage);
            // Must follow setIdentity, which puts the bib number and run of the passage into the
            // row.
            row.Group = groupOf(row.BibNumber, row.Run);
            const qint64 flags = passage->getFlag();
            // One mark is chosen, here with SQ before NP and NA. passageOut is set for an unmarked
            // passage and stays empty for a marked one.
            if (flags & (FG_FLAG | EL_FLAG | SQ_FLAG | NP_FLAG | NA_FLAG))
                row.Flag |= (flags & FG_FLAG) ? Vek3Enum::QRANK_FG
                    : (flags & EL_FLAG)       ? Vek3Enum::QRANK_EL
                    : (flags & SQ_FLAG)       ? Vek3Enum::QRANK_SQ
                    : (flags & NP_FLAG)       ? Vek3Enum::QRANK_NP
                                              : Vek3Enum::QRANK_NA;
            else if (passageOut)
                *passageOut = passage;
            return EventPtr();
        }

        if (event) {
            bibNumber = int(event->getBibNumber());
            run = int(event->getRun());
            logicalChannel = int(event->getLogicalChannel());
        }
        if (bibNumber == 0 || run == 0 || logicalChannel == Vek3Enum::QNO_LOGICAL_CHANNEL)
            return EventPtr();
        boost::optional<uint> group;
        const EventPtr start = findStart(QVariant(), bibNumber, run, event, true, false, &group);
        // Stored before the branches below, so the rows that return early also carry their start.
        row.startEvent = start;

        if (answers.trainsWithJudge()
            && (logicalChannel == JUDGE_CHANNEL || findEvent(QVariant(), bibNumber, run, JUDGE_CHANNEL, EventPtr())))
            row.Flag |= Vek3Enum::QRANK_JG;
        if (start && (start->getFlag() & FORERUNNER_FLAG))
            row.Flag |= Vek3Enum::QRANK_FORERUNNER;

        qint64 excluded = answers.keepsMarkedEvents() ? NOT_VALID
            : answers.racesHeats()                 ? NOT_VALID_OR_ABSENT
            : best                                    ? NOT_VALID
                                                      : PASSAGE_EXCLUDED;
        // The bits of the caller come in before the best-run case clears NP, NA and SQ, so these
        // three stay cleared there even if the caller asked to exclude them.
        excluded |= extraExcludedFlags;
        if (best)
            excluded &= ~(NP_FLAG | NA_FLAG | SQ_FLAG);

        const ProgramHold program = m_race->program();
        const boost::optional<ShowJumpingRun> phases = program ? program->showJumpingRun(run) : boost::none;
        const int concourseType = phases ? phases->concourseType : 0;
        const bool twoLane = answers.racesTwoTracks();
        // Tells whether earlier runs may add a base. Outside phase programs, run 2 and later do.
        // In phase programs it takes a run above 99 and the two-phases type: run 101 has a base,
        // run 2 has none unless best runs are asked for.
        const auto baseDue = [&] {
            if (answers.runsInPhases())
                return best || (run > 99 && concourseType == TWO_PHASES_CONS);
            return run > 1 || best;
        };

        EventPtr passage = event;
        if (!passage)
            passage = firstMatch(start, excluded);
        // An event handed in has not been through the search, so its flags are checked against the
        // mask here. Without a status mark the row gets little more than its channel.
        if (event && (event->getFlag() & excluded)) {
            row.LogicalChannel = int(event->getLogicalChannel());
            const qint64 flags = event->getFlag();
            const qint64 marks = EL_FLAG | FG_FLAG | SQ_FLAG | NA_FLAG | (answers.startsInGroups() ? NP_FLAG : 0);
            if (flags & marks) {
                setIdentity(row, event);
                row.Group = group;
                // Overwrites the channel that setIdentity has just set, so a marked competitor
                // appears at the stop wherever the mark was given.
                row.LogicalChannel = Vek3Enum::QSTOP;
                row.Flag |= markOf(flags & marks);
            }
            if (twoLane && (row.Flag & (Vek3Enum::QRANK_SQ | Vek3Enum::QRANK_NA))) {
                // A huge substitute time stands in for the missing run time, so the row still has
                // a time and can be added to a base.
                row.RunTime = (flags & HUNDRED_DAYS_FLAG) ? HUNDRED_DAYS : TEN_DAYS;
                if (withBase) {
                    boost::optional<qint64> base;
                    const qint64 status = calcBaseTime(bibNumber, uint(run), EventPtr(), bestRuns, base);
                    if (status != 0 && m_race->getRunsForTotal(run) && base) {
                        row.BaseTime = base;
                        row.TotalTime = *base + *row.RunTime;
                        // The status is compared as a whole value. A nonzero status other than
                        // these three still supplies a base but adds no mark.
                        if (status == EL_FLAG)
                            row.Flag |= Vek3Enum::QRANK_EL;
                        else if (status == SQ_FLAG)
                            row.Flag |= Vek3Enum::QRANK_SQ;
                        else if (status == NA_FLAG)
                            row.Flag |= Vek3Enum::QRANK_NA;
                    }
                }
            }
            return start;
        }

        const qint64 startFlags = start ? start->getFlag() : 0;
        const qint64 passageFlags = passage ? passage->getFlag() : 0;
        // An NP mark on the start or on the passage is enough. The flags of a missing event are 0,
        // so whichever event is taken here exists. The row gets its mark but no times.
        if (!best && ((startFlags | passageFlags) & NP_FLAG)) {
            setIdentity(row, start ? start : passage);
            row.Flag |= Vek3Enum::QRANK_NP;
            row.Group = group;
            row.LogicalChannel = Vek3Enum::QSTOP;
            return start;
        }
        if (best && ((startFlags | passageFlags) & (EL_FLAG | FG_FLAG | SQ_FLAG))) {
            // The mark of the passage wins over that of the start: EL on the passage and SQ on the
            // start give QRANK_EL.
            const bool fromPassage = passageFlags & (EL_FLAG | FG_FLAG | SQ_FLAG);
            const qint64 flags = fromPassage ? passageFlags : startFlags;
            setIdentity(row, fromPassage ? passage : start);
            row.Flag |= (flags & FG_FLAG) ? Vek3Enum::QRANK_FG
                                          : (flags & EL_FLAG) ? Vek3Enum::QRANK_EL : Vek3Enum::QRANK_SQ;
            row.Group = group;
            row.LogicalChannel = Vek3Enum::QSTOP;
            if (answers.judgesPenalties() && passage && concourseType == POINTS_RACE_WITH_CON_ELIMINATED) {
                row.TotalPenalty = passage->getPenalty();
                row.EventPenalty = passage->getPenalty();
            }
            return start;
        }

        // The base of an earlier run's result, with the Riduzorev cut; false
        // when no base counts.
        const auto takeBase = [&](const EventPtr &of, boost::optional<qint64> &base, double &penaltySum) -> qint64 {
            // The base comes back uncut; the branches that put it into row.BaseTime call
            // cutRiduzorevBase first. A status of 0 means that no base counts.
            return calcBaseTime(bibNumber, uint(run), of, bestRuns, base, &penaltySum);
        };
        const auto applyBaseMarks = [&row](qint64 status) {
            if (status == EL_FLAG)
                row.Flag |= Vek3Enum::QRANK_EL;
            else if (status == SQ_FLAG)
                row.Flag |= Vek3Enum::QRANK_SQ;
        };

        if (!passage) {
            // Before the passage exists the row can already show the base of the earlier runs. No
            // total is formed, as there is no run time to add.
            if (withBase && !answers.racesHeats() && baseDue()) {
                boost::optional<qint64> base;
                double penaltySum = 0;
                const qint64 status = takeBase(EventPtr(), base, penaltySum);
                if (status != 0 && m_race->getRunsForTotal(run) && base
                    && (!best || logicalChannel != Vek3Enum::QSTOP)) {
                    cutRiduzorevBase(base, run);
                    row.BaseTime = base;
                    applyBaseMarks(status);
                }
            }
            return start;
        }

        // Set this late, so the marked rows returned above and the rows without a passage leave
        // passageOut empty.
        if (passageOut)
            *passageOut = passage;
        if ((passageFlags & NA_FLAG) && !best) {
            setIdentity(row, passage);
            row.Flag |= Vek3Enum::QRANK_NA;
            row.Group = group;
            if (answers.judgesPenalties() && concourseType == POINTS_RACE_WITH_CON_ELIMINATED && start)
                calcRunPenalty(passage, start, nullptr, &row.TotalPenalty, nullptr);
            return start;
        }

        // A copy, because calcLapValues writes a start it finds itself into its argument. The
        // checks below have to go by the start found above, which may be null.
        EventPtr startForLaps = start;
        const EventPtr previous = calcLapValues(idEvent, bibNumber, run, logicalChannel, passage, startForLaps,
                                                row.LapTime, &row.AverageSpeed, bestRuns);
        setIdentity(row, passage);
        if (start)
            calcRunPenalty(passage, start, &row.EventPenalty, &row.TotalPenalty, &row.AvgPenalty);
        row.AuxTime = passage->getTicksAux();
        // Programs that judge penalties take the correction from the start and show it in the row,
        // but do not add it to the total below.
        row.TimeCorrection = (answers.judgesPenalties() && start) ? start->getTimeCorrection()
                                                                     : passage->getTimeCorrection();
        row.Group = group;
        row.EventRadioSpeed = passage->getRadioSpeed();
        row.Aux = passage->getAux();
        row.Aux2 = passage->getAux2();
        if (previous)
            row.PreviousFlag = quint32(previous->getFlag());
        if (passageFlags & FG_FLAG)
            row.Flag |= Vek3Enum::QRANK_FG;
        if (passageFlags & EL_FLAG)
            row.Flag |= Vek3Enum::QRANK_EL;
        if (answers.runsStopwatch() && (passageFlags & QPISTA_R))
            row.Flag |= Vek3Enum::QRANK_SPLIT;

        const qint64 channel = passage->getLogicalChannel();
        // For best runs the marks of the start count at whatever channel the passage is. Those of
        // the passage count at the start or the stop, with NP looked at on the start channel and
        // NA on the stop.
        const bool marked = best && start
            && ((startFlags & (EL_FLAG | SQ_FLAG | NP_FLAG))
                || (channel == Vek3Enum::QSTART && (passageFlags & (EL_FLAG | SQ_FLAG | NP_FLAG)))
                || (channel == Vek3Enum::QSTOP && (passageFlags & (EL_FLAG | SQ_FLAG | NA_FLAG))));
        if (marked) {
            boost::optional<qint64> base;
            double penaltySum = 0;
            const qint64 status = takeBase(passage, base, penaltySum);
            if (status != 0 && m_race->getRunsForTotal(run)) {
                if (base) {
                    row.RunTime = ticksDifference(passage, start);
                    row.TotalTime = row.RunTime;
                } else {
                    // Without a base the total is emptied, yet the row still gets its penalty sum
                    // and the SQ mark.
                    row.TotalTime = boost::none;
                }
                row.TotalPenalty = penaltySum;
                row.Flag |= Vek3Enum::QRANK_SQ;
                if (answers.judgesPenalties() && concourseType == POINTS_RACE_WITH_CON_ELIMINATED) {
                    row.TotalPenalty = passage->getPenalty();
                    row.EventPenalty = passage->getPenalty();
                }
            }
        } else if (start) {
            // The passage is the start itself, so there is no run time yet and the row can show no
            // more than the base.
            if (channel == Vek3Enum::QSTART) {
                if (withBase && !answers.racesHeats() && baseDue()) {
                    boost::optional<qint64> base;
                    double penaltySum = 0;
                    const qint64 status = takeBase(passage, base, penaltySum);
                    if (status != 0 && m_race->getRunsForTotal(run) && base
                        && (!best || logicalChannel != Vek3Enum::QSTOP)) {
                        cutRiduzorevBase(base, run);
                        row.BaseTime = base;
                        applyBaseMarks(status);
                    }
                }
            } else {
                row.RunTime = ticksDifference(passage, start);
                // These rows count their own run alone, so the total equals the run time. That
                // includes rows without a base, heats, and channels before the stop when bestRuns
                // is 1.
                const bool plain = !withBase || (bestRuns && *bestRuns == 1 && channel != Vek3Enum::QSTOP)
                    || answers.racesHeats();
                if (plain) {
                    row.TotalTime = row.RunTime;
                } else if (!baseDue()) {
                    row.TotalTime = row.RunTime;
                } else {
                    boost::optional<qint64> base;
                    double penaltySum = 0;
                    const qint64 status = takeBase(passage, base, penaltySum);
                    if (status != 0 && m_race->getRunsForTotal(run) && base) {
                        // At the stop of a best-run row the base already is the finished total, so
                        // adding the run time would count a run twice.
                        if (best && channel == Vek3Enum::QSTOP) {
                            row.TotalPenalty = penaltySum;
                            row.TotalTime = base;
                        } else {
                            // The cut comes first, so BaseTime and the total rest on the same
                            // value. A base of 3000000 and a run of 3100000 ticks give 6100000, or
                            // 122 s, before the final rounding.
                            cutRiduzorevBase(base, run);
                            row.BaseTime = base;
                            row.TotalTime = *base + *row.RunTime;
                            DateTime::roundOptionalTimeToPrecision(row.TotalTime);
                            if (!(answers.judgesPenalties() && concourseType == BARRAGE))
                                row.TotalPenalty = row.TotalPenalty.value_or(0.0) + penaltySum;
                            applyBaseMarks(status);
                        }
                    }
                    // With a start from a list, a later run without a valid base is marked SQ; its
                    // total stays empty.
                    if (!best && status == 0 && answers.startsFromList()
                        && row.RunTime)
                        row.Flag |= Vek3Enum::QRANK_SQ;
                }
            }
            if (!best && row.TotalTime) {
                // Under table C, penalty points are seconds: 4 points add 200000 ticks. Runs up to
                // 99 use the table of the first phase, later ones that of the second.
                if (answers.judgesPenalties()) {
                    const QString table = !phases ? QString()
                        : run <= 99               ? phases->tableFISE
                                                  : phases->tableFISE2;
                    if (passage->getPenalty() && table == QLatin1String("C"))
                        *row.TotalTime += qint64(Utils::round(*passage->getPenalty() * TICKS_PER_SECOND, 0));
                } else {
                    *row.TotalTime += row.TimeCorrection.value_or(0);
                }
                if (m_race->penaltyMode() == Vek3Enum::PENALTY_MODE_TIME)
                    *row.TotalTime +=
                        qint64(m_race->penaltyFactorInTime() * pointsOf(bibNumber, run, int(channel)));
            }
        }

        // Checked after the corrections above, so added penalty seconds can push a run over the
        // limit. A limit of 60 allows 3000000 ticks and marks 3000001 as EL; a limit of 0 means
        // none.
        if (answers.judgesPenalties() && phases && row.TotalTime) {
            const qint64 limit = run >= 100 ? phases->timeLimit2 : phases->timeLimit;
            if (limit != 0 && *row.TotalTime > limit * TICKS_PER_SECOND)
                row.Flag |= Vek3Enum::QRANK_EL;
        }
        // Goes into a field of its own and leaves TotalTime alone. A total of 3000000 with 2.5
        // penalty points gives 3125000.
        if (!best && m_race->penaltyMode() == Vek3Enum::PENALTY_MODE_TIME && row.TotalTime && row.TotalPenalty)
            row.TotalPenaltyTime =
                *row.TotalTime + qint64(Utils::round(*row.TotalPenalty * double(TICKS_PER_SECOND), 0));
        // Has to come before the countdown below, which makes RunTime zero or negative and would
        // leave no duration to compute a speed from.
        calcSpeeds(passage, row, previous);

        if (answers.runsStopwatch()) {
            if (channel == Vek3Enum::QSTOP && row.Aux) {
                row.Index = int(*row.Aux);
                // From the second stop on, lap time and lap speed give way to the gap to the first
                // stop, the one whose aux is 1.
                if (*row.Aux > 1) {
                    row.LapTime = boost::none;
                    row.AverageSpeed = boost::none;
                    row.Slot21 = boost::none;
                    EventInfo info;
                    initSearch(info, false);
                    info.bibNumber = quint32(bibNumber);
                    info.run = quint32(run);
                    info.logicalChannel = Vek3Enum::QSTOP;
                    info.aux = 1;
                    info.excludedFlags = NOT_VALID;
                    const EventPtr firstStop = findNext(info, true);
                    if (firstStop)
                        row.Gap = ticksDifference(passage, firstStop);
                }
            }
            const boost::optional<qint64> countdown = program ? program->countdownBase() : boost::none;
            // Changes the run time alone; TotalTime keeps the value that was counted up.
            if (countdown && row.RunTime)
                row.RunTime = applyCountdown(*row.RunTime, *countdown);
        }
        return start;
    } catch (const std::exception &caught) {
        // What was written into the row before the exception stays there, so a null return can
        // come with a partly filled row.
        Exceptions::inlineExceptionHandler(caught.what(), "Wenlo::Vek3::UI::EventsListModelEx::calcEventTimes",
                                           __FILE__, __LINE__);
        return EventPtr();
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
