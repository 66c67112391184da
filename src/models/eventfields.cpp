#include "models/eventfields.h"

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

} // namespace EventFields
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
