#pragma once
// A serial hub bound to a race of its own (no Application, no database): the
// program, modem, ranking and board objects the records read, and the bytes
// the hub emits for its clients, one entry per write.

#include "links/serial.h"

#include <QByteArrayList>
#include <QSignalSpy>

#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {
class Application;
class Modem;
class PrgPcOnline;
class PrgSimpleStopwatch;
class PrgSwimming;
class RankingsListModelEx;
class RunningDisplayboard;
class SimpleStopwatchThread;
class SwimmingThread;
} // namespace UI
} // namespace Vek3
} // namespace Wenlo

namespace LinksTest {

// 2024-03-05 13:45:07.1234 in ticks.
qint64 sampleTicks();

class SerialFixture
{
public:
    SerialFixture();
    ~SerialFixture();
    SerialFixture(const SerialFixture &) = delete;
    SerialFixture &operator=(const SerialFixture &) = delete;

    // Sets the program type (RunningRace's numbering), lends the race the
    // fixture's program of that type (none for another) and binds the race
    // again.
    void setProgram(int programType);
    // Every write since the last call, in order, and forgets them.
    QByteArrayList takeWrites();

    Wenlo::Vek3::UI::Serial serial;
    std::unique_ptr<Wenlo::Vek3::UI::RunningRace> race;
    std::unique_ptr<Wenlo::Vek3::UI::PrgSimpleStopwatch> stopwatch;
    std::unique_ptr<Wenlo::Vek3::UI::SimpleStopwatchThread> stopwatchWorker;
    std::unique_ptr<Wenlo::Vek3::UI::PrgSwimming> swimming;
    std::unique_ptr<Wenlo::Vek3::UI::SwimmingThread> swimmingWorker;
    std::unique_ptr<Wenlo::Vek3::UI::PrgPcOnline> pcOnline;
    std::unique_ptr<Wenlo::Vek3::UI::Modem> modem;
    std::unique_ptr<Wenlo::Vek3::UI::RankingsListModelEx> rankings;
    std::unique_ptr<Wenlo::Vek3::UI::RunningDisplayboard> displayboard;

private:
    QSignalSpy m_writes;
};

// The hub's listening port moved off the fixed one, so test runs never meet.
void useAnyFreeTcpPort();

} // namespace LinksTest
