/*
 * Instantiates the shared answers template for StartProgram and supplies the default flag mask for
 * the start search.
 */
#include "devices/startprogram.h"

#include "models/eventflagbits.h"
#include "race/programanswerstable.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

template class ProgramAnswers<StartProgram>;

qint64 StartProgram::startSearchExcluded() const
{
    return EventBits::NOT_VALID_OR_ABSENT | EventBits::SQ_FLAG;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
