// The stopwatch's printouts against the goldens: the run's header in each
// form, the hippodrome block with and without distances, the other
// configurations' block (box, numbered and reduced labels, gap, speeds, a
// speed-trap time), and the all-data printout of a real race's results
// list: its order, a bib without rows, and a printout of the GUI thread at
// the same time.

#include "testmain.h"

#include "printerfixture.h"
#include "stopwatchrace.h"
#include "watchdog.h"

#include "app/application.h"
#include "models/result.h"
#include "models/resultslistmodel.h"
#include "printouts/printer.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "race/runningrace.h"

#include <QMutexLocker>
#include <QtTest>

#include <chrono>
#include <functional>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using PrintoutsTest::PieceRecorder;
using PrintoutsTest::goldenMismatch;
using StopwatchTest::StopwatchRace;

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;

// Ticks in a second, the unit of the times built here: 0.5 s becomes 25000.
constexpr qint64 SECOND = 50000;
// The event flags are single bits and can be combined: the typed arrival below uses 4 | 64 = 68.
constexpr qint64 LAP_FLAG = 2;
constexpr qint64 STOP_FLAG = 4;
constexpr qint64 KEYBOARD_FLAG = 64;
constexpr quint32 STOP_CHANNEL = 65535;

// Returns an optional because the result's time fields may be unset, which differs from a time of
// 0. The cast drops any fraction of a tick.
boost::optional<qint64> seconds(double value)
{
    return qint64(value * SECOND);
}

// A row of bib 5 in run 1 made from an event of the channel.
Result rowOf(quint32 channel, double runTime, qint64 eventFlags)
{
    Result row;
    // Bib, run and channel are written twice, into the row and into its event, so that the two
    // agree unless a test changes one on purpose.
    row.BibNumber = 5;
    row.Run = 1;
    row.LogicalChannel = channel;
    row.RunTime = seconds(runTime);
    row.event = EventPtr::create();
    row.event->setBibNumber(5);
    row.event->setRun(1);
    row.event->setLogicalChannel(channel);
    row.event->setFlag(eventFlags);
    return row;
}

// The lap number doubles as the logical channel: lapRow(3, 40, 12) is a row of channel 3.
Result lapRow(quint32 lap, double runTime, double lapTime)
{
    Result row = rowOf(lap, runTime, LAP_FLAG);
    row.LapTime = seconds(lapTime);
    return row;
}

// The arrival number goes into both Aux and Index. LapTime stays unset; the case that needs one
// fills it in afterwards.
Result arrival(qint64 aux, double runTime)
{
    Result row = rowOf(STOP_CHANNEL, runTime, STOP_FLAG);
    row.Aux = aux;
    row.Index = int(aux);
    return row;
}

// Bits tested with &, so setups can be joined. That is why HandleBibs is 4: a 3 would read as
// Distances plus Reduced.
enum Setup { Plain = 0, Distances = 1, Reduced = 2, HandleBibs = 4 };

// The printer set as the case needs, put back when the case ends.
class PrintedRace
{
public:
    PrintedRace(const QString &configuration, int setup)
        : open(configuration)
        , printer(*open.app().printer())
    {
        PrintoutsTest::race().apply(printer, open.race());
        printer.isReducedPrintout = (setup & Reduced) != 0;
        open.program().isHandleBibNumber = (setup & HandleBibs) != 0;
        // Cleared in every setup, so that a case without Distances has no lengths left from the
        // opening and prints as a race without a total.
        open.race().resetAverageSpeedLength();
        if (setup & Distances) {
            open.race().setAverageSpeedLength(0, 200000);
            open.race().setAverageSpeedLength(1, 50000);
            open.race().setAverageSpeedLength(2, 50000);
        }
    }
    // The printer outlives the case in the shared application, so a reduced printout must not stay
    // switched on for the next one. The body runs before the members are destroyed, while the race
    // is still open.
    ~PrintedRace() { printer.isReducedPrintout = false; }

    // Has to be declared before the printer reference, which the constructor initialises through
    // it; members are initialised in order of declaration.
    StopwatchRace open;
    Printer &printer;
};

QString goldenFolder()
{
    return QFINDTESTDATA("golden");
}

using WorkerCall = std::function<void(SimpleStopwatchThread &)>;

} // namespace

// Lets the std::function travel in a QVariant as a test column. The macro specialises a Qt
// template, so it must stand outside the unnamed namespace.
Q_DECLARE_METATYPE(WorkerCall)

