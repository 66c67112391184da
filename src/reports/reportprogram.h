#pragma once
// What the PDF reports and the spreadsheet exports need to know of the
// race's program, asked by the program type code (see ProgramAnswers).
// Each program answers in its own folder; a type with nothing installed (no
// program) answers the defaults below.

#include "race/programanswers.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

class ReportProgram : public ProgramAnswers<ReportProgram>
{
public:
    virtual ~ReportProgram() = default;

    // Runs above 99 are the second phase of run - 99: the finish is the
    // first phase's, and the events export a phase column.
    virtual bool runsInPhases() const { return false; }
    // Results show gaps and lap standings.
    virtual bool showsResultGaps() const { return true; }
    // A starting list exports its start times and gaps.
    virtual bool listsStartTimesAndGaps() const { return true; }
    // A ranking exports a penalty column.
    virtual bool exportsPenaltyColumn() const { return false; }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
