// The result of a parallel-slalom pair over a real race: the run result of
// the track that finishes (gap, max-gap rule, winners), the race-result
// printout, the opening of a new pair and the running display's cycle on a
// stepped clock. Printed text, board commands and capped finishes in the
// raw-event buffers are what is compared.

#include "testmain.h"

#include "eventrecorder.h"
#include "openrace.h"
#include "raceevents.h"
#include "watchdog.h"

#include "app/application.h"
#include "app/timersoftware.h"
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

constexpr qint64 SECOND = 50000;
constexpr qint64 HUNDREDTH = SECOND / 100;
constexpr qint64 START1 = 3600 * SECOND;
constexpr qint64 START2 = START1 + 2 * SECOND;
constexpr int R = ParallelSlalomThread::TRACK_R;
constexpr int B = ParallelSlalomThread::TRACK_B;
using EventPtr = Entities::EntityPtr<Entities::Event>;

// One pair on an opened race: bib 1 on track 1, bib 2 on track 2.
struct Pair
{
    explicit Pair(int run = 1, Vek3Enum::DisplayMode mode = Vek3Enum::SHOW_MANCHE)
        : open(QStringLiteral("PS_SN"))
        , race(*open.race())
        , program(*race.prgParallelSlalom)
        , worker(&program, nullptr)
        , recorder(open.app(), race.displayboard)
    {
        race.restoreCurrentRun(uint(run));
        race.setDisplayMode(mode);
        race.setBestTimeOfRuns(0);
        program.worker = &worker;
        program.setDefaultTrackColors();
        worker.bibNumber1 = 1;
        worker.bibNumber2 = 2;
        worker.run1 = run;
        worker.run2 = run;
        worker.effectiveDisplayMode = int(mode);
        RawEventsListModel::clearAllEvents();
    }
    ~Pair()
    {
        program.worker = nullptr;
        RawEventsListModel::clearAllEvents();
    }

    qint64 startOf(int track) const { return track == 1 ? START1 : START2; }
    int bibOf(int track) const { return track; }

    // The track's start stored and held by the worker; running.
    void start(int track, qint64 carried = 0)
    {
        const EventPtr start = RaceTest::makeEvent(race, bibOf(track), worker.run1, Vek3Enum::QSTART,
                                                   startOf(track), EventBits::START_BIT_FLAG);
        race.eventsModel->add(start);
        worker.setTrackState(track, start, start, carried, carried, boost::none);
        (track == 1 ? worker.status1 : worker.status2) = PSEnum::RUNNING_STATE;
        (track == 1 ? worker.isTimeRunning1 : worker.isTimeRunning2) = true;
        race.runningTimeFlags[std::size_t(track - 1)] = true;
    }
    // The track's finish stored after time; the row the loop would pass.
    Result finish(int track, qint64 time)
    {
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
        const EventPtr stop = race.eventsModel->findStop(QVariant(), bibOf(track), worker.run1, {});
        return !stop;
    }

    RaceTest::OpenRace open;
    RunningRace &race;
    PrgParallelSlalom &program;
    ParallelSlalomThread worker;
    EventRecorder recorder;
};

QString cap(qint64 ticks, int channel)
{
    return QStringLiteral("%1/%2").arg(ticks).arg(channel);
}

} // namespace

