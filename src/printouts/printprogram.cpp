#include "printouts/printprogram.h"

#include "race/programanswerstable.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

template class ProgramAnswers<PrintProgram>;

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
