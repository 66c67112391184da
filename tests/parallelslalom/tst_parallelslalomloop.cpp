// The parallel-slalom loop on the real road (intake, buffers, events model,
// the worker's thread, a stepped clock): starts in the three start modes,
// stops of tracks running and not, the multi-pass rule, the line locks, the
// message codes, and the intermediates with the gap at the same point.

#include "testmain.h"
#include "trywait.h"

#include "crossthreadspy.h"
#include "hubclient.h"
#include "logcapture.h"
#include "serialpartner.h"
#include "printerfixture.h"
#include "slalomloop.h"
#include "waitfor.h"
#include "watchdog.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "biz/raweventsbiz.h"
#include "boards/runningdisplayboard.h"
#include "entities/vek3enum.h"
#include "intake/raweventslistmodel.h"
#include "links/serial.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "printouts/printer.h"
#include "programs/parallelslalom/parallelslalomthread.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "race/runningrace.h"

#include <QtTest>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace SlalomTest;

namespace {

// One single bit (2^23), so it is masked out of getFlag() with & and not compared for equality: a
// row may carry other flags beside it.
constexpr qint64 WAS_LOCKED = 8388608;

// QFINDTESTDATA works from the source file in which the macro stands and gives an empty string
// when the folder isn't found, so it is expanded here, next to this test's own golden files.
QString goldenFolder()
{
    return QFINDTESTDATA("golden");
}

// Lists a raw buffer in row order, one string a row: the logical channel, then L if the row
// carries the WAS_LOCKED bit. A stop set aside reads "65535L". A null model gives an empty list,
// so a comparison with expected rows then fails on the missing entries and nothing is
// dereferenced.
QStringList lockedChannels(Application &app, int buffer)
{
    QStringList out;
    RawEventsListModel *model = app.getRawEventsModel(buffer);
    for (int row = 0; model && row < model->count(); ++row) {
        const EventPtr event = model->eventAt(row);
        out << QStringLiteral("%1%2").arg(event->getLogicalChannel()).arg(event->getFlag() & WAS_LOCKED ? "L" : "");
    }
    return out;
}

} // namespace

// One shared application serves the whole run, while each test body builds a SlalomLoop of its
// own. Qt Test calls the private slots in the order they are declared and feeds each slot from the
// _data slot of the same name, so a renamed test must take its _data function along. The tests
// follow one pattern: note the number of events, press lines with clock steps, wait for rows,
// settle, then compare the rows from the noted number on.
class TestParallelSlalomLoop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = SlalomTest::sharedApplication(); }
    // Released here and not left to the destructor, so that the application goes down while Qt
    // Test is still running this class.
    void cleanupTestCase() { m_shared.reset(); }
    void bibTypedWhileATrackRunsIsTakenOnTheWorker();

    void splitStartRunOfAPair();
    void singleStartOneImpulseStartsBoth();
    void singleStartWhileBib2IsTyped();
    void singleStartWithoutBibsIsKept();
    void stopOfATrackNotStartedIsSetAside();
    void withoutStartImpulsesTheFirstArrivalStartsThePair();
    void winnerBehindASlowerEarlierFinisherGetsItsResult();
    void lineLocks_data();
    void lineLocks();
    void aLockedStartLineHoldsOnlyItsOwnImpulses_data();
    void aLockedStartLineHoldsOnlyItsOwnImpulses();
    void codes_data();
    void codes();
    void multiPassStopsBecomeIntermediates();
    void intermediates_data();
    void intermediates();
    void intermediateLapsFromTheirChannels();
    void repeatedIntermediateIsSetAsideWithItsChannel();
    void falseStartAnnulledAtAPassage();
    void passThatThrowsKeepsItsInput();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

