// The single-start program over a real race, its threads and the cyclic
// scheduler: the first and later init of the page, the stored settings, the
// quit check and the close of its workers.

#include "testmain.h"
#include "trywait.h"

#include "boxdriver.h"
#include "logcapture.h"
#include "sharedapplicationtest.h"
#include "singlestartfixture.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "intake/keycontrol.h"
#include "programs/singlestart/prgsinglestart.h"
#include "race/cyclichandlerex.h"
#include "race/runningrace.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMutex>
#include <QPointer>
#include <QQuickItem>
#include <QSemaphore>
#include <QThread>
#include <QtTest>

#include <memory>
#include <vector>

using namespace Wenlo::Vek3::UI;
using SingleStartTest::SingleStartRace;

namespace {

// Entry of the cyclic handler that the first test reads twice: clear after the first init, set
// after the second.
constexpr int PROGRAM_REFRESH_ENTRY = 7;

// The two values that come with a message are dropped, as the callers ask whether the code is in
// the queue and nothing more.
bool hasMessage(int queue, int code)
{
    QVariant first;
    QVariant second;
    return Utils::findMessage(queue, code, first, second, false);
}

// Every message of the queues 0 to 2 taken away.
void drainQueues()
{
    // takeMessage returns false when it has nothing more to take from the queue, which ends the
    // inner loop. Its body is empty because the condition does the work.
    for (int queue = 0; queue <= 2; ++queue) {
        while (Utils::takeMessage(queue, 0)) {
        }
    }
}

// Gives the stored number as text, so that a missing key has a result of its own. A stored 600
// gives "600"; with no such key loadIntValue hands back the absent value and the result is an
// empty string.
QString storedText(RunningRace &race, const char *key)
{
    // A value no stored key takes.
    const int absent = -424242;
    const int value = race.loadIntValue(race.getIdRace(), QLatin1String(key), absent);
    return value == absent ? QString() : QString::number(value);
}

// The threads that emitted a signal, as they emitted it.
class EmittingThreads : public QObject
{
    Q_OBJECT
public:
    EmittingThreads(QObject *sender, const char *signal)
    {
        // A direct connection runs record() in the thread that emits, so currentThread() there is
        // the emitter. A queued one would run it in the recorder's own thread and hide the
        // difference. The slot takes no arguments, so it fits signals of different signatures.
        connect(sender, signal, this, SLOT(record()), Qt::DirectConnection);
    }
    QList<QThread *> threads() const
    {
        // The list is copied under the lock, since a worker may append to it while the test reads.
        QMutexLocker lock(&m_mutex);
        return m_threads;
    }

public slots:
    void record()
    {
        QMutexLocker lock(&m_mutex);
        m_threads.append(QThread::currentThread());
    }

private:
    // Mutable so that the const reader can lock it.
    mutable QMutex m_mutex;
    QList<QThread *> m_threads;
};

} // namespace

class TestSingleStartLife : public SingleStartTest::SharedApplicationTest
{
    Q_OBJECT

private slots:
    void init();
    void firstInitMakesThreadsLaterInitWakesThem();
    void laterInitShowsEachLineAgainOnItsOwnThread();
    void settingsAreStoredAndReadBack();
    void delayRadioBEventOnlyInVersionType1();
    void checkQuitNamesThePendingLine_data();
    void checkQuitNamesThePendingLine();
    void closeThreadsEndsPausedAndWaitingWorkers();
    void closeThreadsKeepsAWorkerThatDoesNotStop();
    void editRequestsAreIgnoredWhileTheRaceCloses();
};

// Qt Test calls this before each test function and each data row. The rule switches on the
// category's debug output; the first test counts debug messages such as "StartThread takes code
// 4".
void TestSingleStartLife::init()
{
    QLoggingCategory::setFilterRules(QStringLiteral("dravo.singlestart.debug=true"));
}

