#pragma once
// The one application object: the service locator that every subsystem reaches
// through applicationPointer and that QML sees as "application". It owns the
// QML helpers, the devices, the software timers, the message and control
// queues, the six raw-event buffers, the physical-channel names, the worker
// threads, the operator settings and the language, and it writes the log tail.
//
// Life: constructed by main (members, settings checks), init (devices, QML
// window, settings, language, release check), startDevices, startWorkers, the
// event loop, aboutToQuit (ordered shutdown), destroyed when main drops
// applicationPointer. init and aboutToQuit run once.
//
// Thread rules: everything here runs on the GUI thread, except the tone
// operations (any thread), the accessors of the queues, timers, buffers and
// channel names (any thread: the objects are fixed for the whole run and state
// their own rules) and the signals that workers emit (eventReceived, the radio
// notices).

#include "app/controlqueue.h"
#include "app/logtail.h"
#include "app/messagequeue.h"
#include "app/timersoftware.h"
#include "entities/vek3enum.h"
#include "intake/infobarmessage.h"

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QSharedPointer>
#include <QString>
#include <QTranslator>
#include <QVariant>

#include <array>

class QGuiApplication;
class QQmlApplicationEngine;
class QQmlContext;
class QQuickWindow;

namespace Wenlo {
namespace Vek3 {
namespace UI {

class BTDevices;
class Clima;
class CyclicHandlerEx;
class GPS;
class HandleEvents;
class HandleProtobufBTThread;
class Printer;
class RawEventsListModel;
class Serial;
class SerialPathFinder;
class SerialScheduler;
class ServiceThread;
class SystemHw;
class TavixDevice;

class Application : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString currentLanguage READ currentLanguage WRITE setCurrentLanguage NOTIFY currentLanguageChanged)
    Q_PROPERTY(QString languageChanged READ languageChanged WRITE setLanguageChanged NOTIFY currentLanguageChanged)
    Q_PROPERTY(bool raceCorrectlyClosed READ raceCorrectlyClosed WRITE setRaceCorrectlyClosed NOTIFY raceCorrectlyClosedChanged)
    Q_PROPERTY(bool isInTimingMenu READ isInTimingMenu WRITE setIsInTimingMenu NOTIFY isInTimingMenuChanged)
    Q_PROPERTY(bool raceRecovery READ raceRecovery WRITE setRaceRecovery NOTIFY raceRecoveryChanged)
    Q_PROPERTY(QString lastRaceDB READ lastRaceDB WRITE setLastRaceDB NOTIFY lastRaceDBChanged)
    Q_PROPERTY(QString logString READ logString WRITE setLogString NOTIFY logStringChanged)
    Q_PROPERTY(QString dateTimeFormatString READ dateTimeFormatString NOTIFY dateTimeFormatStringChanged)
    Q_PROPERTY(QString dateFormatString READ dateFormatString NOTIFY dateFormatStringChanged)
    Q_PROPERTY(QString timeFormatString READ timeFormatString NOTIFY timeFormatStringChanged)
    Q_PROPERTY(int dateFormat READ dateFormat WRITE setDateFormat NOTIFY dateFormatChanged)
    Q_PROPERTY(int timeFormat READ timeFormat WRITE setTimeFormat NOTIFY timeFormatChanged)
    Q_PROPERTY(bool isInStatusLine READ isInStatusLine WRITE setIsInStatusLine NOTIFY isInStatusLineChanged)
    Q_PROPERTY(bool isInTestRadio READ isInTestRadio WRITE setIsInTestRadio NOTIFY isInTestRadioChanged)
    Q_PROPERTY(bool isInSynchroMenu READ isInSynchroMenu WRITE setIsInSynchroMenu NOTIFY isInSynchroMenuChanged)
    Q_PROPERTY(uint radioChannel READ radioChannel WRITE setRadioChannel NOTIFY radioChannelChanged)
    Q_PROPERTY(uint radioFrequency READ radioFrequency WRITE setRadioFrequency NOTIFY radioFrequencyChanged)
    Q_PROPERTY(bool isOLMTriggerEnabled READ isOLMTriggerEnabled WRITE setIsOLMTriggerEnabled NOTIFY isOLMTriggerEnabledChanged)
    // The PIN has no readable property: QML asks checkPIN and sets it with setPIN.
    Q_PROPERTY(QString databaseDirectory READ databaseDirectory WRITE setDatabaseDirectory)
    Q_PROPERTY(QString settingsExportDirectory READ settingsExportDirectory WRITE setSettingsExportDirectory NOTIFY settingsExportDirectoryChanged)
    Q_PROPERTY(QString databaseExportDirectory READ databaseExportDirectory WRITE setDatabaseExportDirectory)
    Q_PROPERTY(bool isLogEnabled READ isLogEnabled WRITE setIsLogEnabled NOTIFY isLogEnabledChanged)
    Q_PROPERTY(bool isHighContrastTimingMenu READ isHighContrastTimingMenu WRITE setIsHighContrastTimingMenu NOTIFY isHighContrastTimingMenuChanged)
    Q_PROPERTY(QString displayboardTypeName READ displayboardTypeName WRITE setDisplayboardTypeName NOTIFY displayboardTypeNameChanged)
    Q_PROPERTY(Wenlo::Vek3::UI::Vek3Enum::VersionType versionType READ versionType WRITE setVersionType NOTIFY versionTypeChanged)
    Q_PROPERTY(QString versionNumber READ versionNumber NOTIFY versionTypeChanged)
    Q_PROPERTY(bool isTapHandlerEnabled READ isTapHandlerEnabled WRITE setIsTapHandlerEnabled NOTIFY isTapHandlerEnabledChanged)
    Q_PROPERTY(bool useHDReadyResolution READ useHDReadyResolution WRITE setUseHDReadyResolution NOTIFY useHDReadyResolutionChanged)
    Q_PROPERTY(bool isClosing READ isClosing WRITE setIsClosing NOTIFY isClosingChanged)
    Q_PROPERTY(bool isClosingBySigterm READ isClosingBySigterm WRITE setIsClosingBySigterm NOTIFY isClosingBySigtermChanged)
    Q_PROPERTY(int secondsReferenceData READ secondsReferenceData WRITE setSecondsReferenceData NOTIFY secondsReferenceDataChanged)

public:
    static constexpr int SOFTWARE_TIMER_COUNT = 33;
    static constexpr int CONTROL_QUEUE_COUNT = 26;
    static constexpr int MESSAGE_QUEUE_COUNT = 6;
    static constexpr int RAW_EVENTS_BUFFER_COUNT = 6;

