// DualTimerThread: the impulses taken in time order from the start, stop and
// lap buffers, the passage's track from the icons of the track view, the
// lap a passage counts as, and the hand-on to the start and passage rules.

#include "programs/dualtimer/dualtimerthread.h"

#include "app/blockingcall.h"
#include "app/utils.h"
#include "entities/vek3enum.h"
#include "intake/raweventslistmodel.h"
#include "models/dualtimeritemslistmodelex.h"
#include "models/eventslistmodelex.h"
#include "programs/impulserows.h"
#include "programs/dualtimer/dualeventkind.h"
#include "programs/dualtimer/dualtimerlogging.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr qint64 UP_LINE_CHANNEL = Vek3Enum::QLAP2;

} // namespace

int DualTimerThread::currentRun() const
{
    return m_race ? int(m_race->currentRun()) : 0;
}

DualTimerItemsListModelEx *DualTimerThread::itemList(int listType) const
{
    if (!m_program)
        return nullptr;
    switch (listType) {
    case DTEnum::BEFORE_UP:
        return m_program->listBeforeUp;
    case DTEnum::AFTER_UP:
        return m_program->listAfterUp;
    case DTEnum::BEFORE_DOWN:
        return m_program->listBeforeDown;
    case DTEnum::AFTER_DOWN:
        return m_program->listAfterDown;
    default:
        return nullptr;
    }
}

void DualTimerThread::moveIcon(int index, int fromList, int toList, bool arrived, int timerValue)
{
    DualTimerItemsListModelEx *from = itemList(fromList);
    DualTimerItemsListModelEx *to = itemList(toList);
    if (!from || !to)
        return;
    runOnThreadOf(m_program, [from, to, index, arrived, timerValue] {
        from->removeItem(index);
        to->addItem(index, arrived);
        to->setTimerValue(to->indexOfItemIndex(index), timerValue);
    });
}

void DualTimerThread::takeDualEvent()
{
    EventPtr event;
    // The earliest front of the three buffers; the others stay at their
    // fronts (on equal ticks the later buffer goes first).
    const boost::optional<int> buffer = RawEventsListModel::takeEarliestEvent(event);
    if (buffer && event) {
        m_currentEvent = event;
        if (*buffer == RawEventsListModel::START_BUFFER) {
            m_eventKind = int(DualEventKind::START);
        } else if (*buffer == RawEventsListModel::STOP_BUFFER) {
            m_eventKind = int(DualEventKind::STOP_DOWN);
        } else if (event->getLogicalChannel() == UP_LINE_CHANNEL) {
            m_eventKind = int(DualEventKind::STOP_UP);
        } else {
            // The lap line's channel 1 (or any but the up line's) is no
            // passage of the dual timer; the race still keeps the impulse.
            dropAsSkipped();
        }
    }
    // An impulse taken and not handed on: the others wait for a message.
    if (!m_eventKind && RawEventsListModel::hasAnyEvent())
        Utils::postMessage(QUEUE, TAKE_EVENT, QVariant(), QVariant());
}

void DualTimerThread::dispatchEvent()
{
    const int kind = *m_eventKind;
    if (kind == DualEventKind::START) {
        startImpulse();
        return;
    }
    if (!assignPassage() || !countLap())
        return;
    if (*m_eventKind == DualEventKind::LAP_DOWN || *m_eventKind == DualEventKind::LAP_UP)
        handleLap();
    else
        handleArrival();
}

bool DualTimerThread::assignPassage()
{
    const bool down = *m_eventKind == DualEventKind::STOP_DOWN;
    DualTimerItemsListModelEx *nearBefore = itemList(down ? DTEnum::BEFORE_DOWN : DTEnum::BEFORE_UP);
    DualTimerItemsListModelEx *nearAfter = itemList(down ? DTEnum::AFTER_DOWN : DTEnum::AFTER_UP);
    DualTimerItemsListModelEx *farBefore = itemList(down ? DTEnum::BEFORE_UP : DTEnum::BEFORE_DOWN);
    ItemPtr item;
    if (const boost::optional<qint64> aux = m_currentEvent->getAux()) {
        const int index = int(*aux);
        if (nearBefore)
            item = nearBefore->getFromItemIndex(index);
        if (!item && nearAfter)
            item = nearAfter->getFromItemIndex(index);
        const qint64 flag = m_currentEvent->getFlag();
        if (flag & REQUEUED_FLAG) {
            m_currentEvent->setFlag(flag & ~REQUEUED_FLAG);
            m_isRequeued = true;
            if (!item && farBefore)
                item = farBefore->getFromItemIndex(index);
        }
    } else if (nearBefore) {
        item = nearBefore->get(0);
    }
    const int index = item ? int(item->getItemIndex()) : -1;
    if (index < 0 || index >= TRACKS) {
        qCDebug(lcDualTimer).noquote() << QStringLiteral("A passage finds no icon");
        dropAsSkipped();
        return false;
    }
    m_currentItem = item;
    m_currentEvent->setAux(qint64(index));
    m_currentEvent->setBibNumber(trackBib[std::size_t(index)].load());
    return true;
}

bool DualTimerThread::countLap()
{
    const uint lapToBeStop = m_race ? m_race->lapToBeStop() : 0;
    const qint64 bib = m_currentEvent->getBibNumber();
    if (lapToBeStop == 0 || bib == 0 || !m_eventsModel)
        return true;
    const uint nextLap = m_eventsModel->getNextLap(uint(bib), uint(currentRun()));
    switch (passageCount(nextLap, lapToBeStop)) {
    case PassageCount::Unusable:
        dropAsSkipped();
        return false;
    case PassageCount::Lap:
        m_lineChannel = m_currentEvent->getLogicalChannel();
        m_eventKind = *m_eventKind == DualEventKind::STOP_DOWN ? int(DualEventKind::LAP_DOWN)
                                                                : int(DualEventKind::LAP_UP);
        m_currentEvent->setLogicalChannel(lapChannel(nextLap));
        return true;
    case PassageCount::Arrival:
        return true;
    }
    return true;
}

void DualTimerThread::handOnPassage()
{
    EventPtr passage = m_currentEvent;
    RawEventsListModel::putEventSafe(RawEventsListModel::LOCKED_STOP_BUFFER, passage);
    // It waits in a buffer: its journal row stays open until it is handled.
    m_eventKind = boost::none;
}

DualTimerThread::EventPtr DualTimerThread::storeImpulse(int bib, qint64 flags)
{
    if (!m_currentEvent || !m_eventsModel)
        return EventPtr();
    const EventPtr stored = storeImpulseRow(*m_eventsModel, bib, m_currentEvent, currentRun(), flags);
    if (!stored)
        m_storeRefused = true;
    return stored;
}

DualTimerThread::EventPtr DualTimerThread::skipImpulse(qint64 flags)
{
    if (!m_currentEvent || !m_eventsModel)
        return EventPtr();
    const EventPtr stored = skipImpulseRow(*m_eventsModel, m_currentEvent, currentRun(), flags);
    if (!stored)
        m_storeRefused = true;
    return stored;
}

void DualTimerThread::dropAsSkipped()
{
    skipImpulse(0);
    // Confirmed by its store; a refused one stays in the journal.
    m_eventKind = boost::none;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
