#include "openrace.h"

#include "qmldriver.h"

#include <QQmlApplicationEngine>

#include "app/application.h"
#include "race/runningrace.h"

namespace RaceTest {

using Wenlo::Vek3::UI::Application;
using Wenlo::Vek3::UI::RunningRace;

OpenRace::OpenRace()
{
    AppTest::clearDataFolder();
    m_fixture.init();
    AppTest::QmlDriver driver(m_fixture.engine());
    driver.call("newDatabase");
    const QVariant configuration = driver.call("firstConfiguration");
    if (!driver.call("addRace", {app().generateGUID(), QStringLiteral("Timed"), configuration, true}).toBool()
        || !race())
        qFatal("OpenRace: the race did not open");
}

OpenRace::~OpenRace()
{
    m_fixture.shutDown();
    AppTest::clearDataFolder();
}

Application &OpenRace::app()
{
    return m_fixture.app();
}

RunningRace *OpenRace::race()
{
    return app().getRunningRace().data();
}

void OpenRace::close()
{
    app().closeRace();
}

} // namespace RaceTest
