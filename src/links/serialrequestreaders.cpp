// The binary requests of the receive worker: header, fields, the negative
// reply and the four requests it queues for the send worker.

#include "links/serialpathfinder.h"

#include "app/application.h"
#include "app/utils.h"
#include "links/serial.h"
#include "race/cyclichandlerex.h"

#include <QByteArray>

#include <cctype>
#include <cstring>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// The letters a field with letters admits besides digits and a space.
const char FIELD_LETTERS[] = "*+-ABCDGHIJKLPQRSTUWXabcdeghijklpqstuw";

// The cast matters because isdigit is undefined for negative char values, and the test for 0
// because strchr would match the terminating null.
bool isFieldByte(char byte, bool lettersAllowed)
{
    if (std::isdigit(static_cast<unsigned char>(byte)) || byte == ' ')
        return true;
    return lettersAllowed && byte != 0 && std::strchr(FIELD_LETTERS, byte) != nullptr;
}

} // namespace

// Skips leading spaces and stops at the first other non-digit, so "  7" is 7, "1 2" is 1 and a
// blank field is 0. It relies on the 0 that readRequestField puts behind the field.
unsigned SerialPathFinder::fieldNumber(const char *field)
{
    while (*field == ' ')
        ++field;
    unsigned value = 0;
    while (std::isdigit(static_cast<unsigned char>(*field)))
        value = value * 10 + unsigned(*field++ - '0');
    return value;
}

// Turns the target letter into a port type. 'S' answers on the asking port and is the one letter
// that also sets replyPort; an unknown letter returns false and leaves target unchanged.
bool SerialPathFinder::targetOf(char letter, const SerialPort &port, int &replyPort, int &target)
{
    replyPort = 0;
    switch (letter) {
    case 'S':
        replyPort = port.key;
        target = port.type;
        return true;
    case 'A':
        target = SerialEnum::SER_PCA;
        return true;
    case 'B':
        target = SerialEnum::SER_PCB;
        return true;
    case 'C':
        target = SerialEnum::SER_USB;
        return true;
    case 'D':
        target = SerialEnum::SERVER_TCP;
        return true;
    case 'E':
        target = SerialEnum::BLUETOOTH;
        return true;
    case 'T':
        target = SerialEnum::SER_ALL;
        return true;
    default:
        return false;
    }
}

void SerialPathFinder::sendFieldError(const SerialPort &port, char kind, unsigned number, char fieldLetter)
{
    if (fieldLetter == 'H' || fieldLetter == 'I') {
        if (CyclicHandlerEx *handler = application ? application->cyclicHandler() : nullptr)
            handler->stopCyclicEvent(fieldLetter == 'H' ? 1 : 2);
    }
    // The reply names the request and the field that failed: kind 'B', number 12 and field '4'
    // give "R B0124" behind the ETB byte.
    serial->serial_out(port, "\x17R %c%03.3u%c\r\n", kind, number, fieldLetter);
}

// Reads 'R', a space and a letter or digit, which is the kind. On failure it returns a space, so
// callers must go by state and not by the result.
char SerialPathFinder::readRequestHeader(const SerialPort &port, int &state)
{
    static const char failLetters[] = {'E', 'G', 'D'};
    for (int index = 0; index < 3; ++index) {
        readByteAt(port, index);
        const char byte = receiveBuffer[index];
        const bool good = index == 0   ? byte == 'R'
                          : index == 1 ? byte == ' '
                                       : std::isalnum(static_cast<unsigned char>(byte)) != 0;
        if (good) {
            state = index + 2;
            continue;
        }
        if (isControlByte(byte)) {
            // A control byte may be the start of the next request, so it goes back to the port
            // instead of being lost with this one.
            serial->ungetSerialByte(port.key, byte);
            state = STATE_PUT_BACK;
        } else {
            // Neither kind nor number is known yet, so the reply carries a space and 0; its letter
            // tells which of the three bytes was wrong.
            if (!isStopping())
                sendFieldError(port, ' ', 0, failLetters[index]);
            state = STATE_FAILED;
        }
        return ' ';
    }
    state = STATE_HEADER_READ;
    return receiveBuffer[2];
}

