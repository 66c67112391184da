// The start clock client over links of the test's own: the request frames
// against their golden table, the send queue with one request in flight
// (acknowledgements, errors, the time-out, requests without a route), the
// replies and notifications as a table, and the file exports.

#include "logcapture.h"
#include "testmain.h"
#include "trywait.h"

#include "boards/devicedisplayboard.h"
#include "devices/tavixdevice.h"
#include "devices/tavixlinks.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QMetaMethod>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <functional>
#include <memory>
#include <thread>

using namespace Wenlo::Vek3::UI;

namespace {

// For queues that are meant to run into the time-out, so that the test does not have to sit
// through the full reply time.
constexpr int SHORT_TIMEOUT_MS = 150;
// The same text is shown for a request that timed out and for one that had no route to the
// selected clock.
const QString SEND_ERROR = QStringLiteral("Error sending data to Tavix");

// The links as a test sets them, with what each was given.
class RecordingLinks : public TavixLinks
{
public:
    // These two answers have three states: yes, no and boost::none for not known, which the rows
    // of the route test call no device state and no race.
    boost::optional<bool> hardwarePresent() const override { return hardware; }
    boost::optional<bool> boardSelectsClock() const override { return board; }
    void sendToBluetooth(const QByteArray &bytes, const QString &address) override
    {
        bluetooth.append({bytes, address});
    }
    void sendToBoard(const QByteArray &bytes) override
    {
        // Requests and acknowledgements may come from two threads, and either can cause a frame to
        // be sent. The lock keeps the list whole while another thread reads it.
        QMutexLocker locker(&mutex);
        boardFrames.append(bytes);
    }
    // Returns a copy taken under the lock, for use while other threads are still sending. Tests
    // with a single thread read boardFrames directly.
    QByteArrayList sentToBoard() const
    {
        QMutexLocker locker(&mutex);
        return boardFrames;
    }

    // By default there is no Bluetooth and the board has a clock, so a request meant for all
    // clocks goes out once, to the board. Tests change the two values to open or close a route.
    boost::optional<bool> hardware = false;
    boost::optional<bool> board = true;
    // Each entry pairs the frame with its address, which is empty when no single clock is meant.
    // The list has no lock, so it suits tests that work on one thread.
    QList<QPair<QByteArray, QString>> bluetooth;
    QByteArrayList boardFrames;
    // Mutable, so that the const reader can lock it too.
    mutable QMutex mutex;
};

// A device with its recording links. The device owns the links and the plain pointer only borrows
// them, so it is valid for as long as the device lives.
struct Clock
{
    explicit Clock(int timeoutMs = TavixDevice::REPLY_TIMEOUT_MS)
    {
        auto owned = std::make_unique<RecordingLinks>();
        // The pointer has to be taken before the move in the next line, which leaves owned empty.
        links = owned.get();
        device = std::make_unique<TavixDevice>(nullptr, timeoutMs, std::move(owned));
    }
    RecordingLinks *links = nullptr;
    std::unique_ptr<TavixDevice> device;
};

// Takes off the start and end byte of the frame and reads Header.ID from the JSON between them.
// Anything missing or unreadable gives an empty string, not an error.
QString idOf(const QByteArray &frame)
{
    return QJsonDocument::fromJson(frame.mid(1, frame.size() - 2)).object().value("Header").toObject().value("ID").toString();
}

// The counterpart of idOf for the request's name: the tests use it to tell which requests left and
// in which order.
QString sectionOf(const QByteArray &frame)
{
    return QJsonDocument::fromJson(frame.mid(1, frame.size() - 2))
        .object()
        .value("Header")
        .toObject()
        .value("Section")
        .toString();
}

QStringList sectionsOf(const QByteArrayList &frames)
{
    QStringList sections;
    for (const QByteArray &frame : frames)
        sections << sectionOf(frame);
    return sections;
}

// Two steps for the sequence requests. The time of -525000 is the -10.5 s of the row's name, so a
// second counts 50000 units. The second step sets no time and the first no false start window, so
// that the defaults are sent too.
QList<SemaInterval> twoSteps()
{
    SemaInterval before;
    before.time = -525000;
    before.sound = 2;
    before.color = 1;
    SemaInterval start;
    start.sound = 0;
    start.color = 3;
    start.isFalseStartWindow = true;
    return {before, start};
}

// Each key is the name in the first column of the golden file, and its function makes the call
// whose frames are compared. A golden name without an entry here fails the test, while an entry
// without a golden line is simply not run.
const QMap<QString, std::function<void(TavixDevice &)>> &operations()
{
    static const QMap<QString, std::function<void(TavixDevice &)>> table{
        {"getStatus", [](TavixDevice &d) { d.getStatus(); }},
        {"enableWifi false", [](TavixDevice &d) { d.enableWifi(false); }},
        {"setBibNumber unset", [](TavixDevice &d) { d.setBibNumber(boost::optional<uint>()); }},
        {"setBibNumber 42", [](TavixDevice &d) { d.setBibNumber(boost::optional<uint>(42)); }},
        {"setRepetitionTimes second only", [](TavixDevice &d) { d.setRepetitionTimes("", "0:30", "", "2"); }},
        {"setSequence -10.5 s and 0", [](TavixDevice &d) { d.setSequence("s1", "Start", twoSteps()); }},
        {"setSequenceQML",
         [](TavixDevice &d) {
             // The second step is an empty map, to show what is sent for a step whose keys are all
             // absent.
             d.setSequenceQML("q1", "Quick",
                              QVariantList{QVariantMap{{"time", -5}, {"color", 2}, {"sound", 1}, {"isFalseStartWindow", true}},
                                           QVariantMap{}});
         }},
        {"setStartSequence without id or steps",
         [](TavixDevice &d) {
             d.setStartSequence(1, "12:00:00", "16.12.2026", "0:30", "", "", twoSteps(), false, "7", true);
         }},
        {"setTestSequence", [](TavixDevice &d) { d.setTestSequence("t1", "Test"); }},
        {"setStartingList selected",
         [](TavixDevice &d) {
             // The bib numbers are given once as a number and once as text, and the second date is
             // empty, so the golden frames show how each form is sent.
             d.setStartingList("L1", "Heat 1",
                               QVariantList{QVariantMap{{"bibNumber", 5}, {"time", "12:00:00"}, {"date", "16.12.2026"}},
                                            QVariantMap{{"bibNumber", "6"}, {"time", "12:01:00"}, {"date", ""}}},
                               true);
         }},
        {"setSema", [](TavixDevice &d) { d.setSema(2, 1, "Go", "12:00:00", "16.12.2026"); }},
        {"setNetwork", [](TavixDevice &d) { d.setNetwork("net", "secret"); }},
        {"setSettings",
         [](TavixDevice &d) {
             // Each number equals its position in the argument list, 10 being the tenth and 19 the
             // last, so two numbers swapped on their way into the frame would show.
             d.setSettings(1, 2, 3, 4, true, false, true, false, true, 10, false, true, 13, 14, 15, 16, 17, 18, 19);
         }},
        {"setGPSSyncMode one time", [](TavixDevice &d) { d.setGPSSyncMode(2); }},
    };
    return table;
}

} // namespace

