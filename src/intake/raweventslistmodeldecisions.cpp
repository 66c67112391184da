// RawEventsListModel: the operator's decisions on waiting events. Locked
// events are handed over to their normal buffers, one or all, or deleted,
// through the locked-events dialog; events that wait when a program starts
// are kept or deleted. Discarded events have their journal rows confirmed.

#include "intake/raweventslistmodel.h"

#include "app/application.h"
#include "app/blockingcall.h"
#include "app/utils.h"
#include "entities/wenloexception.h"
#include "app/messageresult.h"
#include "app/msgbox.h"
#include "intake/raweventsbox.h"
#include "intake/raweventsjournal.h"
#include "models/eventslistmodelex.h"
#include "race/runningrace.h"

#include <QMutexLocker>
#include <QQmlContext>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int LOCKED_BUFFERS[] = {RawEventsListModel::LOCKED_START_BUFFER, RawEventsListModel::LOCKED_STOP_BUFFER,
                                  RawEventsListModel::LOCKED_LAP_BUFFER};
// The line bits are 1, 2 and 4, so the mask is 7: a flag of 12 becomes 8 after the clearing, and
// the bits outside the mask survive. The target buffer has to be read from the flag before this
// mask is applied.
constexpr qlonglong LINE_FLAGS = RawEventsListModel::LOCKED_START_FLAG | RawEventsListModel::LOCKED_LAP_FLAG
    | RawEventsListModel::LOCKED_STOP_FLAG;

// The line filter of the raw-events box.
constexpr int ALL_LINES = 0;
// These numbers are not buffer numbers: lap is 2 in both, but stop is 3 here and 1 among the
// buffers. Convert through the flag bits, never by using a filter value as a buffer index.
constexpr int START_LINES = 1;
constexpr int LAP_LINES = 2;
constexpr int STOP_LINES = 3;

// The property also marks the dialog as open: a non-null object in it makes handleAllLocked return
// at once.
const char *const LOCKED_MODEL_PROPERTY = "LockedRawEventsModelAll";
const QString NO_LOCKED_EVENTS_COLOR = QStringLiteral("#d29730");
constexpr int NO_LOCKED_EVENTS_MS = 3000;

// The normal buffer of a locked event by its line bit (start, stop, lap in
// that order); none without one.
boost::optional<int> normalBufferOf(qlonglong flag)
{
    // The order of the tests decides when several line bits are set: start wins over stop, stop
    // over lap. A flag of 5 (1 and 4) goes to the start buffer.
    if (flag & RawEventsListModel::LOCKED_START_FLAG)
        return RawEventsListModel::START_BUFFER;
    if (flag & RawEventsListModel::LOCKED_STOP_FLAG)
        return RawEventsListModel::STOP_BUFFER;
    if (flag & RawEventsListModel::LOCKED_LAP_FLAG)
        return RawEventsListModel::LAP_BUFFER;
    return boost::none;
}

// A channel missing from the map counts as unmarked, just like one marked false. The key is
// widened to the channel's type, so a large channel number is not cut down before the comparison.
bool isOnMarkedLine(const QMap<int, bool> &lineStatus, qlonglong logicalChannel)
{
    for (auto it = lineStatus.cbegin(); it != lineStatus.cend(); ++it) {
        if (it.value() && qlonglong(it.key()) == logicalChannel)
            return true;
    }
    return false;
}

// An event without a line bit passes no filter, not even ALL_LINES; handleLockedBatch relies on
// this when it dereferences the result of normalBufferOf. With filter 3 a flag of 4 passes and a
// flag of 2 does not.
bool passesLineFilter(qlonglong flag, int filter)
{
    return ((flag & RawEventsListModel::LOCKED_START_FLAG) && (filter == ALL_LINES || filter == START_LINES))
        || ((flag & RawEventsListModel::LOCKED_STOP_FLAG) && (filter == ALL_LINES || filter == STOP_LINES))
        || ((flag & RawEventsListModel::LOCKED_LAP_FLAG) && (filter == ALL_LINES || filter == LAP_LINES));
}

