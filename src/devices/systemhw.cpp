// SystemHw: construction, start, the display and input settings, drives,
// Wi-Fi passwords and the battery calibration answers.

#include "devices/systemhw.h"

#include "app/application.h"
#include "app/msgbox.h"
#include "app/utils.h"
#include "devices/audiooutput.h"
#include "devices/tonegenerator.h"
#include "devices/touchlistener.h"
#include "devices/wifipasswordstore.h"
#include "entities/wenloexception.h"
#include "race/runningrace.h"
#include "race/timingprogram.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutexLocker>
#include <QSettings>
#include <QStorageInfo>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// These texts are the keys in the settings store: changing one leaves the value saved under the
// old text unread.
const QString KEY_VIRTUAL_KEYBOARD_ENABLED = QStringLiteral("VirtualKeyboardEnabled");
const QString KEY_IS_KEY_BEEP_ON = QStringLiteral("IsKeyBeepOn");
const QString KEY_POWER_SAVE_TIME = QStringLiteral("PowerSaveTime");
const QString KEY_AMBIENT_LIGHT_ENABLED = QStringLiteral("AmbientLightEnabled");
const QString KEY_BRIGHTNESS = QStringLiteral("Brightness");
const QString KEY_IS_WIFI_ENABLED = QStringLiteral("IsWifiEnabled");
const QString KEY_IS_BLUETOOTH_ENABLED = QStringLiteral("IsBluetoothEnabled");
const QString KEY_IS_NTP_SERVER_ENABLED = QStringLiteral("IsNtpServerEnabled");
const QString KEY_IS_GELIX_ENABLED = QStringLiteral("IsGelixEnabled");

constexpr int STATUS_POLL_MS = 1000;
constexpr int CALIBRATION_MESSAGE_MS = 3000;
constexpr int START_OUTPUT = 1;
constexpr int START_OUTPUT_VALUE = 1;
constexpr int FULL_BATTERY = 100;
// The most tones that can sound at once; a further one waits in the pool until a thread is free.
constexpr int TONE_THREADS = 32;
const QString ERROR_COLOR = QStringLiteral("#d12f2f");

// The Pennet receivers' banks of physical channels: 16, 32, ... 160, eight
// channels each.
constexpr int PENNET_BANKS = 10;
constexpr int PENNET_BANK_STEP = 16;
constexpr int PENNET_BANK_CHANNELS = 8;
constexpr uint NOT_ASSIGNED = 65533;

} // namespace

// Built on the first call and shared afterwards. The constructor makes one player per entry in
// this order, so moving an entry moves its player too.
const QVector<SystemHw::StandardTone> &SystemHw::standardTones()
{
    static const QVector<StandardTone> tones{{1250, 300}, {1000, 300}, {750, 300},  {3686, 300},
                                             {3686, 1000}, {2800, 300}, {2800, 1000}, {3000, 300},
                                             {922, 300},  {460, 300},  {1840, 1000}, {460, 1000}};
    return tones;
}

// Reads no settings yet. That is left to start(), so the Wi-Fi password path can still be replaced
// in between.
SystemHw::SystemHw(QObject *parent)
    : QObject(parent)
    , m_toneGenerator(std::make_shared<PlatformToneGenerator>())
    , m_touchListener(new TouchListener(this))
    , m_wifiPasswordPath(WifiPasswordStore::defaultPath())
{
    // Tones overlap: each holds its thread for its whole length.
    m_tonePool.setMaxThreadCount(TONE_THREADS);
    // Every player gets the address of the same mutex, which therefore has to outlive them all.
    for (const StandardTone &tone : standardTones())
        m_audioOutputs.append(new AudioOutput(&m_toneMutex, tone.frequencyHz, tone.durationMs, this));
}

SystemHw::~SystemHw()
{
    stopTones();
}

// The order matters: waiting tones are dropped first so that none begins, then the sounding one is
// stopped, and only then is the pool waited for.
void SystemHw::stopTones()
{
    m_tonePool.clear();
    // A tone under way would hold the pool for the rest of its length.
    if (const std::shared_ptr<ToneGenerator> generator = std::atomic_load(&m_toneGenerator))
        generator->stop();
    m_tonePool.waitForDone();
    // The players stop their threads before the mutex they hold goes.
    qDeleteAll(m_audioOutputs);
    // Emptied because the destructor calls this again and would otherwise delete the players
    // twice.
    m_audioOutputs.clear();
}

