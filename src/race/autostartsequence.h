#pragma once
// One automatic start sequence of the race: bibs from firstBib to lastBib
// by increment, from startTime (time of day with date) every interval.

#include <QtGlobal>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct AutostartSequence
{
    boost::optional<uint> firstBib;
    boost::optional<uint> lastBib;
    int increment = 0;
    boost::optional<qint64> startTime;
    boost::optional<qint64> interval;
    uint run = 0;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
