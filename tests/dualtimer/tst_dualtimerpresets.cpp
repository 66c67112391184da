// The dual timer's configurations: the base every opened race gets, the
// four presets from one table, a new race storing them and a recalled one
// loading its stored parameters over them, and the header printed when the
// race opens.

#include "testmain.h"

#include "openrace.h"
#include "printerfixture.h"

#include "app/application.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "devices/sema.h"
#include "devices/systemhw.h"
#include "entities/configuration.h"
#include "entities/race.h"
#include "entities/vek3enum.h"
#include "links/serial.h"
#include "printouts/printer.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using PrintoutsTest::goldenLine;
using PrintoutsTest::PieceRecorder;

namespace {

// The header test expects a warning with this text when a translation asks for another conversion
// than its source, such as %s where the source has %1.1u.
const char *const FORMAT_WARNING = "has other conversions than its source";

// One translation of the printer's rounding format.
class RoundingTranslator : public QTranslator
{
public:
    // The translator installs itself here and the destructor removes it, so the translation holds
    // exactly as long as the object lives. A failing QCOMPARE returns early from the test, and the
    // destructor still runs then, so later rows get the source text again.
    explicit RoundingTranslator(QString translation) : m_translation(std::move(translation))
    {
        QCoreApplication::installTranslator(this);
    }
    ~RoundingTranslator() override { QCoreApplication::removeTranslator(this); }
    // Answers for one context and one source text, both compared exactly. For other texts it
    // returns a null QString, which Qt takes as not found: it goes on to the next translator and
    // in the end to the source text.
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        return qstrcmp(context, "Wenlo::Vek3::UI::Printer") == 0 && qstrcmp(sourceText, "Round up >=.%1.1u") == 0
            ? m_translation
            : QString();
    }
    // A QTranslator with no file loaded reports itself empty. This one has its text in a member,
    // so it has to say otherwise.
    bool isEmpty() const override { return false; }

private:
    QString m_translation;
};

// The colours under the keys "0" to "3", in that order, for comparing with a row's list. A missing
// key gives an invalid QVariant and so 0, the same as a stored 0. The key "4" is left out because
// the preset test checks it on its own.
QVariantList coloursOf(const PrgDualTimer &program)
{
    const QVariantMap colours = program.getTrackColor();
    QVariantList codes;
    for (const char *key : {"0", "1", "2", "3"})
        codes << colours.value(QLatin1String(key)).toInt();
    return codes;
}

} // namespace

// The tests share one open race, so what a test writes is still there for the next one unless
// cleanup() resets it. A test therefore sets the values it relies on first, then the new-race flag
// and the identifier, and calls applyConfiguration() last, since the outcome depends on both.
class TestDualTimerPresets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("DT_CY")); }
    void cleanup();
    void cleanupTestCase() { m_open.reset(); }

    void presetsFromTheTable_data();
    void presetsFromTheTable();
    void unknownIdentifierGetsTheBaseOnly();
    void newRaceStoresThePreset();
    void recalledRaceLoadsItsParametersOverThePreset();
    void header_data();
    void header();
    void headerNameOnlyWithoutConfigurationPrinting();

private:
    // These accessors dereference m_open unchecked, so they can be used only between
    // initTestCase() and cleanupTestCase().
    RunningRace &race() { return *m_open->race(); }
    PrgDualTimer &program() { return *race().prgDualTimer; }
    Printer &printer() { return *m_open->app().printer(); }
    // The race's configuration identifier, as a race made from it has it.
    void useIdentifier(const QString &identifier)
    {
        // The entity is made from the identifier alone. Setting it does not apply a preset; that
        // takes a call of applyConfiguration(), which the header tests leave out.
        race().race()->setidConfiguration(Entities::EntityPtr<Entities::Configuration>::create(identifier));
    }

    std::unique_ptr<RaceTest::OpenRace> m_open;
};

