// The swimming refresh worker of the results model: the time list of the
// lanes, the time sequence of the current run's events, their ranks, and the
// single rows that addResults appends.

#include "models/resultslistmodel.h"

#include "app/blockingcall.h"
#include "entities/wenloexception.h"
#include "models/eventflagbits.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/requestloop.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "race/swimmingtrial.h"

#include <QDebug>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Highest run that buildTimeList looks at, both when it searches for runs under way and when it
// lists them.
constexpr int MAX_RUN = 999;

// Decides which events buildTimeSequence excludes from its search.
bool isManualConfiguration(int configuration)
{
    return configuration == SWEnum::CONFIGURAZIONE_MANUALE || configuration == SWEnum::CONFIGURAZIONE_CANOTTAGGIO
        || configuration == SWEnum::CONFIGURAZIONE_CANOTTAGGIO_SENZA_NUMERI
        || configuration == SWEnum::CONFIGURAZIONE_CLIMBING;
}

bool isAuxLap(qint64 logicalChannel)
{
    // The stop channel is exempt by name, so dropping the auxiliary channels never drops a finish.
    return logicalChannel > Vek3Enum::QMAX_LAP_NUMBER && logicalChannel != Vek3Enum::QSTOP;
}

// Whether a sequence event is passed over: without lane (unless rowing
// without numbers), or a channel above the laps that dropAux leaves out.
bool skipsSequenceEvent(const Entities::Event &event, int configuration, bool dropAux)
{
    // Tested first, so in this configuration neither a missing lane nor dropAux leaves an event
    // out.
    if (configuration == SWEnum::CONFIGURAZIONE_CANOTTAGGIO_SENZA_NUMERI)
        return false;
    if (!event.getAux() || *event.getAux() == 0)
        return true;
    return dropAux && isAuxLap(event.getLogicalChannel());
}

// The new row goes before row when this holds; the list runs by laps
// downwards, then by unrounded time upwards, then by lane. Rows without time
// follow those with one whatever their lane, since the first of them ends
// the ranks.
bool placesBefore(const Result &added, const Result &row)
{
    if (row.LapNumber != added.LapNumber)
        return row.LapNumber < added.LapNumber;
    // Without laps there is no time to compare, so the lane alone decides.
    if (added.LapNumber == 0)
        return row.Lane > added.Lane;
    if (!row.RankingRunTime || !added.RankingRunTime) {
        // Exactly one of the two has a time here; the new row goes ahead when the listed one is
        // the row without.
        if (row.RankingRunTime.has_value() != added.RankingRunTime.has_value())
            return !row.RankingRunTime;
        return row.Lane > added.Lane;
    }
    if (*added.RankingRunTime != *row.RankingRunTime)
        return *added.RankingRunTime < *row.RankingRunTime;
    return row.Lane > added.Lane;
}

// Ranks the list in its given order, so only neighbours can tie. Rounded times 100, 100, 120 on
// the same lap give 1, 1, 3 for COMPETITION, 1, 1, 2 for DENSE and 1, 2, 3 for any other type.
// Times that differ only before rounding count as equal.
void setRanks(QVector<Result> &list, Vek3Enum::RankType rankType)
{
    if (list.isEmpty())
        return;
    qint64 previousTime = -1;
    quint32 previousLap = list.first().LapNumber;
    qint64 rank = 0;
    for (int i = 0; i < list.size(); ++i) {
        Result &row = list[i];
        // Ends the ranking altogether: this row and those after it keep the rank they came with.
        if (!row.RunTime)
            return;
        if (*row.RunTime == previousTime && row.LapNumber == previousLap) {
            if (rankType != Vek3Enum::COMPETITION && rankType != Vek3Enum::DENSE)
                ++rank;
        } else {
            previousTime = *row.RunTime;
            previousLap = row.LapNumber;
            // COMPETITION takes the position in the whole list, so the count does not restart when
            // the lap number changes.
            rank = rankType == Vek3Enum::COMPETITION ? i + 1 : rank + 1;
        }
        row.Rank = rank;
    }
}

} // namespace

