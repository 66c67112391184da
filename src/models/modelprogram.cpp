#include "models/modelprogram.h"

#include "race/programanswertable.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

ProgramAnswerTable<ModelProgram> &installed()
{
    static ProgramAnswerTable<ModelProgram> table;
    return table;
}

} // namespace

const ModelProgram &ModelProgram::of(int programType)
{
    static const ModelProgram none;
    const ModelProgram *answers = installed().of(programType);
    return answers ? *answers : none;
}

const ModelProgram &ModelProgram::of(const RunningRace *race)
{
    return of(race ? race->programType() : RunningRace::NO_PROGRAM);
}

const ModelProgram *ModelProgram::install(int programType, const ModelProgram *answers)
{
    return installed().install(programType, answers);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
