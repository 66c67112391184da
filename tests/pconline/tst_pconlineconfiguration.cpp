// The PC-online race's configuration: what each configuration code presets
// into the race, the board, the serial link, the printer, the start light
// and the program; what a new race stores; what a reopened race keeps.

#include "testmain.h"

#include "openrace.h"

#include "app/application.h"
#include "boards/runningdisplayboard.h"
#include "devices/sema.h"
#include "entities/configuration.h"
#include "entities/poenum.h"
#include "entities/race.h"
#include "entities/semaenum.h"
#include "entities/vek3enum.h"
#include "links/serial.h"
#include "printouts/printer.h"
#include "programs/pconline/prgpconline.h"
#include "race/runningrace.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <mutex>

using namespace Wenlo::Vek3::UI;

namespace {

// Marks the input columns of rows that expect no particular channel there. In the tubesCount
// column -1 is a real expected value, so this constant is not used for it.
constexpr int NOT_SET = -1;
const int SERIAL_PORTS[] = {1, 2, 3, 4, 5};

// Undoes what the presets write, so that a preset run after it shows each of
// its writes.
void scramble(RunningRace &race)
{
    Serial &serial = *race.serial;
    // Each switch gets the opposite of what presets() expects afterwards: the ports and times go
    // off here, the speed, total time and third switch on. A preset that leaves one out then
    // fails.
    for (const int port : SERIAL_PORTS) {
        serial.setPcOnlineOn(port, false);
        serial.setPcOfflineOn(port, false);
    }
    serial.setIsTimeOnline(false);
    serial.setIsTimeOffline(false);
    serial.setIsSpeedOnline(true);
    serial.setIsTotalTimeOffline(true);
    serial.setIsNpNaSqOffline(true);
    race.printer->isPrintCrono = false;
    race.displayboard.load()->visualizationMode = 0;
    // Hundredths with a rounding of 5 stand against the 1/10000 s and threshold 0 that the presets
    // must bring back.
    race.setTimePrecision(Vek3Enum::TIME_PRECISION_CEN);
    race.setTimeRounding(5);
    // Emptied, so that the channels and hold-off times found later were written by the preset that
    // runs next and not by the one at opening.
    race.physic2logic.clear();
    race.holdoffTimes.clear();
    Sema &light = *race.sema.load();
    // The mode is written straight to the field, so the light's lock is taken here by hand. It is
    // held to the end of the function.
    std::lock_guard<std::recursive_mutex> lock(light.sequenceMutex);
    // Differs from the automatic mode that PC_SA has to set.
    light.sequenceMode = SemaEnum::SEQUENCE_MODE_MANUAL;
}

} // namespace

