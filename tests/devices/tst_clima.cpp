// The weather probes' averages, the window and the staleness of their
// samples, the schedule of the periodic climatic block, and the four
// operator settings with their keys.

#include "testmain.h"

#include "appfixture.h"
#include "printerfixture.h"

#include "app/application.h"
#include "devices/clima.h"
#include "entities/serialenum.h"
#include "links/serial.h"
#include "race/datetime.h"
#include "race/steppedtickclock.h"

#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace Wenlo::Vek3::UI;

namespace {

constexpr qint64 SECOND = Clima::TICKS_PER_SECOND;
// 14/03/2026 09:41:30 local time.
const qint64 T0 = DateTime::qDateTimeToTicks(QDateTime(QDate(2026, 3, 14), QTime(9, 41, 30)));

// A weather sample whose every field is value (the integers truncated).
ClimaSample sampleOf(const QString &field, double value, qint64 ticks = T0)
{
    // Sets just the field named and leaves the others as ClimaSample builds them, so a row
    // exercises one average at a time. The int() casts cut toward zero, 12.7 becoming 12. A name
    // without a branch, such as "snow", sets nothing but the ticks.
    ClimaSample sample;
    sample.ticks = ticks;
    if (field == QLatin1String("direction"))
        sample.windDirection = int(value);
    else if (field == QLatin1String("speed"))
        sample.windSpeed = float(value);
    else if (field == QLatin1String("pressure"))
        sample.pressure = int(value);
    else if (field == QLatin1String("humidity"))
        sample.humidity = int(value);
    else if (field == QLatin1String("temperature"))
        sample.temperature = float(value);
    else if (field == QLatin1String("dewpoint"))
        sample.dewpoint = float(value);
    return sample;
}

// Takes the same field names as sampleOf(), but a name that fits no branch falls through to the
// snow temperature. A misspelt field therefore reads as snow instead of failing on its own.
QString textOf(const Clima &clima, const QString &field)
{
    if (field == QLatin1String("direction"))
        return clima.getAvgWindDirection();
    if (field == QLatin1String("speed"))
        return clima.getAvgWindSpeed();
    if (field == QLatin1String("pressure"))
        return clima.getAvgPressure();
    if (field == QLatin1String("humidity"))
        return clima.getAvgHumidity();
    if (field == QLatin1String("temperature"))
        return clima.getAvgTemperature();
    if (field == QLatin1String("dewpoint"))
        return clima.getAvgDewpoint();
    return clima.getAvgSnowTemperature();
}

// Counts blocks by their heading, so the figure holds as long as a block sends its heading once
// and in one piece. The recorder keeps earlier pieces, which makes the result a running total.
int blocksIn(const QStringList &pieces)
{
    return int(std::count_if(pieces.begin(), pieces.end(), [](const QString &piece) {
        return piece.contains(QLatin1String("*** CLIMATIC DATA ***"));
    }));
}

} // namespace

// Each test function and each data row starts with cleared settings, a clock at T0 and a new
// Clima. The application fixture is built once for the class, so what a test does to its printer
// or serial ports is still there for the next one.
class TestClima : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void averages_data();
    void averages();
    void averageTextsCarryTheirUnits();
    void windowKeepsTheNewestSample_data();
    void windowKeepsTheNewestSample();
    void staleSamplesEmptyTheTextsAndStopTheBlock();
    void equalWritesNeitherSignalNorStore();
    void settingsAreStoredAndLoaded();
    void probeOnSetsPortsOneAndTwoTo19200();

private:
    std::unique_ptr<AppTest::AppFixture> m_fixture;
    std::unique_ptr<SteppedTickClock> m_clock;
    std::unique_ptr<Clima> m_clima;
};

void TestClima::initTestCase()
{
    m_fixture = std::make_unique<AppTest::AppFixture>();
    m_fixture->init();
}

void TestClima::init()
{
    // An earlier test may have left keys behind, and several tests check that a key is absent. The
    // Clima below is built without its init(), the call that loads stored settings, so the tests
    // start from the defaults.
    AppTest::clearSettings();
    // Clima is not handed the clock, yet jumpTo() decides what periodicUpdate() takes for the
    // present. The clock therefore has to exist before the Clima and stay until the Clima is gone.
    m_clock = std::make_unique<SteppedTickClock>(T0);
    m_clima = std::make_unique<Clima>();
}