// Two tracks started by their own impulses, taken through the whole run: a start, a start too
// many, the other track's start, both finishes and a finish too many. It checks the rows, the
// worker's states, the winner, the partner's records and the challenge number.
void TestParallelSlalomLoop::splitStartRunOfAPair()
{
    SlalomLoop loop;
    QVERIFY(loop.isRunning());
    SerialPartner partner(*loop.open().app().serial());
    QVERIFY(partner.isConnected());
    Serial &serial = *loop.open().app().serial();
    // Remembered so that it can be put back at the end. It is on in between because the wait for
    // the partner below includes "00001:S", the record of a skipped stop.
    const bool skippedOnline = serial.getIsSkippedOnline();
    serial.setIsSkippedOnline(true);
    ParallelSlalomThread &worker = loop.worker();
    // Rows are counted from here, so the expectations hold whatever the events model already
    // contains.
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    QVERIFY(loop.waitForEvents(before + 1));
    // A row in the model doesn't yet mean that the worker is through with the impulse. Its states,
    // flags and timers are read after settle().
    QVERIFY(loop.settle());
    // QCOMPARE takes both sides in one type, hence the int() around the enum value; the status
    // itself is an atomic that the worker writes on its own thread.
    QCOMPARE(worker.status1.load(), int(PSEnum::RUNNING_STATE));
    QVERIFY(loop.race().runningTimeFlags[0] && !loop.race().runningTimeFlags[1]);
    // Timer 6 goes with track 1. Where one impulse starts both tracks, the single-start test finds
    // timer 5 counting as well.
    QVERIFY(loop.open().app().softwareTimer(6).isCounting());
    // A start while track 1 runs is only kept.
    loop.press(START_LINE, SECOND);
    loop.press(START_LINE_2, HUNDREDTH);
    loop.press(FINISH_LINE_1, 40 * SECOND);
    loop.press(FINISH_LINE_2, 50 * HUNDREDTH);
    // A stop after the track stopped: a skipped stop with the track's bib.
    loop.press(FINISH_LINE_1, SECOND);
    QVERIFY2(loop.waitForEvents(before + 6), qPrintable(loop.describe(before).join(QLatin1Char(' '))));
    QVERIFY(loop.settle());
    // How to read a row: the bib comes first, or K for an impulse that was merely kept. The field
    // between the colons is 0 for a start and 65535 for a stop; intermediates show their lap
    // number there. R and B tell track 1 from track 2, and S, P and L tell start, stop and
    // intermediate. A trailing K marks the kept row again, and ":a" an annulled one.
    QCOMPARE(loop.describe(before), (QStringList{"1/1:0:RS", "K/1:0:RSK", "2/1:0:BS", "1/1:65535:RP",
                                                 "2/1:65535:BP", "K/1:65535:RPK"}));
    // Offsets from before: +0 track 1's start, +1 the kept start, +2 track 2's start, +3 and +4
    // the two finishes, +5 the extra stop. The challenge check at the end passes over +1, which no
    // track took. Row +5 is described with K, yet still holds bib 1.
    const QVector<EventPtr> all = loop.events();
    QCOMPARE(all.at(before + 5)->getBibNumber(), qint64(1));
    QCOMPARE(loop.recorder().reasonsOf(all.at(before)), QStringLiteral("0"));
    QVERIFY(loop.recorder().reasonsOf(all.at(before + 5)).contains(QLatin1Char('S')));
    QCOMPARE(worker.status1.load(), int(PSEnum::STOPPED_STATE));
    // The steps add up to 41.01 s for track 1 (1.00 + 0.01 + 40.00) and 40.50 s for track 2 (40.00
    // + 0.50). The winner is the shorter time, not the first to arrive.
    QCOMPARE(worker.status2.load(), int(PSEnum::STOPPED_STATE));
    // Track 2 started a second later and arrived half a second later: ahead.
    QCOMPARE(worker.runWinnerFlags.load(), ParallelSlalomThread::TRACK_B);
    // The partners hear of the starts and stops ('0') and of the extra stop ('S').
    const auto records = [&partner] { return DravoTest::hubEventRecords(partner.records().join("\n") + "\n"); };
    // The list handed to the predicate is left unused: records() parses the partner's whole text
    // anew, so the three records may come in any order and in separate portions.
    QVERIFY2(partner.waitForRecords([&](const QList<QByteArray> &) {
        const QStringList heard = records();
        return heard.contains(QStringLiteral("00001:0")) && heard.contains(QStringLiteral("00002:0"))
               && heard.contains(QStringLiteral("00001:S"));
    }),
             qPrintable(records().join(QLatin1Char(' '))));
    serial.setIsSkippedOnline(skippedOnline);
    // Each row timed for a track carries the pair's challenge.
    for (const int row : {before, before + 2, before + 3, before + 4, before + 5})
        QCOMPARE(all.at(row)->getAux(), boost::optional<qint64>(worker.challengeNumber.load()));
}

// In this start mode one impulse on the start line has to give two rows, one a track, with both
// tracks running afterwards.
void TestParallelSlalomLoop::singleStartOneImpulseStartsBoth()
{
    SlalomLoop loop([](PrgParallelSlalom &program, RunningRace &) { program.startMode = PSEnum::START_UNICO; });
    QVERIFY(loop.isRunning());
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    QVERIFY2(loop.waitForEvents(before + 2), qPrintable(loop.describe(before).join(QLatin1Char(' '))));
    QVERIFY(loop.settle());
    QCOMPARE(loop.describe(before), (QStringList{"1/1:0:RS", "2/1:0:BS"}));
    const QVector<EventPtr> all = loop.events();
    // Equal ticks show that track 2's row comes from the same impulse: the clock was stepped once,
    // and a start of its own would need a second press.
    QCOMPARE(all.at(before)->getTicks(), all.at(before + 1)->getTicks());
    QCOMPARE(loop.recorder().reasonsOf(all.at(before + 1)), QStringLiteral("0"));
    QVERIFY(loop.open().app().softwareTimer(6).isCounting());
    QVERIFY(loop.open().app().softwareTimer(5).isCounting());
    QCOMPARE(loop.worker().status2.load(), int(PSEnum::RUNNING_STATE));
}

