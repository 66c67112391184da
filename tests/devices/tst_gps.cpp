// The GPS settings and their signals, the restored sync mode, and the
// simulated satellite table from a scripted number source.

#include "testmain.h"

#include "appfixture.h"

#include "devices/gps.h"
#include "race/datetime.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;

namespace {

// The numbers the table draws, in order.
QVector<int> scripted;
// Set back to 0 by init(), while the script itself stays from the test before: a test that draws
// numbers sets its own script first.
int scriptedAt = 0;

// A plain function over file-level state, so its address can be given to setRandomSource(). Past
// the end it goes on with 0, which makes the remaining satellites unused and without signal, and a
// script needs to cover only the satellites of interest.
int nextScripted()
{
    return scriptedAt < scripted.size() ? scripted.at(scriptedAt++) : 0;
}

} // namespace

// Checks GPS objects made inside the test functions, without the window. Qt Test calls init() and
// cleanup() around each function, so each has its own fixture; two GPS objects within one function
// share the stored settings, which is how a restart is played.
class TestGps : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void syncModeAnnouncesInOrder();
    void settingsSurviveARestart();
    void timeZoneShiftIsInMinutes();
    void simulatesTheSatelliteTable();
    void averageCnoIsZeroWithoutSignal();
    void answersWithoutAReceiver();

private:
    std::unique_ptr<AppTest::AppFixture> m_fixture;
};

void TestGps::init()
{
    m_fixture = std::make_unique<AppTest::AppFixture>();
    scriptedAt = 0;
}

void TestGps::cleanup()
{
    m_fixture.reset();
}

void TestGps::syncModeAnnouncesInOrder()
{
    GPS gps;
    gps.init();
    QStringList heard;
    // Sender and receiver live in one thread, so the three handlers run during the emit and the
    // list keeps the true order of the signals.
    connect(&gps, &GPS::isValidChanged, this, [&heard] { heard << "isValid"; });
    connect(&gps, &GPS::isSynchedByCountinuosChanged, this, [&heard] { heard << "isSynchedByCountinuos"; });
    connect(&gps, &GPS::syncModeChanged, this, [&heard] { heard << "syncMode"; });

    gps.setSyncMode(GPSEnum::GPS_SYNC_CONTINUOUS);
    QCOMPARE(heard, (QStringList{"isValid", "isSynchedByCountinuos", "syncMode"}));
    QVERIFY(gps.getIsSynchedByCountinuos());
    QCOMPARE(AppTest::storedValue(QStringLiteral("GPSSyncMode")).toInt(), 2);

    // The same mode again: nothing announced, nothing written.
    AppTest::storeValue(QStringLiteral("GPSSyncMode"), QVariant());
    // The stored value was removed just before, so a write of the equal mode would show as a valid
    // value again.
    gps.setSyncMode(GPSEnum::GPS_SYNC_CONTINUOUS);
    QCOMPARE(heard.size(), 3);
    QVERIFY(!AppTest::storedValue(QStringLiteral("GPSSyncMode")).isValid());

    gps.setSyncMode(GPSEnum::GPS_SYNC_ONE_TIME);
    QVERIFY(!gps.getIsSynchedByCountinuos());
    // Leaving the continuous mode announces all three again: three signals for each real change,
    // six after two.
    QCOMPARE(heard.size(), 6);
}

void TestGps::settingsSurviveARestart()
{
    {
        GPS gps;
        gps.init();
        QVERIFY(!gps.getIsEnabled());
        QCOMPARE(gps.getTuStatusStr(), QStringLiteral("Disabled"));
        gps.setIsEnabled(true);
        // Negative, so that the sign has to survive storing too: two and a half hours behind UTC.
        gps.setTimeZoneShift(-150);
        gps.setSyncMode(GPSEnum::GPS_SYNC_CONTINUOUS);
    }
    GPS restarted;
    // Connected before init(), because init() itself restores the setting and announces it.
    QSignalSpy enabled(&restarted, &GPS::isEnabledChanged);
    restarted.init();
    QCOMPARE(enabled.count(), 1);
    QVERIFY(restarted.getIsEnabled());
    QCOMPARE(restarted.getTimeZoneShift(), -150);
    QCOMPARE(restarted.getSyncMode(), GPSEnum::GPS_SYNC_CONTINUOUS);
    QVERIFY(restarted.getIsSynchedByCountinuos());
}

