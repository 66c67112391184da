// PrgSwimming: the configurations, their presets and channel map, the race
// defaults every swimming race gets, the lane enable switch of the session
// and the labels of the lane inputs.

#include "programs/swimming/prgswimming.h"

#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "devices/sema.h"
#include "entities/configuration.h"
#include "entities/race.h"
#include "entities/configuration.h"
#include "links/serial.h"
#include "models/resultslistmodel.h"
#include "models/rundefinitionsettings.h"
#include "models/rundefinitionslistmodelex.h"
#include "printouts/printer.h"
#include "programs/swimming/swimmingconfigurations.h"
#include "race/runningrace.h"

#include <QJsonValue>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace SwimmingConfigurations;

constexpr int DEFAULT_LAYOUT = 43;
constexpr int CLIMBING_LAYOUT = 22;
constexpr int AUX_LINE = 4;
constexpr int LAP_LINE_CHANNEL = 1;
constexpr int AUX_LINE_CHANNEL = 2;
constexpr uint HOLD_SECONDS = 2;
constexpr qint64 TICK_DELAY_MS = 260;
// It bounds the loops that clear specialLengths, so that array must have at least this many
// entries.
constexpr int SPECIAL_LENGTH_INDEXES = 10;
// These six values fill the first entries of specialLengths; the remaining four stay 0 from the
// clearing loop that runs before.
const int STANDARD_SPECIAL_LENGTHS[] = {50, 100, 200, 400, 800, 1500};
constexpr qint64 CLIMBING_FALSE_START_SET = 1000;
constexpr qint64 CLIMBING_FALSE_START_LEGAL = 100;
constexpr int CLIMBING_FALSE_START_CHANNEL = 1;
constexpr int CLIMBING_FALSE_START_BLUE = 2;

} // namespace

bool PrgSwimming::isRowing() const
{
    return SwimmingConfigurations::isRowing(configuration);
}

bool PrgSwimming::isOnlyManual() const
{
    return SwimmingConfigurations::isOnlyManual(configuration);
}

// The order matters: the general defaults come first, the configuration's own values go over them,
// and the saved parameters come last. A new race stores what was just set, while an existing race
// loads its parameters after the defaults, so that the defaults cannot overwrite what was loaded.
void PrgSwimming::applyConfiguration()
{
    if (!m_race)
        return;
    const auto entity = m_race->race();
    const auto idConfiguration = entity ? entity->getidConfiguration() : nullptr;
    const QString text = idConfiguration ? idConfiguration->getidConfiguration() : QString();
    setRaceDefaults();
    // When the code text matches no configuration, the race keeps the general defaults and neither
    // the configuration value nor its preset is touched.
    if (const auto found = fromCode(text))
        applyConfigurationOf(*found);
    if (m_race->isNewRace() == Vek3Enum::NEW_RACE)
        m_race->saveRaceParameters(QString());
    else
        m_race->loadRaceParameters(QString());
}

// m_race is used without a check, so the caller must have tested it, as applyConfiguration does.
// The display board, the serial link and the printer may each be absent, and then just their
// settings are skipped.
void PrgSwimming::setRaceDefaults()
{
    RunningDisplayboard *board = m_race->displayboard;
    if (board)
        board->setVisualizations({DEFAULT_LAYOUT}, m_race->isNewRace() == Vek3Enum::NEW_RACE);
    m_race->resetRunForTotal();
    m_race->resetAllLineStatus();
    // This assignment is made before the configuration's channel map. setChannelMap replaces it if
    // the map holds this physical channel, and otherwise it stays in force.
    m_race->setPhysic2Logic(AUX_LINE, GENERIC_LAP);
    m_race->setLineStatusStart(int(START_CHANNEL), true);
    m_race->setLineStatusLap(LAP_LINE_CHANNEL, true);
    m_race->setLineStatusStop(int(STOP_CHANNEL), true);
    m_race->setLineStatusAux(AUX_LINE_CHANNEL, true);
    if (Serial *serial = m_race->serial) {
        serial->setIsNpNaSqOffline(false);
        serial->setIsSkippedOffline(false);
        serial->setIsTotalTimeOffline(false);
        serial->setIsSkippedOnline(false);
        serial->setIsTotalTimeOnline(false);
    }
    if (board) {
        board->writeStopPause(HOLD_SECONDS);
        board->writeLapPause(HOLD_SECONDS);
        board->setStopAfterFirstArrival(true);
        board->writeTickDelay(TICK_DELAY_MS);
    }
    m_race->setIsMultibase(false);
    m_race->setDisplayMode(Vek3Enum::SHOW_MANCHE);
    if (Printer *printer = m_race->printer)
        printer->isPrintCrono = true;
    for (int index = 0; index < SPECIAL_LENGTH_INDEXES; ++index)
        specialLengths[index] = 0;
    m_race->setRankType(Vek3Enum::COMPETITION);
    m_race->setTieMode(Vek3Enum::TIE_ARRIVAL_ORDER);
    m_race->setRankingSubTypeTime(Vek3Enum::RANK_SUB_TYPE_RUN);
    emit m_race->rankingSubTypeTimeChanged();
}

