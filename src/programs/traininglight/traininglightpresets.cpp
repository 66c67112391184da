// PrgTrainingLight: the common defaults, the training and race presets, and
// the configuration header.

#include "programs/traininglight/prgtraininglight.h"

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

// Sets up a race for the training light in layers. applyRaceConfiguration applies the common
// defaults, then the training or race preset chosen by the configuration code, then the race's
// parameters. The presets share applyCommonPreset and differ mainly in display mode and ranking.
// The helpers write straight to the race and, where they exist, to its board, serial link and
// printer.
constexpr int LAYOUT_ID = 0;
constexpr int START_CHANNEL = Vek3Enum::QSTART;
constexpr int LAP_CHANNEL = 1;
constexpr int STOP_CHANNEL = Vek3Enum::QSTOP;
constexpr int AUX_CHANNEL = 2;
constexpr uint BOARD_PAUSE_SECONDS = 6;

// A race without an entity or a configuration gives an empty code, which selects neither preset.
QString configurationCode(const RunningRace &race)
{
    const auto entity = race.race();
    const auto configuration = entity ? entity->getidConfiguration() : nullptr;
    return configuration ? configuration->getidConfiguration() : QString();
}

} // namespace

void PrgTrainingLight::applyRaceConfiguration()
{
    if (!m_race)
        return;
    const QString code = configurationCode(*m_race);
    // The order matters, because a later layer overwrites an earlier one. A code other than TL_TR
    // or TL_RA leaves the defaults without a preset.
    applyDefaults();
    if (code == QLatin1String("TL_TR"))
        configTraining();
    else if (code == QLatin1String("TL_RA"))
        configRace();
    applyRaceParameters(m_race);
}

// Uses m_race without a check, so the caller must have made sure of it. Board and serial link may
// be missing.
void PrgTrainingLight::applyDefaults()
{
    RunningDisplayboard *board = m_race->displayboard;
    if (board)
        board->setVisualizations({LAYOUT_ID}, m_race->isNewRace() == Vek3Enum::NEW_RACE);
    // The reset comes before the four channels are enabled; after them it would undo their
    // settings.
    m_race->resetAllLineStatus();
    m_race->setLineStatusStart(START_CHANNEL, true);
    m_race->setLineStatusLap(LAP_CHANNEL, true);
    m_race->setLineStatusStop(STOP_CHANNEL, true);
    m_race->setLineStatusAux(AUX_CHANNEL, true);
    if (Serial *serial = m_race->serial) {
        serial->setIsSkippedOffline(false);
        serial->setIsTotalTimeOffline(false);
        serial->setIsSpeedOffline(true);
        serial->setIsSkippedOnline(false);
        serial->setIsTotalTimeOnline(false);
        serial->setIsSpeedOnline(true);
    }
    if (board) {
        board->writeStopPause(BOARD_PAUSE_SECONDS);
        board->writeLapPause(BOARD_PAUSE_SECONDS);
    }
    m_race->setIsMultibase(true);
}

// Both presets call this after checking m_race, and it relies on that check.
void PrgTrainingLight::applyCommonPreset()
{
    // Hundredths, cut off.
    m_race->setTimePrecision(Vek3Enum::TIME_PRECISION_CEN);
    m_race->setTimeRounding(0);
    m_race->setIsCronoCut(false);
    if (Printer *printer = m_race->printer)
        printer->isPrintCrono = false;
    isPrintAllNetTimesAtStop = false;
    m_race->setIsGapEnabled(false);
}

void PrgTrainingLight::configTraining()
{
    if (!m_race)
        return;
    applyCommonPreset();
    // With SHOW_MANCHE the rows show the time of the run; SHOW_TOTAL in configRace makes them show
    // the total time instead.
    m_race->setDisplayMode(Vek3Enum::SHOW_MANCHE);
    configuration = TLEnum::TRAINING;
    m_race->setRankingSubTypeTime(Vek3Enum::RANK_SUB_TYPE_ALL_TIMES);
    m_race->setIsDisplayEventLockedWithPopup(true);
}

void PrgTrainingLight::configRace()
{
    if (!m_race)
        return;
    applyCommonPreset();
    m_race->setDisplayMode(Vek3Enum::SHOW_TOTAL);
    configuration = TLEnum::RACE;
    if (RunningDisplayboard *board = m_race->displayboard)
        board->stopAfterFirstArrival = true;
    m_race->resetHoldoffTimes();
    m_race->setRankingSubTypeTime(Vek3Enum::RANK_SUB_TYPE_TOTAL);
    m_race->setRankingFormRun(1);
    m_race->setIsDisplayEventLockedWithPopup(false);
}

void PrgTrainingLight::printHeader(bool printName)
{
    printProgramHeader(m_race, printName, ProgramSection::TrainingLight);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
