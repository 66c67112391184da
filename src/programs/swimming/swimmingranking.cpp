// SwimmingThread: the lane ranking of a trial written back into the table
// with its finish flags and the "IsRaceFinishAll" mark, and the heat ranking
// of one lap over every started trial of the same event.

#include "programs/swimming/swimmingthread.h"

#include "boards/runningdisplayboard.h"
#include "entities/wenloexception.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/resultslistmodel.h"
#include "models/rundefinitionslistmodelex.h"
#include "models/rundefinitionsettings.h"
#include "programs/swimming/prgswimming.h"
#include "programs/swimming/swimminglaneranking.h"
#include "programs/swimming/swimminglogging.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QUuid>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Passed to the rankings model in place of a lap number once the trial is finished.
constexpr uint FINISHED_LAP = 65535;
constexpr qint64 STOP_CHANNEL = 65535;

} // namespace

// Both the live ranking and the copy for the printout take their settings from here, so they rank
// by the same rules. Without a program or running race it falls back to non-static mode, ordinal
// ranks and the maximum number of lanes.
SwimmingLaneRanking::Settings SwimmingThread::rankingSettings(const SwimmingTrial &t) const
{
    SwimmingLaneRanking::Settings settings;
    settings.staticMode = program && program->isStaticRankingOnDisplayboard();
    settings.rankType = runningRace ? runningRace->rankType() : Vek3Enum::ORDINAL;
    settings.twoSides = isTwoSides();
    settings.totalLanes = program ? uint(program->totalLanes) : uint(SWEnum::QMAX_CORSIE);
    settings.sexName = program ? program->getSexString(int(t.sex)) : QString();
    // The function captures this object, so the settings must not outlive it.
    settings.round = [this](qint64 net) { return roundedDifference(net, 0); };
    return settings;
}

// Ranks a snapshot of the trial, writes the result into the live table, then updates the leader,
// the stored finish mark and the model. An invalid run returns an empty list and leaves the model
// untouched.
Entities::EntityList<Entities::Ranking> SwimmingThread::calcRanking(uint run, RankingsListModelEx *model, bool silent)
{
    if (!isValidRun(int(run)))
        return {};
    // Ranking another trial, or ranking silently, still updates the table and a given model, but
    // does not touch the displayboard, the status display or the results list.
    const bool shown = int(run) == currentRun() && !silent;
    if (shown && displayboard)
        displayboard->resetStateBlock();

    SwimmingLaneRanking::Result result;
    uint lapArgument = 0;
    try {
        const SwimmingTrial before = trial(int(run));
        SwimmingLaneRanking::Settings settings = rankingSettings(before);
        if (model)
            settings.idRankingSet = model->idRankingSet();
        result = SwimmingLaneRanking::rank(int(run), before, settings);

        const bool rowing = isRowing();
        // Filled inside the update and read after it, so that the stored mark is written outside
        // the table update.
        bool wasAll = false;
        bool isAll = false;
        updateTrial(int(run), [&](SwimmingTrial &t) {
            wasAll = t.raceFlags & SWEnum::FLAG_RACE_FINISH_ALL;
            applyRanking(t, result, rowing);
            isAll = t.raceFlags & SWEnum::FLAG_RACE_FINISH_ALL;
        });
        // An unfinished trial passes its leading lap, a finished one the fixed finish value.
        lapArgument = result.finished ? FINISHED_LAP : result.leading;

        // Only the current heat has a leader on show; ranking another trial
        // leaves it alone.
        if (int(run) == currentRun()) {
            // Stays null while the trial is unfinished, and setting it then removes a leader left
            // from before.
            EventPtr leader;
            if (result.finished && configurationCode() != SWEnum::CONFIGURAZIONE_CANOTTAGGIO_SENZA_NUMERI) {
                const int lane = int(result.firstLane);
                const SwimmingLane entry = laneOf(int(run), lane);
                // The leader is the last touch of the first lane, on the side that lane is at.
                leader = entry.lastTouchpadEvent.at(std::size_t(getLaneSide(int(run), lane)));
            }
            setLeaderEvent(leader);
        }
        // Covers both directions: a finish just reached sets the mark and a finish just lost
        // clears it. A trial unfinished before and after needs no look at the run definition.
        if (wasAll || isAll)
            markFinishAll(run, isAll);
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::SwimmingThread::calcRanking", __FILE__,
                                           __LINE__);
        // After a failure the model and the caller get empty rows and lap 0, not a half-built
        // ranking.
        result = SwimmingLaneRanking::Result();
        lapArgument = 0;
    }

    if (shown)
        emit uiStatusRefresh();
    if (model)
        model->copySwimmingRank(result.rows, lapArgument, result.firstLane);
    if (shown && resultsModel && (!program || program->rightMenuMode != SWEnum::TIME_SEQUENCE))
        resultsModel->refresh();
    return result.rows;
}

