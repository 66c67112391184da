/*
 * Guards the fields of listed events with one shared mutex: flag reads share it, and a rollback
 * copy takes it exclusively.
 */
#include "models/eventfields.h"

#include "models/eventcopy.h"

#include <mutex>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace EventFields {

std::shared_mutex &guard()
{
    static std::shared_mutex fields;
    return fields;
}

qint64 flagsOf(const Entities::Event &event)
{
    std::shared_lock<std::shared_mutex> reading(guard());
    return event.getFlag();
}

void putBack(Entities::Event &to, const Entities::Event &from)
{
    // The mutex is not recursive: never call this while holding guard().
    std::unique_lock<std::shared_mutex> writing(guard());
    assignEvent(to, from);
}

} // namespace EventFields
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
