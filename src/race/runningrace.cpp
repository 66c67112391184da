/*
 * Answers what the timing code and QML ask of the open race, and puts its maps back to their
 * defaults. Hold-offs are kept per physical input while callers ask by logical channel, so
 * physic2logic links the two and the lookups walk the inputs in ascending order. The list getters
 * filter a whole map taken under its lock, so they never mix two states of it. Line locks, passage
 * times and noise filters go through RaceParts::installed(), which gives neutral answers without
 * an implementation. The runs for the total and the speed texts have no content until
 * resetRaceState has run.
 */
#include "race/runningrace.h"

#include "app/application.h"
#include "app/applogging.h"
#include "app/physicalchannelnames.h"
#include "biz/settingsbiz.h"
#include "biz/synchronizationesbiz.h"
#include "entities/configuration.h"
#include "entities/poenum.h"
#include "entities/program.h"
#include "entities/race.h"
#include "entities/ranking.h"
#include "entities/startinglist.h"
#include "entities/synchronizatione.h"
#include "race/datetime.h"
#include "race/raceparts.h"
#include "race/timingprogram.h"

#include <QMutexLocker>
#include <QQmlContext>
#include <QVariantMap>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int FIRST_INPUT = 1;
constexpr int LAST_INPUT = Vek3Enum::QLAST_CODE;
constexpr qint64 TICKS_PER_MS = 50;
constexpr qint64 TICKS_PER_SECOND = DateTime::QSEC1;
// Hold-offs are stored in ticks, 50 to the millisecond: 10000 is 200 ms, the keys' 2500 is 50 ms
// and the start line's 25000 is 500 ms.
constexpr qint64 DEFAULT_HOLDOFF = 10000;
constexpr qint64 KEY_HOLDOFF = 2500;
constexpr qint64 START_LINE_HOLDOFF = 25000;
// Annulled, speed, disqualified, skipped and skipped-lap events give no reference time.
constexpr qint64 REFERENCE_EXCLUDED_FLAGS = 4227632;

// The keys 5 to 8 never answer for a logical channel.
bool isKey(int physicalChannel)
{
    return physicalChannel >= Vek3Enum::QSTART_KEY && physicalChannel <= Vek3Enum::QAUX_KEY;
}

// Logical channels that are no timing line of their own.
bool isUnusedChannel(uint logicalChannel)
{
    // Takes the channel unsigned, as physic2logic stores it.
    switch (logicalChannel) {
    case Vek3Enum::QNOT_ASSIGNED:
    case Vek3Enum::QNO_LOGICAL_CHANNEL:
    case 65527: // the start light's false-start inputs
    case 65528:
    case 65529:
    case 65530:
        return true;
    default:
        return false;
    }
}

bool isLapChannel(int logicalChannel)
{
    // Start (0) and stop (65535) fall outside this range, so a test for lap channels passes over
    // both.
    return logicalChannel >= Vek3Enum::QLAP1 && logicalChannel <= Vek3Enum::QMAX_LAP_NUMBER;
}

// QMap iterates by ascending key, so the values come out in key order, not sorted by value. The
// map is only borrowed: the caller passes a copy or holds the lock that guards it.
template <class V, class Keep>
QVariantList valuesWhere(const QMap<int, V> &map, Keep keep)
{
    QVariantList list;
    for (auto entry = map.cbegin(); entry != map.cend(); ++entry) {
        if (keep(entry.value()))
            list << QVariant::fromValue(entry.value());
    }
    return list;
}

// Same walk as valuesWhere, but the predicate still tests the value while the key is what gets
// listed.
template <class V, class Keep>
QVariantList keysWhere(const QMap<int, V> &map, Keep keep)
{
    QVariantList list;
    for (auto entry = map.cbegin(); entry != map.cend(); ++entry) {
        if (keep(entry.value()))
            list << entry.key();
    }
    return list;
}

} // namespace

