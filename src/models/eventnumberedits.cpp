// The operator's corrections of an event's numbers from the events list: its
// bib, its net time, its Aux2, a simple stopwatch's start time, and the
// forerunner bit a passage takes from its start.

#include "models/eventslistmodelex.h"

#include "app/application.h"
#include "app/utils.h"
#include "biz/eventsbiz.h"
#include "dal/eventfilter.h"
#include "app/inputbox.h"
#include "app/msgbox.h"
#include "models/eventedits.h"
#include "models/eventroad.h"
#include "models/groupslistmodelex.h"
#include "models/modelprogram.h"
#include "models/rankingslistmodelex.h"
#include "models/result.h"
#include "race/datetime.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventEdits;

namespace {

// A start that holds one or more of these bits is passed over when copyForerunnerFlag looks for
// the start to copy from, unless the program keeps marked events.
constexpr qint64 NOT_A_VALID_START = REINSTATED | SPEED_BIT_FLAG | NP_FLAG; // 4227248
// Digits only, for the input box.
constexpr int DIGITS_ONLY = 0x10000;

} // namespace

// The typed net time is never stored as such: it is added to the time of the run's start, and the
// sum becomes the event's time of day. With a start at 10:00:00 and 1:30 typed, the event moves to
// 10:01:30.
bool EventsListModelEx::changeNetTimeFromListView(int row, const QString &timeStr, const QString &dateStr)
{
    try {
        const EventPtr event = get(row);
        if (!event)
            return false;
        // An event without a time makes value() throw, so the edit ends in the catch below:
        // logged, and false returned.
        const qint64 ticks = event->getTicks().value();
        qint64 netTime = 0;
        if (!DateTime::stringsToTicks(netTime, timeStr, dateStr))
            return false;
        const EventPtr start = findStart(QVariant(), int(event->getBibNumber()), int(event->getRun()), EventPtr(),
                                         false, false);
        // A net time needs a start that has a time. A sum equal to the event's present time is no
        // change and also returns false.
        if (!start || !start->getTicks() || *start->getTicks() + netTime == ticks)
            return false;
        changeTick(event, *start->getTicks() + netTime);
        return true;
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::EventsListModelEx::changeNetTimeFromListView", __FILE__, __LINE__);
        return false;
    }
}

