#include "intake/intakeprogram.h"

#include "race/programanswerstable.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

template class ProgramAnswers<IntakeProgram>;

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
