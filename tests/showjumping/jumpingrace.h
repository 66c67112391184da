#pragma once
// A show-jumping race opened on a fresh race file, with its program, its
// events, its run definitions and the raw-event buffers emptied; a worker
// of its own that the tests call on this thread (no loop), and events made
// for the race.

#include "openrace.h"
#include "raceevents.h"

#include "app/application.h"
#include "app/utils.h"
#include "entities/event.h"
#include "intake/raweventslistmodel.h"
#include "models/eventslistmodelex.h"
#include "models/rundefinitionslistmodelex.h"
#include "programs/showjumping/prgshowjumping.h"
#include "programs/showjumping/showjumpingthread.h"
#include "race/runningrace.h"

#include <memory>

namespace ShowJumpingTest {

using EventPtr = Wenlo::Vek3::Entities::EntityPtr<Wenlo::Vek3::Entities::Event>;
constexpr qint64 SECOND = 50000;

inline void emptyQueue()
{
    while (Wenlo::Vek3::UI::Utils::takeMessage(3, 0)) {
    }
}

inline void emptyBuffers()
{
    for (int n = 0; n < 6; ++n)
        Wenlo::Vek3::UI::RawEventsListModel::clearSafe(n);
}

class JumpingRace
{
public:
    JumpingRace()
    {
        RaceTest::RaceSpec spec;
        spec.idConfiguration = QStringLiteral("SJ_SJ");
        m_open = std::make_unique<RaceTest::OpenRace>(spec);
        emptyBuffers();
        emptyQueue();
    }
    ~JumpingRace()
    {
        m_detached.reset();
        emptyBuffers();
        emptyQueue();
    }

    RaceTest::OpenRace &open() { return *m_open; }
    Wenlo::Vek3::UI::Application &app() { return m_open->app(); }
    Wenlo::Vek3::UI::RunningRace &race() { return *m_open->race(); }
    Wenlo::Vek3::UI::PrgShowJumping &program() { return *race().prgShowJumping; }
    Wenlo::Vek3::UI::EventsListModelEx &events() { return *race().eventsModel; }
    Wenlo::Vek3::UI::RunDefinitionsListModelEx &runs() { return *race().runDefinitionsModel; }

    // A worker without thread or page, called directly on this thread.
    Wenlo::Vek3::UI::ShowJumpingThread &detached()
    {
        if (!m_detached)
            m_detached = std::make_unique<Wenlo::Vek3::UI::ShowJumpingThread>(&program(), nullptr);
        return *m_detached;
    }

    EventPtr impulse(qint64 channel, qint64 ticks, qint64 physicalChannel = 0)
    {
        EventPtr event = RaceTest::makeEvent(race(), 0, 0, channel, ticks);
        event->setPhysicalChannel(physicalChannel);
        return event;
    }
    // Into raw-event buffer n (0 start, 1 stop, 2 lap).
    EventPtr buffered(int n, qint64 channel, qint64 ticks, qint64 physicalChannel = 0)
    {
        EventPtr event = impulse(channel, ticks, physicalChannel);
        Wenlo::Vek3::UI::RawEventsListModel::putEventSafe(n, event);
        return event;
    }
    // Stored in the race.
    EventPtr stored(qint64 bib, qint64 run, qint64 channel, qint64 ticks, qint64 flags = 0,
                    boost::optional<double> penalty = boost::none)
    {
        EventPtr event = RaceTest::makeEvent(race(), bib, run, channel, ticks, flags);
        event->setPenalty(penalty);
        if (channel == 0)
            event->setTimeCorrection(boost::optional<qint64>(0));
        return events().add(event);
    }

private:
    std::unique_ptr<RaceTest::OpenRace> m_open;
    std::unique_ptr<Wenlo::Vek3::UI::ShowJumpingThread> m_detached;
};

} // namespace ShowJumpingTest