// The race starts with the Application's default channel map; resetRaceState later marks every
// input unassigned. Without an Application, printer and serial are null and the channel map stays
// empty, so each input reads as 0.
RunningRace::RunningRace(QQmlContext *qmlContext, EntityPtr<Entities::Race> race, bool isNew, QObject *parent)
    : QObject(parent)
    , printer(applicationPointer ? applicationPointer->printer() : nullptr)
    , serial(applicationPointer ? applicationPointer->serial() : nullptr)
    , m_qmlContext(qmlContext)
    , m_race(std::move(race))
    , m_isNewRace(isNew ? Vek3Enum::NEW_RACE : Vek3Enum::RECALLED_RACE)
    , m_settingsBiz(std::make_unique<Biz::SettingsBiz>())
{
    // The local shared pointer keeps the Application alive while its default map is walked.
    if (const QSharedPointer<Application> application = applicationPointer) {
        QMap<int, uint> channels;
        const QMap<int, int> &defaults = application->physic2LogicMap();
        for (auto entry = defaults.cbegin(); entry != defaults.cend(); ++entry)
            channels.insert(entry.key(), static_cast<uint>(entry.value()));
        // The map is built aside and set in one step, so no reader sees it half filled.
        physic2logic.set(channels);
    }
}

RunningRace::~RunningRace()
{
    // Messages of sendNetData are built on the global pool and read this race, so the wait has to
    // come before the members are destroyed.
    waitForNetData();
}

void RunningRace::addSynchronization(EntityPtr<Entities::Synchronizatione> synchronization)
{
    // A null record is ignored: nothing is stored and no signal goes out.
    if (!synchronization)
        return;
    Biz::SynchronizationesBiz service;
    service.add(synchronization);
    // Emitted after the row is stored, so a listener that calls getSynchronizations at once can
    // find it; when the store throws, there is no signal.
    emit newSynchronization();
}

RunningRace::EntityList<Entities::Synchronizatione> RunningRace::getSynchronizations()
{
    Biz::SynchronizationesBiz service;
    return service.list(false);
}

// --- channel map and lines

uint RunningRace::getPhysic2Logic(int physicalChannel) const
{
    return physic2logic.value(physicalChannel, 0);
}

QVariantList RunningRace::getListPhysic2Logic() const
{
    QVariantList list{uint(Vek3Enum::QSTART)};
    if (!isVintageCarsRace())
        list << uint(Vek3Enum::QSTOP);
    // Everything before head keeps its place. Later channels are sorted only among themselves,
    // otherwise stop (65535) would move behind the laps.
    const int head = list.size();
    const QMap<int, uint> channels = physic2logic.get();
    for (int input = FIRST_INPUT; input <= LAST_INPUT; ++input) {
        if (isKey(input))
            continue;
        // An input without an entry reads as 0, the start channel, which is already in the list
        // and is therefore skipped.
        const uint logical = channels.value(input, 0);
        if (isUnusedChannel(logical) || list.contains(logical))
            continue;
        // Insertion sort behind the head. With inputs carrying 3, 1 and 3, the list grows from 0,
        // 65535 to 0, 65535, 3, then to 0, 65535, 1, 3; the second 3 is dropped as a duplicate.
        int at = head;
        while (at < list.size() && list.at(at).toUInt() <= logical)
            ++at;
        list.insert(at, logical);
    }
    return list;
}

qlonglong RunningRace::getHoldoffTimes(uint logicalChannel) const
{
    const QMap<int, uint> channels = physic2logic.get();
    for (int input = FIRST_INPUT; input <= LAST_INPUT; ++input) {
        // The lowest matching input decides, even when others carrying the same channel have
        // another hold-off. The division drops fractions: 10000 ticks give 200 ms, 2549 give 50.
        if (!isKey(input) && channels.value(input, 0) == logicalChannel)
            return holdoffTimes.value(input, 0) / TICKS_PER_MS;
    }
    return 0;
}

