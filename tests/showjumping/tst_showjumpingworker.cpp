// The show-jumping worker on its thread over a real race: the first and
// later init of the page, a recalled race's current values, and the bibs
// that reach it only through its queue, and the start-light poll.

#include "testmain.h"

#include "boxdriver.h"
#include "jumpingrace.h"

#include "devices/sema.h"
#include "intake/keycontrol.h"
#include "race/cyclichandlerex.h"

#include <QQuickItem>
#include <QThread>

#include <atomic>
#include <QtTest>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace ShowJumpingTest;

namespace {

// A message box that never answers, as an operator who walked away.
class SilentBox : public QObject
{
    Q_OBJECT
public:
    std::atomic<int> asked{0};
    Q_INVOKABLE void setVisible(const QVariant &, const QVariant &, const QVariant &, const QVariant &,
                                const QVariant &, const QVariant &, const QVariant &, const QVariant &,
                                const QVariant &)
    {
        ++asked;
    }
signals:
    void setResult(int key);
    void closing();
};

} // namespace

class TestShowJumpingWorker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void init() { m_race = std::make_unique<JumpingRace>(); }
    void cleanup()
    {
        m_race->program().closeThreads();
        m_race.reset();
        if (m_scheduler) {
            m_scheduler->quitHandler();
            m_scheduler.reset();
        }
    }
    void cleanupTestCase() { m_shared.reset(); }

    void firstInitStartsARunningWorker();
    void laterInitReloadsTheRunSettings();
    void recalledRaceRestoresItsCurrentValues();
    void recalledRaceGoesOnFromItsStoredEvents();
    void forerunnerBibGoesThroughTheQueue();
    void forerunnerWithoutSavedBib();
    void handheldBibOnlyWhileARiderIsAwaited();
    void closeStopsThePausedWorker();
    void quitRefusedWhileABibIsTyped();
    void quitEndsTheStartQuestionKeepingTheImpulse();
    void startLightPolledWhileThePageShows();
    void lampsFollowTheStartLight_data();
    void lampsFollowTheStartLight();

private:
    PrgShowJumping &program() { return m_race->program(); }
    ShowJumpingThread &started()
    {
        m_race->race().setIsNewRace(Vek3Enum::NEW_RACE);
        program().init(nullptr);
        return *program().worker;
    }
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<JumpingRace> m_race;
    std::unique_ptr<CyclicHandlerEx> m_scheduler;
};

// The first init ends as a later one does: the worker runs.
void TestShowJumpingWorker::firstInitStartsARunningWorker()
{
    ShowJumpingThread &worker = started();
    QCOMPARE(worker.thread()->objectName(), QStringLiteral("ShowJumpingThread"));
    QVERIFY(worker.thread()->isRunning());
    QVERIFY(!worker.isPaused());
    QCOMPARE(m_race->race().isNewRace(), Vek3Enum::OLD_RACE);
    // A running loop takes its queue.
    Utils::postMessage(3, 12, QVariant(), QVariant());
    QTRY_COMPARE(int(worker.status), int(SJEnum::IDLE));
    program().init(nullptr);
    QCOMPARE(program().worker, &worker);
}

void TestShowJumpingWorker::laterInitReloadsTheRunSettings()
{
    ShowJumpingThread &worker = started();
    program().onSetQuit();
    QTRY_VERIFY(worker.isWaitingInPause());
    m_race->race().setCurrentRun(3);
    m_race->runs().setTMax(3, 33);
    QSignalSpy refreshed(&program(), &PrgShowJumping::refreshSettings);
    program().init(nullptr);
    QTRY_COMPARE(program().maxTime, qint64(33));
    QVERIFY(!worker.isPaused());
}

void TestShowJumpingWorker::recalledRaceRestoresItsCurrentValues()
{
    RunningRace &race = m_race->race();
    // The stored events say the same, so the loop's first round keeps it.
    m_race->stored(17, 4, 0, 1000 * SECOND, 1);
    m_race->stored(17, 4, 65535, 1060 * SECOND, 4);
    race.saveValue(QStringLiteral("CurrentBibNumber"), QStringLiteral("17"));
    race.saveValue(QStringLiteral("CurrentRun"), QStringLiteral("4"));
    race.saveValue(QStringLiteral("CurrentStatus"), QStringLiteral("13"));
    race.setIsNewRace(Vek3Enum::RECALLED_RACE);
    program().init(nullptr);
    ShowJumpingThread &worker = *program().worker;
    QCOMPARE(worker.bibNumber.load(), 17);
    QCOMPARE(int(worker.status), int(SJEnum::HORSE_ARRIVED));
    QCOMPARE(int(worker.notifiedStatus), int(SJEnum::HORSE_ARRIVED));
    QCOMPARE(race.currentRun(), 4u);
}

