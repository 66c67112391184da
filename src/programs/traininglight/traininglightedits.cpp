// TrainingLightThread: the operator retypes a row's stop time or info text.

#include "programs/traininglight/traininglightthread.h"

#include "boards/runningdisplayboard.h"
#include "entities/vek3enum.h"
#include "intake/keycontrol.h"
#include "links/serial.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "race/runningrace.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

// Works on a copy of the row, because the operator may type for a long time and rowsMutex must not
// be held meanwhile. The stop event is changed first, then the row, ranking and board follow.
void TrainingLightThread::editStopTime(int index, QObject *field)
{
    RunningRace *open = race();
    EventsListModelEx *events = eventsModel();
    if (!isValidRow(index) || !open || !events)
        return;
    const Row shown = row(index);
    // Only a row whose last event is a stop has a time to retype; a row still running or without a
    // start is left alone.
    if (!shown.bibNumber || !shown.run || !shown.startEvent || !shown.lastEvent
        || shown.lastEvent->getLogicalChannel() != Vek3Enum::QSTOP)
        return;
    const boost::optional<qint64> start = shown.startEvent->getTicks();
    const boost::optional<qint64> stop = shown.lastEvent->getTicks();
    if (!start || !stop)
        return;
    const qint64 base =
        open->displayMode() == Vek3Enum::SHOW_TOTAL && shown.baseTime ? *shown.baseTime : qint64(0);
    // The field proposes the time the row shows, so Enter on it keeps the
    // stop and a typed time is read as that same kind of time.
    const qint64 proposal = *stop - *start + base;
    // Lives to the end of the method, so the edit also ends on the early returns below.
    const RowEditScope edit(*this, RowEdit::Time);
    Qt::Key key = Qt::Key(0);
    bool alt = false;
    const qint64 typed =
        keyControl().getTime(field, true, true, proposal, ENTRY_EXIT_KEYS, boost::none, &key, &alt, 0);
    if (isQuit())
        return;
    // Zero, Escape, Menu or the unchanged proposal keep the stop; the row is redrawn to remove
    // what was typed.
    if (typed == 0 || key == Qt::Key_Escape || key == Qt::Key_Menu || typed == proposal) {
        refreshRow(index, false);
        return;
    }
    EventPtr changed = shown.lastEvent;
    EventsListModelEx::EventChange change;
    // Turns the shown time back into a stop time. Start 1000000, stop 1500000 and base 600000
    // propose 1100000; typing 1120000 gives 1000000 + 1120000 - 600000 = 1520000, so the stop
    // moves by the same 20000.
    change.ticks = *start + typed - base;
    change.setMask = EventBits::KEYB_FLAG;
    if (events->modifyEvent(changed, change)) {
        {
            QMutexLocker lock(&rowsMutex());
            Row &kept = rows[std::size_t(index)];
            // The worker may have given the row another event during the entry; the changed stop
            // is then not written over it.
            if (kept.lastEvent == shown.lastEvent)
                kept.lastEvent = changed;
        }
        refreshRow(index, true);
        if (RankingsListModelEx *rankings = open->realTimeRankingModel)
            rankings->redoRanking(false, false);
        if (RunningDisplayboard *board = open->displayboard.load())
            board->requeueBibCommands(uint(*shown.bibNumber), *shown.run);
    } else {
        refreshRow(index, false);
    }
}

// Stores a new info text in the row and, if the runner has started, in the start event too. An
// emptied field counts as a change and clears the text.
void TrainingLightThread::onInfoCheckFocus(int index, const QVariant &field)
{
    if (!isValidRow(index))
        return;
    const Row before = row(index);
    const RowEditScope edit(*this, RowEdit::Info);
    Qt::Key key = Qt::Key(0);
    const QString text = keyControl().getText(field.value<QObject *>(), true, true, &key, before.info);
    if (isQuit() || key == Qt::Key_Escape || text == before.info)
        return;
    EventPtr start;
    {
        QMutexLocker lock(&rowsMutex());
        Row &kept = rows[std::size_t(index)];
        // During the typing the row may have passed to another runner or run. The text was meant
        // for the earlier one, so it is dropped.
        if (kept.bibNumber != before.bibNumber || kept.run != before.run)
            return;
        kept.info = text;
        // Taken from the live row and not from the copy, so a start that came in during the typing
        // gets the text as well.
        start = kept.startEvent;
    }
    // Sent with rowsMutex released, and also when there is no start yet; the text then stays in
    // the row alone.
    emit infoChanged(index, text);
    EventsListModelEx *events = eventsModel();
    if (start && events) {
        EventPtr changed = start;
        EventsListModelEx::EventChange change;
        change.extra = makeInfoExtra(text, start->getExtra());
        if (events->modifyEvent(changed, change)) {
            {
                QMutexLocker lock(&rowsMutex());
                Row &kept = rows[std::size_t(index)];
                // The lock was released for modifyEvent, so the start is compared again before it
                // is replaced.
                if (kept.startEvent == start)
                    kept.startEvent = changed;
            }
            RunningRace *open = race();
            // Reached only after the event was changed, so a failed change sends nothing on the
            // serial line.
            if (open && open->serial)
                open->serial->serialOutEvent(true, true, changed, 'O', 0);
        }
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
