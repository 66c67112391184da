#pragma once
// The one road on which the events model announces the changes of its
// events to the race's outputs (printer, serial link, PC link, boards,
// ranking refresh), each of which subscribes itself from its own folder.
//
// Order: notices in the order they were announced; for each notice the
// subscribers by their stage, those of one stage in the order they
// subscribed. Inside a hold of the events model's writes
// (heldannouncements.h) on the announcing thread a notice waits for the
// commit, carrying its event as it was when announced, and is dropped on a
// rollback, so no output hears of a change the race file does not hold.
//
// Thread rules: subscribe and unsubscribe from any thread; announce on the
// thread that writes the events. A subscriber runs on the announcing thread,
// with no lock of the road held.

#include "models/eventnotice.h"

#include <QMutex>

#include <functional>
#include <memory>
#include <vector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class EventRoad
{
public:
    using Subscriber = std::function<void(const EventNotice &notice)>;

    // When an output hears a change: the records on the links go out before
    // the printer's lines, as they always have.
    enum class Stage { Links, Printer, Boards, Ranking };

    // Subscribes under key. A key subscribed again takes the new stage and
    // subscriber, so an output that subscribes whenever a race's models are
    // set up still hears each change once.
    void subscribe(const void *key, Stage stage, Subscriber subscriber);
    void unsubscribe(const void *key);

    // Delivers notice now, or at the commit of the calling thread's hold.
    void announce(EventNotice notice);

private:
    struct Entry
    {
        const void *key;
        Stage stage;
        Subscriber subscriber;
    };
    using Subscribers = std::vector<Entry>;

    void deliver(const EventNotice &notice) const;

    mutable QMutex m_mutex;
    // Replaced, never changed in place: a delivery walks its own snapshot.
    std::shared_ptr<const Subscribers> m_subscribers = std::make_shared<const Subscribers>();
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