// Settles the bib, run and channel the event would get, then looks for an event that already holds
// that place. A conflict goes to the operator before anything is changed. Ranking and printout
// come last because they work from the changed event.
bool EventsListModelEx::changeBibNumberFromListView(int row, const QString &bibNumberStr)
{
    try {
        const EventPtr event = get(row);
        if (!event || !m_race)
            return false;
        const ModelProgram &answers = ModelProgram::of(m_race);
        // An empty text takes the bib away (bib 0, same run and channel), and only where the
        // program takes partner times. A typed 0 is another case: it skips the event.
        if (bibNumberStr.isEmpty()) {
            if (!answers.takesPartnerTimes())
                return false;
            return changeEvent(event, 0, int(event->getRun()), int(event->getLogicalChannel()), true, true);
        }
        // toInt also gives 0 for text that is not a number, so such text takes the same way as a
        // typed 0.
        const int bib = bibNumberStr.toInt();
        if (bib == 0) {
            setSkipped(event);
            return true;
        }
        const qint64 flags = event->getFlag();
        // Go by the test, not the name: the REINSTATED bit set means that the event does not
        // count. Retyping the same bib is refused as no change for a valid event, but goes on for
        // one with the bit.
        const bool wasValid = !(flags & REINSTATED);
        if (bib == event->getBibNumber() && wasValid)
            return false;
        int run = int(event->getRun());
        // Run 0 means that the event has no run yet, so the typed bib's next run is taken. This
        // must come before the lap and the conflict search, which both use the run.
        if (run == 0)
            run = int(getNextRun(uint(bib), 1, EventPtr(), Vek3Enum::QNO_LOGICAL_CHANNEL));
        int channel = int(event->getLogicalChannel());
        // A generic lap is turned into the bib's next lap in this run. The edit is refused, with
        // nothing changed, when that lap is beyond the highest lap number.
        if (channel == Vek3Enum::QLAP_GENERIC) {
            channel = int(getNextLap(uint(bib), uint(run)));
            if (channel > Vek3Enum::QMAX_LAP_NUMBER)
                return false;
        }
        // The passage that completes the group's laps counts as the finish. With 3 laps in all and
        // channel 3, channel becomes QSTOP and lastLap keeps 3 for the printout; at lap 2, or with
        // a total of 0, the channel stays and lastLap is empty.
        boost::optional<int> lastLap;
        if (groupsModel && channel != Vek3Enum::QSTART && channel != Vek3Enum::QSTOP) {
            const uint laps = groupsModel->getTotalLaps(uint(bib), uint(run), boost::none, m_race->lapToBeStop());
            if (laps != 0 && int(laps) == channel) {
                lastLap = channel;
                channel = Vek3Enum::QSTOP;
            }
        }
        const ProgramHold program = m_race->program();
        EventPtr existing;
        // The search is left out only when the program takes partner times and the held program
        // says it does not check for existing events. existing then stays null and the change goes
        // ahead without a question.
        if (!(answers.takesPartnerTimes() && program && !program->checksEventExists())) {
            qint64 required = 0;
            qint64 excluded = NOT_VALID_OR_FORERUNNER;
            if (answers.racesHeats())
                sameSwimmingOrigin(flags, required, excluded);
            existing = findPrevious(QVariant(), bib, run, channel, EventPtr(), required, excluded);
            // The event must not count as a conflict with itself.
            if (existing == event)
                existing.reset();
        }
        const bool singleStart = answers.startsFromList();
        if (existing) {
            // If the edited event did not count, or the one in its place holds an NP or NA mark,
            // the only question is whether to annul the existing one. A yes falls through to
            // changeEvent below.
            if (!wasValid || (existing->getFlag() & (NP_FLAG | NA_FLAG))) {
                if (!askAnnulPrevious(existing))
                    return false;
            } else {
                // Between two counting events 0 means that the operator gave up. After another
                // answer changeEvent and the new ranking below are not reached, so the change
                // itself is left to askBibNumberConflict.
                const int answer = askBibNumberConflict(event, existing);
                if (answer == 0)
                    return false;
                if (singleStart)
                    printExchangedResult(existing, bib);
                return true;
            }
        }
        if (!changeEvent(event, bib, run, channel, true, true))
            return false;
        if (realTimeRankingModel)
            realTimeRankingModel->redoRanking(false, false);
        if (singleStart)
            printRenumberedResult(event, lastLap);
        return true;
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::EventsListModelEx::changeBibNumberFromListView", __FILE__, __LINE__);
        return false;
    }
}

// Prints the result that belongs to existing after an exchange; printRenumberedResult also uses it
// for a start. A start has no result of its own, so the finish of the same bib and run is used,
// and without one nothing is printed.
void EventsListModelEx::printExchangedResult(const EventPtr &existing, int typedBib)
{
    if (!printer)
        return;
    using ResultLine = EventNotice::ResultLine;
    Result row;
    EventNotice notice;
    if (existing->getLogicalChannel() == Vek3Enum::QSTART) {
        const EventPtr finish = findPrevious(QVariant(), int(existing->getBibNumber()), int(existing->getRun()),
                                             Vek3Enum::QSTOP, EventPtr(), 0, NOT_A_TIMED_FINISH);
        if (!finish)
            return;
        calcResult(finish, row);
        // On this path the notice carries the typed bib, while the path for finishes and splits
        // takes the bib from existing.
        notice = resultNotice(EventNotice::Reason::ResultPrinted, typedBib, finish->getRun(), Vek3Enum::QSTOP);
        notice.resultLine = printsAllNetTimesAtStop() ? ResultLine::RunResultWithBib : ResultLine::FinalTime;
    } else {
        calcResult(existing, row);
        const bool finish = existing->getLogicalChannel() == Vek3Enum::QSTOP;
        notice = resultNotice(EventNotice::Reason::ResultPrinted, existing->getBibNumber(), existing->getRun(),
                              existing->getLogicalChannel());
        // The whole run is printed only for a finish in a race that prints all net times there.
        // Otherwise a finish gives its final time and another channel a split time.
        if (finish && printsAllNetTimesAtStop())
            notice.resultLine = ResultLine::RunResultWithBib;
        else
            notice.resultLine = finish ? ResultLine::FinalTime : ResultLine::SplitTime;
    }
    // The row is a local variable, so the notice gets its own shared copy that can outlive this
    // call.
    notice.result = std::make_shared<const Result>(row);
    road().announce(std::move(notice));
}

