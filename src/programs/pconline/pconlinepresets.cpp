// PrgPcOnline: the common preset, the four configuration presets and the
// configuration header. The presets write straight into the race, the board,
// the serial link, the printer and the start light, without their change
// signals; only the program's own signals are emitted.

#include "programs/pconline/pconlinepresets.h"
#include "programs/pconline/prgpconline.h"

#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "devices/sema.h"
#include "entities/semaenum.h"
#include "entities/vek3enum.h"
#include "links/serial.h"
#include "printouts/printer.h"
#include "programs/raceconfiguration.h"
#include "race/runningrace.h"

#include <QMap>

#include <mutex>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Sets a race up for the PC-online program from its configuration code. applyRaceConfiguration
// lays down a common preset, then at most one of four configurations on top of it, and applies the
// race parameters last. The configurations change only what differs, so they count on the common
// preset having run before them. Channel maps are copied out of the race, edited and set back
// whole, apart from the two single inserts for start mode.
constexpr int LAYOUT_ID = 0;
constexpr int AUX_CHANNEL = 2;
constexpr uint CRONO_RIGHT_OVERWRITE = Vek3Enum::QFMT_CRONO_RIGHT_OVERWRITE;
constexpr int BANK_SIZE = 16;
constexpr int GENERIC_LAP_INPUT = 14;
constexpr int STOP_INPUT = 15;
constexpr int LAST_PHYSICAL_CHANNEL = 560;
// 0.1 s between two inputs of one tube.
constexpr qint64 TUBE_HOLDOFF_TICKS = 5000;
constexpr int START_MODE_CONFIRM_SECONDS = 3;
constexpr int TUBES_CONFIRM_SECONDS = 3;
// Twelve inputs in each of the two input banks.
constexpr int BANK_INPUTS = 12;
// A logical channel divided by two gives its tube. The first bank's twelve inputs fill channels 4
// to 15, tubes 2 to 7, and the second bank's fill 16 to 27, tubes 8 to 13. The four lines take
// channels 0 to 3, tubes 0 and 1.
constexpr int SECOND_BANK_FIRST_TUBE_CHANNEL = 16;
constexpr int FIRST_BANK_FIRST_TUBE_CHANNEL = 4;
// The serial ports that send on-line and off-line records.
const int SERIAL_PORTS[] = {1, 2, 3, 5, 4};
const int RADIO_BANKS[] = {Vek3Enum::QRADIO_CODE, Vek3Enum::QRADIO2_CODE, Vek3Enum::QRADIO_SER_A,
                           Vek3Enum::QRADIO_SER_B, Vek3Enum::QRADIO_SER_C, Vek3Enum::QBT_DEVICE_CODE};

// The four lines, each on its one logical channel.
void enableLines(RunningRace &race, uint start, uint lap, uint stop, uint aux)
{
    // The reset comes first because the presets enable different channels: without it, channels
    // enabled by an earlier preset would stay on beside the new four.
    race.resetAllLineStatus();
    race.setLineStatusStart(int(start), true);
    race.setLineStatusLap(int(lap), true);
    race.setLineStatusStop(int(stop), true);
    race.setLineStatusAux(int(aux), true);
}

} // namespace

boost::optional<POEnum::Configuration> pcOnlineConfigurationOfCode(const QString &code)
{
    if (code == QLatin1String("PC_ST"))
        return POEnum::NO_ASSEGNAZIONE_PETTORALI;
    if (code == QLatin1String("PC_BI"))
        return POEnum::ASSEGNAZIONE_PETTORALI;
    if (code == QLatin1String("PC_AS") || code == QLatin1String("PC_A1") || code == QLatin1String("AS_AS")
        || code == QLatin1String("AS_A1"))
        return POEnum::AUTOSTORICHE;
    if (code == QLatin1String("PC_SA"))
        return POEnum::START_MODE;
    return boost::none;
}

bool isSingleTubeCode(const QString &code)
{
    return code == QLatin1String("PC_A1") || code == QLatin1String("AS_A1");
}

