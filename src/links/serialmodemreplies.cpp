// The receive worker's side of the GSM modem: which bytes begin a modem
// reply, the reply tokens, the rest of a reply's line, and the timing records
// that arrive by SMS.

#include "links/serialpathfinder.h"

#include "entities/vek3enum.h"
#include "links/modem.h"
#include "links/modemreply.h"
#include "links/serial.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Bounds the bytes readModemToken collects, lead included, before it reports a field error.
constexpr int TOKEN_LIMIT = 12;
constexpr unsigned LINE_TIMEOUT_TICKS = 100;
constexpr int LINE_LIMIT = 254;
constexpr int LINE_PAUSE_MS = 200;

// Gives the modem's reply handler a way to read on from the port the token came from. It holds a
// reference to the finder and is made on the stack for one handleReply call, so it must not be
// kept beyond it.
class PortLineReader : public ModemLineReader
{
public:
    PortLineReader(SerialPathFinder &finder, const SerialPort &port)
        : finder(finder)
        , port(port)
    {
    }

    QByteArray readModemLine(bool pause) override { return finder.readModemLine(port, pause); }
    void applySmsRecord(const QByteArray &record, bool showStop) override { finder.readSmsRecord(record, showStop); }

private:
    SerialPathFinder &finder;
    const SerialPort port;
};

} // namespace

// The leads are ordinary characters that other devices send too, so a byte counts as a modem lead
// only on the real port of the type set for the modem.
bool SerialPathFinder::isModemLead(char lead, const SerialPort &port) const
{
    const Modem *modem = serial ? serial->modem() : nullptr;
    if (!modem || isVirtual(port) || port.type != Modem::modemPortType(modem->getModemSerialType()))
        return false;
    switch (lead) {
    case '+':
    case 'O':
    case 'E':
        return true;
    case 'R':
    case 'N':
    case 'C':
        return modem->getModemType() == ModemEnum::MODEM_TYPE_CALLING;
    case '>':
        return modem->getModemType() == ModemEnum::MODEM_TYPE_SMS;
    default:
        return false;
    }
}

// Chooses the source by key, which lets a record from an SMS pass through the same reading code as
// bytes from a port.
bool SerialPathFinder::takePortByte(const SerialPort &port, char &byte)
{
    if (port.key == SMS_RECORD_KEY)
        return smsRecord.takeFirst(byte);
    return serial && serial->takeSerialByte(port.key, byte);
}

// Grows the text byte by byte until it is a reply, can no longer become one, or is too long. True
// tells the caller that bytes are still waiting on the port.
bool SerialPathFinder::readModemToken(const SerialPort &port, char lead)
{
    Modem *modem = serial->modem();
    receiveBuffer[0] = lead;
    receiveBuffer[1] = 0;
    int length = 1;
    for (;;) {
        const int token = ModemReply::tokenOf(receiveBuffer, length);
        if (token >= 0) {
            emit modem->atCommandEvent(QString::fromLatin1(receiveBuffer, length));
            PortLineReader reader(*this, port);
            modem->handleReply(token, reader);
            return false;
        }
        if (!ModemReply::beginsToken(receiveBuffer, length)) {
            // No reply: a control byte may begin the next input.
            const char last = receiveBuffer[length - 1];
            // Just a byte read in this loop is put back; the lead was taken by the caller.
            if (length > 1 && isControlByte(last)) {
                serial->ungetSerialByte(port.key, last);
                return true;
            }
            return !serial->isSerialBufferEmpty(port.key);
        }
        if (length >= TOKEN_LIMIT || isStopping()) {
            sendFieldError(port, ' ', 0, '1');
            return false;
        }
        readByteAt(port, length);
        ++length;
        receiveBuffer[length] = 0;
    }
}

// Skips leading CR and LF, then reads the rest. Without pause, "\r\nOK\r\n" gives "OK" and leaves
// the last LF for the next call to skip. With pause a CR does not end the reading, so several
// lines can come back as one, until a read fails or the limit is reached.
QByteArray SerialPathFinder::readModemLine(const SerialPort &port, bool pause)
{
    int length = 0;
    for (;;) {
        char byte = 0;
        const int result = readBytes(port, &byte, 1, LINE_TIMEOUT_TICKS, 0);
        if (result == READ_STOPPED)
            return {};
        // A time-out before the first character leads to an empty line, which is still announced
        // below; a stop returns without announcing.
        if (result != 0)
            break;
        if (byte != '\r' && byte != '\n') {
            receiveBuffer[length++] = byte;
            break;
        }
    }
    if (pause)
        Modem::pause(LINE_PAUSE_MS);
    while (length > 0 && length < LINE_LIMIT) {
        char byte = 0;
        if (readBytes(port, &byte, 1, LINE_TIMEOUT_TICKS, 0) != 0)
            break;
        if (!pause && byte == '\r')
            break;
        receiveBuffer[length++] = byte;
    }
    receiveBuffer[length] = 0;
    const QByteArray line(receiveBuffer, length);
    if (Modem *modem = serial->modem())
        emit modem->atCommandEvent(QString::fromLatin1(line));
    return line;
}

// Lends the record to readTimeRecord as if it came from a port: SMS_RECORD_KEY makes takePortByte
// draw from smsRecord. Clearing before and after keeps bytes left unread out of the next record.
void SerialPathFinder::readSmsRecord(const QByteArray &record, bool showStop)
{
    smsRecord.clear();
    // The lead byte of a time record is taken by the scan of a port; the
    // record starts after it.
    smsRecord.append(record.constData(), record.size(), record.size());
    int state = 1;
    readTimeRecord(SerialPort{SMS_RECORD_KEY, SerialEnum::SER_VIRTUAL}, state, Vek3Enum::QSMS_CODE, showStop,
                   false);
    smsRecord.clear();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
