#pragma once
// The single-start workers in least form: the stop worker as the
// intake reads it: the stop number and run the operator typed in its edit
// field (0: none), whether that number has been used, and the result of a
// passage stored for it, which today is only the passage's time since its
// bib's start in its run.
//
// Thread rules: the typed fields may be read and set from any thread;
// calcResult runs on the calling thread's database connection.

#include "entities/entityptr.h"
#include "entities/event.h"
#include "models/eventslistmodelex.h"

#include <QMetaType>
#include <QSharedPointer>

#include <boost/optional.hpp>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class StopThread
{
public:
    struct Result
    {
        // Set when the intake stored the passage with the typed number.
        bool isTypedNumber = false;
        Entities::EntityPtr<Entities::Event> event;
        boost::optional<qint64> time;
    };
    using ResultPtr = QSharedPointer<Result>;

    // Null when there is no passage to compute.
    ResultPtr calcResult(EventsListModelEx &events, const Entities::EntityPtr<Entities::Event> &stored) const
    {
        if (!stored)
            return ResultPtr();
        auto result = ResultPtr::create();
        result->event = stored;
        result->time = events.calcEventTime(stored, 0);
        return result;
    }

    std::atomic<int> typedNumber{0};
    std::atomic<int> typedRun{0};
    std::atomic<bool> isTypedNumberUsed{false};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

Q_DECLARE_METATYPE(Wenlo::Vek3::UI::StopThread::ResultPtr)
