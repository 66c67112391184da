// The rows' running times on the cyclic task: a start younger than 0.1 s
// shows nothing, the total display mode adds a later run's base time, and a
// busy row table only skips the refresh.

#include "testmain.h"

#include "openrace.h"

#include "entities/event.h"
#include "entities/tlenum.h"
#include "entities/vek3enum.h"
#include "programs/traininglight/prgtraininglight.h"
#include "programs/traininglight/traininglightthread.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

// Ticks in a second; 0.1 s is therefore 5000 ticks, the limit the data rows below work around.
constexpr qint64 SECOND = 50000;
// 4320000000 is a day in ticks (86400 * 50000), so this is 10:00 on day 3000. The cast keeps the
// product in 64 bits.
constexpr qint64 NOW = 3000 * qint64(4320000000) + 10 * 3600 * SECOND;
constexpr uint RUNNING_TIME_FORMAT = 0x2003;

// Sets just the time and the channel. The event is not added to the race, as the refresh works
// from the rows alone.
Entities::EntityPtr<Entities::Event> startAt(qint64 ticks)
{
    Entities::EntityPtr<Entities::Event> start(new Entities::Event);
    start->setTicks(boost::optional<qint64>(ticks));
    start->setLogicalChannel(Vek3Enum::QSTART);
    return start;
}

} // namespace

// Each test fills rows by hand, calls the refresh directly on its own thread and counts the
// timeChanged signals. The clock is never stepped here, so a start at NOW - age is exactly that
// old.
class TestTrainingRunningTime : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void showsTheRunningRows_data();
    void showsTheRunningRows();
    void busyRowsSkipTheRefresh();
    void startWithoutTimeIsLoggedAndStops();

private:
    PrgTrainingLight &program() { return *m_open->race()->prgTrainingLight; }

    // The clock outlives every thread of the application.
    std::unique_ptr<SteppedTickClock> m_clock;
    std::unique_ptr<RaceTest::OpenRace> m_open;
    std::unique_ptr<TrainingLightThread> m_rows;
};

void TestTrainingRunningTime::initTestCase()
{
    // The clock is made before the race is opened, so that the race has it from its first reading
    // on.
    m_clock = std::make_unique<SteppedTickClock>(NOW);
    m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("TL_RA"));
}

void TestTrainingRunningTime::cleanupTestCase()
{
    // The reverse of the opening: the race goes while the clock still exists.
    m_open.reset();
    m_clock.reset();
}

void TestTrainingRunningTime::init()
{
    // The worker's rows without its thread.
    m_rows = std::make_unique<TrainingLightThread>(&program(), nullptr);
    program().worker = m_rows.get();
}

void TestTrainingRunningTime::cleanup()
{
    // Cleared first, so the program is not left with a pointer to a destroyed worker.
    program().worker = nullptr;
    m_rows.reset();
}

void TestTrainingRunningTime::showsTheRunningRows_data()
{
    QTest::addColumn<int>("displayMode");
    QTest::addColumn<int>("run");
    QTest::addColumn<qint64>("age");
    QTest::addColumn<int>("status");
    // -1: no time shown.
    QTest::addColumn<qint64>("shown");

    // Stored as int to match the column type, which QTest checks exactly.
    const int run = Vek3Enum::SHOW_MANCHE;
    const int total = Vek3Enum::SHOW_TOTAL;
    const int running = TLEnum::STATUS_RUNNING;
    // The time shown lies 0.1 s behind the age: 500000 - 5000 = 495000 ticks, or 9.9 s.
    QTest::newRow("10 s on course") << run << 2 << 10 * SECOND << running << 10 * SECOND - 5000;
    // One tick below the limit nothing is sent; at 5000 ticks, in the next row, the display begins
    // at 0.
    QTest::newRow("younger than 0.1 s") << run << 1 << qint64(4999) << running << qint64(-1);
    QTest::newRow("exactly 0.1 s") << run << 1 << qint64(5000) << running << qint64(0);
    // The row's base time of 60 s is added: 60 + 10 - 0.1 = 69.9 s.
    QTest::newRow("total, run 2: base added") << total << 2 << 10 * SECOND << running << 70 * SECOND - 5000;
    QTest::newRow("total, run 1: no base") << total << 1 << 10 * SECOND << running << 10 * SECOND - 5000;
    // The running status combined with another one still counts as running.
    QTest::newRow("just started") << run << 1 << 10 * SECOND << int(TLEnum::STATUS_STARTED | running)
                                  << 10 * SECOND - 5000;
    // The start is as old as in the rows above, so it is the status alone that keeps the time
    // back.
    QTest::newRow("showing a lap") << run << 1 << 10 * SECOND << int(TLEnum::STATUS_SHOW_LAP) << qint64(-1);
    QTest::newRow("finished") << run << 1 << 10 * SECOND << int(TLEnum::STATUS_SHOW_STOP) << qint64(-1);
}