void TestClima::cleanup()
{
    // Reverse order of init(): the Clima goes while its clock still stands.
    m_clima.reset();
    m_clock.reset();
}

void TestClima::cleanupTestCase()
{
    m_fixture.reset();
}

void TestClima::averages_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<QString>("text");

    // The mean of 10 and 11 is 10.5 and prints as 10; rounding would give 11.
    QTest::newRow("integers truncate") << "humidity" << QVector<double>{10, 11} << "10%RU";
    // The mean is -3.5. Cutting toward zero gives -3, where rounding down would give -4.
    QTest::newRow("negative integers truncate toward zero") << "pressure" << QVector<double>{-3, -4} << "-3hPa";
    // The mean 1.25 lies halfway between two printable values and goes up to 1.3; rounding halves
    // to even would print 1.2.
    QTest::newRow("float halves away from zero") << "speed" << QVector<double>{1.2, 1.3} << "1.3m/s";
    // The mirror case: -1.25 goes to -1.3, away from zero, not up to -1.2.
    QTest::newRow("negative float halves away from zero")
        << "temperature" << QVector<double>{-1.2, -1.3} << "-1.3°C";
    // (4.5 + 4.8) / 2 = 4.65, printed with one decimal as 4.7.
    QTest::newRow("dew point") << "dewpoint" << QVector<double>{4.5, 4.8} << "4.7°C";
    QTest::newRow("snow, same rounding") << "snow" << QVector<double>{-1.2, -1.3} << "-1.3°C";
    QTest::newRow("one sample is its own mean") << "temperature" << QVector<double>{12.3} << "12.3°C";
    // Directions are angles: two north readings give north, not south.
    QTest::newRow("directions across north") << "direction" << QVector<double>{350, 10} << "0°";
    // No wrap here, so the circular and the arithmetic mean agree: (340 + 350) / 2 = 345.
    QTest::newRow("directions just west of north") << "direction" << QVector<double>{340, 350} << "345°";
    QTest::newRow("directions east and south") << "direction" << QVector<double>{90, 180} << "135°";
    // Opposite directions add up to a zero vector, which has no angle. The result then falls back
    // to (0 + 180) / 2 = 90.
    QTest::newRow("directions that cancel out keep the arithmetic mean")
        << "direction" << QVector<double>{0, 180} << "90°";
}

void TestClima::averages()
{
    QFETCH(QString, field);
    QFETCH(QVector<double>, values);
    QFETCH(QString, text);

    // The probe setting is still off and periodicUpdate() is not run, so the texts and signals
    // checked here come from the add calls alone.
    QSignalSpy climaSignals(m_clima.get(), &Clima::avgClimaEventChanged);
    QSignalSpy snowSignals(m_clima.get(), &Clima::avgSnowTemperatureChanged);
    for (const double value : values) {
        if (field == QLatin1String("snow"))
            m_clima->addSnowTemperature(float(value));
        else
            m_clima->addClimaData(sampleOf(field, value));
    }
    QCOMPARE(textOf(*m_clima, field), text);
    // One signal per sample, on its own list only.
    QCOMPARE(field == QLatin1String("snow") ? snowSignals.count() : climaSignals.count(), values.size());
    QCOMPARE(field == QLatin1String("snow") ? climaSignals.count() : snowSignals.count(), 0);
}

void TestClima::averageTextsCarryTheirUnits()
{
    // The order must match the texts below, since the two lists are compared index by index.
    // Before the first sample a text is empty, not a zero with its unit.
    const QStringList fields{"direction", "speed", "pressure", "humidity", "temperature", "dewpoint", "snow"};
    for (const QString &field : fields)
        QCOMPARE(textOf(*m_clima, field), QString());

    ClimaSample sample;
    sample.windDirection = 180;
    sample.windSpeed = 3.3f;
    sample.pressure = 1013;
    sample.humidity = 55;
    sample.temperature = -2;
    sample.dewpoint = 4.6f;
    sample.ticks = T0;
    m_clima->addClimaData(sample);
    // A float prints with one decimal even when whole, so -2 reads "-2.0°C", while the integers
    // have none. The last entry stays empty because addClimaData() does not feed the snow average.
    const QStringList texts{"180°", "3.3m/s", "1013hPa", "55%RU", "-2.0°C", "4.6°C", ""};
    for (int n = 0; n < fields.size(); ++n)
        QCOMPARE(textOf(*m_clima, fields.at(n)), texts.at(n));
}