// With an unknown code only the common preset and the race parameters are applied, and
// m_configuration keeps its former value. The race parameters go last so that no preset overwrites
// what they set.
void PrgPcOnline::applyRaceConfiguration()
{
    if (!m_race)
        return;
    const QString code = configurationCode(m_race);
    applyCommonPreset();
    if (const boost::optional<POEnum::Configuration> chosen = pcOnlineConfigurationOfCode(code)) {
        switch (*chosen) {
        case POEnum::NO_ASSEGNAZIONE_PETTORALI:
            configNoBibNumberAssignment();
            break;
        case POEnum::ASSEGNAZIONE_PETTORALI:
            configBibNumberAssignment();
            break;
        case POEnum::AUTOSTORICHE:
            configAutostoriche(isSingleTubeCode(code));
            break;
        case POEnum::START_MODE:
            configStart();
            break;
        }
    }
    applyRaceParameters(m_race);
    emit isUsingBibsChanged();
}

// Uses m_race without a test, so the caller must have made sure there is a race. Board, serial
// link and printer may be missing; their settings are then left out.
void PrgPcOnline::applyCommonPreset()
{
    RunningDisplayboard *board = m_race->displayboard;
    if (board)
        board->setVisualizations({LAYOUT_ID}, m_race->isNewRace() == Vek3Enum::NEW_RACE);
    // 1/10000 s, cut off.
    m_race->setTimePrecision(Vek3Enum::TIME_PRECISION_DMIL);
    m_race->setTimeRounding(0);
    resendDataCount = 20;
    if (board)
        board->visualizationMode = CRONO_RIGHT_OVERWRITE;

    // Works on a copy of the map, so physical channels not named below keep the logical channel
    // they had before.
    QMap<int, uint> channels = m_race->physic2logic.get();
    channels.insert(Vek3Enum::QSTART_LINE, Vek3Enum::QSTART);
    channels.insert(Vek3Enum::QLAP_LINE, 1);
    channels.insert(Vek3Enum::QSTOP_LINE, Vek3Enum::QSTOP);
    channels.insert(Vek3Enum::QAUX_LINE, AUX_CHANNEL);
    channels.insert(Vek3Enum::QSTART_KEY, Vek3Enum::QSTART);
    channels.insert(Vek3Enum::QLAP_KEY, 1);
    channels.insert(Vek3Enum::QSTOP_KEY, Vek3Enum::QSTOP);
    channels.insert(Vek3Enum::QAUX_KEY, AUX_CHANNEL);
    // Inputs 0 to 13 of a bank keep their own number as logical channel, so bank + 3 gives 3.
    // Input 14 becomes the generic lap and input 15 the stop.
    for (const int bank : RADIO_BANKS) {
        for (int input = 0; input < GENERIC_LAP_INPUT; ++input)
            channels.insert(bank + input, uint(input));
        channels.insert(bank + GENERIC_LAP_INPUT, Vek3Enum::QLAP_GENERIC);
        channels.insert(bank + STOP_INPUT, Vek3Enum::QSTOP);
    }
    m_race->physic2logic.set(channels);

    if (Serial *serial = m_race->serial) {
        for (const int port : SERIAL_PORTS) {
            serial->setPcOnlineOn(port, true);
            serial->setPcOfflineOn(port, true);
        }
        serial->setIsTimeOnline(true);
        serial->setIsTotalTimeOnline(false);
        serial->setIsRunTimeOnline(false);
        serial->setIsLapTimeOnline(false);
        serial->setIsSkippedOnline(false);
        serial->setIsSpeedOnline(false);
        serial->setIsTimeOffline(true);
        serial->setIsTotalTimeOffline(false);
        serial->setIsRunTimeOffline(false);
        serial->setIsLapTimeOffline(false);
        serial->setIsNpNaSqOffline(false);
        serial->setIsSkippedOffline(false);
        serial->setIsSpeedOffline(false);
    }
    enableLines(*m_race, Vek3Enum::QSTART, 1, Vek3Enum::QSTOP, AUX_CHANNEL);
    if (Printer *printer = m_race->printer)
        printer->isPrintCrono = true;
    // Clears the -1 that a single-tube configuration may have left; any value but 0 makes
    // storePassage reassign the channels of inputs without a bib.
    tubesCount = 0;
}

void PrgPcOnline::configNoBibNumberAssignment()
{
    m_configuration = POEnum::NO_ASSEGNAZIONE_PETTORALI;
    emit configurationChanged();
    emit isUsingBibsChanged();
}

void PrgPcOnline::configBibNumberAssignment()
{
    m_configuration = POEnum::ASSEGNAZIONE_PETTORALI;
    emit configurationChanged();
    emit isUsingBibsChanged();
}

