#pragma once
// The one application object: the service locator that every subsystem reaches
// through applicationPointer and that QML sees as "application". It owns the
// QML helpers, the software timers, the message and control queues, the
// physical-channel names, the operator settings and the language, and it
// writes the log tail. The devices, the raw-event buffers, the worker threads
// and the lists of the open database are built above it by the installed
// ApplicationParts, which it calls in the order of its steps; it holds them
// (ApplicationParts::Held) and hands them out. The open race is reached
// through RaceAccess.
//
// Life: constructed by main (members, settings checks), init (devices, QML
// window, settings, language, release check), startDevices, startWorkers, the
// event loop, aboutToQuit (ordered shutdown), destroyed when main drops
// applicationPointer. init and aboutToQuit run once.
//
// The open race: a race database is open (newDatabase, loadDatabase: the
// ORM works on it, "RacesModel" and "ConfigurationsModel" are published),
// then a race of it is open (loadRace, newRace: "currentRace"). Invariants:
// - a context property is cleared or replaced before the object it names is
//   destroyed;
// - at most one race is open, and it runs on the open database: opening
//   another race closes the open one fully first (its workers stopped), and
//   moving to another database closes the open race with its database;
// - a file is deleted only when it is the race file that was opened and a
//   race file of the database folder; new race files are made in that folder;
// - an import never touches the open race until the file has passed the
//   import check.
//
// Thread rules: everything here runs on the GUI thread, except the tone
// operations (any thread), the accessors of the queues, timers, buffers,
// boxes, key emitter and channel names (any thread: the objects are fixed
// for the whole run and state their own rules), getRunningRace,
// getCurrentIdSync, isCheckSynchro, isTestSynchro, raceRecovery,
// isInStatusLine, isInSynchroMenu, plannedSynchroTicks, dateFormat and gps
// (any thread) and the signals that workers emit (eventReceived,
// statusLineEvent, the radio and synchronisation inputs, showFormMessage,
// showMessageBox).

#include "app/applicationparts.h"
#include "app/controlqueue.h"
#include "app/infobarmessage.h"
#include "app/inputbox.h"
#include "app/inputcombobox.h"
#include "app/logtail.h"
#include "app/messagequeue.h"
#include "app/msgbox.h"
#include "app/pinattempts.h"
#include "app/startnotifier.h"
#include "app/timersoftware.h"
#include "entities/entityptr.h"
#include "entities/vek3enum.h"

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QSharedPointer>
#include <QJSValue>
#include <QString>
#include <QTimer>
#include <QTranslator>
#include <QVariant>

#include <boost/optional.hpp>

#include <array>
#include <atomic>

class ImageProvider;
class QGuiApplication;
class QQmlApplicationEngine;
class QQmlContext;
class QQuickWindow;

