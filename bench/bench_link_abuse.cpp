// The three line servers under partners that abuse them, each beside the
// same request with nobody abusing it (the baseline, measured in the same
// run), with the peak resident memory of each phase:
// - the serial hub: a status request (SYN "9001") to its reply, through both
//   serial workers of an open race, while another partner floods it with
//   random bytes; while 1,000 connections that never send and never read are
//   held, also the first answer to a partner that connects among them; and
//   while a workbook of deeply nested XML is read for an import;
// - the displayboard link: a board line written to its frame at a board
//   client, while another client floods;
// - the PC-to-PC link (the race's master): a message to its "ACK", while
//   another peer floods (the link serves one peer, the latest, so the
//   flooder is dropped once the well-behaved peer connects; the figure
//   includes that connection), and while an "Athletes" list of 50,000 and of
//   150,000 athletes is taken from a peer on a thread of its own (the longest
//   answer, the longest the models' thread was held, and the memory kept
//   10 s after the list).
// Every server listens on a port of the system's choice. The header and each
// row are printed as they are measured; a request waits at most
// REQUEST_WAIT_MS, a phase ends at its first unanswered request, and the
// phases left once RUN_BUDGET_MS has passed are skipped, so the run ends
// within five minutes.
//
// Run: build/bench/bench_link_abuse [requests per phase, default 30]

#include "athletesmessage.h"
#include "benchhome.h"
#include "openrace.h"
#include "processmemory.h"
#include "workbookmaker.h"

#include "app/application.h"
#include "app/utils.h"
#include "boards/boardlinkserver.h"
#include "boards/devicedisplayboard.h"
#include "database/poolwait.h"
#include "links/netframescanner.h"
#include "links/serial.h"
#include "links/veknet.h"
#include "links/veknetthread.h"
#include "models/athleteslistmodelex.h"
#include "race/runningrace.h"
#include "reports/workbookreader.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QSettings>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

constexpr int REQUEST_WAIT_MS = 5000;
constexpr qint64 RUN_BUDGET_MS = 240000;
constexpr int FLOOD_CHUNK = 64 * 1024;
// The flooder's head start before the first request.
constexpr int FLOOD_LEAD_MS = 300;
constexpr int IDLE_CONNECTIONS = 1000;
// How long after a list the memory it left is read.
constexpr int KEPT_AFTER_MS = 10000;
constexpr int PING_EVERY_MS = 20;

QElapsedTimer runClock;

bool overBudget()
{
    return runClock.elapsed() > RUN_BUDGET_MS;
}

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
        if (!socket.waitForConnected(REQUEST_WAIT_MS))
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
// -1 after timeoutMs.
double waitMs(const std::function<bool()> &done, int timeoutMs = REQUEST_WAIT_MS)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return -1;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

struct Phase
{
    std::vector<double> ms;
    long peakKb = 0;
    QString note;
};

void printHeader()
{
    std::printf("%-24s %-22s %10s %10s %12s  %s\n", "line", "phase", "median ms", "worst ms", "peak RSS kB", "note");
    std::fflush(stdout);
}

void print(const char *line, const QString &phaseName, Phase phase)
{
    std::sort(phase.ms.begin(), phase.ms.end());
    const bool failed = phase.ms.empty() || phase.ms.front() < 0;
    const double median = failed ? -1 : phase.ms[phase.ms.size() / 2];
    const double worst = failed ? -1 : phase.ms.back();
    std::printf("%-24s %-22s %10.2f %10.2f %12ld  %s\n", line, qPrintable(phaseName), median, worst, phase.peakKb,
                qPrintable(phase.note));
    std::fflush(stdout);
}

void skipped(const char *line, const char *phaseName)
{
    std::printf("%-24s %-22s %10s %10s %12s  %s\n", line, phaseName, "-", "-", "-", "skipped: over the run's budget");
    std::fflush(stdout);
}

// count requests, each timed by request(); the phase ends at the first one
// left unanswered (-1).
void timeRequests(Phase &phase, int count, const std::function<double()> &request)
{
    for (int i = 0; i < count; ++i) {
        phase.ms.push_back(request());
        if (phase.ms.back() < 0)
            break;
    }
}

Phase measure(quint16 port, bool flood, int count, const std::function<double()> &request)
{
    DravoTest::resetPeakResident();
    Phase phase;
    std::unique_ptr<Flooder> flooder;
    if (flood) {
        flooder = std::make_unique<Flooder>(port);
        waitMs([] { return false; }, FLOOD_LEAD_MS);
    }
    timeRequests(phase, count, request);
    if (flooder)
        phase.note = QStringLiteral("flooded %1 MB").arg(double(flooder->sent()) / (1024 * 1024), 0, 'f', 1);
    flooder.reset();
    phase.peakKb = DravoTest::processStatusKb("VmHWM");
    return phase;
}

