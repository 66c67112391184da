#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <signal.h>
#include <sys/resource.h>

namespace {

const QRegularExpression LINE_FORMAT(
    QStringLiteral("^(DEBUG|WARN|ERROR)\\|\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\|[^|]*\\|[^|]*\\|.*$"));
constexpr int START_TIMEOUT_MS = 60000;
// A zone half an hour off the hour (POSIX: UTC+5:30), so that the crash line,
// stamped without the time zone functions, shows its offset is applied.
const QString CRASH_ZONE = QStringLiteral("DRV-5:30");
constexpr int CRASH_ZONE_OFFSET_S = 5 * 3600 + 30 * 60;

QString dravoBinary()
{
    const QString binaryDir = qEnvironmentVariable("DRAVO_BINARY_DIR");
    if (!binaryDir.isEmpty())
        return binaryDir + QStringLiteral("/src/dravo");
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../src/dravo");
}

// Started, when asked, with SIGTERM and SIGINT blocked, as a launcher may
// start it: a stop signal sent at once stays pending until Dravo lets it in.
class DravoProcess : public QProcess
{
public:
    bool blockStopSignals = false;

protected:
    void setupChildProcess() override
    {
        if (!blockStopSignals)
            return;
        sigset_t stops;
        sigemptyset(&stops);
        sigaddset(&stops, SIGTERM);
        sigaddset(&stops, SIGINT);
        ::sigprocmask(SIG_BLOCK, &stops, nullptr);
    }
};

// One run of the real executable with its own HOME and XDG folders.
class DravoRun
{
public:
    DravoRun()
    {
        const QString root = m_home.path();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const auto &variable : DravoTest::homeVariables(root))
            env.insert(QString::fromLatin1(variable.first), variable.second);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(root);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
    }

    ~DravoRun()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    DravoProcess &process() { return m_process; }
    QString logFile() const { return m_home.path() + QStringLiteral("/.local/share/Tessaro/Dravo/Dravo.log"); }
    QString settingsFile() const { return m_home.path() + QStringLiteral("/.config/Tessaro/Dravo.conf"); }

    QStringList logLines() const
    {
        QFile file(logFile());
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    bool logContains(const QString &text) const { return logLines().join(QLatin1Char('\n')).contains(text); }

    QVariant setting(const QString &key) const
    {
        return QSettings(settingsFile(), QSettings::IniFormat).value(key);
    }

    void signal(int number) { ::kill(static_cast<pid_t>(m_process.processId()), number); }

    // The names the system shows for the process's threads (cut to 15 bytes).
    QStringList threadNames() const
    {
        const QString tasks = QStringLiteral("/proc/%1/task").arg(m_process.processId());
        QStringList names;
        for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(tasks + QLatin1Char('/') + task + QStringLiteral("/comm"));
            if (comm.open(QIODevice::ReadOnly))
                names << QString::fromUtf8(comm.readAll()).trimmed();
        }
        return names;
    }

    QByteArray output() { return m_process.readAll(); }

private:
    QTemporaryDir m_home;
    DravoProcess m_process;
};

} // namespace

class TestStartupProcess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void endsInOrderOnAStopSignal_data();
    void endsInOrderOnAStopSignal();
    void endsInOrderOnAStopSignalSentWhileStarting();
    void logsACrashOnceAndTakesTheDefaultAction();
    void runsTheWorkerAndCyclicTaskThreadsUntilAStopSignal();
};

void TestStartupProcess::initTestCase()
{
    QVERIFY2(QFile::exists(dravoBinary()), qPrintable(dravoBinary() + QStringLiteral(" is not built")));
    // The crash test must not leave a core file behind.
    struct rlimit noCore {};
    ::setrlimit(RLIMIT_CORE, &noCore);
}

void TestStartupProcess::endsInOrderOnAStopSignal_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QString>("signalName");

    QTest::newRow("SIGTERM") << int(SIGTERM) << "SIGTERM";
    QTest::newRow("SIGINT") << int(SIGINT) << "SIGINT";
}

void TestStartupProcess::endsInOrderOnAStopSignal()
{
    QFETCH(int, signalNumber);
    QFETCH(QString, signalName);

    DravoRun run;
    QVERIFY(!QFile::exists(QFileInfo(run.logFile()).path()));
    run.process().start(dravoBinary(), QStringList());
    QVERIFY(run.process().waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(run.logContains(QStringLiteral("Version: ")), START_TIMEOUT_MS);
    QCOMPARE(run.setting(QStringLiteral("ApplicationCorrectlyClosed")).toString(), QStringLiteral("false"));

    run.signal(signalNumber);
    QVERIFY2(run.process().waitForFinished(START_TIMEOUT_MS), run.output().constData());

    QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process().exitCode(), 0);
    QCOMPARE(run.setting(QStringLiteral("ApplicationCorrectlyClosed")).toString(), QStringLiteral("true"));
    const QStringList lines = run.logLines();
    QVERIFY(!lines.isEmpty());
    for (const QString &line : lines)
        QVERIFY2(LINE_FORMAT.match(line).hasMatch(), qPrintable(line));
    QVERIFY(run.logContains(QLatin1Char('|') + signalName));
    QVERIFY(lines.last().endsWith(QStringLiteral("********Application::aboutToQuit********")));
}

