// The device pages in the real main window, keys only: reached from the main
// menu's Device entry, each loads without a QML warning; the GPS page switches
// the receiver, chooses its mode and time zone and opens the satellites; the
// system status reads its fixed texts. Also what reaches the application's
// hardware from the rest: the application's beeps and the modem's notice,
// and the GPS time zone in the date and time display.

#include "testmain.h"
#include "trywait.h"

#include "appfixture.h"
#include "recordingtonegenerator.h"
#include "windowdriver.h"

#include "app/application.h"
#include "devices/gps.h"
#include "devices/systemhw.h"
#include "links/modem.h"
#include "race/datetime.h"

#include <QDateTime>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace Wenlo::Vek3::UI;
using DevicesTest::RecordingToneGenerator;

class TestDevicePages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void everyDevicePageOpensByKeys();
    void gpsPageSetsTheReceiverByKeys();
    void systemStatusItemReadsItsTexts();
    void beepsAndTheModemNoticeReachTheToneGenerator();
    void dateTimeShowsTheTimeZoneShift();

private:
    void openDeviceMenu();

    std::unique_ptr<AppTest::AppFixture> m_fixture;
    std::unique_ptr<UiTest::WindowDriver> m_window;
};

void TestDevicePages::initTestCase()
{
    m_fixture = std::make_unique<AppTest::AppFixture>();
    m_fixture->init();
    m_window = std::make_unique<UiTest::WindowDriver>(*m_fixture);
    QVERIFY(m_window->waitForPage("mainMenu"));
}

void TestDevicePages::cleanupTestCase()
{
    m_window.reset();
    m_fixture.reset();
}

// The Device entry is the last of the main menu.
void TestDevicePages::openDeviceMenu()
{
    QVERIFY(m_window->escapeTo("mainMenu"));
    for (int n = 0; n < 20; ++n)
        m_window->press(Qt::Key_Down);
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("menuEntry_device"));
    m_window->press(Qt::Key_Return);
    QVERIFY(m_window->waitForPage("deviceMenu"));
}

void TestDevicePages::everyDevicePageOpensByKeys()
{
    openDeviceMenu();
    const char *const pages[] = {"displaySettings", "gpsPage", "lineVoltages", "systemStatusPage",
                                 "testOscillatorCalibration", "executeOscillatorCalibration"};
    for (int n = 0; n < 6; ++n) {
        m_window->press(Qt::Key_F1 + n);
        QVERIFY2(m_window->waitForPage(pages[n]), pages[n]);
        m_window->grab(QStringLiteral("device_") + QLatin1String(pages[n]));
        m_window->press(Qt::Key_Escape);
        QVERIFY(m_window->waitForPage("deviceMenu"));
    }
    QVERIFY2(m_window->boxes().qmlWarnings().isEmpty(), qPrintable(m_window->boxes().qmlWarningText()));

    // The line voltages as the hardware gives them, the limits masked.
    m_window->press(Qt::Key_F3);
    QVERIFY(m_window->waitForPage("lineVoltages"));
    QCOMPARE(m_window->item("voltage_AdcTimingStop")->property("text").toString(), QStringLiteral("0.00"));
    QCOMPARE(m_window->item("high_AdcTimingAux")->property("text").toString(), QStringLiteral("0.01"));
    QCOMPARE(m_window->item("low_AdcTimingStart")->property("inputMask").toString(), QStringLiteral("0.00;_"));
    m_window->press(Qt::Key_Escape);

    // The key beep switched on the display page is the hardware's.
    SystemHw &hardware = *m_fixture->app().systemHw();
    const bool keyBeep = hardware.isKeyBeepOn();
    m_window->press(Qt::Key_F1);
    QVERIFY(m_window->waitForPage("displaySettings"));
    m_window->press(Qt::Key_Down);
    m_window->press(Qt::Key_Down);
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("keyBeepRow"));
    m_window->press(Qt::Key_Space);
    DRAVO_TRY_COMPARE(hardware.isKeyBeepOn(), !keyBeep);
    m_window->press(Qt::Key_Space);
    DRAVO_TRY_COMPARE(hardware.isKeyBeepOn(), keyBeep);
    m_window->press(Qt::Key_Escape);
    QVERIFY(m_window->waitForPage("deviceMenu"));
}

