// The stopwatch's run rebuilt from the stored events of a real race file:
// the status and events each kind of run gives, annulled items, another
// competitor's item, the boards per status, the reset for the next
// competitor, the current values of a recalled race and the order of the
// all-data printout.

#include "testmain.h"

#include "printerfixture.h"
#include "stopwatchrace.h"

#include "app/application.h"
#include "app/infobarmessage.h"
#include "boards/runningdisplayboard.h"
#include "models/eventslistmodelex.h"
#include "models/result.h"
#include "models/resultslistmodel.h"
#include "printouts/printer.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using StopwatchTest::StopwatchRace;

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;

// Ticks count from midnight at 50000 a second: 36000 s * 50000 = 1800000000, which is 10:00:00.
constexpr qint64 T0 = 1800000000LL; // 10:00:00
constexpr qint64 SECOND = 50000;
constexpr qint64 START = 1;
constexpr qint64 LAP = 2;
constexpr qint64 STOP = 4;
constexpr qint64 SPLIT = 0x20000000;
constexpr qint64 ANNULLED = 32;
constexpr qint64 STOP_CHANNEL = 65535;
constexpr int BIB = 5;

// A run told as tokens: "S" start, "L<n>" lap n, "P" a stop, "X" a split,
// a leading "a" annulled. Event i carries TicksAux -100 * (i + 1). Bib 6 has
// a start and a stop in between.
QVector<EventPtr> storeRun(StopwatchRace &open, const QStringList &tokens)
{
    // Holds the BIB events and not those of bib 6, so stored.at(i) is the event of tokens.at(i)
    // whatever else goes into the file.
    QVector<EventPtr> stored;
    // Bib 6 starts one second before the told run, so a rebuild that ignored the bib would pick up
    // the wrong start. With an empty token list this is the sole event stored, and it has no stop.
    open.store(6, 1, 0, T0 - SECOND, START);
    qint64 arrival = 0;
    for (int i = 0; i < tokens.size(); ++i) {
        QString token = tokens.at(i);
        qint64 flags = 0;
        if (token.startsWith(QLatin1Char('a'))) {
            flags |= ANNULLED;
            // The prefix goes before the comparisons below, so an annulled item keeps its own
            // kind: "aL2" becomes "L2" and ends with flags 32 | 2 = 34 on channel 2.
            token.remove(0, 1);
        }
        qint64 channel = 0;
        boost::optional<qint64> aux;
        if (token == QLatin1String("S")) {
            flags |= START;
        } else if (token == QLatin1String("P")) {
            flags |= STOP;
            channel = STOP_CHANNEL;
            // Stops share one channel and are told apart by this arrival number, counted from 1:
            // "S", "P", "P" gives 1 and 2. Other kinds leave it empty.
            aux = ++arrival;
        } else if (token == QLatin1String("X")) {
            flags |= SPLIT;
            channel = 61441;
        } else {
            flags |= LAP;
            // "L2" gives channel 2. A token without a number after its first letter would give 0,
            // the channel of a start, because toLongLong returns 0 on failure.
            channel = token.mid(1).toLongLong();
        }
        // Items lie ten seconds apart and carry different TicksAux values, so the tick offset a
        // rebuild ends with shows which event it came from. Token 2 is stored at T0 + 20 s with
        // -300.
        stored << open.store(BIB, 1, channel, T0 + i * 10 * SECOND, flags, aux, -100 * (i + 1));
        // Stored right after the first token, at T0 + 5 s, so the stop of bib 6 falls between the
        // first and second item both by time and by order of storing.
        if (i == 0)
            open.store(6, 1, STOP_CHANNEL, T0 + 5 * SECOND, STOP, qint64(1));
    }
    return stored;
}

// Finds the row by the event's RowIndex and not by pointer, so it also matches when the model
// holds another object for the same stored event. Gives -1 when no row shows the event.
int rowOf(ResultsListModel &results, const EventPtr &event)
{
    for (int i = 0; i < results.rowCount(); ++i) {
        // A row may have no result, or a result without an event; both are passed over before the
        // RowIndex is read.
        const boost::optional<Result> row = results.resultAt(i);
        if (row && row->event && row->event->getRowIndex() == event->getRowIndex())
            return i;
    }
    return -1;
}

