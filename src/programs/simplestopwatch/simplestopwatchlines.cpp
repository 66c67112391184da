// The inputs a simple-stopwatch race times: the start, intermediate and
// finish lines; in a hippodrome race each input a passage of the chosen
// course comes from is named by its passage.

#include "programs/simplestopwatch/prgsimplestopwatch.h"

#include "entities/vek3enum.h"
#include "programs/simplestopwatch/hippodromesequence.h"

#include <algorithm>

namespace Wenlo {
namespace Vek3 {
namespace UI {

TimingLines PrgSimpleStopwatch::timingLines() const
{
    TimingLines lines = TimingProgram::timingLines();
    if (configuration != SSEnum::CRONO_IPPODROMI)
        return lines;
    const auto items = currentHippodromeItems();
    if (!items)
        return lines;
    // Each input of the course is named by its passage, the last one the
    // finish.
    int passage = 0;
    for (const HippodromeSequenceItem &item : *items) {
        ++passage;
        const int input = item.physicalChannel;
        if (input <= 0)
            continue;
        const QString name = passage == items->size() ? tr("finish, passage %1").arg(passage)
                                                       : tr("passage %1").arg(passage);
        const auto listed = std::find_if(lines.begin(), lines.end(),
                                         [input](const TimingLine &line) { return line.physicalChannel == input; });
        if (listed != lines.end())
            listed->name = name;
        else
            lines.append({input, Vek3Enum::QSTOP, name});
    }
    return lines;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