void TestTrainingRunningTime::showsTheRunningRows()
{
    QFETCH(int, displayMode);
    QFETCH(int, run);
    QFETCH(qint64, age);
    QFETCH(int, status);
    QFETCH(qint64, shown);

    // The mode stays set on the shared race, so each data row sets its own.
    m_open->race()->setDisplayMode(Vek3Enum::DisplayMode(displayMode));
    TrainingLightThread::Row &row = m_rows->rows[3];
    row.status = status;
    row.bibNumber = 7;
    row.run = run;
    // Set for every data row, so the cases without a base in their result prove that it is ignored
    // there.
    row.baseTime = 60 * SECOND;
    row.startEvent = startAt(NOW - age);
    row.lastEvent = row.startEvent;

    QSignalSpy times(&program(), &PrgTrainingLight::timeChanged);
    program().showRunningTimeTrainingLight(0);
    if (shown < 0) {
        QCOMPARE(times.count(), 0);
        return;
    }
    QCOMPARE(times.count(), 1);
    QCOMPARE(times.at(0).at(0).toInt(), 3);
    // The expected text goes through the same formatter, so the comparison is about the ticks and
    // not about the layout of the text.
    QCOMPARE(times.at(0).at(1).toString(), DateTime::displayRunningTime(shown, RUNNING_TIME_FORMAT));
}

void TestTrainingRunningTime::busyRowsSkipTheRefresh()
{
    TrainingLightThread::Row &row = m_rows->rows[0];
    row.status = TLEnum::STATUS_RUNNING;
    row.run = 1;
    row.startEvent = startAt(NOW - 20 * SECOND);
    QSignalSpy times(&program(), &PrgTrainingLight::timeChanged);

    // Another thread holds the rows.
    QSemaphore held;
    QSemaphore release;
    // The lock is taken and released by the same thread, as a mutex requires; the two semaphores
    // tell it when to go on.
    std::unique_ptr<QThread> holder(QThread::create([&] {
        program().rowsMutex.lock();
        held.release();
        release.acquire();
        program().rowsMutex.unlock();
    }));
    holder->start();
    // Waits until the rows are really locked; otherwise the refresh could run before the other
    // thread got there.
    held.acquire();
    // This has to return without waiting for the rows: the holder lets go only after
    // release.release() below, so a blocking lock would hang the test.
    program().showRunningTimeTrainingLight(0);
    QCOMPARE(times.count(), 0);
    QVERIFY(!program().runningTimeOrigin());
    release.release();
    // The rows are free once the thread has ended, so the second refresh finds them unlocked.
    QVERIFY(holder->wait(5000));

    program().showRunningTimeTrainingLight(0);
    QCOMPARE(times.count(), 1);
    // The origin is the running row's start, and it is set only by a refresh that got the rows.
    QCOMPARE(program().runningTimeOrigin(), boost::optional<qint64>(NOW - 20 * SECOND));
}

void TestTrainingRunningTime::startWithoutTimeIsLoggedAndStops()
{
    // Rows run from 5 down: row 4 is shown, row 2's start has no time.
    m_rows->rows[4].status = TLEnum::STATUS_RUNNING;
    m_rows->rows[4].startEvent = startAt(NOW - 5 * SECOND);
    m_rows->rows[2].status = TLEnum::STATUS_RUNNING;
    // An event without ticks, unlike those from startAt().
    m_rows->rows[2].startEvent.reset(new Entities::Event);
    m_rows->rows[1].status = TLEnum::STATUS_RUNNING;
    m_rows->rows[1].startEvent = startAt(NOW - 6 * SECOND);
    QSignalSpy times(&program(), &PrgTrainingLight::timeChanged);
    // Announced before the call, so that the critical message is expected when it comes.
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("PrgTrainingLight::showRunningTimeTrainingLight"));
    program().showRunningTimeTrainingLight(0);
    // Row 4 was sent before the fault in row 2 was met. Row 1 has a valid start but comes later in
    // the order, so a second signal would mean the refresh had gone on.
    QCOMPARE(times.count(), 1);
    QCOMPARE(times.at(0).at(0).toInt(), 4);
    // Both locks were let go: another thread takes them at once.
    bool free = false;
    std::unique_ptr<QThread> other(QThread::create([&] {
        // Tried from another thread, since a lock left behind by this one would show there. A
        // timeout of 0 gives the answer at once instead of waiting.
        free = program().rowsMutex.tryLock(0) && m_rows->runningTimeMutex.tryLock(0);
        if (free) {
            m_rows->runningTimeMutex.unlock();
            program().rowsMutex.unlock();
        }
    }));
    other->start();
    // The result is read only after the thread has ended, so the plain bool needs no lock.
    QVERIFY(other->wait(5000));
    QVERIFY(free);
}

template struct DravoTest::Registration<TestTrainingRunningTime>;

#include "tst_trainingrunningtime.moc"
