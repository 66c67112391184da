#include "race/raceprogram.h"

#include "race/programanswerstable.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

template class ProgramAnswers<RaceProgram>;

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
