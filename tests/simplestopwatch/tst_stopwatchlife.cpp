// The simple-stopwatch program over a real race, its worker's thread and the
// cyclic scheduler: the page's one init, the worker's quit from its gate and
// from a box, the fields of a page with and without run and lap number, and
// the program's own pages.

#include "testmain.h"
#include "trywait.h"

#include "boxdriver.h"
#include "logcapture.h"
#include "stopwatchloop.h"
#include "stopwatchrace.h"

#include "app/application.h"
#include "app/msgbox.h"
#include "app/utils.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/simplestopwatch/simplestopwatchthread.h"
#include "race/cyclichandlerex.h"
#include "race/runningrace.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QThread>
#include <QQmlApplicationEngine>
#include <QQmlEngine>
#include <QtTest>

using namespace Wenlo::Vek3::UI;
using StopwatchTest::StopwatchRace;

namespace {

constexpr int PROGRAM_QUEUE = 3;
constexpr int POLL_ENTRY = 7;

void drainProgramQueue()
{
    while (Utils::takeMessage(PROGRAM_QUEUE, 0)) {
    }
}

} // namespace

class TestStopwatchLife : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = StopwatchTest::sharedApplication(); }
    void cleanupTestCase() { m_shared.reset(); }
    void init();
    void initOnceSetsTheWorkerGoing();
    void workerNeverResumedQuitsPromptly();
    void workerInABoxQuitsPromptly();
    void aRebuildUnderWayKeepsThePageLeft();
    void fieldsOfThePageAskForTheirEntry_data();
    void fieldsOfThePageAskForTheirEntry();
    void programPagesLoad_data();
    void programPagesLoad();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestStopwatchLife::init()
{
    QLoggingCategory::setFilterRules(QStringLiteral("dravo.simplestopwatch.debug=true"));
    drainProgramQueue();
}

void TestStopwatchLife::initOnceSetsTheWorkerGoing()
{
    StopwatchRace open(QStringLiteral("SS_AT"));
    PrgSimpleStopwatch &program = open.program();
    QQuickItem *page = open.loadPage();
    QVERIFY(page);
    DravoTest::LogCapture log;
    QVERIFY(!open.app().cyclicHandler()->cyclicEvent(POLL_ENTRY));
    QVERIFY(QMetaObject::invokeMethod(&program, "init", Q_ARG(QObject *, page)));
    QVERIFY(program.worker);
    QCOMPARE(program.worker->thread()->objectName(), QStringLiteral("SimpleStopwatchThread"));
    QCOMPARE(open.race().isNewRace(), Vek3Enum::OLD_RACE);
    // One init is all a page gives: the worker runs past its gate, takes the
    // reload, and the poll is installed.
    DRAVO_TRY_VERIFY(log.count(QtDebugMsg, QStringLiteral("SimpleStopwatchThread takes code 13")) == 1);
    QVERIFY(!program.worker->isSuspended());
    QVERIFY(!program.worker->isWaiting());
    QVERIFY(open.app().cyclicHandler()->cyclicEvent(POLL_ENTRY));
    // Leaving the page holds the worker at its gate and stops the poll; the
    // next init sets it going again.
    QSignalSpy closing(&program, &PrgSimpleStopwatch::closing);
    QVERIFY(QMetaObject::invokeMethod(page, "setQuit"));
    QCOMPARE(closing.count(), 1);
    DRAVO_TRY_VERIFY(program.worker->isWaiting());
    QVERIFY(!open.app().cyclicHandler()->cyclicEvent(POLL_ENTRY));
    QVERIFY(QMetaObject::invokeMethod(&program, "init", Q_ARG(QObject *, page)));
    DRAVO_TRY_VERIFY(log.count(QtDebugMsg, QStringLiteral("SimpleStopwatchThread takes code 13")) == 2);
    QVERIFY(open.app().cyclicHandler()->cyclicEvent(POLL_ENTRY));
    // Closing stores the worker's values.
    program.worker->currentBibNumber = 42;
    program.closeThreads();
    QVERIFY(!program.worker);
    QCOMPARE(open.race().loadIntValue(open.race().getIdRace(), QStringLiteral("CurrentBibNumber"), -1), 42);
}

void TestStopwatchLife::workerNeverResumedQuitsPromptly()
{
    StopwatchRace open(QStringLiteral("SS_AT"));
    auto *worker = Utils::createWorker<SimpleStopwatchThread>(QStringLiteral("SimpleStopwatchThread"),
                                                              &open.program(), nullptr);
    QPointer<QThread> thread = worker->thread();
    thread->start();
    DRAVO_TRY_VERIFY(worker->isWaiting());
    emit worker->quit();
    QVERIFY(Utils::stopThread(&worker, false));
    QVERIFY(!worker);
    QVERIFY(!thread || thread->isFinished());
}

