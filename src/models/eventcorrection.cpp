// The correction dialog of a timing program's edit field: the operator
// retypes an event's time, and with F1, F2 and F3 changes its date, its run
// or its bib; without an event the typed time becomes a new manual event.
// It runs on the program worker's thread and blocks it while the operator
// types and answers.

#include "models/eventslistmodelex.h"

#include "app/application.h"
#include "app/inputbox.h"
#include "app/msgbox.h"
#include "models/eventcopy.h"
#include "models/intakerequests.h"
#include "models/eventedits.h"
#include "models/eventroad.h"
#include "models/groupslistmodelex.h"
#include "models/modelprogram.h"
#include "race/datetime.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventEdits;

namespace {

// The keys that end the time entry, by the bits of KeyMask, and further
// options of the entry.
constexpr int NEW_EVENT_SINGLE_START = 0x100085;
constexpr int NEW_EVENT = 0x81;
constexpr int EVENT_NO_RUN_OR_NUMBER = 0x83;
constexpr int EVENT_SINGLE_START = 0x100387;
constexpr int EVENT = 0x383;
// Used to ask whether a bib, run and channel are already taken: events with one of these flags do
// not occupy the place.
constexpr qint64 NOT_LIVE = ANN_FLAG | SPEED_BIT_FLAG | SKIPS; // 0x408030
constexpr qint64 NOT_TIMED = NOT_LIVE | NP_FLAG | NA_FLAG; // 0x4081B0
// Unlike NOT_LIVE this lets events with SPEED_BIT_FLAG (0x10) through, so they move along when a
// run is changed.
constexpr qint64 NOT_OTHER = ANN_FLAG | SKIPS; // 0x408020
constexpr int DIGITS_ONLY = 0x10000;
constexpr int DATE_LENGTH = 10;
constexpr int RUN_LENGTH = 3;
constexpr int NUMBER_LENGTH = 5;
// printEvent options: print even without isPrintCrono, with the date.

bool accepts(Qt::Key key)
{
    // F2 and F4 confirm just as Enter does; any other key counts as a cancel.
    return key == Qt::Key_F2 || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F4;
}

// An unsigned number typed into the input box; none when cancelled or not a number.
boost::optional<uint> askNumber(InputBox &box, const QString &title, qint64 old, int maxLength)
{
    // The box shows the old value and writes the typed one back into the same string.
    QString text = QString::number(old);
    const Qt::Key key = box.show(title, text, QString(), EventsListModelEx::tr("Ok"),
                                 EventsListModelEx::tr("Cancel"), QString(), QString(), DIGITS_ONLY, maxLength);
    if (!accepts(key))
        return boost::none;
    bool read = false;
    const uint value = text.toUInt(&read);
    // An emptied field gives none, but a typed 0 is returned as a valid number, so callers get it
    // unfiltered.
    return read ? boost::optional<uint>(value) : boost::none;
}

} // namespace

