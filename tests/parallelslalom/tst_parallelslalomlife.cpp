// The parallel-slalom program over a real race with a page and its worker
// thread: what opening and closing publish, the first init setting the
// worker going, leaving the page, closing a held worker and one that asks a
// question, the lamps, the line-lock titles, and the answers the program
// takes from its worker.

#include "testmain.h"
#include "trywait.h"

#include "boxdriver.h"
#include "openrace.h"
#include "testpage.h"
#include "watchdog.h"

#include "app/application.h"
#include "app/msgbox.h"
#include "app/utils.h"
#include "devices/sema.h"
#include "programs/parallelslalom/parallelslalomthread.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "race/cyclichandlerex.h"
#include "race/runningrace.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

// The page's signals and fields the program and its worker look for.
const QByteArray PAGE = R"(import QtQuick 2.15
import "qrc:/customcontrols"
FocusScope {
    signal keyPressed(int key, int modifiers)
    signal setQuit()
    signal quitFromSettings()
    signal tableViewEventChanged(int row)
    signal handleBDispKey(bool altPressed)
    signal handleLampKey(bool altPressed)
    Column {
        LineInput { objectName: "txtRun" }
        LineInput { objectName: "txtBibNumber1" }
        LineInput { objectName: "txtBibNumber2" }
    }
    Component.onCompleted: prgParallelSlalom.init(this)
}
)";
const QString THREAD_NAME = QStringLiteral("ParallelSlalomThread");
// The system keeps the first 15 characters of a thread's name.
const QString SYSTEM_THREAD_NAME = THREAD_NAME.left(15);
constexpr int PROGRAM_QUEUE = 3;
constexpr int RELOAD = 13;

bool hasMessage(int code)
{
    QVariant first;
    QVariant second;
    return Utils::findMessage(PROGRAM_QUEUE, code, first, second, false);
}

void drainProgramQueue()
{
    while (Utils::takeMessage(PROGRAM_QUEUE, 0)) {
    }
}

// A parallel-slalom race with the page shown.
class ShownRace
{
public:
    ShownRace()
        : open(QStringLiteral("PS_SN"))
    {
        drainProgramQueue();
        QQuickWindow *window = open.app().getMainWindow();
        if (window)
            page = std::make_unique<AppTest::TestPage>(open.engine(), window->contentItem(), PAGE);
    }

    PrgParallelSlalom &program() { return *open.race()->prgParallelSlalom; }
    ParallelSlalomThread *worker() { return program().worker; }
    QQuickItem *root() const { return page ? page->root() : nullptr; }

    RaceTest::OpenRace open;
    std::unique_ptr<AppTest::TestPage> page;
};

} // namespace

class TestParallelSlalomLife : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_shared.reset(); }
    void firstInitSetsTheWorkerGoing();
    void leavingHoldsTheWorker();
    void closingAHeldWorkerEndsPromptly();
    void quitEndsAQuestionOfTheWorker();
    void lampsSignalEachChange();
    void lineLockTitles_data();
    void lineLockTitles();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestParallelSlalomLife::initTestCase()
{
    RaceTest::SharedApplication::Hooks hooks;
    // The cyclic scheduler and the intake, as main starts them.
    hooks.started = [](AppTest::AppFixture &fixture) { fixture.app().startWorkers(); };
    m_shared = std::make_unique<RaceTest::SharedApplication>(hooks);
}

