// The training-light program's group of race parameters.

#include "programs/programparameterkeys.h"

#include "programs/traininglight/prgtraininglight.h"
#include "race/raceparameterkeyrows.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace KeyRows {

// Ties the training light's parameter names to fields of the race's PrgTrainingLight object, which
// this accessor supplies to the generic parameter rows.
template <>
PrgTrainingLight *objectOf<PrgTrainingLight>(const RunningRace &race)
{
    return race.prgTrainingLight;
}

} // namespace KeyRows

void addTrainingLightParameterKeys(QVector<ParameterKey> &keys)
{
    using namespace KeyRows;
    using TL = PrgTrainingLight;
    // periodic compares the three confirm times with the clock in ticks and needs the elapsed time
    // to be greater, so a value of 0 ends a window once the clock has moved past the event.
    GroupRows(keys, ParameterGroup::TrainingLight)
        .add("IsPrintAllNetTimesAtStop", Kind::Bool, value(true), field(&TL::isPrintAllNetTimesAtStop), 1)
        .add("ConfirmTimeStart", Kind::Int64, value(0), field(&TL::confirmTimeStart), 2)
        .add("ConfirmTimeLap", Kind::Int64, value(0), field(&TL::confirmTimeLap), 3)
        .add("ConfirmTimeStop", Kind::Int64, value(0), field(&TL::confirmTimeStop), 4)
        .add("IsShowInfo", Kind::Bool, value(false), field(&TL::isShowInfo), 5);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
