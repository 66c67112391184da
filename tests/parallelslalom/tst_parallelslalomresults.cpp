// The result of a parallel-slalom pair over a real race: the run result of
// the track that finishes (gap, max-gap rule, winners), the race-result
// printout, the opening of a new pair and the running display's cycle on a
// stepped clock. Printed pieces (against the goldens), board commands,
// serial records at a loopback partner and capped finishes in the raw-event
// buffers are what is compared.

#include "testmain.h"

#include "eventrecorder.h"
#include "hubclient.h"
#include "openrace.h"
#include "printerfixture.h"
#include "serialpartner.h"
#include "raceevents.h"
#include "watchdog.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "links/veknet.h"
#include "printouts/printer.h"
#include "entities/vek3enum.h"
#include "intake/raweventslistmodel.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/result.h"
#include "programs/parallelslalom/parallelslalomthread.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QtConcurrent>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

// Times here are ticks, 50000 to the second, so HUNDREDTH is 500 and a time of 40.30 s is 2015000.
// Expected values are built from these two constants, and any new row should be too.
constexpr qint64 SECOND = 50000;
constexpr qint64 HUNDREDTH = SECOND / 100;
constexpr qint64 START1 = 3600 * SECOND;
// Track 2 starts 2 s after track 1, so equal net times lie at different ticks. A result worked out
// from the wrong track's start is off by 2 s and fails its check.
constexpr qint64 START2 = START1 + 2 * SECOND;
// One bit per track, so the two combine: R | B as a winner means a tie, and 0 means no track.
constexpr int R = ParallelSlalomThread::TRACK_R;
constexpr int B = ParallelSlalomThread::TRACK_B;
using EventPtr = Entities::EntityPtr<Entities::Event>;

QString goldenFolder()
{
    // QFINDTESTDATA searches from this source file's place as well as the build's, so the goldens
    // are found from any working directory. It gives an empty string when the folder is missing.
    return QFINDTESTDATA("golden");
}

// Empty when the printed pieces are the golden's.
QString mismatchOf(const PrintoutsTest::PieceRecorder &pieces, const QString &golden)
{
    return PrintoutsTest::goldenMismatch(pieces.pieces(), golden, goldenFolder());
}

// One pair on an opened race: bib 1 on track 1, bib 2 on track 2.
struct Pair
{
    // Puts the race, the program and the worker in the same state a heat would have before its
    // start. The tests then call the worker's methods directly on their own thread, so a result
    // can be checked as soon as the call returns.
    explicit Pair(int run = 1, Vek3Enum::DisplayMode mode = Vek3Enum::SHOW_MANCHE)
        : open(QStringLiteral("PS_SN"))
        , race(*open.race())
        , program(*race.prgParallelSlalom)
        , worker(&program, nullptr)
        , recorder(open.app(), race.displayboard)
        , printer(*open.app().printer())
    {
        // The race's current run and the worker's two runs must agree: start(), finish() and
        // annulled() all take the run from worker.run1.
        race.restoreCurrentRun(uint(run));
        race.setDisplayMode(mode);
        race.setBestTimeOfRuns(0);
        // The program reaches the worker through this pointer, for instance in onRunningTime. It
        // points at a member of this struct, so the destructor has to clear it before the member
        // goes.
        program.worker = &worker;
        program.setDefaultTrackColors();
        worker.bibNumber1 = 1;
        worker.bibNumber2 = 2;
        worker.run1 = run;
        worker.run2 = run;
        worker.effectiveDisplayMode = int(mode);
        printer.isPrintCrono = true;
        // The raw-event buffers are cleared through a static call and belong to no single pair.
        // Without clearing at both ends, an event left by one test would show up in the next one's
        // waiting().
        RawEventsListModel::clearAllEvents();
    }
    ~Pair()
    {
        program.worker = nullptr;
        RawEventsListModel::clearAllEvents();
    }

    // Any track other than 1 counts as track 2, here and in the state helpers below.
    qint64 startOf(int track) const { return track == 1 ? START1 : START2; }
    // Bib and track numbers are the same in this fixture, which is why expected records and
    // commands can be read as either.
    int bibOf(int track) const { return track; }

