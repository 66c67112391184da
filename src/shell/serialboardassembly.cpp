// The serial link's requests to the race's running displayboard
// (links/serialboard.h). Installed when the library loads.

#include "boards/runningdisplayboard.h"
#include "links/serialboard.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

class SerialBoardAssembly final : public SerialBoard
{
public:
    void showRequestedBib(RunningDisplayboard &board, uint bib, uint run, int logicalChannel) const override
    {
        // A local copy, so bib and run are compared from one reading of the board's request.
        const RunningDisplayboard::Shown shown = board.requested.get();
        // All three must hold: with bib 12, run 2 shown, a request for 12 and 2 ends here, while
        // 12 and 1 goes on and starts a running time.
        const bool showing =
            board.isBibNumberShown && shown.bib && uint(*shown.bib) == bib && uint(shown.run) == run;
        if (showing)
            return;
        if (bib == 0) {
            board.showBibNumber();
            return;
        }
        // The request and the flag are what the check above compares, so repeating the same bib
        // and run does not start the running time again while both stay unchanged.
        board.requested.set(RunningDisplayboard::Shown{int(bib), int(run)});
        board.isBibNumberShown = true;
        board.startRunningTime(0, bib, int(run), logicalChannel);
    }

    void takeShownBibOff(RunningDisplayboard &board) const override
    {
        // Does nothing while no bib is flagged as shown; otherwise makes the same call as a
        // request for bib 0.
        if (board.isBibNumberShown)
            board.showBibNumber();
    }

    void reenable(RunningDisplayboard &board) const override { board.reenable(true, true); }

    bool sendsNetTime(const RunningDisplayboard &board) const override { return board.isSerialNetTime; }

    void showStopResult(RunningDisplayboard &board, uint bib, int run, int logicalChannel) const override
    {
        board.showStopResult(bib, run, logicalChannel);
    }
};

SerialBoardAssembly board;
const SerialBoard *const previousBoard = SerialBoard::install(&board);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
