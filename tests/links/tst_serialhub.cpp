// The serial hub as its partners meet it: TCP clients on loopback with their
// limit, the port buffers with their put-backs and caps, the protobuf link's
// hold on the connection, the port settings, records from several threads,
// and accepting again after the descriptors ran out.

#include "descriptorsusedup.h"
#include "hubclient.h"
#include "outsideaddress.h"
#include "stalledclient.h"
#include "testmain.h"
#include "trywait.h"
#include "waitfor.h"

#include "serialfixture.h"

#include "entities/vek3enum.h"
#include "links/serialbuffer.h"
#include "links/serialclientinputs.h"
#include "links/serialinputframer.h"
#include "links/clientlimit.h"
#include "links/partnerlists.h"
#include "links/socketthread.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QCoreApplication>
#include <QDir>
#include <QScopeGuard>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <memory>
#include <thread>

using namespace Wenlo::Vek3::UI;

namespace {

constexpr int WAIT_MS = 10000;
constexpr int RECORD_SIZE = 52;

std::unique_ptr<QSettings> operatorSettings()
{
    return std::make_unique<QSettings>(QCoreApplication::organizationName(), QCoreApplication::applicationName());
}

std::unique_ptr<QTcpSocket> connectClient(Serial &serial)
{
    return DravoTest::connectHubClient(serial, WAIT_MS);
}

void send(QTcpSocket &client, const QByteArray &bytes, QSignalSpy &received)
{
    const int before = received.count();
    client.write(bytes);
    client.flush();
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(received.count() > before, WAIT_MS);
}

QByteArray bufferOf(Serial &serial, int port)
{
    return serial.takeAll(port);
}

// Drops port 1's input, its clients' waiting inputs too, as its reader
// would take them: one at a time.
void dropPort1Input(Serial &serial)
{
    while (serial.hasInput(SerialEnum::SER_PCA))
        serial.clearSerialBuffer(SerialEnum::SER_PCA);
}

// A hub serving at most maxClients, time standing still: a client is silent
// past its grace only when the test steps the clock.
struct LimitedHub
{
    explicit LimitedHub(int maxClients)
    {
        operatorSettings()->setValue(QLatin1String(Serial::KEY_MAX_CLIENTS), maxClients);
        serial.start();
    }

    SteppedTickClock clock{QDateTime(QDate(2026, 5, 17), QTime(10, 0))};
    Serial serial;
    QSignalSpy received{&serial, &Serial::receiveBTProtobufData};
};

void writeStopRecord(Serial &serial, int bib)
{
    serial.serialOutRecord(SerialEnum::SERIAL_CHANNEL_PCA, LinksTest::sampleTicks(), 0, bib, boost::none, 1, 3,
                           Vek3Enum::QSTOP, '0', boost::none, 0, QString());
}

} // namespace

class TestSerialHub : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void bytesFromAClientLandInPort1();
    void putBacksAndReads();
    void portBuffersAreBounded();
    void readTextFile();
    void protobufLinkHoldsTheConnection();
    void connectedWhileAnyClientIs();
    void recordsReachTheClientByteExact();
    void aBurstFromThreadsReachesEveryClientWholeAndInOrder();
    void listensOnLoopbackAndReportsAFailedListen();
    void channelMasksAndSpeeds_data();
    void channelMasksAndSpeeds();
    void outputProtocolIsKeptAcrossARestart();
    void settingARaceResetsTheOutputOptions();
    void twoThreadsNumberEveryRecordOnce();
    void aClientThatNeverReadsIsDropped();
    void clientsPastTheLimitAreRefused();
    void aSilentClientGivesWayAndAReaderKeepsItsPlace();
    void aPortOpenToTheNetworkTakesOnlyListedHosts();
    void acceptsAgainAfterTheDescriptorsRanOut();
    void inputsAreCutWhole_data();
    void inputsAreCutWhole();
    void openInputsEndAtTheirTimeOutOrLimit();
    void aClientFasterThanTheReaderWaitsAndLosesNothing();
    void anInputMovesInOnlyWhenTheReaderAsks();
    void aBreakPassesItsClientsWaitingRequestOneAtATime();
};

void TestSerialHub::init()
{
    operatorSettings()->clear();
    LinksTest::useAnyFreeTcpPort();
}

void TestSerialHub::cleanup()
{
    operatorSettings()->clear();
}

void TestSerialHub::bytesFromAClientLandInPort1()
{
    LinksTest::SerialFixture f;
    f.serial.start();
    QVERIFY(f.serial.isListening());
    char untouched = 'z';
    QVERIFY(!f.serial.takeSerialByte(SerialEnum::SER_PCA, untouched));
    QCOMPARE(untouched, 'z');
    QVERIFY(f.serial.isSerialBufferEmpty(SerialEnum::SER_PCA));

    QSignalSpy received(&f.serial, &Serial::receiveBTProtobufData);
    const auto client = connectClient(f.serial);
    QVERIFY(client);
    send(*client, "AB", received);
    send(*client, "C", received);

    QCOMPARE(received.count(), 2);
    QCOMPARE(bufferOf(f.serial, SerialEnum::SER_PCA), QByteArray("ABC"));
    // One notice stands for every byte waiting in the port.
    QCOMPARE(f.serial.serialInputQueue.pending(),
             (QList<SerialInputNotice>{SerialInputNotice{SerialEnum::SER_PCA, SerialEnum::SER_PCA}}));
    QCOMPARE(f.serial.serialInputQueue.take(0)->key, int(SerialEnum::SER_PCA));
    QVERIFY(!f.serial.serialInputQueue.take(0));
}

