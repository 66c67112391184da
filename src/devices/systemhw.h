#pragma once
// The timing device's own hardware and settings as QML and the workers see
// them: display, keys, touch, standby, the lock and hold-off state of the
// four timing lines, tones, drives, Wi-Fi passwords, radio names. The
// device's hardware is absent in this build: every other request answers
// with a fixed value, an empty list or no action.
//
// Settings: the operator settings store, under flat keys, written at once
// when a value changes; the five line locks are written on every write and
// never read back, so every lock is off after a restart. The Wi-Fi passwords
// live in a user-only file of their own (WifiPasswordStore).
//
// Thread rules: made, started and deleted on the GUI thread, which runs every
// QML call. From any thread: the line flags (atomic; their setters emit on
// the calling thread), isAltPressed, setSound (which returns at once; the
// tone plays on a thread of the object's own tone pool) and the other
// non-QML members below. Settings writes are serialised by the settings
// mutex, since the line locks are also written from the timing workers.

#include <QFileInfo>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <QVariant>
#include <QVector>

#include <atomic>
#include <memory>
#include <mutex>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class AudioOutput;
class ToneGenerator;
class TouchListener;

class SystemHw : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isAltPressed READ isAltPressed WRITE setIsAltPressed NOTIFY isAltPressedChanged)
    Q_PROPERTY(bool isMenuPressed READ isMenuPressed WRITE setIsMenuPressed NOTIFY isMenuPressedChanged)
    Q_PROPERTY(bool isInCalibration READ isInCalibration NOTIFY isInCalibrationChanged)
    Q_PROPERTY(int powerSaveTime READ powerSaveTime WRITE setPowerSaveTime NOTIFY powerSaveTimeChanged)
    Q_PROPERTY(bool ambientLightEnabled READ ambientLightEnabled WRITE setAmbientLightEnabled NOTIFY
                   ambientLightEnabledChanged)
    Q_PROPERTY(quint16 brightness READ brightness WRITE setBrightness NOTIFY brightnessChanged)
    Q_PROPERTY(bool virtualKeyboardEnabled READ virtualKeyboardEnabled WRITE setVirtualKeyboardEnabled NOTIFY
                   virtualKeyboardEnabledChanged)
    Q_PROPERTY(bool touchEnabled READ touchEnabled WRITE setTouchEnabled NOTIFY touchEnabledChanged)
    Q_PROPERTY(bool isKeyBeepOn READ isKeyBeepOn WRITE setIsKeyBeepOn NOTIFY isKeyBeepOnChanged)
    Q_PROPERTY(bool isInStandby READ isInStandby WRITE setIsInStandby NOTIFY isInStandbyChanged)
    Q_PROPERTY(int connectedPennet READ connectedPennet NOTIFY connectedPennetChanged)
    Q_PROPERTY(bool allLineStatusLocked READ getAllLineStatusLocked WRITE setAllLineStatusLocked NOTIFY
                   allLineStatusLockedChanged)
    Q_PROPERTY(bool lineStatusStartLocked READ getLineStatusStartLocked WRITE setLineStatusStartLocked NOTIFY
                   lineStatusStartLockedChanged)
    Q_PROPERTY(bool lineStatusLapLocked READ getLineStatusLapLocked WRITE setLineStatusLapLocked NOTIFY
                   lineStatusLapLockedChanged)
    Q_PROPERTY(bool lineStatusStopLocked READ getLineStatusStopLocked WRITE setLineStatusStopLocked NOTIFY
                   lineStatusStopLockedChanged)
    Q_PROPERTY(bool lineStatusAuxLocked READ getLineStatusAuxLocked WRITE setLineStatusAuxLocked NOTIFY
                   lineStatusAuxLockedChanged)
    Q_PROPERTY(bool lineStatusStartHoldoff READ getLineStatusStartHoldoff WRITE setLineStatusStartHoldoff NOTIFY
                   lineStatusStartHoldoffChanged)
    Q_PROPERTY(bool lineStatusLapHoldoff READ getLineStatusLapHoldoff WRITE setLineStatusLapHoldoff NOTIFY
                   lineStatusLapHoldoffChanged)
    Q_PROPERTY(bool lineStatusStopHoldoff READ getLineStatusStopHoldoff WRITE setLineStatusStopHoldoff NOTIFY
                   lineStatusStopHoldoffChanged)
    Q_PROPERTY(bool lineStatusAuxHoldoff READ getLineStatusAuxHoldoff WRITE setLineStatusAuxHoldoff NOTIFY
                   lineStatusAuxHoldoffChanged)
    Q_PROPERTY(bool startLineBreak READ startLineBreak WRITE setStartLineBreak NOTIFY startLineBreakChanged)
    Q_PROPERTY(bool lapLineBreak READ lapLineBreak WRITE setLapLineBreak NOTIFY lapLineBreakChanged)
    Q_PROPERTY(bool stopLineBreak READ stopLineBreak WRITE setStopLineBreak NOTIFY stopLineBreakChanged)
    Q_PROPERTY(bool auxLineBreak READ auxLineBreak WRITE setAuxLineBreak NOTIFY auxLineBreakChanged)
    Q_PROPERTY(QVariantMap pennets READ pennets NOTIFY pennetsChanged)
    Q_PROPERTY(QVariantMap pennetsLines READ pennetsLines NOTIFY pennetsChanged)
    Q_PROPERTY(QString batteryCalibrationMessage READ batteryCalibrationMessage WRITE setBatteryCalibrationMessage
                   NOTIFY batteryCalibrationMessageChanged)
    Q_PROPERTY(bool isWifiEnabled READ isWifiEnabled WRITE setIsWifiEnabled NOTIFY isWifiEnabledChanged)
    Q_PROPERTY(QString wifiStatus READ wifiStatus WRITE setWifiStatus NOTIFY wifiStatusChanged)
    Q_PROPERTY(int wifiSignalLevel READ wifiSignalLevel WRITE setWifiSignalLevel NOTIFY wifiSignalLevelChanged)
    Q_PROPERTY(bool isRechargeEnabled READ isRechargeEnabled WRITE setIsRechargeEnabled NOTIFY
                   isRechargeEnabledChanged)
    Q_PROPERTY(bool isNtpServerEnabled READ isNtpServerEnabled WRITE setIsNtpServerEnabled NOTIFY
                   isNtpServerEnabledChanged)
    Q_PROPERTY(bool isBluetoothEnabled READ isBluetoothEnabled WRITE setIsBluetoothEnabled NOTIFY
                   isBluetoothEnabledChanged)
    Q_PROPERTY(bool hasBluetoothProblem READ hasBluetoothProblem WRITE setHasBluetoothProblem NOTIFY
                   hasBluetoothProblemChanged)
    Q_PROPERTY(QString bluetoothBondingName READ bluetoothBondingName WRITE setBluetoothBondingName NOTIFY
                   bluetoothBondingNameChanged)
    Q_PROPERTY(bool isBluetoothBondingConnected READ isBluetoothBondingConnected WRITE
                   setIsBluetoothBondingConnected NOTIFY isBluetoothBondingConnectedChanged)
    Q_PROPERTY(bool isGelixEnabled READ isGelixEnabled WRITE setIsGelixEnabled NOTIFY isGelixEnabledChanged)

