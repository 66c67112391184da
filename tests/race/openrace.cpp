/*
 * Gives a test a running application with one race open and clears the data folder afterwards. An
 * OpenRace borrows the registered SharedApplication or, without one or for an existing race file,
 * owns a fixture. New races start from copies of one template file, made on first use. RaceForRows
 * keeps one OpenRace for the rows of a test function and compares its state as text before handing
 * it out again. Set-up that fails ends the process through qFatal().
 */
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
#include "entities/ranking.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "race/runningrace.h"

#include <QTest>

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
    // The time is read once, so the steps count on from one moment: with the names of steps 0 and
    // 1 taken, the file gets the name of now plus 2 ms.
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
        // A companion file still there after closing would mean that the main file may lack data,
        // so it must not become the template. The rename also takes the file out of the data
        // folder, so the first race loads a copy like the later ones.
        if (Wenlo::Vek3::Dal_QxORM::anyCompanionExists(made) || !QFile::rename(made, templateFile))
            qFatal("OpenRace: the new race file %s did not close into a template", qPrintable(made));
    }
    const QString path = unusedRaceFilePath(app);
    if (!QFile::copy(templateFile, path) || !app.loadDatabase(path))
        qFatal("OpenRace: no race file at %s", qPrintable(path));
}

// The shared application that the race of spec borrows; null when it needs
// an application of its own.
SharedApplication *lenderFor(const RaceSpec &spec)
{
    // Null has two meanings for the caller, both leading to a fixture of its own: no shared
    // application is registered, or the spec names a race file. The latter is refused while the
    // shared application runs.
    if (!sharedApplication || spec.raceFile.isEmpty())
        return sharedApplication;
    if (sharedApplication->running())
        qFatal("OpenRace: a race file reopened after a restart needs an application of its own");
    return nullptr;
}

} // namespace

SharedApplication::SharedApplication(Hooks hooks)
    : m_hooks(std::move(hooks))
{
    if (sharedApplication)
        qFatal("SharedApplication: one at a time");
    sharedApplication = this;
}

SharedApplication::~SharedApplication()
{
    // Must come while no OpenRace borrows the application, as end() is fatal otherwise.
    end();
    sharedApplication = nullptr;
}

SharedApplication *SharedApplication::current()
{
    return sharedApplication;
}

AppTest::AppFixture &SharedApplication::fixture()
{
    // The application starts at the first request, not in the constructor, and starts anew at the
    // next request after end(). The folder is cleared before init(), so the application does not
    // start on files left there.
    if (!m_fixture) {
        m_fixture = std::make_unique<AppTest::AppFixture>();
        AppTest::clearDataFolder();
        m_fixture->init();
        if (m_hooks.started)
            m_hooks.started(*m_fixture);
    }
    return *m_fixture;
}

void SharedApplication::end()
{
    if (m_races != 0)
        qFatal("SharedApplication: an OpenRace outlives the application it borrows");
    if (!m_fixture)
        return;
    // The application shuts down before its folder is cleared, so the files are no longer in use
    // when they go.
    m_fixture->shutDown();
    AppTest::clearDataFolder();
    m_fixture.reset();
}

void SharedApplication::raceClosed()
{
    // A hook that returns false ends the application, and the next race starts a fresh one.
    // Without a hook it keeps running.
    if (m_hooks.raceClosed && !m_hooks.raceClosed(*m_fixture))
        end();
}

OpenRace::OpenRace()
    : OpenRace(RaceSpec())
{
}

OpenRace::OpenRace(const QString &idConfiguration)
    : OpenRace([&] {
        // A delegating constructor can only pass on an expression, so the spec is filled in a
        // lambda called on the spot.
        RaceSpec spec;
        spec.idConfiguration = idConfiguration;
        return spec;
    }())
{
}

