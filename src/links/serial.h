#pragma once
// The serial link: the one object through which Dravo talks to its line
// partners (a PC, a handheld, scoreboards, other makers' timers, the
// companion application). No serial port is opened in this build: a TCP
// server stands in for the ports, and every client that connects is the
// partner of port 1 (SER_PCA) for input and of the PCA channel for output.
//
// It keeps the settings of the five ports, the choice of the records that go
// out on line and off line, the output protocol, the receive buffers that the
// receive worker drains, and the running-time output of ports 1 and 2. Every
// timing record leaves through serialOutText, the one exit: partners parse
// records by position, so each record is byte-exact in its protocol.
//
// Invariants: the receive buffers and port locks of ports 1 to 8 exist from
// construction to destruction (a port outside them has none and reads as
// empty); a port's buffer holds at most PORT_BUFFER_LIMIT bytes of input,
// but for port 1, which the TCP clients feed one whole input at a time (see
// SerialClientInputs);
// serialCounter advances atomically and never shows a value above 999999
// unless one was set from outside; while protobufLinkActive is set the TCP
// connection carries the protobuf link only.
//
// Thread rules: created, started and destroyed on the GUI thread, where its
// slots, the TCP clients and the QML calls run.
// - The writers (serial_out, serialOutText, the record writers, the result
//   lines), the buffer operations, the flags, maps and counters may be used
//   from any thread: flags and counters are atomic, the maps and the result
//   line are Guarded, a buffer is reached under its port lock, then its own.
// - No lock of the hub is held while output is emitted. What sendSocketData
//   carries waits in one output buffer until the GUI thread next writes it
//   to every client: a burst of records costs one event, not one per record
//   and client, so the answer to one partner never queues behind thousands
//   of replies to another.
// - setRunningRace and the refresh of the cached references run on the GUI
//   thread; the race is unbound before it is destroyed, and the writers that
//   read it run on threads the race stops first.

#include "entities/entityptr.h"
#include "entities/event.h"
#include "entities/serialenum.h"
#include "links/clientlimit.h"
#include "links/partneraddresses.h"
#include "links/serialannouncer.h"
#include "links/serialinputqueue.h"
#include "links/serialoutdynamic.h"
#include "links/serialport.h"
#include "links/serialresultline.h"
#include "race/guarded.h"

#include <QByteArray>
#include <QMap>
#include <QMutex>
#include <QSettings>
#include <QString>
#include <QTcpServer>
#include <QTimer>
#include <QVariant>

#include <boost/optional.hpp>

#include <array>
#include <atomic>
#include <cstdarg>
#include <functional>
#include <map>
#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class Clima;
class CyclicHandlerEx;
class EventsListModelEx;
struct EventInfo;
class GroupsListModelEx;
class Modem;
class RankingsListModelEx;
class RunningRace;
class SerialBuffer;
class SerialClientInputs;
class SocketThread;

