#pragma once
// Static helpers used everywhere: numbers and ticks, the info bar, files and
// folders, IP-address texts, the default channel map, event pumping, thread
// names and diagnostics. QML creates an instance of the type "Utils" and calls
// the invokable ones through it; C++ calls them as static members.
//
// It also carries the worker-thread pattern (createWorker, stopThread), the
// message and control queues of the Application (by number), the link
// envelopes and the display names of programs, configurations and channels.
//
// Thread rules: every member is re-entrant. processEvents, copyFile,
// stopThread and takeMessageProcessingEvents pump the calling thread's events,
// so their caller must hold no lock. stopThread runs on the thread that
// created the worker (the GUI thread for the Application's), never on the
// worker's own. The readers of the open race (roundPenalty,
// getPenaltyPrecision, the channel names, copyPennetLogicalChannelToPennetRadio)
// may run on any thread. Nothing here throws.

#include "app/queuemessage.h"
#include "app/signalsema.h"

#include <QMap>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QThread>

#include <boost/optional.hpp>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

class QJsonArray;
class QJsonValue;

namespace google {
namespace protobuf {
class Message;
}
} // namespace google

namespace protoVek3 {
class Envelope;
}

namespace Wenlo {
namespace Vek3 {
namespace Entities {
class Event;
}
namespace UI {

class Utils : public QObject
{
    Q_OBJECT
public:
    explicit Utils(QObject *parent = nullptr) : QObject(parent) {}

    // Halves away from zero; 2 places is a factor of 100.
    Q_INVOKABLE static double round(double dbVal, int nPlaces = 0);
    // Rounds a penalty to the point precision of the open race; unchanged
    // while no race is open.
    Q_INVOKABLE static double roundPenalty(double penalty);
    Q_INVOKABLE static void bibNumberNotFound(uint bibNumber);
    Q_INVOKABLE static void showInfoMessage(const QString &text, int time = 3000,
                                            const QString &color = QStringLiteral("#007743"));
    // Labels of the Bluetooth input device's form.
    Q_INVOKABLE static QString getLogicalChannelForPennetForm(uint logicalChannel);
    // "START", "LAP  3", "SPLIT  5", ...; empty for a channel without a name.
    Q_INVOKABLE static QString getLogicalChannelString(uint logicalChannel, qlonglong flag = 0,
                                                       boost::optional<uint> bibNumber = boost::none);
    // At most 3 characters: "STA", "L23", ...
    Q_INVOKABLE static QString getShortLogicalChannelString(uint logicalChannel, qlonglong flag = 0,
                                                            boost::optional<uint> bibNumber = boost::none);
    // The Application's name of a physical channel (the parameter is one,
    // whatever its name says); empty without an entry.
    Q_INVOKABLE static QString getPhysicalChannelString(uint logicalChannel);
    // The decimals cut (a TimePrecision) of the open race's point precision;
    // 0 without a race.
    Q_INVOKABLE static uint getPenaltyPrecision();
    // Both answer for files and folders alike.
    Q_INVOKABLE static bool fileExists(const QString &fileName);
    Q_INVOKABLE static bool dirExists(const QString &dirName);
    // Empty for an unknown code.
    Q_INVOKABLE static QString getProgramName(const QString &idProgram);
    Q_INVOKABLE static QString getConfigurationName(const QString &idConfiguration);
    // every 0: sleep mSec, then process events once; else every ms a sleep and
    // a round of events, max(mSec / every, 1) times.
    Q_INVOKABLE static void processEvents(unsigned long mSec = 50, unsigned long every = 0);
    Q_INVOKABLE static void copyPennetLogicalChannelToPennetRadio();
    // "192.168.1.10" -> "192.168.001.010" for a text field with a 3-digit mask.
    Q_INVOKABLE static QString maskConvertFromIPAddress(const QString &address);
    // "192.168.001.010" -> "192.168.1.10"; "0.0.0.0" for fewer than four parts.
    Q_INVOKABLE static QString ipAddressConvertFromMask(const QString &address);
    // Copies on a pool thread while the caller keeps processing its events.
    Q_INVOKABLE static bool copyFile(const QString &sourceFileName, const QString &destFileName);
    Q_INVOKABLE static bool deleteFile(const QString &fileName);
    // False when the path exists already.
    Q_INVOKABLE static bool makeDir(const QString &dirName);
    // Removes a file of that name; a folder stays (false).
    Q_INVOKABLE static bool deleteDir(const QString &dirName);
    Q_INVOKABLE static bool existsDir(const QString &dirName);
    // Logs "**stacktrace**" and the calling thread's stack at debug level.
    Q_INVOKABLE static void getStackTrace();

