// PrgSimpleStopwatch: the defaults written before every preset, the nine
// sport presets as one table with their extra writes, the configuration
// codes, and the configuration header.

#include "programs/simplestopwatch/prgsimplestopwatch.h"

#include "boards/runningdisplayboard.h"
#include "entities/configuration.h"
#include "entities/race.h"
#include "entities/vek3enum.h"
#include "links/serial.h"
#include "printouts/printer.h"
#include "programs/raceconfiguration.h"
#include "race/runningrace.h"

#include <QLatin1String>

namespace Wenlo {
namespace Vek3 {
namespace UI {

// What one preset writes; an empty value leaves the setting as it is.
struct PrgSimpleStopwatch::Preset
{
    uint precision;
    // Stored in the program and compared in several places: applyConfiguration loads the
    // hippodrome sequence on CRONO_IPPODROMI, and the printouts choose their form by it.
    SSEnum::Configuration configuration;
    // Where the time display starts, in ticks of 50000 to the second. A negative value starts
    // below zero: -3000000 is 60 s before it.
    qint64 baseTime;
    // How long a lap stays held, in hundredths of a second. holdLapTimer turns it into ticks, so
    // 4000 holds a lap for 40 s.
    int timeLapBlocked;
    // The number of valid stops after which reloadStopwatch pauses the run. With 1 the first stop
    // pauses it; 0 means that stops lead to the stopped state and not to the pause.
    boost::optional<int> stopTimeAfterArrival;
    // Kept by the display board and not by the program, so a race without a board drops it.
    boost::optional<bool> stopAfterFirstArrival;
    // When true, printSplitLine leaves out the lap time and prints the run time alone.
    bool isPrintOnlySplit;
    // The hold-off of every physical channel up to and with this one, in
    // ticks; none: the race's defaults for all of them.
    boost::optional<std::pair<int, qint64>> lineHoldoff;
    // Separate from lineHoldoff: this value is stored in the program, while the line hold-offs go
    // into the race's map by channel.
    qint64 holdoffTime;
    // Also decides what resetStopwatch does with the run number: when false it looks for the
    // competitor's next run, when true it leaves the current run as it is.
    bool isHandleBibNumber;
    bool isAlwaysInEdit;
    // Passed on to the race by applyPreset, together with the precision, and not kept in the
    // program.
    bool isCronoCut;
};

namespace {

using Preset = PrgSimpleStopwatch::Preset;

constexpr uint MIL = Vek3Enum::TIME_PRECISION_MIL;
constexpr uint CEN = Vek3Enum::TIME_PRECISION_CEN;
constexpr uint SEC = Vek3Enum::TIME_PRECISION_SEC;
constexpr auto NORMAL = SSEnum::NORMAL_MODE_CRONO_BASE;
// Converts to an empty optional in whichever column it stands. It is defined above the rows
// because objects of one source file are initialised in the order of their definitions.
const boost::none_t KEEP = boost::none;
// One minute and 30 minutes in ticks.
constexpr qint64 MINUTE_DOWN = -3000000;
constexpr qint64 HALF_HOUR = 90000000;
// Two minutes in ticks.
constexpr qint64 PLAY_TIME_SECOND_PRESET = 6000000;
// Motorsport: 0.05 s on every channel below the Bluetooth devices' inputs.
const std::pair<int, qint64> CARS_HOLDOFF{543, 2500};

//                                  precision configuration         base        lap   after arrival first  split  holdoff group  bibs   edit   cut
const Preset ATHLETIC              {CEN, NORMAL,                    0,          4000, 0,    true,  false, KEEP, 0,      false, false, false};
// ATHLETIC with bib handling and permanent edit switched on; the other columns are equal.
const Preset ATHLETIC_WITH_BIBS    {CEN, NORMAL,                    0,          4000, 0,    true,  false, KEEP, 0,      true,  true,  false};
// Differs from ATHLETIC in two columns: the board does not stop after the first arrival, and the
// cut is on.
const Preset RELAY                 {CEN, NORMAL,                    0,          4000, 0,    false, false, KEEP, 0,      false, false, true};
const Preset CARVING               {CEN, NORMAL,                    MINUTE_DOWN, 0,   1,    true,  false, KEEP, 0,      false, false, false};
// Both arrival settings are KEEP, so they stay at whatever was set before. Applying this preset
// after CARVING leaves a pause after one stop, after ATHLETIC none.
const Preset COUNTDOWN             {CEN, SSEnum::COUNTDOWN,         MINUTE_DOWN, 0,   KEEP, KEEP,  false, KEEP, 0,      false, false, false};
// The row with its own line hold-offs: channels 0 to 543 get 2500 ticks each, and applyPreset does
// not ask the race for its defaults.
const Preset CARS                  {MIL, SSEnum::AUTOMOBILISMO,     0,          0,    0,    false, true,  CARS_HOLDOFF, 0, false, false, false};
const Preset PLAY_TIME             {SEC, SSEnum::CRONO_BASE_PARTITA, HALF_HOUR, 0,    0,    true,  true,  KEEP, 0,      false, false, false};
// Differs from ATHLETIC in the holdoffTime column alone.
const Preset CYCLING               {CEN, NORMAL,                    0,          4000, 0,    true,  false, KEEP, 50000,  false, false, false};
const Preset HIPPODROMES           {CEN, SSEnum::CRONO_IPPODROMI,   0,          0,    1,    true,  false, KEEP, 0,      false, false, false};

// The configuration codes in the order they are compared.
const struct
{
    const char *code;
    // A method and not a row, because some presets write more than their row holds: configPlayTime
    // sets a second time and configHippodromes changes the race and the printer.
    void (PrgSimpleStopwatch::*preset)();
} CODE_TABLE[] = {
    {"SS_AT", &PrgSimpleStopwatch::configAthletic},   {"SS_AB", &PrgSimpleStopwatch::configAthleticWithBibs},
    {"SS_CA", &PrgSimpleStopwatch::configCarving},    {"SS_CO", &PrgSimpleStopwatch::configCountdown},
    {"SS_CY", &PrgSimpleStopwatch::configCycling},    {"SS_MO", &PrgSimpleStopwatch::configCars},
    {"SS_PL", &PrgSimpleStopwatch::configPlayTime},   {"SS_RE", &PrgSimpleStopwatch::configRelay},
    {"SS_IP", &PrgSimpleStopwatch::configHippodromes},
};

constexpr int START_CHANNEL = 0;
constexpr int LAP_CHANNEL = 1;
constexpr int STOP_CHANNEL = 65535;
constexpr int AUX_CHANNEL = 2;
constexpr int LAYOUT_ID = 0;
// 6 s, in the board's hundredths.
constexpr uint BOARD_PAUSE = 600;

// A race without an entity, or an entity without a configuration, gives an empty string. That
// matches no entry of CODE_TABLE, so applyConfiguration then leaves the plain defaults.
QString configurationCode(const RunningRace &race)
{
    const auto entity = race.race();
    const auto configuration = entity ? entity->getidConfiguration() : nullptr;
    return configuration ? configuration->getidConfiguration() : QString();
}

} // namespace

// The order matters: defaults first, then the preset that overrides them, then the race's
// parameters. A new race stores what the preset has just set; an existing race loads its stored
// parameters last, so that they can replace the preset's values.
void PrgSimpleStopwatch::applyConfiguration()
{
    if (!m_race)
        return;
    const QString code = configurationCode(*m_race);
    resetConfigurationDefaults();
    for (const auto &entry : CODE_TABLE) {
        if (code == QLatin1String(entry.code)) {
            (this->*entry.preset)();
            break;
        }
    }
    if (m_race->isNewRace() == Vek3Enum::NEW_RACE)
        m_race->saveRaceParameters(QString());
    else
        m_race->loadRaceParameters(QString());
    // After the parameters, so that the chosen course's index is the race's.
    if (configuration == SSEnum::CRONO_IPPODROMI)
        loadHippodromeSequence();
    // Emitted after the last write, so that a directly connected slot reads the final settings.
    emit configurationChanged();
}

// Uses m_race without a check, so a caller must have made sure that a race is set.
void PrgSimpleStopwatch::resetVisualizations()
{
    if (RunningDisplayboard *board = m_race->displayboard)
        board->setVisualizations({LAYOUT_ID}, m_race->isNewRace() == Vek3Enum::NEW_RACE);
}

void PrgSimpleStopwatch::resetConfigurationDefaults()
{
    if (!m_race)
        return;
    resetVisualizations();
    // Clears the channels before the four defaults are enabled, so that a channel switched on by
    // an earlier configuration does not stay active.
    m_race->resetAllLineStatus();
    m_race->setLineStatusStart(START_CHANNEL, true);
    m_race->setLineStatusLap(LAP_CHANNEL, true);
    m_race->setLineStatusStop(STOP_CHANNEL, true);
    m_race->setLineStatusAux(AUX_CHANNEL, true);
    if (Serial *serial = m_race->serial) {
        serial->setIsNpNaSqOffline(false);
        serial->setIsSkippedOffline(false);
        serial->setIsTotalTimeOffline(false);
        serial->setIsSkippedOnline(false);
        serial->setIsTotalTimeOnline(false);
    }
    if (RunningDisplayboard *board = m_race->displayboard) {
        board->stopPause = BOARD_PAUSE;
        board->lapPause = BOARD_PAUSE;
    }
    // configHippodromes sets this to true again, which is why the defaults have to run before the
    // preset.
    m_race->setIsMultibase(false);
    m_race->setLapToBeStop(1);
}

// Writes one row to the race, its board and printer, and the program. The board and the printer
// may be missing, and their settings are then skipped. Without a race nothing is written or
// emitted.
void PrgSimpleStopwatch::applyPreset(const Preset &p)
{
    if (!m_race)
        return;
    RunningDisplayboard *board = m_race->displayboard;
    // The precision block every preset writes first.
    m_race->setTimePrecision(p.precision);
    m_race->setTimeRounding(0);
    m_race->setIsCronoCut(p.isCronoCut);
    m_race->setDisplayMode(Vek3Enum::SHOW_MANCHE);
    if (Printer *printer = m_race->printer)
        printer->isPrintCrono = false;
    isPrintAllNetTimesAtStop = false;
    m_race->setIsGapEnabled(false);
    // The preset's row.
    configuration = p.configuration;
    baseTime = p.baseTime;
    timeLapBlocked = p.timeLapBlocked;
    if (p.stopTimeAfterArrival)
        stopTimeAfterArrival = *p.stopTimeAfterArrival;
    if (p.stopAfterFirstArrival && board)
        board->setStopAfterFirstArrival(*p.stopAfterFirstArrival);
    isPrintOnlySplit = p.isPrintOnlySplit;
    // The line hold-offs.
    if (p.lineHoldoff) {
        const int last = p.lineHoldoff->first;
        const qint64 ticks = p.lineHoldoff->second;
        // The bound is inclusive, so a last channel of 543 fills 544 entries. They are written in
        // one update of the shared map; insert replaces an existing entry, and entries above the
        // last channel are not touched here.
        m_race->holdoffTimes.update([last, ticks](QMap<int, qint64> &holdoffs) {
            for (int channel = 0; channel <= last; ++channel)
                holdoffs.insert(channel, ticks);
        });
        m_race->ensureHoldoffEntries();
    } else {
        m_race->resetHoldoffTimes();
    }
    holdoffTime = p.holdoffTime;
    isHandleBibNumber = p.isHandleBibNumber;
    isAlwaysInEdit = p.isAlwaysInEdit;
    // Both signals follow both assignments, so a slot of the first already reads the new
    // isAlwaysInEdit as well.
    emit isHandleBibNumberChanged();
    emit isAlwaysInEditChanged();
}

void PrgSimpleStopwatch::configAthletic()
{
    applyPreset(ATHLETIC);
}

void PrgSimpleStopwatch::configAthleticWithBibs()
{
    applyPreset(ATHLETIC_WITH_BIBS);
}

void PrgSimpleStopwatch::configRelay()
{
    applyPreset(RELAY);
}

void PrgSimpleStopwatch::configCarving()
{
    // The visualisations again, before the hold-offs.
    if (m_race)
        resetVisualizations();
    applyPreset(CARVING);
}

void PrgSimpleStopwatch::configCountdown()
{
    applyPreset(COUNTDOWN);
}

void PrgSimpleStopwatch::configCars()
{
    applyPreset(CARS);
}

void PrgSimpleStopwatch::configPlayTime()
{
    applyPreset(PLAY_TIME);
    // The row has no column for a second time, so it is written here.
    presetTime2 = PLAY_TIME_SECOND_PRESET;
}

void PrgSimpleStopwatch::configCycling()
{
    applyPreset(CYCLING);
}

void PrgSimpleStopwatch::configHippodromes()
{
    applyPreset(HIPPODROMES);
    // applyPreset returns quietly when there is no race, so the check is needed again before the
    // race is used below.
    if (!m_race)
        return;
    m_race->setIsMultibase(true);
    m_race->setSpeedMaxRange(Vek3Enum::KM_M);
    if (Printer *printer = m_race->printer)
        printer->isReducedPrintout = true;
    isPrintStartTime = true;
}

void PrgSimpleStopwatch::printConfigurationHeader(bool printName)
{
    printProgramHeader(m_race, printName, ProgramSection::SimpleStopwatch);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
