#pragma once
// The last lap passage of a head-to-head track: whether a lap or gap is held
// on the display, the lap number and the passage time in ticks from the
// track's start. A value type, copied across threads.

#include <QtGlobal>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct TrackPassage
{
    bool hold = false;
    quint32 lap = 0;
    qint64 time = 0;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
