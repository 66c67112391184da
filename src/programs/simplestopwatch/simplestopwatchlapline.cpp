// The stopwatch's lap line: splits, a start moved back to an earlier
// impulse, and lap times taken on the fly.

#include "programs/simplestopwatch/simplestopwatchthread.h"

#include "app/application.h"
#include "links/serial.h"
#include "links/serialresultline.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/simplestopwatch/simplestopwatchsteps.h"
#include "race/runningrace.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace StopwatchSteps;
using namespace EventBits;

// The lap line's channel that marks a split.
constexpr qint64 SPLIT_LINE_CHANNEL = 2;
// Goes out as the logical channel of a lap taken on the fly, in place of the impulse's own
// channel.
constexpr uint LAP_RESULT_CHANNEL = 65515;
constexpr char PC_ONLINE_RECORD = 'Z';

} // namespace

// Decides by the stopwatch status what the impulse in taken becomes. Only the split and the skips
// are kept as events. A moved start or a lap on the fly uses just the impulse's time and leaves
// taken.settled false, so handleStopwatchMessage confirms the impulse at the end of the pass.
void SimpleStopwatchThread::lapLineImpulse()
{
    RunningRace *open = race();
    const EventPtr impulse = taken.event;
    EventPtr start;
    {
        QMutexLocker lock(&eventMutex);
        start = currentEvent;
    }
    // Both times must be present and the impulse strictly earlier: with the start at 1000, 999
    // counts as before it and 1000 does not. A missing time counts as not before.
    const bool beforeStart = start && start->getTicks() && impulse->getTicks() && *impulse->getTicks() < *start->getTicks();
    switch (getStatus()) {
    case SSEnum::RESET_STATE:
        open->runningTimeFlags[1] = false;
        open->runningTimeFlags[0] = false;
        skipTaken();
        break;
    case SSEnum::STOPPED_STATE:
        open->runningTimeFlags[0] = true;
        open->runningTimeFlags[1] = true;
        skipTaken();
        break;
    case SSEnum::RUNNING_STATE:
        open->runningTimeFlags[0] = true;
        // The split channel is tested first, so an impulse on it is stored as a split even when
        // its time lies before the start.
        if (impulse->getLogicalChannel() == SPLIT_LINE_CHANNEL)
            storeSplit();
        else if (beforeStart)
            moveStartBack(false);
        else if (start)
            lapOnTheFly();
        break;
    // In a pause an impulse that is not before the start changes nothing and is confirmed by the
    // end of the pass.
    case SSEnum::PAUSE_STATE:
        if (beforeStart)
            moveStartBack(true);
        break;
    }
}

void SimpleStopwatchThread::storeSplit()
{
    RunningRace *open = race();
    EventsListModelEx &events = *open->eventsModel;
    const EventPtr impulse = taken.event;
    // Split numbers go on from the channel of the last split, or begin at FIRST_SPLIT when there
    // is none.
    const qint64 number = splitEvent ? splitEvent->getLogicalChannel() + 1 : FIRST_SPLIT;
    // Past the last split number the valid last split stays; the extra
    // impulse is kept as a skip.
    if (number > LAST_SPLIT) {
        skipTaken();
        return;
    }
    impulse->setLogicalChannel(number);
    const EventPtr split = events.storeEvent(int(currentBibNumber.load()), impulse, int(open->currentRun()), SPLIT_BIT);
    // Set before the null check, so the end of the pass does not confirm the impulse even if no
    // split came back. In that case splitEvent stays, and the next split gets the same number.
    taken.settled = true;
    if (!split)
        return;
    {
        QMutexLocker lock(&eventMutex);
        splitEvent = split;
        latestEvent = split;
    }
    showEventOnBoards(split, false, boost::none);
    sendEvent(split, '0');
    const Result row = timesOf(events, split);
    showResult(row);
    printStored(split);
    if (!prg->isPrintAllNetTimesAtStop)
        printSplitLine(row, false);
}

// Gives the current start the impulse's time, and with annul also marks it annulled. The caller
// must have found the impulse earlier than the start: the start and both times are used here
// without a check.
void SimpleStopwatchThread::moveStartBack(bool annul)
{
    RunningRace *open = race();
    EventsListModelEx &events = *open->eventsModel;
    const EventPtr impulse = taken.event;
    EventPtr start;
    {
        QMutexLocker lock(&eventMutex);
        start = currentEvent;
    }
    // Above 0 for the start the caller compared: a start at 5000 and an impulse at 4200 print 800.
    const qint64 difference = *start->getTicks() - *impulse->getTicks();
    EventsListModelEx::EventChange change;
    change.ticks = impulse->getTicks();
    if (annul)
        change.setMask = ANN_FLAG;
    // No lock across the write: the events model answers on its own thread.
    events.modifyEvent(start, change);
    {
        QMutexLocker lock(&eventMutex);
        currentEvent = start;
    }
    if (annul) {
        open->runningTimeFlags[0] = false;
        open->runningTimeFlags[1] = false;
        emit timeChanged(QString());
    } else {
        enableRunningTime();
        resetBoardPage(0);
        putBoard(0, RUNNING_TIME, NO_CHANNEL, int(open->displayMode()));
        open->runningTimeFlags[1] = true;
    }
    sendEvent(start, '0');
    printTextAndTime(tr("   RESET  "), difference);
    printStored(start);
}

void SimpleStopwatchThread::lapOnTheFly()
{
    RunningRace *open = race();
    EventsListModelEx &events = *open->eventsModel;
    const EventPtr impulse = taken.event;
    EventPtr start;
    qint64 offset = 0;
    {
        // Start and offset are read under one lock, so that they belong to the same moment.
        QMutexLocker lock(&eventMutex);
        start = currentEvent;
        offset = tickOffset;
    }
    // An impulse without a time also gets here, as it never counts as before the start; value()
    // then throws before anything is sent or printed. Otherwise 10000 with an offset of 50 becomes
    // 10050.
    impulse->setTicks(impulse->getTicks().value() + offset);
    const qint64 lapTime = events.ticksDifference(impulse, start);
    const uint bib = currentBibNumber;
    const uint run = open->currentRun();
    Application *app = application();
    if (Serial *serial = app ? app->serial() : nullptr) {
        SerialResultLine line;
        line.time = lapTime;
        line.bib = bib;
        line.run = run;
        line.logicalChannel = LAP_RESULT_CHANNEL;
        serial->serialOutResult(line, QStringLiteral("a"), QStringLiteral("0"), 0, true, false);
    }
    open->runningTimeFlags[1] = true;
    if (Serial *serial = app ? app->serial() : nullptr)
        serial->serialOutRecord(serial->getPcOnlineChannelMask(), lapTime, 0.0, int(bib), boost::optional<int>(0),
                                int(run), 0, int(STOP_CHANNEL), PC_ONLINE_RECORD, boost::none, 0, QString());
    printTextAndTime(tr("   LAP    "), lapTime);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