    // The track's start stored and held by the worker; running.
    void start(int track, qint64 carried = 0)
    {
        // The start event serves as both the track's start and its last event, and no passage
        // exists yet. The carried time fills both the total offset and the previous total, as
        // after an earlier run.
        const EventPtr start = RaceTest::makeEvent(race, bibOf(track), worker.run1, Vek3Enum::QSTART,
                                                   startOf(track), EventBits::START_BIT_FLAG);
        race.eventsModel->add(start);
        worker.setTrackState(track, start, start, carried, carried, boost::none);
        (track == 1 ? worker.status1 : worker.status2) = PSEnum::RUNNING_STATE;
        (track == 1 ? worker.isTimeRunning1 : worker.isTimeRunning2) = true;
        // The race's flags count from 0 while tracks count from 1.
        race.runningTimeFlags[std::size_t(track - 1)] = true;
    }
    // The track's finish stored after time; the row the loop would pass.
    Result finish(int track, qint64 time)
    {
        // The tick is the track's own start plus the net time: 40 s on track 2 is START2 + 40 s,
        // or START1 + 42 s. Only the stored events change here. The worker's state stays at
        // running, as showRunResult1 and showRunResult2 are to find it.
        const EventPtr stop = RaceTest::makeEvent(race, bibOf(track), worker.run1, Vek3Enum::QSTOP,
                                                  startOf(track) + time, EventBits::STOP_BIT_FLAG);
        race.eventsModel->add(stop);
        Result row;
        row.BibNumber = quint32(bibOf(track));
        row.Run = quint32(worker.run1.load());
        row.LogicalChannel = Vek3Enum::QSTOP;
        row.RunTime = time;
        row.event = stop;
        return row;
    }
    // The track arrived earlier with time (its finish stored, its state set).
    void arrived(int track, qint64 time)
    {
        // Needs start() first: the start, last event and totals are read back from the worker and
        // written again unchanged, and only the passage is new. The row finish() returns is not
        // needed, because this track's result is taken as already shown.
        finish(track, time);
        worker.setTrackState(track, worker.startEventOf(track), worker.lastEventOf(track),
                             worker.totalOffsetOf(track), worker.previousTotalOf(track),
                             TrackPassage{false, quint32(Vek3Enum::QSTOP), time});
        (track == 1 ? worker.status1 : worker.status2) = PSEnum::STOPPED_STATE;
        (track == 1 ? worker.isTimeRunning1 : worker.isTimeRunning2) = false;
    }
    // "ticks/channel" of each event waiting in the buffer.
    QStringList waiting(int buffer)
    {
        // A missing model gives an empty list, the same as an empty buffer.
        QStringList out;
        RawEventsListModel *model = open.app().getRawEventsModel(buffer);
        for (int row = 0; model && row < model->count(); ++row) {
            const EventPtr event = model->eventAt(row);
            out << QStringLiteral("%1/%2").arg(*event->getTicks()).arg(event->getLogicalChannel());
        }
        return out;
    }
    bool annulled(int track)
    {
        // True whenever no stop is found, so it shows an annulment only after finish() or
        // arrived() has stored one for that track.
        const EventPtr stop = race.eventsModel->findStop(QVariant(), bibOf(track), worker.run1, {});
        return !stop;
    }

    // Members are built in the order declared here. race, program and printer refer to things
    // reached through open, and worker takes program's address, so open stays first. Destruction
    // runs backwards, so the worker goes while the race is still open.
    RaceTest::OpenRace open;
    RunningRace &race;
    PrgParallelSlalom &program;
    ParallelSlalomThread worker;
    EventRecorder recorder;
    Printer &printer;
};

// Spells an expected event exactly as waiting() does, so the two lists compare as text.
QString cap(qint64 ticks, int channel)
{
    return QStringLiteral("%1/%2").arg(ticks).arg(channel);
}

} // namespace

// Each test builds its own Pair over one application shared by the whole class, sets the tracks
// with start() and arrived(), then makes a single call on the worker or the program. Recorders
// created just before that call keep the setup's own output out of the comparison. State that
// outlives a Pair, such as the message queue, software timers and the link's active flag, has to
// be put back between tests.
class TestParallelSlalomResults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    // A message left by an earlier test would otherwise be taken for one posted by the next, which
    // the reload test would count.
    void init() { drainProgramQueue(); }

    void maxGapRule_data();
    void maxGapRule();
    void earlierFinisherSlowerIsReopenedAndCapped();
    void capWaitsBehindARealFinish();
    void runResult_data();
    void runResult();
    void raceResult_data();
    void raceResult();
    void chronometerReady_data();
    void chronometerReady();
    void reloadPostedOnlyWithAnActivePcLink();
    void runningDisplay_data();
    void runningDisplay();
    void lapDisplayExpiry_data();
    void lapDisplayExpiry();
    void withoutStartImpulseInTotalMode_data();
    void withoutStartImpulseInTotalMode();
    void automaticMaxGapOnceWithoutDeadlock();

