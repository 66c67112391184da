// The running time of ports 1 and 2: a partner asks for one athlete's time
// and gets a record every 100 ms or every second while the athlete runs, one
// with the final time at the finish and one zero time before the start.
//
// Each block is a Guarded value: every step and every update takes a
// snapshot or makes its change under the block's own lock and writes the
// record after releasing it, so a step never sees half an update and no
// lock is held while output is emitted.

#include "links/serial.h"
#include "links/serialprogram.h"

#include "entities/vek3enum.h"
#include "models/eventflagbits.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "race/cyclichandlerex.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QThread>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;

namespace {

constexpr qint64 MIN_INTERVAL_MS = 100;
constexpr qint64 SECONDS_INTERVAL_MS = 1000;
constexpr qint64 TENTH_TICKS = 5000;
constexpr qint64 UNALIGNED_WINDOW = 5000;
constexpr qint64 ALIGNED_WINDOW = 500;
constexpr qint64 TICKS_PER_DAY = DateTime::QH24;
constexpr uint MAX_RANK = 999;
constexpr char DC4 = 0x14;

// These protocols get the plain ALGE line in writeSerialOutDynamic, without record letter, mark,
// day, run or rank.
bool isAlgeFamily(int protocol)
{
    return protocol == SerialEnum::ALGE_PROTOCOL || protocol == SerialEnum::ALGE_TIMY_PROTOCOL
        || protocol == SerialEnum::ALGE_8001_PROTOCOL;
}

} // namespace

// Works out the port's state from the events already recorded, stores it and starts the cycle that
// calls serialOutDynamicStep. A bad port, bib or slot is turned down before anything changes. An
// interval that is missing or too short is turned down only after the old cycle has been stopped
// and the new state stored.
bool Serial::initSerialOutDynamic(int port)
{
    if (port < 1 || port > RUNNING_TIME_PORTS)
        return false;
    const SerialOutDynamic request = serialOutDynamic(port).get();
    if (!request.bib || *request.bib == SerialOutDynamic::REFUSED_BIB)
        return false;
    if (!request.cyclicSlot || (*request.cyclicSlot != 1 && *request.cyclicSlot != 2))
        return false;

    SerialOutDynamic found = request;
    // Bib 0 stands for no athlete: there is no start to search for, and the step then sends the
    // current time less the offset.
    if (*request.bib == 0) {
        found.state = WAITING_FOR_STOP;
    } else {
        const RunningRace *race = m_runningRace;
        EventsListModelEx *events = m_eventsModel;
        // NP_FLAG and NA_FLAG are not added here, because an event found with one of them has to
        // switch the port off below.
        qint64 excluded = ANN_FLAG | SKIPPED_FLAG | SKIPPED_LAP_FLAG;
        excluded |= SerialProgram::of(race).runningStopExcluded();
        // An absent channel or run leaves that field as initSearch set it. Without an events model
        // the search finds nothing, and the port is armed.
        const auto search = [&](uint bib, const boost::optional<int> &channel, const boost::optional<uint> &run) {
            if (!events)
                return EntityPtr<Event>();
            EventInfo info;
            events->initSearch(info, false);
            info.bibNumber = bib;
            if (channel)
                info.logicalChannel = quint32(*channel);
            if (run)
                info.run = *run;
            info.excludedFlags = excluded;
            return events->findNext(info, false);
        };
        const EntityPtr<Event> start = search(*request.bib, request.startLogicalChannel, request.run);
        if (start && (start->getFlag() & (NP_FLAG | NA_FLAG))) {
            found.state = DYNAMIC_OFF;
            found.showRunning = false;
        } else if (start) {
            found.state = RUNNING;
            found.startTime = start->getTicks();
        } else {
            // No start yet: the first step writes the zero time, and the port then waits for
            // updateSerialOutDynamic or an impulse to bring the start.
            found.state = ARMED;
            found.startTime = boost::none;
        }
        // The stop is searched for only when both its bib and its run are given and not 0. If a
        // stop is found without a start, its time is kept while the port stays armed, so that the
        // start, once it comes, leads straight to the final time.
        if (request.stopBib && *request.stopBib != 0 && request.stopRun && *request.stopRun != 0) {
            const EntityPtr<Event> stop = search(*request.stopBib, request.stopLogicalChannel, request.stopRun);
            if (stop && (stop->getFlag() & (NP_FLAG | NA_FLAG))) {
                found.state = DYNAMIC_OFF;
                found.showRunning = false;
            } else if (stop) {
                found.finishTime = stop->getTicks();
                if (found.startTime)
                    found.state = STOPPED;
            }
        }
    }
    // The slot's earlier cycle ends before the new state is stored, and it stays ended if the
    // interval is refused.
    if (CyclicHandlerEx *handler = m_cyclicHandler)
        handler->stopCyclicEvent(*request.cyclicSlot);
    const bool refused = !request.intervalMs || *request.intervalMs < MIN_INTERVAL_MS;
    // Only two intervals are used: 250 ms becomes 100 ms, and 5000 ms becomes 1000 ms.
    if (!refused)
        found.intervalMs = *request.intervalMs < SECONDS_INTERVAL_MS ? MIN_INTERVAL_MS : SECONDS_INTERVAL_MS;
    // Only the fields worked out here change: a request may not have
    // finished filling the others.
    serialOutDynamic(port).update([&](SerialOutDynamic &block) {
        block.state = found.state;
        block.showRunning = found.showRunning;
        block.startTime = found.startTime;
        block.finishTime = found.finishTime;
        block.intervalMs = found.intervalMs;
    });
    if (refused)
        return false;

    // startSerialOutDynamic reads the block again, so the update above has to come first. Without
    // a start time there is nothing to align to, and the cycle runs with reference 0 and the wider
    // window.
    if (found.startTime) {
        startSerialOutDynamic(port);
    } else if (CyclicHandlerEx *handler = m_cyclicHandler) {
        handler->startCyclicEvent(*found.cyclicSlot, 0, 0, uint(*found.intervalMs), 0,
                                  [this, port](unsigned) { serialOutDynamicStep(port); }, UNALIGNED_WINDOW);
    }
    // This has to precede the signal: a step on a running port writes nothing while showRunning is
    // false.
    serialOutDynamic(port).update([](SerialOutDynamic &block) { block.showRunning = true; });
    emit serialOutDynamicAsync(port);
    return true;
}