class TestParallelSlalomResults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }

    void maxGapRule_data();
    void maxGapRule();
    void earlierFinisherSlowerIsReopenedAndCapped();
    void capWaitsBehindARealFinish();
    void runResult_data();
    void runResult();
    void raceResult_data();
    void raceResult();
    void chronometerReady();
    void runningDisplay_data();
    void runningDisplay();
    void automaticMaxGapOnceWithoutDeadlock();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestParallelSlalomResults::maxGapRule_data()
{
    QTest::addColumn<qint64>("maxGap");
    QTest::addColumn<bool>("autoMaxGap");
    QTest::addColumn<int>("outFlags");
    QTest::addColumn<qint64>("secondTime");
    QTest::addColumn<bool>("capped");

    const qint64 gap = 20 * HUNDREDTH;
    QTest::newRow("0.30 s slower, cap 0.20 s") << gap << true << 0 << 40 * SECOND + 30 * HUNDREDTH << true;
    QTest::newRow("exactly the max gap") << gap << true << 0 << 40 * SECOND + 20 * HUNDREDTH << false;
    QTest::newRow("a track out") << gap << true << R << 40 * SECOND + 30 * HUNDREDTH << false;
    QTest::newRow("auto max gap off") << gap << false << 0 << 40 * SECOND + 30 * HUNDREDTH << false;
    QTest::newRow("no max gap") << qint64(0) << true << 0 << 40 * SECOND + 30 * HUNDREDTH << false;
}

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

    pair.recorder.clear();
    pair.worker.showRunResult2(row, winner);

    const QString printed = pair.recorder.printedText();
    QCOMPARE(pair.annulled(2), capped);
    QCOMPARE(printed.contains(QStringLiteral("\r\nMax gap BLUE overflow\r\n")), capped);
    if (capped) {
        QCOMPARE(pair.waiting(RawEventsListModel::LAP_BUFFER),
                 QStringList{cap(START2 + 40 * SECOND + maxGap, Vek3Enum::QLAP2)});
        QCOMPARE(pair.worker.maxGapOverflowFlags.load(), B);
        QCOMPARE(pair.worker.status2.load(), int(PSEnum::RUNNING_STATE));
        QVERIFY(!printed.contains(QStringLiteral("STOP BLUE")));
    } else {
        QVERIFY(pair.waiting(RawEventsListModel::LAP_BUFFER).isEmpty());
        QCOMPARE(pair.worker.status2.load(), int(PSEnum::STOPPED_STATE));
        QCOMPARE(winner, R);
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
    Result row = pair.finish(1, 40 * SECOND);
    int winner = 0;

    pair.recorder.clear();
    pair.worker.showRunResult1(row, winner);

    // Track 1 keeps its stored finish: closed, nothing queued for it.
    QVERIFY(pair.waiting(RawEventsListModel::STOP_BUFFER).isEmpty());
    QCOMPARE(pair.worker.status1.load(), int(PSEnum::STOPPED_STATE));
    QVERIFY(!pair.annulled(1));
    QVERIFY(pair.annulled(2));
    QCOMPARE(pair.worker.status2.load(), int(PSEnum::RUNNING_STATE));
    QVERIFY(pair.worker.isTimeRunning2);
    QCOMPARE(pair.waiting(RawEventsListModel::LAP_BUFFER),
             QStringList{cap(START2 + 40 * SECOND + 20 * HUNDREDTH, Vek3Enum::QLAP2)});
    QCOMPARE(pair.worker.maxGapOverflowFlags.load(), B);
    const QString printed = pair.recorder.printedText();
    QVERIFY2(printed.contains(QStringLiteral("STOP BLUE annulled!\r\n")), qPrintable(printed));
    QVERIFY(printed.contains(QStringLiteral("\r\nMax gap BLUE overflow\r\n")));
    const QStringList commands = pair.recorder.boardCommands();
    QVERIFY2(commands.join(QLatin1Char(' ')).contains(QStringLiteral("67:2 512:2 128:1")), qPrintable(commands.join(' ')));
}

void TestParallelSlalomResults::capWaitsBehindARealFinish()
{
    Pair pair;
    pair.program.maxGap = 20 * HUNDREDTH;
    pair.start(1);
    // Track 1's real finish waits, earlier than a cap at 40.20 s.
    EventPtr real = RaceTest::makeEvent(pair.race, 0, 0, Vek3Enum::QSTOP, START1 + 40 * SECOND + 10 * HUNDREDTH);
    RawEventsListModel::putEventSafe(RawEventsListModel::STOP_BUFFER, real);

    QVERIFY(!pair.worker.queueCappedFinish(1, START1 + 40 * SECOND + 20 * HUNDREDTH));
    QCOMPARE(pair.waiting(RawEventsListModel::STOP_BUFFER).size(), 1);

    // A later one: the cap goes in front of it, journaled.
    QVERIFY(pair.worker.queueCappedFinish(1, START1 + 40 * SECOND));
    QCOMPARE(pair.waiting(RawEventsListModel::STOP_BUFFER).first(),
             cap(START1 + 40 * SECOND, Vek3Enum::QSTOP));
}

using Setup = std::function<void(Pair &)>;
Q_DECLARE_METATYPE(Setup)

