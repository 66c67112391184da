// The service worker's automatic start on a PC-online race in its automatic
// mode: the next athlete of the starting list stored as started once, at the
// planned time, at the first pass at or after it; and the Application's
// service loop suspended and resumed. Time stands still on a stepped clock.

#include "testmain.h"
#include "trywait.h"

#include "openrace.h"
#include "racefile.h"

#include "app/application.h"
#include "app/utils.h"
#include "entities/startinglist.h"
#include "entities/vek3enum.h"
#include "intake/servicethread.h"
#include "models/startinglistslistmodelex.h"
#include "programs/pconline/prgpconline.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

const QDate DAY(2026, 3, 14);
const qint64 DUE = DateTime::qDateTimeToTicks(QDateTime(DAY, QTime(10, 0)));
constexpr qint64 TICKS_PER_MS = 50;
constexpr int AUTOMATIC = 3;

int startsOf(int bib)
{
    return DravoTest::RaceFile::scalar(QStringLiteral("SELECT COUNT(*) FROM Events WHERE BibNumber = :bib"),
                                       {{QStringLiteral(":bib"), bib}})
        .toInt();
}

// A PC-online race in its automatic mode, on a clock that stands a second
// before 10:00:00.000.
class AutoStartRace
{
public:
    AutoStartRace()
        : m_clock(DUE - 1000 * TICKS_PER_MS)
    {
        RaceTest::RaceSpec spec;
        spec.idConfiguration = QStringLiteral("PC_ST");
        spec.date = QDateTime(DAY, QTime(9, 0));
        m_open = std::make_unique<RaceTest::OpenRace>(spec);
        race().prgPcOnline->mode = AUTOMATIC;
    }

    Application &app() { return m_open->app(); }
    RunningRace &race() { return *m_open->race(); }
    SteppedTickClock &clock() { return m_clock; }

    // One athlete of run 1 planned at time (hh:mm:ss) of the race's day.
    bool plan(int bib, const QString &time)
    {
        StartingListsListModelEx &list = *race().nextStartingListModel;
        if (!list.insertAutoStart(bib, bib, 1, 1, QVariant(), time, DAY.toString(QStringLiteral("dd/MM/yyyy"))))
            return false;
        list.refreshNextAutoStart();
        return true;
    }

private:
    SteppedTickClock m_clock;
    std::unique_ptr<RaceTest::OpenRace> m_open;
};

} // namespace

class TestServiceWorker : public QObject
{
    Q_OBJECT

private slots:
    void dueStartIsStoredOnceWithThePlannedTime();
    void suspendedLoopWaitsAndResumes();
};

void TestServiceWorker::dueStartIsStoredOnceWithThePlannedTime()
{
    // The Application's service loop is not started: the test's passes are
    // the only ones.
    AutoStartRace fixture;
    QVERIFY(!fixture.app().serviceThread());
    QVERIFY(fixture.plan(7, QStringLiteral("10:00:00")));
    const auto next = fixture.race().nextStartingListModel->nextAutoStart();
    QVERIFY(next && next->getStartTime());
    QCOMPARE(DateTime::qDateTimeToTicks(*next->getStartTime()), DUE);

    ServiceThread service;
    service.pass();
    fixture.clock().advance(990 * TICKS_PER_MS);
    service.pass();
    QCOMPARE(startsOf(7), 0);
    // The first pass at or after the planned time, a little late.
    fixture.clock().advance(10 * TICKS_PER_MS + 7);
    service.pass();
    QCOMPARE(startsOf(7), 1);
    const QVariantMap binds{{QStringLiteral(":bib"), 7}};
    const Orm::Query stored = DravoTest::RaceFile::exec(
        QStringLiteral("SELECT Ticks, Run, LogicalChannel, PhysicalChannel, Flag FROM Events WHERE BibNumber = :bib"),
        binds);
    QCOMPARE(stored.value(0, 0).toLongLong(), DUE);
    QCOMPARE(stored.value(0, 1).toInt(), 1);
    QCOMPARE(stored.value(0, 2).toInt(), int(Vek3Enum::QSTART));
    QCOMPARE(stored.value(0, 3).toInt(), ServiceThread::AUTO_START_PHYSICAL_CHANNEL);
    // The store marks the event as this PC's besides.
    QCOMPARE(stored.value(0, 4).toLongLong() & ServiceThread::AUTO_START_FLAGS, ServiceThread::AUTO_START_FLAGS);
    QVERIFY(!fixture.race().nextStartingListModel->nextAutoStart());

    fixture.clock().advance(500 * TICKS_PER_MS);
    service.pass();
    QCOMPARE(startsOf(7), 1);
}

void TestServiceWorker::suspendedLoopWaitsAndResumes()
{
    AutoStartRace fixture;
    ServiceThread *worker = Utils::createWorker<ServiceThread>(QStringLiteral("Service thread"));
    const auto stop = qScopeGuard([&worker] { Utils::stopThread(&worker, true); });
    ServiceThread &loop = *worker;
    worker->thread()->start();
    loop.suspend();
    DRAVO_TRY_VERIFY(loop.isWaiting());
    QVERIFY(!loop.isPassUnderWay());
    QVERIFY(fixture.plan(8, QStringLiteral("10:00:00")));
    fixture.clock().advance(2000 * TICKS_PER_MS);
    // The paused loop runs no pass: the start waits for the resume.
    QCOMPARE(startsOf(8), 0);

    loop.resume();
    QVERIFY(!loop.isSuspended());
    DRAVO_TRY_VERIFY(!loop.isWaiting());
    DRAVO_TRY_COMPARE(startsOf(8), 1);
    QCOMPARE(DravoTest::RaceFile::scalar(QStringLiteral("SELECT Ticks FROM Events WHERE BibNumber = 8")).toLongLong(),
             DUE);
}

template struct DravoTest::Registration<TestServiceWorker>;

#include "tst_serviceworker.moc"
