// The service worker's automatic start on a PC-online race in its automatic
// mode: the next athlete of the starting list stored as started once, at the
// planned time, at the first pass at or after it; the outputs a pass drives,
// in their order and on the worker's thread; and the Application's service
// loop suspended and resumed. Time stands still on a stepped clock.

#include "testmain.h"
#include "trywait.h"

#include "openrace.h"
#include "raceevents.h"
#include "racefile.h"

#include "app/application.h"
#include "app/utils.h"
#include "entities/startinglist.h"
#include "entities/vek3enum.h"
#include "intake/cyclicoutputs.h"
#include "intake/intakelines.h"
#include "intake/servicethread.h"
#include "intake/startlightdrive.h"
#include "models/startinglistslistmodelex.h"
#include "programs/pconline/prgpconline.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QMutex>
#include <QThread>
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

// The calls a pass makes of the intake's outputs, each with the thread it
// ran on; the installed parts still do the work.
class CallLog
{
public:
    void add(const QString &call)
    {
        QMutexLocker locker(&m_mutex);
        m_calls << call;
        m_threads << QThread::currentThread();
    }
    QStringList calls() const
    {
        QMutexLocker locker(&m_mutex);
        return m_calls;
    }
    QList<QThread *> threads() const
    {
        QMutexLocker locker(&m_mutex);
        return m_threads;
    }

private:
    mutable QMutex m_mutex;
    QStringList m_calls;
    QList<QThread *> m_threads;
};

class LoggingCyclicOutputs : public CyclicOutputs
{
public:
    LoggingCyclicOutputs(CyclicOutputs &inner, CallLog &log) : m_inner(inner), m_log(log) {}
    void serviceStation(Application &application) override
    {
        m_log.add(QStringLiteral("station"));
        m_inner.serviceStation(application);
    }
    void beforeAutomaticStart(RunningRace &race) override
    {
        m_log.add(QStringLiteral("before start"));
        m_inner.beforeAutomaticStart(race);
    }
    void afterAutomaticStart(RunningRace &race) override
    {
        m_log.add(QStringLiteral("after start"));
        m_inner.afterAutomaticStart(race);
    }

private:
    CyclicOutputs &m_inner;
    CallLog &m_log;
};

class LoggingStartLight : public StartLightDrive
{
public:
    LoggingStartLight(StartLightDrive &inner, CallLog &log) : m_inner(inner), m_log(log) {}
    bool switchOff(RunningRace &race) override { return m_inner.switchOff(race); }
    boost::optional<FalseStartLines> falseStartLines(const RunningRace &race) const override
    {
        return m_inner.falseStartLines(race);
    }
    void confirmBib(RunningRace &race, unsigned bib) override
    {
        m_log.add(QStringLiteral("light %1").arg(bib));
        m_inner.confirmBib(race, bib);
    }

private:
    StartLightDrive &m_inner;
    CallLog &m_log;
};

class LoggingLines : public IntakeLines
{
public:
    LoggingLines(IntakeLines &inner, CallLog &log) : m_inner(inner), m_log(log) {}
    void printJudge(Application &application, const QString &translatedFormat, const char *sourceFormat,
                    uint judge) override
    {
        m_inner.printJudge(application, translatedFormat, sourceFormat, judge);
    }
    void printManualInput(Application &application, const EventPtr &event) override
    {
        m_inner.printManualInput(application, event);
    }
    void printWarning(Application &application, const QString &text) override
    {
        m_inner.printWarning(application, text);
    }
    void recordAutomaticStart(RunningRace &race, const EventPtr &event) override
    {
        m_log.add(QStringLiteral("record %1 %2").arg(event->getBibNumber()).arg(event->getTicks_()));
        m_inner.recordAutomaticStart(race, event);
    }

private:
    IntakeLines &m_inner;
    CallLog &m_log;
};

} // namespace

class TestServiceWorker : public QObject
{
    Q_OBJECT

private slots:
    void dueStartIsStoredOnceWithThePlannedTime();
    void passDrivesTheOutputsInOrderOnItsThread();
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

void TestServiceWorker::passDrivesTheOutputsInOrderOnItsThread()
{
    AutoStartRace fixture;
    QVERIFY(fixture.plan(7, QStringLiteral("10:00:00")));
    fixture.clock().advance(1000 * TICKS_PER_MS);
    CallLog log;
    LoggingCyclicOutputs cyclic(CyclicOutputs::installed(), log);
    LoggingStartLight light(StartLightDrive::installed(), log);
    LoggingLines lines(IntakeLines::installed(), log);
    CyclicOutputs *const libraryCyclic = CyclicOutputs::install(&cyclic);
    StartLightDrive *const libraryLight = StartLightDrive::install(&light);
    IntakeLines *const libraryLines = IntakeLines::install(&lines);
    const auto uninstall = qScopeGuard([&] {
        CyclicOutputs::install(libraryCyclic);
        StartLightDrive::install(libraryLight);
        IntakeLines::install(libraryLines);
    });
    QStringList outputs;
    QObject context;
    RaceTest::logOutputs(fixture.race(), outputs, &context);

    ServiceThread *worker = Utils::createWorker<ServiceThread>(QStringLiteral("Service thread"));
    QThread *const thread = worker->thread();
    {
        const auto stop = qScopeGuard([&worker] { Utils::stopThread(&worker, true); });
        thread->start();
        DRAVO_TRY_COMPARE(startsOf(7), 1);
        DRAVO_TRY_VERIFY(log.calls().contains(QStringLiteral("after start")));
    }

    // The first pass starts the athlete: the board's request before the
    // start, the light's bib before the store, the stored start printed and
    // sent, then the board's service and the modem.
    QCOMPARE(log.calls().mid(0, 5), (QStringList{QStringLiteral("station"), QStringLiteral("before start"),
                                                 QStringLiteral("light 7"), QStringLiteral("record 7 %1").arg(DUE),
                                                 QStringLiteral("after start")}));
    for (QThread *called : log.threads())
        QCOMPARE(called, thread);
    DRAVO_TRY_VERIFY(outputs.contains(QStringLiteral("serial 0 7")));
    const int printed = outputs.indexOf(QStringLiteral("print 10 7"));
    QVERIFY(printed >= 0);
    QVERIFY(printed < outputs.indexOf(QStringLiteral("serial 0 7")));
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