void TestSerialHub::putBacksAndReads()
{
    Serial serial;
    QVERIFY(serial.takeAll(2).isNull());
    serial.ungetSerialData(2, "AB", 2);
    const QByteArray all = serial.takeAll(2);
    QCOMPARE(all, QByteArray("AB"));
    QCOMPARE(all.constData()[all.size()], '\0');
    QCOMPARE(serial.takeAll(2), QByteArray("AB"));

    SerialBuffer source;
    source.append("XY", 2, 16);
    serial.ungetSerialTail(2, &source, 3);
    QCOMPARE(serial.takeAll(2), QByteArray("AB"));
    source.clear();
    source.append("WXYZ", 4, 16);
    serial.ungetSerialTail(2, &source, 3);
    QCOMPARE(serial.takeAll(2), QByteArray("XYZAB"));
    QCOMPARE(source.takeAll(), QByteArray("WXYZ"));
    serial.ungetSerialByte(2, 'Q');
    QCOMPARE(serial.takeAll(2), QByteArray("QXYZAB"));

    char byte = 0;
    QVERIFY(serial.takeSerialByte(2, byte));
    QCOMPARE(byte, 'Q');
    // Ports 1 to 8 have buffers; others have none and read as empty.
    serial.ungetSerialByte(8, 'M');
    serial.ungetSerialByte(42, 'x');
    QVERIFY(serial.isSerialBufferEmpty(42));
    QVERIFY(!serial.takeSerialByte(42, byte));
    serial.clearSerialBuffer(2);
    QVERIFY(serial.isSerialBufferEmpty(2));
    QVERIFY(!serial.isSerialBufferEmpty(8));
    serial.clearSerialBuffer(0);
    QVERIFY(serial.isSerialBufferEmpty(8));
}

void TestSerialHub::portBuffersAreBounded()
{
    Serial serial;
    const QByteArray block(Serial::PORT_BUFFER_LIMIT / 2 + 1, 'x');
    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("Serial port 1 is full"));
    for (int i = 0; i < 4; ++i)
        serial.receiveSocketData(block);
    QCOMPARE(serial.takeAll(SerialEnum::SER_PCA).size(), Serial::PORT_BUFFER_LIMIT);

    // Room again: a later overflow is reported again.
    serial.clearSerialBuffer(SerialEnum::SER_PCA);
    serial.receiveSocketData("ok");
    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("Serial port 1 is full"));
    for (int i = 0; i < 3; ++i)
        serial.receiveSocketData(block);
}

void TestSerialHub::readTextFile()
{
    Serial serial;
    QTemporaryDir dir;
    QVERIFY(!serial.readTextFile(dir.filePath(QStringLiteral("missing.txt"))));
    QVERIFY(serial.serialInputQueue.pending().isEmpty());

    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    };
    QVERIFY(serial.readTextFile(write(QStringLiteral("empty.txt"), QByteArray())));
    QVERIFY(serial.isSerialBufferEmpty(SerialEnum::SER_VIRTUAL));
    QCOMPARE(serial.serialInputQueue.pending(),
             (QList<SerialInputNotice>{SerialInputNotice{SerialEnum::SER_VIRTUAL, SerialEnum::SER_VIRTUAL}}));

    QVERIFY(serial.readTextFile(write(QStringLiteral("times.txt"), "\x01T 12\r\n")));
    QCOMPARE(serial.takeAll(SerialEnum::SER_VIRTUAL), QByteArray("\x01T 12\r\n"));

    const QString large = write(QStringLiteral("large.txt"), QByteArray(Serial::PORT_BUFFER_LIMIT + 1, 'x'));
    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("larger than"));
    QVERIFY(!serial.readTextFile(large));
    QCOMPARE(serial.takeAll(SerialEnum::SER_VIRTUAL), QByteArray("\x01T 12\r\n"));
}

