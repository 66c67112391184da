#pragma once
// An open single-start race whose board files its running times with a
// cyclic handler that the test drives, on a clock that the test steps.

#include <QtGlobal>

#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {
class CyclicHandlerEx;
class RunningDisplayboard;
class RunningRace;
class SteppedTickClock;
} // namespace UI
} // namespace Vek3
} // namespace Wenlo

namespace RaceTest {
class OpenRace;
}

namespace BoardsTest {

class CyclicBoardRace
{
public:
    // now: where the clock stands.
    explicit CyclicBoardRace(qint64 now);
    // Stops group 0's display timer and both groups' pages first.
    ~CyclicBoardRace();
    CyclicBoardRace(const CyclicBoardRace &) = delete;
    CyclicBoardRace &operator=(const CyclicBoardRace &) = delete;

    RaceTest::OpenRace &open() { return *m_open; }
    Wenlo::Vek3::UI::SteppedTickClock &clock() { return *m_clock; }
    Wenlo::Vek3::UI::CyclicHandlerEx &handler() { return *m_handler; }
    Wenlo::Vek3::UI::RunningRace &race();
    Wenlo::Vek3::UI::RunningDisplayboard &board();

private:
    std::unique_ptr<Wenlo::Vek3::UI::SteppedTickClock> m_clock;
    std::unique_ptr<RaceTest::OpenRace> m_open;
    std::unique_ptr<Wenlo::Vek3::UI::CyclicHandlerEx> m_handler;
};

} // namespace BoardsTest