// Track 1 has its bib, but bib 2 is missing and still being typed, so the single start must not
// set off track 1 alone: the impulse is kept and both tracks stay reset. With the typing check
// answering false, the same situation starts track 1, as the end of passThatThrowsKeepsItsInput
// shows.
void TestParallelSlalomLoop::singleStartWhileBib2IsTyped()
{
    SlalomLoop loop([](PrgParallelSlalom &program, RunningRace &) { program.startMode = PSEnum::START_UNICO; });
    QVERIFY(loop.isRunning());
    loop.worker().bibNumber2 = ParallelSlalomThread::NO_BIB;
    // The question whether bib 2 is being typed is a replaceable callable, so the test can answer
    // it without a page.
    loop.worker().isTypingBibNumber2 = [] { return true; };
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    QVERIFY(loop.waitForEvents(before + 1));
    QVERIFY(loop.settle());
    QCOMPARE(loop.describe(before), QStringList{"K/1:0:RSK"});
    QCOMPARE(loop.worker().status1.load(), int(PSEnum::RESET_STATE));
    QCOMPARE(loop.worker().status2.load(), int(PSEnum::RESET_STATE));
}

// Counterpart of the test before: here both bibs are missing and the typing check is left as it
// is.
void TestParallelSlalomLoop::singleStartWithoutBibsIsKept()
{
    SlalomLoop loop([](PrgParallelSlalom &program, RunningRace &) { program.startMode = PSEnum::START_UNICO; });
    QVERIFY(loop.isRunning());
    loop.worker().bibNumber1 = ParallelSlalomThread::NO_BIB;
    loop.worker().bibNumber2 = ParallelSlalomThread::NO_BIB;
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    QVERIFY(loop.waitForEvents(before + 1));
    QVERIFY(loop.settle());
    // Neither track takes it; the race keeps it as a skipped start.
    QCOMPARE(loop.describe(before), QStringList{"K/1:0:RSK"});
}

// A finish on a track still reset has no start to be timed from. It gives no row in the events
// model and goes to the buffer of locked stops.
void TestParallelSlalomLoop::stopOfATrackNotStartedIsSetAside()
{
    SlalomLoop loop;
    QVERIFY(loop.isRunning());
    const int before = loop.events().size();
    loop.press(FINISH_LINE_1, SECOND);
    // No event row will come, so waitForEvents() has nothing to wait for; the buffer's count is
    // the sign that the impulse has been handled.
    QVERIFY(DravoTest::waitFor(
        [&] { return RawEventsListModel::eventCount(RawEventsListModel::LOCKED_STOP_BUFFER) == 1; }));
    QVERIFY(loop.settle());
    QCOMPARE(loop.events().size(), before);
    QCOMPARE(lockedChannels(loop.open().app(), RawEventsListModel::LOCKED_STOP_BUFFER), QStringList{"65535L"});
}

// In this mode the tracks have no start impulses. The first finish supplies the start of both
// tracks at its own instant and then stops its own track, so the other track's time is its
// distance behind that first arrival.
void TestParallelSlalomLoop::withoutStartImpulsesTheFirstArrivalStartsThePair()
{
    SlalomLoop loop(
        [](PrgParallelSlalom &program, RunningRace &) { program.startMode = PSEnum::START_NON_PRESENTE; });
    QVERIFY(loop.isRunning());
    ParallelSlalomThread &worker = loop.worker();
    const int before = loop.events().size();
    // A start line is no start here: kept as skipped.
    loop.press(START_LINE, SECOND);
    loop.press(FINISH_LINE_2, SECOND);
    // Two presses make four rows: the kept start, then track 2's start, track 1's start and track
    // 2's stop, the last three from the single finish impulse.
    QVERIFY2(loop.waitForEvents(before + 4), qPrintable(loop.describe(before).join(QLatin1Char(' '))));
    QVERIFY(loop.settle());
    QCOMPARE(loop.describe(before), (QStringList{"K/1:0:RSK", "2/1:0:BS", "1/1:0:RS", "2/1:65535:BP"}));
    QCOMPARE(worker.status2.load(), int(PSEnum::STOPPED_STATE));
    QCOMPARE(worker.status1.load(), int(PSEnum::RUNNING_STATE));
    QVERIFY(worker.isTimeRunning1);
    // Start and stop of track 2 share one instant, so a time of zero is a real result here and not
    // a missing one.
    QCOMPARE(worker.lastLapOf(2)->time, qint64(0));

    loop.press(FINISH_LINE_1, 150 * HUNDREDTH);
    QVERIFY(loop.waitForEvents(before + 5));
    QVERIFY(loop.settle());
    QCOMPARE(loop.describe(before + 4), QStringList{"1/1:65535:RP"});
    QCOMPARE(worker.status1.load(), int(PSEnum::STOPPED_STATE));
    // Track 1 finishes 1.50 s after that common start, so its time is 1.50 s against 0 and track 2
    // wins.
    QCOMPARE(worker.lastLapOf(1)->time, 150 * HUNDREDTH);
    QCOMPARE(worker.runWinnerFlags.load(), ParallelSlalomThread::TRACK_B);
}