// The config methods and applyConfiguration all end here. The configuration member is set first
// because the preset, the number of sides and the channel map are looked up from it. Without a
// race the page's own values are still set, and the steps on the race are skipped.
void PrgSwimming::applyConfigurationOf(SWEnum::Configuration value)
{
    configuration = int(value);
    if (value == SWEnum::CONFIGURAZIONE_CLIMBING && m_race) {
        // Climbing asks for two visualizations where setRaceDefaults gives one, so this has to run
        // after the defaults or the single layout would replace it.
        if (RunningDisplayboard *board = m_race->displayboard)
            board->setVisualizations({CLIMBING_LAYOUT, CLIMBING_LAYOUT}, m_race->isNewRace() == Vek3Enum::NEW_RACE);
        if (Sema *light = m_race->sema) {
            light->setTimeFalseStart = CLIMBING_FALSE_START_SET;
            light->legalTimeFalseStart = CLIMBING_FALSE_START_LEGAL;
            light->logicalChannelFalseStart = CLIMBING_FALSE_START_CHANNEL;
            light->logicalChannelBlueFalseStart = CLIMBING_FALSE_START_BLUE;
        }
    }
    // The preset is applied before configurationChanged is emitted, so a directly connected slot
    // already reads the new values, sides and channels.
    applyConfigurationPreset();
    emit configurationChanged();
    // This rowing configuration switches the results model and the right menu together, so that
    // both show the time sequence. The menu changes even when the race or its results model is
    // absent.
    if (value == SWEnum::CONFIGURAZIONE_CANOTTAGGIO_SENZA_NUMERI) {
        if (m_race && m_race->resultsModel)
            m_race->resultsModel->setResultMode(ResultsListModel::MODE_SWIMMING_TIME_SEQUENCE_WITH_AUX);
        rightMenuMode = SWEnum::TIME_SEQUENCE;
        emit rightMenuModeChanged();
    }
}

void PrgSwimming::configManual()
{
    applyConfigurationOf(SWEnum::CONFIGURAZIONE_MANUALE);
}

void PrgSwimming::configAuto1Side()
{
    applyConfigurationOf(SWEnum::CONFIGURAZIONE_AUTOMATICO_1_LATO);
}

void PrgSwimming::configAuto2Side()
{
    applyConfigurationOf(SWEnum::CONFIGURAZIONE_AUTOMATICO_2_LATI);
}

void PrgSwimming::configAuto2SideStart()
{
    applyConfigurationOf(SWEnum::CONFIGURAZIONE_AUTOMATICO_2_LATI_START);
}

void PrgSwimming::config3Manual1Side()
{
    applyConfigurationOf(SWEnum::CONFIGURAZIONE_3_MANUALI_1_LATO);
}

void PrgSwimming::config3Manual2Side()
{
    applyConfigurationOf(SWEnum::CONFIGURAZIONE_3_MANUALI_2_LATI);
}

void PrgSwimming::configRowing()
{
    applyConfigurationOf(SWEnum::CONFIGURAZIONE_CANOTTAGGIO);
}

void PrgSwimming::configRowingNoNumber()
{
    applyConfigurationOf(SWEnum::CONFIGURAZIONE_CANOTTAGGIO_SENZA_NUMERI);
}

void PrgSwimming::configClimbing()
{
    applyConfigurationOf(SWEnum::CONFIGURAZIONE_CLIMBING);
}

// It copies the preset into the page and, if there is one, the race. Signals go out while the
// method is still running, so a direct slot of deltaManualChanged or poolLengthChanged still sees
// the previous special lengths and totalSides.
void PrgSwimming::applyConfigurationPreset()
{
    const Preset p = preset(configuration);
    if (m_race) {
        m_race->setTimePrecision(p.timePrecision);
        // The threshold is scaled to tenths of the precision step: a threshold of 5 with a step of
        // 10 gives 5 * 10 / 10 = 5, and 50 with a step of 100 also gives 5. Multiplying first
        // matters in whole numbers, since 5 / 10 would already be 0. The step must not be 0.
        m_race->setTimeRounding(p.roundingThreshold * 10 / p.precisionStep);
    }
    autoManual = p.autoManual;
    autoTouchpad = p.autoTouchpad;
    // The signal is held back when the value stays the same, so applying the same preset again
    // does not stir the page.
    if (deltaManual != p.deltaManual) {
        deltaManual = p.deltaManual;
        emit deltaManualChanged();
    }
    if (poolLength != p.poolLength) {
        poolLength = p.poolLength;
        emit poolLengthChanged();
    }
    // The lengths are cleared even if the preset brings none, otherwise those of the configuration
    // used before would remain.
    for (int index = 0; index < SPECIAL_LENGTH_INDEXES; ++index)
        specialLengths[index] = 0;
    if (p.standardSpecialLengths) {
        int index = 0;
        for (int length : STANDARD_SPECIAL_LENGTHS)
            specialLengths[index++] = length;
    }
    // The preset value is optional: when it is empty, the current setting is left as it was, which
    // differs from a preset that says false.
    if (p.isUsingSpecialLength && isUsingSpecialLength != *p.isUsingSpecialLength) {
        isUsingSpecialLength = *p.isUsingSpecialLength;
        emit isUsingSpecialLengthChanged();
    }
    if (p.isAssignRowingEventsOnlyToCurrentRun)
        isAssignRowingEventsOnlyToCurrentRun = *p.isAssignRowingEventsOnlyToCurrentRun;
    // totalSides has to be set before the signal, because the slots ask for the new number of
    // sides. The signal is emitted even if that number did not change.
    totalSides = SwimmingConfigurations::totalSides(configuration);
    emit isTwoSidesChanged();
    setChannelMap();
}