// Starts the port's cycle aligned to the athlete's start, so that the records fall on even running
// times rather than on even clock times. It needs start time, interval and slot, and does no more
// than announce the start if one of them is missing.
void Serial::startSerialOutDynamic(int port)
{
    if (port < 1 || port > RUNNING_TIME_PORTS)
        return;
    emit announcer.runningTimeStarted(port);
    const SerialOutDynamic block = serialOutDynamic(port).get();
    if (!block.startTime || !block.intervalMs || !block.cyclicSlot)
        return;
    // The offset moves the alignment along, less 5000 ticks once it is that large. From a start at
    // 1000000, an offset of 3000 gives 1003000 and an offset of 20000 gives 1015000.
    qint64 reference = *block.startTime + block.timeOffset.value_or(0);
    if (block.timeOffset && *block.timeOffset >= TENTH_TICKS)
        reference -= TENTH_TICKS;
    if (CyclicHandlerEx *handler = m_cyclicHandler) {
        // The callback captures the port number and not the block, so each step reads the state as
        // it is then.
        handler->startCyclicEvent(*block.cyclicSlot, reference, reference, uint(*block.intervalMs),
                                  CyclicHandler::RESTRICTED_SLOT_RANGE,
                                  [this, port](unsigned) { serialOutDynamicStep(port); }, ALIGNED_WINDOW);
    }
}

// With async the step is left to the signal's receiver; otherwise it runs here and has written its
// record by the time this returns.
void Serial::refreshSerialOutDynamic(bool async, int port)
{
    if (async)
        emit serialOutDynamicAsync(port);
    else
        serialOutDynamicStep(port);
}