namespace Wenlo {
namespace Vek3 {
namespace Entities {
class Race;
class Synchronizatione;
} // namespace Entities
namespace Biz {
class RacesFileSystemListModel;
} // namespace Biz
namespace UI {

class RunningRace;

class Application : public QObject
{
    Q_OBJECT
    // In the order QML and the meta-object readers rely on.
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
    Q_PROPERTY(bool isCheckSynchro READ isCheckSynchro WRITE setIsCheckSynchro NOTIFY isCheckSynchroChanged)
    Q_PROPERTY(bool isTestSynchro READ isTestSynchro WRITE setIsTestSynchro NOTIFY isTestSynchroChanged)
    Q_PROPERTY(uint radioChannel READ radioChannel WRITE setRadioChannel NOTIFY radioChannelChanged)
    Q_PROPERTY(uint radioFrequency READ radioFrequency WRITE setRadioFrequency NOTIFY radioFrequencyChanged)
    Q_PROPERTY(bool isOLMTriggerEnabled READ isOLMTriggerEnabled WRITE setIsOLMTriggerEnabled NOTIFY isOLMTriggerEnabledChanged)
    // The PIN has no readable property: QML asks checkPIN and sets it with setPIN.
    Q_PROPERTY(QVariant idRace READ idRace NOTIFY idRaceChanged)
    Q_PROPERTY(bool waitPleaseVisible READ waitPleaseVisible WRITE setWaitPleaseVisible)
    Q_PROPERTY(QString databaseDirectory READ databaseDirectory WRITE setDatabaseDirectory)
    Q_PROPERTY(QString databaseName READ databaseName WRITE setDatabaseName)
    Q_PROPERTY(QString databaseFileName READ databaseFileName WRITE setDatabaseFileName)
    Q_PROPERTY(QString settingsExportDirectory READ settingsExportDirectory WRITE setSettingsExportDirectory NOTIFY settingsExportDirectoryChanged)
    Q_PROPERTY(QString databaseExportDirectory READ databaseExportDirectory WRITE setDatabaseExportDirectory)
    Q_PROPERTY(bool isRaceExist READ isRaceExist NOTIFY isRaceExistChanged)
    Q_PROPERTY(bool isLogEnabled READ isLogEnabled WRITE setIsLogEnabled NOTIFY isLogEnabledChanged)
    Q_PROPERTY(QString synchroAtTime READ synchroAtTime WRITE setSynchroAtTime NOTIFY synchroAtTimeChanged)
    Q_PROPERTY(QString repetitionSynchroAtTime READ repetitionSynchroAtTime WRITE setRepetitionSynchroAtTime NOTIFY repetitionSynchroAtTimeChanged)
    Q_PROPERTY(bool isHighContrastTimingMenu READ isHighContrastTimingMenu WRITE setIsHighContrastTimingMenu NOTIFY isHighContrastTimingMenuChanged)
    Q_PROPERTY(QString displayboardTypeName READ displayboardTypeName WRITE setDisplayboardTypeName NOTIFY displayboardTypeNameChanged)
    Q_PROPERTY(Wenlo::Vek3::UI::Vek3Enum::VersionType versionType READ versionType WRITE setVersionType NOTIFY versionTypeChanged)
    Q_PROPERTY(QString versionNumber READ versionNumber NOTIFY versionTypeChanged)
    Q_PROPERTY(bool isTapHandlerEnabled READ isTapHandlerEnabled WRITE setIsTapHandlerEnabled NOTIFY isTapHandlerEnabledChanged)
    Q_PROPERTY(bool useHDReadyResolution READ useHDReadyResolution WRITE setUseHDReadyResolution NOTIFY useHDReadyResolutionChanged)
    Q_PROPERTY(bool isCompleted READ isCompleted WRITE setIsCompleted NOTIFY isCompletedChanged)
    Q_PROPERTY(QString currentNetworkInterface READ currentNetworkInterface WRITE setCurrentNetworkInterface NOTIFY currentNetworkInterfaceChanged)
    Q_PROPERTY(bool isRaceClosing READ isRaceClosing WRITE setIsRaceClosing NOTIFY isRaceClosingChanged)
    Q_PROPERTY(bool isClosing READ isClosing WRITE setIsClosing NOTIFY isClosingChanged)
    Q_PROPERTY(bool isClosingBySigterm READ isClosingBySigterm WRITE setIsClosingBySigterm NOTIFY isClosingBySigtermChanged)
    Q_PROPERTY(int secondsReferenceData READ secondsReferenceData WRITE setSecondsReferenceData NOTIFY secondsReferenceDataChanged)
    Q_PROPERTY(bool showCPUTemperature READ showCPUTemperature WRITE setShowCPUTemperature NOTIFY showCPUTemperatureChanged)
    Q_PROPERTY(Wenlo::Vek3::UI::Vek3Enum::SynchronizationOrigin synchronizationOrigin READ synchronizationOrigin NOTIFY synchronizationOriginChanged)

public:
    static constexpr int SOFTWARE_TIMER_COUNT = 33;
    static constexpr int CONTROL_QUEUE_COUNT = 26;
    static constexpr int MESSAGE_QUEUE_COUNT = 6;
    static constexpr int RAW_EVENTS_BUFFER_COUNT = ApplicationParts::RAW_EVENTS_BUFFER_COUNT;