// Must follow the common preset, which maps the aux key and line to channel 2; both are moved to
// QMANUAL here. A missing race or start light is passed over, and the configuration is still set.
void PrgPcOnline::configStart()
{
    if (Sema *light = m_race ? m_race->sema.load() : nullptr) {
        // The same mutex is held by startLightCommand while it drives the sequence, so the mode
        // does not change in the middle of a command.
        std::lock_guard<std::recursive_mutex> lock(light->sequenceMutex);
        light->sequenceMode = SemaEnum::SEQUENCE_MODE_AUTO;
    }
    m_configuration = POEnum::START_MODE;
    timeToConfirm = START_MODE_CONFIRM_SECONDS;
    if (m_race) {
        m_race->physic2logic.insert(Vek3Enum::QAUX_KEY, Vek3Enum::QMANUAL);
        m_race->physic2logic.insert(Vek3Enum::QAUX_LINE, Vek3Enum::QMANUAL);
    }
    emit configurationChanged();
    emit isUsingBibsChanged();
    emit timeToConfirmChanged();
}

void PrgPcOnline::configAutostoriche(bool singleTube)
{
    // Here this is the length of a tube's window: 3 s, or 150000 ticks from the passage.
    timeToConfirm = TUBES_CONFIRM_SECONDS;
    if (m_race) {
        QMap<int, qint64> holdoffs = m_race->holdoffTimes.get();
        for (int channel = 0; channel <= LAST_PHYSICAL_CHANNEL; ++channel)
            holdoffs.insert(channel, TUBE_HOLDOFF_TICKS);
        m_race->holdoffTimes.set(holdoffs);
        m_race->ensureHoldoffEntries();
    }
    resendDataCount = 0;
    // The -1 switches on the channel step in storePassage but can never let it move on to a next
    // tube, so inputs stay with the tube they were on.
    tubesCount = singleTube ? -1 : 0;
    if (m_race) {
        // Even logical channels are the tubes' inputs, odd ones their manual
        // inputs: a single tube takes only channels 0 and 1.
        const auto tube = [singleTube](int channel, uint several) { return singleTube ? uint(channel & 1) : several; };
        QMap<int, uint> channels = m_race->physic2logic.get();
        channels.insert(Vek3Enum::QSTART_LINE, 0);
        channels.insert(Vek3Enum::QLAP_LINE, 1);
        channels.insert(Vek3Enum::QSTOP_LINE, tube(0, 2));
        channels.insert(Vek3Enum::QAUX_LINE, tube(1, 3));
        // With several tubes these two keys become the manual inputs of tubes 0 and 1. The lap and
        // aux keys are not touched and keep channels 1 and 2 from the common preset.
        channels.insert(Vek3Enum::QSTART_KEY, tube(0, 1));
        channels.insert(Vek3Enum::QSTOP_KEY, tube(1, 3));
        // Covers all 16 inputs, so the generic lap and stop that the common preset put on inputs
        // 14 and 15 are replaced by plain tube channels.
        for (const int bank : RADIO_BANKS) {
            for (int input = 0; input < BANK_SIZE; ++input)
                channels.insert(bank + input, tube(input, uint(input)));
        }
        // With several tubes, input 5 gives channel 9 in the first bank (tube 4, manual) and 21 in
        // the second (tube 10, manual). With a single tube the parity comes from the full physical
        // code, not from the input's number within the bank.
        for (int input = 0; input < BANK_INPUTS; ++input) {
            const int first = Vek3Enum::QPNT0_CODE + input;
            const int second = Vek3Enum::QPNT1_CODE + input;
            channels.insert(first, tube(first, uint(FIRST_BANK_FIRST_TUBE_CHANNEL + input)));
            channels.insert(second, tube(second, uint(SECOND_BANK_FIRST_TUBE_CHANNEL + input)));
        }
        Utils::copyPennetLogicalChannelToPennetRadio(channels);
        m_race->physic2logic.set(channels);
        enableLines(*m_race, 0, 1, 2, 3);
    }
    m_configuration = POEnum::AUTOSTORICHE;
    emit configurationChanged();
    emit isUsingBibsChanged();
    emit timeToConfirmChanged();
}

void PrgPcOnline::printHeader(bool printName)
{
    printProgramHeader(m_race, printName, ProgramSection::PcOnline);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
