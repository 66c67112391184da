// The run renumbered by the stopwatch loop: after an annulled lap, arrival
// or start (code 17), and when the lap that becomes the stop changes during
// the run (its questions, the undo and the impulses fed again).

#include "testmain.h"

#include "boxdriver.h"
#include "stopwatchloop.h"
#include "waitfor.h"

#include "app/application.h"
#include "app/utils.h"
#include "models/eventslistmodelex.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/simplestopwatch/simplestopwatchthread.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQuickItem>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace StopwatchTest;

namespace {

// The queue that is emptied before each test.
constexpr int PROGRAM_QUEUE = 3;

// Takes messages until none is left. init calls it before each test function and each data row, so
// a message left by an earlier loop can't be handled by the next one.
void drainProgramQueue()
{
    while (Utils::takeMessage(PROGRAM_QUEUE, 0)) {
    }
}

// Gives the setup for a StopwatchLoop. The lambda copies the number, because it runs after this
// function has returned. With 0 no lap becomes the stop, so the impulses stay laps; with 1 the
// first impulse is already the stop and the later ones are further arrivals.
std::function<void(PrgSimpleStopwatch &, RunningRace &)> withLapToBeStop(int lapToBeStop)
{
    return [lapToBeStop](PrgSimpleStopwatch &program, RunningRace &race) {
        race.setLapToBeStop(uint(lapToBeStop));
        program.currentLapToBeStop = lapToBeStop;
        program.timeLapBlocked = 0;
        program.stopTimeAfterArrival = 0;
        // Keeps the competitor after the stop, so later impulses still belong to bib 1, run 1.
        program.isNewRaceAfterStop = false;
        program.isHandleBibNumber = false;
        program.baseTime = 0;
    };
}

// A start and then count stop-line impulses, a second apart; the row of the
// start.
int timeRun(StopwatchLoop &loop, int count)
{
    // The count before the start is also the row the start will get, so row before + n holds the
    // n-th stop-line impulse.
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    for (int i = 0; i < count; ++i)
        loop.press(STOP_LINE, SECOND);
    // Failure is reported as -1 for the caller to check, since QVERIFY can't be used in a function
    // that returns a value.
    if (!loop.waitForEvents(before + 1 + count) || !loop.settle())
        return -1;
    return before;
}

// A failed check in here leaves this helper but not the test that called it, which then goes on to
// its own waits.
void annul(StopwatchLoop &loop, int row)
{
    EventPtr event = loop.events().at(row);
    QVERIFY(loop.race().eventsModel->annulEvent(event, false));
}

// The fallback 77 is a value none of the tests saves or expects, so a missing entry can't pass for
// a saved 0.
uint savedLapToBeStop(RunningRace &race)
{
    return race.loadUIntValue(race.getIdRace(), QStringLiteral("LapToBeStop"), 77);
}

// While it lives, the raw-events journal refuses every new row, as a full
// disk does.
class RefusingJournal
{
public:
    RefusingJournal()
    {
        // A named connection of its own leaves the application's connections alone. The trigger is
        // part of the database file, so it also stops inserts made through those other
        // connections.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), CONNECTION);
        db.setDatabaseName(qApp->property("DATABASE_NAME_RAW_EVENTS").toString());
        // RAISE(ABORT) makes the insert fail with the given text, the one the test waits for as a
        // critical message. Updates and deletes are not touched.
        m_ok = db.open()
            && QSqlQuery(db).exec(QStringLiteral("CREATE TRIGGER refuseRows BEFORE INSERT ON RawEvents "
                                                 "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
    }
    // The trigger would outlive this object in the file and refuse the rows of later tests, so it
    // is dropped here.
    ~RefusingJournal()
    {
        {
            // The inner block ends the life of the database handle and the query before
            // removeDatabase, which Qt requires: the connection must not be in use when it is
            // removed.
            QSqlDatabase db = QSqlDatabase::database(CONNECTION);
            QSqlQuery(db).exec(QStringLiteral("DROP TRIGGER IF EXISTS refuseRows"));
            db.close();
        }
        QSqlDatabase::removeDatabase(CONNECTION);
    }
    bool isRefusing() const { return m_ok; }

private:
    static constexpr const char *CONNECTION_NAME = "refusingJournal";
    const QString CONNECTION = QLatin1String(CONNECTION_NAME);
    bool m_ok = false;
};

} // namespace

// The loop works while the test goes on, so the tests wait for an expected value or number of
// events, let the loop settle and then compare the whole run through describe. Row numbers count
// from the row of the start that timeRun returns.
class TestStopwatchRenumber : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = StopwatchTest::sharedApplication(); }
    void cleanupTestCase() { m_shared.reset(); }
    void init() { drainProgramQueue(); }
    void annulledLapRenumbersTheLaterLaps();
    void annulledArrivalIsPrintedAndRenumbered();
    void annulledStartRenumbersNothing();
    void lapToBeStopChanged_data();
    void lapToBeStopChanged();
    void sameLapToBeStopSavesNothing();
    void lapToBeStopZeroAsksNothing();
    void refedStopIsTimedWhenTheJournalRefusesIt();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestStopwatchRenumber::annulledLapRenumbersTheLaterLaps()
{
    StopwatchLoop loop(QStringLiteral("SS_AT"), withLapToBeStop(0));
    QVERIFY(loop.isRunning());
    const int start = timeRun(loop, 4);
    QVERIFY(start >= 0);
    // Cleared after the four laps are timed, so the reasons found below come from the annulment.
    loop.recorder().clear();
    // Row start + 2 is lap 2. It keeps its number with the annulled mark, while laps 3 and 4
    // become 2 and 3.
    annul(loop, start + 2);
    // Waits for the last row to change, lap 4 becoming 3.
    QVERIFY(DravoTest::waitFor([&] { return loop.events().at(start + 4)->getLogicalChannel() == 3; }));
    QVERIFY(loop.settle());
    QCOMPARE(loop.describe(start), (QStringList{"1/1:0:S", "1/1:1:L", "1/1:2:L:a", "1/1:2:L", "1/1:3:L"}));
    for (int row : {start + 3, start + 4}) {
        const QString reasons = loop.recorder().reasonsOf(loop.events().at(row));
        QVERIFY2(reasons.startsWith(QLatin1String("a,0")), qPrintable(reasons));
    }
    // Lap 1 lies before the annulled one and must not be sent out again.
    QCOMPARE(loop.recorder().reasonsOf(loop.events().at(start + 1)), QString());
}

void TestStopwatchRenumber::annulledArrivalIsPrintedAndRenumbered()
{
    StopwatchLoop loop(QStringLiteral("SS_AT"), withLapToBeStop(1));
    QVERIFY(loop.isRunning());
    const int start = timeRun(loop, 4);
    QVERIFY(start >= 0);
    loop.recorder().clear();
    annul(loop, start + 2);
    // Arrivals are numbered in Aux and share one channel, so the wait looks at Aux: with #2
    // annulled, #3 becomes #2 and #4 becomes #3.
    QVERIFY(DravoTest::waitFor([&] { return loop.events().at(start + 4)->getAux() == boost::optional<qint64>(3); }));
    QVERIFY(loop.settle());
    QCOMPARE(loop.describe(start), (QStringList{"1/1:0:S", "1/1:65535:P#1", "1/1:65535:P#2:a", "1/1:65535:P#2",
                                                "1/1:65535:P#3"}));
    QVERIFY(loop.recorder().printedLines().contains(QStringLiteral("# 2 deleted\r\n")));
}

// The laps after an annulled start keep their numbers 1 and 2.
void TestStopwatchRenumber::annulledStartRenumbersNothing()
{
    StopwatchLoop loop(QStringLiteral("SS_AT"), withLapToBeStop(0));
    QVERIFY(loop.isRunning());
    const int start = timeRun(loop, 2);
    QVERIFY(start >= 0);
    annul(loop, start);
    QVERIFY(DravoTest::waitFor([&] { return loop.events().at(start)->getFlag() & 32; }));
    QVERIFY(loop.settle());
    QCOMPARE(loop.describe(start), (QStringList{"1/1:0:S:a", "1/1:1:L", "1/1:2:L"}));
}

// F2 accepts the change: affected events are annulled in their old rows and fed again as new rows
// at the end, so the number of rows grows. From 6 to 3, laps 3 and 4 are annulled and return as
// arrivals 1 and 2, making 5 + 2 = 7 rows. F3 leaves the five rows as they were.
void TestStopwatchRenumber::lapToBeStopChanged_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("laps");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("stored");