// A start is handed to printExchangedResult and returns there, before the board refresh at the
// end. For other channels the board is refreshed even without a printer.
void EventsListModelEx::printRenumberedResult(const EventPtr &event, const boost::optional<int> &lastLap)
{
    const int bib = int(event->getBibNumber());
    const int run = int(event->getRun());
    if (event->getLogicalChannel() == Vek3Enum::QSTART) {
        printExchangedResult(event, bib);
        return;
    }
    Result row;
    calcResult(event, row);
    if (printer) {
        using ResultLine = EventNotice::ResultLine;
        EventNotice printout = resultNotice(EventNotice::Reason::ResultPrinted, bib, run, event->getLogicalChannel());
        if (event->getLogicalChannel() == Vek3Enum::QSTOP) {
            // lastLap has a value only when the edit turned a lap into the finish; otherwise
            // lapBecameFinish keeps its -1.
            if (lastLap)
                printout.lapBecameFinish = *lastLap;
            printout.resultLine = printsAllNetTimesAtStop() ? ResultLine::RunResultWithBib : ResultLine::FinalTime;
        } else {
            printout.resultLine = ResultLine::SplitTime;
        }
        printout.result = std::make_shared<const Result>(row);
        road().announce(std::move(printout));
    }
    refreshBoardFor(bib, run, int(event->getLogicalChannel()));
}

// For a stopwatch the order matters: the duplicate question, the withdrawal under the old number,
// the change, then the message with the changed event. Other programs only get the change.
bool EventsListModelEx::changeAux2FromListView(int row, const QString &value)
{
    const EventPtr event = get(row);
    if (!event || !m_race)
        return false;
    boost::optional<qint64> aux2;
    // Empty text, 0 or text that is not a number leaves aux2 without a value, and the duplicate
    // check is then passed over.
    if (!value.isEmpty() && value.toInt() != 0)
        aux2 = value.toLongLong();
    const bool stopwatch = ModelProgram::of(m_race).runsStopwatch();
    if (stopwatch && aux2) {
        Dal::EventFilter filter = raceQuery();
        filter.BibNumber = int(event->getBibNumber());
        filter.Run = int(event->getRun());
        filter.LogicalChannel = Vek3Enum::QSTOP;
        filter.Aux2 = *aux2;
        // Finishes with the REINSTATED bit do not count as holding the number. A duplicate is not
        // forbidden: the operator may go on, but without a message box to ask, the edit is
        // refused.
        filter.nandbit = REINSTATED;
        applyForerunnerToQuery(filter);
        if (Biz::EventsBiz().findFirstEvent(filter, QStringList(), true)) {
            MsgBox *box = messageBox();
            if (!box || !box->sure(tr("Number already exists, continue anyway")))
                return false;
        }
    }
    // Announced before modifyEvent, while the event still holds the number being withdrawn. An
    // event that had none needs no withdrawal.
    if (stopwatch && event->getAux2())
        road().announce(eventNotice(EventNotice::Kind::Changed, event, EventNotice::Reason::Withdrawn));
    EventPtr changed = event;
    EventChange change;
    change.aux2 = aux2;
    if (!modifyEvent(changed, change))
        return false;
    if (stopwatch)
        Utils::postMessage(PROGRAM_QUEUE, EVENT_CHANGED, QVariant::fromValue(changed), true);
    return true;
}

