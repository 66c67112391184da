/*
 * Opens a swimming race for the tests, puts its page into the main window's content item and hands
 * out the worker that page leads to. Loading comes first: runningWorker() only polls for a worker
 * and reads the pointer anew on each try, so it gives null if none runs in time.
 */
#include "swimmingpage.h"

#include "waitfor.h"

#include "app/application.h"
#include "programs/swimming/prgswimming.h"
#include "race/runningrace.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>
#include <QtTest>

using namespace Wenlo::Vek3::UI;

namespace SwimmingTest {

namespace {

const QByteArray PAGE = "import QtQuick 2.15\nimport \"qrc:/prgs/PrgSwimming\"\nPrgSwimming {}\n";

} // namespace

SwimmingRace::SwimmingRace(const QString &code)
    : m_open(code)
    , m_menus(std::make_unique<MenuDriver>(m_open.app().getMainWindow()))
{
}

SwimmingRace::~SwimmingRace()
{
    // Members go in reverse order, m_menus first; the explicit reset closes the page while the
    // menu driver and the race still exist.
    m_page.reset();
}

RunningRace &SwimmingRace::race()
{
    return *m_open.race();
}

PrgSwimming &SwimmingRace::program()
{
    return *race().prgSwimming;
}

QQuickItem *SwimmingRace::loadPage()
{
    QQuickWindow *window = m_open.app().getMainWindow();
    if (!window)
        return nullptr;
    m_page = std::make_unique<AppTest::TestPage>(m_open.engine(), window->contentItem(), PAGE);
    return m_page->root();
}

QQuickItem *SwimmingRace::reopen()
{
    // Must precede loadRace(), so that the old page is gone before its race is replaced.
    m_page.reset();
    m_open.app().loadRace(race().race());
    return loadPage();
}

SwimmingThread *SwimmingRace::runningWorker()
{
    PrgSwimming &swimming = program();
    const bool running = DravoTest::waitFor([&] {
        return swimming.worker && swimming.worker->thread()->isRunning() && !swimming.worker->isPaused()
            && !swimming.worker->isWaitingInPause();
    });
    return running ? swimming.worker : nullptr;
}

} // namespace SwimmingTest