    // Not for QML.
    // Tick time counts 20 us ticks (DateTime::QSEC1).
    static constexpr qint64 TICKS_PER_SECOND = 50000;
    static double roundPenalty(double penalty, int pointPrecision);
    static qint64 secondsToTicks(const boost::optional<double> &seconds);
    static qint64 secondsToTicksAbs(const boost::optional<double> &seconds);
    // Absolute tolerance of the machine epsilon.
    static bool isEqual(double a, double b);
    static bool isEqualOptional(const boost::optional<double> &a, const boost::optional<double> &b);
    static bool isJsonValueValid(const QJsonValue &value);
    static bool isGuiThread();
    // The QThread object keeps the whole name; the name debuggers see is cut
    // to the 15 bytes Linux allows. The process's main thread keeps its
    // system name, which is the process name that ps and pgrep show.
    static void setCurrentThreadName(const QString &name);
    static void resetPhysic2LogicMap(QMap<int, int> &physic2LogicMap);
    static void copyPennetLogicalChannelToPennetRadio(QMap<int, int> &physic2LogicMap);
    static void copyPennetLogicalChannelToPennetRadio(QMap<int, uint> &physic2LogicMap);
    // 8-bit channel codes: 251 -> 65531, 255 -> 65535, others unchanged.
    static int expandChannelCode(int code);
    static void printActiveFocusItem();
    // The text getStackTrace logs.
    static QString stackTraceText();

    // --- display names, with the open race's facts given
    // What the channel names depend on in the open race.
    struct ChannelNaming
    {
        // The program type whose laps are trials (RunningRace::VINTAGE_CARS_TRAINING).
        static constexpr int VINTAGE_CARS_TRAINING = 9;

        int programType = -1;
        bool isVintageCarsRace = false;
        bool isVintageCarsPcOnline = false;
        bool isSimpleStopwatch = false;
    };
    static QString getLogicalChannelString(uint logicalChannel, qlonglong flag,
                                           const boost::optional<uint> &bibNumber, const ChannelNaming &race);
    static QString getShortLogicalChannelString(uint logicalChannel, qlonglong flag,
                                                const boost::optional<uint> &bibNumber, const ChannelNaming &race);
    static QString getLogicalChannelForPennetForm(uint logicalChannel, const ChannelNaming &race);
    static uint getPenaltyPrecision(int pointPrecision);
    // Fits text (or "Forerunner") into width characters for a printout: a cut
    // word ends in "." and a lone letter after a space is blanked; shorter
    // text is padded. Returns the text's length, or width when it was cut.
    static int formatBibNumberText(const QString &text, QString &out, int width, bool forerunner);

    // --- message queues 0..5 and control queues 0..25 of the Application
    // Without the Application (before it exists, after it is gone) a post is
    // dropped and a take answers at once with nothing. A time of ULONG_MAX
    // waits without limit.
    static void postMessage(int queue, int code, const QVariant &value1 = QVariant(),
                            const QVariant &value2 = QVariant());
    static boost::optional<QueueMessage> takeMessage(int queue, unsigned long timeoutMs);
    static boost::optional<QueueMessage> takeMessageProcessingEvents(int queue, unsigned long sliceMs);
    static bool findMessage(int queue, int code, QVariant &value1, QVariant &value2, bool remove);
    static void wakeControlQueue(int index);
    static bool takeControlCommand(int index, unsigned long timeoutMs);
    static bool findControlCommand(int index);
    static void clearControlQueue(int index);

    // Tells the running program's workers that the event changed (what they
    // hear is the program's: TimingProgram::eventChanged). keepBoardCommands
    // leaves the boards' queued commands alone; fromEventList: the change
    // comes from the events list.
    static void postEventChangeMessage(const QSharedPointer<Entities::Event> &event, bool keepBoardCommands,
                                       bool fromEventList);

