// The single-start program's answers to the models.

#include "programs/singlestart/prgsinglestart.h"

#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Code 0 is the race's single-start view of this program; a program made
// without a race stands for code 0.
bool isSingleStartCode(const PrgSingleStart &program, const RunningRace *race)
{
    return !race || race->prgSingleStart == &program;
}

} // namespace

bool PrgSingleStart::usesRiduzorev(StartCode code) const
{
    return isRiduzorev() && (code == StartCode::Either || isSingleStartCode(*this, m_race));
}

bool PrgSingleStart::usesRiduzorevReferenceTime() const
{
    return isRiduzorev() && isReferenceTimeRiduzorev;
}

bool PrgSingleStart::showsRankLap(StartCode code) const
{
    return isShowRankLap && (code == StartCode::Either || isSingleStartCode(*this, m_race));
}

bool PrgSingleStart::printsAllNetTimesAtStop() const
{
    return isPrintAllNetTimesAtStop;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
