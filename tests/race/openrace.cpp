#include "openrace.h"

#include "qmldriver.h"

#include <QDir>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QTemporaryDir>

#include "app/application.h"
#include "app/racefilename.h"
#include "biz/racesfilesystemlistmodel.h"
#include "database/databasefiles.h"
#include "race/runningrace.h"

namespace RaceTest {

using Wenlo::Vek3::UI::Application;
using Wenlo::Vek3::UI::RunningRace;

namespace {

SharedApplication *sharedApplication = nullptr;

// Outside the data folder, so that no race list shows it; gone at exit.
QString templateRaceFile()
{
    static const QTemporaryDir folder;
    return folder.filePath(QStringLiteral("new.hdb"));
}

// A race-file name of the data folder that no file has: named by the time,
// as the application names one, a millisecond on while that is taken.
QString unusedRaceFilePath(Application &app)
{
    const QDateTime now = QDateTime::currentDateTime();
    for (int step = 0;; ++step) {
        const QString path = app.getNewDatabaseFilePath(Wenlo::Vek3::UI::RaceFileName::create(now.addMSecs(step)));
        if (!Wenlo::Vek3::Dal_QxORM::anyDatabaseFileExists(path))
            return path;
    }
}

// Opens a new race file in the application: a copy of the template, which the
// first call makes through newDatabase. Closed, the new file holds all that
// its log held, so the file alone is the template.
void openNewRaceFile(Application &app, AppTest::QmlDriver &driver)
{
    const QString templateFile = templateRaceFile();
    if (!QFile::exists(templateFile)) {
        const QString made = driver.call("newDatabase").toString();
        app.closeDatabase();
        if (Wenlo::Vek3::Dal_QxORM::anyCompanionExists(made) || !QFile::rename(made, templateFile))
            qFatal("OpenRace: the new race file %s did not close into a template", qPrintable(made));
    }
    const QString path = unusedRaceFilePath(app);
    if (!QFile::copy(templateFile, path) || !app.loadDatabase(path))
        qFatal("OpenRace: no race file at %s", qPrintable(path));
}

} // namespace

SharedApplication::SharedApplication()
{
    if (sharedApplication)
        qFatal("SharedApplication: one at a time");
    AppTest::clearDataFolder();
    m_fixture.init();
    sharedApplication = this;
}

SharedApplication::~SharedApplication()
{
    if (m_races != 0)
        qFatal("SharedApplication: an OpenRace outlives the application it borrows");
    sharedApplication = nullptr;
}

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
    : m_ownFixture(sharedApplication ? nullptr : std::make_unique<AppTest::AppFixture>(!spec.raceFile.isEmpty()))
    , m_fixture(m_ownFixture ? *m_ownFixture : sharedApplication->m_fixture)
{
    if (!spec.raceFile.isEmpty()) {
        if (!m_ownFixture)
            qFatal("OpenRace: a race file reopened after a restart needs an application of its own");
        m_fixture.init();
        AppTest::QmlDriver driver(m_fixture.engine());
        if (spec.beforeOpening)
            spec.beforeOpening(app());
        m_idRace = spec.idRace;
        if (!driver.call("reopen", {spec.raceFile, spec.idRace}).toBool() || !race())
            qFatal("OpenRace: the race file did not open");
        return;
    }
    if (m_ownFixture) {
        AppTest::clearDataFolder();
        m_fixture.init();
    } else {
        ++sharedApplication->m_races;
    }
    AppTest::QmlDriver driver(m_fixture.engine());
    openNewRaceFile(app(), driver);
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
    if (m_ownFixture) {
        m_fixture.shutDown();
        AppTest::clearDataFolder();
        return;
    }
    // The shared application is left as a new one would be found: no race,
    // no race file, an empty race-file list.
    app().closeDatabase();
    AppTest::clearDataFolder();
    app().racesFileSystemListModel()->refresh();
    --sharedApplication->m_races;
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
