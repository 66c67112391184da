// The open race's displayboard follows what the list models change, on the
// caller's thread and before they return: a groups refresh makes the
// ranking follow the group of the bib on show, a stored ranking row starts
// the layouts' drawing state afresh.

#include "testmain.h"

#include "openrace.h"
#include "raceevents.h"

#include "boards/displayboardcommand.h"
#include "boards/runningdisplayboard.h"
#include "entities/vek3enum.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/result.h"
#include "race/runningrace.h"

#include <QMutexLocker>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;

namespace {

// In ticks of 1/50000 s, so 3000000000 is 60000 s. The value does not fit a signed 32-bit int, so
// sums with it must stay qint64.
constexpr qint64 START = 3000000000LL;
constexpr qint64 SECOND = 50000;
// The leading entries of groupState that a stored row sets to 0: indexes 0 to 8. The entries from
// index 9 on must keep their value.
constexpr int STATE_VALUES_RESET = 9;

} // namespace

// All tests share the one race opened in initTestCase, and Qt Test runs the slots in the order
// they are declared. A test that changes the ranking therefore affects the ones after it.
class TestBoardNotices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void storedRankingRowResetsTheDrawingState_data();
    void storedRankingRowResetsTheDrawingState();
    // Last: the filter it sets has the ranking calculated again.
    void groupsRefreshSetsTheRankingGroupOfTheBibOnShow();

private:
    RunningRace &race() { return *m_open->race(); }
    RunningDisplayboard &board() { return *race().displayboard.load(); }

    std::unique_ptr<RaceTest::OpenRace> m_open;
};

void TestBoardNotices::initTestCase()
{
    m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("SI_AS"));
    // Bib 1 stops 61 s and bib 2 62 s after the common start, which gives the ranking two finished
    // times in run 1.
    race().setProgramType(RunningRace::SINGLE_START);
    for (qint64 bib = 1; bib <= 2; ++bib) {
        race().eventsModel->add(
            RaceTest::makeEvent(race(), bib, 1, Vek3Enum::QSTART, START, EventBits::START_BIT_FLAG));
        race().eventsModel->add(RaceTest::makeEvent(race(), bib, 1, Vek3Enum::QSTOP, START + (60 + bib) * SECOND,
                                                    EventBits::STOP_BIT_FLAG));
    }
    race().rankingModel->calcRanking(true);
    // A failure here makes Qt Test skip the test functions, so none of them works on an invalid
    // ranking.
    QVERIFY(race().rankingModel->isRankingValid());
}

void TestBoardNotices::cleanupTestCase()
{
    m_open.reset();
}

void TestBoardNotices::storedRankingRowResetsTheDrawingState_data()
{
    QTest::addColumn<int>("run");
    QTest::addColumn<bool>("reset");
    QTest::newRow("a stop of the current run is stored") << 1 << true;
    QTest::newRow("another run's stop is not") << 2 << false;
}

void TestBoardNotices::storedRankingRowResetsTheDrawingState()
{
    QFETCH(int, run);
    QFETCH(bool, reset);
    for (std::atomic<int> &value : board().groupState)
        value = 7;
    // The result is built by hand for bib 8, which has no events in this race. Only the run
    // differs between the two data rows.
    Result row;
    row.BibNumber = 8;
    row.Run = run;
    row.LogicalChannel = Vek3Enum::QSTOP;
    row.RunTime = 70 * SECOND;
    // The checks follow directly, with no event loop in between, so the state has to be reset
    // before this call returns.
    race().rankingModel->rankDisplay(row, 0);
    for (int i = 0; i < int(board().groupState.size()); ++i) {
        // For run 1, index 8 expects 0 and index 9 expects 7. For run 2 every index expects the
        // preset 7, which a reset to 0 could not be mistaken for.
        const int expected = reset && i < STATE_VALUES_RESET ? 0 : 7;
        QCOMPARE(board().groupState.at(std::size_t(i)).load(), expected);
    }
}

void TestBoardNotices::groupsRefreshSetsTheRankingGroupOfTheBibOnShow()
{
    GroupsListModelEx &groups = *race().groupsModel;
    RankingsListModelEx &rankings = *race().rankingModel;
    // Starting without a filter makes sure that the one found below was set by the refresh.
    rankings.setRankingFilter(boost::none);
    // Stored as the last command of group 0, this puts bib 5 in run 1 on show, the bib whose group
    // the ranking has to follow.
    DisplayboardCommand running;
    running.code = DisplayboardCommand::START_RUNNING_TIME;
    running.bibNumber = 5u;
    running.run = 1;
    {
        QMutexLocker locker(&board().commandGroup(0).mutex);
        board().lastCommands.at(0) = running;
    }
    // Stores the range, then refreshes.
    groups.addToGroup(1, 1, 5);
    // The range 1 to 5 was stored as group 1, so its upper end, bib 5, must belong to it.
    const boost::optional<uint> group = groups.getGroup(5, 1);
    QCOMPARE(group, boost::optional<uint>(1u));
    // Already the filter: nothing to change.
    QVERIFY(!rankings.setRankingFilter(int(*group)));
    // The setter answers true when the filter changes. This shows that the false above came from
    // an equal filter, and it leaves the ranking unfiltered.
    QVERIFY(rankings.setRankingFilter(boost::none));
}

template struct DravoTest::Registration<TestBoardNotices>;
#include "tst_boardnotices.moc"