class Serial : public QTcpServer
{
    Q_OBJECT
    Q_PROPERTY(bool isTimeOnline READ getIsTimeOnline WRITE setIsTimeOnline)
    Q_PROPERTY(bool isTotalTimeOnline READ getIsTotalTimeOnline WRITE setIsTotalTimeOnline)
    Q_PROPERTY(bool isRunTimeOnline READ getIsRunTimeOnline WRITE setIsRunTimeOnline)
    Q_PROPERTY(bool isLapTimeOnline READ getIsLapTimeOnline WRITE setIsLapTimeOnline)
    Q_PROPERTY(bool isSkippedOnline READ getIsSkippedOnline WRITE setIsSkippedOnline)
    Q_PROPERTY(bool isSpeedOnline READ getIsSpeedOnline WRITE setIsSpeedOnline)
    Q_PROPERTY(bool isTimeOffline READ getIsTimeOffline WRITE setIsTimeOffline)
    Q_PROPERTY(bool isTotalTimeOffline READ getIsTotalTimeOffline WRITE setIsTotalTimeOffline)
    Q_PROPERTY(bool isRunTimeOffline READ getIsRunTimeOffline WRITE setIsRunTimeOffline)
    Q_PROPERTY(bool isLapTimeOffline READ getIsLapTimeOffline WRITE setIsLapTimeOffline)
    Q_PROPERTY(bool isNpNaSqOffline READ getIsNpNaSqOffline WRITE setIsNpNaSqOffline)
    Q_PROPERTY(bool isSkippedOffline READ getIsSkippedOffline WRITE setIsSkippedOffline)
    Q_PROPERTY(bool isSpeedOffline READ getIsSpeedOffline WRITE setIsSpeedOffline)
    Q_PROPERTY(QVariant runOffline READ getRunOffline WRITE setRunOffline NOTIFY runOfflineChanged)
    Q_PROPERTY(QVariant groupOffline READ getGroupOffline WRITE setGroupOffline NOTIFY groupOfflineChanged)
    Q_PROPERTY(bool downloadInProgress READ getDownloadInProgress WRITE setDownloadInProgress NOTIFY
                   downloadInProgressChanged)
    Q_PROPERTY(bool isModemHuaweiEnabled READ getIsModemHuaweiEnabled NOTIFY isModemHuaweiEnabledChanged)
    Q_PROPERTY(Wenlo::Vek3::UI::SerialEnum::ProtocolType outputProtocol READ getOutputProtocol WRITE
                   setOutputProtocol NOTIFY outputProtocolChanged)

public:
    // Returns once no job of the pool runs, processing the caller's events
    // meanwhile (a job may wait for this thread).
    void waitForJobs();
    // Spelled as QMetaType knows them ("EntityPtr<Event>").
    template <class E>
    using EntityPtr = Entities::EntityPtr<E>;
    using Event = Entities::Event;

    // The TCP port, the operator settings that move it and open it to the
    // network (loopback only unless "SerialOpenToNetwork" is true), the
    // other hosts let in then ("SerialAllowedPartners", PartnerAddresses),
    // the most clients served at once ("SerialMaxClients", below a quarter
    // of the descriptor limit: ClientLimit), the milliseconds a client's
    // input may take to come whole ("SerialFrameTimeout"), and the key of
    // the output protocol.
    static constexpr quint16 DEFAULT_TCP_PORT = 21968;
    static const char *const KEY_TCP_PORT;
    static const char *const KEY_OPEN_TO_NETWORK;
    static const char *const KEY_ALLOWED_PARTNERS;
    static const char *const KEY_MAX_CLIENTS;
    static const char *const KEY_FRAME_TIMEOUT;
    static const char *const KEY_OUTPUT_PROTOCOL;
    // Input bytes a port's receive buffer holds; more is dropped.
    static constexpr int PORT_BUFFER_LIMIT = 1 << 20;
    // The ports that have a receive buffer.
    static constexpr int FIRST_BUFFERED_PORT = SerialEnum::SER_PCA;
    static constexpr int LAST_BUFFERED_PORT = SerialEnum::MODEM;
    static constexpr int MAX_RECORD_NUMBER = 999999;

    // States of a port's running-time output (SerialOutDynamic::state).
    enum RunningTimeState {
        DYNAMIC_OFF = 0,
        ARMED = 1,
        WAITING_FOR_STOP = 2,
        RUNNING = 3,
        STOPPED = 4,
        FINAL_WRITTEN = 5,
        ARMED_AGAIN = 6
    };
    static constexpr int RUNNING_TIME_PORTS = 2;

    explicit Serial(QObject *parent = nullptr);
    ~Serial() override;

    // --- life (GUI thread)
    // The channel codes, the port defaults, the stored output protocol, and
    // the TCP server with its client limit; a failed listen is logged and
    // shown.
    void start();
    // Binds the open race (null on close) and resets the output options,
    // serialCounter and both running-time outputs.
    void setRunningRace(RunningRace *race);
    RunningRace *runningRace() const { return m_runningRace; }

