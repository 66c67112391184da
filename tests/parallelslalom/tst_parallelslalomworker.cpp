// The parallel-slalom worker's pair, driven on this thread over a real race:
// the rebuild of both tracks from the stored events (refresh), its clearing
// (reset) and the current values it keeps as race settings.

#include "testmain.h"

#include "openrace.h"
#include "raceevents.h"

#include "app/application.h"
#include "entities/vek3enum.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "programs/parallelslalom/parallelslalomthread.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "race/runningrace.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

// Event times count in ticks, 50000 to the second, so one hundredth of a second is 500 ticks.
constexpr qint64 SECOND = 50000;
constexpr qint64 START = 3600 * SECOND;
constexpr int NO_BIB = ParallelSlalomThread::NO_BIB;

// Stores one run of a bib: a start at START and, unless hundredths is negative, a stop that much
// later. With -1 the bib stays on the track, and finishFlags goes unused because it is only joined
// to the stop. For 4000 hundredths the stop lies 4000 * 50000 / 100 = 2000000 ticks, or 40 s,
// after the start.
void addRun(RunningRace &race, qint64 bib, qint64 run, qint64 hundredths, qint64 finishFlags = 0)
{
    race.eventsModel->add(RaceTest::makeEvent(race, bib, run, Vek3Enum::QSTART, START, EventBits::START_BIT_FLAG));
    if (hundredths >= 0)
        race.eventsModel->add(RaceTest::makeEvent(race, bib, run, Vek3Enum::QSTOP,
                                                  START + hundredths * SECOND / 100,
                                                  EventBits::STOP_BIT_FLAG | finishFlags));
}

// The pair as the page and the boards see it.
QString stateOf(const ParallelSlalomThread &worker)
{
    // Only whether a text is empty counts here, so the rows don't depend on how times and gaps are
    // formatted.
    const auto shown = [](const QString &text) { return text.isEmpty() ? QStringLiteral("-") : QStringLiteral("x"); };
    // Base 16 keeps the track bits readable: 20000000 and 40000000 are single bits, and 60000000
    // is both of them.
    return QStringLiteral("status %1 %2 out %3 winner %4 dq %5 times %6%7 gaps %8%9")
        .arg(worker.status1.load())
        .arg(worker.status2.load())
        .arg(worker.outFlags.load(), 0, 16)
        .arg(worker.runWinnerFlags.load(), 0, 16)
        .arg(worker.disqualifiedFlags.load(), 0, 16)
        .arg(shown(worker.timeText(1)), shown(worker.timeText(2)), shown(worker.gapText(1)), shown(worker.gapText(2)));
}

} // namespace

using Setup = std::function<void(RunningRace &, ParallelSlalomThread &)>;
// Test-data columns keep their values by meta type, so the function type is declared as one before
// addColumn and QFETCH use it.
Q_DECLARE_METATYPE(Setup)

class TestParallelSlalomWorker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }

    void refreshAndReset_data();
    void refreshAndReset();
    void sameBibOnBothTracksOnlyFocuses();
    void totalsOfAnEarlierRunOutOfTheRanking();
    void currentValuesRoundTrip();