    Application(QGuiApplication *app, QQmlApplicationEngine *engine, const QString &dataDirectory,
                QQmlContext *rootContext, QObject *parent = nullptr);
    ~Application() override;

    void init();
    void startDevices();
    // Starts the cyclic handler and the five service workers, in that order.
    void startWorkers();
    // Opens the start-synchronisation prompt when one was requested and no
    // battery calibration runs; returns when it has closed.
    void showStartSynchro();
    // Asks for the start-synchronisation prompt; nothing asks for it yet.
    void setStartSynchroRequested(bool value) { m_startSynchroRequested = value; }
    void aboutToQuit();

    // Any thread.
    void soundBeepLow();
    void soundBeepMedium();
    void soundBeepHigh();

    void installMessageHandler();
    void loadLanguage();

    // The key emitter of the whole run ("keyEmitter").
    KeyEmitter &keyEmitter() { return *m_held.keyEmitter; }
    InfoBarMessage &infoBarMessage() { return m_infoBarMessage; }
    // The operator questions of the whole run ("messageBox", "inputBox", "inputComboBox").
    MsgBox &messageBox() { return m_messageBox; }
    InputBox &inputBox() { return m_inputBox; }
    InputComboBox &inputComboBox() { return m_inputComboBox; }
    // The on-screen timing keys' source of inputs ("eventGenerator").
    EventGenerator *eventGenerator() const { return m_held.eventGenerator; }
    QQuickWindow *getMainWindow() const { return m_mainWindow; }
    // The source "image://images" ("ImageProvider"); null before init. The
    // QML engine owns it.
    ImageProvider *imageProvider() const { return m_imageProvider; }
    // The QML root context (GUI thread).
    QQmlContext *rootContext() const { return m_rootContext; }
    TimerSoftware &softwareTimer(int index) { return m_softwareTimers.at(index); }
    // Null for a number out of range.
    ControlQueue *controlQueue(int index);
    MessageQueue *messageQueue(int index);
    // Buffer 0 start, 1 stop, 2 lap, 3 to 5 their locked twins; null out of range.
    RawEventsListModel *getRawEventsModel(int index) const;
    // Empty for a channel without a name; never adds to the table.
    QString physicalChannelName(int physicalChannel) const { return m_physicalChannelNames.value(physicalChannel); }
    const QMap<int, int> &physic2LogicMap() const { return m_physic2LogicMap; }
    SystemHw *systemHw() const { return m_held.systemHw; }
    // Null before init.
    GPS *gps() const { return m_held.gps; }
    BTDevices *btDevices() const { return m_held.btDevices; }
    Printer *printer() const { return m_held.printer; }
    Clima *clima() const { return m_held.clima; }
    TavixDevice *tavixDevice() const { return m_held.tavixDevice; }
    Serial *serial() const { return m_held.serial; }
    // The start light's: what a start check announces, and its board labels.
    StartNotifier &startNotifier() { return m_startNotifier; }
    StartLightBoardCounts &startLightBoardCounts() { return m_startLightBoardCounts; }

    // The workers; null while absent.
    CyclicHandlerEx *cyclicHandler() const { return m_held.cyclicHandler; }
    HandleEvents *handleEventsThread() const { return m_held.handleEvents; }
    SerialPathFinder *serialPathFinder() const { return m_held.serialPathFinder; }
    SerialScheduler *serialSchedulerFinder() const { return m_held.serialScheduler; }
    ServiceThread *serviceThread() const { return m_held.serviceThread; }
    HandleProtobufBTThread *handleProtobufBTThread() const { return m_held.handleProtobufBTThread; }

    // The open race (null when none), the race-file list (from init on) and
    // the lists of the open database (null when none).
    QSharedPointer<RunningRace> getRunningRace() const;
    Biz::RacesFileSystemListModel *racesFileSystemListModel() const { return m_racesFileSystemListModel; }
    RacesListModelEx *racesModel() const { return m_held.racesModel.data(); }
    ConfigurationsListModelEx *configurationsModel() const { return m_held.configurationsModel.data(); }

