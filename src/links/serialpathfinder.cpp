#include "links/serialpathfinder.h"

#include "app/application.h"
#include "app/signalsema.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "links/linkdevices.h"
#include "links/linkslogging.h"
#include "links/serial.h"
#include "links/serialprogram.h"
#include "links/serialleadbytes.h"
#include "race/runningrace.h"

#include <QThread>

#include <cctype>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace SerialLeadBytes;

constexpr int NOTICE_WAIT_MS = 300;
constexpr unsigned UPLOAD_TIMEOUT_TICKS = 20;
constexpr int UPLOAD_READS = 199;
constexpr int NOTHING_SIGNIFICANT = 0x200;

} // namespace

SerialPathFinder::SerialPathFinder(QObject *parent)
    : LoopWorker(parent)
    , application(applicationPointer.data())
    , serial(application ? application->serial() : nullptr)
{
    requestQueue.takeAll();
}

SerialPathFinder::SerialPathFinder(Serial *hub, QObject *parent)
    : LoopWorker(parent)
    , application(nullptr)
    , serial(hub)
{
}

bool SerialPathFinder::isStopping() const
{
    return gate().isQuitRequested() || (application && (application->isClosing() || application->isRaceClosing()));
}

void SerialPathFinder::runLoop()
{
    // wait(0) only parks the loop while it is suspended.
    while (gate().wait(0)) {
        busy = false;
        if (!serial) {
            gate().wait(WorkerGate::WAIT_FOREVER);
            continue;
        }
        // Only the quit ends the wait: a closing race would make it spin.
        const boost::optional<SerialInputNotice> notice =
            serial->serialInputQueue.take(NOTICE_WAIT_MS, [this] { return gate().isQuitRequested(); });
        if (!notice)
            continue;
        currentPort = *notice;
        busy = true;
        frameCopy.clear();
        // Held before the look at the close, which waits for it after
        // raising its flag: a race that closes is not taken up.
        m_holdsRace = true;
        if (application && !application->isRaceClosing())
            runningRace = application->getRunningRace();
        drainPort(currentPort);
        // The race is not kept between notices: it may close meanwhile.
        runningRace.reset();
        m_holdsRace = false;
    }
    busy = false;
}

void SerialPathFinder::wakeLoop()
{
    if (serial)
        serial->serialInputQueue.wakeWaiters();
}

void SerialPathFinder::drainPort(const SerialPort &port)
{
    bool checkFirst = false;
    for (;;) {
        if (checkFirst && (isStopping() || !serial->hasInput(port.key)))
            return;
        checkFirst = true;
        const char lead = scanLeadByte(port);
        if (lead == 0)
            continue;
        dispatchState = 1;
        if (!beginsInput(lead, port))
            continue; // dropped at once: a flood of such bytes holds nothing up
        // No pause for the rest of the input: a port's reads wait for their
        // bytes with a time-out, and a file holds all of its input.
        if (dispatch(lead, port))
            checkFirst = false;
    }
}

char SerialPathFinder::scanLeadByte(const SerialPort &port)
{
    const bool climaProbe = LinkDevices::installed().usesClimaProbe(application ? application->clima() : nullptr)
                            && (port.type == SerialEnum::SER_PCA || port.type == SerialEnum::SER_PCB);
    char byte = 0;
    while (!isStopping()) {
        if (readBytes(port, &byte, 1, 0, 2) != 0)
            return 0;
        if (climaProbe)
            return byte == STX || byte == 'V' ? byte : 0;
        switch (byte) {
        case SOH:
        case DLE:
        case DC1:
        case DC3:
        case NAK:
        case SYN:
        case ETB:
        case EM:
        case ESC:
            return byte;
        default:
            break;
        }
        if (byte == 'S' && serial->getOutputProtocol() == SerialEnum::ALGE_8001_PROTOCOL)
            return byte;
        if (byte == CAN || byte == '$' || byte == SUB || byte == TAB || byte == '!')
            return byte;
        if (isModemLead(byte, port))
            return byte;
    }
    return 0;
}

bool SerialPathFinder::beginsInput(char lead, const SerialPort &port) const
{
    const bool race = !runningRace.isNull();
    const bool request = race && !isVirtual(port);
    const bool climaProbe = LinkDevices::installed().usesClimaProbe(application ? application->clima() : nullptr)
                            && (port.type == SerialEnum::SER_PCA || port.type == SerialEnum::SER_PCB);
    switch (lead) {
    case STX:
    case 'V':
        return climaProbe;
    case '!':
        return port.type == SerialEnum::BLUETOOTH;
    case TAB:
    case EM:
        return true;
    case SYN:
        return !isVirtual(port);
    case DC1:
    case DC3:
    case SUB:
    case DLE:
    case NAK:
    case ETB:
    case ESC:
        return request;
    case 'S':
        return request && serial->getOutputProtocol() == SerialEnum::ALGE_8001_PROTOCOL;
    case CAN:
        return request && SerialProgram::of(runningRace.data()).uploadsHeats();
    case '$':
        return race;
    default:
        if (race && isModemLead(lead, port))
            return true;
        return false; // SOH and the rest begin no input
    }
}