// Track 2 arrives first, 0.30 s slower than track 1 then is, with a max gap
// of 0.20 s: track 2 is opened again and capped, and track 1's finish goes
// back through the loop, so the winner has its one finish, its ranking row,
// its time and its finish line.
void TestParallelSlalomLoop::winnerBehindASlowerEarlierFinisherGetsItsResult()
{
    SlalomLoop loop([](PrgParallelSlalom &program, RunningRace &) {
        // With the automatic gap on, the loser's time is capped at the winner's plus 0.20 s.
        program.maxGap = 20 * HUNDREDTH;
        program.isAutoMaxGap = true;
    });
    QVERIFY(loop.isRunning());
    ParallelSlalomThread &worker = loop.worker();
    // The worker emits this signal on its own thread while the test waits on another, hence the
    // spy made for crossing threads.
    DravoTest::CrossThreadSpy times1(&worker, &ParallelSlalomThread::time1Changed);
    const int before = loop.events().size();
    loop.press(START_LINE_2, SECOND);
    const qint64 start2 = loop.now();
    loop.press(START_LINE, 2 * SECOND);
    const qint64 start1 = loop.now();
    // Track 2's time is 2.00 + 38.30 = 40.30 s. Track 1 started two seconds later and comes in
    // with the next press at 38.30 + 1.70 = 40.00 s, so it wins although it arrives second.
    loop.press(FINISH_LINE_2, 38 * SECOND + 30 * HUNDREDTH);
    loop.press(FINISH_LINE_1, SECOND + 70 * HUNDREDTH);
    const qint64 finish1 = loop.now();
    // Six rows from four presses: two starts, the first finish of each track, which ends up
    // annulled, and the finish of each track that holds.
    QVERIFY2(loop.waitForEvents(before + 6), qPrintable(loop.describe(before).join(QLatin1Char(' '))));
    QVERIFY(loop.settle());

    QStringList described = loop.describe(before);
    // Sorted, because the test checks which rows exist and not in what order the reopening wrote
    // them.
    described.sort();
    QCOMPARE(described, (QStringList{"1/1:0:RS", "1/1:65535:RP", "1/1:65535:RP:a", "2/1:0:BS", "2/1:65535:BP",
                                     "2/1:65535:BP:a"}));
    // Track 1's valid finish is at its own instant; track 2's is capped.
    EventsListModelEx &events = *loop.race().eventsModel;
    // Each track now has two stops, one of them annulled. The ticks compared below show whether
    // the lookup hands back the stop that holds.
    const EventPtr stop1 = events.findStop(QVariant(), 1, 1, {});
    const EventPtr stop2 = events.findStop(QVariant(), 2, 1, {});
    QVERIFY(stop1 && stop2);
    QCOMPARE(*stop1->getTicks(), finish1);
    // The cap is 40.00 + 0.20 = 40.20 s after track 2's start, which is 0.10 s before the instant
    // at which its finish line was really pressed.
    QCOMPARE(*stop2->getTicks(), start2 + 40 * SECOND + 20 * HUNDREDTH);
    QCOMPARE(worker.lastLapOf(1)->time, 40 * SECOND);
    QCOMPARE(*stop1->getTicks() - start1, 40 * SECOND);
    QCOMPARE(worker.status1.load(), int(PSEnum::STOPPED_STATE));
    QCOMPARE(worker.status2.load(), int(PSEnum::STOPPED_STATE));
    QCOMPARE(worker.runWinnerFlags.load(), ParallelSlalomThread::TRACK_R);

    // The ranking and the shown time are polled: they may follow the events with some delay even
    // after the loop has settled.
    DRAVO_TRY_COMPARE(loop.race().realTimeRankingModel->rowCount(), 2);
    DRAVO_TRY_VERIFY(!times1.isEmpty() && times1.last().at(0).toString().contains(QStringLiteral("40.00")));
    const QString printed = loop.recorder().printedText();
    QVERIFY2(printed.contains(QStringLiteral("STOP RED")) && printed.contains(QStringLiteral("40.00")),
             qPrintable(printed));
}

void TestParallelSlalomLoop::lineLocks_data()
{
    QTest::addColumn<uint>("leftSide");
    QTest::addColumn<int>("line");
    // The index later given to isLineLocked(): QSTART or QSTOP for the first line of a pair, the
    // bare 1 or 2 for track 2's start and finish line. It is the same for both left sides, since
    // the lock follows the line pressed and not the track it timed.
    QTest::addColumn<int>("locked");

    // With the left track blue the intake swaps the start lines (the start
    // line times track 2): either way the line that gave the impulse locks.
    const uint red = 0x20000000;
    const uint blue = 0x40000000;
    QTest::newRow("start line, left red") << red << START_LINE << int(Vek3Enum::QSTART);
    QTest::newRow("start line, left blue") << blue << START_LINE << int(Vek3Enum::QSTART);
    QTest::newRow("track 2's start line, left red") << red << START_LINE_2 << 1;
    QTest::newRow("track 2's start line, left blue") << blue << START_LINE_2 << 1;
    QTest::newRow("finish line 1, left red") << red << FINISH_LINE_1 << int(Vek3Enum::QSTOP);
    QTest::newRow("finish line 1, left blue") << blue << FINISH_LINE_1 << int(Vek3Enum::QSTOP);
    QTest::newRow("finish line 2, left red") << red << FINISH_LINE_2 << 2;
    QTest::newRow("finish line 2, left blue") << blue << FINISH_LINE_2 << 2;
}

