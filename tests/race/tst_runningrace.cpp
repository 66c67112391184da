// The state of the open race: defaults, the reads of the channel map, lines,
// hold-offs, speed bases, reference windows and runs, the program
// predicates, and what Utils reads of the open race. A race is open on a real
// race file; each test starts from a reset state.

#include "testmain.h"

#include "openrace.h"

#include "app/application.h"
#include "app/utils.h"
#include "biz/eventsbiz.h"
#include "devices/systemhw.h"
#include "entities/event.h"
#include "entities/race.h"
#include "entities/vek3enum.h"
#include "models/eventslistmodelex.h"
#include "programs/pconline/prgpconline.h"
#include "race/runningrace.h"

#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using Wenlo::Vek3::UI::POEnum;
using Wenlo::Vek3::UI::RunningRace;
using Wenlo::Vek3::UI::Utils;
using Wenlo::Vek3::UI::Vek3Enum;

namespace {

// Program codes handed to setProgramType as plain integers. The predicate table below ties 7 to
// isPcOnline and 9 to isVintageCarsTraining.
constexpr int VINTAGE_CARS_TRAINING = 9;
constexpr int PC_ONLINE = 7;

// One expected property: its name in the meta-object and the value a new race must report. An
// invalid QVariant means that the property itself must be invalid, as for idRace.
struct PropertyDefault
{
    const char *name;
    QVariant value;
};

// In the declaration order of the QML interface.
const PropertyDefault PROPERTY_DEFAULTS[] = {
    {"isExitProgram", false},
    {"timePrecision", uint(Vek3Enum::TIME_PRECISION_CEN)},
    {"timeRounding", qint64(0)},
    {"isForerunnerEnabled", false},
    {"isCronoCut", false},
    {"isIaafRule", false},
    {"isGapEnabled", true},
    {"isMultibase", true},
    {"speedUnit", int(Vek3Enum::SPEED_UNIT_KMH)},
    {"speedMaxRange", int(Vek3Enum::M_CM)},
    {"displayMode", int(Vek3Enum::SHOW_MANCHE)},
    {"isOnlySeconds", false},
    {"rankType", int(Vek3Enum::ORDINAL)},
    {"tieMode", int(Vek3Enum::TIE_FIRST_HIGHER)},
    {"bestTimeOfRuns", 0u},
    {"isHandlePenaltiesWithoutTimes", false},
    {"penaltyMode", int(Vek3Enum::PENALTY_MODE_POINT)},
    {"referenceTimeType", int(Vek3Enum::TEMPO_DI_RIFERIMENTO_LAP)},
    {"penaltyFactorInTime", 0},
    {"maxReferenceTime", qint64(0)},
    {"precisionReferenceTime", int(Vek3Enum::POINT_PRECISION_UNIT)},
    {"isOrlemFilterEnabled", false},
    {"useAveragePenalty", false},
    {"isNoiseFilterStartOn", true},
    {"isNoiseFilterLapOn", true},
    {"isNoiseFilterStopOn", true},
    {"isNoiseFilterAuxOn", true},
    {"isUseAthleteReferenceTime", false},
    {"pointPrecision", int(Vek3Enum::POINT_PRECISION_UNIT)},
    {"penaltyPointVisualizationMode", int(Vek3Enum::PEN)},
    {"currentRun", 1u},
    {"idRace", QVariant()},
    {"lapToBeStop", 0u},
    {"isGroupMode", false},
    {"lockKeyDeleteEvents", false},
    {"isPrintDataFromNet", true},
    {"isSendConfigurationFromNet", true},
    {"isSendDisplayboardConfigFromNet", true},
    {"isSendStartGroupForAll", false},
    {"rankingFormRun", 1},
    {"rankingFormGroup", QString()},
    {"rankingFormLapNumber", 1},
    {"rankingFormSpeedBase", 1},
    {"rankingFormBibNumber", 1},
    {"startingListFormRun", 1},
    {"disqualifiedFormType", int(Vek3Enum::QSQ)},
    {"rankingType", int(Vek3Enum::RANK_TYPE_ARRIVAL_TIME)},
    {"rankingSubTypeTime", 0},
    {"rankingSubTypeIntermediate", 0},
    {"rankingSubTypeSpeed", 0},
    {"rankingColor", 0},
    {"isGroupRunEnabled", false},
    {"timeToRefreshListView", 0},
    {"isNewRace", int(Vek3Enum::NEW_RACE)},
    {"displayboardNumber", 1},
    {"isSettingChanged", false},
    {"isCreateNewEventAfterChanges", false},
    {"isDisplayEventLockedWithPopup", false},
    {"emulatorDisplayboardType", int(Vek3Enum::EMULATOR_DISP_TYPE_ALPHA)},
    {"emulatorDisplayboardRows", 1},
    {"emulatorDisplayboardColumns", 1},
    {"emulatorDisplayboardZoom", 1.0f},
};

// Called by name through the meta-object, so each entry must stay invokable under exactly this
// spelling. Tests walk the whole list, which means a predicate that no row names, such as
// isAStopwatch, is expected to answer false for every program in the table.
const char *const PREDICATES[] = {"isSingleStart",        "isGroupStart",      "isSingleGroupStart",
                                  "isParallelOrDualTimer", "isDualTimer",       "isShowJumping",
                                  "isParallelSlalom",      "isPcOnline",        "isSimpleStopwatch",
                                  "isSwimming",            "isTrainingLight",   "isVintageCarsTraining",
                                  "isAStopwatch",          "isVintageCarsRace", "isVintageCarsPcOnline"};

// Calls a predicate the way QML would, by name and without arguments. invokeMethod returns false
// when the method does not exist, and that ends the run with qFatal: otherwise a misspelt name
// would leave answer at false and pass wherever false is expected.
bool predicate(RunningRace &race, const char *name)
{
    bool answer = false;
    if (!QMetaObject::invokeMethod(&race, name, Qt::DirectConnection, Q_RETURN_ARG(bool, answer)))
        qFatal("no predicate %s", name);
    return answer;
}

// Builds the expected channel and length lists with uint elements, the unsigned type that
// getPhysic2Logic answers in.
QVariantList uints(std::initializer_list<uint> values)
{
    QVariantList list;
    for (uint value : values)
        list << value;
    return list;
}

// The signed counterpart of uints, used for lists of map keys and for the flat physical and
// logical pairs of the channel table.
QVariantList ints(std::initializer_list<int> values)
{
    QVariantList list;
    for (int value : values)
        list << value;
    return list;
}

} // namespace