void TestSerialHub::protobufLinkHoldsTheConnection()
{
    LinksTest::SerialFixture f;
    f.serial.start();
    QSignalSpy received(&f.serial, &Serial::receiveBTProtobufData);
    const auto client = connectClient(f.serial);
    QVERIFY(client);
    send(*client, "\x0a\x02hi", received);
    dropPort1Input(f.serial);

    f.serial.sendToBTApp("before");
    const qint64 linkClient = received.last().at(0).toLongLong();
    f.serial.setProtobufLinkActive(true, linkClient);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(f.serial.isProtobufLinkActive(), WAIT_MS);
    send(*client, "more", received);
    QVERIFY(f.serial.isSerialBufferEmpty(SerialEnum::SER_PCA));
    writeStopRecord(f.serial, 12);
    f.serial.serialOutText(SerialEnum::SERIAL_CHANNEL_PCA, 0, QStringLiteral("text"));
    QVERIFY(f.takeWrites().isEmpty());
    // The link's frames reach its client alone, by their own way.
    f.serial.sendToBTApp("reply");
    QByteArray read;
    QVERIFY(DravoTest::waitFor(
        [&] {
            read += client->readAll();
            return read.size() >= 5;
        },
        WAIT_MS));
    QCOMPARE(read, QByteArray("reply"));

    // The link ends with the client it ran on: the next client speaks the
    // serial protocol again.
    QSignalSpy connection(&f.serial, &Serial::btAppConnectedChanged);
    client->disconnectFromHost();
    QVERIFY(connection.wait(WAIT_MS));
    QVERIFY(!f.serial.isProtobufLinkActive());
    QVERIFY(!f.serial.isBtAppConnected());
    const auto next = connectClient(f.serial);
    QVERIFY(next);
    send(*next, "Z", received);
    QCOMPARE(f.serial.takeAll(SerialEnum::SER_PCA), QByteArray("Z"));
    writeStopRecord(f.serial, 12);
    QCOMPARE(f.takeWrites().size(), 1);
}

void TestSerialHub::connectedWhileAnyClientIs()
{
    LinksTest::SerialFixture f;
    f.serial.start();
    QVERIFY(!f.serial.isBtAppConnected());
    const auto first = connectClient(f.serial);
    const auto second = connectClient(f.serial);
    QVERIFY(first && second);
    QVERIFY(f.serial.isBtAppConnected());

    QSignalSpy connection(&f.serial, &Serial::btAppConnectedChanged);
    first->disconnectFromHost();
    QVERIFY(connection.wait(WAIT_MS));
    QCOMPARE(connection.takeFirst().at(0).toBool(), true);
    QVERIFY(f.serial.isBtAppConnected());
    second->disconnectFromHost();
    QVERIFY(connection.wait(WAIT_MS));
    QCOMPARE(connection.takeFirst().at(0).toBool(), false);
    QVERIFY(!f.serial.isBtAppConnected());
}

void TestSerialHub::recordsReachTheClientByteExact()
{
    LinksTest::SerialFixture f;
    f.serial.start();
    const auto client = connectClient(f.serial);
    QVERIFY(client);
    f.race->setProgramType(0);
    f.serial.serialOutRecord(SerialEnum::SERIAL_CHANNEL_PCA, LinksTest::sampleTicks(), 0, 12, boost::none, 1, 3,
                             Vek3Enum::QSTOP, 'O', boost::none, 0, QStringLiteral("caf\u00e9"));
    // Only the PCA channel reaches the clients.
    f.serial.serial_out(SerialEnum::SERIAL_CHANNEL_PCB, 0, "%s", "not sent");
    // A framed JSON envelope keeps its UTF-8.
    f.serial.serialOutText(SerialEnum::SERIAL_CHANNEL_PCA, 0, QStringLiteral("\t{\"n\":\"caf\u00e9\"}\x02"));
    f.serial.serial_out(SerialPort{SerialEnum::SER_ALL, SerialEnum::SER_ALL}, "%05u|%s\r\n", 7u, "end");

    const QByteArray expected = QByteArray("\x10R  SO000000" "00012" "000" "001" "015" "255" "O") + QByteArray(14, ' ')
        + "caf\xe9  \r\n" + "\t{\"n\":\"caf\xc3\xa9\"}\x02" + "00007|end\r\n";
    QByteArray got;
    DRAVO_TRY_VERIFY_WITH_TIMEOUT((got += client->readAll()).size() >= expected.size(), WAIT_MS);
    QCOMPARE(got, expected);
}

// Lines written from another thread while the GUI thread is busy reach
// every client whole and in the order written; a client that comes later
// gets only what was written after it came.
void TestSerialHub::aBurstFromThreadsReachesEveryClientWholeAndInOrder()
{
    LinksTest::SerialFixture f;
    f.serial.start();
    const auto first = connectClient(f.serial);
    const auto second = connectClient(f.serial);
    QVERIFY(first && second);
    constexpr int LINES = 2000;
    QByteArray expected;
    for (int line = 0; line < LINES; ++line)
        expected += QByteArray::number(line).rightJustified(5, '0') + "\r\n";
    std::thread writer([&f] {
        for (int line = 0; line < LINES; ++line)
            f.serial.serial_out(SerialEnum::SERIAL_CHANNEL_PCA, 0, "%05d\r\n", line);
    });
    writer.join();
    QByteArray firstGot;
    QByteArray secondGot;
    DRAVO_TRY_VERIFY_WITH_TIMEOUT((firstGot += first->readAll()).size() >= expected.size()
                                      && (secondGot += second->readAll()).size() >= expected.size(),
                                  WAIT_MS);
    QCOMPARE(firstGot, expected);
    QCOMPARE(secondGot, expected);

    f.serial.serial_out(SerialEnum::SERIAL_CHANNEL_PCA, 0, "%s", "before\r\n");
    const auto late = connectClient(f.serial);
    QVERIFY(late);
    f.serial.serial_out(SerialEnum::SERIAL_CHANNEL_PCA, 0, "%s", "after\r\n");
    QByteArray lateGot;
    DRAVO_TRY_VERIFY_WITH_TIMEOUT((lateGot += late->readAll()).endsWith("after\r\n"), WAIT_MS);
    QCOMPARE(lateGot, QByteArray("after\r\n"));
}