bool SerialPathFinder::readRequest(char lead, const SerialPort &port)
{
    switch (lead) {
    case DC1:
        return readEventQuery(port);
    case SYN:
        return readStatusQuery(port);
    case SUB:
        return readGroupQuery(port);
    case NAK:
        return readBreak(port);
    default:
        return false;
    }
}

bool SerialPathFinder::dispatch(char lead, const SerialPort &port)
{
    int state = 1;
    switch (lead) {
    case DC1:
    case SYN:
    case SUB:
    case NAK:
        return readRequest(lead, port);
    case DC3:
        return readOutputControl(port);
    case DLE:
        return readParameterCommand(port);
    case ETB:
    case ESC:
        readTimeRecord(port, state, 0, false, lead == ESC);
        return state == STATE_PUT_BACK;
    case 'S':
        readAlgeTimeLine(port, state);
        return false;
    case EM:
        readPrinterLine(port);
        return false;
    case CAN:
        readSwimmingRaceLine(port);
        return false;
    case '!': {
        QByteArray line;
        readDeviceLine(port, line);
        return false;
    }
    case '$':
        readUploadMarker(port);
        return false;
    case TAB: {
        QByteArray frame;
        readJsonFrame(port, frame);
        return false;
    }
    case STX:
        readClimaLine(port);
        return false;
    case 'V':
        readSnowTemperatureLine(port);
        return false;
    default:
        return isModemLead(lead, port) && readModemToken(port, lead);
    }
}

QSharedPointer<RunningRace> SerialPathFinder::race() const
{
    // Inside the loop only the race bound for the notice: none while one closes.
    if (runningRace || !application || m_holdsRace)
        return runningRace;
    return application->getRunningRace();
}

TimerSoftware *SerialPathFinder::receptionTimer(const SerialPort &port) const
{
    // Indexed by SerialType 0 to 8; the virtual port never times out.
    static const int timers[] = {20, 20, 21, 22, 25, 24, 20, 20, 23};
    const bool known = port.type >= 0 && port.type < int(sizeof timers / sizeof *timers);
    return &application->softwareTimer(known ? timers[port.type] : 20);
}

void SerialPathFinder::keepInFrameCopy(char byte)
{
    frameCopy.append(byte);
    char dropped = 0;
    while (frameCopy.size() > FRAME_COPY_KEEP)
        frameCopy.takeFirst(dropped);
}

int SerialPathFinder::readBytes(const SerialPort &port, char *destination, int count, unsigned timeoutTicks,
                                int mode)
{
    int left = count;
    // A port of whole inputs has all of the current one: its end ends the
    // read as a time-out would, at once.
    if (timeoutTicks != 0 && !isVirtual(port) && (!application || Serial::holdsWholeInputs(port.key))) {
        for (char byte = 0; left > 0 && serial->takeSerialByte(port.key, byte); --left) {
            keepInFrameCopy(byte);
            *destination++ = byte;
        }
        return left > 0 ? READ_TIMED_OUT : 0;
    }
    if (timeoutTicks != 0 && !isVirtual(port)) {
        TimerSoftware *timer = receptionTimer(port);
        timer->counter() = timeoutTicks;
        bool expired = false;
        while (left > 0) {
            if (isStopping()) {
                timer->stop();
                return READ_STOPPED;
            }
            if (!timer->isCounting()) {
                expired = true;
                break;
            }
            char byte = 0;
            if (serial->takeSerialByte(port.key, byte)) {
                timer->counter() = timeoutTicks; // the time-out runs from the last byte
                keepInFrameCopy(byte);
                *destination++ = byte;
                --left;
            } else if (mode == 2) {
                timer->stop();
                return READ_STOPPED;
            } else if (!waitForPortInput(port)) {
                continue;
            } else {
                // A notice of this port stays listed while it is drained:
                // a short sleep keeps the wait from spinning.
                QThread::msleep(1);
            }
        }
        timer->stop();
        return expired ? READ_TIMED_OUT : left;
    }
    while (left > 0) {
        char byte = 0;
        if (takePortByte(port, byte)) {
            keepInFrameCopy(byte);
            *destination++ = byte;
            --left;
            continue;
        }
        if (isStopping() || mode == 2)
            return READ_STOPPED;
        if (mode == 0)
            Utils::processEvents(10, 0);
    }
    return 0;
}

