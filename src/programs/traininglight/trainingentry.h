#pragma once
// The vintage-cars training program in least form: one entry of its
// on-course table (the training-light rows are TrainingLightThread's).

#include "entities/entityptr.h"
#include "entities/event.h"

#include <boost/optional.hpp>

#include <array>
#include <cstddef>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct TrainingEntry
{
    bool inUse = false;
    int state = 0;
    Entities::EntityPtr<Entities::Event> startEvent;
};

// In a training table, an entry whose running time is shown.
constexpr int TRAINING_RUNNING_STATE = 0x18;

// The start of the last entry whose running time is shown; none without one.
template <std::size_t N>
boost::optional<qint64> runningTimeOriginOf(const std::array<TrainingEntry, N> &onCourse)
{
    for (auto entry = onCourse.rbegin(); entry != onCourse.rend(); ++entry) {
        if (entry->inUse && (entry->state & TRAINING_RUNNING_STATE))
            return entry->startEvent ? entry->startEvent->getTicks() : boost::none;
    }
    return boost::none;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
