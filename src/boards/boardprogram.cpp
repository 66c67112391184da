#include "boards/boardprogram.h"

#include "race/programanswerstable.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

template class ProgramAnswers<BoardProgram>;

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
