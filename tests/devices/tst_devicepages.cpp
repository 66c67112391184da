// The device pages in the real main window, keys only: reached from the main
// menu's Device entry, each loads without a QML warning; the GPS page switches
// the receiver, chooses its mode and time zone and opens the satellites; the
// system status reads its fixed texts; the synchronisation page sets the
// clock to a typed time, or on the next start input. Also what reaches the application's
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
#include "entities/synchronizatione.h"
#include "links/modem.h"
#include "printouts/printer.h"
#include "race/datetime.h"

#include <QDateTime>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace Wenlo::Vek3::UI;
using DevicesTest::RecordingToneGenerator;

// Drives the application's own window with key presses and checks the objects behind the pages:
// the GPS, the hardware and the clock. One fixture and one window, built in initTestCase(), serve
// all the test functions, so what one function leaves behind meets the next. The functions that
// need a page therefore start from openDeviceMenu(), and those that change GPS settings clear them
// again. Qt Test runs the slots in the order of their declaration, which keeps the clock test at
// the end.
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
    // Last: it sets the application's clock.
    void synchroSetsTheClockByKeys();

private:
    void openDeviceMenu();

    std::unique_ptr<AppTest::AppFixture> m_fixture;
    // Built from the fixture, so declared after it: members are destroyed in reverse order, and
    // the window goes before what it was built on.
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
    // A fixed count instead of the menu's length. It works as long as the count is enough to reach
    // the last entry and Down stays there; the focus check after the loop confirms both.
    for (int n = 0; n < 20; ++n)
        m_window->press(Qt::Key_Down);
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("menuEntry_device"));
    m_window->press(Qt::Key_Return);
    QVERIFY(m_window->waitForPage("deviceMenu"));
}

void TestDevicePages::everyDevicePageOpensByKeys()
{
    openDeviceMenu();
    // In the order of the keys F1 to F7: F2 opens gpsPage, F7 synchro. A name's place in the array
    // decides its key, and the loop's 7 has to follow the array's length.
    const char *const pages[] = {"displaySettings", "gpsPage", "lineVoltages", "systemStatusPage",
                                 "testOscillatorCalibration", "executeOscillatorCalibration", "synchro"};
    for (int n = 0; n < 7; ++n) {
        // Qt numbers the function keys in sequence, so n = 2 gives Key_F3 and the page
        // lineVoltages.
        m_window->press(Qt::Key_F1 + n);
        QVERIFY2(m_window->waitForPage(pages[n]), pages[n]);
        m_window->grab(QStringLiteral("device_") + QLatin1String(pages[n]));
        // Back to the menu before the next function key, because the pages give these keys other
        // meanings: F1 opens the satellites on the GPS page and sets the clock on the
        // synchronisation page.
        m_window->press(Qt::Key_Escape);
        QVERIFY(m_window->waitForPage("deviceMenu"));
    }
    QVERIFY2(m_window->boxes().qmlWarnings().isEmpty(), qPrintable(m_window->boxes().qmlWarningText()));

    // The line voltages as the hardware gives them, the limits masked.
    m_window->press(Qt::Key_F3);
    QVERIFY(m_window->waitForPage("lineVoltages"));
    QCOMPARE(m_window->item("voltage_AdcTimingStop")->property("text").toString(), QStringLiteral("0.00"));
    QCOMPARE(m_window->item("high_AdcTimingAux")->property("text").toString(), QStringLiteral("0.01"));
    // In a Qt input mask each 0 is a digit that may be left out, and the character after the
    // semicolon stands for a blank: one digit, the point, two digits, with an underscore where
    // nothing is typed.
    QCOMPARE(m_window->item("low_AdcTimingStart")->property("inputMask").toString(), QStringLiteral("0.00;_"));
    m_window->press(Qt::Key_Escape);

    // The key beep switched on the display page is the hardware's.
    SystemHw &hardware = *m_fixture->app().systemHw();
    // Read first, so the check works from either state; the second Space brings the shared
    // hardware back to it.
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
    // A known start, set before the page opens. Space and Right only move on from the present
    // value: with the receiver already on, the first Space would switch it off.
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
    // Each Right is one step in the list of modes, and GPS_SYNC_CONTINUOUS is two steps from
    // GPS_SYNC_NONE.
    m_window->press(Qt::Key_Right);
    m_window->press(Qt::Key_Right);
    DRAVO_TRY_COMPARE(gps.getSyncMode(), GPSEnum::GPS_SYNC_CONTINUOUS);
    QVERIFY(gps.getIsSynchedByCountinuos());

    // From "UTC" to "UTC+05:45", the tenth zone.
    m_window->press(Qt::Key_Down);
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("gpsTimeZoneRow"));
    // Nine steps from the first zone reach the tenth, and 5 * 60 + 45 = 345 minutes. The count
    // holds only because the shift was set to 0 before the page opened.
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

    // The GPS object belongs to the shared application, so its settings would otherwise carry over
    // into the next test functions.
    gps.setIsEnabled(false);
    gps.setSyncMode(GPSEnum::GPS_SYNC_NONE);
    gps.setTimeZoneShift(0);
}