// All tests share one open race and one application, so whatever a test changes has to be undone
// in init or cleanup. QTest runs both around each test function and around each row of a
// data-driven one.
class TestRunningRace : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void newRaceHasTheDefaultsInTheirOrder();
    void openingResetsTheStateAndSetsTheProgram();
    void listsTheLogicalChannelsInUse_data();
    void listsTheLogicalChannelsInUse();
    void holdOffsAnswerPerLogicalChannel();
    void runsCountForTheTotal();
    void roundingDigitSurvivesAPrecisionSwitch();
    void referenceWindowsIncludeTheirBounds_data();
    void referenceWindowsIncludeTheirBounds();
    void lineLocksFollowTheHardwareAndTheLineMaps();
    void channelsAndLapLinesLockInOneWrite();
    void speedBasesAndReferences();
    void predicatesFollowTheProgram_data();
    void predicatesFollowTheProgram();
    void importsReferenceDataFromAnAthletesPassages();
    void utilsReadTheOpenRace();

private:
    // Dereferences without a check; init verifies the pointer before a test body gets to use it.
    RunningRace &race() { return *m_openRace->race(); }
    UI::SystemHw &hardware() { return *m_openRace->app().systemHw(); }
    void addEvent(int bib, int run, int logicalChannel, qint64 ticks, qint64 flag = 0);

    // Opened once in initTestCase and kept until cleanupTestCase.
    std::unique_ptr<RaceTest::OpenRace> m_openRace;
    // Owns the on-line program while the race holds only a raw pointer to it, so the race has to
    // let go of it first.
    std::unique_ptr<UI::PrgPcOnline> m_pcOnline;
    // Runs on across tests and is never set back, so each added event gets a higher row index than
    // the one before.
    int m_rowIndex = 0;
};

void TestRunningRace::initTestCase()
{
    m_openRace = std::make_unique<RaceTest::OpenRace>();
}

void TestRunningRace::cleanupTestCase()
{
    m_openRace.reset();
}

void TestRunningRace::init()
{
    // A failed QVERIFY returns from init and QTest then skips the test body, so nothing below or
    // in the test dereferences a null race.
    QVERIFY(m_openRace->race());
    race().resetRaceState();
    race().setProgramType(RunningRace::NO_PROGRAM);
    // The line, speed and reference maps are emptied one by one, since tests count their entries
    // exactly and one left behind would show up in a list.
    for (auto *map : {&race().lineStatusStart, &race().lineStatusLap, &race().lineStatusStop, &race().lineStatusAux})
        map->clear();
    race().averageSpeedLength.clear();
    race().radioSpeedLength.clear();
    race().referenceData.clear();
    race().referenceTimes.clear();
}