void TestParallelSlalomLife::firstInitSetsTheWorkerGoing()
{
    ShownRace shown;
    PrgParallelSlalom &program = shown.program();
    QCOMPARE(shown.open.contextObject("prgParallelSlalom"), &program);
    QCOMPARE(shown.open.contextObject("prgBaseDual"), &program);
    QVERIFY(shown.root());
    ParallelSlalomThread *worker = shown.worker();
    QVERIFY(worker);
    QCOMPARE(worker->thread()->objectName(), THREAD_NAME);
    DRAVO_TRY_VERIFY(RaceTest::threadNamesOfThisProcess().contains(SYSTEM_THREAD_NAME));
    // One init already times: released, asked to reload (and taking it),
    // the lamps polled on slot 7, the race no longer new.
    QCOMPARE(shown.open.race()->isNewRace(), Vek3Enum::OLD_RACE);
    QVERIFY(!worker->isHeld());
    QVERIFY(shown.open.app().cyclicHandler()->cyclicEvent(PrgParallelSlalom::LAMP_POLL_EVENT));
    DRAVO_TRY_VERIFY(!hasMessage(RELOAD));
    QCOMPARE(program.getTrackColorString(1), QStringLiteral("BLUE"));

    // A later showing: the same worker, asked to reload again.
    QSignalSpy refreshed(&program, &PrgParallelSlalom::uiStatusRefresh);
    QVERIFY(QMetaObject::invokeMethod(&program, "init", Q_ARG(QObject *, shown.root())));
    QCOMPARE(shown.worker(), worker);
    QCOMPARE(refreshed.count(), 1);

    shown.open.close();
    QVERIFY(!shown.open.contextObject("prgParallelSlalom"));
    DRAVO_TRY_VERIFY(!RaceTest::threadNamesOfThisProcess().contains(SYSTEM_THREAD_NAME));
}

void TestParallelSlalomLife::leavingHoldsTheWorker()
{
    ShownRace shown;
    PrgParallelSlalom &program = shown.program();
    QVERIFY(shown.root());
    ParallelSlalomThread *worker = shown.worker();
    QVERIFY(program.checkQuit());
    QSignalSpy closing(&program, &PrgParallelSlalom::closing);
    QVERIFY(QMetaObject::invokeMethod(shown.root(), "setQuit"));
    QCOMPARE(closing.count(), 1);
    DRAVO_TRY_VERIFY(worker->isBlocked());
    QVERIFY(shown.open.race()->isExitProgram());
    QVERIFY(!shown.open.app().cyclicHandler()->cyclicEvent(PrgParallelSlalom::LAMP_POLL_EVENT));
    // Held, it takes no message.
    Utils::postMessage(PROGRAM_QUEUE, 99);
    QTest::qWait(100);
    QVERIFY(hasMessage(99));
    drainProgramQueue();
}

void TestParallelSlalomLife::closingAHeldWorkerEndsPromptly()
{
    RaceTest::OpenRace open(QStringLiteral("PS_SN"));
    drainProgramQueue();
    PrgParallelSlalom &program = *open.race()->prgParallelSlalom;
    // A worker made but never released, as a page never shown leaves it.
    auto *worker = Utils::createWorker<ParallelSlalomThread>(THREAD_NAME, &program, nullptr);
    program.worker = worker;
    worker->thread()->start();
    DRAVO_TRY_VERIFY(worker->isBlocked());
    QElapsedTimer elapsed;
    elapsed.start();
    program.closeThreads();
    QVERIFY(!program.worker);
    // Its two close pauses (short here), and no wait for the thread beyond them.
    QVERIFY2(elapsed.elapsed() < 5000, qPrintable(QString::number(elapsed.elapsed())));
    DRAVO_TRY_VERIFY(!RaceTest::threadNamesOfThisProcess().contains(SYSTEM_THREAD_NAME));
}

void TestParallelSlalomLife::quitEndsAQuestionOfTheWorker()
{
    ShownRace shown;
    PrgParallelSlalom &program = shown.program();
    QVERIFY(shown.root());
    ParallelSlalomThread *worker = shown.worker();
    QVERIFY(worker);
    Application &app = shown.open.app();
    std::atomic<int> answered{-1};
    QMetaObject::invokeMethod(
        worker, [&app, &answered] { answered = app.messageBox().sure(QStringLiteral("Annul run times")) ? 1 : 0; },
        Qt::QueuedConnection);
    AppTest::BoxDriver boxes(shown.open.fixture());
    QVERIFY(boxes.waitForOpenBox());
    // Closing ends the question as dismissed and the worker with it.
    const DravoTest::Watchdog watchdog(std::chrono::seconds(30), "closing a race while its worker asks");
    program.closeThreads();
    QVERIFY(!program.worker);
    QCOMPARE(answered.load(), 0);
    DRAVO_TRY_VERIFY(!boxes.openBox());
}