void ResultsListModel::startSwimmingDataThread()
{
    // Once the worker exists, refresh() asks it for a pass instead of resetting the model. The
    // function given to it holds a bare this, so the loop has to end before the model goes.
    m_worker = std::make_unique<RequestLoop>(QStringLiteral("SwimmingDataThread"));
    m_worker->start([this] { runPass(); });
}

void ResultsListModel::refresh()
{
    // The heats' lists are built by the data thread; any other race's rows
    // come from its events. No program lock here: a caller may hold the
    // heats' worker, which a pass waits for.
    if (m_worker)
        m_worker->request();
    else
        resetModel(true);
}

void ResultsListModel::closeThread()
{
    if (m_worker)
        m_worker->closeThread();
}

// The list builders poll this between lanes and events, so closing need not wait for a whole list.
// Without a worker it is always false.
bool ResultsListModel::isCancelled() const
{
    return m_worker && m_worker->isStopping();
}

void ResultsListModel::runPass()
{
    const ProgramHold program = m_race ? m_race->program() : nullptr;
    if (program && program->hasHeatResults()) {
        try {
            QVector<Result> list;
            // Read once so that the comparisons below agree. A mode that is neither the time list
            // nor a sequence leaves the list empty, and that empty list is still published.
            const int mode = m_resultMode;
            if (mode == MODE_SWIMMING_TIME_LIST)
                list = buildTimeList();
            else if (mode == MODE_SWIMMING_TIME_SEQUENCE || mode == MODE_SWIMMING_TIME_SEQUENCE_WITH_AUX)
                list = buildTimeSequence();
            // A build that was cancelled may have stopped halfway, so its list is dropped. Ranks
            // are set before copy() hands the rows on.
            if (!isCancelled()) {
                setRanks(list, m_race->rankType());
                copy(list);
            }
        } catch (const std::exception &e) {
            Exceptions::inlineExceptionHandler(e.what(), "ResultsListModel::refresh", __FILE__, __LINE__);
        }
    }
    // Set after a failed build or one without heat results too, so that nobody waits for a list
    // that will not come. Only the signal is held back while the worker is stopping.
    m_isResultsCompleted = true;
    if (!isCancelled())
        emit isResultsCompletedChanged();
}

