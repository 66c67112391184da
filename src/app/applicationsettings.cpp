// The operator settings of the Application: loading, saving and the
// persisting property writes. A persisting write returns when the value is
// unchanged, else sets the member, stores the key and emits.

#include "app/application.h"

#include "app/applogging.h"
#include "app/pincode.h"
#include "entities/wenloexception.h"

#include <QFile>
#include <QFileInfo>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QString KEY_VERSION_TYPE = QStringLiteral("VersionType");
const QString KEY_CURRENT_LANGUAGE = QStringLiteral("CurrentLanguage");
const QString KEY_RACE_CORRECTLY_CLOSED = QStringLiteral("RaceCorrectlyClosed");
const QString KEY_IS_IN_TIMING_MENU = QStringLiteral("IsInTimingMenu");
const QString KEY_RACE_ONCE_RECOVERED = QStringLiteral("RaceOnceRecovered");
const QString KEY_LAST_RACE_DB = QStringLiteral("LastRaceDB");
const QString KEY_DATE_FORMAT = QStringLiteral("DateFormat");
const QString KEY_TIME_FORMAT = QStringLiteral("TimeFormat");
const QString KEY_SETTINGS_EXPORT_DIRECTORY = QStringLiteral("SettingsExportDirectory");
const QString KEY_DISPLAYBOARD_TYPE_NAME = QStringLiteral("DisplayboardTypeName");
const QString KEY_DATABASE_EXPORT_DIRECTORY = QStringLiteral("DatabaseExportDirectory");
const QString KEY_RADIO_CHANNEL = QStringLiteral("RadioChannel");
const QString KEY_RADIO_FREQUENCY = QStringLiteral("RadioFrequency");
const QString KEY_IS_OLM_TRIGGER_ENABLED = QStringLiteral("IsOLMTriggerEnabled");
const QString KEY_PIN = QStringLiteral("PIN");
const QString KEY_IS_HIGH_CONTRAST_TIMING_MENU = QStringLiteral("IsHighContrastTimingMenu");
const QString KEY_IS_TAP_HANDLER_ENABLED = QStringLiteral("IsTapHandlerEnabled");
const QString KEY_USE_HD_READY_RESOLUTION = QStringLiteral("UseHDReadyResolution");
const QString KEY_SECONDS_REFERENCE_DATA = QStringLiteral("SecondsReferenceData");
const QString KEY_PDF_RESULT_TYPE = QStringLiteral("PDFResultType");

const QString DATE_DAY_FIRST = QStringLiteral("dd/MM/yyyy");
const QString DATE_MONTH_FIRST = QStringLiteral("MM/dd/yyyy");
const QString TIME_24_H = QStringLiteral("HH:mm:ss");
const QString TIME_12_H = QStringLiteral("HH:mm:ssap");

} // namespace

// Compares first, so an equal value costs neither a write nor a signal. The member is set before
// the key is stored, and the result tells the caller whether to emit, since the signal differs per
// property. With m_timeFormat at 0, a call with 1 sets the member, stores 1 under "TimeFormat" and
// returns true; a second call with 1 returns false.
template <class T>
bool Application::storeIfChanged(T &member, const T &value, const QString &key)
{
    if (member == value)
        return false;
    member = value;
    storeSetting(key, QVariant::fromValue(value));
    return true;
}

void Application::storeSetting(const QString &key, const QVariant &value)
{
    m_settings.setValue(key, value);
}