// Brings one changed event to every port that follows it. Reason 'S' is announced only, 'P' and
// 'A' switch a matching port off, 'a' takes a start or stop time back, and any other reason sets
// it. The lock covers the decision alone: the flags carry the refreshes and the start out of it,
// because those lock the same block again.
void Serial::updateSerialOutDynamic(bool async, uint bib, int logicalChannel, int run, char reason,
                                    const boost::optional<qint64> &time)
{
    emit announcer.runningTimeFollowed(bib, logicalChannel, run, reason, time.value_or(0));
    if (reason == 'S')
        return;
    for (int port = 1; port <= RUNNING_TIME_PORTS; ++port) {
        bool refreshBeforeStart = false;
        bool refreshAfter = false;
        bool start = false;
        bool hasSlotEvent = true;
        const boost::optional<int> slot = serialOutDynamic(port).read([](const SerialOutDynamic &b) {
            return b.cyclicSlot;
        });
        // Asked before the update, so that the handler is not called under the block's lock.
        // Without a handler the flag stays true, and a missing cycle is then no reason for a
        // restart.
        if (CyclicHandlerEx *handler = m_cyclicHandler)
            hasSlotEvent = slot && handler->cyclicEvent(*slot).has_value();
        serialOutDynamic(port).update([&](SerialOutDynamic &b) {
            if (b.state == DYNAMIC_OFF)
                return;
            const bool isStart = b.matchesStart(bib, logicalChannel, uint(run));
            const bool isStop = b.matchesStop(bib, logicalChannel, uint(run));
            if (reason == 'P' || reason == 'A') {
                if (isStart || isStop) {
                    b.state = DYNAMIC_OFF;
                    b.showRunning = false;
                }
                return;
            }
            // These describe the state before this event. The start branch may change it, so the
            // stop branches test b.state afresh.
            const bool waiting = b.state == ARMED || b.state == ARMED_AGAIN;
            const bool running = b.state == WAITING_FOR_STOP || b.state == RUNNING;
            const bool finished = b.state == STOPPED || b.state == FINAL_WRITTEN;
            if (reason == 'a') {
                if (isStart) {
                    b.showRunning = true;
                    // A port that is still waiting keeps its state, so the zero time is not sent a
                    // second time.
                    if (!waiting) {
                        b.state = ARMED;
                        b.startTime = boost::none;
                        refreshAfter = true;
                    }
                }
                if (isStop && b.state != DYNAMIC_OFF) {
                    const bool nowWaiting = b.state == ARMED || b.state == ARMED_AGAIN;
                    b.showRunning = true;
                    // A waiting port just forgets the finish. A finished one runs on from the
                    // start time it kept, and the refresh shows that at once.
                    if (nowWaiting) {
                        b.finishTime = boost::none;
                    } else if (b.state == STOPPED || b.state == FINAL_WRITTEN) {
                        b.state = RUNNING;
                        b.finishTime = boost::none;
                        refreshAfter = true;
                    }
                }
            } else {
                if (isStart) {
                    if (waiting) {
                        b.startTime = time;
                        // The finish may have come before the start. The port then goes straight
                        // to STOPPED, and the refresh writes the final time.
                        if (b.finishTime) {
                            b.showRunning = false;
                            b.state = STOPPED;
                            refreshBeforeStart = true;
                        } else {
                            b.state = RUNNING;
                            b.showRunning = true;
                            // The extra record is sent only for an offset that is present and
                            // exactly 0; an absent offset does not count as 0.
                            refreshBeforeStart = b.timeOffset && *b.timeOffset == 0;
                        }
                        start = true;
                    } else if (running) {
                        // The same start reported again leaves a live cycle alone. Only a changed
                        // time or a slot without a cycle starts it anew.
                        if (!hasSlotEvent || time != b.startTime) {
                            b.startTime = time;
                            start = true;
                        }
                        b.showRunning = true;
                    } else if (finished) {
                        // A start corrected after the finish: going back from FINAL_WRITTEN to
                        // STOPPED is what makes the next step work out the final time again and
                        // send it.
                        b.showRunning = false;
                        b.startTime = time;
                        b.state = STOPPED;
                        refreshAfter = true;
                    }
                }
                if (isStop) {
                    // A finish without a start gives no running time yet, so it is only kept until
                    // the start arrives.
                    if (b.state == ARMED || b.state == ARMED_AGAIN) {
                        b.finishTime = time;
                        b.showRunning = true;
                    } else if (b.state != DYNAMIC_OFF) {
                        b.state = STOPPED;
                        b.finishTime = time;
                        b.showRunning = false;
                        refreshAfter = true;
                    }
                }
            }
            // In every other state showRunning must be true, or the step would stay silent on a
            // running port.
            if (b.state != STOPPED && b.state != FINAL_WRITTEN && b.state != DYNAMIC_OFF)
                b.showRunning = true;
        });
        // The order matters: this record goes out before the cycle is started, while a correction
        // is sent after any restart.
        if (refreshBeforeStart)
            refreshSerialOutDynamic(async, port);
        if (start)
            startSerialOutDynamic(port);
        if (refreshAfter)
            refreshSerialOutDynamic(async, port);
    }
}

void Serial::onSerialOutDynamicAsync(int serRunning)
{
    serialOutDynamicStep(serRunning);
}

