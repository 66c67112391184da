/*
 * Builds the default exclusion masks by combining event flag bits, for programs that do not
 * override them.
 */
#include "links/serialprogram.h"

#include "models/eventflagbits.h"
#include "race/programanswerstable.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;

// Explicit instantiation emits the template's members in this translation unit.
template class ProgramAnswers<SerialProgram>;

qint64 SerialProgram::computedTimesExcluded() const
{
    return ANN_FLAG | NP_FLAG | NA_FLAG | SKIPPED_FLAG | SKIPPED_LAP_FLAG | SQ_FLAG;
}

qint64 SerialProgram::wholeRunExcluded() const
{
    // The same flags as computedTimesExcluded plus the start bit.
    return START_BIT_FLAG | ANN_FLAG | NP_FLAG | NA_FLAG | SQ_FLAG | SKIPPED_FLAG | SKIPPED_LAP_FLAG;
}

qint64 SerialProgram::offlineExcluded() const
{
    // Adds auxiliary, speed and forerunner bits to the computedTimesExcluded set; the start bit is
    // not in it.
    return AUX_BIT_FLAG | SPEED_BIT_FLAG | ANN_FLAG | NP_FLAG | NA_FLAG | SQ_FLAG | SKIPPED_FLAG | FORERUNNER_FLAG
        | SKIPPED_LAP_FLAG;
}

qint64 SerialProgram::markedExcluded() const
{
    return NOT_VALID;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