    // --- ports and buffers (any thread)
    static int serialTypeToChannelMask(int serialType);
    static bool isAlgeProtocol(int protocol);
    // Puts length bytes back at the front of the port's buffer, in order.
    void ungetSerialData(int port, const char *data, int length);
    void ungetSerialByte(int port, char byte);
    // Puts the last count bytes of source back at the front of the port's
    // buffer, in order; nothing when source holds fewer.
    void ungetSerialTail(int port, SerialBuffer *source, int count);
    // Removes the front byte of the port's buffer; false when it is empty.
    bool takeSerialByte(int port, char &byte);
    bool isSerialBufferEmpty(int port);
    // Port 0: every port.
    void clearSerialBuffer(int port);
    // A copy of the port's buffer (see SerialBuffer::takeAll); for port 1
    // followed by the clients' waiting inputs, in their turns.
    QByteArray takeAll(int port);
    // Bytes for port 1 as they are: into its buffer with a notice, and
    // always on as receiveBTProtobufData of client 0.
    void receiveSocketData(const QByteArray &data);
    // Bytes from the TCP client of descriptor: its whole inputs wait for
    // port 1 (see SerialClientInputs), and the bytes go on as
    // receiveBTProtobufData. While the protobuf link is active only its
    // client's bytes go on, and no other client's are read at all.
    void receiveClientData(qintptr client, const QByteArray &data);
    // Whether the port has bytes to read. Port 1's buffer, once read, takes
    // the next whole input of the clients whose turn it is, passing over a
    // client with a request still waiting for the request worker: a partner
    // that floods then waits in its own queue, not ahead of another's.
    // Port 1's reader alone calls it, between two inputs: no other thread
    // moves an input in behind a reader still inside the last one.
    bool hasInput(int port);
    // The hub client whose input port 1's buffer holds (0 for none).
    quint64 inputClient() const { return m_inputClient; }
    // Posts port 1's notice, so that its reader takes the clients' next
    // input once it is done with the current one: called when an input
    // comes whole and once a held client's request is taken up.
    void offerClientInput();
    // Port 1 holds whole inputs: a reader that finds it empty in the middle
    // of an input has the input's end, and waits for nothing.
    static bool holdsWholeInputs(int port) { return port == SerialEnum::SER_PCA; }
    // Until the next start, which reads "SerialFrameTimeout".
    void setFrameTimeout(int ms);
    int getPcOnlineChannelMask() const;
    int getPcOfflineChannelMask() const;
    // The port's channel bit when its flag is on, else 0.
    int isPcOnlineOnPca() const;
    int isPcOnlineOnPcb() const;
    int isPcOnlineOnUsb() const;
    int isPcOnlineOnServerTcp() const;
    int isPcOnlineOnBluetooth() const;
    int isPcOfflineOnPca() const;
    int isPcOfflineOnPcb() const;
    int isPcOfflineOnUsb() const;
    int isPcOfflineOnServerTcp() const;
    int isPcOfflineOnBluetooth() const;

    // --- output (any thread)
    // The one exit: the PCA bit reaches the TCP clients, while the protobuf
    // link is not active. A framed JSON envelope (TAB ... STX) leaves as
    // UTF-8, every other text as Latin-1.
    void serialOutText(int channelMask, int, const QString &text);
    // printf rules (QString::asprintf), then serialOutText.
    void serial_out(int channelMask, int, const char *format, ...);
    void serial_out(const SerialPort &port, const char *format, ...);
    // The protobuf link's exit, any thread: written, in the order given, to
    // the link's client alone while protobufLinkActive, dropped otherwise.
    void sendToBTApp(const QByteArray &data);
    // Bytes for a paired Bluetooth device (a device-type code such as "TVX"
    // and its address, empty for any): this build has no radio, so nothing
    // is sent.
    void sendToBTDevice(const QByteArray &data, const QString &deviceType, const QString &address);
    // A command frame of BTDevices for the device of that address, or with a
    // name filter for every device whose name it matches: no radio here
    // either, so nothing is sent and nothing is reported.
    void sendBTDeviceCommand(const QByteArray &frame, const QString &nameFilter, const QString &address);
    bool isProtobufLinkActive() const { return protobufLinkActive; }
    // Set by the protobuf link, any thread, when the companion application
    // starts it on client (the one whose bytes carried the request); cleared
    // when that client goes. Takes effect on the hub's thread, before any
    // sendToBTApp made after it; refused for a client already gone.
    void setProtobufLinkActive(bool active, qint64 client);
    bool isBtAppConnected() const { return btAppConnected; }

