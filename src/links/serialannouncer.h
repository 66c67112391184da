#pragma once
// Announces each call of the serial link's event output and running time
// on the caller's thread, before anything is written: who passed which
// event and reason letter.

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
    void runningTimeFollowed(qint64 bibNumber, qint64 logicalChannel, qint64 run, char reason, qint64 ticks);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
