// The start clock's requests, each a row of one table (command name and
// route), the file exports of sequences and starting lists, and the import of
// a sequence file.

#include "devices/tavixdevice.h"

#include "devices/deviceslogging.h"
#include "devices/sequencefile.h"
#include "entities/wenloexception.h"

#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <QUrl>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

// Builds the start clock's requests and moves its sequences and starting lists to and from files.
// A request method picks the row that pairs its section name with a route, puts its arguments into
// a JSON object and calls request, which makes the frame text and passes it to enqueue with the
// address the route needs. Lists given by QML become steps or JSON arrays through stepsOf,
// stepArray and startingListArray, which requests and exports share, so a change of layout there
// alters both. The list that loadSequence returns has the keys that stepsOf reads.
struct TavixDevice::Command
{
    // Has to be Latin-1 text, since request reads it through QLatin1String. The pointer is not
    // owned: the rows below point at string literals, which live as long as the program.
    const char *section;
    Route route;
};

namespace {

using Route = TavixDevice::Route;

// Sections and routes, in the order of the operations.
const TavixDevice::Command GET_STATUS{"GetStatus", Route::All};
const TavixDevice::Command CLEAR_OLD_STATUS{"ClearOldStatus", Route::All};
const TavixDevice::Command STOP_SEQUENCE{"SetStopSequence", Route::All};
const TavixDevice::Command PAUSE_SEQUENCE{"SetPauseSequence", Route::All};
const TavixDevice::Command RESTART_SEQUENCE{"SetRestartSequence", Route::All};
const TavixDevice::Command GET_CURRENT_SEQUENCE_ID{"GetCurrentSequenceId", Route::All};
const TavixDevice::Command GET_CURRENT_SEQUENCE_NAME{"GetCurrentSequenceName", Route::All};
const TavixDevice::Command GET_CURRENT_STARTING_LIST_ID{"GetCurrentStartingListId", Route::All};
const TavixDevice::Command GET_CURRENT_STARTING_LIST_NAME{"GetCurrentStartingListName", Route::All};
const TavixDevice::Command GET_SETTINGS{"GetSettings", Route::Selected};
const TavixDevice::Command GET_VERSION_NUMBER{"GetVersionNumber", Route::Selected};
const TavixDevice::Command GET_SERIAL_NUMBER{"GetSerialNumber", Route::Selected};
const TavixDevice::Command GET_ALL_SEQUENCES{"GetAllSequences", Route::Selected};
const TavixDevice::Command GET_REPETITION_TIMES{"GetRepetitionTimes", Route::Selected};
const TavixDevice::Command GET_GPS_ENABLED{"GetGPSEnabled", Route::Selected};
const TavixDevice::Command GET_GPS_SYNC_MODE{"GetGPSSyncMode", Route::Selected};
const TavixDevice::Command GET_GPS_TIME_ZONE_SHIFT{"GetGPSTimeZoneShift", Route::Selected};
const TavixDevice::Command GET_WIFI_ENABLED{"GetWifiEnabled", Route::Selected};
const TavixDevice::Command GET_NETWORK_LIST{"GetNetworkList", Route::Selected};
const TavixDevice::Command GET_ETHERNET_SETTINGS{"GetEthernetSettings", Route::Selected};
const TavixDevice::Command GET_WIFI_SETTINGS{"GetWifiSettings", Route::Selected};
// Wi-Fi and the output status have one section for on and another for off, both sent without
// parameters, whereas SET_GPS_ENABLED is a single section that carries an IsEnabled flag.
const TavixDevice::Command SET_ENABLE_WIFI{"SetEnableWifi", Route::Selected};
const TavixDevice::Command SET_DISABLE_WIFI{"SetDisableWifi", Route::Selected};
const TavixDevice::Command SET_ENABLE_OUTPUT_STATUS{"SetEnableOutputStatus", Route::Selected};
const TavixDevice::Command SET_DISABLE_OUTPUT_STATUS{"SetDisableOutputStatus", Route::Selected};

const TavixDevice::Command SET_CURRENT_SEQUENCE_ID{"SetCurrentSequenceId", Route::All};
const TavixDevice::Command SET_CURRENT_SEQUENCE_NAME{"SetCurrentSequenceName", Route::All};
const TavixDevice::Command DELETE_SEQUENCE_BY_ID{"DeleteSequenceById", Route::All};
const TavixDevice::Command DELETE_SEQUENCE_BY_NAME{"DeleteSequenceByName", Route::All};
const TavixDevice::Command SET_CURRENT_STARTING_LIST_ID{"SetCurrentStartingListId", Route::All};
const TavixDevice::Command SET_CURRENT_STARTING_LIST_NAME{"SetCurrentStartingListName", Route::All};
const TavixDevice::Command DELETE_STARTING_LIST_BY_ID{"DeleteStartingListById", Route::All};
const TavixDevice::Command DELETE_STARTING_LIST_BY_NAME{"DeleteStartingListByName", Route::All};
const TavixDevice::Command SET_BIB_NUMBER{"SetBibNumber", Route::All};
const TavixDevice::Command SET_SEMA{"SetSema", Route::All};
// The setters from here to SET_SETTINGS use the same route as their getters, so a read after a
// write asks the same device as long as the selection has not changed between the two.
const TavixDevice::Command SET_GPS_ENABLED{"SetGPSEnabled", Route::Selected};
const TavixDevice::Command SET_GPS_SYNC_MODE{"SetGPSSyncMode", Route::Selected};
const TavixDevice::Command SET_GPS_TIME_ZONE_SHIFT{"SetGPSTimeZoneShift", Route::Selected};
const TavixDevice::Command SET_NETWORK{"SetNetwork", Route::Selected};
const TavixDevice::Command SET_ETHERNET_SETTINGS{"SetEthernetSettings", Route::Selected};
const TavixDevice::Command SET_WIFI_SETTINGS{"SetWifiSettings", Route::Selected};
const TavixDevice::Command SET_REPETITION_TIMES{"SetRepetitionTimes", Route::Selected};
const TavixDevice::Command SET_SETTINGS{"SetSettings", Route::Selected};
// SET_STARTING_LIST and SET_CURRENT_STARTING_LIST_ID need the same route: setStartingList sends
// the second right after the first, and the selection has to go where the list went.
const TavixDevice::Command SET_SEQUENCE{"SetSequence", Route::All};
const TavixDevice::Command SET_START_SEQUENCE{"SetStartSequence", Route::All};
const TavixDevice::Command SET_STARTING_LIST{"SetStartingList", Route::All};

// The keys of SetSettings in the order of its arguments.
const char *const SETTINGS_KEYS[] = {
    "Language",        "DateFormat",          "TimeFormat",        "VisualizationMode",       "IsHighContrast",
    "IsTapHandlerEnabled", "IsShowTimeOfDay", "IsCheckFalseStart", "IsGenerateStart",         "OffMode",
    "IsSkipOutOfWindow", "IsRestartWithNextMinute", "DelayFalseStart", "OutputSoundVolume",   "DisplayboardMode",
    "PowerSaveTime",   "BrightnessMode",      "Brightness",        "DisplayboardTimeColor"};

// The type of the value decides the JSON type: a QString gives a string, an int a number and a
// bool true or false, so that "IsEnabled" with true gives {"IsEnabled": true}.
QJsonObject one(const char *key, const QJsonValue &value)
{
    return QJsonObject{{QLatin1String(key), value}};
}

// A QML file dialog gives a URL; an operator may type a path.
QString localPath(const QString &fileName)
{
    // A file URL for /tmp/a%20b.json gives the path /tmp/a b.json, with the escape decoded. The
    // same text typed as a plain path has no file scheme and comes back unchanged.
    const QUrl url(fileName);
    return url.isLocalFile() ? url.toLocalFile() : fileName;
}

} // namespace