public:
    // The standard tones of the twelve players, in their order.
    struct StandardTone
    {
        int frequencyHz;
        int durationMs;
    };
    static const QVector<StandardTone> &standardTones();

    explicit SystemHw(QObject *parent = nullptr);
    ~SystemHw() override;

    // Once, at the devices' start: the stored settings, the battery, the
    // touch signals.
    void start();
    // At the quit, before its last line, and again when deleted: the tones
    // under way end and the twelve players' threads have ended on return.
    // A later setSound still returns at once, without a tone.
    void stopTones();
    bool isHardwarePresent() const { return m_hardwarePresent; }
    // Drives the device's outputs at a tick time; this build has none.
    void triggerOutput(qint64 time, int output, int value);
    // The device's input noise filters; this build has none.
    void setNoiseFilter(bool start, bool lap, bool stop, bool aux);
    // The start light's inputs; none here.
    int readStartLightInputs() const { return 0; }
    // The label of a radio or Bluetooth device's announced name.
    static QString deviceDisplayName(const QString &name);
    // Where setSound plays; the platform's own by default. GUI thread.
    void setToneGenerator(std::shared_ptr<ToneGenerator> generator);
    // Where the Wi-Fi passwords are kept; set before start (tests).
    void setWifiPasswordPath(const QString &path) { m_wifiPasswordPath = path; }

    bool isAltPressed() const { return m_isAltPressed; }
    void setIsAltPressed(bool value);
    bool isMenuPressed() const { return m_isMenuPressed; }
    void setIsMenuPressed(bool value);
    bool isInCalibration() const { return m_isInCalibration; }
    int powerSaveTime() const { return m_powerSaveTime; }
    void setPowerSaveTime(int value);
    bool ambientLightEnabled() const { return m_ambientLightEnabled; }
    void setAmbientLightEnabled(bool value);
    quint16 brightness() const { return m_ambientLightEnabled ? m_ambientBrightness : m_brightness; }
    void setBrightness(quint16 value);
    bool virtualKeyboardEnabled() const { return m_virtualKeyboardEnabled; }
    void setVirtualKeyboardEnabled(bool value);
    bool touchEnabled() const;
    void setTouchEnabled(bool value);
    bool isKeyBeepOn() const { return m_isKeyBeepOn; }
    void setIsKeyBeepOn(bool value);
    bool isInStandby() const { return m_isInStandby; }
    void setIsInStandby(bool value);
    int connectedPennet() const { return 0; }

    bool getAllLineStatusLocked() const { return m_allLineStatusLocked; }
    void setAllLineStatusLocked(bool value);
    bool getLineStatusStartLocked() const { return m_lineStatusStartLocked; }
    void setLineStatusStartLocked(bool value);
    bool getLineStatusLapLocked() const { return m_lineStatusLapLocked; }
    void setLineStatusLapLocked(bool value);
    bool getLineStatusStopLocked() const { return m_lineStatusStopLocked; }
    void setLineStatusStopLocked(bool value);
    bool getLineStatusAuxLocked() const { return m_lineStatusAuxLocked; }
    void setLineStatusAuxLocked(bool value);
    // The locked flags of several lines (LockedLine bits), their keys written
    // in one store write: opening a race unlocks four lines at the cost of
    // one write. One step: every chosen flag is set before the first is
    // announced, and a lock and an unlock from two threads never interleave,
    // so a page that shows a line locked never unlocks a lock still being
    // set. Each chosen line is announced as its own setter does.
    enum LockedLine { StartLine = 1, LapLine = 2, StopLine = 4, AuxLine = 8 };
    Q_INVOKABLE void setLinesLocked(int lines, bool value);
    bool getLineStatusStartHoldoff() const { return m_lineStatusStartHoldoff; }
    void setLineStatusStartHoldoff(bool value);
    bool getLineStatusLapHoldoff() const { return m_lineStatusLapHoldoff; }
    void setLineStatusLapHoldoff(bool value);
    bool getLineStatusStopHoldoff() const { return m_lineStatusStopHoldoff; }
    void setLineStatusStopHoldoff(bool value);
    bool getLineStatusAuxHoldoff() const { return m_lineStatusAuxHoldoff; }
    void setLineStatusAuxHoldoff(bool value);
    bool startLineBreak() const { return m_startLineBreak; }
    void setStartLineBreak(bool value);
    bool lapLineBreak() const { return m_lapLineBreak; }
    void setLapLineBreak(bool value);
    bool stopLineBreak() const { return m_stopLineBreak; }
    void setStopLineBreak(bool value);
    bool auxLineBreak() const { return m_auxLineBreak; }
    void setAuxLineBreak(bool value);

    QVariantMap pennets() const { return {}; }
    QVariantMap pennetsLines() const { return {}; }
    QString batteryCalibrationMessage() const { return m_batteryCalibrationMessage; }
    void setBatteryCalibrationMessage(const QString &value);
    bool isWifiEnabled() const { return false; }
    void setIsWifiEnabled(bool value) { Q_UNUSED(value) }
    QString wifiStatus() const { return m_wifiStatus; }
    void setWifiStatus(const QString &value);
    int wifiSignalLevel() const { return m_wifiSignalLevel; }
    void setWifiSignalLevel(int value);
    bool isRechargeEnabled() const { return true; }
    void setIsRechargeEnabled(bool value) { Q_UNUSED(value) }
    bool isNtpServerEnabled() const { return false; }
    void setIsNtpServerEnabled(bool value) { Q_UNUSED(value) }
    bool isBluetoothEnabled() const { return false; }
    void setIsBluetoothEnabled(bool value) { Q_UNUSED(value) }
    bool hasBluetoothProblem() const { return m_hasBluetoothProblem; }
    void setHasBluetoothProblem(bool value);
    QString bluetoothBondingName() const { return m_bluetoothBondingName; }
    void setBluetoothBondingName(const QString &value);
    bool isBluetoothBondingConnected() const { return m_isBluetoothBondingConnected; }
    void setIsBluetoothBondingConnected(bool value);
    bool isGelixEnabled() const { return false; }
    void setIsGelixEnabled(bool value) { Q_UNUSED(value) }

    Q_INVOKABLE void activateBatteryCalibration();
    Q_INVOKABLE void getSupplyInfo() {}
    Q_INVOKABLE void setSound(uint freq_hz, uint duration_ms, bool externalSound = true, bool internalSound = true);
    Q_INVOKABLE quint16 getMaxBrightness() const { return MAX_BRIGHTNESS; }
    Q_INVOKABLE void getLineStatus() {}
    Q_INVOKABLE void touchListenerListenTo(QObject *object);
    Q_INVOKABLE QVariantList mountedVolumes();
    Q_INVOKABLE QStringList drives();
    Q_INVOKABLE void checkForDriveChanges();
    Q_INVOKABLE void checkPennet(bool checkLines) { Q_UNUSED(checkLines) }
    Q_INVOKABLE void checkToActivatePennet();
    Q_INVOKABLE void setIsPennetOn(bool on) { Q_UNUSED(on) }
    Q_INVOKABLE void linuxShutDown() {}
    Q_INVOKABLE void setOffBrightness() {}
    Q_INVOKABLE QVariantList getListWifiNetwork() const { return {}; }
    Q_INVOKABLE void initBluetoothStatus(bool executeScan) { Q_UNUSED(executeScan) }
    Q_INVOKABLE QVariantList getListBTDevicesPaired() const { return {}; }
    Q_INVOKABLE QVariantList getListBTDevicesNotPaired() const { return {}; }
    Q_INVOKABLE void disableCalibration();
    Q_INVOKABLE QString getWifiPassword(const QString &wifiName) const;
    Q_INVOKABLE void setWifiPassword(const QString &wifiName, const QString &password);
    Q_INVOKABLE void startWifiScan() {}
    Q_INVOKABLE void resetWifiConfig() {}
    Q_INVOKABLE void setWifiConfig(const QString &ssid, const QString &passphrase)
    {
        Q_UNUSED(ssid) Q_UNUSED(passphrase)
    }
    Q_INVOKABLE QVariantMap getVoltageData() const;
    Q_INVOKABLE void setVoltageData(const QVariantMap &map) { Q_UNUSED(map) }
    Q_INVOKABLE void setDefaultVoltageData() {}
    Q_INVOKABLE bool checkADCVoltageChanged() const { return false; }
    Q_INVOKABLE void setBluetoothPasskey(const QString &passkey) { Q_UNUSED(passkey) }
    Q_INVOKABLE void discoveryBluetooth(bool on) { Q_UNUSED(on) }
    Q_INVOKABLE void setBTDevice(const QString &address, bool connect) { Q_UNUSED(address) Q_UNUSED(connect) }
    Q_INVOKABLE QVariantList getEthernetList() const { return {}; }
    Q_INVOKABLE bool getIsTarlo500(const QString &name) const;
    Q_INVOKABLE bool getIsMirvel500(const QString &name) const;
    Q_INVOKABLE bool getIsMirvelNoRadio(const QString &name) const;
    Q_INVOKABLE bool getIsMirvelLight(const QString &name) const;
    Q_INVOKABLE void startTouchLog() {}
    Q_INVOKABLE void stopTouchLog() {}

