#pragma once
// One input of the timing unit that a race of a program times: the
// physical channel, the logical channel it times unless the race
// parameters give it another, and the program's name for it.

#include <QString>
#include <QVector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct TimingLine
{
    int physicalChannel = 0;
    uint logicalChannel = 0;
    QString name;
};

using TimingLines = QVector<TimingLine>;

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
