// The sport presets a single-start race applies when it opens (by its
// configuration code) and the configuration header it prints.

#include "testmain.h"

#include "sharedapplicationtest.h"
#include "singlestartfixture.h"

#include "app/application.h"
#include "models/groupslistmodelex.h"
#include "printouts/printer.h"
#include "programs/singlestart/prgsinglestart.h"
#include "race/runningrace.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Wenlo::Vek3::UI;
using SingleStartTest::SingleStartRace;

// Each test opens a race by its configuration code and checks what the opening alone has set, or
// what is printed from it.
class TestSingleStartPresets : public SingleStartTest::SharedApplicationTest
{
    Q_OBJECT

private slots:
    void codeChoosesThePreset_data();
    void codeChoosesThePreset();
    void relayMapsLapLineAndKeyEnduranceClearsTheRun();
    void headerPrintsAccuracyAndRounding_data();
    void headerPrintsAccuracyAndRounding();
};

void TestSingleStartPresets::codeChoosesThePreset_data()
{
    // Program settings as letters in this order, upper case when on:
    // printAllNetTimesAtStop, stopAutoSearch, stopAutoStore, startAutoSearch,
    // isRiduzorev, isShowRankLap, isDisplayboardActiveInEditMenu,
    // isLockKeyDeleteEvent; then the lap mode (A auto, M manual).
    QTest::addColumn<QString>("code");
    // A higher number is a coarser time. As the header test shows for the standard version, 2
    // prints as 1/100s (SI_AS), 3 as 1/10s (SI_RE) and 5 as 1s (GS_MA).
    QTest::addColumn<uint>("precision");
    // With 0 the header prints "Cut off approximation"; the marathon's 5000 prints as "Round up
    // >=.1".
    QTest::addColumn<qint64>("rounding");
    QTest::addColumn<int>("displayMode");
    QTest::addColumn<int>("tieMode");
    QTest::addColumn<bool>("gap");
    QTest::addColumn<bool>("printCrono");
    QTest::addColumn<QString>("program");
    QTest::addColumn<uint>("lapToBeStop");

    // Read by position, as s stands for two settings: P net times printed, S stop search on, t
    // stop store off, S start search on, r and l off, D displayboard on, k off, A automatic laps.
    QTest::newRow("SI_AS alpine ski") << "SI_AS" << 2u << qint64(0) << 1 << 0 << false << true << "PStSrlDkA" << 0u;
    QTest::newRow("SI_NS nordic ski") << "SI_NS" << 3u << qint64(0) << 1 << 1 << false << true << "pstSrLDkA" << 0u;
    QTest::newRow("SI_EN endurance") << "SI_EN" << 2u << qint64(0) << 0 << 0 << false << true << "pstSrlDkM" << 0u;
    QTest::newRow("SI_TR training") << "SI_TR" << 2u << qint64(0) << 0 << 0 << false << false << "PSTSrlDkA" << 0u;
    // The one row with a lap that becomes the stop.
    QTest::newRow("SI_RE relay") << "SI_RE" << 3u << qint64(0) << 0 << 0 << false << true << "pstSrLDkM" << 4u;
    QTest::newRow("SI_PU Riduzorev") << "SI_PU" << 3u << qint64(0) << 0 << 1 << true << true << "pStSRLDkA" << 0u;
    QTest::newRow("SI_CY cycling track") << "SI_CY" << 2u << qint64(0) << 1 << 0 << false << true << "PStSrldKA"
                                         << 0u;
    // Expects the same values as SI_CY, so the prefix makes no difference to this preset.
    QTest::newRow("GS_CY cycling track, not cycling") << "GS_CY" << 2u << qint64(0) << 1 << 0 << false << true
                                                      << "PStSrldKA" << 0u;
    QTest::newRow("GS_GE generic") << "GS_GE" << 3u << qint64(0) << 1 << 0 << false << true << "PstsrlDkM" << 0u;
    QTest::newRow("GS_MA marathon") << "GS_MA" << 5u << qint64(5000) << 1 << 0 << false << true << "pstSrLDkM"
                                    << 0u;
    // A code without a preset shows the values a race has when nothing sport-specific is applied.
    QTest::newRow("SI_TW no preset") << "SI_TW" << 2u << qint64(0) << 0 << 0 << true << true << "PStsrldkA" << 0u;
}