    // One timing record in the output protocol to the ports of the mask.
    void serialOutRecord(int channelMask, qint64 ticks, double value, int bibNumber,
                         const boost::optional<int> &group, int run, int physicalChannel, int logicalChannel,
                         char kind, const boost::optional<int> &recordNumber, int rank, const QString &text);
    // The same records in the query-reply family, to the port a query came
    // from.
    void serialOutScheduledRecord(char queryLetter, uint queryNumber, const SerialPort &port, qint64 ticks,
                                  double value, int bibNumber, const boost::optional<int> &groupIndex, int run,
                                  int physicalChannel, int logicalChannel, char kind, char querySubLetter,
                                  uint replyValue, const char *spare, const QString &text);
    // ALGE TIMY and ALGE 8001 lines from prepared fields.
    void serialOutAlgeTimyLine(int channelMask, char status, const QByteArray &bib, const QByteArray &channel,
                               const QByteArray &time, const QByteArray &group, const QByteArray &rank);
    void serialOutAlgeTimyLine(const SerialPort &port, char status, const QByteArray &bib,
                               const QByteArray &channel, const QByteArray &time, const QByteArray &group,
                               const QByteArray &rank);
    void serialOutAlge8001Line(int channelMask, char status, const QByteArray &bib, char track,
                               const QByteArray &channel, const QByteArray &time, const QByteArray &group);
    void serialOutAlge8001Line(const SerialPort &port, char status, const QByteArray &bib, char track,
                               const QByteArray &channel, const QByteArray &time, const QByteArray &group);
    // The hex record to the ports whose data type is MODEM_OUT.
    void serialOutModemOutRecord(const boost::optional<quint8> &byte, const boost::optional<int> &value,
                                 int logicalChannel, bool send, int bibNumber, const boost::optional<int> &number);
    // The letter of the open race's program; a blank without one.
    char programTypeLetter() const;
    // Runs a job on the calling thread, as the global pool's jobs run: an
    // exception is logged, closes the wait panel and clears
    // downloadInProgress; the thread's connection is dropped in every case.
    void runJob(const std::function<void()> &job);
    // The lines of one result for the partners that show times.
    void serialOutResult(const SerialResultLine &line, const QString &type, const QString &gapSelector, char track,
                         bool force, bool shortBib);

    // The physical channel's three-digit code; empty for a channel without.
    void buildChannelCodes();
    QString channelCode(int physicalChannel) const;
    // The open race's GSM modem; null without a race.
    Modem *modem() const { return m_modem; }

    // --- event output (serialevents.cpp; any thread)
    // The records of one stored, changed, annulled, skipped or re-sent
    // event: its own record (withEventRecord), then the computed times of
    // the event or, with wholeRun or a keyboard change of a start, of every
    // passage of the bib's run. onLine chooses the PC-online mask, else the
    // PC-offline one.
    void serialOutEvent(bool onLine, bool withEventRecord, const EntityPtr<Event> &event, char reason,
                        bool wholeRun);
    // The event's own record; bib and group receive what the record carried
    // (either may be null).
    void serialOutSpecialEvent(const EntityPtr<Event> &event, char reason, int *bib = nullptr,
                               boost::optional<int> *group = nullptr);