// The loop's first round of a recalled race goes on from its stored events:
// a rider in phase 2 runs again on the phase-2 run.
void TestShowJumpingWorker::recalledRaceGoesOnFromItsStoredEvents()
{
    RunningRace &race = m_race->race();
    m_race->stored(17, 1, 0, 1000 * SECOND, 1);
    m_race->stored(17, 1, 65535, 1030 * SECOND, 4);
    m_race->stored(17, 100, 0, 1030 * SECOND, 1);
    race.saveValue(QStringLiteral("CurrentBibNumber"), QStringLiteral("17"));
    race.saveValue(QStringLiteral("CurrentRun"), QStringLiteral("1"));
    race.saveValue(QStringLiteral("CurrentStatus"), QStringLiteral("0"));
    race.setIsNewRace(Vek3Enum::RECALLED_RACE);
    program().init(nullptr);
    ShowJumpingThread &worker = *program().worker;
    QTRY_COMPARE(int(worker.status), int(SJEnum::HORSE_RUNNING_2));
    QCOMPARE(race.currentRun(), 100u);
}

// Only the worker writes its bib: a switch while it is paused waits for it.
void TestShowJumpingWorker::forerunnerBibGoesThroughTheQueue()
{
    ShowJumpingThread &worker = started();
    Utils::postMessage(3, 2, 23, QVariant());
    QTRY_COMPARE(worker.bibNumber.load(), 23);
    program().onSetQuit();
    QTRY_VERIFY(worker.isWaitingInPause());
    program().setForerunner(true);
    QVERIFY(m_race->race().isForerunnerEnabled());
    QCOMPARE(worker.bibNumber.load(), 23);
    program().init(nullptr);
    QTRY_COMPARE(worker.bibNumber.load(), 1);
    program().setForerunner(false);
    QTRY_COMPARE(worker.bibNumber.load(), 23);
}

void TestShowJumpingWorker::forerunnerWithoutSavedBib()
{
    ShowJumpingThread &worker = started();
    program().setForerunner(false);
    QTRY_COMPARE(worker.bibNumber.load(), 64999);
}

// The handheld's bib reaches the worker through its queue, and counts while
// it waits for a rider (IDLE, WAITING, WAITING_NO_COUNTDOWN) only.
void TestShowJumpingWorker::handheldBibOnlyWhileARiderIsAwaited()
{
    ShowJumpingThread &worker = started();
    // A new race begins with the next rider awaited.
    QTRY_COMPARE(int(worker.status), int(SJEnum::IDLE));
    program().onSetQuit();
    QTRY_VERIFY(worker.isWaitingInPause());
    // Paused, the worker writes no status: the rider has arrived.
    worker.status = SJEnum::HORSE_ARRIVED;
    program().takeHandheldBib(9);
    Utils::postMessage(3, 12, QVariant(), QVariant());
    program().init(nullptr);
    QTRY_COMPARE(int(worker.status), int(SJEnum::IDLE));
    QCOMPARE(worker.bibNumber.load(), 1);
    program().takeHandheldBib(12);
    QTRY_COMPARE(worker.bibNumber.load(), 12);
}

void TestShowJumpingWorker::closeStopsThePausedWorker()
{
    ShowJumpingThread &worker = started();
    Utils::postMessage(3, 2, 31, QVariant());
    QTRY_COMPARE(worker.bibNumber.load(), 31);
    program().onSetQuit();
    QTRY_VERIFY(worker.isWaitingInPause());
    program().closeThreads();
    QVERIFY(!program().worker);
    QCOMPARE(m_race->race().loadUIntValue(m_race->race().getIdRace(), QStringLiteral("CurrentBibNumber"), 0), 31u);
}