void TestClima::windowKeepsTheNewestSample_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<QVector<int>>("ages"); // tenths of a second before the step, oldest first
    QTest::addColumn<QString>("text"); // the mean of the samples left; their humidities are 0, 10, 20

    // Samples 4.0, 3.0 and 0.5 s old at the step.
    QTest::newRow("older than the window leaves") << 3 << QVector<int>{40, 30, 5} << "15%RU";
    // The 4.0 s sample sits on the limit and still counts: (0 + 10 + 20) / 3 = 10. In the row
    // above, a window of 3 drops it and keeps the 3.0 s one, giving (10 + 20) / 2 = 15.
    QTest::newRow("exactly the window old stays") << 4 << QVector<int>{40, 30, 5} << "10%RU";
    QTest::newRow("window 0 keeps the newest only") << 0 << QVector<int>{40, 30, 5} << "20%RU";
    // Samples that share the newest instant stay together, so the mean is again 30 / 3 = 10.
    QTest::newRow("window 0 keeps samples of the same instant") << 0 << QVector<int>{0, 0, 0} << "10%RU";
    // 4.9 s is past the window but still below the 5 s after which the list is emptied. The text
    // is "0%RU", a real zero reading, and not the empty text.
    QTest::newRow("a single sample outlives the window") << 0 << QVector<int>{49} << "0%RU";
}

void TestClima::windowKeepsTheNewestSample()
{
    QFETCH(int, window);
    QFETCH(QVector<int>, ages);
    QFETCH(QString, text);

    // periodicUpdate() does nothing while the probe is off, so without this line no sample would
    // leave.
    m_clima->setIsUsingClimaProbe(true);
    m_clima->setWindowClimaProbe(window);
    const qint64 now = T0 + 60 * SECOND;
    // The product with SECOND comes before the division by 10 to keep the tenths in integer
    // arithmetic: an age of 5 gives half a second, while 5 / 10 first would give 0.
    for (int n = 0; n < ages.size(); ++n)
        m_clima->addClimaData(sampleOf(QStringLiteral("humidity"), 10 * n, now - ages.at(n) * SECOND / 10));
    // The samples went in with the clock still at T0. Their ages in the table hold from this jump
    // on, so the update has to follow it.
    m_clock->jumpTo(now);
    m_clima->periodicUpdate();
    QCOMPARE(m_clima->getAvgHumidity(), text);
}