    // --- invokables, in the order QML relies on

    Q_INVOKABLE bool loadSettings();
    Q_INVOKABLE void saveSettings();
    // A random UUID as 36 characters, without braces.
    Q_INVOKABLE QString generateGUID();
    // The five service workers as a group. startThreads creates the absent
    // ones; closeThreads asks all to end, then stops each (a worker that will
    // not stop stays, reported, and is asked again by the next call).
    Q_INVOKABLE void closeThreads();
    Q_INVOKABLE void startThreads();
    Q_INVOKABLE void suspendThreads();
    Q_INVOKABLE void resumeThreads();
    // The wait overlay; both show and hide let it paint (50 ms of events)
    // before the caller goes on. showEsc has no effect.
    Q_INVOKABLE void showWaitPlease(bool showEsc = false, bool showGauge = true);
    Q_INVOKABLE void showInfo1WaitPlease(const QString &message);
    Q_INVOKABLE void showInfo2WaitPlease(const QString &message);
    Q_INVOKABLE void hideWaitPlease();
    Q_INVOKABLE void saveIsInTimingMenu(bool value);
    // Stops the workers of the open race; nothing without one.
    Q_INVOKABLE void closeRaceThreads();
    // Closes the open race and its database; with deleteFile the race file
    // that was opened is deleted too (only a race file of the database
    // folder). Nothing happens when no race is open.
    Q_INVOKABLE void closeRace(bool deleteFile = false);
    // "HalvoDB_<yyyy-MM-dd_hh.mm.ss.zzz>.hdb"
    Q_INVOKABLE QString getNewDatabaseFileName();
    // fileName (a new name when null or empty) in the database folder; a null
    // text when fileName is not a plain race-file name (RaceFileName).
    Q_INVOKABLE QString getNewDatabaseFilePath(const QString &fileName = QString());
    // Creates a new race database in the database folder and opens it.
    Q_INVOKABLE void newDatabase();
    // Opens the race database at path, a race file of the database folder
    // that a read-only look finds to be a race database of a schema version
    // this Dravo knows or upgrades; false when it is not (the open database is
    // kept, the file left as it was, and the operator told why) or when
    // opening fails.
    Q_INVOKABLE bool loadDatabase(const QString &path);
    Q_INVOKABLE void closeDatabase();
    // Closes the race database and deletes the file that was opened (only a
    // race file of the database folder).
    Q_INVOKABLE void deleteDatabase();
    // The last race as a row object of the race-file list, or undefined.
    Q_INVOKABLE QJSValue getLastRace();
    Q_INVOKABLE bool checkLastRaceDB();
    Q_INVOKABLE int getMaxScreenWidth();
    // Copies fileName into the database folder as a new race file and opens
    // its race. A file that fails the import check (not one of our race
    // databases, damaged) is refused with a message to the operator, and the
    // open race stays as it was.
    Q_INVOKABLE bool importDB(const QString &fileName);
    // A signed copy of the open race database at destFileName.
    Q_INVOKABLE bool exportDB(const QString &destFileName);
    // A signed copy of the race database file sourceFileName.
    Q_INVOKABLE bool exportDB(const QString &sourceFileName, const QString &destFileName);
    Q_INVOKABLE QString importIdProgram(const QString &fileName);
    Q_INVOKABLE QString importIdConfiguration(const QString &fileName);
    Q_INVOKABLE QString getRaceName(const QString &idProgram);
    // Bit index (modulo 32) of radioChannel, 0 or 1.
    Q_INVOKABLE int getRadioChannelBit(uint index);
    Q_INVOKABLE QString getVersionNumber(bool addVersionInfo = true) const;
    Q_INVOKABLE QString getAppBuildDate();
    // The date pattern of the operator's date order for QDateTime::toString.
    Q_INVOKABLE QString getDateFormatString() const { return dateFormatString(); }
    // This build has no device underneath: all four are empty.
    Q_INVOKABLE QString getSerialNumber();
    Q_INVOKABLE QString getHostname();
    Q_INVOKABLE QString getOsBuildDate();
    Q_INVOKABLE QString getTuFPGAVersionNumber();
    Q_INVOKABLE void closeHandleEventsThread();
    // Stops the intake worker and starts a new one in its place.
    Q_INVOKABLE void restartHandleEventsThread();
    // Whether timing inputs from before wait in the start, stop or lap
    // buffer, once the operator, with askToDelete, has kept or deleted them;
    // kept ones are announced again to the program workers with
    // resendAllMessage.
    Q_INVOKABLE bool isBufferedEvent(bool resendAllMessage = false, bool askToDelete = true);
    // Whether the operator's quit may go on: while timing inputs wait for a
    // journal that refuses them (a full disk), the operator is asked first
    // (they would be kept only in the second journal). GUI thread; blocks
    // while the question is open.
    Q_INVOKABLE bool mayQuit();
    Q_INVOKABLE bool copyLogFile(const QString &destFileName);
    Q_INVOKABLE void resetLogFile();
    Q_INVOKABLE bool existTranslationFile(const QString &file);
    // A timing input now on those channels, at the back of the start (logical
    // channel 0), stop (65535) or lap buffer; journaled with a race open.
    Q_INVOKABLE void generateEvent(uint logicalChannel, uint physicalChannel = 0);
    // {"Key": channel number as text, "Value": name} of the named channels
    // QML offers, in channel order.
    Q_INVOKABLE QVariantList getPhysicalChannelStrings();
    Q_INVOKABLE QString getSpecialConfigFileName();
    Q_INVOKABLE void resetSynchronization();
    // The PIN is compared here, never handed to QML, never logged. Wrong
    // PINs in a row are counted and slow the next checks down (PinAttempts):
    // a check during the wait answers false without comparing.
    Q_INVOKABLE bool checkPIN(int pin) const;
    Q_INVOKABLE void setPIN(int pin);