// A missing event gives -1, which keeps it apart from a start, whose channel is 0.
qint64 channelOf(const EventPtr &event)
{
    return event ? event->getLogicalChannel() : -1;
}

// Builds a row with just the two values the order tests vary. Passing boost::none leaves the event
// present but without ticks, which differs from a default Result, used below as a row without
// event.
Result rowWith(const boost::optional<qint64> &ticks, qint64 rowIndex)
{
    Result row;
    row.event = EventPtr::create();
    row.event->setTicks(ticks);
    row.event->setRowIndex(rowIndex);
    return row;
}

// Each command put on the boards as "group:code:channel".
class BoardRecorder
{
public:
    explicit BoardRecorder(RunningDisplayboard &board)
    {
        // The context object ties the connection to the recorder's life: once the recorder is
        // gone, a later command of the board can't reach the captured this.
        QObject::connect(&board, &RunningDisplayboard::commandPut, &m_context,
                         [this](int group, int code, QVariant, int, int channel, int) {
                             commands << QStringLiteral("%1:%2:%3").arg(group).arg(code).arg(channel);
                         });
    }
    QStringList commands;

private:
    // Declared after the list, so it is destroyed first and the connection ends while the list
    // still exists.
    QObject m_context;
};

} // namespace

// Most tests store events, build a worker on the opened program, set its bib and then call its
// methods directly, so results and signals can be checked right after the call. The signal spies
// and recorders have to be created before that call, or they would miss what it emits. One
// application is shared by the whole class and released in cleanupTestCase.
class TestStopwatchRebuild : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = StopwatchTest::sharedApplication(); }
    void cleanupTestCase() { m_shared.reset(); }
    void reloadDecidesTheRun_data();
    void reloadDecidesTheRun();
    void startTimeOnlyOfAValidStart();
    void annulledItemLosesItsRow();
    void otherCompetitorsItemOnlyUpdatesItsRow();
    void changedItemIsPrintedUnlessAllAtTheStop_data();
    void changedItemIsPrintedUnlessAllAtTheStop();
    void boardsPerStatus_data();
    void boardsPerStatus();
    void resetForTheNextCompetitor();
    void resetWithoutARunLeft();
    void recalledRaceValues();
    void resultOrder_data();
    void resultOrder();
    void rowsWithoutEventSortFirst();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

// Expected channels use -1 for no event. The tick offset is the TicksAux of the event it is taken
// from: -100 for the first token, -200 for the second, -300 for the third, and 0 when none gives
// one.
void TestStopwatchRebuild::reloadDecidesTheRun_data()
{
    QTest::addColumn<QStringList>("run");
    QTest::addColumn<int>("pauseAfter");
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("last");
    QTest::addColumn<qint64>("lap");
    QTest::addColumn<qint64>("tickOffset");

    const int reset = SSEnum::RESET_STATE;
    const int running = SSEnum::RUNNING_STATE;
    const int stopped = SSEnum::STOPPED_STATE;
    const int pause = SSEnum::PAUSE_STATE;
    QTest::newRow("nothing stored") << QStringList() << 0 << reset << qint64(-1) << qint64(-1) << qint64(0);
    QTest::newRow("a start and two laps: the later lap")
        << QStringList{"S", "L1", "L2"} << 0 << running << qint64(2) << qint64(2) << qint64(-300);
    // The split is the third item, with -300, yet the offset stays at the -200 of lap 1: a split
    // changes neither the last event, the lap nor the offset.
    QTest::newRow("a split leaves the last lap") << QStringList{"S", "L1", "X"} << 0 << running << qint64(1)
                                                 << qint64(1) << qint64(-200);
    QTest::newRow("one stop, hold after two") << QStringList{"S", "L1", "P"} << 2 << stopped << STOP_CHANNEL
                                              << qint64(1) << qint64(-300);
    // With a hold after two arrivals the second stop turns the status from stopped to pause; the
    // row above has one stop and stays stopped. The next row shows that 0 turns the hold off for
    // the same two stops.
    QTest::newRow("two stops, hold after two")
        << QStringList{"S", "P", "P"} << 2 << pause << STOP_CHANNEL << qint64(-1) << qint64(-300);
    QTest::newRow("two stops, never held")
        << QStringList{"S", "P", "P"} << 0 << stopped << STOP_CHANNEL << qint64(-1) << qint64(-300);
    // The annulled start still makes the run current and running, but gives no last event, and its
    // TicksAux of -100 isn't taken as offset.
    QTest::newRow("an annulled start still runs")
        << QStringList{"aS"} << 0 << running << qint64(-1) << qint64(-1) << qint64(0);
    // Both event columns give the annulled lap 2, while the offset is the -200 of lap 1: an
    // annulled item can still be the last event but doesn't supply the offset.
    QTest::newRow("an annulled lap is the lap, not the latest")
        << QStringList{"S", "L1", "aL2"} << 0 << running << qint64(2) << qint64(2) << qint64(-200);
}

