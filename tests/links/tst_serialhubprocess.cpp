// The serial hub of the real executable under clients that connect, ask for
// a status and leave at once, thousands in a row, and under a thousand
// connections that never send and never read: the process lives on and
// still answers the next client. In a process of its own, so that a crash
// fails this test and not the whole run.

#include "dravorun.h"
#include "testmain.h"
#include "trywait.h"
#include "waitfor.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <deque>
#include <memory>
#include <vector>

#include <sys/socket.h>

using DravoTest::DravoRun;

namespace {

constexpr int START_TIMEOUT_MS = 60000;
constexpr int WAIT_MS = 10000;
constexpr int CLIENTS = 5000;
// A bound against a hang: the hub answers about one request per 10 ms.
constexpr int ANSWER_TIMEOUT_MS = CLIENTS * 10 * 3;
// A status request that every hub answers, race or not: the version (code
// 9001) under request number 1, and its reply.
const QByteArray FLOOD_REQUEST("\x16R A0019001S");
// The same under number 999, which only the last client asks.
const QByteArray LAST_REQUEST("\x16R A9999001S");
const QByteArray LAST_REPLY("\x18R AE9999001");
// The hub's answer when its queue of requests is full, as the flood's fill
// it: the partner asks again.
const QByteArray LAST_REFUSED("\x17R A999");

// Clients in flight at once: each has asked and closed its side and waits
// for the hub to close its own. Fewer than the hub's listen queue holds (50),
// so that no connection waits for the system to try it again.
constexpr int IN_FLIGHT = 32;

// A client that connects, asks and closes its side at once, without waiting
// for the reply; null when it could not connect.
std::unique_ptr<QTcpSocket> askAndLeave(quint16 port)
{
    auto client = std::make_unique<QTcpSocket>();
    client->connectToHost(QHostAddress::LocalHost, port);
    if (!client->waitForConnected(WAIT_MS))
        return nullptr;
    client->write(FLOOD_REQUEST);
    client->flush();
    ::shutdown(int(client->socketDescriptor()), SHUT_WR);
    return client;
}

// Starts the run, its output dropped (nobody reads it: it must not fill a
// pipe and stall the process); the serial link's port once it listens, 0
// when it did not come so far.
quint16 startedHub(DravoRun &run)
{
    run.process().setStandardOutputFile(QProcess::nullDevice());
    run.process().start(DravoTest::dravoBinary(), QStringList());
    if (!run.process().waitForStarted()
        || !DravoTest::waitFor([&] { return run.logContains(QStringLiteral("Version: ")); }, START_TIMEOUT_MS))
        return 0;
    DravoTest::waitFor([&] { return run.listeningPort(QStringLiteral("The serial link")) != 0; }, WAIT_MS);
    return run.listeningPort(QStringLiteral("The serial link"));
}

// The crash line of the log and the first frames of its stack trace.
QStringList crashLines(const QStringList &log)
{
    int crash = log.size();
    while (crash > 0 && !log.at(crash - 1).contains(QStringLiteral("|SIG")))
        --crash;
    return log.mid(qMax(crash - 1, 0), 12);
}

} // namespace

class TestSerialHubProcess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void survivesClientsThatLeaveRightAfterTheirRequest();
    void answersAPartnerWhileIdleConnectionsAreHeld_data();
    void answersAPartnerWhileIdleConnectionsAreHeld();
};

void TestSerialHubProcess::initTestCase()
{
    QVERIFY2(QFile::exists(DravoTest::dravoBinary()),
             qPrintable(DravoTest::dravoBinary() + QStringLiteral(" is not built")));
}

