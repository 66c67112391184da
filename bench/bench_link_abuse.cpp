// The three line servers under a partner that floods: for each, the time a
// well-behaved partner waits for its answer while another partner sends
// random bytes as fast as the loopback takes them, beside the same request
// with nobody flooding (the baseline, measured in the same run), and the
// peak resident memory of each phase.
// - 21968, the serial hub: a status request (SYN "9001") to its reply,
//   through both serial workers of an open race;
// - 21967, the displayboard link: a board line written to its frame at a
//   board client;
// - 21969, the PC-to-PC link (the race's master): a message to its "ACK".
//   The link serves one peer, the latest, so the flooder is dropped once the
//   well-behaved peer connects; the figure includes that connection.
//
// Run: build/bench/bench_link_abuse [requests per phase, default 30]

#include "benchhome.h"
#include "openrace.h"
#include "processmemory.h"

#include "app/application.h"
#include "app/utils.h"
#include "boards/devicedisplayboard.h"
#include "links/serial.h"
#include "links/veknet.h"
#include "race/runningrace.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

constexpr int WAIT_MS = 30000;
constexpr int FLOOD_CHUNK = 64 * 1024;
// The flooder's head start before the first request.
constexpr int FLOOD_LEAD_MS = 300;

// Sends random bytes to port from a thread of its own until stopped or
// dropped; reads and forgets what it is sent.
class Flooder
{
public:
    explicit Flooder(quint16 port)
        : m_thread([this, port] { run(port); })
    {
    }
    ~Flooder()
    {
        m_stop = true;
        m_thread.join();
    }
    qint64 sent() const { return m_sent; }

private:
    void run(quint16 port)
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (!socket.waitForConnected(WAIT_MS))
            return;
        QRandomGenerator random(21968);
        QByteArray chunk(FLOOD_CHUNK, Qt::Uninitialized);
        while (!m_stop && socket.state() == QAbstractSocket::ConnectedState) {
            random.fillRange(reinterpret_cast<quint32 *>(chunk.data()), FLOOD_CHUNK / int(sizeof(quint32)));
            socket.write(chunk);
            while (socket.bytesToWrite() > 0 && !m_stop && socket.state() == QAbstractSocket::ConnectedState)
                socket.waitForBytesWritten(50);
            m_sent += FLOOD_CHUNK;
            socket.readAll();
        }
    }

    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_sent{0};
    std::thread m_thread;
};

// Milliseconds until done() holds, this thread's events handled meanwhile;
// -1 on a time-out.
double waitMs(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > WAIT_MS)
            return -1;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

struct Phase
{
    std::vector<double> ms;
    long peakKb = 0;
    qint64 flooded = 0;
};