// The page stays while the worker waits for a typed bib: the operator is
// asked to confirm it, and the worker goes on.
void TestShowJumpingWorker::quitRefusedWhileABibIsTyped()
{
    ShowJumpingThread &worker = started();
    QMetaObject::invokeMethod(
        &worker,
        [&worker] {
            Qt::Key key = Qt::Key(0);
            bool alt = false;
            worker.getKeyControl().getInt(nullptr, false, true, 5u, 1u, 59999u, 0, &key, &alt, 0);
        },
        Qt::QueuedConnection);
    QTRY_VERIFY(worker.isKeyEntryWaiting());
    AppTest::BoxDriver boxes(m_race->open().fixture());
    QString shown;
    boxes.answerWhenOpen([&](QQuickItem *box) {
        shown = box->property("headerText").toString();
        boxes.press(Qt::Key_Escape);
    });
    QSignalSpy closing(&program(), &PrgShowJumping::closing);
    program().onSetQuit();
    QCOMPARE(closing.count(), 0);
    QVERIFY(!worker.isPaused());
    QVERIFY(!m_race->race().isExitProgram());
    QCOMPARE(shown, QStringLiteral("Please confirm the entered data"));
}

// The race closes while the start question waits for the operator: the
// question ends and the impulse is kept, as a skip.
void TestShowJumpingWorker::quitEndsTheStartQuestionKeepingTheImpulse()
{
    SilentBox box;
    m_race->app().messageBox().setMessageBox(&box);
    ShowJumpingThread &worker = started();
    QTRY_COMPARE(int(worker.status), int(SJEnum::IDLE));
    m_race->buffered(0, 0, 1000 * SECOND, 176);
    QTRY_COMPARE(box.asked.load(), 1);
    program().closeThreads();
    QVERIFY(!program().worker);
    int skips = 0;
    EventPtr event;
    for (int row = 0; m_race->events().getEventAtIndex(row, event); ++row)
        skips += (event->getFlag() & 0x8000) != 0;
    QCOMPARE(skips, 1);
    m_race->app().messageBox().setMessageBox(nullptr);
}

void TestShowJumpingWorker::startLightPolledWhileThePageShows()
{
    // A scheduler of the test's own: nothing runs on it unless stepped.
    m_scheduler = std::make_unique<CyclicHandlerEx>(CyclicHandler::TickSource::Caller);
    m_scheduler->process();
    CyclicHandlerEx *handler = m_scheduler.get();
    program().useCyclicHandler(handler);
    started();
    QVERIFY(handler->cyclicEvent(7));
    program().onSetQuit();
    QVERIFY(!handler->cyclicEvent(7));
    program().init(nullptr);
    QVERIFY(handler->cyclicEvent(7));
    program().closeThreads();
    QVERIFY(!handler->cyclicEvent(7));
}

void TestShowJumpingWorker::lampsFollowTheStartLight_data()
{
    // The lamps' signals in order, R red, Y yellow, G green, upper case on.
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("lamps");
    QTest::newRow("2 red") << 2 << "Rgy";
    QTest::newRow("3 yellow") << 3 << "Yrg";
    QTest::newRow("4 green") << 4 << "Gry";
    QTest::newRow("5 yellow") << 5 << "Yrg";
    QTest::newRow("6 yellow") << 6 << "Yrg";
    QTest::newRow("7 all off") << 7 << "yrg";
}

void TestShowJumpingWorker::lampsFollowTheStartLight()
{
    QFETCH(int, state);
    QFETCH(QString, lamps);
    Sema *light = m_race->race().sema.load();
    QVERIFY(light);
    QString shown;
    const auto record = [&shown](QChar lamp) { return [&shown, lamp](bool on) { shown += on ? lamp.toUpper() : lamp; }; };
    connect(&program(), &PrgShowJumping::semaRedChanged, this, record(QLatin1Char('r')));
    connect(&program(), &PrgShowJumping::semaYellowChanged, this, record(QLatin1Char('y')));
    connect(&program(), &PrgShowJumping::semaGreenChanged, this, record(QLatin1Char('g')));
    QSignalSpy text(&program(), &PrgShowJumping::semaTimeChanged);
    light->setSemaTime(QStringLiteral("00:10"), state);
    program().pollStartLight(0);
    program().pollStartLight(0);
    // Each only when it changed.
    QCOMPARE(shown, lamps);
    QCOMPARE(text.count(), 1);
    QCOMPARE(text.at(0).at(0).toString(), QStringLiteral("00:10"));
    disconnect(&program(), nullptr, this, nullptr);
}

template struct DravoTest::Registration<TestShowJumpingWorker>;

#include "tst_showjumpingworker.moc"
