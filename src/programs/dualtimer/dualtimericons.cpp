// PrgDualTimer: where the icon of a track sits in the four lists of the
// track view. A track's icon is in one list at most: before the line it
// passes next (up or down, by the parity of its last lap), after it once
// arrived, in none once disqualified.

#include "programs/dualtimer/prgdualtimer.h"

#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "models/dualtimeritemslistmodelex.h"
#include "programs/dualtimer/dualtimerthread.h"
#include "race/runningrace.h"

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

// Works out a track's place in the track view from its last event and brings the four lists into
// line with it. checkIconsOnTrack finds tracks that have a bib but no icon and passes them to
// setIconsOnTrack, which picks the list, takes the icon out of all four and puts it into that one.
// Order inside a list matters too: assignPassage gives an impulse without a track to the front
// icon before its line. Nothing is moved while isDragging is set.
void PrgDualTimer::setIconsOnTrack(int itemIndex, bool toInsert)
{
    if (!m_worker || m_worker->isDragging || itemIndex < 0 || itemIndex >= DualTimerThread::TRACKS)
        return;
    try {
        const Entities::EntityPtr<Entities::Event> last = m_worker->trackLastEventOf(itemIndex);
        if (last && (last->getFlag() & Vek3Enum::QSQ)) {
            removeItemFromLists(itemIndex);
            return;
        }
        // Tracks 1 and 3 set out on the up side, 2 and 4 on the down side.
        const bool red = itemIndex % 2 == 0;
        DualTimerItemsListModelEx *target = red ? listBeforeUp : listBeforeDown;
        bool arrived = false;
        if (last && last->getLogicalChannel() == Vek3Enum::QSTOP) {
            arrived = true;
            // The lap count's parity decides the side: with 4 laps index 0 ends after the up line
            // and index 1 after the down line, with 3 laps the reverse. Without a race the count
            // is 0, so even.
            const bool evenLaps = (race() ? race()->lapToBeStop() : 0) % 2 == 0;
            target = red == evenLaps ? listAfterUp : listAfterDown;
        } else if (last) {
            // handleLap stores the lap number as the channel: after lap 3 index 0 waits before the
            // up line, after lap 2 before the down line.
            const bool oddChannel = last->getLogicalChannel() % 2 != 0;
            target = red == oddChannel ? listBeforeUp : listBeforeDown;
        }
        // An icon already in its list keeps its position, and with it its turn for the next
        // passage.
        if (!target || target->indexOfItemIndex(itemIndex) >= 0)
            return;
        removeItemFromLists(itemIndex);
        if (toInsert)
            target->insertItem(0, itemIndex, arrived);
        else
            target->addItem(itemIndex, arrived);
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::PrgDualTimer::setIconsOnTrack", __FILE__,
                                           __LINE__);
    }
}

void PrgDualTimer::checkIconsOnTrack()
{
    if (!m_worker || m_worker->isDragging)
        return;
    // The deleted value is compared whole, not masked, so it holds back a track only when it
    // equals that track's bit.
    const auto place = [this](int index, int deleted, int trackBit) {
        if (m_worker->trackBib[std::size_t(index)] != DualTimerThread::NO_BIB && deleted != trackBit
            && !isItemOnTrack(index))
            setIconsOnTrack(index, false);
    };
    place(0, m_worker->isDeletedA, Vek3Enum::QPISTA_R);
    place(1, m_worker->isDeletedA, Vek3Enum::QPISTA_B);
    if (isQuadConfiguration()) {
        place(2, m_worker->isDeletedB, Vek3Enum::QPISTA_R);
        place(3, m_worker->isDeletedB, Vek3Enum::QPISTA_B);
    }
}

bool PrgDualTimer::isItemOnTrack(int itemIndex) const
{
    for (const DualTimerItemsListModelEx *list : {listBeforeDown, listBeforeUp, listAfterUp, listAfterDown}) {
        if (list && list->indexOfItemIndex(itemIndex) >= 0)
            return true;
    }
    return false;
}

void PrgDualTimer::removeItemFromLists(int itemIndex)
{
    for (DualTimerItemsListModelEx *list : {listBeforeDown, listBeforeUp, listAfterUp, listAfterDown}) {
        if (list)
            list->removeItem(itemIndex);
    }
}

QString PrgDualTimer::getItemBibText(int itemIndex) const
{
    if (itemIndex < 0 || itemIndex >= DualTimerThread::TRACKS)
        return QString();
    // The worker's live bib comes first; without a worker the race's stored value is read, under
    // CurrentBibNumber1 for index 0.
    if (m_worker)
        return QString::number(m_worker->trackBib[std::size_t(itemIndex)]);
    RunningRace *const open = race();
    if (!open)
        return QString();
    return open->loadStringValue(open->getIdRace(), QStringLiteral("CurrentBibNumber%1").arg(itemIndex + 1), QString());
}

void PrgDualTimer::refreshLists()
{
    for (DualTimerItemsListModelEx *list : {listBeforeDown, listBeforeUp, listAfterUp, listAfterDown}) {
        if (list)
            list->refresh();
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