// With isBreakLineAfterEvent set, an impulse that is taken locks its line. The test presses one
// line and checks that this line is locked and its partner is not.
void TestParallelSlalomLoop::lineLocks()
{
    QFETCH(uint, leftSide);
    QFETCH(int, line);
    QFETCH(int, locked);
    SlalomLoop loop([leftSide](PrgParallelSlalom &program, RunningRace &) {
        program.isBreakLineAfterEvent = true;
        program.leftTrackSide = leftSide;
    });
    QVERIFY(loop.isRunning());
    int before = loop.events().size();
    // A finish on a track that isn't running would be set aside and lock nothing to look at, so
    // the finish rows need both tracks started first.
    const bool finish = line == FINISH_LINE_1 || line == FINISH_LINE_2;
    if (finish) {
        // Both tracks run first; their start lines lock and are freed again.
        loop.press(START_LINE, SECOND);
        loop.press(START_LINE_2, HUNDREDTH);
        QVERIFY2(loop.waitForEvents(before + 2), qPrintable(loop.describe(before).join(QLatin1Char(' '))));
        QVERIFY(loop.settle());
        // The two starts have locked their own lines. They are freed so that the finish is tried
        // with no lock left over.
        loop.race().setLineLocked(false, Vek3Enum::QSTART);
        loop.race().setLineLocked(false, 1);
        // The two start rows are counted in, so that the wait below is for the row of the line
        // under test.
        before += 2;
    }
    loop.press(line, SECOND);
    QVERIFY(loop.waitForEvents(before + 1));
    QVERIFY(loop.settle());
    // The lines come in pairs, 0 with 1 for the starts and QSTOP with 2 for the finishes. For the
    // row "track 2's start line" locked is 1, so 1 must be locked and 0 must be open.
    QVERIFY(loop.race().isLineLocked(locked));
    if (!finish)
        QVERIFY(!loop.race().isLineLocked(locked == 1 ? 0 : 1));
    else
        QVERIFY(!loop.race().isLineLocked(locked == 2 ? Vek3Enum::QSTOP : 2));
    loop.race().setLineLocked(false, locked);
}

void TestParallelSlalomLoop::aLockedStartLineHoldsOnlyItsOwnImpulses_data()
{
    QTest::addColumn<uint>("leftSide");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("other");

    const uint red = 0x20000000;
    const uint blue = 0x40000000;
    QTest::newRow("start line first, left red") << red << START_LINE << START_LINE_2;
    QTest::newRow("start line first, left blue") << blue << START_LINE << START_LINE_2;
    QTest::newRow("track 2's start line first, left red") << red << START_LINE_2 << START_LINE;
    QTest::newRow("track 2's start line first, left blue") << blue << START_LINE_2 << START_LINE;
}

// After its first impulse a start line is locked: a second impulse on it is held back, while the
// other start line must still start the other track. Both lines take the first role, with either
// track on the left, so a lock put on the wrong line shows up as a missing second start.
void TestParallelSlalomLoop::aLockedStartLineHoldsOnlyItsOwnImpulses()
{
    QFETCH(uint, leftSide);
    QFETCH(int, first);
    QFETCH(int, other);
    SlalomLoop loop([leftSide](PrgParallelSlalom &program, RunningRace &) {
        program.isBreakLineAfterEvent = true;
        program.leftTrackSide = leftSide;
    });
    QVERIFY(loop.isRunning());
    const int before = loop.events().size();
    loop.press(first, SECOND);
    QVERIFY(loop.waitForEvents(before + 1));
    // The worker has locked the first start's line before the next impulses come.
    QVERIFY(loop.settle());
    loop.press(first, HUNDREDTH);
    // The held impulse makes no event row, so the count of locked events is what tells that it has
    // arrived before the other line is pressed.
    QVERIFY(DravoTest::waitFor([] { return RawEventsListModel::totalLockedEventCount() == 1; }));
    loop.press(other, HUNDREDTH);
    QVERIFY2(loop.waitForEvents(before + 2), qPrintable(loop.describe(before).join(QLatin1Char(' '))));
    QVERIFY(loop.settle());
    // Looked at again after settling: the wait above ends as soon as two rows exist and would miss
    // a third.
    QCOMPARE(loop.events().size(), before + 2);
    QCOMPARE(RawEventsListModel::totalLockedEventCount(), 1);
    QCOMPARE(loop.worker().status1.load(), int(PSEnum::RUNNING_STATE));
    QCOMPARE(loop.worker().status2.load(), int(PSEnum::RUNNING_STATE));
    // Each of the two lines gave a start and so locked itself, whichever was pressed first; both
    // are freed.
    loop.race().setLineLocked(false, Vek3Enum::QSTART);
    loop.race().setLineLocked(false, 1);
}