void TavixDevice::request(const Command &command, const QJsonObject &parameters)
{
    const QString frame = convertToJSonString(QLatin1String(command.section), parameters, true);
    // The selected device's address is read at the time of the call. A route other than Selected
    // takes the else branch and goes out as Route::All with an empty address.
    if (command.route == Route::Selected)
        enqueue(frame, getSelectedDeviceAddress(), Route::Selected);
    else
        enqueue(frame, QString(), Route::All);
}

// --- without parameters

void TavixDevice::getStatus() { request(GET_STATUS); }
void TavixDevice::clearOldStatus() { request(CLEAR_OLD_STATUS); }
void TavixDevice::stopSequence() { request(STOP_SEQUENCE); }
void TavixDevice::pauseSequence() { request(PAUSE_SEQUENCE); }
void TavixDevice::restartSequence() { request(RESTART_SEQUENCE); }
void TavixDevice::getCurrentSequenceId() { request(GET_CURRENT_SEQUENCE_ID); }
void TavixDevice::getCurrentSequenceName() { request(GET_CURRENT_SEQUENCE_NAME); }
void TavixDevice::getCurrentStartingListId() { request(GET_CURRENT_STARTING_LIST_ID); }
void TavixDevice::getCurrentStartingListName() { request(GET_CURRENT_STARTING_LIST_NAME); }
void TavixDevice::getSettings() { request(GET_SETTINGS); }
void TavixDevice::getVersionNumber() { request(GET_VERSION_NUMBER); }
void TavixDevice::getSerialNumber() { request(GET_SERIAL_NUMBER); }
void TavixDevice::getAllSequences() { request(GET_ALL_SEQUENCES); }
void TavixDevice::getRepetitionTimes() { request(GET_REPETITION_TIMES); }
void TavixDevice::getGPSEnabled() { request(GET_GPS_ENABLED); }
void TavixDevice::getGPSSyncMode() { request(GET_GPS_SYNC_MODE); }
void TavixDevice::getGPSTimeZoneShift() { request(GET_GPS_TIME_ZONE_SHIFT); }
void TavixDevice::getWifiEnabled() { request(GET_WIFI_ENABLED); }
void TavixDevice::getNetworkList() { request(GET_NETWORK_LIST); }
void TavixDevice::getEthernetSettings() { request(GET_ETHERNET_SETTINGS); }
void TavixDevice::getWifiSettings() { request(GET_WIFI_SETTINGS); }
void TavixDevice::enableWifi(bool enable) { request(enable ? SET_ENABLE_WIFI : SET_DISABLE_WIFI); }
void TavixDevice::sendSetEnabledOutputStatus() { request(SET_ENABLE_OUTPUT_STATUS); }
void TavixDevice::sendSetDisableOutputStatus() { request(SET_DISABLE_OUTPUT_STATUS); }

