// The intake behind the events model's requests (models/intakerequests.h),
// installed when the library loads.

#include "intake/keycontrol.h"
#include "intake/raweventslistmodel.h"
#include "intake/servicethread.h"
#include "models/intakerequests.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Forwards each request to the raw-event buffers' static functions, to the given worker or to the
// given key control. It holds no state of its own, so one instance serves all callers.
class EventsModelIntake : public IntakeRequests
{
public:
    void pushInput(int buffer, EventPtr &input) override { RawEventsListModel::pushEventSafe(buffer, input); }

    bool takeInput(int buffer, EventPtr &input) override
    {
        // Only success or failure is passed on; the event itself comes back through input.
        return bool(RawEventsListModel::getEventSafe(buffer, input));
    }

    QSet<QString> waitingInputIds() const override { return RawEventsListModel::waitingEventIds(); }

    void suspendService(ServiceThread *worker) override
    {
        if (worker)
            worker->suspend();
    }

    void resumeService(ServiceThread *worker) override
    {
        if (worker)
            worker->resume();
    }

    bool waitUntilPaused(ServiceThread *worker, unsigned long timeoutMs) override
    {
        // No worker counts as paused: the answer is true at once, without using timeoutMs.
        return !worker || worker->waitUntilIdle(timeoutMs);
    }

    qint64 typeTime(KeyControl *control, QObject *field, bool canLoseFocus, const boost::optional<qint64> &preset,
                    quint64 exitMask, Qt::Key *key, bool *alt) override
    {
        // Without a control the result is 0 and key and alt stay unwritten, so the caller must set
        // them beforehand.
        return control ? control->getTime(field, true, canLoseFocus, preset, KeyMask(exitMask), boost::none, key, alt, 0)
                       : 0;
    }
};

EventsModelIntake intake;
// Initialising this constant is what runs install. It must stay below intake: namespace-scope
// objects in one source file are initialised in order of definition.
const IntakeRequests *const previousRequests = IntakeRequests::install(&intake);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
