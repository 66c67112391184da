// The hardware object's start, its display and input settings and the
// brightness rule, the line voltages, the radio device names and the tone
// players.

#include "testmain.h"
#include "trywait.h"
#include "waitfor.h"

#include "appfixture.h"
#include "recordingtonegenerator.h"

#include "devices/audiooutput.h"
#include "devices/systemhw.h"
#include "devices/tonegenerator.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtConcurrent>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <memory>

using namespace Wenlo::Vek3::UI;
using DevicesTest::RecordingToneGenerator;

// QtTest calls init and cleanup around each test function and around each of its data rows, so
// settings stored by one row are gone for the next. Some tests use startedHardware; those that
// listen to the start itself build the object by hand, because their spies have to be connected
// before start().
class TestSystemHw : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsOnAnEmptyStore();
    void appliesTheBrightnessRule_data();
    void appliesTheBrightnessRule();
    void ambientLightSwitchAnnouncesBrightnessAfterIt();
    void equalWritesOfKeyBeepAreSilentOfAltAnnounced();
    void givesTheTwelveVoltageTexts();
    void drivesChangeAgainstTheRememberedList();
    void namesRadioDevices_data();
    void namesRadioDevices();
    void runsTwelveTonePlayersUntilDestroyed();
    void setSoundReturnsBeforeTheToneEnds();
    void tonesLeaveTheGlobalPoolFree();
    void aGoingHardwareEndsItsTonesUnderWay();

