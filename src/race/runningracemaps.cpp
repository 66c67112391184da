// RunningRace: the operations on the parameter maps, the line locks of the
// hardware, the shared start item, the program's form and which runs show
// penalties in the ranking.

#include "race/runningrace.h"

#include "app/application.h"
#include "entities/startinglist.h"
#include "race/raceparts.h"
#include "race/timingprogram.h"

#include <QMutexLocker>
#include <QQmlEngine>

#include <algorithm>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Hold-offs are stored in ticks: a hold-off of 20 ms is kept as 20 * 50 = 1000.
constexpr qint64 TICKS_PER_MS = 50;
// The least hold-off of an input of the radio and remote banks.
constexpr qint64 RADIO_HOLDOFF = 50;
// Last input, itself included, that setHoldoffTimesTubes and setHoldoffTimesManuals visit.
constexpr int LAST_TUBE_OR_MANUAL = 175;

// The radio and remote banks, in the order ensureHoldoffEntries visits them.
const int RADIO_BANKS[] = {Vek3Enum::QRADIO_SER_A, Vek3Enum::QRADIO_SER_B, Vek3Enum::QRADIO_SER_C,
                           Vek3Enum::QRADIO_CODE,  Vek3Enum::QRADIO2_CODE, Vek3Enum::QBT_DEVICE_CODE};
// A bank covers its first code and the 15 after it.
constexpr int RADIO_BANK_SIZE = 16;

bool isKey(int physicalChannel)
{
    return physicalChannel >= Vek3Enum::QSTART_KEY && physicalChannel <= Vek3Enum::QAUX_KEY;
}

bool isRadioInput(int physicalChannel)
{
    for (const int bank : RADIO_BANKS) {
        if (physicalChannel >= bank && physicalChannel < bank + RADIO_BANK_SIZE)
            return true;
    }
    return false;
}

// The entry of key, made with 0 when missing.
template <class V>
V &entry(QMap<int, V> &map, int key)
{
    // The reference returned points into the map, so a caller can write through it. A lookup of a
    // missing key therefore adds that key.
    auto found = map.find(key);
    if (found == map.end())
        found = map.insert(key, V());
    return *found;
}

// Raises a missing or smaller hold-off to the least one, 50 ticks or 1 ms, and leaves a larger one
// alone.
void keepRadioHoldoff(QMap<int, qint64> &holdoffs, int physicalChannel)
{
    qint64 &holdoff = entry(holdoffs, physicalChannel);
    if (holdoff < RADIO_HOLDOFF)
        holdoff = RADIO_HOLDOFF;
}

// A lap channel that is stored but switched off does not count; its value must be true.
bool holdsLapChannel(const QMap<int, bool> &lines)
{
    for (auto line = lines.cbegin(); line != lines.cend(); ++line) {
        if (line.value() && line.key() >= Vek3Enum::QLAP1 && line.key() <= Vek3Enum::QMAX_LAP_NUMBER)
            return true;
    }
    return false;
}

} // namespace

void RunningRace::setPhysic2Logic(int index, uint value)
{
    physic2logic.insert(index, value);
}

// An input without an entry counts as changed even when the value is false, so the first setting
// is announced as well.
void RunningRace::setIsNormallyClosed(int index, bool value)
{
    bool changed = false;
    isNormallyClosed.update([&](QMap<int, bool> &inputs) {
        const auto found = inputs.constFind(index);
        changed = found == inputs.cend() || *found != value;
        inputs.insert(index, value);
    });
    // Sent after update has returned, so a slot that reads or writes the map does not run inside
    // the change.
    if (changed)
        emit isNormallyClosedChanged(index, value);
}

void RunningRace::setLineStatusStart(int index, bool value)
{
    lineStatusStart.insert(index, value);
}

void RunningRace::setLineStatusLap(int index, bool value)
{
    lineStatusLap.insert(index, value);
}

void RunningRace::setLineStatusStop(int index, bool value)
{
    lineStatusStop.insert(index, value);
}

void RunningRace::setLineStatusAux(int index, bool value)
{
    lineStatusAux.insert(index, value);
}

void RunningRace::resetAllLineStatus()
{
    resetLineStatusStart();
    resetLineStatusLap();
    resetLineStatusStop();
    resetLineStatusAux();
}

void RunningRace::resetLineStatusStart()
{
    lineStatusStart.clear();
}