bool RunningRace::getLineStatusStart(int logicalChannel) const
{
    return lineStatusStart.value(logicalChannel, false);
}

bool RunningRace::getLineStatusLap(int logicalChannel) const
{
    return lineStatusLap.value(logicalChannel, false);
}

bool RunningRace::getLineStatusStop(int logicalChannel) const
{
    return lineStatusStop.value(logicalChannel, false);
}

bool RunningRace::getLineStatusAux(int logicalChannel) const
{
    return lineStatusAux.value(logicalChannel, false);
}

QVariantList RunningRace::trueKeys(const GuardedMap<int, bool> &map)
{
    return keysWhere(map.get(), [](bool value) { return value; });
}

QVariantList RunningRace::getListLineStatusStart() const
{
    return trueKeys(lineStatusStart);
}

QVariantList RunningRace::getListLineStatusLap() const
{
    return trueKeys(lineStatusLap);
}

QVariantList RunningRace::getListLineStatusStop() const
{
    return trueKeys(lineStatusStop);
}

QVariantList RunningRace::getListLineStatusAux() const
{
    return trueKeys(lineStatusAux);
}

bool RunningRace::getIsNormallyClosed(int index) const
{
    return isNormallyClosed.value(index, false);
}

// A line type counts only when its hardware lock is on and its own map holds the channel as true;
// a lock on one type says nothing about channels listed under another.
bool RunningRace::isLineLocked(int logicalChannel) const
{
    const RaceParts &hardware = RaceParts::installed();
    return (hardware.isLineLocked(RaceParts::Line::Start) && lineStatusStart.value(logicalChannel, false))
        || (hardware.isLineLocked(RaceParts::Line::Lap) && lineStatusLap.value(logicalChannel, false))
        || (hardware.isLineLocked(RaceParts::Line::Stop) && lineStatusStop.value(logicalChannel, false))
        || (hardware.isLineLocked(RaceParts::Line::Aux) && lineStatusAux.value(logicalChannel, false));
}

bool RunningRace::isAnyLineLocked() const
{
    const RaceParts &hardware = RaceParts::installed();
    // Entries stored as false stay in the maps, so the value is tested as well as the key. A
    // locked line type whose map holds just the start or stop channel does not count.
    const auto holdsLockedLap = [](const GuardedMap<int, bool> &map) {
        return map.read([](const QMap<int, bool> &lines) {
            for (auto entry = lines.cbegin(); entry != lines.cend(); ++entry) {
                if (entry.value() && isLapChannel(entry.key()))
                    return true;
            }
            return false;
        });
    };
    return (hardware.isLineLocked(RaceParts::Line::Start) && holdsLockedLap(lineStatusStart))
        || (hardware.isLineLocked(RaceParts::Line::Lap) && holdsLockedLap(lineStatusLap))
        || (hardware.isLineLocked(RaceParts::Line::Stop) && holdsLockedLap(lineStatusStop))
        || (hardware.isLineLocked(RaceParts::Line::Aux) && holdsLockedLap(lineStatusAux));
}

bool RunningRace::isPennetDefined() const
{
    const QMap<int, uint> channels = physic2logic.get();
    for (int device = 0; device < PENNET_DEVICES; ++device) {
        const int bank = Vek3Enum::QPNT0_CODE + CHANNEL_BANK_SIZE * device;
        for (int input = bank; input < bank + PENNET_INPUTS; ++input) {
            // A missing entry must default to unassigned here; with the 0 used by the other
            // lookups it would pass for the start channel and report a device.
            if (channels.value(input, Vek3Enum::QNOT_ASSIGNED) != Vek3Enum::QNOT_ASSIGNED)
                return true;
        }
    }
    return false;
}

// --- speeds, references and runs

uint RunningRace::getAverageSpeedLength(int logicalChannel) const
{
    return averageSpeedLength.value(logicalChannel, 0);
}