// --- with parameters

void TavixDevice::setCurrentSequenceId(const QString &sequenceId)
{
    request(SET_CURRENT_SEQUENCE_ID, one("SequenceId", sequenceId));
}

void TavixDevice::setCurrentSequenceName(const QString &sequenceName)
{
    request(SET_CURRENT_SEQUENCE_NAME, one("SequenceName", sequenceName));
}

void TavixDevice::deleteSequenceById(const QString &sequenceId)
{
    request(DELETE_SEQUENCE_BY_ID, one("SequenceId", sequenceId));
}

void TavixDevice::deleteSequenceByName(const QString &sequenceName)
{
    request(DELETE_SEQUENCE_BY_NAME, one("SequenceName", sequenceName));
}

void TavixDevice::setCurrentStartingListId(const QString &startingListId)
{
    request(SET_CURRENT_STARTING_LIST_ID, one("StartingListId", startingListId));
}

void TavixDevice::setCurrentStartingListName(const QString &startingListName)
{
    request(SET_CURRENT_STARTING_LIST_NAME, one("StartingListName", startingListName));
}

void TavixDevice::deleteStartingListById(const QString &startingListId)
{
    request(DELETE_STARTING_LIST_BY_ID, one("StartingListId", startingListId));
}

void TavixDevice::deleteStartingListByName(const QString &startingListName)
{
    request(DELETE_STARTING_LIST_BY_NAME, one("StartingListName", startingListName));
}

void TavixDevice::setBibNumber(const QString &bibNumber)
{
    request(SET_BIB_NUMBER, one("BibNumber", bibNumber));
}

// Turns the number into text for the QString overload, which sends it: 42 goes out as "42" and 0
// as "0". None gives an empty string, so the BibNumber key is present in either case.
void TavixDevice::setBibNumber(const boost::optional<uint> &bibNumber)
{
    setBibNumber(bibNumber ? QString::number(*bibNumber) : QString());
}

void TavixDevice::setSema(int semaColor, int semaSound, const QString &semaText, const QString &showTime,
                          const QString &showDate)
{
    // Color and Sound go as numbers, the other three as strings. All five keys are in every
    // request; an empty text, time or date goes out as an empty string.
    request(SET_SEMA, QJsonObject{{QStringLiteral("Color"), semaColor},
                                  {QStringLiteral("Sound"), semaSound},
                                  {QStringLiteral("Text"), semaText},
                                  {QStringLiteral("ShowTime"), showTime},
                                  {QStringLiteral("ShowDate"), showDate}});
}

