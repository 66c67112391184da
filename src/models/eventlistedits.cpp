// The operator's corrections of an event from the events list: channel,
// run and time of day, over the shared cores changeEvent and changeTick,
// and the cut of every time to the race's precision.

#include "models/eventslistmodelex.h"

#include "entities/wenloexception.h"
#include "links/serial.h"
#include "models/eventflagbits.h"
#include "models/rankingslistmodelex.h"
#include "printouts/printer.h"
#include "programs/pconline/prgpconline.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;

namespace {

constexpr qint64 SKIPS = SKIPPED_FLAG | SKIPPED_LAP_FLAG;
constexpr qint64 REINSTATED = ANN_FLAG | SKIPS; // 4227104
constexpr qint64 NOT_VALID_ON_CHANNEL = ANN_FLAG | SPEED_BIT_FLAG | SKIPS; // 4227120
constexpr qint64 NOT_VALID_IN_RUN = NOT_VALID_ON_CHANNEL | FORERUNNER_FLAG; // 4751408
constexpr qint64 LINE_BITS = START_BIT_FLAG | LAP_BIT_FLAG | STOP_BIT_FLAG;
// Show jumping stores the second phase of run n as run n + 99.
constexpr int PHASE_OFFSET = 99;
constexpr int LINE_NORMAL = 0;
constexpr int LINE_ANNULLED = 1;
constexpr int LINE_SUBSTITUTE = 4;
constexpr int LINE_CORRECTED = 5;
constexpr int LINE_SKIPPED = 6;
constexpr int LINE_CHANGED_NUMBER = 9;

void logFailure(const std::exception &caught, const char *function, unsigned line)
{
    Exceptions::inlineExceptionHandler(caught.what(), function, __FILE__, line);
}

qint64 lineBitOf(qint64 logicalChannel)
{
    if (logicalChannel == Vek3Enum::QSTART)
        return START_BIT_FLAG;
    if (logicalChannel == Vek3Enum::QSTOP)
        return STOP_BIT_FLAG;
    return LAP_BIT_FLAG;
}

} // namespace

bool EventsListModelEx::changeEvent(EventPtr event, int bibNumber, int run, int logicalChannel, bool reinstate,
                                    bool print)
{
    if (!event)
        return false;
    const bool wasValid = !(event->getFlag() & (ANN_FLAG | SKIPPED_FLAG));
    char letter = '0';
    int lineKind = LINE_NORMAL;
    if (wasValid) {
        if (serial)
            serial->serialOutEvent(true, true, event, 'a', 0);
        if (print && printer)
            printer->printEvent(event, uint(LINE_ANNULLED), 1);
        letter = 'C';
        lineKind = LINE_SUBSTITUTE;
    }
    qint64 flags = (event->getFlag() & ~LINE_BITS) | lineBitOf(logicalChannel);
    if (reinstate)
        flags &= ~REINSTATED;
    EventChange change;
    change.bibNumber = bibNumber;
    change.run = run;
    change.logicalChannel = logicalChannel;
    change.flags = flags;
    if (!modifyEvent(event, change))
        return false;
    if (event->getFlag() & SKIPPED_FLAG) {
        if (serial)
            serial->serialOutEvent(true, true, event, 'S', 0);
        if (print && printer)
            printer->printEvent(event, uint(LINE_SKIPPED), 1);
    } else if (m_race && m_race->programType() == RunningRace::PC_ONLINE) {
        const qint64 bib = event->getBibNumber();
        if (print && printer)
            printer->printEvent(event, uint(bib < 0 || (bib >= 1 && bib <= 59998) ? LINE_CHANGED_NUMBER : LINE_NORMAL),
                                1);
        if (serial)
            serial->serialOutEvent(true, true, event, 'K', 0);
    } else {
        if (serial)
            serial->serialOutEvent(true, true, event, letter, 0);
        if (print && printer)
            printer->printEvent(event, uint(lineKind), 1);
    }
    return true;
}

