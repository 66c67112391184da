// The countdown loop on the real road: a start stores the zero moment, a
// stop pauses, a start resumes without counting the pause, a lap-line input
// restarts from the full duration, a stop after zero of a single countdown
// is a skip, and inputs that time nothing are stored as skips; the running
// countdown at zero: a single one beeps and stops itself, a repeating one
// moves on by its duration; without a duration it counts up; an input while
// the bib is 0 is a skip; the printed start, stop and pause against the
// goldens.

#include "testmain.h"
#include "trywait.h"
#include "waitfor.h"
#include "watchdog.h"

#include "boxdriver.h"
#include "printerfixture.h"
#include "stopwatchloop.h"

#include "app/application.h"
#include "app/utils.h"
#include "devices/systemhw.h"
#include "printouts/printer.h"
#include "entities/vek3enum.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/simplestopwatch/simplestopwatchthread.h"
#include "race/runningrace.h"

#include <QMutexLocker>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace StopwatchTest;

namespace {

// The message queue the tests share with the program: init() drains it, one test posts to it and
// another checks that nothing was posted.
constexpr int PROGRAM_QUEUE = 3;
// Kept positive here and given to the program as a negative baseTime, which is what makes it count
// down from one minute.
constexpr qint64 DURATION = 60 * SECOND;
// Compared with the low four bits of the flag only, so other bits of a resumed start may differ.
constexpr qint64 RESUMED = 8;

// The common settings, applied while the loop is being built. A test that needs another value
// calls this first and then overwrites it, since the order decides which value stays.
void countdown(PrgSimpleStopwatch &program, RunningRace &)
{
    program.baseTime = -DURATION;
    program.isSingleCountdown = true;
    program.isNewRaceAfterStop = false;
    program.isPrintStartTime = false;
    program.timeLapBlocked = 0;
}

// The zero tones among the sounds asked for (an input has its own).
int zeroTones(const QSignalSpy &sounds)
{
    int count = 0;
    for (const QList<QVariant> &sound : sounds)
        count += sound.at(0).toInt() == 3686 && sound.at(1).toInt() == 1000 ? 1 : 0;
    return count;
}

// The worker writes the offset on its own thread, so it is read under the worker's own eventMutex.
// It is the time spent in pauses, in ticks.
qint64 offsetOf(SimpleStopwatchThread &worker)
{
    QMutexLocker lock(&worker.eventMutex);
    return worker.tickOffset;
}

} // namespace

class TestCountdownLoop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = StopwatchTest::sharedApplication(); }
    void cleanupTestCase() { m_shared.reset(); }
    void init()
    {
        // The application outlives each test, so a message left by an earlier one would be acted
        // on, or found, by the next. A zero wait makes the drain end as soon as the queue is
        // empty.
        while (Utils::takeMessage(PROGRAM_QUEUE, 0)) {
        }
    }
    void startPauseAndResume();
    void restart_data();
    void restart();
    void stopOfASingleCountdown_data();
    void stopOfASingleCountdown();
    void inputsThatTimeNothingAreSkips();
    void inputWithBibZeroIsASkip();
    void zeroOfASingleCountdown();
    void zeroOfARepeatingCountdown_data();
    void zeroOfARepeatingCountdown();
    void withoutADurationItCountsUp();
    void keys();
    void currentEventAskedWhileTheZeroMoves();
    void nextTrialFromTheSerialList_data();
    void nextTrialFromTheSerialList();
    void secondStart_data();
    void secondStart();
    void nextTrialAfterTheStop();
    void printed();
    void newTrialAndAnnulmentByKeys();
    void reopenedWhileRunning();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