void TavixDevice::setGPSEnabled(bool isEnabled)
{
    request(SET_GPS_ENABLED, one("IsEnabled", isEnabled));
}

void TavixDevice::setGPSSyncMode(int gpsSyncMode)
{
    request(SET_GPS_SYNC_MODE, one("GPSSyncMode", gpsSyncMode));
}

void TavixDevice::setGPSTimeZoneShift(int gpsTimeZoneShift)
{
    request(SET_GPS_TIME_ZONE_SHIFT, one("GPSTimeZoneShift", gpsTimeZoneShift));
}

void TavixDevice::setNetwork(const QString &networkName, const QString &password)
{
    request(SET_NETWORK, QJsonObject{{QStringLiteral("SSID"), networkName}, {QStringLiteral("Password"), password}});
}

void TavixDevice::setEthernetSettings(const QString &address, const QString &netMask, const QString &mode)
{
    request(SET_ETHERNET_SETTINGS, QJsonObject{{QStringLiteral("Address"), address},
                                               {QStringLiteral("NetMask"), netMask},
                                               {QStringLiteral("Mode"), mode}});
}

// Uses the same keys as setEthernetSettings; the section name alone tells the two requests apart.
void TavixDevice::setWifiSettings(const QString &address, const QString &netMask, const QString &mode)
{
    request(SET_WIFI_SETTINGS, QJsonObject{{QStringLiteral("Address"), address},
                                           {QStringLiteral("NetMask"), netMask},
                                           {QStringLiteral("Mode"), mode}});
}

// Sends only the times that hold text: "60", "" and "90" give RepetitionTime1 and RepetitionTime3,
// and the gap does not renumber the third. With all four arguments empty the request still goes
// out, with an empty object.
void TavixDevice::setRepetitionTimes(const QString &repetitionTime1, const QString &repetitionTime2,
                                     const QString &repetitionTime3, const QString &repetitionTimeIndex)
{
    QJsonObject parameters;
    const QPair<const char *, QString> times[] = {
        {"RepetitionTime1", repetitionTime1}, {"RepetitionTime2", repetitionTime2}, {"RepetitionTime3", repetitionTime3}};
    for (const auto &time : times) {
        if (!time.second.isEmpty())
            parameters.insert(QLatin1String(time.first), time.second);
    }
    // Unlike the times, the index goes as a JSON number. It is read in base 10, so "02" gives 2,
    // and text that is no number gives 0.
    if (!repetitionTimeIndex.isEmpty())
        parameters.insert(QStringLiteral("RepetitionTimeIndex"), repetitionTimeIndex.toInt(nullptr, 10));
    request(SET_REPETITION_TIMES, parameters);
}

// Every setting is in every request, so a caller that changes one has to pass the current values
// of the others.
void TavixDevice::setSettings(int language, int dateFormat, int timeFormat, int visualizationMode,
                              bool isHighContrast, bool isTapHandlerEnabled, bool isShowTimeOfDay,
                              bool isCheckFalseStart, bool isGenerateStart, int offMode, bool isSkipOutOfWindow,
                              bool isRestartWithNextMinute, int delayFalseStart, int outputSoundVolume,
                              int displayboardMode, int powerSaveTime, int brightnessMode, int brightness,
                              int displayboardTimeColor)
{
    // The order has to be that of SETTINGS_KEYS, as the loop below pairs the two by position:
    // values[9] is offMode and SETTINGS_KEYS[9] is "OffMode".
    const QJsonValue values[] = {language,         dateFormat,       timeFormat,        visualizationMode,
                                 isHighContrast,   isTapHandlerEnabled, isShowTimeOfDay, isCheckFalseStart,
                                 isGenerateStart,  offMode,          isSkipOutOfWindow, isRestartWithNextMinute,
                                 delayFalseStart,  outputSoundVolume, displayboardMode, powerSaveTime,
                                 brightnessMode,   brightness,       displayboardTimeColor};
    // Compares the lengths alone, which also keeps the loop inside both arrays. A setting added to
    // one array does not compile until the other has it too, but two entries swapped in one array
    // still compile and would go out under each other's keys.
    static_assert(sizeof(values) / sizeof(values[0]) == sizeof(SETTINGS_KEYS) / sizeof(SETTINGS_KEYS[0]),
                  "one key per argument");
    QJsonObject parameters;
    for (size_t n = 0; n < sizeof(SETTINGS_KEYS) / sizeof(SETTINGS_KEYS[0]); ++n)
        parameters.insert(QLatin1String(SETTINGS_KEYS[n]), values[n]);
    request(SET_SETTINGS, parameters);
}