// Takes one step of the port's state and writes at most one record. ARMED sends the zero time and
// moves to ARMED_AGAIN, which is silent. A running port sends on each step, and STOPPED sends the
// final time once and moves to FINAL_WRITTEN. Repeated calls therefore do no harm in the waiting
// and finished states.
void Serial::serialOutDynamicStep(int port)
{
    if (port < 1 || port > RUNNING_TIME_PORTS)
        return;
    SerialOutDynamic snapshot;
    boost::optional<qint64> time;
    // The record says "D" while the time is running and "d" for the zero time and the final time.
    const char *mark = "d";
    const RunningRace *race = m_runningRace;
    serialOutDynamic(port).update([&](SerialOutDynamic &b) {
        switch (b.state) {
        case ARMED:
            time = 0;
            b.state = ARMED_AGAIN;
            break;
        case WAITING_FOR_STOP:
        case RUNNING: {
            // Done even when nothing is shown, because takeRunningTimeImpulse accepts a stop in
            // this state only.
            b.state = WAITING_FOR_STOP;
            if (!b.showRunning)
                break;
            qint64 t = DateTime::getDateTime();
            // Now at 5000000, a start at 4000000 and an offset of 10000 give 990000. For bib 0
            // only the offset is taken off.
            if (b.bib && *b.bib != 0 && b.startTime)
                t -= *b.startTime;
            if (b.timeOffset)
                t -= *b.timeOffset;
            time = t;
            mark = "D";
            break;
        }
        case STOPPED:
            // If either time is missing the port stays STOPPED and writes nothing, so a later step
            // can still send the final time.
            if (b.finishTime && b.startTime) {
                // With isCronoCut the finish is rounded in the block itself before the
                // subtraction, and the difference is then rounded as well.
                if (race && race->isCronoCut())
                    DateTime::roundTimeToPrecision(*b.finishTime);
                qint64 t = *b.finishTime - *b.startTime;
                DateTime::roundTimeToPrecision(t);
                time = t;
                b.state = FINAL_WRITTEN;
            }
            break;
        default:
            break;
        }
        // Copied after the change, so the record can be written from it once the lock is released.
        snapshot = b;
    });
    if (time)
        writeSerialOutDynamic(snapshot, *time, mark);
}

// Formats one record from the snapshot and sends it to the port that asked. It reads nothing from
// the live block, so a concurrent update cannot mix two states in one record.
void Serial::writeSerialOutDynamic(const SerialOutDynamic &block, qint64 time, const char *mark)
{
    if (block.replyPort.type == SerialEnum::SER_NONE)
        return;
    TimeFields fields;
    DateTime::ticksToTimeFields(time, fields, 0);
    char day[2] = {'-', 0};
    // A negative time keeps the '-'. Otherwise the column shows the days from 0 to 9, and '+' from
    // the tenth day on.
    if (time >= 0) {
        const qint64 days = time / TICKS_PER_DAY;
        day[0] = days <= 9 ? char('0' + days) : '+';
    }
    QByteArray rank("---");
    const RankingsListModelEx *rankings = m_rankingsModel;
    if (rankings && rankings->isRankingValid() && block.rank)
        rank = *block.rank <= MAX_RANK ? QByteArray::number(*block.rank).rightJustified(3, '0') : QByteArray("+++");
    const uint bib = block.bib.value_or(0);
    const int protocol = outputProtocol;
    const RunningRace *race = m_runningRace;
    if (isAlgeFamily(protocol)) {
        // An interval above 100 ms means one record a second, for which whole seconds are enough.
        // A block without an interval gets tenths.
        if (block.intervalMs && *block.intervalMs > MIN_INTERVAL_MS)
            serial_out(block.replyPort, "%03.3u.    %2u:%02.2u:%02.2u      \r", bib, fields.hours, fields.minutes,
                       fields.seconds);
        else
            serial_out(block.replyPort, "%03.3u.    %2u:%02.2u:%02.2u.%1u    \r", bib, fields.hours, fields.minutes,
                       fields.seconds, fields.tenThousandths / 1000);
        return;
    }
    const char letter = block.recordLetter.value_or(' ');
    // Both forms have the same length: 1:02:03 is 3600 + 120 + 3, sent as 003723, or else 010203.
    if (race && race->isOnlySeconds()) {
        serial_out(block.replyPort, "%c %c%05.5u%1.1s%06.6u%04.4u%1.1s%03.3u%03.3u%3.3s  \r\n", DC4, letter, bib,
                   mark, fields.hours * 3600 + fields.minutes * 60 + fields.seconds, fields.tenThousandths, day,
                   block.run.value_or(0), block.auxNumber.value_or(0), rank.constData());
    } else {
        serial_out(block.replyPort, "%c %c%05.5u%1.1s%02.2u%02.2u%02.2u%04.4u%1.1s%03.3u%03.3u%3.3s  \r\n", DC4,
                   letter, bib, mark, fields.hours, fields.minutes, fields.seconds, fields.tenThousandths, day,
                   block.run.value_or(0), block.auxNumber.value_or(0), rank.constData());
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