private:
    std::unique_ptr<SystemHw> startedHardware();

    // Both are made anew in init. The hardware objects are locals of the tests, so they are gone
    // before cleanup takes the fixture and the folder away.
    std::unique_ptr<AppTest::AppFixture> m_fixture;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSystemHw::init()
{
    m_fixture = std::make_unique<AppTest::AppFixture>();
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestSystemHw::cleanup()
{
    m_fixture.reset();
    m_dir.reset();
}

// The password path is set before start(), so that the started object works with a file in the
// test's own folder and not with one of the machine. The folder is new for each test, so no such
// file exists at first.
std::unique_ptr<SystemHw> TestSystemHw::startedHardware()
{
    auto hardware = std::make_unique<SystemHw>();
    hardware->setWifiPasswordPath(m_dir->filePath(QStringLiteral("wifi.json")));
    hardware->start();
    return hardware;
}

// Pins the defaults with nothing stored, and which of them start() announces: the battery and the
// external supply once each, ambient light and brightness not at all.
void TestSystemHw::startsOnAnEmptyStore()
{
    SystemHw hardware;
    hardware.setWifiPasswordPath(m_dir->filePath(QStringLiteral("wifi.json")));
    QSignalSpy ambient(&hardware, &SystemHw::ambientLightEnabledChanged);
    QSignalSpy brightness(&hardware, &SystemHw::brightnessChanged);
    QSignalSpy battery(&hardware, &SystemHw::batteryPercChanged);
    QSignalSpy supply(&hardware, &SystemHw::isExtSupplyValidChanged);
    hardware.start();

    QVERIFY(hardware.virtualKeyboardEnabled());
    QVERIFY(hardware.isKeyBeepOn());
    QVERIFY(hardware.touchEnabled());
    QVERIFY(!hardware.isHardwarePresent());
    QCOMPARE(hardware.powerSaveTime(), 0);
    QVERIFY(!hardware.ambientLightEnabled());
    // Nothing is stored, yet brightness reads 1, not 0, and no change is signalled for it. The
    // last check of this test makes sure that the 1 was not written back either.
    QCOMPARE(hardware.brightness(), quint16(1));
    QCOMPARE(ambient.count(), 0);
    QCOMPARE(brightness.count(), 0);
    // Comparing the whole spy checks the number of signals and their arguments at once: exactly
    // one signal, carrying 100.
    QCOMPARE(battery, (QList<QVariantList>{{100}}));
    QCOMPARE(supply, (QList<QVariantList>{{true}}));
    QCOMPARE(hardware.getMaxBrightness(), quint16(10));
    QCOMPARE(hardware.connectedPennet(), 0);
    QVERIFY(hardware.isRechargeEnabled());
    // Switching recharging off has no effect here: the property still reads true afterwards.
    hardware.setIsRechargeEnabled(false);
    QVERIFY(hardware.isRechargeEnabled());
    QVERIFY(!hardware.checkADCVoltageChanged());
    // The brightness 1 is not stored: it is the start's answer to none.
    QVERIFY(!AppTest::storedValue(QStringLiteral("Brightness")).isValid());
}

// The stored settings, then a write of 7: what brightness reads after start
// and after the write, what start announced and what the store holds.
void TestSystemHw::appliesTheBrightnessRule_data()
{
    QTest::addColumn<QVariant>("storedAmbient");
    QTest::addColumn<QVariant>("storedBrightness");
    QTest::addColumn<int>("afterStart");
    QTest::addColumn<QStringList>("announced");
    QTest::addColumn<int>("afterWrite");
    QTest::addColumn<QVariant>("storedAfterWrite");
    // The leading 2 is the code Qt's SIGNAL() macro puts before a signature. Here the strings are
    // plain labels, which the test's lambdas append in the same spelling.
    const QString ambientSignal = QStringLiteral("2ambientLightEnabledChanged()");
    const QString brightnessSignal = QStringLiteral("2brightnessChanged()");
    QTest::newRow("nothing stored") << QVariant() << QVariant() << 1 << QStringList() << 7 << QVariant(7);
    // A stored 0 is raised to 1 on reading, and unlike the row above it is announced, because a
    // value was found in the store.
    QTest::newRow("stored 0 reads 1") << QVariant() << QVariant(0) << 1 << QStringList{brightnessSignal} << 7
                                      << QVariant(7);
    QTest::newRow("stored 5") << QVariant() << QVariant(5) << 5 << QStringList{brightnessSignal} << 7
                              << QVariant(7);
    // With ambient light on and no stored brightness the start leaves 0 rather than 1. The write
    // of 7 changes neither the property nor the store, so the store still has no value at the end.
    QTest::newRow("ambient on, none stored: 0, writes ignored")
        << QVariant(true) << QVariant() << 0 << QStringList{ambientSignal} << 0 << QVariant();
    QTest::newRow("ambient on, 4 stored") << QVariant(true) << QVariant(4) << 4
                                          << QStringList{ambientSignal, brightnessSignal} << 4 << QVariant(4);
    // A stored false is announced like a stored true: what counts is that a value is there. Since
    // ambient light is off, the write of 7 goes through and replaces the 3.
    QTest::newRow("ambient stored off") << QVariant(false) << QVariant(3) << 3
                                        << QStringList{ambientSignal, brightnessSignal} << 7 << QVariant(7);
}

void TestSystemHw::appliesTheBrightnessRule()
{
    QFETCH(QVariant, storedAmbient);
    QFETCH(QVariant, storedBrightness);
    QFETCH(int, afterStart);
    QFETCH(QStringList, announced);
    QFETCH(int, afterWrite);
    QFETCH(QVariant, storedAfterWrite);
    // The rows give an invalid variant for a setting that is not stored. Both settings have to be
    // in place before the hardware starts, as start() reads them.
    AppTest::storeValue(QStringLiteral("AmbientLightEnabled"), storedAmbient);
    AppTest::storeValue(QStringLiteral("Brightness"), storedBrightness);

    SystemHw hardware;
    hardware.setWifiPasswordPath(m_dir->filePath(QStringLiteral("wifi.json")));
    // One list takes both signals, so the comparison also covers their order, ambient light before
    // brightness, which two separate spies would not show.
    QStringList heard;
    connect(&hardware, &SystemHw::ambientLightEnabledChanged, this,
            [&heard] { heard << QStringLiteral("2ambientLightEnabledChanged()"); });
    connect(&hardware, &SystemHw::brightnessChanged, this,
            [&heard] { heard << QStringLiteral("2brightnessChanged()"); });
    hardware.start();
    QCOMPARE(int(hardware.brightness()), afterStart);
    QCOMPARE(heard, announced);

    hardware.setBrightness(7);
    QCOMPARE(int(hardware.brightness()), afterWrite);
    // Validity is compared first because an invalid variant converts to 0: comparing numbers alone
    // could not tell a missing value from a stored 0.
    QCOMPARE(AppTest::storedValue(QStringLiteral("Brightness")).isValid(), storedAfterWrite.isValid());
    if (storedAfterWrite.isValid())
        QCOMPARE(AppTest::storedValue(QStringLiteral("Brightness")).toInt(), storedAfterWrite.toInt());
}

// Follows one object through switching ambient light on and off. Each real change gives the pair
// ambient, brightness, in that order, even though the brightness keeps its value of 6.
void TestSystemHw::ambientLightSwitchAnnouncesBrightnessAfterIt()
{
    const std::unique_ptr<SystemHw> hardware = startedHardware();
    hardware->setBrightness(6);
    QStringList heard;
    connect(hardware.get(), &SystemHw::ambientLightEnabledChanged, this, [&heard] { heard << "ambient"; });
    connect(hardware.get(), &SystemHw::brightnessChanged, this, [&heard] { heard << "brightness"; });

    hardware->setAmbientLightEnabled(true);
    QCOMPARE(heard, (QStringList{"ambient", "brightness"}));
    QCOMPARE(hardware->brightness(), quint16(6));
    // While ambient light is on, a written brightness is ignored: the 9 is dropped and 6 stays.
    hardware->setBrightness(9);
    QCOMPARE(hardware->brightness(), quint16(6));
    // The first call repeats the current state and adds nothing to the list; the second is a
    // change and adds one more pair, which makes four entries in all.
    hardware->setAmbientLightEnabled(true);
    hardware->setAmbientLightEnabled(false);
    QCOMPARE(heard, (QStringList{"ambient", "brightness", "ambient", "brightness"}));
    QCOMPARE(AppTest::storedValue(QStringLiteral("AmbientLightEnabled")).toBool(), false);
    // The same write that was ignored above takes effect now that ambient light is off.
    hardware->setBrightness(9);
    QCOMPARE(hardware->brightness(), quint16(9));
}

// Contrasts two kinds of property. The key beep compares before it writes, so an equal value is
// neither signalled nor stored; the Alt key signals each write, equal or not, and is not stored at
// all.
void TestSystemHw::equalWritesOfKeyBeepAreSilentOfAltAnnounced()
{
    const std::unique_ptr<SystemHw> hardware = startedHardware();
    QSignalSpy keyBeep(hardware.get(), &SystemHw::isKeyBeepOnChanged);
    QSignalSpy alt(hardware.get(), &SystemHw::isAltPressedChanged);

    // The key beep is on after a start with an empty store, so this write changes nothing and
    // leaves no entry.
    hardware->setIsKeyBeepOn(true);
    QCOMPARE(keyBeep.count(), 0);
    QVERIFY(!AppTest::storedValue(QStringLiteral("IsKeyBeepOn")).isValid());
    hardware->setIsKeyBeepOn(false);
    QCOMPARE(keyBeep.count(), 1);
    QCOMPARE(AppTest::storedValue(QStringLiteral("IsKeyBeepOn")).toBool(), false);

    // Two equal writes give two signals.
    hardware->setIsAltPressed(false);
    hardware->setIsAltPressed(false);
    QCOMPARE(alt.count(), 2);
    QVERIFY(!AppTest::storedValue(QStringLiteral("IsAltPressed")).isValid());

    // Read back by the next start, without announcing.
    hardware->setPowerSaveTime(5);
    hardware->setVirtualKeyboardEnabled(false);
    // A second object on the same store plays the part of a restart. It has to find the three
    // values written above: key beep off, power save time 5 and virtual keyboard off.
    SystemHw restarted;
    restarted.setWifiPasswordPath(m_dir->filePath(QStringLiteral("wifi.json")));
    // Connected before start(), so a signal sent while the settings are read would be counted.
    QSignalSpy restartedKeyBeep(&restarted, &SystemHw::isKeyBeepOnChanged);
    restarted.start();
    QVERIFY(!restarted.isKeyBeepOn());
    QCOMPARE(restarted.powerSaveTime(), 5);
    QVERIFY(!restarted.virtualKeyboardEnabled());
    QCOMPARE(restartedKeyBeep.count(), 0);
}

// Works on an object that was not started. Four lines with three keys each give the twelve texts,
// such as AdcTimingStart, AdcTimingStartLow and AdcTimingStartHigh.
void TestSystemHw::givesTheTwelveVoltageTexts()
{
    SystemHw hardware;
    QVariantMap expected;
    for (const QString line : {"Start", "Lap", "Stop", "Aux"}) {
        expected.insert("AdcTiming" + line, "0.00");
        expected.insert("AdcTiming" + line + "Low", "0.00");
        expected.insert("AdcTiming" + line + "High", "0.01");
    }
    QCOMPARE(hardware.getVoltageData(), expected);
    // Setting a value does not change what is read back: the high text of the start line stays
    // 0.01 and does not become 2.00.
    hardware.setVoltageData(QVariantMap{{"AdcTimingStartHigh", "2.00"}});
    QCOMPARE(hardware.getVoltageData(), expected);
}

// The remembered list is the one drives or mountedVolumes read last; a
// check compares the PC's drives with it and leaves it as it is.
void TestSystemHw::drivesChangeAgainstTheRememberedList()
{
    SystemHw hardware;
    QSignalSpy changed(&hardware, &SystemHw::devicesConnectedChanged);
    // No list has been read yet, so the drives found differ from the empty remembered one. The
    // second call signals again because a check does not update that list.
    hardware.checkForDriveChanges();
    hardware.checkForDriveChanges();
    QCOMPARE(changed.count(), 2);

    // Reading drives() also remembers them, so the next check finds no difference and the count
    // stays at 2. The root path expected here is that of a Unix-like system.
    QVERIFY(hardware.drives().contains(QStringLiteral("/")));
    hardware.checkForDriveChanges();
    QCOMPARE(changed.count(), 2);

    // This read renews the remembered list as well. The check for an empty result comes first,
    // since the loop below would pass without looking at anything.
    const QVariantList volumes = hardware.mountedVolumes();
    QVERIFY(!volumes.isEmpty());
    for (const QVariant &volume : volumes)
        QVERIFY(volume.toMap().value(QStringLiteral("DisplayName")).toString().startsWith(
            volume.toMap().value(QStringLiteral("RootPath")).toString()));
    hardware.checkForDriveChanges();
    QCOMPARE(changed.count(), 2);
}

// The rows cover how a name is split: the first characters choose the model, and the last six
// become the serial number, whatever stands between. MRV1123456 thus gives the 500mW model and
// 123456.
void TestSystemHw::namesRadioDevices_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("tarlo500");
    QTest::addColumn<bool>("mirvel500");
    QTest::addColumn<bool>("mirvelNoRadio");
    QTest::addColumn<bool>("mirvelLight");
    QTest::newRow("Mirvel 500mW") << "MRV1123456" << "Mirvel 500mW SN123456" << false << true << false << false;
    // The part after MRV decides here, not a digit 1 further on: MRV0021654321 is the model
    // without radio, and its 500mW flag stays false. The serial is again the last six characters,
    // 654321.
    QTest::newRow("Mirvel no radio, digit 1 after") << "MRV0021654321" << "Mirvel (No Radio) SN654321" << false
                                                    << false << true << false;
    QTest::newRow("Mirvel light") << "MRV004000777" << "Mirvel (Light) SN000777" << false << false << false
                                  << true;
    QTest::newRow("plain Mirvel") << "MRV2AB998877" << "Mirvel SN998877" << false << false << false << false;
    // The model prefix is matched with its case, so this name comes back unchanged and sets no
    // flag.
    QTest::newRow("lower case is not a model") << "mrv1123456" << "mrv1123456" << false << false << false
                                               << false;
    // The serial need not be digits: the last six characters of TLR1X00042 are X00042.
    QTest::newRow("Tarlo 500mW") << "TLR1X00042" << "Tarlo 500mW SNX00042" << true << false << false << false;
    QTest::newRow("plain Tarlo") << "TLR2000042" << "Tarlo SN000042" << false << false << false << false;
    QTest::newRow("Tavix") << "TVX0120001" << "Tavix SN120001" << false << false << false << false;
    // PNR12 has five characters, fewer than the six of a serial, so the whole name is shown after
    // SN, prefix included.
    QTest::newRow("short Pennet keeps its whole name") << "PNR12" << "Pennet SNPNR12" << false << false << false
                                                       << false;
    QTest::newRow("other") << "Cell 7" << "Cell 7" << false << false << false << false;
    QTest::newRow("empty") << "" << "" << false << false << false << false;
}

