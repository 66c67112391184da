// The vintage-cars race's configuration and tube sequence: what a new "VT_TR"
// or "VT_RA" race applies, the header it prints, and what a reopened race
// loads back (tube sequence, reference times, printing and confirm settings).

#include "testmain.h"

#include "openrace.h"
#include "printerfixture.h"

#include "app/application.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "entities/vek3enum.h"
#include "entities/vtenum.h"
#include "printouts/printer.h"
#include "programs/vintagecarstraining/prgvintagecarstraining.h"
#include "race/runningrace.h"

#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;
using PrintoutsTest::goldenLine;
using PrintoutsTest::PieceRecorder;

// Checks the configuration on races opened through one application object that all the slots
// share. Each slot opens its own race as a local, so the race is gone before cleanupTestCase
// releases the application. Q_OBJECT in a .cpp file is why the .moc file is included at the end.
class TestVintageConfiguration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void newRaceAppliesItsConfiguration_data();
    void newRaceAppliesItsConfiguration();
    void headerLeavesOutTheTrainingSection();
    void tubeSequenceComesBackWithTheRace();
    void emptySequenceEmptiesBoth();
    void missingReferenceReadsZero();
    void settingsSurviveReopening();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestVintageConfiguration::newRaceAppliesItsConfiguration_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("configuration");
    QTest::addColumn<int>("displayMode");
    QTest::addColumn<bool>("printAll");
    QTest::addColumn<qint64>("lapLineHoldoff");
    // physical channel -> logical channel
    QTest::addColumn<QVector<QPair<int, int>>>("channels");

    using Map = QVector<QPair<int, int>>;
    // Inputs 177, 190, 23 and 39 appear in both cases with different channels (190 carries 26 in
    // training and 14 in a race), so a program that applied the other code's assignment would
    // fail.
    QTest::newRow("training") << "VT_TR" << int(VTEnum::TRAINING) << int(Vek3Enum::SHOW_MANCHE) << false
                              << qint64(125000)
                              << Map{{Vek3Enum::QSTOP_LINE, 2}, {Vek3Enum::QLAP_LINE, 4}, {Vek3Enum::QSTART_LINE, 0},
                                     {Vek3Enum::QAUX_KEY, 6}, {176, 0}, {177, Vek3Enum::QNOT_ASSIGNED}, {190, 26},
                                     {545, Vek3Enum::QNOT_ASSIGNED}, {23, 14}, {39, 30}};
    QTest::newRow("race") << "VT_RA" << int(VTEnum::RACE) << int(Vek3Enum::SHOW_TOTAL) << true << qint64(10000)
                          << Map{{Vek3Enum::QSTOP_LINE, 2}, {Vek3Enum::QSTART_KEY, 1}, {Vek3Enum::QLAP_KEY, 0},
                                 {Vek3Enum::QAUX_LINE, 3}, {177, 1}, {190, 14}, {23, 11}, {39, 19}};
}

void TestVintageConfiguration::newRaceAppliesItsConfiguration()
{
    QFETCH(QString, code);
    QFETCH(int, configuration);
    QFETCH(int, displayMode);
    QFETCH(bool, printAll);
    QFETCH(qint64, lapLineHoldoff);
    using Map = QVector<QPair<int, int>>;
    // QFETCH is a macro and would split the type at the comma between its template arguments, so
    // the alias is needed.
    QFETCH(Map, channels);

    RaceTest::OpenRace open(code);
    RunningRace &race = *open.race();
    PrgVintageCarsTraining *program = race.prgVintageCarsTraining;
    // A failed QVERIFY leaves the slot, so the lines below can use the pointer without a check.
    QVERIFY(program);
    QCOMPARE(open.contextObject("prgVintageCarsTraining"), program);
    QCOMPARE(program->configuration.load(), configuration);
    QCOMPARE(program->isPrintAllNetTimesAtStop.load(), printAll);
    QCOMPARE(int(race.displayMode()), displayMode);
    QCOMPARE(race.timePrecision(), uint(Vek3Enum::TIME_PRECISION_CEN));
    QVERIFY(race.isMultibase());
    QVERIFY(!race.printer->isPrintGap);
    QVERIFY(!race.printer->isPrintCrono);
    QCOMPARE(race.holdoffTimes.value(Vek3Enum::QLAP_LINE), lapLineHoldoff);
    // The message names the input and the channel it really carries, since the line alone would
    // not tell which pair of the loop failed.
    for (const auto &channel : channels)
        QVERIFY2(race.getPhysic2Logic(channel.first) == uint(channel.second),
                 qPrintable(QStringLiteral("input %1 carries %2")
                                .arg(channel.first)
                                .arg(race.getPhysic2Logic(channel.first))));
    // The second set of line statuses stays.
    QVERIFY(race.lineStatusStop.value(2));
    QVERIFY(race.lineStatusAux.value(3));
    QVERIFY(!race.lineStatusStop.value(Vek3Enum::QSTOP));
    QCOMPARE(program->getMaxRowVintageCarsTraining(), 60);
}

