#include "reports/reportprogram.h"

#include "race/programanswerstable.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

template class ProgramAnswers<ReportProgram>;

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
