// Timing data and text from partners: time records (ETB, ESC) that become
// events, ALGE time lines, printer lines, device lines and the '$' markers
// that start the ASCII uploads.

#include "links/serialpathfinder.h"

#include "app/application.h"
#include "app/utils.h"
#include "entities/event.h"
#include "links/serial.h"
#include "links/serialbluetooth.h"
#include "links/serialboard.h"
#include "links/serialprogram.h"
#include "models/eventslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "printouts/printer.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QCoreApplication>

#include <cctype>
#include <cstring>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int PC_CODE = 217;
// Logical channel of a finish; readAlgeTimeLine produces it and readTimeRecord tests for it.
constexpr int STOP_CHANNEL = 65535;
constexpr unsigned DEVICE_LINE_TIMEOUT_TICKS = 300;
constexpr int DEVICE_LINE_LIMIT = 256;
constexpr int CLEAR_RUN_REFUSED = 255;

} // namespace

QString SerialPathFinder::translated(const char *source)
{
    return QCoreApplication::translate("Wenlo::Vek3::UI::SerialPathFinder", source);
}

QString SerialPathFinder::translatedWithNumber(const char *source, unsigned number)
{
    // The translation is used only when it keeps the one conversion of its
    // source; the number goes in as text, never through a format.
    QString text = translated(source);
    const QString conversion = QStringLiteral("%u");
    // A translation with a second percent sign, even "%%", falls back to the source text, so the
    // replacement below always finds exactly one "%u".
    if (text.count(QLatin1Char('%')) != 1 || text.count(conversion) != 1)
        text = QString::fromLatin1(source);
    return text.replace(conversion, QString::number(number));
}

// Fields arrive in fixed order and width: row (6, only with withIndex), bib (5), logical channel
// (3), physical channel (3), run (3), time (10), then date or sign (8). Each read reuses
// receiveBuffer, so a value must be converted before the next read.
void SerialPathFinder::readTimeRecord(const SerialPort &port, int &state, int physicalChannel, bool showStop,
                                      bool withIndex)
{
    const char kind = readRequestHeader(port, state);
    if (state != STATE_HEADER_READ)
        return;
    boost::optional<int> row;
    if (withIndex) {
        if (!readRequestField(port, 6, true, state, kind, 0, '2'))
            return;
        row = QByteArray(receiveBuffer, 6).trimmed().toInt();
    }
    if (!readRequestField(port, 5, false, state, kind, 0, '2'))
        return;
    const int bib = int(fieldNumber(receiveBuffer));
    if (!readRequestField(port, 3, false, state, kind, 0, '3'))
        return;
    const int logicalChannel = Utils::expandChannelCode(int(fieldNumber(receiveBuffer)));
    if (!readRequestField(port, 3, false, state, kind, 0, '3'))
        return;
    // The physical channel field is read in every case to keep the later fields aligned, but its
    // value counts only under the radio modem protocol. Otherwise the caller's channel is used, or
    // PC_CODE when that is 0.
    int physical = physicalChannel != 0 ? physicalChannel : PC_CODE;
    if (serial->getOutputProtocol() == SerialEnum::RADIO_MODEM_PROTOCOL)
        physical = int(fieldNumber(receiveBuffer));
    if (!readRequestField(port, 3, false, state, kind, 0, '4'))
        return;
    const int run = int(fieldNumber(receiveBuffer));
    if (run >= 999) {
        state = STATE_FAILED;
        return;
    }
    if (!readRequestField(port, 10, false, state, kind, 0, '6'))
        return;
    qint64 ticks = 0;
    if (!DateTime::stringToTicks(QString::fromLatin1(receiveBuffer, 10), &ticks)) {
        state = STATE_FAILED;
        return;
    }
    // For kinds 'u' and 'p' the last field is no date; only its sign matters. "-1" negates the
    // ticks, while "0", "5" or blank leaves them positive.
    const bool judges = kind == 'u' || kind == 'p';
    if (!readRequestField(port, 8, judges, state, kind, 0, '7'))
        return;
    if (judges) {
        if (QByteArray(receiveBuffer, 8).trimmed().toLongLong() < 0)
            ticks = -ticks;
    } else {
        qint64 date = 0;
        if (!DateTime::serialStringToDate(QString::fromLatin1(receiveBuffer, 8).trimmed(), &date)) {
            state = STATE_FAILED;
            return;
        }
        ticks += date;
    }
    const QSharedPointer<RunningRace> open = race();
    // Checked only now, so the whole record has been taken off the port even when no race is open.
    if (!open || !open->eventsModel)
        return;
    const EventsListModelEx::EventPtr stored =
        open->eventsModel->applySerialEvent(kind, bib, run, logicalChannel, ticks, physical, 0, true, row);
    // The test uses the channel of the stored event, not the received one, and applySerialEvent
    // may return null.
    if (showStop && stored && stored->getLogicalChannel() == STOP_CHANNEL)
        showReceivedFinish(*open, *stored);
}

