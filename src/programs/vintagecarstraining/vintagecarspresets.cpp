// PrgVintageCarsTraining: the common defaults, the training and race presets
// with their channel maps, and the configuration header.

#include "programs/vintagecarstraining/prgvintagecarstraining.h"

#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "entities/configuration.h"
#include "entities/race.h"
#include "entities/vek3enum.h"
#include "links/serial.h"
#include "printouts/printer.h"
#include "programs/raceconfiguration.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int LAYOUT_ID = 0;
constexpr uint BOARD_PAUSE_SECONDS = 6;
constexpr int LAST_PHYSICAL_CHANNEL = 560;
constexpr qint64 DEFAULT_HOLDOFF = 125000;
constexpr int BANK_SIZE = 16;
// The radio and remote banks whose input i carries channel i.
constexpr int BANKS[] = {176, 272, 224, 240, 256, 544};
constexpr int WIRED_BANK_A = 16;
constexpr int WIRED_BANK_B = 32;
constexpr int WIRED_BANK_SIZE = 8;

// Gives an empty code when the race has no entity or the entity no configuration.
// applyRaceConfiguration then matches neither preset and stays with the defaults.
QString configurationCode(const RunningRace &race)
{
    const auto entity = race.race();
    const auto configuration = entity ? entity->getidConfiguration() : nullptr;
    return configuration ? configuration->getidConfiguration() : QString();
}

void setLineStatuses(RunningRace &race, int start, int lap, int stop, int aux)
{
    // The reset comes first, so that a line switched on by an earlier call does not stay on beside
    // the four set here.
    race.resetAllLineStatus();
    race.setLineStatusStart(start, true);
    race.setLineStatusLap(lap, true);
    race.setLineStatusStop(stop, true);
    race.setLineStatusAux(aux, true);
}

// Inserts overwrite entries with the same key and leave the others in the map. The keys are
// crossed against the lines: the start key carries channel 1 and the lap key 0, the stop key 3 and
// the aux key 2.
void defaultChannels(QMap<int, uint> &map)
{
    map.insert(Vek3Enum::QSTART_LINE, 0);
    map.insert(Vek3Enum::QLAP_LINE, 1);
    map.insert(Vek3Enum::QSTOP_LINE, 2);
    map.insert(Vek3Enum::QAUX_LINE, 3);
    map.insert(Vek3Enum::QSTART_KEY, 1);
    map.insert(Vek3Enum::QLAP_KEY, 0);
    map.insert(Vek3Enum::QSTOP_KEY, 3);
    map.insert(Vek3Enum::QAUX_KEY, 2);
    for (int i = 0; i < BANK_SIZE; ++i)
        for (int bank : BANKS)
            map.insert(bank + i, uint(i));
    for (int i = 0; i < WIRED_BANK_SIZE; ++i) {
        // Wired bank A, inputs 16 to 23, carries channels 4 to 11, and bank B, inputs 32 to 39,
        // goes on with 12 to 19. Channels 0 to 3 are those of the four lines.
        map.insert(WIRED_BANK_A + i, uint(4 + i));
        map.insert(WIRED_BANK_B + i, uint(12 + i));
    }
    // Comes last, because it works from the entries put into the map above.
    Utils::copyPennetLogicalChannelToPennetRadio(map);
}

// Tube i's impulses carry channel 2 i; input 0 of a bank is the start tube,
// input 1 no tube.
void trainingChannels(QMap<int, uint> &map)
{
    // The order of both arrays decides the channels: start 0, stop 2, lap 4, aux 6. The stop
    // stands before the lap here, unlike in defaultChannels, so reordering an array changes which
    // tube an input stands for.
    const int lines[] = {Vek3Enum::QSTART_LINE, Vek3Enum::QSTOP_LINE, Vek3Enum::QLAP_LINE, Vek3Enum::QAUX_LINE};
    const int keys[] = {Vek3Enum::QSTART_KEY, Vek3Enum::QSTOP_KEY, Vek3Enum::QLAP_KEY, Vek3Enum::QAUX_KEY};
    for (int i = 0; i < 4; ++i) {
        map.insert(lines[i], uint(2 * i));
        map.insert(keys[i], uint(2 * i));
    }
    for (int bank : BANKS) {
        map.insert(bank, 0);
        map.insert(bank + 1, Vek3Enum::QNOT_ASSIGNED);
        for (int i = 1; i < BANK_SIZE; ++i)
            map.insert(bank + 1 + i, uint(2 * i));
    }
    for (int i = 0; i < WIRED_BANK_SIZE; ++i) {
        // The wired banks have no unassigned second input: bank A carries 0, 2 and so on up to 14,
        // and bank B continues from 16 to 30.
        map.insert(WIRED_BANK_A + i, uint(2 * i));
        map.insert(WIRED_BANK_B + i, uint(16 + 2 * i));
    }
    Utils::copyPennetLogicalChannelToPennetRadio(map);
}

} // namespace