// Checks what a request looks like on the wire and where it goes. No clock answers here, so the
// first request stays in flight and the queue can be read at leisure; a test that needs the next
// one sent acknowledges by hand.
class TestTavixRequests : public QObject
{
    Q_OBJECT

private slots:
    void framesMatchTheGoldens_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("expected");
        // Looks the file up for the test at run time. If it cannot be opened, the data function
        // fails instead of yielding no rows.
        QFile file(QFINDTESTDATA("golden/tavixrequests.tsv"));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        // Several lines with the same name add up to the list of frames one call produces. The map
        // sorts its keys, so order keeps the names as they first appear in the file.
        QMap<QString, QStringList> rows;
        QStringList order;
        for (const QByteArray &line : file.readAll().split('\n')) {
            // Blank lines and lines that begin with # are not rows.
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            const int tab = line.indexOf('\t');
            const QString name = QString::fromUtf8(line.left(tab));
            if (!rows.contains(name))
                order << name;
            rows[name] << QString::fromUtf8(line.mid(tab + 1));
        }
        for (const QString &name : order)
            QTest::newRow(qPrintable(name)) << name << rows.value(name);
    }
    // Bluetooth up, so that the requests for the selected clock are queued
    // too; the queue holds them all while the first waits.
    void framesMatchTheGoldens()
    {
        QFETCH(QString, operation);
        QFETCH(QStringList, expected);
        QVERIFY2(operations().contains(operation), qPrintable(operation));
        Clock clock;
        clock.links->hardware = true;
        operations().value(operation)(*clock.device);
        // The request in flight is still part of the queue, so the list holds each frame the call
        // produced, sent or waiting.
        const QStringList queued = clock.device->queuedRequests();
        // The sizes are compared first: a mismatch ends the test here, before the loop could index
        // past the end of the shorter list.
        QCOMPARE(queued.size(), expected.size());
        for (int n = 0; n < queued.size(); ++n) {
            const QString frame = queued.at(n);
            QVERIFY(frame.startsWith(QChar(0x09)) && frame.endsWith(QChar(0x02)));
            // The ID is random, so it is read from the frame, checked for the form of a lower-case
            // UUID without braces and then put in place of {ID} in the golden text.
            const QString id = idOf(frame.toUtf8());
            QVERIFY2(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$").match(id).hasMatch(),
                     qPrintable(id));
            QCOMPARE(frame.mid(1, frame.size() - 2), QString(expected.at(n)).replace("{ID}", id));
        }
        // Every request a new ID.
        if (queued.size() == 2)
            QVERIFY(idOf(queued.at(0).toUtf8()) != idOf(queued.at(1).toUtf8()));
    }

    // With both routes open, a request for the selected clock goes over Bluetooth to its address
    // and not to the board, while one for all clocks goes out on both.
    void routesOfTheRequests()
    {
        Clock clock;
        clock.links->hardware = true;
        clock.device->setSelectedDeviceAddress("00:11:22:33:44:55");
        clock.device->getSettings();
        QCOMPARE(clock.links->bluetooth.size(), 1);
        QCOMPARE(clock.links->bluetooth.at(0).second, QStringLiteral("00:11:22:33:44:55"));
        QVERIFY(clock.links->boardFrames.isEmpty());
        // Without this acknowledgement getSettings would stay in flight and getStatus would wait
        // in the queue instead of being sent.
        clock.device->handleSemaAck(idOf(clock.links->bluetooth.at(0).first), "GetSettings", {});
        clock.device->getStatus();
        QCOMPARE(clock.links->bluetooth.size(), 2);
        // The empty address marks a request that is not for one clock. The board gets the very
        // same bytes, ID included, so one request serves both routes.
        QCOMPARE(clock.links->bluetooth.at(1).second, QString());
        QCOMPARE(clock.links->boardFrames, QByteArrayList{clock.links->bluetooth.at(1).first});
    }

    void selectedAddressNotifiesOnChange()
    {
        TavixDevice device;
        QSignalSpy changed(&device, &TavixDevice::selectedDeviceAddressChanged);
        device.setSelectedDeviceAddress("a");
        // The second write is equal to the first and must not signal again.
        device.setSelectedDeviceAddress("a");
        QCOMPARE(changed.count(), 1);
    }

    // On the board link the frame ends in STX, ETX and the checksum.
    void boardFrameChecksum()
    {
        DeviceDisplayboard board(nullptr);
        QSignalSpy sent(&board, &DeviceDisplayboard::sendSocketData);
        // The frame already ends in its own 0x02. The board adds two more bytes, 0x03 and the
        // checksum, which is 0x06 for this content.
        QByteArray frame("\x09{}\x02");
        board.sendData(frame, 0, nullptr, true);
        QCOMPARE(sent.count(), 1);
        QCOMPARE(sent.at(0).at(0).toByteArray(), QByteArray("\x09{}\x02\x03\x06"));
    }

    // Raw text past the queue, in Latin-1 whatever the locale.
    void sendTextIsLatin1()
    {
        Clock clock;
        // Puts a request in flight first, to show that the text does not wait behind it. The queue
        // still holds just that one request afterwards.
        clock.device->getStatus();
        clock.device->sendText(QStringLiteral("\x1b\tZ\u00fcrich\x02"));
        QCOMPARE(clock.links->boardFrames.size(), 2);
        // The u with umlaut is the single byte 0xFC; in UTF-8 it would be two bytes.
        QCOMPARE(clock.links->boardFrames.at(1), QByteArray("\x1b\tZ\xfcrich\x02"));
        QCOMPARE(clock.device->queuedRequests().size(), 1);
        // Without a clock on the board the text is dropped, and the number of frames stays at 2.
        clock.links->board = false;
        clock.device->sendText("x");
        QCOMPARE(clock.links->boardFrames.size(), 2);
    }

    // What the device logs of a request and of a network list.
    void loggedFramesCarryNoPassword()
    {
        // Debug output of this category has to be on, or the counts below would find nothing. The
        // rules are reset before the first check, since a failing check leaves the function at
        // once.
        QLoggingCategory::setFilterRules(QStringLiteral("dravo.devices.debug=true"));
        DravoTest::LogCapture log;
        Clock clock;
        clock.links->hardware = true;
        clock.device->setNetwork("net", "s3cr3t-one");
        clock.device->convertJSonArray(
            "GetNetworkList",
            QJsonDocument::fromJson("[{\"NetworkList\":[{\"SSID\":\"n\",\"Password\":\"s3cr3t-two\"}]}]").array());
        QLoggingCategory::setFilterRules(QString());
        QCOMPARE(log.count(QtDebugMsg, "SetNetwork"), 1);
        // One masked password comes from the request and one from the network list.
        QCOMPARE(log.count(QtDebugMsg, "\"Password\":\"***\""), 2);
        // The two passwords begin alike, so one search for the common part covers both.
        QCOMPARE(log.count(QtDebugMsg, "s3cr3t"), 0);
    }

    void passwordsMaskedInTheLog_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("expected");
        // The password contains an escaped quote. The mask has to run on to the real closing
        // quote, or the rest of the password would stay readable.
        QTest::newRow("SetNetwork") << "{\"Data\":[{\"Password\":\"se\\\"cret\",\"SSID\":\"net\"}]}"
                                    << "{\"Data\":[{\"Password\":\"***\",\"SSID\":\"net\"}]}";
        // Both passwords in one line are masked, and the blank after the first colon is kept.
        QTest::newRow("network list") << "[{\"NetworkList\":[{\"Password\": \"a\"},{\"Password\":\"b\",\"SSID\":\"x\"}]}]"
                                      << "[{\"NetworkList\":[{\"Password\": \"***\"},{\"Password\":\"***\",\"SSID\":\"x\"}]}]";
        QTest::newRow("no password") << "{\"Data\":[{}]}" << "{\"Data\":[{}]}";
    }
    void passwordsMaskedInTheLog()
    {
        QFETCH(QString, frame);
        QFETCH(QString, expected);
        QCOMPARE(TavixDevice::maskedForLog(frame), expected);
    }
};