uint RunningRace::getRadioSpeedLength(int logicalChannel) const
{
    return radioSpeedLength.value(logicalChannel, 0);
}

bool RunningRace::isExistAverageSpeedLength() const
{
    // Asks for channels rather than lengths, so a race whose single entry is 65526 answers true
    // although getListAverageSpeedLength is then empty.
    return !getListAverageSpeedLogicalChannel().isEmpty();
}

bool RunningRace::isExistRadioSpeedLength() const
{
    return !getListRadioSpeedLogicalChannel().isEmpty();
}

QVariantList RunningRace::getListAverageSpeedLength() const
{
    return valuesWhere(averageSpeedLength.get(), [](uint length) { return length != 0 && length != 65526; });
}

QVariantList RunningRace::getListAverageSpeedLogicalChannel() const
{
    return keysWhere(averageSpeedLength.get(), [](uint length) { return length != 0; });
}

QVariantList RunningRace::getListRadioSpeedLength() const
{
    return valuesWhere(radioSpeedLength.get(), [](uint length) { return length != 0; });
}

QVariantList RunningRace::getListRadioSpeedLogicalChannel() const
{
    return keysWhere(radioSpeedLength.get(), [](uint length) { return length != 0; });
}

qlonglong RunningRace::getReferenceTimes(int index) const
{
    return referenceTimes.value(index, 0);
}

QVariantList RunningRace::getListReferenceTimes() const
{
    return valuesWhere(referenceTimes.get(), [](qint64) { return true; });
}

QVariantList RunningRace::getListReferenceData() const
{
    const QMap<int, ReferenceData> references = referenceData.get();
    QVariantList list;
    for (auto entry = references.cbegin(); entry != references.cend(); ++entry) {
        // QML reads the entries by these key names. Time is in ticks, while both gaps are in
        // seconds.
        list << QVariantMap{{QStringLiteral("Time"), entry.value().Time},
                            {QStringLiteral("LowerGap"), entry.value().LowerGap},
                            {QStringLiteral("UpperGap"), entry.value().UpperGap},
                            {QStringLiteral("LogicalChannel"), entry.key()}};
    }
    return list;
}

bool RunningRace::getLapReference(int logicalChannel, qint64 time) const
{
    const QMap<int, ReferenceData> references = referenceData.get();
    const auto found = references.constFind(logicalChannel);
    // No entry and a reference time of 0 both mean that there is no window, so every time passes.
    if (found == references.cend() || found->Time == 0)
        return true;
    // Each side is checked only when its gap is not 0. For a reference of 60 s with LowerGap 5 and
    // UpperGap 0, 54 s is refused, 55 s passes, and so does anything later.
    if (found->LowerGap != 0 && time < found->Time - found->LowerGap * TICKS_PER_SECOND)
        return false;
    if (found->UpperGap != 0 && time > found->Time + found->UpperGap * TICKS_PER_SECOND)
        return false;
    return true;
}

bool RunningRace::findReferenceTime(int logicalChannel) const
{
    // True also for an entry whose Time is 0, which getLapReference treats as having no window.
    return referenceData.contains(logicalChannel);
}

bool RunningRace::getRunsForTotal(int run) const
{
    // Covers the lookup in a plain QMap, which resetRaceState may be rewriting on another thread.
    QMutexLocker locker(&m_runsForTotalMutex);
    return m_runsForTotal.value(run, false);
}

QVariantList RunningRace::getListRunsForTotal() const
{
    QMutexLocker locker(&m_runsForTotalMutex);
    return keysWhere(m_runsForTotal, [](bool counts) { return counts; });
}

