/*
 * Applies one timing impulse to the guarded running-time blocks of Serial, one port after another.
 * Each block is examined and changed under its own lock, and the states set here are those that
 * Serial's step method acts on. What has to follow is only noted under the lock and done after its
 * release: first the signal to send, then the start of the cycle, which reads the block again.
 */
#include "links/serialrunningtimeports.h"

#include "entities/vek3enum.h"
#include "links/serial.h"
#include "race/intakeimpulse.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

void takeRunningTimeImpulse(Serial &serial, const RunningTimeOutputs::PortImpulse &impulse,
                            const RunningTimeCandidates &candidates)
{
    const int channel = impulse.logicalChannel;
    for (int port = 1; port <= Serial::RUNNING_TIME_PORTS; ++port) {
        bool sendNow = false;
        bool started = false;
        serial.serialOutDynamic(port).update([&](SerialOutDynamic &output) {
            // Tries each candidate bib, with the one run they share, against the start or stop
            // definition passed in. The first match is enough.
            const auto matches = [&](bool (SerialOutDynamic::*definition)(uint, int, uint) const, int wanted) {
                for (const int bib : candidates.bibs) {
                    if ((output.*definition)(uint(bib), wanted, uint(candidates.run)))
                        return true;
                }
                return false;
            };
            // Only a waiting port takes a start, so a second start impulse does not move a running
            // time.
            if ((output.state == Serial::ARMED || output.state == Serial::ARMED_AGAIN)
                && matches(&SerialOutDynamic::matchesStart, channel)) {
                output.startTime = impulse.startTicks;
                if (output.finishTime) {
                    output.showRunning = false;
                    output.state = Serial::STOPPED;
                    sendNow = true;
                } else {
                    output.state = Serial::RUNNING;
                    output.showRunning = true;
                    sendNow = output.timeOffset && *output.timeOffset == 0;
                }
                // Also set when the port went straight to STOPPED.
                started = true;
            } else if (output.state == Serial::WAITING_FOR_STOP
                       && (matches(&SerialOutDynamic::matchesStop, channel)
                           || (channel == Vek3Enum::QLAP_GENERIC && output.stopLogicalChannel
                               && matches(&SerialOutDynamic::matchesStop, *output.stopLogicalChannel)))) {
                output.finishTime = impulse.ticks;
                output.showRunning = false;
                // A generic lap is a split: the port keeps waiting for the stop.
                if (channel != Vek3Enum::QLAP_GENERIC) {
                    output.state = Serial::STOPPED;
                    sendNow = true;
                }
            }
        });
        if (sendNow)
            emit serial.serialOutDynamicAsync(port);
        if (started)
            serial.startSerialOutDynamic(port);
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