namespace {

// The letters of codeChoosesThePreset_data.
QString programLetters(const PrgSingleStart &program)
{
    // The caller passes the lower-case letter, and a setting that is on raises it. The order of
    // the calls below must match the order listed with the data rows, or the letters no longer
    // line up.
    const auto letter = [](bool on, char c) { return QChar(on ? QChar::fromLatin1(c).toUpper() : QChar::fromLatin1(c)); };
    QString text;
    text += letter(program.isPrintAllNetTimesAtStop, 'p');
    text += letter(program.isStopAutoSearch, 's');
    text += letter(program.isStopAutoStore, 't');
    text += letter(program.isStartAutoSearch, 's');
    text += letter(program.isRiduzorev(), 'r');
    text += letter(program.isShowRankLap, 'l');
    text += letter(program.isDisplayboardActiveInEditMenu, 'd');
    text += letter(program.isLockKeyDeleteEvent, 'k');
    text += program.getLapMode() == SIEnum::LAP_MODE_MANUAL ? QLatin1Char('M') : QLatin1Char('A');
    return text;
}

} // namespace

void TestSingleStartPresets::codeChoosesThePreset()
{
    // The fetched column named program is a string of letters, so the real program is reached
    // through open.program() below.
    QFETCH(QString, code);
    QFETCH(uint, precision);
    QFETCH(qint64, rounding);
    QFETCH(int, displayMode);
    QFETCH(int, tieMode);
    QFETCH(bool, gap);
    QFETCH(bool, printCrono);
    QFETCH(QString, program);
    QFETCH(uint, lapToBeStop);
    SingleStartRace open(code);
    RunningRace &race = open.race();
    QCOMPARE(race.timePrecision(), precision);
    QCOMPARE(race.timeRoundingThreshold(), rounding);
    // The enum values are cast because the table holds plain ints and QCOMPARE wants equal types.
    QCOMPARE(int(race.displayMode()), displayMode);
    QCOMPARE(int(race.tieMode()), tieMode);
    QCOMPARE(race.isGapEnabled(), gap);
    // This setting is on the application's printer and not on the race. SI_TR is the one row that
    // expects it off.
    QCOMPARE(open.app().printer()->isPrintCrono.load(), printCrono);
    QCOMPARE(programLetters(open.program()), program);
    QCOMPARE(race.lapToBeStop(), lapToBeStop);
    // The common reset: the four lines on their first channels.
    QVERIFY(race.getLineStatusStart(0) && race.getLineStatusLap(1) && race.getLineStatusStop(65535)
            && race.getLineStatusAux(2));
    QVERIFY(race.isDisplayEventLockedWithPopup());
}

void TestSingleStartPresets::relayMapsLapLineAndKeyEnduranceClearsTheRun()
{
    {
        SingleStartRace open(QStringLiteral("SI_RE"));
        RunningRace &race = open.race();
        // Physical channels 2 and 6 both lead to logical channel 65526, which must then be enabled
        // for the lap line.
        QCOMPARE(race.getPhysic2Logic(2), 65526u);
        QCOMPARE(race.getPhysic2Logic(6), 65526u);
        QVERIFY(race.getLineStatusLap(65526));
        QVERIFY(race.isCronoCut());
    }
    // Opened after the block above has closed the relay race, so the two are never open together.
    SingleStartRace endurance(QStringLiteral("SI_EN"));
    QCOMPARE(endurance.race().currentRun(), 0u);
}

