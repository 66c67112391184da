#pragma once
// Single-start races whose board files its running times with a cyclic
// handler that the test drives, on a clock that the test steps: one
// SharedRace for a test class, each race with its own handler.

#include "sharedrace.h"

#include <QtGlobal>

#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {
class CyclicHandlerEx;
} // namespace UI
} // namespace Vek3
} // namespace Wenlo

namespace BoardsTest {

class CyclicBoardRace
{
public:
    // now: where the clock stands when a race opens and when a test starts.
    explicit CyclicBoardRace(qint64 now);
    ~CyclicBoardRace();
    CyclicBoardRace(const CyclicBoardRace &) = delete;
    CyclicBoardRace &operator=(const CyclicBoardRace &) = delete;

    // A test's race (SharedRace::use), its board on the handler with no
    // tick delay.
    Wenlo::Vek3::UI::RunningRace &use(const RaceRecipe &recipe = {});
    void release() { m_races.release(); }
    void discard() { m_races.discard(); }
    // Stops group 0's and 1's display timers and pages first.
    void close() { m_races.close(); }

    RaceTest::OpenRace &open() { return m_races.open(); }
    Wenlo::Vek3::UI::SteppedTickClock &clock() { return m_races.clock(); }
    Wenlo::Vek3::UI::CyclicHandlerEx &handler() { return *m_handler; }
    Wenlo::Vek3::UI::RunningRace &race() { return m_races.race(); }
    Wenlo::Vek3::UI::RunningDisplayboard &board() { return m_races.board(); }

private:
    void opened(Wenlo::Vek3::UI::RunningRace &race);
    void closing(Wenlo::Vek3::UI::RunningRace &race);

    std::unique_ptr<Wenlo::Vek3::UI::CyclicHandlerEx> m_handler;
    SharedRace m_races;
};

} // namespace BoardsTest
