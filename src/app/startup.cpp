/*
 * Carries out the start-up in steps around the creation of the application object. Environment
 * variables and the scaling and OpenGL attributes come before it; the pool limit, the names and
 * the published properties come after it. configureApplication has to precede
 * publishSwitchesAndPaths, because the data directory and the log file name derive from the names
 * it sets.
 */
#include "app/startup.h"

#include "app/versionstring.h"
#include "orm/sqlitelibrary.h"

#include <QDir>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QStandardPaths>
#include <QThreadPool>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QString APPLICATION_NAME = QStringLiteral("Dravo");
const QString ORGANIZATION_NAME = QStringLiteral("Tessaro");
const QString ORGANIZATION_DOMAIN = QStringLiteral("tessaro.example");
const QString IMPORT_PATH = QStringLiteral("qrc:/");
const QString LOGGING_RULES = QStringLiteral("qt.qpa.input=true");
const QString RAW_EVENTS_SCRIPT = QStringLiteral(":/RawEventsDB.sql");
const QString RAW_EVENTS_FILE = QStringLiteral("/RawEventsDB.db");
const QString LOG_FILE = QStringLiteral("%1/%2.log");
// Read by no part of the system; the serial partners reach us on loopback.
const QString TCP_SERIAL_EMULATOR = QStringLiteral("127.0.0.1");
const QString COM_SERIAL_EMULATOR = QStringLiteral("COM1");
constexpr int MAX_POOL_THREADS = 32;
constexpr int MQ_TIMEOUT = 4000;

// QString::replace edits in place, hence the copy. The results end up in directory and file names:
// "A B" would become "A_B".
QString withoutBlanks(const QString &name)
{
    QString result = name;
    return result.replace(QLatin1Char(' '), QLatin1Char('_'));
}

} // namespace

// Qt looks at QT_NO_GLIB when it creates a thread's event dispatcher, so a later call would not
// change the GUI thread's loop. A non-empty value from the environment is kept.
void prepareProcessWideSettings()
{
    Orm::tuneSqliteLibrary();
    // The application shows no GTK dialog, the one thing that needs GLib's loop.
    if (qEnvironmentVariableIsEmpty("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
}

void prepareProcessEnvironment(bool verbose)
{
    prepareProcessWideSettings();
    if (verbose)
        qputenv("QT_LOGGING_DEBUG", LOGGING_RULES.toLatin1());
    // Qt reads these two attributes while it constructs the application object; set afterwards
    // they have no effect.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL, true);
}

void capGlobalThreadPool()
{
    QThreadPool::globalInstance()->setMaxThreadCount(MAX_POOL_THREADS);
}

void configureApplication(QQmlApplicationEngine &engine)
{
    QCoreApplication::setApplicationVersion(BizHW::getVersionString());
    QCoreApplication::setApplicationName(withoutBlanks(APPLICATION_NAME));
    QCoreApplication::setOrganizationName(withoutBlanks(ORGANIZATION_NAME));
    QCoreApplication::setOrganizationDomain(ORGANIZATION_DOMAIN);
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);
    engine.addImportPath(IMPORT_PATH);
}

QString publishSwitchesAndPaths(QGuiApplication &app, QQmlContext &rootContext)
{
    // Defines the name as a null object, so QML evaluated before a real value is set reads null
    // instead of failing on an unknown name.
    rootContext.setContextProperty(QStringLiteral("application"), nullptr);
    rootContext.setContextProperty(QStringLiteral("isDebug"), false);
    rootContext.setContextProperty(QStringLiteral("appEmulator"), true);
    app.setProperty("tcpSerialEmulator", TCP_SERIAL_EMULATOR);
    rootContext.setContextProperty(QStringLiteral("comRivIzi"), false);
    app.setProperty("comSerialEmulator", COM_SERIAL_EMULATOR);

    const QString dataDirectory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    app.setProperty("DB_DIR", dataDirectory);
    // Creates missing parent directories too and succeeds when the path already exists, so each
    // start can run it.
    QDir().mkpath(dataDirectory);
    app.setProperty("DATABASE_TRACE", false);
    // Both markers are filled in one pass, so a percent sign in the directory is not taken for a
    // marker. With the name "Dravo" the file is Dravo.log in the data directory.
    app.setProperty("LOGFILE", LOG_FILE.arg(dataDirectory, QCoreApplication::applicationName()));
    app.setProperty("LOGFILE_ENABLED", true);
    app.setProperty("DATABASE_DIRECTORY", dataDirectory);
    app.setProperty("DATABASE_SCRIPT_RAW_EVENTS", RAW_EVENTS_SCRIPT);
    app.setProperty("DATABASE_NAME_RAW_EVENTS", dataDirectory + RAW_EVENTS_FILE);

    app.setProperty("MQ_TIMEOUT", MQ_TIMEOUT);
    rootContext.setContextProperty(QStringLiteral("rootPath"), QDir::rootPath());
    return dataDirectory;
}

void enableApplicationLogging()
{
    QLoggingCategory::setFilterRules(LOGGING_RULES);
    // Has to follow the filter rules: installing rules recomputes the switches of the registered
    // categories and would overwrite this one.
    QLoggingCategory::defaultCategory()->setEnabled(QtDebugMsg, true);
}

void restoreDefaultLogging()
{
    // A null handler puts Qt's built-in message output back in place.
    qInstallMessageHandler(nullptr);
    QLoggingCategory::setFilterRules(QString());
    QLoggingCategory::defaultCategory()->setEnabled(QtDebugMsg, false);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
