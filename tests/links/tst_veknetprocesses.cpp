// Two Dravo processes, each with its own home folder and race file, joined
// by the PC-to-PC link on loopback: what the master adds reaches the slave's
// race file.

#include "testmain.h"

#include <QDir>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

constexpr int WAIT_MS = 20000;

QString childPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/net_child");
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool waitForLine(QProcess &process, const QByteArray &line)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < WAIT_MS) {
        while (process.canReadLine()) {
            if (process.readLine().trimmed() == line)
                return true;
        }
        process.waitForReadyRead(200);
    }
    return false;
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
    process->setStandardErrorFile(QProcess::nullDevice());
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
};

void TestVekNetProcesses::athleteOfMasterReachesSlaveFile()
{
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        QSKIP("sqlite3 is not installed");
    QTemporaryDir masterHome;
    QTemporaryDir slaveHome;
    const quint16 port = freePort();
    auto master = start(masterHome, QStringLiteral("master"), port);
    QVERIFY(waitForLine(*master, "ready"));
    auto slave = start(slaveHome, QStringLiteral("slave"), port);
    QVERIFY(waitForLine(*slave, "ready"));
    QVERIFY(waitForLine(*master, "connected"));

    master->write("athlete 7 Rossi\n");
    QTRY_COMPARE_WITH_TIMEOUT(surnameIn(slaveHome, 7), QStringLiteral("Rossi"), WAIT_MS);

    for (QProcess *process : {master.get(), slave.get()}) {
        process->write("quit\n");
        QVERIFY(process->waitForFinished(WAIT_MS));
    }
}

template struct DravoTest::Registration<TestVekNetProcesses>;

#include "tst_veknetprocesses.moc"
