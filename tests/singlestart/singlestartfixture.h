#pragma once
// An application with a single-start race open on a fresh race file, its
// program object, the single-start page loaded in the main window (which
// runs the program's first init), and a reopening of the same race.

#include "openrace.h"

#include <QByteArray>

#include <memory>

class QQuickItem;

namespace AppTest {
class TestPage;
}

namespace Wenlo {
namespace Vek3 {
namespace UI {
class PrgSingleStart;
}
} // namespace Vek3
} // namespace Wenlo

namespace SingleStartTest {

class SingleStartRace
{
public:
    // beforeOpening runs on the application before the race is opened.
    explicit SingleStartRace(const QString &idConfiguration,
                             const std::function<void(Wenlo::Vek3::UI::Application &)> &beforeOpening = {});
    explicit SingleStartRace(const RaceTest::RaceSpec &spec);
    ~SingleStartRace();

    Wenlo::Vek3::UI::Application &app() { return m_open.app(); }
    Wenlo::Vek3::UI::RunningRace &race() { return *m_open.race(); }
    AppTest::AppFixture &fixture() { return m_open.fixture(); }
    Wenlo::Vek3::UI::PrgSingleStart &program();
    // Loads the page (its completion runs the first init); null when it failed.
    QQuickItem *loadPage();
    QQuickItem *page() const;
    // Closes the race and opens it again from its file: a recalled race.
    void reopen();

private:
    RaceTest::OpenRace m_open;
    std::unique_ptr<AppTest::TestPage> m_page;
};

} // namespace SingleStartTest
