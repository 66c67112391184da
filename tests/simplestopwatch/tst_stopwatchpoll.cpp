// The program's 100 ms poll of the lap hold timer and the start light, and
// the lap hold-off that leaving the settings shortens.

#include "testmain.h"

#include "stopwatchrace.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "devices/sema.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "race/runningrace.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Wenlo::Vek3::UI;
using StopwatchTest::StopwatchRace;

namespace {

// Both hold timer tests pass this index to softwareTimer() and then set the counter by hand.
constexpr int LAP_HOLD_TIMER = 14;
constexpr int PROGRAM_QUEUE = 3;

} // namespace

class TestStopwatchPoll : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = StopwatchTest::sharedApplication(); }
    void cleanupTestCase() { m_shared.reset(); }
    void gaugeFollowsTheLapHoldTimer();
    void lampsFollowTheStartLight_data();
    void lampsFollowTheStartLight();
    void leavingSettingsShortensALongerHoldoff();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestStopwatchPoll::gaugeFollowsTheLapHoldTimer()
{
    StopwatchRace open(QStringLiteral("SS_AT"));
    PrgSimpleStopwatch &program = open.program();
    TimerSoftware &timer = open.app().softwareTimer(LAP_HOLD_TIMER);
    // The timer belongs to the shared application, so it is stopped here in case it is still
    // running from earlier.
    timer.stop();
    program.timeLapBlocked = 4000;
    QSignalSpy gauge(&program, &PrgSimpleStopwatch::timerGaugeChanged);
    // Idle: an empty gauge, once.
    program.pollSema(0);
    program.pollSema(0);
    QCOMPARE(gauge.count(), 1);
    // The two arguments are the gauge's value and timeLapBlocked, here 0 and the 4000 set above.
    QCOMPARE(gauge.at(0), (QList<QVariant>{0, 4000}));
    // Running: each new count (the scheduler counts it down meanwhile).
    timer.counter().set(300000);
    program.pollSema(0);
    QCOMPARE(gauge.count(), 2);
    // A range, not an equality: the counter may fall between set() and the poll, so a loss of up
    // to 10000 counts passes.
    QVERIFY(gauge.at(1).at(0).toInt() > 290000 && gauge.at(1).at(0).toInt() <= 300000);
    timer.counter().set(200000);
    program.pollSema(0);
    QCOMPARE(gauge.count(), 3);
    QVERIFY(gauge.at(2).at(0).toInt() > 190000 && gauge.at(2).at(0).toInt() <= 200000);
    // 0: the hold-off is over and the timer goes idle.
    timer.counter().set(0);
    program.pollSema(0);
    QCOMPARE(gauge.count(), 4);
    QCOMPARE(gauge.at(3), (QList<QVariant>{0, 4000}));
    QVERIFY(!timer.isRunning());
}

void TestStopwatchPoll::lampsFollowTheStartLight_data()
{
    // The lamps' signals in order, R red, Y yellow, G green, upper case on.
    QTest::addColumn<int>("state");
    // One letter for each signal, order included: "Rgy" is red on, then green off, then yellow
    // off.
    QTest::addColumn<QString>("lamps");
    QTest::newRow("2 red") << 2 << "Rgy";
    QTest::newRow("4 green") << 4 << "Gry";
    QTest::newRow("3 yellow") << 3 << "Yrg";
    QTest::newRow("5 yellow only") << 5 << "Yrg";
    QTest::newRow("6 yellow") << 6 << "Yrg";
    QTest::newRow("7 all off") << 7 << "yrg";
}

void TestStopwatchPoll::lampsFollowTheStartLight()
{
    QFETCH(int, state);
    QFETCH(QString, lamps);
    StopwatchRace open(QStringLiteral("SS_AT"));
    PrgSimpleStopwatch &program = open.program();
    Sema &light = *open.race().sema.load();
    QString shown;
    // The lamp letter is captured by value because the outer lambda has returned by the time a
    // signal arrives, while the text is captured by reference so that all three slots append to
    // one string.
    const auto record = [&shown](QChar lamp) { return [&shown, lamp](bool on) { shown += on ? lamp.toUpper() : lamp; }; };
    connect(&program, &PrgSimpleStopwatch::semaRedChanged, this, record(QLatin1Char('r')));
    connect(&program, &PrgSimpleStopwatch::semaYellowChanged, this, record(QLatin1Char('y')));
    connect(&program, &PrgSimpleStopwatch::semaGreenChanged, this, record(QLatin1Char('g')));
    QSignalSpy text(&program, &PrgSimpleStopwatch::semaTimeChanged);
    light.setSemaTime(QStringLiteral("00:10"), state);
    program.pollSema(0);
    // The second poll finds the same light, so it must add neither a letter nor another time text.
    program.pollSema(0);
    // The slots write into the local string, which is destroyed before the race closes; a lamp
    // signal during closing would otherwise write into a dead object.
    disconnect(&program, nullptr, this, nullptr);
    // Each only when it changed.
    QCOMPARE(shown, lamps);
    QCOMPARE(text.count(), 1);
    QCOMPARE(text.at(0).at(0).toString(), QStringLiteral("00:10"));
}

void TestStopwatchPoll::leavingSettingsShortensALongerHoldoff()
{
    StopwatchRace open(QStringLiteral("SS_AT"));
    PrgSimpleStopwatch &program = open.program();
    TimerSoftware &timer = open.app().softwareTimer(LAP_HOLD_TIMER);
    // Empties the queue, so that the message looked for below can't be an old one.
    while (Utils::takeMessage(PROGRAM_QUEUE, 0)) {
    }
    program.timeLapBlocked = 1000;
    timer.counter().set(400000);
    program.onQuitFromSettings();
    // 400000 exceeds the new limit of 1000 and must be cut to it; the count may already be lower,
    // hence no equality.
    QVERIFY(timer.counter().get() <= 1000u);
    QVERIFY(timer.isRunning());
    // The worker reloads.
    QVariant first;
    QVariant second;
    QVERIFY(Utils::findMessage(PROGRAM_QUEUE, 13, first, second, true));
    // A shorter one runs on.
    timer.counter().set(500);
    program.onQuitFromSettings();
    // At most 500 shows that the count was not raised to 1000, and above 0 that it was neither
    // cleared nor run out.
    QVERIFY(timer.counter().get() <= 500u && timer.counter().get() > 0);
    // Left running, the shared timer would count on into whichever test comes next.
    timer.stop();
}

template struct DravoTest::Registration<TestStopwatchPoll>;

#include "tst_stopwatchpoll.moc"
