// Arrivals and laps of couple A through the event generator: the run result
// of each track (printed lines, gaps, winner, boards), the maximum-gap rule,
// half turns, the locked Stop buffer, and the lap-by-lap gap exchange; a
// couple timed with the programs' own pauses at their full length, the race
// closed and opened again from its file with its tracks rebuilt.

#include "testmain.h"
#include "trywait.h"

#include "dualtimerrace.h"
#include "openrace.h"
#include "programpauses.h"

#include "entities/dtenum.h"
#include "entities/vek3enum.h"
#include "intake/raweventslistmodel.h"
#include "models/dualtimeritemslistmodelex.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/result.h"
#include "programs/dualtimer/dualtimerthread.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "race/runningrace.h"

#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace DualTimerTest;

namespace {

constexpr qint64 TICKS_PER_MS = 50;
constexpr qint64 SECOND = 1000 * TICKS_PER_MS;

// Track index 0 arrives on the down line, track 1 on the up line, ticks
// after the clock's now.
void pass(DualTimerRace &race, int track, qint64 afterTicks)
{
    race.press(track == 0 ? STOP_INPUT : UP_INPUT, afterTicks);
}

// "bib:run-time-ms" of each valid stop in the race file, row order.
QString validStops(DualTimerRace &race)
{
    QStringList out;
    for (const EventPtr &row : race.stored()) {
        const qint64 flag = row->getFlag();
        if ((flag & 0x7) != 4 || (flag & Vek3Enum::QANN))
            continue;
        const boost::optional<qint64> time = race.race().eventsModel->calcEventTime(row, Vek3Enum::QANN);
        out << QStringLiteral("%1:%2").arg(row->getBibNumber()).arg(time ? *time / TICKS_PER_MS : -1);
    }
    return out.join(QLatin1Char(' '));
}

// Whether the pieces stand in text in this order.
bool inOrder(const QString &text, const QStringList &pieces)
{
    int at = 0;
    for (const QString &piece : pieces) {
        at = text.indexOf(piece, at);
        if (at < 0)
            return false;
        at += piece.size();
    }
    return true;
}

// The icons of the four lists, "beforeUp|afterUp|beforeDown|afterDown".
QString allIcons(DualTimerRace &race)
{
    return QStringList{race.items(DTEnum::BEFORE_UP), race.items(DTEnum::AFTER_UP), race.items(DTEnum::BEFORE_DOWN),
                       race.items(DTEnum::AFTER_DOWN)}
        .join(QLatin1Char('|'));
}

// "bib/status/time shown" of tracks 1 and 2, and the couple's winner.
QString tracks(DualTimerThread &worker)
{
    QStringList out;
    for (int k = 0; k < 2; ++k)
        out << QStringLiteral("%1/%2/%3")
                   .arg(worker.trackBib[std::size_t(k)].load())
                   .arg(worker.trackStatus[std::size_t(k)].load())
                   .arg(worker.timeTextOf(k).trimmed());
    return out.join(QLatin1Char(' ')) + QStringLiteral(" winner %1").arg(worker.winnerA.load(), 0, 16);
}

} // namespace

