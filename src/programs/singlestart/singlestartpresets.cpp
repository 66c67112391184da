// PrgSingleStart: the common reset, the sport presets with the table of
// configuration codes, and the configuration header.

#include "programs/singlestart/prgsinglestart.h"

#include "app/application.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "entities/configuration.h"
#include "entities/race.h"
#include "models/groupslistmodelex.h"
#include "printouts/printer.h"
#include "race/runningrace.h"

#include <QLatin1String>

namespace Wenlo {
namespace Vek3 {
namespace UI {

// What one preset writes; an empty value leaves the setting as it is.
struct PrgSingleStart::Preset
{
    // Written to the race before the rounding, because the rounding is scaled by the step that
    // belongs to this precision.
    uint precision;
    qint64 roundingThreshold; // ticks
    Vek3Enum::DisplayMode displayMode;
    bool printCrono;
    bool printAllNetTimesAtStop;
    bool stopAutoSearch;
    bool stopAutoStore;
    bool startAutoSearch;
    bool gapEnabled;
    SIEnum::LapMode lapMode;
    Vek3Enum::TieMode tieMode;
    bool displayboardActiveInEditMenu;
    // In this field and the four below, boost::none means that applyPreset skips the setting.
    boost::optional<bool> riduzorev; // also isReferenceTimeRiduzorev
    boost::optional<Vek3Enum::LastLapsMode> lastLapsMode;
    boost::optional<uint> lapToBeStop;
    boost::optional<bool> showRankLap;
    boost::optional<Vek3Enum::SpeedMaxRange> speedMaxRange;
    // The flags from here on work one way: applyPreset acts only on true, and false leaves the
    // present setting alone instead of clearing it. Their defaults let preset() fill just the 17
    // members above.
    bool clearGroupLaps = false;
    bool cronoCut = false;
    bool zeroCurrentRun = false;
    bool relayChannels = false;
    bool lockKeyDeleteEvent = false;
};

namespace {

using Preset = PrgSingleStart::Preset;

constexpr uint MIL = Vek3Enum::TIME_PRECISION_MIL;
constexpr uint CEN = Vek3Enum::TIME_PRECISION_CEN;
constexpr uint DEC = Vek3Enum::TIME_PRECISION_DEC;
constexpr uint SEC = Vek3Enum::TIME_PRECISION_SEC;
constexpr auto AUTO = SIEnum::LAP_MODE_AUTO;
constexpr auto MANUAL = SIEnum::LAP_MODE_MANUAL;
constexpr auto MANCHE = Vek3Enum::SHOW_MANCHE;
constexpr auto TOTAL = Vek3Enum::SHOW_TOTAL;
constexpr auto HIGHER = Vek3Enum::TIE_FIRST_HIGHER;
constexpr auto LOWER = Vek3Enum::TIE_FIRST_LOWER;
const boost::optional<Vek3Enum::LastLapsMode> NO_TAKE_LAPS = Vek3Enum::NO_TAKE_LAPS;
const boost::optional<Vek3Enum::SpeedMaxRange> KM_M = Vek3Enum::KM_M;
// Converts to an empty optional of whichever type the parameter has, so one name serves all the
// optional arguments.
const boost::none_t KEEP = boost::none;

// The arguments follow the member order of Preset. Many neighbours are plain bools, so the
// compiler does not notice two swapped values; check a changed row against this list.
Preset preset(uint precision, qint64 rounding, Vek3Enum::DisplayMode displayMode, bool printCrono, bool allNet,
              bool stopSearch, bool stopStore, bool startSearch, bool gap, SIEnum::LapMode lapMode,
              Vek3Enum::TieMode tieMode, bool boardInEditMenu, boost::optional<bool> riduzorev,
              boost::optional<Vek3Enum::LastLapsMode> lastLaps, boost::optional<uint> lapToBeStop,
              boost::optional<bool> showRankLap, boost::optional<Vek3Enum::SpeedMaxRange> speedMaxRange,
              bool clearGroupLaps)
{
    // Aggregate initialization goes by position, so a member added or moved in Preset must be
    // added or moved here too.
    Preset p{precision, rounding, displayMode, printCrono, allNet,    stopSearch,  stopStore,     startSearch,
             gap,       lapMode,  tieMode,     boardInEditMenu, riduzorev, lastLaps, lapToBeStop, showRankLap,
             speedMaxRange};
    p.clearGroupLaps = clearGroupLaps;
    return p;
}

// Last laps, the lap to stop at, the rank display and the speed range keep what the race had
// before.
Preset alpineSki()
{
    return preset(CEN, 0, TOTAL, true, true, true, false, true, false, AUTO, HIGHER, true, false, KEEP, KEEP, KEEP,
                  KEEP, false);
}
Preset nordicSki()
{
    return preset(DEC, 0, TOTAL, true, false, false, false, true, false, AUTO, LOWER, true, false, NO_TAKE_LAPS, 0u,
                  true, KEEP, false);
}
Preset endurance()
{
    Preset p = preset(CEN, 0, MANCHE, true, false, false, false, true, false, MANUAL, HIGHER, true, false,
                      NO_TAKE_LAPS, 0u, KEEP, KEEP, true);
    // Set after the call because preset() has no parameter for it; the relay and cycling track
    // presets below do the same with their own flags.
    p.zeroCurrentRun = true;
    return p;
}
Preset training()
{
    return preset(CEN, 0, MANCHE, false, true, true, true, true, false, AUTO, HIGHER, true, false, NO_TAKE_LAPS, 0u,
                  KEEP, KEEP, true);
}
Preset relay()
{
    // The 4u goes to setLapToBeStop, where the other presets pass 0 or leave the value alone.
    Preset p = preset(DEC, 0, MANCHE, true, false, false, false, true, false, MANUAL, HIGHER, true, false,
                      NO_TAKE_LAPS, 4u, true, KEEP, false);
    p.cronoCut = true;
    p.relayChannels = true;
    return p;
}
Preset riduzorev()
{
    return preset(DEC, 0, MANCHE, true, false, true, false, true, true, AUTO, LOWER, true, true, NO_TAKE_LAPS, 0u,
                  true, KEEP, true);
}
Preset individualCyclingTrack()
{
    Preset p = preset(CEN, 0, TOTAL, true, true, true, false, true, false, AUTO, HIGHER, false, false, KEEP, KEEP,
                      KEEP, KEEP, false);
    p.lockKeyDeleteEvent = true;
    return p;
}
Preset generic()
{
    return preset(DEC, 0, TOTAL, true, true, false, false, false, false, MANUAL, HIGHER, true, KEEP, NO_TAKE_LAPS, 0u,
                  KEEP, KM_M, true);
}
Preset marathon()
{
    // The only preset with a rounding threshold. With a step of 50000 ticks, 5000 becomes 5000 *
    // 10 / 50000 = 1 in applyPreset.
    return preset(SEC, 5000, TOTAL, true, false, false, false, true, false, MANUAL, HIGHER, true, KEEP, NO_TAKE_LAPS,
                  0u, true, KM_M, true);
}
Preset regularity()
{
    return preset(CEN, 0, TOTAL, true, false, false, false, true, false, MANUAL, HIGHER, true, KEEP, NO_TAKE_LAPS, 0u,
                  KEEP, KM_M, true);
}
Preset cycling()
{
    return preset(DEC, 0, TOTAL, true, false, false, false, true, false, MANUAL, HIGHER, true, KEEP, NO_TAKE_LAPS, 0u,
                  true, KM_M, true);
}

// The configuration codes in the order they are compared.
const struct
{
    // Compared as a whole and with case. Some SI_ and GS_ codes share a method, for instance SI_RE
    // and GS_RE both lead to configRelay.
    const char *code;
    void (PrgSingleStart::*preset)();
} CODE_TABLE[] = {
    {"SI_AS", &PrgSingleStart::configAlpineSki},
    {"SI_CY", &PrgSingleStart::configIndividualCyclingTrack},
    {"SI_EN", &PrgSingleStart::configEndurance},
    {"SI_NS", &PrgSingleStart::configNordicSki},
    {"SI_PU", &PrgSingleStart::configRiduzorev},
    {"SI_RE", &PrgSingleStart::configRelay},
    {"SI_TR", &PrgSingleStart::configTraining},
    {"GS_CY", &PrgSingleStart::configIndividualCyclingTrack},
    {"GS_EN", &PrgSingleStart::configEndurance},
    {"GS_GE", &PrgSingleStart::configGeneric},
    {"GS_MA", &PrgSingleStart::configMarathon},
    {"GS_NS", &PrgSingleStart::configNordicSki},
    {"GS_RE", &PrgSingleStart::configRelay},
};

constexpr int START_CHANNEL = 0;
constexpr int LAP_CHANNEL = 1;
constexpr int STOP_CHANNEL = 65535;
constexpr int AUX_CHANNEL = 2;
constexpr int LAYOUT_ID = 2;
constexpr int RELAY_LAP_LINE = 2;
constexpr int RELAY_LAP_KEY = 6;
constexpr uint GENERIC_LAP = 65526;
constexpr qint64 SORVIK_TICK_DELAY = 20000;
// Ticks of a second; 1/10000 s is 5 ticks.
constexpr qint64 SECOND_TICKS = 50000;
constexpr qint64 DMIL_STEP = 5;
const QLatin1String LINE_END("\r\n");

// Gives an empty string when the race has no entity or the entity has no configuration; no code of
// the table matches that, so no preset is applied.
QString configurationCode(const RunningRace &race)
{
    const auto entity = race.race();
    const auto configuration = entity ? entity->getidConfiguration() : nullptr;
    return configuration ? configuration->getidConfiguration() : QString();
}

bool isSorvikVersion()
{
    // The local shared pointer keeps the application alive between the null test and the version
    // query.
    const QSharedPointer<Application> application = applicationPointer;
    return application && application->versionType() == Vek3Enum::SORVIK_VERSION;
}

} // namespace

// Brings the race to the common state; it does not apply a preset itself. Without a race it does
// nothing.
void PrgSingleStart::resetRaceDefaults()
{
    if (!m_race)
        return;
    if (RunningDisplayboard *board = m_race->displayboard)
        board->setVisualizations({LAYOUT_ID}, m_race->isNewRace() == Vek3Enum::NEW_RACE);
    // Must come before the four calls below, which switch on only the start, lap, stop and
    // auxiliary channels; done later it would undo them.
    m_race->resetAllLineStatus();
    m_race->setLineStatusStart(START_CHANNEL, true);
    m_race->setLineStatusLap(LAP_CHANNEL, true);
    m_race->setLineStatusStop(STOP_CHANNEL, true);
    m_race->setLineStatusAux(AUX_CHANNEL, true);
    isShowRankLap = false;
    m_race->setIsDisplayEventLockedWithPopup(true);
}

// Needs m_race to be set, as the code is read from it directly.
void PrgSingleStart::applyPresetOfCode()
{
    const QString code = configurationCode(*m_race);
    // The first equal code ends the search. An unknown code falls through the loop and leaves the
    // settings as they are.
    for (const auto &entry : CODE_TABLE) {
        if (code == QLatin1String(entry.code)) {
            (this->*entry.preset)();
            return;
        }
    }
}

// Copies a preset to the race, the printer and this program. Plain members are always written,
// optional ones only when they hold a value, and the one-way flags only when true.
void PrgSingleStart::applyPreset(const Preset &p)
{
    if (!m_race)
        return;
    m_race->setTimePrecision(p.precision);
    // Turns ticks into tenths of the precision step, so the new precision has to be set first.
    // With an old, finer step the same threshold would give a larger digit: 5000 ticks are 1 tenth
    // of 50000 but 10 tenths of 5000.
    m_race->setTimeRounding(p.roundingThreshold * 10 / m_race->timePrecisionStep());
    if (p.cronoCut)
        m_race->setIsCronoCut(true);
    if (p.zeroCurrentRun)
        m_race->m_currentRun = 0;
    m_race->setDisplayMode(p.displayMode);
    if (Printer *printer = m_race->printer)
        printer->isPrintCrono = p.printCrono;
    isPrintAllNetTimesAtStop = p.printAllNetTimesAtStop;
    isStopAutoSearch = p.stopAutoSearch;
    isStopAutoStore = p.stopAutoStore;
    isStartAutoSearch = p.startAutoSearch;
    m_race->setIsGapEnabled(p.gapEnabled);
    lapMode = p.lapMode;
    if (p.speedMaxRange)
        m_race->setSpeedMaxRange(*p.speedMaxRange);
    // Both values change together, because sendsReducedTime answers true only when the two agree
    // on true.
    if (p.riduzorev) {
        m_isRiduzorev = *p.riduzorev;
        isReferenceTimeRiduzorev = *p.riduzorev;
    }
    m_race->setTieMode(p.tieMode);
    if (p.lastLapsMode)
        lastLapsMode = *p.lastLapsMode;
    if (p.lapToBeStop)
        m_race->setLapToBeStop(*p.lapToBeStop);
    // The groups model may be absent, in which case there are no laps to clear.
    if (p.clearGroupLaps && m_race->groupsModel)
        m_race->groupsModel->clearTotalLaps();
    // Inputs 2 and 6 are both mapped to lap channel 65526, and that channel is then enabled so
    // that either input counts as the same lap.
    if (p.relayChannels) {
        m_race->setPhysic2Logic(RELAY_LAP_LINE, GENERIC_LAP);
        m_race->setPhysic2Logic(RELAY_LAP_KEY, GENERIC_LAP);
        m_race->setLineStatusLap(int(GENERIC_LAP), true);
    }
    if (p.showRankLap)
        isShowRankLap = *p.showRankLap;
    isDisplayboardActiveInEditMenu = p.displayboardActiveInEditMenu;
    if (p.lockKeyDeleteEvent)
        isLockKeyDeleteEvent = true;
}

void PrgSingleStart::configAlpineSki()
{
    applyPreset(alpineSki());
    // applyPreset returns silently without a race, so the pointer is tested again before the
    // version's own settings are written.
    if (!m_race || !isSorvikVersion())
        return;
    // These values replace what the preset has just written (hundredths, no gap), so they must
    // stay after applyPreset.
    m_race->setTimePrecision(MIL);
    m_race->setTimeRounding(0);
    isBreakLineAfterEvent = true;
    m_race->setIsGapEnabled(true);
    if (RunningDisplayboard *board = m_race->displayboard)
        board->tickDelay = SORVIK_TICK_DELAY;
}

void PrgSingleStart::configNordicSki()
{
    applyPreset(nordicSki());
}

void PrgSingleStart::configEndurance()
{
    applyPreset(endurance());
}

void PrgSingleStart::configTraining()
{
    applyPreset(training());
}

void PrgSingleStart::configRelay()
{
    applyPreset(relay());
}

void PrgSingleStart::configRiduzorev()
{
    applyPreset(riduzorev());
}

void PrgSingleStart::configIndividualCyclingTrack()
{
    applyPreset(individualCyclingTrack());
}

void PrgSingleStart::configGeneric()
{
    applyPreset(generic());
}

void PrgSingleStart::configMarathon()
{
    applyPreset(marathon());
}

void PrgSingleStart::configRegularity()
{
    applyPreset(regularity());
}

void PrgSingleStart::configCycling()
{
    applyPreset(cycling());
}

// Prints nothing without a race or a printer. The configuration name depends only on printName,
// while the rest also needs the printer's isPrintConfiguration.
void PrgSingleStart::printConfigurationHeader(bool printName)
{
    Printer *printer = m_race ? m_race->printer : nullptr;
    if (!printer)
        return;
    if (printName)
        printer->printText(0, 0, Utils::getConfigurationName(configurationCode(*m_race)) + LINE_END, false);
    if (!printer->isPrintConfiguration)
        return;
    printer->printConfigSoftwarePseg();
    printer->printText(1, 0, tr("Net times accuracy") + QLatin1Char(':') + LINE_END, false);
    const qint64 step = m_race->timePrecisionStep();
    // No preset sets a step of 0; the accuracy and rounding lines need one.
    if (step > 0) {
        QString accuracy;
        // Whole seconds and 1/10000 s have fixed texts; other steps are divided into a second, so
        // 500 ticks print as 1/100s.
        if (m_race->timePrecision() == SEC)
            accuracy = QStringLiteral("1s");
        else if (step == DMIL_STEP)
            accuracy = QStringLiteral("1/10000s");
        else
            accuracy = QStringLiteral("1/%1s").arg(SECOND_TICKS / step);
        printer->printText(1, 0, accuracy + LINE_END, false);
        // The threshold in tenths of a step: 5000 ticks at a step of 50000 give 1 and print "Round
        // up >=.1". A threshold below a tenth of the step truncates to 0 and prints the cut-off
        // line.
        const qint64 digit = m_race->timeRoundingThreshold() * 10 / step;
        if (digit != 0)
            printer->printText(1, 0, tr("Round up >=.%1").arg(digit) + LINE_END, false);
        else
            printer->printText(1, 0, tr("Cut off approximation") + LINE_END, false);
    }
    if (m_race->isCronoCut())
        printer->printText(1, 0, tr("Round off chrono.=Yes") + LINE_END, false);
    printer->printMainLines();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
