// The rankings model's refresh task and show-jumping rules on an open race:
// a burst of requests collapses into one reload, a view that reads only the
// rows it is told of learns every moved row's position, closing the race
// while a reload waits for the GUI thread ends, and the show-jumping run and
// optimal-time values.

#include "testmain.h"

#include "rankedrace.h"
#include "trywait.h"

#include "racefile.h"

#include "app/utils.h"
#include "database/dbsession.h"
#include "models/result.h"
#include "programs/showjumping/prgshowjumping.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace RankingsTest;

namespace {

// Ends the process when the guarded scope has not ended in time: a
// deadlock must fail the test, not hang it.
class Watchdog
{
public:
    explicit Watchdog(int seconds)
        : m_thread([this, seconds] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_done.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_finished; })) {
                std::fputs("Watchdog: the guarded call did not end\n", stderr);
                std::abort();
            }
        })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

// The bibs and positions of the rows shown, in order.
QVector<QPair<qint64, int>> shownRows(const RankingsListModelEx &model)
{
    QVector<QPair<qint64, int>> rows;
    RankingsListModelEx::RankingPtr row;
    for (int i = 0; model.getRankData(i, row); ++i)
        rows.append({row->getBibNumber(), row->property("Rank").toInt()});
    return rows;
}

// The same for the set read whole now.
QVector<QPair<qint64, int>> storedRows(RankingsListModelEx &model)
{
    QVector<QPair<qint64, int>> rows;
    for (const auto &row : model.loadRankingList())
        rows.append({row->getBibNumber(), row->property("Rank").toInt()});
    return rows;
}

// A finish of bib in time, ranked by model as the finish line ranks it.
int displayFinish(RankedRace &r, RankingsListModelEx &model, qint64 bib, qint64 time)
{
    r.finish(bib, 1, time);
    Result row;
    r.events().calcEventTimes(QVariant(), 0, 0, 0, r.events().getLast(), false, row, nullptr, boost::none, 0, false,
                              true);
    return model.rankDisplay(row, 0);
}

// The positions a view holds when it reads a row again only when told so;
// rows inserted and removed move the others, as in a view.
class PositionsSeen
{
public:
    explicit PositionsSeen(RankingsListModelEx &model)
        : m_model(model)
    {
        const auto reread = [this](int first, int last) {
            m_positions.resize(m_model.rowCount());
            for (int row = first; row <= last; ++row)
                m_positions[row] = position(row);
        };
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &m_context,
                         [reread](const QModelIndex &from, const QModelIndex &to) { reread(from.row(), to.row()); });
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &m_context,
                         [this](const QModelIndex &, int first, int last) {
                             for (int row = first; row <= last; ++row)
                                 m_positions.insert(row, position(row));
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &m_context,
                         [this](const QModelIndex &, int first, int last) {
                             m_positions.remove(first, last - first + 1);
                         });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &m_context,
                         [this, reread] { reread(0, m_model.rowCount() - 1); });
        reread(0, model.rowCount() - 1);
    }
    QVector<int> seen() const { return m_positions; }
    QVector<int> now() const
    {
        QVector<int> positions;
        for (int row = 0; row < m_model.rowCount(); ++row)
            positions.append(position(row));
        return positions;
    }

private:
    int position(int row) const
    {
        return m_model.data(m_model.index(row), RankingsListModelEx::RankingPositionRole).toInt();
    }
    RankingsListModelEx &m_model;
    QVector<int> m_positions;
    // Ends the connections with the view.
    QObject m_context;
};

} // namespace

