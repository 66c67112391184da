// One side of the PC-to-PC link in a process of its own, on a race opened as
// the race tests open one: "net_child master|slave <port>" (a master's port 0
// is the system's choice). Prints "ready <port>" once its link is on (the
// port a master listens on, else the one given) and "connected" when a peer
// connects; reads commands from standard input: "athlete <bib> <surname>" adds an athlete and sends
// the athletes, "upload <count>" has a partner of the serial link upload a
// competitor list of count athletes and closes the race while the link
// stores it (prints "closed" and ends once the race is closed), "quit" ends.
// "net_child emfile" is a line server out of descriptors instead (see
// acceptWithoutDescriptors).

#include "openrace.h"
#include "serialpartner.h"

#include "app/application.h"
#include "links/accepterrorrecovery.h"
#include "links/serial.h"
#include "links/veknet.h"
#include "links/veknetthread.h"
#include "models/athleteslistmodelex.h"
#include "race/runningrace.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QVector>
#include <QTextStream>
#include <QThread>
#include <QUuid>

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

using namespace Wenlo::Vek3::UI;

namespace {

// A line server out of descriptors: its listening port is printed
// ("listening <port>"), then every free descriptor is taken ("full"); for
// three seconds the clients that connect meanwhile cannot be accepted, and
// the accept errors seen are printed ("errors <n>").
int acceptWithoutDescriptors()
{
    QTcpServer server;
    new AcceptErrorRecovery(&server, "The test line");
    int errors = 0;
    QObject::connect(&server, &QTcpServer::acceptError, [&errors] { ++errors; });
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 1;
    std::printf("listening %u\n", unsigned(server.serverPort()));
    std::fflush(stdout);
    // A low limit, so that filling it takes a few hundred descriptors.
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur, 256);
    ::setrlimit(RLIMIT_NOFILE, &limit);
    QVector<int> taken;
    for (int fd = ::dup(STDERR_FILENO); fd >= 0; fd = ::dup(STDERR_FILENO))
        taken.append(fd);
    std::printf("full\n");
    std::fflush(stdout);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    for (const int fd : qAsConst(taken))
        ::close(fd);
    std::printf("errors %d\n", errors);
    std::fflush(stdout);
    return 0;
}

// A partner of the serial link uploads a competitor list; the race closes
// while the link's reader stores it and hands the athletes to the PC link.
void uploadAndClose(RaceTest::OpenRace &open, int count)
{
    Application &app = open.app();
    Serial &serial = *app.serial();
    serial.start();
    serial.setRunningRace(open.race());
    app.startWorkers();
    QTcpSocket partner;
    partner.connectToHost(QHostAddress::LocalHost, serial.serverPort());
    if (!partner.waitForConnected(10000)) {
        std::printf("no partner\n");
        std::fflush(stdout);
        return;
    }
    QElapsedTimer waited;
    waited.start();
    while (!serial.isBtAppConnected() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    partner.write(SerialPartner::competitorList(count));
    partner.flush();
    AthletesListModelEx &athletes = *open.race()->athletesModel;
    // Half of it stored: the reader has much to hand on when the close comes.
    while (athletes.rowCount() < count / 2 && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    open.close();
    std::printf("closed\n");
    std::fflush(stdout);
    QCoreApplication::exit(0);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    if (argc >= 2 && qstrcmp(argv[1], "emfile") == 0)
        return acceptWithoutDescriptors();
    if (argc < 3)
        return 2;
    const bool master = qstrcmp(argv[1], "master") == 0;
    RaceTest::OpenRace open;
    RunningRace &race = *open.race();
    VekNet &net = *race.net.load();
    net.setPort(static_cast<quint16>(QByteArray(argv[2]).toInt()));
    net.setIsMaster(master);
    QObject::connect(&net, &VekNet::isConnectedChanged, [&net] {
        std::printf(net.isConnected() ? "connected\n" : "disconnected\n");
        std::fflush(stdout);
    });
    net.setIsActive(true);
    quint16 port = net.port();
    if (master) {
        QElapsedTimer waited;
        waited.start();
        while (net.worker() && net.worker()->listeningPort() == 0 && waited.elapsed() < 10000)
            QThread::msleep(5);
        port = net.worker() ? net.worker()->listeningPort() : 0;
    }
    std::printf("ready %u\n", unsigned(port));
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char line[256] = {};
        const ssize_t size = ::read(STDIN_FILENO, line, sizeof line - 1);
        const QStringList words = QString::fromUtf8(line, size > 0 ? int(size) : 0).trimmed().split(QLatin1Char(' '));
        if (size <= 0 || words.value(0) == QLatin1String("quit")) {
            net.setIsActive(false);
            open.close();
            QCoreApplication::quit();
        } else if (words.value(0) == QLatin1String("upload")) {
            uploadAndClose(open, words.value(1).toInt());
        } else if (words.value(0) == QLatin1String("athlete")) {
            race.athletesModel->convertJSonArray(QJsonArray{
                QJsonObject{{QStringLiteral("idAthlete"), QUuid::createUuid().toString()},
                            {QStringLiteral("BibNumber"), words.value(1).toInt()},
                            {QStringLiteral("Surname"), words.value(2)}}});
            race.athletesModel->sendNetData();
        }
    });
    return application.exec();
}
