#pragma once
// The serial link's receive worker on the "SerialPathFinder thread": it waits
// for the hub's input notices and drains the noticed port one input at a
// time, choosing the reader by the input's lead byte. The binary requests
// (event, status and group queries and breaks) are read here and queued on
// requestQueue for the send worker; every other input is dropped with a
// debug line.
//
// Every wait for a partner's bytes is bounded: a request byte that does not
// come within FIELD_TIMEOUT_TICKS of the last one fails the request with its
// negative reply. Port 1, which the TCP clients feed one whole input at a
// time (Serial::holdsWholeInputs), and the virtual port, whose input is all
// there, never wait: the end of what is there is the input's end. Bytes
// that begin no input cost no pause.
//
// Thread rules: process and every reader run on the worker's thread;
// sendRequestGroup, sendRequestStatusRodudu, suspend, resume and quit may be
// called from any thread and never wait for the worker.

#include "app/loopworker.h"
#include "links/serialbuffer.h"
#include "links/serialinputframer.h"
#include "links/serialport.h"
#include "links/serialrequest.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QString>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace Entities {
class Event;
}
namespace UI {

class Application;
class RunningRace;
class Serial;
class TimerSoftware;

class SerialPathFinder : public LoopWorker
{
    Q_OBJECT
public:
    // readBytes results besides the count of bytes not read.
    static constexpr int READ_STOPPED = -1;
    static constexpr int READ_TIMED_OUT = 0x8000;
    // The wait for the next byte of a request, in 10 ms ticks.
    static constexpr unsigned FIELD_TIMEOUT_TICKS = 100;
    static constexpr int RECEIVE_BUFFER_SIZE = 256;
    // The info bar's colours of the workers' progress and error texts.
    static inline const QString PROGRESS_COLOR = QStringLiteral("#007743");
    static inline const QString ERROR_COLOR = QStringLiteral("#d12f2f");
    // The bytes of the current input that a put-back may need.
    static constexpr int FRAME_COPY_KEEP = 8;

    // Ways a request reader ends (the dispatch state of its last step).
    enum ReadState { STATE_FAILED = 0, STATE_PUT_BACK = 1, STATE_HEADER_READ = 4 };

    explicit SerialPathFinder(QObject *parent = nullptr);
    // A reader of the hub's ports without an Application: no stop but quit,
    // and a timed read does not wait (nothing can arrive meanwhile).
    explicit SerialPathFinder(Serial *hub, QObject *parent = nullptr);

    // The race a reader without an Application reads for (null: none), as
    // the loop binds the open race for each notice.
    void bindRace(const QSharedPointer<RunningRace> &race) { runningRace = race; }

    Q_INVOKABLE void sendRequestStatusRodudu();
    Q_INVOKABLE void sendRequestGroup();

    bool isBusy() const { return busy; }
    // The worker reads for a race now: the race's close waits until it lets
    // go (a closing race is never taken up).
    bool holdsRace() const { return m_holdsRace; }
    // The software timer that bounds a timed read's wait for the port's next
    // byte (tests step it instead of waiting).
    TimerSoftware *receptionTimer(const SerialPort &port) const;

    // --- byte reads (the worker's thread)
    int readBytes(const SerialPort &port, char *destination, int count, unsigned timeoutTicks, int mode);
    void readByteAt(const SerialPort &port, int index);
    bool waitForPortInput(const SerialPort &port);
    char scanLeadByte(const SerialPort &port);
    int readSignificantChar(const SerialPort &port);
    // One byte of an upload: a partner's within the upload wait, a file's
    // while it lasts.
    int readUploadByte(const SerialPort &port, char &byte);
    int readToken(const SerialPort &port, char *buffer, int size, bool lineMode, bool printable);
    static bool isControlByte(char byte);
    void showReceiveError(const SerialPort &port, const QString &text);

    // --- binary requests (serialrequestreaders.cpp)
    char readRequestHeader(const SerialPort &port, int &state);
    bool readRequestField(const SerialPort &port, int length, bool lettersAllowed, int &state, char kind,
                          unsigned number, char fieldLetter);
    void sendFieldError(const SerialPort &port, char kind, unsigned number, char fieldLetter);
    // Each answers whether the port is scanned again at once. readRequest
    // reads the request of lead byte DC1, SYN, SUB or NAK (false for others).
    bool readRequest(char lead, const SerialPort &port);
    // The reader of the lead byte; whether the port is scanned again at once.
    bool dispatch(char lead, const SerialPort &port);
    bool readEventQuery(const SerialPort &port);
    bool readStatusQuery(const SerialPort &port);
    bool readGroupQuery(const SerialPort &port);
    bool readBreak(const SerialPort &port);