void RunningRace::resetLineStatusLap()
{
    lineStatusLap.clear();
}

void RunningRace::resetLineStatusStop()
{
    lineStatusStop.clear();
}

void RunningRace::resetLineStatusAux()
{
    lineStatusAux.clear();
}

// A length of 0 means that there is none: the entry is removed instead of being kept as 0, so the
// map holds real lengths alone.
void RunningRace::setAverageSpeedLength(int index, uint value)
{
    averageSpeedLength.update([&](QMap<int, uint> &lengths) {
        if (value == 0)
            lengths.remove(index);
        else
            lengths.insert(index, value);
    });
}

void RunningRace::setRadioSpeedLength(int index, uint value)
{
    radioSpeedLength.update([&](QMap<int, uint> &lengths) {
        if (value == 0)
            lengths.remove(index);
        else
            lengths.insert(index, value);
    });
}

void RunningRace::resetAverageSpeedLength()
{
    averageSpeedLength.clear();
}

void RunningRace::resetRadioSpeedLength()
{
    radioSpeedLength.clear();
}

void RunningRace::setReferenceTimes(int index, qlonglong value)
{
    referenceTimes.insert(index, value);
}

void RunningRace::setListReferenceTimes(const QVariantList &list)
{
    QMap<int, qint64> times;
    // List positions count from 0 and the keys from 1: a list of 5000 and 6200 becomes 1 with 5000
    // and 2 with 6200. An element that is no number becomes 0.
    for (int i = 0; i < list.size(); ++i)
        times.insert(i + 1, list.at(i).toLongLong());
    // Replaces the whole map at once, so entries beyond the end of a shorter list do not survive.
    referenceTimes.set(times);
}

void RunningRace::setListReferenceData(const QVariantList &list)
{
    QMap<int, ReferenceData> references;
    for (const QVariant &element : list) {
        const QVariantList values = element.toList();
        // An element is a list of a key and three values. A shorter one is skipped, further values
        // are ignored, and of two elements with the same key the later one wins.
        if (values.size() < 4)
            continue;
        references.insert(values.at(0).toInt(),
                          {values.at(1).toLongLong(), values.at(2).toLongLong(), values.at(3).toLongLong()});
    }
    referenceData.set(references);
}

void RunningRace::setRunsForTotal(int index, bool value)
{
    QMutexLocker locker(&m_runsForTotalMutex);
    m_runsForTotal.insert(index, value);
}

void RunningRace::resetRunsForTotal(bool value)
{
    QMutexLocker locker(&m_runsForTotalMutex);
    // Writes an entry for run 0 up to and including the greatest run number, so a later lookup
    // finds each of them stored explicitly.
    for (int run = 0; run <= Vek3Enum::QMAX_RUN_NUMBER; ++run)
        m_runsForTotal.insert(run, value);
}

// Leaves this run as the single one that counts. The overload without an argument leaves no
// entries at all.
void RunningRace::resetRunForTotal(int run)
{
    QMutexLocker locker(&m_runsForTotalMutex);
    m_runsForTotal.clear();
    m_runsForTotal.insert(run, true);
}

void RunningRace::resetRunForTotal()
{
    QMutexLocker locker(&m_runsForTotalMutex);
    m_runsForTotal.clear();
}

// Sets the hold-off of the inputs assigned to one logical channel, or of all inputs except the
// keys when QNO_LOGICAL_CHANNEL is given. It does not store the result, unlike the two methods for
// tubes and manuals.
void RunningRace::setHoldoffTimes(uint logicalChannel, qlonglong holdoffMillis)
{
    QMap<int, uint> channels = physic2logic.get();
    QMap<int, qint64> holdoffs = holdoffTimes.get();
    for (int input = 1; input <= Vek3Enum::QLAST_CODE; ++input) {
        if (isKey(input))
            continue;
        // An input without an assignment is given logical channel 0 here, and that entry is
        // written back below.
        const uint carried = entry(channels, input);
        if (carried == logicalChannel || logicalChannel == Vek3Enum::QNO_LOGICAL_CHANNEL)
            holdoffs.insert(input, holdoffMillis * TICKS_PER_MS);
        // Runs for inputs that did not match as well, so each input visited ends up with an entry:
        // at least 50 ticks in a radio bank, otherwise 0 when it was missing. A hold-off of 0 ms
        // on a radio input thus becomes 50 ticks.
        if (isRadioInput(input))
            keepRadioHoldoff(holdoffs, input);
        else
            entry(holdoffs, input);
    }
    physic2logic.set(channels);
    holdoffTimes.set(holdoffs);
}