void PrgVintageCarsTraining::applyRaceConfiguration()
{
    if (!m_race)
        return;
    const QString code = configurationCode(*m_race);
    // The defaults go in before the preset, since configTraining and configRace change only part
    // of them. A code that is neither of the two leaves the defaults as they are.
    applyDefaults();
    if (code == QLatin1String("VT_TR"))
        configTraining();
    else if (code == QLatin1String("VT_RA"))
        configRace();
    // Stays last, so that the presets above do not overwrite what it applies.
    applyRaceParameters(m_race);
}

void PrgVintageCarsTraining::applyDefaults()
{
    // Needs an open race: m_race is dereferenced without a test here, which applyRaceConfiguration
    // has made before calling. The board, the serial link and the printer may each be absent.
    RunningRace &race = *m_race;
    RunningDisplayboard *board = race.displayboard;
    if (board)
        board->setVisualizations({LAYOUT_ID}, race.isNewRace() == Vek3Enum::NEW_RACE);
    setLineStatuses(race, Vek3Enum::QSTART, 1, Vek3Enum::QSTOP, 2);
    if (Serial *serial = race.serial) {
        serial->setIsSkippedOffline(false);
        serial->setIsTotalTimeOffline(false);
        serial->setIsSkippedOnline(false);
        serial->setIsTotalTimeOnline(false);
    }
    race.setPrecisionReferenceTime(Vek3Enum::POINT_PRECISION_CEN);
    if (board) {
        board->writeStopPause(BOARD_PAUSE_SECONDS);
        board->writeLapPause(BOARD_PAUSE_SECONDS);
    }
    race.setIsMultibase(true);
    // Gives every input from 0 to 560 the same holdoff, replacing any value the table already had
    // for it.
    race.holdoffTimes.update([](QMap<int, qint64> &holdoffs) {
        for (int input = 0; input <= LAST_PHYSICAL_CHANNEL; ++input)
            holdoffs.insert(input, DEFAULT_HOLDOFF);
    });
    race.ensureHoldoffEntries();
    race.physic2logic.update(defaultChannels);
    setLineStatuses(race, 0, 1, 2, 3);
    if (Printer *printer = race.printer)
        printer->isPrintGap = false;
}

void PrgVintageCarsTraining::applyCommonPreset()
{
    // Hundredths, cut off.
    m_race->setTimePrecision(Vek3Enum::TIME_PRECISION_CEN);
    m_race->setTimeRounding(0);
    m_race->setIsCronoCut(false);
    m_race->setIsGapEnabled(false);
    if (Printer *printer = m_race->printer)
        printer->isPrintCrono = false;
}

void PrgVintageCarsTraining::configTraining()
{
    if (!m_race)
        return;
    // Sets the time format and the print options both presets share; each preset then adds only
    // what differs.
    applyCommonPreset();
    m_race->setDisplayMode(Vek3Enum::SHOW_MANCHE);
    // With this off, refreshRow prints a time result for each new lap or finish; with it on, as
    // configRace sets it, those single results are left out.
    isPrintAllNetTimesAtStop = false;
    configuration = VTEnum::TRAINING;
    m_race->setRankingSubTypeTime(Vek3Enum::RANK_SUB_TYPE_ALL_TIMES);
    // Runs on the map defaultChannels has already filled, and replaces the channels of the lines,
    // keys and banks there.
    m_race->physic2logic.update(trainingChannels);
}

void PrgVintageCarsTraining::configRace()
{
    if (!m_race)
        return;
    applyCommonPreset();
    m_race->setDisplayMode(Vek3Enum::SHOW_TOTAL);
    isPrintAllNetTimesAtStop = true;
    configuration = VTEnum::RACE;
    m_race->setRankingSubTypeTime(Vek3Enum::RANK_SUB_TYPE_TOTAL);
    if (RunningDisplayboard *board = m_race->displayboard)
        board->stopAfterFirstArrival = true;
    // Drops the uniform holdoffs that applyDefaults has just entered, so this call must come after
    // it.
    m_race->resetHoldoffTimes();
    m_race->setRankingFormRun(1);
}

void PrgVintageCarsTraining::printHeader(bool printName)
{
    printProgramHeader(m_race, printName, ProgramSection::None);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