class TestDualTimerArrival : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void runResults_data();
    void runResults();
    void printedResult_data();
    void printedResult();
    void partnerOverranMaxGap();
    void passagesOfTracks();
    void viewCheckDuringAnIconMove();
    void lapGaps_data();
    void lapGaps();
    void invalidLapWaitsLocked();
    void coupleBStaysOffTheBoards();
    void speedLines_data();
    void speedLines();
    void coupleClosedAndReopened();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestDualTimerArrival::runResults_data()
{
    // Bibs; when each track arrives (ms from the start; -1: never); gaps
    // shown; maximum gap (ms, 0: off). Then what the printer holds and
    // lacks, winnerA, the gap texts, the valid stops, the first boards.
    QTest::addColumn<QVector<int>>("bibs");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<bool>("gaps");
    QTest::addColumn<int>("maxGap");
    QTest::addColumn<QStringList>("printed");
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<int>("winner");
    QTest::addColumn<bool>("gapOnSecond");
    QTest::addColumn<QString>("stops");
    QTest::addColumn<QStringList>("boards");

    const QStringList noGap{QStringLiteral("GAP"), QStringLiteral("Max gap")};
    QTest::newRow("second 1.5 s behind, gaps shown")
        << QVector<int>{11, 12} << 60000 << 61500 << true << 0
        << QStringList{QStringLiteral("STOP RED  "), QStringLiteral("STOP GREEN"), QStringLiteral("GAP GREEN "),
                       QStringLiteral("1.500")}
        << QStringList{QStringLiteral("Max gap")} << 0x20000000 << true << "11:60000 12:61500"
        << QStringList{QStringLiteral("513:"), QStringLiteral("128:12"), QStringLiteral("135:11")};
    QTest::newRow("equal times") << QVector<int>{11, 12} << 60000 << 60000 << true << 0
                                 << QStringList{QStringLiteral("STOP GREEN")} << noGap << 0x60000000 << false
                                 << "11:60000 12:60000"
                                 << QStringList{QStringLiteral("513:"), QStringLiteral("128:12"),
                                                QStringLiteral("135:11")};
    QTest::newRow("partner never started") << QVector<int>{11, 0} << 60000 << -1 << true << 0
                                           << QStringList{QStringLiteral("STOP RED  ")} << noGap << 0x20000000
                                           << false << "11:60000"
                                           << QStringList{QStringLiteral("42:"), QStringLiteral("128:11")};
    QTest::newRow("maximum gap reached, not passed")
        << QVector<int>{11, 12} << 60000 << 65000 << false << 5000 << QStringList{QStringLiteral("STOP GREEN")}
        << noGap << 0 << false << "11:60000 12:65000"
        << QStringList{QStringLiteral("513:"), QStringLiteral("128:12")};
    QTest::newRow("maximum gap passed: the arrival moves to 65.0 s")
        << QVector<int>{11, 12} << 60000 << 65020 << false << 5000
        << QStringList{QStringLiteral("Max gap GREEN overflow"), QStringLiteral("STOP GREEN")}
        << QStringList{QStringLiteral("annulled")} << 0 << false << "11:60000 12:65000"
        << QStringList{QStringLiteral("513:"), QStringLiteral("128:12")};
}

void TestDualTimerArrival::runResults()
{
    QFETCH(QVector<int>, bibs);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(bool, gaps);
    QFETCH(int, maxGap);
    QFETCH(QStringList, printed);
    QFETCH(QStringList, absent);
    QFETCH(int, winner);
    QFETCH(bool, gapOnSecond);
    QFETCH(QString, stops);
    QFETCH(QStringList, boards);

    DualTimerRace race;
    QVERIFY(race.ready());
    PrgDualTimer &program = race.program();
    DualTimerThread &worker = race.worker();
    program.setIsRankingByChallenges(gaps);
    program.setMaxGap(maxGap * TICKS_PER_MS);
    program.setIsAutoMaxGap(maxGap != 0);
    QVERIFY(race.startTracks(bibs));
    race.recorder().clear();

    pass(race, 0, first * TICKS_PER_MS);
    DRAVO_TRY_COMPARE(int(worker.trackStatus[0]), int(DTEnum::STOPPED_STATE));
    QVERIFY(race.settle());
    if (second >= 0) {
        pass(race, 1, (second - first) * TICKS_PER_MS);
        DRAVO_TRY_COMPARE(int(worker.trackStatus[1]), int(DTEnum::STOPPED_STATE));
        QVERIFY(race.settle());
    }

    const QString text = race.recorder().printedText();
    for (const QString &piece : printed)
        QVERIFY2(text.contains(piece), qPrintable(piece + QStringLiteral(" in ") + text));
    for (const QString &piece : absent)
        QVERIFY2(!text.contains(piece), qPrintable(piece + QStringLiteral(" in ") + text));
    QCOMPARE(worker.winnerA.load(), winner);
    QVERIFY(worker.gapTextOf(0).isEmpty());
    QCOMPARE(!worker.gapTextOf(1).isEmpty(), gapOnSecond);
    QCOMPARE(validStops(race), stops);
    DRAVO_TRY_VERIFY(race.recorder().boardCommands().size() >= boards.size());
    const QStringList sent = race.recorder().boardCommands();
    // The arrival's boards after the start's, in order.
    int at = 0;
    for (const QString &command : boards) {
        while (at < sent.size() && !sent.at(at).startsWith(command))
            ++at;
        QVERIFY2(at < sent.size(), qPrintable(command + QStringLiteral(" in ") + sent.join(QLatin1Char(' '))));
    }
}