void TestDevicePages::systemStatusItemReadsItsTexts()
{
    // Compiled from text in the application's own engine, so that the import finds the
    // application's QML module without a page around the item.
    QQmlComponent component(&m_fixture->engine());
    component.setData("import tessaro.Vek3 1.0\nSystemStatusItem {}\n", QUrl());
    // The caller owns what create() returns. It is null when the text does not compile, and the
    // component then holds the reason.
    const std::unique_ptr<QObject> status(component.create());
    QVERIFY2(status, qPrintable(component.errorString()));
    const QList<QPair<const char *, QString>> expected{
        {"battVoltage", "8030"},     {"battCurrent", "-248"},   {"battChargeCurrent", "0"},
        {"battChargeCount", "28"},   {"battCalibration", "33318"}, {"pwrSupplyVoltage", "20695"},
        {"pwrSupplyCurrent", "729"}, {"tempCPU", "42"},         {"tempBattIC", "29"},
        {"tempBatt", "42"},          {"tempPrinter", "22"},     {"calibDAC", "33318"},
        {"calibRTC", ""}};
    // A second round shows that reading a value does not change it.
    for (int round = 0; round < 2; ++round) {
        for (const auto &reading : expected)
            QCOMPARE(status->property(reading.first).toString(), reading.second);
    }
}

void TestDevicePages::beepsAndTheModemNoticeReachTheToneGenerator()
{
    Application &app = m_fixture->app();
    auto generator = std::make_shared<RecordingToneGenerator>();
    // Installed before the first beep. The test keeps its own share of the generator, so it can
    // read the recorded tones while the hardware uses it.
    app.systemHw()->setToneGenerator(generator);

    app.soundBeepLow();
    app.soundBeepMedium();
    app.soundBeepHigh();
    // The modem is handed neither the application nor the generator: its tone arrives only if it
    // finds the application's hardware by itself.
    Modem modem;
    modem.ringReceived();
    QVERIFY(generator->waitForTones(4));
    QVector<RecordingToneGenerator::Tone> tones = generator->tones();
    // Sorted, so the order of arrival does not count. The two tones that share 1000 are told apart
    // by their second number, 300 before 1000.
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
    // 345 minutes are 20700 seconds, at 50000 ticks each 1035000000 ticks. The expected text is
    // thus the plain display of 06:15:00 on the same day, with the zone appended.
    const QString unshifted = DateTime::displayDateTime(dateTime - Q_INT64_C(1035000000), false);
    // Cleared before the comparison: a failed QCOMPARE returns at once and would leave the shift
    // to the clock test.
    gps.setTimeZoneShift(0);
    QCOMPARE(shown, unshifted + QStringLiteral("+05:45"));
}

