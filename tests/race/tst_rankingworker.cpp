// The ranking worker's mailbox: requests that arrive while a ranking runs
// stop it, and only the newest run hands over a ranking.

#include "testmain.h"
#include "trywait.h"

#include "app/utils.h"
#include "models/handlerankingthread.h"
#include "models/rankingslistmodelex.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

using Wenlo::Vek3::UI::HandleRankingThread;
using Wenlo::Vek3::UI::RankingsListModelEx;
using Wenlo::Vek3::UI::Utils;

class TestRankingWorker : public QObject
{
    Q_OBJECT

private slots:
    void quickRequestsCoalesce();
};

void TestRankingWorker::quickRequestsCoalesce()
{
    // A passive model: the test's worker is its only one.
    RankingsListModelEx model(nullptr, QVariant(), false, true);
    auto *worker = Utils::createWorker<HandleRankingThread>(QStringLiteral("HandleRanking thread"), nullptr, &model);
    QSignalSpy finishedRuns(worker, &HandleRankingThread::rankingThreadFinished);
    worker->thread()->start();

    {
        // Both runs wait for the calculation lock; the first is stopped
        // while it waits.
        QMutexLocker hold(&model.calculationMutex());
        worker->requestRanking(false);
        worker->requestRanking(false);
        // The worker serves calls only with its mailbox empty: both requests
        // have been taken when this returns.
        QVERIFY(QMetaObject::invokeMethod(
            worker, [] {}, Qt::BlockingQueuedConnection));
    }
    DRAVO_TRY_COMPARE(finishedRuns.count(), 1);
    // Without a race there is nothing to rank: an empty, valid ranking.
    DRAVO_TRY_VERIFY(model.isRankingValid());
    // The stopped run handed nothing over; the worker hears of the ranking
    // before the run's end.
    QCOMPARE(worker->rankingsCreated(), quint64(1));

    // A later request runs on its own.
    worker->requestRanking(true);
    DRAVO_TRY_COMPARE(finishedRuns.count(), 2);
    QVERIFY(model.isRankingValid());
    QCOMPARE(worker->rankingsCreated(), quint64(2));

    QVERIFY(Utils::stopThread(&worker, true));
    QVERIFY(!worker);
}

template struct DravoTest::Registration<TestRankingWorker>;

#include "tst_rankingworker.moc"
