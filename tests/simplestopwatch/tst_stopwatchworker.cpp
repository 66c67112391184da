// The worker's small state operations and the program's edit permissions: the
// keys the field focus sends in each state, the events a review holds back,
// the status signal, the lap counter, the single-countdown switch.

#include "testmain.h"
#include "trywait.h"

#include "stopwatchrace.h"

#include "app/application.h"
#include "app/utils.h"
#include "intake/keyemitter.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "race/runningrace.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

using namespace Wenlo::Vek3::UI;
using StopwatchTest::StopwatchRace;

namespace {

constexpr int PROGRAM_QUEUE = 3;

// Tells whether a message with this code is in the program's queue. The two values that come with
// it are received because the call needs somewhere to put them, and are then dropped.
bool hasMessage(int code)
{
    QVariant first;
    QVariant second;
    return Utils::findMessage(PROGRAM_QUEUE, code, first, second, false);
}

// Empties the queue, since a message left by earlier work would make hasMessage() answer for the
// wrong event.
void drainProgramQueue()
{
    while (Utils::takeMessage(PROGRAM_QUEUE, 0)) {
    }
}

} // namespace

class TestStopwatchWorker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = StopwatchTest::sharedApplication(); }
    void cleanupTestCase() { m_shared.reset(); }
    void focusSendsKeysOnlyWhenIdle_data();
    void focusSendsKeysOnlyWhenIdle();
    void reviewHoldsEventsBack();
    void statusSignalsEvenUnchanged();
    void lapNumberAfterAStopIsTheLapToBeStop();
    void editPermissions_data();
    void editPermissions();
    void singleCountdownOfTheSameValueIsSilent();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

// Slots are given by name and the states as plain numbers, cast to their enums in the test. As the
// row names tell, status 0 is reset, 1 running, 2 stopped and 3 paused; the user interface status
// 0 is idle, 3 a time entry and 6 a review.
void TestStopwatchWorker::focusSendsKeysOnlyWhenIdle_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("uiStatus");
    QTest::addColumn<int>("configuration");
    QTest::addColumn<int>("key");
    // Stands for no key expected; no row expects a real key with the value 0.
    const int none = 0;
    const int normal = SSEnum::NORMAL_MODE_CRONO_BASE;
    QTest::newRow("bib at reset") << QByteArray("onBibNumberCheckFocus") << 0 << 0 << normal << int(Qt::Key_Return);
    QTest::newRow("bib running") << QByteArray("onBibNumberCheckFocus") << 1 << 0 << normal << none;
    QTest::newRow("bib in a time entry") << QByteArray("onBibNumberCheckFocus") << 0 << 3 << normal << none;
    QTest::newRow("run at reset") << QByteArray("onRunCheckFocus") << 0 << 0 << normal << int(Qt::Key_F4);
    QTest::newRow("run stopped") << QByteArray("onRunCheckFocus") << 2 << 0 << normal << none;
    // Unlike the bib and the run, the lap number also sends its key while the stopwatch runs; only
    // the review in the next row silences it.
    QTest::newRow("laps running") << QByteArray("onMaxLapNumberCheckFocus") << 1 << 0 << normal << int(Qt::Key_F3);
    QTest::newRow("laps in review") << QByteArray("onMaxLapNumberCheckFocus") << 0 << 6 << normal << none;
    QTest::newRow("time at reset") << QByteArray("onTimeCheckFocus") << 0 << 0 << normal << int(Qt::Key_F2);
    // Same slot and state as the row before, but the countdown configuration turns F2 into F1.
    QTest::newRow("countdown time at reset")
        << QByteArray("onTimeCheckFocus") << 0 << 0 << int(SSEnum::COUNTDOWN) << int(Qt::Key_F1);
    QTest::newRow("time paused") << QByteArray("onTimeCheckFocus") << 3 << 0 << normal << none;
}

