// The stopwatch loop on the real road (generator, intake, buffers, events
// model, worker thread, stepped clock): laps up to the lap that becomes the
// stop, splits and laps on the fly, the lap hold, further arrivals and the
// pause, resumes, the time-of-day lock, a start moved back, the impulses
// that time nothing kept as skips, the last lap and split numbers, a pass
// that throws, the next competitor after the stop and a second start.

#include "testmain.h"
#include "trywait.h"

#include "boxdriver.h"
#include "stopwatchloop.h"
#include "waitfor.h"

#include "app/application.h"
#include "app/utils.h"
#include "biz/raweventsbiz.h"
#include "devices/systemhw.h"
#include "intake/raweventslistmodel.h"
#include "models/eventslistmodelex.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/simplestopwatch/simplestopwatchthread.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QMutexLocker>
#include <QPointer>
#include <QQuickItem>
#include <QRegularExpression>
#include <QtTest>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace StopwatchTest;

namespace {

// Both Utils::takeMessage and Utils::postMessage name the queue by this number: draining empties
// it, and cases post codes such as 2, 12 and 13 on it for the worker.
constexpr int PROGRAM_QUEUE = 3;
// Mask on a raw input's flags. passThatThrowsKeepsItsInput counts the rows where this bit is still
// clear.
constexpr qint64 CONFIRMED = RawEventsListModel::CONFIRMED_FLAG;
// A day of 86400 s has 4320000000 / 86400 = 50000 ticks a second. The product with a day number is
// the tick of that day's midnight. The value is beyond 32 bits, hence LL.
constexpr qint64 TICKS_PER_DAY = 4320000000LL;

void drainProgramQueue()
{
    // Takes until the first call that yields nothing. The queue is reached by static calls and not
    // through a loop, so a code left by one case could otherwise be taken in the next one.
    while (Utils::takeMessage(PROGRAM_QUEUE, 0)) {
    }
}

// prepare of a loop with L as the lap that becomes the stop.
std::function<void(PrgSimpleStopwatch &, RunningRace &)> withLapToBeStop(int lapToBeStop,
                                                                         std::function<void(PrgSimpleStopwatch &)> more = {})
{
    // Both values are captured by copy: the function is called after this helper has returned,
    // when its parameters are gone.
    return [lapToBeStop, more](PrgSimpleStopwatch &program, RunningRace &race) {
        race.setLapToBeStop(uint(lapToBeStop));
        // The number is set in the race and in the program's current value alike, so that both
        // agree from the first impulse on.
        program.currentLapToBeStop = lapToBeStop;
        // Nothing of the preset's that a case does not ask for.
        program.timeLapBlocked = 0;
        // With 0 the further arrivals of a run are stored one after another. Cases that want the
        // pause set their own count through more.
        program.stopTimeAfterArrival = 0;
        program.isNewRaceAfterStop = false;
        program.isHandleBibNumber = false;
        program.isFollowTimeOfDay = false;
        program.isPrintAllNetTimesAtStop = false;
        program.baseTime = 0;
        // Runs last, so a case's own settings win over the neutral ones above. The test is needed
        // because calling an empty std::function throws.
        if (more)
            more(program);
    };
}

// Skips are numbered by a counter of the model: their bib is left out.
QStringList withoutSkipBibs(QStringList described)
{
    // The list is a copy, so the caller's stays as it was. From the slash on a skip's line is
    // kept: "57/1:2:K" becomes "k/1:2:K", while "1/1:0:S" passes unchanged.
    for (QString &line : described) {
        if (line.contains(QLatin1String(":K")) || line.endsWith(QLatin1Char('K')))
            line = QStringLiteral("k") + line.mid(line.indexOf(QLatin1Char('/')));
    }
    return described;
}

// Waits, as the line is printed by another thread. The match is on a whole recorded entry, so the
// blanks around the word count. An entry from an earlier impulse matches too: clear the recorder
// first where that matters.
bool printed(StopwatchLoop &loop, const QString &text)
{
    return DravoTest::waitFor([&] { return loop.recorder().printedLines().contains(text); });
}

} // namespace