void TestSingleStartLife::firstInitMakesThreadsLaterInitWakesThem()
{
    SingleStartRace open(QStringLiteral("SI_AS"));
    // Emptied before the page loads, so that a code 4 found below cannot be left over from before.
    drainQueues();
    // The capture starts before the page is loaded. The counts of 1 below therefore cover both
    // inits: a code 4 taken during the first one would make the count 2.
    DravoTest::LogCapture log;
    PrgSingleStart &program = open.program();
    QQuickItem *page = open.loadPage();
    QVERIFY(page);
    QVERIFY(program.startThread && program.stopThread && program.lapThread);
    QCOMPARE(program.startThread->thread()->objectName(), QStringLiteral("StartThread"));
    QCOMPARE(program.stopThread->thread()->objectName(), QStringLiteral("StopThread"));
    QCOMPARE(program.lapThread->thread()->objectName(), QStringLiteral("LapThread"));
    // The object name is there as soon as it is set, but the system knows a thread by its name
    // only once it runs, hence the repeated look.
    DRAVO_TRY_VERIFY(RaceTest::threadNamesOfThisProcess().contains(QStringLiteral("LapThread")));
    QCOMPARE(open.race().isNewRace(), Vek3Enum::OLD_RACE);
    // The workers wait paused; the first init posts nothing for them.
    DRAVO_TRY_VERIFY(program.startThread->isWaitingInPause() && program.stopThread->isWaitingInPause()
                     && program.lapThread->isWaitingInPause());
    // Looked at after all three workers have come to rest, so none of them is still starting up
    // while the queues are searched.
    QVERIFY(!hasMessage(0, 4) && !hasMessage(2, 4));
    QVERIFY(!open.app().cyclicHandler()->cyclicEvent(PROGRAM_REFRESH_ENTRY));

    // The second init gets the same page. It is called by name, and invokeMethod returns false if
    // no invokable init takes a QObject pointer.
    QVERIFY(QMetaObject::invokeMethod(&program, "init", Q_ARG(QObject *, page)));
    QCOMPARE(open.race().isNewRace(), Vek3Enum::OLD_RACE);
    QVERIFY(open.app().cyclicHandler()->cyclicEvent(PROGRAM_REFRESH_ENTRY));
    DRAVO_TRY_VERIFY(log.count(QtDebugMsg, QStringLiteral("StartThread takes code 4")) == 1
                     && log.count(QtDebugMsg, QStringLiteral("StopThread takes code 4")) == 1);
    // The lap line is woken without a message. This count is read after the other two have reached
    // 1, when the init has had its effect on them.
    QCOMPARE(log.count(QtDebugMsg, QStringLiteral("LapThread takes code 4")), 0);
    // The stop line has the edit, the workers run.
    QCOMPARE(program.stopThread->editStatus(), SIEnum::STOP_EDIT_ENABLED);
    QVERIFY(!program.startThread->isPaused() && !program.lapThread->isPaused());
    // Forerunner mode sends both lines bib 1 and keeps the bib expected before.
    program.startThread->startNumber = 17;
    open.race().setIsForerunnerEnabled(true);
    DRAVO_TRY_VERIFY(log.count(QtDebugMsg, QStringLiteral("StartThread takes code 0")) == 1
                     && log.count(QtDebugMsg, QStringLiteral("StopThread takes code 0")) == 1);
    // The 17 set above must be saved before the line goes over to bib 1; saved afterwards, the key
    // would hold 1.
    QCOMPARE(storedText(open.race(), "BibNumberBeforeForerunner"), QStringLiteral("17"));
    open.race().setIsForerunnerEnabled(false);
    // The page shows what the workers re-announced.
    DRAVO_TRY_COMPARE(page->findChild<QObject *>(QStringLiteral("txtLap"))->property("text").toString(),
                      QStringLiteral("1"));
}