void TestParallelSlalomResults::runResult_data()
{
    QTest::addColumn<int>("run");
    QTest::addColumn<int>("startMode");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<int>("winner");
    // Texts the printout holds (| between them) and texts it must not.
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QString>("absent");
    QTest::addColumn<QString>("commands");

    QTest::newRow("track 1 never started") << 1 << int(PSEnum::START_SDOPPIATO) << Setup([](Pair &pair) {
        pair.start(2);
        pair.worker.status1 = PSEnum::RESET_STATE;
    }) << B << "STOP BLUE" << "GAP" << "42:2 128:2";
    QTest::newRow("same time, run 1") << 1 << int(PSEnum::START_SDOPPIATO) << Setup([](Pair &pair) {
        pair.start(1);
        pair.start(2);
        pair.arrived(1, 40 * SECOND);
    }) << (R | B) << "STOP BLUE" << "Run result|GAP" << "513:2 128:2 135:1";
    QTest::newRow("run 2, red wins") << 2 << int(PSEnum::START_SDOPPIATO) << Setup([](Pair &pair) {
        pair.start(1);
        pair.start(2);
        pair.arrived(1, 39 * SECOND);
    }) << R << "GAP BLUE  |Run result\r\n|WINS RED N1|Race result\r\n|GAP T BLUE" << "SAMETIME"
       << "513:2 128:2 135:1 129:2 135:1 130:2 135:1 131:2 135:1";
    QTest::newRow("no start impulse, run 2") << 2 << int(PSEnum::START_NON_PRESENTE) << Setup([](Pair &pair) {
        pair.start(1);
        pair.start(2);
        pair.arrived(1, 39 * SECOND);
    }) << R << "GAP R BLUE|Run result" << "GAP BLUE  " << "513:2 128:2 135:1";
}

void TestParallelSlalomResults::runResult()
{
    QFETCH(int, run);
    QFETCH(int, startMode);
    QFETCH(Setup, setup);
    QFETCH(int, winner);
    QFETCH(QString, printed);
    QFETCH(QString, absent);
    QFETCH(QString, commands);
    Pair pair(run);
    pair.program.startMode = startMode;
    setup(pair);
    Result row = pair.finish(2, 40 * SECOND);
    int flags = 0;

    pair.recorder.clear();
    pair.worker.showRunResult2(row, flags);

    QCOMPARE(flags, winner);
    const QString text = pair.recorder.printedText();
    for (const QString &part : printed.split(QLatin1Char('|')))
        QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" not in: ") + text));
    for (const QString &part : absent.split(QLatin1Char('|')))
        QVERIFY2(!text.contains(part), qPrintable(part + QStringLiteral(" in: ") + text));
    QCOMPARE(pair.recorder.boardCommands().join(QLatin1Char(' ')), commands);
    QCOMPARE(pair.worker.status2.load(), int(PSEnum::STOPPED_STATE));
    if (winner == (R | B))
        QVERIFY(pair.worker.gapText(1).isEmpty() && pair.worker.gapText(2).isEmpty());
}

void TestParallelSlalomResults::raceResult_data()
{
    QTest::addColumn<int>("disqualified");
    QTest::addColumn<int>("winner");
    QTest::addColumn<int>("run");
    QTest::addColumn<QString>("expected");

    const QString line = QStringLiteral("________________________\r\n");
    QTest::newRow("both disqualified, equal totals")
        << (R | B) << 0 << 1 << QStringLiteral("Race result\r\nDisqualified athletes\r\n") + line;
    QTest::newRow("track 1 disqualified") << R << 0 << 1
                                          << QStringLiteral("Race result\r\nWins BLUE for disq.\r\n") + line;
    QTest::newRow("same time") << 0 << (R | B) << 1 << QStringLiteral("SAMETIME\r\n") + line;
    QTest::newRow("blue wins") << 0 << B << 1 << QStringLiteral("WINS BLUE N2\r\n") + line;
    QTest::newRow("gap not shown") << 0 << B << 0 << line;
}

void TestParallelSlalomResults::raceResult()
{
    QFETCH(int, disqualified);
    QFETCH(int, winner);
    QFETCH(int, run);
    QFETCH(QString, expected);
    Pair pair(run);
    pair.program.isPrintAllNetTimesAtStop = false;
    pair.worker.disqualifiedFlags = disqualified;
    EventPtr waiting = RaceTest::makeEvent(pair.race, 0, 0, Vek3Enum::QSTOP, START1);
    RawEventsListModel::putEventSafe(RawEventsListModel::STOP_BUFFER, waiting);

    pair.recorder.clear();
    pair.worker.printRaceResult(winner);

    QCOMPARE(pair.recorder.printedText(), expected);
    // What waits is left for the next pair's question.
    QCOMPARE(RawEventsListModel::eventCount(RawEventsListModel::STOP_BUFFER), 1);
}