void RunningRace::setHoldoffTimesTubes(qlonglong holdoffMillis)
{
    QMap<int, uint> channels = physic2logic.get();
    QMap<int, qint64> holdoffs = holdoffTimes.get();
    for (int input = 1; input <= LAST_TUBE_OR_MANUAL; ++input) {
        // Even logical channels are the tubes and odd ones the manuals. An input without an
        // assignment has channel 0, which is even, so it is treated here as a tube.
        if (!isKey(input) && entry(channels, input) % 2 == 0)
            holdoffs.insert(input, holdoffMillis * TICKS_PER_MS);
    }
    physic2logic.set(channels);
    holdoffTimes.set(holdoffs);
    saveHoldoffTimes();
}

void RunningRace::setHoldoffTimesManuals(qlonglong holdoffMillis)
{
    QMap<int, uint> channels = physic2logic.get();
    QMap<int, qint64> holdoffs = holdoffTimes.get();
    for (int input = 1; input <= LAST_TUBE_OR_MANUAL; ++input) {
        // The odd half of the split made in setHoldoffTimesTubes; an input without an assignment
        // is not touched.
        if (!isKey(input) && entry(channels, input) % 2 == 1)
            holdoffs.insert(input, holdoffMillis * TICKS_PER_MS);
    }
    physic2logic.set(channels);
    holdoffTimes.set(holdoffs);
    saveHoldoffTimes();
}

void RunningRace::ensureHoldoffEntries()
{
    holdoffTimes.update([](QMap<int, qint64> &holdoffs) {
        for (const int bank : RADIO_BANKS) {
            for (int input = bank; input < bank + RADIO_BANK_SIZE; ++input)
                keepRadioHoldoff(holdoffs, input);
        }
    });
}

void RunningRace::setAllLinesLocked(bool locked)
{
    // With no channels named, the choice rests on lapLines alone: the kinds of line that carry a
    // lap channel switched on.
    setLinesLocked(locked, {}, true);
}

void RunningRace::setLineLocked(bool locked, int logicalChannel)
{
    setLinesLocked(locked, {logicalChannel}, false);
}

void RunningRace::setLinesLocked(bool locked, const QVector<int> &logicalChannels, bool lapLines)
{
    // A kind of line is chosen when it has one of the given channels switched on or, with
    // lapLines, any lap channel switched on. A missing channel counts as off.
    const auto chosen = [&](const GuardedMap<int, bool> &map) {
        if (lapLines && map.read(holdsLapChannel))
            return true;
        return std::any_of(logicalChannels.cbegin(), logicalChannels.cend(),
                           [&map](int channel) { return map.value(channel, false); });
    };
    QVector<RaceParts::Line> lines;
    if (chosen(lineStatusStart))
        lines.append(RaceParts::Line::Start);
    if (chosen(lineStatusLap))
        lines.append(RaceParts::Line::Lap);
    if (chosen(lineStatusStop))
        lines.append(RaceParts::Line::Stop);
    if (chosen(lineStatusAux))
        lines.append(RaceParts::Line::Aux);
    // The chosen kinds go to the hardware in one call, and there is no call when none was chosen.
    if (!lines.isEmpty())
        RaceParts::installed().setLinesLocked(lines, locked);
}

// Taken by value and moved in, so the mutex is held just for the exchange of the pointer.
void RunningRace::setSharedItem(EntityPtr<Entities::StartingList> item)
{
    QMutexLocker locker(&sharedItemMutex);
    m_currentStartItem = std::move(item);
}

void RunningRace::setPrgForm(QObject *form)
{
    // Setting the same form again must not delete it. A different earlier form is deleted here,
    // and the last one in closeRace.
    if (m_prgForm && m_prgForm != form)
        delete m_prgForm.data();
    m_prgForm = form;
    // The race deletes the form itself, so the QML engine must not collect it as garbage.
    if (form)
        QQmlEngine::setObjectOwnership(form, QQmlEngine::CppOwnership);
}

bool RunningRace::showPenaltyInRanking(int run)
{
    // The hold keeps the program alive during the call, since handOutProgram waits for it to be
    // released. Without a program no penalty is shown.
    const ProgramHold program = this->program();
    return program && program->showsPenaltyInRanking(run);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