void TestVintageConfiguration::headerLeavesOutTheTrainingSection()
{
    RaceTest::OpenRace open(QStringLiteral("VT_TR"));
    Printer &printer = *open.app().printer();
    // The flag is on only around the printing, with no check in between that could leave the slot
    // early and keep it set. The recorder has to exist before printHeader runs to catch its
    // pieces.
    printer.setIsPrintConfiguration(true);
    PieceRecorder recorder(printer);
    open.race()->prgVintageCarsTraining->printHeader(true);
    printer.setIsPrintConfiguration(false);
    const QStringList pieces = recorder.pieces();
    // value() gives an empty string for a missing piece, so a header that is too short fails the
    // comparison instead of reading past the list.
    QCOMPARE(pieces.value(0),
             goldenLine(Utils::getConfigurationName(QStringLiteral("VT_TR")) + QStringLiteral("\r\n"), true));
    // The accuracy follows the name at once: no confirm times.
    QCOMPARE(pieces.value(1), goldenLine(QStringLiteral("Net times accuracy:\r\n"), false));
    // Joined first, so the text would be found even if it were split over several pieces.
    QVERIFY(!pieces.join(QString()).contains(QStringLiteral("Confirm Time")));
}

void TestVintageConfiguration::tubeSequenceComesBackWithTheRace()
{
    RaceTest::OpenRace open(QStringLiteral("VT_TR"));
    // Each entry is given as from tube, to tube and reference time, but read back as a map with
    // named values. The last time, 5000000000, does not fit into 32 bits, so a narrower type on
    // the way through storage would show.
    open.race()->prgVintageCarsTraining->setListTubesSequence(
        {QVariantList{1, 2, qint64(500000)}, QVariantList{2, 3, qint64(750000)}, QVariantList{3, 4, qint64(5000000000)}});
    QVERIFY(open.race()->saveRaceParameters(QString()));

    // Loading comes after saving, and the program is then fetched again through open.race()
    // instead of being kept from before.
    open.app().loadRace(open.race()->race());
    const QVariantList list = open.race()->prgVintageCarsTraining->getListTubesSequence();
    // Checked before the loop, which reads the entries 0 to 2 by index.
    QCOMPARE(list.size(), 3);
    const qint64 times[] = {500000, 750000, 5000000000};
    for (int i = 0; i < 3; ++i) {
        const QVariantMap step = list.at(i).toMap();
        QCOMPARE(step.value(QStringLiteral("FromTube")).toInt(), i + 1);
        QCOMPARE(step.value(QStringLiteral("ToTube")).toInt(), i + 2);
        QCOMPARE(step.value(QStringLiteral("Time")).toLongLong(), times[i]);
    }
}

void TestVintageConfiguration::emptySequenceEmptiesBoth()
{
    RaceTest::OpenRace open(QStringLiteral("VT_TR"));
    PrgVintageCarsTraining &program = *open.race()->prgVintageCarsTraining;
    // One step goes in first so that the empty list has something to remove, from the sequence as
    // well as from the reference times.
    program.setListTubesSequence({QVariantList{1, 2, qint64(500000)}});
    program.setListTubesSequence({});
    QVERIFY(open.race()->saveRaceParameters(QString()));
    open.app().loadRace(open.race()->race());
    QVERIFY(open.race()->prgVintageCarsTraining->getListTubesSequence().isEmpty());
    QVERIFY(open.race()->getListReferenceTimes().isEmpty());
}

void TestVintageConfiguration::missingReferenceReadsZero()
{
    RaceTest::OpenRace open(QStringLiteral("VT_TR"));
    PrgVintageCarsTraining &program = *open.race()->prgVintageCarsTraining;
    program.setListTubesSequence({QVariantList{1, 2, qint64(500000)}, QVariantList{2, 3, qint64(600000)}});
    // The reference times are keyed by the step's number counted from 1, so key 2 belongs to the
    // entry at index 1. Reading the list is what puts the key back, so the check for it must
    // follow getListTubesSequence().
    open.race()->referenceTimes.update([](QMap<int, qint64> &times) { times.remove(2); });
    const QVariantList list = program.getListTubesSequence();
    QCOMPARE(list.value(1).toMap().value(QStringLiteral("Time")).toLongLong(), qint64(0));
    // The trial is now in the race's table.
    QVERIFY(open.race()->referenceTimes.contains(2));
}

void TestVintageConfiguration::settingsSurviveReopening()
{
    RaceTest::OpenRace open(QStringLiteral("VT_TR"));
    PrgVintageCarsTraining *program = open.race()->prgVintageCarsTraining;
    program->setConfirmTimeStart(123450);
    program->setConfirmTimeStop(2000000);
    // A new training race starts with this off, so finding it on after loading shows that it was
    // stored.
    program->isPrintAllNetTimesAtStop = true;
    QVERIFY(open.race()->saveRaceParameters(QString()));
    open.app().loadRace(open.race()->race());
    // The pointer is taken anew, because the values have to come from the program of the loaded
    // race.
    program = open.race()->prgVintageCarsTraining;
    QCOMPARE(program->getConfirmTimeStart(), qlonglong(123450));
    // The lap time is not set in this test: 150000 is the value the race has on its own, and it
    // must come through saving and loading unchanged beside the two that were set.
    QCOMPARE(program->getConfirmTimeLap(), qlonglong(150000));
    QCOMPARE(program->getConfirmTimeStop(), qlonglong(2000000));
    QVERIFY(program->isPrintAllNetTimesAtStop);
}

template struct DravoTest::Registration<TestVintageConfiguration>;

#include "tst_vintageconfiguration.moc"
