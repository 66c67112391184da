#pragma once
// The event output and the running-time start of the serial link write
// nothing yet: a call is only announced here, on the caller's thread.

#include "entities/entityptr.h"
#include "entities/event.h"

#include <QObject>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class SerialAnnouncer : public QObject
{
    Q_OBJECT
public:
    // Spelled as QMetaType knows them ("EntityPtr<Event>").
    template <class E>
    using EntityPtr = Entities::EntityPtr<E>;
    using Event = Entities::Event;

    using QObject::QObject;

signals:
    void eventSent(bool online, EntityPtr<Event> event, char reason);
    void specialEventSent(EntityPtr<Event> event, char reason);
    void runningTimeStarted(int port);
    void runningTimeWithdrawn(qint64 bibNumber, qint64 logicalChannel, qint64 run, char reason, qint64 ticks);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
