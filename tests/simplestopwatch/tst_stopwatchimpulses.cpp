// A thousand impulses through the stopwatch loop while the GUI thread, which
// the buffers and the events model answer on, is busy in stretches: each is
// stored once, in the order of its time, and its journal row confirmed.

#include "testmain.h"

#include "stopwatchloop.h"
#include "waitfor.h"

#include "app/utils.h"
#include "biz/raweventsbiz.h"
#include "intake/raweventslistmodel.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "race/runningrace.h"

#include <QHash>
#include <QSet>
#include <QThread>
#include <QtTest>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace StopwatchTest;

namespace {

constexpr int PROGRAM_QUEUE = 3;
constexpr int IMPULSES = 1000;
// Of i = 1 to 999, the 99 multiples of 10 go to the split line and the other 900 to the stop line;
// with the start that makes 1000.
constexpr int SPLIT_EVERY = 10;
constexpr int BUSY_EVERY = 50;
constexpr unsigned long BUSY_MS = 20;
constexpr int WAIT_MS = 60000;
constexpr qint64 CONFIRMED = RawEventsListModel::CONFIRMED_FLAG;

} // namespace

class TestStopwatchImpulses : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = StopwatchTest::sharedApplication(); }
    void cleanupTestCase() { m_shared.reset(); }
    void thousandImpulsesStoredOnceInOrder();

private:
    // Held from initTestCase to cleanupTestCase, so it is released before the test object itself
    // is destroyed.
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestStopwatchImpulses::thousandImpulsesStoredOnceInOrder()
{
    // Emptied before the loop is built, so that no message left by an earlier test is taken for
    // one of this run.
    while (Utils::takeMessage(PROGRAM_QUEUE, 0)) {
    }
    // With the lap to be stop at 0 no lap ends the run, and with no lap hold-off impulses a
    // hundredth of a second apart all count.
    StopwatchLoop loop(QStringLiteral("SS_AT"), [](PrgSimpleStopwatch &program, RunningRace &race) {
        race.setLapToBeStop(0);
        program.currentLapToBeStop = 0;
        program.timeLapBlocked = 0;
        program.stopTimeAfterArrival = 0;
        program.isHandleBibNumber = false;
    });
    QVERIFY(loop.isRunning());
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    for (int i = 1; i < IMPULSES; ++i) {
        loop.press(i % SPLIT_EVERY == 0 ? SPLIT_LINE : STOP_LINE, SECOND / 100);
        // The GUI thread answers nobody for a while.
        if (i % BUSY_EVERY == 0)
            QThread::msleep(BUSY_MS);
    }
    // The wait has to serve calls, because the buffers and the model answer on this very thread.
    // Reaching more than the expected count also ends it, and the exact comparison after settling
    // then fails.
    QVERIFY(DravoTest::waitServingCalls([&] { return loop.events().size() >= before + IMPULSES; }, WAIT_MS));
    QVERIFY(loop.settle());

    const QVector<EventPtr> all = loop.events();
    QCOMPARE(all.size(), before + IMPULSES);
    QSet<QString> ids;
    qint64 previous = 0;
    qint64 lap = 0;
    // Raised before each comparison, so the first split is expected on 61441. Impulses 1 to 9 are
    // laps 1 to 9, impulse 10 is split 61441 and impulse 11 is lap 10: splits leave no gap in the
    // laps.
    qint64 split = 61440;
    for (int row = before; row < all.size(); ++row) {
        const EventPtr &event = all.at(row);
        const QString id = event->getidEvent().toString();
        QVERIFY2(!ids.contains(id), "an impulse stored twice");
        ids.insert(id);
        const qint64 ticks = *event->getTicks();
        // Strictly later, since the clock steps before each impulse; the first row has no
        // predecessor to compare with.
        QVERIFY2(row == before || ticks > previous, "out of the order of time");
        previous = ticks;
        if (row == before)
            QCOMPARE(event->getFlag() & 0xF, qint64(1));
        else if (event->getFlag() & 0x20000000)
            QCOMPARE(event->getLogicalChannel(), ++split);
        else
            QCOMPARE(event->getLogicalChannel(), ++lap);
    }
    QCOMPARE(lap + (split - 61440), qint64(IMPULSES - 1));

    // The intake confirms the rows on its own thread.
    const auto unconfirmed = [&] {
        // The rows are listed afresh at each call, and an id not yet in the list counts as
        // unconfirmed, so zero means that all are both present and flagged.
        int count = 0;
        QHash<QString, qint64> flags;
        for (const EventPtr &row : Biz::RawEventsBiz().list(false))
            flags.insert(row->getidEvent().toString(), row->getFlag());
        for (const QString &id : qAsConst(ids)) {
            if (!flags.contains(id) || !(flags.value(id) & CONFIRMED))
                ++count;
        }
        return count;
    };
    QVERIFY(DravoTest::waitServingCalls([&] { return unconfirmed() == 0; }, WAIT_MS));
}

template struct DravoTest::Registration<TestStopwatchImpulses>;

#include "tst_stopwatchimpulses.moc"