// Follows one trial through start, pause and resume, and checks that the pause is kept apart: the
// start keeps its zero moment and the paused time goes to the offset.
void TestCountdownLoop::startPauseAndResume()
{
    StopwatchLoop loop(QStringLiteral("SS_CO"), countdown);
    QVERIFY(loop.isRunning());
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    // press() moves the clock by its second argument and then gives the input, so now() read after
    // it is the time of the input itself.
    const qint64 started = loop.now();
    QVERIFY(loop.waitForEvents(before + 1));
    DRAVO_TRY_COMPARE(loop.status(), int(SSEnum::RUNNING_STATE));
    // The start holds the moment the countdown reaches zero.
    QCOMPARE(loop.events().at(before)->getTicks().value(), started + DURATION);

    loop.press(STOP_LINE, 10 * SECOND);
    QVERIFY(loop.waitForEvents(before + 2));
    DRAVO_TRY_COMPARE(loop.status(), int(SSEnum::STOPPED_STATE));
    // Each text is bib/run, lap number and role. The stop carries 65535 as its lap number, the
    // start 0.
    QCOMPARE(loop.describe(before), (QStringList{"1/1:0:S", "1/1:65535:P#1"}));

    loop.recorder().clear();
    loop.press(START_LINE, 5 * SECOND);
    QVERIFY(loop.waitForEvents(before + 3));
    DRAVO_TRY_COMPARE(loop.status(), int(SSEnum::RUNNING_STATE));
    QVERIFY(loop.settle());
    // The stop came 10 s after the start and the resume 5 s later, so the offset is those 5 s and
    // not the 15 s since the start.
    QCOMPARE(offsetOf(loop.worker()), 5 * SECOND);
    // The stop is turned into a pause, the resume stored once with its own
    // role; the start stays.
    const QVector<EventPtr> events = loop.events();
    QCOMPARE(events.at(before)->getTicks().value(), started + DURATION);
    QCOMPARE(events.at(before + 1)->getLogicalChannel(), qint64(Vek3Enum::QAUX));
    QCOMPARE(events.at(before + 2)->getLogicalChannel(), qint64(Vek3Enum::QAUX));
    // The resume came in on the start line, yet it must not count as a second start: the flag
    // gives its role and ticksAux the length of the pause it ended.
    QCOMPARE(events.at(before + 2)->getFlag() & 0xF, RESUMED);
    QCOMPARE(events.at(before + 2)->getTicksAux().value_or(-1), 5 * SECOND);
    DRAVO_TRY_VERIFY(loop.recorder().printedText().contains(QStringLiteral("   PAUSE  ")));
}

void TestCountdownLoop::restart_data()
{
    QTest::addColumn<bool>("paused");
    QTest::addColumn<bool>("single");
    QTest::newRow("while running, single") << false << true;
    QTest::newRow("while running, repeating") << false << false;
    QTest::newRow("after a pause of 5 s") << true << true;
}

// A lap-line input must rewrite the stored start, not add a second one, whether the countdown is
// single, repeating or already paused once.
void TestCountdownLoop::restart()
{
    QFETCH(bool, paused);
    QFETCH(bool, single);
    StopwatchLoop loop(QStringLiteral("SS_CO"), [&](PrgSimpleStopwatch &program, RunningRace &race) {
        countdown(program, race);
        program.isSingleCountdown = single;
    });
    QVERIFY(loop.isRunning());
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    QVERIFY(loop.waitForEvents(before + 1));
    // Stays 0 unless the trial is paused, so that one expected value serves all the rows.
    qint64 pause = 0;
    if (paused) {
        loop.press(STOP_LINE, 10 * SECOND);
        loop.press(START_LINE, 5 * SECOND);
        QVERIFY(loop.waitForEvents(before + 3));
        pause = 5 * SECOND;
    }
    loop.press(LAP_LINE, 20 * SECOND);
    const qint64 restarted = loop.now();
    QVERIFY(loop.settle());
    // The full duration again from the input, the pause so far left out.
    DRAVO_TRY_COMPARE(loop.events().at(before)->getTicks().value(), restarted - pause + DURATION);
    QCOMPARE(loop.status(), int(SSEnum::RUNNING_STATE));
}