void TestSingleStartPresets::headerPrintsAccuracyAndRounding_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("versionType1");
    QTest::addColumn<bool>("printConfiguration");
    // The rows expected one after another, beginning with the accuracy title. An empty list means
    // that the section is not printed.
    QTest::addColumn<QStringList>("lines");
    const QString accuracy = QStringLiteral("Net times accuracy:\r\n");
    QTest::newRow("alpine ski") << "SI_AS" << false << true
                                << QStringList{accuracy, "1/100s\r\n", "Cut off approximation\r\n"};
    // The same race code as the row before: the version alone moves the accuracy from 1/100s to
    // 1/1000s.
    QTest::newRow("alpine ski, version type 1")
        << "SI_AS" << true << true << QStringList{accuracy, "1/1000s\r\n", "Cut off approximation\r\n"};
    QTest::newRow("marathon") << "GS_MA" << false << true << QStringList{accuracy, "1s\r\n", "Round up >=.1\r\n"};
    // Relay has a further row, which goes with the chrono cut that the relay test above finds
    // switched on.
    QTest::newRow("relay") << "SI_RE" << false << true
                           << QStringList{accuracy, "1/10s\r\n", "Cut off approximation\r\n",
                                          "Round off chrono.=Yes\r\n"};
    QTest::newRow("configuration printing off") << "SI_AS" << false << false << QStringList{};
}

void TestSingleStartPresets::headerPrintsAccuracyAndRounding()
{
    QFETCH(QString, code);
    QFETCH(bool, versionType1);
    QFETCH(bool, printConfiguration);
    QFETCH(QStringList, lines);
    // The version is given to the application through the fixture's setup function, as part of
    // opening the race.
    SingleStartRace open(code, [versionType1](Application &app) {
        app.setVersionType(versionType1 ? Vek3Enum::SORVIK_VERSION : Vek3Enum::STANDARD_VERSION);
    });
    Printer &printer = *open.app().printer();
    printer.setIsEnabled(true);
    printer.setIsPrintConfiguration(printConfiguration);
    // Attached after the race is open, so it records what this header prints and nothing from the
    // opening.
    QSignalSpy printed(&printer, &Printer::newText);
    open.program().printConfigurationHeader(true);
    // Both settings go back before the first check, since a failed check leaves the function at
    // once and would skip them.
    printer.setIsPrintConfiguration(true);
    open.app().setVersionType(Vek3Enum::STANDARD_VERSION);

    QStringList texts;
    // Keeps the text of each emission in order. qAsConst stops the loop from detaching the spy's
    // list.
    for (const QList<QVariant> &piece : qAsConst(printed))
        texts << piece.at(0).toString();
    QVERIFY(!texts.isEmpty());
    // The configuration's name comes first, on a line of its own; the
    // program's section comes before the accuracy, the main lines after the
    // rounding rows.
    QVERIFY(texts.first().endsWith(QLatin1String("\r\n")));
    QCOMPARE(texts.contains(QStringLiteral("Auto Research mode\r\n")), printConfiguration);
    QCOMPARE(texts.contains(QStringLiteral("MAIN LINES:\r\n")), printConfiguration);
    // With configuration printing off, just the name remains. The return is needed because
    // lines.first() below requires a list that is not empty.
    if (lines.isEmpty()) {
        QCOMPARE(texts.size(), 1);
        return;
    }
    const int from = texts.indexOf(lines.first());
    // indexOf gives -1 for a missing text. The section title is known to be there, so a missing
    // accuracy row fails here as well.
    QVERIFY(from > texts.indexOf(QStringLiteral("Auto Research mode\r\n")));
    // Comparing a slice shows that the rows follow each other with nothing in between.
    QCOMPARE(texts.mid(from, lines.size()), lines);
    QVERIFY(texts.indexOf(QStringLiteral("MAIN LINES:\r\n")) > from);
}

template struct DravoTest::Registration<TestSingleStartPresets>;

#include "tst_singlestartpresets.moc"