// Each key is optional: a missing one leaves the member as it was, so the defaults are the values
// the members had before the call. Members are assigned directly instead of through the setters,
// which would store the values again and emit. When an exception ends the load, false is returned
// and the members read up to then keep their loaded values.
bool Application::loadSettings()
{
    try {
        if (m_settings.contains(KEY_VERSION_TYPE))
            m_versionType = static_cast<Vek3Enum::VersionType>(m_settings.value(KEY_VERSION_TYPE).toInt());
        // Takes over the name alone; unlike setCurrentLanguage, this does not call loadLanguage.
        if (m_settings.contains(KEY_CURRENT_LANGUAGE))
            m_currentLanguage = m_settings.value(KEY_CURRENT_LANGUAGE).toString();
        checkRaceRecovery();
        if (m_settings.contains(KEY_LAST_RACE_DB))
            m_lastRaceDB = m_settings.value(KEY_LAST_RACE_DB).toString();
        if (m_settings.contains(KEY_DATE_FORMAT))
            m_dateFormat = m_settings.value(KEY_DATE_FORMAT).toInt();
        if (m_settings.contains(KEY_TIME_FORMAT))
            m_timeFormat = m_settings.value(KEY_TIME_FORMAT).toInt();
        if (m_settings.contains(KEY_SETTINGS_EXPORT_DIRECTORY))
            m_settingsExportDirectory = m_settings.value(KEY_SETTINGS_EXPORT_DIRECTORY).toString();
        if (m_settings.contains(KEY_DISPLAYBOARD_TYPE_NAME))
            m_displayboardTypeName = m_settings.value(KEY_DISPLAYBOARD_TYPE_NAME).toString();
        if (m_settings.contains(KEY_DATABASE_EXPORT_DIRECTORY))
            m_databaseExportDirectory = m_settings.value(KEY_DATABASE_EXPORT_DIRECTORY).toString();
        // Read as unsigned: the radio channel is a bit set that may use bit 31.
        if (m_settings.contains(KEY_RADIO_CHANNEL))
            m_radioChannel = m_settings.value(KEY_RADIO_CHANNEL).toUInt();
        if (m_settings.contains(KEY_RADIO_FREQUENCY))
            m_radioFrequency = m_settings.value(KEY_RADIO_FREQUENCY).toUInt();
        if (m_settings.contains(KEY_IS_OLM_TRIGGER_ENABLED))
            m_isOLMTriggerEnabled = m_settings.value(KEY_IS_OLM_TRIGGER_ENABLED).toBool();
        loadPin();
        if (m_settings.contains(KEY_IS_HIGH_CONTRAST_TIMING_MENU))
            m_isHighContrastTimingMenu = m_settings.value(KEY_IS_HIGH_CONTRAST_TIMING_MENU).toBool();
        if (m_settings.contains(KEY_IS_TAP_HANDLER_ENABLED))
            m_isTapHandlerEnabled = m_settings.value(KEY_IS_TAP_HANDLER_ENABLED).toBool();
        if (m_settings.contains(KEY_USE_HD_READY_RESOLUTION))
            m_useHDReadyResolution = m_settings.value(KEY_USE_HD_READY_RESOLUTION).toBool();
        if (m_settings.contains(KEY_SECONDS_REFERENCE_DATA))
            m_secondsReferenceData = m_settings.value(KEY_SECONDS_REFERENCE_DATA).toInt();
        // A remembered race file that no longer exists is forgotten in memory alone. The stored
        // key stays, so the path is picked up again at a later load if the file is back by then.
        // The test for empty avoids a change signal when there was nothing to clear.
        if (!m_lastRaceDB.isEmpty() && !QFile::exists(m_lastRaceDB)) {
            m_lastRaceDB.clear();
            emit lastRaceDBChanged();
        }
        return true;
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::Application::loadSettings", __FILE__, __LINE__);
        return false;
    }
}

// The last race was not closed in order: offer to recover it, once outside
// the timing menu, every time from inside it.
void Application::checkRaceRecovery()
{
    // A missing key counts as correctly closed, so settings that never saw a race trigger no
    // recovery.
    if (!m_settings.contains(KEY_RACE_CORRECTLY_CLOSED) || m_settings.value(KEY_RACE_CORRECTLY_CLOSED).toBool())
        return;
    // The stored flag is dropped while the member goes to true, and the once-recovered mark is not
    // touched. Suppose the menu was entered through saveIsInTimingMenu(true), which left that mark
    // false, and no one writes these keys between starts. The first start offers recovery here,
    // the second offers it through the branch below, and the third offers nothing.
    if (m_settings.contains(KEY_IS_IN_TIMING_MENU) && m_settings.value(KEY_IS_IN_TIMING_MENU).toBool()) {
        storeSetting(KEY_IS_IN_TIMING_MENU, false);
        m_isInTimingMenu = true;
        emit isInTimingMenuChanged();
        m_raceRecovery = true;
        emit raceRecoveryChanged();
        return;
    }
    // A missing mark counts as not yet offered. The mark is set when the offer is made, not when a
    // recovery succeeds; saveIsInTimingMenu(true) and setRaceCorrectlyClosed(true) take it back.
    if (!m_settings.contains(KEY_RACE_ONCE_RECOVERED) || !m_settings.value(KEY_RACE_ONCE_RECOVERED).toBool()) {
        storeSetting(KEY_RACE_ONCE_RECOVERED, true);
        m_raceRecovery = true;
        emit raceRecoveryChanged();
    }
}