private:
    static void drainProgramQueue()
    {
        // Takes messages until the queue answers with none.
        while (Utils::takeMessage(ParallelSlalomThread::QUEUE, 0)) {
        }
    }
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestParallelSlalomResults::maxGapRule_data()
{
    QTest::addColumn<qint64>("maxGap");
    QTest::addColumn<bool>("autoMaxGap");
    QTest::addColumn<int>("outFlags");
    QTest::addColumn<qint64>("secondTime");
    QTest::addColumn<bool>("capped");

    // 0.20 s is 10000 ticks. Track 1 always has 40.00 s, so the second time decides the gap.
    const qint64 gap = 20 * HUNDREDTH;
    QTest::newRow("0.30 s slower, cap 0.20 s") << gap << true << 0 << 40 * SECOND + 30 * HUNDREDTH << true;
    // The limit itself is still allowed: a gap of exactly 10000 ticks is not capped, only a larger
    // one.
    QTest::newRow("exactly the max gap") << gap << true << 0 << 40 * SECOND + 20 * HUNDREDTH << false;
    // The same 0.30 s gap as the first row, but track 1 is flagged out, so there is no opponent's
    // time to cap against.
    QTest::newRow("a track out") << gap << true << R << 40 * SECOND + 30 * HUNDREDTH << false;
    QTest::newRow("auto max gap off") << gap << false << 0 << 40 * SECOND + 30 * HUNDREDTH << false;
    // A max gap of 0 turns the rule off rather than capping every slower track.
    QTest::newRow("no max gap") << qint64(0) << true << 0 << 40 * SECOND + 30 * HUNDREDTH << false;
}

// Track 2 brings its finish after track 1 has arrived. Either the finish stands and the result is
// printed, or it is annulled and a capped one is queued for the loop.
void TestParallelSlalomResults::maxGapRule()
{
    QFETCH(qint64, maxGap);
    QFETCH(bool, autoMaxGap);
    QFETCH(int, outFlags);
    QFETCH(qint64, secondTime);
    QFETCH(bool, capped);
    Pair pair;
    pair.program.maxGap = maxGap;
    pair.program.isAutoMaxGap = autoMaxGap;
    pair.start(1);
    pair.start(2);
    pair.arrived(1, 40 * SECOND);
    pair.worker.outFlags = outFlags;
    Result row = pair.finish(2, secondTime);
    int winner = 0;

    // Drops whatever the setup sent, so only the result call's output is left to compare.
    pair.recorder.clear();
    PrintoutsTest::PieceRecorder pieces(pair.printer);
    pair.worker.showRunResult2(row, winner);

    QCOMPARE(pair.annulled(2), capped);
    if (capped) {
        const QString mismatch = mismatchOf(pieces, QStringLiteral("ps_max_gap_later_slower"));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        // Track 2's finish waits in the lap buffer on channel QLAP2, not in the stop buffer. The
        // tick counts from track 2's start: 180100000 + 2000000 + 10000 = 182110000, so the net
        // time becomes 40.20 s.
        QCOMPARE(pair.waiting(RawEventsListModel::LAP_BUFFER),
                 QStringList{cap(START2 + 40 * SECOND + maxGap, Vek3Enum::QLAP2)});
        QCOMPARE(pair.worker.maxGapOverflowFlags.load(), B);
        // The track goes on running until the loop takes the queued finish. Its stopped state
        // comes from that event, not from this call.
        QCOMPARE(pair.worker.status2.load(), int(PSEnum::RUNNING_STATE));
    } else {
        const QString printed = pair.recorder.printedText();
        QVERIFY(pair.waiting(RawEventsListModel::LAP_BUFFER).isEmpty());
        QCOMPARE(pair.worker.status2.load(), int(PSEnum::STOPPED_STATE));
        // Red is the winner in all four uncapped rows, including the one where its out flag is
        // set.
        QCOMPARE(winner, R);
        QVERIFY(!printed.contains(QStringLiteral("Max gap")));
        QVERIFY(printed.contains(QStringLiteral("STOP BLUE")));
        QVERIFY(printed.contains(QStringLiteral("GAP BLUE  ")));
    }
}