void TestSystemHw::namesRadioDevices()
{
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(bool, tarlo500);
    QFETCH(bool, mirvel500);
    QFETCH(bool, mirvelNoRadio);
    QFETCH(bool, mirvelLight);
    SystemHw hardware;
    // The label comes from a static method; the four flags are asked of an object that has not
    // been started, so they depend on the name alone.
    QCOMPARE(SystemHw::deviceDisplayName(name), label);
    QCOMPARE(hardware.getIsTarlo500(name), tarlo500);
    QCOMPARE(hardware.getIsMirvel500(name), mirvel500);
    QCOMPARE(hardware.getIsMirvelNoRadio(name), mirvelNoRadio);
    QCOMPARE(hardware.getIsMirvelLight(name), mirvelLight);
}

// The players exist from construction, without start(). Each has a thread of its own whose name
// carries two numbers, and the destructor has to end all twelve.
void TestSystemHw::runsTwelveTonePlayersUntilDestroyed()
{
    auto hardware = std::make_unique<SystemHw>();
    // Direct children are returned in the order in which they were added to their parent, so the
    // list of names below also fixes the order in which the players are created.
    const QList<AudioOutput *> players = hardware->findChildren<AudioOutput *>(QString(), Qt::FindDirectChildrenOnly);
    QStringList names;
    // A QPointer turns null when its object is destroyed, so the threads can still be asked about
    // after the hardware is gone, where a plain pointer would dangle.
    QVector<QPointer<QThread>> threads;
    for (AudioOutput *player : players) {
        QThread *thread = player->workerThread();
        QVERIFY(thread);
        DRAVO_TRY_VERIFY(thread->isRunning());
        names << thread->objectName();
        threads << thread;
    }
    QCOMPARE(names, (QStringList{"AudioOutput thread 1250 300", "AudioOutput thread 1000 300",
                                 "AudioOutput thread 750 300", "AudioOutput thread 3686 300",
                                 "AudioOutput thread 3686 1000", "AudioOutput thread 2800 300",
                                 "AudioOutput thread 2800 1000", "AudioOutput thread 3000 300",
                                 "AudioOutput thread 922 300", "AudioOutput thread 460 300",
                                 "AudioOutput thread 1840 1000", "AudioOutput thread 460 1000"}));

    // The checks follow at once, so the destructor must have ended and deleted the threads by the
    // time it returns.
    hardware.reset();
    // Only a thread that has ended is deleted.
    for (const QPointer<QThread> &thread : threads)
        QVERIFY(thread.isNull());
}

