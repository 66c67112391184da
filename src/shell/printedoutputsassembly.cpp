// What the printouts print of the other outputs: the race's running
// displayboard, the Application's serial link and clima. Installed when the
// library loads.

#include "app/application.h"
#include "boards/displayboardlayout.h"
#include "boards/runningdisplayboard.h"
#include "devices/clima.h"
#include "links/serial.h"
#include "printouts/printedoutputs.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Addresses 0 to 15 are asked.
constexpr int BOARD_ADDRESSES = 16;

// The layout's answer to a query code as text; empty for no answer.
QString layoutAnswer(RunningDisplayboard &board, int address, int queryCode)
{
    // Only the code is set; the rest of the command keeps its defaults.
    DisplayboardCommand command;
    command.code = queryCode;
    return board.layoutFunctionFor(address, command).toString();
}

class PrintedOutputsAssembly final : public PrintedOutputs
{
public:
    // No value means that the race has no displayboard. A board without layouts still gives its
    // pauses, with an empty layout list.
    boost::optional<BoardSettings> boardSettings(RunningRace &race) const override
    {
        // The pointer is loaded once, so the null check and the reads below concern the same
        // board.
        RunningDisplayboard *board = race.displayboard.load();
        if (!board)
            return boost::none;
        BoardSettings settings;
        settings.stopPause = board->readStopPause();
        settings.lapPause = board->readLapPause();
        for (int address = 0; address < BOARD_ADDRESSES; ++address) {
            // An address without a layout leaves no entry, so a position in the list is not an
            // address: layouts at 0 and 3 give two entries, whose address fields say 0 and 3.
            if (!board->layoutTable().hasLayoutAt(address))
                continue;
            BoardLayout layout;
            layout.address = address;
            // An empty or non-numeric answer becomes 0.
            layout.number = layoutAnswer(*board, address, LayoutQuery::BOARD_NUMBER).toInt();
            layout.family = layoutAnswer(*board, address, LayoutQuery::FAMILY);
            layout.name = layoutAnswer(*board, address, LayoutQuery::NAME);
            settings.layouts << layout;
        }
        return settings;
    }

    SerialPortSettings serialPort(const Application &application, int port) const override
    {
        SerialPortSettings settings;
        // Without a serial link the caller gets the default settings, not an error.
        if (const Serial *serial = application.serial()) {
            settings.speed = int(serial->getSerialSpeed(port));
            settings.online = serial->pcOnlineOn.value(port);
            settings.offline = serial->pcOfflineOn.value(port);
            settings.tickType = int(serial->getSerialTickType(port));
        }
        return settings;
    }

    // The station comes as a reference, so the caller must have checked that there is one.
    void printWeather(const Clima &clima, int bib, int run, int logicalChannel,
                      const Entities::EntityPtr<Entities::Event> &event) const override
    {
        clima.printClimaData(bib, run, logicalChannel, event);
    }
};

PrintedOutputsAssembly outputs;
// The object must be defined above this line, because its address is handed over while the library
// loads.
const PrintedOutputs *const previousOutputs = PrintedOutputs::install(&outputs);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
