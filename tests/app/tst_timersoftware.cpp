/*
 * Drives a software countdown by hand, one tick per call, and checks its counter, its end signal
 * and its reported state. The counter carries the whole state: an idle value means stopped, 0
 * means expired, and anything else is still counting. With signalOnEnd set, the timer reports its
 * end once and falls back to idle; without it, it rests at 0 until someone polls and stops it.
 * Each test uses a fresh timer, which starts out idle.
 */
#include "testmain.h"

#include "app/timersoftware.h"

#include <QSignalSpy>
#include <QtTest>

using Wenlo::Vek3::UI::TimerSoftware;

class TestTimerSoftware : public QObject
{
    Q_OBJECT

private slots:
    void countsDownTick_data();
    void countsDownTick();
    void stopEndsATimerEarly();
    void reportsItsState_data();
    void reportsItsState();
};

void TestTimerSoftware::countsDownTick_data()
{
    QTest::addColumn<bool>("armed");
    QTest::addColumn<unsigned>("count");
    QTest::addColumn<bool>("signalOnEnd");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<unsigned>("remaining");
    QTest::addColumn<int>("ends");

    // Copied into an unsigned because a value streamed into a row must have exactly the type of
    // its column.
    const unsigned idle = TimerSoftware::IDLE_VALUE;
    QTest::newRow("never armed") << false << 0u << false << 5 << idle << 0;
    QTest::newRow("never armed, signalling") << false << 0u << true << 5 << idle << 0;
    QTest::newRow("1, polled: 0 after one tick") << true << 1u << false << 1 << 0u << 0;
    QTest::newRow("1, polled: stays 0") << true << 1u << false << 4 << 0u << 0;
    QTest::newRow("3, polled, two ticks") << true << 3u << false << 2 << 1u << 0;
    QTest::newRow("1, signalling: ends on the next tick") << true << 1u << true << 1 << idle << 1;
    QTest::newRow("3, signalling: not yet") << true << 3u << true << 2 << 1u << 0;
    // Three ticks take the count from 3 through 2 and 1 to its end, where the signal is sent and
    // the counter turns idle. The other three ticks find it idle and must not signal again.
    QTest::newRow("3, signalling: once on the third tick") << true << 3u << true << 6 << idle << 1;
    // An armed 0 must not wrap around below zero; the next tick ends it like a 1.
    QTest::newRow("0, signalling: ends on the next tick") << true << 0u << true << 3 << idle << 1;
    QTest::newRow("0, polled: stays expired") << true << 0u << false << 3 << 0u << 0;
    QTest::newRow("armed with the idle value: stopped") << true << idle << true << 3 << idle << 0;
}

void TestTimerSoftware::countsDownTick()
{
    QFETCH(bool, armed);
    QFETCH(unsigned, count);
    QFETCH(bool, signalOnEnd);
    QFETCH(int, ticks);
    QFETCH(unsigned, remaining);
    QFETCH(int, ends);

    TimerSoftware timer;
    timer.signalOnEnd = signalOnEnd;
    QSignalSpy timerEnd(&timer, &TimerSoftware::timerEnd);
    // Leaving the counter alone is a case of its own: a new timer is idle, whereas one armed with
    // 0 has expired.
    if (armed)
        timer.counter() = count;
    for (int tick = 0; tick < ticks; ++tick)
        timer.countDown();

    QCOMPARE(unsigned(timer.counter()), remaining);
    QCOMPARE(timerEnd.count(), ends);
}

void TestTimerSoftware::stopEndsATimerEarly()
{
    TimerSoftware timer;
    timer.signalOnEnd = true;
    QSignalSpy timerEnd(&timer, &TimerSoftware::timerEnd);
    timer.counter() = 3;
    timer.countDown();
    // Stopped at 2, the timer turns idle without a signal, and the ticks that follow leave it
    // there.
    timer.stop();
    for (int tick = 0; tick < 5; ++tick)
        timer.countDown();

    QCOMPARE(timerEnd.count(), 0);
    QVERIFY(!timer.isRunning());
    QCOMPARE(unsigned(timer.counter()), TimerSoftware::IDLE_VALUE);

    // An expired timer is cleared the same way and can be armed again.
    timer.signalOnEnd = false;
    timer.counter() = 1;
    timer.countDown();
    // At 0 a polled timer still counts as running. Only stop makes it idle, so whoever polls it
    // has to call stop after seeing the expiry.
    QVERIFY(timer.isRunning());
    timer.stop();
    QVERIFY(!timer.isRunning());
    timer.counter() = 2;
    QVERIFY(timer.isCounting());
}

void TestTimerSoftware::reportsItsState_data()
{
    QTest::addColumn<bool>("armed");
    QTest::addColumn<unsigned>("count");
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("counting");

    QTest::newRow("stopped") << false << 0u << false << false;
    QTest::newRow("counting") << true << 5u << true << true;
    // This row tells the two queries apart: an expired timer is running but no longer counting.
    QTest::newRow("expired") << true << 0u << true << false;
}

void TestTimerSoftware::reportsItsState()
{
    QFETCH(bool, armed);
    QFETCH(unsigned, count);
    QFETCH(bool, running);
    QFETCH(bool, counting);

    TimerSoftware timer;
    if (armed)
        timer.counter() = count;
    QCOMPARE(timer.isRunning(), running);
    QCOMPARE(timer.isCounting(), counting);
}

template struct DravoTest::Registration<TestTimerSoftware>;

#include "tst_timersoftware.moc"