    // --- race database operations that C++ calls

    // Builds and publishes the lists of the open database.
    void createRaceModels();
    // Opens a race of the open database as the running race (an open race is
    // closed first); newRace also records the database as the last race.
    // A failure reaches the caller, with the workers resumed.
    void loadRace(Entities::EntityPtr<Entities::Race> race);
    void newRace(Entities::EntityPtr<Entities::Race> race, const QString &parametersFile, bool printHeader);
    // Deletes the consumed rows of the raw-events journal, through the intake
    // worker when there is one; unconsumed inputs stay for their race's next
    // opening.
    void clearRawEvents();

    // --- synchronisation state

    // Sets the current record, hands it to the open race (a failure there
    // reaches the caller), stores it under "LastSynchronization" and emits
    // synchronizationOriginChanged.
    void applySynchronization(int origin, qint64 timestamp, const boost::optional<qint64> &offset,
                              const boost::optional<qint64> &sourceOrigin);
    // Restores the stored record; a missing or unreadable one starts a fresh
    // record at now.
    void loadLastSynchronization(qint64 now);
    // Any thread: the id new timing events take; unset without a record.
    boost::optional<qint64> getCurrentIdSync() const;
    // The record itself (null before the first synchronisation).
    Entities::EntityPtr<Entities::Synchronizatione> currentSynchronization() const;
    // value: a time of day (recompute) or an instant; unset stops the schedule.
    void scheduleSynchroAtTime(const boost::optional<qint64> &value, bool recompute);
    const boost::optional<qint64> &scheduledSynchroAtTime() const { return m_synchroAtTime; }
    // Any thread: the planned synchronisation instant; unset when none.
    boost::optional<qint64> plannedSynchroTicks() const;

    int getPDFResultType();
    void setPDFResultType(int type);