void TestSerialHub::listensOnLoopbackAndReportsAFailedListen()
{
    {
        Serial serial;
        serial.start();
        QVERIFY(serial.isListening());
        QCOMPARE(serial.serverAddress(), QHostAddress(QHostAddress::LocalHost));
    }
    QTcpServer occupant;
    QVERIFY(occupant.listen(QHostAddress::LocalHost));
    operatorSettings()->setValue(QLatin1String(Serial::KEY_TCP_PORT), occupant.serverPort());
    Serial serial;
    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("The serial link does not listen"));
    serial.start();
    QVERIFY(!serial.isListening());

    operatorSettings()->setValue(QLatin1String(Serial::KEY_TCP_PORT), 0);
    operatorSettings()->setValue(QLatin1String(Serial::KEY_OPEN_TO_NETWORK), true);
    Serial open;
    open.start();
    QCOMPARE(open.serverAddress(), QHostAddress(QHostAddress::Any));
}

void TestSerialHub::channelMasksAndSpeeds_data()
{
    QTest::addColumn<int>("tick1");
    QTest::addColumn<int>("speed1");
    QTest::addColumn<int>("tick2");
    QTest::addColumn<int>("speed2");
    QTest::addColumn<bool>("fastEnough");

    const int dec = SerialEnum::SER_TICK_DEC;
    const int sec = SerialEnum::SER_TICK_SEC;
    QTest::newRow("no tenths") << sec << 1200 << 0 << 1200 << true;
    QTest::newRow("port 1 tenths at 9600") << dec << 9600 << 0 << 9600 << false;
    QTest::newRow("port 2 tenths at 4800") << sec << 19200 << dec << 4800 << false;
    QTest::newRow("both tenths at 19200") << dec << 19200 << dec << 19200 << true;
}

void TestSerialHub::channelMasksAndSpeeds()
{
    QFETCH(int, tick1);
    QFETCH(int, speed1);
    QFETCH(int, tick2);
    QFETCH(int, speed2);
    QFETCH(bool, fastEnough);

    Serial serial;
    serial.start();
    QCOMPARE(serial.getPcOnlineChannelMask(), 1 | 4 | 8 | 16);
    QCOMPARE(serial.getSerialSpeed(SerialEnum::SER_USB), SerialEnum::SER_SPEED_9600);
    QCOMPARE(int(serial.getSerialSpeed(SerialEnum::BLUETOOTH)), 0);
    QCOMPARE(Serial::serialTypeToChannelMask(6), 1);
    QCOMPARE(Serial::serialTypeToChannelMask(42), 1);
    QCOMPARE(Serial::serialTypeToChannelMask(SerialEnum::SER_VIRTUAL), 0);
    QCOMPARE(Serial::serialTypeToChannelMask(SerialEnum::MODEM), 128);

    serial.setSerialTickType(SerialEnum::SER_PCA, SerialEnum::SerialTickType(tick1));
    serial.setSerialSpeed(SerialEnum::SER_PCA, SerialEnum::SerialSpeedType(speed1));
    serial.setSerialTickType(SerialEnum::SER_PCB, SerialEnum::SerialTickType(tick2));
    serial.setSerialSpeed(SerialEnum::SER_PCB, SerialEnum::SerialSpeedType(speed2));
    QCOMPARE(serial.checkSerialSpeedMoreThan9600(), fastEnough);
}

void TestSerialHub::outputProtocolIsKeptAcrossARestart()
{
    {
        Serial serial;
        serial.start();
        QCOMPARE(serial.getOutputProtocol(), SerialEnum::TESSARO_VEK2_PROTOCOL);
        QCOMPARE(serial.getOutputProtocolName(), QStringLiteral("WENLO STANDARD"));
        QSignalSpy changed(&serial, &Serial::outputProtocolChanged);
        serial.setOutputProtocol(SerialEnum::ALGE_TIMY_PROTOCOL);
        serial.setOutputProtocol(SerialEnum::ALGE_TIMY_PROTOCOL);
        QCOMPARE(changed.count(), 1);
    }
    QCOMPARE(operatorSettings()->value(QLatin1String(Serial::KEY_OUTPUT_PROTOCOL)).toString(), QStringLiteral("5"));
    Serial restarted;
    QCOMPARE(restarted.getOutputProtocol(), SerialEnum::TESSARO_VEK2_PROTOCOL);
    restarted.start();
    QCOMPARE(restarted.getOutputProtocol(), SerialEnum::ALGE_TIMY_PROTOCOL);
    QCOMPARE(restarted.getOutputProtocolName(), QStringLiteral("ALGE TIMY"));
}