class TestRankingRefresh : public QObject
{
    Q_OBJECT

private slots:
    // One application for the class: each test opens its own race in it.
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void requestBurstGivesOneReload();
    void aChangedBibIsReadAloneAndTheWholeSetOnRequest();
    void aBibChangedInATransactionIsReadAfterItsCommit();
    void aFinishHandsItsRowsToTheReload();
    void theHighestChannelIsKeptFromHandedRows_data();
    void theHighestChannelIsKeptFromHandedRows();
    void aViewLearnsEveryMovedRowsPosition();
    void aNewLeaderIsInsertedAmongTheRowsAsRead();
    void closingWhileAReloadWaitsForTheGui();
    void showJumpingRunAndOptimalTime_data();
    void showJumpingRunAndOptimalTime();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestRankingRefresh::requestBurstGivesOneReload()
{
    RankedRace r;
    RankingsListModelEx &model = *r.race().realTimeRankingModel;
    QSignalSpy reloads(&model, &RankingsListModelEx::refreshAfterRank);
    {
        // The first request's reload waits for the copy lock; the burst
        // behind it leaves one token.
        QMutexLocker hold(&model.copyMutex());
        model.requestRanking();
        QTRY_VERIFY(!model.requestWaits());
        for (int i = 0; i < 50; ++i)
            model.requestRanking();
        QVERIFY(model.requestWaits());
    }
    QTRY_COMPARE(reloads.count(), 2);
    QVERIFY(!model.requestWaits());
}

void TestRankingRefresh::aChangedBibIsReadAloneAndTheWholeSetOnRequest()
{
    RankedRace r;
    for (int bib = 1; bib <= 5; ++bib)
        r.finish(bib, 1, (10 + 2 * bib) * SECOND);
    RankingsListModelEx &model = r.form();
    model.calcRanking(true);
    QCOMPARE(shownRows(model).size(), 5);

    // A row written behind the model's back: a reload of changed bibs
    // alone does not read it.
    DravoTest::RaceFile::exec(QStringLiteral("INSERT INTO Rankings (idRanking, idRankingSet, BibNumber, Run, "
                                             "LogicalChannel, NetTime, RankingNetTime) VALUES (:id, :set, 50, 1, "
                                             ":channel, :time, :time)"),
                              {{QStringLiteral(":id"), DravoTest::RaceFile::newKey()},
                               {QStringLiteral(":set"), model.idRankingSet()},
                               {QStringLiteral(":channel"), int(Vek3Enum::QSTOP)},
                               {QStringLiteral(":time"), 1 * SECOND}});
    // Bib 6 enters third, bib 2 improves to first, bib 4 goes.
    QCOMPARE(displayFinish(r, model, 6, 15 * SECOND), 4);
    QCOMPARE(displayFinish(r, model, 2, 11 * SECOND), 2);
    QVERIFY(model.rankPurge(4, 1, Vek3Enum::QSTOP, true, false));
    const QVector<QPair<qint64, int>> expected{{2, 1}, {1, 2}, {6, 3}, {3, 4}, {5, 5}};
    QTRY_COMPARE(shownRows(model), expected);

    model.requestRanking();
    QTRY_COMPARE(shownRows(model), storedRows(model));
    QCOMPARE(shownRows(model).first(), qMakePair(qint64(50), 1));
}

void TestRankingRefresh::aViewLearnsEveryMovedRowsPosition()
{
    RankedRace r;
    for (int bib = 1; bib <= 3; ++bib)
        r.finish(bib, 1, (9 + bib) * SECOND);
    RankingsListModelEx &model = r.form();
    model.calcRanking(true);
    const PositionsSeen view(model);

    // Bib 1 falls behind bib 2, which takes position 1.
    displayFinish(r, model, 1, 23 * SECOND / 2);
    const QVector<QPair<qint64, int>> fallen{{2, 1}, {1, 2}, {3, 3}};
    QTRY_COMPARE(shownRows(model), fallen);
    QCOMPARE(view.seen(), view.now());

    // Finishers entering first move every row below them, the last one to
    // a row the list did not have.
    for (int bib = 4; bib <= 8; ++bib) {
        displayFinish(r, model, bib, (10 - bib) * SECOND);
        QTRY_COMPARE(shownRows(model), storedRows(model));
        QCOMPARE(view.seen(), view.now());
    }
    QCOMPARE(model.findRanking(3)->rank().toInt(), 8);
}

void TestRankingRefresh::aBibChangedInATransactionIsReadAfterItsCommit()
{
    RankedRace r;
    r.finish(1, 1, 10 * SECOND);
    // The race's own set: its reloads are announced.
    RankingsListModelEx &model = *r.race().realTimeRankingModel;
    model.calcRanking(true);
    QSignalSpy reloads(&model, &RankingsListModelEx::refreshAfterRank);
    {
        Dal_QxORM::DbSession session;
        QCOMPARE(displayFinish(r, model, 2, 9 * SECOND), 1);
        // A reload asked for from outside the transaction reads the set
        // without bib 2; bib 2 must not have been taken along.
        std::unique_ptr<QThread> other(QThread::create([&] { model.requestRankingOf(1); }));
        other->start();
        QVERIFY(other->wait(10000));
        QTRY_VERIFY(reloads.count() > 0);
        session.commit();
    }
    const QVector<QPair<qint64, int>> expected{{2, 1}, {1, 2}};
    QTRY_COMPARE(shownRows(model), expected);
}

void TestRankingRefresh::aFinishHandsItsRowsToTheReload()
{
    RankedRace r;
    for (int bib = 1; bib <= 3; ++bib)
        r.finish(bib, 1, (10 + bib) * SECOND);
    RankingsListModelEx &model = *r.race().realTimeRankingModel;
    model.calcRanking(true);
    QSignalSpy reloads(&model, &RankingsListModelEx::refreshAfterRank);
    {
        // The reload that takes bib 4 waits for the copy lock meanwhile.
        QMutexLocker hold(&model.copyMutex());
        QCOMPARE(displayFinish(r, model, 4, 12 * SECOND + SECOND / 2), 3);
        DRAVO_TRY_VERIFY(!model.requestWaits());
        // Bib 4's row changed behind the model's back: the reload that
        // took the finish's own rows does not read it.
        DravoTest::RaceFile::exec(QStringLiteral("UPDATE Rankings SET RankingNetTime = 1 WHERE BibNumber = 4"),
                                  {});
    }
    DRAVO_TRY_VERIFY(reloads.count() > 0);
    const QVector<QPair<qint64, int>> handed{{1, 1}, {2, 2}, {4, 3}, {3, 4}};
    DRAVO_TRY_COMPARE(shownRows(model), handed);

    model.requestRanking();
    const QVector<QPair<qint64, int>> read{{4, 1}, {1, 2}, {2, 3}, {3, 4}};
    DRAVO_TRY_COMPARE(shownRows(model), read);
}

void TestRankingRefresh::theHighestChannelIsKeptFromHandedRows_data()
{
    QTest::addColumn<bool>("purgedFirst");
    QTest::addColumn<int>("highest");
    QTest::newRow("a finish hands its rows: kept") << false << int(Vek3Enum::QSTOP);
    // The purge handed no rows: what it took away is unknown.
    QTest::newRow("a finish after a purge of its bib: read") << true << 0;
}

void TestRankingRefresh::theHighestChannelIsKeptFromHandedRows()
{
    QFETCH(bool, purgedFirst);
    QFETCH(int, highest);
    RankedRace r;
    r.finish(1, 1, 11 * SECOND);
    RankingsListModelEx &model = *r.race().realTimeRankingModel;
    model.calcRanking(true);
    DRAVO_TRY_COMPARE(model.maxLogicalChannel(), int(Vek3Enum::QSTOP));
    QSignalSpy reloads(&model, &RankingsListModelEx::refreshAfterRank);
    {
        // The reload waits for the copy lock meanwhile; the transaction
        // hands both changes to it at once.
        QMutexLocker hold(&model.copyMutex());
        {
            Dal_QxORM::DbSession session;
            if (purgedFirst)
                QVERIFY(model.rankPurge(1, 1, Vek3Enum::QSTOP, false, false));
            QCOMPARE(displayFinish(r, model, 1, 12 * SECOND), 1);
            session.commit();
        }
        DRAVO_TRY_VERIFY(!model.requestWaits());
        // Every row gone behind the model's back: only a reload that asks
        // the file sees no channel at all.
        DravoTest::RaceFile::exec(QStringLiteral("DELETE FROM Rankings"), {});
    }
    DRAVO_TRY_VERIFY(reloads.count() > 0);
    QCOMPARE(model.maxLogicalChannel(), highest);

    model.requestRanking();
    DRAVO_TRY_COMPARE(model.maxLogicalChannel(), 0);
}

void TestRankingRefresh::aNewLeaderIsInsertedAmongTheRowsAsRead()
{
    RankedRace r;
    constexpr int FINISHERS = 40;
    for (int bib = 1; bib <= FINISHERS; ++bib)
        r.finish(bib, 1, (100 + bib) * SECOND);
    RankingsListModelEx &model = r.form();
    model.calcRanking(true);
    // A last finisher: once he is listed, no earlier reload is on its way.
    displayFinish(r, model, FINISHERS + 1, 500 * SECOND);
    QTRY_COMPARE(model.rowCount(), FINISHERS + 1);
    const PositionsSeen view(model);
    const auto lastRow = model.rowAt(FINISHERS);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // A leader: one row more at the top, every other one place down.
    const int leaderBib = FINISHERS + 2;
    displayFinish(r, model, leaderBib, 50 * SECOND);
    QTRY_COMPARE(model.rowCount(), FINISHERS + 2);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted.first().at(1).toInt(), 0);
    QCOMPARE(shownRows(model), storedRows(model));
    QCOMPARE(view.seen(), view.now());
    QCOMPARE(view.now().last(), FINISHERS + 2);
    // The others were told of their positions, not replaced.
    QVERIFY(!changed.isEmpty());
    for (const QList<QVariant> &notice : qAsConst(changed))
        QVERIFY(notice.at(2).value<QVector<int>>().contains(RankingsListModelEx::RankingPositionRole));
    QCOMPARE(model.rowAt(FINISHERS + 1), lastRow);
    // A row handed out carries its position now; the row shown keeps the
    // one it was read with.
    RankingsListModelEx::RankingPtr handed;
    QVERIFY(model.getRankData(FINISHERS + 1, handed));
    QCOMPARE(handed->getBibNumber(), lastRow->getBibNumber());
    QCOMPARE(handed->property("Rank").toInt(), FINISHERS + 2);
    QCOMPARE(lastRow->property("Rank").toInt(), FINISHERS + 1);
    RankingsListModelEx::RankingPtr row;
    RankingsListModelEx::RankingPtr leader;
    QCOMPARE(model.rankingPosition(int(lastRow->getBibNumber()), 1, boost::none, boost::none, &row, &leader),
             FINISHERS + 2);
    QCOMPARE(row->property("Rank").toInt(), FINISHERS + 2);
    QCOMPARE(leader->getBibNumber(), qlonglong(leaderBib));
    // Asked for again at that position, it is the same row: a board tells
    // the leader's own line by comparing rows.
    QCOMPARE(row, handed);
    RankingsListModelEx::RankingPtr again;
    QVERIFY(model.findRankInGroup(FINISHERS + 2, boost::none, &again, nullptr));
    QCOMPARE(again, handed);
}

