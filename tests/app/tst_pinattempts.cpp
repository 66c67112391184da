/*
 * Drives PinAttempts with a clock the test owns, so waits of up to a minute pass at once. The
 * first test serves each wait on the way to a run of wrong PINs, then checks the last wait on both
 * sides of its end; the second checks that a right PIN ends the run.
 */
#include "testmain.h"

#include "app/pinattempts.h"

#include <QtTest>

using Wenlo::Vek3::UI::PinAttempts;

class TestPinAttempts : public QObject
{
    Q_OBJECT

private slots:
    void waitsLongerAfterEachWrongPin_data();
    void waitsLongerAfterEachWrongPin();
    void theRightPinClearsTheCount();
};

void TestPinAttempts::waitsLongerAfterEachWrongPin_data()
{
    QTest::addColumn<int>("wrongPins");
    QTest::addColumn<qint64>("delay");
    QTest::newRow("none") << 0 << qint64(0);
    QTest::newRow("two") << 2 << qint64(0);
    QTest::newRow("three") << 3 << qint64(1000);
    QTest::newRow("four") << 4 << qint64(2000);
    QTest::newRow("five") << 5 << qint64(4000);
    QTest::newRow("eight") << 8 << qint64(32000);
    QTest::newRow("nine: the cap") << 9 << qint64(60000);
    QTest::newRow("a hundred") << 100 << qint64(60000);
}

void TestPinAttempts::waitsLongerAfterEachWrongPin()
{
    QFETCH(int, wrongPins);
    QFETCH(qint64, delay);
    qint64 now = 5000;
    PinAttempts attempts([&now] { return now; });
    for (int i = 0; i < wrongPins; ++i) {
        now += attempts.remainingDelay();
        QVERIFY(attempts.mayCheck());
        attempts.record(false);
    }
    QCOMPARE(attempts.failuresInARow(), wrongPins);
    QCOMPARE(attempts.remainingDelay(), delay);
    QCOMPARE(attempts.mayCheck(), delay == 0);
    // One millisecond early the check is still refused. With no delay, now steps back from 5000 to
    // 4999 and the check stays allowed.
    now += delay - 1;
    QCOMPARE(attempts.mayCheck(), delay == 0);
    now += 1;
    QVERIFY(attempts.mayCheck());
}

void TestPinAttempts::theRightPinClearsTheCount()
{
    qint64 now = 0;
    PinAttempts attempts([&now] { return now; });
    for (int i = 0; i < 3; ++i)
        attempts.record(false);
    now += 1000;
    QVERIFY(attempts.mayCheck());
    attempts.record(true);
    QCOMPARE(attempts.failuresInARow(), 0);
    // Had the count stayed at three, this would be the fourth wrong PIN and bring 2000 ms.
    attempts.record(false);
    QVERIFY(attempts.mayCheck());
}

template struct DravoTest::Registration<TestPinAttempts>;

#include "tst_pinattempts.moc"