bool RunningRace::importReferenceData(int bibNumber, int run, int seconds)
{
    // Passage times are read from the events, so there is nothing to import before the events
    // model exists.
    if (!eventsModel)
        return false;
    QMap<int, ReferenceData> found;
    const QMap<int, qint64> times =
        RaceParts::installed().passageTimes(*this, bibNumber, run, REFERENCE_EXCLUDED_FLAGS);
    // The same width goes to both sides; with 0 seconds the entry keeps its time but limits
    // nothing.
    for (auto time = times.cbegin(); time != times.cend(); ++time)
        found.insert(time.key(), ReferenceData{time.value(), seconds, seconds});
    // Checked before the map is replaced, so a bib without passages in that run leaves the present
    // windows alone.
    if (found.isEmpty())
        return false;
    // Replaces the whole map: channels the bib did not pass lose their earlier window.
    referenceData.set(found);
    // The windows belong to the race, so the next opening keeps them.
    saveReferenceData();
    return true;
}

QString RunningRace::getSpeedString() const
{
    return speedStrings.value(speedUnit());
}

RunningRace::EntityPtr<Entities::StartingList> RunningRace::getSharedItem() const
{
    QMutexLocker locker(&sharedItemMutex);
    // The pointer is copied while the lock is held, so a concurrent setSharedItem cannot change it
    // halfway through.
    return m_currentStartItem;
}

// --- program predicates

bool RunningRace::isSingleStart() const
{
    return m_programType == SINGLE_START;
}

bool RunningRace::isGroupStart() const
{
    return m_programType == GROUP_START;
}

bool RunningRace::isSingleGroupStart() const
{
    return isSingleStart() || isGroupStart();
}

bool RunningRace::isParallelOrDualTimer() const
{
    return isDualTimer() || isParallelSlalom();
}

bool RunningRace::isDualTimer() const
{
    return m_programType == DUAL_TIMER;
}

bool RunningRace::isShowJumping() const
{
    return m_programType == SHOW_JUMPING;
}

bool RunningRace::isParallelSlalom() const
{
    return m_programType == PARALLEL_SLALOM;
}

bool RunningRace::isPcOnline() const
{
    return m_programType == PC_ONLINE;
}

bool RunningRace::isSimpleStopwatch() const
{
    return m_programType == SIMPLE_STOPWATCH;
}

bool RunningRace::isSwimming() const
{
    return m_programType == SWIMMING;
}

bool RunningRace::isTrainingLight() const
{
    return m_programType == TRAINING_LIGHT;
}

bool RunningRace::isVintageCarsTraining() const
{
    return m_programType == VINTAGE_CARS_TRAINING;
}

bool RunningRace::isAStopwatch() const
{
    return false;
}

bool RunningRace::isVintageCarsPcOnline() const
{
    if (!isPcOnline())
        return false;
    // The hold keeps the program alive while its configuration is read; it is empty before init
    // and after closeRace, and the answer is then false.
    const ProgramHold program = this->program();
    return program && program->onlineConfiguration() == int(POEnum::AUTOSTORICHE);
}

bool RunningRace::isVintageCarsRace() const
{
    return isVintageCarsTraining() || isVintageCarsPcOnline();
}

// --- resets

void RunningRace::resetHoldoffTimes()
{
    QMap<int, qint64> holdoffs;
    for (int input = 0; input <= LAST_INPUT; ++input)
        holdoffs.insert(input, isKey(input) ? KEY_HOLDOFF : DEFAULT_HOLDOFF);
    // Comes after the loop so that the start line's longer value replaces any default the loop
    // gave it.
    holdoffs.insert(Vek3Enum::QSTART_LINE, START_LINE_HOLDOFF);
    holdoffTimes.set(holdoffs);
}