// The queue has one request in flight, and its frame stays at the head until the acknowledgement
// with its ID arrives or the time-out strikes. The tests play the clock by calling handleSemaAck
// and handleSemaError themselves with IDs taken from the recorded frames.
class TestTavixQueue : public QObject
{
    Q_OBJECT

private slots:
    // Three calls send one frame at first; each matching acknowledgement takes the head away and
    // sends the next, in the order of the calls.
    void threeRequestsReleasedByTheirAcks()
    {
        Clock clock(SHORT_TIMEOUT_MS);
        QStringList timer;
        connect(clock.device.get(), &TavixDevice::startTimer, [&] { timer << "start"; });
        connect(clock.device.get(), &TavixDevice::stopTimer, [&] { timer << "stop"; });
        QSignalSpy errors(clock.device.get(), &TavixDevice::someError);
        clock.device->getStatus();
        clock.device->stopSequence();
        clock.device->pauseSequence();
        QCOMPARE(sectionsOf(clock.links->boardFrames), QStringList{"GetStatus"});

        // Not the one in flight: nothing moves.
        clock.device->handleSemaAck("not-in-flight", "GetStatus", {});
        QCOMPARE(clock.links->boardFrames.size(), 1);
        QCOMPARE(clock.device->queuedRequests().size(), 3);

        // After each acknowledgement the last recorded frame is the one now in flight, so last()
        // gives the ID needed for the next step.
        clock.device->handleSemaAck(idOf(clock.links->boardFrames.last()), "GetStatus", {});
        QCOMPARE(sectionsOf(clock.links->boardFrames), (QStringList{"GetStatus", "SetStopSequence"}));
        clock.device->handleSemaAck(idOf(clock.links->boardFrames.last()), "SetStopSequence", {});
        clock.device->handleSemaAck(idOf(clock.links->boardFrames.last()), "SetPauseSequence", {});
        QCOMPARE(sectionsOf(clock.links->boardFrames),
                 (QStringList{"GetStatus", "SetStopSequence", "SetPauseSequence"}));
        QVERIFY(clock.device->queuedRequests().isEmpty());
        // With the queue empty there is nothing left to time, so the last timer signal has to be a
        // stop.
        QCOMPARE(timer.last(), QStringLiteral("stop"));
        QCOMPARE(errors.count(), 0);
    }