void TestSingleStartLife::laterInitShowsEachLineAgainOnItsOwnThread()
{
    // A later init comes while the workers may still be starting up: each
    // line's fields are its own worker's, whose thread shows them again.
    // The recorders outlive the race: a worker may still emit into them until
    // the race's close has stopped it.
    std::vector<std::unique_ptr<EmittingThreads>> shown;
    // Has to stay below the recorders: locals are destroyed in reverse order, so the race closes
    // first and the recorders go after it.
    SingleStartRace open(QStringLiteral("SI_AS"));
    PrgSingleStart &program = open.program();
    QQuickItem *page = open.loadPage();
    QVERIFY(page);
    // Started up and paused: what they show from now on comes from the init.
    DRAVO_TRY_VERIFY(program.startThread->isWaitingInPause() && program.stopThread->isWaitingInPause()
                     && program.lapThread->isWaitingInPause());
    // Each worker is paired with a signal that shows one of its fields. The signals belong to
    // different classes, so they are held as SIGNAL strings, which fit one list.
    const QList<QPair<SingleStartWorker *, const char *>> lines{
        {program.startThread, SIGNAL(startRunChanged(QString))},
        {program.stopThread, SIGNAL(stopNumberChanged(QString))},
        {program.lapThread, SIGNAL(lapRankChanged(QString))}};
    // One recorder per line in the same order, so shown[i] belongs to lines[i] in the loop below.
    for (const auto &line : lines)
        shown.push_back(std::make_unique<EmittingThreads>(line.first, line.second));
    QVERIFY(QMetaObject::invokeMethod(&program, "init", Q_ARG(QObject *, page)));
    for (int i = 0; i < lines.size(); ++i) {
        // The emission comes from another thread at its own time, so the test polls for a first
        // entry. Then every recorded thread must be the worker's: had init emitted the signal
        // itself, the test's thread would be in the list and the comparison would fail.
        DRAVO_TRY_VERIFY(!shown[std::size_t(i)]->threads().isEmpty());
        for (QThread *thread : shown[std::size_t(i)]->threads())
            QCOMPARE(thread, lines[i].first->thread());
    }
}