// "UTC+05:45" on the time-zone list.
void TestGps::timeZoneShiftIsInMinutes()
{
    GPS gps;
    QSignalSpy changed(&gps, &GPS::timeZoneShiftChanged);
    gps.setTimeZoneShift(345);
    gps.setTimeZoneShift(345);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(AppTest::storedValue(QStringLiteral("GPSTimeZoneShift")).toInt(), 345);
    // 345 minutes * 60 seconds * 50000 ticks; the next line gets the same number from the hour and
    // minute constants.
    QCOMPARE(gps.timeZoneShiftTicks(), Q_INT64_C(1035000000));
    QCOMPARE(gps.timeZoneShiftTicks(), qint64(5 * DateTime::QH1 + 45 * DateTime::QMIN1));
}

void TestGps::simulatesTheSatelliteTable()
{
    // Per satellite: "used" (odd), CNO (modulo 70), and a quality number
    // (ANDed with 100) for an added row only; 0 after the script.
    scripted = {1, 40, 255, 2, 75, 3, 33, 0};
    GPS gps;
    gps.setRandomSource(&nextScripted);
    QSignalSpy count(&gps, &GPS::satCountChanged);
    QSignalSpy used(&gps, &GPS::usedChanged);
    QSignalSpy average(&gps, &GPS::avgCNOChanged);
    QSignalSpy updated(&gps, &GPS::lastUpdateChanged);

    // With true only used satellites get a row. Satellite 0 draws 1, 40, 255; satellite 1 draws 2
    // and 75, is unused and draws no quality; satellite 2 draws 3, 33, 0. The other seven draw
    // zeros, yet still count as in view.
    const QVariantList inUse = gps.refreshSatellitesStatus(true);
    QCOMPARE(inUse, (QVariantList{QVariantMap{{"Name", "0"}, {"CNO", 40}, {"QualitInd", 255 & 100}, {"Used", true}},
                                  QVariantMap{{"Name", "2"}, {"CNO", 33}, {"QualitInd", 0}, {"Used", true}}}));
    QCOMPARE(count, (QList<QVariantList>{{"10"}}));
    QCOMPARE(used, (QList<QVariantList>{{"2"}}));
    // Satellite 1 is not listed but counts for the mean: (40 + 5 + 33) / 3.
    QCOMPARE(average, (QList<QVariantList>{{"26.0"}}));
    QCOMPARE(updated.count(), 1);
    QVERIFY(QTime::fromString(updated.at(0).at(0).toString(), QStringLiteral("HH:mm:ss")).isValid());

    scriptedAt = 0;
    const QVariantList all = gps.refreshSatellitesStatus();
    QCOMPARE(all.size(), 10);
    // With every satellite listed, satellite 1 draws a quality number as well, the 3 that made
    // satellite 2 used before. Its CNO is 75 modulo 70 = 5, and 3 & 100 is 0, as the two share no
    // bit.
    QCOMPARE(all.at(1).toMap(), (QVariantMap{{"Name", "1"}, {"CNO", 5}, {"QualitInd", 3 & 100}, {"Used", false}}));
}

void TestGps::averageCnoIsZeroWithoutSignal()
{
    // Satellite 0 draws 70, even and so unused, then 140, which modulo 70 is 0. With no CNO above
    // zero there is nothing to divide by, and the mean has to read 0.0.
    scripted = {70, 140, 1};
    GPS gps;
    gps.setRandomSource(&nextScripted);
    QSignalSpy average(&gps, &GPS::avgCNOChanged);
    QSignalSpy used(&gps, &GPS::usedChanged);
    const QVariantList rows = gps.refreshSatellitesStatus();
    QCOMPARE(rows.size(), 10);
    QCOMPARE(average.at(0).at(0).toString(), QStringLiteral("0.0"));
    QCOMPARE(used.at(0).at(0).toString(), QStringLiteral("0"));
}

void TestGps::answersWithoutAReceiver()
{
    GPS gps;
    gps.init();
    // The setting alone: switched on, it must not make the answers below claim a device or a
    // signal.
    gps.setIsEnabled(true);
    QVERIFY(!gps.getIsValid());
    QVERIFY(!gps.getIsValidSignal());
    QVERIFY(!gps.getDeviceGPSIsEnabled());
    QVERIFY(!gps.getIsExtAntenna());
    QVERIFY(!gps.getTuIsSynced());
    // No valid value instead of a zero, which could pass for a real count, position or height.
    QVERIFY(!gps.getNumSatellites().isValid());
    QVERIFY(!gps.getLocLat().isValid());
    QVERIFY(!gps.getLocLong().isValid());
    QVERIFY(!gps.getAltitude().isValid());
    QSignalSpy message(&gps, &GPS::calibMessage);
    gps.checkCalibration();
    gps.execCalibration();
    gps.stopCalibration();
    QCOMPARE(message.count(), 0);
}

template struct DravoTest::Registration<TestGps>;

#include "tst_gps.moc"