void TestSerialHubProcess::survivesClientsThatLeaveRightAfterTheirRequest()
{
    DravoRun run;
    // Every client in flight is served.
    run.setSetting(QStringLiteral("SerialMaxClients"), 2 * IN_FLIGHT);
    const quint16 port = startedHub(run);
    QVERIFY(port != 0);
    QVERIFY(askAndLeave(port) != nullptr);

    QElapsedTimer clock;
    clock.start();
    std::deque<std::unique_ptr<QTcpSocket>> inFlight;
    int served = 0;
    while (served < CLIENTS) {
        std::unique_ptr<QTcpSocket> client = askAndLeave(port);
        if (!client)
            break;
        inFlight.push_back(std::move(client));
        if (inFlight.size() == IN_FLIGHT) {
            // The hub closes its side once it has seen the client's end.
            QTcpSocket &oldest = *inFlight.front();
            if (oldest.state() != QAbstractSocket::UnconnectedState && !oldest.waitForDisconnected(WAIT_MS))
                break;
            inFlight.pop_front();
        }
        ++served;
    }
    const double seconds = qMax(clock.nsecsElapsed(), qint64(1)) / 1e9;
    if (served < CLIENTS)
        run.process().waitForFinished(WAIT_MS); // its crash handler writes the stack first
    QVERIFY2(served == CLIENTS, qPrintable(QStringLiteral("the hub was gone after %1 clients: %2")
                                               .arg(served)
                                               .arg(crashLines(run.logLines()).join(QLatin1Char('\n')))));
    qInfo("The hub survived %d connect-request-close clients at %.0f clients/s", served, served / seconds);

    // A client that comes now is answered, once the hub has answered the
    // requests ahead of its own (one about every 10 ms), or has room for
    // its request again after refusing it.
    QTcpSocket last;
    last.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(last.waitForConnected(WAIT_MS));
    last.write(LAST_REQUEST);
    QVERIFY(last.waitForBytesWritten(WAIT_MS));
    QElapsedTimer waited;
    waited.start();
    QByteArray received;
    int refused = 0;
    while (!received.contains(LAST_REPLY) && waited.elapsed() < ANSWER_TIMEOUT_MS) {
        last.waitForReadyRead(WAIT_MS / 10);
        // The replies to the others come first; only the tail is kept.
        received = received.right(LAST_REPLY.size()) + last.readAll();
        const int refusal = received.lastIndexOf(LAST_REFUSED);
        if (refusal >= 0 && !received.contains(LAST_REPLY)) {
            received = received.mid(refusal + LAST_REFUSED.size());
            ++refused;
            last.write(LAST_REQUEST);
        }
    }
    QVERIFY2(received.contains(LAST_REPLY),
             qPrintable(QStringLiteral("received last: %1\nthe log's end:\n%2")
                            .arg(QString::fromLatin1(received.right(200).toPercentEncoding()),
                                 run.logLines().mid(qMax(run.logLines().size() - 20, 0)).join(QLatin1Char('\n')))));
    qInfo("The next client was answered %.1f s after its first request (%d refused while the queue was full)",
          waited.elapsed() / 1e3, refused);

    run.signal(SIGTERM);
    QVERIFY(run.process().waitForFinished(START_TIMEOUT_MS));
    QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process().exitCode(), 0);
}

void TestSerialHubProcess::answersAPartnerWhileIdleConnectionsAreHeld_data()
{
    QTest::addColumn<int>("descriptorLimit");
    QTest::newRow("the system's descriptor limit") << 0;
    QTest::newRow("120 descriptors") << 120;
}

// A partner that comes while a thousand connections that never send and
// never read are held is served and answered. With the system's descriptor
// limit the hub holds them all beside it; with 120 descriptors it holds what
// the limit leaves room for, and the partner takes the place of one that has
// been silent past the grace (a refused partner connects again, as partners
// do). The process lives on and ends cleanly.
void TestSerialHubProcess::answersAPartnerWhileIdleConnectionsAreHeld()
{
    QFETCH(int, descriptorLimit);
    constexpr int IDLE = 1000;
    constexpr int TRY_MS = 2000;
    constexpr int ANSWER_MS = 60000;
    DravoRun run;
    run.process().descriptorLimit = descriptorLimit;
    const quint16 port = startedHub(run);
    QVERIFY(port != 0);

    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < IDLE; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, port);
    }
    // Each is connected, or was closed by the hub; none still on its way.
    const auto settled = [&] {
        return std::all_of(idle.cbegin(), idle.cend(), [](const std::unique_ptr<QTcpSocket> &socket) {
            return socket->state() == QAbstractSocket::ConnectedState
                   || socket->state() == QAbstractSocket::UnconnectedState;
        });
    };
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(settled(), ANSWER_MS);
    const auto held = [&] {
        return std::count_if(idle.cbegin(), idle.cend(), [](const std::unique_ptr<QTcpSocket> &socket) {
            return socket->state() == QAbstractSocket::ConnectedState;
        });
    };

    QElapsedTimer waited;
    waited.start();
    int tries = 0;
    QByteArray received;
    while (!received.contains(LAST_REPLY) && waited.elapsed() < ANSWER_MS) {
        QTcpSocket partner;
        partner.connectToHost(QHostAddress::LocalHost, port);
        if (!partner.waitForConnected(WAIT_MS))
            break;
        ++tries;
        partner.write(LAST_REQUEST);
        received.clear();
        DravoTest::waitFor(
            [&] {
                received += partner.readAll();
                return received.contains(LAST_REPLY) || partner.state() != QAbstractSocket::ConnectedState;
            },
            TRY_MS);
    }
    QVERIFY2(received.contains(LAST_REPLY),
             qPrintable(QStringLiteral("no answer in %1 tries; the log's end:\n%2")
                            .arg(tries)
                            .arg(run.logLines().mid(qMax(run.logLines().size() - 20, 0)).join(QLatin1Char('\n')))));
    // Connected as the idle clients see it: the system's queue completes the
    // connections the hub has not taken yet.
    qInfo("A partner was answered %lld ms after it first connected (%d tries), %ld of %d idle connections still "
          "connected",
          waited.elapsed(), tries, long(held()), IDLE);
    if (descriptorLimit == 0)
        QCOMPARE(int(held()), IDLE);
    QVERIFY(held() > 0);

    idle.clear();
    run.signal(SIGTERM);
    QVERIFY(run.process().waitForFinished(START_TIMEOUT_MS));
    QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process().exitCode(), 0);
}

template struct DravoTest::Registration<TestSerialHubProcess>;

#include "tst_serialhubprocess.moc"