void TestCountdownLoop::stopOfASingleCountdown_data()
{
    QTest::addColumn<qint64>("after");
    QTest::addColumn<QString>("stop");
    QTest::addColumn<int>("status");
    // The limit is inclusive: a stop 60 s after the start, on the very tick of zero, still stops
    // the trial.
    QTest::newRow("exactly at zero: taken") << DURATION << "1/1:65535:P#1" << int(SSEnum::STOPPED_STATE);
    // The input clock is coarser than a tick.
    QTest::newRow("a hundredth after zero: a skip") << DURATION + 500 << "1/1:65535:K" << int(SSEnum::RUNNING_STATE);
}

// The test never calls countdownRunningTime() itself, so a stop is judged by its own time against
// the stored zero and not by whether the display has already reached it.
void TestCountdownLoop::stopOfASingleCountdown()
{
    QFETCH(qint64, after);
    QFETCH(QString, stop);
    QFETCH(int, status);
    StopwatchLoop loop(QStringLiteral("SS_CO"), countdown);
    QVERIFY(loop.isRunning());
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    loop.press(STOP_LINE, after);
    QVERIFY(loop.waitForEvents(before + 2));
    QVERIFY(loop.settle());
    QCOMPARE(loop.describe(before + 1), QStringList{stop});
    QCOMPARE(loop.status(), status);
}

// A skip is still stored, so that no input is lost: four presses must give four events, of which
// only the middle two change the trial.
void TestCountdownLoop::inputsThatTimeNothingAreSkips()
{
    StopwatchLoop loop(QStringLiteral("SS_CO"), countdown);
    QVERIFY(loop.isRunning());
    const int before = loop.events().size();
    // A stop at reset, then a stop after the trial stopped.
    loop.press(STOP_LINE, SECOND);
    loop.press(START_LINE, SECOND);
    loop.press(STOP_LINE, SECOND);
    loop.press(STOP_LINE, SECOND);
    QVERIFY(loop.waitForEvents(before + 4));
    QVERIFY(loop.settle());
    const QStringList described = loop.describe(before);
    QCOMPARE(described.size(), 4);
    QVERIFY2(described.at(0).endsWith(QLatin1String(":K")), qPrintable(described.join(' ')));
    // The first stop must not use up anything: the start after it is still bib 1, run 1, and its
    // stop is taken as usual.
    QCOMPARE(described.mid(1, 2), (QStringList{"1/1:0:S", "1/1:65535:P#1"}));
    QVERIFY2(described.at(3).endsWith(QLatin1String(":K")), qPrintable(described.join(' ')));
    QCOMPARE(loop.status(), int(SSEnum::STOPPED_STATE));
}

void TestCountdownLoop::inputWithBibZeroIsASkip()
{
    StopwatchLoop loop(QStringLiteral("SS_CO"), countdown);
    QVERIFY(loop.isRunning());
    // Set on the worker directly, without the bib entry. The start that follows must be stored,
    // but leave the status at reset.
    loop.worker().currentBibNumber = 0;
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    QVERIFY(loop.waitForEvents(before + 1));
    QVERIFY(loop.settle());
    const QStringList described = loop.describe(before);
    QCOMPARE(described.size(), 1);
    QVERIFY2(described.at(0).endsWith(QLatin1String(":K")), qPrintable(described.join(' ')));
    QCOMPARE(loop.status(), int(SSEnum::RESET_STATE));
}