void TestStopwatchWorker::focusSendsKeysOnlyWhenIdle()
{
    QFETCH(QByteArray, slot);
    QFETCH(int, status);
    QFETCH(int, uiStatus);
    QFETCH(int, configuration);
    QFETCH(int, key);
    StopwatchRace open(QStringLiteral("SS_AT"));
    PrgSimpleStopwatch &program = open.program();
    // The configuration is set before the page and the worker exist, so both start out with the
    // row's value.
    program.configuration = configuration;
    QQuickItem *page = open.loadPage();
    QVERIFY(page);
    page->forceActiveFocus();
    // A worker of its own, served on this thread.
    SimpleStopwatchThread worker(&program, page);
    // The keys are only listened to here: the commands they open would wait
    // for the operator on this thread.
    QVERIFY(QObject::disconnect(page, SIGNAL(keyPressed(int, int)), &worker, nullptr));
    worker.setStatus(SSEnum::Status(status));
    worker.setUiStatus(SSEnum::UiStatus(uiStatus));
    // The spy listens to the page itself, so it still sees the keys after the worker has been
    // disconnected.
    QSignalSpy keys(page, SIGNAL(keyPressed(int, int)));
    QVERIFY(QMetaObject::invokeMethod(&worker, slot.constData()));
    // A key of the test's own ends what the slot sent.
    open.app().keyEmitter().emitKey(Qt::Key_Z, page);
    DRAVO_TRY_VERIFY(!keys.isEmpty() && keys.last().at(0).toInt() == Qt::Key_Z);
    QList<int> sent;
    // Stops one short of the end, as the last key is the test's own Z. For the bib at reset the
    // spy holds Return and Z, and sent keeps only Return.
    for (int i = 0; i + 1 < keys.count(); ++i)
        sent << keys.at(i).at(0).toInt();
    QCOMPARE(sent, key == 0 ? QList<int>() : QList<int>{key});
}

void TestStopwatchWorker::reviewHoldsEventsBack()
{
    StopwatchRace open(QStringLiteral("SS_AT"));
    SimpleStopwatchThread worker(&open.program());
    // Starts from an empty queue; a code 11 left over would fail the first check although the
    // review held the event back.
    drainProgramQueue();
    worker.setUiStatus(SSEnum::STATUS_REVIEW);
    emit open.app().eventReceived();
    QVERIFY(!hasMessage(11));
    // Back in the default state a new event is announced, and message 11 must appear. This shows
    // that the silence before came from the review and not from a missing connection.
    worker.setUiStatus(SSEnum::STATUS_DEFAULT);
    emit open.app().eventReceived();
    QVERIFY(hasMessage(11));
    // Leaves no message behind for the tests that follow.
    drainProgramQueue();
}

void TestStopwatchWorker::statusSignalsEvenUnchanged()
{
    // A worker without a program is enough here, as setting the status needs none.
    SimpleStopwatchThread worker;
    QSignalSpy changed(&worker, &SimpleStopwatchThread::statusChanged);
    worker.setStatus(SSEnum::RUNNING_STATE);
    worker.setStatus(SSEnum::RUNNING_STATE);
    QCOMPARE(changed.count(), 2);
    // The signal carries the new status first and the old one second. The first call gives running
    // after reset, the second running after running.
    QCOMPARE(changed.at(0).at(0).value<SSEnum::Status>(), SSEnum::RUNNING_STATE);
    QCOMPARE(changed.at(0).at(1).value<SSEnum::Status>(), SSEnum::RESET_STATE);
    QCOMPARE(changed.at(1).at(0).value<SSEnum::Status>(), SSEnum::RUNNING_STATE);
    QCOMPARE(changed.at(1).at(1).value<SSEnum::Status>(), SSEnum::RUNNING_STATE);
}

void TestStopwatchWorker::lapNumberAfterAStopIsTheLapToBeStop()
{
    PrgSimpleStopwatch program;
    program.currentLapToBeStop = 4;
    SimpleStopwatchThread worker(&program);
    QSignalSpy laps(&worker, &SimpleStopwatchThread::lapNumberChanged);
    // Without a last event the lap number is "0", sent together with the lap to stop at, "4".
    worker.emitLapNumber();
    auto event = QSharedPointer<Wenlo::Vek3::Entities::Event>::create();
    event->setLogicalChannel(3);
    // The worker holds the same shared event, so changing the channel below is seen by the worker
    // without assigning it again.
    worker.lastEvent = event;
    worker.emitLapNumber();
    // The channel is used as the lap number, but 65535 marks a stop. The lap to stop at, 4, is
    // then shown in place of 65535.
    event->setLogicalChannel(65535);
    worker.emitLapNumber();
    QCOMPARE(laps.count(), 3);
    QCOMPARE(laps.at(0), (QList<QVariant>{QStringLiteral("0"), QStringLiteral("4")}));
    QCOMPARE(laps.at(1), (QList<QVariant>{QStringLiteral("3"), QStringLiteral("4")}));
    QCOMPARE(laps.at(2), (QList<QVariant>{QStringLiteral("4"), QStringLiteral("4")}));
}