void TestDevicePages::gpsPageSetsTheReceiverByKeys()
{
    GPS &gps = *m_fixture->app().gps();
    gps.setIsEnabled(false);
    gps.setSyncMode(GPSEnum::GPS_SYNC_NONE);
    gps.setTimeZoneShift(0);
    openDeviceMenu();
    m_window->press(Qt::Key_F2);
    QVERIFY(m_window->waitForPage("gpsPage"));
    QVERIFY(!m_window->item("gpsStatusPanel")->isVisible());

    m_window->press(Qt::Key_Space);
    DRAVO_TRY_VERIFY(gps.getIsEnabled());
    DRAVO_TRY_VERIFY(m_window->item("gpsStatusPanel")->isVisible());
    QCOMPARE(m_window->item("gpsStatusLabel")->property("text").toString(),
             QStringLiteral("GPS status: Waiting for signal"));
    QVERIFY(!m_window->item("gpsDevicePanel")->isVisible());

    m_window->press(Qt::Key_Down);
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("gpsSyncModeRow"));
    m_window->press(Qt::Key_Right);
    m_window->press(Qt::Key_Right);
    DRAVO_TRY_COMPARE(gps.getSyncMode(), GPSEnum::GPS_SYNC_CONTINUOUS);
    QVERIFY(gps.getIsSynchedByCountinuos());

    // From "UTC" to "UTC+05:45", the tenth zone.
    m_window->press(Qt::Key_Down);
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("gpsTimeZoneRow"));
    for (int n = 0; n < 9; ++n)
        m_window->press(Qt::Key_Right);
    DRAVO_TRY_COMPARE(gps.getTimeZoneShift(), 345);

    m_window->press(Qt::Key_F1);
    QVERIFY(m_window->waitForPage("gpsSatellitesPage"));
    DRAVO_TRY_COMPARE(m_window->item("satCountLabel")->property("text").toString(), QStringLiteral("Sats in view: 10"));
    m_window->grab(QStringLiteral("device_gpsSatellites"));
    m_window->press(Qt::Key_Escape);
    QVERIFY(m_window->waitForPage("gpsPage"));
    QVERIFY2(m_window->boxes().qmlWarnings().isEmpty(), qPrintable(m_window->boxes().qmlWarningText()));

    gps.setIsEnabled(false);
    gps.setSyncMode(GPSEnum::GPS_SYNC_NONE);
    gps.setTimeZoneShift(0);
}

void TestDevicePages::systemStatusItemReadsItsTexts()
{
    QQmlComponent component(&m_fixture->engine());
    component.setData("import tessaro.Vek3 1.0\nSystemStatusItem {}\n", QUrl());
    const std::unique_ptr<QObject> status(component.create());
    QVERIFY2(status, qPrintable(component.errorString()));
    const QList<QPair<const char *, QString>> expected{
        {"battVoltage", "8030"},     {"battCurrent", "-248"},   {"battChargeCurrent", "0"},
        {"battChargeCount", "28"},   {"battCalibration", "33318"}, {"pwrSupplyVoltage", "20695"},
        {"pwrSupplyCurrent", "729"}, {"tempCPU", "42"},         {"tempBattIC", "29"},
        {"tempBatt", "42"},          {"tempPrinter", "22"},     {"calibDAC", "33318"},
        {"calibRTC", ""}};
    for (int round = 0; round < 2; ++round) {
        for (const auto &reading : expected)
            QCOMPARE(status->property(reading.first).toString(), reading.second);
    }
}

void TestDevicePages::beepsAndTheModemNoticeReachTheToneGenerator()
{
    Application &app = m_fixture->app();
    auto generator = std::make_shared<RecordingToneGenerator>();
    app.systemHw()->setToneGenerator(generator);

    app.soundBeepLow();
    app.soundBeepMedium();
    app.soundBeepHigh();
    Modem modem;
    modem.ringReceived();
    QVERIFY(generator->waitForTones(4));
    QVector<RecordingToneGenerator::Tone> tones = generator->tones();
    std::sort(tones.begin(), tones.end());
    QCOMPARE(tones, (QVector<RecordingToneGenerator::Tone>{{750, 300}, {1000, 300}, {1000, 1000}, {1250, 300}}));
}

// "UTC+05:45": the time shown moves by 5 h 45 min and names the zone.
void TestDevicePages::dateTimeShowsTheTimeZoneShift()
{
    GPS &gps = *m_fixture->app().gps();
    gps.setTimeZoneShift(345);
    const qint64 dateTime = DateTime::qDateTimeToTicks(QDateTime(QDate(2026, 6, 1), QTime(12, 0, 0)));
    const QString shown = DateTime::displayDateTime(dateTime, true);
    const QString unshifted = DateTime::displayDateTime(dateTime - Q_INT64_C(1035000000), false);
    gps.setTimeZoneShift(0);
    QCOMPARE(shown, unshifted + QStringLiteral("+05:45"));
}

template struct DravoTest::Registration<TestDevicePages>;

#include "tst_devicepages.moc"