    // --- running time of ports 1 and 2 (serialrunningtime.cpp)
    // The port's block; each has its own lock, held only while it is read
    // or changed, never while a record is written.
    Guarded<SerialOutDynamic> &serialOutDynamic(int port) { return m_serialOutDynamic.at(std::size_t(port - 1)); }
    // After a request filled the port's block: finds the athlete's start and
    // stop and starts the cyclic output; false when nothing was started.
    bool initSerialOutDynamic(int port);
    // (Re)starts the port's cyclic output aligned on the athlete's start.
    void startSerialOutDynamic(int port);
    // Follows one event of the race in both blocks.
    void updateSerialOutDynamic(bool async, uint bib, int logicalChannel, int run, char reason,
                                const boost::optional<qint64> &time);
    // One output step of the port's block.
    void serialOutDynamicStep(int port);
    // The scheduler of the running-time output: the Application's, taken
    // again on every resetModels; tests step one of their own.
    void useCyclicHandler(CyclicHandlerEx *handler) { m_cyclicHandler = handler; }

    // --- resends and off-line downloads (serialdownloads.cpp)
    // The writers of the off-line download; false when downloadInProgress
    // was cleared. An event without a time met by downloadEvents is
    // skipped (and counted).
    bool downloadEvents(const boost::optional<uint> &run, const boost::optional<uint> &group, qint64 requiredFlags,
                        qint64 excludedFlags);
    bool downloadTimes(const boost::optional<uint> &run, const boost::optional<uint> &group, char kind);
    bool downloadShowJumpingResults(const boost::optional<uint> &run);
    // The jobs of the global pool, run in the caller's thread.
    void lastEventsJob(int count);
    void eventsBetweenTimesJob(int count, const boost::optional<qint64> &from, const boost::optional<qint64> &to);
    void offlineDownloadJob();
    // One start record per bib of the event's group (its bib is the group
    // number; group 0 writes the start's single record).
    void groupStartJob(const EntityPtr<Event> &start, char reason, const boost::optional<int> &group);

    // --- property accessors
    bool getIsTimeOnline() const { return isTimeOnline; }
    void setIsTimeOnline(bool value) { isTimeOnline = value; }
    bool getIsTotalTimeOnline() const { return isTotalTimeOnline; }
    void setIsTotalTimeOnline(bool value) { isTotalTimeOnline = value; }
    bool getIsRunTimeOnline() const { return isRunTimeOnline; }
    void setIsRunTimeOnline(bool value) { isRunTimeOnline = value; }
    bool getIsLapTimeOnline() const { return isLapTimeOnline; }
    void setIsLapTimeOnline(bool value) { isLapTimeOnline = value; }
    bool getIsSkippedOnline() const { return isSkippedOnline; }
    void setIsSkippedOnline(bool value) { isSkippedOnline = value; }
    bool getIsSpeedOnline() const { return isSpeedOnline; }
    void setIsSpeedOnline(bool value) { isSpeedOnline = value; }
    bool getIsTimeOffline() const { return isTimeOffline; }
    void setIsTimeOffline(bool value) { isTimeOffline = value; }
    bool getIsTotalTimeOffline() const { return isTotalTimeOffline; }
    void setIsTotalTimeOffline(bool value) { isTotalTimeOffline = value; }
    bool getIsRunTimeOffline() const { return isRunTimeOffline; }
    void setIsRunTimeOffline(bool value) { isRunTimeOffline = value; }
    bool getIsLapTimeOffline() const { return isLapTimeOffline; }
    void setIsLapTimeOffline(bool value) { isLapTimeOffline = value; }
    bool getIsNpNaSqOffline() const { return isNpNaSqOffline; }
    void setIsNpNaSqOffline(bool value) { isNpNaSqOffline = value; }
    bool getIsSkippedOffline() const { return isSkippedOffline; }
    void setIsSkippedOffline(bool value) { isSkippedOffline = value; }
    bool getIsSpeedOffline() const { return isSpeedOffline; }
    void setIsSpeedOffline(bool value) { isSpeedOffline = value; }
    // An unsigned int, or a null QVariant when unset.
    QVariant getRunOffline() const;
    // Null or empty text unsets; emits the notify on every write.
    void setRunOffline(const QVariant &value);
    QVariant getGroupOffline() const;
    void setGroupOffline(const QVariant &value);
    bool getDownloadInProgress() const { return downloadInProgress; }
    void setDownloadInProgress(bool value);
    bool getIsModemHuaweiEnabled() const { return false; }
    SerialEnum::ProtocolType getOutputProtocol() const { return SerialEnum::ProtocolType(outputProtocol.load()); }
    // A new value is stored under "SerialOutputProtocol".
    void setOutputProtocol(SerialEnum::ProtocolType value);

