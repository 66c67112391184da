// The two requests that act at once: output control (DC3) steers the
// running-time output of ports 1 and 2 and the board's running time; the
// parameter command (DLE) changes race parameters. Neither answers when it
// succeeds.

#include "links/serialpathfinder.h"

#include "app/application.h"
#include "app/signalsema.h"
#include "app/utils.h"
#include "links/linkdevices.h"
#include "links/serial.h"
#include "links/serialboard.h"
#include "links/serialprogram.h"
#include "links/serialoutdynamic.h"
#include "models/eventflagbits.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "printouts/printer.h"
#include "race/cyclichandlerex.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <cctype>
#include <cstring>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// One tick is 1/50000 s, so a day has 86400 * 50000 = 4,320,000,000 ticks. That does not fit in 32
// bits, so day arithmetic has to stay in qint64.
constexpr qint64 TICKS_PER_DAY = 4320000000LL;
constexpr uint REFUSED_BIB = SerialOutDynamic::REFUSED_BIB;
constexpr int STOP_CHANNEL = 65535;
constexpr int PHYSICAL_CHANNELS = 560;
// Upper-case A to D set up an output, lower-case a to d stop it, T shows a bib and t takes it off.
// S is turned into the upper-case letter of the port the request came from.
const char COMMAND_LETTERS[] = "ABCDTabcdtS";

// The precision a parameter digit selects, with its step in ticks.
struct Precision
{
    uint code;
    qint64 step;
};
// The row is picked by the parameter digit itself, so the order of the rows is part of the
// protocol: '0' takes the first row, '3' the one with TIME_PRECISION_MIL.
const Precision PRECISIONS[] = {{Vek3Enum::TIME_PRECISION_SEC, 50000},
                                {Vek3Enum::TIME_PRECISION_DEC, 5000},
                                {Vek3Enum::TIME_PRECISION_CEN, 500},
                                {Vek3Enum::TIME_PRECISION_MIL, 50},
                                {Vek3Enum::TIME_PRECISION_DMIL, 5}};

bool isDigit(char c)
{
    // std::isdigit is undefined for negative values, and a received byte above 127 can be negative
    // as a plain char.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The leading digits of text[from, from + count); false when the first is
// none.
bool digitsAt(const char *text, int from, int count, unsigned &value)
{
    // Reading stops at the first non-digit, so a short number passes: "12x" with count 3 gives 12.
    // A caller that needs the full width must test the later characters itself.
    value = 0;
    if (!isDigit(text[from]))
        return false;
    for (int i = from; i < from + count && isDigit(text[i]); ++i)
        value = value * 10 + unsigned(text[i] - '0');
    return true;
}

} // namespace