// The generator is put on hold, so a tone stays in play until release(). If setSound waited for
// its tone, the first call would not return and the test would stop there.
void TestSystemHw::setSoundReturnsBeforeTheToneEnds()
{
    SystemHw hardware;
    auto generator = std::make_shared<RecordingToneGenerator>();
    generator->hold();
    hardware.setToneGenerator(generator);
    QSignalSpy requested(&hardware, &SystemHw::soundRequested);

    // As QML calls it, with the two sounder switches left out.
    QVERIFY(QMetaObject::invokeMethod(&hardware, "setSound", Q_ARG(uint, 922), Q_ARG(uint, 300)));
    hardware.setSound(1840, 1000, false, false);
    QVERIFY(generator->waitForPlaying(2));
    // Both calls came back while both tones still play.
    QCOMPARE(generator->playing(), 2);
    // The requests are signalled in the order of the calls, so they are compared unsorted.
    QCOMPARE(requested, (QList<QVariantList>{{922, 300}, {1840, 1000}}));
    generator->release();
    DRAVO_TRY_COMPARE(generator->playing(), 0);
    QVector<RecordingToneGenerator::Tone> tones = generator->tones();
    // The two tones run on different threads, and which is recorded first is not fixed. Sorting
    // makes the comparison independent of that.
    std::sort(tones.begin(), tones.end());
    QCOMPARE(tones, (QVector<RecordingToneGenerator::Tone>{{922, 300}, {1840, 1000}}));
}