    // --- fields
    std::atomic<int> serialCounter{0};
    // The running-time tick; the boards set it to 0 when they stop the tick.
    std::atomic<int> runningTimeTickValue{0};
    std::atomic<bool> isTimeOnline{true};
    std::atomic<bool> isTotalTimeOnline{true};
    std::atomic<bool> isRunTimeOnline{true};
    std::atomic<bool> isLapTimeOnline{false};
    std::atomic<bool> isSkippedOnline{false};
    std::atomic<bool> isSpeedOnline{false};
    Guarded<boost::optional<uint>> runOffline;
    Guarded<boost::optional<uint>> groupOffline;
    std::atomic<bool> isTimeOffline{true};
    std::atomic<bool> isTotalTimeOffline{true};
    std::atomic<bool> isRunTimeOffline{true};
    std::atomic<bool> isLapTimeOffline{false};
    std::atomic<bool> isNpNaSqOffline{true};
    std::atomic<bool> isSkippedOffline{false};
    std::atomic<bool> isSpeedOffline{false};
    // Keyed by SerialEnum::SerialType; a missing port reads as false or 0.
    GuardedMap<int, bool> pcOnlineOn;
    GuardedMap<int, bool> pcOfflineOn;
    GuardedMap<int, int> serialDataType;
    GuardedMap<int, int> serialTickType;
    GuardedMap<int, int> serialSpeed;
    SerialInputQueue serialInputQueue;
    std::atomic<int> outputProtocol{SerialEnum::TESSARO_VEK2_PROTOCOL};
    GuardedMap<int, QString> channelCodes;
    // Held by the group-start fan-out.
    QMutex specialOutputLock;
    std::atomic<bool> downloadInProgress{false};
    // True until the start light has sent the start clock a sequence.
    std::atomic<bool> firstSend{true};
    // The result line that the displayboard code fills before each call.
    Guarded<SerialResultLine> serialResultLine;
    // Each call of the event output and of the running time is announced
    // here first, on the caller's thread.
    SerialAnnouncer announcer;

signals:
    void newText(QString text);
    void openWaitPlease(QString text = QString());
    void closeWaitPlease();
    void showTitleFormMessage(QString message);
    void showSubTitleFormMessage(QString message);
    void downloadInProgressChanged();
    void isModemHuaweiEnabledChanged();
    void runOfflineChanged();
    void groupOfflineChanged();
    void outputProtocolChanged();
    // The bytes of one client as they came (client 0: port 1's own input).
    void receiveBTProtobufData(qint64 client, QByteArray data);
    // The client is gone: what it left unread is no one's.
    void btAppClientGone(qint64 client);
    void serialOutDynamicAsync(int serRunning);
    void sendSocketData(QByteArray sendData);
    // Every text written by the writers, with its channel mask, on the
    // writing thread: for the listeners that follow the outputs.
    void written(int channelMask, QByteArray bytes);
    void btAppConnectedChanged(bool isConnected);

public slots:
    void onRaceIsClosed() {}
    void onRaceIsOpen() {}
    // One output step of port serRunning, on the hub's thread.
    void onSerialOutDynamicAsync(int serRunning);

public:
    Q_INVOKABLE QString getOutputProtocolName() const;
    Q_INVOKABLE bool getPcOnlineOn(int index) const;
    Q_INVOKABLE void setPcOnlineOn(int index, bool value);
    Q_INVOKABLE bool getPcOfflineOn(int index) const;
    Q_INVOKABLE void setPcOfflineOn(int index, bool value);
    Q_INVOKABLE Wenlo::Vek3::UI::SerialEnum::SerialDataType getSerialDataType(int index) const;
    Q_INVOKABLE void setSerialDataType(int index, Wenlo::Vek3::UI::SerialEnum::SerialDataType value);
    Q_INVOKABLE Wenlo::Vek3::UI::SerialEnum::SerialTickType getSerialTickType(int index) const;
    Q_INVOKABLE void setSerialTickType(int index, Wenlo::Vek3::UI::SerialEnum::SerialTickType value);
    Q_INVOKABLE Wenlo::Vek3::UI::SerialEnum::SerialSpeedType getSerialSpeed(int index) const;
    Q_INVOKABLE void setSerialSpeed(int index, Wenlo::Vek3::UI::SerialEnum::SerialSpeedType value);
    // Start their jobs on the global pool and return at once.
    Q_INVOKABLE void sendLastEvents(int count);
    Q_INVOKABLE void sendLastEventsWithTimeLimits(int count, QString fromTimeString, QString fromDateString,
                                                  QString toTimeString, QString toDateString);
    Q_INVOKABLE void sendOfflineData();
    // The file's bytes into port 7 (SER_VIRTUAL) with a notice; false when it
    // does not open or is larger than a port's buffer.
    Q_INVOKABLE bool readTextFile(QString fileName);
    // Announces the next bib to the Bluetooth devices and the MODEM_OUT ports.
    Q_INVOKABLE void sendSetBibNumber(uint bibNumber);
    // False when port 1 or 2 sends tenth-second ticks at 9600 baud or less.
    Q_INVOKABLE bool checkSerialSpeedMoreThan9600() const;

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    struct Record;