void TestParallelSlalomResults::earlierFinisherSlowerIsReopenedAndCapped()
{
    Pair pair;
    pair.program.maxGap = 20 * HUNDREDTH;
    pair.program.isAutoMaxGap = true;
    pair.start(1);
    pair.start(2);
    pair.arrived(2, 40 * SECOND + 30 * HUNDREDTH);
    // Taken now, because after the call findStop no longer returns it and the recorder must still
    // be asked about this very event.
    const EventPtr annulledStop = pair.race.eventsModel->findStop(QVariant(), 2, 1, {});
    QVERIFY(annulledStop);
    Result row = pair.finish(1, 40 * SECOND);
    int winner = 0;
    // Connected before the result is worked out, so that the change record sent during the call
    // reaches it.
    SerialPartner partner(*pair.open.app().serial());
    QVERIFY(partner.isConnected());
    // The annulled stop's timing line is not part of the golden.
    pair.printer.isPrintCrono = false;

    pair.recorder.clear();
    PrintoutsTest::PieceRecorder pieces(pair.printer);
    pair.worker.showRunResult1(row, winner);

    // Track 1's finish goes back to the loop in place of the stored one:
    // still running until the loop takes it (the loop's own test).
    QCOMPARE(pair.waiting(RawEventsListModel::STOP_BUFFER), QStringList{cap(START1 + 40 * SECOND, Vek3Enum::QSTOP)});
    QCOMPARE(pair.worker.status1.load(), int(PSEnum::RUNNING_STATE));
    QVERIFY(pair.annulled(1));
    QVERIFY(pair.annulled(2));
    QCOMPARE(pair.worker.status2.load(), int(PSEnum::RUNNING_STATE));
    QVERIFY(pair.worker.isTimeRunning2);
    // The cap is measured from the faster net time but laid on track 2's own start, so the 2 s
    // between the starts does not enter the gap.
    QCOMPARE(pair.waiting(RawEventsListModel::LAP_BUFFER),
             QStringList{cap(START2 + 40 * SECOND + 20 * HUNDREDTH, Vek3Enum::QLAP2)});
    QCOMPARE(pair.worker.maxGapOverflowFlags.load(), B);
    const QString mismatch = mismatchOf(pieces, QStringLiteral("ps_max_gap_earlier_slower"));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    QCOMPARE(pair.recorder.formsOf(annulledStop).isEmpty(), false);
    const QStringList commands = pair.recorder.boardCommands();
    // These three commands must follow one another directly, while others may come before or after
    // them.
    QVERIFY2(commands.join(QLatin1Char(' ')).contains(QStringLiteral("67:2 512:2 128:1")), qPrintable(commands.join(' ')));
    // The annulled finish reaches the partners as a change ('a').
    QVERIFY2(partner.waitForRecords([](const QList<QByteArray> &records) {
        // The records arrive as separate lines, and hubEventRecords reads a stream, so they are
        // joined again with their line ends.
        return DravoTest::hubEventRecords(records.join("\n") + "\n").contains(QStringLiteral("00002:a"));
    }),
             qPrintable(DravoTest::hubEventRecords(partner.records().join("\n") + "\n").join(QLatin1Char(' '))));
}

// A cap must never overtake a real finish that came earlier. queueCappedFinish compares its tick
// with what already waits in the track's buffer and returns false when it adds nothing.
void TestParallelSlalomResults::capWaitsBehindARealFinish()
{
    Pair pair;
    pair.program.maxGap = 20 * HUNDREDTH;
    pair.start(1);
    // Track 1's real finish waits, earlier than a cap at 40.20 s.
    EventPtr real = RaceTest::makeEvent(pair.race, 0, 0, Vek3Enum::QSTOP, START1 + 40 * SECOND + 10 * HUNDREDTH);
    // Bib 0 and run 0: a raw event that has not yet been given to an athlete.
    RawEventsListModel::putEventSafe(RawEventsListModel::STOP_BUFFER, real);

    // The real finish at 40.10 s is earlier than the cap at 40.20 s, so the cap is refused and the
    // buffer still holds one event.
    QVERIFY(!pair.worker.queueCappedFinish(1, START1 + 40 * SECOND + 20 * HUNDREDTH));
    QCOMPARE(pair.waiting(RawEventsListModel::STOP_BUFFER).size(), 1);

    // A later one: the cap goes in front of it, journaled.
    QVERIFY(pair.worker.queueCappedFinish(1, START1 + 40 * SECOND));
    QCOMPARE(pair.waiting(RawEventsListModel::STOP_BUFFER).first(),
             cap(START1 + 40 * SECOND, Vek3Enum::QSTOP));
}

using Setup = std::function<void(Pair &)>;
// The table's column and QFETCH carry the function through Qt's meta-type system, which needs this
// declaration. It has to stand outside any namespace.
Q_DECLARE_METATYPE(Setup)

