/*
 * Starts the built program as a process of its own and judges it from outside, by its log file,
 * settings, console output, thread names and exit status. Except for the signal sent during
 * start-up, a test waits for the "Version: " line in the log, sends a signal, waits for the
 * process to end and then reads what it left behind. The setting ApplicationCorrectlyClosed ties
 * the cases together: it is false while the program runs and after a crash, and true after an
 * orderly end.
 */
#include "dravorun.h"
#include "testmain.h"
#include "trywait.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <csignal>

#include <sys/resource.h>

using DravoTest::dravoBinary;
using DravoTest::DravoRun;

namespace {

// Five fields parted by bars: level, time with milliseconds, two fields without a bar, and the
// text, which may hold bars itself. "WARN|2024-01-02 03:04:05.678|a|b|x|y" matches, with "x|y" as
// its text.
const QRegularExpression LINE_FORMAT(
    QStringLiteral("^(DEBUG|WARN|ERROR)\\|\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\|[^|]*\\|[^|]*\\|.*$"));
constexpr int START_TIMEOUT_MS = 60000;
// A zone half an hour off the hour (POSIX: UTC+5:30), so that the crash line,
// stamped without the time zone functions, shows its offset is applied.
const QString CRASH_ZONE = QStringLiteral("DRV-5:30");
// 18000 + 1800 = 19800 seconds. POSIX counts zones westwards, so the minus sign in CRASH_ZONE puts
// local time ahead of UTC and the offset is added.
constexpr int CRASH_ZONE_OFFSET_S = 5 * 3600 + 30 * 60;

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
    void debugLinesReachTheConsoleOnlyWhenAskedFor_data();
    void debugLinesReachTheConsoleOnlyWhenAskedFor();
};

// A failure here keeps QtTest from running the test functions, so a missing binary is reported
// once. The empty braces set both core limits to zero, and child processes inherit them, so the
// setting holds for the programs started later.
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
    // No log folder may exist yet; otherwise the wait for the version line could be met by an
    // older log.
    QVERIFY(!QFile::exists(QFileInfo(run.logFile()).path()));
    run.process().start(dravoBinary(), QStringList());
    QVERIFY(run.process().waitForStarted());
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(run.logContains(QStringLiteral("Version: ")), START_TIMEOUT_MS);
    // The mark is already false while the program runs, so any end that skips the orderly shutdown
    // leaves it that way.
    QCOMPARE(run.setting(QStringLiteral("ApplicationCorrectlyClosed")).toString(), QStringLiteral("false"));

    run.signal(signalNumber);
    QVERIFY2(run.process().waitForFinished(START_TIMEOUT_MS), run.output().constData());

    QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process().exitCode(), 0);
    QCOMPARE(run.setting(QStringLiteral("ApplicationCorrectlyClosed")).toString(), QStringLiteral("true"));
    const QStringList lines = run.logLines();
    QVERIFY(!lines.isEmpty());
    // Checks the whole log, the lines written during shutdown included.
    for (const QString &line : lines)
        QVERIFY2(LINE_FORMAT.match(line).hasMatch(), qPrintable(line));
    // The bar makes the signal's name the start of a field, so a mention of it after other text
    // does not count.
    QVERIFY(run.logContains(QLatin1Char('|') + signalName));
    // Nothing may be logged after this line: it marks the end of the shutdown.
    QVERIFY2(lines.last().endsWith(QStringLiteral("********Application::aboutToQuit********")),
             qPrintable(lines.last()));
}

