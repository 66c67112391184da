#pragma once
// One search over the events list: a cursor (the next event to test and the
// last one the scan may reach), the keys an event must match and four flag
// masks. The caller owns it, sets it up with EventsListModelEx::initSearch
// and reads results with findNext; findNext never moves the cursor.

#include "entities/entityptr.h"
#include "entities/event.h"
#include "entities/vek3enum.h"

#include <QVariant>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct EventInfo
{
    Entities::EntityPtr<Entities::Event> current;
    Entities::EntityPtr<Entities::Event> stop;
    // When valid, only the event of this id matches (annulled ones too).
    QVariant idEvent;
    quint32 bibNumber = 0; // 0: any
    quint32 physicalChannel = Vek3Enum::QNO_PHYSICAL_CHANNEL; // 65535: any
    quint32 logicalChannel = Vek3Enum::QNO_LOGICAL_CHANNEL; // 65531: any
    quint32 run = 0; // 0: any
    boost::optional<qint64> aux;
    boost::optional<qint64> aux2;
    qint64 requiredFlags = 0; // every bit set
    qint64 excludedFlags = 0; // no bit set
    qint64 anyFlags = 0; // at least one bit set
    qint64 notAllFlags = 0; // not every bit set
    bool backward = false;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
