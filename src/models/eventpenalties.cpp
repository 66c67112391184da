// The penalties of a passage and of a run: entered penalties, deviations
// from the reference time of a channel, and judges' points.

#include "models/eventslistmodelex.h"

#include "app/utils.h"
#include "models/eventflagbits.h"
#include "models/modelprogram.h"
#include "models/pointslistmodelex.h"
#include "race/runningrace.h"

#include <cmath>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;

namespace {

// The lap walk of a run's penalty.
constexpr qint64 RUN_LAP_EXCLUDED = SKIPPED_LAP_FLAG | SKIPPED_FLAG | NA_FLAG | ANN_FLAG; // 4227360

// For the three listed precisions the enumerator's own number is the divisor; any other value
// falls back to 50, so an unknown setting still gives a usable unit.
qint64 referenceUnit(Vek3Enum::PointPrecision precision)
{
    switch (precision) {
    case Vek3Enum::POINT_PRECISION_CEN:
    case Vek3Enum::POINT_PRECISION_DEC:
    case Vek3Enum::POINT_PRECISION_UNIT:
        return qint64(precision);
    default:
        return 50;
    }
}

// An empty map switches off the whole reference part of a penalty, whatever reference type the
// race has set.
bool hasReferenceTimes(const RunningRace &race)
{
    return race.referenceData.read([](const QMap<int, RunningRace::ReferenceData> &map) { return !map.isEmpty(); });
}

} // namespace

// An unset penalty stays unset, and without a race the value comes back unrounded.
// getPenaltyByReferenceTime and calcRunPenalty dereference the result without a test, so a set
// penalty must keep giving a set result.
boost::optional<double> EventsListModelEx::roundPenalty(const boost::optional<double> &penalty) const
{
    if (!penalty || !m_race)
        return penalty;
    return Utils::roundPenalty(*penalty, int(m_race->pointPrecision()));
}

// Points are looked up by bib and run alone: the channel is ignored and QNO_LOGICAL_CHANNEL is
// passed in both channel places. Without a race or a point model the answer is 0.
double EventsListModelEx::pointsOf(int bibNumber, int run, int logicalChannel) const
{
    Q_UNUSED(logicalChannel)
    const PointsListModelEx *points = m_race ? m_race->pointModel : nullptr;
    return points ? points->getPoints(bibNumber, run, Vek3Enum::QNO_LOGICAL_CHANNEL, Vek3Enum::QNO_LOGICAL_CHANNEL)
                  : 0.0;
}

// The deviation from the channel's reference is divided by the unit and then rounded. With unit
// 50, reference 10000 and time 9850 the deviation is -150, which makes -3 before rounding, or 3
// when absolute is asked. With a maximum of 2 and capped set, the result is -2 or 2.
double EventsListModelEx::getPenaltyByReferenceTime(int logicalChannel, qint64 time, bool absolute, bool capped)
{
    const double unit = double(referenceUnit(m_race ? m_race->precisionReferenceTime() : Vek3Enum::PointPrecision(0)));
    const qint64 deviation = time - getReferenceTime(logicalChannel);
    const double size = *roundPenalty(std::fabs(double(deviation)) / unit);
    const double signedValue = *roundPenalty(double(deviation) / unit);
    const qint64 cap = m_race ? m_race->maxReferenceTime() : 0;
    // The cap is in penalty units, not ticks, so it is compared with the rounded size. A maximum
    // of 0 means no limit. A capped early passage keeps its minus sign unless the absolute value
    // was asked for.
    if (capped && cap != 0 && double(cap) < size)
        return (!absolute && signedValue < 0) ? -double(cap) : double(cap);
    return absolute ? size : signedValue;
}

// The lap is matched by its logical channel within the passage's own bib and run. The passage is
// dereferenced at once, so it must not be null.
EventsListModelEx::EventPtr EventsListModelEx::findLapBefore(const EventPtr &passage, int lap, qint64 excludedFlags)
{
    EventInfo info;
    initSearch(info, false);
    info.bibNumber = quint32(passage->getBibNumber());
    info.run = quint32(passage->getRun());
    info.logicalChannel = quint32(lap);
    info.excludedFlags = excludedFlags;
    return findNext(info, true);
}