// The signal arrives before main has done anything: it is kept, start-up
// completes, and the shutdown runs in order.
void TestStartupProcess::endsInOrderOnAStopSignalSentWhileStarting()
{
    DravoRun run;
    // Has to be set before start(). A blocked signal stays pending instead of taking its default
    // action, which for SIGTERM would kill a program that has no handler yet.
    run.process().blockStopSignals = true;
    run.process().start(dravoBinary(), QStringList());
    QVERIFY(run.process().waitForStarted());
    // Sent without waiting for the version line, unlike in the other tests, so that it arrives as
    // early as possible.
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
    // processEnvironment() returns a copy, so the changed one must be set again, and before
    // start().
    QProcessEnvironment env = run.process().processEnvironment();
    env.insert(QStringLiteral("TZ"), CRASH_ZONE);
    run.process().setProcessEnvironment(env);
    run.process().start(dravoBinary(), QStringList());
    QVERIFY(run.process().waitForStarted());
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(run.logContains(QStringLiteral("Version: ")), START_TIMEOUT_MS);

    run.signal(SIGSEGV);
    QVERIFY2(run.process().waitForFinished(START_TIMEOUT_MS), run.output().constData());

    // CrashExit means that a signal ended the process. The handler has to log and then let the
    // default action happen; a call to exit() would show as NormalExit.
    QCOMPARE(run.process().exitStatus(), QProcess::CrashExit);
    const QStringList lines = run.logLines();
    // Matches the name as the end of a line, right after a bar. Exactly one hit shows that the
    // handler did not run again for its own signal.
    const QStringList crashLines = lines.filter(QRegularExpression(QStringLiteral("\\|SIGSEGV$")));
    QCOMPARE(crashLines.size(), 1);
    // Stamped without the time zone functions: the local time all the same.
    QVERIFY2(LINE_FORMAT.match(crashLines.first()).hasMatch(), qPrintable(crashLines.first()));
    // Field 1, counted from 0, is the time: in "ERROR|2024-01-02 03:04:05.678|..." it is the part
    // between the first two bars.
    QDateTime stamped =
        QDateTime::fromString(crashLines.first().section(QLatin1Char('|'), 1, 1), QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    // Changes the label and leaves the digits alone, so both times are wall clock readings held as
    // UTC and this machine's own zone plays no part. A crash at 10:00 UTC is stamped 15:30 and
    // compared with 10:00 + 19800 s = 15:30.
    stamped.setTimeSpec(Qt::UTC);
    const QDateTime localNow = QDateTime::currentDateTimeUtc().addSecs(CRASH_ZONE_OFFSET_S);
    // Two minutes allow for a slow machine and are still far below the 19800 seconds that a
    // missing offset would make.
    QVERIFY2(qAbs(stamped.secsTo(localNow)) < 120, qPrintable(crashLines.first()));
    QCOMPARE(lines.filter(QStringLiteral("**stacktrace**")).size(), 1);
    // Killed, not shut down: the next start sees the unclean end.
    QCOMPARE(run.setting(QStringLiteral("ApplicationCorrectlyClosed")).toString(), QStringLiteral("false"));
}

void TestStartupProcess::runsTheWorkerAndCyclicTaskThreadsUntilAStopSignal()
{
    // Linux keeps 15 characters of a thread's name, so "CyclicHandler thread" is found as
    // "CyclicHandler t". A new name in this list must be cut the same way.
    QStringList workers{QStringLiteral("CyclicHandler t"), QStringLiteral("HandleEvents th"),
                        QStringLiteral("SerialPathFinde"), QStringLiteral("SerialScheduler"),
                        QStringLiteral("Service thread"), QStringLiteral("Handle Protobuf")};
    QStringList cyclicTasks;
    // Tasks are numbered from 0 to 15; the longest name, "CyclicTask 15", has 13 characters and
    // needs no cutting.
    for (int task = 0; task < 16; ++task)
        cyclicTasks << QStringLiteral("CyclicTask %1").arg(task);
    workers << cyclicTasks;
    DravoRun run;
    run.process().start(dravoBinary(), QStringList());
    QVERIFY(run.process().waitForStarted());
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(run.logContains(QStringLiteral("Version: ")), START_TIMEOUT_MS);
    // Reads the names afresh on each call, so it can be polled until the last thread has appeared.
    const auto allRunning = [&] {
        const QStringList names = run.threadNames();
        for (const QString &worker : workers) {
            if (!names.contains(worker))
                return false;
        }
        return true;
    };
    // The version line does not prove that the threads are up, so they get a wait of their own
    // before the stop signal.
    DRAVO_TRY_VERIFY2_WITH_TIMEOUT(allRunning(), qPrintable(run.threadNames().join(QStringLiteral(", "))),
                                   START_TIMEOUT_MS);

    run.signal(SIGTERM);
    // A bound against a hang, not a speed figure.
    QVERIFY2(run.process().waitForFinished(30000), run.output().constData());

    QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process().exitCode(), 0);
    const QString log = run.logLines().join(QLatin1Char('\n'));
    // The order check at the end relies on these lines being present: indexOf() gives -1 for a
    // missing text, and that would pass as "earlier".
    for (const char *asked : {"emit handleEventsThread->quit()", "emit serialPathFinder->quit()",
                              "emit serialSchedulerFinder->quit()", "emit handleProtobufBTThread->quit()",
                              "emit serviceThread->quit()"})
        QVERIFY2(log.contains(QLatin1String(asked)), asked);
    // The inner quotes belong to the log line, as QDebug puts quotes around each QString it
    // prints.
    QVERIFY(log.contains(QStringLiteral("\"Stop thread \" \"CyclicHandler thread\"")));
    // The handler asked each of its task threads to end, after the race.
    QVERIFY(log.contains(QStringLiteral("CyclicHandler::quitHandler")));
    // One request per task thread, 16 in all; a task left out or asked twice changes the count.
    QCOMPARE(log.count(QStringLiteral("emit cyclicTask->quit()")), cyclicTasks.size());
    QVERIFY(!log.contains(QStringLiteral("did not stop")));
    // Every worker was asked to end before the cyclic handler, which goes after the race.
    QVERIFY(log.indexOf(QStringLiteral("emit serviceThread->quit()"))
            < log.indexOf(QStringLiteral("\"Stop thread \" \"CyclicHandler thread\"")));
}