// The open race's line-status maps in the dialog's order; none without a race.
QVector<QMap<int, bool>> lineStatusMaps()
{
    const QSharedPointer<RunningRace> race = currentRunningRace();
    if (!race)
        return {};
    return {race->lineStatusStart.get(), race->lineStatusStop.get(), race->lineStatusLap.get(),
            race->lineStatusAux.get()};
}

// The line is a parameter because __LINE__ written here would name this helper. Callers pass the
// line of their catch block, not that of the throw.
void logException(const std::exception &e, const char *function, unsigned line)
{
    Exceptions::inlineExceptionHandler(e.what(), function, __FILE__, line);
}

} // namespace

void RawEventsListModel::handleLockedEvents(QMap<int, bool> lineStatus, RawEventsListModel &destModel)
{
    if (!m_bufferIndex)
        return;
    try {
        // Held over the whole loop so that count and eventAt speak of the same rows. The events
        // stay in this buffer; destModel only lists them until the operator decides.
        QMutexLocker lock(&m_mutex);
        for (int row = 0; row < count(); ++row) {
            const EventPtr event = eventAt(row);
            if (event && isOnMarkedLine(lineStatus, event->getLogicalChannel()))
                destModel.add(event);
        }
    } catch (const std::exception &e) {
        logException(e, "Wenlo::Vek3::UI::RawEventsListModel::handleLockedEvents", __LINE__);
    }
}

void RawEventsListModel::putLockedEventByIdEvent(const QString &idEvent)
{
    // The mutex is recursive, so putLockedEventAt can lock it again. Holding it from the search on
    // keeps the found row number valid until the event is removed.
    QMutexLocker lock(&m_mutex);
    const int row = indexOf(EventPtr::create(QVariant(idEvent)));
    if (row >= 0)
        putLockedEventAt(row);
}

void RawEventsListModel::putLockedEvent(int index)
{
    // QML counts the taken rows still on show. With two of them in front, view row 3 is row 1
    // here.
    putLockedEventAt(rowOfViewRow(index));
}

void RawEventsListModel::putLockedEventAt(int row)
{
    try {
        QMutexLocker lock(&m_mutex);
        EventPtr event = eventAt(row);
        if (!event)
            return;
        // The event leaves this model before it is queued elsewhere, so it is not listed in two
        // buffers at once; the local pointer keeps hold of it in between.
        remove(row);
        const boost::optional<int> target = normalBufferOf(event->getFlag());
        if (!target)
            return;
        event->setFlag(event->getFlag() & ~LINE_FLAGS);
        putEventSafe(*target, event);
    } catch (const std::exception &e) {
        logException(e, "Wenlo::Vek3::UI::RawEventsListModel::putLockedEvent", __LINE__);
    }
}

void RawEventsListModel::discardEvents(std::initializer_list<int> buffers)
{
    // Filled by reference from the model's thread, which works only because runOnThreadOf blocks
    // until the lambda has run. The buffers are emptied before the race is looked at, so the
    // events leave them even when no journal row is confirmed.
    QVector<EventPtr> removed;
    for (const int n : buffers) {
        if (RawEventsListModel *target = buffer(n))
            runOnThreadOf(target, [target, &removed] { removed += target->takeAll(); });
    }
    // Nothing is consumed while the race closes (a worker leaving asks for
    // a clear, or no race is open): the rows stay unconfirmed, and the race's
    // next opening dispatches them again.
    const QSharedPointer<Application> application = applicationPointer;
    if (!application || application->isRaceClosing() || !currentRunningRace())
        return;
    // Only an event of a race has a journal row.
    QVariantList ids;
    for (const EventPtr &event : qAsConst(removed)) {
        if (!event || !event->getidRace())
            continue;
        event->setFlag(event->getFlag() | CONFIRMED_FLAG);
        ids.append(event->getidEvent());
    }
    RawEventsJournal::confirm(ids);
}