void TestRunningRace::cleanup()
{
    // Both ways the race can reach the program are cleared before m_pcOnline destroys it; in the
    // other order the race would hold a dangling pointer for a moment. Doing it here covers tests
    // that returned early on a failed check.
    race().prgPcOnline = nullptr;
    race().lendProgram(nullptr);
    m_pcOnline.reset();
    // The locks belong to the application's hardware object, not to the race, so they would carry
    // over into the next test.
    hardware().setLineStatusStartLocked(false);
    hardware().setLineStatusLapLocked(false);
    hardware().setLineStatusStopLocked(false);
    hardware().setLineStatusAuxLocked(false);
}

void TestRunningRace::newRaceHasTheDefaultsInTheirOrder()
{
    RunningRace fresh(nullptr, {}, true);
    const QMetaObject *meta = fresh.metaObject();
    const int count = int(std::size(PROPERTY_DEFAULTS));
    // propertyOffset leaves out what is inherited, such as objectName, so only the properties
    // RunningRace declares are counted. A property added without a row in PROPERTY_DEFAULTS fails
    // here, before the names are compared.
    QCOMPARE(meta->propertyCount() - meta->propertyOffset(), count);
    for (int i = 0; i < count; ++i) {
        const PropertyDefault &expected = PROPERTY_DEFAULTS[i];
        QCOMPARE(meta->property(meta->propertyOffset() + i).name(), expected.name);
        QVariant actual = fresh.property(expected.name);
        // Enum properties can arrive as their own enum type while the table holds int or uint, so
        // the value is brought to the table's type first. An invalid expected value has no type to
        // convert to and is compared as it is.
        if (expected.value.isValid())
            QVERIFY2(actual.convert(expected.value.userType()), expected.name);
        QVERIFY2(actual == expected.value, expected.name);
    }
    QCOMPARE(fresh.programType(), RunningRace::NO_PROGRAM);
    // The default precision, TIME_PRECISION_CEN, gives a step of 500 ticks.
    QCOMPARE(fresh.timePrecisionStep(), qint64(500));
    for (const char *name : PREDICATES)
        QVERIFY2(!predicate(fresh, name), name);
    // The Application's default channel map until the race is initialised.
    QCOMPARE(fresh.getPhysic2Logic(Vek3Enum::QSTOP_LINE), uint(Vek3Enum::QSTOP));
    // The last constructor argument decides between a new and a recalled race: true gives
    // NEW_RACE, as in the table, and false gives RECALLED_RACE.
    QCOMPARE(RunningRace(nullptr, {}, false).isNewRace(), Vek3Enum::RECALLED_RACE);
}

void TestRunningRace::openingResetsTheStateAndSetsTheProgram()
{
    QVERIFY(race().isInitialized());
    QCOMPARE(race().getIdRace(), race().race()->getidRace());
    // Every input unassigned: only the start and stop are listed.
    QCOMPARE(race().getListPhysic2Logic(), uints({Vek3Enum::QSTART, Vek3Enum::QSTOP}));
    QCOMPARE(race().getPhysic2Logic(Vek3Enum::QSTOP_LINE), uint(Vek3Enum::QNOT_ASSIGNED));
    QCOMPARE(race().getSpeedString(), QStringLiteral("kmh"));

    // The program of the race's configuration, as a fresh opening finds it.
    RunningRace reopened(nullptr, race().race(), false);
    reopened.init(QString(), false);
    QVERIFY(reopened.programType() != RunningRace::NO_PROGRAM);
    // Program type 1 is the group start, so group mode has to be on for that type and off for any
    // other.
    QCOMPARE(reopened.isGroupMode(), reopened.programType() == 1);
    // The second instance is shut down before it goes out of scope, its threads first and then the
    // race.
    reopened.closeThreads();
    reopened.closeRace();
}

void TestRunningRace::listsTheLogicalChannelsInUse_data()
{
    QTest::addColumn<int>("programType");
    // A flat list read in pairs: 1, 0, 2, 3 maps input 1 to channel 0 and input 2 to channel 3.
    QTest::addColumn<QVariantList>("assignments"); // physical, logical, ...
    QTest::addColumn<QVariantList>("channels");

    QTest::newRow("nothing assigned") << RunningRace::NO_PROGRAM << QVariantList() << uints({0, 65535});
    // Without any assignment the start, 0, is still listed, but for this program the stop, 65535,
    // is not; it appears only once an input is mapped to it.
    QTest::newRow("vintage-car training has no stop") << VINTAGE_CARS_TRAINING << QVariantList() << uints({0});
    // Start and stop lead the list and the laps follow in ascending order, whatever the order of
    // the inputs. Channel 3 is assigned to inputs 2 and 10 and appears once.
    QTest::newRow("laps in order, each once")
        << RunningRace::NO_PROGRAM << ints({1, 0, 2, 3, 3, 65535, 9, 1, 10, 3}) << uints({0, 65535, 1, 3});
    // Input 5 carries the ordinary channel 7 and is still left out, so the physical side matters
    // too. Of the other four inputs only 14, with channel 4, adds to the list.
    QTest::newRow("keys and channels without a line left out")
        << RunningRace::NO_PROGRAM << ints({5, 7, 11, 65527, 12, 65531, 13, 65530, 14, 4}) << uints({0, 65535, 4});
    // Input 560 is the highest one read: its channel 2 is listed, while channel 6 on input 561 is
    // not.
    QTest::newRow("the last input counts") << RunningRace::NO_PROGRAM << ints({560, 2, 561, 6}) << uints({0, 65535, 2});
    // For this program the assigned stop is sorted in by its value, so 65535 comes after 2 instead
    // of right behind the start.
    QTest::newRow("vintage cars: above the start") << VINTAGE_CARS_TRAINING << ints({40, 65535, 41, 2})
                                                   << uints({0, 2, 65535});
}