void TestStopwatchRebuild::reloadDecidesTheRun()
{
    QFETCH(QStringList, run);
    QFETCH(int, pauseAfter);
    QFETCH(int, status);
    QFETCH(qint64, last);
    QFETCH(qint64, lap);
    QFETCH(qint64, tickOffset);
    StopwatchRace open(QStringLiteral("SS_AT"));
    // Has to be set before the reload, which decides between stopped and pause by it.
    open.program().stopTimeAfterArrival = pauseAfter;
    const QVector<EventPtr> stored = storeRun(open, run);
    SimpleStopwatchThread worker(&open.program());
    worker.currentBibNumber = BIB;
    QSignalSpy statuses(&worker, &SimpleStopwatchThread::statusChanged);
    // An empty event asks for a rebuild of the current competitor's run as a whole; the tests
    // further down pass a single changed item instead.
    worker.reloadStopwatch(false, EventPtr(), false);

    QCOMPARE(int(worker.getStatus()), status);
    QCOMPARE(statuses.count(), 1);
    QCOMPARE(channelOf(worker.lastEvent), last);
    QCOMPARE(channelOf(worker.lapEvent), lap);
    QCOMPARE(worker.tickOffset, tickOffset);
    // True for "S" and "aS" alike, so the current event is expected to be the first stored one
    // even when that start is annulled.
    const bool started = !run.isEmpty() && run.first().endsWith(QLatin1Char('S'));
    QCOMPARE(worker.currentEvent ? worker.currentEvent->getRowIndex() : qint64(-1),
             started ? stored.first()->getRowIndex() : qint64(-1));
    QVERIFY(!open.race().isExitProgram());
}

// The signal comes once in both cases; for the annulled start it carries an empty text, which
// clears the time shown before.
void TestStopwatchRebuild::startTimeOnlyOfAValidStart()
{
    for (const QString &start : {QStringLiteral("S"), QStringLiteral("aS")}) {
        StopwatchRace open(QStringLiteral("SS_AT"));
        open.program().isPrintStartTime = true;
        storeRun(open, {start});
        SimpleStopwatchThread worker(&open.program());
        worker.currentBibNumber = BIB;
        QSignalSpy startTimes(&worker, &SimpleStopwatchThread::startTimeChanged);
        worker.reloadStopwatch(false, EventPtr(), false);
        QCOMPARE(startTimes.count(), 1);
        const QString shown = startTimes.first().first().toString();
        QCOMPARE(shown, start == QLatin1String("S") ? DateTime::displayCronoTime(T0) : QString());
        // Guards the comparison above: if displayCronoTime gave an empty text for T0, that
        // comparison would pass for a valid start without showing a time.
        QVERIFY2(start == QLatin1String("aS") || !shown.isEmpty(), "a valid start shows its time");
    }
}

void TestStopwatchRebuild::annulledItemLosesItsRow()
{
    StopwatchRace open(QStringLiteral("SS_AT"));
    const QVector<EventPtr> stored = storeRun(open, {"S", "L1", "L2"});
    ResultsListModel &results = *open.race().resultsModel;
    SimpleStopwatchThread worker(&open.program());
    worker.currentBibNumber = BIB;
    worker.reloadStopwatch(false, EventPtr(), false);
    // Both rows must be there first, otherwise the -1 expected after the annulment would prove
    // nothing.
    QVERIFY(rowOf(results, stored.at(1)) >= 0);
    QVERIFY(rowOf(results, stored.at(2)) >= 0);

    EventPtr lap = stored.at(2);
    lap->setFlag(lap->getFlag() | ANNULLED);
    // The model gets the annulled flag before the reload, which is then told which item changed.
    // The row of lap 1 has to survive.
    QVERIFY(open.race().eventsModel->update(lap));
    worker.reloadStopwatch(false, lap, true);
    QCOMPARE(rowOf(results, stored.at(2)), -1);
    QVERIFY(rowOf(results, stored.at(1)) >= 0);
}