// A burst of tones that each hold a thread for their length leaves the
// global pool to the timing jobs (the start light's generated start).
void TestSystemHw::tonesLeaveTheGlobalPoolFree()
{
    auto generator = std::make_shared<RecordingToneGenerator>();
    generator->hold();
    {
        SystemHw hardware;
        hardware.setToneGenerator(generator);
        // Four more tones than the global pool has threads would fill the pool if they ran in it.
        // With 8 threads the burst is 12.
        const int burst = QThreadPool::globalInstance()->maxThreadCount() + 4;
        for (int n = 0; n < burst; ++n)
            hardware.setSound(1000, 1000);
        // Waits until the tones are under way, or 32 of them on a machine with many threads: a
        // burst of 44 is not waited for in full. Without this wait the job could slip in before
        // the tones had taken their threads.
        QVERIFY(generator->waitForPlaying(qMin(burst, 32)));

        // The job goes to the global pool and has to finish while the tones are still held, hence
        // the release only after it.
        QFuture<bool> job = QtConcurrent::run([] { return true; });
        QVERIFY(DravoTest::waitFor([&job] { return job.isFinished(); }, 5000));
        // Has to come before the end of this block: the hardware waits for its tones when it is
        // destroyed, and a tone on hold would keep it waiting.
        generator->release();
    }
    // The hardware waited for its tones before it went.
    QCOMPARE(generator->playing(), 0);
}

