#pragma once
// The two tracks of the parallel slalom by number (1 red, 2 blue): their
// flag bits, the other track and a bib for the boards, shared by the
// worker's files.

#include "models/eventflagbits.h"

#include <boost/optional.hpp>

#include <cstddef>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace ParallelSlalomTracks {

constexpr qint64 BOTH = EventBits::QPISTA_R | EventBits::QPISTA_B;

constexpr bool isTrack(int track)
{
    return track == 1 || track == 2;
}

constexpr qint64 bitOf(int track)
{
    return track == 1 ? EventBits::QPISTA_R : EventBits::QPISTA_B;
}

constexpr int otherOf(int track)
{
    return track == 1 ? 2 : 1;
}

constexpr std::size_t indexOf(int track)
{
    return std::size_t(track - 1);
}

// A track's bib as the boards take it: none for the no-bib mark.
inline boost::optional<uint> boardBibOf(int bib, int noBib)
{
    return bib == noBib ? boost::optional<uint>() : boost::optional<uint>(uint(bib));
}

} // namespace ParallelSlalomTracks
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
