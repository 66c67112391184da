// PrgDualTimer: the base configuration every opened race gets, the four
// discipline presets as one table, and the header printed when a race opens.

#include "programs/dualtimer/prgdualtimer.h"

#include "boards/runningdisplayboard.h"
#include "devices/sema.h"
#include "entities/configuration.h"
#include "entities/race.h"
#include "entities/vek3enum.h"
#include "links/serial.h"
#include "printouts/printer.h"
#include "programs/raceconfiguration.h"
#include "race/runningrace.h"

#include <QLatin1String>

#include <array>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct PrgDualTimer::Preset
{
    const char *idConfiguration;
    DTEnum::Configuration configuration;
    // The race's precision; its step follows from the code (50 ticks for
    // thousandths, 500 for hundredths) and no preset rounds up.
    uint precision;
    Vek3Enum::DisplayMode displayMode;
    uint lapToBeStop;
    bool isChangeTrackAfterStart;
    bool isReverseTrack;
    bool isHandleHalfTurn;
    // The colours of tracks 1 to 4 (keys "0" to "3" of trackColor).
    std::array<DTEnum::Color, 4> colours;
};

namespace {

using Preset = PrgDualTimer::Preset;

constexpr uint MIL = Vek3Enum::TIME_PRECISION_MIL;
constexpr uint CEN = Vek3Enum::TIME_PRECISION_CEN;
constexpr auto TOTAL = Vek3Enum::SHOW_TOTAL;
constexpr auto MANCHE = Vek3Enum::SHOW_MANCHE;
constexpr auto RED = DTEnum::RED;
constexpr auto BLUE = DTEnum::BLUE;
constexpr auto WHITE = DTEnum::WHITE;
constexpr auto GREEN = DTEnum::GREEN;
constexpr auto YELLOW = DTEnum::YELLOW;
constexpr auto NONE = DTEnum::NO_COLOR;

// In the order the identifiers are compared.
// clang-format off
const Preset PRESETS[] = {
//   identifier configuration                           precision display lap change reverse half  colours
    {"DT_CY", DTEnum::CONFIGURATIONE_CICLISMO,         MIL, TOTAL,  4, true,  true,  false, {{RED, GREEN, NONE, NONE}}},
    {"DT_SK", DTEnum::CONFIGURATIONE_PATTINAGGIO,      CEN, TOTAL,  4, false, false, false, {{WHITE, RED, NONE, NONE}}},
    {"DT_SQ", DTEnum::CONFIGURATIONE_PATTINAGGIO_QUAD, CEN, MANCHE, 4, false, false, false, {{WHITE, RED, YELLOW, BLUE}}},
    {"DT_RA", DTEnum::CONFIGURATIONE_RALLY,            MIL, TOTAL,  2, false, true,  true,  {{RED, GREEN, NONE, NONE}}},
};
// clang-format on

const Preset &presetOf(DTEnum::Configuration configuration)
{
    for (const Preset &preset : PRESETS) {
        if (preset.configuration == configuration)
            return preset;
    }
    return PRESETS[0];
}

QString configurationIdentifier(const RunningRace &race)
{
    const auto entity = race.race();
    const auto configuration = entity ? entity->getidConfiguration() : nullptr;
    return configuration ? configuration->getidConfiguration() : QString();
}

} // namespace

boost::optional<int> PrgDualTimer::configurationOfIdentifier(const QString &idConfiguration)
{
    for (const Preset &preset : PRESETS) {
        if (idConfiguration == QLatin1String(preset.idConfiguration))
            return int(preset.configuration);
    }
    return boost::none;
}

void PrgDualTimer::applyConfiguration()
{
    RunningRace *const open = race();
    if (!open)
        return;
    const QString identifier = configurationIdentifier(*open);
    applyBaseConfiguration();
    for (const Preset &preset : PRESETS) {
        if (identifier == QLatin1String(preset.idConfiguration)) {
            applyPreset(preset);
            break;
        }
    }
    applyRaceParameters(open);
}

void PrgDualTimer::applyBaseConfiguration()
{
    RunningRace *const open = race();
    if (!open)
        return;
    applyHeadToHeadDefaults(*open);
    if (Printer *printer = open->printer)
        printer->isReducedPrintout = true;
}

void PrgDualTimer::applyPreset(const Preset &preset)
{
    RunningRace *const open = race();
    if (!open)
        return;
    open->setTimePrecision(preset.precision);
    open->setTimeRounding(0);
    open->setDisplayMode(preset.displayMode);
    if (Printer *printer = open->printer)
        printer->isPrintCrono = false;
    isPrintAllNetTimesAtStop = false;
    open->setIsGapEnabled(false);
    isUsePhaseBracket = false;
    emit isUsePhaseBracketChanged();
    open->setLapToBeStop(preset.lapToBeStop);
    isChangeTrackAfterStart = preset.isChangeTrackAfterStart;
    isReverseTrack = preset.isReverseTrack;
    isHandleHalfTurn = preset.isHandleHalfTurn;
    trackColor.update([&preset](QVariantMap &colours) {
        for (int track = 0; track < int(preset.colours.size()); ++track)
            colours.insert(QString::number(track), int(preset.colours[std::size_t(track)]));
    });
    emit isReverseTrackChanged();
    emit trackColorChanged();
    configuration = int(preset.configuration);
    emit configurationChanged();
}

void PrgDualTimer::configCycling()
{
    applyPreset(presetOf(DTEnum::CONFIGURATIONE_CICLISMO));
}

void PrgDualTimer::configSkating()
{
    applyPreset(presetOf(DTEnum::CONFIGURATIONE_PATTINAGGIO));
}

void PrgDualTimer::configSkatingQuad()
{
    applyPreset(presetOf(DTEnum::CONFIGURATIONE_PATTINAGGIO_QUAD));
}

void PrgDualTimer::configRally()
{
    applyPreset(presetOf(DTEnum::CONFIGURATIONE_RALLY));
}

void PrgDualTimer::printHeader(bool withConfigurationName)
{
    // The printer's own accuracy and rounding lines are this header's: the
    // rounding format's translation is checked before it is used.
    printProgramHeader(race(), withConfigurationName, ProgramSection::DualTimer);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