void TestSerialHub::settingARaceResetsTheOutputOptions()
{
    LinksTest::SerialFixture f;
    f.serial.serialCounter = 55;
    f.serial.isLapTimeOnline = true;
    f.serial.isTimeOffline = false;
    f.serial.setRunOffline(3);
    f.serial.setOutputProtocol(SerialEnum::ALGE_PROTOCOL);
    f.serial.setSerialSpeed(SerialEnum::SER_PCA, SerialEnum::SER_SPEED_19200);
    QCOMPARE(f.serial.getRunOffline(), QVariant(3u));

    f.serial.setRunningRace(nullptr);
    QCOMPARE(f.serial.serialCounter.load(), 0);
    QVERIFY(!f.serial.isLapTimeOnline);
    QVERIFY(f.serial.isTimeOffline);
    QVERIFY(f.serial.getRunOffline().isNull());
    QCOMPARE(f.serial.getOutputProtocol(), SerialEnum::ALGE_PROTOCOL);
    QCOMPARE(f.serial.getSerialSpeed(SerialEnum::SER_PCA), SerialEnum::SER_SPEED_19200);
    QCOMPARE(f.serial.programTypeLetter(), ' ');
}

void TestSerialHub::twoThreadsNumberEveryRecordOnce()
{
    constexpr int PER_THREAD = 10000;
    // No spy on the hub's output: only the clients take it.
    Serial serial;
    serial.start();
    const auto client = connectClient(serial);
    QVERIFY(client);

    const auto writer = [&serial](int firstBib) {
        return QThread::create([&serial, firstBib] {
            for (int i = 0; i < PER_THREAD; ++i)
                writeStopRecord(serial, firstBib + i);
        });
    };
    std::unique_ptr<QThread> one(writer(0));
    std::unique_ptr<QThread> two(writer(PER_THREAD));
    one->start();
    two->start();
    QVERIFY(one->wait(WAIT_MS * 6));
    QVERIFY(two->wait(WAIT_MS * 6));

    QByteArray got;
    DRAVO_TRY_VERIFY2_WITH_TIMEOUT((got += client->readAll()).size() >= 2 * PER_THREAD * RECORD_SIZE,
                                   qPrintable(QString::number(got.size())), WAIT_MS);
    QCOMPARE(got.size(), 2 * PER_THREAD * RECORD_SIZE);
    QVector<int> seen(2 * PER_THREAD);
    for (int at = 0; at < got.size(); at += RECORD_SIZE) {
        QCOMPARE(got.at(at), '\x10');
        ++seen[got.mid(at + 6, 6).toInt()];
    }
    QCOMPARE(seen.count(1), 2 * PER_THREAD);
}

// A client that takes nothing is dropped once its unsent output passes the
// cap; the other clients get every record.
void TestSerialHub::aClientThatNeverReadsIsDropped()
{
    // No spy on the hub's output: only the clients take it.
    Serial serial;
    serial.start();
    const auto reader = connectClient(serial);
    QVERIFY(reader);

    // A plain socket that never reads, with a small receive window.
    QSignalSpy connection(&serial, &Serial::btAppConnectedChanged);
    const int stalled = DravoTest::connectStalledClient(serial.serverPort());
    QVERIFY(stalled >= 0);
    QVERIFY(connection.wait(WAIT_MS));

    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("dropped"));
    constexpr int RECORDS = 40 * SocketThread::OUTPUT_LIMIT / RECORD_SIZE / 10;
    QByteArray got;
    for (int i = 0; i < RECORDS; ++i) {
        writeStopRecord(serial, i % 100000);
        if (i % 1000 == 999) {
            QCoreApplication::processEvents();
            got += reader->readAll();
        }
    }
    DRAVO_TRY_VERIFY_WITH_TIMEOUT((got += reader->readAll()).size() >= RECORDS * RECORD_SIZE, WAIT_MS * 3);
    QCOMPARE(got.size(), RECORDS * RECORD_SIZE);
    QCOMPARE(got.mid((RECORDS - 1) * RECORD_SIZE + 6, 6).toInt(), RECORDS - 1);
    QVERIFY(serial.isBtAppConnected());
    ::close(stalled);
}

// Clients past the limit are closed at once while the clients served are
// within their grace (time stands still here), with one warning for the
// whole run of refusals; a client that comes after a served one left is
// served.
void TestSerialHub::clientsPastTheLimitAreRefused()
{
    LimitedHub hub(2);
    Serial &serial = hub.serial;
    QSignalSpy &received = hub.received;
    const auto first = connectClient(serial);
    const auto second = connectClient(serial);
    QVERIFY(first && second);

    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("The serial link refuses a client: it serves 2, the most "
                                                          "that SerialMaxClients allows"));
    for (int i = 0; i < 3; ++i) {
        QTcpSocket refused;
        refused.connectToHost(QHostAddress::LocalHost, serial.serverPort());
        QVERIFY(refused.waitForConnected(WAIT_MS));
        DRAVO_TRY_COMPARE_WITH_TIMEOUT(refused.state(), QAbstractSocket::UnconnectedState, WAIT_MS);
    }
    send(*second, "B", received);
    QCOMPARE(serial.takeAll(SerialEnum::SER_PCA), QByteArray("B"));
    dropPort1Input(serial);

    QSignalSpy connection(&serial, &Serial::btAppConnectedChanged);
    first->disconnectFromHost();
    QVERIFY(connection.wait(WAIT_MS));
    DravoTest::expectMessage(QtInfoMsg, QStringLiteral("The serial link refused 3 clients while it was full"));
    const auto next = connectClient(serial);
    QVERIFY(next);
    send(*next, "N", received);
    QCOMPARE(serial.takeAll(SerialEnum::SER_PCA), QByteArray("N"));
}