// True means that a date and time were written. False does not mean that nothing changed: F2 or F3
// can move the event, and if the time and date stay the same the method still returns false. The
// event is taken by value because F3 and a new entry make it point to another event, which the
// later steps then work on.
bool EventsListModelEx::correctEvent(KeyControl *control, QObject *field, EventPtr event, uint bibNumber, uint run,
                                     uint physicalChannel, uint logicalChannel, qint64 flags, bool fieldOption,
                                     bool showResult, bool askPrevious)
{
    try {
        // The local shared pointer keeps the application, and with it the input box, alive while
        // the dialogs wait.
        const QSharedPointer<Application> application = applicationPointer;
        if (!control || !m_race || !application)
            return false;
        InputBox &inputBox = application->inputBox();
        const ModelProgram &answers = ModelProgram::of(m_race);
        const bool singleStartType = answers.startsFromList();
        // Records whether the event was a group start on entry, because F3 may later replace the
        // event.
        const bool groupStart = [this](const EventPtr &e) {
            return e && e->getLogicalChannel() == Vek3Enum::QSTART && m_race->isGroupMode();
        }(event);

        // The date is held in whole days and the typed value is the time within the day, so ticks
        // are always put together as date * DAY + typed. A new event starts with today's date.
        qint64 date = DateTime::getDate() / DAY;
        boost::optional<qint64> oldTime;
        int mode = singleStartType ? NEW_EVENT_SINGLE_START : NEW_EVENT;
        if (event) {
            // An event without ticks throws here; the handler below logs it and the method returns
            // false.
            const qint64 ticks = event->getTicks().value();
            date = DateTime::getOnlyDate(ticks);
            oldTime = DateTime::getOnlyTime(ticks);
            mode = answers.ordersItsOwnRuns() ? EVENT_NO_RUN_OR_NUMBER
                : singleStartType                                                     ? EVENT_SINGLE_START
                                                                                      : EVENT;
        }
        const qint64 oldDate = date;
        Qt::Key key = Qt::Key(0);
        bool alt = false;
        const qint64 typed =
            IntakeRequests::installed().typeTime(control, field, fieldOption, oldTime, quint64(mode), &key, &alt);
        // Without an old time this is always true, so a new entry passes the unchanged test
        // further down. F2 and F3 have no effect without an event, and the typed time is stored as
        // usual.
        const bool timeChanged = !oldTime || typed != *oldTime;
        const auto followUp = [this](const EventPtr &of) {
            // Starts of a race in group mode are left out.
            if (!(of->getLogicalChannel() == Vek3Enum::QSTART && m_race->isGroupMode()))
                showResultAgain(of, NOT_TIMED, false, false);
        };

        if (key == Qt::Key_Escape)
            return false;
        if (key == Qt::Key_F1) {
            QString text = DateTime::displayDate(date * DAY);
            const QString shown = text;
            const Qt::Key dateKey = inputBox.show(tr("Insert new date"), text, QString(), tr("Ok"), tr("Cancel"),
                                                  QString(), QString(), DIGITS_ONLY, DATE_LENGTH, nullptr,
                                                  DateTime::getDateMask(QStringLiteral("_")));
            // Cancelling, or confirming the same date, ends the whole correction, and a time typed
            // before F1 is lost with it.
            if (!accepts(dateKey) || text == shown)
                return false;
            const boost::optional<qint64> newDate = DateTime::stringToOptionalDate(text, '/', nullptr);
            if (!newDate)
                return false;
            date = DateTime::getOnlyDate(*newDate);
        } else if (key == Qt::Key_F2 && event) {
            const boost::optional<uint> newRun = askNumber(inputBox, tr("Insert new run"), event->getRun(), RUN_LENGTH);
            if (!newRun || qint64(*newRun) == event->getRun())
                return false;
            const int bib = int(event->getBibNumber());
            const int oldRun = int(event->getRun());
            const int channel = int(event->getLogicalChannel());
            // Looks for a live event of this bib and channel in the new run, which would become a
            // duplicate. If the operator refuses to annul it, the run stays as it is, but a
            // changed time is still saved below.
            const EventPtr held = findPrevious(QVariant(), bib, int(*newRun), channel, EventPtr(), 0, NOT_LIVE);
            if (!held || askAnnulPrevious(held)) {
                // Announced while the event still has its old run; the second notice follows once
                // it has the new one.
                road().announce(eventNotice(EventNotice::Kind::Changed, event, EventNotice::Reason::LeavesRun));
                EventChange change;
                change.run = *newRun;
                change.setMask = KEYB_FLAG;
                if (!modifyEvent(event, change))
                    return false;
                if (channel == Vek3Enum::QSTOP) {
                    // The event already carries the new run, so a copy set back to the old run
                    // tells the ranking which finish to drop.
                    const EventPtr before = copyOfEvent(*event);
                    before->setRun(oldRun);
                    purgeStopFromRanking(before);
                }
                road().announce(
                    eventNotice(EventNotice::Kind::Changed, event, EventNotice::Reason::MovedToRunOrNumber));
                // Must come after the change: the search for the old run then no longer meets this
                // event.
                moveOtherEventsOfRun(event, oldRun, int(*newRun));
                followUp(event);
            }
        } else if (key == Qt::Key_F3 && event) {
            const boost::optional<uint> number =
                askNumber(inputBox, tr("Insert new number"), event->getBibNumber(), NUMBER_LENGTH);
            if (!number)
                return false;
            // Programs that take partner times are not asked for a run and use run 1.
            uint newRun = 1;
            if (!answers.takesPartnerTimes()) {
                const boost::optional<uint> typedRun =
                    askNumber(inputBox, tr("Insert new run"), event->getRun(), RUN_LENGTH);
                if (!typedRun)
                    return false;
                newRun = *typedRun;
            }
            // The same bib and run again is no error; the flow goes on to save the time.
            if (qint64(*number) != event->getBibNumber() || qint64(newRun) != event->getRun()) {
                const int channel = int(event->getLogicalChannel());
                const EventPtr held =
                    findPrevious(QVariant(), int(*number), int(newRun), channel, EventPtr(), 0, NOT_LIVE);
                if (!held || askAnnulPrevious(held)) {
                    MsgBox *box = messageBox();
                    if (box && box->sure(tr("Annul source event"))) {
                        // Done before the replacement, while the event still has the bib and run
                        // under which it was ranked.
                        purgeStopFromRanking(event);
                        const EventPtr copy = replaceEvent(event, int(*number), int(newRun), channel);
                        if (!copy)
                            return false;
                        event = copy;
                    } else {
                        // The source event stays and a second one is stored beside it, also when
                        // there is no message box to ask with. Only ticks, channels, radio speed
                        // and auxiliary ticks are carried over. Of the flags, ANN_FLAG is removed
                        // so that the new event is live even if the source was annulled.
                        auto fresh = EventPtr::create();
                        fresh->setTicks(event->getTicks());
                        fresh->setPhysicalChannel(event->getPhysicalChannel());
                        fresh->setLogicalChannel(channel);
                        fresh->setRadioSpeed(event->getRadioSpeed());
                        fresh->setTicksAux(event->getTicksAux());
                        const EventPtr stored = storeEvent(int(*number), fresh, int(newRun),
                                                           (event->getFlag() & ~ANN_FLAG) | KEYB_FLAG);
                        if (!stored)
                            return false;
                        event = stored;
                        if (showResult && !answers.takesPartnerTimes())
                            followUp(event);
                    }
                    road().announce(
                        eventNotice(EventNotice::Kind::Changed, event, EventNotice::Reason::MovedToRunOrNumber));
                    if (!answers.takesPartnerTimes())
                        followUp(event);
                }
            }
        }

        // A move by F2 or F3 is already stored at this point; only a changed time or date still
        // needs writing, and it goes to the moved event.
        if (!timeChanged && date == oldDate)
            return false;

        EventNotice::Reason reason = EventNotice::Reason::TimeTyped;
        if (!event) {
            auto fresh = EventPtr::create();
            fresh->setTicks(date * DAY + typed);
            fresh->setPhysicalChannel(physicalChannel);
            qint64 channel = logicalChannel;
            // A time typed for the last lap becomes the finish as long as the run has no live one.
            // With 3 laps, channel 3 turns into QSTOP; if a finish exists it stays channel 3.
            // Without a groups model laps is 0 and the channel is kept.
            const uint laps =
                groupsModel ? groupsModel->getTotalLaps(bibNumber, run, boost::none, m_race->lapToBeStop()) : 0;
            if (laps != 0 && laps == logicalChannel
                && !findPrevious(QVariant(), int(bibNumber), int(run), Vek3Enum::QSTOP, EventPtr(), 0, NOT_LIVE))
                channel = Vek3Enum::QSTOP;
            fresh->setLogicalChannel(channel);
            // The line bit has to match the final channel, which may just have changed to QSTOP,
            // so the caller's line bits are replaced.
            const qint64 newFlags = (flags & ~LINE_BITS) | lineBitOf(channel);
            if (askPrevious) {
                // Searches with the final channel, not the one passed in. Refusing to annul the
                // event found ends the entry with nothing stored.
                const EventPtr held =
                    findPrevious(QVariant(), int(bibNumber), int(run), int(channel), EventPtr(), 0, NOT_LIVE);
                if (held && !askAnnulPrevious(held))
                    return false;
            }
            event = storeEvent(int(bibNumber), fresh, int(run), newFlags);
            if (!event)
                return false;
            reason = EventNotice::Reason::TimeTypedNew;
        }
        // A new event passes through here as well, and so also gets KEYB_FLAG.
        EventChange change;
        change.ticks = date * DAY + typed;
        change.setMask = KEYB_FLAG;
        // Typing a time lifts NP_FLAG and NA_FLAG, except in programs that keep marked events.
        if (!answers.keepsMarkedEvents())
            change.keepMask = ~(NP_FLAG | NA_FLAG);
        if (!modifyEvent(event, change))
            return false;
        EventNotice typedTime = eventNotice(
            reason == EventNotice::Reason::TimeTypedNew ? EventNotice::Kind::Stored : EventNotice::Kind::Changed, event,
            reason);
        // For a new event this compares with today's date, so it is set only if F1 chose another
        // day.
        typedTime.dateChanged = date != oldDate;
        road().announce(std::move(typedTime));
        // The time is already saved; these cases only skip showing the result. Both group tests
        // are needed, since the event may have been replaced since entry.
        if (answers.ordersItsOwnRuns() || answers.takesPartnerTimes()
            || groupStart || (event->getLogicalChannel() == Vek3Enum::QSTART && m_race->isGroupMode()))
            return true;
        showResultAgain(event, NOT_TIMED, false, true);
        return true;
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::EventsListModelEx::correctEvent", __FILE__, __LINE__);
        return false;
    }
}