private:
    // Held for the whole test class and released in cleanupTestCase, before the test object itself
    // goes.
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestParallelSlalomWorker::refreshAndReset_data()
{
    // The setup is stored here as a function and called later by refreshAndReset, with the race
    // and worker made for that row. That is why the lambdas capture nothing and take both as
    // arguments.
    QTest::addColumn<Setup>("setup");
    // "refresh" or "reset".
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("state");

    QTest::newRow("refresh, no bibs") << Setup([](RunningRace &, ParallelSlalomThread &) {}) << "refresh"
                                      << "status 0 0 out 40000000 winner 0 dq 0 times -- gaps --";
    QTest::newRow("refresh, track 1 not arrived")
        << Setup([](RunningRace &race, ParallelSlalomThread &worker) {
               // The stop is stored at 40 s but carries QNA, so the row expects status 0, an out
               // flag and no time text for track 1, while bib 2, with a start only, gets status 1.
               addRun(race, 1, 1, 4000, Vek3Enum::QNA);
               addRun(race, 2, 1, -1);
               worker.bibNumber1 = 1;
               worker.bibNumber2 = 2;
           })
        << "refresh" << "status 0 1 out 20000000 winner 0 dq 0 times -- gaps --";
    // 41 s against 40 s: the gap text appears on the slower track only, and the winner flag is the
    // single bit 20000000.
    QTest::newRow("refresh, both finished: red wins by a second")
        << Setup([](RunningRace &race, ParallelSlalomThread &worker) {
               addRun(race, 1, 1, 4000);
               addRun(race, 2, 1, 4100);
               worker.bibNumber1 = 1;
               worker.bibNumber2 = 2;
           })
        << "refresh" << "status 2 2 out 0 winner 20000000 dq 0 times xx gaps -x";
    // Equal times set both winner bits, 20000000 | 40000000 = 60000000, and leave both gap texts
    // empty.
    QTest::newRow("refresh, a tie") << Setup([](RunningRace &race, ParallelSlalomThread &worker) {
        addRun(race, 1, 1, 4000);
        addRun(race, 2, 1, 4000);
        worker.bibNumber1 = 1;
        worker.bibNumber2 = 2;
    }) << "refresh" << "status 2 2 out 0 winner 60000000 dq 0 times xx gaps --";
    // Bib 2 has no events at all. It is expected as status 0 without an out flag, so not having
    // started is kept apart from not having arrived, and track 1 already counts as the winner.
    QTest::newRow("refresh, red finished, blue not started")
        << Setup([](RunningRace &race, ParallelSlalomThread &worker) {
               addRun(race, 1, 1, 4000);
               worker.bibNumber1 = 1;
               worker.bibNumber2 = 2;
           })
        << "refresh" << "status 2 0 out 0 winner 20000000 dq 0 times xx gaps --";
    // The status and the out flag are set by hand, so that reset has something to clear. The time
    // text of track 1 is still expected afterwards, since its bib stays; track 2 has no bib and
    // shows none.
    QTest::newRow("reset, a bib on track 1 only")
        << Setup([](RunningRace &race, ParallelSlalomThread &worker) {
               addRun(race, 1, 1, 4000);
               worker.bibNumber1 = 1;
               worker.status1 = PSEnum::STOPPED_STATE;
               worker.outFlags = ParallelSlalomThread::TRACK_B;
           })
        << "reset" << "status 0 0 out 0 winner 0 dq 0 times x- gaps --";
}

void TestParallelSlalomWorker::refreshAndReset()
{
    QFETCH(Setup, setup);
    QFETCH(QString, action);
    QFETCH(QString, state);
    RaceTest::OpenRace open(QStringLiteral("PS_SN"));
    RunningRace &race = *open.race();
    PrgParallelSlalom &program = *race.prgParallelSlalom;
    race.restoreCurrentRun(1);
    race.setDisplayMode(Vek3Enum::SHOW_MANCHE);
    // Built after the run and the display mode are set, and entered in the program before the
    // setup and the action run.
    ParallelSlalomThread worker(&program, nullptr);
    program.worker = &worker;
    setup(race, worker);

    if (action == QLatin1String("reset"))
        worker.reset(true, true);
    else
        worker.refresh(false);

    QCOMPARE(stateOf(worker), state);
    // The start event and the total offset are not part of the state string, so reset's effect on
    // them is checked separately.
    if (action == QLatin1String("reset")) {
        QVERIFY(!worker.startEventOf(1));
        QCOMPARE(worker.totalOffsetOf(1), qint64(0));
    }
    // The worker is a local that ends before the race does, so the program must let go of the
    // pointer first.
    program.worker = nullptr;
}

