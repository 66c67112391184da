// PrgTrainingLight: moving a runner to another row, and the info text of a run.

#include "programs/traininglight/prgtraininglight.h"

#include "entities/tlenum.h"
#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "models/eventslistmodelex.h"
#include "programs/traininglight/traininglightthread.h"
#include "race/runningrace.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using Row = TrainingLightThread::Row;
using EventPtr = TrainingLightThread::EventPtr;

// Running, showing a lap or a stop (with or without its printout).
constexpr int MOVABLE = 0x78;
constexpr int ON_COURSE = TLEnum::STATUS_RUNNING | TLEnum::STATUS_SHOW_LAP;
constexpr int SHOWS_STOP = TLEnum::STATUS_SHOW_STOP_TO_PRN;

bool validRow(int row)
{
    return row >= 0 && row < PrgTrainingLight::ROW_COUNT;
}

bool isStop(const EventPtr &event)
{
    return event && event->getLogicalChannel() == Vek3Enum::QSTOP;
}

// A finished runner never goes onto a row whose runner started after that
// finish; equal times pass. Without both times there is nobody to compare
// with: the move is refused.
bool startsAfterStop(const Row &finished, const Row &other)
{
    if (!isStop(finished.lastEvent))
        return false;
    const boost::optional<qint64> stop = finished.lastEvent->getTicks();
    const boost::optional<qint64> start = other.startEvent ? other.startEvent->getTicks() : boost::none;
    return !stop || !start || *start > *stop;
}

void logFailure(const std::exception &e, const char *function)
{
    Exceptions::inlineExceptionHandler(e.what(), function, __FILE__, __LINE__);
}

} // namespace

bool PrgTrainingLight::canMove(int row)
{
    if (!worker || !validRow(row))
        return false;
    QMutexLocker lock(&rowsMutex);
    return (worker->rows[std::size_t(row)].status & MOVABLE) != 0;
}

void PrgTrainingLight::move(int fromRow, int toRow)
{
    if (!worker || !validRow(fromRow) || !validRow(toRow) || fromRow == toRow)
        return;
    try {
        QMutexLocker lock(&rowsMutex);
        auto &rows = worker->rows;
        const Row &from = rows[std::size_t(fromRow)];
        const Row &to = rows[std::size_t(toRow)];
        if (!(from.status & MOVABLE))
            return;
        // A row without a start holds no runner to exchange with: a move
        // onto it would show that empty row running or finished.
        if (!from.startEvent || !to.startEvent)
            return;
        if ((from.status & ON_COURSE) && (to.status & ON_COURSE)) {
            worker->swapRows(fromRow, toRow, true);
            worker->storeRows();
            return;
        }
        if (from.status & TLEnum::STATUS_SHOW_LAP)
            worker->setRowStatus(fromRow, TLEnum::STATUS_RUNNING);
        if (to.status & TLEnum::STATUS_SHOW_LAP)
            worker->setRowStatus(toRow, TLEnum::STATUS_RUNNING);
        if (startsAfterStop(from, to) || startsAfterStop(to, from))
            return;
        worker->swapRows(fromRow, toRow, true);
        if (!((rows[std::size_t(fromRow)].status & SHOWS_STOP) && (rows[std::size_t(toRow)].status & SHOWS_STOP))) {
            worker->setRowStatus(qMin(fromRow, toRow), TLEnum::STATUS_RUNNING);
            worker->setRowStatus(qMax(fromRow, toRow), TLEnum::STATUS_SHOW_STOP);
        }
        worker->swapStopEvents(fromRow, toRow);
        worker->storeRows();
    } catch (const std::exception &e) {
        logFailure(e, "Wenlo::Vek3::UI::PrgTrainingLight::move");
    }
}

QString PrgTrainingLight::getInfo(int bibNumber, int run)
{
    EventsListModelEx *events = m_race ? m_race->eventsModel : nullptr;
    if (!events)
        return QString();
    try {
        return EventsListModelEx::getExtraInfo(events->findStart(QVariant(), bibNumber, run, EventPtr(), false, false));
    } catch (const std::exception &e) {
        logFailure(e, "Wenlo::Vek3::UI::PrgTrainingLight::getInfo");
        return QString();
    }
}

bool PrgTrainingLight::setExtra(int bibNumber, int run, const QString &info)
{
    if (worker) {
        QMutexLocker lock(&rowsMutex);
        for (int index = ROW_COUNT - 1; index >= 0; --index) {
            Row &row = worker->rows[std::size_t(index)];
            if (row.bibNumber && row.run && *row.bibNumber == bibNumber && *row.run == run) {
                row.info = info;
                emit infoChanged(index, info);
                break;
            }
        }
    }
    EventsListModelEx *events = m_race ? m_race->eventsModel : nullptr;
    if (!events)
        return false;
    try {
        EventPtr start = events->findStart(QVariant(), bibNumber, run, EventPtr(), false, false);
        if (!start)
            return false;
        EventsListModelEx::EventChange change;
        change.extra = TrainingLightThread::makeInfoExtra(info, start->getExtra());
        return events->modifyEvent(start, change);
    } catch (const std::exception &e) {
        logFailure(e, "Wenlo::Vek3::UI::PrgTrainingLight::setExtra");
        return false;
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
