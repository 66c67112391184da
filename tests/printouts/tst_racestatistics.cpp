// The race statistics printout on a real race of a dozen events, and on an
// empty one: counts and bib lists for all athletes, one group, every group
// and all runs; the arrivals and the first place with full; the live
// ranking left as it was; forerunner mode neither changing what is printed
// nor touching the events.

#include "testmain.h"

#include "openrace.h"
#include "printerfixture.h"
#include "racefile.h"
#include "timinglinecase.h"

#include "app/application.h"
#include "entities/race.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "printouts/printer.h"
#include "race/runningrace.h"

#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;
using namespace PrintoutsTest;

namespace {

QStringList flagsOf(EventsListModelEx &events)
{
    QStringList flags;
    EventPtr event;
    for (int index = 0; events.getEventAtIndex(index, event); ++index)
        flags << QStringLiteral("%1:%2").arg(event->getBibNumber()).arg(event->getFlag());
    return flags;
}

} // namespace

class TestRaceStatistics : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void goldens_data();
    void goldens();
    void everyGroupInTurn();
    void fullLeavesTheLiveRankingAsItWas();
    void firstPlaceBesideTheRankingWorker();
    void forerunnerModeChangesNothing();

private:
    Printer &printer() { return m_race->printer(); }
    RunningRace &race() { return m_race->race(); }
    QStringList print(uint run, uint group, bool full);
    std::unique_ptr<ListRace> m_race;
};

void TestRaceStatistics::initTestCase()
{
    m_race = std::make_unique<ListRace>();
    QVERIFY(m_race->open().race());
    const qint64 start = Vek3Enum::QSTART;
    const qint64 stop = Vek3Enum::QSTOP;
    storedEvent(race(), 1, 1, start, 100, START_BIT_FLAG);
    storedEvent(race(), 2, 1, start, 101, START_BIT_FLAG);
    storedEvent(race(), 3, 1, start, 102, START_BIT_FLAG | NP_FLAG);
    storedEvent(race(), 4, 1, start, 103, START_BIT_FLAG);
    storedEvent(race(), 7, 1, start, 104, START_BIT_FLAG | FORERUNNER_FLAG);
    storedEvent(race(), 11, 1, start, 200, START_BIT_FLAG);
    storedEvent(race(), 1, 1, stop, 160, STOP_BIT_FLAG);
    storedEvent(race(), 2, 1, stop, 150, STOP_BIT_FLAG | SQ_FLAG);
    storedEvent(race(), 4, 1, stop, 0, STOP_BIT_FLAG | NA_FLAG);
    storedEvent(race(), 5, 1, stop, 170, STOP_BIT_FLAG | ANN_FLAG);
    // An arrival without start, then one of equal time.
    storedEvent(race(), 6, 1, stop, 155, STOP_BIT_FLAG);
    storedEvent(race(), 8, 1, stop, 160, STOP_BIT_FLAG);
    storedEvent(race(), 9, 1, stop, 120, STOP_BIT_FLAG | SPEED_BIT_FLAG);
    storedEvent(race(), 10, 1, stop, 121, STOP_BIT_FLAG | SKIPPED_FLAG);
    // A negative run time: the finish before the start.
    storedEvent(race(), 11, 1, stop, 190, STOP_BIT_FLAG);
    const QVariant idRace = race().getIdRace();
    DravoTest::RaceFile::addGroupBib(DravoTest::RaceFile::addGroup(idRace, 1, 0, QStringLiteral("Kids")), 10, 19);
    DravoTest::RaceFile::addGroupBib(DravoTest::RaceFile::addGroup(idRace, 1, 1, QStringLiteral("Youth")), 3, 4);
    DravoTest::RaceFile::addGroupBib(DravoTest::RaceFile::addGroup(idRace, 1, 2, QStringLiteral("Elite")), 1, 2);
    race().groupsModel->refresh();
}

void TestRaceStatistics::cleanupTestCase()
{
    m_race.reset();
}

QStringList TestRaceStatistics::print(uint run, uint group, bool full)
{
    PieceRecorder recorder(printer());
    printer().printRaceStatistics(run, group, full);
    return recorder.pieces();
}

void TestRaceStatistics::goldens_data()
{
    QTest::addColumn<uint>("run");
    QTest::addColumn<uint>("group");
    QTest::addColumn<QString>("golden");

    QTest::newRow("all athletes of run 1") << 1u << 0u << "statistics_run_1";
    QTest::newRow("all runs") << 0u << 0u << "statistics_all_runs";
    QTest::newRow("group 3") << 1u << 3u << "statistics_group_3";
    QTest::newRow("a group the run does not hold") << 1u << 5u << "statistics_group_5";
}