    // --- properties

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
    // The QDateTime pattern of the date order: month first only for
    // DATE_FORMAT_MM_DD_YYYY, as displayDate writes dates.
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
    // Read and cleared by the intake worker (any thread); the worker clears
    // them without a change signal.
    bool isCheckSynchro() const { return m_isCheckSynchro; }
    void setIsCheckSynchro(bool value);
    void clearIsCheckSynchro() { m_isCheckSynchro = false; }
    bool isTestSynchro() const { return m_isTestSynchro; }
    void setIsTestSynchro(bool value);
    void clearIsTestSynchro() { m_isTestSynchro = false; }
    uint radioChannel() const { return m_radioChannel; }
    void setRadioChannel(uint value);
    uint radioFrequency() const { return m_radioFrequency; }
    void setRadioFrequency(uint value);
    bool isOLMTriggerEnabled() const { return m_isOLMTriggerEnabled; }
    void setIsOLMTriggerEnabled(bool value);
    QVariant idRace() const;
    bool waitPleaseVisible() const { return m_waitPleaseVisible; }
    void setWaitPleaseVisible(bool value) { m_waitPleaseVisible = value; }
    QString databaseDirectory() const { return m_databaseDirectory; }
    void setDatabaseDirectory(const QString &value) { m_databaseDirectory = value; }
    QString databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString &value) { m_databaseName = value; }
    QString databaseFileName() const { return m_databaseFileName; }
    void setDatabaseFileName(const QString &value) { m_databaseFileName = value; }
    QString settingsExportDirectory() const { return m_settingsExportDirectory; }
    void setSettingsExportDirectory(const QString &path);
    QString databaseExportDirectory() const { return m_databaseExportDirectory; }
    void setDatabaseExportDirectory(const QString &value) { m_databaseExportDirectory = value; }
    bool isRaceExist() const { return !getRunningRace().isNull(); }
    bool isLogEnabled() const;
    void setIsLogEnabled(bool value);
    QString synchroAtTime() const;
    void setSynchroAtTime(const QString &text);
    QString repetitionSynchroAtTime() const;
    void setRepetitionSynchroAtTime(const QString &text);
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
    bool isCompleted() const { return m_isCompleted; }
    void setIsCompleted(bool value);
    QString currentNetworkInterface() const { return m_currentNetworkInterface; }
    void setCurrentNetworkInterface(const QString &value);
    bool isRaceClosing() const { return m_isRaceClosing; }
    void setIsRaceClosing(bool value);
    bool isClosing() const { return m_isClosing; }
    void setIsClosing(bool value);
    bool isClosingBySigterm() const { return m_isClosingBySigterm; }
    void setIsClosingBySigterm(bool value);
    int secondsReferenceData() const { return m_secondsReferenceData; }
    void setSecondsReferenceData(int value);
    bool showCPUTemperature() const { return m_showCPUTemperature; }
    void setShowCPUTemperature(bool value);
    Vek3Enum::SynchronizationOrigin synchronizationOrigin() const;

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
    void isCheckSynchroChanged();
    void isTestSynchroChanged();
    void radioChannelChanged();
    void radioFrequencyChanged();
    void isOLMTriggerEnabledChanged();
    void pinChanged();
    void isLogEnabledChanged();
    void radioLowBatteryEvent(uint physicalChannel);
    void radioInterruptedEvent(uint physicalChannel);
    void testRadioEvent1(uint radioChannel, uint logicalChannel, uint physicalChannel, qlonglong ticks,
                         uint actualFrameNumber, uint totalFrameCount, uint deviceId);
    void testRadioEvent2(bool isLongDuration, bool isDurationTypeReduced, QVariant bibNumber, QVariant penalty,
                         uint eventLine, int deviceRadioType);
    void testRadioStatusEvent(uint radioChannel, uint physicalChannel, bool lowBattery, bool greenStatus,
                              bool redStatus, bool interrupted, bool corvan, uint percBattery);
    void testRadioQuality(int quality);
    void synchroEvent(uint physicalChannel, qlonglong ticks);
    void statusLineEvent(uint physicalChannel, bool isFalling);
    // An event is in a raw-event buffer now: emitted on the thread that put
    // it there (the GUI thread for an event queued by another thread), or by
    // a re-announcement on the announcing thread.
    void eventReceived();
    void waitPleaseChanged(bool show, bool showEsc, bool showGauge);
    void info1WaitPleaseChanged(QString message);
    void info2WaitPleaseChanged(QString message);
    void showFormMessage(QString message);
    void isCompletedChanged();
    void logStringChanged();
    void raceIsOpen();
    void raceIsClosing();
    void raceIsClosed();
    void newReleaseAvailable(QString currentVersion, QString webVersion);
    void synchroAtTimeChanged();
    void isHighContrastTimingMenuChanged();
    void reloadMenuModel(QString name);
    void isRaceExistChanged();
    void repetitionSynchroAtTimeChanged();
    void idRaceChanged();
    void settingsExportDirectoryChanged();
    void displayboardTypeNameChanged();
    void isClosingChanged();
    void isClosingBySigtermChanged();
    void synchronizationOriginChanged();
    void versionTypeChanged();
    void isTapHandlerEnabledChanged();
    void useHDReadyResolutionChanged();
    void currentNetworkInterfaceChanged();
    void isRaceClosingChanged();
    void synchSent();
    void secondsReferenceDataChanged();
    void showCPUTemperatureChanged();
    // Any thread: a timed message box, opened on the GUI thread.
    void showMessageBox(QString text, int timeout);
    void resetModels();

private slots:
    void onShowMessageBox(const QString &text, int timeout);

private:
    // Stores value under key when it differs from member; true when it did.
    template <class T>
    bool storeIfChanged(T &member, const T &value, const QString &key);
    void storeSetting(const QString &key, const QVariant &value);
    void checkVersionAtStart();
    void checkRaceRecovery();
    void loadPin();
    // The comparison itself, uncounted.
    bool pinMatches(int pin) const;
    void loadMainWindow();
    void checkForNewRelease();
    bool loadTranslator(const QString &language);