void TestParallelSlalomLife::lampsSignalEachChange()
{
    RaceTest::OpenRace open(QStringLiteral("PS_SN"));
    PrgParallelSlalom &program = *open.race()->prgParallelSlalom;
    Sema &light = *open.race()->sema.load();
    QStringList seen;
    QObject context;
    connect(&program, &PrgParallelSlalom::semaRedChanged, &context,
            [&seen](bool on) { seen << QStringLiteral("red %1").arg(on); });
    connect(&program, &PrgParallelSlalom::semaYellowChanged, &context,
            [&seen](bool on) { seen << QStringLiteral("yellow %1").arg(on); });
    connect(&program, &PrgParallelSlalom::semaGreenChanged, &context,
            [&seen](bool on) { seen << QStringLiteral("green %1").arg(on); });
    connect(&program, &PrgParallelSlalom::semaTimeChanged, &context,
            [&seen](const QString &text) { seen << QStringLiteral("time ") + text; });

    light.setSemaTime(QStringLiteral("3"), 5);
    program.pollSema();
    QCOMPARE(seen, (QStringList{QStringLiteral("yellow 1"), QStringLiteral("red 0"), QStringLiteral("green 0"),
                                QStringLiteral("time 3")}));
    seen.clear();
    light.setSemaTime(QStringLiteral("3"), 0);
    program.pollSema();
    QCOMPARE(seen, (QStringList{QStringLiteral("yellow 0"), QStringLiteral("red 0"), QStringLiteral("green 0")}));
    seen.clear();
    // The same state and text again: nothing.
    program.pollSema();
    QVERIFY(seen.isEmpty());
    light.setSemaTime(QString(), 0);
}

void TestParallelSlalomLife::lineLockTitles_data()
{
    QTest::addColumn<uint>("leftSide");
    // The line whose map each title hands on, for START, LAP, STOP and AUX.
    QTest::addColumn<QStringList>("maps");
    QTest::newRow("blue on the left: the tracks' lines change places")
        << 0x40000000u << QStringList{"lap", "start", "aux", "stop"};
    QTest::newRow("red on the left: each its own") << 0x20000000u << QStringList{"start", "lap", "stop", "aux"};
}

void TestParallelSlalomLife::lineLockTitles()
{
    QFETCH(uint, leftSide);
    QFETCH(QStringList, maps);
    RaceTest::OpenRace open(QStringLiteral("PS_SN"));
    RunningRace &race = *open.race();
    PrgParallelSlalom &program = *race.prgParallelSlalom;
    // Each line's map marks a channel of its own.
    const QMap<QString, int> channels{{"start", 100}, {"lap", 101}, {"stop", 102}, {"aux", 103}};
    race.resetAllLineStatus();
    race.setLineStatusStart(channels.value("start"), true);
    race.setLineStatusLap(channels.value("lap"), true);
    race.setLineStatusStop(channels.value("stop"), true);
    race.setLineStatusAux(channels.value("aux"), true);
    program.setLeftTrackSide(leftSide);

    using Line = PrgParallelSlalom::Line;
    const std::pair<Line, const char *> lines[] = {
        {Line::Start, "START LCK"}, {Line::Lap, "LAP LCK"}, {Line::Stop, "STOP LCK"}, {Line::Aux, "AUX LCK"}};
    for (int i = 0; i < 4; ++i) {
        const PrgParallelSlalom::LineLock lock = program.lineLockOf(lines[i].first);
        QCOMPARE(lock.title, QLatin1String(lines[i].second));
        QCOMPARE(lock.lineStatus.keys(true), QList<int>{channels.value(maps.at(i))});
    }
}

template struct DravoTest::Registration<TestParallelSlalomLife>;

#include "tst_parallelslalomlife.moc"