QVector<Result> ResultsListModel::buildTimeList() const
{
    const ProgramHold program = m_race->program();
    QVector<Result> list;
    if (!program)
        return list;
    // A run without a trial is read as a default-constructed one, which spares the loops a
    // separate case.
    const auto trialOf = [&program](int run) { return program->heatTrial(run).value_or(SwimmingTrial()); };
    const int cur = int(m_race->currentRun());
    // One past the last run to list. While rowing is timed, following runs that have started and
    // not all finished are added: with run 5 current and 6 and 7 under way, last ends at 8 and
    // runs 5 to 7 are listed.
    int last = cur + 1;
    while (!isCancelled() && program->timesRowing() && last <= MAX_RUN) {
        const int status = trialOf(last).raceFlags;
        if (!(status & SWEnum::FLAG_RACE_STARTED) || (status & SWEnum::FLAG_RACE_FINISH_ALL))
            break;
        ++last;
    }
    uint maxLap = 0;
    const bool missingList = program->listsMissingLanes();
    for (int t = cur; t < last && t <= MAX_RUN && !isCancelled(); ++t) {
        const SwimmingTrial trial = trialOf(t);
        const EntityPtr<Event> &start = trial.startEvent;
        // The highest lap has to be known before any row is built, since the second loop measures
        // each lane against it; hence two passes over the lanes.
        for (int lane = 1; lane <= SWEnum::QMAX_CORSIE && !isCancelled(); ++lane) {
            const int side = program->heatLaneSide(t, lane);
            const SwimmingLane &entry = trial.lanes.at(std::size_t(lane));
            if (entry.isActive(side))
                maxLap = std::max(maxLap, entry.touchpadLap.at(std::size_t(side)));
        }
        for (int j = 1; j <= SWEnum::QMAX_CORSIE && !isCancelled(); ++j) {
            const int side = program->heatLaneSide(t, j);
            const SwimmingLane &entry = trial.lanes.at(std::size_t(j));
            const uint laps = entry.touchpadLap.at(std::size_t(side));
            const EntityPtr<Event> &te = entry.lastTouchpadEvent.at(std::size_t(side));
            const EntityPtr<Event> &be = entry.lastManualEvent.at(std::size_t(side));
            qint64 flag = te ? (te->getFlag() & Vek3Enum::QSWIMMING_AUTO) : 0;
            if (!entry.isActive(side))
                continue;
            boost::optional<qint64> time;
            boost::optional<qint64> backup;
            // Without a lap, a touch or a valid start the lane gets no time, yet it can still have
            // a row.
            if (laps != 0 && te && start && !(start->getFlag() & Vek3Enum::QANN)) {
                time = te->getTicks().value() - start->getTicks().value();
                // The backup counts only when it belongs to the same lap as the touch: with the
                // touchpad on lap 4 and the manual event on lap 3, the two would time different
                // distances.
                if (be && entry.manualLap.at(std::size_t(side)) == laps) {
                    backup = be->getTicks().value() - start->getTicks().value();
                    DateTime::roundOptionalTimeToPrecision(backup);
                    if (be->getFlag() & Vek3Enum::QSWIMMING_AUTO)
                        flag |= Vek3Enum::QSWIMMING_MANUAL | Vek3Enum::QSWIMMING_AUTO;
                }
            }
            // Unless missing lanes are listed, only lanes on the highest lap get a row: with laps
            // 4, 4 and 3, the third waits until it reaches lap 4.
            if (!missingList && laps != maxLap)
                continue;
            Result row;
            row.BibNumber = int(entry.bibNumber);
            row.Run = t;
            // The unrounded time is kept for the order in placesBefore; the rounded one is what
            // setRanks compares for ties.
            row.RankingRunTime = time;
            row.RunTime = time;
            DateTime::roundOptionalTimeToPrecision(row.RunTime);
            row.AuxTime = backup;
            // The difference is taken between two rounded times, so it agrees with the values in
            // the row. An automatic touch or backup has set the bit tested here and gets no
            // difference.
            if (backup && row.RunTime && te && !(flag & Vek3Enum::QSWIMMING_AUTO))
                row.AuxTime2 = *backup - *row.RunTime;
            row.event = te;
            row.idEvent = te ? te->getidEvent() : QVariant();
            row.Lane = j;
            row.LapNumber = int(laps);
            row.LogicalChannel = laps == uint(trial.totalLaps) ? int(Vek3Enum::QSTOP) : int(laps);
            row.Flag = flag;
            // Insertion from the end keeps the list sorted as it grows. On the same lap, a new 110
            // after 100 and 120 moves up one place and stops behind 100.
            int at = list.size();
            while (at > 0 && placesBefore(row, list.at(at - 1)))
                --at;
            list.insert(at, row);
        }
    }
    return list;
}

