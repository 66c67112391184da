/*
 * Keeps the outputs' subscriptions sorted by stage and passes notices through them. Subscribing
 * and unsubscribing build a changed copy of the list and swap it in under the mutex, while a
 * delivery walks the list it picked up. A notice announced during a hold is kept with copied
 * events and later takes the same way through deliver.
 */
#include "models/eventroad.h"

#include "models/eventcopy.h"
#include "models/heldannouncements.h"

#include <algorithm>

namespace Wenlo {
namespace Vek3 {
namespace UI {

void EventRoad::subscribe(const void *key, Stage stage, Subscriber subscriber)
{
    QMutexLocker locker(&m_mutex);
    auto changed = std::make_shared<Subscribers>(*m_subscribers);
    changed->erase(std::remove_if(changed->begin(), changed->end(), [key](const Entry &entry) { return entry.key == key; }),
                   changed->end());
    // upper_bound places the entry behind those of its own stage: into Links, Printer, Boards a
    // second Printer goes at index 2.
    const auto place = std::upper_bound(changed->begin(), changed->end(), stage,
                                        [](Stage wanted, const Entry &entry) { return wanted < entry.stage; });
    changed->insert(place, Entry{key, stage, std::move(subscriber)});
    m_subscribers = std::move(changed);
}

void EventRoad::unsubscribe(const void *key)
{
    QMutexLocker locker(&m_mutex);
    auto changed = std::make_shared<Subscribers>(*m_subscribers);
    changed->erase(std::remove_if(changed->begin(), changed->end(), [key](const Entry &entry) { return entry.key == key; }),
                   changed->end());
    m_subscribers = std::move(changed);
}

void EventRoad::announce(EventNotice notice)
{
    HeldAnnouncements &held = HeldAnnouncements::ofEventWrites();
    if (held.isHolding()) {
        // A later write of the hold must not show in this notice.
        if (notice.event)
            notice.event = copyOfEvent(*notice.event);
        if (notice.other)
            notice.other = copyOfEvent(*notice.other);
        // The kept call holds a bare this, so the road must outlive the hold.
        held.keep([this, notice = std::move(notice)] { deliver(notice); });
        return;
    }
    deliver(notice);
}

void EventRoad::deliver(const EventNotice &notice) const
{
    std::shared_ptr<const Subscribers> subscribers;
    {
        // Locked for the pointer copy alone: a subscriber may subscribe or unsubscribe from within
        // its call without a deadlock.
        QMutexLocker locker(&m_mutex);
        subscribers = m_subscribers;
    }
    for (const Entry &entry : *subscribers)
        entry.subscriber(notice);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
