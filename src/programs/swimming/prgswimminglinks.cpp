// What the serial links ask the swimming program: the lanes of the records
// and the races a partner uploads, set into the trials and their run
// definitions.

#include "programs/swimming/prgswimming.h"

#include "app/blockingcall.h"
#include "app/utils.h"
#include "models/rundefinitionsettings.h"
#include "models/rundefinitionslistmodelex.h"
#include "programs/swimming/swimminglanecolumns.h"
#include "race/runningrace.h"

#include <QJsonValue>

#include <algorithm>

namespace Wenlo {
namespace Vek3 {
namespace UI {

// lane and present are written only when the bib is found, so the caller must not read them after
// false. A bib can be found on a lane that is not present, which is why the two answers are
// separate.
bool PrgSwimming::laneOfBib(int run, uint bib, int &lane, bool &present) const
{
    boost::optional<SwimmingThread::LaneOfBib> found;
    withWorker([&](const SwimmingThread &w) { found = w.findLane(run, bib); });
    if (!found)
        return false;
    lane = found->lane;
    present = (found->flags & SWEnum::FLAG_LANE_PRESENTE) != 0;
    return true;
}

// True means that the race number was accepted, not that something changed. With a worker the
// record goes into the trial, and before that into the run definition alone.
bool PrgSwimming::storeUploadedRace(int number, const UploadedSwimmingRace &record, bool single, uint currentRun)
{
    // A race number from a partner outside the trial table is refused.
    if (!SwimmingThread::isValidRun(number) || number == 0)
        return false;
    bool received = false;
    // The lookup comes before the insert, so received tells whether this race had arrived earlier.
    // Just the first arrival copies the rearm time from the race before.
    receivedRaces.update([&](QSet<int> &races) {
        received = races.contains(number);
        races.insert(number);
    });
    // The trials, the run definitions and the worker are the GUI thread's.
    bool changed = false;
    // The lambda works on this method's locals by reference and changed is read right after it, so
    // the call must have finished before it returns.
    runOnThreadOf(this, [&] {
        if (worker)
            storeUploadedTrial(uint(number), record, single, currentRun, received);
        else
            changed = storeUploadedDefinition(uint(number), record, single, currentRun, received);
    });
    // changed can be true here just for the definition path, because storeUploadedTrial posts its
    // own messages.
    if (single && changed) {
        if (uint(number) == currentRun)
            Utils::postMessage(3, 13, QVariant(), QVariant());
        Utils::postMessage(3, 15, QVariant(number), QVariant());
    }
    return true;
}

void PrgSwimming::storeUploadedTrial(uint number, const UploadedSwimmingRace &record, bool single, uint currentRun,
                                     bool receivedBefore)
{
    const SwimmingTrial before = worker->trial(int(number));
    // The comparison has to come before the setters below, since after them the trial would match
    // the record and no change would be seen.
    bool changed = before.totalLaps != record.totalLaps || before.heat != record.heat
                   || int(before.event) != record.event || int(before.sex) != record.sex
                   || int(before.style) != record.style;
    setTotalLaps(number, uint(record.totalLaps));
    setHeat(number, record.heat);
    setEvent(number, record.event);
    setSex(number, record.sex);
    setStyle(number, record.style);
    // Lanes count from 1 and the record's array from 0, so lane 1 takes bibs[0].
    const auto setBibs = [&] {
        for (uint lane = 1; lane <= uint(UploadedSwimmingRace::LANES); ++lane)
            setLaneBibNumber(number, lane, uint(record.bibs[lane - 1]));
    };
    // The rearm time passes from race to race as they first arrive: race 2 takes that of race 1,
    // race 3 that of race 2. Race 1 has none before it, and a repeated upload leaves the time as
    // it stands.
    const auto copyRearmTime = [&] {
        if (number > 1 && !receivedBefore)
            setRearmTime(number, getRearmTime(number - 1));
    };
    // A record that is part of a larger upload stores its bibs and rearm time without pausing the
    // worker or posting messages.
    if (!single) {
        if (isUsingBibNumbers)
            setBibs();
        copyRearmTime();
        return;
    }
    if (isUsingBibNumbers) {
        for (uint lane = 1; lane <= uint(UploadedSwimmingRace::LANES) && !changed; ++lane) {
            const int bib = record.bibs[lane - 1];
            // A bib of 0 is compared as empty text, so an empty lane that stays empty is not a
            // change. The loop ends at the first difference, and is skipped when the race values
            // already differ.
            changed = getBibNumber(number, lane) != (bib == 0 ? QString() : QString::number(bib));
        }
    }
    if (!changed)
        return;
    if (number == currentRun) {
        // The worker is paused while the current run's bibs are written. If it was paused already,
        // it is left so, because whoever paused it must also resume it.
        const bool busy = worker->isPaused();
        if (!busy)
            worker->pauseAndWait();
        if (isUsingBibNumbers)
            setBibs();
        if (!busy)
            worker->resumeAndRefresh();
        Utils::postMessage(3, 13, QVariant(), QVariant());
    } else {
        // A run that is not the current one takes the bibs even when bib numbers are not in use.
        // storeUploadedDefinition follows the same rule.
        setBibs();
        copyRearmTime();
    }
    Utils::postMessage(3, 15, QVariant(int(number)), QVariant());
}

// Before the page made the worker: the run definition alone, which the
// worker's run data loading reads into the trial. True when it changed.
bool PrgSwimming::storeUploadedDefinition(uint number, const UploadedSwimmingRace &record, bool single,
                                          uint currentRun, bool receivedBefore)
{
    RunDefinitionsListModelEx *definitions = m_race ? m_race->runDefinitionsModel : nullptr;
    Entities::EntityPtr<Entities::RunDefinition> definition = runDefinitionOf(number, SwimmingTrial());
    if (!definitions || !definition)
        return false;
    bool changed = false;
    // The new value is set in either case, and changed is raised just for a difference. A missing
    // value counts as 0, so an uploaded 0 over an empty field is no change.
    const auto number64 = [&](boost::optional<qint64> now, qint64 value, auto set) {
        changed = changed || now.value_or(0) != value;
        set(value);
    };
    const auto text = [&](boost::optional<QString> now, int value, auto set) {
        changed = changed || now.value_or(QString()).toInt() != value;
        set(QString::number(value));
    };
    Entities::RunDefinition &d = *definition;
    // The definition holds a length, not laps: 8 laps with a lap length of 50 are stored as 400.
    number64(d.getRaceLength(), qint64(uint(record.totalLaps) * lapLength()),
             [&](qint64 v) { d.setRaceLength(qlonglong(v)); });
    number64(d.getHeat(), record.heat, [&](qint64 v) { d.setHeat(qlonglong(v)); });
    text(d.getEventName(), record.event, [&](const QString &v) { d.setEventName(v); });
    text(d.getSex(), record.sex, [&](const QString &v) { d.setSex(v); });
    text(d.getStyle(), record.style, [&](const QString &v) { d.setStyle(v); });
    if (isUsingBibNumbers || (single && number != currentRun)) {
        for (int lane = 1; lane <= UploadedSwimmingRace::LANES; ++lane) {
            const int bib = record.bibs[lane - 1];
            // An empty lane gets a number above the highest athlete number, different for each
            // lane: lane 3 gets the maximum plus 4. It cannot clash with a real bib, and
            // createRaceConfigMenu uses the same formula.
            const qint64 stored = bib == 0 ? qint64(SWEnum::QMAX_ATHLETE_NUMBER) + 1 + lane : bib;
            number64(laneColumn(d, lane), stored, [&](qint64 v) { setLaneColumn(d, uint(lane), qlonglong(v)); });
        }
    }
    // On first arrival the rearm time comes from the previous run's definition, or from the
    // default if that run has none. It does not count as a change.
    if (number > 1 && !receivedBefore) {
        const auto previous = definitions->getByRun(int(number) - 1);
        const qint64 rearm = previous ? definitions->getExtraInt64(RunDefinitionSettings::REARM_TIME, previous,
                                                                    definitions->getRearmTimeDefault())
                                      : definitions->getRearmTimeDefault();
        definitions->setExtraValue(RunDefinitionSettings::REARM_TIME, definition, QJsonValue(rearm));
    }
    // The definition goes to the model once its fields are set, even if nothing differed.
    definitions->addOrUpdate(definition);
    return changed;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
