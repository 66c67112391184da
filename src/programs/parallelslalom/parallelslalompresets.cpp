// PrgParallelSlalom: the common defaults every opened race gets, the six
// sport presets as one table with the rock-speed and dragster steps, and the
// header printed when a race opens.

#include "programs/parallelslalom/prgparallelslalom.h"

#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "devices/sema.h"
#include "entities/configuration.h"
#include "entities/race.h"
#include "entities/semaenum.h"
#include "entities/vek3enum.h"
#include "links/serial.h"
#include "printouts/printer.h"
#include "programs/raceconfiguration.h"
#include "race/runningrace.h"

#include <QLatin1String>

namespace Wenlo {
namespace Vek3 {
namespace UI {

// Turns a race's configuration into concrete settings, driven by one table with a row per sport.
// applyConfiguration matches the open race's stored identifier against the table after writing the
// common defaults, while the config methods pick a row by enum value and go straight to
// applyPreset. applyPreset writes the race first, then its printer, display board, start light and
// serial link where they exist, and the program's own fields, and it emits the configuration
// signal last. Without an open race nothing is written.
struct PrgParallelSlalom::Preset
{
    // The steps of their own that two presets write beside the table's.
    enum class Steps { None, RockSpeed, Dragster };

    // Compared as a whole and with case against the identifier stored with the race.
    const char *idConfiguration;
    PSEnum::Configuration configuration;
    // The race's precision; its unit follows from the code (5000 ticks for
    // tenths, 500 for hundredths, 50 for thousandths) and no preset rounds.
    uint precision;
    Vek3Enum::DisplayMode displayMode;
    PSEnum::StartMode startMode;
    // Passed unchanged to setLapToBeStop; the relay row has 4 and the other rows 0.
    uint lapToBeStop;
    bool isAutoMaxGap;
    // In ticks, 50000 to the second as the precision units show, so the alpine row's 150000 is 3
    // seconds. Zero switches the max-gap rule off even when isAutoMaxGap is true.
    qint64 maxGap;
    // The printer's time of day, the net times at the stop, the race's gap
    // and the max gap stay as they are.
    bool keepsGapSettings;
    // Selects the extra block in applyPreset; a row with None is fully described by its columns.
    Steps steps;
};

namespace {

using Preset = PrgParallelSlalom::Preset;
using Steps = Preset::Steps;

constexpr uint MIL = Vek3Enum::TIME_PRECISION_MIL;
constexpr uint CEN = Vek3Enum::TIME_PRECISION_CEN;
constexpr uint DEC = Vek3Enum::TIME_PRECISION_DEC;
constexpr auto TOTAL = Vek3Enum::SHOW_TOTAL;
constexpr auto MANCHE = Vek3Enum::SHOW_MANCHE;
constexpr auto DIVIDED = PSEnum::START_SDOPPIATO;
constexpr auto UNIQUE = PSEnum::START_UNICO;
constexpr auto NO_START = PSEnum::START_NON_PRESENTE;

// In the order the identifiers are compared.
// clang-format off
const Preset PRESETS[] = {
//   identifier configuration                        precision display start  lap auto   maxGap  keeps  steps
    {"PS_SN", PSEnum::CONFIGURAZIONE_SNOWBOARD,   CEN, TOTAL,  DIVIDED,  0, false, 0,      false, Steps::None},
    {"PS_AS", PSEnum::CONFIGURAZIONE_SCI_ALPINO,  MIL, TOTAL,  NO_START, 0, true,  150000, false, Steps::None},
    {"PS_RA", PSEnum::CONFIGURAZIONE_RALLY,       DEC, TOTAL,  UNIQUE,   0, false, 0,      false, Steps::None},
    {"PS_RE", PSEnum::CONFIGURAZIONE_STAFFETTA,   MIL, TOTAL,  DIVIDED,  4, false, 0,      false, Steps::None},
    {"PS_RS", PSEnum::CONFIGURAZIONE_ROCKSPEED,   CEN, TOTAL,  UNIQUE,   0, false, 0,      false, Steps::RockSpeed},
    {"PS_DR", PSEnum::CONFIGURAZIONE_DRAGSTER,    MIL, MANCHE, UNIQUE,   0, false, 0,      true,  Steps::Dragster},
};
// clang-format on

const Preset &presetOf(PSEnum::Configuration configuration)
{
    for (const Preset &preset : PRESETS) {
        if (preset.configuration == configuration)
            return preset;
    }
    // A value with no row falls back to the snowboard row, so the order of the table matters here.
    // The config methods pass values that do have rows.
    return PRESETS[0];
}

// The presets' start-light channels.
constexpr int FALSE_START_CHANNEL = 13;
constexpr int BLUE_FALSE_START_CHANNEL = 14;
// 300 ms.
constexpr qint64 BOARD_TICK_DELAY = 15000;

// Rock speed: the finish lines are the start light's false-start channels.
constexpr int STOP_LINE = Vek3Enum::QSTOP_LINE;
// Both finish lines have a key that must follow them: 7 goes with the stop line and 8 with the aux
// line.
constexpr int AUX_LINE = Vek3Enum::QAUX_LINE;
constexpr int STOP_KEY = 7;
constexpr int AUX_KEY = 8;

struct Mapping
{
    int physicalChannel;
    uint logicalChannel;
};

// The first Pennet bank (16 to 23).
const Mapping ROCK_SPEED_PENNET[] = {{20, 13}, {16, 13}, {21, Vek3Enum::QSTOP}, {17, Vek3Enum::QSTOP},
                                     {22, 14}, {18, 14}, {23, Vek3Enum::QLAP2},  {19, Vek3Enum::QLAP2}};
// 65528 and 65527: the start-light lamp events of track 2 and track 1.
const Mapping DRAGSTER_PENNET[] = {{16, Vek3Enum::QNOT_ASSIGNED}, {17, Vek3Enum::QNOT_ASSIGNED},
                                   {20, Vek3Enum::QNOT_ASSIGNED}, {22, Vek3Enum::QNOT_ASSIGNED},
                                   {23, Vek3Enum::QNOT_ASSIGNED}, {18, 65528},
                                   {19, Vek3Enum::QSTART},        {21, 65527}};

// Gives an empty string when the race has no entity or no configuration. That equals no identifier
// in the table, so such a race keeps the common defaults.
QString configurationIdentifier(const RunningRace &race)
{
    const auto entity = race.race();
    const auto configuration = entity ? entity->getidConfiguration() : nullptr;
    return configuration ? configuration->getidConfiguration() : QString();
}

void mapChannels(RunningRace &race, const Mapping *begin, const Mapping *end)
{
    for (const Mapping *mapping = begin; mapping != end; ++mapping)
        race.setPhysic2Logic(mapping->physicalChannel, mapping->logicalChannel);
    // Done once after the loop, so that the radio copy is taken from the finished mapping and not
    // from a half-written one.
    Utils::copyPennetLogicalChannelToPennetRadio();
}

} // namespace

// Returns none for an unknown identifier, so a caller can tell "no such preset" from a valid
// configuration number.
boost::optional<int> PrgParallelSlalom::configurationOfIdentifier(const QString &idConfiguration)
{
    for (const Preset &preset : PRESETS) {
        if (idConfiguration == QLatin1String(preset.idConfiguration))
            return int(preset.configuration);
    }
    return boost::none;
}

void PrgParallelSlalom::applyConfiguration()
{
    RunningRace *const open = race();
    if (!open)
        return;
    const QString identifier = configurationIdentifier(*open);
    // Must come before the preset: the defaults would otherwise overwrite what the matching row
    // has just set. An identifier without a row leaves these defaults standing.
    resetConfigurationDefaults();
    for (const Preset &preset : PRESETS) {
        if (identifier == QLatin1String(preset.idConfiguration)) {
            applyPreset(preset);
            break;
        }
    }
    // Runs last, with or without a matching preset, so it works on settings that the defaults and
    // the preset have already written.
    applyRaceParameters(open);
}

void PrgParallelSlalom::resetConfigurationDefaults()
{
    if (RunningRace *const open = race())
        applyHeadToHeadDefaults(*open);
}

void PrgParallelSlalom::applyPreset(const Preset &preset)
{
    RunningRace *const open = race();
    if (!open)
        return;
    Printer *const printer = open->printer;
    RunningDisplayboard *const board = open->displayboard;
    Sema *const light = open->sema;
    open->setTimePrecision(preset.precision);
    open->setTimeRounding(0);
    open->setDisplayMode(preset.displayMode);
    // The dragster row skips this block and the one for the max gap below, so its false and 0 in
    // those columns are not read. After configAlpineSki, for example, configDragster leaves
    // isAutoMaxGap true and maxGap at 150000.
    if (!preset.keepsGapSettings) {
        if (printer)
            printer->isPrintCrono = false;
        isPrintAllNetTimesAtStop = false;
        open->setIsGapEnabled(false);
    }
    if (preset.steps == Steps::Dragster)
        open->setRadioSpeedLength(15, 500);
    // The field is written before its signal, so a directly connected listener reads the new mode.
    // At this moment the lap count and max gap are still those from before the preset.
    startMode = int(preset.startMode);
    emit startModeChanged();
    isUsePhaseBracket = false;
    emit isUsePhaseBracketChanged();
    open->setLapToBeStop(preset.lapToBeStop);
    if (!preset.keepsGapSettings) {
        isAutoMaxGap = preset.isAutoMaxGap;
        maxGap = preset.maxGap;
    }
    if (preset.steps == Steps::RockSpeed) {
        // The line and its key share a channel: the stop line and key 7 both report on 13, the aux
        // line and key 8 both on 14.
        for (int input : {STOP_LINE, STOP_KEY})
            open->setPhysic2Logic(input, FALSE_START_CHANNEL);
        for (int input : {AUX_LINE, AUX_KEY})
            open->setPhysic2Logic(input, BLUE_FALSE_START_CHANNEL);
        // Just the two lines are marked normally closed; the keys mapped with them are left as
        // they were.
        open->setIsNormallyClosed(STOP_LINE, true);
        open->setIsNormallyClosed(AUX_LINE, true);
        mapChannels(*open, std::begin(ROCK_SPEED_PENNET), std::end(ROCK_SPEED_PENNET));
        if (board)
            board->tickDelay = BOARD_TICK_DELAY;
        if (light) {
            light->setTimeFalseStart = 1000;
            light->legalTimeFalseStart = 100;
            // These must equal the channels the lines, keys and Pennet inputs were mapped to
            // above, since that is how the light recognises each track's input.
            light->logicalChannelFalseStart = FALSE_START_CHANNEL;
            light->logicalChannelBlueFalseStart = BLUE_FALSE_START_CHANNEL;
            light->isCheckFalseStart = true;
            light->isGenerateStart = true;
        }
    } else if (preset.steps == Steps::Dragster) {
        if (board)
            board->tickDelay = BOARD_TICK_DELAY;
        if (Serial *serial = open->serial) {
            serial->setIsSpeedOffline(true);
            serial->setIsSpeedOnline(true);
        }
        // A value other than 0 makes showRunResult take the total from calcEventTimes instead of
        // adding the run time to the previous total.
        open->setBestTimeOfRuns(1);
        open->setDisplayMode(MANCHE);
        open->restoreCurrentRun(0);
        if (light) {
            light->setTimeFalseStart = 3000;
            light->legalTimeFalseStart = 0;
            light->logicalChannelFalseStart = FALSE_START_CHANNEL;
            light->logicalChannelBlueFalseStart = BLUE_FALSE_START_CHANNEL;
            light->configurationRally(SemaEnum::SEQUENCE_MODE_AUTOSTART);
            light->clearSequenceType();
            light->setSequenceType(0, SemaEnum::SEMA_SEQUENCE_RALLY);
            // Unlike rock speed, which turns both flags on, the dragster light neither checks
            // false starts nor generates the start.
            light->isCheckFalseStart = false;
            light->isGenerateStart = false;
            light->setSequenceMode(SemaEnum::SEQUENCE_MODE_MANUAL);
            light->setSemaOff();
            light->resetLights();
            // Comes after the sequence type, the mode and the switching off of the lights, so the
            // cyclic sequence starts from the finished setup.
            light->startSequenceCyclic();
        }
        mapChannels(*open, std::begin(DRAGSTER_PENNET), std::end(DRAGSTER_PENNET));
        // Here the two lines are lap inputs, not false-start inputs as in rock speed. Both presets
        // write the same physical channels, so the one applied last decides.
        open->setPhysic2Logic(STOP_LINE, Vek3Enum::QLAP4);
        open->setPhysic2Logic(AUX_LINE, Vek3Enum::QLAP3);
        if (board) {
            board->writeStopPause(0);
            board->writeLapPause(0);
        }
    }
    isStartLikeStop = false;
    configuration = int(preset.configuration);
    // Emitted after everything else is written, which makes this the signal on which a listener
    // can read the complete preset.
    emit configurationChanged();
}

// Does not reset to the common defaults first, in contrast to applyConfiguration: whatever
// applyPreset does not write keeps its value from the configuration before. The same holds for the
// five methods below.
void PrgParallelSlalom::configSnowboard()
{
    applyPreset(presetOf(PSEnum::CONFIGURAZIONE_SNOWBOARD));
}

void PrgParallelSlalom::configAlpineSki()
{
    applyPreset(presetOf(PSEnum::CONFIGURAZIONE_SCI_ALPINO));
}

void PrgParallelSlalom::configRally()
{
    applyPreset(presetOf(PSEnum::CONFIGURAZIONE_RALLY));
}

void PrgParallelSlalom::configRockSpeed()
{
    applyPreset(presetOf(PSEnum::CONFIGURAZIONE_ROCKSPEED));
}

void PrgParallelSlalom::configRelay()
{
    applyPreset(presetOf(PSEnum::CONFIGURAZIONE_STAFFETTA));
}

void PrgParallelSlalom::configDragster()
{
    applyPreset(presetOf(PSEnum::CONFIGURAZIONE_DRAGSTER));
}

void PrgParallelSlalom::printConfigurationHeader(bool printName)
{
    // The printer's own accuracy and rounding lines are this header's: the
    // rounding format's translation is checked before it is used.
    printProgramHeader(race(), printName, ProgramSection::ParallelSlalom);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
