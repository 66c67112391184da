// Test classes for the runner's own test (tests/runner): each behaves in one
// way the runner must judge. Built as its own executable, never run by ctest.

#include "testmain.h"

#include <QThread>
#include <QtTest>

class ProbeQuiet : public QObject
{
    Q_OBJECT

private slots:
    void logsOnlyDebugAndInfo()
    {
        qDebug("a debug line");
        qInfo("an info line");
    }
};

class ProbeDeclared : public QObject
{
    Q_OBJECT

private slots:
    void declaresWhatItLogs()
    {
        QTest::ignoreMessage(QtWarningMsg, "a declared warning");
        qWarning("a declared warning");
        // Declares a piece from the middle of the critical's text, so this also probes that
        // expectMessage accepts a partial match.
        DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("declared critical"));
        qCritical("a declared critical with more text");
    }
};

class ProbeUndeclaredWarning : public QObject
{
    Q_OBJECT

private slots:
    // A quiet method before the noisy one: the runner has to put the failure on the method that
    // logged.
    void passes() {}
    void logsAWarning() { qWarning("an undeclared warning"); }
};

class ProbeUndeclaredCritical : public QObject
{
    Q_OBJECT

private slots:
    void logsACriticalFromAWorker_data()
    {
        QTest::addColumn<int>("number");
        // The row's tag and its number both turn up in the output tst_testrunner expects: "(row
        // one)" and "critical 1".
        QTest::newRow("row one") << 1;
    }
    void logsACriticalFromAWorker()
    {
        QFETCH(int, number);
        QThread *worker = QThread::create([number] { qCritical("an undeclared critical %d", number); });
        worker->start();
        // Waiting for the worker keeps its message inside this test function, the one the runner
        // must blame.
        QVERIFY(worker->wait(10000));
        delete worker;
    }
};

// The order matters: the unknown-class text expected in tst_testrunner lists ProbeQuiet and then
// ProbeDeclared.
template struct DravoTest::Registration<ProbeQuiet>;
template struct DravoTest::Registration<ProbeDeclared>;
template struct DravoTest::Registration<ProbeUndeclaredWarning>;
template struct DravoTest::Registration<ProbeUndeclaredCritical>;

#include "probes.moc"
