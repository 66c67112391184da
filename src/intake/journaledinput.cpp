#include "intake/journaledinput.h"

#include "biz/raweventsbiz.h"
#include "intake/raweventslistmodel.h"
#include "models/eventcopy.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

bool pushJournaledInput(int buffer, const Entities::EntityPtr<Entities::Event> &from, qint64 logicalChannel,
                        bool atFront)
{
    if (!from)
        return false;
    auto input = Entities::EntityPtr<Entities::Event>::create(newEventId());
    input->setidRace(from->getidRace());
    input->setTicks(from->getTicks());
    input->setLogicalChannel(logicalChannel);
    input->setPhysicalChannel(from->getPhysicalChannel());
    input->setRadioSpeed(from->getRadioSpeed());
    if (!Biz::RawEventsBiz().add(input))
        return false;
    if (atFront)
        RawEventsListModel::pushEventSafe(buffer, input);
    else
        RawEventsListModel::putEventSafe(buffer, input);
    return true;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