// Writes a ranking into any trial, the live one in calcRanking or the private one in rankedCopy,
// so both end with the same flags.
void SwimmingThread::applyRanking(SwimmingTrial &t, const SwimmingLaneRanking::Result &result, bool rowing)
{
    int &flags = t.raceFlags;
    // A printed rowing trial keeps its finish.
    const bool kept = rowing && (flags & SWEnum::FLAG_RACE_PRINTED);
    // Finished with every lane done sets both flags. Finished with lanes still open sets the first
    // and clears the second. Unfinished clears both. A kept trial is spared the clearing, but
    // flags can still be added to it.
    if (result.finished) {
        flags |= SWEnum::FLAG_RACE_FINISH_ONE;
        if (result.everyLaneDone)
            flags |= SWEnum::FLAG_RACE_FINISH_ALL;
        else if (!kept)
            flags &= ~SWEnum::FLAG_RACE_FINISH_ALL;
    } else if (!kept) {
        flags &= ~(SWEnum::FLAG_RACE_FINISH_ONE | SWEnum::FLAG_RACE_FINISH_ALL);
    }
    // Lap, ranks and places are replaced even for a kept trial; only its finish flags are held.
    t.lapNumber = int(result.leading);
    // Lanes count from 1, and index 0 is left as it is.
    for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane) {
        SwimmingLane &entry = t.lanes.at(std::size_t(lane));
        entry.rank = result.rank.at(std::size_t(lane));
        entry.place = result.place.at(std::size_t(lane));
    }
}

// Ranks without writing to the live trial, so the printout job can use the result while touches
// keep arriving.
SwimmingThread::RankedTrial SwimmingThread::rankedCopy(int run) const
{
    RankedTrial ranked;
    ranked.trial = trial(run);
    const SwimmingLaneRanking::Result result = SwimmingLaneRanking::rank(run, ranked.trial, rankingSettings(ranked.trial));
    applyRanking(ranked.trial, result, isRowing());
    ranked.rows = result.rows;
    return ranked;
}

// The current trial refreshes the rankings model and the displays. Another trial is ranked
// silently and without a model, so its rows do not replace those on show.
void SwimmingThread::rankTrial(int run)
{
    if (run == currentRun())
        calcRanking(uint(run), rankingsModel, false);
    else
        calcRanking(uint(run), nullptr, true);
}

// The run definition's mark follows the trial's flag, both ways: a mark
// left true after its finish was removed would bring the finish back on the
// next reload.
void SwimmingThread::markFinishAll(uint run, bool finished)
{
    if (!runDefinitionsModel || !program)
        return;
    // A mark that already agrees is not written again. A definition without the mark counts as
    // holding the default.
    if (runDefinitionsModel->getIsRaceFinishAll(int(run), RunDefinitionSettings::IS_RACE_FINISH_ALL_DEFAULT)
        == finished)
        return;
    writeRunExtra(run, RunDefinitionSettings::IS_RACE_FINISH_ALL, QJsonValue(finished));
}

void SwimmingThread::writeRunExtra(uint run, const QString &key, const QJsonValue &value)
{
    if (!runDefinitionsModel || !program)
        return;
    program->checkRunDefinition(run);
    // Read only after checkRunDefinition, so that the definition present after that call is the
    // one changed. If there is still none, nothing is stored.
    Entities::EntityPtr<Entities::RunDefinition> definition = trial(int(run)).runDefinition;
    if (!definition)
        return;
    runDefinitionsModel->setExtraValue(key, definition, value);
    runDefinitionsModel->addOrUpdate(definition);
}

void SwimmingThread::calcHeatRanking(uint run, uint lap, const QSharedPointer<RankingsListModelEx> &model)
{
    if (!model || !isValidRun(int(run)))
        return;
    model->copyRank(lapRankingRows(run, lap, false, model->idRankingSet()));
}

