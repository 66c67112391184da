// The start clock from end to end: Dravo with a race whose boards include a
// "Tavix" start clock, and a fake clock that reads the board link and
// answers on the serial hub. The start clock page's requests arrive one at a
// time, each released by the clock's acknowledgement; its requests for the
// selected clock (a Bluetooth link this build lacks) report at once. The
// serial reader acknowledges the clock's notifications but its status. The
// starting list page hands its run to the clock. The selected clock's
// settings and network pages show what the clock reports.

#include "testmain.h"
#include "trywait.h"

#include "fakestartclock.h"
#include "openrace.h"
#include "waitfor.h"
#include "windowdriver.h"

#include "app/application.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "devices/tavixdevice.h"
#include "links/serial.h"
#include "links/socketthread.h"
#include "models/startinglistslistmodelex.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;

namespace {

constexpr int WAIT_MS = 10000;

using DravoTest::FakeClock;

} // namespace

class TestStartClockPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("SI_AS"));
        m_window = std::make_unique<UiTest::WindowDriver>(m_open->fixture());
        // The serial hub listens and its reader runs.
        m_open->app().startDevices();
        m_open->app().startWorkers();
        RunningDisplayboard *board = m_open->race()->displayboard.load();
        QVERIFY(board);
        QVERIFY(board->setVisualizations(QList<int>{300}, true));
        QVERIFY(board->tavixSelected);
        QVERIFY(m_clock.connect(*board, *m_open->app().serial()));
    }
    void cleanupTestCase()
    {
        m_clock.boardLink.close();
        m_clock.hub.close();
        m_window.reset();
        m_open.reset();
    }

    void pageRequestsLeaveOneAtATime()
    {
        TavixDevice &device = *m_open->app().tavixDevice();
        m_window->escapeTo("mainMenu");
        for (int n = 0; n < 20 && m_window->focusName() != QLatin1String("menuEntry_startClock"); ++n)
            m_window->press(Qt::Key_Down);
        QCOMPARE(m_window->focusName(), QStringLiteral("menuEntry_startClock"));
        m_window->press(Qt::Key_Return);
        QVERIFY(m_window->waitForPage("startClockPage"));

        // Status, stop, pause: one on the wire, two waiting.
        m_window->press(Qt::Key_F1);
        m_window->press(Qt::Key_F3);
        m_window->press(Qt::Key_F4);
        QCOMPARE(device.queuedRequests().size(), 3);
        QVERIFY(m_clock.waitForEnvelopes(1));
        QCOMPARE(m_clock.section(0), QStringLiteral("GetStatus"));
        QCOMPARE(m_clock.envelopes.at(0).value("Data").toArray(), QJsonArray{QJsonObject()});
        for (int n = 1; n < 3; ++n) {
            QCOMPARE(device.queuedRequests().size(), 3 - n + 1);
            m_clock.acknowledgeLast();
            QVERIFY(m_clock.waitForEnvelopes(n + 1));
        }
        QCOMPARE(m_clock.sections(), (QStringList{"GetStatus", "SetStopSequence", "SetPauseSequence"}));
        m_clock.acknowledgeLast();
        DRAVO_TRY_VERIFY_WITH_TIMEOUT(device.queuedRequests().isEmpty(), WAIT_MS);

        // The bib typed on the page.
        m_window->press(Qt::Key_Tab);
        DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("startClockBib"));
        m_window->type("42");
        m_window->press(Qt::Key_Return);
        m_window->press(Qt::Key_F2);
        QVERIFY(m_clock.waitForEnvelopes(4));
        QCOMPARE(m_clock.section(3), QStringLiteral("SetBibNumber"));
        QCOMPARE(m_clock.envelopes.at(3).value("Data").toArray(), (QJsonArray{QJsonObject{{"BibNumber", "42"}}}));
        m_clock.acknowledgeLast();
        DRAVO_TRY_VERIFY_WITH_TIMEOUT(device.queuedRequests().isEmpty(), WAIT_MS);

        // For the selected clock: said at once, nothing sent or queued.
        m_window->press(Qt::Key_F8);
        QCOMPARE(m_window->item("startClockError")->property("text").toString(),
                 QStringLiteral("Error sending data to Tavix"));
        QVERIFY(device.queuedRequests().isEmpty());
        m_window->press(Qt::Key_F1);
        QVERIFY(m_clock.waitForEnvelopes(5));
        QCOMPARE(m_clock.section(4), QStringLiteral("GetStatus"));
        m_clock.acknowledgeLast();
        DRAVO_TRY_VERIFY_WITH_TIMEOUT(device.queuedRequests().isEmpty(), WAIT_MS);
        m_window->grab(QStringLiteral("device_startClock"));
        QVERIFY2(m_window->boxes().qmlWarnings().isEmpty(), qPrintable(m_window->boxes().qmlWarningText()));
    }

    // The clock's status is not acknowledged, its event is; the page shows
    // the status.
    void readerAcknowledgesNotificationsButStatus()
    {
        TavixDevice &device = *m_open->app().tavixDevice();
        QSignalSpy events(&device, &TavixDevice::eventReceived);
        m_clock.hub.readAll();
        m_clock.send("Sema", "Status", "st-1", QJsonArray{QJsonObject{{"IsActive", true}, {"BibNumber", 7}}});
        m_clock.send("Sema", "Event", "ev-1", QJsonArray{QJsonObject{{"PhysicalChannel", 1}, {"BibNumber", 7}}});
        const QByteArray ack =
            Utils::createJsonData(QStringLiteral("ACK"), QString(), QStringLiteral("ev-1"), QJsonArray(), true).toUtf8();
        QByteArray heard;
        QVERIFY(DravoTest::waitFor(
            [&] {
                heard += m_clock.hub.readAll();
                return heard.size() >= ack.size();
            },
            WAIT_MS));
        QCOMPARE(heard, ack);
        DRAVO_TRY_COMPARE_WITH_TIMEOUT(events.count(), 1, WAIT_MS);
        QCOMPARE(events.at(0).at(0).toString(), QStringLiteral("1"));
        if (m_window->waitForPage("startClockPage"))
            DRAVO_TRY_VERIFY(m_window->item("startClockStatus")->property("text").toString().startsWith("Enabled"));
    }

    // F7 on the starting list hands the run's bibs and start times to the
    // clock through the start light, and selects the list there.
    void startingListPageHandsTheRunToTheClock()
    {
        TavixDevice &device = *m_open->app().tavixDevice();
        DRAVO_TRY_VERIFY_WITH_TIMEOUT(device.queuedRequests().isEmpty(), WAIT_MS);
        QVERIFY(m_open->race()->startingListModel->insertAutoStart(5, 6, 1, 1, QVariant(60),
                                                                   QStringLiteral("10:00:00"),
                                                                   DateTime::displayDate(DateTime::getDate())));
        m_window->escapeTo("mainMenu");
        m_window->press(Qt::Key_F3);
        QVERIFY(m_window->waitForPageFocus("startingListForm"));
        const int before = m_clock.envelopes.size();
        m_window->press(Qt::Key_F7);
        QVERIFY(m_clock.waitForEnvelopes(before + 1));
        QCOMPARE(m_clock.section(before), QStringLiteral("SetStartingList"));
        const QJsonObject data = m_clock.envelopes.at(before).value("Data").toArray().at(0).toObject();
        QCOMPARE(data.value("StartingListId").toString(), QStringLiteral("13B059CE-DC0A-478A-8A41-89DBE423FAB1"));
        const QJsonArray list = data.value("StartingList").toArray();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0).toObject().value("BibNumber").toInt(), 5);
        QCOMPARE(list.at(1).toObject().value("Time").toString(), QStringLiteral("10:01:00"));
        QCOMPARE(list.at(1).toObject().value("Date").toString(),
                 QDateTime::fromMSecsSinceEpoch(DateTime::getDate() / 50, Qt::UTC).date().toString(Qt::ISODate));
        m_clock.acknowledgeLast();
        QVERIFY(m_clock.waitForEnvelopes(before + 2));
        QCOMPARE(m_clock.section(before + 1), QStringLiteral("SetCurrentStartingListId"));
        m_clock.acknowledgeLast();
        DRAVO_TRY_VERIFY_WITH_TIMEOUT(device.queuedRequests().isEmpty(), WAIT_MS);
        QVERIFY2(m_window->boxes().qmlWarnings().isEmpty(), qPrintable(m_window->boxes().qmlWarningText()));
    }

    // F11 of the start clock page: the selected clock's settings as the clock
    // reports them; sending them (F2) is refused at once without the
    // Bluetooth link. F12: its network, the networks it sees without the
    // passwords it reports.
    void settingsAndNetworkPagesOfTheSelectedClock()
    {
        m_window->escapeTo("mainMenu");
        for (int n = 0; n < 20 && m_window->focusName() != QLatin1String("menuEntry_startClock"); ++n)
            m_window->press(Qt::Key_Down);
        m_window->press(Qt::Key_Return);
        QVERIFY(m_window->waitForPageFocus("startClockPage"));
        m_window->press(Qt::Key_F11);
        QVERIFY(m_window->waitForPageFocus("startClockSettingsPage"));
        m_clock.send("Sema", "Settings", "set-1",
                     QJsonArray{QJsonObject{{"VisualizationMode", 3}, {"IsShowTimeOfDay", true}, {"Brightness", 40},
                                            {"DisplayboardTimeColor", 4}}});
        // The clock's reply reaches the page in three parts, each on its own.
        DRAVO_TRY_COMPARE(m_window->item("startClockRow_visualizationMode")->property("currentIndex").toInt(), 3);
        QVERIFY(m_window->item("startClockRow_isShowTimeOfDay")->property("checked").toBool());
        DRAVO_TRY_COMPARE(m_window->item("startClockRow_brightness")->property("text").toString(), QStringLiteral("40"));
        QCOMPARE(m_window->item("startClockRow_displayboardTimeColor")->property("currentIndex").toInt(), 3);
        m_window->grab(QStringLiteral("device_startClockSettings"));
        m_window->press(Qt::Key_F2);
        DRAVO_TRY_COMPARE(m_window->item("startClockSettingsError")->property("text").toString(),
                          QStringLiteral("Error sending data to Tavix"));

        m_window->press(Qt::Key_Escape);
        QVERIFY(m_window->waitForPageFocus("startClockPage"));
        m_window->press(Qt::Key_F12);
        QVERIFY(m_window->waitForPageFocus("startClockNetworkPage"));
        m_clock.send("Sema", "GetNetworkList", "net-1",
                     QJsonArray{QJsonObject{{"NetworkList", QJsonArray{QJsonObject{{"SSID", "club"},
                                                                                   {"SignalLevel", -40},
                                                                                   {"Selected", true},
                                                                                   {"Password", "hidden-word"}},
                                                                       QJsonObject{{"SSID", "town"}}}}}});
        DRAVO_TRY_VERIFY(m_window->item("startClockNetwork_1"));
        const QString shown = m_window->item("startClockNetwork_0")->property("shownText").toString();
        QVERIFY2(shown.contains(QStringLiteral("club")), qPrintable(shown));
        QVERIFY(!shown.contains(QStringLiteral("hidden-word")));
        // The password field hides what is typed.
        QCOMPARE(m_window->item("startClockPasswordEntry")->property("echoMode").toInt(), 2);
        m_window->grab(QStringLiteral("device_startClockNetwork"));
        QVERIFY2(m_window->boxes().qmlWarnings().isEmpty(), qPrintable(m_window->boxes().qmlWarningText()));
    }

private:
    std::unique_ptr<RaceTest::OpenRace> m_open;
    std::unique_ptr<UiTest::WindowDriver> m_window;
    FakeClock m_clock;
};

template struct DravoTest::Registration<TestStartClockPage>;

#include "tst_startclockpage.moc"