void TestDualTimerArrival::printedResult_data()
{
    // Track 2 arrives 1.5 s behind track 1 (60 s), gaps shown. Its colour
    // (0: the preset's), the run, the race's and the couple's display mode,
    // the time track 1 carries into the run; then the printed pieces in
    // order and those that must be missing.
    QTest::addColumn<int>("colour");
    QTest::addColumn<int>("run");
    QTest::addColumn<int>("displayMode");
    QTest::addColumn<int>("carriedMs");
    QTest::addColumn<QStringList>("printed");
    QTest::addColumn<QStringList>("absent");

    const int manche = int(Vek3Enum::SHOW_MANCHE);
    const int total = int(Vek3Enum::SHOW_TOTAL);
    QTest::newRow("yellow cut to each width, run 2 result block")
        << int(DTEnum::YELLOW) << 2 << manche << 0
        << QStringList{QStringLiteral("STOP YELLO"), QStringLiteral("GAP YELLOW"), QStringLiteral("Run result"),
                       QStringLiteral("WINS RED N11"), QStringLiteral("Race result"), QStringLiteral("GAP T YELL"),
                       QStringLiteral("1.500")}
        << QStringList{QStringLiteral("STOP YELLOW"), QStringLiteral("GAP T YELLO"), QStringLiteral("RUN TIME")};
    QTest::newRow("run 1: no result block")
        << 0 << 1 << manche << 0 << QStringList{QStringLiteral("STOP GREEN"), QStringLiteral("GAP GREEN ")}
        << QStringList{QStringLiteral("Run result"), QStringLiteral("Race result"), QStringLiteral("GAP T")};
    QTest::newRow("run 2 showing totals: no result block")
        << 0 << 2 << total << 0 << QStringList{QStringLiteral("STOP GREEN"), QStringLiteral("GAP GREEN ")}
        << QStringList{QStringLiteral("Run result"), QStringLiteral("RUN TIME")};
    // 70 s against 61.5 s: track 1 trails by 8.5 s.
    QTest::newRow("total with a carried time")
        << 0 << 2 << total << 10000
        << QStringList{QStringLiteral("STOP RED  "), QStringLiteral("1:10.0"), QStringLiteral("RUN TIME  "),
                       QStringLiteral("1:00.0"), QStringLiteral("STOP GREEN"), QStringLiteral("GAP RED   "),
                       QStringLiteral("8.500")}
        << QStringList{QStringLiteral("Run result")};
}

