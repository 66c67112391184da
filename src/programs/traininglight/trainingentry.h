#pragma once
// The training programs in least form: one entry of their on-course
// tables.

#include "entities/entityptr.h"
#include "entities/event.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct TrainingEntry
{
    bool inUse = false;
    int state = 0;
    Entities::EntityPtr<Entities::Event> startEvent;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
