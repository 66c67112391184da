/*
 * Takes the process from its stored settings to a loaded main window, and down again in a fixed
 * order. The constructor builds the inputs and notes how the previous run ended; init builds the
 * devices and outputs, publishes objects to the QML root context and then loads main.qml;
 * aboutToQuit stops the workers, removes the window, closes the race and its database, and marks
 * the run as closed. The installed ApplicationParts do the building, and m_held carries what they
 * built from step to step.
 */
#include "app/application.h"

#include "app/applogging.h"
#include "app/appmetatypes.h"
#include "app/imageprovider.h"
#include "app/logmessagehandler.h"
#include "app/releasecheck.h"
#include "app/utils.h"
#include "app/versionstring.h"
#include "biz/racesfilesystemlistmodel.h"
#include "entities/wenloexception.h"
#include "orm/finalclose.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickWindow>
#include <QUrl>
#include <QVersionNumber>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

QSharedPointer<Application> applicationPointer;

namespace {

const char *const CONSTRUCTOR_NAME = "Wenlo::Vek3::UI::Application::Application";
const QString KEY_APPLICATION_CORRECTLY_CLOSED = QStringLiteral("ApplicationCorrectlyClosed");
const QString KEY_VERSION = QStringLiteral("Version");
// Base address of the update server, for example "http://updates.example.org";
// empty (the default) asks no server at all.
const QString KEY_UPDATE_ADDRESS = QStringLiteral("UpdateAddress");
const QString MAIN_QML = QStringLiteral("qrc:/main.qml");
const QString MAIN_WINDOW_NAME = QStringLiteral("MainForm");
const QString MAIN_THREAD_NAME = QStringLiteral("Main thread");
constexpr int SYNCHRO_AT_TIME_CHECK_MS = 100;

// Context properties that an open race replaces.
const char *const RACE_CONTEXT_NAMES[] = {"displayboard", "net", "sema", "modem", "currentRace"};

// findChild searches only below root, so root itself is tested first. A window without the
// expected object name is not accepted, and a null root, left by a failed load, gives null.
QQuickWindow *findMainWindow(QObject *root)
{
    if (!root)
        return nullptr;
    auto *window = qobject_cast<QQuickWindow *>(root);
    if (window && window->objectName() == MAIN_WINDOW_NAME)
        return window;
    return root->findChild<QQuickWindow *>(MAIN_WINDOW_NAME);
}

} // namespace

// The organisation and application names must be set before construction, because m_settings takes
// its storage place from them.
Application::Application(QGuiApplication *app, QQmlApplicationEngine *engine, const QString &dataDirectory,
                         QQmlContext *rootContext, QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_engine(engine)
    , m_rootContext(rootContext)
    , m_parts(ApplicationParts::installed())
    , m_settings(QCoreApplication::organizationName(), QCoreApplication::applicationName())
{
    m_parts.buildInputs(*this, m_held);
    setLogTail(&m_logTail);
    connect(&m_logTail, &LogTail::textChanged, this, &Application::logStringChanged);

    Utils::setCurrentThreadName(MAIN_THREAD_NAME);

    try {
        // Read before the key is overwritten with false below. A first run has no such key and
        // keeps the default, true, so it counts as following an orderly end.
        if (m_settings.contains(KEY_APPLICATION_CORRECTLY_CLOSED))
            m_correctlyClosedAtStart = m_settings.value(KEY_APPLICATION_CORRECTLY_CLOSED).toBool();
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), CONSTRUCTOR_NAME, __FILE__, __LINE__);
    }
    // A run that does not end through aboutToQuit leaves false behind.
    m_settings.setValue(KEY_APPLICATION_CORRECTLY_CLOSED, false);

    try {
        checkVersionAtStart();
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), CONSTRUCTOR_NAME, __FILE__, __LINE__);
    }
    saveSettings();
    m_databaseDirectory = dataDirectory;
}

// Resetting m_runningRace drops this object's reference only; a race that a caller still holds
// lives on until that caller lets go.
Application::~Application()
{
    // The lists and the race go before the race-file list and the engine.
    m_runningRace.reset();
    m_held.racesModel.reset();
    m_held.configurationsModel.reset();
    // The constructor handed out this member's address, so it is withdrawn before the member dies.
    clearLogTail(&m_logTail);
}

void Application::checkVersionAtStart()
{
    // fromString reads only the leading numbers, so a text such as "1.4.2 RUDODU" compares as
    // 1.4.2. With nothing stored, the null version differs from a real one, and a first run
    // removes the log as a new release does.
    const QVersionNumber current = QVersionNumber::fromString(getVersionNumber(true));
    const QVersionNumber stored = m_settings.contains(KEY_VERSION)
        ? QVersionNumber::fromString(m_settings.value(KEY_VERSION).toString())
        : QVersionNumber();
    m_settings.setValue(KEY_VERSION, current.toString());
    // A new release starts a new log.
    const QVariant logFile = QCoreApplication::instance()->property("LOGFILE");
    if (stored != current && logFile.isValid())
        removeLogFile(logFile.toString());
}

