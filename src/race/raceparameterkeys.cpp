/*
 * Builds the table of stored race parameters and answers look-ups in it by group and name. The
 * first look-up makes the table: it appends the race-wide rows written out here, then lets the
 * installed sources append the rows of devices and programs, and derives a reader's and a writer's
 * index from the result. Both indexes point into the one key list, so that list must stay
 * untouched once they exist. Sources have to be installed before that first look-up, because rows
 * are collected only then.
 */
#include "race/raceparameterkeys.h"

#include "entities/configuration.h"
#include "entities/race.h"
#include "race/raceparameterkeyrows.h"
#include "race/runningrace.h"

#include <QHash>
#include <QMutexLocker>

#include <algorithm>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace KeyRows;

namespace {

// Like map() for a guarded map, but passes true for leaveOutZeros, so a map of 1 to 0 and 2 to 500
// is stored with the entry for 2 alone. The template arguments of mapOf are spelled out because V
// cannot be deduced from the member pointer there.
template <class V>
Target mapWithoutZeros(GuardedMap<int, V> RunningRace::*member)
{
    return mapOf<RunningRace, GuardedMap<int, V>, V>(member, true);
}

// Keys of the group that have no single field.
Target idConfiguration()
{
    // The getter gives an empty text when the race has no entity or the entity no configuration.
    // The setter does nothing, yet the target still reports true, since the race itself exists.
    return target<RunningRace>(
        [](const RunningRace &race) {
            const auto raceEntity = race.race();
            const auto configuration = raceEntity ? raceEntity->getidConfiguration() : nullptr;
            return QVariant(configuration ? configuration->getidConfiguration() : QString());
        },
        [](RunningRace &, const QVariant &) {});
}

// Evaluated against the race on each request for the default, so the result follows the race's
// present state and is not fixed when the table is built.
QVariant displayEventLockedWithPopupDefault(const RunningRace &race)
{
    return race.isSingleGroupStart();
}

// The two indexes hold pointers to elements of keys and own nothing. Appending to keys, or
// detaching it from a shared copy, could move the elements and leave the pointers dangling.
struct Table
{
    QVector<ParameterKey> keys;
    QHash<int, QVector<const ParameterKey *>> reads;
    QHash<int, QVector<const ParameterKey *>> writes;
};

} // namespace

// A Keep row, or a Computed row without a function, falls through to defaultValue, which the
// keep() and computed() helpers leave as an invalid QVariant.
QVariant ParameterKey::defaultFor(const RunningRace &race) const
{
    return defaultMode == Default::Computed && computeDefault ? computeDefault(race) : defaultValue;
}

// Hands out the target alone; the group that uses it supplies the name, kind, default and writer's
// place in its own row.
Target RaceParameterKeys::lapToBeStop()
{
    return field(&RunningRace::m_lapToBeStop);
}