    // --- link envelopes
    // {"Data":data,"Header":{"ID":id,"Section":section,"Type":type}}, compact;
    // a null id gets a new UUID. framed: between the characters 0x09 and 0x02.
    static QString createJsonData(const QString &type, const QString &section, const QString &id,
                                  const QJsonArray &data, bool framed);
    // True, with every output filled, when text is such an envelope; false
    // leaves every output as it was.
    static bool parseJsonData(const QString &text, QString &type, QString &section, QString &id, QJsonArray &data);
    // The same for UTF-8 text as it came from a link, without a copy in
    // UTF-16 (a list of megabytes would cost three times its size).
    static bool parseJsonData(const QByteArray &utf8, QString &type, QString &section, QString &id,
                              QJsonArray &data);
    // The frame 0x00, the COBS block's length as "%08X", the COBS-encoded
    // Envelope with header.msg_id = msgId and the payload (an Ack, Response,
    // Events, Request or Synchronizationes; any other kind is dropped). Empty
    // on failure.
    static QByteArray createProtobufData(int msgId, std::unique_ptr<google::protobuf::Message> payload);
    // Reads the first frame of buffer, with or without its leading 0x00.
    // False: the frame is not complete yet. True: the frame is done with;
    // parsed tells whether envelope and msgId were filled from it (a frame
    // with a zero, absurd or unreadable length or undecodable content is
    // refused), length is its COBS block length (0 when refused for its
    // length) and consumed, when given, the bytes it took from buffer. Bytes
    // after the frame are left for the next call.
    static bool parseProtobufData(const QByteArray &buffer, int &length, bool &parsed, int &msgId,
                                  protoVek3::Envelope &envelope, int *consumed = nullptr);
    // The longest COBS block a frame may announce.
    static constexpr int MAX_PROTOBUF_FRAME_LENGTH = 16 * 1024 * 1024;

    // --- worker threads
    // A worker of class T (process, quitHandler, quit, finished), made from
    // arguments, on a new QThread of that name, not started: started runs
    // process on that thread; finished drops that thread's database
    // connection and quits the thread.
    template <class T, class... Arguments>
    static T *createWorker(const QString &threadName, Arguments &&...arguments);

    // Pumps the calling thread's events until done() holds, looking again
    // every millisecond and calling eachRound (when given) between looks: for
    // a worker that may need a blocking call into this thread before it ends.
    static void pumpEventsUntil(const std::function<bool()> &done,
                                const std::function<void()> &eachRound = std::function<void()>());

    static constexpr int STOP_THREAD_WAITS = 100;
    static constexpr unsigned long STOP_THREAD_WAIT_MS = 100;
    // Stops the worker in *worker: emits its quit (when emitQuit), wakes the
    // control queue sema, then waits for its thread in steps of 100 ms up to
    // maxWaits times, asking again every tenth step. Events are pumped every
    // millisecond while it waits, so a worker that needs a blocking call into
    // this thread before it ends is not held up for a step. A stopped worker and its thread are deleted and *worker
    // becomes null: true. A thread that will not stop is reported (critical)
    // and left running, owned by *worker, which stays set; a later call tries
    // again: false.
    template <class T>
    static bool stopThread(T **worker, bool emitQuit, boost::optional<SignalSema> sema = boost::none,
                           int maxWaits = STOP_THREAD_WAITS);

private:
    // Runs on the finishing worker's thread.
    static void dropThreadDatabase();
    // The body of stopThread; the worker's quit signal is emitted by name.
    static bool stopThread(QObject *worker, bool emitQuit, boost::optional<SignalSema> sema, int maxWaits);
};

template <class T, class... Arguments>
T *Utils::createWorker(const QString &threadName, Arguments &&...arguments)
{
    auto *thread = new QThread;
    if (!threadName.isEmpty())
        thread->setObjectName(threadName);
    auto *worker = new T(std::forward<Arguments>(arguments)...);
    worker->moveToThread(thread);
    if (!threadName.isEmpty())
        QObject::connect(
            thread, &QThread::started, thread, [threadName] { setCurrentThreadName(threadName); },
            Qt::DirectConnection);
    QObject::connect(thread, &QThread::started, worker, &T::process);
    QObject::connect(worker, &T::finished, thread, &Utils::dropThreadDatabase, Qt::DirectConnection);
    QObject::connect(worker, &T::finished, thread, &QThread::quit, Qt::DirectConnection);
    return worker;
}

template <class T>
bool Utils::stopThread(T **worker, bool emitQuit, boost::optional<SignalSema> sema, int maxWaits)
{
    static_assert(std::is_member_function_pointer<decltype(&T::quit)>::value, "a worker has a quit signal");
    if (!worker || !*worker)
        return true;
    if (!stopThread(static_cast<QObject *>(*worker), emitQuit, sema, maxWaits))
        return false;
    *worker = nullptr;
    return true;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
