/*
 * Builds the programs' part of the race parameter table by letting each program append its group
 * to keys; the order of the calls is the order of the groups.
 */
#include "programs/programparameterkeys.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

void addProgramParameterKeys(QVector<ParameterKey> &keys)
{
    addSingleStartParameterKeys(keys);
    addDualTimerParameterKeys(keys);
    addParallelSlalomParameterKeys(keys);
    addPcOnlineParameterKeys(keys);
    addShowJumpingParameterKeys(keys);
    addSimpleStopwatchParameterKeys(keys);
    addSwimmingParameterKeys(keys);
    addTrainingLightParameterKeys(keys);
    addVintageCarsTrainingParameterKeys(keys);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