void TestRunningRace::listsTheLogicalChannelsInUse()
{
    QFETCH(int, programType);
    QFETCH(QVariantList, assignments);
    QFETCH(QVariantList, channels);
    // The program is set before the list is read, since it decides whether an unassigned stop is
    // listed.
    race().setProgramType(programType);
    for (int i = 0; i + 1 < assignments.size(); i += 2)
        race().physic2logic.insert(assignments.at(i).toInt(), assignments.at(i + 1).toUInt());
    QCOMPARE(race().getListPhysic2Logic(), channels);
}

void TestRunningRace::holdOffsAnswerPerLogicalChannel()
{
    // The hold-offs are stored by physical line but asked for by logical channel, so each query
    // goes through this mapping: channel 3 answers with the hold-off of QLAP_LINE.
    race().physic2logic.insert(Vek3Enum::QSTART_LINE, Vek3Enum::QSTART);
    race().physic2logic.insert(Vek3Enum::QLAP_LINE, 3);
    race().physic2logic.insert(Vek3Enum::QSTOP_KEY, 9);
    QCOMPARE(race().getHoldoffTimes(Vek3Enum::QSTART), 500LL);
    QCOMPARE(race().getHoldoffTimes(3), 200LL);
    // The keys hold their own hold-off but never answer for a channel.
    QCOMPARE(race().holdoffTimes.value(Vek3Enum::QSTOP_KEY), qint64(2500));
    // Channel 9 is mapped from a key only and 42 from no input, so both answer 0.
    QCOMPARE(race().getHoldoffTimes(9), 0LL);
    QCOMPARE(race().getHoldoffTimes(42), 0LL);
    // A hold-off beyond 32 bits of ticks answers in full.
    race().holdoffTimes.insert(Vek3Enum::QLAP_LINE, 3000000000LL);
    // The stored ticks are divided by 50: 3000000000 / 50 = 60000000. The stored number is above
    // 2147483647, so a 32-bit step on the way would spoil the result.
    QCOMPARE(race().getHoldoffTimes(3), 60000000LL);
}

void TestRunningRace::runsCountForTheTotal()
{
    // Run 0 counts as well as the runs up to and including QMAX_RUN_NUMBER, which is why the list
    // below has one entry more than that constant.
    QVERIFY(race().getRunsForTotal(0));
    QVERIFY(race().getRunsForTotal(Vek3Enum::QMAX_RUN_NUMBER));
    QVERIFY(!race().getRunsForTotal(Vek3Enum::QMAX_RUN_NUMBER + 1));
    const QVariantList runs = race().getListRunsForTotal();
    QCOMPARE(runs.size(), Vek3Enum::QMAX_RUN_NUMBER + 1);
    QCOMPARE(runs.first().toInt(), 0);
    QCOMPARE(runs.last().toInt(), Vek3Enum::QMAX_RUN_NUMBER);
}

void TestRunningRace::roundingDigitSurvivesAPrecisionSwitch()
{
    RunningRace fresh(nullptr, {}, true);
    // The rounding is kept as a digit and the threshold follows from it as digit * step / 10: 5 *
    // 500 / 10 = 250 here, and 5 * 5000 / 10 = 2500 after the switch to TIME_PRECISION_DEC. The
    // digit stays 5, both through the getter and through the property.
    fresh.setTimeRounding(5);
    QCOMPARE(fresh.timeRoundingThreshold(), qint64(250));
    QCOMPARE(fresh.timeRounding(), qint64(5));
    fresh.setTimePrecision(Vek3Enum::TIME_PRECISION_DEC);
    QCOMPARE(fresh.timePrecisionStep(), qint64(5000));
    QCOMPARE(fresh.timeRoundingThreshold(), qint64(2500));
    QCOMPARE(fresh.property("timeRounding").toLongLong(), 5LL);
    // A code without a step keeps the step.
    fresh.setTimePrecision(4);
    QCOMPARE(fresh.timePrecisionStep(), qint64(5000));
}