void TestDualTimerArrival::printedResult()
{
    QFETCH(int, colour);
    QFETCH(int, run);
    QFETCH(int, displayMode);
    QFETCH(int, carriedMs);
    QFETCH(QStringList, printed);
    QFETCH(QStringList, absent);

    DualTimerRace race;
    QVERIFY(race.ready());
    PrgDualTimer &program = race.program();
    DualTimerThread &worker = race.worker();
    program.setIsRankingByChallenges(true);
    if (colour != 0) {
        QVariantMap colours = program.getTrackColor();
        colours.insert(QStringLiteral("1"), colour);
        program.setTrackColor(colours);
    }
    race.race().setCurrentRun(uint(run));
    race.race().setDisplayMode(Vek3Enum::DisplayMode(displayMode));
    QVERIFY(race.startTracks({11, 12}));
    worker.coupleDisplayMode = displayMode;
    if (carriedMs != 0) {
        const EventPtr start = worker.trackStartEventOf(0);
        worker.setTrackState(0, start, worker.trackLastEventOf(0), carriedMs * TICKS_PER_MS, boost::none);
    }
    race.recorder().clear();

    pass(race, 0, 60 * SECOND);
    DRAVO_TRY_COMPARE(int(worker.trackStatus[0]), int(DTEnum::STOPPED_STATE));
    QVERIFY(race.settle());
    pass(race, 1, 1500 * TICKS_PER_MS);
    DRAVO_TRY_COMPARE(int(worker.trackStatus[1]), int(DTEnum::STOPPED_STATE));
    QVERIFY(race.settle());

    const QString text = race.recorder().printedText();
    QVERIFY2(inOrder(text, printed), qPrintable(text));
    for (const QString &piece : absent)
        QVERIFY2(!text.contains(piece), qPrintable(piece + QStringLiteral(" in ") + text));
    // Only the track that carries a time prints its run time apart.
    QVERIFY(text.count(QStringLiteral("RUN TIME")) <= 1);
}