void compare(const char *line, quint16 port, int count, const std::function<double()> &request)
{
    if (overBudget()) {
        skipped(line, "baseline");
        skipped(line, "flooded");
        return;
    }
    // One request first: what the first one sets up counts in neither phase.
    request();
    print(line, QStringLiteral("baseline"), measure(port, false, count, request));
    print(line, QStringLiteral("flooded"), measure(port, true, count, request));
}

// --- the serial hub

QByteArray statusReply(int number)
{
    return "\x18R AE" + QByteArray::number(number).rightJustified(3, '0') + "9001";
}

QByteArray statusRequest(int number)
{
    return "\x16R A" + QByteArray::number(number).rightJustified(3, '0') + "9001S";
}

double statusRequest(QTcpSocket &partner)
{
    static int number = 0;
    number = number % 999 + 1;
    const QByteArray reply = statusReply(number);
    partner.readAll();
    partner.write(statusRequest(number));
    // Only the tail is kept: the flooder's negative replies reach every partner.
    QByteArray received;
    return waitMs([&] {
        received = received.right(reply.size()) + partner.readAll();
        return received.contains(reply);
    });
}

// The partner's requests while IDLE_CONNECTIONS idle connections are held;
// the note tells how many the hub holds and how soon a partner that
// connects among them is answered.
void idleConnections(Serial &serial, QTcpSocket &partner, int count)
{
    const char *line = "serial hub";
    if (overBudget()) {
        skipped(line, "1,000 idle held");
        return;
    }
    DravoTest::resetPeakResident();
    Phase phase;
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < IDLE_CONNECTIONS; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, serial.serverPort());
    }
    const auto held = [&] {
        return std::count_if(idle.cbegin(), idle.cend(), [](const std::unique_ptr<QTcpSocket> &socket) {
            return socket->state() == QAbstractSocket::ConnectedState;
        });
    };
    waitMs([&] { return held() == IDLE_CONNECTIONS; }, 30000);
    QElapsedTimer newcomerClock;
    newcomerClock.start();
    QTcpSocket newcomer;
    newcomer.connectToHost(QHostAddress::LocalHost, serial.serverPort());
    const double newcomerMs = newcomer.waitForConnected(REQUEST_WAIT_MS) && statusRequest(newcomer) >= 0
                                  ? double(newcomerClock.nsecsElapsed()) / 1e6
                                  : -1;
    timeRequests(phase, count, [&] { return statusRequest(partner); });
    phase.peakKb = DravoTest::processStatusKb("VmHWM");
    phase.note = QStringLiteral("%1 idle held; a partner connecting among them answered in %2 ms")
                     .arg(held())
                     .arg(newcomerMs, 0, 'f', 1);
    print(line, QStringLiteral("1,000 idle held"), phase);
}

// A partner's status requests from a thread of its own, one every
// PING_EVERY_MS, while this thread reads a nested workbook as an import
// does (on a pool thread, this one serving its events).
void nestedWorkbook(quint16 port, const QString &folder)
{
    const char *line = "serial hub";
    if (overBudget()) {
        skipped(line, "nested workbook read");
        return;
    }
    const QString path = folder + QStringLiteral("/nested.xlsx");
    // Fifteen million nested elements: 45 MB once inflated, a small file.
    if (!ReportsTest::writeZip(path, ReportsTest::minimalWorkbook("<row><c>" + QByteArray("<a>").repeated(15000000)))) {
        std::printf("the nested workbook could not be written\n");
        return;
    }
    std::atomic<bool> stop{false};
    std::atomic<bool> asking{true};
    std::mutex msMutex;
    Phase phase;
    std::thread partner([&] {
        const auto done = qScopeGuard([&asking] { asking = false; });
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (!socket.waitForConnected(REQUEST_WAIT_MS))
            return;
        for (int number = 1; !stop; number = number % 999 + 1) {
            QElapsedTimer asked;
            asked.start();
            socket.write(statusRequest(number));
            QByteArray received;
            while (!received.contains(statusReply(number)) && asked.elapsed() < REQUEST_WAIT_MS) {
                socket.waitForReadyRead(PING_EVERY_MS);
                received = received.right(16) + socket.readAll();
            }
            std::lock_guard<std::mutex> locker(msMutex);
            phase.ms.push_back(received.contains(statusReply(number)) ? double(asked.nsecsElapsed()) / 1e6 : -1);
        }
    });
    waitMs([&] {
        std::lock_guard<std::mutex> locker(msMutex);
        return !phase.ms.empty();
    });
    DravoTest::resetPeakResident();
    const long before = DravoTest::residentKb();
    QElapsedTimer reading;
    reading.start();
    WorkbookReader reader;
    const bool read = Dal_QxORM::runOnPoolProcessingEvents([&reader, path] { return reader.open(path); });
    const qint64 readMs = reading.elapsed();
    phase.peakKb = DravoTest::processStatusKb("VmHWM");
    // A few answers after the reading too.
    waitMs([] { return false; }, 10 * PING_EVERY_MS);
    // The last request in flight is answered while this thread serves.
    stop = true;
    waitMs([&] { return !asking; });
    partner.join();
    phase.note = QStringLiteral("%1 KB file, %2 in %3 ms, peak %4 kB above the start")
                     .arg(QFileInfo(path).size() / 1024)
                     .arg(read ? QStringLiteral("read") : QStringLiteral("refused (%1)").arg(reader.error()))
                     .arg(readMs)
                     .arg(phase.peakKb - before);
    print(line, QStringLiteral("nested workbook read"), phase);
}