void TestParallelSlalomLoop::codes_data()
{
    QTest::addColumn<int>("code");
    // Track 1 is running when the code is posted, so RUNNING_STATE means the code left it alone
    // and RESET_STATE that it took effect.
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("reloads");

    QTest::newRow("12 resets the pair") << 12 << int(PSEnum::RESET_STATE) << false;
    QTest::newRow("13 reloads") << 13 << int(PSEnum::RUNNING_STATE) << true;
    QTest::newRow("17 reloads") << 17 << int(PSEnum::RUNNING_STATE) << true;
    QTest::newRow("14 does nothing") << 14 << int(PSEnum::RUNNING_STATE) << false;
}

// Posts a bare code to the worker's queue while track 1 runs and looks for the traces: the track's
// status, a board command, and bib 1 shown again as the sign of a reload.
void TestParallelSlalomLoop::codes()
{
    QFETCH(int, code);
    QFETCH(int, status);
    QFETCH(bool, reloads);
    SlalomLoop loop;
    QVERIFY(loop.isRunning());
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    QVERIFY(loop.waitForEvents(before + 1));
    QVERIFY(loop.settle());
    QSignalSpy bibShown(&loop.program(), &PrgParallelSlalom::bibNumber1Changed);
    // The start before this has its own effects on the recorder; cleared, it holds what follows
    // from the code alone.
    loop.recorder().clear();

    Utils::postMessage(ParallelSlalomThread::QUEUE, code);
    QVERIFY(loop.settle());
    // What the worker emits reaches objects of the test's thread through the event loop, so
    // pending events are delivered before the spy is read. Without this a reload could look like
    // no reload.
    QCoreApplication::processEvents();

    QCOMPARE(loop.worker().status1.load(), status);
    // Both this check and the next are equalities and so work in both directions: the command must
    // come with code 12 and must be absent with 13, 14 and 17.
    QCOMPARE(loop.recorder().boardCommands().contains(QStringLiteral("64:")), code == 12);
    QCOMPARE(!bibShown.isEmpty(), reloads);
}

// With the stop set at the third passage, the same finish line gives lap 1 at 20 s, lap 2 at 40 s
// and the stop at 60 s. Only that last row has the stop channel 65535 and ends track 1's run.
void TestParallelSlalomLoop::multiPassStopsBecomeIntermediates()
{
    SlalomLoop loop([](PrgParallelSlalom &, RunningRace &race) { race.setLapToBeStop(3); });
    QVERIFY(loop.isRunning());
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    for (int i = 0; i < 3; ++i)
        loop.press(FINISH_LINE_1, 20 * SECOND);
    QVERIFY2(loop.waitForEvents(before + 4), qPrintable(loop.describe(before).join(QLatin1Char(' '))));
    QVERIFY(loop.settle());
    QCOMPARE(loop.describe(before), (QStringList{"1/1:0:RS", "1/1:1:RL", "1/1:2:RL", "1/1:65535:RP"}));
    QCOMPARE(loop.worker().status1.load(), int(PSEnum::STOPPED_STATE));
}

void TestParallelSlalomLoop::intermediates_data()
{
    // The clock step between track 1's passage and track 2's at the intermediate. As both tracks
    // start on one impulse, it is also the gap between them.
    QTest::addColumn<qint64>("secondAfter");
    QTest::addColumn<QString>("golden");
    QTest::addColumn<QString>("gap2");

    QTest::newRow("track 2 half a second behind") << 50 * HUNDREDTH << "ps_lap_gap_blue" << "0.50";
    // The zero is written as qint64(0) because Qt Test wants a cell to have exactly its column's
    // type, and a plain 0 is an int.
    QTest::newRow("the same time") << qint64(0) << "ps_lap_same_time" << "";
}

