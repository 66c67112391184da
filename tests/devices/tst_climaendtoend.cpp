// The weather data end to end: probe lines from a loopback partner of the
// serial hub reach the averages, a stop stored through the events model
// carries them, the serial records read them back and the climatic block
// reaches the printer; the block and a merge on the GUI thread at once both
// finish. And the climate page, by keys, from the main menu.

#include "testmain.h"
#include "trywait.h"
#include "watchdog.h"

#include "openrace.h"
#include "printerfixture.h"
#include "windowdriver.h"

#include "app/application.h"
#include "devices/clima.h"
#include "entities/event.h"
#include "entities/vek3enum.h"
#include "links/serial.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "printouts/printer.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QQuickItem>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;
constexpr qint64 SECOND = Clima::TICKS_PER_SECOND;
constexpr int STOP = Vek3Enum::QSTOP;
constexpr int WAIT_MS = 20000;

qint64 t0()
{
    return DateTime::qDateTimeToTicks(QDateTime(QDate(2026, 3, 14), QTime(9, 41, 30)));
}

bool hasPiece(const QStringList &pieces, const QString &text)
{
    return std::any_of(pieces.begin(), pieces.end(), [&](const QString &piece) { return piece.contains(text); });
}

} // namespace

class TestClimaEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void probeLinesReachTheStopTheRecordsAndTheBlock();
    void blockAndMergeOnTheGuiThreadBothFinish();

private:
    RunningRace &race() { return *m_open->race(); }
    Clima &clima() { return *m_open->app().clima(); }

    std::unique_ptr<SteppedTickClock> m_clock;
    std::unique_ptr<RaceTest::OpenRace> m_open;
};

void TestClimaEndToEnd::initTestCase()
{
    m_clock = std::make_unique<SteppedTickClock>(t0());
    // A single-start race: its stops are sent with their computed times.
    m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("SI_AS"));
    Serial &serial = *m_open->app().serial();
    serial.start();
    serial.setRunningRace(&race());
    m_open->app().startWorkers();
}

void TestClimaEndToEnd::cleanupTestCase()
{
    m_open.reset();
    m_clock.reset();
}

void TestClimaEndToEnd::probeLinesReachTheStopTheRecordsAndTheBlock()
{
    Serial &serial = *m_open->app().serial();
    clima().setIsUsingClimaProbe(true);
    QTcpSocket partner;
    partner.connectToHost(QHostAddress::LocalHost, serial.serverPort());
    QVERIFY(partner.waitForConnected(WAIT_MS));
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(serial.isBtAppConnected(), WAIT_MS);

    // Two weather lines either side of north and a snow line, on port 1.
    partner.write("\x02Q,350,3.26,0,1013.4,55,12.34,4.56,0,0,0,0\r\n"
                  "\x02Q,10,3.34,0,1012.6,57,12.26,4.64,0,0,0,0\r\n"
                  "VCP-HVD200,1,2,-3.46,4,5\r\n");
    QVERIFY(partner.waitForBytesWritten(WAIT_MS));
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(clima().getAvgHumidity(), QStringLiteral("56%RU"), WAIT_MS);
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(clima().getAvgSnowTemperature(), QStringLiteral("-3.5°C"), WAIT_MS);
    QCOMPARE(clima().getAvgWindDirection(), QStringLiteral("0°"));

    // The stop stored through the events model carries the averages.
    EventPtr start;
    race().eventsModel->store(start, QVariant(), 5, 1, 0, 1, m_clock->now() - 60 * SECOND, boost::none, boost::none,
                              boost::none, boost::none, boost::none, START_BIT_FLAG);
    QVERIFY(start);
    QVERIFY(!start->getExtra());
    EventPtr stop;
    race().eventsModel->store(stop, QVariant(), 5, 1, STOP, 2, m_clock->now(), boost::none, boost::none,
                              boost::none, boost::none, boost::none, STOP_BIT_FLAG);
    QVERIFY(stop);
    Clima::Readings readings;
    QVERIFY(Clima::parseEventExtra(stop, readings));
    QCOMPARE(readings.windDirection, boost::optional<int>(0));
    QCOMPARE(readings.windSpeed, boost::optional<float>(3.3f));
    QCOMPARE(readings.pressure, boost::optional<int>(1013));
    QCOMPARE(readings.temperature, boost::optional<float>(12.3f));
    QCOMPARE(readings.dewpoint, boost::optional<float>(4.6f));
    QCOMPARE(readings.snowTemperature, boost::optional<float>(-3.5f));

    // The serial records of the stop read them back.
    QSignalSpy writes(&serial, &Serial::sendSocketData);
    serial.serialOutEvent(true, true, stop, '0', false);
    QMap<char, QByteArray> records;
    for (const QVariantList &write : writes) {
        const QByteArray bytes = write.at(0).toByteArray();
        if (bytes.size() > 30)
            records.insert(bytes.at(29), bytes.mid(30, 18));
    }
    QCOMPARE(records.value('6'), QByteArray("012.300Deg+0000000"));
    QCOMPARE(records.value('7'), QByteArray("003.500Deg-0000001"));
    QCOMPARE(records.value('8'), QByteArray("056.000%RU+0000000"));
    QCOMPARE(records.value('W'), QByteArray("003.300m/s+0000000"));
    QCOMPARE(records.value('w'), QByteArray("000.000Deg+0000000"));

    // The printed result of the run ends with them.
    Printer &printer = *m_open->app().printer();
    printer.setRunningRace(&race());
    clima().setIsPrintClimaEnabled(true);
    {
        PrintoutsTest::PieceRecorder result(printer);
        QVERIFY(printer.printRunResult(5, 1, false));
        const QStringList pieces = result.pieces();
        // After the stop's time: a blank line, then the climate lines.
        const QString blank = PrintoutsTest::goldenLine(QStringLiteral("\r\n"), false);
        const int first = pieces.indexOf(PrintoutsTest::goldenLine(QStringLiteral("Air temp. = +12.3°C\r\n"), false));
        QVERIFY2(first > 1, qPrintable(pieces.join(QLatin1Char('\n'))));
        QCOMPARE(pieces.at(first - 1), blank);
        QCOMPARE(pieces.at(first + 1), PrintoutsTest::goldenLine(QStringLiteral("Snow temp =  -3.5°C\r\n"), false));
        QVERIFY(pieces.contains(PrintoutsTest::goldenLine(QStringLiteral("Pressure  =   1013hPa\r\n"), false)));
    }
    clima().setIsPrintClimaEnabled(false);

    // The block, one period after it was armed; the service worker or this
    // thread prints it, once.
    PrintoutsTest::PieceRecorder recorder(*m_open->app().printer());
    clima().setRepeatitionTimeClima(5);
    clima().periodicUpdate();
    m_clock->advance(5 * SECOND);
    clima().periodicUpdate();
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(hasPiece(recorder.pieces(), QStringLiteral("*************")), WAIT_MS);
    // Five seconds on, the 3-second window has left the newer line alone.
    QVERIFY(hasPiece(recorder.pieces(), QStringLiteral("Humidity  =    57%RU")));
    clima().setRepeatitionTimeClima(0);
}

