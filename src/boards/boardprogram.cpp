#include "boards/boardprogram.h"

#include "race/programanswertable.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

ProgramAnswerTable<BoardProgram> &installed()
{
    static ProgramAnswerTable<BoardProgram> table;
    return table;
}

} // namespace

const BoardProgram &BoardProgram::of(int programType)
{
    static const BoardProgram none;
    const BoardProgram *answers = installed().of(programType);
    return answers ? *answers : none;
}

const BoardProgram *BoardProgram::install(int programType, const BoardProgram *answers)
{
    return installed().install(programType, answers);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
