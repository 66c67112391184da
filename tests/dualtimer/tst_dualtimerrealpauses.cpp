// A dual-timer couple timed through the event generator with the programs'
// own pauses at their full length: bibs 11 and 12 started and arrived, the
// race closed and opened again from its file, and the tracks rebuilt with
// their bibs, arrivals, times and winner, the ranking as it was.

#include "testmain.h"
#include "trywait.h"

#include "dualtimerrace.h"
#include "openrace.h"
#include "programpauses.h"

#include "entities/dtenum.h"
#include "entities/vek3enum.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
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
// Track 1's colour: the winner's flag.
constexpr int RED = 0x20000000;

// "bib:run-time-ms" of each valid stop, row order.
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

class TestDualTimerRealPauses : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void coupleTimedClosedAndReopened();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestDualTimerRealPauses::coupleTimedClosedAndReopened()
{
    const DravoTest::RealProgramPauses realPauses;
    DualTimerRace race;
    QVERIFY(race.ready());
    QVERIFY(race.startTracks({11, 12}));

    // Track 1 arrives on the down line after 60 s, track 2 on the up line
    // 1.5 s later.
    race.press(STOP_INPUT, 60 * SECOND);
    DRAVO_TRY_COMPARE(int(race.worker().trackStatus[0]), int(DTEnum::STOPPED_STATE));
    QVERIFY(race.settle());
    race.press(UP_INPUT, 1500 * TICKS_PER_MS);
    DRAVO_TRY_COMPARE(int(race.worker().trackStatus[1]), int(DTEnum::STOPPED_STATE));
    QVERIFY(race.settle());
    QCOMPARE(validStops(race), QStringLiteral("11:60000 12:61500"));
    QCOMPARE(race.worker().winnerA.load(), RED);
    QVERIFY(!race.worker().gapTextOf(1).isEmpty());
    const QString timed = tracks(race.worker());
    QVERIFY2(!race.worker().timeTextOf(0).isEmpty() && !race.worker().timeTextOf(1).isEmpty(), qPrintable(timed));
    DRAVO_TRY_COMPARE(RaceTest::rankingRows(*race.race().realTimeRankingModel).size(), 2);
    const QStringList ranked = RaceTest::rankingRows(*race.race().realTimeRankingModel);

    // Closed and opened again from its file: the same couple, both arrived
    // with their times, the winner and the gap.
    const int stored = race.stored().size();
    QVERIFY(race.reopen());
    QCOMPARE(race.stored().size(), stored);
    QCOMPARE(validStops(race), QStringLiteral("11:60000 12:61500"));
    DRAVO_TRY_COMPARE(tracks(race.worker()), timed);
    QVERIFY(!race.worker().gapTextOf(1).isEmpty());
    DRAVO_TRY_COMPARE(RaceTest::rankingRows(*race.race().realTimeRankingModel), ranked);
}

template struct DravoTest::Registration<TestDualTimerRealPauses>;

#include "tst_dualtimerrealpauses.moc"