// Reads one fixed-width field into receiveBuffer, over the previous one, so callers must take each
// value out before reading on. On success state moves up by one; otherwise it tells a put-back
// control byte from a failure that was answered.
bool SerialPathFinder::readRequestField(const SerialPort &port, int length, bool lettersAllowed, int &state,
                                        char kind, unsigned number, char fieldLetter)
{
    for (int position = 0; position < length && position < RECEIVE_BUFFER_SIZE - 1; ++position) {
        char byte = 0;
        // The virtual port holds its whole input: nothing more will come.
        const int result = port.type == SerialEnum::SER_VIRTUAL
                               ? readBytes(port, &byte, 1, 0, 2)
                               : readBytes(port, &byte, 1, FIELD_TIMEOUT_TICKS, 0);
        if (result != 0) {
            if (!isStopping())
                sendFieldError(port, kind, number, fieldLetter);
            state = STATE_FAILED;
            return false;
        }
        if (isFieldByte(byte, lettersAllowed)) {
            receiveBuffer[position] = byte;
            continue;
        }
        if (isControlByte(byte)) {
            serial->ungetSerialByte(port.key, byte);
            state = STATE_PUT_BACK;
            return false;
        }
        // Field 'X' fails without a reply when a byte does not belong in it; a timeout is still
        // reported.
        if (fieldLetter != 'X')
            sendFieldError(port, kind, number, fieldLetter);
        state = STATE_FAILED;
        return false;
    }
    // Ends the text for fieldNumber, so length must stay below RECEIVE_BUFFER_SIZE; the longest
    // field read here has ten bytes.
    receiveBuffer[length] = 0;
    ++state;
    return true;
}

// The common start of the three numbered queries: header, then a three-digit request number that
// later error replies repeat.
bool SerialPathFinder::readRequestStart(const SerialPort &port, RequestRead &read)
{
    read.kind = readRequestHeader(port, read.state);
    if (read.state != STATE_HEADER_READ)
        return false;
    if (!readField(port, read, 3, false, '0'))
        return false;
    read.number = fieldNumber(receiveBuffer);
    return true;
}

bool SerialPathFinder::readField(const SerialPort &port, RequestRead &read, int length, bool lettersAllowed,
                                 char fieldLetter)
{
    return readRequestField(port, length, lettersAllowed, read.state, read.kind, read.number, fieldLetter);
}

bool SerialPathFinder::readTarget(const SerialPort &port, RequestRead &read, int &replyPort, int &target)
{
    if (!readField(port, read, 1, true, '9'))
        return false;
    if (targetOf(receiveBuffer[0], port, replyPort, target))
        return true;
    sendFieldError(port, read.kind, read.number, '9');
    // The field itself was read well, so state has to be set to failed by hand when its letter
    // names no target.
    read.state = STATE_FAILED;
    return false;
}

template <class Part>
void SerialPathFinder::queuePart(const SerialRequestPtr &request, Part &part, const SerialPort &port,
                                 const RequestRead &read)
{
    part.kind = read.kind;
    part.number = int(read.number);
    // Set before the request is queued, because the send worker may take it as soon as it is in
    // the queue.
    part.isPending = true;
    queue(request, port, read.kind, read.number, '9');
}