    Application(QGuiApplication *app, QQmlApplicationEngine *engine, const QString &dataDirectory,
                QQmlContext *rootContext, QObject *parent = nullptr);
    ~Application() override;

    void init();
    void startDevices();
    // Starts the cyclic handler and the five service workers, in that order.
    void startWorkers();
    // Opens the start-synchronisation prompt when one was requested.
    void showStartSynchro();
    void aboutToQuit();

    // Any thread.
    void soundBeepLow();
    void soundBeepMedium();
    void soundBeepHigh();

    void installMessageHandler();
    void loadLanguage();

    InfoBarMessage &infoBarMessage() { return m_infoBarMessage; }
    QQuickWindow *getMainWindow() const { return m_mainWindow; }
    TimerSoftware &softwareTimer(int index) { return m_softwareTimers.at(index); }
    // Null for a number out of range.
    ControlQueue *controlQueue(int index);
    MessageQueue *messageQueue(int index);
    // Buffer 0 start, 1 stop, 2 lap, 3 to 5 their locked twins; null out of range.
    RawEventsListModel *getRawEventsModel(int index) const;
    // Empty for a channel without a name; never adds to the table.
    QString physicalChannelName(int physicalChannel) const { return m_physicalChannelNames.value(physicalChannel); }
    const QMap<int, int> &physic2LogicMap() const { return m_physic2LogicMap; }
    SystemHw *systemHw() const { return m_systemHw; }

    // The workers; null while absent.
    CyclicHandlerEx *cyclicHandler() const { return m_cyclicHandler; }
    HandleEvents *handleEventsThread() const { return m_handleEventsThread; }
    SerialPathFinder *serialPathFinder() const { return m_serialPathFinder; }
    SerialScheduler *serialSchedulerFinder() const { return m_serialSchedulerFinder; }
    ServiceThread *serviceThread() const { return m_serviceThread; }
    HandleProtobufBTThread *handleProtobufBTThread() const { return m_handleProtobufBTThread; }

    // The five service workers as a group. startThreads creates the absent
    // ones; closeThreads asks all to end, then stops each (a worker that will
    // not stop stays, reported, and is asked again by the next call).
    Q_INVOKABLE void startThreads();
    Q_INVOKABLE void closeThreads();
    Q_INVOKABLE void closeHandleEventsThread();
    // Stops the intake worker and starts a new one in its place.
    Q_INVOKABLE void restartHandleEventsThread();
    Q_INVOKABLE void suspendThreads();
    Q_INVOKABLE void resumeThreads();

    // Settings (GUI thread).
    Q_INVOKABLE bool loadSettings();
    Q_INVOKABLE void saveSettings();
    Q_INVOKABLE void saveIsInTimingMenu(bool value);
    int getPDFResultType();
    void setPDFResultType(int type);

