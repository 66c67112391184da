// Start clock requests on loopback: from the request ("GetStatus") through
// the board link to a fake clock, whose "SemaACK" comes back through the
// serial hub and its reader and releases the queue. Round trips per second,
// p50 and p99. Beside a baseline measured in the same run: the same frame
// over a bare loopback socket to a peer that echoes it.
//
// Run: build/bench/bench_start_clock [round trips]

#include "benchhome.h"
#include "openrace.h"
#include "waitfor.h"

#include "app/application.h"
#include "app/utils.h"
#include "boards/boardlinkserver.h"
#include "boards/runningdisplayboard.h"
#include "devices/tavixdevice.h"
#include "links/serial.h"
#include "links/socketthread.h"
#include "race/runningrace.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Wenlo::Vek3::UI;

namespace {

constexpr int WAIT_MS = 10000;

struct Figures
{
    double perSecond = 0;
    double p50 = 0;
    double p99 = 0;
};

Figures figuresOf(std::vector<qint64> nanos, qint64 totalNanos)
{
    std::sort(nanos.begin(), nanos.end());
    Figures figures;
    figures.perSecond = nanos.size() * 1e9 / double(totalNanos);
    figures.p50 = nanos[nanos.size() / 2] / 1000.0;
    figures.p99 = nanos[std::min(nanos.size() - 1, nanos.size() * 99 / 100)] / 1000.0;
    return figures;
}

// Runs step once per round, each until done is called; false on a stall.
bool measure(int rounds, const std::function<void(const std::function<void()> &done)> &step,
             std::vector<qint64> &nanos, qint64 &totalNanos)
{
    QElapsedTimer total;
    total.start();
    for (int n = 0; n < rounds; ++n) {
        QEventLoop loop;
        bool finished = false;
        QTimer::singleShot(WAIT_MS, &loop, &QEventLoop::quit);
        QElapsedTimer one;
        one.start();
        step([&] {
            finished = true;
            loop.quit();
        });
        if (!finished)
            loop.exec();
        if (!finished)
            return false;
        nanos.push_back(one.nsecsElapsed());
    }
    totalNanos = total.nsecsElapsed();
    return true;
}

void print(const char *name, const Figures &figures)
{
    std::printf("%-28s %10.0f /s   p50 %8.1f us   p99 %8.1f us\n", name, figures.perSecond, figures.p50, figures.p99);
}

} // namespace

int main(int argc, char **argv)
{
    BenchHome home;
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(10, QByteArray(argv[1]).toInt()) : 2000;
    RaceTest::OpenRace open(QStringLiteral("SI_AS"));
    // The serial hub on a free port, listening, and its reader running.
    QSettings(QCoreApplication::organizationName(), QCoreApplication::applicationName())
        .setValue(QLatin1String(Serial::KEY_TCP_PORT), 0);
    open.app().startDevices();
    open.app().startWorkers();
    RunningDisplayboard *board = open.race()->displayboard.load();
    if (!board || !board->setVisualizations(QList<int>{300}, true) || !board->tavixSelected) {
        std::fprintf(stderr, "no start clock among the boards\n");
        return 1;
    }
    TavixDevice &device = *open.app().tavixDevice();
    const QByteArray frame = TavixDevice::convertToJSonString(QStringLiteral("GetStatus"), QJsonObject(), true).toUtf8();

    // The fake clock: every board frame acknowledged on the serial hub.
    QTcpSocket boardLink;
    QTcpSocket hub;
    boardLink.connectToHost(QHostAddress::LocalHost, board->device().boardLink().serverPort());
    hub.connectToHost(QHostAddress::LocalHost, open.app().serial()->serverPort());
    if (!boardLink.waitForConnected(WAIT_MS) || !hub.waitForConnected(WAIT_MS)) {
        std::fprintf(stderr, "no loopback links\n");
        return 1;
    }
    QByteArray pending;
    QObject::connect(&boardLink, &QTcpSocket::readyRead, [&] {
        pending += boardLink.readAll();
        for (int stx = pending.indexOf('\x02'); stx >= 0 && pending.size() >= stx + 3; stx = pending.indexOf('\x02')) {
            const QJsonObject header = QJsonDocument::fromJson(pending.mid(1, stx - 1)).object().value("Header").toObject();
            pending.remove(0, stx + 3);
            hub.write(Utils::createJsonData(QStringLiteral("SemaACK"), header.value("Section").toString(),
                                            header.value("ID").toString(), QJsonArray(), true)
                          .toUtf8());
        }
    });
    std::function<void()> released;
    QObject::connect(&device, &TavixDevice::stopTimer, &app, [&] {
        if (released)
            released();
    }, Qt::QueuedConnection);
    // Both links take their clients in this thread's events.
    if (!DravoTest::waitFor([&] {
            return !board->findChildren<SocketThread *>().isEmpty()
                && !open.app().serial()->findChildren<SocketThread *>().isEmpty();
        }, WAIT_MS)) {
        std::fprintf(stderr, "the links took no client\n");
        return 1;
    }

    std::vector<qint64> requestNanos;
    qint64 requestTotal = 0;
    const bool requestsDone = measure(
        rounds,
        [&](const std::function<void()> &done) {
            released = done;
            device.getStatus();
        },
        requestNanos, requestTotal);

    // The baseline: the same frame echoed by a bare loopback peer.
    QTcpServer echoServer;
    echoServer.listen(QHostAddress::LocalHost, 0);
    QTcpSocket echoClient;
    echoClient.connectToHost(QHostAddress::LocalHost, echoServer.serverPort());
    if (!echoClient.waitForConnected(WAIT_MS) || !echoServer.waitForNewConnection(WAIT_MS)) {
        std::fprintf(stderr, "no echo peer\n");
        return 1;
    }
    QTcpSocket *echoPeer = echoServer.nextPendingConnection();
    QObject::connect(echoPeer, &QTcpSocket::readyRead, [&] { echoPeer->write(echoPeer->readAll()); });
    QByteArray echoed;
    std::function<void()> echoDone;
    QObject::connect(&echoClient, &QTcpSocket::readyRead, [&] {
        echoed += echoClient.readAll();
        if (echoed.size() >= frame.size() && echoDone) {
            echoed.clear();
            echoDone();
        }
    });
    std::vector<qint64> echoNanos;
    qint64 echoTotal = 0;
    const bool echoesDone = measure(
        rounds,
        [&](const std::function<void()> &done) {
            echoDone = done;
            echoClient.write(frame);
        },
        echoNanos, echoTotal);

    if (!requestsDone || !echoesDone) {
        std::fprintf(stderr, "a round trip stalled\n");
        return 1;
    }
    std::printf("start clock round trips: %d of a %d-byte frame\n", rounds, int(frame.size()));
    print("request to ACK (Dravo)", figuresOf(requestNanos, requestTotal));
    print("bare echo (baseline)", figuresOf(echoNanos, echoTotal));
    return 0;
}