// The printer's lines may go to the GUI thread and wait there; meanwhile the
// GUI thread merges the averages into an event. Neither waits for the other.
void TestClimaEndToEnd::blockAndMergeOnTheGuiThreadBothFinish()
{
    const DravoTest::Watchdog watchdog(std::chrono::seconds(60), "the climatic block beside a merge");
    clima().setIsUsingClimaProbe(true);
    ClimaSample sample;
    sample.humidity = 40;
    sample.ticks = m_clock->now();
    clima().addClimaData(sample);
    clima().setRepeatitionTimeClima(5);
    clima().periodicUpdate();
    m_clock->advance(5 * SECOND);

    QThread *const gui = QThread::currentThread();
    QObject guiSide;
    QSemaphore printing;
    std::atomic<bool> first{true};
    PrintoutsTest::PieceRecorder recorder(*m_open->app().printer());
    connect(
        m_open->app().printer(), &Printer::newText, &guiSide,
        [&](const QString &, bool) {
            if (QThread::currentThread() == gui || !first.exchange(false))
                return;
            printing.release();
            // A reader of the lines on the GUI thread, waited for.
            QMetaObject::invokeMethod(&guiSide, [] {}, Qt::BlockingQueuedConnection);
        },
        Qt::DirectConnection);
    std::unique_ptr<QThread> service(QThread::create([this] { clima().periodicUpdate(); }));
    service->start();
    QVERIFY(printing.tryAcquire(1, WAIT_MS));
    const EventPtr event = EventPtr::create(QStringLiteral("merged"));
    event->setLogicalChannel(STOP);
    clima().addClimaToEvent(event);
    QVERIFY(event->getExtra().value_or(QString()).contains(QLatin1String("\"Humidity\":40")));
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(hasPiece(recorder.pieces(), QStringLiteral("*************")), WAIT_MS);
    QVERIFY(service->wait(WAIT_MS));
    disconnect(m_open->app().printer(), nullptr, &guiSide, nullptr);
    clima().setRepeatitionTimeClima(0);
}

// --- the page

class TestClimaPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void pageSetsTheProbeByKeysAndKeepsTheRaceChoice();

private:
    void openPage();
    QString text(const char *objectName) const
    {
        return m_window->item(objectName)->property("text").toString();
    }

    std::unique_ptr<RaceTest::OpenRace> m_open;
    std::unique_ptr<UiTest::WindowDriver> m_window;
};

