/*
 * Runs the loop of a training program's row table and keeps the rows consistent while they are
 * displayed, saved and exchanged. Each pass waits at the pause gate, settles the input of the pass
 * before, takes at most one queue message and then does the periodic part. An input is confirmed
 * to the events model only after its handler reported it settled; otherwise it stays unconfirmed
 * and the rows are reloaded. Row moves may also hand a finish to another athlete, which changes
 * stored events together with the rows. Rows are reached under the recursive m_rowsMutex shared
 * with the program.
 */
#include "programs/traininglight/trainingrowsworker.h"

#include "app/application.h"
#include "app/queuemessage.h"
#include "app/utils.h"
#include "database/dbsession.h"
#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "intake/keycontrol.h"
#include "intake/raweventslistmodel.h"
#include "models/eventslistmodelex.h"
#include "programs/traininglight/traininglightlogging.h"
#include "race/runningrace.h"
#include "race/timingprogram.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

#include <utility>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Posted to end a wait on the queue early. handleMessage still looks for a waiting input on this
// code.
constexpr int WAKE_ONLY = -1;
constexpr int INPUT_WAITS = 11;
constexpr int RELOAD = 13;
constexpr int NOT_HANDLED_MS = 3000;
const char *const NOTICE_COLOUR = "#d29730";

// Status bits shared by the training programs' rows.
constexpr int RUNNING = 8;
constexpr int SHOW_LAP = 16;
constexpr int SHOW_STOP = 32;
// Includes the SHOW_STOP bit (96 = 32 + 64), so a test against this mask finds a shown stop with
// or without its printout.
constexpr int SHOW_STOP_TO_PRN = 96;
// Running, showing a lap or a stop (with or without its printout).
constexpr int MOVABLE = 0x78;
constexpr int ON_COURSE = RUNNING | SHOW_LAP;

bool isStopEvent(const TrainingRow::EventPtr &event)
{
    return event && event->getLogicalChannel() == Vek3Enum::QSTOP;
}

// A finished car never goes onto a row whose car started after that finish;
// equal times pass. Without both times there is nobody to compare with: the
// move is refused.
bool startsAfterStop(const TrainingRow &finished, const TrainingRow &other)
{
    if (!isStopEvent(finished.lastEvent))
        return false;
    const boost::optional<qint64> stop = finished.lastEvent->getTicks();
    const boost::optional<qint64> start = other.startEvent ? other.startEvent->getTicks() : boost::none;
    return !stop || !start || *start > *stop;
}

} // namespace

// At least one row is created, because row 0 is used without a range check. The worker begins
// suspended and passes its gate only after resume().
TrainingRowsWorker::TrainingRowsWorker(TimingProgram *program, QRecursiveMutex &rowsMutex, int rowCount,
                                       QObject *form, QObject *parent)
    : LoopWorker(parent)
    , rows(std::size_t(qMax(1, rowCount)))
    , m_timingProgram(program)
    , m_rowsMutex(rowsMutex)
    , m_form(form)
    , m_keyControl(std::make_unique<KeyControl>())
{
    suspend();
}

TrainingRowsWorker::~TrainingRowsWorker()
{
    for (const QMetaObject::Connection &connection : qAsConst(m_connections))
        disconnect(connection);
}

// The wake message ends a wait on the queue, so the loop reaches the gate without sitting out the
// message timeout.
void TrainingRowsWorker::pause()
{
    suspend();
    Utils::postMessage(QUEUE, WAKE_ONLY);
}

void TrainingRowsWorker::resume()
{
    LoopWorker::resume();
}

bool TrainingRowsWorker::isKeyEntryWaiting() const
{
    return m_keyControl->isBusy();
}

// Only posts a code; the input itself is fetched later, in the loop, by handleMessage.
void TrainingRowsWorker::eventReceived()
{
    Utils::postMessage(QUEUE, INPUT_WAITS);
}