// A full hub does not lock a partner out: the client silent longest gives
// way to a newcomer once it has been silent for the grace. Clients that never
// read the records they are sent go first; a partner that reads them keeps
// its place; with nobody silent long enough, a newcomer is refused.
void TestSerialHub::aSilentClientGivesWayAndAReaderKeepsItsPlace()
{
    constexpr qint64 TICKS_PER_MS = 50;
    LimitedHub hub(3);
    Serial &serial = hub.serial;
    QSignalSpy &received = hub.received;
    const auto reader = connectClient(serial);
    QVERIFY(reader);
    const int stalled[] = {DravoTest::connectStalledClient(serial.serverPort()),
                           DravoTest::connectStalledClient(serial.serverPort())};
    const auto closeStalled = qScopeGuard([&stalled] {
        for (const int descriptor : stalled)
            ::close(descriptor);
    });
    QVERIFY(stalled[0] >= 0 && stalled[1] >= 0);
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(SocketThread::connectedClients(&serial), 3, WAIT_MS);

    // More records than the two stalled clients' windows take: their output
    // backs up, while the reader takes all of it.
    QByteArray got;
    const auto readerHas = [&](int records) {
        got += reader->readAll();
        return got.size() >= records * RECORD_SIZE;
    };
    constexpr int RECORDS = 4000;
    for (int i = 0; i < RECORDS; ++i) {
        writeStopRecord(serial, i);
        if (i % 500 == 499)
            QCoreApplication::processEvents();
    }
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(readerHas(RECORDS), WAIT_MS);
    hub.clock.advance((ClientLimit::IDLE_GRACE_MS + 1000) * TICKS_PER_MS);
    writeStopRecord(serial, RECORDS);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(readerHas(RECORDS + 1), WAIT_MS);

    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("The serial link is full (3 clients): the client silent for "));
    const auto first = connectClient(serial);
    QVERIFY(first);
    const auto second = connectClient(serial);
    QVERIFY(second);
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(SocketThread::connectedClients(&serial), 3, WAIT_MS);
    send(*second, "S", received);
    QCOMPARE(serial.takeAll(SerialEnum::SER_PCA), QByteArray("S"));

    // The reader took its last record at once and the newcomers are within
    // their grace: nobody gives way.
    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("The serial link refuses a client: it serves 3, the most "
                                                          "that SerialMaxClients allows"));
    QTcpSocket refused;
    refused.connectToHost(QHostAddress::LocalHost, serial.serverPort());
    QVERIFY(refused.waitForConnected(WAIT_MS));
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(refused.state(), QAbstractSocket::UnconnectedState, WAIT_MS);
    QCOMPARE(reader->state(), QAbstractSocket::ConnectedState);
    writeStopRecord(serial, RECORDS + 1);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(readerHas(RECORDS + 2), WAIT_MS);
}

// A hub opened to the network takes loopback clients and the hosts of its
// partner list only; a refused host is closed at once and logged with its
// address. The settings page stores no list with an entry that is no
// address.
void TestSerialHub::aPortOpenToTheNetworkTakesOnlyListedHosts()
{
    const QHostAddress outside = DravoTest::outsideAddress();
    if (outside.isNull())
        QSKIP("no network address besides loopback");
    operatorSettings()->setValue(QLatin1String(Serial::KEY_OPEN_TO_NETWORK), true);
    Serial serial;
    serial.start();
    QSignalSpy received(&serial, &Serial::receiveBTProtobufData);
    const auto local = connectClient(serial);
    QVERIFY(local);
    send(*local, "L", received);

    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("The serial link refuses a connection from %1: not among "
                                                          "SerialAllowedPartners")
                                               .arg(outside.toString()));
    QTcpSocket stranger;
    stranger.connectToHost(outside, serial.serverPort());
    QVERIFY(stranger.waitForConnected(WAIT_MS));
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(stranger.state(), QAbstractSocket::UnconnectedState, WAIT_MS);

    PartnerLists page;
    const QString key = QLatin1String(Serial::KEY_ALLOWED_PARTNERS);
    QCOMPARE(page.setList(key, QStringLiteral("10.0.0.0/8 relay.example")), QStringLiteral("No address: relay.example"));
    QVERIFY(page.list(key).isEmpty());
    QCOMPARE(page.setList(key, QStringLiteral("10.0.0.0/8, %1").arg(outside.toString())), QString());
    QCOMPARE(page.list(key), QStringLiteral("10.0.0.0/8, %1").arg(outside.toString()));
    QTcpSocket partner;
    QSignalSpy connected(&serial, &Serial::btAppConnectedChanged);
    partner.connectToHost(outside, serial.serverPort());
    QVERIFY(partner.waitForConnected(WAIT_MS));
    QVERIFY(connected.wait(WAIT_MS));
    send(partner, "P", received);
    QCOMPARE(serial.takeAll(SerialEnum::SER_PCA), QByteArray("LP"));
}

