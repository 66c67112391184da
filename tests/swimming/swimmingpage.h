#pragma once
// A swimming race open with its timing page loaded in the main window: the
// page's completion runs the program's first init. The program's menus
// are closed as they open.

#include "menudriver.h"
#include "openrace.h"
#include "testpage.h"

#include <QString>

#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {
class PrgSwimming;
class SwimmingThread;
} // namespace UI
} // namespace Vek3
} // namespace Wenlo

namespace SwimmingTest {

class SwimmingRace
{
public:
    explicit SwimmingRace(const QString &code = QStringLiteral("SW_A2"));
    ~SwimmingRace();

    RaceTest::OpenRace &open() { return m_open; }
    Wenlo::Vek3::UI::RunningRace &race();
    Wenlo::Vek3::UI::PrgSwimming &program();
    // Null when the page did not load.
    QQuickItem *loadPage();
    QQuickItem *page() const { return m_page ? m_page->root() : nullptr; }
    // Closes the page, opens the race again from its file and loads the page
    // anew: a recalled race. Null when the page did not load.
    QQuickItem *reopen();
    // The worker, once the first init made it and its loop runs unpaused.
    Wenlo::Vek3::UI::SwimmingThread *runningWorker();
    // Closes the program's menus as they open.
    MenuDriver &menus() { return *m_menus; }

private:
    RaceTest::OpenRace m_open;
    std::unique_ptr<AppTest::TestPage> m_page;
    std::unique_ptr<MenuDriver> m_menus;
};

} // namespace SwimmingTest