// Every case builds its own StopwatchLoop on the one shared application. The usual order is: note
// the number of events, press impulses, wait for the expected count, settle, then compare only the
// rows from the noted index on. The wait must come before the comparison because a worker thread
// stores the events. A press steps the clock by its second argument first, so loop.now()
// afterwards is the impulse's own time.
class TestStopwatchLoop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = StopwatchTest::sharedApplication(); }
    void cleanupTestCase() { m_shared.reset(); }
    // Qt Test calls this before each case and also before each data row, so every row starts with
    // an empty queue.
    void init() { drainProgramQueue(); }
    void impulsesOfARun_data();
    void impulsesOfARun();
    void stopInsideTheLapHold_data();
    void stopInsideTheLapHold();
    void arrivalsUpToThePause();
    void pauseThenStartSkipsThePause();
    void resumedBareStartTakesOffTheBaseTime();
    void timeOfDayLockStartsAtMidnight();
    void lapLineBeforeTheStartMovesTheStart();
    void lastLapAndSplitNumbersStay_data();
    void lastLapAndSplitNumbersStay();
    void refusedStartsAreSkips_data();
    void refusedStartsAreSkips();
    void passThatThrowsKeepsItsInput();
    void nextCompetitorOnlyAtReset();
    void newRaceAfterStopTimesTheQueuedStart();
    void secondStartManagedToTheNewRace();

private:
    // Held from the first case to the last and released in cleanupTestCase, before the test object
    // itself is destroyed.
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestStopwatchLoop::impulsesOfARun_data()
{
    QTest::addColumn<int>("lapToBeStop");
    QTest::addColumn<QList<int>>("presses");
    // An expected row reads bib/run:logical channel:kind, with #n for the number of the arrival.
    // Laps count up from 1, splits from 61441, and a stop has 65535.
    QTest::addColumn<QStringList>("stored");

    const int S = START_LINE;
    const int P = STOP_LINE;
    // Impulses 1 and 2 stay below 3 and become laps 1 and 2. The third reaches 3 and is stored on
    // 65535 instead of as lap 3.
    QTest::newRow("the third stop-line impulse is the stop")
        << 3 << QList<int>{S, P, P, P} << QStringList{"1/1:0:S", "1/1:1:L", "1/1:2:L", "1/1:65535:P#1"};
    QTest::newRow("L 0: every stop-line impulse is a lap")
        << 0 << QList<int>{S, P, P, P} << QStringList{"1/1:0:S", "1/1:1:L", "1/1:2:L", "1/1:3:L"};
    // Further arrivals share the stop's channel 65535, so only the number after # tells them
    // apart.
    QTest::newRow("L 1: the first is the stop, then further arrivals")
        << 1 << QList<int>{S, P, P, P} << QStringList{"1/1:0:S", "1/1:65535:P#1", "1/1:65535:P#2", "1/1:65535:P#3"};
    // Three lap-line presses give two rows: the splits take 61441 and 61442, and the LAP_LINE
    // press between them stores nothing and uses up no number.
    QTest::newRow("lap line: channel 2 a split, the other a time on the fly")
        << 1 << QList<int>{S, SPLIT_LINE, LAP_LINE, SPLIT_LINE, P}
        << QStringList{"1/1:0:S", "1/1:61441:X", "1/1:61442:X", "1/1:65535:P#1"};
    // The skips keep the channel they came in on, 2 and 65535, and do not use up the competitor:
    // the start that follows is still bib 1, run 1.
    QTest::newRow("lap and stop line before the start: skips")
        << 1 << QList<int>{SPLIT_LINE, P, S} << QStringList{"k/1:2:K", "k/1:65535:K", "1/1:0:S"};
    QTest::newRow("lap line after the stop: a skip")
        << 1 << QList<int>{S, P, SPLIT_LINE} << QStringList{"1/1:0:S", "1/1:65535:P#1", "k/1:2:K"};
}