// Moves the clock by hand to ten seconds and then to zero, calling the refresh itself each time,
// so that the tone, the shown time and the stop made by the program can be told apart.
void TestCountdownLoop::zeroOfASingleCountdown()
{
    StopwatchLoop loop(QStringLiteral("SS_CO"), countdown);
    QVERIFY(loop.isRunning());
    QSignalSpy beeps(loop.open().app().systemHw(), &SystemHw::soundRequested);
    QSignalSpy shown(&loop.program(), &PrgSimpleStopwatch::timeChanged);
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    const qint64 started = loop.now();
    QVERIFY(loop.waitForEvents(before + 1));
    QVERIFY(loop.settle());
    // step() moves the clock without an input, so what follows comes from the refresh alone.
    loop.step(10 * SECOND);
    loop.program().countdownRunningTime();
    QCOMPARE(zeroTones(beeps), 0);
    QVERIFY(!shown.isEmpty());
    // Ten of the sixty seconds are gone and the time left is shown as negative: -60 + 10 = -50.0.
    QCOMPARE(shown.last().at(0).toString().trimmed(), QStringLiteral("-50.0"));

    // The 50 s that remain bring the clock to exactly 60 s after the start, which already counts
    // as zero.
    loop.step(DURATION - 10 * SECOND);
    loop.program().countdownRunningTime();
    // Once: the running time stops with it.
    loop.program().countdownRunningTime();
    QCOMPARE(zeroTones(beeps), 1);
    QVERIFY(loop.waitForEvents(before + 2));
    DRAVO_TRY_COMPARE(loop.status(), int(SSEnum::STOPPED_STATE));
    QVERIFY(loop.settle());
    const QVector<EventPtr> events = loop.events();
    // The refresh ran twice at zero, but only one stop may be stored.
    QCOMPARE(events.size(), before + 2);
    QCOMPARE(loop.describe(before + 1), QStringList{"1/1:65535:P#1"});
    // Physical channel 0 tells the stop the program made from one that came in on a line.
    QCOMPARE(events.at(before + 1)->getPhysicalChannel(), qint64(0));
    // The stop gets the time of zero itself, the same value the start holds, and not the time at
    // which the refresh noticed it.
    QCOMPARE(events.at(before + 1)->getTicks().value(), started + DURATION);
}

void TestCountdownLoop::zeroOfARepeatingCountdown_data()
{
    QTest::addColumn<qint64>("after");
    QTest::addColumn<qint64>("moved");
    QTest::addColumn<int>("beeps");
    QTest::newRow("one period: a beep") << DURATION + SECOND << DURATION << 1;
    // At 181 s the zeros at 60, 120 and 180 s have all passed. The start moves on by all three in
    // one refresh, and no tone sounds for zeros noticed this late.
    QTest::newRow("three periods at once: no beep") << 3 * DURATION + SECOND << 3 * DURATION << 0;
}

void TestCountdownLoop::zeroOfARepeatingCountdown()
{
    QFETCH(qint64, after);
    QFETCH(qint64, moved);
    QFETCH(int, beeps);
    StopwatchLoop loop(QStringLiteral("SS_CO"), [](PrgSimpleStopwatch &program, RunningRace &race) {
        countdown(program, race);
        program.isSingleCountdown = false;
    });
    QVERIFY(loop.isRunning());
    QSignalSpy sounds(loop.open().app().systemHw(), &SystemHw::soundRequested);
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    const qint64 started = loop.now();
    QVERIFY(loop.waitForEvents(before + 1));
    QVERIFY(loop.settle());
    loop.step(after);
    loop.program().countdownRunningTime();
    QCOMPARE(zeroTones(sounds), beeps);
    // In the first row the start moves from 60 s to 120 s after the input, in the second from 60 s
    // to 240 s: the next zero still ahead of the clock.
    DRAVO_TRY_COMPARE(loop.events().at(before)->getTicks().value(), started + DURATION + moved);
    QCOMPARE(loop.status(), int(SSEnum::RUNNING_STATE));
    // The zero is moved inside the stored start, so the number of events stays the same.
    QCOMPARE(loop.events().size(), before + 1);
}