// Just the physical channels named in the map are written. A channel the map leaves out keeps its
// earlier assignment, such as the lap line set in setRaceDefaults.
void PrgSwimming::setChannelMap()
{
    if (!m_race)
        return;
    const QMap<int, uint> map = channelMap(configuration);
    for (auto entry = map.cbegin(); entry != map.cend(); ++entry)
        m_race->setPhysic2Logic(entry.key(), entry.value());
}

bool PrgSwimming::isLaneEnable(uint lane) const
{
    bool enabled = false;
    withWorker([&](const SwimmingThread &w) { enabled = w.isLaneEnabled(int(lane)); });
    return enabled;
}

// It changes the lane in trial 0, which holds the session's lanes, then stores the choice in the
// run definition of run 0 and sends it over the net. A lane that already has the wanted state
// returns early, so it gets no change mark and causes no net traffic.
void PrgSwimming::enableDisableLane(uint lane, bool isPresent)
{
    if (!worker || !SwimmingThread::isValidLane(int(lane)) || isLaneEnable(lane) == isPresent)
        return;
    worker->updateTrial(0, [&](SwimmingTrial &session) {
        // Both words of the lane, one for each side, get the same state, because readers such as
        // createSessionMenu look at the first word alone.
        for (int &word : session.lanes.at(lane).laneFlags) {
            word = isPresent ? (word | SWEnum::FLAG_LANE_PRESENTE) : (word & ~SWEnum::FLAG_LANE_PRESENTE);
            // The change mark is set for enabling and disabling alike. createSessionMenu clears it
            // before its page opens and tests it afterwards to learn whether the operator changed
            // a lane.
            word |= SWEnum::FLAG_LANE_VARIATA;
        }
    });
    // Without a definitions model the trial keeps the new lane state, and just the storing and
    // sending are left out.
    RunDefinitionsListModelEx *definitions = m_race ? m_race->runDefinitionsModel : nullptr;
    if (!definitions)
        return;
    // The check runs before the definition is read from trial 0, so that the pointer taken on the
    // next line is the one it leaves there.
    checkRunDefinition(0);
    Entities::EntityPtr<Entities::RunDefinition> definition = worker->trial(0).runDefinition;
    definitions->setExtraValue(RunDefinitionSettings::laneIsPresentKey(int(lane)), definition, QJsonValue(isPresent));
    definitions->addOrUpdate(definition);
    // The definition is fetched again after the update, so what goes out is the model's stored
    // entry; if run 0 is not found there, nothing is sent.
    if (const auto stored = definitions->getByRun(0))
        definitions->sendNetData(stored);
}

// The logical channel decides the label: below 100 it belongs to the first side, and its remainder
// by 100 tells the kind of input. Rowing and channels that are not lane channels get the general
// channel name instead. Without a race the channel counts as not assigned.
QString PrgSwimming::getLabelOfPennet(uint physicalChannel) const
{
    const uint logical = m_race ? m_race->getPhysic2Logic(int(physicalChannel)) : NOT_ASSIGNED;
    if (isRowing() || !isLaneChannel(logical))
        return Utils::getLogicalChannelString(logical);
    QString side;
    if (totalSides != 1) {
        const bool rightToLeft = hasWorker() && isDirectionRightToLeft;
        const bool first = logical < 100;
        // The first side is on the left unless the direction is right to left, and the second side
        // is the opposite. Channel 31 is thus Left normally and Right when reversed. With a single
        // side the text stays empty.
        side = (first != rightToLeft) ? tr("Left") : tr("Right");
    }
    const uint kind = logical % 100;
    QString kindText;
    // A remainder of 0 needs its own test: it comes from multiples of 100, such as 200, and the
    // range from 91 up cannot catch it because a remainder ends at 99.
    if ((kind >= 11 && kind <= 20) || (kind >= 71 && kind <= 80) || kind >= 91 || kind == 0)
        kindText = tr("Manual");
    else if (kind >= 31 && kind <= 40)
        kindText = isOnlyManual() ? tr("Manual") : tr("Touchpad");
    else if (kind >= 51 && kind <= 60)
        kindText = tr("StartPad");
    else
        return QString();
    // The shift is for the printed number alone: with numbering from 0, lane 1 reads as 0 while
    // the channel still belongs to lane 1.
    uint number = uint(laneOfChannel(logical));
    if (isLaneNumberFrom0)
        --number;
    return tr("Lane") + QLatin1Char(' ') + QString::number(number) + QLatin1Char(' ') + kindText + QLatin1Char(' ')
        + side;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