// The result is true only when a byte was put back on the port. A finished, refused or silently
// dropped request gives false.
bool SerialPathFinder::readOutputControl(const SerialPort &port)
{
    RequestRead read;
    read.kind = readRequestHeader(port, read.state);
    if (read.state != STATE_HEADER_READ)
        return read.state == STATE_PUT_BACK;
    // The command letter answers '0' for any byte but the eleven letters.
    readByteAt(port, 0);
    char command = receiveBuffer[0];
    // strchr also finds the terminating zero of the string, so a zero byte has to be ruled out
    // first.
    if (command == 0 || !std::strchr(COMMAND_LETTERS, command)) {
        // A control byte is not part of this request: it goes back to the port unanswered instead
        // of being swallowed as a bad letter.
        if (isControlByte(command)) {
            serial->ungetSerialByte(port.key, command);
            return true;
        }
        if (!isStopping())
            sendFieldError(port, read.kind, 0, '0');
        return false;
    }
    unsigned values[6] = {};
    // Length and error letter of bib, channel and run, first for the start and then for the stop.
    // The stop fields reuse the letters '2', '3' and '4'.
    static const struct
    {
        int length;
        char letter;
    } tuple[] = {{5, '2'}, {3, '3'}, {3, '4'}, {5, '2'}, {3, '3'}, {3, '4'}};
    for (int i = 0; i < 6; ++i) {
        if (!readField(port, read, tuple[i].length, false, tuple[i].letter))
            return read.state == STATE_PUT_BACK;
        // receiveBuffer is shared by all field reads, so each value must be taken out before the
        // next readField.
        values[i] = fieldNumber(receiveBuffer);
    }
    const uint bib = values[0];
    const int channel = Utils::expandChannelCode(int(values[1]));
    uint run = values[2];
    const uint stopBib = values[3];
    const int stopChannel = Utils::expandChannelCode(int(values[4]));
    uint stopRun = values[5];
    // Run 0 is let through, because it can stand for the current run further down. A run of 999
    // drops the request without an answer.
    if (run >= 999 || stopRun >= 999)
        return false;
    if (!readField(port, read, 1, false, 'F'))
        return read.state == STATE_PUT_BACK;
    const char sign = receiveBuffer[0];
    if (sign != '0' && sign != '1') {
        sendFieldError(port, read.kind, 0, 'F');
        return false;
    }
    if (!readField(port, read, 10, false, '6'))
        return read.state == STATE_PUT_BACK;
    qint64 time = 0;
    if (!DateTime::stringToTicks(QString::fromLatin1(receiveBuffer, 10), &time))
        return false;
    if (!readField(port, read, 1, false, '7'))
        return read.state == STATE_PUT_BACK;
    const qint64 days = qint64(fieldNumber(receiveBuffer));
    if (!readField(port, read, 5, false, 'B'))
        return read.state == STATE_PUT_BACK;
    // The field counts hundredths of a second: 00100 becomes 1000 ms, and the largest value,
    // 99999, becomes 999,990 ms.
    const qint64 periodMs = qint64(fieldNumber(receiveBuffer)) * 10;
    int replyPort = 0;
    int target = 0;
    if (!readTarget(port, read, replyPort, target))
        return read.state == STATE_PUT_BACK;
    // The sign applies to the time only, not to the days. One day with sign '1' and one hour gives
    // 4,320,000,000 - 180,000,000 = 4,140,000,000 ticks.
    const qint64 offset = days * TICKS_PER_DAY + (sign == '1' ? -time : time);

    if (command == 'S') {
        // The range test keeps the subtraction below from going negative; SER_PCA itself gives
        // 'A'.
        if (port.type < SerialEnum::SER_PCA || port.type > SerialEnum::BLUETOOTH)
            return false;
        command = char('A' + port.type - SerialEnum::SER_PCA);
    }
    // The race is looked up only after the whole request has been read, so the request's bytes are
    // off the line even when there is no race.
    const QSharedPointer<RunningRace> open = race();
    if (!open)
        return false;
    CyclicHandlerEx *cyclic = application ? application->cyclicHandler() : nullptr;
    RunningDisplayboard *board = open->displayboard;
    const auto save = [&] { open->saveSerialParameters(); };

    if (command == 'T') {
        // The handheld path gets the run as received, 0 included; only the board path replaces 0
        // by the current run.
        if (application && application->versionType() == Vek3Enum::SORVIK_VERSION) {
            readHandheldBib(open, bib, run);
        } else {
            if (run == 0)
                run = open->currentRun();
            if (board)
                SerialBoard::installed().showRequestedBib(*board, bib, run, channel);
        }
        save();
        return false;
    }
    if (command == 't') {
        if (board)
            SerialBoard::installed().takeShownBibOff(*board);
        save();
        return false;
    }
    const bool upper = command >= 'A' && command <= 'D';
    const bool lower = command >= 'a' && command <= 'd';
    // 'A' and 'a' give port 1, 'B' and 'b' port 2, and so on. Any other letter gives 0.
    const int outputPort = upper ? command - 'A' + 1 : lower ? command - 'a' + 1 : 0;
    // REFUSED_BIB separates two uses of the upper-case letters: any other bib fills the port's
    // running-time block, while REFUSED_BIB only sets the tick type, in the branch after this one.
    if (upper && bib != REFUSED_BIB) {
        // Only ports 1 and 2 keep a running-time output: no block answers
        // for 'C' and 'D'.
        if (outputPort > 2) {
            sendFieldError(port, read.kind, 0, '0');
            return false;
        }
        if (run == 0)
            run = open->currentRun();
        if (stopRun == 0)
            stopRun = open->currentRun();
        // The order is stop, rewrite, initialise: the port's cyclic event must not go on running
        // on a block whose fields are being replaced.
        if (cyclic)
            cyclic->stopCyclicEvent(outputPort);
        serial->serialOutDynamic(outputPort).update([&](SerialOutDynamic &block) {
            block.state = 0;
            block.showRunning = false;
            block.recordLetter = read.kind;
            block.bib = bib;
            block.startLogicalChannel = channel;
            block.run = run;
            block.stopBib = stopBib;
            block.stopRun = stopRun;
            block.stopLogicalChannel = stopChannel;
            block.rank = 0u;
            block.auxNumber = 0u;
            block.intervalMs = periodMs;
            block.timeOffset = offset;
            // Start and finish are emptied so that times from an earlier request cannot be taken
            // for those of the new bibs.
            block.startTime = boost::none;
            block.finishTime = boost::none;
            // The slot equals the port number, which is also the number stopCyclicEvent is called
            // with.
            block.cyclicSlot = outputPort;
            block.replyPort = SerialPort{replyPort, target};
        });
        if (!serial->initSerialOutDynamic(outputPort))
            sendFieldError(port, read.kind, read.number, outputPort == 1 ? 'H' : 'I');
        save();
        return false;
    }
    if (upper) {
        // A field of 00009 is 90 ms and refused, 00010 to 00099 give SER_TICK_DEC, and 00100 or
        // more gives SER_TICK_SEC.
        const bool refused = periodMs < 100;
        const auto tick = periodMs >= 1000 ? SerialEnum::SER_TICK_SEC
                          : refused        ? SerialEnum::SER_TICK_DISABLED
                                           : SerialEnum::SER_TICK_DEC;
        // A refusal does not end the branch: after the error reply the disabled tick type is still
        // set on the target ports and saved.
        if (refused)
            sendFieldError(port, read.kind, read.number, command == 'A' ? 'H' : 'I');
        // The ports are chosen by the target field, not by the command letter, which here only
        // selects the error letter.
        if (target == SerialEnum::SER_PCA || target == SerialEnum::SER_ALL)
            serial->setSerialTickType(SerialEnum::SER_PCA, tick);
        if (target == SerialEnum::SER_PCB || target == SerialEnum::SER_ALL)
            serial->setSerialTickType(SerialEnum::SER_PCB, tick);
        save();
        if (board)
            SerialBoard::installed().reenable(*board);
        return false;
    }
    // With a real bib only 'a' and 'b' stop something; 'c' and 'd' fall through to the save. With
    // REFUSED_BIB all four letters disable the port's ticks.
    if (lower && bib != REFUSED_BIB && outputPort <= 2) {
        if (cyclic)
            cyclic->stopCyclicEvent(outputPort);
        serial->serialOutDynamic(outputPort).update([](SerialOutDynamic &block) {
            block.showRunning = false;
            block.state = 0;
            block.intervalMs = qint64(0);
        });
    } else if (lower && bib == REFUSED_BIB) {
        serial->setSerialTickType(outputPort, SerialEnum::SER_TICK_DISABLED);
    }
    save();
    return false;
}

