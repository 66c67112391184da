#pragma once
// A swimming race as a partner uploads it: heat, laps, event, sex, style
// and the bib of each of the ten lanes.

#include <QtGlobal>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct UploadedSwimmingRace
{
    static constexpr int LANES = 10;
    int totalLaps = 0;
    int heat = 0;
    int event = 0;
    int sex = 0;
    int style = 0;
    int bibs[LANES] = {};
    qint64 rearmTime = 0;
    bool received = false;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