// Walks backwards from the finish to the start and returns the first lap met, which is the last
// one driven. Without a start or a finish there is no stretch to search and the result is null.
EventsListModelEx::EventPtr EventsListModelEx::findLastLapBetween(const EventPtr &start, const EventPtr &finish,
                                                                  qint64 excludedFlags) const
{
    if (!start || !finish)
        return EventPtr();
    EventInfo info;
    initSearch(info, true);
    // The walk begins one place before the finish, so the finish is not taken for its own previous
    // lap. If nothing lies before it, the loop is not entered.
    info.current = move(finish, -1);
    info.stop = start;
    info.bibNumber = quint32(finish->getBibNumber());
    info.run = quint32(finish->getRun());
    info.requiredFlags = LAP_BIT_FLAG;
    info.excludedFlags = excludedFlags;
    for (EventPtr found = info.current ? findNext(info, false) : EventPtr(); found;) {
        // An event may carry the lap bit on a channel outside 1 to QMAX_LAP_NUMBER; such a match
        // is passed over and the walk goes on.
        const qint64 channel = found->getLogicalChannel();
        if (channel >= 1 && channel <= Vek3Enum::QMAX_LAP_NUMBER)
            return found;
        info.current = move(found, -1);
        if (!info.current || found == start)
            break;
        found = findNext(info, false);
    }
    return EventPtr();
}

// Adds up to three parts: the deviation from the reference time, the entered penalty and, in point
// mode, the judges' points. A null event or one flagged NP or NA costs 0, even if it has an
// entered penalty.
double EventsListModelEx::calcEventPenalty(const EventPtr &event, const EventPtr &start, bool absolute, bool capped)
{
    if (!event || (event->getFlag() & (NP_FLAG | NA_FLAG)))
        return 0.0;
    double penalty = 0.0;
    const int channel = int(event->getLogicalChannel());
    if (m_race && hasReferenceTimes(*m_race)) {
        const bool hasReference = existReferenceTime(channel);
        const Vek3Enum::ReferenceTimeType type = m_race->referenceTimeType();
        // Athlete reference times take this route whatever the reference type is, and need no
        // entry for the channel. Without a start the time counts as 0, so the deviation is the
        // whole reference, negative.
        if ((type == Vek3Enum::TEMPO_DI_RIFERIMENTO_SPLIT && hasReference) || m_race->isUseAthleteReferenceTime()) {
            penalty += getPenaltyByReferenceTime(channel, start ? ticksDifference(event, start) : 0, absolute, capped);
        } else if (type == Vek3Enum::TEMPO_DI_RIFERIMENTO_LAP && hasReference) {
            const qint64 excluded = ModelProgram::of(m_race).keepsMarkedEvents() ? NOT_VALID : NOT_VALID_OR_ABSENT;
            // The lap before a stop is the last one found between start and stop; the lap before
            // channel 3 is the one on channel 2. Other channels have no previous lap.
            EventPtr previous;
            if (channel == Vek3Enum::QSTOP)
                previous = findLastLapBetween(start, event, excluded);
            else if (channel >= 1 && channel <= Vek3Enum::QMAX_LAP_NUMBER)
                previous = findLapBefore(event, channel - 1, excluded);
            // A stop with no lap before it is timed from the start, as if the run were a single
            // lap. Any other passage lacking its previous lap or its start is rated with time 0.
            qint64 lapTime = 0;
            if (previous && start)
                lapTime = getLapTime(event, previous, start);
            else if (channel == Vek3Enum::QSTOP && start)
                lapTime = ticksDifference(event, start);
            penalty += getPenaltyByReferenceTime(channel, lapTime, absolute, capped);
        } else if (type == Vek3Enum::TEMPO_DI_RIFERIMENTO_ORA && hasReference) {
            // Here the event's own ticks are compared with the reference, so no start is needed.
            // The event must have ticks, as value() throws on an unset optional.
            penalty += getPenaltyByReferenceTime(channel, event->getTicks().value(), absolute, capped);
        }
    }
    penalty += roundPenalty(event->getPenalty()).value_or(0.0);
    if (m_race && m_race->penaltyMode() == Vek3Enum::PENALTY_MODE_POINT)
        penalty += pointsOf(int(event->getBibNumber()), int(event->getRun()), channel);
    return penalty;
}

