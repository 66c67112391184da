// What the boards read and set of the two lanes, through the head-to-head
// interface.

#include "programs/dualtimer/prgbasedual.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// The worker's bib of a track without one.
constexpr int NO_BIB = 64999;

} // namespace

int PrgBaseDual::laneBib(int lane) const
{
    const boost::optional<int> bib = lane == 0 ? getTrackBibNumber1() : lane == 1 ? getTrackBibNumber2() : boost::none;
    return bib && *bib != NO_BIB ? *bib : 0;
}

Entities::EntityPtr<Entities::Event> PrgBaseDual::laneStart(int lane) const
{
    return lane == 0 ? getStartEvent1() : lane == 1 ? getStartEvent2() : Entities::EntityPtr<Entities::Event>();
}

qint64 PrgBaseDual::laneBaseTime(int lane) const
{
    return lane == 0 ? getBaseTime1() : lane == 1 ? getBaseTime2() : 0;
}

int PrgBaseDual::coupleState() const
{
    return pairState;
}

uint PrgBaseDual::currentTrackFlag() const
{
    return uint(boardTrackSide.load());
}

void PrgBaseDual::setCurrentTrackFlag(uint flag)
{
    boardTrackSide = int(flag);
}

uint PrgBaseDual::boardsLeftTrackFlag() const
{
    return uint(getLeftTrackSideDisplayboard());
}

bool PrgBaseDual::showsTrackComparison() const
{
    return !stateFlag || stateValue != 0;
}

QChar PrgBaseDual::trackLetterOf(int track) const
{
    return QChar::fromLatin1(getTrackColorLetter(track));
}

QString PrgBaseDual::trackNameOf(int track) const
{
    return getTrackColorString(track);
}

bool PrgBaseDual::usesPhaseBrackets() const
{
    return getIsUsePhaseBracket();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