void TestCountdownLoop::withoutADurationItCountsUp()
{
    StopwatchLoop loop(QStringLiteral("SS_CO"), [](PrgSimpleStopwatch &program, RunningRace &race) {
        countdown(program, race);
        // Written after countdown() has set the minute, so this value is the one that stays.
        program.baseTime = 0;
    });
    QVERIFY(loop.isRunning());
    QSignalSpy sounds(loop.open().app().systemHw(), &SystemHw::soundRequested);
    QSignalSpy shown(&loop.program(), &PrgSimpleStopwatch::timeChanged);
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    QVERIFY(loop.waitForEvents(before + 1));
    QVERIFY(loop.settle());
    loop.step(10 * SECOND);
    // Drops what was shown so far, so that the last entry below must come from the refresh that
    // follows.
    shown.clear();
    loop.program().countdownRunningTime();
    QCOMPARE(zeroTones(sounds), 0);
    QVERIFY(!shown.isEmpty());
    QVERIFY2(shown.last().at(0).toString().contains(QLatin1String("10")), qPrintable(shown.last().at(0).toString()));
    // A single countdown without a duration has no zero: its stop is taken.
    loop.press(STOP_LINE, SECOND);
    QVERIFY(loop.waitForEvents(before + 2));
    DRAVO_TRY_COMPARE(loop.status(), int(SSEnum::STOPPED_STATE));
    QCOMPARE(loop.describe(before + 1), QStringList{"1/1:65535:P#1"});
}

void TestCountdownLoop::keys()
{
    StopwatchLoop loop(QStringLiteral("SS_CO"), countdown);
    QVERIFY(loop.isRunning());
    QQuickWindow &window = *loop.open().app().getMainWindow();
    SimpleStopwatchThread &worker = loop.worker();
    // The worker has its own thread, so the key is queued to it and handled there. The call
    // returns at once, which is why each key is followed by a wait for its effect.
    const auto press = [&](int key) {
        QMetaObject::invokeMethod(&worker, "onKeyPressedCountdown", Qt::QueuedConnection, Q_ARG(int, key),
                                  Q_ARG(int, 0));
    };
    // A key sent while an entry is still closing could be taken by that entry, so the test waits
    // until the status is back to default and the key control is free.
    const auto idle = [&] {
        return DravoTest::waitFor([&] {
            return worker.getUiStatus() == SSEnum::STATUS_DEFAULT && !worker.getKeyControl().isBusy();
        });
    };
    // F2 toggles single and repeating, and keeps it.
    press(Qt::Key_F2);
    DRAVO_TRY_COMPARE(loop.program().isSingleCountdown.load(), false);
    press(Qt::Key_F2);
    DRAVO_TRY_COMPARE(loop.program().isSingleCountdown.load(), true);

    // A digit at reset opens the bib entry with it.
    press(Qt::Key_7);
    QVERIFY(loop.waitForEntry("txtBibNumber"));
    // The entry belongs to the page, so its keys go to the window and not to the worker's slot.
    QTest::keyClick(&window, Qt::Key_Return);
    QVERIFY(idle());
    // The bib becomes 7 with no further digit typed, which shows that the key that opened the
    // entry was also its first digit.
    QCOMPARE(worker.currentBibNumber.load(), 7u);

    // Escape in the duration entry keeps the duration and posts nothing.
    press(Qt::Key_F1);
    QVERIFY(loop.waitForEntry("txtTime"));
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(idle());
    QCOMPARE(loop.program().baseTime.load(), -DURATION);
    QVariant first;
    QVariant second;
    // init() emptied the queue, so a message 12 found here could only come from the cancelled
    // entry.
    QVERIFY(!Utils::findMessage(PROGRAM_QUEUE, 12, first, second, false));

    // Digits while the trial runs change nothing.
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    QVERIFY(loop.waitForEvents(before + 1));
    DRAVO_TRY_COMPARE(loop.status(), int(SSEnum::RUNNING_STATE));
    press(Qt::Key_3);
    QVERIFY(loop.settle());
    // Checked after settle(), when the worker has handled the key; before that a closed entry
    // would prove nothing.
    QVERIFY(!loop.entryOpens("txtBibNumber"));
    QCOMPARE(worker.currentBibNumber.load(), 7u);
}