// --- the displayboard link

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

// --- the PC-to-PC link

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

// The peer of athletesList, on a thread of its own as a partner's process
// is: this thread is the models' thread, which the store keeps busy. It
// sends the list and waits for its "ACK" (the time the link takes to read
// the list), then sends a message every PING_EVERY_MS until the list is
// applied (or refused), each timed to its "ACK": the link's answers while
// the list is stored.
class ListPeer
{
public:
    ListPeer(quint16 port, QByteArray message, const std::atomic<bool> &applied)
        : m_thread([this, port, message, &applied] { run(port, message, applied); })
    {
    }
    ~ListPeer() { m_thread.join(); }
    bool isDone() const { return m_done; }
    // After isDone.
    double listAcknowledgedMs() const { return m_listAcknowledgedMs; }
    qint64 takenMs() const { return m_takenMs; }
    const std::vector<double> &answersMs() const { return m_answersMs; }

private:
    void run(quint16 port, const QByteArray &message, const std::atomic<bool> &applied)
    {
        const auto done = qScopeGuard([this] { m_done = true; });
        QTcpSocket peer;
        peer.connectToHost(QHostAddress::LocalHost, port);
        if (!peer.waitForConnected(REQUEST_WAIT_MS))
            return;
        NetFrameScanner scanner;
        const auto acknowledges = [&](const QString &id) {
            QElapsedTimer timer;
            timer.start();
            for (;;) {
                for (const QByteArray &document : scanner.feed(peer.readAll())) {
                    if (document.contains(id.toUtf8()) && document.contains("\"ACK\""))
                        return double(timer.nsecsElapsed()) / 1e6;
                }
                if (timer.elapsed() > REQUEST_WAIT_MS || peer.state() != QAbstractSocket::ConnectedState)
                    return -1.0;
                peer.waitForReadyRead(10);
            }
        };
        QElapsedTimer listClock;
        listClock.start();
        peer.write(message);
        m_listAcknowledgedMs = acknowledges(listId(message));
        while (!applied && listClock.elapsed() < 120000) {
            const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            peer.write(Utils::createJsonData(QStringLiteral("Unknown"), QString(), id, QJsonArray{1}, true).toUtf8());
            m_answersMs.push_back(acknowledges(id));
            QThread::msleep(PING_EVERY_MS);
        }
        m_takenMs = listClock.elapsed();
    }

    static QString listId(const QByteArray &message)
    {
        const QByteArray mark = "\"ID\":\"";
        const int from = message.lastIndexOf(mark) + mark.size();
        return QString::fromUtf8(message.mid(from, message.indexOf('"', from) - from));
    }

    std::atomic<bool> m_done{false};
    double m_listAcknowledgedMs = -1;
    qint64 m_takenMs = 0;
    std::vector<double> m_answersMs;
    std::thread m_thread;
};