void TestParallelSlalomResults::runResult_data()
{
    // Each row prepares track 1 and starts track 2 through its setup function. Track 2 then
    // finishes with 40 s in every row, so track 1's state or time alone decides the winner.
    QTest::addColumn<int>("run");
    QTest::addColumn<int>("startMode");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<int>("winner");
    QTest::addColumn<QString>("golden");
    QTest::addColumn<QString>("commands");

    // Track 1 stays reset, so blue wins without an opponent and no gap is worked out against it.
    QTest::newRow("track 1 never started") << 1 << int(PSEnum::START_SDOPPIATO) << Setup([](Pair &pair) {
        pair.start(2);
        pair.worker.status1 = PSEnum::RESET_STATE;
    }) << B << "ps_run_never_started" << "42:2 128:2";
    // Both have 40 s net although their finishes are 2 s apart on the clock. Equal net times set
    // both winner bits.
    QTest::newRow("same time, run 1") << 1 << int(PSEnum::START_SDOPPIATO) << Setup([](Pair &pair) {
        pair.start(1);
        pair.start(2);
        pair.arrived(1, 40 * SECOND);
    }) << (R | B) << "ps_run_same_time" << "513:2 128:2 135:1";
    // Red's 39 s beats blue's 40 s. In run 2 the boards get further commands after the run's own,
    // which the same-time row in run 1 does not have.
    QTest::newRow("run 2, red wins") << 2 << int(PSEnum::START_SDOPPIATO) << Setup([](Pair &pair) {
        pair.start(1);
        pair.start(2);
        pair.arrived(1, 39 * SECOND);
    }) << R << "ps_run_2_red_wins" << "513:2 128:2 135:1 129:2 135:1 130:2 135:1 131:2 135:1";
    // The same times and run as the row above. Only the start mode differs, and with it the extra
    // board commands disappear.
    QTest::newRow("no start impulse, run 2") << 2 << int(PSEnum::START_NON_PRESENTE) << Setup([](Pair &pair) {
        pair.start(1);
        pair.start(2);
        pair.arrived(1, 39 * SECOND);
    }) << R << "ps_run_2_no_start_impulse" << "513:2 128:2 135:1";
}

void TestParallelSlalomResults::runResult()
{
    QFETCH(int, run);
    QFETCH(int, startMode);
    QFETCH(Setup, setup);
    QFETCH(int, winner);
    QFETCH(QString, golden);
    QFETCH(QString, commands);
    Pair pair(run);
    // Set before the setup and the finish, since the result call reads the start mode when it
    // chooses what to show.
    pair.program.startMode = startMode;
    setup(pair);
    Result row = pair.finish(2, 40 * SECOND);
    int flags = 0;

    pair.recorder.clear();
    PrintoutsTest::PieceRecorder pieces(pair.printer);
    pair.worker.showRunResult2(row, flags);

    QCOMPARE(flags, winner);
    const QString mismatch = mismatchOf(pieces, golden);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    QCOMPARE(pair.recorder.boardCommands().join(QLatin1Char(' ')), commands);
    QCOMPARE(pair.worker.status2.load(), int(PSEnum::STOPPED_STATE));
    // In a tie neither track is behind, so both gap fields must be left blank.
    if (winner == (R | B))
        QVERIFY(pair.worker.gapText(1).isEmpty() && pair.worker.gapText(2).isEmpty());
}

void TestParallelSlalomResults::raceResult_data()
{
    QTest::addColumn<int>("disqualified");
    QTest::addColumn<int>("winner");
    QTest::addColumn<int>("run");
    QTest::addColumn<QString>("golden");

    // Winner and disqualified flags are separate inputs. The race result does not work out the
    // winner itself but prints the one it is given.
    QTest::newRow("both disqualified, equal totals") << (R | B) << 0 << 1 << "ps_race_both_disqualified";
    QTest::newRow("track 1 disqualified") << R << 0 << 1 << "ps_race_red_disqualified";
    QTest::newRow("same time") << 0 << (R | B) << 1 << "ps_race_same_time";
    QTest::newRow("blue wins") << 0 << B << 1 << "ps_race_blue_wins";
    // The same flags as the row above, with run 0 in place of 1, which is what leaves the gap out
    // of the printout.
    QTest::newRow("gap not shown") << 0 << B << 0 << "ps_race_gap_not_shown";
}

void TestParallelSlalomResults::raceResult()
{
    QFETCH(int, disqualified);
    QFETCH(int, winner);
    QFETCH(int, run);
    QFETCH(QString, golden);
    Pair pair(run);
    pair.program.isPrintAllNetTimesAtStop = false;
    pair.worker.disqualifiedFlags = disqualified;
    // Put there before printing, so the count at the end shows that the printout neither consumes
    // nor clears waiting events.
    EventPtr waiting = RaceTest::makeEvent(pair.race, 0, 0, Vek3Enum::QSTOP, START1);
    RawEventsListModel::putEventSafe(RawEventsListModel::STOP_BUFFER, waiting);

    PrintoutsTest::PieceRecorder pieces(pair.printer);
    pair.worker.printRaceResult(winner);

    const QString mismatch = mismatchOf(pieces, golden);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // What waits is left for the next pair's question.
    QCOMPARE(RawEventsListModel::eventCount(RawEventsListModel::STOP_BUFFER), 1);
}