QJsonArray TavixDevice::stepArray(const QList<SemaInterval> &steps)
{
    QJsonArray array;
    // The braces fill the step by position: seconds, sound, color, false start flag. Sound comes
    // before color here, the reverse of the order in stepsOf. A time of one and a half seconds is
    // written as 1.
    for (const SemaInterval &step : steps) {
        // Whole seconds, truncated toward zero.
        array.append(
            sequenceStepObject({qint64(step.time / TICKS_PER_SECOND), step.sound, step.color, step.isFalseStartWindow}));
    }
    return array;
}

// Reads the maps that QML gives, with times in seconds, and is the counterpart of stepArray: a
// time of 30 is held as 30 * TICKS_PER_SECOND and divided back to 30 on the way out. A missing key
// gives 0 or false, and an element that is not a map still adds a step, with those same defaults.
QList<SemaInterval> TavixDevice::stepsOf(const QVariantList &list)
{
    QList<SemaInterval> steps;
    for (const QVariant &element : list) {
        const QVariantMap map = element.toMap();
        SemaInterval step;
        // Widened to 64 bits before the product, so that a long time in seconds does not overflow
        // an int once it is in ticks.
        step.time = qint64(map.value(QStringLiteral("time")).toInt()) * TICKS_PER_SECOND;
        step.color = map.value(QStringLiteral("color")).toInt();
        step.sound = map.value(QStringLiteral("sound")).toInt();
        step.isFalseStartWindow = map.value(QStringLiteral("isFalseStartWindow")).toBool();
        steps.append(step);
    }
    return steps;
}

QJsonArray TavixDevice::startingListArray(const QVariantList &list)
{
    QJsonArray array;
    for (const QVariant &element : list) {
        const QVariantMap map = element.toMap();
        // The bib number is a JSON number here, though setBibNumber sends it as text. A missing or
        // unreadable one gives 0 and a missing time an empty string; only Date is left off when
        // empty.
        QJsonObject entry{{QStringLiteral("BibNumber"), map.value(QStringLiteral("bibNumber")).toInt()},
                          {QStringLiteral("Time"), map.value(QStringLiteral("time")).toString()}};
        const QString date = map.value(QStringLiteral("date")).toString();
        if (!date.isEmpty())
            entry.insert(QStringLiteral("Date"), date);
        array.append(entry);
    }
    return array;
}

// Takes the steps in ticks, which stepArray turns into seconds. A QML list, whose times are in
// seconds, has to go through setSequenceQML, or the times would be divided without having been
// multiplied.
void TavixDevice::setSequence(const QString &sequenceId, const QString &sequenceName,
                              const QList<SemaInterval> &steps)
{
    request(SET_SEQUENCE, QJsonObject{{QStringLiteral("SequenceId"), sequenceId},
                                      {QStringLiteral("SequenceName"), sequenceName},
                                      {QStringLiteral("Sequence"), stepArray(steps)}});
}

void TavixDevice::setSequenceQML(const QString &sequenceId, const QString &sequenceName, const QVariantList &list)
{
    setSequence(sequenceId, sequenceName, stepsOf(list));
}

// The request still has its Sequence key, with an empty array, since the step list is empty.
void TavixDevice::setTestSequence(const QString &sequenceId, const QString &sequenceName)
{
    setSequence(sequenceId, sequenceName, QList<SemaInterval>());
}