// The signal arrives before main has done anything: it is kept, start-up
// completes, and the shutdown runs in order.
void TestStartupProcess::endsInOrderOnAStopSignalSentWhileStarting()
{
    DravoRun run;
    run.process().blockStopSignals = true;
    run.process().start(dravoBinary(), QStringList());
    QVERIFY(run.process().waitForStarted());
    run.signal(SIGTERM);
    QVERIFY2(run.process().waitForFinished(START_TIMEOUT_MS), run.output().constData());

    QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process().exitCode(), 0);
    QCOMPARE(run.setting(QStringLiteral("ApplicationCorrectlyClosed")).toString(), QStringLiteral("true"));
    QVERIFY(run.logContains(QStringLiteral("|SIGTERM")));
}

void TestStartupProcess::logsACrashOnceAndTakesTheDefaultAction()
{
    DravoRun run;
    QProcessEnvironment env = run.process().processEnvironment();
    env.insert(QStringLiteral("TZ"), CRASH_ZONE);
    run.process().setProcessEnvironment(env);
    run.process().start(dravoBinary(), QStringList());
    QVERIFY(run.process().waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(run.logContains(QStringLiteral("Version: ")), START_TIMEOUT_MS);

    run.signal(SIGSEGV);
    QVERIFY2(run.process().waitForFinished(START_TIMEOUT_MS), run.output().constData());

    QCOMPARE(run.process().exitStatus(), QProcess::CrashExit);
    const QStringList lines = run.logLines();
    const QStringList crashLines = lines.filter(QRegularExpression(QStringLiteral("\\|SIGSEGV$")));
    QCOMPARE(crashLines.size(), 1);
    // Stamped without the time zone functions: the local time all the same.
    QVERIFY2(LINE_FORMAT.match(crashLines.first()).hasMatch(), qPrintable(crashLines.first()));
    QDateTime stamped =
        QDateTime::fromString(crashLines.first().section(QLatin1Char('|'), 1, 1), QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    stamped.setTimeSpec(Qt::UTC);
    const QDateTime localNow = QDateTime::currentDateTimeUtc().addSecs(CRASH_ZONE_OFFSET_S);
    QVERIFY2(qAbs(stamped.secsTo(localNow)) < 120, qPrintable(crashLines.first()));
    QCOMPARE(lines.filter(QStringLiteral("**stacktrace**")).size(), 1);
    // Killed, not shut down: the next start sees the unclean end.
    QCOMPARE(run.setting(QStringLiteral("ApplicationCorrectlyClosed")).toString(), QStringLiteral("false"));
}

void TestStartupProcess::runsTheWorkerAndCyclicTaskThreadsUntilAStopSignal()
{
    QStringList workers{QStringLiteral("CyclicHandler t"), QStringLiteral("HandleEvents th"),
                        QStringLiteral("SerialPathFinde"), QStringLiteral("SerialScheduler"),
                        QStringLiteral("Service thread"), QStringLiteral("Handle Protobuf")};
    QStringList cyclicTasks;
    for (int task = 0; task < 16; ++task)
        cyclicTasks << QStringLiteral("CyclicTask %1").arg(task);
    workers << cyclicTasks;
    DravoRun run;
    run.process().start(dravoBinary(), QStringList());
    QVERIFY(run.process().waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(run.logContains(QStringLiteral("Version: ")), START_TIMEOUT_MS);
    const auto allRunning = [&] {
        const QStringList names = run.threadNames();
        for (const QString &worker : workers) {
            if (!names.contains(worker))
                return false;
        }
        return true;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(allRunning(), qPrintable(run.threadNames().join(QStringLiteral(", "))), START_TIMEOUT_MS);

    run.signal(SIGTERM);
    // A bound against a hang, not a speed figure.
    QVERIFY2(run.process().waitForFinished(30000), run.output().constData());

    QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process().exitCode(), 0);
    const QString log = run.logLines().join(QLatin1Char('\n'));
    for (const char *asked : {"emit handleEventsThread->quit()", "emit serialPathFinder->quit()",
                              "emit serialSchedulerFinder->quit()", "emit handleProtobufBTThread->quit()",
                              "emit serviceThread->quit()"})
        QVERIFY2(log.contains(QLatin1String(asked)), asked);
    QVERIFY(log.contains(QStringLiteral("\"Stop thread \" \"CyclicHandler thread\"")));
    // The handler asked each of its task threads to end, after the race.
    QVERIFY(log.contains(QStringLiteral("CyclicHandler::quitHandler")));
    QCOMPARE(log.count(QStringLiteral("emit cyclicTask->quit()")), cyclicTasks.size());
    QVERIFY(!log.contains(QStringLiteral("did not stop")));
    // Every worker was asked to end before the cyclic handler, which goes after the race.
    QVERIFY(log.indexOf(QStringLiteral("emit serviceThread->quit()"))
            < log.indexOf(QStringLiteral("\"Stop thread \" \"CyclicHandler thread\"")));
}

template struct DravoTest::Registration<TestStartupProcess>;

#include "tst_startupprocess.moc"