void TestParallelSlalomResults::chronometerReady_data()
{
    QTest::addColumn<qint64>("total1");
    QTest::addColumn<QString>("golden");

    // Track 2 always carries 81 s. With 80 s track 1 is 1 s ahead, with 82 s it is 1 s behind, so
    // the two rows cover both signs of the difference.
    QTest::newRow("track 2 behind (P < 0)") << 80 * SECOND << "ps_ready_blue_behind";
    QTest::newRow("track 1 behind (P > 0)") << 82 * SECOND << "ps_ready_red_behind";
}

void TestParallelSlalomResults::chronometerReady()
{
    QFETCH(qint64, total1);
    QFETCH(QString, golden);
    Pair pair(2, Vek3Enum::SHOW_TOTAL);
    // No start, last event or passage: before the second run's start a track has nothing but the
    // total it carries.
    pair.worker.setTrackState(1, {}, {}, total1, total1, boost::none);
    pair.worker.setTrackState(2, {}, {}, 81 * SECOND, 81 * SECOND, boost::none);

    pair.recorder.clear();
    PrintoutsTest::PieceRecorder pieces(pair.printer);
    pair.worker.chronometerReady();

    QVERIFY(pair.recorder.messages().contains(QStringLiteral("Chronometer ready")));
    // The whole sequence is compared, so an added or reordered command fails. The bibs go out
    // last, track 1's first.
    QCOMPARE(pair.recorder.boardCommands().join(QLatin1Char(' ')), QStringLiteral("66: 66: 37:1 37:2"));
    const QString mismatch = mismatchOf(pieces, golden);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestParallelSlalomResults::reloadPostedOnlyWithAnActivePcLink()
{
    Pair pair;
    VekNet *net = pair.race.net.load();
    QVERIFY(net);

    net->setIsActive(false);
    pair.worker.chronometerReady();
    // init() has emptied the queue, so a message found here could come only from the call above.
    QVERIFY(!Utils::takeMessage(ParallelSlalomThread::QUEUE, 0));

    net->setIsActive(true);
    pair.worker.chronometerReady();
    const boost::optional<QueueMessage> posted = Utils::takeMessage(ParallelSlalomThread::QUEUE, 0);
    // Switched off before the checks: a failing QVERIFY returns at once and would leave the link
    // active.
    net->setIsActive(false);
    QVERIFY(posted);
    QCOMPARE(posted->code, int(ParallelSlalomThread::RELOAD));
    // Exactly one message is posted for each call, not one for each track.
    QVERIFY(!Utils::takeMessage(ParallelSlalomThread::QUEUE, 0));
}

void TestParallelSlalomResults::runningDisplay_data()
{
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<bool>("autoMaxGap");
    QTest::addColumn<QString>("gap1");
    QTest::addColumn<QString>("gap2");
    QTest::addColumn<QStringList>("capped");

    const QString oneSecond = QStringLiteral("1.0");
    // Elapsed time counts from START1, and track 2 has arrived with 30 s. At 31 s track 1 is 1.0 s
    // behind and the gap stands in its own field; at 29 s it is still ahead and the gap stands in
    // track 2's.
    QTest::newRow("1.0 s behind") << 31 * SECOND << true << oneSecond << QString() << QStringList();
    QTest::newRow("1.0 s ahead") << 29 * SECOND << true << QString() << oneSecond << QStringList();
    // The gap shown is the 3.1 s reached when the cycle ran, but the finish is queued at the
    // limit, 30 + 3 = 33 s after track 1's start, not at 33.10 s.
    QTest::newRow("past the max gap")
        << 33 * SECOND + 10 * HUNDREDTH << true << QStringLiteral("3.1") << QString()
        << QStringList{cap(START1 + 3 * SECOND + 30 * SECOND, Vek3Enum::QSTOP)};
    QTest::newRow("past the max gap, auto off") << 34 * SECOND << false << QStringLiteral("4.0") << QString()
                                                << QStringList();
}

void TestParallelSlalomResults::runningDisplay()
{
    QFETCH(qint64, elapsed);
    QFETCH(bool, autoMaxGap);
    QFETCH(QString, gap1);
    QFETCH(QString, gap2);
    QFETCH(QStringList, capped);
    Pair pair;
    pair.program.maxGap = 3 * SECOND;
    pair.program.isAutoMaxGap = autoMaxGap;
    pair.start(1);
    pair.start(2);
    pair.arrived(2, 30 * SECOND);
    // Replaces the tick clock while it is in scope and stands still unless advanced, so both
    // cycles below see the same time.
    SteppedTickClock clock(START1 + elapsed);

    PrintoutsTest::PieceRecorder pieces(pair.printer);
    pair.program.onRunningTime(0);
    // The second cycle finds the same gap past the limit. It must neither queue another finish nor
    // print the line again.
    pair.program.onRunningTime(0);

    // Every string contains the empty one, so contains() alone would pass any text when no gap is
    // expected. The second condition requires the field to be blank exactly then.
    QVERIFY2(pair.worker.gapText(1).contains(gap1) && (gap1.isEmpty() == pair.worker.gapText(1).trimmed().isEmpty()),
             qPrintable(pair.worker.gapText(1)));
    QVERIFY2(pair.worker.gapText(2).contains(gap2) && (gap2.isEmpty() == pair.worker.gapText(2).trimmed().isEmpty()),
             qPrintable(pair.worker.gapText(2)));
    QCOMPARE(pair.waiting(RawEventsListModel::STOP_BUFFER), capped);
    // The line once, never a second time.
    const QString mismatch = mismatchOf(pieces, capped.isEmpty() ? QStringLiteral("nothing")
                                                                 : QStringLiteral("ps_running_max_gap_red"));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // The running time stops with the cap, although the capped finish still waits for the loop.
    QCOMPARE(pair.worker.isTimeRunning1.load(), capped.isEmpty());
    if (!capped.isEmpty()) {
        QCOMPARE(pair.worker.maxGapOverflowFlags.load(), R);
        // Both tracks' flags must be down, including track 2's, which start() raised and arrived()
        // does not touch.
        for (const std::atomic<bool> &flag : pair.race.runningTimeFlags)
            QVERIFY(!flag);
    }
}

void TestParallelSlalomResults::lapDisplayExpiry_data()
{
    QTest::addColumn<bool>("otherHolds");
    QTest::addColumn<QString>("gap2");

    QTest::newRow("the other's lap still shown: the gap stays") << true << QStringLiteral("0.5");
    QTest::newRow("both lap displays over: gaps cleared") << false << QString();
}

void TestParallelSlalomResults::lapDisplayExpiry()
{
    QFETCH(bool, otherHolds);
    QFETCH(QString, gap2);
    Pair pair;
    pair.start(1);
    pair.start(2);
    // Both passed intermediate 1, track 2 half a second behind.
    pair.worker.setTrackState(1, pair.worker.startEventOf(1), pair.worker.startEventOf(1), 0, 0,
                              TrackPassage{true, 1, 10 * SECOND});
    // Here track 2's passage is not held. Whether its lap still counts as shown is decided by its
    // software timer below.
    pair.worker.setTrackState(2, pair.worker.startEventOf(2), pair.worker.startEventOf(2), 0, 0,
                              TrackPassage{false, 1, 10 * SECOND + 50 * HUNDREDTH});
    // Puts 0.5 on track 2's field, the text that the cycle must then keep or clear.
    pair.worker.showGap2(50 * HUNDREDTH, int(Vek3Enum::TIME_PRECISION_DEC));
    Application &app = pair.open.app();
    // Timer 11 belongs to track 1's lap display and timer 10 to track 2's. A counter of 0 is a
    // display that has just run out, 100 one still counting, and IDLE_VALUE one that is not
    // running.
    app.softwareTimer(11).counter() = 0;
    app.softwareTimer(10).counter() = otherHolds ? 100u : TimerSoftware::IDLE_VALUE;
    // 12 s after track 2's start is 14 s after track 1's, hence the 14.0 expected at the end.
    SteppedTickClock clock(START2 + 12 * SECOND);

    pair.program.onRunningTime(0);
    // The timers belong to the shared application, so this one is stopped before any check can
    // leave the test early.
    app.softwareTimer(10).stop();

    QVERIFY(!app.softwareTimer(11).isRunning());
    const boost::optional<TrackPassage> lap1 = pair.worker.lastLapOf(1);
    QVERIFY(lap1 && !lap1->hold);
    QCOMPARE(pair.worker.gapText(2).trimmed().remove(QLatin1Char('+')), gap2);
    QVERIFY(pair.worker.gapText(1).trimmed().isEmpty());
    // Track 1 runs on: its running time is shown again.
    QVERIFY2(pair.worker.timeText(1).contains(QStringLiteral("14.0")), qPrintable(pair.worker.timeText(1)));
}

void TestParallelSlalomResults::withoutStartImpulseInTotalMode_data()
{
    QTest::addColumn<int>("run");
    QTest::addColumn<qint64>("total1");
    QTest::addColumn<QString>("time1");
    QTest::addColumn<QString>("gap1");
    QTest::addColumn<QString>("gap2");

    // Track 2 arrived at 30.0 s, track 1 runs at 31.0 s; track 2 carries 81 s.
    QTest::newRow("run 2: the carried totals in the gap") << 2 << 82 * SECOND << "1:53.0" << "2.0" << "";
    // 80 + 31 and 81 + 30 both make 111 s. The 1 s run gap is cancelled by the carried totals and
    // both fields stay blank.
    QTest::newRow("run 2: totals level the run gap") << 2 << 80 * SECOND << "1:51.0" << "" << "";
    // 78 + 31 = 109 s, shown as 1:49.0, against 111 s: track 1 leads by 2.0 s, so the gap moves to
    // track 2's field.
    QTest::newRow("run 2: behind on totals") << 2 << 78 * SECOND << "1:49.0" << "" << "2.0";
    // The time still includes the carried 82 s, but in run 1 the gap compares only this run: 31 -
    // 30 = 1.0 s. Using the totals would give 2.0.
    QTest::newRow("run 1: the run gap alone") << 1 << 82 * SECOND << "1:53.0" << "1.0" << "";
}

void TestParallelSlalomResults::withoutStartImpulseInTotalMode()
{
    QFETCH(int, run);
    QFETCH(qint64, total1);
    QFETCH(QString, time1);
    QFETCH(QString, gap1);
    QFETCH(QString, gap2);
    Pair pair(run, Vek3Enum::SHOW_TOTAL);
    pair.program.startMode = PSEnum::START_NON_PRESENTE;
    // No limit, so the cycle only displays and cannot queue a capped finish.
    pair.program.maxGap = 0;
    pair.start(1, total1);
    pair.start(2, 81 * SECOND);
    pair.arrived(2, 30 * SECOND);
    SteppedTickClock clock(START1 + 31 * SECOND);

    pair.program.onRunningTime(0);

    QVERIFY2(pair.worker.timeText(1).trimmed() == time1, qPrintable(pair.worker.timeText(1)));
    // The sign is removed before comparing: the row fixes which field holds the gap and its size,
    // not how it is signed.
    QVERIFY2(pair.worker.gapText(1).trimmed().remove(QLatin1Char('+')).remove(QLatin1Char('-')) == gap1,
             qPrintable(pair.worker.gapText(1)));
    QVERIFY2(pair.worker.gapText(2).trimmed().remove(QLatin1Char('+')).remove(QLatin1Char('-')) == gap2,
             qPrintable(pair.worker.gapText(2)));
}

void TestParallelSlalomResults::automaticMaxGapOnceWithoutDeadlock()
{
    Pair pair;
    pair.program.maxGap = 3 * SECOND;
    pair.program.isAutoMaxGap = true;
    pair.start(1);
    pair.start(2);
    // The mirror of the running-display case: track 1 has arrived and track 2 is the one capped.
    // At 34 s it is 4 s behind with 3 s allowed, so its finish is queued at 33 s.
    pair.arrived(1, 30 * SECOND);
    SteppedTickClock clock(START2 + 34 * SECOND);
    // If the cycle did wait for this thread, waitForFinished would never return. The watchdog
    // limits that to 20 s.
    DravoTest::Watchdog watchdog(std::chrono::seconds(20), "the running-time cycle beside a busy GUI thread");

    // The GUI thread is busy (it waits here without turning its event loop)
    // while the cycle runs on a task thread: the cycle and its capped finish
    // must not wait on it.
    QFuture<void> cycle = QtConcurrent::run([&pair] { pair.program.onRunningTime(0); });
    // Blocks without handling events, so a call from the cycle that waited for this thread's
    // answer would lock both.
    cycle.waitForFinished();
    // Lets anything the cycle posted to this thread run before the buffer is compared, so a second
    // capped finish arriving that way would be seen.
    QCoreApplication::processEvents();
    QCOMPARE(pair.waiting(RawEventsListModel::LAP_BUFFER),
             QStringList{cap(START2 + 3 * SECOND + 30 * SECOND, Vek3Enum::QLAP2)});
    QCOMPARE(pair.worker.maxGapOverflowFlags.load(), B);
}

template struct DravoTest::Registration<TestParallelSlalomResults>;
#include "tst_parallelslalomresults.moc"