// A server that could not accept for want of descriptors logs it once and
// accepts again once there are descriptors: the client that waited in the
// system's queue meanwhile is served, and so is the next one, without a
// further warning.
void TestSerialHub::acceptsAgainAfterTheDescriptorsRanOut()
{
    Serial serial;
    serial.start();
    int failed = 0;
    connect(&serial, &QTcpServer::acceptError, &serial, [&failed] { ++failed; });
    QSignalSpy received(&serial, &Serial::receiveBTProtobufData);
    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("The serial link could not accept a client"));
    std::unique_ptr<QTcpSocket> waiting;
    {
        DravoTest::DescriptorsUsedUp usedUp(1);
        waiting = std::make_unique<QTcpSocket>();
        waiting->connectToHost(QHostAddress::LocalHost, serial.serverPort());
        QVERIFY(waiting->waitForConnected(WAIT_MS));
        DRAVO_TRY_VERIFY_WITH_TIMEOUT(failed > 0, WAIT_MS);
        QVERIFY(!serial.isBtAppConnected());
    }
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(serial.isBtAppConnected(), WAIT_MS);
    send(*waiting, "W", received);
    const auto next = connectClient(serial);
    QVERIFY(next);
    send(*next, "N", received);
    QCOMPARE(serial.takeAll(SerialEnum::SER_PCA), QByteArray("WN"));
}

// A partner's bytes, read by read, come out as the whole inputs that its
// readers take, and the bytes between them as they come.
void TestSerialHub::inputsAreCutWhole_data()
{
    QTest::addColumn<QByteArrayList>("reads");
    QTest::addColumn<QByteArrayList>("inputs");

    QTest::newRow("a request in two reads") << QByteArrayList{"\x16R A00", "19001S"}
                                            << QByteArrayList{"\x16R A0019001S"};
    QTest::newRow("a request byte ends a request early")
        << QByteArrayList{"\x16R A0\x11R A00100012X001001000S"}
        << QByteArrayList{"\x16R A0", "\x11R A00100012X001001000S"};
    QTest::newRow("bytes of no input pass at once") << QByteArrayList{"AB", "C"} << QByteArrayList{"AB", "C"};
    QTest::newRow("a frame up to its STX") << QByteArrayList{"x\t{\"a\"", ":\x16}\x02y"}
                                           << QByteArrayList{"x", "\t{\"a\":\x16}\x02", "y"};
    QTest::newRow("a printer line up to CR LF") << QByteArrayList{"\x19hi\r", "\nZ"}
                                                << QByteArrayList{"\x19hi\r\n", "Z"};
    QTest::newRow("a swimming race line up to CR") << QByteArrayList{"\x18" "1,2\r\n"}
                                                   << QByteArrayList{"\x18" "1,2\r", "\n"};
    QTest::newRow("an upload up to its stop marker")
        << QByteArrayList{"$STARTL\r\n1\tITA\r\n$NO\r\n", "$STOPL\r\n"}
        << QByteArrayList{"$STARTL\r\n1\tITA\r\n$NO\r\n$STOPL\r", "\n"};
    QTest::newRow("a marker that starts no upload") << QByteArrayList{"$CLEARM0\r\n"}
                                                    << QByteArrayList{"$CLEARM0\r", "\n"};
    QTest::newRow("a long run of bytes of no input")
        << QByteArrayList{QByteArray(SerialInputFramer::RUN_LIMIT + 1, 'x')}
        << QByteArrayList{QByteArray(SerialInputFramer::RUN_LIMIT, 'x'), "x"};
}

void TestSerialHub::inputsAreCutWhole()
{
    QFETCH(QByteArrayList, reads);
    QFETCH(QByteArrayList, inputs);
    SerialInputFramer framer;
    QByteArrayList out;
    for (const QByteArray &read : qAsConst(reads))
        framer.feed(read.constData(), read.size(), 0, out);
    QCOMPARE(out, inputs);
    QVERIFY(!framer.hasOpenInput());
}

// A frame that does not come whole in time is dropped, another input is read
// as it is (its reader answers a half input); a frame past the limit is
// dropped up to its end.
void TestSerialHub::openInputsEndAtTheirTimeOutOrLimit()
{
    constexpr qint64 TIMEOUT = 2000;
    SerialInputFramer framer(7);
    QByteArrayList out;
    const QByteArray open("\t{\"a\"");
    framer.feed(open.constData(), open.size(), 100, out);
    QVERIFY(!framer.expire(100 + TIMEOUT - 1, TIMEOUT, out));
    QVERIFY(framer.expire(100 + TIMEOUT, TIMEOUT, out));
    QVERIFY(out.isEmpty());
    QVERIFY(!framer.hasOpenInput());

    const QByteArray half("\x16R A00");
    framer.feed(half.constData(), half.size(), 5000, out);
    QVERIFY(framer.expire(5000 + TIMEOUT, TIMEOUT, out));
    QCOMPARE(out, QByteArrayList{half});
    out.clear();

    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("Serial partner 7: a frame longer than the limit dropped"));
    const QByteArray tooLong = "\t" + QByteArray(SerialInputFramer::INPUT_LIMIT, 'x') + "\x16R A\x02Z";
    framer.feed(tooLong.constData(), tooLong.size(), 9000, out);
    QCOMPARE(out, QByteArrayList{"Z"});
    QVERIFY(!framer.hasOpenInput());
}