void TestRunningRace::referenceWindowsIncludeTheirBounds_data()
{
    QTest::addColumn<qint64>("time");
    QTest::addColumn<qint64>("lowerGap");
    QTest::addColumn<qint64>("upperGap");
    QTest::addColumn<qint64>("passage");
    QTest::addColumn<bool>("inside");

    // One unit of gap is 50000 ticks. A time of 500000 with gaps 2 and 3 gives a window from
    // 500000 - 100000 = 400000 to 500000 + 150000 = 650000, and the next three rows step one tick
    // over each bound or sit on it.
    QTest::newRow("on the lower bound") << qint64(500000) << qint64(2) << qint64(3) << qint64(400000) << true;
    QTest::newRow("before it") << qint64(500000) << qint64(2) << qint64(3) << qint64(399999) << false;
    QTest::newRow("on the upper bound") << qint64(500000) << qint64(2) << qint64(3) << qint64(650000) << true;
    QTest::newRow("after it") << qint64(500000) << qint64(2) << qint64(3) << qint64(650001) << false;
    // A gap of 0 removes the bound on its side instead of making it coincide with the time, so
    // even a passage of -1 is inside.
    QTest::newRow("no lower gap") << qint64(500000) << qint64(0) << qint64(3) << qint64(-1) << true;
    QTest::newRow("no upper gap") << qint64(500000) << qint64(2) << qint64(0) << qint64(99999999) << true;
    // With time 0 the gaps are ignored: taken literally they would end the window at 150000 and
    // shut this passage out.
    QTest::newRow("no time: any passage") << qint64(0) << qint64(2) << qint64(3) << qint64(99999999) << true;
}

void TestRunningRace::referenceWindowsIncludeTheirBounds()
{
    QFETCH(qint64, time);
    QFETCH(qint64, lowerGap);
    QFETCH(qint64, upperGap);
    QFETCH(qint64, passage);
    QFETCH(bool, inside);
    constexpr int lap = 2;
    QVERIFY(race().getLapReference(lap, passage)); // no window yet
    race().referenceData.insert(lap, RunningRace::ReferenceData{time, lowerGap, upperGap});
    QVERIFY(race().findReferenceTime(lap));
    QCOMPARE(race().getLapReference(lap, passage), inside);
    // A window holds for its own channel only; the next lap has none and accepts the passage.
    QVERIFY(race().getLapReference(lap + 1, passage));
}

void TestRunningRace::lineLocksFollowTheHardwareAndTheLineMaps()
{
    // A line counts as locked when two things agree: its channel is true in the map of its kind,
    // and the hardware lock of that kind is on. The steps below switch one of the two at a time.
    race().lineStatusStart.insert(Vek3Enum::QSTART, true);
    race().lineStatusStop.insert(Vek3Enum::QSTOP, true);
    race().lineStatusLap.insert(5, false);
    QVERIFY(!race().isLineLocked(Vek3Enum::QSTART));

    hardware().setLineStatusStartLocked(true);
    QVERIFY(race().isLineLocked(Vek3Enum::QSTART));
    // The start channel is no lap: no lap line counts as locked.
    QVERIFY(!race().isAnyLineLocked());
    // The stop is true in its map, but only the start lock is on in the hardware.
    QVERIFY(!race().isLineLocked(Vek3Enum::QSTOP));

    hardware().setLineStatusLapLocked(true);
    QVERIFY(!race().isLineLocked(5));
    QVERIFY(!race().isAnyLineLocked());
    race().lineStatusLap.insert(5, true);
    QVERIFY(race().isLineLocked(5));
    QVERIFY(race().isAnyLineLocked());
    // An entry above QMAX_LAP_NUMBER is no lap, so isAnyLineLocked passes over it even with the
    // lap lock on. The list getter has no such limit and still returns it below.
    race().lineStatusLap.insert(Vek3Enum::QMAX_LAP_NUMBER + 1, true);
    race().lineStatusLap.insert(5, false);
    QVERIFY(!race().isAnyLineLocked());

    QCOMPARE(race().getListLineStatusStart(), ints({Vek3Enum::QSTART}));
    QCOMPARE(race().getListLineStatusLap(), ints({Vek3Enum::QMAX_LAP_NUMBER + 1}));
    QVERIFY(race().getLineStatusStop(Vek3Enum::QSTOP));
    // Each getter looks only in its own map, and a channel missing there reads as not locked.
    QVERIFY(!race().getLineStatusAux(Vek3Enum::QSTOP));
}

