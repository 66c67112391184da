#include "models/modelprogram.h"

#include "race/programanswerstable.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

template class ProgramAnswers<ModelProgram>;

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