// Prints the bib, marks a restart if it already has an event, then offers it to the race program.
// The caller must have checked that application is not null.
void SerialPathFinder::readHandheldBib(const QSharedPointer<RunningRace> &open, uint bib, uint run)
{
    Printer *printer = application->printer();
    if (printer)
        printer->printFormattedText(0, 0, "Number from PDA: %u\r\n", bib);
    if (EventsListModelEx *events = open->eventsModel) {
        // An earlier event of the same bib and run means a restart: the events matching both are
        // passed to modifyFoundEvents with ANN_FLAG and reason 'a'.
        if (events->findPrevious(QVariant(), int(bib), int(run), STOP_CHANNEL, EventsListModelEx::EventPtr(), 0, 0)) {
            if (printer)
                printer->printFormattedText(0, 0, "Restart!!!\r\n");
            EventInfo info;
            events->initSearch(info, false);
            info.bibNumber = bib;
            info.run = run;
            events->modifyFoundEvents(info, EventBits::ANN_FLAG, 0, true, 'a');
        }
    }
    if (SerialProgram::of(open.data()).takesHandheldBibs()) {
        if (const ProgramHold program = open->program())
            program->takeHandheldBib(bib);
    }
}

bool SerialPathFinder::readParameterCommand(const SerialPort &port)
{
    RequestRead read;
    if (!readRequestStart(port, read))
        return read.state == STATE_PUT_BACK;
    if (!readField(port, read, 4, false, 'C'))
        return read.state == STATE_PUT_BACK;
    // Only the first of the four characters selects the parameter. It is copied now because the
    // next readField refills receiveBuffer.
    const char code = receiveBuffer[0];
    if (!readField(port, read, 10, true, 'A'))
        return read.state == STATE_PUT_BACK;
    // The eleventh byte stays zero, so a digit scan that reaches the end of the ten characters
    // stops there.
    char argument[11] = {};
    std::memcpy(argument, receiveBuffer, 10);
    if (!std::isalnum(static_cast<unsigned char>(argument[0]))) {
        sendFieldError(port, read.kind, read.number, 'A');
        return false;
    }
    const QSharedPointer<RunningRace> open = race();
    if (!open)
        return false;
    unsigned value = 0;
    // An unknown code, or a value outside its range, mostly changes nothing and is not answered;
    // only the time check of '3' reports an error.
    switch (code) {
    case '0':
        if (argument[0] == '0')
            open->setDisplayMode(Vek3Enum::SHOW_TOTAL);
        else if (argument[0] == '1')
            open->setDisplayMode(Vek3Enum::SHOW_MANCHE);
        else if (argument[0] == '2')
            open->setDisplayMode(Vek3Enum::SHOW_LAP);
        break;
    case '1': {
        if (argument[0] < '0' || argument[0] > '4')
            break;
        const Precision precision = PRECISIONS[argument[0] - '0'];
        open->setTimePrecision(precision.code);
        // Each later setting changes only if its character is a digit: "310" followed by blanks
        // sets rounding 1, turns the cut off and leaves the IAAF rule as it was.
        if (isDigit(argument[1]))
            open->setTimeRounding(argument[1] - '0');
        if (isDigit(argument[2]))
            open->setIsCronoCut(argument[2] != '0');
        if (isDigit(argument[3]))
            open->setIsIaafRule(argument[3] != '0');
        break;
    }
    case '2': {
        // The first three characters are the channel code, the next three the logical number:
        // "012" maps to 12, while "256" is ignored.
        if (!digitsAt(argument, 3, 3, value) || value > 255)
            break;
        const QByteArray wanted(argument, 3);
        for (int physical = 0; physical < PHYSICAL_CHANNELS; ++physical) {
            if (serial->channelCode(physical).toLatin1() == wanted) {
                open->setPhysic2Logic(physical, value);
                if (SystemHw *hardware = application ? application->systemHw() : nullptr)
                    LinkDevices::installed().checkToActivatePennet(*hardware);
                break;
            }
        }
        break;
    }
    case '3': {
        // The hardware clock is not ours to set: the time is only checked
        // and handed to the device layer, which does nothing with it.
        qint64 time = 0;
        unsigned first = 0;
        unsigned second = 0;
        // digitsAt would accept a single digit, so positions 7 and 9 are tested too, which makes
        // both trailing numbers exactly two digits.
        if (!DateTime::stringToTicks(QString::fromLatin1(argument, 6), &time) || !digitsAt(argument, 6, 2, first)
            || !digitsAt(argument, 8, 2, second) || !isDigit(argument[7]) || !isDigit(argument[9])) {
            sendFieldError(port, read.kind, read.number, 'C');
            return false;
        }
        if (SystemHw *hardware = application ? application->systemHw() : nullptr)
            LinkDevices::installed().triggerOutput(*hardware, DateTime::getDate() + time, 0, 0);
        break;
    }
    case '4':
        // The number may be shorter than its field: "5  1" sets 5 runs with the flag on, since the
        // flag is always read from the fourth character.
        if (digitsAt(argument, 0, 3, value) && value < 1000 && (argument[3] == '0' || argument[3] == '1'))
            open->setRunsForTotal(int(value), argument[3] == '1');
        break;
    case '5': {
        unsigned second = 0;
        if (digitsAt(argument, 0, 3, value) && digitsAt(argument, 3, 5, second))
            open->setHoldoffTimes(value, second);
        break;
    }
    case '6':
        // Any character but '1' switches a filter off, so a sender has to give all four positions
        // even to change one.
        open->setIsNoiseFilterStartOn(argument[0] == '1');
        open->setIsNoiseFilterLapOn(argument[1] == '1');
        open->setIsNoiseFilterStopOn(argument[2] == '1');
        open->setIsNoiseFilterAuxOn(argument[3] == '1');
        break;
    default:
        break;
    }
    return false;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