// Guards against a deadlock: if getCurrentEvent() waited for something the refresh holds while the
// refresh waits for this thread, neither would go on.
void TestCountdownLoop::currentEventAskedWhileTheZeroMoves()
{
    StopwatchLoop loop(QStringLiteral("SS_CO"), [](PrgSimpleStopwatch &program, RunningRace &race) {
        countdown(program, race);
        program.isSingleCountdown = false;
    });
    QVERIFY(loop.isRunning());
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    const qint64 started = loop.now();
    QVERIFY(loop.waitForEvents(before + 1));
    QVERIFY(loop.settle());
    // At 61 s one zero has passed, so the refresh has a new zero to write.
    loop.step(DURATION + SECOND);
    const DravoTest::Watchdog watchdog(std::chrono::seconds(20), "the zero moved on a task thread");
    // The refresh writes the new zero through the events model, which
    // answers on this thread; this thread asks for the current event
    // meanwhile, as the page's queries do.
    std::atomic<bool> done{false};
    // No QVERIFY or QCOMPARE may stand between here and join(): a failing one returns from the
    // test, and destroying a thread that is still joinable ends the whole process.
    std::thread refresh([&] {
        loop.program().countdownRunningTime();
        done = true;
    });
    int asked = 0;
    while (!done) {
        if (loop.program().getCurrentEvent())
            ++asked;
        // Without this the refresh would never get its answer from the model and the loop would
        // not end.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    refresh.join();
    // The refresh cannot finish before this thread has processed events, so the loop runs at least
    // once and the count is not left to luck.
    QVERIFY(asked > 0);
    // One period was passed, so the zero goes from 60 s to 120 s after the start.
    DRAVO_TRY_COMPARE(loop.events().at(before)->getTicks().value(), started + 2 * DURATION);
}

void TestCountdownLoop::nextTrialFromTheSerialList_data()
{
    QTest::addColumn<bool>("runLeft");
    QTest::newRow("bib 2 has a run: it is next") << true;
    QTest::newRow("bib 2 has none: the worker goes on") << false;
}

void TestCountdownLoop::nextTrialFromTheSerialList()
{
    QFETCH(bool, runLeft);
    StopwatchLoop loop(QStringLiteral("SS_CO"), countdown);
    QVERIFY(loop.isRunning());
    // An event on the highest run number uses up bib 2, so that no further run can be given to it.
    if (!runLeft)
        loop.open().store(2, Vek3Enum::QMAX_RUN_NUMBER, 0, loop.now(), 1);
    loop.recorder().clear();
    // Message 2 asks the program for the next trial; it goes through the queue, hence the settle()
    // after it.
    Utils::postMessage(PROGRAM_QUEUE, 2);
    QVERIFY(loop.settle());
    QCOMPARE(loop.worker().currentBibNumber.load(), runLeft ? 2u : 1u);
    // The message must appear in the row without a run and must be absent in the other, so both
    // directions are checked.
    QCOMPARE(loop.recorder().messages().contains(QStringLiteral("No race available!")), !runLeft);
    // The loop still times.
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    QVERIFY(loop.waitForEvents(before + 1));
    DRAVO_TRY_COMPARE(loop.status(), int(SSEnum::RUNNING_STATE));
}

void TestCountdownLoop::secondStart_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("Delete: dropped, the trial runs on") << int(Qt::Key_F2) << QStringList{"1/1:0:S"};
    QTest::newRow("Manage: bib 2's trial starts with it") << int(Qt::Key_F3) << QStringList{"1/1:0:S", "2/1:0:S"};
}