// Opens a race for each row on one shared application and reads back what its configuration code
// produced. Three stages are kept apart: the values a program has right after construction, those
// a preset writes, and those stored with the race, which win over the preset on reopening. Loading
// a race replaces the running one, so the tests fetch the race and its program again after each
// load.
class TestPcOnlineConfiguration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void presets_data();
    void presets();
    void newSingleTubeRaceStoresItsPreset();
    void reopenedRaceKeepsItsStoredSettings();
    void reopenedRaceTakesItsConfigurationFromItsCode_data();
    void reopenedRaceTakesItsConfigurationFromItsCode();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestPcOnlineConfiguration::presets_data()
{
    QTest::addColumn<QString>("code");
    // Unknown codes run on a "PC_ST" race whose code is changed in memory.
    QTest::addColumn<QString>("runAs");
    QTest::addColumn<int>("configuration");
    QTest::addColumn<int>("tubesCount");
    QTest::addColumn<int>("resendDataCount");
    QTest::addColumn<int>("timeToConfirm");
    QTest::addColumn<int>("radio190");
    QTest::addColumn<int>("radio191");
    QTest::addColumn<int>("input16");
    QTest::addColumn<int>("input43");
    QTest::addColumn<int>("auxKey");
    QTest::addColumn<int>("auxLine");
    QTest::addColumn<bool>("tubes");
    QTest::addColumn<int>("sequenceMode");

    const int generic = Vek3Enum::QLAP_GENERIC;
    const int stop = Vek3Enum::QSTOP;
    const int manual = Vek3Enum::QMANUAL;
    const int manualMode = SemaEnum::SEQUENCE_MODE_MANUAL;
    QTest::newRow("PC_ST") << "PC_ST" << QString() << 0 << 0 << 20 << 6 << generic << stop << NOT_SET << NOT_SET << 2
                           << 2 << false << manualMode;
    QTest::newRow("PC_BI") << "PC_BI" << QString() << 1 << 0 << 20 << 6 << generic << stop << NOT_SET << NOT_SET << 2
                           << 2 << false << manualMode;
    // Here the inputs are spread over separate channels: the radio inputs go to 14 and 15, the
    // wired ones to 4 and 27. The A1 codes below bring both pairs down to channels 0 and 1.
    QTest::newRow("PC_AS") << "PC_AS" << QString() << 2 << 0 << 0 << 3 << 14 << 15 << 4 << 27 << 2 << 3 << true
                           << manualMode;
    QTest::newRow("AS_AS") << "AS_AS" << QString() << 2 << 0 << 0 << 3 << 14 << 15 << 4 << 27 << 2 << 3 << true
                           << manualMode;
    // The tubes count of -1 sets the A1 codes apart from the AS ones, which have 0 with the same
    // configuration 2.
    QTest::newRow("PC_A1") << "PC_A1" << QString() << 2 << -1 << 0 << 3 << 0 << 1 << 0 << 1 << 2 << 1 << true
                           << manualMode;
    QTest::newRow("AS_A1") << "AS_A1" << QString() << 2 << -1 << 0 << 3 << 0 << 1 << 0 << 1 << 2 << 1 << true
                           << manualMode;
    // Start mode sends both aux inputs to the manual channel, and its light is the only one in
    // this table with an automatic sequence.
    QTest::newRow("PC_SA") << "PC_SA" << QString() << 3 << 0 << 20 << 3 << generic << stop << NOT_SET << NOT_SET
                           << manual << manual << false << int(SemaEnum::SEQUENCE_MODE_AUTO);
    // An unknown code must give the same values as the plain PC_ST race.
    QTest::newRow("unknown") << "PC_ST" << "ZZ_ZZ" << 0 << 0 << 20 << 6 << generic << stop << NOT_SET << NOT_SET << 2
                             << 2 << false << manualMode;
}