void SerialPathFinder::readByteAt(const SerialPort &port, int index)
{
    if (isStopping() || index < 0 || index >= RECEIVE_BUFFER_SIZE - 2)
        return;
    if (isVirtual(port)) {
        readBytes(port, receiveBuffer + index, 1, 0, 2);
        return;
    }
    // Bounded like a field: a header that stops half-way fails.
    if (readBytes(port, receiveBuffer + index, 1, FIELD_TIMEOUT_TICKS, 0) != 0)
        receiveBuffer[index] = 0;
}

bool SerialPathFinder::waitForPortInput(const SerialPort &port)
{
    busy = false;
    const bool found = serial->serialInputQueue.hasNotice(port, NOTICE_WAIT_MS, [this] { return isStopping(); });
    busy = true;
    return found;
}

int SerialPathFinder::readUploadByte(const SerialPort &port, char &byte)
{
    // A file holds all of its input: once it is read, the upload has
    // nothing more to wait for and ends as on a time-out.
    if (isVirtual(port))
        return readBytes(port, &byte, 1, 0, 2);
    return readBytes(port, &byte, 1, UPLOAD_TIMEOUT_TICKS, 0);
}

int SerialPathFinder::readSignificantChar(const SerialPort &port)
{
    const bool heats = SerialProgram::of(runningRace.data()).uploadsHeats();
    for (int read = 0; read < UPLOAD_READS && !isStopping(); ++read) {
        char byte = 0;
        if (readUploadByte(port, byte) != 0)
            byte = 0;
        const auto c = static_cast<unsigned char>(byte);
        if (heats ? (byte == '$' || byte == ',' || std::isalnum(c))
                     : (byte == '$' || byte == 'D' || byte == 'G' || byte == 'M' || std::isdigit(c)))
            return c;
    }
    return NOTHING_SIGNIFICANT;
}

int SerialPathFinder::readToken(const SerialPort &port, char *buffer, int size, bool lineMode, bool printable)
{
    const bool swimmingLine = lineMode && SerialProgram::of(runningRace.data()).uploadsHeats();
    int stored = 0;
    int idle = 0;
    while (stored < size - 1 && !isStopping()) {
        char byte = 0;
        if (readUploadByte(port, byte) != 0 || byte == 0) {
            if (++idle >= UPLOAD_READS) {
                buffer[stored] = 0;
                return NOTHING_SIGNIFICANT;
            }
            continue;
        }
        idle = 0;
        const auto c = static_cast<unsigned char>(byte);
        const bool ends = swimmingLine ? byte == '\r' : (printable ? !std::isprint(c) : !std::isalnum(c));
        if (ends) {
            buffer[stored] = 0;
            return 1;
        }
        buffer[stored++] = byte;
    }
    buffer[stored] = 0;
    return 0;
}

bool SerialPathFinder::isControlByte(char byte)
{
    return SerialInputFramer::isControlByte(byte);
}

void SerialPathFinder::showReceiveError(const SerialPort &port, const QString &text)
{
    Utils::showInfoMessage(text, 3000, ERROR_COLOR);
    serial->clearSerialBuffer(port.key);
}

bool SerialPathFinder::queue(const SerialRequestPtr &request, const SerialPort &port, char kind, unsigned number,
                             char fieldLetter)
{
    // A hub client's next input waits while this request does.
    if (port.key == SerialEnum::SER_PCA && serial)
        request->client = serial->inputClient();
    if (!requestQueue.push(request)) {
        sendFieldError(port, kind, number, fieldLetter);
        return false;
    }
    Utils::wakeControlQueue(SEMA_SERIAL_OUTPUT);
    return true;
}

void SerialPathFinder::sendRequestStatusRodudu()
{
    // Queued at once: the worker may be inside a blocking call to the
    // caller's thread, so waiting for it to be idle could wait for ever.
    auto request = std::make_shared<SerialRequest>();
    SerialRequest::StatusQuery &part = request->statusQuery;
    part.isPending = true;
    part.kind = ' ';
    qstrcpy(part.code, "8000");
    part.target = SerialEnum::SER_ALL;
    if (requestQueue.push(request))
        Utils::wakeControlQueue(SEMA_SERIAL_OUTPUT);
}

void SerialPathFinder::sendRequestGroup()
{
    auto request = std::make_shared<SerialRequest>();
    SerialRequest::GroupQuery &part = request->groupQuery;
    part.isPending = true;
    part.kind = ' ';
    part.target = SerialEnum::SER_ALL;
    if (requestQueue.push(request))
        Utils::wakeControlQueue(SEMA_SERIAL_OUTPUT);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
