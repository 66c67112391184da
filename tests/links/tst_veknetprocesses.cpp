// Dravo processes, each with its own home folder and race file, on the
// PC-to-PC link on loopback: what the master adds reaches the slave's race
// file; a master ends cleanly after a storm of reconnecting peers.

#include "testmain.h"
#include "trywait.h"

#include "netpeers.h"

#include <QDir>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

constexpr int WAIT_MS = 20000;
constexpr int STORM_PEERS = 2000;

QString childPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/net_child");
}

// The first line of process that starts with line; empty when none came.
QByteArray waitForLine(QProcess &process, const QByteArray &line)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < WAIT_MS) {
        while (process.canReadLine()) {
            const QByteArray read = process.readLine().trimmed();
            if (read == line || read.startsWith(line + ' '))
                return read;
        }
        process.waitForReadyRead(200);
    }
    return QByteArray();
}

// The port of a child's "ready <port>"; 0 when it did not say it.
quint16 readyPort(QProcess &process)
{
    return quint16(waitForLine(process, "ready").mid(int(qstrlen("ready "))).toUInt());
}

QString errorLogOf(const QTemporaryDir &home)
{
    return home.filePath(QStringLiteral("stderr.txt"));
}

std::unique_ptr<QProcess> start(const QTemporaryDir &home, const QString &role, quint16 port)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    process->setProcessEnvironment(environment);
    process->setStandardErrorFile(errorLogOf(home));
    process->start(childPath(), {role, QString::number(port)});
    return process;
}

// The surname of bib in the race files under home, read with sqlite3.
QString surnameIn(const QTemporaryDir &home, int bib)
{
    QDir folder(home.path() + QStringLiteral("/.local/share/Tessaro/Dravo"));
    for (const QString &file : folder.entryList({QStringLiteral("HalvoDB_*.hdb")}, QDir::Files)) {
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"),
                     {folder.filePath(file), QStringLiteral("SELECT Surname FROM Athletes WHERE BibNumber = %1").arg(bib)});
        sqlite.waitForFinished(WAIT_MS);
        const QString surname = QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
        if (!surname.isEmpty())
            return surname;
    }
    return QString();
}

} // namespace

class TestVekNetProcesses : public QObject
{
    Q_OBJECT

private slots:
    void athleteOfMasterReachesSlaveFile();
    void masterQuitsPromptlyAfterReconnectStorm();
    void raceClosedWhileTheSerialLinkHandsAnAthleteListOnDoesNotCrash();
    void aServerWithoutDescriptorsTriesAgainOnlyNowAndThen();
};

void TestVekNetProcesses::athleteOfMasterReachesSlaveFile()
{
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        QSKIP("sqlite3 is not installed");
    QTemporaryDir masterHome;
    QTemporaryDir slaveHome;
    auto master = start(masterHome, QStringLiteral("master"), 0);
    const quint16 port = readyPort(*master);
    QVERIFY(port != 0);
    auto slave = start(slaveHome, QStringLiteral("slave"), port);
    QCOMPARE(readyPort(*slave), port);
    QVERIFY(!waitForLine(*master, "connected").isEmpty());

    master->write("athlete 7 Rossi\n");
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(surnameIn(slaveHome, 7), QStringLiteral("Rossi"), WAIT_MS);

    for (QProcess *process : {master.get(), slave.get()}) {
        process->write("quit\n");
        QVERIFY(process->waitForFinished(WAIT_MS));
    }
}

void TestVekNetProcesses::masterQuitsPromptlyAfterReconnectStorm()
{
    QTemporaryDir home;
    auto master = start(home, QStringLiteral("master"), 0);
    const quint16 port = readyPort(*master);
    QVERIFY(port != 0);
    // Every peer makes the master send its lists again: many builds are
    // queued or running when the race closes.
    QCOMPARE(LinksTest::reconnectStorm(port, STORM_PEERS), STORM_PEERS);

    master->write("quit\n");
    const bool ended = master->waitForFinished(WAIT_MS);
    if (!ended) {
        master->kill();
        master->waitForFinished(WAIT_MS);
    }
    QVERIFY2(ended, "closing the race did not end");
    QCOMPARE(master->exitStatus(), QProcess::NormalExit);
    QCOMPARE(master->exitCode(), 0);
    QFile errors(errorLogOf(home));
    QVERIFY(errors.open(QIODevice::ReadOnly));
    const QByteArray log = errors.readAll();
    QVERIFY2(!log.contains("QMutex"), log.right(2000).constData());
}

// The serial link's reader stores an uploaded competitor list and hands it to
// the PC-to-PC link while the race closes: the close waits for the reader,
// whose lists it deletes.
void TestVekNetProcesses::raceClosedWhileTheSerialLinkHandsAnAthleteListOnDoesNotCrash()
{
    for (int round = 0; round < 3; ++round) {
        QTemporaryDir home;
        auto master = start(home, QStringLiteral("master"), 0);
        QVERIFY(readyPort(*master) != 0);
        master->write("upload 5000\n");
        const bool closed = !waitForLine(*master, "closed").isEmpty();
        const bool ended = master->waitForFinished(WAIT_MS);
        if (!ended) {
            master->kill();
            master->waitForFinished(WAIT_MS);
        }
        QFile errors(errorLogOf(home));
        const QByteArray log = errors.open(QIODevice::ReadOnly) ? errors.readAll().right(3000) : QByteArray();
        QVERIFY2(closed && ended, log.constData());
        QCOMPARE(master->exitStatus(), QProcess::NormalExit);
        QCOMPARE(master->exitCode(), 0);
    }
}

// Clients wait in the listening socket's queue while the server has no
// descriptor to take them: it tries again about once a second, not in a loop.
void TestVekNetProcesses::aServerWithoutDescriptorsTriesAgainOnlyNowAndThen()
{
    QTemporaryDir home;
    auto server = std::make_unique<QProcess>();
    server->setStandardErrorFile(errorLogOf(home));
    server->start(childPath(), {QStringLiteral("emfile")});
    const quint16 port = quint16(waitForLine(*server, "listening").mid(int(qstrlen("listening "))).toUInt());
    QVERIFY(port != 0);
    QVERIFY(!waitForLine(*server, "full").isEmpty());
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    for (int n = 0; n < 5; ++n) {
        clients.push_back(std::make_unique<QTcpSocket>());
        clients.back()->connectToHost(QHostAddress::LocalHost, port);
    }
    const QByteArray errors = waitForLine(*server, "errors");
    QVERIFY(!errors.isEmpty());
    QVERIFY(server->waitForFinished(WAIT_MS));
    const int count = errors.mid(int(qstrlen("errors "))).toInt();
    QVERIFY2(count >= 1 && count <= 5, errors.constData());
}

template struct DravoTest::Registration<TestVekNetProcesses>;

#include "tst_veknetprocesses.moc"
