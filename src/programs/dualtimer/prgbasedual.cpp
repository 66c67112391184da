#include "programs/dualtimer/prgbasedual.h"

#include "entities/vek3enum.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

int PrgBaseDual::earlierLane() const
{
    const auto &first = laneStartEvents[0];
    const auto &second = laneStartEvents[1];
    if (!first)
        return second ? 1 : -1;
    if (!second)
        return 0;
    return second->getTicks_() < first->getTicks_() ? 1 : 0;
}

Entities::EntityPtr<Entities::Event> PrgBaseDual::getEarlierEvent() const
{
    const int lane = earlierLane();
    return lane < 0 ? Entities::EntityPtr<Entities::Event>() : laneStartEvents[static_cast<std::size_t>(lane)];
}

boost::optional<qint64> PrgBaseDual::runningTimeOrigin() const
{
    const Entities::EntityPtr<Entities::Event> earlier = getEarlierEvent();
    return earlier ? earlier->getTicks() : boost::none;
}

qint64 PrgBaseDual::runningTimeTotalOffset() const
{
    switch (getEarlierEventFlags()) {
    case Vek3Enum::QPISTA_R:
        return laneTimeOffsets[0];
    case Vek3Enum::QPISTA_B:
        return laneTimeOffsets[1];
    default:
        return 0;
    }
}

qint64 PrgBaseDual::getEarlierEventFlags() const
{
    switch (earlierLane()) {
    case 0:
        return Vek3Enum::QPISTA_R;
    case 1:
        return Vek3Enum::QPISTA_B;
    default:
        return 0;
    }
}

QString PrgBaseDual::phaseName(int phase)
{
    switch (phase) {
    case 0:
        return tr("Qualifications");
    case 10:
        return tr("Finals");
    case 20:
        return tr("Semifinals");
    case 40:
        return tr("Quarters");
    case 80:
        return tr("Eights");
    case 160:
        return tr("Sixteenths");
    default:
        return QString();
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