// A PIN stored in the clear by an older release is rewritten as a hash.
void Application::loadPin()
{
    // Without a stored PIN m_pin is left alone; while it is an invalid QVariant, pinMatches
    // compares with the default PIN instead.
    if (!m_settings.contains(KEY_PIN))
        return;
    const QVariant stored = m_settings.value(KEY_PIN);
    if (PinCode::isHash(stored)) {
        m_pin = stored;
        return;
    }
    // The clear value is read as an int, the same type that checkPIN and setPIN take, and the hash
    // overwrites it under the same key.
    m_pin = PinCode::hash(stored.toInt());
    storeSetting(KEY_PIN, m_pin);
}

// Pushes out the values that storeSetting has handed to m_settings. Among the setters here
// setVersionType alone asks for this at once.
void Application::saveSettings()
{
    try {
        m_settings.sync();
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::Application::saveSettings", __FILE__, __LINE__);
    }
}

// Writes the stored flag and leaves m_isInTimingMenu to the caller. Entering the menu also resets
// the once-recovered mark, so that checkRaceRecovery can offer a recovery again for the new timing
// session.
void Application::saveIsInTimingMenu(bool value)
{
    storeSetting(KEY_IS_IN_TIMING_MENU, value);
    if (value)
        storeSetting(KEY_RACE_ONCE_RECOVERED, false);
}

// Emits even when the path is the one already held, and does so before the key is stored. The
// comparison below has to use the stored value, because the member has just been overwritten and
// so would match every time. For a change in memory alone there is setLastRaceDB.
void Application::rememberLastRace(const QString &path)
{
    m_lastRaceDB = path;
    emit lastRaceDBChanged();
    // A new race is opened on the file that opening the file remembered
    // already: the settings file is not written again for the same path.
    if (m_settings.contains(KEY_LAST_RACE_DB) && m_settings.value(KEY_LAST_RACE_DB).toString() == path)
        return;
    storeSetting(KEY_LAST_RACE_DB, path);
}

// Keeps the folder of the given file, made absolute: "/media/usb/race.db" gives "/media/usb". It
// stores on each call, without comparing and without a signal.
void Application::rememberExportDirectory(const QString &fileName)
{
    m_databaseExportDirectory = QFileInfo(fileName).absolutePath();
    storeSetting(KEY_DATABASE_EXPORT_DIRECTORY, m_databaseExportDirectory);
}

// There is no member behind this value: it is read from the settings at each call and is 0 while
// nothing has been stored.
int Application::getPDFResultType()
{
    return m_settings.value(KEY_PDF_RESULT_TYPE, 0).toInt();
}

void Application::setPDFResultType(int type)
{
    storeSetting(KEY_PDF_RESULT_TYPE, type);
}

// A false result means either a wrong PIN or a check refused during the delay; the log alone tells
// them apart. During the delay even the right PIN is refused, and the refused try is not recorded.
// The attempt state changes although the method is const.
bool Application::checkPIN(int pin) const
{
    if (!m_pinAttempts.mayCheck()) {
        qCWarning(lcApp, "PIN not checked: %d wrong PINs in a row, the next check in %lld ms",
                  m_pinAttempts.failuresInARow(), static_cast<long long>(m_pinAttempts.remainingDelay()));
        return false;
    }
    const bool matched = pinMatches(pin);
    // Both outcomes are recorded, and before the warning, so that the logged count is taken after
    // this attempt.
    m_pinAttempts.record(matched);
    if (!matched)
        qCWarning(lcApp, "Wrong PIN (%d in a row)", m_pinAttempts.failuresInARow());
    return matched;
}