void TestRankingRefresh::closingWhileAReloadWaitsForTheGui()
{
    auto r = std::make_unique<RankedRace>();
    r->finish(1, 1, 10 * SECOND);
    RankingsListModelEx &model = *r->race().realTimeRankingModel;
    model.rankingValid = true;
    QElapsedTimer taken;
    taken.start();
    model.requestRanking();
    // No events are processed here: the reload's hand-over to this thread
    // waits until the close serves it.
    while (model.requestWaits() && taken.elapsed() < 10000)
        QThread::yieldCurrentThread();
    {
        const Watchdog watchdog(30);
        r.reset();
    }
    QVERIFY(!r);
}

void TestRankingRefresh::showJumpingRunAndOptimalTime_data()
{
    QTest::addColumn<int>("phaseRankType");
    QTest::addColumn<QVector<qint64>>("rankingTimes");

    // Optimal time 60 s; finishes in 59.5 and 61 s.
    QTest::newRow("one side") << 4 << QVector<qint64>{25000, -50000};
    QTest::newRow("both sides") << 5 << QVector<qint64>{25000, 50000};
    QTest::newRow("no optimal time rule") << 0 << QVector<qint64>{2975000, 3050000};
}

void TestRankingRefresh::showJumpingRunAndOptimalTime()
{
    QFETCH(int, phaseRankType);
    QFETCH(QVector<qint64>, rankingTimes);

    RankedRace r(QStringLiteral("SJ_SJ"));
    RankingsListModelEx &model = r.form();
    model.setRankRun(101);
    QCOMPARE(model.rankRun(), 2u);
    model.setRankRun(1);

    PrgShowJumping &showJumping = *r.race().prgShowJumping;
    showJumping.optimalTime = 60;
    showJumping.phaseRankType = phaseRankType;
    r.finish(1, 1, 59 * SECOND + SECOND / 2);
    r.finish(2, 1, 61 * SECOND);
    model.calcRanking(true);
    QVector<qint64> times;
    for (int bib = 1; bib <= 2; ++bib) {
        const auto row = model.findRanking(bib, 1);
        QVERIFY(row);
        times << row->getRankingNetTime();
    }
    QCOMPARE(times, rankingTimes);
}

template struct DravoTest::Registration<TestRankingRefresh>;

#include "tst_rankingrefresh.moc"