void TestStopwatchLoop::impulsesOfARun()
{
    QFETCH(int, lapToBeStop);
    QFETCH(QList<int>, presses);
    QFETCH(QStringList, stored);
    StopwatchLoop loop(QStringLiteral("SS_AT"), withLapToBeStop(lapToBeStop));
    QVERIFY(loop.isRunning());
    // Rows present before the first press are left out of the comparison by this index.
    const int before = loop.events().size();
    for (int physical : presses)
        loop.press(physical, SECOND);
    QVERIFY(loop.waitForEvents(before + stored.size()));
    // The wait ends as soon as the count is reached. Settling after it lets a surplus row show up
    // in the comparison too.
    QVERIFY(loop.settle());
    QCOMPARE(withoutSkipBibs(loop.describe(before)), stored);
    // A time on the fly leaves no row among the events, so its printed line is the evidence that
    // the impulse was taken.
    if (presses.contains(LAP_LINE))
        QVERIFY(printed(loop, QStringLiteral("   LAP    ")));
}

void TestStopwatchLoop::stopInsideTheLapHold_data()
{
    QTest::addColumn<bool>("indicator");
    QTest::addColumn<QStringList>("stored");
    // The middle impulse falls into the hold and leaves no row, so the last one becomes lap 2.
    // With the indicator on, the same impulse is lap 2 and the last one lap 3.
    QTest::newRow("indicator off: dropped")
        << false << QStringList{"1/1:0:S", "1/1:1:L", "1/1:2:L"};
    QTest::newRow("indicator on: a lap") << true << QStringList{"1/1:0:S", "1/1:1:L", "1/1:2:L", "1/1:3:L"};
}

void TestStopwatchLoop::stopInsideTheLapHold()
{
    QFETCH(bool, indicator);
    QFETCH(QStringList, stored);
    StopwatchLoop loop(QStringLiteral("SS_AT"), withLapToBeStop(0, [](PrgSimpleStopwatch &program) {
                           program.timeLapBlocked = 100; // 1 s
                       }));
    QVERIFY(loop.isRunning());
    SystemHw *hardware = loop.open().app().systemHw();
    QVERIFY(hardware);
    // The indicator alone decides between the two rows: the presses and their times are the same.
    hardware->setLineStatusStopHoldoff(indicator);
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    loop.press(STOP_LINE, 2 * SECOND);
    QVERIFY(loop.waitForEvents(before + 2));
    // Lap 1 is taken at 3 s, this impulse comes at 3.5 s, inside the 1 s hold, and the next at 5.5
    // s, outside it. No count is awaited here because one of the rows stores nothing for it.
    loop.press(STOP_LINE, SECOND / 2);
    QVERIFY(loop.settle());
    loop.press(STOP_LINE, 2 * SECOND);
    QVERIFY(loop.waitForEvents(before + stored.size()));
    QVERIFY(loop.settle());
    // Put back before the comparison: a failing QCOMPARE returns from the function at once.
    hardware->setLineStatusStopHoldoff(false);
    QCOMPARE(loop.describe(before), stored);
}

// The stop itself counts as arrival 1. With a limit of 3 the second arrival leaves the status at
// stopped and the third brings the pause.
void TestStopwatchLoop::arrivalsUpToThePause()
{
    StopwatchLoop loop(QStringLiteral("SS_AT"),
                       withLapToBeStop(1, [](PrgSimpleStopwatch &program) { program.stopTimeAfterArrival = 3; }));
    QVERIFY(loop.isRunning());
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    loop.press(STOP_LINE, SECOND);
    QVERIFY(loop.waitForEvents(before + 2));
    // Polled, since the worker thread may set the status a little after the event can be seen.
    DRAVO_TRY_COMPARE(loop.status(), int(SSEnum::STOPPED_STATE));
    loop.press(STOP_LINE, SECOND);
    QVERIFY(loop.waitForEvents(before + 3));
    QVERIFY(loop.settle());
    // Compared once and after settling: arrival 2 of 3 must not have brought the pause.
    QCOMPARE(loop.status(), int(SSEnum::STOPPED_STATE));
    loop.press(STOP_LINE, SECOND);
    QVERIFY(loop.waitForEvents(before + 4));
    DRAVO_TRY_COMPARE(loop.status(), int(SSEnum::PAUSE_STATE));
    QCOMPARE(loop.describe(before),
             (QStringList{"1/1:0:S", "1/1:65535:P#1", "1/1:65535:P#2", "1/1:65535:P#3"}));
}