    // A fresh record after an orderly end or a clock jump, else the stored one.
    void synchronizeAtStart();
    // The record, created empty when there is none yet.
    Entities::EntityPtr<Entities::Synchronizatione> ensureSynchronization();
    // The 100 ms check of the scheduled synchronisation output.
    void checkSynchroAtTime();
    // The start-up question on the prompt's window; on "Yes" the
    // synchronisation page, until the window closes.
    void askStartSynchro(QQuickWindow &window, MsgBox &messageBox);
    // The raw-event buffers, the default channel map, the channel names and
    // the radio notices.
    void initChannelsAndBuffers();
    void showRadioNotice(const char *text, uint physicalChannel);
    void stopCyclicHandler();
    // Closes the message queues: whatever is still posted is dropped.
    void deleteVars();

    // The race database steps.
    void openRace(Entities::EntityPtr<Entities::Race> race, bool isNew, const QString &parametersFile,
                  bool printHeader);
    // Sets the open race, publishes it as "currentRace" and announces the
    // change (isRaceExistChanged, idRaceChanged when they change).
    void setRunningRace(const QSharedPointer<RunningRace> &race);
    // Ends the open race: its workers, its objects, its raw inputs; the
    // database stays open.
    void closeRunningRace();
    // Withdraws and drops the lists, closes the ORM and, with deleteFile,
    // deletes the race file that was opened.
    void releaseDatabase(bool deleteFile);
    // Closes the open database (with its race, when one is open), deleting
    // the race file that was opened when deleteFile.
    void leaveOpenDatabase(bool deleteFile);
    void openDatabaseFile(const QString &path);
    void addFirmwareRow();
    void deleteOpenedRaceFile(const QString &path);
    void rememberLastRace(const QString &path);
    void rememberExportDirectory(const QString &fileName);
    QString readIdConfiguration(const QString &fileName, const char *function, int line);

    QGuiApplication *m_app;
    QQmlApplicationEngine *m_engine;
    QQmlContext *m_rootContext;

    // The parts of the whole run: those installed when this was constructed.
    ApplicationParts &m_parts;
    ApplicationParts::Held m_held;

    InfoBarMessage m_infoBarMessage;
    MsgBox m_messageBox;
    InputBox m_inputBox;
    InputComboBox m_inputComboBox;