// Shows a received finish on the running displayboard unless it belongs to the current athlete.
void SerialPathFinder::showReceivedFinish(RunningRace &open, const Entities::Event &finish)
{
    const uint bib = uint(finish.getBibNumber());
    const int run = int(finish.getRun());
    {
        // The inner block ends the program hold before the board is called.
        const ProgramHold program = open.program();
        if (program && program->isCurrentAthlete(bib, run))
            return;
    }
    if (RunningDisplayboard *board = open.displayboard.load())
        SerialBoard::installed().showStopResult(*board, bib, run, int(finish.getLogicalChannel()));
}

// A byte that fails to arrive is stored as 0 and reading goes on, so the result is true even for a
// silent port. Callers must judge the content. The count is capped to leave room for the closing
// 0, and state advances once per call.
bool SerialPathFinder::readFixedField(const SerialPort &port, int count, int &state)
{
    const int length = qMin(count, RECEIVE_BUFFER_SIZE - 1);
    for (int position = 0; position < length; ++position) {
        char byte = 0;
        const int result = isVirtual(port) ? readBytes(port, &byte, 1, 0, 2)
                                           : readBytes(port, &byte, 1, FIELD_TIMEOUT_TICKS, 0);
        receiveBuffer[position] = result == 0 ? byte : 0;
    }
    receiveBuffer[length] = 0;
    ++state;
    return true;
}

// Reads a fixed-column line: "ST ", bib (4), channel (5), time (13), " 00". The first column that
// doesn't fit ends the work with the rest unread, and no event is made until the trailing " 00"
// has matched.
void SerialPathFinder::readAlgeTimeLine(const SerialPort &port, int &state)
{
    readFixedField(port, 3, state);
    if (std::memcmp(receiveBuffer, "ST ", 3) != 0)
        return;
    readFixedField(port, 4, state);
    const QByteArray bibText(receiveBuffer, 4);
    bool bibRead = false;
    const int bib = bibText.trimmed().toInt(&bibRead);
    if (!bibRead)
        return;
    readFixedField(port, 5, state);
    const QByteArray channelText = QByteArray(receiveBuffer, 5).trimmed().toLower();
    const int at = channelText.indexOf('c');
    if (at < 0 || at + 1 >= channelText.size() || !std::isdigit(static_cast<unsigned char>(channelText.at(at + 1))))
        return;
    const int digit = channelText.at(at + 1) - '0';
    // Channel digits are shifted: c0 gives 0, c1 gives STOP_CHANNEL, c2 gives 1 and c9 gives 8.
    const int logicalChannel = digit == 0 ? 0 : digit == 1 ? STOP_CHANNEL : digit - 1;
    readFixedField(port, 13, state);
    qint64 time = 0;
    if (!DateTime::stringToTimeWithPoint(QString::fromLatin1(receiveBuffer, 13).trimmed(), &time, false, ':', '.'))
        return;
    readFixedField(port, 3, state);
    if (std::memcmp(receiveBuffer, " 00", 3) != 0)
        return;
    const QSharedPointer<RunningRace> open = race();
    // The line carries neither date nor run, so the date from getDate() and the race's current run
    // complete the event.
    if (open && open->eventsModel)
        open->eventsModel->applySerialEvent('0', bib, int(open->currentRun()), logicalChannel,
                                            DateTime::getDate() + time, PC_CODE, 0, true);
}

// Reads text into receiveBuffer from index first up to CR, or up to CR LF with needLf, and
// replaces the line end with 0. length is an index from the buffer's start, not a count from
// first: "AB" and CR read from index 1 give 3. It is not set on LINE_BAD.
int SerialPathFinder::readLine(const SerialPort &port, int first, bool needLf, int &length)
{
    for (int index = first; index < RECEIVE_BUFFER_SIZE - 2; ++index) {
        if (isStopping())
            return LINE_BAD;
        readByteAt(port, index);
        const char byte = receiveBuffer[index];
        if (byte == '\r' && !needLf) {
            receiveBuffer[index] = 0;
            length = index;
            return LINE_ENDED;
        }
        // The index > first test keeps the look back at the previous byte inside this line, and
        // inside the buffer when first is 0.
        if (byte == '\n' && needLf && index > first && receiveBuffer[index - 1] == '\r') {
            receiveBuffer[index - 1] = 0;
            length = index - 1;
            return LINE_ENDED;
        }
        // With needLf a lone CR stays in the text; an LF without a CR before it falls through and
        // makes the line bad.
        if (byte == '\r' || std::isprint(static_cast<unsigned char>(byte)))
            continue;
        // A control byte is given back to the port, so that it isn't lost with the broken line.
        if (isControlByte(byte))
            serial->ungetSerialByte(port.key, byte);
        return LINE_BAD;
    }
    // The buffer's end cuts the line.
    length = RECEIVE_BUFFER_SIZE - 2;
    receiveBuffer[length] = 0;
    return LINE_CUT;
}

