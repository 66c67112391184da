#pragma once
// The start light as the intake drives it: a synchronisation pulse switches
// it off, its false-start lines send their inputs to the lap buffer, and an
// automatic start confirms the bib it shows. The running displayboard hands
// it the text for the start clock's display. Implemented beside the light and
// installed when the library loads; without one the race has no light.
//
// Thread rules: any thread (the intake's and the service worker's); the
// light's members are atomic.

#include "app/installedpart.h"

#include <QString>
#include <QtGlobal>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;

class StartLightDrive : public InstalledPart<StartLightDrive>
{
public:
    // The logical channels whose inputs are false starts: the red lane (or
    // the single line) and the blue lane of a head-to-head race.
    struct FalseStartLines
    {
        int red = 0;
        int blue = 0;
    };

    virtual ~StartLightDrive() = default;

    // Switches the race's light off; true when it was on.
    virtual bool switchOff(RunningRace &race)
    {
        Q_UNUSED(race)
        return false;
    }
    // None while the light checks no false start (or the race has no light).
    virtual boost::optional<FalseStartLines> falseStartLines(const RunningRace &race) const
    {
        Q_UNUSED(race)
        return boost::none;
    }
    virtual void confirmBib(RunningRace &race, unsigned bib) { Q_UNUSED(race) Q_UNUSED(bib) }
    // The light frames the text and sends it to the start clock; nothing
    // while the race has no light.
    virtual void showOnStartClock(RunningRace &race, const QString &text)
    {
        Q_UNUSED(race)
        Q_UNUSED(text)
    }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
