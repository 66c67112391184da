// The dual-timer program over a real race with its page and worker thread:
// what opening and closing publish, the first and later init, leaving the
// page, the lamps, the worker's ends, and the answers the program takes from
// its worker.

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
#include "intake/keycontrol.h"
#include "models/dualtimeritemslistmodelex.h"
#include "programs/dualtimer/dualtimerthread.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "race/cyclichandlerex.h"
#include "race/runningrace.h"

#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using EventPtr = Entities::EntityPtr<Entities::Event>;

namespace {

// A small document that instantiates the program's page from the resources, so the tests run the
// real page inside the main window.
const QByteArray PAGE = "import QtQuick 2.15\nimport \"qrc:/prgs/PrgDualTimer\"\nPrgDualTimer {}\n";
const QString THREAD_NAME = QStringLiteral("DualTimerThread");
constexpr int PROGRAM_QUEUE = 3;

// The two values are demanded by the call and dropped; the tests ask just whether a message with
// this code is waiting.
bool hasMessage(int code)
{
    QVariant first;
    QVariant second;
    return Utils::findMessage(PROGRAM_QUEUE, code, first, second, false);
}

void drainProgramQueue()
{
    // A wait of 0 makes the loop end as soon as the queue is empty, instead of blocking for a new
    // message.
    while (Utils::takeMessage(PROGRAM_QUEUE, 0)) {
    }
}

EventPtr trackEvent(qint64 logicalChannel, qint64 rowIndex = 1)
{
    auto made = EventPtr::create();
    made->setLogicalChannel(logicalChannel);
    made->setRowIndex(rowIndex);
    // The ticks follow the row index, so an event of row 2 (2000 ticks) lies after one of row 1
    // (1000 ticks).
    made->setTicks(1000 * rowIndex);
    return made;
}

// A dual-timer race with the program's page shown.
class ShownRace
{
public:
    ShownRace()
        : open(QStringLiteral("DT_CY"))
    {
        // Messages left by an earlier test are dropped before the page exists, so the probe
        // messages of a test are not mixed up with old ones.
        drainProgramQueue();
        QQuickWindow *window = open.app().getMainWindow();
        // Without a main window there is no page and root() returns null, so each test checks
        // root() before it goes on.
        if (window)
            page = std::make_unique<AppTest::TestPage>(open.engine(), window->contentItem(), PAGE);
    }

    // The reference is good while the race is open; the tests do not use it after open.close().
    PrgDualTimer &program() { return *open.race()->prgDualTimer; }
    QQuickItem *root() const { return page ? page->root() : nullptr; }

    RaceTest::OpenRace open;
    // Declared after open and therefore destroyed first: the page uses the engine and the window
    // that belong to open.
    std::unique_ptr<AppTest::TestPage> page;
};

} // namespace

class TestDualTimerLife : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_shared.reset(); }
    void openingPublishesClosingEndsTheWorker();
    void everyInitSetsTheOneWorkerGoing();
    void aLaterShowingInPhaseModeCountsThePhasesRuns();
    void leavingThePage_data();
    void leavingThePage();
    void quitEndsAWorkerNeverResumed();
    void quitEndsAQuestionOfTheWorker();
    void lampsSignalEachChange();
    void answersComeFromTheWorker();
    void trackStateCopiesWhileTheWorkerReplacesIt();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestDualTimerLife::initTestCase()
{
    RaceTest::SharedApplication::Hooks hooks;
    // The cyclic scheduler and the intake, as main starts them.
    hooks.started = [](AppTest::AppFixture &fixture) { fixture.app().startWorkers(); };
    m_shared = std::make_unique<RaceTest::SharedApplication>(hooks);
}