// The plain comparison, without the attempt count, so that setPIN can use it without recording an
// attempt.
bool Application::pinMatches(int pin) const
{
    if (!m_pin.isValid())
        return pin == PinCode::DEFAULT_PIN;
    return PinCode::matches(pin, m_pin);
}

// Compares through pinMatches because m_pin holds a hash and not the number. Setting the default
// PIN while none is stored therefore returns early and leaves the key absent.
void Application::setPIN(int pin)
{
    if (pinMatches(pin))
        return;
    m_pin = PinCode::hash(pin);
    storeSetting(KEY_PIN, m_pin);
    emit pinChanged();
}

// Any value other than DATE_FORMAT_MM_DD_YYYY gives the day-first form, including numbers that no
// format uses.
QString Application::dateFormatString() const
{
    return m_dateFormat == Vek3Enum::DATE_FORMAT_MM_DD_YYYY ? DATE_MONTH_FIRST : DATE_DAY_FIRST;
}

QString Application::timeFormatString() const
{
    return m_timeFormat == 0 ? TIME_24_H : TIME_12_H;
}

QString Application::dateTimeFormatString() const
{
    const QString date = dateFormatString() + QLatin1Char(' ');
    // The 24-hour form gets a trailing space that trimmed() takes off again: "dd/MM/yyyy HH:mm:ss
    // " becomes "dd/MM/yyyy HH:mm:ss".
    const QString time = m_timeFormat == 0 ? TIME_24_H + QLatin1Char(' ') : TIME_12_H;
    return (date + time).trimmed();
}

// loadLanguage takes no argument, so the member is set before the call. The signal comes last, so
// that listeners read their texts again after the language has been loaded.
void Application::setCurrentLanguage(const QString &language)
{
    if (language == m_currentLanguage)
        return;
    storeSetting(KEY_CURRENT_LANGUAGE, language);
    m_currentLanguage = language;
    loadLanguage();
    emit currentLanguageChanged();
}

// Stored as a plain int, the form loadSettings reads back, which is why storeIfChanged is not
// used. The settings are synced before the signal, so slots run after the new type has been handed
// on for writing.
void Application::setVersionType(Vek3Enum::VersionType value)
{
    if (m_versionType == value)
        return;
    m_versionType = value;
    storeSetting(KEY_VERSION_TYPE, static_cast<int>(value));
    saveSettings();
    emit versionTypeChanged();
}

// The two format strings are computed from this value and have no setters of their own, so their
// change signals must be sent from here.
void Application::setDateFormat(int value)
{
    if (m_dateFormat == value)
        return;
    m_dateFormat = value;
    storeSetting(KEY_DATE_FORMAT, value);
    emit dateFormatChanged();
    emit dateFormatStringChanged();
    emit dateTimeFormatStringChanged();
}

void Application::setTimeFormat(int value)
{
    if (!storeIfChanged(m_timeFormat, value, KEY_TIME_FORMAT))
        return;
    emit timeFormatChanged();
    emit timeFormatStringChanged();
    emit dateTimeFormatStringChanged();
}

void Application::setDisplayboardTypeName(const QString &value)
{
    if (storeIfChanged(m_displayboardTypeName, value, KEY_DISPLAYBOARD_TYPE_NAME))
        emit displayboardTypeNameChanged();
}

// The value stays unsigned on the way to the store: a set with bit 31 is 2147483648 or more,
// beyond the int maximum of 2147483647, and loadSettings reads it with toUInt to match.
void Application::setRadioChannel(uint value)
{
    if (storeIfChanged(m_radioChannel, value, KEY_RADIO_CHANNEL))
        emit radioChannelChanged();
}

void Application::setRadioFrequency(uint value)
{
    if (storeIfChanged(m_radioFrequency, value, KEY_RADIO_FREQUENCY))
        emit radioFrequencyChanged();
}

void Application::setIsOLMTriggerEnabled(bool value)
{
    if (storeIfChanged(m_isOLMTriggerEnabled, value, KEY_IS_OLM_TRIGGER_ENABLED))
        emit isOLMTriggerEnabledChanged();
}

void Application::setIsHighContrastTimingMenu(bool value)
{
    if (storeIfChanged(m_isHighContrastTimingMenu, value, KEY_IS_HIGH_CONTRAST_TIMING_MENU))
        emit isHighContrastTimingMenuChanged();
}