// The worker stands on BIB, but the changed item belongs to bib 9. Its row gets its run time while
// the worker's own run, bib and status stay untouched.
void TestStopwatchRebuild::otherCompetitorsItemOnlyUpdatesItsRow()
{
    StopwatchRace open(QStringLiteral("SS_AT"));
    storeRun(open, {"S", "L1"});
    const EventPtr otherStart = open.store(9, 1, 0, T0, START);
    const EventPtr otherStop = open.store(9, 1, STOP_CHANNEL, T0 + 30 * SECOND, STOP, qint64(1));
    ResultsListModel &results = *open.race().resultsModel;
    SimpleStopwatchThread worker(&open.program());
    worker.currentBibNumber = BIB;
    QSignalSpy runs(&worker, &SimpleStopwatchThread::runChanged);
    QSignalSpy bibs(&worker, &SimpleStopwatchThread::bibNumberChanged);
    QSignalSpy statuses(&worker, &SimpleStopwatchThread::statusChanged);
    worker.reloadStopwatch(false, otherStop, true);

    const int row = rowOf(results, otherStop);
    QVERIFY(row >= 0);
    // Start at T0 and stop at T0 + 30 s give 30 * 50000 = 1500000 ticks.
    QCOMPARE(results.resultAt(row)->RunTime, boost::optional<qint64>(30 * SECOND));
    QCOMPARE(runs.count(), 0);
    QCOMPARE(bibs.count(), 0);
    QCOMPARE(statuses.count(), 0);
    // The worker has loaded no run of its own yet, so a current event here could come only from
    // bib 9.
    QCOMPARE(worker.currentEvent, EventPtr());
    Q_UNUSED(otherStart)
}

void TestStopwatchRebuild::changedItemIsPrintedUnlessAllAtTheStop_data()
{
    QTest::addColumn<bool>("sendItem");
    QTest::addColumn<bool>("allAtTheStop");
    QTest::addColumn<bool>("printed");
    QTest::newRow("sent item") << true << false << true;
    QTest::newRow("not sent") << false << false << false;
    // Even a sent item stays unprinted when the net times are printed together at the stop.
    QTest::newRow("every net time printed at the stop") << true << true << false;
}

void TestStopwatchRebuild::changedItemIsPrintedUnlessAllAtTheStop()
{
    QFETCH(bool, sendItem);
    QFETCH(bool, allAtTheStop);
    QFETCH(bool, printed);
    StopwatchRace open(QStringLiteral("SS_AT"));
    open.program().isPrintAllNetTimesAtStop = allAtTheStop;
    const QVector<EventPtr> stored = storeRun(open, {"S", "L1"});
    SimpleStopwatchThread worker(&open.program());
    worker.currentBibNumber = BIB;
    // Created after the run is stored and before the reload, so it holds the pieces of this
    // reload.
    PrintoutsTest::PieceRecorder recorder(*open.app().printer());
    worker.reloadStopwatch(false, stored.at(1), sendItem);
    // The lap's block, offline: its label and its run time.
    QCOMPARE(recorder.pieces().contains(QStringLiteral("L|   SLR1   ")), printed);
}

// The commands are compared in order as "group:code:channel". A running competitor gives commands
// to group 0 alone; a stop also gives one to group 1.
void TestStopwatchRebuild::boardsPerStatus_data()
{
    QTest::addColumn<QStringList>("run");
    QTest::addColumn<bool>("stopAfterFirstArrival");
    QTest::addColumn<QStringList>("commands");
    QTest::newRow("running after lap 2") << QStringList{"S", "L1", "L2"} << false
                                         << QStringList{"0:50:2", "0:512:0"};
    QTest::newRow("stopped") << QStringList{"S", "P"} << false << QStringList{"0:512:0", "1:512:65535"};
    // The same run as above: the setting changes the command of group 0 from 0:512:0 to
    // 0:128:65535 and leaves the one of group 1 as it was.
    QTest::newRow("stopped, boards stop after the first")
        << QStringList{"S", "P"} << true << QStringList{"0:128:65535", "1:512:65535"};
    // Bib 6 has a start without a stop here, but it isn't the worker's competitor, so no command
    // goes out.
    QTest::newRow("nobody running") << QStringList() << false << QStringList();
}