void TestStopwatchLife::workerInABoxQuitsPromptly()
{
    StopwatchRace open(QStringLiteral("SS_AT"));
    PrgSimpleStopwatch &program = open.program();
    QQuickItem *page = open.loadPage();
    QVERIFY(page);
    QVERIFY(QMetaObject::invokeMethod(&program, "init", Q_ARG(QObject *, page)));
    AppTest::BoxDriver boxes(open.open().fixture());
    // The worker asks the operator and waits in the box.
    Application &app = open.app();
    std::atomic<int> answer{-1};
    QMetaObject::invokeMethod(
        program.worker,
        [&app, &answer] {
            answer = int(app.messageBox().show(QStringLiteral("Go on?"), QStringLiteral("Yes"), QStringLiteral("No")));
        },
        Qt::QueuedConnection);
    QVERIFY(boxes.waitForOpenBox());
    QPointer<QThread> thread = program.worker->thread();
    program.closeThreads();
    QVERIFY(!program.worker);
    QVERIFY(!thread || thread->isFinished());
    // The box ended as dismissed.
    QCOMPARE(answer.load(), 0);
    DRAVO_TRY_VERIFY(!boxes.openBox());
}

// The page leaves (the worker paused, then the race told) while the worker
// is in the middle of a rebuild, which would otherwise take the leaving back:
// the intake would time the inputs as if the page showed.
void TestStopwatchLife::aRebuildUnderWayKeepsThePageLeft()
{
    StopwatchTest::StopwatchLoop loop;
    SimpleStopwatchThread &worker = loop.worker();
    QVERIFY(loop.settle());
    worker.suspend();
    loop.race().setIsExitProgram(true);
    worker.reloadStopwatch(false, StopwatchTest::EventPtr(), false);
    QVERIFY(loop.race().isExitProgram());
    worker.resume();
}

void TestStopwatchLife::fieldsOfThePageAskForTheirEntry_data()
{
    QTest::addColumn<bool>("withRunAndLaps");
    QTest::newRow("all fields") << true;
    QTest::newRow("without run and lap number") << false;
}

void TestStopwatchLife::fieldsOfThePageAskForTheirEntry()
{
    QFETCH(bool, withRunAndLaps);
    StopwatchRace open(QStringLiteral("SS_AT"));
    PrgSimpleStopwatch &program = open.program();
    QQuickItem *page = open.loadPage(withRunAndLaps);
    QVERIFY(page);
    page->forceActiveFocus();
    QVERIFY(QMetaObject::invokeMethod(&program, "init", Q_ARG(QObject *, page)));
    // The keys are only listened to here: the commands they open would wait
    // for the operator.
    QVERIFY(QObject::disconnect(page, SIGNAL(keyPressed(int, int)), program.worker, nullptr));
    QSignalSpy keys(page, SIGNAL(keyPressed(int, int)));
    const char *const fields[] = {"txtBibNumber", "txtRun", "txtMaxLapNumber", "txtTime"};
    QList<int> expected;
    const int keyOf[] = {Qt::Key_Return, Qt::Key_F4, Qt::Key_F3, Qt::Key_F2};
    for (int i = 0; i < 4; ++i) {
        QObject *field = page->findChild<QObject *>(QLatin1String(fields[i]));
        QCOMPARE(field != nullptr, withRunAndLaps || i == 0 || i == 3);
        if (!field)
            continue;
        QVERIFY(QMetaObject::invokeMethod(field, "checkFocus"));
        expected << keyOf[i];
        DRAVO_TRY_VERIFY(keys.count() == expected.size());
    }
    QList<int> got;
    for (const QList<QVariant> &key : qAsConst(keys))
        got << key.at(0).toInt();
    QCOMPARE(got, expected);
}

void TestStopwatchLife::programPagesLoad_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("focused");
    QTest::newRow("timing page") << QByteArray("PrgSimpleStopwatch") << QByteArray("txtBibNumber");
    QTest::newRow("settings page") << QByteArray("SettingsSimpleStopwatch") << QByteArray("newRaceAfterStop");
    QTest::newRow("menu page") << QByteArray("MenuSimpleStopwatch") << QByteArray("menuList");
    QTest::newRow("memo page") << QByteArray("MemoSimpleStopwatch") << QByteArray("memoTrials");
}

void TestStopwatchLife::programPagesLoad()
{
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, focused);
    StopwatchRace open(QStringLiteral("SS_AT"));
    QStringList warnings;
    QMetaObject::Connection recording = connect(&open.open().engine(), &QQmlEngine::warnings, this,
                                                [&](const QList<QQmlError> &errors) {
                                                    for (const QQmlError &error : errors)
                                                        warnings << error.toString();
                                                });
    QQuickItem *page = open.loadResourcePage(type.constData());
    QVERIFY(page);
    QQuickItem *item = page->findChild<QQuickItem *>(QString::fromLatin1(focused));
    QVERIFY(item);
    DRAVO_TRY_VERIFY(item->hasActiveFocus());
    disconnect(recording);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    // The timing page's loading is the program's init.
    QCOMPARE(open.program().worker != nullptr, type == "PrgSimpleStopwatch");
}

template struct DravoTest::Registration<TestStopwatchLife>;

#include "tst_stopwatchlife.moc"