void TestPcOnlineConfiguration::presets()
{
    QFETCH(QString, code);
    QFETCH(QString, runAs);
    QFETCH(int, configuration);
    QFETCH(int, tubesCount);
    QFETCH(int, resendDataCount);
    QFETCH(int, timeToConfirm);
    QFETCH(int, radio190);
    QFETCH(int, radio191);
    QFETCH(int, input16);
    QFETCH(int, input43);
    QFETCH(int, auxKey);
    QFETCH(int, auxLine);
    QFETCH(bool, tubes);
    QFETCH(int, sequenceMode);

    // Opening already applies the preset of the code, as the configuration check below shows. The
    // second run further down proves that the preset writes its values itself.
    RaceTest::OpenRace open(code);
    RunningRace &race = *open.race();
    PrgPcOnline *program = race.prgPcOnline;
    QVERIFY(program);
    QCOMPARE(open.contextObject("prgPcOnline"), program);
    QCOMPARE(int(program->configuration()), configuration);

    // Once more over scrambled state, the program's settings changed too.
    scramble(race);
    // 9 appears in no row as a tubes or resend count, so a value the preset does not write stands
    // out.
    program->tubesCount = 9;
    program->resendDataCount = 9;
    if (!runAs.isEmpty()) {
        // The code is changed after opening, so the race is created with a known code and just the
        // second preset sees the unknown one.
        race.race()->getidConfiguration()->setidConfiguration(runAs);
        program->setConfiguration(POEnum::NO_ASSEGNAZIONE_PETTORALI);
    }
    // Created after the changes above, so it counts signals of the preset run alone. More than one
    // is accepted.
    QSignalSpy usingBibs(program, &PrgPcOnline::isUsingBibsChanged);
    program->applyRaceConfiguration();
    QVERIFY(usingBibs.count() >= 1);

    QCOMPARE(int(program->configuration()), configuration);
    // Of the four configurations only 0 works without bibs.
    QCOMPARE(program->isUsingBibs(), configuration >= 1);
    QCOMPARE(program->tubesCount.load(), tubesCount);
    QCOMPARE(program->resendDataCount.load(), resendDataCount);
    QCOMPARE(program->timeToConfirm.load(), timeToConfirm);

    // Works on a copy of the map, so the checks below see one consistent state.
    const QMap<int, uint> channels = race.physic2logic.get();
    QCOMPARE(int(channels.value(Vek3Enum::QRADIO_CODE + 14)), radio190);
    QCOMPARE(int(channels.value(Vek3Enum::QRADIO_CODE + 15)), radio191);
    // The last Bluetooth device shares the channel of the second radio input, so there is no
    // column of its own.
    QCOMPARE(int(channels.value(Vek3Enum::QBT_DEVICE_CODE + 15)), radio191);
    if (input16 != NOT_SET) {
        QCOMPARE(int(channels.value(Vek3Enum::QPNT0_CODE)), input16);
        QCOMPARE(int(channels.value(Vek3Enum::QPNT1_CODE + 11)), input43);
    }
    QCOMPARE(int(channels.value(Vek3Enum::QAUX_KEY)), auxKey);
    QCOMPARE(int(channels.value(Vek3Enum::QAUX_LINE)), auxLine);
    QCOMPARE(int(channels.value(Vek3Enum::QSTART_LINE)), 0);
    QCOMPARE(int(channels.value(Vek3Enum::QLAP_KEY)), 1);

    // Tubes: 0.1 s on every channel, the one without an input too.
    if (tubes) {
        // 0.1 s is 5000 ticks at 50000 ticks per second. The default of -1 keeps a missing channel
        // apart from a hold-off time of 0.
        QCOMPARE(race.holdoffTimes.value(0, -1), qint64(5000));
        QCOMPARE(race.holdoffTimes.value(560, -1), qint64(5000));
        // The whole map is compared, so a line status left over on another channel fails too. With
        // tubes, stop is on channel 2 and aux on 3.
        QCOMPARE(race.lineStatusStop.get(), (QMap<int, bool>{{2, true}}));
        QCOMPARE(race.lineStatusAux.get(), (QMap<int, bool>{{3, true}}));
    } else {
        QVERIFY(!race.holdoffTimes.contains(0));
        QCOMPARE(race.lineStatusStop.get(), (QMap<int, bool>{{Vek3Enum::QSTOP, true}}));
        // The start mode routes the aux inputs to the manual channel but
        // leaves the aux line on channel 2.
        QCOMPARE(race.lineStatusAux.get(), (QMap<int, bool>{{2, true}}));
    }

    // 1/10000 s, cut off.
    QCOMPARE(race.timePrecision(), uint(Vek3Enum::TIME_PRECISION_DMIL));
    // 50000 ticks per second divided by 10000 steps gives 5 ticks for a step. The threshold of 0
    // below means that the rest is dropped: 12 ticks would count as 10.
    QCOMPARE(race.timePrecisionStep(), qint64(5));
    QCOMPARE(race.timeRoundingThreshold(), qint64(0));
    QCOMPARE(race.displayboard.load()->readVisualizationMode(), 16416u);

    const Serial &serial = *race.serial;
    for (const int port : SERIAL_PORTS) {
        QVERIFY2(serial.getPcOnlineOn(port), qPrintable(QString::number(port)));
        QVERIFY2(serial.getPcOfflineOn(port), qPrintable(QString::number(port)));
    }
    // These are the opposites of what scramble wrote, so each is a write of the preset.
    QVERIFY(serial.getIsTimeOnline() && serial.getIsTimeOffline());
    QVERIFY(!serial.getIsSpeedOnline() && !serial.getIsTotalTimeOffline() && !serial.getIsNpNaSqOffline());
    QVERIFY(race.printer->isPrintCrono);
    QCOMPARE(int(race.sema.load()->getSequenceMode()), sequenceMode);
}