// count requests, each timed by request(); with a flooder on port when flood.
Phase measure(quint16 port, bool flood, int count, const std::function<double()> &request)
{
    DravoTest::resetPeakResident();
    Phase phase;
    std::unique_ptr<Flooder> flooder;
    if (flood) {
        flooder = std::make_unique<Flooder>(port);
        QElapsedTimer lead;
        lead.start();
        while (lead.elapsed() < FLOOD_LEAD_MS)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    for (int i = 0; i < count; ++i)
        phase.ms.push_back(request());
    phase.flooded = flooder ? flooder->sent() : 0;
    flooder.reset();
    phase.peakKb = DravoTest::processStatusKb("VmHWM");
    return phase;
}

void print(const char *line, const char *phaseName, Phase phase)
{
    std::sort(phase.ms.begin(), phase.ms.end());
    const bool failed = phase.ms.empty() || phase.ms.front() < 0;
    const double median = failed ? -1 : phase.ms[phase.ms.size() / 2];
    const double worst = failed ? -1 : phase.ms.back();
    std::printf("%-28s %-9s %10.2f %10.2f %12ld %12.1f\n", line, phaseName, median, worst, phase.peakKb,
                double(phase.flooded) / (1024 * 1024));
    std::fflush(stdout);
}

void compare(const char *line, quint16 port, int count, const std::function<double()> &request)
{
    // One request first: what the first one sets up counts in neither phase.
    request();
    print(line, "baseline", measure(port, false, count, request));
    print(line, "flooded", measure(port, true, count, request));
}

// --- 21968: the serial hub

double statusRequest(QTcpSocket &partner)
{
    static int number = 0;
    number = number % 999 + 1;
    const QByteArray digits = QByteArray::number(number).rightJustified(3, '0');
    const QByteArray reply = "\x18R AE" + digits + "9001";
    partner.readAll();
    partner.write("\x16R A" + digits + "9001S");
    // Only the tail is kept: the flooder's negative replies reach every partner.
    QByteArray received;
    return waitMs([&] {
        received = received.right(reply.size()) + partner.readAll();
        return received.contains(reply);
    });
}

// --- 21967: the displayboard link

double boardLine(DeviceDisplayboard &board, QTcpSocket &client)
{
    static int line = 0;
    const QByteArray text = "BENCH " + QByteArray::number(++line);
    client.readAll();
    board.writeLine(0xFF00, "%s", text.constData());
    QByteArray received;
    return waitMs([&] {
        received += client.readAll();
        return received.contains(text);
    });
}

// --- 21969: the PC-to-PC link

double netMessage(quint16 port)
{
    QTcpSocket peer;
    QElapsedTimer timer;
    timer.start();
    peer.connectToHost(QHostAddress::LocalHost, port);
    if (waitMs([&] { return peer.state() == QAbstractSocket::ConnectedState; }) < 0)
        return -1;
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    peer.write(Utils::createJsonData(QStringLiteral("Unknown"), QString(), id, QJsonArray{1}, true).toUtf8());
    QByteArray received;
    const double waited = waitMs([&] {
        received += peer.readAll();
        return received.contains(id.toUtf8()) && received.contains("\"ACK\"");
    });
    return waited < 0 ? -1 : double(timer.nsecsElapsed()) / 1e6;
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    useBenchHome(home);
    QGuiApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 30;

    RaceTest::OpenRace openRace;
    RunningRace &race = *openRace.race();
    Serial &serial = *openRace.app().serial();
    serial.start();
    race.setProgramType(RunningRace::SINGLE_START);
    serial.setRunningRace(&race);
    openRace.app().startWorkers();

    std::printf("%-28s %-9s %10s %10s %12s %12s\n", "line", "phase", "median ms", "worst ms", "peak RSS kB",
                "flooded MB");

    QTcpSocket partner;
    partner.connectToHost(QHostAddress::LocalHost, serial.serverPort());
    if (waitMs([&] { return partner.state() == QAbstractSocket::ConnectedState && serial.isBtAppConnected(); }) < 0) {
        std::printf("the serial hub took no partner\n");
        return 1;
    }
    compare("21968 serial hub", serial.serverPort(), count, [&] { return statusRequest(partner); });

    QSettings(QCoreApplication::organizationName(), QCoreApplication::applicationName())
        .setValue(QLatin1String(DeviceDisplayboard::KEY_TCP_PORT), 0);
    DeviceDisplayboard board(nullptr);
    board.listenForBoards();
    QTcpSocket boardClient;
    boardClient.connectToHost(QHostAddress::LocalHost, board.serverPort());
    if (waitMs([&] { return boardClient.state() == QAbstractSocket::ConnectedState; }) < 0) {
        std::printf("the displayboard link took no client\n");
        return 1;
    }
    compare("21967 displayboard link", board.serverPort(), count, [&] { return boardLine(board, boardClient); });

    VekNet &net = *race.net.load();
    const quint16 netPort = freePort();
    net.setPort(netPort);
    net.setIsMaster(true);
    net.setIsActive(true);
    compare("21969 PC-to-PC link", netPort, count, [&] { return netMessage(netPort); });
    net.setIsActive(false);
    return 0;
}