void TestSingleStartLife::settingsAreStoredAndReadBack()
{
    SingleStartRace open(QStringLiteral("SI_TW"));
    {
        // A new race stores the values of the constructor.
        RunningRace &race = open.race();
        // No setter has been called yet, so these are opening values. A bool is stored as a
        // number, here 1 for true.
        QCOMPARE(storedText(race, "StartEditTime"), QStringLiteral("600"));
        QCOMPARE(storedText(race, "IsStopAutoSearch"), QStringLiteral("1"));
        QCOMPARE(storedText(race, "LapDisplayTime"), QStringLiteral("500"));
        PrgSingleStart &program = open.program();
        // The values differ from those an SI_TW race opens with, as a value that was never stored
        // would otherwise pass. Printing all net times and the stop auto search, for example, are
        // on at opening and are turned off here.
        program.setIsLockKeyDeleteEvent(true);
        program.setIsBreakLineAfterEvent(true);
        program.setIsDisplayboardActiveInEditMenu(true);
        program.setLastLapsMode(Vek3Enum::LastLapsMode(2));
        program.setIsPrintAllNetTimesAtStop(false);
        program.setIsReferenceTimeRiduzorev(true);
        program.setIsAutoStartStopChange(false);
        program.setStopToIncreaseRun(3);
        program.setIsShowRankLap(true);
        program.setIsStartAutoSearch(true);
        program.setIsLapAutoSearch(true);
        program.setIsStopAutoSearch(false);
        program.setIsStopAutoStore(true);
        // The times 701 to 704 all differ, so a value stored or read under another time's key
        // shows up.
        program.setStopEditTime(701);
        program.setLapEditTime(702);
        program.setLapDisplayTime(703);
        program.setIsLapAutoStore(true);
        program.setStartEditTime(704);
        program.setLapMode(SIEnum::LAP_MODE_MANUAL);
        program.setAutoSkip(SIEnum::SKIP_ALL);
        QVERIFY(race.saveRaceParameters(QString()));
        QCOMPARE(storedText(race, "AutoSkip"), QStringLiteral("3"));
    }
    // The references to the race and program end with the block above. After a reopen both are
    // fetched again from the fixture, here and in the later steps.
    open.reopen();
    PrgSingleStart &program = open.program();
    QCOMPARE(open.race().isNewRace(), Vek3Enum::RECALLED_RACE);
    QVERIFY(program.isLockKeyDeleteEvent && program.isBreakLineAfterEvent && program.isDisplayboardActiveInEditMenu);
    QCOMPARE(program.lastLapsMode.load(), 2);
    QVERIFY(!program.isPrintAllNetTimesAtStop && program.isReferenceTimeRiduzorev && !program.isAutoStartStopChange);
    // load() takes a plain value out of the atomic. QCOMPARE wants the same type on both sides,
    // hence the unsigned 3u.
    QCOMPARE(program.stopToIncreaseRun.load(), 3u);
    QVERIFY(program.isShowRankLap && program.isStartAutoSearch && program.isLapAutoSearch);
    QVERIFY(!program.isStopAutoSearch && program.isStopAutoStore && program.isLapAutoStore);
    QCOMPARE(program.stopEditTime.load(), 701u);
    QCOMPARE(program.lapEditTime.load(), 702u);
    QCOMPARE(program.lapDisplayTime.load(), 703u);
    QCOMPARE(program.startEditTime.load(), 704u);
    QCOMPARE(program.getLapMode(), SIEnum::LAP_MODE_MANUAL);
    // "AutoSkip" is written, never read back.
    QCOMPARE(program.getAutoSkip(), SIEnum::NO_AUTOSKIP);

    // A lap mode out of range, as a peer or an older file may hold it.
    open.program().lapMode = 2;
    // The 2 was put straight into the field, past setLapMode. Saving writes it as it is; the range
    // is applied on reading, where 2 becomes the automatic mode.
    QVERIFY(open.race().saveRaceParameters(QString()));
    QCOMPARE(storedText(open.race(), "LapMode"), QStringLiteral("2"));
    open.reopen();
    QCOMPARE(open.program().getLapMode(), SIEnum::LAP_MODE_AUTO);
}

void TestSingleStartLife::delayRadioBEventOnlyInVersionType1()
{
    SingleStartRace open(QStringLiteral("SI_TW"));
    open.program().setDelayRadioBEvent(1234);
    // The program holds 1234, but before the version is switched the save leaves the key out, so
    // storedText finds nothing.
    QVERIFY(open.race().saveRaceParameters(QString()));
    QCOMPARE(storedText(open.race(), "DelayRadioBEvent"), QString());

    // Nothing but the version changes here, and the same save now writes the key. The reopen that
    // follows reads 1234 back.
    open.app().setVersionType(Vek3Enum::SORVIK_VERSION);
    QVERIFY(open.race().saveRaceParameters(QString()));
    QCOMPARE(storedText(open.race(), "DelayRadioBEvent"), QStringLiteral("1234"));
    open.reopen();
    QCOMPARE(open.program().getDelayRadioBEvent(), 1234);

    // The version also decides on reading: under the standard version the reopened program has 0,
    // not the 1234 seen in the store before.
    open.app().setVersionType(Vek3Enum::STANDARD_VERSION);
    open.reopen();
    QCOMPARE(open.program().getDelayRadioBEvent(), 0);
    open.app().setVersionType(Vek3Enum::STANDARD_VERSION);
}

void TestSingleStartLife::checkQuitNamesThePendingLine_data()
{
    // The line is an index into the two arrays of the test: 0 start, 1 lap, 2 stop, and -1 for
    // none. An empty message means that the quit goes through without a question.
    QTest::addColumn<int>("line");
    QTest::addColumn<bool>("byTimer");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing pending") << -1 << false << QString();
    QTest::newRow("start suspended") << 0 << false << QStringLiteral("Confirm bib number at start");
    QTest::newRow("lap suspended") << 1 << false << QStringLiteral("Confirm bib number at intermediate");
    QTest::newRow("stop suspended") << 2 << false << QStringLiteral("Confirm bib number at arrival");
    QTest::newRow("lap edit timer") << 1 << true << QStringLiteral("Confirm bib number at intermediate");
}