// F1: the clock synchronised to the typed time and date. F2: the next start
// input is that instant. F3: the next start input printed against the full minute. Leaving
// drops a wait for an input.
void TestDevicePages::synchroSetsTheClockByKeys()
{
    Application &app = m_fixture->app();
    openDeviceMenu();
    m_window->press(Qt::Key_F7);
    QVERIFY(m_window->waitForPageFocus("synchro"));
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("timeField"));
    QVERIFY(app.isInSynchroMenu());
    QQuickItem *time = m_window->item("timeField");
    QQuickItem *date = m_window->item("dateField");
    const QString date10 = QStringLiteral("06/05/2030");
    const qint64 day = DateTime::stringToDateWithPointQML(date10);
    // The texts are set as properties; only the function keys go through the window.
    time->setProperty("text", QStringLiteral("10:00:00.0000"));
    date->setProperty("text", date10);
    m_window->press(Qt::Key_F1);
    DRAVO_TRY_COMPARE(int(app.synchronizationOrigin()), int(Vek3Enum::SYNC_BUTTON_ORIGIN));
    QCOMPARE(m_window->item("synchroResult")->property("text").toString(), QStringLiteral("Synchronized"));
    QCOMPARE(app.currentSynchronization()->getTimestamp(), day + 10 * qint64(DateTime::QH1));

    // The instant of the start input is the typed time: the offset between them.
    time->setProperty("text", QStringLiteral("12:00:00.0000"));
    m_window->press(Qt::Key_F2);
    DRAVO_TRY_VERIFY(app.isCheckSynchro());
    QCOMPARE(m_window->item("synchroResult")->property("text").toString(), QStringLiteral("Waiting for a start input"));
    // Ten hours in ticks, counted from zero and not from the typed day, so the offset expected
    // below is a large number: the day plus two hours.
    const qint64 input = 36000 * qint64(DateTime::QSEC1);
    // The test plays the start input by emitting the signal itself. It has to follow the check
    // that the application is waiting, or there would be no wait for the input to end.
    emit app.synchroEvent(1u, input);
    DRAVO_TRY_COMPARE(int(app.synchronizationOrigin()), int(Vek3Enum::SYNC_LINE_ORIGIN));
    QCOMPARE(m_window->item("synchroResult")->property("text").toString(), QStringLiteral("Synchronized on input 1"));
    // Twelve hours are 2160000000 ticks, more than a signed 32-bit number holds, so the factor is
    // widened before the multiplication.
    const qint64 typed = day + 12 * qint64(DateTime::QH1);
    QCOMPARE(app.currentSynchronization()->getTimestamp(), typed);
    QCOMPARE(app.currentSynchronization()->getOffset(), boost::optional<qint64>(typed - input));

    // Set up before F3, so that no piece printed from then on is missed.
    QSignalSpy pieces(app.printer(), &Printer::newText);
    m_window->press(Qt::Key_F3);
    DRAVO_TRY_VERIFY(app.isTestSynchro());
    emit app.synchroEvent(2u, DateTime::getDateTime());
    DRAVO_TRY_VERIFY(!pieces.isEmpty());
    QString printed;
    // The text comes in pieces, one signal each; joined, the heading is found even when it is
    // split between two of them.
    for (const QList<QVariant> &piece : qAsConst(pieces))
        printed += piece.at(0).toString();
    QVERIFY2(printed.contains(QStringLiteral("SYNCHRONIZATION TEST")), qPrintable(printed));
    m_window->grab(QStringLiteral("device_synchro"));

    // A new wait that gets no input, so that Escape has one to drop.
    m_window->press(Qt::Key_F2);
    DRAVO_TRY_VERIFY(app.isCheckSynchro());
    m_window->press(Qt::Key_Escape);
    QVERIFY(m_window->waitForPage("deviceMenu"));
    QVERIFY(!app.isCheckSynchro());
    QVERIFY(!app.isInSynchroMenu());
}

// An explicit instantiation, which needs the complete class and therefore stands after it.
template struct DravoTest::Registration<TestDevicePages>;

#include "tst_devicepages.moc"