// Returns true when a control byte was put back and should be read next, false when the request
// was queued or refused. After the header and number come bib, letter, channel, run, group and
// target: "R B", "012", "00007", "0", "255", "002", "000", "S" is query 12 for bib 7 in run 2,
// with no group, answered on the asking port.
bool SerialPathFinder::readEventQuery(const SerialPort &port)
{
    RequestRead read;
    if (!readRequestStart(port, read))
        return read.state == STATE_PUT_BACK;
    auto request = std::make_shared<SerialRequest>();
    SerialRequest::EventQuery &part = request->eventQuery;
    if (!readField(port, read, 5, false, '2'))
        return read.state == STATE_PUT_BACK;
    part.bib = int(fieldNumber(receiveBuffer));
    if (!readField(port, read, 1, true, '1'))
        return read.state == STATE_PUT_BACK;
    part.letter = receiveBuffer[0];
    if (!readField(port, read, 3, false, '3'))
        return read.state == STATE_PUT_BACK;
    part.logicalChannel = Utils::expandChannelCode(int(fieldNumber(receiveBuffer)));
    if (!readField(port, read, 3, false, '4'))
        return read.state == STATE_PUT_BACK;
    part.run = int(fieldNumber(receiveBuffer));
    // 998 is the highest run accepted. The field was read in full and nothing was put back, so the
    // result is false.
    if (part.run >= 999) {
        sendFieldError(port, read.kind, read.number, '4');
        return false;
    }
    if (!readField(port, read, 3, false, '5'))
        return read.state == STATE_PUT_BACK;
    // The partner counts groups from 1 and the part from 0; 0 or blank leaves the group unset,
    // which is different from group index 0.
    if (const unsigned group = fieldNumber(receiveBuffer))
        part.group = int(group - 1);
    if (!readTarget(port, read, part.replyPort, part.target))
        return read.state == STATE_PUT_BACK;
    queuePart(request, part, port, read);
    return false;
}

bool SerialPathFinder::readStatusQuery(const SerialPort &port)
{
    RequestRead read;
    if (!readRequestStart(port, read))
        return read.state == STATE_PUT_BACK;
    auto request = std::make_shared<SerialRequest>();
    SerialRequest::StatusQuery &part = request->statusQuery;
    if (!readField(port, read, 4, false, 'C'))
        return read.state == STATE_PUT_BACK;
    // Copied before readTarget overwrites the buffer. The fifth byte of code stays 0 and ends the
    // text.
    std::memcpy(part.code, receiveBuffer, 4);
    if (!readTarget(port, read, part.replyPort, part.target))
        return read.state == STATE_PUT_BACK;
    queuePart(request, part, port, read);
    return false;
}

bool SerialPathFinder::readGroupQuery(const SerialPort &port)
{
    RequestRead read;
    if (!readRequestStart(port, read))
        return read.state == STATE_PUT_BACK;
    auto request = std::make_shared<SerialRequest>();
    SerialRequest::GroupQuery &part = request->groupQuery;
    if (!readTarget(port, read, part.replyPort, part.target))
        return read.state == STATE_PUT_BACK;
    queuePart(request, part, port, read);
    return false;
}

// Has its own start, because a break carries no request number after the header: the letter 'C'
// follows at once, then ten digits or spaces with the number of the request to cancel.
bool SerialPathFinder::readBreak(const SerialPort &port)
{
    RequestRead read;
    const char kind = readRequestHeader(port, read.state);
    if (read.state != STATE_HEADER_READ)
        return read.state == STATE_PUT_BACK;
    readByteAt(port, 0);
    const char letter = receiveBuffer[0];
    if (letter != 'C') {
        if (isControlByte(letter)) {
            // As in the header, a control byte here may open the next request, and true tells the
            // caller to read it.
            serial->ungetSerialByte(port.key, letter);
            return true;
        }
        // A break has no number of its own: its reply carries 0.
        if (!isStopping())
            sendFieldError(port, kind, 0, '0');
        return false;
    }
    read.kind = kind;
    if (!readField(port, read, 10, false, '6'))
        return read.state == STATE_PUT_BACK;
    auto request = std::make_shared<SerialRequest>();
    SerialRequest::Break &part = request->breakRequest;
    part.kind = kind;
    part.letter = 'C';
    part.value = fieldNumber(receiveBuffer);
    part.isPending = true;
    queue(request, port, kind, 0, '6');
    return false;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