void TestDualTimerArrival::partnerOverranMaxGap()
{
    DualTimerRace race;
    QVERIFY(race.ready());
    PrgDualTimer &program = race.program();
    DualTimerThread &worker = race.worker();
    program.setMaxGap(5 * SECOND);
    program.setIsAutoMaxGap(true);
    QVERIFY(race.startTracks({11, 12}));
    const qint64 start = race.now();
    // Track 2 arrives at 70 s; track 1's arrival at 60 s comes late.
    pass(race, 1, 70 * SECOND);
    DRAVO_TRY_COMPARE(int(worker.trackStatus[1]), int(DTEnum::STOPPED_STATE));
    QVERIFY(race.settle());
    race.recorder().clear();
    race.put(1, start + 60 * SECOND, Vek3Enum::QSTOP, qint64(0), DualTimerThread::REQUEUED_FLAG);
    DRAVO_TRY_COMPARE(int(worker.trackStatus[0]), int(DTEnum::STOPPED_STATE));
    DRAVO_TRY_COMPARE(int(worker.trackStatus[1]), int(DTEnum::STOPPED_STATE));
    QVERIFY(race.settle());

    // Each track ends with one valid stop: track 2 at track 1's 60 s plus 5 s.
    QCOMPARE(validStops(race), QStringLiteral("11:60000 12:65000"));
    const QString text = race.recorder().printedText();
    QVERIFY2(text.contains(QStringLiteral("STOP GREEN annulled!")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Max gap GREEN overflow")), qPrintable(text));
    // Each annulled stop was sent with 'a'.
    int annulled = 0;
    for (const EventPtr &row : race.stored()) {
        if ((row->getFlag() & 0x7) == 4 && (row->getFlag() & Vek3Enum::QANN)) {
            ++annulled;
            QVERIFY2(race.recorder().reasonsOf(row).contains(QLatin1Char('a')),
                     qPrintable(race.recorder().reasonsOf(row)));
        }
    }
    QCOMPARE(annulled, 2);
    QCOMPARE(worker.maxGapTrackOf(0), 0x40000000);
}

void TestDualTimerArrival::passagesOfTracks()
{
    DualTimerRace race;
    QVERIFY(race.ready());
    race.program().isHandleHalfTurn = true;
    race.program().isChangeTrackAfterStart = false;
    DualTimerThread &worker = race.worker();
    QVERIFY(race.startTracks({11, 12}));
    const int started = race.stored().size();
    // Track 2 (blue) on the up line without track change: a half turn.
    pass(race, 1, SECOND);
    DRAVO_TRY_COMPARE(race.items(DTEnum::AFTER_UP), QStringLiteral("1"));
    QVERIFY(race.settle());
    QCOMPARE(race.stored().size(), started);
    QCOMPARE(int(worker.trackStatus[1]), int(DTEnum::RUNNING_STATE));
    QVERIFY(race.race().trackFlags[2] && race.race().trackFlags[3]);
    // Without half turns track 1's passage is its arrival.
    race.program().isHandleHalfTurn = false;
    pass(race, 0, SECOND);
    DRAVO_TRY_COMPARE(int(worker.trackStatus[0]), int(DTEnum::STOPPED_STATE));
    QVERIFY(race.settle());
    QCOMPARE(describe(race.stored()).section(QLatin1Char(' '), -1), QStringLiteral("1:24000004"));
    QCOMPARE(race.items(DTEnum::AFTER_DOWN), QStringLiteral("0"));
    // A passage returned for the stopped track waits for the operator.
    race.put(1, race.now() + SECOND, Vek3Enum::QSTOP, qint64(0), DualTimerThread::REQUEUED_FLAG);
    DRAVO_TRY_COMPARE(race.locked().size(), 1);
    QCOMPARE(describePassages(race.locked()), QStringLiteral("0/11/65535"));
    QCOMPARE(race.stored().size(), started + 1);
    // An arrival returned for running track 2 is stored and timed where its
    // icon stands: no icon moves.
    const QString icons = allIcons(race);
    race.put(RawEventsListModel::LAP_BUFFER, race.now() + SECOND, Vek3Enum::QLAP2, qint64(1),
             DualTimerThread::REQUEUED_FLAG);
    DRAVO_TRY_COMPARE(int(worker.trackStatus[1]), int(DTEnum::STOPPED_STATE));
    QVERIFY(race.settle());
    QCOMPARE(describe(race.stored()).section(QLatin1Char(' '), -1), QStringLiteral("1:44000004"));
    QCOMPARE(allIcons(race), icons);
}

void TestDualTimerArrival::viewCheckDuringAnIconMove()
{
    DualTimerRace race;
    QVERIFY(race.ready());
    PrgDualTimer &program = race.program();
    DualTimerThread &worker = race.worker();
    QVERIFY(race.startTracks({11, 12}));
    // The view checks the icons whenever it gets round to it: here right
    // after track 1's icon left its list.
    const QMetaObject::Connection check = connect(
        program.listBeforeDown, &QAbstractItemModel::rowsRemoved, &program, [&program] { program.checkIconsOnTrack(); },
        Qt::QueuedConnection);
    race.recorder().clear();
    pass(race, 0, 60 * SECOND);
    DRAVO_TRY_COMPARE(int(worker.trackStatus[0]), int(DTEnum::STOPPED_STATE));
    QVERIFY(race.settle());
    disconnect(check);
    const EventPtr stop = worker.trackLastEventOf(0);
    QVERIFY(stop);
    QCOMPARE(race.recorder().reasonsOf(stop), QStringLiteral("0"));
    QCOMPARE(race.items(DTEnum::AFTER_DOWN), QStringLiteral("0"));
    QCOMPARE(race.items(DTEnum::BEFORE_DOWN), QString());
}

void TestDualTimerArrival::lapGaps_data()
{
    // Gaps shown in the run; how far track 2 completes the lap behind.
    QTest::addColumn<bool>("gaps");
    QTest::addColumn<int>("behindMs");
    QTest::newRow("gaps shown") << true << 500;
    QTest::newRow("no gaps in the run") << false << 500;
    QTest::newRow("the same time: no gap") << true << 0;
}

void TestDualTimerArrival::lapGaps()
{
    QFETCH(bool, gaps);
    QFETCH(int, behindMs);
    const bool gapShown = gaps && behindMs != 0;
    DualTimerRace race;
    QVERIFY(race.ready());
    race.program().setIsRankingByChallenges(gaps);
    DualTimerThread &worker = race.worker();
    QVERIFY(race.startTracks({11, 12}, 3));
    // Lap 1: track 1 first holds; track 2 completes it behindMs later.
    pass(race, 0, 20 * SECOND);
    DRAVO_TRY_VERIFY(worker.trackPassageOf(0) && worker.trackPassageOf(0)->lap == 1);
    QVERIFY(race.settle());
    QVERIFY(worker.trackPassageOf(0)->hold);
    race.recorder().clear();
    pass(race, 1, behindMs * TICKS_PER_MS);
    DRAVO_TRY_VERIFY(worker.trackPassageOf(1) && worker.trackPassageOf(1)->lap == 1);
    QVERIFY(race.settle());
    QVERIFY(!worker.trackPassageOf(0)->hold);
    QVERIFY(!worker.trackPassageOf(1)->hold);
    QVERIFY(worker.gapTextOf(0).isEmpty());
    QCOMPARE(!worker.gapTextOf(1).isEmpty(), gapShown);
    const QString text = race.recorder().printedText();
    QVERIFY2(text.contains(QStringLiteral("LAP1 GREEN")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("GAP GREEN ")) == gapShown, qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("0.500+")) == gapShown, qPrintable(text));
    const QStringList boards = race.recorder().boardCommands();
    QVERIFY2(boards.join(QLatin1Char(' ')).contains(QStringLiteral("128:12")), qPrintable(boards.join(' ')));
}

void TestDualTimerArrival::invalidLapWaitsLocked()
{
    DualTimerRace race;
    QVERIFY(race.ready());
    DualTimerThread &worker = race.worker();
    QVERIFY(race.startTracks({11, 12}, 3));
    pass(race, 0, 20 * SECOND);
    DRAVO_TRY_VERIFY(worker.trackPassageOf(0) && worker.trackPassageOf(0)->lap == 1);
    QVERIFY(race.settle());
    const int stored = race.stored().size();
    // Track 1 is held (not running): its next lap is none it can take.
    worker.trackStatus[0] = DTEnum::PAUSE_STATE;
    race.recorder().clear();
    race.put(RawEventsListModel::STOP_BUFFER, race.now() + 20 * SECOND, Vek3Enum::QSTOP, qint64(0),
             DualTimerThread::REQUEUED_FLAG);
    DRAVO_TRY_COMPARE(race.locked().size(), 1);
    QVERIFY(race.settle());
    // It waits as a passage of its line, not as the lap it was counted as.
    QCOMPARE(describePassages(race.locked()), QStringLiteral("0/11/65535"));
    QCOMPARE(race.stored().size(), stored);
    QVERIFY(race.recorder().printedText().isEmpty());
}

void TestDualTimerArrival::coupleBStaysOffTheBoards()
{
    DualTimerRace race(QStringLiteral("DT_SQ"));
    QVERIFY(race.ready());
    DualTimerThread &worker = race.worker();
    race.program().setIsRankingByChallenges(true);
    QVERIFY(race.startTracks({11, 12, 13, 14}, 2));
    QCOMPARE(int(worker.trackStatus[3]), int(DTEnum::RUNNING_STATE));
    race.recorder().clear();
    const qint64 start = race.now();
    // Tracks 3 and 4: a lap each, then both arrive (track 4 0.5 s behind).
    for (const qint64 at : {20 * SECOND, 40 * SECOND}) {
        race.put(RawEventsListModel::STOP_BUFFER, start + at, Vek3Enum::QSTOP, qint64(2), DualTimerThread::REQUEUED_FLAG);
        race.put(RawEventsListModel::LAP_BUFFER, start + at + SECOND / 2, Vek3Enum::QLAP2, qint64(3),
                 DualTimerThread::REQUEUED_FLAG);
        QVERIFY(race.settle());
    }
    DRAVO_TRY_COMPARE(int(worker.trackStatus[2]), int(DTEnum::STOPPED_STATE));
    DRAVO_TRY_COMPARE(int(worker.trackStatus[3]), int(DTEnum::STOPPED_STATE));
    QCOMPARE(worker.winnerB.load(), 0x20000000);
    const QString text = race.recorder().printedText();
    QVERIFY2(inOrder(text, {QStringLiteral("LAP1"), QStringLiteral("GAP"), QStringLiteral("STOP"), QStringLiteral("GAP")}),
             qPrintable(text));
    for (const QString &command : race.recorder().boardCommands())
        QVERIFY2(!command.endsWith(QStringLiteral(":13")) && !command.endsWith(QStringLiteral(":14")),
                 qPrintable(command));
    QCOMPARE(int(worker.trackStatus[0]), int(DTEnum::RUNNING_STATE));
}

void TestDualTimerArrival::speedLines_data()
{
    // The record's logical channel; which of its three speeds it has; the
    // labels printed.
    QTest::addColumn<int>("channel");
    QTest::addColumn<QStringList>("printed");
    const QStringList all{QStringLiteral("ASpe"), QStringLiteral("LSpe"), QStringLiteral("RSpe")};
    QTest::newRow("arrival: all three") << int(Vek3Enum::QSTOP) << all;
    QTest::newRow("first lap: no average speed")
        << 1 << QStringList{QStringLiteral("LSpe"), QStringLiteral("RSpe")};
    QTest::newRow("start: no lap speed") << 0 << QStringList{QStringLiteral("ASpe"), QStringLiteral("RSpe")};
}

void TestDualTimerArrival::speedLines()
{
    QFETCH(int, channel);
    QFETCH(QStringList, printed);
    DualTimerRace race;
    QVERIFY(race.ready());
    QVERIFY(race.pause());
    race.recorder().clear();
    Result result;
    result.LogicalChannel = quint32(channel);
    result.AverageSpeedStSp = 41.5;
    result.AverageSpeed = 42.25;
    result.RadioSpeed = 43.0;
    race.worker().printSpeedLines(result);
    race.resume();
    const QString text = race.recorder().printedText();
    QVERIFY2(inOrder(text, printed), qPrintable(text));
    QCOMPARE(text.count(QStringLiteral("Spe = ")), printed.size());
}

// Bibs 11 and 12 started and arrived with the programs' own pauses at their
// full length; closed and opened again from its file, the race rebuilds the
// tracks with their bibs, arrivals, times, winner and gap, and ranks them as
// before.
void TestDualTimerArrival::coupleClosedAndReopened()
{
    const DravoTest::RealProgramPauses realPauses;
    DualTimerRace race;
    QVERIFY(race.ready());
    QVERIFY(race.startTracks({11, 12}));
    pass(race, 0, 60 * SECOND);
    DRAVO_TRY_COMPARE(int(race.worker().trackStatus[0]), int(DTEnum::STOPPED_STATE));
    QVERIFY(race.settle());
    pass(race, 1, 1500 * TICKS_PER_MS);
    DRAVO_TRY_COMPARE(int(race.worker().trackStatus[1]), int(DTEnum::STOPPED_STATE));
    QVERIFY(race.settle());
    QCOMPARE(validStops(race), QStringLiteral("11:60000 12:61500"));
    QCOMPARE(race.worker().winnerA.load(), 0x20000000);
    QVERIFY(!race.worker().gapTextOf(1).isEmpty());
    const QString timed = tracks(race.worker());
    QVERIFY2(!race.worker().timeTextOf(0).isEmpty() && !race.worker().timeTextOf(1).isEmpty(), qPrintable(timed));
    DRAVO_TRY_COMPARE(RaceTest::rankingRows(*race.race().realTimeRankingModel).size(), 2);
    const QStringList ranked = RaceTest::rankingRows(*race.race().realTimeRankingModel);

    const int stored = race.stored().size();
    QVERIFY(race.reopen());
    QCOMPARE(race.stored().size(), stored);
    QCOMPARE(validStops(race), QStringLiteral("11:60000 12:61500"));
    DRAVO_TRY_COMPARE(tracks(race.worker()), timed);
    QVERIFY(!race.worker().gapTextOf(1).isEmpty());
    DRAVO_TRY_COMPARE(RaceTest::rankingRows(*race.race().realTimeRankingModel), ranked);
}

template struct DravoTest::Registration<TestDualTimerArrival>;
#include "tst_dualtimerarrival.moc"