// Qt Test runs this after each test function and after each data row. It puts back the identifier,
// the race flag, the configuration printing, the precision and the rounding; laps, colours and the
// track switches keep what the last test left.
void TestDualTimerPresets::cleanup()
{
    useIdentifier(QStringLiteral("DT_CY"));
    race().setIsNewRace(Vek3Enum::OLD_RACE);
    printer().setIsPrintConfiguration(false);
    race().setTimePrecision(Vek3Enum::TIME_PRECISION_CEN);
    race().setTimeRounding(0);
}

// The values of a row must follow the order of the columns and have exactly their types, hence the
// qint64(), uint and QByteArray() forms.
void TestDualTimerPresets::presetsFromTheTable_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QByteArray>("preset");
    QTest::addColumn<int>("configuration");
    QTest::addColumn<uint>("precision");
    QTest::addColumn<qint64>("step");
    QTest::addColumn<int>("displayMode");
    QTest::addColumn<uint>("lapToBeStop");
    QTest::addColumn<bool>("changeTrackAfterStart");
    QTest::addColumn<bool>("reverseTrack");
    QTest::addColumn<bool>("halfTurn");
    QTest::addColumn<QVariantList>("colours");

    const uint mil = Vek3Enum::TIME_PRECISION_MIL;
    const uint cen = Vek3Enum::TIME_PRECISION_CEN;
    const int total = Vek3Enum::SHOW_TOTAL;
    // The step is in ticks, 50 to the millisecond: 50 is a thousandth of a second, and 500 is 10
    // ms, a hundredth. It goes with the precision beside it.
    QTest::newRow("cycling") << "DT_CY" << QByteArray("configCycling") << 0 << mil << qint64(50) << total << 4u << true << true << false
                             << QVariantList{1, 4, 0, 0};
    QTest::newRow("skating") << "DT_SK" << QByteArray("configSkating") << 1 << cen << qint64(500) << total << 4u << false << false << false
                             << QVariantList{3, 1, 0, 0};
    QTest::newRow("quad skating") << "DT_SQ" << QByteArray("configSkatingQuad") << 2 << cen << qint64(500) << int(Vek3Enum::SHOW_MANCHE) << 4u << false
                                  << false << false << QVariantList{3, 1, 5, 2};
    QTest::newRow("rally") << "DT_RA" << QByteArray("configRally") << 3 << mil << qint64(50) << total << 2u << false << true << true
                           << QVariantList{1, 4, 0, 0};
}

void TestDualTimerPresets::presetsFromTheTable()
{
    QFETCH(QString, identifier);
    QFETCH(QByteArray, preset);
    QFETCH(int, configuration);
    QFETCH(uint, precision);
    QFETCH(qint64, step);
    QFETCH(int, displayMode);
    QFETCH(uint, lapToBeStop);
    QFETCH(bool, changeTrackAfterStart);
    QFETCH(bool, reverseTrack);
    QFETCH(bool, halfTurn);
    QFETCH(QVariantList, colours);

    PrgDualTimer &dual = program();
    // What every preset switches off, on beforehand; a fifth colour stays.
    dual.isUsePhaseBracket = true;
    dual.isPrintAllNetTimesAtStop = true;
    race().setIsGapEnabled(true);
    race().setTimeRounding(5);
    printer().isPrintCrono = true;
    // The map handed over has no keys "0" to "3", so the four colours compared below must come
    // from applyConfiguration().
    dual.setTrackColor({{QStringLiteral("4"), 9}});
    race().setIsNewRace(Vek3Enum::NEW_RACE);
    useIdentifier(identifier);
    // The spies start after the preparing writes above, so they count only what
    // applyConfiguration() emits.
    QSignalSpy configurationChanged(&dual, &PrgDualTimer::configurationChanged);
    QSignalSpy phaseChanged(&dual, &PrgDualTimer::isUsePhaseBracketChanged);

    dual.applyConfiguration();

    QCOMPARE(dual.getConfiguration(), configuration);
    QCOMPARE(race().timePrecision(), precision);
    QCOMPARE(race().timePrecisionStep(), step);
    QCOMPARE(race().timeRoundingThreshold(), qint64(0));
    // The casts here and below give both sides of QCOMPARE the same type, which it requires.
    QCOMPARE(int(race().displayMode()), displayMode);
    QCOMPARE(race().lapToBeStop(), lapToBeStop);
    QCOMPARE(bool(dual.isChangeTrackAfterStart), changeTrackAfterStart);
    QCOMPARE(bool(dual.isReverseTrack), reverseTrack);
    QCOMPARE(bool(dual.isHandleHalfTurn), halfTurn);
    QCOMPARE(coloursOf(dual), colours);
    QCOMPARE(dual.getTrackColor().value(QStringLiteral("4")).toInt(), 9);
    QVERIFY(!dual.isUsePhaseBracket);
    QVERIFY(!dual.isPrintAllNetTimesAtStop);
    QVERIFY(!race().isGapEnabled());
    QVERIFY(!printer().isPrintCrono);
    // Base and preset together announce the change once. The phase bracket was switched on before,
    // so switching it off is one real change.
    QCOMPARE(configurationChanged.count(), 1);
    QCOMPARE(phaseChanged.count(), 1);
    // The invokable preset of the page writes the same.
    dual.setConfiguration(-1);
    // The -1 set before is none of the table's values 0 to 3, so a preset that wrote nothing would
    // fail the next compare. The call goes by name and returns false if the class has no invokable
    // method of that name.
    QVERIFY(QMetaObject::invokeMethod(&dual, preset.constData()));
    QCOMPARE(dual.getConfiguration(), configuration);
}