    QTest::newRow("2 to 4 after the stop: the stop becomes lap 2")
        << 2 << 2 << 4 << int(Qt::Key_F2) << QStringList{"1/1:0:S", "1/1:1:L", "1/1:65535:P#1:a", "1/1:2:L"};
    QTest::newRow("6 to 3 with laps 1 to 4: lap 3 the stop, lap 4 an arrival")
        << 6 << 4 << 3 << int(Qt::Key_F2)
        << QStringList{"1/1:0:S", "1/1:1:L", "1/1:2:L", "1/1:3:L:a", "1/1:4:L:a", "1/1:65535:P#1", "1/1:65535:P#2"};
    QTest::newRow("refused: the events stay")
        << 6 << 4 << 3 << int(Qt::Key_F3) << QStringList{"1/1:0:S", "1/1:1:L", "1/1:2:L", "1/1:3:L", "1/1:4:L"};
}

void TestStopwatchRenumber::lapToBeStopChanged()
{
    QFETCH(int, from);
    QFETCH(int, laps);
    QFETCH(int, to);
    QFETCH(int, answer);
    QFETCH(QStringList, stored);
    StopwatchLoop loop(QStringLiteral("SS_AT"), withLapToBeStop(from));
    QVERIFY(loop.isRunning());
    AppTest::BoxDriver boxes(loop.open().open().fixture());
    const int start = timeRun(loop, laps);
    QVERIFY(start >= 0);
    // From the GUI thread, as the program's setter calls it.
    loop.worker().setLapToBeStop(to);
    // The new value is already in the race, the program and the saved data before the question is
    // answered; the answer decides about the events.
    QCOMPARE(loop.race().lapToBeStop(), uint(to));
    QCOMPARE(loop.program().currentLapToBeStop.load(), to);
    QCOMPARE(savedLapToBeStop(loop.race()), uint(to));
    // The QPointer turns null if the box is deleted, instead of dangling.
    const QPointer<QQuickItem> box = boxes.waitForOpenBox();
    QVERIFY(box);
    boxes.press(answer);
    QVERIFY(loop.waitForEvents(start + stored.size()));
    QVERIFY(loop.settle());
    QCOMPARE(loop.describe(start), stored);
    if (answer == Qt::Key_F2) {
        // Fed again with the times they had.
        const QVector<EventPtr> all = loop.events();
        // The last row is the last impulse fed again and row start + laps is the same impulse as
        // first timed. From 6 to 3 these are rows start + 6 and start + 4.
        QCOMPARE(*all.last()->getTicks(), *all.at(start + laps)->getTicks());
    }
}