void RawEventsListModel::clearAllEvents()
{
    try {
        discardEvents({0, 1, 2, 3, 4, 5});
    } catch (const std::exception &e) {
        logException(e, "Wenlo::Vek3::UI::RawEventsListModel::clearAllEvents", __LINE__);
    }
}

bool RawEventsListModel::isBufferedEvent(bool resendAllMessage, bool askToDelete)
{
    try {
        // Only the normal buffers count; waiting locked events alone give false and raise no
        // question.
        if (!hasEvents(START_BUFFER) && !hasEvents(LAP_BUFFER) && !hasEvents(STOP_BUFFER))
            return false;
        const QSharedPointer<Application> application = applicationPointer;
        if (askToDelete && application) {
            Application *app = application.data();
            runOnThreadOf(app, [app] { app->hideWaitPlease(); });
            const Qt::Key answer =
                app->messageBox().show(tr("Some events acquired\nDelete events?"), QString(), tr("Delete"), tr("Manage"));
            // Deleting takes two answers, F2 and then a yes to sure(). Anything else keeps the
            // events and goes on to the resend below.
            if (answer == Qt::Key_F2 && app->messageBox().sure()) {
                // The locked events wait for the operator's own decision.
                discardEvents({START_BUFFER, STOP_BUFFER, LAP_BUFFER});
                return false;
            }
        }
        if (resendAllMessage)
            resendAllEventsMessages();
    } catch (const std::exception &e) {
        logException(e, "Wenlo::Vek3::UI::RawEventsListModel::isBufferedEvent", __LINE__);
    }
    // Reached after an exception too, so a failed check or a failed delete reports events as still
    // waiting.
    return true;
}

// Adds to count instead of setting it, so the caller can sum over buffers and maps. An event whose
// channel is marked in two maps adds 2 when both maps are passed.
void RawEventsListModel::countEventsOfLines(int n, const QMap<int, bool> &lineStatus, int &count)
{
    const RawEventsListModel *source = buffer(n);
    if (!source)
        return;
    QMutexLocker lock(&source->m_mutex);
    for (int row = 0; row < source->count(); ++row) {
        const EventPtr event = source->eventAt(row);
        if (event && isOnMarkedLine(lineStatus, event->getLogicalChannel()))
            ++count;
    }
}

void RawEventsListModel::handleAllLockedEvents(const QMap<int, bool> &lineStatus, RawEventsListModel &destModel)
{
    for (const int n : LOCKED_BUFFERS) {
        if (RawEventsListModel *source = buffer(n))
            source->handleLockedEvents(lineStatus, destModel);
    }
}

// The event's buffer is not looked up: all three are tried, and removeSafe ignores those that do
// not hold it. The pointer is taken by value because removeSafe wants a non-const reference.
void RawEventsListModel::removeLockedEvent(EventPtr event)
{
    for (const int n : LOCKED_BUFFERS)
        removeSafe(n, event);
}

void RawEventsListModel::handleLockedBatch(RawEventsListModel &listed, int filter, bool deleting)
{
    // The loop runs on a copy, so the list's mutex is not held during the calls into other models.
    // Handled events stay in listed, which lives only as long as the dialog call.
    QVector<EventPtr> events;
    {
        QMutexLocker lock(&listed.m_mutex);
        events = listed.m_events;
    }
    const QSharedPointer<RunningRace> race = currentRunningRace();
    EventsListModelEx *eventsModel = race ? race->eventsModel : nullptr;
    // The list is latest first: handed over earliest first.
    for (int row = events.size() - 1; row >= 0; --row) {
        // Walking up from the last row hands over ticks 300, 200, 100 as 100, 200, 300; events
        // without ticks, sorted last, go first.
        EventPtr event = events.at(row);
        if (!event || !passesLineFilter(event->getFlag(), filter))
            continue;
        removeLockedEvent(event);
        if (deleting) {
            // Without an open race there is no events model, and deleting only takes the event out
            // of the locked buffers.
            if (eventsModel)
                eventsModel->confirmEvent(event);
            continue;
        }
        const int target = *normalBufferOf(event->getFlag());
        event->setFlag(event->getFlag() & ~LINE_FLAGS);
        putEventSafe(target, event);
    }
}