void TestPcOnlineConfiguration::newSingleTubeRaceStoresItsPreset()
{
    RaceTest::OpenRace open(QStringLiteral("PC_A1"));
    RunningRace &race = *open.race();
    const QVariant id = race.getIdRace();
    // The default of 99 differs from the three expected values, so a setting that was not stored
    // fails instead of passing by chance. The -1 also shows that the sign survives storing.
    QCOMPARE(race.loadLongLongValue(id, QStringLiteral("TubesCount"), 99), qint64(-1));
    QCOMPARE(race.loadLongLongValue(id, QStringLiteral("ResendDataCount"), 99), qint64(0));
    QCOMPARE(race.loadLongLongValue(id, QStringLiteral("TimeToConfirm"), 99), qint64(3));
}

void TestPcOnlineConfiguration::reopenedRaceKeepsItsStoredSettings()
{
    RaceTest::OpenRace open(QStringLiteral("PC_A1"));
    PrgPcOnline *program = open.race()->prgPcOnline;
    // 10 s is chosen because the preset of PC_A1 writes 3, so the value found after reopening
    // tells which of the two won.
    program->setTimeToConfirm(10);
    program->setHoldHoffTimeFastTube(150);
    // Must come before the race is loaded again, since the reopened race takes its settings from
    // what is stored.
    QVERIFY(open.race()->saveRaceParameters(QString()));
    // The program takes the time in milliseconds and the race stores ticks: 150 ms * 50 = 7500.
    // After reopening, the getter below must turn it back into 150.
    QCOMPARE(open.race()->loadLongLongValue(open.race()->getIdRace(), QStringLiteral("HoldHoffTimeFastTube"), -1),
             qint64(7500));
    open.app().loadRace(open.race()->race());
    // Loading creates a new running race, so the earlier program pointer must not be used any more
    // and is fetched again.
    program = open.race()->prgPcOnline;
    QVERIFY(program);
    // The preset wrote 3; the stored setting wins.
    QCOMPARE(program->timeToConfirm.load(), 10);
    QCOMPARE(program->getHoldHoffTimeFastTube(), qlonglong(150));
    QCOMPARE(int(program->configuration()), int(POEnum::AUTOSTORICHE));
    // This setting was not changed by the test, so the -1 of the single tube must come through the
    // reload unharmed.
    QCOMPARE(program->tubesCount.load(), -1);
}

void TestPcOnlineConfiguration::reopenedRaceTakesItsConfigurationFromItsCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("configuration");
    QTest::newRow("PC_ST") << "PC_ST" << 0;
    QTest::newRow("PC_BI") << "PC_BI" << 1;
    QTest::newRow("AS_A1") << "AS_A1" << 2;
    QTest::newRow("PC_SA") << "PC_SA" << 3;
}

void TestPcOnlineConfiguration::reopenedRaceTakesItsConfigurationFromItsCode()
{
    QFETCH(QString, code);
    QFETCH(int, configuration);

    RaceTest::OpenRace open(code);
    RunningRace &race = *open.race();
    // A new race starts at 0 until its preset runs.
    QCOMPARE(race.isNewRace(), Vek3Enum::NEW_RACE);
    // A second program built on the same race, separate from the one the race holds. The new
    // race's code is not read at construction, so the result is 0 even for AS_A1, whose preset
    // gives 2.
    QCOMPARE(int(PrgPcOnline(&race).configuration()), 0);

    open.app().loadRace(race.race());
    // Taken anew after the load; the reference above belongs to the race that was replaced.
    RunningRace &reopened = *open.race();
    QCOMPARE(reopened.isNewRace(), Vek3Enum::RECALLED_RACE);
    // Before any preset: the configuration only, no preset's values.
    PrgPcOnline probe(&reopened);
    QCOMPARE(int(probe.configuration()), configuration);
    // 6 s and 20 are the values of a program without a preset. For AS_A1 a preset would have left
    // 3 and 0, and for PC_SA 3 s, so these rows show that none has run.
    QCOMPARE(probe.timeToConfirm.load(), 6);
    QCOMPARE(probe.resendDataCount.load(), 20);
}

template struct DravoTest::Registration<TestPcOnlineConfiguration>;

#include "tst_pconlineconfiguration.moc"