// Expects the event to have its new run already, so that what is found under oldRun are the bib's
// remaining events.
void EventsListModelEx::moveOtherEventsOfRun(const EventPtr &event, int oldRun, int newRun)
{
    const int bib = int(event->getBibNumber());
    EventInfo info;
    initSearch(info, false);
    info.bibNumber = quint32(bib);
    info.run = quint32(oldRun);
    info.excludedFlags = NOT_OTHER;
    info.current = move(event, 1);
    EventPtr other = info.current ? findNext(info, false) : EventPtr();
    if (!other) {
        // Nothing was found after the event, so the search is repeated from its other neighbour in
        // the other direction. At an end of the list there is no neighbour and that side is
        // skipped.
        initSearch(info, true);
        info.bibNumber = quint32(bib);
        info.run = quint32(oldRun);
        info.excludedFlags = NOT_OTHER;
        info.current = move(event, -1);
        other = info.current ? findNext(info, false) : EventPtr();
    }
    if (!other)
        return;
    MsgBox *box = messageBox();
    // Asked once for all the events; without a message box nothing is moved.
    if (!box || !box->sure(tr("Other events exist for N.%1. Change run from %2 to %3").arg(bib).arg(oldRun).arg(newRun)))
        return;
    for (;;) {
        // Each pass searches afresh, because the last one changed the events. The loop ends only
        // when replaceEvent leaves the found event no longer matching, for instance through
        // ANN_FLAG, which NOT_OTHER excludes.
        initSearch(info, false);
        info.bibNumber = quint32(bib);
        info.run = quint32(oldRun);
        info.excludedFlags = NOT_OTHER;
        const EventPtr found = findNext(info, false);
        if (!found)
            return;
        EventPtr held = findPrevious(QVariant(), bib, newRun, int(found->getLogicalChannel()), EventPtr(), 0, NOT_LIVE);
        // Unlike in correctEvent, an event already in the new run is annulled without asking. If
        // that fails the loop stops, and the events moved so far keep their new run.
        if (held && !annulEvent(held, true))
            return;
        if (event->getLogicalChannel() == Vek3Enum::QSTOP) {
            const EventPtr before = copyOfEvent(*event);
            before->setRun(oldRun);
            purgeStopFromRanking(before);
        }
        const EventPtr copy = replaceEvent(found, bib, newRun, int(found->getLogicalChannel()));
        if (!copy)
            return;
        road().announce(eventNotice(EventNotice::Kind::Changed, copy, EventNotice::Reason::MovedToRunOrNumber));
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