class TestStopwatchPrintouts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = StopwatchTest::sharedApplication(); }
    void cleanupTestCase() { m_shared.reset(); }
    void goldens_data();
    void goldens();
    void allDataInEventOrder();
    void allDataOfABibWithoutRowsIsTheHeader();
    void allDataBesideALongPrintoutOfTheGuiThread();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestStopwatchPrintouts::goldens_data()
{
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<int>("setup");
    QTest::addColumn<WorkerCall>("call");
    QTest::addColumn<QString>("golden");

    // The helpers don't print: they pack a call that goldens() makes later on its own worker.
    // Everything is captured by value, since the locals here are gone by then.
    const auto header = [](bool isOffline) {
        return WorkerCall([isOffline](SimpleStopwatchThread &worker) { worker.printRaceHeader(5, 1, isOffline); });
    };
    const auto split = [](const Result &row, bool isOffline) {
        return WorkerCall([row, isOffline](SimpleStopwatchThread &worker) { worker.printSplitLine(row, isOffline); });
    };
    const QString hippodromes = QStringLiteral("SS_IP");
    const QString athletics = QStringLiteral("SS_AT");

    QTest::newRow("hippodrome header with the distance") << hippodromes << int(Distances) << header(false)
                                                         << "header_hippodrome";
    QTest::newRow("hippodrome header offline: no distance")
        << hippodromes << int(Distances) << header(true) << "header_hippodrome_offline";
    // Names the same golden as the offline row: a missing total and an offline printout must both
    // give the header without distance.
    QTest::newRow("hippodrome header without a total") << hippodromes << int(Plain) << header(false)
                                                       << "header_hippodrome_offline";
    QTest::newRow("athletics header: the bib line") << athletics << int(Plain) << header(false) << "header_athletics";
    QTest::newRow("bibs handled: trial and heat") << athletics << int(HandleBibs) << header(false)
                                                  << "header_trials_and_heats";

    Result first = lapRow(1, 40, 40);
    first.AverageSpeedStSp = 45.0;
    QTest::newRow("hippodrome lap 1: remaining metres, reduction, no lap block")
        << hippodromes << int(Distances) << split(first, false) << "hippodrome_split_distance";
    // Continues lap 1: 40 s plus this lap's 45 s is the run time of 85 s. It sets AverageSpeed,
    // where lap 1 sets AverageSpeedStSp.
    Result second = lapRow(2, 85, 45);
    second.AverageSpeed = 40.0;
    QTest::newRow("hippodrome lap 2: the lap's own reduction")
        << hippodromes << int(Distances) << split(second, false) << "hippodrome_lap_distance";
    QTest::newRow("hippodrome without a total: split by number")
        << hippodromes << int(Plain) << split(lapRow(3, 40, 12), false) << "hippodrome_split_without_total";
    // The run goes on from lap 2: 85 + 45.5 = 130.5 s. A speed is filled in although the row
    // expects none, so the printout itself has to leave it out.
    Result typed = rowOf(STOP_CHANNEL, 130.5, STOP_FLAG | KEYBOARD_FLAG);
    typed.LapTime = seconds(45.5);
    typed.AverageSpeedStSp = 50.0;
    QTest::newRow("hippodrome typed arrival offline: no reduction, no speed")
        << hippodromes << int(Distances) << split(typed, true) << "hippodrome_arrival_typed_offline";
    QTest::newRow("a row without RunTime prints nothing")
        << hippodromes << int(Distances) << split(Result(), false) << "nothing";

    Result box = rowOf(61441, 12.34, 0x20000000);
    // The row's own Flag, separate from the event flags that rowOf() sets; no other row here fills
    // it.
    box.Flag = Vek3Enum::QRANK_SPLIT;
    QTest::newRow("a split in motorsport: box") << QStringLiteral("SS_MO") << int(Plain) << split(box, false)
                                                << "box_in_motorsport";
    Result timed = lapRow(2, 25.67, 12.5);
    timed.EventRadioSpeed = seconds(1.2345);
    timed.AverageSpeed = 45.5;
    QTest::newRow("a lap with a speed-trap time") << athletics << int(Plain) << split(timed, false)
                                                  << "lap_with_time_speed";
    Result firstArrival = arrival(1, 65.2);
    firstArrival.Aux2 = 7;
    firstArrival.LapTime = seconds(40);
    firstArrival.Gap = seconds(0.5);
    // EventRadioSpeed holds a time in ticks, while RadioSpeed is a plain number; this row sets
    // both.
    firstArrival.EventRadioSpeed = seconds(0.4);
    firstArrival.RadioSpeed = 87.5;
    firstArrival.AverageSpeedStSp = 30.0;
    QTest::newRow("first arrival: number, typed number, gap, speeds")
        << athletics << int(Plain) << split(firstArrival, false) << "first_arrival_gap_speeds";
    // 65.7 s is the first arrival's 65.2 s plus the gap of 0.5 s.
    Result secondArrival = arrival(2, 65.7);
    secondArrival.Gap = seconds(0.5);
    QTest::newRow("a further arrival") << athletics << int(Plain) << split(secondArrival, false) << "second_arrival";
    QTest::newRow("reduced arrival 7") << athletics << int(Reduced) << split(arrival(7, 65.2), false)
                                       << "reduced_arrival_7";
    QTest::newRow("reduced arrival 1234") << athletics << int(Reduced) << split(arrival(1234, 65.2), false)
                                          << "reduced_arrival_1234";
}