void TrainingRowsWorker::wakeLoop()
{
    // A slot blocked in an operator entry returns, so the pass can end.
    m_keyControl->close();
    // A declaration waiting on the operator's box ends too (a box question
    // waits in an event loop of this thread and ends when the thread is
    // told to quit). A worker never moved to a thread of its own leaves the
    // GUI thread alone.
    QThread *own = thread();
    const QCoreApplication *instance = QCoreApplication::instance();
    if (instance && own != instance->thread())
        own->quit();
    Utils::postMessage(QUEUE, WAKE_ONLY);
}

// A failure in startUp or in one pass is logged and the loop goes on; only isQuit ends it.
void TrainingRowsWorker::runLoop()
{
    qCDebug(lcTrainingLight).noquote() << QStringLiteral("********%1 process********").arg(workerName());
    try {
        startUp();
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), loopFunction(), __FILE__, __LINE__);
    }
    while (!isQuit()) {
        try {
            runPass();
        } catch (const std::exception &e) {
            Exceptions::inlineExceptionHandler(e.what(), loopFunction(), __FILE__, __LINE__);
        }
    }
    m_isWaiting = false;
}

void TrainingRowsWorker::runPass()
{
    // Slots queued for this thread get their turn here, between two passes and not in the middle
    // of an impulse.
    QCoreApplication::processEvents();
    // True only while the loop stands at the gate, so others can see that a paused worker has
    // really come to rest.
    m_isWaiting = isPaused();
    const bool goOn = gate().wait(0);
    m_isWaiting = false;
    if (!goOn || isQuit())
        return;
    // Comes before the next message is taken, since m_held has room for one input only.
    settleHeld();
    const boost::optional<QueueMessage> message = Utils::takeMessage(QUEUE, MESSAGE_WAIT_MS);
    if (isQuit())
        return;
    // Reset for each pass; if it is set while the message is handled, the periodic part is left
    // out for that pass alone.
    m_skipPeriodic = false;
    if (message)
        handleMessage(*message);
    if (!m_skipPeriodic)
        periodic();
}

// RELOAD rebuilds the rows and takes no input. INPUT_WAITS and WAKE_ONLY both fetch the earliest
// waiting input, one per message, and other codes are ignored.
void TrainingRowsWorker::handleMessage(const QueueMessage &message)
{
    qCDebug(lcTrainingLight).noquote() << QStringLiteral("%1 takes code %2").arg(workerName()).arg(message.code);
    if (message.code == RELOAD) {
        reloadSettings();
        return;
    }
    if (message.code != INPUT_WAITS && message.code != WAKE_ONLY)
        return;
    EventPtr impulse;
    const boost::optional<int> buffer = RawEventsListModel::takeEarliestEvent(impulse);
    if (!buffer || !impulse)
        return;
    // Held before it is handled: a pass that throws leaves it unsettled.
    m_held = impulse;
    m_heldSettled = false;
    m_heldSettled = handleImpulse(*buffer, impulse);
    qCDebug(lcTrainingLight).noquote()
        << QStringLiteral("%1 handled an input of buffer %2: %3").arg(workerName()).arg(*buffer).arg(m_heldSettled);
}

void TrainingRowsWorker::settleHeld()
{
    if (!m_held)
        return;
    // The slot is emptied before anything else, so an exception from confirmEvent cannot make the
    // next pass settle the same input again.
    const EventPtr held = std::exchange(m_held, EventPtr());
    if (m_heldSettled) {
        if (EventsListModelEx *events = eventsModel())
            events->confirmEvent(held);
        return;
    }
    // Kept in the input journal for a replay; the rows may be half-moved.
    qCWarning(lcTrainingLight).noquote()
        << QStringLiteral("%1 could not handle the input %2").arg(workerName(), held->getidEvent().toString());
    Utils::showInfoMessage(tr("Timing input not handled: kept for replay"), NOT_HANDLED_MS,
                           QLatin1String(NOTICE_COLOUR));
    // The rows are rebuilt from the stored events through the queue, as the failed handler may
    // have changed only some of them.
    Utils::postMessage(QUEUE, RELOAD);
}