    // Only data whose first element is an object with an Error text shows a message. The other
    // shapes are passed over in silence, and none of them may upset the queue.
    void semaErrorKeepsTheHead_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("error text") << "[{\"Error\":\"Sequence running\"}]" << QStringList{"Sequence running"};
        QTest::newRow("no error key") << "[{}]" << QStringList();
        QTest::newRow("empty data") << "[]" << QStringList();
        QTest::newRow("no object") << "[3]" << QStringList();
    }
    void semaErrorKeepsTheHead()
    {
        QFETCH(QString, data);
        QFETCH(QStringList, errors);
        Clock clock;
        QStringList shown;
        connect(clock.device.get(), &TavixDevice::someError, [&](const QString &text) { shown << text; });
        clock.device->getStatus();
        clock.device->getCurrentSequenceId();
        clock.device->handleSemaError("GetStatus", QJsonDocument::fromJson(data.toUtf8()).array());
        QCOMPARE(shown, errors);
        // An error reply neither removes the head nor sends the next request: two stay queued and
        // one frame has left.
        QCOMPARE(clock.device->queuedRequests().size(), 2);
        QCOMPARE(clock.links->boardFrames.size(), 1);
        // Its acknowledgement still releases the next.
        clock.device->handleSemaAck(idOf(clock.links->boardFrames.last()), "GetStatus", {});
        QCOMPARE(sectionsOf(clock.links->boardFrames), (QStringList{"GetStatus", "GetCurrentSequenceId"}));
    }

    // When the request in flight gets no answer, those behind it are dropped with it and one error
    // is shown for all three. The waiting ones must not be sent late, so the board has seen a
    // single frame.
    void timeOutDropsTheWaitingRequests()
    {
        Clock clock(SHORT_TIMEOUT_MS);
        QStringList shown;
        connect(clock.device.get(), &TavixDevice::someError, [&](const QString &text) { shown << text; });
        QSignalSpy stops(clock.device.get(), &TavixDevice::stopTimer);
        clock.device->getStatus();
        clock.device->stopSequence();
        clock.device->pauseSequence();
        // Kept for the late acknowledgement below, which has to carry an ID that was once valid.
        const QString first = idOf(clock.links->boardFrames.first());
        DRAVO_TRY_COMPARE_WITH_TIMEOUT(shown, QStringList{SEND_ERROR}, 5000);
        QVERIFY(clock.device->queuedRequests().isEmpty());
        QCOMPARE(clock.links->boardFrames.size(), 1);

        // The late acknowledgement finds nothing to release.
        clock.device->handleSemaAck(first, "GetStatus", {});
        // The late acknowledgement adds no further stop to the one already counted.
        QCOMPARE(stops.count(), 1);
        QCOMPARE(clock.links->boardFrames.size(), 1);
        // The queue is idle: the next request leaves at once.
        clock.device->getStatus();
        QCOMPARE(clock.links->boardFrames.size(), 2);
        QCOMPARE(shown, QStringList{SEND_ERROR});
    }

    // Requests from one thread, acknowledgements from another (the serial
    // reader's): each request leaves once, in order, and none is lost.
    void requestsAndAcksFromTwoThreads()
    {
        constexpr int COUNT = 200;
        Clock clock;
        std::thread requester([&] {
            for (int n = 0; n < COUNT; ++n)
                clock.device->setBibNumber(QString::number(n));
        });
        // Plays the serial reader: it looks for the next frame that has not been answered and
        // acknowledges it, which in turn may send the following one from this thread.
        std::thread acknowledger([&] {
            int acknowledged = 0;
            // Ends the loop after ten seconds, so that a lost request shows as a wrong count below
            // and not as a test that hangs.
            const QDeadlineTimer deadline(10000);
            while (acknowledged < COUNT && !deadline.hasExpired()) {
                const QByteArrayList sent = clock.links->sentToBoard();
                if (sent.size() > acknowledged) {
                    clock.device->handleSemaAck(idOf(sent.at(acknowledged)), "SetBibNumber", {});
                    ++acknowledged;
                } else {
                    std::this_thread::yield();
                }
            }
        });
        requester.join();
        acknowledger.join();
        const QByteArrayList sent = clock.links->sentToBoard();
        // Both threads are joined by now. The size is checked before the loop reads the frames by
        // index.
        QCOMPARE(sent.size(), COUNT);
        for (int n = 0; n < COUNT; ++n) {
            const QJsonObject data =
                QJsonDocument::fromJson(sent.at(n).mid(1, sent.at(n).size() - 2)).object().value("Data").toArray().at(0).toObject();
            // The numbers were sent in rising order, so frame n must carry n; a repeated or
            // overtaken request would break the match.
            QCOMPARE(data.value("BibNumber").toString(), QString::number(n));
        }
        QVERIFY(clock.device->queuedRequests().isEmpty());
    }

    // A request without a route is never queued, so it cannot hold the
    // requests behind it: one for the selected clock says so at once,
    // another is dropped.
    void requestsWithoutARoute_data()
    {
        QTest::addColumn<QVariant>("hardware");
        QTest::addColumn<QVariant>("board");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("reported");
        QTest::addColumn<int>("bluetooth");
        // The board has a clock, yet that does not help: a request for the selected clock needs
        // Bluetooth and is reported as an error at once.
        QTest::newRow("selected, board with a clock") << QVariant(false) << QVariant(true) << true << true << 0;
        QTest::newRow("selected, no race") << QVariant(false) << QVariant() << true << true << 0;
        QTest::newRow("selected, no device state") << QVariant() << QVariant() << true << true << 0;
        QTest::newRow("all, board without a clock") << QVariant(false) << QVariant(false) << false << false << 0;
        QTest::newRow("all, no race") << QVariant(false) << QVariant() << false << false << 0;
        QTest::newRow("all, no device state, no race") << QVariant() << QVariant() << false << false << 0;
        // The counter-example with a route: Bluetooth alone is enough, so the request is sent and
        // stays in flight.
        QTest::newRow("selected, Bluetooth up") << QVariant(true) << QVariant(false) << true << false << 1;
    }
    void requestsWithoutARoute()
    {
        QFETCH(QVariant, hardware);
        QFETCH(QVariant, board);
        QFETCH(bool, selected);
        QFETCH(bool, reported);
        QFETCH(int, bluetooth);
        Clock clock(SHORT_TIMEOUT_MS);
        // Turns the row's variant into the three-state answer of the links.
        clock.links->hardware = hardware.isValid() ? boost::optional<bool>(hardware.toBool()) : boost::none;
        clock.links->board = board.isValid() ? boost::optional<bool>(board.toBool()) : boost::none;
        QStringList shown;
        connect(clock.device.get(), &TavixDevice::someError, [&](const QString &text) { shown << text; });
        if (selected)
            clock.device->getVersionNumber();
        else
            clock.device->stopSequence();
        QCOMPARE(shown, reported ? QStringList{SEND_ERROR} : QStringList());
        QCOMPARE(clock.device->queuedRequests().size(), bluetooth);
        QCOMPARE(clock.links->bluetooth.size(), bluetooth);
        QVERIFY(clock.links->boardFrames.isEmpty());
        // In this row the request was sent and is in flight, so a further one would rightly wait;
        // the check below is for the rows without a route.
        if (bluetooth)
            return;
        // Nothing held the queue: a routed request behind it leaves at once.
        clock.links->hardware = false;
        clock.links->board = true;
        clock.device->getStatus();
        QCOMPARE(sectionsOf(clock.links->boardFrames), QStringList{"GetStatus"});
    }
};

