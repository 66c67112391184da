// The shape a show-jumping race takes when its configuration is applied: one
// board layout, the radio and device inputs mapped to the program's channels,
// the lines, the board's pauses and the precision. Written straight into the
// members: nothing is announced and nothing stored here; the race parameters
// that are loaded afterwards win for an existing race.

#include "programs/showjumping/prgshowjumping.h"

#include "app/application.h"
#include "boards/runningdisplayboard.h"
#include "entities/vek3enum.h"
#include "links/serial.h"
#include "printouts/printer.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int LAYOUT_ID = 154;
// The first physical channel of the radio, radio-serial and device banks.
constexpr int INPUT_BANKS[] = {176, 272, 224, 240, 256, 544};
constexpr uint START_CHANNEL = 0;
constexpr uint LAP_CHANNEL = 2;
constexpr uint AUX_LAP_CHANNEL = 1;
constexpr uint STOP_CHANNEL = 65535;
constexpr uint HUNDREDTHS = 2;
constexpr uint THOUSANDTHS = 1;
constexpr uint STOP_PAUSE = 800;
constexpr uint LAP_PAUSE = 400;
constexpr qint64 TICK_DELAY = 20000;
// The lap line's hold-off: one second.
constexpr int LAP_LINE_INPUT = 2;
constexpr qint64 LAP_LINE_HOLDOFF = 50000;

// The logical channel of an offset within a bank.
uint bankChannel(int offset)
{
    if (offset == 0)
        return START_CHANNEL;
    if (offset <= 2)
        return LAP_CHANNEL;
    if (offset <= 13)
        return uint(offset);
    return offset == 14 ? AUX_LAP_CHANNEL : STOP_CHANNEL;
}

} // namespace

void PrgShowJumping::configShowJumping()
{
    if (!m_race)
        return;
    RunningDisplayboard *board = m_race->displayboard;
    if (board)
        board->setVisualizations({LAYOUT_ID}, m_race->isNewRace() == Vek3Enum::NEW_RACE);
    for (const int bank : INPUT_BANKS)
        for (int offset = 0; offset < 16; ++offset)
            m_race->setPhysic2Logic(bank + offset, bankChannel(offset));
    m_race->holdoffTimes.insert(LAP_LINE_INPUT, LAP_LINE_HOLDOFF);
    m_race->resetAllLineStatus();
    m_race->setLineStatusStart(int(START_CHANNEL), true);
    m_race->setLineStatusStop(int(STOP_CHANNEL), true);
    m_race->setLineStatusAux(int(LAP_CHANNEL), true);
    if (Serial *serial = m_race->serial) {
        serial->isSkippedOffline = false;
        serial->isSkippedOnline = false;
    }
    if (board) {
        board->stopPause = STOP_PAUSE;
        board->lapPause = LAP_PAUSE;
        board->tickDelay = TICK_DELAY;
    }
    m_race->setIsMultibase(false);
    m_race->setIsOnlySeconds(true);
    if (Printer *printer = m_race->printer)
        printer->isPrintGap = false;
    m_race->setTimePrecision(HUNDREDTHS);
    m_race->setTimeRounding(0);
    m_race->setDisplayMode(Vek3Enum::DisplayMode(1));
    m_race->setPenaltyOrder(Vek3Enum::PENALTY_ASC);
    const Application *app = applicationPointer.data();
    if (!app || app->versionType() != Vek3Enum::SORVIK_VERSION)
        return;
    // The variant's own defaults.
    m_race->setTimePrecision(THOUSANDTHS);
    m_race->setTimeRounding(0);
    m_race->setIsOnlySeconds(false);
    isBreakLineAfterEvent = false;
    tableFISE = QStringLiteral("C");
    tableFISE2 = QStringLiteral("C");
    availablePenalty1 = 10.0;
    availablePenalty2 = 2.0;
    availablePenalty3 = 8.0;
    typeOfStop = 0;
    typeOfStop1 = 0;
    typeOfStart2 = 0;
    startTime = 0;
    startTime2 = 0;
    maxTime = 0;
    maxTime2 = 0;
    timeLimit = 0;
    timeLimit2 = 0;
    isNoWaitCountdown = true;
    secondsForPoint = 50000;
    secondsForPoint2 = 50000;
    isPenaltyFromRezidive = true;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