void TestStopwatchLoop::pauseThenStartSkipsThePause()
{
    StopwatchLoop loop(QStringLiteral("SS_AT"),
                       withLapToBeStop(1, [](PrgSimpleStopwatch &program) { program.stopTimeAfterArrival = 1; }));
    QVERIFY(loop.isRunning());
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    loop.press(STOP_LINE, 10 * SECOND);
    // Read right after the press, so it is the tick of the stop, on which the offset below is
    // based.
    const qint64 stop = loop.now();
    QVERIFY(loop.waitForEvents(before + 2));
    DRAVO_TRY_COMPARE(loop.status(), int(SSEnum::PAUSE_STATE));
    // Only what the resume prints is wanted in the recorder from here on.
    loop.recorder().clear();
    loop.press(START_LINE, 4 * SECOND);
    QVERIFY(printed(loop, QStringLiteral(" PauseT   ")));
    QVERIFY(loop.settle());
    // The resume is not stored; the clock goes on after the stop.
    QCOMPARE(loop.events().size(), before + 2);
    // The run already has its stop, so the resume leads back to stopped and not to running.
    QCOMPARE(loop.status(), int(SSEnum::STOPPED_STATE));
    // The start comes 4 s after the stop, so the offset is minus 4 s. Added to the current tick it
    // gives the tick of the stop again: the pause does not count.
    QCOMPARE(loop.worker().tickOffset, stop - loop.now());
    const QStringList lines = loop.recorder().printedLines();
    const int at = lines.indexOf(QStringLiteral(" PauseT   "));
    // The line after the pause's heading must exist before it is read, as QStringList::at needs a
    // valid index.
    QVERIFY(at >= 0 && at + 1 < lines.size());
    QVERIFY2(lines.at(at + 1).endsWith(QLatin1String("\r\n")), qPrintable(lines.at(at + 1)));
}

void TestStopwatchLoop::resumedBareStartTakesOffTheBaseTime()
{
    // At 50000 ticks a second this is 60 s: a start pressed now is stored a minute earlier, and
    // the net time begins at one minute.
    constexpr qint64 BASE = 3000000;
    StopwatchLoop loop(QStringLiteral("SS_AT"),
                       withLapToBeStop(1, [](PrgSimpleStopwatch &program) { program.baseTime = BASE; }));
    QVERIFY(loop.isRunning());
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    QVERIFY(loop.waitForEvents(before + 1));
    const EventPtr start = loop.events().at(before);
    QCOMPARE(*start->getTicks(), loop.now() - BASE);
    QVERIFY(loop.settle());
    // Held with nothing but its start.
    loop.worker().setStatus(SSEnum::PAUSE_STATE);
    // With only a start in the run there is no stop to go on from. The start is moved to this
    // impulse, less the base time, the offset stays 0 and no second start row appears.
    loop.press(START_LINE, 5 * SECOND);
    DRAVO_TRY_COMPARE(loop.status(), int(SSEnum::RUNNING_STATE));
    QVERIFY(loop.settle());
    // The row is fetched from the model anew on each poll, not through the pointer taken above.
    DRAVO_TRY_COMPARE(*loop.events().at(before)->getTicks(), loop.now() - BASE);
    QCOMPARE(loop.worker().tickOffset, qint64(0));
    QCOMPARE(loop.events().size(), before + 1);
}

