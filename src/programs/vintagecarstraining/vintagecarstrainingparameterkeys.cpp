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
    using VT = PrgVintageCarsTraining;
    // The printing and confirm settings under the training light's keys, so
    // that a change on the settings page survives reopening the race.
    GroupRows(keys, ParameterGroup::VintageCarsTraining)
        .add("TubesSequence", Kind::Text, keep(), recordsOf(&VT::tubesSequence), 1)
        .add("IsPrintAllNetTimesAtStop", Kind::Bool, value(true), field(&VT::isPrintAllNetTimesAtStop), 2)
        .add("ConfirmTimeStart", Kind::Int64, value(0), field(&VT::confirmTimeStart), 3)
        .add("ConfirmTimeLap", Kind::Int64, value(0), field(&VT::confirmTimeLap), 4)
        .add("ConfirmTimeStop", Kind::Int64, value(0), field(&VT::confirmTimeStop), 5);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
