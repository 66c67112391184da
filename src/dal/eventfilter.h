#pragma once

#include <QVariant>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace Dal {

// The conditions of an event search (EventsDal::findEvents, findFirstEvent).
// Every field but the race is optional; an unset one adds no condition,
// except BibNumber: unset, it keeps out the events without a bib (bib 0).
struct EventFilter
{
    QVariant idRace;
    boost::optional<int> BibNumber;
    boost::optional<int> LogicalChannel;
    boost::optional<int> PhysicalChannel;
    boost::optional<int> Run;
    // Read by findFirstEvent only.
    boost::optional<long long> Aux;
    boost::optional<long long> Aux2;
    // Flag masks: every bit set, no bit set, at least one bit set, not every bit set.
    boost::optional<long long> andbit;
    boost::optional<long long> nandbit;
    boost::optional<long long> orbit;
    boost::optional<long long> norbit;
};

} // namespace Dal
} // namespace Vek3
} // namespace Wenlo