// Can stand ahead of the last test bodies, because the class itself is already complete at this
// point.
template struct DravoTest::Registration<TestStartupProcess>;


void TestStartupProcess::debugLinesReachTheConsoleOnlyWhenAskedFor_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("rules"); // QT_LOGGING_RULES, empty: unset
    QTest::addColumn<bool>("onConsole");

    QTest::newRow("plain start") << QStringList() << QString() << false;
    QTest::newRow("--verbose") << QStringList{QStringLiteral("--verbose")} << QString() << true;
    // Setting the variable has the same effect as --verbose, so either way alone must bring the
    // lines to the console.
    QTest::newRow("logging rules set") << QStringList() << QStringLiteral("dravo.*=true") << true;
}

void TestStartupProcess::debugLinesReachTheConsoleOnlyWhenAskedFor()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, rules);
    QFETCH(bool, onConsole);

    DravoRun run;
    QProcessEnvironment env = run.process().processEnvironment();
    // Clears a value inherited from the shell that runs the tests, which would otherwise decide
    // the rows that expect it unset.
    env.remove(QStringLiteral("QT_LOGGING_RULES"));
    if (!rules.isEmpty())
        env.insert(QStringLiteral("QT_LOGGING_RULES"), rules);
    run.process().setProcessEnvironment(env);
    run.process().start(dravoBinary(), arguments);
    QVERIFY(run.process().waitForStarted());
    // Waits on the log file, since the console stays silent in the plain start.
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(run.logContains(QStringLiteral("Version: ")), START_TIMEOUT_MS);
    run.signal(SIGTERM);
    QVERIFY(run.process().waitForFinished(START_TIMEOUT_MS));
    const QString console = QString::fromLocal8Bit(run.output());
    // Compared with the expected value, so an unwanted line fails just like a missing one. This
    // line comes from start-up and the next from shutdown, which covers both ends of the run.
    QCOMPARE(console.contains(QStringLiteral("Version: ")), onConsole);
    QCOMPARE(console.contains(QStringLiteral("Application::aboutToQuit")), onConsole);
    // The log file has them either way.
    QVERIFY(run.logContains(QStringLiteral("Application::aboutToQuit")));
}

#include "tst_startupprocess.moc"