// A start while the trial runs is not stored straight away: a box asks what to do with it, and the
// answer decides whether it is dropped or begins the next bib's trial.
void TestCountdownLoop::secondStart()
{
    QFETCH(int, answer);
    QFETCH(QStringList, stored);
    StopwatchLoop loop(QStringLiteral("SS_CO"), countdown);
    QVERIFY(loop.isRunning());
    AppTest::BoxDriver boxes(loop.open().open().fixture());
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    QVERIFY(loop.waitForEvents(before + 1));
    DRAVO_TRY_COMPARE(loop.status(), int(SSEnum::RUNNING_STATE));
    loop.press(START_LINE, 5 * SECOND);
    // The box may be destroyed once it is answered; QPointer then turns null instead of dangling.
    const QPointer<QQuickItem> box = boxes.waitForOpenBox();
    QVERIFY(box);
    QVERIFY(box->property("headerText").toString().contains(QStringLiteral("Event START acquired")));
    boxes.press(answer);
    DRAVO_TRY_COMPARE(loop.describe(before), stored);
    QVERIFY(loop.settle());
    // Compared a second time after the loop has settled. In the Delete row the list is right from
    // the beginning, so the first check alone would miss an event stored late.
    QCOMPARE(loop.describe(before), stored);
    DRAVO_TRY_COMPARE(loop.status(), int(SSEnum::RUNNING_STATE));
    QCOMPARE(loop.worker().currentBibNumber.load(), answer == Qt::Key_F3 ? 2u : 1u);
}

// With isNewRaceAfterStop the stop also closes the trial: the worker goes on to the next bib and
// waits at reset, with no key or message needed.
void TestCountdownLoop::nextTrialAfterTheStop()
{
    StopwatchLoop loop(QStringLiteral("SS_CO"), [](PrgSimpleStopwatch &program, RunningRace &race) {
        countdown(program, race);
        program.isNewRaceAfterStop = true;
    });
    QVERIFY(loop.isRunning());
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    loop.press(STOP_LINE, 10 * SECOND);
    QVERIFY(loop.waitForEvents(before + 2));
    QVERIFY(loop.settle());
    DRAVO_TRY_COMPARE(loop.status(), int(SSEnum::RESET_STATE));
    QCOMPARE(loop.worker().currentBibNumber.load(), 2u);
    // The next start is bib 2's.
    loop.press(START_LINE, SECOND);
    QVERIFY(loop.waitForEvents(before + 3));
    QCOMPARE(loop.describe(before), (QStringList{"1/1:0:S", "1/1:65535:P#1", "2/1:0:S"}));
}

void TestCountdownLoop::reopenedWhileRunning()
{
    // Uses the program's real timing page, because the shown time is read from its field at the
    // end.
    StopwatchLoop loop(QStringLiteral("SS_CO"), countdown, StopwatchLoop::Page::Timing);
    QVERIFY(loop.isRunning());
    // The timing page opens the bib entry, which must be ended before the lines are pressed; the
    // same holds again after the reopening.
    QVERIFY(loop.endBibEntries());
    QVERIFY(loop.settle());
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    loop.press(STOP_LINE, 10 * SECOND);
    loop.press(START_LINE, 5 * SECOND);
    QVERIFY(loop.waitForEvents(before + 3));
    QVERIFY(loop.settle());
    DRAVO_TRY_COMPARE(loop.status(), int(SSEnum::RUNNING_STATE));
    QVERIFY(loop.reopen());
    QVERIFY(loop.endBibEntries());
    QVERIFY(loop.settle());
    // Running again, the pause so far kept.
    QCOMPARE(loop.status(), int(SSEnum::RUNNING_STATE));
    // The trial has to be rebuilt from the stored events: the start gives the zero and the resume
    // its 5 s of pause.
    QCOMPARE(offsetOf(loop.worker()), 5 * SECOND);
    loop.program().countdownRunningTime();
    auto *time = loop.timingPage()->findChild<QQuickItem *>(QStringLiteral("txtTime"));
    QVERIFY(time);
    // The clock is 15 s past the start, 5 s of them paused, so 10 s have run and -50.0 is shown.
    // Without the offset it would be -45.0.
    DRAVO_TRY_COMPARE(time->property("text").toString().trimmed(), QStringLiteral("-50.0"));
}

