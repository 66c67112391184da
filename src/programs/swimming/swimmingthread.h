#pragma once
// Stand-in until the swimming worker lands: what the intake reads of it: the
// heat in the water, one record per run (its touch counter and whether a lap
// beeps), the result setting, and its check of a lap for a run, which today
// answers takesLaps.
//
// Thread rules: heatStartEvent and runs are guarded by mutex; the other
// members may be read and set from any thread.

#include "entities/entityptr.h"
#include "entities/event.h"

#include <QMap>
#include <QMutex>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class SwimmingThread
{
public:
    struct RunRecord
    {
        int counter = 0;
        bool isLapBeep = false;
    };

    // True when the worker takes the lap for the run itself.
    bool checkEvent(const Entities::EntityPtr<Entities::Event> &event, int run) const
    {
        Q_UNUSED(event)
        Q_UNUSED(run)
        return takesLaps;
    }

    QMutex mutex;
    // Null while no heat is running.
    Entities::EntityPtr<Entities::Event> heatStartEvent;
    QMap<int, RunRecord> runs;
    std::atomic<int> resultSetting{0};
    std::atomic<bool> takesLaps{false};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