void TestClimaPage::initTestCase()
{
    m_open = std::make_unique<RaceTest::OpenRace>();
    m_window = std::make_unique<UiTest::WindowDriver>(m_open->fixture());
}

void TestClimaPage::cleanupTestCase()
{
    m_window.reset();
    m_open.reset();
}

void TestClimaPage::openPage()
{
    QVERIFY(m_window->escapeTo("mainMenu"));
    for (int n = 0; n < 20 && m_window->focusName() != QLatin1String("menuEntry_clima"); ++n)
        m_window->press(Qt::Key_Down);
    QCOMPARE(m_window->focusName(), QStringLiteral("menuEntry_clima"));
    m_window->press(Qt::Key_Return);
    QVERIFY(m_window->waitForPage("climaPage"));
}

void TestClimaPage::pageSetsTheProbeByKeysAndKeepsTheRaceChoice()
{
    Clima &clima = *m_open->app().clima();
    QVERIFY(!clima.getIsUsingClimaProbe());
    openPage();
    QVERIFY(!m_window->item("climaDataPanel")->isVisible());
    QVERIFY(!m_window->item("climaPrintEveryRow")->isEnabled());

    m_window->press(Qt::Key_Space);
    DRAVO_TRY_VERIFY(clima.getIsUsingClimaProbe());
    DRAVO_TRY_VERIFY(m_window->item("climaDataPanel")->isVisible());
    // One average a row, beside its caption, also while empty.
    QVERIFY(m_window->item("climaWindSpeed")->y() > m_window->item("climaWindDirection")->y());
    QVERIFY(m_window->item("climaSnowTemperature")->y() > m_window->item("climaDewpoint")->y());

    // "Print every" from Disabled to 5 Seconds.
    m_window->press(Qt::Key_Down);
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("climaPrintEveryRow"));
    m_window->press(Qt::Key_Right);
    DRAVO_TRY_COMPARE(clima.getRepeatitionTimeClima(), qint64(5));
    // "Average latest": the default 3 s is no entry; the first step
    // chooses Disabled, the next 5 Seconds.
    m_window->press(Qt::Key_Down);
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("climaAverageRow"));
    m_window->press(Qt::Key_Right);
    DRAVO_TRY_COMPARE(clima.getWindowClimaProbe(), 0);
    m_window->press(Qt::Key_Right);
    m_window->press(Qt::Key_Right);
    DRAVO_TRY_COMPARE(clima.getWindowClimaProbe(), 10);
    m_window->press(Qt::Key_Down);
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("climaPrintStopRow"));
    m_window->press(Qt::Key_Space);
    DRAVO_TRY_VERIFY(clima.getIsPrintClimaEnabled());

    // The averages as the probe reports them.
    ClimaSample sample;
    sample.windDirection = 180;
    sample.windSpeed = 3.3f;
    sample.pressure = 1013;
    sample.humidity = 55;
    sample.temperature = -2;
    sample.dewpoint = 4.6f;
    sample.ticks = DateTime::getDateTime();
    clima.addClimaData(sample);
    clima.addSnowTemperature(-3.5f);
    DRAVO_TRY_COMPARE(text("climaWindDirection"), QStringLiteral("180°"));
    QCOMPARE(text("climaWindSpeed"), QStringLiteral("3.3m/s"));
    QCOMPARE(text("climaPressure"), QStringLiteral("1013hPa"));
    QCOMPARE(text("climaHumidity"), QStringLiteral("55%RU"));
    QCOMPARE(text("climaTemperature"), QStringLiteral("-2.0°C"));
    QCOMPARE(text("climaDewpoint"), QStringLiteral("4.6°C"));
    QCOMPARE(text("climaSnowTemperature"), QStringLiteral("-3.5°C"));
    m_window->grab(QStringLiteral("device_climaPage"));

    // Leaving keeps the choice in the open race.
    m_window->press(Qt::Key_Escape);
    QVERIFY(m_window->waitForPage("mainMenu"));
    QCOMPARE(m_open->race()->loadValue(m_open->idRace(), QStringLiteral("IsPrintClimaEnabled")).toString(),
             QStringLiteral("1"));

    // Opened again, the lists show the values chosen.
    openPage();
    QCOMPARE(m_window->item("climaPrintEveryRow")->property("currentIndex").toInt(), 1);
    QCOMPARE(m_window->item("climaAverageRow")->property("currentIndex").toInt(), 2);
    m_window->press(Qt::Key_Escape);
    QVERIFY2(m_window->boxes().qmlWarnings().isEmpty(), qPrintable(m_window->boxes().qmlWarningText()));
}

template struct DravoTest::Registration<TestClimaEndToEnd>;
template struct DravoTest::Registration<TestClimaPage>;

#include "tst_climaendtoend.moc"