// Loads the stored settings over the members' defaults, then announces the fixed power state and
// connects the touch signals. Must not run twice, since each run would add another pair of touch
// connections.
void SystemHw::start()
{
    {
        QSettings store(QCoreApplication::organizationName(), QCoreApplication::applicationName());
        QSettings *const settings = &store;
        // The test for presence keeps the default: a missing value reads as false and would switch
        // off the keyboard, which is on by default. The same holds for the key beep.
        if (settings->contains(KEY_VIRTUAL_KEYBOARD_ENABLED))
            m_virtualKeyboardEnabled = settings->value(KEY_VIRTUAL_KEYBOARD_ENABLED).toBool();
        if (settings->contains(KEY_IS_KEY_BEEP_ON))
            m_isKeyBeepOn = settings->value(KEY_IS_KEY_BEEP_ON).toBool();
        if (settings->contains(KEY_POWER_SAVE_TIME))
            m_powerSaveTime = settings->value(KEY_POWER_SAVE_TIME).toInt();
        if (settings->contains(KEY_AMBIENT_LIGHT_ENABLED)) {
            m_ambientLightEnabled = settings->value(KEY_AMBIENT_LIGHT_ENABLED).toBool();
            emit ambientLightEnabledChanged();
        }
        if (settings->contains(KEY_BRIGHTNESS)) {
            m_brightness = quint16(settings->value(KEY_BRIGHTNESS).toUInt());
            // brightness() answers with the ambient level while ambient light is enabled, so that
            // level starts from the stored one.
            m_ambientBrightness = m_brightness;
            emit brightnessChanged();
        }
        // Migration works on the same file as the read after it, so what it puts there is picked
        // up in this very start.
        WifiPasswordStore::migrate(*settings, m_wifiPasswordPath);
        const WifiPasswordStore::Map passwords = WifiPasswordStore::read(m_wifiPasswordPath);
        if (!passwords.isEmpty())
            m_wifiPasswords = passwords;
        if (settings->value(KEY_IS_WIFI_ENABLED).toBool())
            m_wifiStatusTimer.setInterval(STATUS_POLL_MS);
        if (settings->value(KEY_IS_BLUETOOTH_ENABLED).toBool())
            m_bluetoothStatusTimer.setInterval(STATUS_POLL_MS);
        // Read as the device does; nothing here uses them.
        settings->value(KEY_IS_NTP_SERVER_ENABLED);
        settings->value(KEY_IS_GELIX_ENABLED);
    }
    triggerOutput(0, START_OUTPUT, START_OUTPUT_VALUE);
    // There is no hardware to ask, so the battery is reported full and the external supply valid.
    m_batteryPerc = FULL_BATTERY;
    emit batteryPercChanged(m_batteryPerc);
    m_isExtSupplyValid = true;
    emit isExtSupplyValidChanged(m_isExtSupplyValid);
    // Queued, so the touch signals are emitted from this object's event loop and not from inside
    // the listener's own handling.
    connect(m_touchListener, &TouchListener::touchBegin, this, &SystemHw::touchBegin, Qt::QueuedConnection);
    connect(m_touchListener, &TouchListener::touchEnd, this, &SystemHw::touchEnd, Qt::QueuedConnection);
    // A level of 0, whether stored or left from the default, is raised to 1. Only the member
    // changes; the store keeps its value.
    if (m_brightness == 0)
        m_brightness = 1;
}

void SystemHw::storeSetting(const QString &key, const QVariant &value)
{
    storeSettings({{key, value}});
}

void SystemHw::storeSettings(const QVector<QPair<QString, QVariant>> &values)
{
    // One settings object per write: QSettings objects on different threads
    // may share the file, one object may not be shared. Each object writes
    // the file once, when it goes, and only when a value changed: a race's
    // open stores the line locks again, and rewriting (and syncing) the
    // whole file for values it holds already made every open wait on the disk.
    std::lock_guard<std::mutex> locker(m_settingsMutex);
    QSettings settings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
    for (const auto &value : values) {
        if (settings.value(value.first) != value.second)
            settings.setValue(value.first, value.second);
    }
}

void SystemHw::triggerOutput(qint64 time, int output, int value)
{
    // The signal is the whole effect: listeners see the output request on the calling thread.
    emit outputTriggered(time, output, value);
}

void SystemHw::setNoiseFilter(bool start, bool lap, bool stop, bool aux)
{
    Q_UNUSED(start) Q_UNUSED(lap) Q_UNUSED(stop) Q_UNUSED(aux)
}

// --- keys, display and input

void SystemHw::setIsAltPressed(bool value)
{
    // No comparison here, unlike in the setters below: every report of the key is announced, even
    // when it repeats the state.
    m_isAltPressed = value;
    emit isAltPressedChanged();
}