    // --- partner input that acts on the race. Output control (DC3) and
    // parameter commands (DLE): serialcontrol.cpp.
    bool readOutputControl(const SerialPort &port);
    bool readParameterCommand(const SerialPort &port);
    // Time records, line inputs and upload markers: serialtimerecords.cpp.
    // The line readers stop at the receive buffer's end.
    void readTimeRecord(const SerialPort &port, int &state, int physicalChannel, bool showStop, bool withIndex);
    // A finish received for an athlete the program is not following goes
    // to the boards at once.
    void showReceivedFinish(RunningRace &open, const Entities::Event &finish);
    void readAlgeTimeLine(const SerialPort &port, int &state);
    bool readFixedField(const SerialPort &port, int count, int &state);
    void readPrinterLine(const SerialPort &port);
    void readSwimmingRaceLine(const SerialPort &port);
    unsigned storeSwimmingRace(const QByteArray &text, bool single);
    bool readDeviceLine(const SerialPort &port, QByteArray &line);
    void readUploadMarker(const SerialPort &port);
    void clearStartLists(const SerialPort &port);
    // Operator texts in the worker's translation context; a number goes into
    // its translated format as text.
    static QString translated(const char *source);
    static QString translatedWithNumber(const char *source, unsigned number);
    // ASCII uploads: serialuploads.cpp.
    bool receiveGroups(const SerialPort &port);
    bool receiveList(const SerialPort &port);
    bool receiveListSwimmming(const SerialPort &port);
    bool receiveRunners(const SerialPort &port);
    void showRecordError(const SerialPort &port, int entries, const QString &text);
    // A token after its lead, at the receive buffer's front; false on a
    // time-out or a stop.
    bool readTokenAfter(const SerialPort &port, int lead, bool printable);
    // Ends a failed upload: its form message, then the error in the info
    // bar, and the rest of the port's input is dropped.
    void failUpload(const SerialPort &port, const QString &form, const char *error);
    // The virtual port carries a text file's input.
    static bool isVirtual(const SerialPort &port) { return port.type == SerialEnum::SER_VIRTUAL; }
    // JSON frames and climate-probe lines: serialjsonframes.cpp.
    static constexpr int JSON_FRAME_LIMIT = SerialInputFramer::INPUT_LIMIT;
    bool readJsonFrame(const SerialPort &port, QByteArray &frame);
    void readClimaLine(const SerialPort &port);
    void readSnowTemperatureLine(const SerialPort &port);

    // GSM modem replies: serialmodemreplies.cpp. A lead byte of a modem
    // reply on the modem's port (never the virtual one).
    bool isModemLead(char lead, const SerialPort &port) const;
    // Cuts one reply token after its lead and hands it to the modem; whether
    // the port is scanned again at once.
    bool readModemToken(const SerialPort &port, char lead);
    // The rest of a modem line (see ModemLineReader), emitted on the modem.
    QByteArray readModemLine(const SerialPort &port, bool pause);
    // A timing record received by SMS, read from a buffer of its own as a
    // time record of the SMS channel.
    void readSmsRecord(const QByteArray &record, bool showStop);
    // The key of that buffer's port (read like the virtual port).
    static constexpr int SMS_RECORD_KEY = 218;

    // The unsigned decimal number at the front of a field; a field of spaces
    // reads 0.
    static unsigned fieldNumber(const char *field);
    // The reply pair a target letter selects; none for an unknown letter.
    static bool targetOf(char letter, const SerialPort &port, int &replyPort, int &target);

    const char *receiveBufferData() const { return receiveBuffer; }

    SerialRequestQueue requestQueue;

protected:
    void runLoop() override;
    // Ends the wait for a port's notice at once.
    void wakeLoop() override;

private:
    // What a request reader has read so far.
    struct RequestRead
    {
        int state = 1;
        char kind = ' ';
        unsigned number = 0;
    };
    // The header and the request number.
    bool readRequestStart(const SerialPort &port, RequestRead &read);
    bool readField(const SerialPort &port, RequestRead &read, int length, bool lettersAllowed, char fieldLetter);
    // The target field; an unknown letter gets the negative reply.
    bool readTarget(const SerialPort &port, RequestRead &read, int &replyPort, int &target);
    template <class Part>
    void queuePart(const SerialRequestPtr &request, Part &part, const SerialPort &port, const RequestRead &read);

    bool isStopping() const;
    // The handheld's next bib of an output control 'T'.
    void readHandheldBib(const QSharedPointer<RunningRace> &open, uint bib, uint run);
    // The race bound for this notice, or the open one when a reader is
    // called outside the loop.
    QSharedPointer<RunningRace> race() const;
    // Reads a line after its lead from position first into the receive
    // buffer: true when CR LF (needLf) or CR ended it; the end is replaced
    // by NUL. A bad byte (a control byte is put back) or the buffer's end
    // stops it.
    enum LineEnd { LINE_ENDED, LINE_BAD, LINE_CUT };
    int readLine(const SerialPort &port, int first, bool needLf, int &length);
    void keepInFrameCopy(char byte);
    // The port's front byte; the SMS record's port reads its own buffer.
    bool takePortByte(const SerialPort &port, char &byte);
    // Drains the port after its notice.
    void drainPort(const SerialPort &port);
    // Whether the lead byte begins an input on this port now.
    bool beginsInput(char lead, const SerialPort &port) const;
    bool queue(const SerialRequestPtr &request, const SerialPort &port, char kind, unsigned number,
               char fieldLetter);

    Application *const application;
    Serial *const serial;
    QSharedPointer<RunningRace> runningRace;
    std::atomic<bool> busy{false};
    std::atomic<bool> m_holdsRace{false};
    SerialBuffer frameCopy;
    SerialBuffer smsRecord;
    char receiveBuffer[RECEIVE_BUFFER_SIZE] = {};
    SerialPort currentPort{0, SerialEnum::SER_NONE};
    int dispatchState = 0;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