// The show-jumping worker's lock after an event: its start, stop and lap
// lines are all locked by the time the first of them is announced (a page
// that offers the unlock then cannot unlock a part still to come), and a
// line that holds none of them stays as it was.
void TestRunningRace::channelsAndLapLinesLockInOneWrite()
{
    constexpr int LAP = 5;
    race().lineStatusStart.insert(Vek3Enum::QSTART, true);
    race().lineStatusStop.insert(Vek3Enum::QSTOP, true);
    // The lap sits on the auxiliary line while the lap line holds only a number beyond the laps.
    // Locking the laps must therefore lock the auxiliary line and leave the lap line alone.
    race().lineStatusAux.insert(LAP, true);
    race().lineStatusLap.insert(Vek3Enum::QMAX_LAP_NUMBER + 1, true);
    QList<bool> seenWithTheFirst;
    // A direct connection runs the lambda inside the emission, so it sees the stop and auxiliary
    // locks as they stand when the start lock is announced. Had they been written one after
    // another, it would record false.
    const QMetaObject::Connection first = connect(
        &hardware(), &UI::SystemHw::lineStatusStartLockedChanged, this,
        [&] {
            seenWithTheFirst << hardware().getLineStatusStopLocked() << hardware().getLineStatusAuxLocked();
        },
        Qt::DirectConnection);
    QSignalSpy lap(&hardware(), &UI::SystemHw::lineStatusLapLockedChanged);

    race().setLinesLocked(true, {Vek3Enum::QSTART, Vek3Enum::QSTOP}, true);
    // The lambda refers to a local list, and cleanup changes the start lock again after this
    // function has returned, so the connection must be gone by then.
    disconnect(first);

    // Exactly two entries also means that the start lock was announced once.
    QCOMPARE(seenWithTheFirst, (QList<bool>{true, true}));
    QVERIFY(race().isLineLocked(Vek3Enum::QSTART) && race().isLineLocked(Vek3Enum::QSTOP));
    QVERIFY(race().isAnyLineLocked());
    QVERIFY(!hardware().getLineStatusLapLocked());
    QCOMPARE(lap.count(), 0);
}

void TestRunningRace::speedBasesAndReferences()
{
    QVERIFY(!race().isExistAverageSpeedLength());
    // The two list getters filter differently. The lengths leave out both 0 and 65526, giving 100
    // and 250, while the channels leave out only the 0 of channel 3, giving 1, 2 and 4. The lists
    // therefore cannot be paired by index.
    race().averageSpeedLength.set({{1, 100}, {2, 65526}, {3, 0}, {4, 250}});
    QVERIFY(race().isExistAverageSpeedLength());
    QCOMPARE(race().getListAverageSpeedLength(), uints({100, 250}));
    QCOMPARE(race().getListAverageSpeedLogicalChannel(), ints({1, 2, 4}));
    QCOMPARE(race().getAverageSpeedLength(3), 0u);

    // For radio speeds 65526 is kept in both lists and only the 0 of channel 7 drops out.
    race().radioSpeedLength.set({{7, 0}, {9, 65526}});
    QVERIFY(race().isExistRadioSpeedLength());
    QCOMPARE(race().getListRadioSpeedLength(), uints({65526}));
    QCOMPARE(race().getListRadioSpeedLogicalChannel(), ints({9}));

    // Set in the order 2, 1 but listed by ascending channel, so the 7 of channel 1 comes first. A
    // channel without an entry reads as 0.
    race().referenceTimes.set({{2, 3000000000LL}, {1, 7}});
    QCOMPARE(race().getListReferenceTimes(), (QVariantList{qint64(7), qint64(3000000000LL)}));
    QCOMPARE(race().getReferenceTimes(5), 0LL);

    race().referenceData.set({{65535, {900, 1, 2}}, {3, {400, 5, 6}}});
    // Each window becomes a map with these four keys, sorted by channel: 3 comes before 65535
    // although it was set second.
    const QVariantList data = race().getListReferenceData();
    QCOMPARE(data.size(), 2);
    const QVariantMap first = data.first().toMap();
    QCOMPARE(first.value(QStringLiteral("LogicalChannel")).toInt(), 3);
    QCOMPARE(first.value(QStringLiteral("Time")).toLongLong(), 400LL);
    QCOMPARE(first.value(QStringLiteral("LowerGap")).toLongLong(), 5LL);
    QCOMPARE(first.value(QStringLiteral("UpperGap")).toLongLong(), 6LL);

    QVERIFY(!race().isPennetDefined());
    // Offset 7 is the last input of the bank, so it alone is enough. It is unassigned again before
    // offset 8 is tried, otherwise it would still answer for the bank.
    race().physic2logic.insert(Vek3Enum::QPNT9_CODE + 7, 4);
    QVERIFY(race().isPennetDefined());
    race().physic2logic.insert(Vek3Enum::QPNT9_CODE + 7, Vek3Enum::QNOT_ASSIGNED);
    race().physic2logic.insert(Vek3Enum::QPNT9_CODE + 8, 4); // beyond the 8 inputs of the bank
    QVERIFY(!race().isPennetDefined());
}

