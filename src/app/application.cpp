#include "app/application.h"

#include "app/applogging.h"
#include "app/appmetatypes.h"
#include "app/imageprovider.h"
#include "app/logmessagehandler.h"
#include "app/qmluri.h"
#include "app/releasecheck.h"
#include "app/utils.h"
#include "app/versionstring.h"
#include "biz/racesfilesystemlistmodel.h"
#include "bluetooth/btdevices.h"
#include "devices/clima.h"
#include "devices/gps.h"
#include "devices/systemhw.h"
#include "devices/tavixdevice.h"
#include "entities/wenloexception.h"
#include "intake/eventgenerator.h"
#include "links/serial.h"
#include "models/configurationslistmodelex.h"
#include "models/raceslistmodelex.h"
#include "printouts/printer.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickWindow>
#include <qqml.h>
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
const QString START_CLOCK_ERROR_COLOR = QStringLiteral("#d12f2f");
constexpr int START_CLOCK_ERROR_MS = 1500;
constexpr int SYNCHRO_AT_TIME_CHECK_MS = 100;

// Context properties that an open race replaces.
const char *const RACE_CONTEXT_NAMES[] = {"displayboard", "net", "sema", "modem", "currentRace"};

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

Application::Application(QGuiApplication *app, QQmlApplicationEngine *engine, const QString &dataDirectory,
                         QQmlContext *rootContext, QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_engine(engine)
    , m_rootContext(rootContext)
    , m_eventGenerator(new EventGenerator(this))
    , m_settings(QCoreApplication::organizationName(), QCoreApplication::applicationName())
{
    setLogTail(&m_logTail);
    connect(&m_logTail, &LogTail::textChanged, this, &Application::logStringChanged);

    Utils::setCurrentThreadName(MAIN_THREAD_NAME);

    try {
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

Application::~Application()
{
    // The lists and the race go before the race-file list and the engine.
    m_runningRace.reset();
    m_racesModel.reset();
    m_configurationsModel.reset();
    clearLogTail(&m_logTail);
}

void Application::checkVersionAtStart()
{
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
    m_initialised = true;

    installMessageHandler();
    qCDebug(lcApp).noquote() << QStringLiteral("Version: ") + BizHW::getVersionString();

    synchronizeAtStart();
    saveSettings();

    m_systemHw = new SystemHw(this);
    m_gps = new GPS(this);
    m_btDevices = new BTDevices(this);
    m_tavixDevice = new TavixDevice(this);

    connect(this, &Application::showMessageBox, this, &Application::onShowMessageBox);
    connect(m_tavixDevice, &TavixDevice::someError, this,
            [](const QString &err) { Utils::showInfoMessage(err, START_CLOCK_ERROR_MS, START_CLOCK_ERROR_COLOR); });
    // Between the steps of the start the signals queued so far are delivered;
    // nothing is waited for, so no step sleeps.
    QCoreApplication::processEvents();

    for (const char *name : RACE_CONTEXT_NAMES)
        m_rootContext->setContextProperty(QString::fromLatin1(name), nullptr);
    m_rootContext->setContextProperty(QStringLiteral("keyEmitter"), &m_keyEmitter);
    m_rootContext->setContextProperty(QStringLiteral("infoBarMessage"), &m_infoBarMessage);
    m_rootContext->setContextProperty(QStringLiteral("eventGenerator"), m_eventGenerator);
    m_rootContext->setContextProperty(QStringLiteral("messageBox"), &m_messageBox);
    m_rootContext->setContextProperty(QStringLiteral("inputBox"), &m_inputBox);
    m_rootContext->setContextProperty(QStringLiteral("inputComboBox"), &m_inputComboBox);
    m_rootContext->setContextProperty(QStringLiteral("systemHw"), m_systemHw);
    m_rootContext->setContextProperty(QStringLiteral("gps"), m_gps);
    m_rootContext->setContextProperty(QStringLiteral("btDevices"), m_btDevices);
    m_rootContext->setContextProperty(QStringLiteral("tavixDevice"), m_tavixDevice);

    static const int eventGeneratorType = qmlRegisterType<EventGenerator>(QML_URI, 1, 0, "EventGenerator");
    Q_UNUSED(eventGeneratorType)

    m_imageProvider = new ImageProvider;
    m_rootContext->setContextProperty(QStringLiteral("ImageProvider"), m_imageProvider);
    m_engine->addImageProvider(QStringLiteral("images"), m_imageProvider);

    registerApplicationMetaTypes();
    QCoreApplication::processEvents();

    m_printer = new Printer(this);
    m_serial = new Serial(this);
    m_clima = new Clima(this);
    m_rootContext->setContextProperty(QStringLiteral("printer"), m_printer);
    m_rootContext->setContextProperty(QStringLiteral("serial"), m_serial);
    m_rootContext->setContextProperty(QStringLiteral("clima"), m_clima);

    RunningRace::publishNoProgram(m_rootContext);

    initChannelsAndBuffers();

    loadSettings();
    loadLanguage();
    QCoreApplication::processEvents();

    m_racesFileSystemListModel = new Biz::RacesFileSystemListModel(this);
    m_rootContext->setContextProperty(QStringLiteral("RacesFileSystemListModel"), m_racesFileSystemListModel);

    m_rootContext->setContextProperty(QStringLiteral("application"), this);
    loadMainWindow();

    m_synchroAtTimeTimer.setInterval(SYNCHRO_AT_TIME_CHECK_MS);
    connect(&m_synchroAtTimeTimer, &QTimer::timeout, this, &Application::checkSynchroAtTime);
    QCoreApplication::processEvents();

    checkForNewRelease();
}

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
    QCoreApplication::processEvents();
    m_gps->loadSettings();
    m_systemHw->loadSettings();
    m_serial->start();
    m_printer->init();
    m_clima->loadSettings();
    QCoreApplication::processEvents();
    if (!m_raceRecovery) {
        m_printer->printReleaseVersion();
        QCoreApplication::processEvents();
    }
}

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
    m_mainWindow = nullptr;
    qCDebug(lcApp) << "********closeRace********";
    closeRace(false);
    // A database open without a race goes too, its lists withdrawn first.
    closeDatabase();
    qCDebug(lcApp) << "********stopThread cyclicHandler********";
    stopCyclicHandler();
    m_settings.setValue(KEY_APPLICATION_CORRECTLY_CLOSED, true);
    qCDebug(lcApp) << "********saveSettings********";
    saveSettings();
    qCDebug(lcApp) << "********Application::deleteVars********";
    deleteVars();
    qCDebug(lcApp) << "********Application::aboutToQuit********";
}

void Application::soundBeepLow()
{
    if (m_systemHw)
        m_systemHw->setSound(750, 300, false, false);
}

void Application::soundBeepMedium()
{
    if (m_systemHw)
        m_systemHw->setSound(1000, 300, false, false);
}

void Application::soundBeepHigh()
{
    if (m_systemHw)
        m_systemHw->setSound(1250, 300, false, false);
}

QString Application::getVersionNumber(bool addVersionInfo) const
{
    QString version = BizHW::getVersionString();
    if (!addVersionInfo || version.isEmpty())
        return version;
    if (m_versionType == Vek3Enum::SORVIK_VERSION)
        version += QStringLiteral(" RUDODU");
    else if (m_versionType == Vek3Enum::VINTAGE_CARS_TRAINING_VERSION)
        version += QLatin1Char(' ') + tr("Vintage Cars Training");
    return version;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