void TestDualTimerLife::openingPublishesClosingEndsTheWorker()
{
    ShownRace shown;
    PrgDualTimer &program = shown.program();
    // One object is published under two names, so both lookups must give the same address.
    QCOMPARE(shown.open.contextObject("prgDualTimer"), &program);
    QCOMPARE(shown.open.contextObject("prgBaseDual"), &program);
    QCOMPARE(shown.open.contextObject("listBeforeUp"), program.listBeforeUp);
    QCOMPARE(shown.open.contextObject("listAfterUp"), program.listAfterUp);
    QCOMPARE(shown.open.contextObject("listBeforeDown"), program.listBeforeDown);
    QCOMPARE(shown.open.contextObject("listAfterDown"), program.listAfterDown);
    QCOMPARE(program.timingPageUrl(), QStringLiteral("qrc:/prgs/PrgDualTimer/PrgDualTimer.qml"));
    QVERIFY(shown.root());
    QVERIFY(program.worker());
    QCOMPARE(program.worker()->thread()->objectName(), THREAD_NAME);
    // The name shows up among the threads of the process once the thread really runs, which may be
    // a moment after the worker object exists, hence the retry.
    DRAVO_TRY_VERIFY(RaceTest::threadNamesOfThisProcess().contains(THREAD_NAME));

    shown.open.close();
    // Closing must withdraw the six names, otherwise the page context would keep pointing at
    // objects of a closed race. The name is passed as the message, to show which one stayed.
    for (const char *name : {"prgDualTimer", "prgBaseDual", "listBeforeUp", "listAfterUp", "listBeforeDown",
                             "listAfterDown"})
        QVERIFY2(!shown.open.contextObject(name), name);
    DRAVO_TRY_VERIFY(!RaceTest::threadNamesOfThisProcess().contains(THREAD_NAME));
}

void TestDualTimerLife::everyInitSetsTheOneWorkerGoing()
{
    ShownRace shown;
    PrgDualTimer &program = shown.program();
    QVERIFY(shown.root());
    DualTimerThread *worker = program.worker();
    QVERIFY(worker);
    CyclicHandlerEx *cyclic = shown.open.app().cyclicHandler();
    // The first showing already times: the worker runs, the lamps are
    // polled and the program queue's messages are taken.
    QCOMPARE(shown.open.race()->isNewRace(), Vek3Enum::OLD_RACE);
    QVERIFY(!worker->isPaused());
    QVERIFY(cyclic->cyclicEvent(PrgDualTimer::LAMP_POLL_EVENT));
    // Message 99 is a probe: it leaves the queue when the worker's loop takes it, so its
    // disappearance proves that the loop runs.
    Utils::postMessage(PROGRAM_QUEUE, 99);
    DRAVO_TRY_VERIFY(!hasMessage(99));

    // A later showing: the same worker, asked to reload, one set of links.
    QSignalSpy closing(&program, &PrgDualTimer::closing);
    QVERIFY(QMetaObject::invokeMethod(&program, "init", Q_ARG(QObject *, shown.root())));
    QCOMPARE(program.worker(), worker);
    QVERIFY(!worker->isPaused());
    QVERIFY(cyclic->cyclicEvent(PrgDualTimer::LAMP_POLL_EVENT));
    QVERIFY(QMetaObject::invokeMethod(shown.root(), "setQuit"));
    QCOMPARE(closing.count(), 1);
}

// The runs of the total may have changed while the page was away (another
// page, the rankings): showing it again in phase mode puts back the runs of
// the current phase.
void TestDualTimerLife::aLaterShowingInPhaseModeCountsThePhasesRuns()
{
    ShownRace shown;
    PrgDualTimer &program = shown.program();
    RunningRace &race = *shown.open.race();
    QVERIFY(shown.root());
    program.isUsePhaseBracket = true;
    // Run 22 belongs to the phase with base 20. The runs of the total are then reset, so the 21,
    // 22 and 23 expected below can come from init() alone.
    race.restoreCurrentRun(22);
    race.resetRunsForTotal(true);
    QVERIFY(QMetaObject::invokeMethod(&program, "init", Q_ARG(QObject *, shown.root())));
    QCOMPARE(race.getListRunsForTotal(), (QVariantList{21, 22, 23}));
    program.isUsePhaseBracket = false;
}

void TestDualTimerLife::leavingThePage_data()
{
    QTest::addColumn<bool>("pendingEntry");
    QTest::newRow("nothing pending") << false;
    QTest::newRow("a bib being typed") << true;
}