void TestSingleStartLife::checkQuitNamesThePendingLine()
{
    QFETCH(int, line);
    QFETCH(bool, byTimer);
    QFETCH(QString, message);
    SingleStartRace open(QStringLiteral("SI_AS"));
    PrgSingleStart &program = open.program();
    QVERIFY(open.loadPage());
    // In the order start, lap, stop of the data rows, and not start, stop, lap as elsewhere in
    // these tests. Both arrays must keep the same order, since one index serves both.
    SingleStartWorker *workers[] = {program.startThread, program.lapThread, program.stopThread};
    const SIEnum::EditStatus suspended[] = {SIEnum::START_EDIT_SUSPENDED, SIEnum::LAP_EDIT_SUSPENDED,
                                            SIEnum::STOP_EDIT_SUSPENDED};
    // The timer row sets no edit status: a counter of 1000 on this timer is all that is pending,
    // and checkQuit must still name the intermediate line.
    TimerSoftware &lapTimer = open.app().softwareTimer(28);
    if (line >= 0 && byTimer)
        lapTimer.counter() = 1000u;
    else if (line >= 0)
        workers[line]->setEditStatus(suspended[line]);

    AppTest::BoxDriver boxes(open.fixture());
    QString shown;
    // The answer is set up before checkQuit, because the box opens inside that call. It notes the
    // header and then presses Escape. Without an expected message nothing is set up and shown
    // stays empty.
    if (!message.isEmpty())
        boxes.answerWhenOpen([&](QQuickItem *box) {
            shown = box->property("headerText").toString();
            boxes.press(Qt::Key_Escape);
        });
    const bool quits = program.checkQuit();
    // Stopped before the comparisons, since a failed QCOMPARE leaves the function at once and the
    // timer would go on running.
    lapTimer.stop();
    QCOMPARE(quits, message.isEmpty());
    QCOMPARE(shown, message);
}

void TestSingleStartLife::closeThreadsEndsPausedAndWaitingWorkers()
{
    SingleStartRace open(QStringLiteral("SI_AS"));
    PrgSingleStart &program = open.program();
    QQuickItem *page = open.loadPage();
    QVERIFY(page);
    QVERIFY(QMetaObject::invokeMethod(&program, "init", Q_ARG(QObject *, page)));
    // The lap worker paused, the stop worker in a key entry on its field, the
    // start worker waiting for a message.
    program.activateStartEdit();
    program.lapThread->pause();
    DRAVO_TRY_VERIFY(program.lapThread->isWaitingInPause());
    QObject *stopField = page->findChild<QObject *>(QStringLiteral("txtStopNumber"));
    QVERIFY(stopField);
    StopThread *stop = program.stopThread;
    // Queued, so that the key entry runs and blocks in the stop worker's thread while the test
    // goes on. The test then waits until the worker reports that it is in the entry.
    QMetaObject::invokeMethod(
        stop,
        [stop, stopField] {
            Qt::Key key = Qt::Key(0);
            bool alt = false;
            stop->keyControl().getInt(stopField, true, true, boost::none, boost::none, boost::none, 0, &key, &alt,
                                      0);
        },
        Qt::QueuedConnection);
    DRAVO_TRY_VERIFY(stop->isKeyEntryWaiting());
    // Taken before the close, which clears the program's worker pointers. A QPointer becomes null
    // when its object is deleted, so the check below accepts a thread that is deleted or one that
    // has finished.
    QPointer<QThread> threads[] = {program.startThread->thread(), program.stopThread->thread(),
                                   program.lapThread->thread()};
    QElapsedTimer clock;
    clock.start();
    program.closeThreads();
    // The workers have to be woken out of their three kinds of waiting. The limit of two seconds
    // lies well below the ten seconds a close spends on a worker that does not stop.
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!program.startThread && !program.stopThread && !program.lapThread);
    for (const QPointer<QThread> &thread : threads)
        QVERIFY(!thread || thread->isFinished());
    // The saved values of the workers are the race's settings.
    QCOMPARE(storedText(open.race(), "LapNumber"), QStringLiteral("1"));
}

