#pragma once
// An application with one race open on a fresh race file, opened the way the
// QML pages open one. One at a time, like the application fixture.

#include "appfixture.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {
class RunningRace;
}
} // namespace Vek3
} // namespace Wenlo

namespace RaceTest {

class OpenRace
{
public:
    OpenRace();
    ~OpenRace();
    OpenRace(const OpenRace &) = delete;
    OpenRace &operator=(const OpenRace &) = delete;

    Wenlo::Vek3::UI::Application &app();
    // Null after close.
    Wenlo::Vek3::UI::RunningRace *race();
    // Closes the race; the application stays, without an open race.
    void close();

private:
    AppTest::AppFixture m_fixture;
};

} // namespace RaceTest