// Feeds a section and its data into the decoder and writes down each signal that results. The rows
// thus also fix what is not sent, since an unexpected signal would add a line.
class TestTavixReplies : public QObject
{
    Q_OBJECT

    // Every reply signal as "name(arguments)", by signal in declaration order.
    static QStringList emitted(const QString &section, const QJsonArray &data)
    {
        TavixDevice device;
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        QStringList names;
        const QMetaObject &meta = TavixDevice::staticMetaObject;
        // These say nothing about a reply. The last two are inherited from QObject, as the loop
        // runs over the methods of the base class too.
        const QStringList internal{"startTimer", "stopTimer", "selectedDeviceAddressChanged", "destroyed",
                                   "objectNameChanged"};
        for (int n = 0; n < meta.methodCount(); ++n) {
            const QMetaMethod method = meta.method(n);
            if (method.methodType() != QMetaMethod::Signal || internal.contains(QString::fromLatin1(method.name())))
                continue;
            // A QSignalSpy cannot be copied, so the vector holds pointers. Names and spies grow
            // together, and the same index belongs to both.
            spies.push_back(std::make_unique<QSignalSpy>(&device, method));
            names << QString::fromLatin1(method.name());
        }
        device.convertJSonArray(section, data);
        QStringList lines;
        // The lines are grouped by signal and not by time: with two elements both semaStatus1
        // lines come before the first semaStatus2, whatever the order of sending. Within one
        // signal the order of sending is kept.
        for (size_t s = 0; s < spies.size(); ++s) {
            for (const QVariantList &arguments : *spies[s]) {
                QStringList shown;
                for (const QVariant &argument : arguments) {
                    // Has to be asked first: an invalid variant would turn into empty text and
                    // look like an empty string. The ~ keeps the two apart.
                    if (!argument.isValid())
                        shown << "~";
                    else if (argument.userType() == QMetaType::QVariantList)
                        shown << QString::fromUtf8(QJsonDocument(QJsonArray::fromVariantList(argument.toList()))
                                                       .toJson(QJsonDocument::Compact));
                    else if (argument.userType() == QMetaType::QVariant)
                        shown << (argument.value<QVariant>().isValid() ? argument.value<QVariant>().toString() : "~");
                    else
                        shown << argument.toString();
                }
                lines << names.at(int(s)) + "(" + shown.join("|") + ")";
            }
        }
        return lines;
    }

private slots:
    void replies_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QStringList>("expected");
        const QString full = "{\"IsActive\":true,\"DisplayboardMode\":1,\"TimeOfDay\":\"12:00:00\",\"IsRunning\":false,"
                             "\"Color\":\"red\",\"YellowPixelCount\":\"4\",\"Time\":\"0:10\",\"IsSynchronized\":true,"
                             "\"IsGPSEnabled\":true,\"IsGPSValid\":false,\"GPSSynchedStatus\":2,"
                             "\"IsGPSSynchedByCountinuos\":true,\"GPSNumSatellites\":9,\"IsWifiEnabled\":true,"
                             "\"WifiSignalLevel\":\"-60\",\"BatteryPerc\":80,\"IsExtSupplyValid\":true,\"IsLowBattery\":false,"
                             "\"BibNumber\":65}";
        // A value once read is kept for the next element of the same array. The second element has
        // only Time, so 0:10 becomes 0:05 and the rest, such as bib 65, is sent again.
        QTest::newRow("status, then only its time")
            << "Status" << "[" + full + ",{\"Time\":\"0:05\"}]"
            << QStringList{"semaStatus1(Enabled|12:00:00|Stopped|red|4|0:10|Displayboard|65)",
                           "semaStatus1(Enabled|12:00:00|Stopped|red|4|0:05|Displayboard|65)",
                           "semaStatus2(Synch|true|Synchronized|Not valid|Yes|9)",
                           "semaStatus2(Synch|true|Synchronized|Not valid|Yes|9)",
                           "semaStatus3(true|-60|80|Valid|No)", "semaStatus3(true|-60|80|Valid|No)"};
        // The kept value gives way to an unknown number: status 7 has no text and shows empty, not
        // the waiting text of the 3 before it. The missing display mode does keep Countdown.
        QTest::newRow("GPS synchronisation 3 and 7, board mode 2")
            << "Status" << "[{\"GPSSynchedStatus\":3,\"DisplayboardMode\":2},{\"GPSSynchedStatus\":7}]"
            << QStringList{"semaStatus1(||||||Countdown|)", "semaStatus1(||||||Countdown|)",
                           "semaStatus2(|false|Waiting for GPS signal|||)", "semaStatus2(|false||||)",
                           "semaStatus3(false||||)", "semaStatus3(false||||)"};
        // Values of the wrong type fall back to the default for their type: the number for a time
        // gives empty text, the text for IsActive counts as false and gives Disabled, and 6.5 is
        // no whole number and gives 0.
        QTest::newRow("time of day as a number, a fraction as int")
            << "Status" << "[{\"TimeOfDay\":43200,\"BibNumber\":6.5,\"IsActive\":\"yes\"}]"
            << QStringList{"semaStatus1(Disabled|||||||0)", "semaStatus2(|false||||)", "semaStatus3(false||||)"};
        // Unlike the status, the elements are all read before anything is sent: both lines show
        // the language 2 and the brightness 7 of the second element, with the contrast of the
        // first. Values in neither element stay unset.
        QTest::newRow("two settings elements")
            << "Settings" << "[{\"Language\":1,\"IsHighContrast\":true},{\"Language\":2,\"Brightness\":7}]"
            << QStringList{"settings1Received(2|~|~|~|true|~|~|~)", "settings1Received(2|~|~|~|true|~|~|~)",
                           "settings2Received(~|~|~|~|~)", "settings2Received(~|~|~|~|~)",
                           "settings3Received(~|~|~|~|7|~)", "settings3Received(~|~|~|~|7|~)"};
        QTest::newRow("an unlisted section") << "SetSettings" << "[{\"Language\":1}]" << QStringList();
        QTest::newRow("starting list id reply") << "GetCurrentStartingListId" << "[{\"StartingListId\":\"x\"}]"
                                                << QStringList();
        // A missing version is reported as an error, while the missing sequence name two rows on
        // passes without a signal.
        QTest::newRow("version missing") << "GetVersionNumber" << "[{}]"
                                         << QStringList{"someError(Error to get Version number)"};
        QTest::newRow("version") << "GetVersionNumber" << "[{\"VersionNumber\":\"2.1\"}]"
                                 << QStringList{"versionNumber(2.1)"};
        QTest::newRow("sequence name missing") << "GetCurrentSequenceName" << "[{}]" << QStringList();
        QTest::newRow("GPS time zone shift") << "GetGPSTimeZoneShift" << "[{\"GPSTimeZoneShift\":-60}]"
                                             << QStringList{"gpsTimeZoneShift(-60)"};
        // Nothing is carried over here: the second element has no message, and Hold does not
        // appear again. A missing remaining time is empty, not 0.
        QTest::newRow("calibration without remaining")
            << "Calibration" << "[{\"Message\":\"Hold\",\"Duration\":12},{\"Duration\":12,\"Remaining\":5}]"
            << QStringList{"calibrationReceived(Hold|12|)", "calibrationReceived(|12|5)"};
        // Absent keys give empty text for the third argument but 0 for the last.
        QTest::newRow("event with absent keys")
            << "Event" << "[{\"PhysicalChannel\":3,\"Time\":\"12:00:01.23\",\"IsAuto\":true}]"
            << QStringList{"eventReceived(3|12:00:01.23||true|0)"};
        // The list holds strings that are JSON texts themselves, so each is parsed once more. An
        // entry that is no object still gives a line, with both fields empty, so the result has as
        // many entries as the list.
        QTest::newRow("two sequences and one that is no object")
            << "GetAllSequences"
            << "[{\"Sequences\":[\"{\\\"SequenceName\\\":\\\"A\\\",\\\"SequenceId\\\":\\\"1\\\"}\",\"{\\\"SequenceId\\\":\\\"2\\\"}\",\"[]\"]}]"
            << QStringList{"sequencesResultsDone([{\"SequenceId\":\"1\",\"SequenceName\":\"A\"},"
                           "{\"SequenceId\":\"2\",\"SequenceName\":\"\"},{\"SequenceId\":\"\",\"SequenceName\":\"\"}])"};
        // Keys the clock left out are filled with empty text, while the level stays a number and
        // the selection a boolean.
        QTest::newRow("network list")
            << "GetNetworkList" << "[{\"NetworkList\":[{\"SSID\":\"n\",\"SignalLevel\":-40,\"Selected\":true}]}]"
            << QStringList{"wifiScanResultsDone([{\"BSSID\":\"\",\"Password\":\"\",\"Quality\":\"\",\"SSID\":\"n\","
                           "\"Selected\":true,\"SignalLevel\":-40}])"};
        QTest::newRow("repetition times")
            << "GetRepetitionTimes" << "[{\"RepetitionTime2\":\"0:30\",\"RepetitionTimeIndex\":2}]"
            << QStringList{"repetitionTimesReceived(|0:30||2)"};
        QTest::newRow("wifi settings") << "GetWifiSettings" << "[{\"Address\":\"10.0.0.2\",\"Mode\":\"dhcp\"}]"
                                       << QStringList{"wifiSettings(10.0.0.2||dhcp)"};
        // An element that is no object is treated like {}, so the result is the same error as for
        // a missing key.
        QTest::newRow("no object counts as empty") << "GetWifiEnabled" << "[5]"
                                                   << QStringList{"someError(Error to get wifi enabled)"};
    }
    void replies()
    {
        QFETCH(QString, section);
        QFETCH(QString, data);
        QFETCH(QStringList, expected);
        const QJsonDocument document = QJsonDocument::fromJson(data.toUtf8());
        // Text that does not parse would give an empty array and no signals, so a mistyped row
        // that expects none would pass unnoticed.
        QVERIFY2(document.isArray(), qPrintable(data));
        QCOMPARE(emitted(section, document.array()), expected);
    }
};