void RunningRace::resetRaceState()
{
    resetHoldoffTimes();
    // Inputs are written as unassigned rather than removed, because a missing entry would read as
    // 0 and turn the input into a start.
    physic2logic.update([](QMap<int, uint> &channels) {
        for (int input = 0; input <= LAST_INPUT; ++input)
            channels.insert(input, Vek3Enum::QNOT_ASSIGNED);
    });
    {
        // The block ends the lock before the speed texts are set and the hardware is called.
        QMutexLocker locker(&m_runsForTotalMutex);
        for (int run = 0; run <= Vek3Enum::QMAX_RUN_NUMBER; ++run)
            m_runsForTotal.insert(run, true);
    }
    speedStrings.set({{Vek3Enum::SPEED_UNIT_MS, QStringLiteral("m/s")},
                      {Vek3Enum::SPEED_UNIT_KMH, QStringLiteral("kmh")},
                      {Vek3Enum::SPEED_UNIT_MPH, QStringLiteral("mph")},
                      {Vek3Enum::SPEED_UNIT_KNT, QStringLiteral("knt")}});
    // The filter switches are not reset here; the hardware receives the values they have now.
    RaceParts::installed().setNoiseFilters(m_isNoiseFilterStartOn, m_isNoiseFilterLapOn, m_isNoiseFilterStopOn,
                                           m_isNoiseFilterAuxOn);
}

// --- properties

QVariant RunningRace::getIdRace() const
{
    return m_race ? m_race->getidRace() : QVariant();
}

void RunningRace::setIsExitProgram(bool value)
{
    // The flag is atomic for its readers; the mutex is for its writers, so that this write cannot
    // fall between the check and the clear in clearIsExitProgramUnless.
    QMutexLocker lock(&m_exitProgramMutex);
    m_isExitProgram = value;
}

void RunningRace::clearIsExitProgramUnless(const std::function<bool()> &left)
{
    QMutexLocker lock(&m_exitProgramMutex);
    // left runs with the mutex held, and the mutex is not recursive, so left must not call
    // setIsExitProgram. An empty left clears the flag unconditionally.
    if (!left || !left())
        m_isExitProgram = false;
}

void RunningRace::setTimePrecision(uint code)
{
    // The digit has to be read before the step changes, since it is derived from step and
    // threshold. From step 500 and threshold 250 it is 5; with a new step of 5000 the threshold
    // becomes 2500.
    const qint64 digit = timeRounding();
    m_timePrecision = code;
    switch (code) {
    case Vek3Enum::TIME_PRECISION_DMIL:
        m_timePrecisionStep = DateTime::QDMIL1;
        break;
    case Vek3Enum::TIME_PRECISION_MIL:
        m_timePrecisionStep = DateTime::QMIL1;
        break;
    case Vek3Enum::TIME_PRECISION_CEN:
        m_timePrecisionStep = DateTime::QCEN1;
        break;
    case Vek3Enum::TIME_PRECISION_DEC:
        m_timePrecisionStep = DateTime::QDEC1;
        break;
    case Vek3Enum::TIME_PRECISION_SEC:
        m_timePrecisionStep = DateTime::QSEC1;
        break;
    // An unknown code is kept as the precision, but the step and therefore the threshold stay as
    // they were.
    default:
        break;
    }
    setTimeRounding(digit);
}

qint64 RunningRace::timeRounding() const
{
    // Inverse of setTimeRounding: 250 * 10 / 500 gives 5. The step is a divisor and must never be
    // 0.
    return m_timeRoundingThreshold * 10 / m_timePrecisionStep;
}

void RunningRace::setTimeRounding(qint64 digit)
{
    // Multiplies before dividing, because the integer division drops fractions: 500 * 5 / 10 is
    // 250. Digit 0 gives threshold 0, which means never rounding up.
    m_timeRoundingThreshold = m_timePrecisionStep * digit / 10;
}

void RunningRace::setRankingFormGroup(const QString &value)
{
    bool changed = false;
    // Comparison and assignment happen in one update, so two writers cannot both compare against
    // the same old value.
    m_rankingFormGroup.update([&](QString &group) {
        changed = group != value;
        group = value;
    });
    // Emitted after the update has returned, so a slot that reads rankingFormGroup does not do so
    // from inside it.
    if (changed)
        emit rankingFormGroupChanged();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