// Returns a copy that can be read without the lock, though its events are shared with the row. An
// index out of range gives a default row, which counts as free.
TrainingRowsWorker::Row TrainingRowsWorker::row(int index) const
{
    if (!isValidRow(index))
        return Row();
    QMutexLocker lock(&m_rowsMutex);
    return rows[std::size_t(index)];
}

// This lock ends before the signal goes out, but a caller that already holds the recursive mutex
// still holds it while the slots run.
void TrainingRowsWorker::setRowStatus(int row, int status)
{
    if (!isValidRow(row))
        return;
    {
        QMutexLocker lock(&m_rowsMutex);
        rows[std::size_t(row)].status = status;
    }
    emit statusChanged(row, status);
}

// A missing number is saved as 0, which loadRows reads back as an empty row. Bib 7 and run 2 in
// row 3 become BibNumberRow3 = 7 and RunRow3 = 2.
void TrainingRowsWorker::storeRow(int row)
{
    RunningRace *open = race();
    if (!open || !isValidRow(row))
        return;
    const Row copy = this->row(row);
    const QString index = QString::number(row);
    open->saveValue(QStringLiteral("BibNumberRow") + index, QString::number(copy.bibNumber.value_or(0)));
    open->saveValue(QStringLiteral("RunRow") + index, QString::number(copy.run.value_or(0)));
}

void TrainingRowsWorker::storeRows()
{
    for (int index = 0; index < rowCount(); ++index)
        storeRow(index);
}

// Whole rows change places, status and events included. With notify each row is displayed again
// and its own status is set once more, purely to send statusChanged.
void TrainingRowsWorker::swapRows(int rowA, int rowB, bool notify)
{
    if (!isValidRow(rowA) || !isValidRow(rowB))
        return;
    {
        QMutexLocker lock(&m_rowsMutex);
        std::swap(rows[std::size_t(rowA)], rows[std::size_t(rowB)]);
    }
    if (!notify)
        return;
    for (const int index : {rowA, rowB}) {
        displayRow(index);
        setRowStatus(index, row(index).status);
    }
}

// Exchanges the last events of two rows and gives each stop among them the bib of the row it goes
// to. Both changes are stored in one session, and the slots are swapped only when every write
// succeeded.
void TrainingRowsWorker::swapStopEvents(int rowA, int rowB)
{
    EventsListModelEx *events = eventsModel();
    if (!isValidRow(rowA) || !isValidRow(rowB) || !events)
        return;
    const auto isStop = [](const EventPtr &event) {
        return event && event->getLogicalChannel() == Vek3Enum::QSTOP;
    };
    // The change has to run in the thread of the events model. The call blocks until it is done,
    // which keeps the captured references valid.
    if (QThread::currentThread() != events->thread()) {
        QMetaObject::invokeMethod(
            events, [&] { swapStopEvents(rowA, rowB); }, Qt::BlockingQueuedConnection);
        return;
    }
    {
        QMutexLocker lock(&m_rowsMutex);
        Row &a = rows[std::size_t(rowA)];
        Row &b = rows[std::size_t(rowB)];
        // A stop keeps following its row: it takes the other row's bib, both
        // written together so that a reload finds them where they are shown.
        struct Move
        {
            EventPtr *slot;
            EventPtr original;
            qint64 bibBefore;
            qint64 bibAfter;
        };
        std::vector<Move> moves;
        // The old bib is noted before any write, because the undo below needs it. A row without a
        // bib counts as 0.
        if (isStop(a.lastEvent))
            moves.push_back({&a.lastEvent, a.lastEvent, a.lastEvent->getBibNumber(), qint64(b.bibNumber.value_or(0))});
        if (isStop(b.lastEvent))
            moves.push_back({&b.lastEvent, b.lastEvent, b.lastEvent->getBibNumber(), qint64(a.bibNumber.value_or(0))});
        bool written = true;
        {
            Dal_QxORM::DbSession session;
            // After one failed write the && skips the remaining ones, and the whole session is
            // rolled back.
            for (Move &move : moves) {
                EventsListModelEx::EventChange change;
                change.bibNumber = move.bibAfter;
                // A race that keeps history gives the slot the changed copy.
                written = written && events->modifyEvent(*move.slot, change);
            }
            if (written) {
                session.commit();
            } else {
                session.rollback();
                // The rollback covers the database only; the event objects and the row slots in
                // memory are put back by hand.
                for (const Move &move : moves) {
                    move.original->setBibNumber(move.bibBefore);
                    *move.slot = move.original;
                }
            }
        }
        if (!written) {
            qCWarning(lcTrainingLight).noquote() << QStringLiteral("%1 could not move the stops").arg(workerName());
            return;
        }
        // Until here each stop carries the other row's bib; the swap brings it to the row with
        // that bib.
        std::swap(a.lastEvent, b.lastEvent);
    }
    for (const int index : {rowA, rowB}) {
        if (isStop(row(index).lastEvent))
            refreshRow(index, false);
    }
}

