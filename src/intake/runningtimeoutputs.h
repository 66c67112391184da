#pragma once
// The running-time outputs as the intake and its time-to-beat worker see
// them: what the running displayboard shows and counts, and the serial
// link's running-time ports, which a timing input starts or stops.
// Implemented above the boards and links and installed when the library
// loads; without one the race has no board and no port.
//
// Thread rules: any thread; what the board and the ports share is guarded
// or atomic on their side.

#include "app/installedpart.h"

#include <QtGlobal>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class Application;
class RunningRace;
struct RunningTimeCandidates;

class RunningTimeOutputs : public InstalledPart<RunningTimeOutputs>
{
public:
    // Whose running time the board's entry of the athlete on course shows.
    struct BoardEntry
    {
        int bib = 0; // 0: none
        int run = 0;
    };

    // A timing input as the running-time ports take it.
    struct PortImpulse
    {
        int logicalChannel = 0;
        qint64 ticks = 0;
        // The ticks as a running time starts from them.
        boost::optional<qint64> startTicks;
    };

    virtual ~RunningTimeOutputs() = default;

    // --- the running displayboard (none without one)

    // The bib the board shows; 0 for none.
    virtual int shownBib(const RunningRace &race) const
    {
        Q_UNUSED(race)
        return 0;
    }
    virtual boost::optional<int> refreshCount(const RunningRace &race) const
    {
        Q_UNUSED(race)
        return boost::none;
    }
    virtual boost::optional<BoardEntry> athleteOnCourse(const RunningRace &race) const
    {
        Q_UNUSED(race)
        return boost::none;
    }
    // The running time of the athlete on course now; false while it runs not.
    virtual bool runningTimeOnCourse(const RunningRace &race, qint64 &ticks) const
    {
        Q_UNUSED(race) Q_UNUSED(ticks)
        return false;
    }
    // How many boards show the time to beat.
    virtual int timeToBeatBoardCount(const RunningRace &race) const
    {
        Q_UNUSED(race)
        return 0;
    }

    // --- the serial link's running-time ports (none without the link)

    virtual bool hasPorts(const Application &application) const
    {
        Q_UNUSED(application)
        return false;
    }
    // The ports armed for, or waiting on, one of the candidates start or stop
    // their running time; a port that stops sends at once.
    virtual void takeImpulse(Application &application, const PortImpulse &impulse,
                             const RunningTimeCandidates &candidates)
    {
        Q_UNUSED(application) Q_UNUSED(impulse) Q_UNUSED(candidates)
    }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
