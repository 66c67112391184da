#pragma once
// The running time one serial port sends to its partner: whose start and
// stop it follows, the times it took, the refresh interval and where the
// records go. A value behind a presence flag is an optional.

#include "entities/serialenum.h"
#include "links/serialport.h"

#include <QtGlobal>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct SerialOutDynamic
{
    // The logical channel that matches any channel.
    static constexpr int ANY_LOGICAL_CHANNEL = 65531;
    // A bib that a request may not follow.
    static constexpr uint REFUSED_BIB = 60000;

    boost::optional<qint64> timeOffset;
    boost::optional<qint64> startTime;
    boost::optional<qint64> finishTime;
    boost::optional<uint> rank;
    boost::optional<qint64> intervalMs;
    // 0: no athlete, the record shows the current time less timeOffset.
    boost::optional<uint> bib;
    boost::optional<uint> stopBib;
    // 0 off, 1 waiting for the start, 6 zero time written, 2 running, 3
    // start just known, 4 finish known, 5 final time written.
    int state = 0;
    boost::optional<int> startLogicalChannel;
    boost::optional<uint> run;
    boost::optional<uint> auxNumber;
    boost::optional<uint> stopRun;
    boost::optional<int> stopLogicalChannel;
    boost::optional<int> cyclicSlot;
    bool showRunning = false;
    boost::optional<char> recordLetter;
    SerialPort replyPort;

    bool matchesStart(uint eventBib, int logicalChannel, uint eventRun) const
    {
        return matches(bib, startLogicalChannel, run, eventBib, logicalChannel, eventRun);
    }
    bool matchesStop(uint eventBib, int logicalChannel, uint eventRun) const
    {
        return matches(stopBib, stopLogicalChannel, stopRun, eventBib, logicalChannel, eventRun);
    }

private:
    static bool matches(const boost::optional<uint> &wantedBib, const boost::optional<int> &wantedChannel,
                        const boost::optional<uint> &wantedRun, uint eventBib, int logicalChannel, uint eventRun)
    {
        return wantedBib && *wantedBib == eventBib && wantedChannel
            && (*wantedChannel == logicalChannel || *wantedChannel == ANY_LOGICAL_CHANNEL) && wantedRun
            && *wantedRun == eventRun;
    }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