void TestCountdownLoop::printed()
{
    StopwatchLoop loop(QStringLiteral("SS_CO"), [](PrgSimpleStopwatch &program, RunningRace &race) {
        countdown(program, race);
        race.setTimePrecision(Vek3Enum::TIME_PRECISION_CEN);
    });
    QVERIFY(loop.isRunning());
    Printer &printer = *loop.open().app().printer();
    PrintoutsTest::race().apply(printer, loop.race());
    // The timing lines shown too (the preset leaves them out).
    const bool printCrono = printer.isPrintCrono;
    printer.isPrintCrono = true;
    const auto restore = qScopeGuard([&] { printer.isPrintCrono = printCrono; });
    const QString folder = QFINDTESTDATA("golden");
    const int before = loop.events().size();
    {
        // Each step has its own recorder in its own block, so that its golden holds the lines of
        // that step alone.
        PrintoutsTest::PieceRecorder recorder(printer);
        loop.press(START_LINE, SECOND);
        QVERIFY(loop.waitForEvents(before + 1));
        QVERIFY(loop.settle());
        const QString mismatch = PrintoutsTest::goldenMismatch(recorder.pieces(), QStringLiteral("countdown_start"), folder);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }
    {
        // The stop 10 s in, and what is left of the countdown.
        PrintoutsTest::PieceRecorder recorder(printer);
        loop.press(STOP_LINE, 10 * SECOND);
        QVERIFY(loop.waitForEvents(before + 2));
        QVERIFY(loop.settle());
        const QString mismatch = PrintoutsTest::goldenMismatch(recorder.pieces(), QStringLiteral("countdown_stop"), folder);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }
    PrintoutsTest::PieceRecorder recorder(printer);
    loop.press(START_LINE, 5 * SECOND);
    QVERIFY(loop.waitForEvents(before + 3));
    QVERIFY(loop.settle());
    const QString mismatch = PrintoutsTest::goldenMismatch(recorder.pieces(), QStringLiteral("countdown_resume"), folder);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

// Takes a stop back with F3 and then leaves the running trial with F1; both ask first, and F2 in
// the box confirms.
void TestCountdownLoop::newTrialAndAnnulmentByKeys()
{
    StopwatchLoop loop(QStringLiteral("SS_CO"), countdown);
    QVERIFY(loop.isRunning());
    AppTest::BoxDriver boxes(loop.open().open().fixture());
    SimpleStopwatchThread &worker = loop.worker();
    const auto press = [&](int key) {
        QMetaObject::invokeMethod(&worker, "onKeyPressedCountdown", Qt::QueuedConnection, Q_ARG(int, key),
                                  Q_ARG(int, 0));
    };
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    loop.press(STOP_LINE, 10 * SECOND);
    QVERIFY(loop.waitForEvents(before + 2));
    DRAVO_TRY_COMPARE(loop.status(), int(SSEnum::STOPPED_STATE));

    // F3 annuls the stop, asked first; the trial is rebuilt running.
    press(Qt::Key_F3);
    QVERIFY(boxes.waitForOpenBox());
    boxes.press(Qt::Key_F2);
    DRAVO_TRY_COMPARE(loop.status(), int(SSEnum::RUNNING_STATE));
    // The annulled stop is kept and marked with a trailing a, so the number of events does not
    // change. The trial runs again from the start that is still valid.
    QCOMPARE(loop.describe(before), (QStringList{"1/1:0:S", "1/1:65535:P#1:a"}));

    // F1 while running, confirmed: bib 2's trial, at reset.
    press(Qt::Key_F1);
    QVERIFY(boxes.waitForOpenBox());
    boxes.press(Qt::Key_F2);
    // Bib 1 is left without a stop; only the worker moves on, to the next bib at reset.
    DRAVO_TRY_COMPARE(loop.status(), int(SSEnum::RESET_STATE));
    QCOMPARE(worker.currentBibNumber.load(), 2u);
}

template struct DravoTest::Registration<TestCountdownLoop>;

#include "tst_countdownloop.moc"