// The order of the add calls is the reader's order, while the number closing each row's main
// arguments is its place in the writer. The two differ: HoldoffTimes is read third but written at
// place 51. Places 1 to 58 are taken here, so a new row written last would get 59.
void RaceParameterKeys::addRaceWideKeys(QVector<ParameterKey> &keys)
{
    using R = RunningRace;
    GroupRows(keys, ParameterGroup::RunningRace)
        .add("IdConfiguration", Kind::Text, writtenOnly(), idConfiguration(), 1)
        .add("Physic2Logic", Kind::Text, keep(), map(&R::physic2logic), 50)
        .add("HoldoffTimes", Kind::Text, keep(), mapWithoutZeros(&R::holdoffTimes), 51)
        .add("TimePrecision", Kind::UInt, value(2), field(&R::m_timePrecision), 2)
        // A step of 0 would divide by zero wherever the rounding digit is read.
        .add("TimeRounding1", Kind::Int64, value(500),
             target<R>([](const R &race) { return QVariant(race.timePrecisionStep()); },
                       [](R &race, const QVariant &step) {
                           // Negative steps are refused too, as is a text that is no number, which
                           // reads as 0. The race then keeps its previous step, not the default of
                           // 500, and the target still reports true.
                           if (step.toLongLong() > 0)
                               race.m_timePrecisionStep = step.toLongLong();
                       }),
             3)
        .add("TimeRounding2", Kind::Int64, value(0), field(&R::m_timeRoundingThreshold), 4)
        .add("IsCronoCut", Kind::Bool, value(false), field(&R::m_isCronoCut), 5)
        .add("IsIaafRule", Kind::Bool, value(false), field(&R::m_isIaafRule), 6)
        .add("IsGapEnabled", Kind::Bool, value(true), field(&R::m_isGapEnabled), 7)
        .add("SpeedUnit", Kind::Long, value(1), field(&R::m_speedUnit), 8)
        .add("SpeedMaxRange", Kind::Long, value(0), field(&R::m_speedMaxRange), 9)
        .add("RunsForTotal", Kind::Text, keep(),
             target<R>(
                 [](const R &race) {
                     // The lock is held until the whole map has been turned into text. map() would
                     // not take this mutex, which is why the row has functions of its own.
                     QMutexLocker locker(&race.m_runsForTotalMutex);
                     return QVariant(MapText::write(race.m_runsForTotal));
                 },
                 [](R &race, const QVariant &text) {
                     // The text is decoded straight into the live map, so the lock must cover the
                     // whole read; otherwise another holder of the mutex could see it half filled.
                     QMutexLocker locker(&race.m_runsForTotalMutex);
                     MapText::read(text.toString(), race.m_runsForTotal);
                 }),
             52)
        .add("DisplayMode", Kind::Long, value(0), field(&R::m_displayMode), 10)
        .add("IsMultibase", Kind::Bool, value(true), field(&R::m_isMultibase), 11)
        .add("IsOnlySeconds", Kind::Bool, value(false), field(&R::m_isOnlySeconds), 12)
        .add("RankType", Kind::Long, value(0), field(&R::m_rankType), 13)
        .add("TieMode", Kind::Long, value(2), field(&R::m_tieMode), 14)
        .add("BestTimeOfRuns", Kind::UInt, value(0), field(&R::m_bestTimeOfRuns), 15)
        .add("IsHandlePenaltiesWithoutTimes", Kind::Bool, value(false), field(&R::m_isHandlePenaltiesWithoutTimes), 16)
        .add("IsOrlemFilterEnabled", Kind::Bool, value(false), field(&R::m_isOrlemFilterEnabled), 17)
        .add("UseAveragePenalty", Kind::Bool, value(false), field(&R::m_useAveragePenalty), 18)
        .add("PenaltyMode", Kind::Long, value(1), field(&R::m_penaltyMode), 19)
        .add("PenaltyOrder", Kind::Long, value(0), field(&R::m_penaltyOrder), 20)
        .add("PenaltyFactorInTime", Kind::Int64, value(0), field(&R::m_penaltyFactorInTime), 21)
        .add("ReferenceTimeType", Kind::Long, value(0), field(&R::m_referenceTimeType), 22)
        .add("ReferenceTimes", Kind::Text, keep(), mapWithoutZeros(&R::referenceTimes), 23)
        .add("MaxReferenceTime", Kind::Int64, value(0), field(&R::m_maxReferenceTime), 24)
        .add("PrecisionReferenceTime", Kind::Long, value(50000), field(&R::m_precisionReferenceTime), 25)
        .add("IsUseAthleteReferenceTime", Kind::Bool, value(false), field(&R::m_isUseAthleteReferenceTime), 26)
        .add("AverageSpeedLeng", Kind::Text, keep(), mapWithoutZeros(&R::averageSpeedLength), 53)
        .add("RadioSpeedLeng", Kind::Text, keep(), mapWithoutZeros(&R::radioSpeedLength), 54)
        .add("PointPrecision", Kind::Long, value(50000), field(&R::m_pointPrecision), 27)
        .add("PenaltyPointVisualizationMode", Kind::Long, value(0), field(&R::m_penaltyPointVisualizationMode), 28)
        .add("CurrentRun", Kind::UInt, value(1),
             target<R>([](const R &race) { return QVariant(race.currentRun()); },
                       [](R &race, const QVariant &run) { race.takeStoredCurrentRun(run.toUInt()); }),
             29, Flag::OwnRaceOnly)
        .add("IsForerunnerEnabled", Kind::Bool, value(false),
             target<R>([](const R &race) { return QVariant(race.isForerunnerEnabled()); },
                       [](R &race, const QVariant &enabled) {
                           // The field is set before the signal goes out, so a directly connected
                           // slot that asks the race gets the new value. The signal is sent even
                           // when the value is unchanged.
                           race.m_isForerunnerEnabled = enabled.toBool();
                           emit race.isForerunnerEnabledChanged(enabled.toBool());
                       }),
             30, Flag::OwnRaceOnly)
        .add("DisplayboardNumber", Kind::Int, value(1),
             target<R>([](const R &race) { return QVariant(race.displayboardNumber()); },
                       [](R &race, const QVariant &number) {
                           // The signal carries no number, so its receivers have to ask the race
                           // for it; the field must therefore be set first.
                           race.m_displayboardNumber = number.toInt();
                           emit race.displayboardNumberChanged();
                       }),
             31, Flag::OwnRaceOnly)
        .add("IsNormallyClosed", Kind::Text, keep(), map(&R::isNormallyClosed), 45)
        .add("LockKeyDeleteEvents", Kind::Bool, value(false), field(&R::m_lockKeyDeleteEvents), 32)
        .add("IsPrintDataFromNet", Kind::Bool, value(true), field(&R::m_isPrintDataFromNet), 33)
        .add("IsSendConfigurationFromNet", Kind::Bool, value(true), field(&R::m_isSendConfigurationFromNet), 34)
        .add("IsSendStartGroupForAll", Kind::Bool, value(false), field(&R::m_isSendStartGroupForAll), 35)
        .add("LineStatusStart", Kind::Text, keep(), map(&R::lineStatusStart), 46)
        .add("LineStatusLap", Kind::Text, keep(), map(&R::lineStatusLap), 47)
        .add("LineStatusStop", Kind::Text, keep(), map(&R::lineStatusStop), 48)
        .add("LineStatusAux", Kind::Text, keep(), map(&R::lineStatusAux), 49)
        .add("IsGroupRunEnabled", Kind::Bool, value(false), field(&R::m_isGroupRunEnabled), 36)
        .add("TimeToRefreshListView", Kind::Int, value(0), field(&R::m_timeToRefreshListView), 37)
        .add("IsCreateNewEventAfterChanges", Kind::Bool, value(false), field(&R::m_isCreateNewEventAfterChanges), 38)
        .add("IsDisplayEventLockedWithPopup", Kind::Bool, computed(displayEventLockedWithPopupDefault),
             field(&R::m_isDisplayEventLockedWithPopup), 39)
        .add("IsNoiseFilterStartOn", Kind::Bool, value(true), field(&R::m_isNoiseFilterStartOn), 55)
        .add("IsNoiseFilterLapOn", Kind::Bool, value(false), field(&R::m_isNoiseFilterLapOn), 56)
        .add("IsNoiseFilterStopOn", Kind::Bool, value(false), field(&R::m_isNoiseFilterStopOn), 57)
        .add("IsNoiseFilterAuxOn", Kind::Bool, value(false), field(&R::m_isNoiseFilterAuxOn), 58)
        .add("ReferenceData", Kind::Text, keep(),
             target<R>([](const R &race) { return QVariant(StructuredListText::write(race.referenceData.get())); },
                       [](R &race, const QVariant &text) {
                           // Decoding works on a copy and one set publishes it, so users of
                           // referenceData do not meet a partly decoded map.
                           QMap<int, R::ReferenceData> references = race.referenceData.get();
                           StructuredListText::read(text.toString(), references);
                           race.referenceData.set(references);
                       }),
             40)
        .add("EmulatorDisplayboardType", Kind::Long, value(0), field(&R::m_emulatorDisplayboardType), 41)
        .add("EmulatorDisplayboardRows", Kind::Int, value(1), field(&R::m_emulatorDisplayboardRows), 42)
        .add("EmulatorDisplayboardColumns", Kind::Int, value(1), field(&R::m_emulatorDisplayboardColumns), 43)
        .add("EmulatorDisplayboardZoom", Kind::Double, value(1.0), field(&R::m_emulatorDisplayboardZoom), 44);
}