    // The PIN is compared here, never handed to QML, never logged.
    Q_INVOKABLE bool checkPIN(int pin) const;
    Q_INVOKABLE void setPIN(int pin);

    Q_INVOKABLE bool copyLogFile(const QString &destFileName);
    Q_INVOKABLE void resetLogFile();
    Q_INVOKABLE bool existTranslationFile(const QString &file);
    Q_INVOKABLE QString getVersionNumber(bool addVersionInfo = true) const;

    QString currentLanguage() const { return m_currentLanguage; }
    void setCurrentLanguage(const QString &language);
    QString languageChanged() const { return m_languageChanged; }
    void setLanguageChanged(const QString &value);
    bool raceCorrectlyClosed() const { return m_raceCorrectlyClosed; }
    void setRaceCorrectlyClosed(bool value);
    bool isInTimingMenu() const { return m_isInTimingMenu; }
    void setIsInTimingMenu(bool value);
    bool raceRecovery() const { return m_raceRecovery; }
    void setRaceRecovery(bool value);
    QString lastRaceDB() const { return m_lastRaceDB; }
    void setLastRaceDB(const QString &value);
    QString logString() const { return m_logTail.text(); }
    void setLogString(const QString &value) { m_logTail.setText(value); }
    QString dateTimeFormatString() const;
    QString dateFormatString() const;
    QString timeFormatString() const;
    int dateFormat() const { return m_dateFormat; }
    void setDateFormat(int value);
    int timeFormat() const { return m_timeFormat; }
    void setTimeFormat(int value);
    bool isInStatusLine() const { return m_isInStatusLine; }
    void setIsInStatusLine(bool value);
    bool isInTestRadio() const { return m_isInTestRadio; }
    void setIsInTestRadio(bool value);
    bool isInSynchroMenu() const { return m_isInSynchroMenu; }
    void setIsInSynchroMenu(bool value);
    uint radioChannel() const { return m_radioChannel; }
    void setRadioChannel(uint value);
    uint radioFrequency() const { return m_radioFrequency; }
    void setRadioFrequency(uint value);
    bool isOLMTriggerEnabled() const { return m_isOLMTriggerEnabled; }
    void setIsOLMTriggerEnabled(bool value);
    QString databaseDirectory() const { return m_databaseDirectory; }
    void setDatabaseDirectory(const QString &value) { m_databaseDirectory = value; }
    QString settingsExportDirectory() const { return m_settingsExportDirectory; }
    void setSettingsExportDirectory(const QString &path);
    QString databaseExportDirectory() const { return m_databaseExportDirectory; }
    void setDatabaseExportDirectory(const QString &value) { m_databaseExportDirectory = value; }
    bool isLogEnabled() const;
    void setIsLogEnabled(bool value);
    bool isHighContrastTimingMenu() const { return m_isHighContrastTimingMenu; }
    void setIsHighContrastTimingMenu(bool value);
    QString displayboardTypeName() const { return m_displayboardTypeName; }
    void setDisplayboardTypeName(const QString &value);
    Vek3Enum::VersionType versionType() const { return m_versionType; }
    void setVersionType(Vek3Enum::VersionType value);
    QString versionNumber() const { return getVersionNumber(true); }
    bool isTapHandlerEnabled() const { return m_isTapHandlerEnabled; }
    void setIsTapHandlerEnabled(bool value);
    bool useHDReadyResolution() const { return m_useHDReadyResolution; }
    void setUseHDReadyResolution(bool value);
    bool isClosing() const { return m_isClosing; }
    void setIsClosing(bool value);
    bool isClosingBySigterm() const { return m_isClosingBySigterm; }
    void setIsClosingBySigterm(bool value);
    int secondsReferenceData() const { return m_secondsReferenceData; }
    void setSecondsReferenceData(int value);

signals:
    void raceRecoveryChanged();
    void currentLanguageChanged();
    void raceCorrectlyClosedChanged();
    void isInTimingMenuChanged();
    void lastRaceDBChanged();
    void dateTimeFormatStringChanged();
    void dateFormatStringChanged();
    void timeFormatStringChanged();
    void dateFormatChanged();
    void timeFormatChanged();
    void isInStatusLineChanged();
    void isInTestRadioChanged();
    void isInSynchroMenuChanged();
    void radioChannelChanged();
    void radioFrequencyChanged();
    void isOLMTriggerEnabledChanged();
    void pinChanged();
    void isLogEnabledChanged();
    void logStringChanged();
    void newReleaseAvailable(QString currentVersion, QString webVersion);
    void isHighContrastTimingMenuChanged();
    void settingsExportDirectoryChanged();
    void displayboardTypeNameChanged();
    void isClosingChanged();
    void isClosingBySigtermChanged();
    void versionTypeChanged();
    void isTapHandlerEnabledChanged();
    void useHDReadyResolutionChanged();
    void secondsReferenceDataChanged();
    // A raw-event buffer queued an event (emitted on the queuing thread).
    void eventReceived();
    void radioLowBatteryEvent(uint physicalChannel);
    void radioInterruptedEvent(uint physicalChannel);

private:
    // Stores value under key when it differs from member; true when it did.
    template <class T>
    bool storeIfChanged(T &member, const T &value, const QString &key);
    void storeSetting(const QString &key, const QVariant &value);
    void checkVersionAtStart();
    void checkRaceRecovery();
    void loadPin();
    void loadMainWindow();
    void checkForNewRelease();
    bool loadTranslator(const QString &language);

