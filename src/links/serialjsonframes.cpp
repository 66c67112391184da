// Structured input on the serial link: JSON frames (TAB ... STX), handed to
// the open race's models, the race or the start clock and acknowledged; and
// the ASCII lines of the climate probes.

#include "links/serialpathfinder.h"

#include "app/application.h"
#include "app/utils.h"
#include "links/climareadings.h"
#include "links/linkdevices.h"
#include "links/serial.h"
#include "links/serialleadbytes.h"
#include "models/athleteslistmodelex.h"
#include "models/displayboardslistmodelex.h"
#include "models/eventslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/rundefinitionslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QJsonArray>
#include <QList>

#include <cmath>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace SerialLeadBytes;

// Handed to each one-byte read afresh, so these do not bound the time of a whole frame.
constexpr unsigned FRAME_TIMEOUT_TICKS = 100;
constexpr unsigned BLUETOOTH_FRAME_TIMEOUT_TICKS = 300;

// The record's fields, when the line ended in CR LF.
QList<QByteArray> lineFields(const char *line)
{
    // split keeps empty fields, so positions hold: "Q,,5" gives three fields. The bytes are
    // copied, and later reads into the buffer do not change them.
    return QByteArray(line).split(',');
}

} // namespace

// True means that the frame was read up to its STX, even if it did not parse or nobody took it;
// false means that a read failed or the frame was too long. frame is working space and comes back
// empty in both cases.
bool SerialPathFinder::readJsonFrame(const SerialPort &port, QByteArray &frame)
{
    const bool bluetooth = port.type == SerialEnum::BLUETOOTH;
    const bool virtualPort = port.type == SerialEnum::SER_VIRTUAL;
    frame.clear();
    for (;;) {
        char byte = 0;
        if (readBytes(port, &byte, 1,
                      virtualPort ? 0 : bluetooth ? BLUETOOTH_FRAME_TIMEOUT_TICKS : FRAME_TIMEOUT_TICKS,
                      virtualPort ? 2 : 0)
            != 0) {
            frame.clear();
            return false;
        }
        // Only what follows the last TAB counts, so a half frame is given up when a new one
        // begins. The JSON text therefore cannot contain raw tabs, not even as white space.
        if (byte == TAB) {
            frame.clear();
            continue;
        }
        if (byte == STX)
            break;
        frame.append(byte);
        if (frame.size() > JSON_FRAME_LIMIT) {
            // Longer than any envelope a partner sends: dropped to its end.
            frame.clear();
            return false;
        }
    }
    QString type;
    QString section;
    QString id;
    QJsonArray data;
    const bool parsed = Utils::parseJsonData(QString::fromUtf8(frame), type, section, id, data);
    frame.clear();
    // Without a parsed envelope there is no id to acknowledge, so the partner gets no answer.
    if (!parsed)
        return true;
    // The local shared pointer keeps this race alive until the frame is dealt with, even if race()
    // returns another one meanwhile.
    const QSharedPointer<RunningRace> open = race();
    TavixDevice *clock = application ? application->tavixDevice() : nullptr;
    // A type whose model is missing matches no later branch and its data is ignored.
    if (open) {
        if (type == QLatin1String("Events") && open->eventsModel)
            open->eventsModel->convertJSonArray(data, false, bluetooth);
        else if (type == QLatin1String("Athletes") && open->athletesModel)
            open->athletesModel->convertJSonArray(data);
        else if (type == QLatin1String("Displayboards") && open->displayboardModel)
            open->displayboardModel->convertJSonArray(data);
        else if (type == QLatin1String("RunDefinitions") && open->runDefinitionsModel)
            open->runDefinitionsModel->convertJSonArray(data);
        else if (type == QLatin1String("StartingLists") && open->startingListModel)
            open->startingListModel->convertJSonArray(data);
        else if (type == QLatin1String("Groups") && open->groupsModel)
            open->groupsModel->convertJSonArray(data);
        else if (type == QLatin1String("Commands"))
            open->convertJSonArray(section, data);
    }
    // Independent of the race: clock frames are handled with no race open.
    if (clock) {
        const LinkDevices &devices = LinkDevices::installed();
        if (type == QLatin1String("Sema"))
            devices.convertClockFrame(*clock, section, data);
        else if (type == QLatin1String("SemaACK"))
            devices.handleClockAck(*clock, id, section, data);
        else if (type == QLatin1String("SemaError"))
            devices.handleClockError(*clock, section, data);
    }
    // An ACK must not be answered with an ACK, or two partners could go on answering each other
    // without end. The acknowledgement reports receipt, not success: an "Athletes" frame with id
    // "7" is acknowledged with "7" even when no race is open.
    const bool quiet = bluetooth || type.isEmpty() || id.isEmpty() || type == QLatin1String("ACK")
                       || (type == QLatin1String("Sema") && section == QLatin1String("Status"))
                       || type == QLatin1String("SemaACK") || type == QLatin1String("SemaError");
    if (!quiet) {
        const QByteArray ack = Utils::createJsonData(QStringLiteral("ACK"), QString(), id, QJsonArray(), true).toUtf8();
        // Sent through "%s" because a percent sign in the JSON would otherwise be read as a
        // format.
        serial->serial_out(port, "%s", ack.constData());
    }
    return true;
}

void SerialPathFinder::readClimaLine(const SerialPort &port)
{
    int length = 0;
    // A line that did not end properly is refused, since its last number may be cut and still
    // parse.
    if (readLine(port, 0, true, length) != LINE_ENDED || length == 0)
        return;
    const QList<QByteArray> fields = lineFields(receiveBuffer);
    // The count includes the leading "Q". Fields 3 and 8 to 11 are not used, but must be there.
    if (fields.size() != 12 || fields.at(0) != "Q")
        return;
    bool ok = false;
    ClimaSample sample;
    // ok is tested after each conversion because the next one overwrites it. An empty or
    // unreadable field drops the whole sample, so no half-filled sample reaches addClimaData.
    sample.windDirection = fields.at(1).toInt(&ok);
    if (!ok)
        return;
    sample.windSpeed = float(Utils::round(fields.at(2).toDouble(&ok), 1));
    if (!ok)
        return;
    // Rounds to the nearest whole number: 1013.6 becomes 1014, where a plain cast would give 1013.
    sample.pressure = int(std::lround(fields.at(4).toDouble(&ok)));
    if (!ok)
        return;
    sample.humidity = fields.at(5).toInt(&ok);
    if (!ok)
        return;
    sample.temperature = float(Utils::round(fields.at(6).toDouble(&ok), 1));
    if (!ok)
        return;
    sample.dewpoint = float(Utils::round(fields.at(7).toDouble(&ok), 1));
    if (!ok)
        return;
    // The time of reading, not one taken from the line.
    sample.ticks = DateTime::getDateTime();
    if (Clima *clima = application ? application->clima() : nullptr)
        LinkDevices::installed().addClimaData(*clima, sample);
}

void SerialPathFinder::readSnowTemperatureLine(const SerialPort &port)
{
    int length = 0;
    if (readLine(port, 0, true, length) != LINE_ENDED || length == 0)
        return;
    const QList<QByteArray> fields = lineFields(receiveBuffer);
    // Both the name and the count of six must match; of the rest, only field 3 is read.
    if (fields.size() != 6 || fields.at(0) != "CP-HVD200")
        return;
    bool ok = false;
    const float value = float(Utils::round(fields.at(3).toDouble(&ok), 1));
    if (!ok)
        return;
    if (Clima *clima = application ? application->clima() : nullptr)
        LinkDevices::installed().addSnowTemperature(*clima, value);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