void TestRaceStatistics::goldens()
{
    QFETCH(uint, run);
    QFETCH(uint, group);
    QFETCH(QString, golden);
    const QString mismatch = goldenMismatch(print(run, group, false), golden);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestRaceStatistics::everyGroupInTurn()
{
    const QStringList pieces = print(1, 999, false);
    QStringList groups;
    int separators = 0;
    for (int n = 0; n < pieces.size(); ++n) {
        if (pieces.at(n).startsWith(QLatin1String("N|Group: ")))
            groups << pieces.at(n);
        if (pieces.at(n) == QLatin1String("N|________________________\\r\\n")) {
            ++separators;
            QCOMPARE(pieces.value(n - 1), QStringLiteral("N|\\r\\n"));
            QCOMPARE(pieces.mid(n + 1, 2), (QStringList{"L|\\r", "L|\\n"}));
        }
    }
    QCOMPARE(groups, (QStringList{"N|Group: Kids\\r\\n", "N|Group: Youth\\r\\n", "N|Group: Elite\\r\\n"}));
    QCOMPARE(separators, 2);
}

void TestRaceStatistics::fullLeavesTheLiveRankingAsItWas()
{
    RankingsListModelEx &live = *race().rankingModel;
    live.setRankRun(2);
    live.setRankLogicalChannel(1);
    live.setRankResultType(Vek3Enum::RANK_LAP);
    const auto criteria = [&live] {
        return QVariantList{live.rankRun(), live.rankLogicalChannel(), live.rankNandbit(), live.rankGroup(),
                            int(live.rankResultType()), live.rankBibNumber(), live.rowCount()};
    };
    const QVariantList before = criteria();
    const QStringList events = flagsOf(*race().eventsModel);
    const QStringList pieces = print(1, 0, true);
    QCOMPARE(criteria(), before);
    QCOMPARE(flagsOf(*race().eventsModel), events);
    const int first = pieces.indexOf(QStringLiteral("N|First arrived:\\r\\n"));
    const int last = pieces.indexOf(QStringLiteral("N|Last arrived:\\r\\n"));
    const int place = pieces.indexOf(QStringLiteral("N|First place:\\r\\n"));
    QVERIFY(first > 0 && last > first && place > last);
    // The last arrival, bib 11, finished before its start.
    QVERIFY(pieces.mid(last, place - last).contains(QStringLiteral("L|   STOP R-")));
    QVERIFY(pieces.mid(first, last - first).contains(QStringLiteral("L|   STOP R ")));
    live.setRankRun(1);
    live.setRankLogicalChannel(Vek3Enum::QSTOP);
    live.setRankResultType(Vek3Enum::RANK_RUN);
}

// The live ranking's worker calculates while the statistics find their
// first place: both end, the live ranking valid with its rows.
void TestRaceStatistics::firstPlaceBesideTheRankingWorker()
{
    RankingsListModelEx &live = *race().rankingModel;
    live.calcRanking(true);
    const int rows = live.rowCount();
    live.redoRanking();
    const QStringList pieces = print(1, 0, true);
    QVERIFY(pieces.contains(QStringLiteral("N|First place:\\r\\n")));
    QTRY_VERIFY_WITH_TIMEOUT(live.isRankingValid(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(live.rowCount(), rows, 20000);
}

// In forerunner mode the statistics print what they print outside it, and
// afterwards the mode and every event are as before.
void TestRaceStatistics::forerunnerModeChangesNothing()
{
    const QStringList outside = print(1, 0, true);
    race().setIsForerunnerEnabled(true);
    QTRY_VERIFY(race().eventsModel->forerunnerMode());
    const QStringList events = flagsOf(*race().eventsModel);
    const QStringList inside = print(1, 0, true);
    QCOMPARE(inside, outside);
    QVERIFY(race().isForerunnerEnabled());
    QVERIFY(race().eventsModel->forerunnerMode());
    QCOMPARE(flagsOf(*race().eventsModel), events);
}

// A race without events or groups: by group it prints one section with an
// empty group name and counts of 0; full adds the two arrival headings and
// no first place.
class TestRaceStatisticsOfAnEmptyRace : public QObject {
    Q_OBJECT

private slots:
    void oneEmptySection()
    {
        ListRace race;
        QVERIFY(race.open().race());
        PieceRecorder recorder(race.printer());
        race.printer().printRaceStatistics(1, 999, true);
        const QString mismatch = goldenMismatch(recorder.pieces(), QStringLiteral("statistics_empty_race_full"));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }
};

template struct DravoTest::Registration<TestRaceStatistics>;
template struct DravoTest::Registration<TestRaceStatisticsOfAnEmptyRace>;

#include "tst_racestatistics.moc"