void TestStopwatchWorker::editPermissions_data()
{
    // Expected: bib, run, lap number, as letters (upper case: may edit).
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("uiStatus");
    QTest::addColumn<int>("configuration");
    QTest::addColumn<bool>("handleBibs");
    QTest::addColumn<int>("currentLapToBeStop");
    QTest::addColumn<QString>("may");
    const int normal = SSEnum::NORMAL_MODE_CRONO_BASE;
    const int hippodromes = SSEnum::CRONO_IPPODROMI;
    // At reset all three fields may be edited in the normal configuration, even with bib handling
    // off.
    QTest::newRow("reset") << 0 << 0 << normal << false << 1 << "BRL";
    QTest::newRow("running") << 1 << 0 << normal << false << 1 << "brL";
    // While running, the lap number may be edited only if there is a lap to stop at: with 1 in the
    // row before it may, with 0 it may not.
    QTest::newRow("running without laps to stop") << 1 << 0 << normal << false << 0 << "brl";
    // Handling bibs opens the bib field while running, but the run stays closed outside reset.
    QTest::newRow("running, bibs handled") << 1 << 0 << normal << true << 1 << "BrL";
    // Once stopped, a lap to stop at of 0 no longer closes the lap number.
    QTest::newRow("stopped") << 2 << 0 << normal << false << 0 << "brL";
    QTest::newRow("paused, bibs handled") << 3 << 0 << normal << true << 0 << "BrL";
    // An entry under way closes all three fields, although the status is reset and bibs are
    // handled.
    QTest::newRow("in a bib entry") << 0 << 1 << normal << true << 1 << "brl";
    QTest::newRow("in review") << 0 << 6 << normal << false << 1 << "brl";
    // This configuration leaves only the bib open, and only at reset; the next row shows it closed
    // as well while running.
    QTest::newRow("hippodromes at reset") << 0 << 0 << hippodromes << false << 1 << "Brl";
    QTest::newRow("hippodromes running") << 1 << 0 << hippodromes << false << 1 << "brl";
}

void TestStopwatchWorker::editPermissions()
{
    QFETCH(int, status);
    QFETCH(int, uiStatus);
    QFETCH(int, configuration);
    QFETCH(bool, handleBibs);
    QFETCH(int, currentLapToBeStop);
    QFETCH(QString, may);
    PrgSimpleStopwatch program;
    program.configuration = configuration;
    program.isHandleBibNumber = handleBibs;
    program.currentLapToBeStop = currentLapToBeStop;
    SimpleStopwatchThread worker(&program);
    worker.setStatus(SSEnum::Status(status));
    worker.setUiStatus(SSEnum::UiStatus(uiStatus));
    program.worker = &worker;
    // Three letters in the fixed order bib, run, lap number, so that a failure shows at once which
    // permission differs.
    QString got;
    got += program.canEditBibNumber() ? QLatin1Char('B') : QLatin1Char('b');
    got += program.canEditRun() ? QLatin1Char('R') : QLatin1Char('r');
    got += program.canEditMaxLapNumber() ? QLatin1Char('L') : QLatin1Char('l');
    // Detached before the comparison, because a failing QCOMPARE returns from the function at
    // once. The worker is destroyed before the program, which would otherwise be left with a
    // pointer to it.
    program.worker = nullptr;
    QCOMPARE(got, may);
}

void TestStopwatchWorker::singleCountdownOfTheSameValueIsSilent()
{
    StopwatchRace open(QStringLiteral("SS_CO"));
    PrgSimpleStopwatch &program = open.program();
    RunningRace &race = open.race();
    QVERIFY(program.isSingleCountdown);
    // A marker that setting true or false would not write. If setting the unchanged value stored
    // anything, the 7 would be gone.
    QVERIFY(race.saveValue(QStringLiteral("IsSingleCountdown"), QStringLiteral("7")));
    QSignalSpy changed(&program, &PrgSimpleStopwatch::isSingleCountdownChanged);
    QSignalSpy refresh(&program, &PrgSimpleStopwatch::uiStatusRefresh);
    program.setIsSingleCountdown(true);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(refresh.count(), 0);
    // The value -1 is the fallback for a missing entry, so reading 7 shows that the entry is there
    // and untouched.
    QCOMPARE(race.loadIntValue(race.getIdRace(), QStringLiteral("IsSingleCountdown"), -1), 7);
    // A real change signals once on each spy and replaces the marker with 0.
    program.setIsSingleCountdown(false);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(refresh.count(), 1);
    QCOMPARE(race.loadIntValue(race.getIdRace(), QStringLiteral("IsSingleCountdown"), -1), 0);
}

template struct DravoTest::Registration<TestStopwatchWorker>;

#include "tst_stopwatchworker.moc"