// Changes the start first and then sends the run's later events again, since their net times hang
// on it. True does not prove a change: a cancelled box or an unreadable text also returns true and
// keeps the old time.
bool EventsListModelEx::changeSimpleStopwatchStartTicksFromListView(int bibNumber, int run)
{
    try {
        EventPtr start = findStart(QVariant(), bibNumber, run, EventPtr(), false, false);
        if (!start || !start->getTicks())
            return false;
        const QSharedPointer<Application> application = applicationPointer;
        if (!application)
            return false;
        // text goes in as the present start time and is read again after the box closes.
        QString text = DateTime::displayOptionalTime(start->getTicks(), 0, false, false, 0, false, nullptr);
        const Qt::Key key = application->inputBox().show(tr("Insert start time"), text, QString(), tr("Ok"),
                                                         tr("Cancel"), QString(), QString(), DIGITS_ONLY, 8, nullptr,
                                                         QStringLiteral("00:00:00.0000;0"));
        if (key == Qt::Key_F3 || key == Qt::Key_Escape)
            return true;
        qint64 timeOfDay = 0;
        // The mask holds the layout; a text that still does not read keeps
        // the old start time.
        if (!DateTime::stringToTimeWithPoint(text, &timeOfDay, false, ':', '.'))
            return true;
        EventChange change;
        // Only the time of day is typed, so the day comes from the old start. A start on day 5 at
        // 10:00:00 with 09:59:30 typed becomes 09:59:30 on day 5.
        change.ticks = DateTime::getOnlyDate(*start->getTicks()) * DAY + timeOfDay;
        change.setMask = KEYB_FLAG;
        if (!modifyEvent(start, change))
            return false;
        const ProgramHold program = m_race ? m_race->program() : nullptr;
        EventNotice typed = eventNotice(EventNotice::Kind::Changed, start, EventNotice::Reason::StartTyped);
        typed.numberedStart = program && program->printsNumberedStartTime();
        road().announce(std::move(typed));
        EventInfo info;
        initSearch(info, false);
        info.bibNumber = quint32(bibNumber);
        info.run = quint32(run);
        info.excludedFlags = REINSTATED | START_BIT_FLAG;
        // The walk begins one event past the start, and each round steps past the event just
        // found; without that step the loop would not advance. It ends when move or findNext has
        // nothing more.
        info.current = move(start, 1);
        while (info.current) {
            const EventPtr later = findNext(info, false);
            if (!later)
                break;
            // The later events are not modified here, only announced and posted again, in list
            // order and after the start's own notice.
            road().announce(eventNotice(EventNotice::Kind::Changed, later, EventNotice::Reason::FollowsStart));
            Utils::postMessage(PROGRAM_QUEUE, EVENT_CHANGED, QVariant::fromValue(later), true);
            info.current = move(later, 1);
        }
        road().announce(eventNotice(EventNotice::Kind::Changed, start, EventNotice::Reason::StartTypedShown));
        return true;
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::EventsListModelEx::changeSimpleStopwatchStartTicksFromListView",
                   __FILE__, __LINE__);
        return false;
    }
}

// Works in two ways. With an event, bib and run come from it and it takes the bit of its start.
// Without one, the start of the given bib and run is looked up and its bit goes to an earlier
// start. The unnamed int is not used.
void EventsListModelEx::copyForerunnerFlag(int bibNumber, int run, int, EventPtr event)
{
    if (event) {
        bibNumber = int(event->getBibNumber());
        run = int(event->getRun());
    }
    if (bibNumber == 0 || run == 0 || !m_race || m_race->isGroupMode())
        return;
    const ModelProgram &answers = ModelProgram::of(m_race);
    EventInfo info;
    initSearch(info, true);
    info.bibNumber = quint32(bibNumber);
    info.run = quint32(run);
    info.logicalChannel = Vek3Enum::QSTART;
    // A program that keeps marked events accepts a start with the NP or speed bit as the source;
    // for others these rule it out.
    info.excludedFlags = answers.keepsMarkedEvents() ? REINSTATED : NOT_A_VALID_START;
    if (event)
        info.current = event;
    const EventPtr start = findNext(info, false);
    if (!start)
        return;
    const qint64 forerunner = start->getFlag() & FORERUNNER_FLAG;
    EventPtr target = event;
    if (!target) {
        // The start before the bib's start takes its bit.
        EventInfo earlier;
        // No bib or run is set for this search, so the earlier start may belong to another bib.
        initSearch(earlier, true);
        earlier.logicalChannel = Vek3Enum::QSTART;
        earlier.excludedFlags = answers.keepsMarkedEvents() ? REINSTATED
            : answers.racesHeats()                        ? NOT_VALID_OR_SPEED_SWIMMING
                                                                    : NOT_VALID_ON_CHANNEL;
        // Steps off the found start first, so that the search does not begin at that same start.
        // With nothing before it, there is nothing to mark.
        earlier.current = move(start, -1);
        if (!earlier.current)
            return;
        target = findNext(earlier, false);
    }
    // The bit is copied both ways: a source start without it clears it on the target.
    markBit(target, FORERUNNER_FLAG, forerunner != 0);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
