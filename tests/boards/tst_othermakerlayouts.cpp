// The ALGE speed line of the average-speed layout: unit digit, hundreds and
// the rest below 100, 20 bytes with the CR.

#include "testmain.h"

#include "boards/othermakerlayouts.h"
#include "entities/vek3enum.h"

#include <QtTest>

using namespace Wenlo::Vek3::UI;

class TestOtherMakerLayouts : public QObject
{
    Q_OBJECT

private slots:
    void algeSpeedLine_data();
    void algeSpeedLine();
};

void TestOtherMakerLayouts::algeSpeedLine_data()
{
    QTest::addColumn<double>("speed");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("123.45 km/h") << 123.45 << int(Vek3Enum::SPEED_UNIT_KMH) << QByteArray("    S  1    1 23.45\r");
    QTest::newRow("99.5 m/s") << 99.5 << int(Vek3Enum::SPEED_UNIT_MS) << QByteArray("    S  2    0 99.50\r");
    QTest::newRow("mph") << 7.0 << int(Vek3Enum::SPEED_UNIT_MPH) << QByteArray("    S  3    0 07.00\r");
    QTest::newRow("knots") << 200.0 << int(Vek3Enum::SPEED_UNIT_KNT) << QByteArray("    S  3    2 00.00\r");
    // A speed of 1000 or more keeps the line at 20 bytes.
    QTest::newRow("wide hundreds cut") << 1234.5 << int(Vek3Enum::SPEED_UNIT_KMH) << QByteArray("    S  1    12 34.50");
}

void TestOtherMakerLayouts::algeSpeedLine()
{
    QFETCH(double, speed);
    QFETCH(int, unit);
    QFETCH(QByteArray, line);
    const QByteArray bytes = OtherMakerLayouts::algeSpeedLine(speed, unit);
    QCOMPARE(bytes, line);
    QCOMPARE(bytes.size(), 20);
}

template struct DravoTest::Registration<TestOtherMakerLayouts>;

#include "tst_othermakerlayouts.moc"