// Each test writes into a temporary folder of its own, which is deleted when the test ends. Paths
// are given both as file URLs and as plain paths, since the methods take either.
class TestTavixFiles : public QObject
{
    Q_OBJECT

private slots:
    void saveSequenceReadsBackIndented()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("start.json");
        TavixDevice device;
        const QVariantList steps{QVariantMap{{"time", -10}, {"color", 1}, {"sound", 2}}};
        QVERIFY(device.saveSequence("s1", "Start", steps, QUrl::fromLocalFile(path).toString()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The text is compared byte for byte: four blanks per level and the keys in alphabetical
        // order, as QJsonDocument writes them. The step has no false start window, and false is
        // written for it.
        QCOMPARE(file.readAll(), QByteArray("{\n"
                                            "    \"Sequence\": [\n"
                                            "        {\n"
                                            "            \"Color\": 1,\n"
                                            "            \"IsFalseStartWindow\": false,\n"
                                            "            \"Sound\": 2,\n"
                                            "            \"Time\": -10\n"
                                            "        }\n"
                                            "    ],\n"
                                            "    \"SequenceId\": \"s1\",\n"
                                            "    \"SequenceName\": \"Start\"\n"
                                            "}\n"));
        // A plain path is taken as it is, and replaces the file.
        QVERIFY(device.saveSequence("s2", "Other", {}, path));
        // The first handle has been read to its end, so the file is opened again to see what the
        // second save wrote.
        file.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("\"Other\""));
    }