void TestRunningRace::predicatesFollowTheProgram_data()
{
    QTest::addColumn<int>("programType");
    QTest::addColumn<int>("pcOnlineConfiguration");
    QTest::addColumn<QStringList>("answers");

    // Marks rows for which no on-line program is created; the test tells them by the negative
    // value.
    const int none = -1;
    QTest::newRow("single start") << 0 << none << QStringList{"isSingleStart", "isSingleGroupStart"};
    QTest::newRow("group start") << 1 << none << QStringList{"isGroupStart", "isSingleGroupStart"};
    QTest::newRow("simple stopwatch") << 2 << none << QStringList{"isSimpleStopwatch"};
    QTest::newRow("parallel slalom") << 3 << none << QStringList{"isParallelOrDualTimer", "isParallelSlalom"};
    QTest::newRow("show jumping") << 4 << none << QStringList{"isShowJumping"};
    QTest::newRow("swimming") << 5 << none << QStringList{"isSwimming"};
    QTest::newRow("dual timer") << 6 << none << QStringList{"isParallelOrDualTimer", "isDualTimer"};
    QTest::newRow("PC online") << PC_ONLINE << int(POEnum::NO_ASSEGNAZIONE_PETTORALI) << QStringList{"isPcOnline"};
    QTest::newRow("PC online, bib assignment") << PC_ONLINE << int(POEnum::ASSEGNAZIONE_PETTORALI)
                                               << QStringList{"isPcOnline"};
    QTest::newRow("PC online, vintage cars")
        << PC_ONLINE << int(POEnum::AUTOSTORICHE) << QStringList{"isPcOnline", "isVintageCarsRace", "isVintageCarsPcOnline"};
    QTest::newRow("training light") << 8 << none << QStringList{"isTrainingLight"};
    QTest::newRow("vintage-cars training")
        << VINTAGE_CARS_TRAINING << none << QStringList{"isVintageCarsTraining", "isVintageCarsRace"};
    // The vintage-car configuration is lent to a program of type 0 and must not count:
    // isVintageCarsRace needs type 9, or type 7 together with that configuration.
    QTest::newRow("vintage-car mode of a program that is not on line")
        << 0 << int(POEnum::AUTOSTORICHE) << QStringList{"isSingleStart", "isSingleGroupStart"};
    QTest::newRow("none") << RunningRace::NO_PROGRAM << none << QStringList();
}

void TestRunningRace::predicatesFollowTheProgram()
{
    QFETCH(int, programType);
    QFETCH(int, pcOnlineConfiguration);
    QFETCH(QStringList, answers);
    race().setProgramType(programType);
    if (pcOnlineConfiguration >= 0) {
        m_pcOnline = std::make_unique<UI::PrgPcOnline>();
        m_pcOnline->setConfiguration(POEnum::Configuration(pcOnlineConfiguration));
        // The program is handed over in both forms the race keeps, the member pointer and the lent
        // program; cleanup takes both back.
        race().prgPcOnline = m_pcOnline.get();
        race().lendProgram(m_pcOnline.get());
    }
    // Each predicate is compared with its presence in the row, so one that wrongly answers true
    // fails just like one that wrongly answers false.
    for (const char *name : PREDICATES)
        QVERIFY2(predicate(race(), name) == answers.contains(QLatin1String(name)), name);
}

// Builds one passage of the open race and adds it through EventsBiz. The physical channel is
// always 1, since the tests here tell passages apart by bib, run, logical channel and flag.
void TestRunningRace::addEvent(int bib, int run, int logicalChannel, qint64 ticks, qint64 flag)
{
    auto event = Entities::EntityPtr<Entities::Event>::create();
    event->setidEvent(m_openRace->app().generateGUID());
    event->setidRace(race().race());
    event->setRowIndex(++m_rowIndex);
    event->setBibNumber(bib);
    event->setRun(run);
    event->setLogicalChannel(logicalChannel);
    event->setPhysicalChannel(1);
    event->setTicks(ticks);
    event->setFlag(flag);
    Biz::EventsBiz().add(event);
}