// Each initialiser uses the one before: the lender decides whether a fixture is made, and
// m_fixture is then the own or the lent one. Members are initialised in the order of their
// declaration, so that order must match.
OpenRace::OpenRace(const RaceSpec &spec)
    : m_shared(lenderFor(spec))
    , m_ownFixture(m_shared ? nullptr : std::make_unique<AppTest::AppFixture>(!spec.raceFile.isEmpty()))
    , m_fixture(m_ownFixture ? *m_ownFixture : m_shared->fixture())
{
    // An existing race file always comes with an own fixture, so no borrowed race is counted here.
    // Unlike for a new race, the data folder is not cleared.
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
    if (m_ownFixture) {
        AppTest::clearDataFolder();
        m_fixture.init();
    } else {
        // Taken back in the destructor; while it is above zero, end() refuses to shut the
        // application down.
        ++m_shared->m_races;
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
    // Called by name, so a failed lookup shows only at run time: opened then stays false and the
    // check below catches it as it does a refusal.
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
    // After closing, so that no open database loses its files, and before the refresh, so that the
    // list is read from the emptied folder.
    AppTest::clearDataFolder();
    app().racesFileSystemListModel()->refresh();
    // Before raceClosed(), whose hook may end the application: end() is fatal while the count is
    // not zero.
    --m_shared->m_races;
    m_shared->raceClosed();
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

void OpenRace::reopen()
{
    // Needs a race open, since the race to load is taken from the running one.
    app().loadRace(race()->race());
}

OpenRace *RaceForRows::race(const RaceSpec &spec, const Setup &setup)
{
    // The short form makes no object of its own, so the wrapper returns null and the state is that
    // of the events alone.
    return race(
        spec,
        [setup](OpenRace &open) {
            if (setup)
                setup(open);
            return std::unique_ptr<QObject>();
        },
        [](OpenRace &open, QObject *) { return eventsState(*open.race()); });
}

OpenRace *RaceForRows::race(const RaceSpec &spec, const SetupWith &setup, const State &state)
{
    const QByteArray function(QTest::currentTestFunction());
    // The function's name is the only key: for later rows spec, setup and state are ignored, so
    // rows that need different races belong in different functions.
    if (m_open && m_function == function) {
        const QString now = m_stateOf(*m_open, m_made.get());
        if (now != m_state) {
            qWarning("RaceForRows: a row before changed the race of %s:\n%s\ninstead of\n%s", function.constData(),
                     qPrintable(now), qPrintable(m_state));
            // The changed race stays open, so later rows of this function get null as well unless
            // its state is back to the first one.
            return nullptr;
        }
        return m_open.get();
    }
    // The old race must be gone before the new one opens, as both may borrow the same application.
    close();
    m_open = std::make_unique<OpenRace>(spec);
    m_function = function;
    if (setup)
        m_made = setup(*m_open);
    m_stateOf = state;
    // Taken after the setup, so what the setup did belongs to the state that later rows must find.
    m_state = m_stateOf(*m_open, m_made.get());
    return m_open.get();
}

void RaceForRows::closeOutside()
{
    if (m_open && m_function != QTest::currentTestFunction())
        close();
}

void RaceForRows::close()
{
    // The object made by the setup may refer to the race, so it goes first.
    m_made.reset();
    m_open.reset();
    m_function.clear();
    m_stateOf = State();
    m_state.clear();
}

QString eventsState(Wenlo::Vek3::UI::EventsListModelEx &events)
{
    QStringList rows;
    for (int row = 0; row < events.rowCount(); ++row) {
        const auto event = events.get(row);
        if (!event) {
            rows << QStringLiteral("%1 none").arg(row);
            continue;
        }
        // The id and the modification date are included so that a replaced event, or a write that
        // put the old values back, can still show as a difference.
        rows << QStringLiteral("%1 %2 bib %3 run %4 channel %5 ticks %6 flag %7 aux %8 modified %9")
                    .arg(row)
                    .arg(event->getidEvent().toString())
                    .arg(event->getBibNumber())
                    .arg(event->getRun())
                    .arg(event->getLogicalChannel())
                    .arg(event->getTicks() ? QString::number(*event->getTicks()) : QStringLiteral("none"))
                    .arg(event->getFlag())
                    .arg(event->getAux() ? QString::number(*event->getAux()) : QStringLiteral("none"))
                    .arg(event->getLastModifiedDate());
    }
    rows << QStringLiteral("history rows %1").arg(events.countHistoricalEvents());
    return rows.join(QLatin1Char('\n'));
}

QString eventsState(RunningRace &race)
{
    return eventsState(*race.eventsModel);
}

QStringList rankingRows(Wenlo::Vek3::UI::RankingsListModelEx &ranking)
{
    QStringList rows;
    Wenlo::Vek3::UI::RankingsListModelEx::RankingPtr row;
    // Ends at the first position without a row. An entry reads bib/run:net time, so bib 5 in run 1
    // begins with "5/1:".
    for (int position = 0; ranking.getRankData(position, row); ++position)
        rows << QStringLiteral("%1/%2:%3").arg(row->getBibNumber()).arg(row->getRun()).arg(row->getNetTime());
    return rows;
}

QStringList threadNamesOfThisProcess()
{
    QStringList names;
    // On Linux each thread has a folder here, and its comm file holds the name with a line feed,
    // hence the trimming. A thread that ends between listing and opening is skipped; without /proc
    // the list is empty.
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly))
            names << QString::fromUtf8(comm.readAll()).trimmed();
    }
    return names;
}

} // namespace RaceTest