void SerialPathFinder::readPrinterLine(const SerialPort &port)
{
    int length = 0;
    if (readLine(port, 0, true, length) == LINE_BAD)
        return;
    // The received text is an argument of "%s", never the format itself, so percent signs in it do
    // no harm. A line cut at the buffer's end is printed too.
    if (Printer *printer = application ? application->printer() : nullptr)
        printer->printFormattedText(0, 0, "%s\r\n", receiveBuffer);
}

// The opening '!' is supplied here, not read. line is empty again on every return, so the caller
// learns only whether a complete line was read, not whether a device accepted it.
bool SerialPathFinder::readDeviceLine(const SerialPort &port, QByteArray &line)
{
    line = QByteArray(1, '!');
    for (;;) {
        char byte = 0;
        if (readBytes(port, &byte, 1, isVirtual(port) ? 0 : DEVICE_LINE_TIMEOUT_TICKS, isVirtual(port) ? 2 : 0)
            != 0) {
            line.clear();
            return false;
        }
        // A new '!' drops what was collected and starts over: "!AB!MTU" and CR is handled as
        // "!MTU" and CR.
        if (byte == '!') {
            line = QByteArray(1, '!');
            continue;
        }
        line.append(byte);
        if (byte == '\r')
            break;
        if (line.size() > DEVICE_LINE_LIMIT) {
            // No device reply is this long: drop it.
            line.clear();
            return false;
        }
    }
    BTDevices *devices = application ? application->btDevices() : nullptr;
    const bool accepted = devices && SerialBluetooth::installed().takeDeviceLine(*devices, line);
    // An MTU query that no device took is answered here with "!MTU20" and CR.
    if (!accepted && line == "!MTU\r")
        serial->serial_out(port, "%cMTU%d%c", '!', 20, '\r');
    line.clear();
    return true;
}

void SerialPathFinder::readUploadMarker(const SerialPort &port)
{
    receiveBuffer[0] = '$';
    readToken(port, receiveBuffer + 1, RECEIVE_BUFFER_SIZE - 2, false, false);
    const QSharedPointer<RunningRace> open = race();
    if (!open)
        return;
    const bool swimming = SerialProgram::of(open.data()).uploadsHeats();
    const auto begins = [this](const char *marker) {
        return std::strncmp(receiveBuffer, marker, std::strlen(marker)) == 0;
    };
    // Stays true for an unknown marker, which is therefore ignored without an error reply.
    bool done = true;
    if (begins("$STARTL")) {
        // The receiver reads the port itself, so the kept bytes are given back before it runs. The
        // same holds for the other uploads, but not for "$CLEAR", which is parsed straight from
        // receiveBuffer.
        serial->ungetSerialTail(port.key, &frameCopy, FRAME_COPY_KEEP);
        done = receiveRunners(port);
    } else if (begins("$STARTG")) {
        if (swimming) {
            done = false;
        } else {
            serial->ungetSerialTail(port.key, &frameCopy, FRAME_COPY_KEEP);
            done = receiveGroups(port);
        }
    } else if (begins("$CLEAR")) {
        // Sends its own error replies, so done stays true to avoid a second one.
        clearStartLists(port);
    } else if (begins("$STARTA") || begins("$STARTP")) {
        serial->ungetSerialTail(port.key, &frameCopy, FRAME_COPY_KEEP);
        done = swimming ? receiveListSwimmming(port) : receiveList(port);
    }
    if (!done && !isStopping())
        sendFieldError(port, ' ', 0, 'M');
}

// Relies on the token readUploadMarker left in receiveBuffer, so nothing may be read in between.
// "$CLEARM2" clears run 2 and "$CLEARM0" clears all runs.
void SerialPathFinder::clearStartLists(const SerialPort &port)
{
    const QSharedPointer<RunningRace> open = race();
    // The token holds "$CLEAR", then 'M' and the run, all letters and digits.
    if (!open || SerialProgram::of(open.data()).uploadsHeats() || receiveBuffer[6] != 'M') {
        sendFieldError(port, ' ', 0, 'M');
        return;
    }
    const unsigned run = fieldNumber(receiveBuffer + 7);
    if (run == CLEAR_RUN_REFUSED) {
        sendFieldError(port, ' ', 0, 'M');
        return;
    }
    StartingListsListModelEx *lists = open->startingListModel;
    if (lists) {
        if (run == 0)
            lists->clearStartingLists();
        else
            lists->clearStartingLists(run);
    }
    if (!isVirtual(port)) {
        const QString text = run == 0 ? translated("Start lists cleared!")
                                       : translatedWithNumber("Start list run %u cleared!", run).left(63);
        Utils::showInfoMessage(text, 1500, PROGRESS_COLOR);
    }
    // Sent after the clearing, so that the net data reflects the cleared lists.
    if (lists)
        lists->sendNetData();
    // One code 9 for the clear of one run and for the clear of all.
    Utils::postMessage(0, 9, QVariant(), QVariant());
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
