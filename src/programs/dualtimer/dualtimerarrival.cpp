// DualTimerThread: a passage of a running track on the down or up line is a
// half turn or the track's arrival. The arrival is stored as the track's
// stop, its icon passes the line and the run result of the track follows.

#include "programs/dualtimer/dualtimerthread.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "intake/raweventslistmodel.h"
#include "links/serial.h"
#include "models/dualtimeritemslistmodelex.h"
#include "models/eventslistmodelex.h"
#include "models/result.h"
#include "printouts/printer.h"
#include "programs/dualtimer/dualeventkind.h"
#include "programs/dualtimer/dualtracks.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "race/lanetimers.h"
#include "race/runningrace.h"

#include <QMutexLocker>
#include <QUuid>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace DualTracks;

namespace {

constexpr qint64 STOP_KIND_BIT = 4;

} // namespace

int DualTimerThread::passageTrack() const
{
    const boost::optional<qint64> aux = m_currentEvent ? m_currentEvent->getAux() : boost::none;
    return aux && *aux >= 0 && *aux < TRACKS ? int(*aux) : -1;
}

void DualTimerThread::handleArrival()
{
    const int index = passageTrack();
    if (index < 0)
        return;
    const std::size_t t = std::size_t(index);
    if (trackStatus[t] != DTEnum::RUNNING_STATE) {
        handOnPassage();
        return;
    }
    const bool down = *m_eventKind == DualEventKind::STOP_DOWN;
    if (takeHalfTurn(index, down))
        return;
    if (m_race) {
        m_race->trackFlags[2 * t] = false;
        m_race->trackFlags[2 * t + 1] = false;
    }
    const int couple = coupleOf(index);
    endCoupleHolds(couple);
    m_currentEvent->setAux(qint64(couple == 0 ? challengeA.load() : challengeB.load()));
    m_currentEvent->setLogicalChannel(Vek3Enum::QSTOP);
    const EventPtr stored = storeImpulse(trackBib[t], trackBit(index) | coupleBit(index) | STOP_KIND_BIT);
    if (!stored)
        return;
    {
        QMutexLocker lock(&eventMutex);
        m_trackLastEvent[t] = stored;
    }
    if (!m_isRequeued)
        moveIconPastLine(index, down, true);
    Result result;
    m_eventsModel->calcEventTimes(QVariant(), 0, 0, 0, stored, true, result, nullptr, boost::none, 0, false, true);
    runResult(index, result, couple == 0 ? winnerA : winnerB);
    if (m_serial)
        m_serial->serialOutEvent(true, true, stored, '0', false);
    if (m_printer)
        m_printer->printEvent(stored, 1u, 0);
}

bool DualTimerThread::takeHalfTurn(int index, bool down)
{
    if (!m_program || !m_program->isHandleHalfTurn)
        return false;
    // A red track starts on the up side: its passages on the down line are
    // half turns, unless the tracks change side after the start.
    const bool halfTurnDown = isRed(index) != bool(m_program->isChangeTrackAfterStart);
    if (down != halfTurnDown)
        return false;
    // Each track marks its own flag bytes, couple B's too.
    if (m_race) {
        m_race->trackFlags[std::size_t(2 * index)] = true;
        m_race->trackFlags[std::size_t(2 * index + 1)] = true;
    }
    moveIconPastLine(index, down, false);
    return true;
}

void DualTimerThread::moveIconPastLine(int index, bool down, bool arrived)
{
    if (!m_program)
        return;
    moveIcon(index, down ? DTEnum::BEFORE_DOWN : DTEnum::BEFORE_UP, down ? DTEnum::AFTER_DOWN : DTEnum::AFTER_UP,
             arrived, arrived ? 0 : 10 * m_program->getTimeLapBlocked());
}

void DualTimerThread::endCoupleHolds(int couple)
{
    const QSharedPointer<Application> application = applicationPointer;
    if (!application)
        return;
    for (int k = 2 * couple; k < 2 * couple + 2; ++k) {
        TimerSoftware *timer = LaneTimers::of(*application, k);
        // Expired at once: the running-time pass releases the hold.
        if (timer && timer->isRunning())
            timer->counter() = 0u;
    }
}

void DualTimerThread::returnArrival(int index, qint64 ticks)
{
    // On the line the track's icon reached, not the one its colour starts
    // on: after a change of tracks the arrival is on the other line, where a
    // passage of the colour's line would find no icon.
    addItemPassage(index, true, ticks);
}

void DualTimerThread::pushOwnPassage(int buffer, EventPtr event)
{
    RawEventsListModel::pushEventSafe(buffer, event);
    Utils::postMessage(QUEUE, TAKE_EVENT, QVariant(), QVariant());
}

void DualTimerThread::annulStored(EventPtr event)
{
    if (!event || !m_eventsModel)
        return;
    EventsListModelEx::EventChange change;
    change.setMask = Vek3Enum::QANN;
    if (!m_eventsModel->modifyEvent(event, change))
        return;
    if (m_serial)
        m_serial->serialOutEvent(true, true, event, 'a', false);
    if (m_printer)
        m_printer->printEvent(event, 1u, 1);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