void TestClima::staleSamplesEmptyTheTextsAndStopTheBlock()
{
    Printer &printer = *m_fixture->app().printer();
    PrintoutsTest::PieceRecorder recorder(printer);
    m_clima->setIsUsingClimaProbe(true);
    m_clima->setRepeatitionTimeClima(5);
    QSignalSpy texts(m_clima.get(), &Clima::avgClimaEventChanged);

    // The service step every 0.5 s; fresh == a reading just before it.
    qint64 now = T0;
    // Moves the clock first, then adds the reading stamped with that same instant, then updates. A
    // fresh reading thus has age 0 when the update looks at it.
    const auto step = [&](bool fresh) {
        now += SECOND / 2;
        m_clock->jumpTo(now);
        if (fresh)
            m_clima->addClimaData(sampleOf(QStringLiteral("temperature"), 1.5, now));
        m_clima->periodicUpdate();
    };
    // Readings from T0 + 0.5 s: the first block one period later.
    for (int n = 0; n < 10; ++n)
        step(true);
    // Ten steps end at T0 + 5.0 s, only 4.5 s after the first reading started the schedule, so
    // nothing is due yet.
    QCOMPARE(blocksIn(recorder.pieces()), 0);
    step(true); // T0 + 5.5 s
    QCOMPARE(blocksIn(recorder.pieces()), 1);

    // Silent after T0 + 5.5 s: the block at T0 + 10.5 s still finds the
    // average (exactly 5 s old); the next step, 5.5 s after the last
    // reading, empties it.
    for (int n = 0; n < 10; ++n)
        step(false);
    QCOMPARE(blocksIn(recorder.pieces()), 2);
    QCOMPARE(m_clima->getAvgTemperature(), QStringLiteral("1.5°C"));
    // Drops the signals of the readings, so that the count below shows the emptying alone.
    texts.clear();
    step(false); // T0 + 11.0 s
    QCOMPARE(m_clima->getAvgTemperature(), QString());
    QCOMPARE(texts.count(), 1);

    // No block without data; the next reading restarts the schedule, and
    // the next block comes one full period after it.
    for (int n = 0; n < 10; ++n)
        step(false);
    // These steps run to T0 + 16.0 s. Had the old schedule gone on, a third block would have come
    // at T0 + 15.5 s.
    QCOMPARE(blocksIn(recorder.pieces()), 2);
    for (int n = 0; n < 10; ++n)
        step(true); // the first at T0 + 16.5 s
    // The tenth fresh step is at T0 + 21.0 s, 4.5 s after the schedule restarted.
    QCOMPARE(blocksIn(recorder.pieces()), 2);
    step(true); // T0 + 21.5 s
    QCOMPARE(blocksIn(recorder.pieces()), 3);

    // Probe off: the step does nothing at all, not even the window.
    m_clima->setIsUsingClimaProbe(false);
    // Thirty steps are 15 s, long enough for three blocks and well past the 5 s limit. Both the
    // text and the count staying put shows that the update returned early.
    for (int n = 0; n < 30; ++n)
        step(false);
    QCOMPARE(m_clima->getAvgTemperature(), QStringLiteral("1.5°C"));
    QCOMPARE(blocksIn(recorder.pieces()), 3);
}

void TestClima::equalWritesNeitherSignalNorStore()
{
    QSignalSpy print(m_clima.get(), &Clima::isPrintClimaEnabledChanged);
    QSignalSpy repeatition(m_clima.get(), &Clima::repeatitionTimeClimaChanged);
    QSignalSpy probe(m_clima.get(), &Clima::isUsingClimaProbeChanged);
    QSignalSpy window(m_clima.get(), &Clima::windowClimaProbeChanged);
    // Same order as the setters below; the keys are spelled out because they are the names already
    // in stored settings.
    const QStringList keys{"IsPrintClimaEnabled", "ClimaRepeatitionTime", "IsUsingClimaProbe", "WindowClimaProbe"};

    // The defaults written again.
    m_clima->setIsPrintClimaEnabled(false);
    m_clima->setRepeatitionTimeClima(0);
    m_clima->setIsUsingClimaProbe(false);
    m_clima->setWindowClimaProbe(Clima::DEFAULT_WINDOW);
    // init() cleared the store, so a key found here could only come from one of the four writes
    // above.
    for (const QString &key : keys)
        QVERIFY2(!AppTest::storedValue(key).isValid(), qPrintable(key));
    for (QSignalSpy *spy : {&print, &repeatition, &probe, &window})
        QCOMPARE(spy->count(), 0);

    // New values: one signal each; written again: nothing more.
    const auto writeNewValues = [this] {
        m_clima->setIsPrintClimaEnabled(true);
        m_clima->setRepeatitionTimeClima(600);
        m_clima->setIsUsingClimaProbe(true);
        m_clima->setWindowClimaProbe(20);
    };
    writeNewValues();
    for (const QString &key : keys)
        QVERIFY2(AppTest::storedValue(key).isValid(), qPrintable(key));
    // With the store emptied again, a second write of an equal value would show up as a key that
    // returns. The signal counts alone would not reveal it.
    AppTest::clearSettings();
    writeNewValues();
    for (QSignalSpy *spy : {&print, &repeatition, &probe, &window})
        QCOMPARE(spy->count(), 1);
    for (const QString &key : keys)
        QVERIFY2(!AppTest::storedValue(key).isValid(), qPrintable(key));
}

