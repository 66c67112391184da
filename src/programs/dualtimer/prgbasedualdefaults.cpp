// The defaults both head-to-head programs give an opened race before their
// preset: the two-track board layout, the lines, the boards' hold times and
// the start light's false-start channels.

#include "programs/dualtimer/prgbasedual.h"

#include "boards/runningdisplayboard.h"
#include "devices/sema.h"
#include "entities/vek3enum.h"
#include "links/serial.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int LAYOUT_ID = 22;
constexpr int START_CHANNEL = Vek3Enum::QSTART;
constexpr int LAP_CHANNEL = 1;
constexpr int STOP_CHANNEL = Vek3Enum::QSTOP;
constexpr int AUX_CHANNEL = 2;
constexpr uint BOARD_PAUSE_SECONDS = 6;
constexpr int FALSE_START_CHANNEL = 13;
constexpr int BLUE_FALSE_START_CHANNEL = 14;
// The physical channels whose inputs are blue false starts.
constexpr int BLUE_FALSE_START_INPUTS[] = {190, 286, 238, 254, 270, 558};

} // namespace

void PrgBaseDual::applyHeadToHeadDefaults(RunningRace &open)
{
    RunningDisplayboard *const board = open.displayboard;
    if (board)
        board->setVisualizations({LAYOUT_ID}, open.isNewRace() == Vek3Enum::NEW_RACE);
    open.resetAllLineStatus();
    open.setLineStatusStart(START_CHANNEL, true);
    open.setLineStatusLap(LAP_CHANNEL, true);
    open.setLineStatusStop(STOP_CHANNEL, true);
    open.setLineStatusAux(AUX_CHANNEL, true);
    if (Serial *serial = open.serial) {
        serial->setIsSkippedOffline(false);
        serial->setIsSkippedOnline(false);
    }
    if (board) {
        board->writeStopPause(BOARD_PAUSE_SECONDS);
        board->writeLapPause(BOARD_PAUSE_SECONDS);
    }
    open.setIsMultibase(false);
    open.setLapToBeStop(1);
    Sema *const light = open.sema;
    if (light) {
        light->setTimeFalseStart = 0;
        light->legalTimeFalseStart = 0;
        light->logicalChannelFalseStart = FALSE_START_CHANNEL;
        light->logicalChannelBlueFalseStart = BLUE_FALSE_START_CHANNEL;
    }
    isAutoMaxGap = false;
    for (int input : BLUE_FALSE_START_INPUTS)
        open.setPhysic2Logic(input, BLUE_FALSE_START_CHANNEL);
    if (light && light->isOff()) {
        light->outputOff(0);
        light->outputOff(0);
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