void TestDualTimerPresets::unknownIdentifierGetsTheBaseOnly()
{
    PrgDualTimer &dual = program();
    Sema &light = *race().sema.load();
    RunningDisplayboard &board = *race().displayboard.load();
    // Rally and a lone colour 5 serve as marks: a preset would write its own number and four
    // colours, so finding both unchanged shows that none was applied. The settings that follow are
    // moved away from the base's values, so that the checks can tell the base was written.
    dual.setConfiguration(DTEnum::CONFIGURATIONE_RALLY);
    dual.setTrackColor({{QStringLiteral("0"), 5}});
    dual.isAutoMaxGap = true;
    race().setLapToBeStop(3);
    race().setIsMultibase(true);
    // Input 238 is among those that must map to 14 afterwards, so the base has to overwrite this
    // 1.
    race().setPhysic2Logic(238, 1);
    race().setLineStatusStart(5, true);
    printer().isReducedPrintout = false;
    light.setTimeFalseStart = 7;
    light.logicalChannelFalseStart = 1;
    board.writeStopPause(9);
    race().setIsNewRace(Vek3Enum::NEW_RACE);
    useIdentifier(QStringLiteral("DT_XX"));
    // Created last, so that outputs triggered by the preparation are not counted.
    QSignalSpy switchedOff(m_open->app().systemHw(), &SystemHw::outputTriggered);

    program().applyConfiguration();

    // No preset: its values stay.
    QCOMPARE(dual.getConfiguration(), int(DTEnum::CONFIGURATIONE_RALLY));
    QCOMPARE(dual.getTrackColor(), (QVariantMap{{QStringLiteral("0"), 5}}));
    // The base, row by row.
    QVERIFY(race().getLineStatusStart(0));
    QVERIFY(!race().getLineStatusStart(5));
    QVERIFY(race().getLineStatusLap(1));
    QVERIFY(race().getLineStatusStop(65535));
    QVERIFY(race().getLineStatusAux(2));
    QVERIFY(!race().serial->getIsSkippedOnline());
    QVERIFY(!race().serial->getIsSkippedOffline());
    QCOMPARE(board.readStopPause(), 6u);
    QCOMPARE(board.readLapPause(), 6u);
    // The member holds a hundred times what the read function returns: 600 here for a pause read
    // as 6.
    QCOMPARE(uint(board.stopPause), 600u);
    QVERIFY(!race().isMultibase());
    QCOMPARE(race().lapToBeStop(), 1u);
    QCOMPARE(qint64(light.setTimeFalseStart), qint64(0));
    QCOMPARE(qint64(light.legalTimeFalseStart), qint64(0));
    QCOMPARE(int(light.logicalChannelFalseStart), 13);
    QCOMPARE(int(light.logicalChannelBlueFalseStart), 14);
    QVERIFY(printer().isReducedPrintout);
    QVERIFY(!dual.isAutoMaxGap);
    for (int input : {190, 238, 254, 270, 286, 558})
        QCOMPARE(race().getPhysic2Logic(input), 14u);
    // The start light is off: its output is switched off twice.
    QVERIFY(light.isOff());
    QCOMPARE(switchedOff.count(), 2);
    // Each spy entry holds the arguments of one emission. The first emission is checked by its
    // first argument, the second by the sum of its second and third.
    QCOMPARE(switchedOff.at(0).at(0).toLongLong(), qint64(0));
    QCOMPARE(switchedOff.at(1).at(1).toInt() + switchedOff.at(1).at(2).toInt(), 0);
}

