#include "boards/boardprogram.h"

#include <array>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Type codes run from 0 to 255 (no program); filled as the libraries load,
// read only afterwards.
std::array<const BoardProgram *, 256> &installed()
{
    static std::array<const BoardProgram *, 256> table{};
    return table;
}

} // namespace

const BoardProgram &BoardProgram::of(int programType)
{
    static const BoardProgram none;
    if (programType < 0 || programType >= int(installed().size()))
        return none;
    const BoardProgram *answers = installed()[std::size_t(programType)];
    return answers ? *answers : none;
}

const BoardProgram *BoardProgram::install(int programType, const BoardProgram *answers)
{
    if (programType < 0 || programType >= int(installed().size()))
        return nullptr;
    const BoardProgram *previous = installed()[std::size_t(programType)];
    installed()[std::size_t(programType)] = answers;
    return previous;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