// Both events must have ticks, as value() throws on an empty one. addResults checks this
// beforehand; buildTimeSequence leaves the exception to runPass.
Result ResultsListModel::sequenceRow(const EntityPtr<Event> &event, const EntityPtr<Event> &start,
                                     const SwimmingTrial &trial, int lane) const
{
    Result row;
    const qint64 diff = event->getTicks().value() - start->getTicks().value();
    row.Index = int(event->getRowIndex());
    // A lane past the run record's entries has no athlete.
    row.BibNumber = lane >= 0 && lane < SwimmingTrial::LANE_ENTRIES ? int(trial.lanes.at(std::size_t(lane)).bibNumber) : 0;
    row.LogicalChannel = int(event->getLogicalChannel());
    row.Run = int(event->getRun());
    row.RankingRunTime = diff;
    qint64 rounded = diff;
    DateTime::roundTimeToPrecision(rounded);
    row.RunTime = rounded;
    row.idEvent = event->getidEvent();
    row.event = event;
    row.Lane = lane;
    // The stop channel is not a lap number, so a finish is given the trial's total laps.
    row.LapNumber = row.LogicalChannel == Vek3Enum::QSTOP ? int(trial.totalLaps) : row.LogicalChannel;
    row.Flag = EventsListModelEx::flagsToResultCode(quint32(event->getFlag()));
    return row;
}

QVector<Result> ResultsListModel::buildTimeSequence() const
{
    const ProgramHold program = m_race->program();
    EventsListModelEx *events = m_race->eventsModel;
    QVector<Result> list;
    if (!program)
        return list;
    const SwimmingTrial trial = program->currentHeatTrial();
    const EntityPtr<Event> &start = trial.startEvent;
    // Every time is measured from the start, so without one, or with an annulled one, the sequence
    // is empty.
    if (!events || !start || (start->getFlag() & Vek3Enum::QANN))
        return list;
    const int configuration = program->heatConfiguration();
    EventInfo info;
    events->initSearch(info, false);
    info.run = m_race->currentRun();
    info.excludedFlags = isManualConfiguration(configuration) ? qint64(Vek3Enum::QSWIMMING_MANUAL)
                                                              : EventBits::START_BIT_FLAG;
    const bool dropAux = m_resultMode == MODE_SWIMMING_TIME_SEQUENCE;
    while (!isCancelled()) {
        const EntityPtr<Event> event = events->findNext(info, false);
        if (!event)
            break;
        // Moved on before the skip test, so that the continue below does not leave the search on
        // the same event.
        info.current = events->move(event, 1);
        if (skipsSequenceEvent(*event, configuration, dropAux))
            continue;
        const int lane = event->getAux() ? int(qint32(*event->getAux())) : 0;
        const qint64 diff = event->getTicks().value() - start->getTicks().value();
        // Events at or before the start are left out, except those on the balance channel.
        if (diff > 0 || event->getLogicalChannel() == Vek3Enum::QSWIMMING_BALANCE)
            list.append(sequenceRow(event, start, trial, lane));
        if (!info.current)
            break;
    }
    return list;
}

void ResultsListModel::addResults(const EntityPtr<Event> &event)
{
    const int mode = m_resultMode;
    const ProgramHold program = m_race ? m_race->program() : nullptr;
    if (!event || !program || !program->runsHeatsOfLanes()
        || (mode != MODE_SWIMMING_TIME_SEQUENCE && mode != MODE_SWIMMING_TIME_SEQUENCE_WITH_AUX)
        || event->getRun() != qint64(m_race->currentRun()))
        return;
    const SwimmingTrial trial = program->currentHeatTrial();
    const EntityPtr<Event> start = trial.startEvent;
    if (!start)
        return;
    if (skipsSequenceEvent(*event, program->heatConfiguration(), mode == MODE_SWIMMING_TIME_SEQUENCE_WITH_AUX))
        return;
    // Checked here because sequenceRow would throw, and unlike a pass this method has no handler
    // around it.
    if (!event->getTicks() || !start->getTicks()) {
        qWarning().noquote() << "ResultsListModel::addResults: an event without time is left out:"
                             << event->getidEvent().toString();
        return;
    }
    const int lane = event->getAux() ? int(qint32(*event->getAux())) : 0;
    const Result row = sequenceRow(event, start, trial, lane);
    // The row is captured by value, so it does not depend on this call's locals when add() runs on
    // the model's thread.
    runOnThreadOf(this, [this, row] { add(row); });
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