signals:
    void addText(const QString &text);
    void brightnessChanged();
    void ambientLightEnabledChanged();
    void powerSaveTimeChanged();
    void isInCalibrationChanged();
    void batteryPercChanged(int value);
    void isExtSupplyValidChanged(bool value);
    void isLowBatteryChanged(bool value);
    void cpuDieTempOkChanged(bool value);
    void isShutDownRequiredChanged(bool value);
    void virtualKeyboardEnabledChanged();
    void touchEnabledChanged();
    void isInStandbyChanged();
    void allLineStatusLockedChanged(bool value);
    void lineStatusStartLockedChanged(bool value);
    void lineStatusLapLockedChanged(bool value);
    void lineStatusStopLockedChanged(bool value);
    void lineStatusAuxLockedChanged(bool value);
    void allLineStatusLockedHandle();
    void lineStatusStartLockedHandle();
    void lineStatusLapLockedHandle();
    void lineStatusStopLockedHandle();
    void lineStatusAuxLockedHandle();
    void lineStatusStartHoldoffChanged(bool value);
    void lineStatusLapHoldoffChanged(bool value);
    void lineStatusStopHoldoffChanged(bool value);
    void lineStatusAuxHoldoffChanged(bool value);
    void isKeyBeepOnChanged();
    void connectedPennetChanged();
    void isAltPressedChanged();
    void isMenuPressedChanged();
    void devicesConnectedChanged();
    void pennetsChanged();
    void ipAddressModeChanged();
    void ipAddressChanged();
    void subnetMaskChanged();
    void batteryCalibrationMessageChanged();
    void isWifiEnabledChanged();
    void wifiScanResultsDone();
    void wifiStatusChanged();
    void wifiSignalLevelChanged();
    void isNtpServerEnabledChanged();
    void bluetoothBondingNameChanged();
    void isBluetoothBondingConnectedChanged();
    void isBluetoothEnabledChanged();
    void hasBluetoothProblemChanged();
    void requestNewBTDevice();
    void requestBTDeviceCompleted();
    void requestBTDeviceCancelled();
    void hasBTDeviceListUpdated();
    void isRechargeEnabledChanged();
    void isGelixEnabledChanged();
    void touchBegin();
    void touchEnd();
    void startTimerBTScanResultsDone();
    void startLineBreakChanged();
    void lapLineBreakChanged();
    void stopLineBreakChanged();
    void auxLineBreakChanged();
    // Every tone asked of setSound, on the asking thread before it plays:
    // for the listeners that count tones.
    void soundRequested(int frequencyHz, int durationMs);
    // Every output asked of triggerOutput, on the asking thread: for the
    // listeners that follow the outputs.
    void outputTriggered(qint64 time, int output, int value);