// A client sends more than port 1 takes while nobody reads it: its reading
// pauses with what waits bounded, and once read, every byte came through.
void TestSerialHub::aClientFasterThanTheReaderWaitsAndLosesNothing()
{
    constexpr int SENT = 3 * Serial::PORT_BUFFER_LIMIT;
    Serial serial;
    serial.start();
    const auto client = connectClient(serial);
    QVERIFY(client);
    client->write(QByteArray(SENT, 'x'));
    QSignalSpy received(&serial, &Serial::receiveBTProtobufData);
    // Nothing reads: every run of these bytes waits, none in port 1's buffer.
    const int full = Serial::PORT_BUFFER_LIMIT;
    QVERIFY(DravoTest::waitFor([&] { return serial.takeAll(SerialEnum::SER_PCA).size() >= full; }, WAIT_MS));
    const int receivedWhenFull = received.count();
    // Nothing reads: the client waits instead of filling the hub. Its
    // reading is paused with bytes held back, and stays so past the hub's
    // next look at its inputs, the look that would resume it.
    const auto hubSides = serial.findChildren<SocketThread *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(hubSides.size(), 1);
    const QTcpSocket *hubSocket = hubSides.first()->findChild<QTcpSocket *>();
    QVERIFY(hubSocket);
    QVERIFY(DravoTest::waitFor(
        [&] { return hubSides.first()->isReadingPaused() && hubSocket->bytesAvailable() > 0; }, WAIT_MS));
    const auto timers = serial.findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(timers.size(), 1);
    QSignalSpy looks(timers.first(), &QTimer::timeout);
    QVERIFY(looks.wait(WAIT_MS));
    QCoreApplication::processEvents();
    QVERIFY(hubSides.first()->isReadingPaused());
    QCOMPARE(received.count(), receivedWhenFull);
    QVERIFY(serial.takeAll(SerialEnum::SER_PCA).size() <= full + SocketThread::READ_BUFFER_LIMIT);

    int read = 0;
    QVERIFY(DravoTest::waitFor(
        [&] {
            for (char byte = 0; serial.hasInput(SerialEnum::SER_PCA); ++read)
                serial.takeSerialByte(SerialEnum::SER_PCA, byte);
            return read == SENT;
        },
        WAIT_MS));
}

// Another client's input that comes whole while the reader is still in one
// waits for the reader's next look: it never reads as the rest of the input
// the reader is in (a frame or a token running past a failed request's end),
// and the input in the buffer stays the first client's.
void TestSerialHub::anInputMovesInOnlyWhenTheReaderAsks()
{
    Serial serial;
    serial.start();
    QSignalSpy received(&serial, &Serial::receiveBTProtobufData);
    const auto flooder = connectClient(serial);
    const auto asker = connectClient(serial);
    QVERIFY(flooder && asker);
    // A status request whose header fails at once, a TAB among its bytes.
    const QByteArray failed("\x16X\t{\"a\":123}");
    const QByteArray request("\x16R A0019001S");
    send(*flooder, failed, received);
    QVERIFY(serial.hasInput(SerialEnum::SER_PCA));
    const quint64 flooderKey = serial.inputClient();
    QVERIFY(flooderKey != 0);
    QByteArray read;
    for (char byte = 0; serial.takeSerialByte(SerialEnum::SER_PCA, byte);)
        read += byte;
    QCOMPARE(read, failed);

    send(*asker, request, received);
    char byte = 0;
    QVERIFY(!serial.takeSerialByte(SerialEnum::SER_PCA, byte));
    QCOMPARE(serial.inputClient(), flooderKey);
    QVERIFY(serial.hasInput(SerialEnum::SER_PCA));
    QVERIFY(serial.inputClient() != flooderKey);
    QCOMPARE(serial.takeAll(SerialEnum::SER_PCA), request);
}

// While a client's request waits for the request worker, its next input
// waits too, except a break: that may cancel the waiting request, so it must
// not wait behind it. A second break waits for the first.
void TestSerialHub::aBreakPassesItsClientsWaitingRequestOneAtATime()
{
    const QByteArray query("\x11R B00200000*251001000S");
    const QByteArray breakOfQuery("\x15R BC0000000002");
    const QByteArray otherBreak("\x15R CC0000000077");
    const QByteArray status("\x16R M9999001S");
    SerialClientInputs inputs(1 << 16);
    QVERIFY(inputs.feed(7, query + breakOfQuery + otherBreak + status, 0));
    quint64 client = 0;
    QCOMPARE(inputs.takeNext({}, &client), query);
    const std::set<quint64> held{client};
    QCOMPARE(inputs.takeNext(held), breakOfQuery);
    // The break waits for the request worker now.
    QCOMPARE(inputs.takeNext(held, nullptr, held), QByteArray());
    QCOMPARE(inputs.takeNext(held), otherBreak);
    QCOMPARE(inputs.takeNext(held), QByteArray());
    QCOMPARE(inputs.takeNext(), status);
}

#include "tst_serialhub.moc"

template struct DravoTest::Registration<TestSerialHub>;