void TestRunningRace::importsReferenceDataFromAnAthletesPassages()
{
    UI::EventsListModelEx events(&race());
    race().eventsModel = &events;
    constexpr qint64 start = 1000000;
    // The flag on the passage of channel 2, which keeps it out of the imported windows.
    constexpr qint64 annulled = 32;
    addEvent(7, 1, Vek3Enum::QSTART, start);
    addEvent(7, 1, 1, start + 10000);
    addEvent(7, 1, 2, start + 20000, annulled);
    addEvent(7, 1, 3, start + 30000);
    addEvent(7, 1, Vek3Enum::QSTOP, start + 40000);
    addEvent(8, 1, 4, start + 50000); // another athlete

    // A window on a channel that no event uses shows whether an import replaced the windows or
    // left them.
    race().referenceData.set({{9, {1, 1, 1}}});
    // Nobody with passages: the windows stay.
    QVERIFY(!race().importReferenceData(7, 2, 5));
    QCOMPARE(race().referenceData.get().keys(), QList<int>{9});
    // Makes sure that 40000 is not in the stored text beforehand, so that finding it at the end
    // proves the import wrote it.
    QVERIFY(!race().loadValue(race().getIdRace(), QStringLiteral("ReferenceData")).toString().contains("40000"));

    // Bib 7, run 1, and a gap of 5 that is used on both sides of every window.
    QVERIFY(race().importReferenceData(7, 1, 5));
    const QMap<int, RunningRace::ReferenceData> windows = race().referenceData.get();
    // The old window 9 is replaced. Channel 2 is missing because of its flag, 4 because it belongs
    // to bib 8, and the start because it is the base of the times: 1010000 - 1000000 = 10000 for
    // channel 1.
    QCOMPARE(windows.keys(), (QList<int>{1, 3, Vek3Enum::QSTOP}));
    QCOMPARE(windows.value(1).Time, qint64(10000));
    QCOMPARE(windows.value(3).Time, qint64(30000));
    QCOMPARE(windows.value(Vek3Enum::QSTOP).Time, qint64(40000));
    QCOMPARE(windows.value(3).LowerGap, qint64(5));
    QCOMPARE(windows.value(3).UpperGap, qint64(5));
    // Stored with the race.
    const QString stored = race().loadValue(race().getIdRace(), QStringLiteral("ReferenceData")).toString();
    QVERIFY2(stored.contains(QStringLiteral("\"time\":40000")), qPrintable(stored));
    // The model is a local object, so the race drops its pointer before the model is destroyed.
    race().eventsModel = nullptr;
}

void TestRunningRace::utilsReadTheOpenRace()
{
    // Utils takes the number of decimals from the open race: at this precision 1.2345 becomes
    // 1.23.
    race().setPointPrecision(Vek3Enum::POINT_PRECISION_CEN);
    QCOMPARE(Utils::roundPenalty(1.2345), 1.23);

    // The label of a channel depends on the program of the open race, so channel 3 reads
    // differently after each setProgramType.
    QCOMPARE(Utils::getLogicalChannelString(3), QStringLiteral("LAP  3"));
    race().setProgramType(VINTAGE_CARS_TRAINING);
    QCOMPARE(Utils::getLogicalChannelString(3), QStringLiteral("TR  3"));
    race().setProgramType(PC_ONLINE);
    m_pcOnline = std::make_unique<UI::PrgPcOnline>();
    // The T and M labels are checked with type 7 and the vintage-car configuration set together.
    m_pcOnline->setConfiguration(POEnum::AUTOSTORICHE);
    race().prgPcOnline = m_pcOnline.get();
    race().lendProgram(m_pcOnline.get());
    QCOMPARE(Utils::getLogicalChannelString(2), QStringLiteral("T2"));
    QCOMPARE(Utils::getShortLogicalChannelString(3), QStringLiteral("M"));

    race().physic2logic.insert(Vek3Enum::QPNT2_CODE + 3, 5);
    // Copies each assigned input to the same offset in the radio bank: channel 5 at offset 3 turns
    // up at radio offset 3, and radio offset 8 stays unassigned.
    Utils::copyPennetLogicalChannelToPennetRadio();
    QCOMPARE(race().getPhysic2Logic(Vek3Enum::QPNT2_RADIO_CODE + 3), 5u);
    QCOMPARE(race().getPhysic2Logic(Vek3Enum::QPNT2_RADIO_CODE + 8), uint(Vek3Enum::QNOT_ASSIGNED));
    race().setPointPrecision(Vek3Enum::POINT_PRECISION_UNIT);
}

// The explicit instantiation names the class to the test runner, as this source has no main of its
// own. The moc output is included below because the Q_OBJECT class is declared in a source file
// instead of a header.
template struct DravoTest::Registration<TestRunningRace>;

#include "tst_runningrace.moc"