// The PC's generator holds its thread for the tone's length; the hardware
// that goes stops it, so that a key beep does not hold up a shutdown.
void TestSystemHw::aGoingHardwareEndsItsTonesUnderWay()
{
    auto platform = std::make_shared<PlatformToneGenerator>();
    // 600000 ms are ten minutes, far longer than the wait below, so the thread can only finish in
    // time because of stop(). The lambda holds its own share of the generator.
    std::unique_ptr<QThread> player(QThread::create([platform] { platform->play(1000, 600000); }));
    player->start();
    // The new thread may not have reached play() yet. The tone has to end in either case, whether
    // stop() comes before or during it.
    platform->stop();
    // The thread must have finished before the reset below replaces it, as Qt does not allow a
    // running QThread to be destroyed.
    QVERIFY(DravoTest::waitFor([&player] { return player->isFinished(); }));
    // Once stopped, a later tone does not hold its thread either.
    player.reset(QThread::create([platform] { platform->play(1000, 600000); }));
    player->start();
    QVERIFY(DravoTest::waitFor([&player] { return player->isFinished(); }));

    // Plays nothing and counts the stops. The counter is atomic, so it can be read here whichever
    // thread calls stop().
    struct CountingGenerator : ToneGenerator {
        void play(uint, uint) override {}
        void stop() override { ++stops; }
        std::atomic<int> stops{0};
    };
    auto counting = std::make_shared<CountingGenerator>();
    {
        SystemHw hardware;
        hardware.setToneGenerator(counting);
        // Handing the generator over does not stop it; the single stop counted below therefore
        // comes from the destruction at the end of the block.
        QCOMPARE(counting->stops.load(), 0);
    }
    QCOMPARE(counting->stops.load(), 1);
}

template struct DravoTest::Registration<TestSystemHw>;

#include "tst_systemhw.moc"