// The total is the finish's penalty, the start's entered penalty and points, and the share of each
// lap on a channel below the finish's. The result tells whether the walk met a lap, not whether a
// penalty was found. Any output pointer may be null.
bool EventsListModelEx::calcRunPenalty(const EventPtr &finish, const EventPtr &start,
                                       boost::optional<double> *eventPenalty, boost::optional<double> *totalPenalty,
                                       boost::optional<double> *averagePenalty)
{
    // Outputs are cleared before the first return, so a caller who gets false for a missing finish
    // or race does not read values from an earlier call.
    for (boost::optional<double> *out : {eventPenalty, totalPenalty, averagePenalty})
        if (out)
            *out = boost::none;
    if (!finish || !m_race)
        return false;
    double total = calcEventPenalty(finish, start, true, true);
    // In a vintage car race the finish's own penalty is given with its sign, early being negative,
    // while the total always adds its absolute size.
    if (eventPenalty)
        *eventPenalty = m_race->isVintageCarsRace() ? calcEventPenalty(finish, start, false, true) : total;
    const bool pointMode = m_race->penaltyMode() == Vek3Enum::PENALTY_MODE_POINT;
    // When the same event is passed as start and finish, its penalty is already in the total and
    // must not be added twice.
    if (start && start != finish) {
        total += roundPenalty(start->getPenalty()).value_or(0.0);
        if (pointMode)
            total += pointsOf(int(start->getBibNumber()), int(start->getRun()), int(start->getLogicalChannel()));
    }
    bool walked = false;
    // Finish and start together count as one. With 4 for them and two laps of 2 and 3, the total
    // is 9, the counter 3 and the average 3. Starting at 1 also keeps the division below from
    // dividing by zero.
    int counter = 1;
    if (finish->getBibNumber() != 0 && finish->getRun() != 0) {
        const bool references = hasReferenceTimes(*m_race);
        const Vek3Enum::ReferenceTimeType type = m_race->referenceTimeType();
        const int finishChannel = int(finish->getLogicalChannel());
        EventInfo info;
        initSearch(info, false);
        info.bibNumber = quint32(finish->getBibNumber());
        info.run = quint32(finish->getRun());
        info.requiredFlags = LAP_BIT_FLAG;
        info.excludedFlags = RUN_LAP_EXCLUDED;
        for (EventPtr lap = findNext(info, false); lap;) {
            walked = true;
            const int channel = int(lap->getLogicalChannel());
            // If the finish is itself a passage on lap 3, laps 1 and 2 count here; lap 3 was
            // already rated above.
            if (channel < finishChannel) {
                // However many parts a lap adds, it raises the counter once; a lap that adds
                // nothing does not dilute the average.
                bool added = false;
                if (references) {
                    const bool hasReference = existReferenceTime(channel);
                    if ((type == Vek3Enum::TEMPO_DI_RIFERIMENTO_SPLIT && hasReference)
                        || m_race->isUseAthleteReferenceTime()) {
                        total += getPenaltyByReferenceTime(channel, start ? ticksDifference(lap, start) : 0, true, true);
                        added = true;
                    } else if (type == Vek3Enum::TEMPO_DI_RIFERIMENTO_LAP && hasReference) {
                        const EventPtr previous = findLapBefore(lap, channel - 1, NOT_VALID_OR_ABSENT);
                        // Unlike in calcEventPenalty, a lap without its previous lap or without a
                        // start is left out instead of being rated with time 0.
                        if (previous && start) {
                            total += getPenaltyByReferenceTime(channel, getLapTime(lap, previous, start), true, true);
                            added = true;
                        }
                    } else if (type == Vek3Enum::TEMPO_DI_RIFERIMENTO_ORA && existReferenceTime(finishChannel)) {
                        total += getPenaltyByReferenceTime(finishChannel, lap->getTicks().value(), true, true);
                        added = true;
                    }
                }
                if (lap->getPenalty()) {
                    total += *roundPenalty(lap->getPenalty());
                    added = true;
                }
                if (pointMode) {
                    total += pointsOf(int(lap->getBibNumber()), int(lap->getRun()), channel);
                    added = true;
                }
                if (added)
                    ++counter;
            }
            // Moves past the lap just rated before searching again; without this step the walk
            // would not advance.
            info.current = move(lap, 1);
            if (!info.current)
                break;
            lap = findNext(info, false);
        }
    }
    if (totalPenalty)
        *totalPenalty = total;
    if (averagePenalty)
        *averagePenalty = total / counter;
    return walked;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
