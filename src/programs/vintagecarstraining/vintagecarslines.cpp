// The inputs a vintage-car race times: the unit's four lines, each the
// tube of the channel the configuration maps it to (a tube's impulses carry
// twice its number; an odd channel is a time taken by hand), named by the
// part the tubes sequence gives the tube: the start of its first trial, the
// finish of its last, or a tube between.

#include "programs/vintagecarstraining/prgvintagecarstraining.h"

#include "entities/vek3enum.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

TimingLines PrgVintageCarsTraining::timingLines() const
{
    TimingLines lines;
    if (!m_race)
        return lines;
    for (const int input : {Vek3Enum::QSTART_LINE, Vek3Enum::QLAP_LINE, Vek3Enum::QSTOP_LINE, Vek3Enum::QAUX_LINE}) {
        const uint logical = m_race->getPhysic2Logic(input);
        if (logical == uint(Vek3Enum::QNOT_ASSIGNED))
            continue;
        const int tube = int(logical / 2);
        QString name;
        if (logical % 2 != 0)
            name = tr("time by hand");
        else if (!tubesSequence.isEmpty() && tube == tubesSequence.first().fromTube)
            name = tr("start, tube %1").arg(tube);
        else if (!tubesSequence.isEmpty() && tube == tubesSequence.last().toTube)
            name = tr("finish, tube %1").arg(tube);
        else
            name = tr("tube %1").arg(tube);
        lines.append({input, logical, name});
    }
    return lines;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