void TestStopwatchRenumber::sameLapToBeStopSavesNothing()
{
    StopwatchLoop loop(QStringLiteral("SS_AT"), withLapToBeStop(2));
    QVERIFY(loop.isRunning());
    // A marker that differs from the lap in use: if setting the same lap saved again, the 9 would
    // be overwritten with 2.
    loop.race().saveValue(QStringLiteral("LapToBeStop"), QStringLiteral("9"));
    loop.worker().setLapToBeStop(2);
    QCOMPARE(savedLapToBeStop(loop.race()), 9u);
    QCOMPARE(loop.race().loadIntValue(loop.race().getIdRace(), QStringLiteral("CurrentLapToBeStop"), 0), 2);
}

// After the change to 0 no question opens and the stored stop stays. The next impulse becomes
// arrival 2 and not a lap, since the run already has its stop.
void TestStopwatchRenumber::lapToBeStopZeroAsksNothing()
{
    StopwatchLoop loop(QStringLiteral("SS_AT"), withLapToBeStop(2));
    QVERIFY(loop.isRunning());
    AppTest::BoxDriver boxes(loop.open().open().fixture());
    const int start = timeRun(loop, 2);
    QVERIFY(start >= 0);
    loop.worker().setLapToBeStop(0);
    QVERIFY(loop.settle());
    QVERIFY(!boxes.openBox());
    QCOMPARE(loop.race().lapToBeStop(), 0u);
    QCOMPARE(savedLapToBeStop(loop.race()), 0u);
    loop.press(STOP_LINE, SECOND);
    QVERIFY(loop.waitForEvents(start + 4));
    QVERIFY(loop.settle());
    QCOMPARE(loop.describe(start), (QStringList{"1/1:0:S", "1/1:1:L", "1/1:65535:P#1", "1/1:65535:P#2"}));
}

void TestStopwatchRenumber::refedStopIsTimedWhenTheJournalRefusesIt()
{
    StopwatchLoop loop(QStringLiteral("SS_AT"), withLapToBeStop(2));
    QVERIFY(loop.isRunning());
    AppTest::BoxDriver boxes(loop.open().open().fixture());
    const int start = timeRun(loop, 2);
    QVERIFY(start >= 0);
    {
        // Created after the run is timed, so the first impulses are journaled as usual and just
        // the one fed again is refused. It has to live until that event has arrived.
        RefusingJournal refusing;
        QVERIFY(refusing.isRefusing());
        // Both messages are announced before the change that causes them.
        DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("database or disk is full"));
        DravoTest::expectMessage(QtWarningMsg, QStringLiteral("An input fed again is not journaled"));
        loop.worker().setLapToBeStop(4);
        const QPointer<QQuickItem> box = boxes.waitForOpenBox();
        QVERIFY(box);
        boxes.press(Qt::Key_F2);
        // Annulled before it is fed again: never lost with the journal row.
        QVERIFY(loop.waitForEvents(start + 4));
        QVERIFY(loop.settle());
    }
    // The same four rows as in the accepted change from 2 to 4 above: the refused journal row
    // costs neither the annulment nor the new lap 2.
    QCOMPARE(loop.describe(start), (QStringList{"1/1:0:S", "1/1:1:L", "1/1:65535:P#1:a", "1/1:2:L"}));
}

template struct DravoTest::Registration<TestStopwatchRenumber>;

#include "tst_stopwatchrenumber.moc"