// Mode, start time, start date and repetition time are in every request, even when empty. An empty
// id or name is left off, while the steps and the bib number have flags of their own, so that an
// empty value can be told from none.
void TavixDevice::setStartSequence(int sequenceMode, const QString &startTime, const QString &startDate,
                                   const QString &repetitionTime, const QString &sequenceId,
                                   const QString &sequenceName, const QList<SemaInterval> &steps, bool withSteps,
                                   const QString &bibNumber, bool withBib)
{
    QJsonObject parameters{{QStringLiteral("SequenceMode"), sequenceMode},
                           {QStringLiteral("StartTime"), startTime},
                           {QStringLiteral("StartDate"), startDate},
                           {QStringLiteral("RepetitionTime"), repetitionTime}};
    if (!sequenceId.isEmpty())
        parameters.insert(QStringLiteral("SequenceId"), sequenceId);
    if (!sequenceName.isEmpty())
        parameters.insert(QStringLiteral("SequenceName"), sequenceName);
    // With withSteps true and no steps the request carries an empty Sequence array; with false the
    // key is absent and the steps are ignored.
    if (withSteps)
        parameters.insert(QStringLiteral("Sequence"), stepArray(steps));
    if (withBib)
        parameters.insert(QStringLiteral("BibNumber"), bibNumber);
    request(SET_START_SEQUENCE, parameters);
}

void TavixDevice::setStartingList(const QString &startingListId, const QString &startingListName,
                                  const QVariantList &listStartingList, bool selectStartList)
{
    request(SET_STARTING_LIST, QJsonObject{{QStringLiteral("StartingListId"), startingListId},
                                           {QStringLiteral("StartingListName"), startingListName},
                                           {QStringLiteral("StartingList"), startingListArray(listStartingList)}});
    // A second request, made after the list's own because it names the list by its id alone; the
    // other order would select a list not yet sent.
    if (selectStartList)
        setCurrentStartingListId(startingListId);
}

// --- files

bool TavixDevice::writeJsonFile(const QJsonObject &object, const QString &fileName)
{
    // QSaveFile writes to a temporary file that replaces the target only in commit, so after an
    // early return or a failed write the target keeps its former content.
    QSaveFile file(localPath(fileName));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    const qint64 written = file.write(bytes);
    // commit stands first so that it runs whatever write returned; after a failed write it gives
    // up the temporary file and returns false itself.
    return file.commit() && written > 0;
}

// Going through stepsOf and stepArray gives the file the same step objects as a SetSequence
// request. False stands both for a file that could not be written and for a caught exception.
bool TavixDevice::saveSequence(const QString &sequenceId, const QString &sequenceName, const QVariantList &list,
                               const QString &fileName)
{
    try {
        return writeJsonFile(QJsonObject{{QStringLiteral("Sequence"), stepArray(stepsOf(list))},
                                         {QStringLiteral("SequenceId"), sequenceId},
                                         {QStringLiteral("SequenceName"), sequenceName}},
                             fileName);
    } catch (const std::exception &e) {
        qCDebug(lcDevices) << Q_FUNC_INFO << e.what();
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::TavixDevice::saveSequence", __FILE__,
                                           __LINE__);
        return false;
    }
}

// Gives the steps alone, with times in seconds, in a form that setSequenceQML and saveSequence
// take as it is. A file that cannot be opened, or that readSequenceFile turns down, gives an
// invalid QVariant, which a caller can tell from a valid but empty list.
QVariant TavixDevice::loadSequence(const QString &fileName)
{
    QFile file(localPath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return QVariant();
    // One byte past the limit tells a file that is too long.
    const auto steps = readSequenceFile(file.read(SEQUENCE_FILE_MAX_BYTES + 1));
    if (!steps)
        return QVariant();
    QVariantList list;
    for (const SequenceFileStep &step : *steps)
        list.append(QVariantMap{{QStringLiteral("time"), step.seconds},
                                {QStringLiteral("color"), step.color},
                                {QStringLiteral("sound"), step.sound},
                                {QStringLiteral("isFalseStartWindow"), step.isFalseStartWindow}});
    return list;
}

// Writes the three keys and the entries that setStartingList sends, so the file has the layout of
// that request's parameters.
void TavixDevice::saveStartingList(const QString &startingListId, const QString &startingListName,
                                   const QVariantList &list, const QString &fileName)
{
    try {
        writeJsonFile(QJsonObject{{QStringLiteral("StartingList"), startingListArray(list)},
                                  {QStringLiteral("StartingListId"), startingListId},
                                  {QStringLiteral("StartingListName"), startingListName}},
                      fileName);
    } catch (const std::exception &e) {
        qCDebug(lcDevices) << Q_FUNC_INFO << e.what();
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