private:
    static constexpr quint16 MAX_BRIGHTNESS = 10;

    // Any thread; serialised by m_settingsMutex.
    void storeSetting(const QString &key, const QVariant &value);
    void storeSettings(const QVector<QPair<QString, QVariant>> &values);
    void storeLineLock(std::atomic<bool> &flag, bool value, const QString &key,
                       void (SystemHw::*changed)(bool));

    const bool m_hardwarePresent = false;
    // A standard mutex: the thread sanitizer follows it (Qt's own is not
    // instrumented in the system's build of Qt).
    std::mutex m_settingsMutex;
    // Serialises the line locks' writes (setLinesLocked).
    std::mutex m_linesMutex;

    // The twelve players share it; nothing locks it in this build.
    QMutex m_toneMutex;
    QList<AudioOutput *> m_audioOutputs;
    // Tones wait here, never on the global pool that the timing jobs use.
    QThreadPool m_tonePool;
    std::shared_ptr<ToneGenerator> m_toneGenerator;
    TouchListener *m_touchListener;

    std::atomic<bool> m_isAltPressed{false};
    std::atomic<bool> m_isMenuPressed{false};
    bool m_isInCalibration = false;
    int m_powerSaveTime = 0;
    bool m_ambientLightEnabled = false;
    quint16 m_brightness = 0;
    quint16 m_ambientBrightness = 0;
    bool m_virtualKeyboardEnabled = true;
    bool m_isKeyBeepOn = true;
    bool m_isInStandby = false;

    std::atomic<bool> m_allLineStatusLocked{false};
    std::atomic<bool> m_lineStatusStartLocked{false};
    std::atomic<bool> m_lineStatusLapLocked{false};
    std::atomic<bool> m_lineStatusStopLocked{false};
    std::atomic<bool> m_lineStatusAuxLocked{false};
    std::atomic<bool> m_lineStatusStartHoldoff{false};
    std::atomic<bool> m_lineStatusLapHoldoff{false};
    std::atomic<bool> m_lineStatusStopHoldoff{false};
    std::atomic<bool> m_lineStatusAuxHoldoff{false};
    std::atomic<bool> m_startLineBreak{false};
    std::atomic<bool> m_lapLineBreak{false};
    std::atomic<bool> m_stopLineBreak{false};
    std::atomic<bool> m_auxLineBreak{false};

    QString m_batteryCalibrationMessage;
    QString m_wifiStatus;
    int m_wifiSignalLevel = 0;
    bool m_hasBluetoothProblem = false;
    QString m_bluetoothBondingName;
    bool m_isBluetoothBondingConnected = false;

    int m_batteryPerc = 0;
    bool m_isExtSupplyValid = false;
    QFileInfoList m_drives;
    QMap<QString, QString> m_wifiPasswords;
    QString m_wifiPasswordPath;
    QTimer m_bluetoothStatusTimer;
    QTimer m_wifiStatusTimer;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