void TestStopwatchRebuild::boardsPerStatus()
{
    QFETCH(QStringList, run);
    QFETCH(bool, stopAfterFirstArrival);
    QFETCH(QStringList, commands);
    StopwatchRace open(QStringLiteral("SS_AT"));
    storeRun(open, run);
    RunningDisplayboard &board = *open.race().displayboard.load();
    // Set before the recorder is connected, so a command caused by the setting itself can't get
    // into the compared list.
    board.setStopAfterFirstArrival(stopAfterFirstArrival);
    SimpleStopwatchThread worker(&open.program());
    worker.currentBibNumber = BIB;
    BoardRecorder recorder(board);
    worker.reloadStopwatch(false, EventPtr(), false);
    QCOMPARE(recorder.commands, commands);
    QCOMPARE(open.race().runningTimeFlags[0].load(), !run.isEmpty());
}

void TestStopwatchRebuild::resetForTheNextCompetitor()
{
    StopwatchRace open(QStringLiteral("SS_AT"));
    RunningRace &race = open.race();
    race.setLapToBeStop(3);
    // Runs 1 and 2 of bib 7 are taken, so the reset has to move on to run 3 and keep the bib.
    open.store(7, 1, 0, T0, START);
    open.store(7, 2, 0, T0 + SECOND, START);
    SimpleStopwatchThread worker(&open.program());
    worker.currentBibNumber = 7;
    worker.reloadStopwatch(false, EventPtr(), false);
    // A value other than zero, so the check below shows that the reset clears it.
    worker.tickOffset = -4000;
    BoardRecorder recorder(*race.displayboard.load());
    QSignalSpy laps(&worker, &SimpleStopwatchThread::lapNumberChanged);
    QSignalSpy runs(&worker, &SimpleStopwatchThread::runChanged);
    worker.resetStopwatch();

    QCOMPARE(worker.getStatus(), SSEnum::RESET_STATE);
    QCOMPARE(worker.currentEvent, EventPtr());
    QCOMPARE(worker.tickOffset, qint64(0));
    QCOMPARE(open.program().currentLapToBeStop.load(), 3);
    QCOMPARE(race.currentRun(), 3u);
    QCOMPARE(runs.last().first().toString(), QStringLiteral("3"));
    QCOMPARE(laps.first(), (QList<QVariant>{QStringLiteral("0"), QStringLiteral("3")}));
    // The new values are also saved in the race, from where loadCurrentValues can read them back.
    // The fallback of -1 would show a value that was not saved.
    QCOMPARE(race.loadIntValue(race.getIdRace(), QStringLiteral("CurrentLapToBeStop"), -1), 3);
    QCOMPARE(race.loadIntValue(race.getIdRace(), QStringLiteral("CurrentBibNumber"), -1), 7);
    QCOMPARE(recorder.commands,
             (QStringList{"1:513:65531", "0:64:65531", "1:64:65531", "0:37:65531", "1:37:65531"}));
    QVERIFY(race.runningTimeFlags[1]);
    QVERIFY(!race.runningTimeFlags[0]);
}

void TestStopwatchRebuild::resetWithoutARunLeft()
{
    StopwatchRace open(QStringLiteral("SS_AT"));
    RunningRace &race = open.race();
    // With run 999 taken the bib has no further run. The reset then drops the bib to 0, saves that
    // 0 and shows a message, where it would otherwise go to the next run.
    open.store(8, 999, 0, T0, START);
    SimpleStopwatchThread worker(&open.program());
    worker.currentBibNumber = 8;
    QSignalSpy messages(&open.app().infoBarMessage(), &InfoBarMessage::showInfoMessage);
    worker.resetStopwatch();
    QCOMPARE(worker.currentBibNumber.load(), 0u);
    QVERIFY(!messages.isEmpty());
    QCOMPARE(messages.last().first().toString(), QStringLiteral("No race available!"));
    QCOMPARE(race.loadIntValue(race.getIdRace(), QStringLiteral("CurrentBibNumber"), -1), 0);
}