// Live values are changed after applyConfiguration() and then loaded back. The rally preset's 2
// laps and reversed track return in place of 9 and false, which they could not if the new race had
// stored nothing.
void TestDualTimerPresets::newRaceStoresThePreset()
{
    race().setIsNewRace(Vek3Enum::NEW_RACE);
    useIdentifier(QStringLiteral("DT_RA"));
    program().applyConfiguration();
    QCOMPARE(race().lapToBeStop(), 2u);
    // The preset became the race's stored parameters.
    race().setLapToBeStop(9);
    program().isReverseTrack = false;
    QVERIFY(race().loadRaceParameters(QString()));
    QCOMPARE(race().lapToBeStop(), 2u);
    QVERIFY(program().isReverseTrack);
}

// The stored values differ from those of the quad preset, which has 4 laps and no reversed track.
// Getting 7 and true shows that loading comes after the preset; in the opposite order the result
// would be 4 and false.
void TestDualTimerPresets::recalledRaceLoadsItsParametersOverThePreset()
{
    // What the race stored when it was timed last.
    race().setLapToBeStop(7);
    program().isReverseTrack = true;
    // Saving has to come before applyConfiguration(), which loads these parameters for a recalled
    // race.
    QVERIFY(race().saveRaceParameters(QString()));
    race().setIsNewRace(Vek3Enum::RECALLED_RACE);
    useIdentifier(QStringLiteral("DT_SQ"));

    program().applyConfiguration();

    QCOMPARE(race().lapToBeStop(), 7u);
    QVERIFY(program().isReverseTrack);
    // What no race parameter keeps comes from the preset.
    QCOMPARE(program().getConfiguration(), int(DTEnum::CONFIGURATIONE_PATTINAGGIO_QUAD));
    QCOMPARE(coloursOf(program()), (QVariantList{3, 1, 5, 2}));
}

void TestDualTimerPresets::header_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<uint>("precision");
    QTest::addColumn<qint64>("roundingDigit");
    // Empty: no translation of the rounding format.
    QTest::addColumn<QString>("translation");
    QTest::addColumn<QString>("accuracy");
    QTest::addColumn<QString>("rounding");

    const uint cen = Vek3Enum::TIME_PRECISION_CEN;
    QTest::newRow("skating") << "DT_SK" << cen << qint64(0) << QString() << "1/100s\r\n"
                             << "Cut off approximation\r\n";
    QTest::newRow("cycling") << "DT_CY" << uint(Vek3Enum::TIME_PRECISION_MIL) << qint64(0) << QString()
                             << "1/1000s\r\n"
                             << "Cut off approximation\r\n";
    QTest::newRow("whole seconds") << "DT_SK" << uint(Vek3Enum::TIME_PRECISION_SEC) << qint64(0) << QString()
                                   << "1s\r\n"
                                   << "Cut off approximation\r\n";
    QTest::newRow("rounding up from 5") << "DT_SK" << cen << qint64(5) << QString() << "1/100s\r\n"
                                        << "Round up >=.5\r\n";
    // The format's %1.1u prints the digit 5 as "5", so "Arrotonda >=.%1.1u" becomes "Arrotonda
    // >=.5".
    QTest::newRow("translated rounding") << "DT_SK" << cen << qint64(5) << "Arrotonda >=.%1.1u"
                                         << "1/100s\r\n"
                                         << "Arrotonda >=.5\r\n";
    // With %s, printf-style formatting would take the number 5 for a pointer to text. The
    // translation is refused with a warning and the source format used, so the line equals that of
    // the untranslated row.
    QTest::newRow("translation reading a text: the source") << "DT_SK" << cen << qint64(5) << "Round %s"
                                                            << "1/100s\r\n"
                                                            << "Round up >=.5\r\n";
}