// Track 1 passes the intermediate first and its lap is held until track 2 passes the same point;
// then the gap is known and both holds end. The printed pieces are compared with a golden file.
void TestParallelSlalomLoop::intermediates()
{
    QFETCH(qint64, secondAfter);
    QFETCH(QString, golden);
    QFETCH(QString, gap2);
    // One impulse starts both tracks.
    SlalomLoop loop([](PrgParallelSlalom &program, RunningRace &) { program.startMode = PSEnum::START_UNICO; });
    QVERIFY(loop.isRunning());
    Printer &printer = *loop.open().app().printer();
    printer.isPrintCrono = false;
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    loop.press(LAP_LINE_1, 10 * SECOND);
    QVERIFY(loop.waitForEvents(before + 3));
    QVERIFY(loop.settle());
    QVERIFY(loop.worker().lastLapOf(1)->hold);

    // Made after track 1's passage has settled, so the pieces compared with the golden file are
    // those printed from track 2's passage on.
    PrintoutsTest::PieceRecorder pieces(printer);
    loop.press(LAP_LINE_2, secondAfter);
    QVERIFY2(loop.waitForEvents(before + 4), qPrintable(loop.describe(before).join(QLatin1Char(' '))));
    QVERIFY(loop.settle());
    printer.isPrintCrono = true;

    QCOMPARE(loop.describe(before), (QStringList{"1/1:0:RS", "2/1:0:BS", "1/1:1:RL", "2/1:1:BL"}));
    const QString mismatch = PrintoutsTest::goldenMismatch(pieces.pieces(), golden, goldenFolder());
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    QVERIFY(!loop.worker().lastLapOf(1)->hold && !loop.worker().lastLapOf(2)->hold);
    // Padding and the plus sign are taken off, so "+0.50" is compared as "0.50". The track in
    // front shows no gap, and at equal times neither track does.
    QCOMPARE(loop.worker().gapText(2).trimmed().remove(QLatin1Char('+')), gap2);
    QVERIFY(loop.worker().gapText(1).trimmed().isEmpty());
}

void TestParallelSlalomLoop::intermediateLapsFromTheirChannels()
{
    SlalomLoop loop([](PrgParallelSlalom &program, RunningRace &) { program.startMode = PSEnum::START_UNICO; });
    QVERIFY(loop.isRunning());
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    loop.press(LINE_9, 10 * SECOND);
    loop.press(LINE_8, 0);
    // Inside track 1's hold (the board's lap pause): dropped.
    loop.press(LAP_LINE_1, SECOND);
    QVERIFY2(loop.waitForEvents(before + 4), qPrintable(loop.describe(before).join(QLatin1Char(' '))));
    QVERIFY(loop.settle());
    QCOMPARE(loop.describe(before), (QStringList{"1/1:0:RS", "2/1:0:BS", "1/1:4:RL", "2/1:3:BL"}));
    // Dropped is more than set aside: the late impulse is neither a row nor in a locked buffer. In
    // the next test, with the pause at zero, a repeat does land in a buffer.
    QCOMPARE(RawEventsListModel::totalLockedEventCount(), 0);
}

void TestParallelSlalomLoop::repeatedIntermediateIsSetAsideWithItsChannel()
{
    // With no lap pause the repeated impulse isn't dropped by the hold and gets as far as the
    // check for a repeated intermediate.
    SlalomLoop loop([](PrgParallelSlalom &, RunningRace &race) { race.displayboard.load()->lapPause = 0; });
    QVERIFY(loop.isRunning());
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    loop.press(LAP_LINE_1, 10 * SECOND);
    loop.press(LAP_LINE_1, SECOND);
    QVERIFY(loop.waitForEvents(before + 2));
    QVERIFY(DravoTest::waitFor([] { return RawEventsListModel::totalLockedEventCount() == 1; }));
    QVERIFY(loop.settle());
    // The first passage stands as lap 1, and the second, a second later, adds no row. The buffer
    // shows it under channel 3, not under the lap number 1 that the accepted row carries.
    QCOMPARE(loop.describe(before), (QStringList{"1/1:0:RS", "1/1:1:RL"}));
    // Still its line's channel: released, it is that line's impulse again.
    QCOMPARE(lockedChannels(loop.open().app(), RawEventsListModel::LOCKED_LAP_BUFFER), QStringList{"3L"});
    loop.race().displayboard.load()->lapPause = 900;
}

// The second start is first kept as skipped; when track 1 passes its finish line, that kept row
// becomes annulled, while the real start and the run go on. In splitStartRunOfAPair, where the
// passage is a stop, the kept start stays without the ":a".
void TestParallelSlalomLoop::falseStartAnnulledAtAPassage()
{
    SlalomLoop loop([](PrgParallelSlalom &, RunningRace &race) { race.setLapToBeStop(3); });
    QVERIFY(loop.isRunning());
    Printer &printer = *loop.open().app().printer();
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    loop.press(START_LINE, SECOND);
    QVERIFY(loop.waitForEvents(before + 2));
    QVERIFY(loop.settle());
    printer.isPrintCrono = false;
    // Starts recording after both starts have settled, so the golden file covers the printing
    // caused by the passage alone.
    PrintoutsTest::PieceRecorder pieces(printer);

    // The first stop-line passage of three: an intermediate.
    loop.press(FINISH_LINE_1, SECOND);
    QVERIFY(loop.waitForEvents(before + 3));
    QVERIFY(loop.settle());
    printer.isPrintCrono = true;

    QCOMPARE(loop.describe(before), (QStringList{"1/1:0:RS", "K/1:0:RSK:a", "1/1:1:RL"}));
    const QString mismatch = PrintoutsTest::goldenMismatch(pieces.pieces(), QStringLiteral("ps_lap_false_start"),
                                                           goldenFolder());
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    QCOMPARE(loop.worker().status1.load(), int(PSEnum::RUNNING_STATE));
}