void TestParallelSlalomResults::chronometerReady()
{
    Pair pair(2, Vek3Enum::SHOW_TOTAL);
    pair.worker.setTrackState(1, {}, {}, 80 * SECOND, 80 * SECOND, boost::none);
    pair.worker.setTrackState(2, {}, {}, 81 * SECOND, 81 * SECOND, boost::none);

    pair.recorder.clear();
    pair.worker.chronometerReady();

    QVERIFY(pair.recorder.messages().contains(QStringLiteral("Chronometer ready")));
    QCOMPARE(pair.recorder.boardCommands().join(QLatin1Char(' ')), QStringLiteral("66: 66: 37:1 37:2"));
    const QString printed = pair.recorder.printedText();
    QVERIFY2(printed.startsWith(QStringLiteral("Result previous run\r\nGAP BLUE  ")), qPrintable(printed));
    QVERIFY2(printed.contains(QStringLiteral("+1.00")), qPrintable(printed));

    pair.recorder.clear();
    pair.worker.setTrackState(1, {}, {}, 82 * SECOND, 82 * SECOND, boost::none);
    pair.worker.chronometerReady();
    QVERIFY(pair.recorder.printedText().startsWith(QStringLiteral("Result previous run\r\nGAP RED   ")));
}

void TestParallelSlalomResults::runningDisplay_data()
{
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<bool>("autoMaxGap");
    QTest::addColumn<QString>("gap1");
    QTest::addColumn<QString>("gap2");
    QTest::addColumn<QStringList>("capped");

    const QString oneSecond = QStringLiteral("1.0");
    QTest::newRow("1.0 s behind") << 31 * SECOND << true << oneSecond << QString() << QStringList();
    QTest::newRow("1.0 s ahead") << 29 * SECOND << true << QString() << oneSecond << QStringList();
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
    SteppedTickClock clock(START1 + elapsed);

    pair.recorder.clear();
    pair.program.onRunningTime(0);
    pair.program.onRunningTime(0);

    QVERIFY2(pair.worker.gapText(1).contains(gap1) && (gap1.isEmpty() == pair.worker.gapText(1).trimmed().isEmpty()),
             qPrintable(pair.worker.gapText(1)));
    QVERIFY2(pair.worker.gapText(2).contains(gap2) && (gap2.isEmpty() == pair.worker.gapText(2).trimmed().isEmpty()),
             qPrintable(pair.worker.gapText(2)));
    QCOMPARE(pair.waiting(RawEventsListModel::STOP_BUFFER), capped);
    const QString printed = pair.recorder.printedText();
    QCOMPARE(printed.count(QStringLiteral("Max gap    RED overflow")), capped.size());
    QCOMPARE(pair.worker.isTimeRunning1.load(), capped.isEmpty());
    if (!capped.isEmpty())
        QCOMPARE(pair.worker.maxGapOverflowFlags.load(), R);
}

void TestParallelSlalomResults::automaticMaxGapOnceWithoutDeadlock()
{
    Pair pair;
    pair.program.maxGap = 3 * SECOND;
    pair.program.isAutoMaxGap = true;
    pair.start(1);
    pair.start(2);
    pair.arrived(1, 30 * SECOND);
    SteppedTickClock clock(START2 + 34 * SECOND);
    DravoTest::Watchdog watchdog(std::chrono::seconds(20), "the running-time cycle beside a busy GUI thread");

    // The GUI thread is busy (it waits here without turning its event loop)
    // while the cycle runs on a task thread: the cycle and its capped finish
    // must not wait on it.
    QFuture<void> cycle = QtConcurrent::run([&pair] { pair.program.onRunningTime(0); });
    cycle.waitForFinished();
    QCoreApplication::processEvents();
    QCOMPARE(pair.waiting(RawEventsListModel::LAP_BUFFER),
             QStringList{cap(START2 + 3 * SECOND + 30 * SECOND, Vek3Enum::QLAP2)});
    QCOMPARE(pair.worker.maxGapOverflowFlags.load(), B);
}

template struct DravoTest::Registration<TestParallelSlalomResults>;
#include "tst_parallelslalomresults.moc"