    // --- event output
    // The event's bib as records carry it (Aux2 in a simple-stopwatch race
    // that handles bibs).
    int recordBib(const EntityPtr<Event> &event) const;
    bool usesRiduzorevTime(int run) const;
    // Calls visit for every match of info in list order, until it answers
    // false; false then.
    bool forEachEvent(EventInfo &info, const std::function<bool(const EntityPtr<Event> &)> &visit);
    void writeComputedTimes(int mask, const EntityPtr<Event> &event, const boost::optional<int> &group);
    void writeClimaRecords(int mask, const EntityPtr<Event> &event, int bib, const boost::optional<int> &group,
                           const boost::optional<int> &recordNumber);
    void writeShowJumpingRecords(int mask, const EntityPtr<Event> &event);
    // The bib's ranking position for an ALGE protocol's rank field; 0 for
    // the other protocols or without a position.
    int algeRank(int bib, int run, int logicalChannel) const;

    // --- running time
    // Writes the step's record, or refreshes on the hub's thread when async.
    void refreshSerialOutDynamic(bool async, int port);
    void writeSerialOutDynamic(const SerialOutDynamic &block, qint64 time, const char *mark);

    // --- jobs
    // On the global pool; counted, so that the race's models outlive them.
    void startJob(std::function<void()> job);
    std::atomic<int> m_runningJobs{0};
    void showDone();
    // One start record per bib of the ranges of the start's group (its bib
    // is the 1-based group number).
    void writeGroupStarts(int mask, const EntityPtr<Event> &start, char kind, const boost::optional<int> &group,
                          const std::function<void()> &afterEach);
    // Whether the event's bib is in the 1-based group of its run; true
    // when no group is asked.
    bool isInGroup(const EntityPtr<Event> &event, const boost::optional<uint> &group) const;
    // "N.RECORD = %4u" with the counter, which then counts on.
    void showDownloadProgress(uint &counter);

    // The port's lock and buffer; null outside the buffered ports.
    QMutex *portLock(int port) const;
    SerialBuffer *portBuffer(int port) const;
    void writeFormatted(int channelMask, const char *format, va_list arguments);
    // Appends input from outside at the back, within the buffer's limit, and
    // posts the notice.
    void appendInput(int port, const char *data, int size);
    void refreshReferences();
    // Keeps bytes for every client; any thread.
    void keepOutput(const QByteArray &bytes);
    // Gives every client the output kept so far; the GUI thread.
    void flushOutput();
    void onClientGone(qintptr descriptor);
    // The connected client of descriptor; null when gone.
    SocketThread *clientSocket(qintptr descriptor) const;
    // Ends the clients' inputs that ran past the time-out, and resumes the
    // reading of the full clients that have room again.
    void expireClientInputs();
    // Bytes already in their line encoding to the clients: the PCA bit while
    // the protobuf link is not active.
    void writeBytes(int channelMask, const QByteArray &bytes);