// An exception in the middle of handling an impulse must not lose the impulse or end the loop. The
// raw row has to stay unconfirmed, a message has to tell the user, and the next start must work as
// usual.
void TestParallelSlalomLoop::passThatThrowsKeepsItsInput()
{
    SlalomLoop loop([](PrgParallelSlalom &program, RunningRace &) { program.startMode = PSEnum::START_UNICO; });
    QVERIFY(loop.isRunning());
    loop.worker().bibNumber2 = ParallelSlalomThread::NO_BIB;
    // The return type is spelled out because a lambda that only throws would be deduced as
    // returning void. Bib 2 is left empty so that the single start comes to ask this question.
    loop.worker().isTypingBibNumber2 = []() -> bool { throw std::runtime_error("the page went away"); };
    // Counts the stored raw rows of the start line that lack the confirmed flag. Rows may be there
    // already, so the test compares the count before and after and doesn't expect a fixed number.
    const auto unconfirmedStarts = [] {
        int count = 0;
        for (const EventPtr &row : Biz::RawEventsBiz().list(false)) {
            if (row->getPhysicalChannel() == START_LINE && !(row->getFlag() & RawEventsListModel::CONFIRMED_FLAG))
                ++count;
        }
        return count;
    };
    const int unconfirmed = unconfirmedStarts();
    const int before = loop.events().size();
    // Set up before the press, as the messages come from handling it. Qt Test also fails the test
    // if an announced message doesn't appear, so these two lines are checks as well.
    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression(QStringLiteral("Exception.*ParallelSlalomThread::crnParallelSlalom.*"
                                                           "the page went away")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not handle the input")));
    loop.press(START_LINE, SECOND);
    QVERIFY(DravoTest::waitFor([&] {
        return loop.recorder().messages().contains(QStringLiteral("Timing input not handled: kept for replay"));
    }));
    QVERIFY(loop.settle());
    QCOMPARE(loop.events().size(), before);
    // Never confirmed: the next opening replays it.
    QCOMPARE(unconfirmedStarts(), unconfirmed + 1);
    // The loop goes on.
    loop.worker().isTypingBibNumber2 = [] { return false; };
    // Bib 2 is still missing but no longer being typed, so this impulse starts track 1 alone and
    // gives a single row.
    loop.press(START_LINE, SECOND);
    QVERIFY(loop.waitForEvents(before + 1));
    QVERIFY(loop.settle());
    QCOMPARE(loop.describe(before), QStringList{"1/1:0:RS"});
}

// The running display holds the worker's lock while it waits on the GUI
// thread: a bib typed meanwhile is handed over, never taken on the GUI
// thread, and the page hears the bib that holds from the worker.
void TestParallelSlalomLoop::bibTypedWhileATrackRunsIsTakenOnTheWorker()
{
    SlalomLoop loop;
    QVERIFY(loop.isRunning());
    ParallelSlalomThread &worker = loop.worker();
    worker.bibNumber2 = ParallelSlalomThread::NO_BIB;
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    QVERIFY(loop.waitForEvents(before + 1));
    QVERIFY(loop.settle());
    QCOMPARE(worker.status1.load(), int(PSEnum::RUNNING_STATE));

    // Written by the handler on the thread that emits the signal, and compared below with both the
    // test's thread and the worker's.
    QThread *heardOn = nullptr;
    QString heard;
    QObject::connect(
        &worker, &ParallelSlalomThread::bibNumber2Changed, &worker,
        [&heardOn, &heard](const QString &text) {
            heardOn = QThread::currentThread();
            heard = text;
        },
        Qt::DirectConnection);
    // If setBibNumber2() waited for the worker's lock, this thread would block inside the call and
    // the polling checks after it would never get to time out. The watchdog bounds that case.
    DravoTest::Watchdog watchdog(std::chrono::seconds(30), "a bib typed while a track runs");
    // True means the bib was accepted for handing over. The worker takes it later, so its value
    // and the signal are polled.
    QVERIFY(loop.program().setBibNumber2(QStringLiteral("5")));
    DRAVO_TRY_COMPARE(worker.bibNumber2.load(), 5);
    DRAVO_TRY_COMPARE(heard, QStringLiteral("5"));
    QVERIFY(heardOn && heardOn != QThread::currentThread());
    // This tells something only because the connection is direct: a queued or automatic one with
    // the worker as receiver would run the handler on the worker's thread whichever thread had
    // emitted.
    QCOMPARE(heardOn, worker.thread());
    QCOMPARE(worker.status1.load(), int(PSEnum::RUNNING_STATE));
}

// There is no main() here and nothing else creates the class; this explicit instantiation is what
// names it to DravoTest.
template struct DravoTest::Registration<TestParallelSlalomLoop>;
#include "tst_parallelslalomloop.moc"