void TestStopwatchLoop::timeOfDayLockStartsAtMidnight()
{
    StopwatchLoop loop(QStringLiteral("SS_AT"),
                       withLapToBeStop(1, [](PrgSimpleStopwatch &program) { program.isFollowTimeOfDay = true; }));
    QVERIFY(loop.isRunning());
    const int before = loop.events().size();
    // The 15 min 30 s put the impulse off a full hour and well away from midnight, so a start
    // stored with the impulse's own time would fail the comparison.
    loop.press(START_LINE, 15 * 60 * SECOND + 30 * SECOND);
    QVERIFY(loop.waitForEvents(before + 1));
    // getOnlyDate gives the day number of the tick. Multiplied by the ticks of a day it drops the
    // time of day.
    const qint64 midnight = DateTime::getOnlyDate(loop.now()) * TICKS_PER_DAY;
    QCOMPARE(*loop.events().at(before)->getTicks(), midnight);
}

void TestStopwatchLoop::lapLineBeforeTheStartMovesTheStart()
{
    StopwatchLoop loop(QStringLiteral("SS_AT"), withLapToBeStop(1));
    QVERIFY(loop.isRunning());
    const int before = loop.events().size();
    loop.press(START_LINE, 10 * SECOND);
    const qint64 start = loop.now();
    QVERIFY(loop.waitForEvents(before + 1));
    // The start has to be worked off before the clock is set back under it.
    QVERIFY(loop.settle());
    loop.step(-3 * SECOND);
    // Pressed without a further step, the impulse bears the time 3 s before the start. The stored
    // start takes over that time, and the impulse gets no row of its own.
    loop.press(LAP_LINE);
    QVERIFY(printed(loop, QStringLiteral("   RESET  ")));
    QVERIFY(loop.settle());
    QCOMPARE(*loop.events().at(before)->getTicks(), start - 3 * SECOND);
    QCOMPARE(loop.events().size(), before + 1);
    QCOMPARE(loop.status(), int(SSEnum::RUNNING_STATE));
}

void TestStopwatchLoop::lastLapAndSplitNumbersStay_data()
{
    QTest::addColumn<int>("physical");
    QTest::addColumn<qint64>("lastNumber");
    QTest::addColumn<qint64>("role");
    // Laps end at 61440 because 61441 is the first split number. Splits run from 61441 to 65280,
    // which is 3840 numbers, so the 3841st has none left.
    QTest::newRow("lap 61441 is a skip") << STOP_LINE << qint64(61440) << qint64(2);
    QTest::newRow("the 3841st split is a skip") << SPLIT_LINE << qint64(65280) << qint64(0x20000000);
}

void TestStopwatchLoop::lastLapAndSplitNumbersStay()
{
    QFETCH(int, physical);
    QFETCH(qint64, lastNumber);
    QFETCH(qint64, role);
    StopwatchLoop loop(QStringLiteral("SS_AT"), withLapToBeStop(0));
    QVERIFY(loop.isRunning());
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    QVERIFY(loop.waitForEvents(before + 1));
    // The run already holds the last number: rebuilt from it.
    const EventPtr last = loop.open().store(1, 1, lastNumber, loop.now() + SECOND, role);
    QVERIFY(last);
    // The row was stored past the worker, which still counts from the start alone. Code 13 makes
    // it reload the run, so that its next number follows the stored one.
    Utils::postMessage(PROGRAM_QUEUE, 13);
    QVERIFY(loop.settle());
    loop.press(physical, 2 * SECOND);
    QVERIFY(loop.waitForEvents(before + 3));
    QVERIFY(loop.settle());
    QVERIFY(!(loop.events().at(before + 1)->getFlag() & 32));
    // The row with the last number must keep it: the new impulse may neither replace nor renumber
    // it.
    QCOMPARE(loop.events().at(before + 1)->getLogicalChannel(), lastNumber);
    const QStringList tail = withoutSkipBibs(loop.describe(before + 2));
    QCOMPARE(tail.size(), 1);
    // The k stands only on skips, so this prefix proves a skip in run 1. The rest of the line is
    // left open, as the two rows press different lines.
    QVERIFY2(tail.first().startsWith(QLatin1String("k/1:")), qPrintable(tail.first()));
}