void TestSingleStartLife::closeThreadsKeepsAWorkerThatDoesNotStop()
{
    SingleStartRace open(QStringLiteral("SI_AS"));
    PrgSingleStart &program = open.program();
    QQuickItem *page = open.loadPage();
    QVERIFY(page);
    QVERIFY(QMetaObject::invokeMethod(&program, "init", Q_ARG(QObject *, page)));
    // The lap worker's thread is held up in a call of its own.
    QSemaphore entered;
    QSemaphore release;
    // The queued call runs in the lap worker's thread and stays in acquire() until the test
    // releases it, so that thread cannot reach its end.
    QMetaObject::invokeMethod(
        program.lapThread,
        [&] {
            entered.release();
            release.acquire();
        },
        Qt::QueuedConnection);
    // Waits until the lap worker is really inside the call. Without this, the close could stop the
    // thread first and nothing would be held up.
    QVERIFY(entered.tryAcquire(1, 5000));
    // These become null if the worker is deleted, which tells a kept worker from a pointer that
    // was merely left standing.
    QPointer<LapThread> lap = program.lapThread;
    QPointer<StartThread> start = program.startThread;
    QPointer<StopThread> stop = program.stopThread;

    // Announced before the close, which is what logs the message.
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("Thread LapThread did not stop"));
    // Not the ten seconds of a real close: the worker is held until released.
    program.setWorkerStopWaits(3);
    program.closeThreads();
    // Reported and kept, not deleted under its running thread; the other
    // lines, which it reads, are kept with it.
    QVERIFY(lap && program.lapThread == lap.data());
    QVERIFY(start && program.startThread == start.data());
    QVERIFY(stop && program.stopThread == stop.data());
    // Keeping the objects does not keep their threads: start and stop have ended although their
    // workers still exist.
    QVERIFY(start->thread()->isFinished() && stop->thread()->isFinished());

    release.release();
    DRAVO_TRY_VERIFY(lap->thread()->isFinished());
    // A second close finishes what the first left. With the lap thread ended, all three workers
    // are deleted, including the two whose threads had stopped before.
    program.closeThreads();
    QVERIFY(!program.startThread && !program.lapThread && !program.stopThread);
    QVERIFY(!lap && !start && !stop);
}

void TestSingleStartLife::editRequestsAreIgnoredWhileTheRaceCloses()
{
    SingleStartRace open(QStringLiteral("SI_AS"));
    PrgSingleStart &program = open.program();
    QVERIFY(open.loadPage());
    QCOMPARE(program.stopThread->editStatus(), SIEnum::STOP_EDIT_DISABLED);
    open.app().setIsRaceClosing(true);
    // The signal is a request, emitted here in the worker's place. The status is read directly
    // after it with no waiting; the same direct read succeeds below, so the request is dealt with
    // before emit returns.
    emit program.stopThread->editStatusChanged(SIEnum::STOP_EDIT_ENABLED);
    QCOMPARE(program.stopThread->editStatus(), SIEnum::STOP_EDIT_DISABLED);
    // The same request now takes effect, which shows that the closing flag was what held it back.
    open.app().setIsRaceClosing(false);
    emit program.stopThread->editStatusChanged(SIEnum::STOP_EDIT_ENABLED);
    QCOMPARE(program.stopThread->editStatus(), SIEnum::STOP_EDIT_ENABLED);
}

// The moc file below is included last because it needs the full definitions of the Q_OBJECT
// classes in this file.
template struct DravoTest::Registration<TestSingleStartLife>;

#include "tst_singlestartlife.moc"
