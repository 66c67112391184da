#include "openrace.h"

#include "qmldriver.h"

#include <QDir>
#include <QFile>
#include <QQmlApplicationEngine>

#include "app/application.h"
#include "race/runningrace.h"

namespace RaceTest {

using Wenlo::Vek3::UI::Application;
using Wenlo::Vek3::UI::RunningRace;

OpenRace::OpenRace()
    : OpenRace(RaceSpec())
{
}

OpenRace::OpenRace(const QString &idConfiguration)
    : OpenRace([&] {
        RaceSpec spec;
        spec.idConfiguration = idConfiguration;
        return spec;
    }())
{
}

OpenRace::OpenRace(const RaceSpec &spec)
    : m_fixture(!spec.raceFile.isEmpty())
{
    if (!spec.raceFile.isEmpty()) {
        m_fixture.init();
        AppTest::QmlDriver driver(m_fixture.engine());
        if (spec.beforeOpening)
            spec.beforeOpening(app());
        m_idRace = spec.idRace;
        if (!driver.call("reopen", {spec.raceFile, spec.idRace}).toBool() || !race())
            qFatal("OpenRace: the race file did not open");
        return;
    }
    AppTest::clearDataFolder();
    m_fixture.init();
    AppTest::QmlDriver driver(m_fixture.engine());
    driver.call("newDatabase");
    if (spec.beforeOpening)
        spec.beforeOpening(app());
    const QVariant configuration =
        spec.idConfiguration.isEmpty() ? driver.call("firstConfiguration") : QVariant(spec.idConfiguration);
    m_idRace = app().generateGUID();
    QVariantMap fields{{QStringLiteral("idRace"), m_idRace},
                       {QStringLiteral("RaceName"), spec.name},
                       {QStringLiteral("idConfiguration"), configuration}};
    if (spec.date.isValid())
        fields.insert(QStringLiteral("RaceDate"), spec.date);
    bool opened = false;
    QMetaObject::invokeMethod(m_fixture.contextObject("RacesModel"), "addQmlObject", Q_RETURN_ARG(bool, opened),
                              Q_ARG(QVariantMap, fields), Q_ARG(bool, true));
    if (!opened || !race())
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

QStringList threadNamesOfThisProcess()
{
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly))
            names << QString::fromUtf8(comm.readAll()).trimmed();
    }
    return names;
}

} // namespace RaceTest