void TestStopwatchLoop::refusedStartsAreSkips_data()
{
    QTest::addColumn<bool>("noBib");
    QTest::addColumn<QString>("message");
    // An empty message means that the case looks for none.
    QTest::newRow("no competitor") << true << QString();
    QTest::newRow("no trial left") << false << QStringLiteral("No trial available!");
}

void TestStopwatchLoop::refusedStartsAreSkips()
{
    QFETCH(bool, noBib);
    QFETCH(QString, message);
    StopwatchLoop loop(QStringLiteral("SS_AT"), withLapToBeStop(1));
    QVERIFY(loop.isRunning());
    if (noBib)
        loop.worker().currentBibNumber = 0;
    else
        QVERIFY(loop.open().store(1, 999, 0, loop.now(), 1));
    // Counted after the bib or the trials were used up, so that a row stored for that purpose is
    // not taken for the refused start.
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    QVERIFY(loop.waitForEvents(before + 1));
    QVERIFY(loop.settle());
    // The refused start is kept on channel 0 as a skip, and the status stays at reset because no
    // run has begun.
    QCOMPARE(withoutSkipBibs(loop.describe(before)), QStringList{"k/1:0:K"});
    QCOMPARE(loop.status(), int(SSEnum::RESET_STATE));
    if (!message.isEmpty())
        QVERIFY(loop.recorder().messages().contains(message));
}

void TestStopwatchLoop::passThatThrowsKeepsItsInput()
{
    StopwatchLoop loop(QStringLiteral("SS_AT"), withLapToBeStop(1));
    QVERIFY(loop.isRunning());
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    QVERIFY(loop.waitForEvents(before + 1));
    QVERIFY(loop.settle());
    // A start without a time: the next lap time on the fly throws.
    {
        // The worker thread uses currentEvent too, so it is exchanged under the mutex. The block
        // ends before the press: a lock still held would keep the worker from it.
        QMutexLocker lock(&loop.worker().eventMutex);
        loop.worker().currentEvent = EventPtr::create();
    }
    // Reads the raw inputs afresh at each call, so the counts before and after the failing pass
    // can be compared.
    const auto unconfirmedLapInputs = [] {
        int count = 0;
        for (const EventPtr &row : Biz::RawEventsBiz().list(false)) {
            if (row->getPhysicalChannel() == LAP_LINE && !(row->getFlag() & CONFIRMED))
                ++count;
        }
        return count;
    };
    const int unconfirmed = unconfirmedLapInputs();
    // Has to be announced before the press that causes it. Qt Test also fails the case if the
    // message does not come.
    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression(QStringLiteral("Exception.*SimpleStopwatchThread::crnSimpleStopwatch")));
    loop.press(LAP_LINE, SECOND);
    QVERIFY(DravoTest::waitFor([&] {
        const QStringList shown = loop.recorder().messages();
        return !shown.filter(QStringLiteral("was not stored")).isEmpty();
    }));
    QVERIFY(loop.settle());
    // The failing pass must leave no event behind.
    QCOMPARE(loop.events().size(), before + 1);
    // Never confirmed: the next opening replays it.
    QCOMPARE(unconfirmedLapInputs(), unconfirmed + 1);
    // The loop goes on.
    loop.press(STOP_LINE, SECOND);
    // One row more than the start shows that the worker thread outlived the exception and takes
    // the next impulse.
    QVERIFY(loop.waitForEvents(before + 2));
}

