// The test runner itself (tests/common/testmain.cpp), judged by running the
// probe classes of tests/runner/probe one at a time.

#include "testmain.h"

#include <QCoreApplication>
#include <QProcess>
#include <QtTest>

class TestTestRunner : public QObject
{
    Q_OBJECT

private slots:
    void judgesEachClass_data();
    void judgesEachClass();
};

void TestTestRunner::judgesEachClass_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<QString>("output");

    QTest::newRow("debug and info only") << QStringList{"-class", "ProbeQuiet"} << true << QString();
    QTest::newRow("declared messages") << QStringList{"-class", "ProbeDeclared"} << true << QString();
    QTest::newRow("undeclared warning")
        << QStringList{"-class", "ProbeUndeclaredWarning"} << false
        << "FAIL!  : ProbeUndeclaredWarning::logsAWarning logged a warning that it did not declare with "
           "QTest::ignoreMessage: an undeclared warning";
    // The worker's message must be put on the method and its data row, hence "(row one)"; the
    // closing 1 is that row's number.
    QTest::newRow("undeclared critical from a worker thread")
        << QStringList{"-class", "ProbeUndeclaredCritical"} << false
        << "FAIL!  : ProbeUndeclaredCritical::logsACriticalFromAWorker(row one) logged a critical that it did not "
           "declare with QTest::ignoreMessage: an undeclared critical 1";
    // The output is searched for this text, so naming the first two classes is enough and further
    // ones may follow.
    QTest::newRow("unknown class") << QStringList{"-class", "ProbeNobody"} << false
                                   << "No test class ProbeNobody here; the classes are: ProbeQuiet, ProbeDeclared";
    QTest::newRow("class without a name") << QStringList{"-class"} << false
                                          << "-class needs the name of a test class";
}

void TestTestRunner::judgesEachClass()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, passes);
    QFETCH(QString, output);

    QProcess probe;
    // Merging the channels lets the search find a text on either one, and a failed check can print
    // everything the probe wrote.
    probe.setProcessChannelMode(QProcess::MergedChannels);
    // The probe executable is expected in the same directory as this test.
    probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/runner_probes"), arguments);
    // This also fails when the executable cannot be started, and errorString then gives the
    // reason.
    QVERIFY2(probe.waitForFinished(60000), qPrintable(probe.errorString()));
    const QString printed = QString::fromLocal8Bit(probe.readAll());
    // Checked before the exit code, which means nothing after a crash; otherwise a crashing probe
    // could pass as a rightly failed one.
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    // Works both ways: a row with passes false needs a nonzero exit code, so a runner that lets
    // the message through fails here.
    QVERIFY2((probe.exitCode() == 0) == passes, qPrintable(printed));
    QVERIFY2(printed.contains(output), qPrintable(printed));
}

template struct DravoTest::Registration<TestTestRunner>;

#include "tst_testrunner.moc"