void TestDualTimerLife::leavingThePage()
{
    QFETCH(bool, pendingEntry);
    ShownRace shown;
    PrgDualTimer &program = shown.program();
    QVERIFY(shown.root());
    DualTimerThread *worker = program.worker();
    // The loop runs (its entry is behind it).
    Utils::postMessage(PROGRAM_QUEUE, 99);
    DRAVO_TRY_VERIFY(!hasMessage(99));
    QObject *field = shown.root()->findChild<QObject *>(QStringLiteral("txtBibNumber1"));
    QVERIFY(field);
    if (pendingEntry) {
        // getText() holds the worker until the entry ends, so it is queued to the worker's thread;
        // called directly it would hold the test instead.
        QMetaObject::invokeMethod(
            worker,
            [worker, field] {
                Qt::Key key = Qt::Key(0);
                worker->keyControl().getText(field, true, false, &key, QString());
            },
            Qt::QueuedConnection);
        // The entry starts some time after the call is queued, and checkQuit() would find nothing
        // pending before that.
        DRAVO_TRY_VERIFY(worker->keyControl().isBusy());
    }
    const QString message = pendingEntry ? QStringLiteral("Please confirm the entered data") : QString();
    AppTest::BoxDriver boxes(shown.open.fixture());
    QString asked;
    // The answer has to be arranged before the call that asks, because that call does not return
    // until the box is closed. Escape dismisses the question, which counts as a refusal to leave.
    const auto answer = [&] {
        boxes.answerWhenOpen([&](QQuickItem *box) {
            asked = box->property("headerText").toString();
            boxes.press(Qt::Key_Escape);
        });
    };
    if (pendingEntry)
        answer();
    QCOMPARE(program.checkQuit(), !pendingEntry);
    QCOMPARE(asked, message);

    QSignalSpy closing(&program, &PrgDualTimer::closing);
    // The text of the first question is cleared, so the comparison after setQuit proves that
    // leaving asks by itself and not just checkQuit().
    asked.clear();
    if (pendingEntry)
        answer();
    QVERIFY(QMetaObject::invokeMethod(shown.root(), "setQuit"));
    QCOMPARE(asked, message);
    CyclicHandlerEx *cyclic = shown.open.app().cyclicHandler();
    // A refused quit changes nothing: no closing signal, the worker goes on and the lamps are
    // still polled. Otherwise the worker is parked, not ended, and the poll is taken off the
    // scheduler.
    if (pendingEntry) {
        QCOMPARE(closing.count(), 0);
        QVERIFY(!worker->isPaused());
        QVERIFY(cyclic->cyclicEvent(PrgDualTimer::LAMP_POLL_EVENT));
    } else {
        QCOMPARE(closing.count(), 1);
        DRAVO_TRY_VERIFY(worker->isWaitingResume());
        QVERIFY(shown.open.race()->isExitProgram());
        QVERIFY(!cyclic->cyclicEvent(PrgDualTimer::LAMP_POLL_EVENT));
    }
    // Closing the race ends the entry still pending, and the worker.
    QPointer<QThread> thread = worker->thread();
    shown.open.close();
    QVERIFY(!thread || !thread->isRunning());
}

void TestDualTimerLife::quitEndsAWorkerNeverResumed()
{
    RaceTest::OpenRace open(QStringLiteral("DT_CY"));
    drainProgramQueue();
    // This worker is created by hand without a program or a page, so nothing ever resumes it and
    // it stays at its first wait.
    auto *worker = Utils::createWorker<DualTimerThread>(THREAD_NAME, nullptr, nullptr);
    worker->thread()->start();
    DRAVO_TRY_VERIFY(worker->isWaitingResume());
    // Paused, it takes no message.
    Utils::postMessage(PROGRAM_QUEUE, 99);
    QTest::qWait(0);
    // The message is still there after the events were processed, which shows that the waiting
    // worker does not read its queue.
    QVERIFY(hasMessage(99));
    emit worker->quit();
    // The call takes the address of the pointer and sets it to null once the worker is gone, as
    // the next check confirms.
    QVERIFY(Utils::stopThread(&worker, false, boost::none, 20));
    QVERIFY(!worker);
    // Message 99 was not taken by anybody, so it is removed before the next test.
    drainProgramQueue();
}