// MOVABLE is 0x78 = 8 + 16 + 32 + 64. Status 8 or 96 can move, while a cleared row (1) or a DNF
// (256) cannot.
bool TrainingRowsWorker::canMoveRow(int row) const
{
    if (!isValidRow(row))
        return false;
    QMutexLocker lock(&m_rowsMutex);
    return (rows[std::size_t(row)].status & MOVABLE) != 0;
}

// Corrects a mix-up of two athletes. The source must be movable and both rows need a start; the
// mutex is held from these checks to the saving, so the rows cannot change in between.
void TrainingRowsWorker::moveRow(int fromRow, int toRow)
{
    if (!isValidRow(fromRow) || !isValidRow(toRow) || fromRow == toRow)
        return;
    QMutexLocker lock(&m_rowsMutex);
    const Row &from = rows[std::size_t(fromRow)];
    const Row &to = rows[std::size_t(toRow)];
    if (!(from.status & MOVABLE))
        return;
    // A row without a start holds no car to exchange with: a move onto it
    // would show that empty row running or finished.
    if (!from.startEvent || !to.startEvent)
        return;
    // With both still on course no finish is involved, so exchanging the rows is enough and no
    // stored event changes.
    if ((from.status & ON_COURSE) && (to.status & ON_COURSE)) {
        swapRows(fromRow, toRow, true);
        storeRows();
        return;
    }
    // A lap display ends before the exchange, so that SHOW_LAP does not travel to the other row.
    // The references see the new status at once.
    if (from.status & SHOW_LAP)
        setRowStatus(fromRow, RUNNING);
    if (to.status & SHOW_LAP)
        setRowStatus(toRow, RUNNING);
    if (startsAfterStop(from, to) || startsAfterStop(to, from))
        return;
    swapRows(fromRow, toRow, true);
    // Two finished rows keep their statuses. Otherwise the lower index becomes the running row and
    // the higher one shows the stop.
    if (!((rows[std::size_t(fromRow)].status & SHOW_STOP_TO_PRN)
          && (rows[std::size_t(toRow)].status & SHOW_STOP_TO_PRN))) {
        setRowStatus(qMin(fromRow, toRow), RUNNING);
        setRowStatus(qMax(fromRow, toRow), SHOW_STOP);
    }
    // Example: bib 7 has finished in row 1, bib 8 runs in row 0, and row 1 is moved to row 0. The
    // swap puts 7 into row 0 and 8 into row 1; the stop then takes bib 8 and returns to row 1, so
    // 8 has finished and 7 is running.
    swapStopEvents(fromRow, toRow);
    storeRows();
}

QString TrainingRowsWorker::numberText(const boost::optional<int> &number)
{
    return number ? QString::number(*number) : QString();
}

// Null without an open race, so callers check the result before each use.
EventsListModelEx *TrainingRowsWorker::eventsModel() const
{
    RunningRace *open = race();
    return open ? open->eventsModel : nullptr;
}

RunningRace *TrainingRowsWorker::race() const
{
    return m_timingProgram ? m_timingProgram->race() : nullptr;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