// The three saved values end in three places: the bib in the worker, the run in the race, and the
// lap to be the stop in the program.
void TestStopwatchRebuild::recalledRaceValues()
{
    StopwatchRace open(QStringLiteral("SS_AT"));
    RunningRace &race = open.race();
    QVERIFY(race.saveValue(QStringLiteral("CurrentBibNumber"), QStringLiteral("12")));
    QVERIFY(race.saveValue(QStringLiteral("CurrentRun"), QStringLiteral("4")));
    QVERIFY(race.saveValue(QStringLiteral("CurrentLapToBeStop"), QStringLiteral("6")));
    SimpleStopwatchThread worker(&open.program());
    worker.loadCurrentValues();
    QCOMPARE(worker.currentBibNumber.load(), 12u);
    QCOMPARE(race.currentRun(), 4u);
    QCOMPARE(open.program().currentLapToBeStop.load(), 6);
}

void TestStopwatchRebuild::resultOrder_data()
{
    QTest::addColumn<Result>("a");
    QTest::addColumn<Result>("b");
    QTest::addColumn<bool>("earlier");
    const boost::optional<qint64> none;
    // The RowIndex values run against the ticks here, 9 before 1, so the row passes only if ticks
    // are compared first.
    QTest::newRow("earlier ticks") << rowWith(T0, 9) << rowWith(T0 + 1, 1) << true;
    QTest::newRow("later ticks") << rowWith(T0 + 1, 1) << rowWith(T0, 9) << false;
    QTest::newRow("equal ticks: RowIndex") << rowWith(T0, 3) << rowWith(T0, 4) << true;
    QTest::newRow("equal ticks, larger RowIndex") << rowWith(T0, 4) << rowWith(T0, 3) << false;
    QTest::newRow("no ticks before ticks") << rowWith(none, 9) << rowWith(T0, 1) << true;
    QTest::newRow("ticks after no ticks") << rowWith(T0, 1) << rowWith(none, 9) << false;
    QTest::newRow("neither has ticks: RowIndex") << rowWith(none, 1) << rowWith(none, 2) << true;
    QTest::newRow("no event first") << Result() << rowWith(none, 1) << true;
    QTest::newRow("an event after none") << rowWith(none, 1) << Result() << false;
    // Equal rows must give false in both directions: std::sort needs a strict order, and its
    // behaviour is undefined with a comparison that calls a row earlier than itself.
    QTest::newRow("two without event: equal") << Result() << Result() << false;
}

void TestStopwatchRebuild::resultOrder()
{
    QFETCH(Result, a);
    QFETCH(Result, b);
    QFETCH(bool, earlier);
    QCOMPARE(SimpleStopwatchThread::isResultEarlier(a, b), earlier);
}

void TestStopwatchRebuild::rowsWithoutEventSortFirst()
{
    QVector<Result> rows;
    // Every third row has no event: i = 0, 3, ... 39 makes 14 of 40. The others get falling ticks,
    // T0 - i, so the sort has to reverse them.
    for (int i = 0; i < 40; ++i)
        rows << (i % 3 == 0 ? Result() : rowWith(T0 - i, i));
    std::sort(rows.begin(), rows.end(), &SimpleStopwatchThread::isResultEarlier);
    const auto firstWithEvent =
        std::find_if(rows.cbegin(), rows.cend(), [](const Result &row) { return bool(row.event); });
    QCOMPARE(int(firstWithEvent - rows.cbegin()), 14);
    // Together with the count of 14 this shows that the rows without event form one block at the
    // front, with none left among the others.
    QVERIFY(std::none_of(firstWithEvent, rows.cend(), [](const Result &row) { return !row.event; }));
    QVERIFY(std::is_sorted(firstWithEvent, rows.cend(), &SimpleStopwatchThread::isResultEarlier));
}

template struct DravoTest::Registration<TestStopwatchRebuild>;

#include "tst_stopwatchrebuild.moc"