void RawEventsListModel::showLockedLineEvents(const QString &, const QMap<int, bool> &, bool, const EventPtr &) {}

void RawEventsListModel::handleAllLocked(EventPtr referenceEvent)
{
    const QSharedPointer<Application> application = applicationPointer;
    QQmlContext *context = application ? application->rootContext() : nullptr;
    if (!context)
        return;
    const QString property = QString::fromLatin1(LOCKED_MODEL_PROPERTY);
    if (context->contextProperty(property).value<QObject *>())
        return;

    // Taken once, so the count and the later listing use the same marks even if a line is locked
    // or unlocked in between.
    const QVector<QMap<int, bool>> maps = lineStatusMaps();
    int count = 0;
    for (const QMap<int, bool> &lineStatus : maps) {
        for (const int n : LOCKED_BUFFERS)
            countEventsOfLines(n, lineStatus, count);
    }
    // The sum may count an event more than once, so only its being zero is used.
    if (count == 0) {
        Utils::showInfoMessage(tr("No locked events"), NO_LOCKED_EVENTS_MS, NO_LOCKED_EVENTS_COLOR);
        return;
    }

    RawEventsListModel listed;
    if (referenceEvent)
        listed.setReferenceEvent(referenceEvent);
    context->setContextProperty(property, &listed);
    try {
        RawEventsBox box;
        for (const QMap<int, bool> &lineStatus : maps)
            handleAllLockedEvents(lineStatus, listed);
        // The maps and buffers were appended one after another, so the rows are in time order only
        // after this; handleLockedBatch depends on that order.
        listed.sortByTicks();
        const Qt::Key key = box.show(tr("ALL LINES"), QString(), tr("Handle Selected"), tr("Handle All"),
                                     tr("Delete All"), QString(), tr("Quit"), Qt::Key_F5);
        // toInt gives 0 for a value that is not a number, which selects ALL_LINES.
        const int filter = box.result().aux().toInt();
        switch (key) {
        case Qt::Key_F1: {
            const int row = box.result().index();
            if (EventPtr event = listed.eventAt(row)) {
                // putLockedEvent on the detached list removes the event from that list only, so it
                // must leave the locked buffers here, or it would wait in a locked and a normal
                // buffer at once.
                removeLockedEvent(event);
                listed.putLockedEvent(row);
            }
            break;
        }
        case Qt::Key_F2:
            // The whole list is counted, whatever the filter: 50 events go through unasked, 51
            // bring the question. A no leaves the locked buffers as they were.
            if (listed.count() > HANDLE_ALL_CONFIRMATION
                && !application->messageBox().sure(tr("Handle more than %1 events").arg(listed.count())))
                break;
            handleLockedBatch(listed, filter, false);
            break;
        case Qt::Key_F3:
            handleLockedBatch(listed, filter, true);
            break;
        // Quit changes nothing, since the events listed were never taken out of their locked
        // buffers.
        default:
            break;
        }
    } catch (const std::exception &e) {
        logException(e, "Wenlo::Vek3::UI::RawEventsListModel::handleAllLocked", __LINE__);
    }
    // Runs after an exception as well. The property points to the local listed, so it must be
    // reset before that goes out of scope, and a value left behind would keep the dialog from
    // opening again.
    context->setContextProperty(property, QVariant::fromValue<QObject *>(nullptr));
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
