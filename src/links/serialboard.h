#pragma once
// What the serial link's requests do to the race's running displayboard,
// which is built above the links. Implemented above both and installed when
// the library loads; without one the board is left as it is.
//
// Thread rules: the serial reader's thread; the board guards what it shares.

#include "app/installedpart.h"

#include <QtGlobal>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningDisplayboard;

class SerialBoard : public InstalledPart<SerialBoard>
{
public:
    virtual ~SerialBoard() = default;

    // Request 'T': group 0 shows the running time of bib's run from the
    // logical channel, unless it shows that already; bib 0 takes the bib on
    // show off.
    virtual void showRequestedBib(RunningDisplayboard &board, uint bib, uint run, int logicalChannel) const
    {
        Q_UNUSED(board) Q_UNUSED(bib) Q_UNUSED(run) Q_UNUSED(logicalChannel)
    }
    // Request 't': the bib on show, if any, off the board.
    virtual void takeShownBibOff(RunningDisplayboard &board) const { Q_UNUSED(board) }
    // The tick output changed: the board starts its outputs again.
    virtual void reenable(RunningDisplayboard &board) const { Q_UNUSED(board) }
    // Whether a result line is followed by the net time of the stop.
    virtual bool sendsNetTime(const RunningDisplayboard &board) const
    {
        Q_UNUSED(board)
        return false;
    }
    // A stop time the serial link received, on board group 0.
    virtual void showStopResult(RunningDisplayboard &board, uint bib, int run, int logicalChannel) const
    {
        Q_UNUSED(board) Q_UNUSED(bib) Q_UNUSED(run) Q_UNUSED(logicalChannel)
    }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