void TestStopwatchPrintouts::goldens()
{
    QFETCH(QString, configuration);
    QFETCH(int, setup);
    QFETCH(WorkerCall, call);
    QFETCH(QString, golden);
    PrintedRace printed(configuration, setup);
    // The worker's methods are called directly on the test's thread, so the pieces are complete
    // when call() returns and no wait is needed.
    SimpleStopwatchThread worker(&printed.open.program());
    PieceRecorder recorder(printed.printer);
    call(worker);
    const QString mismatch = goldenMismatch(recorder.pieces(), golden, goldenFolder());
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestStopwatchPrintouts::allDataInEventOrder()
{
    PrintedRace printed(QStringLiteral("SS_AT"), Plain);
    ResultsListModel &results = *printed.open.race().resultsModel;
    // Listed out of order; laps 1 and 2 share their Ticks, so RowIndex decides.
    const auto listed = [&](quint32 lap, qint64 ticks, qint64 rowIndex, double runTime) {
        Result row = lapRow(lap, runTime, runTime);
        // Clears the lap time, which lapRow() made equal to the run time; otherwise it could yield
        // a second piece ending in ".00" for the filter below.
        row.LapTime = boost::none;
        row.event->setTicks(ticks);
        row.event->setRowIndex(rowIndex);
        results.update(row);
    };
    listed(3, 3000, 7, 30);
    listed(2, 2000, 6, 20);
    listed(1, 2000, 5, 10);
    Result other = lapRow(1, 99, 99);
    // Changes the row alone; its event still says bib 5. The time 99.00 must stay out of the
    // printout, so rows have to be chosen by their own bib.
    other.BibNumber = 6;
    results.update(other);
    SimpleStopwatchThread worker(&printed.open.program());
    PieceRecorder recorder(printed.printer);
    // The printout runs as a task, so the pieces may be read only after this wait.
    worker.printAllData(5, 1, false, false).waitForFinished();
    QStringList times;
    for (const QString &piece : recorder.pieces()) {
        if (piece.endsWith(QLatin1String(".00")))
            times << piece;
    }
    // The rows went in as laps 3, 2, 1. Ticks put lap 3 (3000) last, and at equal Ticks of 2000
    // RowIndex 5 comes before 6, which gives 10, 20, 30.
    QCOMPARE(times, (QStringList{"N|      10.00", "N|      20.00", "N|      30.00"}));
}

void TestStopwatchPrintouts::allDataOfABibWithoutRowsIsTheHeader()
{
    PrintedRace printed(QStringLiteral("SS_AT"), Plain);
    SimpleStopwatchThread worker(&printed.open.program());
    QStringList header;
    {
        // The expected header is printed live rather than read from a golden; the block ends this
        // recorder before the next one starts.
        PieceRecorder alone(printed.printer);
        worker.printRaceHeader(42, 1, false);
        header = alone.pieces();
    }
    PieceRecorder all(printed.printer);
    worker.printAllData(42, 1, true, false).waitForFinished();
    // Two empty lists would compare equal, so the header must be shown to contain something.
    QVERIFY(!header.isEmpty());
    QCOMPARE(all.pieces(), header);
}

void TestStopwatchPrintouts::allDataBesideALongPrintoutOfTheGuiThread()
{
    PrintedRace printed(QStringLiteral("SS_AT"), Plain);
    ResultsListModel &results = *printed.open.race().resultsModel;
    for (quint32 lap = 1; lap <= 20; ++lap) {
        Result row = lapRow(lap, lap, 1);
        row.event->setTicks(qint64(lap) * SECOND);
        row.event->setRowIndex(lap);
        results.update(row);
    }
    SimpleStopwatchThread worker(&printed.open.program());
    QStringList block;
    {
        // Records the block undisturbed first, as the reference for the run that competes with the
        // other printout.
        PieceRecorder alone(printed.printer);
        worker.printAllData(5, 1, true, false).waitForFinished();
        block = alone.pieces();
    }
    QStringList guiLines;
    for (int i = 0; i < 400; ++i)
        guiLines << QStringLiteral("N|line %1\\r\\n").arg(i);

    PieceRecorder recorder(printed.printer);
    // The wait for the task has no time limit of its own, so a deadlock would otherwise hang the
    // test run.
    const DravoTest::Watchdog watchdog(std::chrono::seconds(60), "printAllData beside a GUI printout");
    QFuture<void> task = worker.printAllData(5, 1, true, false);
    {
        // The GUI thread's own printout, kept together, while the task runs.
        QMutexLocker lock(&printed.printer.mutex);
        for (int i = 0; i < 400; ++i)
            printed.printer.printText(1, 2, QStringLiteral("line %1\r\n").arg(i));
    }
    task.waitForFinished();
    const QStringList pieces = recorder.pieces();
    // Either printout may get the printer first, so both orders pass; a single line of one inside
    // the other matches neither.
    QVERIFY2(pieces == block + guiLines || pieces == guiLines + block, "the two printouts are interleaved");
}

template struct DravoTest::Registration<TestStopwatchPrintouts>;

#include "tst_stopwatchprintouts.moc"