void SystemHw::setIsMenuPressed(bool value)
{
    m_isMenuPressed = value;
    emit isMenuPressedChanged();
}

void SystemHw::setPowerSaveTime(int value)
{
    // An equal value ends the call, so nothing is written and no signal is sent. This also stops a
    // two-way QML binding from going round in circles. The other stored settings follow the same
    // pattern.
    if (m_powerSaveTime == value)
        return;
    m_powerSaveTime = value;
    storeSetting(KEY_POWER_SAVE_TIME, value);
    emit powerSaveTimeChanged();
}

void SystemHw::setAmbientLightEnabled(bool value)
{
    if (m_ambientLightEnabled == value)
        return;
    m_ambientLightEnabled = value;
    // Takes over the manual level, so brightness() gives the same number before and after the
    // switch: with a manual level of 7, enabling ambient light still shows 7.
    m_ambientBrightness = m_brightness;
    storeSetting(KEY_AMBIENT_LIGHT_ENABLED, value);
    emit ambientLightEnabledChanged();
    // The property now reads from the other member, so its readers are told as well.
    emit brightnessChanged();
}

void SystemHw::setBrightness(quint16 value)
{
    // While ambient light is enabled a manual level is ignored altogether, neither kept for later
    // nor stored.
    if (m_ambientLightEnabled || m_brightness == value)
        return;
    m_brightness = value;
    storeSetting(KEY_BRIGHTNESS, int(value));
    emit brightnessChanged();
}

void SystemHw::setVirtualKeyboardEnabled(bool value)
{
    if (m_virtualKeyboardEnabled == value)
        return;
    m_virtualKeyboardEnabled = value;
    storeSetting(KEY_VIRTUAL_KEYBOARD_ENABLED, value);
    emit virtualKeyboardEnabledChanged();
}

bool SystemHw::touchEnabled() const
{
    // The listener holds this state; there is no second copy here that could drift from it.
    return m_touchListener->isTouchEnabled();
}

void SystemHw::setTouchEnabled(bool value)
{
    if (m_touchListener->isTouchEnabled() == value)
        return;
    m_touchListener->setTouchEnabled(value);
    if (!value)
        Utils::printActiveFocusItem();
    emit touchEnabledChanged();
}

void SystemHw::setIsKeyBeepOn(bool value)
{
    if (m_isKeyBeepOn == value)
        return;
    m_isKeyBeepOn = value;
    storeSetting(KEY_IS_KEY_BEEP_ON, value);
    emit isKeyBeepOnChanged();
}

void SystemHw::setIsInStandby(bool value)
{
    if (m_isInStandby == value)
        return;
    m_isInStandby = value;
    // The listener is told before the signal goes out, so a handler of the signal already finds it
    // in the new state.
    m_touchListener->setStandby(value);
    emit isInStandbyChanged();
}

void SystemHw::touchListenerListenTo(QObject *object)
{
    m_touchListener->listenTo(object);
}

// --- plain values

void SystemHw::setBatteryCalibrationMessage(const QString &value)
{
    // This value and the ones after it live in memory only and start from their defaults at each
    // launch.
    if (m_batteryCalibrationMessage == value)
        return;
    m_batteryCalibrationMessage = value;
    emit batteryCalibrationMessageChanged();
}

void SystemHw::setWifiStatus(const QString &value)
{
    if (m_wifiStatus == value)
        return;
    m_wifiStatus = value;
    emit wifiStatusChanged();
}

void SystemHw::setWifiSignalLevel(int value)
{
    if (m_wifiSignalLevel == value)
        return;
    m_wifiSignalLevel = value;
    emit wifiSignalLevelChanged();
}

void SystemHw::setHasBluetoothProblem(bool value)
{
    if (m_hasBluetoothProblem == value)
        return;
    m_hasBluetoothProblem = value;
    emit hasBluetoothProblemChanged();
}

void SystemHw::setBluetoothBondingName(const QString &value)
{
    if (m_bluetoothBondingName == value)
        return;
    m_bluetoothBondingName = value;
    emit bluetoothBondingNameChanged();
}

void SystemHw::setIsBluetoothBondingConnected(bool value)
{
    if (m_isBluetoothBondingConnected == value)
        return;
    m_isBluetoothBondingConnected = value;
    emit isBluetoothBondingConnectedChanged();
}

// --- battery calibration

void SystemHw::activateBatteryCalibration()
{
    // The local shared pointer keeps the application alive during the call, and is null when there
    // is none, in which case nothing is shown.
    const QSharedPointer<Application> application = applicationPointer;
    if (application)
        application->messageBox().show(tr("Calibration is not allowed in emulator mode"), CALIBRATION_MESSAGE_MS);
}