void TestParallelSlalomWorker::sameBibOnBothTracksOnlyFocuses()
{
    RaceTest::OpenRace open(QStringLiteral("PS_SN"));
    RunningRace &race = *open.race();
    PrgParallelSlalom &program = *race.prgParallelSlalom;
    race.restoreCurrentRun(1);
    // Bib 4 gets a complete run, so the missing start event and status signal below come from the
    // doubled bib and not from a lack of data.
    addRun(race, 4, 1, 4000);
    ParallelSlalomThread worker(&program, nullptr);
    program.worker = &worker;
    worker.bibNumber1 = 4;
    worker.bibNumber2 = 4;
    QSignalSpy focus(&program, &PrgParallelSlalom::setFocusOnBibNumber1);
    QSignalSpy status(&program, &PrgParallelSlalom::status1Changed);

    worker.refresh(false);

    QCOMPARE(focus.count(), 1);
    QCOMPARE(status.count(), 0);
    QVERIFY(!worker.startEventOf(1));
    program.worker = nullptr;
}

void TestParallelSlalomWorker::totalsOfAnEarlierRunOutOfTheRanking()
{
    RaceTest::OpenRace open(QStringLiteral("PS_SN"));
    RunningRace &race = *open.race();
    PrgParallelSlalom &program = *race.prgParallelSlalom;
    race.setDisplayMode(Vek3Enum::SHOW_TOTAL);
    race.setBestTimeOfRuns(0);
    race.restoreCurrentRun(2);
    // Both results are stored in run 1 while the race and both tracks stand at run 2, which makes
    // them results of an earlier run.
    addRun(race, 1, 1, 4000);
    addRun(race, 2, 1, 4100, Vek3Enum::QSQ);
    ParallelSlalomThread worker(&program, nullptr);
    program.worker = &worker;
    worker.bibNumber1 = 1;
    worker.bibNumber2 = 2;
    worker.run1 = 2;
    worker.run2 = 2;

    worker.refresh(false);

    QCOMPARE(worker.disqualifiedFlags.load(), int(ParallelSlalomThread::TRACK_B));
    // Shown totals dropped, kept ones held.
    QCOMPARE(worker.totalOffsetOf(1), qint64(0));
    QCOMPARE(worker.totalOffsetOf(2), qint64(0));
    // The shown offset is 0, yet the earlier 40 s, or 2000000 ticks, is still kept for track 1.
    QCOMPARE(worker.previousTotalOf(1), 40 * SECOND);
    QCOMPARE(worker.effectiveDisplayMode.load(), 0);
    program.worker = nullptr;
}

// One worker saves its values into the race and a second one, built on the same race, reads them
// back. Bib 1 is never set, so the round trip also covers the no-bib value, stored as 64999 and
// read back as NO_BIB.
void TestParallelSlalomWorker::currentValuesRoundTrip()
{
    RaceTest::OpenRace open(QStringLiteral("PS_SN"));
    RunningRace &race = *open.race();
    race.restoreCurrentRun(3);
    {
        ParallelSlalomThread worker(race.prgParallelSlalom, nullptr);
        worker.bibNumber2 = 17;
        worker.run1 = 3;
        worker.run2 = 2;
        worker.saveCurrentValues();
    }
    const QVariant id = race.getIdRace();
    QCOMPARE(race.loadValue(id, QStringLiteral("CurrentBibNumber1")).toString(), QStringLiteral("64999"));
    QCOMPARE(race.loadValue(id, QStringLiteral("LastBibNumber")).toString(), QStringLiteral("64999"));
    // Run 0 replaces the 3 set earlier, so the run 3 found below can only come from the saved
    // values. The race must be marked as recalled before the second worker is built, because the
    // checks follow its constructor directly.
    race.restoreCurrentRun(0);
    race.setIsNewRace(Vek3Enum::RECALLED_RACE);
    ParallelSlalomThread recalled(race.prgParallelSlalom, nullptr);
    QCOMPARE(recalled.bibNumber1.load(), NO_BIB);
    QCOMPARE(recalled.bibNumber2.load(), 17);
    QCOMPARE(race.currentRun(), 3u);
    QCOMPARE(recalled.run2.load(), 2);
    race.setIsNewRace(Vek3Enum::OLD_RACE);
}

template struct DravoTest::Registration<TestParallelSlalomWorker>;

#include "tst_parallelslalomworker.moc"