// An "Athletes" list of count athletes sent by a ListPeer while this thread
// serves the models. The peak, and the memory kept KEPT_AFTER_MS after the
// list (resident, and of it anonymous: the heap), above the start; and the
// longest this thread was held by one event (the store).
void athletesList(VekNet &net, quint16 port, int count)
{
    const char *line = "PC-to-PC link";
    const QString phaseName = QStringLiteral("%1 athletes").arg(count);
    if (overBudget()) {
        skipped(line, qPrintable(phaseName));
        return;
    }
    std::atomic<bool> applied{false};
    const QMetaObject::Connection watch = QObject::connect(
        net.worker(), &VekNetThread::applied, net.worker(),
        [&applied](const QString &type) {
            if (type == QLatin1String("Athletes"))
                applied = true;
        },
        Qt::DirectConnection);
    QByteArray message = DravoTest::athletesMessage(QUuid::createUuid().toString(QUuid::WithoutBraces), count);
    const double megabytes = double(message.size()) / (1024 * 1024);
    const long before = DravoTest::residentKb();
    const long anonymousBefore = DravoTest::processStatusKb("RssAnon");
    DravoTest::resetPeakResident();
    qint64 longestEventMs = 0;
    Phase phase;
    double listAcknowledgedMs = -1;
    qint64 takenMs = 0;
    {
        ListPeer peer(port, std::move(message), applied);
        QElapsedTimer event;
        while (!peer.isDone()) {
            event.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            longestEventMs = std::max(longestEventMs, event.elapsed());
        }
        listAcknowledgedMs = peer.listAcknowledgedMs();
        takenMs = peer.takenMs();
        phase.ms = peer.answersMs();
    }
    QObject::disconnect(watch);
    waitMs([] { return false; }, KEPT_AFTER_MS);
    phase.peakKb = DravoTest::processStatusKb("VmHWM");
    phase.note = QStringLiteral("%1 MB list acknowledged in %2 ms, handled in %3 ms (%4 answers meanwhile; the models' "
                                "thread held %5 ms at most); peak %6 kB, kept %7 kB (%8 kB anonymous) above the start "
                                "%9 s after; %10 athletes in the race")
                     .arg(megabytes, 0, 'f', 1)
                     .arg(listAcknowledgedMs, 0, 'f', 0)
                     .arg(takenMs)
                     .arg(phase.ms.size())
                     .arg(longestEventMs)
                     .arg(phase.peakKb - before)
                     .arg(DravoTest::residentKb() - before)
                     .arg(DravoTest::processStatusKb("RssAnon") - anonymousBefore)
                     .arg(KEPT_AFTER_MS / 1000)
                     .arg(net.race()->athletesModel->rowCount());
    if (phase.ms.empty())
        phase.ms.push_back(listAcknowledgedMs);
    print(line, phaseName, phase);
}

} // namespace

int main(int argc, char **argv)
{
    runClock.start();
    QTemporaryDir home;
    useBenchHome(home);
    QGuiApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 30;

    // Every server takes a port of the system's choice.
    {
        QSettings settings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
        settings.setValue(QLatin1String(Serial::KEY_TCP_PORT), 0);
        settings.setValue(QLatin1String(BoardLinkServer::KEY_TCP_PORT), 0);
        settings.setValue(QLatin1String(VekNet::KEY_TCP_PORT), 0);
    }
    printHeader();

    RaceTest::OpenRace openRace;
    RunningRace &race = *openRace.race();
    Serial &serial = *openRace.app().serial();
    serial.start();
    race.setProgramType(RunningRace::SINGLE_START);
    serial.setRunningRace(&race);
    openRace.app().startWorkers();

    QTcpSocket partner;
    partner.connectToHost(QHostAddress::LocalHost, serial.serverPort());
    if (waitMs([&] { return partner.state() == QAbstractSocket::ConnectedState && serial.isBtAppConnected(); }) < 0) {
        std::printf("the serial hub took no partner\n");
        return 1;
    }
    compare("serial hub", serial.serverPort(), count, [&] { return statusRequest(partner); });
    idleConnections(serial, partner, count);
    nestedWorkbook(serial.serverPort(), home.path());

    DeviceDisplayboard board(nullptr);
    board.boardLink().listenForBoards();
    QTcpSocket boardClient;
    boardClient.connectToHost(QHostAddress::LocalHost, board.boardLink().serverPort());
    if (waitMs([&] { return boardClient.state() == QAbstractSocket::ConnectedState; }) < 0) {
        std::printf("the displayboard link took no client\n");
        return 1;
    }
    compare("displayboard link", board.boardLink().serverPort(), count, [&] { return boardLine(board, boardClient); });

    VekNet &net = *race.net.load();
    net.setPort(0);
    net.setIsMaster(true);
    net.setIsActive(true);
    waitMs([&] { return net.worker() && net.worker()->listeningPort() != 0; });
    const quint16 netPort = net.worker() ? net.worker()->listeningPort() : quint16(0);
    if (netPort == 0) {
        std::printf("the PC-to-PC link does not listen\n");
        return 1;
    }
    compare("PC-to-PC link", netPort, count, [&] { return netMessage(netPort); });
    athletesList(net, netPort, 50000);
    // The same list again: the race holds those athletes already, so what
    // it keeps now is what the list itself leaves behind.
    athletesList(net, netPort, 50000);
    athletesList(net, netPort, 150000);
    net.setIsActive(false);
    std::printf("the run took %.1f s\n", runClock.elapsed() / 1000.0);
    return 0;
}