    // The step editor's import: what an export wrote reads back as the
    // editor's steps.
    void loadSequenceReadsWhatSaveWrote()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("start.json");
        TavixDevice device;
        // The values reach up to the edge of what is accepted: colour 6 passes here while 7 is
        // refused in the rows below, and the time 99999 has one digit less than the refused
        // -100000.
        const QVariantList steps{
            QVariantMap{{"time", -10}, {"color", 2}, {"sound", 1}, {"isFalseStartWindow", false}},
            QVariantMap{{"time", 0}, {"color", 4}, {"sound", 3}, {"isFalseStartWindow", true}},
            QVariantMap{{"time", 99999}, {"color", 6}, {"sound", 4}, {"isFalseStartWindow", false}}};
        QVERIFY(device.saveSequence("s1", "Start", steps, path));
        const QVariant read = device.loadSequence(QUrl::fromLocalFile(path).toString());
        QVERIFY(read.isValid());
        QCOMPARE(read.toList().size(), steps.size());
        for (int n = 0; n < steps.size(); ++n) {
            const QVariantMap expected = steps.at(n).toMap();
            const QVariantMap step = read.toList().at(n).toMap();
            for (const QString &key : expected.keys())
                QCOMPARE(step.value(key).toString(), expected.value(key).toString());
        }
    }

    // Each row has one flaw, and a single bad step is enough to refuse the whole file. Wrong types
    // are not converted: a time as text or a window as 1 is refused, unlike in the replies of the
    // clock, which fall back to defaults.
    void loadSequenceRefusesWhatIsNoSequence_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("no JSON") << QByteArray("Time;Color\n-10;2");
        QTest::newRow("an array") << QByteArray("[{\"Time\": 1}]");
        QTest::newRow("no steps") << QByteArray("{\"SequenceName\": \"x\"}");
        QTest::newRow("a step that is no object") << QByteArray("{\"Sequence\": [1]}");
        QTest::newRow("a time with a fraction") << QByteArray("{\"Sequence\": [{\"Time\": 1.5}]}");
        QTest::newRow("a time as text") << QByteArray("{\"Sequence\": [{\"Time\": \"10\"}]}");
        QTest::newRow("a time the editor cannot hold") << QByteArray("{\"Sequence\": [{\"Time\": -100000}]}");
        QTest::newRow("a colour the light has not") << QByteArray("{\"Sequence\": [{\"Color\": 7}]}");
        QTest::newRow("a tone the light has not") << QByteArray("{\"Sequence\": [{\"Sound\": -1}]}");
        QTest::newRow("a window as a number") << QByteArray("{\"Sequence\": [{\"IsFalseStartWindow\": 1}]}");
        // The 1048576 blanks leave the JSON valid, so the parser alone would not object; the row
        // is there for the length.
        QTest::newRow("longer than any sequence")
            << QByteArray("{\"Sequence\": [") + QByteArray(1024 * 1024, ' ') + QByteArray("]}");
    }

    void loadSequenceRefusesWhatIsNoSequence()
    {
        QFETCH(QByteArray, text);
        QTemporaryDir dir;
        const QString path = dir.filePath("other.json");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        // Closing writes out what is still buffered, so the device reads the complete text.
        file.close();
        TavixDevice device;
        QVERIFY(!device.loadSequence(path).isValid());
        // A file that does not exist gives the same invalid variant as one with wrong content, so
        // the caller has one case to handle.
        QVERIFY(!device.loadSequence(dir.filePath("missing.json")).isValid());
    }

    // The temporary folder exists but its subfolder none does not. Saving does not create it and
    // reports the failure as false, for a URL and for a plain path.
    void saveToAMissingFolderFails()
    {
        QTemporaryDir dir;
        TavixDevice device;
        QVERIFY(!device.saveSequence("s1", "Start", {}, QUrl::fromLocalFile(dir.filePath("none/start.json")).toString()));
        QVERIFY(!device.saveSequence("s1", "Start", {}, dir.filePath("none/start.json")));
    }

    void saveStartingList()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("list.json");
        TavixDevice device;
        device.saveStartingList("L1", "Heat", QVariantList{QVariantMap{{"bibNumber", 5}, {"time", "12:00:00"}}},
                                QUrl::fromLocalFile(path).toString());
        // The call above is not asked for a result; opening and reading the file is what shows
        // that the list was written.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(object.value("StartingListId").toString(), QStringLiteral("L1"));
        // The bib number stays a number. The entry has no date and none is written, whereas a
        // sequence step gets its missing window filled in.
        QCOMPARE(QJsonDocument(object.value("StartingList").toArray()).toJson(QJsonDocument::Compact),
                 QByteArray("[{\"BibNumber\":5,\"Time\":\"12:00:00\"}]"));
    }
};

// Explicit instantiation brings the members of Registration into being for a class although
// nothing here calls them. Each of the four test classes has its own line.
template struct DravoTest::Registration<TestTavixRequests>;
template struct DravoTest::Registration<TestTavixQueue>;
template struct DravoTest::Registration<TestTavixReplies>;
template struct DravoTest::Registration<TestTavixFiles>;

#include "tst_tavixdevice.moc"