void TestDualTimerLife::quitEndsAQuestionOfTheWorker()
{
    ShownRace shown;
    PrgDualTimer &program = shown.program();
    QVERIFY(shown.root());
    DualTimerThread *worker = program.worker();
    QVERIFY(worker);
    Application &app = shown.open.app();
    // Written on the worker's thread and read here. -1 means that sure() has not returned, 1 a yes
    // and 0 a no or a dismissal.
    std::atomic<int> answered{-1};
    QMetaObject::invokeMethod(
        worker, [&app, &answered] { answered = app.messageBox().sure(QStringLiteral("Annul run times")) ? 1 : 0; },
        Qt::QueuedConnection);
    AppTest::BoxDriver boxes(shown.open.fixture());
    // The worker must already be inside the question when the threads are closed, or the test
    // would end an idle worker.
    QVERIFY(boxes.waitForOpenBox());
    // Closing ends the question as dismissed and the worker with it.
    const DravoTest::Watchdog watchdog(std::chrono::seconds(30), "closing a race while its worker asks");
    program.closeThreads();
    QVERIFY(!program.worker());
    // The worker is gone by now, so the value is final; a -1 would mean that the question was cut
    // off without returning.
    QCOMPARE(answered.load(), 0);
    DRAVO_TRY_VERIFY(!boxes.openBox());
}

void TestDualTimerLife::lampsSignalEachChange()
{
    ShownRace shown;
    PrgDualTimer &program = shown.program();
    QVERIFY(shown.root());
    Sema *light = shown.open.race()->sema;
    QVERIFY(light);
    // The receiver of the connections lives in the test's thread, so the slots run here and seen
    // needs no lock.
    QObject context;
    QStringList seen;
    // The poll emits on a cyclic task thread: recorded here, queued.
    connect(&program, &PrgDualTimer::semaRedChanged, &context,
            [&seen](bool on) { seen << QStringLiteral("red %1").arg(on); });
    connect(&program, &PrgDualTimer::semaYellowChanged, &context,
            [&seen](bool on) { seen << QStringLiteral("yellow %1").arg(on); });
    connect(&program, &PrgDualTimer::semaGreenChanged, &context,
            [&seen](bool on) { seen << QStringLiteral("green %1").arg(on); });
    connect(&program, &PrgDualTimer::semaTimeChanged, &context,
            [&seen](const QString &text) { seen << QStringLiteral("time ") + text; });
    light->setSemaTime(QStringLiteral("5"), 2);
    // The first setting changes the lamps along with the text, so this waits for the text among
    // the other signals and then starts with an empty list.
    DRAVO_TRY_VERIFY(seen.contains(QStringLiteral("time 5")));
    seen.clear();
    // The same lamps with a new text: the time signal must come alone.
    light->setSemaTime(QStringLiteral("4"), 2);
    DRAVO_TRY_COMPARE(seen, QStringList{QStringLiteral("time 4")});
    // The same text with other lamps: no time signal, but all three lamps are reported, the lit
    // one first.
    light->setSemaTime(QStringLiteral("4"), 4);
    DRAVO_TRY_COMPARE(seen, (QStringList{QStringLiteral("time 4"), QStringLiteral("green 1"),
                                         QStringLiteral("red 0"), QStringLiteral("yellow 0")}));
    light->setSemaTime(QStringLiteral("3"), 5);
    // The first four entries belong to the steps before. Red is reported off again although it was
    // off already, since a change of the lamps sends all three.
    DRAVO_TRY_COMPARE(seen.mid(4), (QStringList{QStringLiteral("yellow 1"), QStringLiteral("red 0"),
                                                QStringLiteral("green 0"), QStringLiteral("time 3")}));
    // The lamps and the text are put back before the race closes.
    light->setSemaTime(QString(), 0);
}