void TestStopwatchLoop::nextCompetitorOnlyAtReset()
{
    StopwatchLoop loop(QStringLiteral("SS_AT"), withLapToBeStop(1));
    QVERIFY(loop.isRunning());
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    QVERIFY(loop.waitForEvents(before + 1));
    QVERIFY(loop.settle());
    loop.recorder().clear();
    // Code 2 during a run must have no effect: bib 1 and run 1 stay and the board gets no 37
    // command.
    Utils::postMessage(PROGRAM_QUEUE, 2);
    QVERIFY(loop.settle());
    QCOMPARE(loop.worker().currentBibNumber.load(), 1u);
    QCOMPARE(loop.race().currentRun(), 1u);
    QVERIFY(loop.recorder().boardCommands().filter(QStringLiteral("37:")).isEmpty());
    loop.press(STOP_LINE, SECOND);
    QVERIFY(loop.waitForEvents(before + 2));
    Utils::postMessage(PROGRAM_QUEUE, 12);
    QVERIFY(loop.settle());
    // Drops the commands of the stop and of code 12, so the two counted below come from the second
    // code 2 alone.
    loop.recorder().clear();
    Utils::postMessage(PROGRAM_QUEUE, 2);
    QVERIFY(loop.settle());
    // Both board groups show the bib without a time.
    const QString shown = QStringLiteral("37:%1").arg(loop.worker().currentBibNumber.load());
    QCOMPARE(loop.recorder().boardCommands().filter(QStringLiteral("37:")), (QStringList{shown, shown}));
}

void TestStopwatchLoop::newRaceAfterStopTimesTheQueuedStart()
{
    StopwatchLoop loop(QStringLiteral("SS_AT"),
                       withLapToBeStop(1, [](PrgSimpleStopwatch &program) { program.isNewRaceAfterStop = true; }));
    QVERIFY(loop.isRunning());
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    QVERIFY(loop.waitForEvents(before + 1));
    // The next start waits behind the stop.
    loop.press(STOP_LINE, 10 * SECOND);
    // Nothing is awaited after the stop, so this start, 0.1 s later, is queued while the stop may
    // still be under way. It must be timed for bib 2, not taken as a second start of bib 1.
    loop.press(START_LINE, SECOND / 10);
    loop.press(STOP_LINE, 10 * SECOND);
    QVERIFY(loop.waitForEvents(before + 4));
    QVERIFY(loop.settle());
    QCOMPARE(loop.describe(before), (QStringList{"1/1:0:S", "1/1:65535:P#1", "2/1:0:S", "2/1:65535:P#1"}));
    QCOMPARE(loop.status(), int(SSEnum::RESET_STATE));
    // The second stop moves on as the first did: from bib 1 to 2, then to 3, with the status back
    // at reset.
    QCOMPARE(loop.worker().currentBibNumber.load(), 3u);
}

void TestStopwatchLoop::secondStartManagedToTheNewRace()
{
    StopwatchLoop loop(QStringLiteral("SS_AT"), withLapToBeStop(1));
    QVERIFY(loop.isRunning());
    AppTest::BoxDriver boxes(loop.open().open().fixture());
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    QVERIFY(loop.waitForEvents(before + 1));
    loop.press(START_LINE, 5 * SECOND);
    // The second start during a run makes the worker ask, and it goes on only when the box is
    // answered. The first box is remembered to tell the next one from it.
    const QPointer<QQuickItem> first = boxes.waitForOpenBox();
    QVERIFY(first);
    boxes.press(Qt::Key_F3);
    // "Go to the new race?": a box of its own.
    QVERIFY(DravoTest::waitFor([&] {
        const QPointer<QQuickItem> box = boxes.openBox();
        // There may be a moment without a box, or the first may still be open. Only a box that
        // exists and is another one ends the wait.
        return box && box != first;
    }));
    boxes.press(Qt::Key_F2);
    QVERIFY(loop.waitForEvents(before + 2));
    QVERIFY(loop.settle());
    QCOMPARE(loop.describe(before), (QStringList{"1/1:0:S", "2/1:0:S"}));
    // The clock has stood since the second press, so now() is still that impulse's time: the new
    // run starts with it.
    QCOMPARE(*loop.events().at(before + 1)->getTicks(), loop.now());
    QCOMPARE(loop.status(), int(SSEnum::RUNNING_STATE));
}

// The explicit instantiation makes the compiler generate the template's members for this class,
// though nothing else here refers to them.
template struct DravoTest::Registration<TestStopwatchLoop>;

#include "tst_stopwatchloop.moc"