    // Filled in when the synchronisation state lands: a fresh record after an
    // orderly end or a clock jump, else the stored one.
    void synchronizeAtStart();
    // The raw-event buffers, the default channel map, the channel names and
    // the radio notices.
    void initChannelsAndBuffers();
    void showRadioNotice(const char *text, uint physicalChannel);
    void startServiceWorkers(const QString &bluetoothThreadName);
    void stopCyclicHandler();
    // Closes the message queues: whatever is still posted is dropped.
    void deleteVars();

    QGuiApplication *m_app;
    QQmlApplicationEngine *m_engine;
    QQmlContext *m_rootContext;

    InfoBarMessage m_infoBarMessage;

    SystemHw *m_systemHw = nullptr;
    GPS *m_gps = nullptr;
    BTDevices *m_btDevices = nullptr;
    TavixDevice *m_tavixDevice = nullptr;
    Printer *m_printer = nullptr;
    Serial *m_serial = nullptr;
    Clima *m_clima = nullptr;

    QMutex m_mutex;
    std::array<TimerSoftware, SOFTWARE_TIMER_COUNT> m_softwareTimers;
    std::array<ControlQueue, CONTROL_QUEUE_COUNT> m_controlQueues;
    std::array<MessageQueue, MESSAGE_QUEUE_COUNT> m_messageQueues;
    // Children of the Application; fixed once initChannelsAndBuffers has run.
    std::array<RawEventsListModel *, RAW_EVENTS_BUFFER_COUNT> m_rawEventsModels{};
    QMap<int, int> m_physic2LogicMap;
    QMap<int, QString> m_physicalChannelNames;

    // Each worker owns its thread (QObject::thread()); both are deleted by
    // Utils::stopThread once the thread has ended.
    CyclicHandlerEx *m_cyclicHandler = nullptr;
    HandleEvents *m_handleEventsThread = nullptr;
    SerialPathFinder *m_serialPathFinder = nullptr;
    SerialScheduler *m_serialSchedulerFinder = nullptr;
    ServiceThread *m_serviceThread = nullptr;
    HandleProtobufBTThread *m_handleProtobufBTThread = nullptr;
    QSettings m_settings;
    QTranslator m_translator;
    QPointer<QObject> m_componentObject;
    QQuickWindow *m_mainWindow = nullptr;
    bool m_correctlyClosedAtStart = true;
    bool m_initialised = false;
    bool m_shutDown = false;

    LogTail m_logTail;

    QString m_currentLanguage;
    QString m_languageChanged;
    QString m_databaseDirectory;
    QString m_settingsExportDirectory;
    QString m_databaseExportDirectory;
    QString m_lastRaceDB;
    QString m_displayboardTypeName = QStringLiteral("vCrandLED");
    Vek3Enum::VersionType m_versionType = Vek3Enum::STANDARD_VERSION;
    uint m_radioChannel = 0;
    uint m_radioFrequency = 47;
    int m_dateFormat = 0;
    int m_timeFormat = 0;
    int m_secondsReferenceData = 5;
    // What the settings hold under "PIN" (a hash); invalid while the default is in force.
    QVariant m_pin;
    bool m_raceCorrectlyClosed = true;
    bool m_isInStatusLine = false;
    bool m_isInTestRadio = false;
    bool m_isInSynchroMenu = false;
    bool m_isOLMTriggerEnabled = false;
    bool m_raceRecovery = false;
    bool m_isTapHandlerEnabled = false;
    bool m_useHDReadyResolution = false;
    bool m_isClosing = false;
    bool m_isClosingBySigterm = false;
    bool m_isInTimingMenu = false;
    bool m_isHighContrastTimingMenu = false;
};

// The one Application of the process; null before main creates it and after
// the shutdown drops it.
extern QSharedPointer<Application> applicationPointer;

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
