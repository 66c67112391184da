// What the boards read and set of the two lanes.

#include "programs/dualtimer/prgbasedual.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

int PrgBaseDual::laneBib(int lane) const
{
    return laneBibs.at(std::size_t(lane));
}

Entities::EntityPtr<Entities::Event> PrgBaseDual::laneStart(int lane) const
{
    return laneStartEvents.at(std::size_t(lane));
}

int PrgBaseDual::coupleState() const
{
    return pairState;
}

uint PrgBaseDual::currentTrackFlag() const
{
    return currentTrack;
}

void PrgBaseDual::setCurrentTrackFlag(uint flag)
{
    currentTrack = flag;
}

uint PrgBaseDual::boardsLeftTrackFlag() const
{
    return leftTrackSideDisplayboard;
}

bool PrgBaseDual::showsTrackComparison() const
{
    return !stateFlag || stateValue != 0;
}

QChar PrgBaseDual::trackLetterOf(int track) const
{
    return getTrackLetter(track);
}

QString PrgBaseDual::trackNameOf(int track) const
{
    return getTrackColorString(track);
}

bool PrgBaseDual::usesPhaseBrackets() const
{
    return isUsePhaseBracket;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
