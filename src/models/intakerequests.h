#pragma once
// What the events model asks of the intake, which is built above it: an
// input handed back to its raw-event buffer, the next input of a buffer,
// the ids that wait in the buffers, a pause of the service worker, and a
// time typed on the keys. The intake installs the implementation when the
// library loads; without one (a test of the models alone) the buffers are
// empty, the worker is never paused and no time is typed.
//
// Thread rules: each call runs on the caller's thread and keeps the rules
// of the intake's own method it stands for (raweventslistmodel.h,
// servicethread.h, keycontrol.h); typeTime blocks until a key ends it.

#include "app/installedpart.h"
#include "entities/entityptr.h"
#include "entities/event.h"

#include <QSet>
#include <QString>
#include <Qt>

#include <boost/optional.hpp>

class QObject;

namespace Wenlo {
namespace Vek3 {
namespace UI {

class KeyControl;
class ServiceThread;

class IntakeRequests : public InstalledPart<IntakeRequests>
{
public:
    using EventPtr = Entities::EntityPtr<Entities::Event>;

    virtual ~IntakeRequests() = default;


    // input goes back to the front of buffer, for the intake to take again.
    virtual void pushInput(int buffer, EventPtr &input) { Q_UNUSED(buffer) Q_UNUSED(input) }
    // The next input of buffer, taken out of it; false when it is empty.
    virtual bool takeInput(int buffer, EventPtr &input)
    {
        Q_UNUSED(buffer) Q_UNUSED(input)
        return false;
    }
    // The ids of the inputs that wait in the buffers.
    virtual QSet<QString> waitingInputIds() const { return {}; }

    // The service worker's pause: it takes effect once the pass under way
    // ends; waitUntilPaused answers false when that did not happen in time.
    virtual void suspendService(ServiceThread *worker) { Q_UNUSED(worker) }
    virtual void resumeService(ServiceThread *worker) { Q_UNUSED(worker) }
    virtual bool waitUntilPaused(ServiceThread *worker, unsigned long timeoutMs)
    {
        Q_UNUSED(worker) Q_UNUSED(timeoutMs)
        return true;
    }

    // A time of day typed on the keys into field, preset shown first;
    // exitMask names the keys that end the entry, key and alt tell which
    // ended it.
    virtual qint64 typeTime(KeyControl *control, QObject *field, bool canLoseFocus,
                            const boost::optional<qint64> &preset, quint64 exitMask, Qt::Key *key, bool *alt)
    {
        Q_UNUSED(control) Q_UNUSED(field) Q_UNUSED(canLoseFocus) Q_UNUSED(preset) Q_UNUSED(exitMask)
        Q_UNUSED(key) Q_UNUSED(alt)
        return 0;
    }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