// No preset is applied here: the identifier supplies the name line, while precision and rounding
// are set directly from the row.
void TestDualTimerPresets::header()
{
    QFETCH(QString, identifier);
    QFETCH(uint, precision);
    QFETCH(qint64, roundingDigit);
    QFETCH(QString, translation);
    QFETCH(QString, accuracy);
    QFETCH(QString, rounding);

    useIdentifier(identifier);
    printer().setIsPrintConfiguration(true);
    race().setTimePrecision(precision);
    race().setTimeRounding(roundingDigit);
    // Declared outside the condition so that the translation stays installed during printHeader().
    // It stays null for rows without one.
    std::unique_ptr<RoundingTranslator> translator;
    if (!translation.isEmpty())
        translator = std::make_unique<RoundingTranslator>(translation);
    // The expectation must be in place before printHeader(), which brings up the warning.
    if (translation.contains(QLatin1String("%s")))
        DravoTest::expectMessage(QtWarningMsg, QLatin1String(FORMAT_WARNING));
    PieceRecorder recorder(printer());

    program().printHeader(true);

    const QStringList pieces = recorder.pieces();
    const QString joined = pieces.join(QLatin1Char('\n'));
    QVERIFY2(!pieces.isEmpty(), "nothing printed");
    QCOMPARE(pieces.first(), goldenLine(Utils::getConfigurationName(identifier) + QStringLiteral("\r\n"), true));
    // The dual-timer section, then the accuracy block, then the main lines.
    const int section = pieces.indexOf(goldenLine(QStringLiteral("Holdoff time:\r\n"), false));
    const int block = pieces.indexOf(goldenLine(QStringLiteral("Net times accuracy:\r\n"), false));
    QVERIFY2(section > 0 && block > section, qPrintable(joined));
    // value() returns an empty element past the end where at() would assert, so a header that is
    // too short fails as a plain mismatch.
    QCOMPARE(pieces.value(block + 1), goldenLine(accuracy, false));
    QCOMPARE(pieces.value(block + 2), goldenLine(rounding, false));
    // With the block at index 5, accuracy is at 6 and rounding at 7; a size above 8 means that at
    // least one main line follows at index 8.
    QVERIFY2(pieces.size() > block + 3, qPrintable(joined));
}

// The recorder keeps its pieces over both calls. The count staying at 1 shows that
// printHeader(false) adds nothing while configuration printing is off.
void TestDualTimerPresets::headerNameOnlyWithoutConfigurationPrinting()
{
    useIdentifier(QStringLiteral("DT_SQ"));
    printer().setIsPrintConfiguration(false);
    PieceRecorder recorder(printer());
    program().printHeader(true);
    QCOMPARE(recorder.pieces(), QStringList{goldenLine(
                                    Utils::getConfigurationName(QStringLiteral("DT_SQ")) + QStringLiteral("\r\n"), true)});
    program().printHeader(false);
    QCOMPARE(recorder.pieces().size(), 1);
}

// The explicit instantiation makes the compiler generate the registration for this class here,
// although nothing else in the file uses it.
template struct DravoTest::Registration<TestDualTimerPresets>;

#include "tst_dualtimerpresets.moc"