void TestClima::settingsAreStoredAndLoaded()
{
    m_clima->setIsPrintClimaEnabled(true);
    m_clima->setRepeatitionTimeClima(-5); // kept sign-extended
    m_clima->setIsUsingClimaProbe(true);
    m_clima->setWindowClimaProbe(30);
    // The print flag has to read back as the text "true" and the probe flag as the number 1. A
    // probe stored as the text "true" would convert to 0.
    QCOMPARE(AppTest::storedValue(QStringLiteral("IsPrintClimaEnabled")).toString(), QStringLiteral("true"));
    QCOMPARE(AppTest::storedValue(QStringLiteral("ClimaRepeatitionTime")).toInt(), -5);
    QCOMPARE(AppTest::storedValue(QStringLiteral("IsUsingClimaProbe")).toInt(), 1);
    QCOMPARE(AppTest::storedValue(QStringLiteral("WindowClimaProbe")).toInt(), 30);

    Clima loaded;
    // Attached before init(), because the probe's signal is expected from the loading itself.
    QSignalSpy probe(&loaded, &Clima::isUsingClimaProbeChanged);
    loaded.init();
    QVERIFY(loaded.getIsPrintClimaEnabled());
    QCOMPARE(loaded.getRepeatitionTimeClima(), qint64(-5));
    QVERIFY(loaded.getIsUsingClimaProbe());
    QCOMPARE(loaded.getWindowClimaProbe(), 30);
    QCOMPARE(probe.count(), 1);

    // Keys missing from the store leave the defaults: a window of 3 s, which
    // the page's list does not offer.
    AppTest::clearSettings();
    Clima fresh;
    fresh.init();
    // Written as a literal and not as DEFAULT_WINDOW, so that a change of the constant fails here.
    QCOMPARE(fresh.getWindowClimaProbe(), 3);
    QCOMPARE(fresh.getRepeatitionTimeClima(), qint64(0));
    QVERIFY(!fresh.getIsUsingClimaProbe());
    QVERIFY(!fresh.getIsPrintClimaEnabled());
}

void TestClima::probeOnSetsPortsOneAndTwoTo19200()
{
    Serial &serial = *m_fixture->app().serial();
    QMap<int, int> speeds;
    // The serial object belongs to the fixture shared by the class. Its speeds are copied here and
    // put back at the end of the test.
    serial.serialSpeed.update([&speeds](QMap<int, int> &current) { speeds = current; });
    // Earlier tests that turned the probe on may have left 19200 behind, so the three ports start
    // from a known 9600. The USB port is the one that must not move.
    for (const int port : {SerialEnum::SER_PCA, SerialEnum::SER_PCB, SerialEnum::SER_USB})
        serial.setSerialSpeed(port, SerialEnum::SER_SPEED_9600);

    m_clima->setIsUsingClimaProbe(true);
    QCOMPARE(serial.serialSpeed.value(SerialEnum::SER_PCA), int(SerialEnum::SER_SPEED_19200));
    QCOMPARE(serial.serialSpeed.value(SerialEnum::SER_PCB), int(SerialEnum::SER_SPEED_19200));
    QCOMPARE(serial.serialSpeed.value(SerialEnum::SER_USB), int(SerialEnum::SER_SPEED_9600));
    // Off leaves the speeds as they are.
    serial.setSerialSpeed(SerialEnum::SER_PCA, SerialEnum::SER_SPEED_9600);
    // Port one was just put back to 9600 and port two is still at 19200. Both surviving shows that
    // turning the probe off neither raises nor resets a speed.
    m_clima->setIsUsingClimaProbe(false);
    QCOMPARE(serial.serialSpeed.value(SerialEnum::SER_PCA), int(SerialEnum::SER_SPEED_9600));
    QCOMPARE(serial.serialSpeed.value(SerialEnum::SER_PCB), int(SerialEnum::SER_SPEED_19200));

    serial.serialSpeed.update([&speeds](QMap<int, int> &current) { current = speeds; });
}

template struct DravoTest::Registration<TestClima>;

#include "tst_clima.moc"
