// A swimming race record from a partner: the CAN line, and the record check
// and store that the swimming list upload shares.

#include "links/serialpathfinder.h"

#include "app/application.h"
#include "app/utils.h"
#include "links/serial.h"
#include "race/runningrace.h"
#include "race/uploadedswimmingrace.h"

#include <QList>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Smallest field count accepted, checked before any field is indexed: six descriptive fields at 0
// to 5, then one bib per lane from index 6. So 6 + LANES must not exceed 16; extra fields are
// ignored.
constexpr int RECORD_FIELDS = 16;
constexpr int LANES = UploadedSwimmingRace::LANES;

// Gives the 1-based position in letters of the field's first non-blank character, or 0 when it is
// blank or unlisted. Case matters and later characters don't: with "MFX", " Fx" gives 2 and "f"
// gives 0.
int letterValue(const QByteArray &field, const char *letters)
{
    const char first = field.trimmed().isEmpty() ? 0 : field.trimmed().at(0);
    for (int i = 0; first != 0 && letters[i] != 0; ++i) {
        if (letters[i] == first)
            return i + 1;
    }
    return 0;
}

} // namespace

void SerialPathFinder::readSwimmingRaceLine(const SerialPort &port)
{
    int length = 0;
    // Reading from index 1 leaves receiveBuffer[0] alone, so the text is taken from receiveBuffer
    // + 1 below. A line cut at the buffer's end is refused like a bad one.
    const int end = readLine(port, 1, false, length);
    if (end != LINE_ENDED || isStopping()) {
        if (!isStopping())
            sendFieldError(port, ' ', 0, '1');
        return;
    }
    const unsigned race = storeSwimmingRace(QByteArray(receiveBuffer + 1), true);
    if (race == 0) {
        Utils::showInfoMessage(translated("UPLOAD START LIST ERROR"), 1500, ERROR_COLOR);
    } else if (port.type != SerialEnum::SER_VIRTUAL) {
        Utils::showInfoMessage(translatedWithNumber("UPLOAD RACE Nr.%u", race), 1500, PROGRESS_COLOR);
    }
}

// All or nothing: the record is filled locally and reaches the program only after every check.
// Returns the race number, or 0 for a refusal, which is unambiguous because numbers start at 1.
unsigned SerialPathFinder::storeSwimmingRace(const QByteArray &text, bool single)
{
    const QSharedPointer<RunningRace> open = race();
    const ProgramHold program = open ? open->program() : nullptr;
    const QList<QByteArray> fields = text.split(',');
    if (!program || fields.size() < RECORD_FIELDS)
        return 0;
    bool ok = false;
    UploadedSwimmingRace record;
    const int number = fields.at(0).trimmed().toInt(&ok);
    if (!ok || number < 1 || number > 999)
        return 0;
    record.heat = fields.at(1).trimmed().toInt(&ok);
    if (!ok || record.heat < 0 || record.heat >= 200)
        return 0;
    record.totalLaps = fields.at(2).trimmed().toInt(&ok);
    if (!ok || record.totalLaps < 0 || record.totalLaps > 61440)
        return 0;
    // Unknown letters are stored as 0 here and, unlike bad numbers, don't refuse the record.
    record.event = letterValue(fields.at(3), "QOUSFD");
    record.sex = letterValue(fields.at(4), "MFX");
    record.style = letterValue(fields.at(5), "LRDFEM");
    bool anyLane = false;
    for (int lane = 0; lane < LANES; ++lane) {
        record.bibs[lane] = fields.at(6 + lane).trimmed().toInt(&ok);
        // An empty lane must be sent as 0, because a blank field fails the conversion and refuses
        // the whole record.
        if (!ok || record.bibs[lane] < 0 || record.bibs[lane] >= 30000)
            return 0;
        anyLane = anyLane || record.bibs[lane] != 0;
    }
    if (!anyLane)
        return 0;
    return program->storeUploadedRace(number, record, single, open->currentRun()) ? unsigned(number) : 0;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