void TestDualTimerLife::answersComeFromTheWorker()
{
    ShownRace shown;
    PrgDualTimer &program = shown.program();
    QVERIFY(shown.root());
    DualTimerThread *worker = program.worker();
    QVERIFY(worker);
    // Last laps: a start and a stop show none, a lap its number.
    worker->setTrackState(0, trackEvent(0), trackEvent(0), 0, boost::none);
    QCOMPARE(program.getLastLap1(), QString());
    // The stop's channel 65535 must not be shown as a lap number, so the text is empty as it is
    // for a start.
    worker->setTrackState(0, trackEvent(0), trackEvent(65535, 2), 0, boost::none);
    QCOMPARE(program.getLastLap1(), QString());
    // Index 1 is track 2, which the getters ending in 2 read.
    worker->setTrackState(1, trackEvent(0), trackEvent(3, 2), 0, TrackPassage{false, 3, 1500});
    QCOMPARE(program.getLastLap2(), QStringLiteral("3"));
    QCOMPARE(program.getPassage2()->lap, 3u);
    QCOMPARE(program.getRun1(), int(shown.open.race()->currentRun()));

    // The next bib of track 2 without a pair or a bib on track 1: the start
    // after lastBibNumber.
    worker->lastBibNumber = 25;
    // With no bib on track 1, the number follows lastBibNumber: 25 gives 26. Below, bib 30 on
    // track 1 takes precedence and gives 31.
    QCOMPARE(program.getNextBibNumber2(), QStringLiteral("26"));
    worker->trackBib[0] = 30;
    QCOMPARE(program.getNextBibNumber2(), QStringLiteral("31"));
    QCOMPARE(program.getBibNumber1(), QStringLiteral("30"));
    // A track without a bib answers differently by getter: an empty text for the entry field,
    // 64999 as the item's text and as the track's number, and 0 as the lane's bib.
    QCOMPARE(program.getBibNumber2(), QString());
    QCOMPARE(program.getItemBibText(1), QStringLiteral("64999"));
    QCOMPARE(*program.getTrackBibNumber2(), 64999);
    QCOMPARE(program.laneBib(1), 0);
    worker->trackBib[0] = DualTimerThread::NO_BIB;

    // Without a worker the base's answers hold.
    shown.open.close();
    // A program built on its own has no worker, so the getters must return empty texts, no value
    // or 0 rather than reach through a null pointer.
    PrgDualTimer alone;
    QCOMPARE(alone.getNextBibNumber2(), QString());
    QCOMPARE(alone.getLastLap1(), QString());
    QVERIFY(!alone.getTrackBibNumber1());
    QVERIFY(!alone.getPassage1());
    QCOMPARE(alone.getRun1(), 0);
}

void TestDualTimerLife::trackStateCopiesWhileTheWorkerReplacesIt()
{
    ShownRace shown;
    PrgDualTimer &program = shown.program();
    QVERIFY(shown.root());
    DualTimerThread *worker = program.worker();
    QVERIFY(worker);
    const DravoTest::Watchdog watchdog(std::chrono::seconds(60), "copying track state");
    std::atomic<bool> done{false};
    // A plain thread stands in for the worker's and replaces the whole state of track 1 20000
    // times while the loop below copies it.
    std::thread replacing([worker, &done] {
        for (int i = 0; i < 20000; ++i) {
            worker->setTrackState(0, trackEvent(0, i), trackEvent(i % 5, i), i, TrackPassage{true, quint32(i), i});
            worker->showTime(1, qint64(i));
        }
        done = true;
    });
    qint64 seen = 0;
    while (!done) {
        const EventPtr start = program.getStartEvent1();
        const EventPtr last = program.getLastEvent1();
        const boost::optional<TrackPassage> passage = program.getPassage1();
        const QString text = worker->timeTextOf(0);
        // The sum reads through the copies, so an event released too early by the other thread
        // would be used here and not just held.
        seen += (start ? start->getRowIndex() : 0) + (last ? 1 : 0) + (passage ? passage->lap : 0) + text.size();
    }
    // The thread uses done and the worker, so it is joined before either can go away. After that
    // the state of the last pass, i = 19999, must be the one that stays.
    replacing.join();
    QVERIFY(seen >= 0);
    QCOMPARE(program.getStartEvent1()->getRowIndex(), 19999);
}

template struct DravoTest::Registration<TestDualTimerLife>;

#include "tst_dualtimerlife.moc"