void EventsListModelEx::changeTick(EventPtr event, qint64 ticks)
{
    try {
        if (!event)
            return;
        const bool showJumping = m_race && m_race->programType() == RunningRace::SHOW_JUMPING;
        EventChange change;
        change.ticks = ticks;
        change.setMask = KEYB_FLAG;
        if (!showJumping)
            change.keepMask = ~(NP_FLAG | NA_FLAG);
        if (!modifyEvent(event, change))
            return;
        if (event->getFlag() & SKIPPED_FLAG) {
            if (serial)
                serial->serialOutEvent(true, true, event, 'S', 0);
            if (printer)
                printer->printEvent(event, uint(LINE_SKIPPED), 1);
            return;
        }
        if (serial)
            serial->serialOutEvent(true, true, event, 'K', 0);
        if (printer && !(m_race && m_race->programType() == RunningRace::SIMPLE_STOPWATCH))
            printer->printEvent(event, uint(LINE_CORRECTED), 1);
        if (realTimeRankingModel)
            realTimeRankingModel->redoRanking(false, false);
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::EventsListModelEx::changeTick", __LINE__);
    }
}

bool EventsListModelEx::changeTicksFromListView(int row, const QString &ticksStr, const QString &dateStr)
{
    try {
        const EventPtr event = get(row);
        if (!event)
            return false;
        qint64 ticks = event->getTicks().value();
        if (!DateTime::stringsToTicks(ticks, ticksStr, dateStr))
            return false;
        if (ticks != *event->getTicks())
            changeTick(event, ticks);
        return true;
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::EventsListModelEx::changeTicksFromListView", __LINE__);
        return false;
    }
}

bool EventsListModelEx::changeLogicalChannelFromListView(int row, const QString &logicalChannelStr)
{
    try {
        const EventPtr event = get(row);
        if (!event)
            return false;
        const int channel = logicalChannelStr.toInt();
        const int bib = int(event->getBibNumber());
        const int run = int(event->getRun());
        if (event->getFlag() & SKIPS)
            return changeEvent(event, bib, run, channel, false, true);
        const PrgPcOnline *pcOnline = m_race ? m_race->prgPcOnline : nullptr;
        const bool search = !(pcOnline && !pcOnline->checkEventExist);
        return moveEvent(event, run, channel, search ? NOT_VALID_ON_CHANNEL : boost::optional<qint64>());
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::EventsListModelEx::changeLogicalChannelFromListView", __LINE__);
        return false;
    }
}

bool EventsListModelEx::moveEvent(const EventPtr &event, int run, int logicalChannel,
                                  const boost::optional<qint64> &excludedFlags)
{
    const int bib = int(event->getBibNumber());
    if (excludedFlags) {
        const EventPtr previous =
            findPrevious(QVariant(), bib, run, logicalChannel, EventPtr(), 0, *excludedFlags);
        // A refused question is a refused edit.
        if (previous && previous != event && !askAnnulPrevious(previous))
            return false;
    }
    if (!changeEvent(event, bib, run, logicalChannel, false, true))
        return false;
    if (realTimeRankingModel)
        realTimeRankingModel->redoRanking(false, false);
    return true;
}

bool EventsListModelEx::changeRunFromListView(int row, const QString &runStr, const QString &phaseStr)
{
    try {
        const EventPtr event = get(row);
        if (!event)
            return false;
        int run = runStr.toInt();
        if (phaseStr == QLatin1String("2"))
            run += PHASE_OFFSET;
        const int bib = int(event->getBibNumber());
        const int channel = int(event->getLogicalChannel());
        if (event->getFlag() & SKIPS)
            return changeEvent(event, bib, run, channel, false, true);
        return moveEvent(event, run, channel, NOT_VALID_IN_RUN);
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::EventsListModelEx::changeRunFromListView", __LINE__);
        return false;
    }
}

void EventsListModelEx::changeAllTimesCronoCut()
{
    // Taken under the list lock, written after it: modifyEvent takes
    // storeMutex, which comes before the list lock.
    EventList timed;
    {
        QMutexLocker locker(&mutex());
        for (const EventPtr &event : rows())
            if (event && (event->getTicks() || event->getTicksAux()))
                timed.append(event);
    }
    for (EventPtr event : timed) {
        boost::optional<qint64> ticks = event->getTicks();
        boost::optional<qint64> ticksAux = event->getTicksAux();
        DateTime::roundOptionalTimeToPrecision(ticks);
        DateTime::roundOptionalTimeToPrecision(ticksAux);
        EventChange change;
        change.ticks = ticks;
        change.ticksAux = ticksAux;
        modifyEvent(event, change);
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