namespace {

// Built once: the keys, then each group's reader and writer orders.
const Table &table()
{
    // Initialisation of a local static runs once, and other threads that arrive meanwhile wait for
    // it. Code that adds rows must not call all(), find() or the order functions, as that would
    // re-enter this initialisation.
    static const Table built = [] {
        Table result;
        RaceParameterKeys::build(result.keys);
        // Pointers are taken only now that every row is in, because an append can reallocate the
        // list.
        for (const ParameterKey &key : result.keys)
            result.reads[int(key.group)].append(&key);
        result.writes = result.reads;
        // Iterating by non-const reference detaches writes and its lists from the data shared with
        // reads, so sorting leaves the reader's order intact.
        for (auto &group : result.writes) {
            // Stable, so rows with equal places stay in the reader's order. TimePrecision, read
            // fourth with place 2, moves up to directly behind IdConfiguration with place 1.
            std::stable_sort(group.begin(), group.end(), [](const ParameterKey *a, const ParameterKey *b) {
                return a->writeOrder < b->writeOrder;
            });
        }
        // Returning the table keeps the pointers valid: moving a QVector hands over its heap
        // buffer, so the elements stay where they are.
        return result;
    }();
    return built;
}

const QVector<const ParameterKey *> &groupOf(const QHash<int, QVector<const ParameterKey *>> &groups,
                                             ParameterGroup group)
{
    // Returned by reference for a group without rows, so it has to outlive the call. constFind
    // adds no entry for such a group.
    static const QVector<const ParameterKey *> none;
    const auto found = groups.constFind(int(group));
    return found == groups.cend() ? none : *found;
}

} // namespace

// Appends without clearing, so a second call on the same list would double the rows. The order of
// the three calls is the order in which all() lists the keys.
void RaceParameterKeys::build(QVector<ParameterKey> &keys)
{
    addRaceWideKeys(keys);
    ParameterKeySources::installed().addDeviceKeys(keys);
    ParameterKeySources::installed().addProgramKeys(keys);
}

const QVector<ParameterKey> &RaceParameterKeys::all()
{
    return table().keys;
}

const QVector<const ParameterKey *> &RaceParameterKeys::readOrder(ParameterGroup group)
{
    return groupOf(table().reads, group);
}

const QVector<const ParameterKey *> &RaceParameterKeys::writeOrder(ParameterGroup group)
{
    return groupOf(table().writes, group);
}

// Compares names exactly, including case, and only within the group. Should a name occur twice,
// the first in the reader's order wins. The key belongs to the table and must not be deleted.
const ParameterKey *RaceParameterKeys::find(ParameterGroup group, const QString &name)
{
    for (const ParameterKey *key : readOrder(group)) {
        if (key->name == name)
            return key;
    }
    return nullptr;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
