#pragma once
// A simple-stopwatch race open on a fresh race file in the application the
// test class shares (SharedApplication, with the cyclic scheduler and the
// intake started as main starts them), its program object, and a plain
// stopwatch page of the fields the worker looks for, with or without the
// run and lap-number fields.

#include "openrace.h"

#include "entities/entityptr.h"
#include "entities/event.h"

#include <QByteArray>

#include <boost/optional.hpp>

#include <memory>

class QQuickItem;

namespace AppTest {
class TestPage;
}

namespace Wenlo {
namespace Vek3 {
namespace UI {
class PrgSimpleStopwatch;
}
} // namespace Vek3
} // namespace Wenlo

namespace StopwatchTest {

// The shared application of a test class, its workers started.
std::unique_ptr<RaceTest::SharedApplication> sharedApplication();

class StopwatchRace
{
public:
    explicit StopwatchRace(const QString &idConfiguration);
    ~StopwatchRace();
    StopwatchRace(const StopwatchRace &) = delete;
    StopwatchRace &operator=(const StopwatchRace &) = delete;

    Wenlo::Vek3::UI::Application &app();
    Wenlo::Vek3::UI::RunningRace &race();
    Wenlo::Vek3::UI::PrgSimpleStopwatch &program();
    RaceTest::OpenRace &open() { return *m_open; }

    // A plain page with txtBibNumber and txtTime, and txtRun and
    // txtMaxLapNumber when withRunAndLaps; its signals are those the program
    // connects. Its loading calls no init. Null when it did not load.
    QQuickItem *loadPage(bool withRunAndLaps = true);
    // A page of the program's own (PrgSimpleStopwatch, SettingsSimpleStopwatch
    // ...) by its type; null when it did not load.
    QQuickItem *loadResourcePage(const char *typeName);
    // Closes the race and opens it again from its file: a recalled race.
    void reopen();
    // An event of the race stored through its events model (stop line).
    Wenlo::Vek3::Entities::EntityPtr<Wenlo::Vek3::Entities::Event>
    store(qint64 bib, qint64 run, qint64 channel, qint64 ticks, qint64 flags,
          const boost::optional<qint64> &aux = boost::none, const boost::optional<qint64> &ticksAux = boost::none);

private:
    std::unique_ptr<RaceTest::OpenRace> m_open;
    std::unique_ptr<AppTest::TestPage> m_page;
};

} // namespace StopwatchTest
