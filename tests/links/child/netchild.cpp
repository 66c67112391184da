// One side of the PC-to-PC link in a process of its own, on a race opened as
// the race tests open one: "net_child master|slave <port>" (a master's port 0
// is the system's choice). Prints "ready <port>" once its link is on (the
// port a master listens on, else the one given) and "connected" when a peer
// connects; reads commands from standard input: "athlete <bib> <surname>" adds an athlete and sends
// the athletes, "quit" ends.

#include "openrace.h"

#include "links/veknet.h"
#include "links/veknetthread.h"
#include "models/athleteslistmodelex.h"
#include "race/runningrace.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QTextStream>
#include <QThread>
#include <QUuid>

#include <cstdio>
#include <unistd.h>

using namespace Wenlo::Vek3::UI;

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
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