    Biz::RacesFileSystemListModel *m_racesFileSystemListModel = nullptr;
    ImageProvider *m_imageProvider = nullptr;

    // Guards m_runningRace and m_synchroAtTime, which other threads copy.
    mutable QMutex m_mutex;
    std::array<TimerSoftware, SOFTWARE_TIMER_COUNT> m_softwareTimers;
    std::array<ControlQueue, CONTROL_QUEUE_COUNT> m_controlQueues;
    std::array<MessageQueue, MESSAGE_QUEUE_COUNT> m_messageQueues;
    QMap<int, int> m_physic2LogicMap;
    QMap<int, QString> m_physicalChannelNames;

    QSharedPointer<RunningRace> m_runningRace;
    Entities::EntityPtr<Entities::Synchronizatione> m_currentSynchronization;
    // The race file that the ORM works on; empty while none is open. Unlike
    // databaseFileName, QML cannot write it.
    QString m_openedDatabasePath;
    // Set while closeRace runs: it processes events, so QML may call in again.
    bool m_closingRace = false;

    QSettings m_settings;
    QTranslator m_translator;
    QPointer<QObject> m_componentObject;
    QQuickWindow *m_mainWindow = nullptr;
    QTimer m_synchroAtTimeTimer;
    bool m_correctlyClosedAtStart = true;
    bool m_initialised = false;
    bool m_shutDown = false;

    LogTail m_logTail;

    QString m_currentLanguage;
    QString m_languageChanged;
    QString m_databaseDirectory;
    QString m_databaseName;
    QString m_databaseFileName;
    QString m_settingsExportDirectory;
    QString m_databaseExportDirectory;
    QString m_lastRaceDB;
    QString m_displayboardTypeName = QStringLiteral("vCrandLED");
    QString m_currentNetworkInterface = QStringLiteral("wlan0");
    Vek3Enum::VersionType m_versionType = Vek3Enum::STANDARD_VERSION;
    uint m_radioChannel = 0;
    uint m_radioFrequency = 47;
    // Read by tick time on any thread.
    std::atomic<int> m_dateFormat{0};
    int m_timeFormat = 0;
    int m_secondsReferenceData = 5;
    // What the settings hold under "PIN" (a hash); invalid while the default is in force.
    QVariant m_pin;
    mutable PinAttempts m_pinAttempts;
    boost::optional<qint64> m_synchroAtTime;
    boost::optional<qint64> m_repetitionSynchroAtTime;
    bool m_synchroPulseSent = false;
    // Only tests set it (setStartSynchroRequested): the start-up prompt stays closed.
    bool m_startSynchroRequested = false;
    std::atomic<bool> m_isCheckSynchro{false};
    std::atomic<bool> m_isTestSynchro{false};
    bool m_raceCorrectlyClosed = true;
    std::atomic<bool> m_isInStatusLine{false};
    bool m_isInTestRadio = false;
    std::atomic<bool> m_isInSynchroMenu{false};
    bool m_isOLMTriggerEnabled = false;
    std::atomic<bool> m_raceRecovery{false};
    bool m_isTapHandlerEnabled = false;
    bool m_useHDReadyResolution = false;
    bool m_isCompleted = false;
    bool m_waitPleaseVisible = false;
    // Read by workers on their own threads.
    std::atomic<bool> m_isRaceClosing{false};
    // Read by the links' threads while the GUI thread sets them.
    std::atomic<bool> m_isClosing{false};
    std::atomic<bool> m_isClosingBySigterm{false};
    bool m_isInTimingMenu = false;
    bool m_isHighContrastTimingMenu = false;
    bool m_showCPUTemperature = false;
    StartNotifier m_startNotifier;
    StartLightBoardCounts m_startLightBoardCounts;
};

// The one Application of the process; null before main creates it and after
// the shutdown drops it.
extern QSharedPointer<Application> applicationPointer;

// Any thread: the open race, held for the caller; null without an
// Application or without an open race.
QSharedPointer<RunningRace> currentRunningRace();

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