void Application::setIsTapHandlerEnabled(bool value)
{
    if (storeIfChanged(m_isTapHandlerEnabled, value, KEY_IS_TAP_HANDLER_ENABLED))
        emit isTapHandlerEnabledChanged();
}

void Application::setUseHDReadyResolution(bool value)
{
    if (storeIfChanged(m_useHDReadyResolution, value, KEY_USE_HD_READY_RESOLUTION))
        emit useHDReadyResolutionChanged();
}

void Application::setSecondsReferenceData(int value)
{
    if (storeIfChanged(m_secondsReferenceData, value, KEY_SECONDS_REFERENCE_DATA))
        emit secondsReferenceDataChanged();
}

// Goes through saveIsInTimingMenu instead of storeIfChanged because entering must also reset the
// once-recovered mark. The key is stored before the signal, so a slot finds the store up to date.
void Application::setIsInTimingMenu(bool value)
{
    if (m_isInTimingMenu == value)
        return;
    saveIsInTimingMenu(value);
    m_isInTimingMenu = value;
    emit isInTimingMenuChanged();
}

// Storing false marks a race as open, which is what checkRaceRecovery looks for at the next load.
// Storing true also resets the once-recovered mark, so the next unclean end can be offered for
// recovery.
void Application::setRaceCorrectlyClosed(bool value)
{
    if (m_raceCorrectlyClosed == value)
        return;
    storeSetting(KEY_RACE_CORRECTLY_CLOSED, value);
    m_raceCorrectlyClosed = value;
    if (value)
        storeSetting(KEY_RACE_ONCE_RECOVERED, false);
    emit raceCorrectlyClosedChanged();
}

// Expects the path of a file and keeps its folder: "/media/usb/settings.json" gives "/media/usb".
// A bare folder name without a trailing slash would yield its parent. An empty path forgets the
// folder, and no signal is sent in either case.
void Application::setSettingsExportDirectory(const QString &path)
{
    if (path.isEmpty()) {
        if (!m_settingsExportDirectory.isEmpty()) {
            m_settingsExportDirectory.clear();
            storeSetting(KEY_SETTINGS_EXPORT_DIRECTORY, QString());
        }
        return;
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (folder != m_settingsExportDirectory) {
        m_settingsExportDirectory = folder;
        storeSetting(KEY_SETTINGS_EXPORT_DIRECTORY, folder);
    }
}

// A state of the running session: nothing is stored, and the signal goes out at each call, even
// for an unchanged value. The next two setters work the same way.
void Application::setIsInStatusLine(bool value)
{
    m_isInStatusLine = value;
    emit isInStatusLineChanged();
}

void Application::setIsInTestRadio(bool value)
{
    m_isInTestRadio = value;
    emit isInTestRadioChanged();
}

void Application::setIsInSynchroMenu(bool value)
{
    m_isInSynchroMenu = value;
    emit isInSynchroMenuChanged();
}

void Application::setRaceRecovery(bool value)
{
    if (m_raceRecovery == value)
        return;
    m_raceRecovery = value;
    emit raceRecoveryChanged();
}

void Application::setLastRaceDB(const QString &value)
{
    if (m_lastRaceDB == value)
        return;
    m_lastRaceDB = value;
    emit lastRaceDBChanged();
}

// Announces itself with currentLanguageChanged, the signal that setCurrentLanguage also sends, but
// leaves m_currentLanguage and the stored key alone.
void Application::setLanguageChanged(const QString &value)
{
    if (m_languageChanged == value)
        return;
    m_languageChanged = value;
    emit currentLanguageChanged();
}

// The exchange swaps the value and returns the old one in a single step. If two threads set true
// at the same time, one gets false back and emits, while the other gets true and returns. The
// signal also ends the waiting loop in askStartSynchro.
void Application::setIsClosing(bool value)
{
    if (m_isClosing.exchange(value) == value)
        return;
    emit isClosingChanged();
}

void Application::setIsClosingBySigterm(bool value)
{
    if (m_isClosingBySigterm.exchange(value) == value)
        return;
    emit isClosingBySigtermChanged();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
