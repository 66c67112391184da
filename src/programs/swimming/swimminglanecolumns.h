#pragma once
// The bib columns Lane1 to Lane10 of a swimming run definition by lane.

#include "entities/rundefinition.h"

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

// None for a lane outside 1 to 10.
inline boost::optional<qint64> laneColumn(const Entities::RunDefinition &d, int lane)
{
    switch (lane) {
    case 1: return d.getLane1();
    case 2: return d.getLane2();
    case 3: return d.getLane3();
    case 4: return d.getLane4();
    case 5: return d.getLane5();
    case 6: return d.getLane6();
    case 7: return d.getLane7();
    case 8: return d.getLane8();
    case 9: return d.getLane9();
    case 10: return d.getLane10();
    default: return boost::none;
    }
}

// Nothing for a lane outside 1 to 10.
inline void setLaneColumn(Entities::RunDefinition &d, uint lane, qlonglong bib)
{
    switch (lane) {
    case 1: d.setLane1(bib); break;
    case 2: d.setLane2(bib); break;
    case 3: d.setLane3(bib); break;
    case 4: d.setLane4(bib); break;
    case 5: d.setLane5(bib); break;
    case 6: d.setLane6(bib); break;
    case 7: d.setLane7(bib); break;
    case 8: d.setLane8(bib); break;
    case 9: d.setLane9(bib); break;
    case 10: d.setLane10(bib); break;
    default: break;
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
