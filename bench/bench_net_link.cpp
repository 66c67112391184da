// An "Events" message of 10,000 events from a master to the PC-to-PC link of
// an open race (the slave): its size, the time from the master's first byte
// to the link's "ACK", to the link's merge returning (committed, outputs
// made), and to the events being applied (the window's thread free again
// after what the merge printed), and how often the events model told its
// views of inserted rows meanwhile. Beside a baseline measured in the same run:
// the same bytes over a bare loopback socket to a receiver that answers once
// it has them all.
//
// Run: build/bench/bench_net_link [events]

#include "benchhome.h"
#include "openrace.h"

#include "app/utils.h"
#include "entities/event.h"
#include "entities/race.h"
#include "entities/vek3enum.h"
#include "links/netframescanner.h"
#include "links/veknet.h"
#include "links/veknetthread.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "race/runningrace.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

constexpr int WAIT_MS = 60000;
using EventPtr = Entities::EntityPtr<Entities::Event>;

QJsonArray eventsOf(RunningRace &race, int count)
{
    QJsonArray events;
    for (int i = 0; i < count; ++i) {
        auto event = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
        event->setidRace(race.race());
        event->setBibNumber(1 + i / 2);
        event->setRun(1);
        event->setLogicalChannel(i % 2 == 0 ? Vek3Enum::QSTART : Vek3Enum::QSTOP);
        event->setPhysicalChannel(7);
        event->setTicks(boost::optional<qint64>(3000000000LL + 50000LL * i));
        event->setFlag(i % 2 == 0 ? EventBits::START_BIT_FLAG : EventBits::STOP_BIT_FLAG);
        events.append(race.eventsModel->convertEventToJSon(event));
    }
    return events;
}

// Writes bytes on socket and waits for a document from the other side; ms.
double untilAnswer(QTcpSocket &socket, const QByteArray &bytes, bool framedAnswer)
{
    NetFrameScanner scanner;
    QElapsedTimer timer;
    timer.start();
    socket.write(bytes);
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(WAIT_MS)) {
    }
    for (;;) {
        if (!socket.waitForReadyRead(WAIT_MS))
            return -1;
        const QByteArray answer = socket.readAll();
        if (!framedAnswer || !scanner.feed(answer).isEmpty())
            return double(timer.nsecsElapsed()) / 1e6;
    }
}

double bareLoopback(const QByteArray &bytes)
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    std::thread receiver([port, size = bytes.size()] {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        socket.waitForConnected(WAIT_MS);
        qint64 got = 0;
        while (got < size && socket.waitForReadyRead(WAIT_MS))
            got += socket.readAll().size();
        socket.write("ok");
        socket.waitForBytesWritten(WAIT_MS);
        socket.waitForDisconnected(WAIT_MS);
    });
    server.waitForNewConnection(WAIT_MS);
    QTcpSocket *sender = server.nextPendingConnection();
    const double ms = untilAnswer(*sender, bytes, false);
    sender->disconnectFromHost();
    receiver.join();
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    useBenchHome(home);
    QGuiApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10000;

    RaceTest::OpenRace openRace;
    RunningRace &race = *openRace.race();
    VekNet &net = *race.net.load();
    const QByteArray framed =
        Utils::createJsonData(QStringLiteral("Events"), QStringLiteral(""), QString(), eventsOf(race, count), true)
            .toUtf8();

    QTcpServer master;
    master.listen(QHostAddress::LocalHost, 0);
    net.setPort(master.serverPort());
    net.setIsActive(true);
    std::atomic<int> applied{0};
    // Told on the link's thread as its merge returns; the window's thread
    // may still be busy with what the merge printed.
    QElapsedTimer sinceSent;
    std::atomic<qint64> appliedAt{-1};
    QObject::connect(net.worker(), &VekNetThread::applied, net.worker(),
                     [&applied, &appliedAt, &sinceSent] {
                         if (appliedAt.load() < 0)
                             appliedAt = sinceSent.nsecsElapsed();
                         ++applied;
                     },
                     Qt::DirectConnection);
    QElapsedTimer connecting;
    connecting.start();
    while (!master.hasPendingConnections() && connecting.elapsed() < WAIT_MS)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!master.hasPendingConnections()) {
        std::printf("the link did not connect\n");
        return 1;
    }
    QTcpSocket *peer = master.nextPendingConnection();
    int insertSignals = 0;
    QObject::connect(race.eventsModel, &QAbstractItemModel::rowsInserted, race.eventsModel,
                     [&insertSignals] { ++insertSignals; });
    sinceSent.start();
    const double toAck = untilAnswer(*peer, framed, true);
    while (applied.load() == 0 && sinceSent.elapsed() < WAIT_MS)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // What the merge left queued for the window (the printed rows) runs now.
    QCoreApplication::processEvents();
    const double toApplied = double(sinceSent.nsecsElapsed()) / 1e6;
    const double baseline = bareLoopback(framed);

    std::printf("PC-to-PC link, one \"Events\" message of %d events, %lld bytes (ms)\n", count,
                static_cast<long long>(framed.size()));
    std::printf("%-40s %10.1f\n", "bare loopback socket, bytes to answer", baseline);
    std::printf("%-40s %10.1f\n", "link, first byte to \"ACK\"", toAck);
    std::printf("%-40s %10.1f\n", "link, first byte to merge returned", double(appliedAt.load()) / 1e6);
    std::printf("%-40s %10.1f\n", "link, first byte to events applied", toApplied);
    std::printf("%-40s %10d\n", "events model, insertion signals", insertSignals);
    net.setIsActive(false);
    return 0;
}