// Collects one row for each lane that has an event at the given lap, from the given run alone or
// from all trials like it. Rows are sorted by unrounded net time and get their positions at the
// end.
Entities::EntityList<Entities::Ranking> SwimmingThread::lapRankingRows(uint run, uint lap, bool onlyRun,
                                                                       const QVariant &idRankingSet) const
{
    if (!isValidRun(int(run)))
        return {};
    const SwimmingTrial reference = trial(int(run));
    // The last lap is stored under the stop channel: in a trial of 8 laps, lap 8 searches channel
    // 65535 and lap 7 searches channel 7.
    const qint64 channel = int(lap) == reference.totalLaps ? STOP_CHANNEL : qint64(lap);
    const bool twoSides = isTwoSides();
    const Vek3Enum::RankType rankType = runningRace ? runningRace->rankType() : Vek3Enum::ORDINAL;
    Entities::EntityList<Entities::Ranking> rows;
    // Raw net times, index for index with rows.
    QVector<qint64> nets;

    for (int number = 1; number < TRIALS; ++number) {
        if (onlyRun && number != int(run))
            continue;
        const SwimmingTrial t = trial(number);
        // Trials are compared only when length, event, sex and style all agree. The given run
        // passes the same test, so it adds no rows before it has started.
        if (!(t.raceFlags & SWEnum::FLAG_RACE_STARTED) || t.length != reference.length || t.event != reference.event
            || t.sex != reference.sex || t.style != reference.style)
            continue;
        // A trial that fails is left out alone; the rows of the others stay.
        Entities::EntityList<Entities::Ranking> own;
        // Rows wait here until the whole trial has gone through, so an exception halfway leaves
        // nothing of it in the result.
        QVector<qint64> ownNets;
        try {
            const int side = SwimmingLaneRanking::lapSide(t.totalLaps, lap, twoSides);
            for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane) {
                const SwimmingLane &entry = t.lanes.at(std::size_t(lane));
                // A lane needs a recorded lap and a last event on this side before the events are
                // searched.
                if (!SwimmingLaneRanking::isRankable(entry.laneFlags.at(std::size_t(side)))
                    || entry.touchpadLap.at(std::size_t(side)) == 0 || !t.startEvent
                    || !entry.lastTouchpadEvent.at(std::size_t(side)))
                    continue;
                // Searched by bib, run and channel, because the lane keeps only its latest event
                // and the wanted lap may be an earlier one.
                const EventPtr found = eventsModel ? eventsModel->findEvent(QVariant(), int(entry.bibNumber), number,
                                                                              int(channel), EventPtr())
                                                   : EventPtr();
                if (!found)
                    continue;
                if (!found->getTicks() || !t.startEvent->getTicks())
                    throw Exceptions::WenloException(QStringLiteral("A swimming touch or start without a time"));
                const qint64 net = *found->getTicks() - *t.startEvent->getTicks();
                auto row = Entities::EntityPtr<Entities::Ranking>::create();
                row->setidRanking(QUuid::createUuid().toString(QUuid::WithoutBraces));
                row->setidRankingSet(idRankingSet);
                row->setBibNumber(entry.bibNumber);
                row->setRun(number);
                row->setFlag(0);
                row->setRankingNetTime(net);
                // The row carries both values: the raw net above and the rounded one here. Sorting
                // uses the raw one, so times that look equal after rounding still stand in their
                // true order.
                row->setNetTime(roundedDifference(net, 0));
                // Holds the lap asked for, even where the event was found under the stop channel.
                // The lap set next is the lane's latest on this side and can be higher.
                row->setLogicalChannel(qint64(lap));
                row->setLap(entry.touchpadLap.at(std::size_t(side)));
                row->setEventIndex(found->getRowIndex());
                row->setEventTime(*found->getTicks());
                row->setHeat(qlonglong(t.heat));
                row->setSex(program ? program->getSexString(int(t.sex)) : QString());
                own.append(row);
                ownNets.append(net);
            }
        } catch (const std::exception &e) {
            Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::SwimmingThread::calcHeatRanking",
                                               __FILE__, __LINE__);
            qCWarning(lcSwimming) << "Trial" << number << "left out of the heat ranking";
            continue;
        }
        for (int i = 0; i < own.size(); ++i) {
            // After every row with a net time no greater: trial, then lane order.
            int at = rows.size();
            // With nets 100, 200 and 300 in place, a new 200 stops at index 2, behind the equal
            // one.
            while (at > 0 && nets.at(at - 1) > ownNets.at(i))
                --at;
            rows.insert(at, own.at(i));
            // Both lists need the insert at the same index, or later comparisons would read the
            // net of another row.
            nets.insert(at, ownNets.at(i));
        }
    }
    // Runs after the last insert, when no row can move any more.
    SwimmingLaneRanking::setPositions(rows, rankType);
    return rows;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