    // --- records
    // The number of the next on-line record; counts on, 999999 wraps to 0.
    int takeRecordNumber();
    // The logical channel in three digits; none drops the record.
    boost::optional<int> threeDigitChannel(int logicalChannel) const;
    QByteArray channelCodeField(int physicalChannel) const;
    // A PC-online race that sends only events with a bib, and bib 0.
    bool isDroppedWithoutBib(int bibNumber) const;
    // The fields of a record, with the swimming lane of bib in the trial of
    // heatRun; none when the rules drop it.
    boost::optional<Record> makeRecord(qint64 ticks, double value, int bibNumber, const boost::optional<int> &group,
                                       int run, int physicalChannel, int logicalChannel, char kind,
                                       int heatRun) const;
    // The mask without the GSM modem's port.
    int withoutModemPort(int channelMask) const;
    int modemPortMask() const;
    // Bib to kind, as the on-line and query-reply records share them.
    QByteArray fieldsFromBib(const Record &record) const;
    QByteArray payload(const Record &record) const;
    void writeOnlineRecord(int channelMask, const Record &record, int recordNumber);
    void writeRadioModemRecord(int channelMask, const Record &record);
    // The line of an ALGE protocol; false for the other protocols.
    bool writeAlgeRecord(int channelMask, const Record &record);
    void writeAlgeLine(int channelMask, const Record &record);
    void writeAlgeTimyOr8001Line(int channelMask, const Record &record);

    // --- result lines
    // The lines of one result time; true when a line was written.
    bool writeResultLines(const SerialResultLine &line, QChar letter, const QString &type,
                          const QString &gapSelector, char track, bool force, bool shortBib);
    void writeGapRecords(int channelMask, const SerialResultLine &line, QChar selector, bool withFurtherGaps,
                         const QByteArray &rankText);

    std::map<int, std::unique_ptr<SerialBuffer>> m_serialBuffers;
    const std::unique_ptr<SerialClientInputs> m_clientInputs;
    // Set under port 1's lock when its buffer takes a client's input.
    std::atomic<quint64> m_inputClient{0};
    // Runs while a client's input is open, to end it at its time-out, and
    // while a full client's reading waits, to resume it.
    QTimer *const m_frameTimer;
    // The output no client has been given yet, in the order it was sent;
    // m_outputPosted while a write of it is on its way to the GUI thread.
    QMutex m_outputMutex;
    QByteArray m_pendingOutput;
    bool m_outputPosted = false;
    std::map<int, std::unique_ptr<QMutex>> m_serialBufferLocks;
    // Per port: an overflow was reported and the buffer has not had room since.
    std::array<std::atomic<bool>, LAST_BUFFERED_PORT + 1> m_overflowReported{};
    std::atomic<bool> btAppConnected{false};
    std::atomic<bool> protobufLinkActive{false};
    // The client the protobuf link runs on.
    std::atomic<qintptr> m_protobufLinkClient{-1};
    int m_connectedClients = 0;
    ClientLimit m_clientLimit;
    PartnerAddresses m_partners;
    QSettings m_settings;
    std::atomic<RunningRace *> m_runningRace{nullptr};
    std::atomic<EventsListModelEx *> m_eventsModel{nullptr};
    std::atomic<GroupsListModelEx *> m_groupsModel{nullptr};
    std::atomic<RankingsListModelEx *> m_rankingsModel{nullptr};
    std::atomic<Modem *> m_modem{nullptr};
    std::atomic<Clima *> m_clima{nullptr};
    std::atomic<CyclicHandlerEx *> m_cyclicHandler{nullptr};
    std::array<Guarded<SerialOutDynamic>, RUNNING_TIME_PORTS> m_serialOutDynamic;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
