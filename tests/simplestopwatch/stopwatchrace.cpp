/*
 * Opens a stopwatch race inside the application the test class shares and puts a QML page for it
 * in the main window. StopwatchRace owns the OpenRace, which gives the application, the race and
 * the engine, and the page last loaded on top of it, which is dropped first at the end and before
 * a reopen. The race and its program are looked up anew at each call, so a test must fetch them
 * again after reopen(). Events can also be stored straight into the race's model, without an input
 * on a line.
 */
#include "stopwatchrace.h"

#include "testpage.h"

#include "app/application.h"
#include "models/eventslistmodelex.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "race/runningrace.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace StopwatchTest {

using Wenlo::Vek3::UI::Application;
using Wenlo::Vek3::UI::PrgSimpleStopwatch;
using Wenlo::Vek3::UI::RunningRace;

namespace {

QByteArray pageText(bool withRunAndLaps)
{
    QByteArray text = "import QtQuick 2.15\n"
                      "import \"qrc:/prgs/PrgSimpleStopwatch\"\n"
                      "FocusScope {\n"
                      "    id: page\n"
                      "    objectName: \"testStopwatchPage\"\n"
                      "    width: 600; height: 300\n"
                      "    signal keyPressed(int key, int modifiers)\n"
                      "    signal setQuit()\n"
                      "    signal quitFromSettings()\n"
                      "    signal handleBDispKey(bool altPressed)\n"
                      "    signal handleLampKey(bool altPressed)\n"
                      "    Keys.onPressed: { page.keyPressed(event.key, event.modifiers); event.accepted = true }\n"
                      "    Column {\n"
                      "        StopwatchField { objectName: \"txtBibNumber\" }\n"
                      "        StopwatchField { objectName: \"txtTime\" }\n";
    // The text is cut before the closing braces so that the optional fields land in the same
    // Column as the first two; the last piece closes the Column and then the FocusScope.
    if (withRunAndLaps)
        text += "        StopwatchField { objectName: \"txtRun\" }\n"
                "        StopwatchField { objectName: \"txtMaxLapNumber\" }\n";
    text += "    }\n}\n";
    return text;
}

} // namespace

std::unique_ptr<RaceTest::SharedApplication> sharedApplication()
{
    RaceTest::SharedApplication::Hooks hooks;
    // The cyclic scheduler and the intake, as main starts them.
    hooks.started = [](AppTest::AppFixture &fixture) { fixture.app().startWorkers(); };
    return std::make_unique<RaceTest::SharedApplication>(hooks);
}

StopwatchRace::StopwatchRace(const QString &idConfiguration)
    : m_open(std::make_unique<RaceTest::OpenRace>(idConfiguration))
{
}

StopwatchRace::~StopwatchRace()
{
    // The page sits in the window and uses the engine that m_open gives, so it must be gone before
    // the race closes.
    m_page.reset();
}

Application &StopwatchRace::app()
{
    return m_open->app();
}

RunningRace &StopwatchRace::race()
{
    return *m_open->race();
}

PrgSimpleStopwatch &StopwatchRace::program()
{
    return *race().prgSimpleStopwatch;
}

QQuickItem *StopwatchRace::loadPage(bool withRunAndLaps)
{
    QQuickWindow *window = app().getMainWindow();
    if (!window)
        return nullptr;
    // The new page is built before the assignment destroys the old one, so for a moment both are
    // in the window.
    m_page = std::make_unique<AppTest::TestPage>(m_open->engine(), window->contentItem(), pageText(withRunAndLaps));
    return m_page->root();
}

QQuickItem *StopwatchRace::loadResourcePage(const char *typeName)
{
    QQuickWindow *window = app().getMainWindow();
    if (!window)
        return nullptr;
    const QByteArray text = QByteArrayLiteral("import QtQuick 2.15\nimport \"qrc:/prgs/PrgSimpleStopwatch\"\n")
                            + QByteArray(typeName) + " {}\n";
    m_page = std::make_unique<AppTest::TestPage>(m_open->engine(), window->contentItem(), text);
    return m_page->root();
}

Wenlo::Vek3::Entities::EntityPtr<Wenlo::Vek3::Entities::Event>
StopwatchRace::store(qint64 bib, qint64 run, qint64 channel, qint64 ticks, qint64 flags,
                     const boost::optional<qint64> &aux, const boost::optional<qint64> &ticksAux)
{
    auto event = Wenlo::Vek3::Entities::EntityPtr<Wenlo::Vek3::Entities::Event>::create();
    event->setBibNumber(bib);
    event->setRun(run);
    event->setLogicalChannel(channel);
    event->setPhysicalChannel(3);
    event->setTicks(ticks);
    event->setFlag(flags);
    event->setAux(aux);
    event->setTicksAux(ticksAux);
    event->setidRace(race().race());
    return race().eventsModel->add(event);
}

void StopwatchRace::reopen()
{
    m_page.reset();
    // Copied out first, so that the argument does not depend on the RunningRace that is about to
    // be replaced.
    const auto entity = race().race();
    app().loadRace(entity);
}

} // namespace StopwatchTest
