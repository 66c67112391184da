// The vintage-cars training program's group of race parameters.

#include "programs/programparameterkeys.h"

#include "programs/vintagecarstraining/prgvintagecarstraining.h"
#include "race/raceparameterkeyrows.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace KeyRows {

template <>
PrgVintageCarsTraining *objectOf<PrgVintageCarsTraining>(const RunningRace &race)
{
    return race.prgVintageCarsTraining;
}

} // namespace KeyRows

void addVintageCarsTrainingParameterKeys(QVector<ParameterKey> &keys)
{
    using namespace KeyRows;
    GroupRows(keys, ParameterGroup::VintageCarsTraining)
        .add("TubesSequence", Kind::Text, keep(), recordsOf(&PrgVintageCarsTraining::tubesSequence), 1);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
