// Arrivals and laps of couple A through the event generator: the run result
// of each track (printed lines, gaps, winner, boards), the maximum-gap rule,
// half turns, the locked Stop buffer, and the lap-by-lap gap exchange.

#include "testmain.h"
#include "trywait.h"

#include "dualtimerrace.h"
#include "openrace.h"

#include "entities/dtenum.h"
#include "entities/vek3enum.h"
#include "models/eventslistmodelex.h"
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

// Couple A started on one impulse with the given bibs (0: none), each
// started icon waiting before the line of its arrival.
bool startCoupleA(DualTimerRace &race, const QVector<int> &bibs, uint lapToBeStop = 0)
{
    race.race().setLapToBeStop(lapToBeStop);
    race.setBibs(bibs);
    const int before = race.stored().size();
    race.press(START_INPUT);
    if (!QTest::qWaitFor([&] { return race.stored().size() > before; }, 5000) || !race.settle())
        return false;
    for (int k = 0; k < 2; ++k) {
        if (bibs.value(k) != 0)
            race.program().setIconsOnTrack(k, false);
    }
    return true;
}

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

} // namespace

class TestDualTimerArrival : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void runResults_data();
    void runResults();
    void partnerOverranMaxGap();
    void passagesOfTracks();
    void lapGaps_data();
    void lapGaps();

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
    QVERIFY(startCoupleA(race, bibs));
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

void TestDualTimerArrival::partnerOverranMaxGap()
{
    DualTimerRace race;
    QVERIFY(race.ready());
    PrgDualTimer &program = race.program();
    DualTimerThread &worker = race.worker();
    program.setMaxGap(5 * SECOND);
    program.setIsAutoMaxGap(true);
    QVERIFY(startCoupleA(race, {11, 12}));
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
    QVERIFY(startCoupleA(race, {11, 12}));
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
    QVERIFY(startCoupleA(race, {11, 12}, 3));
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

template struct DravoTest::Registration<TestDualTimerArrival>;
#include "tst_dualtimerarrival.moc"