void Application::init()
{
    if (m_initialised)
        return;
    // Set before the processEvents calls below, which could lead back into init.
    m_initialised = true;

    installMessageHandler();
    qCDebug(lcApp).noquote() << QStringLiteral("Version: ") + BizHW::getVersionString();

    synchronizeAtStart();
    saveSettings();

    // The devices, published with the inputs.
    m_parts.buildDevices(*this, m_held, *m_rootContext);

    connect(this, &Application::showMessageBox, this, &Application::onShowMessageBox);
    // Between the steps of the start the signals queued so far are delivered;
    // nothing is waited for, so no step sleeps.
    QCoreApplication::processEvents();

    // Set to null before main.qml loads, so its bindings find the names defined while no race is
    // open.
    for (const char *name : RACE_CONTEXT_NAMES)
        m_rootContext->setContextProperty(QString::fromLatin1(name), nullptr);
    m_rootContext->setContextProperty(QStringLiteral("infoBarMessage"), &m_infoBarMessage);
    m_rootContext->setContextProperty(QStringLiteral("messageBox"), &m_messageBox);
    m_rootContext->setContextProperty(QStringLiteral("inputBox"), &m_inputBox);
    m_rootContext->setContextProperty(QStringLiteral("inputComboBox"), &m_inputComboBox);

    m_imageProvider = new ImageProvider;
    m_rootContext->setContextProperty(QStringLiteral("ImageProvider"), m_imageProvider);
    m_engine->addImageProvider(QStringLiteral("images"), m_imageProvider);

    registerApplicationMetaTypes();
    m_parts.registerMetaTypes();
    QCoreApplication::processEvents();

    // The printer, the serial link and the weather station, published.
    m_parts.buildOutputs(*this, m_held, *m_rootContext);

    initChannelsAndBuffers();

    loadSettings();
    loadLanguage();
    QCoreApplication::processEvents();

    m_racesFileSystemListModel = new Biz::RacesFileSystemListModel(this);
    m_rootContext->setContextProperty(QStringLiteral("RacesFileSystemListModel"), m_racesFileSystemListModel);

    // Published after the settings and the language are loaded, so the first bindings in main.qml
    // can read the loaded values.
    m_rootContext->setContextProperty(QStringLiteral("application"), this);
    loadMainWindow();

    m_synchroAtTimeTimer.setInterval(SYNCHRO_AT_TIME_CHECK_MS);
    connect(&m_synchroAtTimeTimer, &QTimer::timeout, this, &Application::checkSynchroAtTime);
    QCoreApplication::processEvents();

    // Comes after the window, because handlers in the QML exist only once it is loaded and would
    // miss an earlier newReleaseAvailable.
    checkForNewRelease();
}

// A failed load logs its errors and then ends the process through qFatal, since no window is
// found.
void Application::loadMainWindow()
{
    QQmlComponent component(m_engine, QUrl(MAIN_QML));
    QObject *object = component.create();
    if (component.isError())
        qCWarning(lcApp) << component.errors();
    m_mainWindow = findMainWindow(object);
    if (!m_mainWindow)
        qFatal("mainWindow != nullptr");
    m_componentObject = object;
    // Keeps the QML garbage collector away from the object; the engine, as its parent, deletes it
    // if aboutToQuit has not done so before.
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    object->setParent(m_engine);
    m_mainWindow->setTitle(QCoreApplication::applicationName() + QStringLiteral(" - ")
                           + QCoreApplication::applicationVersion());
}

void Application::checkForNewRelease()
{
    try {
        ReleaseCheck check;
        const QString current = getVersionNumber(true);
        if (check.run(m_settings.value(KEY_UPDATE_ADDRESS).toString(), current) == ReleaseCheck::Outcome::NewerRelease)
            emit newReleaseAvailable(current, check.webVersion());
    } catch (const std::exception &) {
        // The release check never fails the start.
    }
}

void Application::startDevices()
{
    m_parts.startDevices(m_held, m_raceRecovery);
}

// The order matters: the service workers are stopped before the race is closed, and the QML tree
// goes before the race objects its bindings may name.
void Application::aboutToQuit()
{
    if (m_shutDown)
        return;
    m_shutDown = true;

    setIsClosing(true);
    qCDebug(lcApp) << "********Init Application::aboutToQuit********";
    closeThreads();
    qCDebug(lcApp) << "********delete componentObject********";
    delete m_componentObject.data();
    // The window is the deleted object or a descendant of it, so the bare pointer would dangle.
    m_mainWindow = nullptr;
    qCDebug(lcApp) << "********closeRace********";
    closeRace(false);
    // A database open without a race goes too, its lists withdrawn first.
    closeDatabase();
    // The files are whole and without their logs before the run counts as closed.
    Orm::waitForFinalCloses();
    qCDebug(lcApp) << "********stopThread cyclicHandler********";
    stopCyclicHandler();
    // Their threads end inside the logged shutdown, never after its last line.
    qCDebug(lcApp) << "********stopDevices********";
    m_parts.stopDevices(m_held);
    // Written only after the steps above have returned; a crash in one of them leaves the
    // constructor's false for the next start to read.
    m_settings.setValue(KEY_APPLICATION_CORRECTLY_CLOSED, true);
    qCDebug(lcApp) << "********saveSettings********";
    saveSettings();
    qCDebug(lcApp) << "********Application::deleteVars********";
    deleteVars();
    qCDebug(lcApp) << "********Application::aboutToQuit********";
}

void Application::soundBeepLow()
{
    m_parts.sound(m_held, 750);
}

void Application::soundBeepMedium()
{
    m_parts.sound(m_held, 1000);
}

void Application::soundBeepHigh()
{
    m_parts.sound(m_held, 1250);
}

QString Application::getVersionNumber(bool addVersionInfo) const
{
    QString version = BizHW::getVersionString();
    // An empty version gets no suffix, so an edition name never stands alone.
    if (!addVersionInfo || version.isEmpty())
        return version;
    // Other version types add nothing. The second suffix goes through tr and so follows the
    // installed translation.
    if (m_versionType == Vek3Enum::SORVIK_VERSION)
        version += QStringLiteral(" RUDODU");
    else if (m_versionType == Vek3Enum::VINTAGE_CARS_TRAINING_VERSION)
        version += QLatin1Char(' ') + tr("Vintage Cars Training");
    return version;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