void SystemHw::disableCalibration()
{
    m_isInCalibration = false;
    // Directly connected slots run inside the emit, so an exception from one of them arrives here.
    // The flag is already false by then and stays so.
    try {
        emit isInCalibrationChanged();
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::SystemHw::disableCalibration", __FILE__,
                                           __LINE__);
        const QSharedPointer<Application> application = applicationPointer;
        if (application)
            application->messageBox().show(tr("Error deactivating battery calibration"), CALIBRATION_MESSAGE_MS);
    }
}

// --- drives

QStringList SystemHw::drives()
{
    // Remembered as the state that checkForDriveChanges compares with; asking for the list thus
    // acknowledges any change.
    m_drives = QDir::drives();
    QStringList paths;
    for (const QFileInfo &drive : qAsConst(m_drives))
        paths.append(drive.absolutePath());
    return paths;
}

QVariantList SystemHw::mountedVolumes()
{
    QVariantList volumes;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        // Leaves out volumes that are not valid or report no file system type.
        if (!volume.isValid() || volume.fileSystemType().isEmpty())
            continue;
        const QString root = volume.rootPath();
        const QString displayName = volume.displayName();
        // Qt gives the root path as the display name of a volume without a name, so the comparison
        // avoids showing it twice. A volume named STICK at /media/stick reads "/media/stick
        // STICK".
        volumes.append(QVariantMap{
            {QStringLiteral("DisplayName"), displayName != root ? root + QLatin1Char(' ') + displayName : root},
            {QStringLiteral("Name"), volume.name()},
            {QStringLiteral("RootPath"), root}});
    }
    // Also resets the comparison base of checkForDriveChanges, as drives() does.
    m_drives = QDir::drives();
    return volumes;
}

// Compares the present drives with the remembered ones by path. It does not update the remembered
// list, so the signal repeats on each call until drives() or mountedVolumes() is asked.
void SystemHw::checkForDriveChanges()
{
    const QFileInfoList current = QDir::drives();
    if (current.size() != m_drives.size()) {
        emit devicesConnectedChanged();
        return;
    }
    int known = 0;
    for (const QFileInfo &drive : current) {
        for (const QFileInfo &remembered : qAsConst(m_drives)) {
            if (drive.absolutePath() == remembered.absolutePath()) {
                ++known;
                break;
            }
        }
    }
    // The counts are equal at this point, so one unknown path means a swap: A and B replaced by A
    // and C gives 1 known of 2.
    if (known != current.size())
        emit devicesConnectedChanged();
}

// --- Pennet receivers

void SystemHw::checkToActivatePennet()
{
    const QSharedPointer<Application> application = applicationPointer;
    const QSharedPointer<RunningRace> race = application ? application->getRunningRace() : nullptr;
    if (!race)
        return;
    const ProgramHold program = race->program();
    // Only a program that declines ends the check; a race without a program goes on.
    if (program && !program->activatesPennets())
        return;
    // Which banks have an assigned channel: the receivers to switch on,
    // which this build has not.
    QVector<bool> banksInUse(PENNET_BANKS, false);
    for (int bank = 0; bank < PENNET_BANKS; ++bank) {
        // Bank 0 begins at 16 and bank 9 at 160; bank 2 covers channels 48 to 55.
        const int base = (bank + 1) * PENNET_BANK_STEP;
        for (int n = 0; n < PENNET_BANK_CHANNELS; ++n) {
            // One assigned channel is enough for the bank, so the rest are not asked.
            if (race->getPhysic2Logic(base + n) != NOT_ASSIGNED) {
                banksInUse[bank] = true;
                break;
            }
        }
    }
}

// --- Wi-Fi passwords

QString SystemHw::getWifiPassword(const QString &wifiName) const
{
    // An unknown network gives an empty string, the same as one stored with an empty password.
    return m_wifiPasswords.value(wifiName);
}

void SystemHw::setWifiPassword(const QString &wifiName, const QString &password)
{
    // Replaces an earlier password of the same network. The map is changed before the file, so
    // after a failed write the password still works until the program ends.
    m_wifiPasswords.insert(wifiName, password);
    // The whole map is written each time, not just the new entry.
    if (!WifiPasswordStore::write(m_wifiPasswordPath, m_wifiPasswords))
        Utils::showInfoMessage(tr("The Wi-Fi password could not be stored"), CALIBRATION_MESSAGE_MS, ERROR_COLOR);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
