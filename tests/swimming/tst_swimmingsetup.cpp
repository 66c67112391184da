// A swimming heat set up before it runs: the per-run values of the trials
// and what their run definitions store, the session and race configuration
// menus on the main window, the lane bibs with their swaps and the
// renumbering of a started trial's events, and a partner's race record.

#include "testmain.h"
#include "trialrace.h"

#include "hubclient.h"
#include "racefile.h"
#include "testpage.h"
#include "trywait.h"
#include "waitfor.h"

#include "app/utils.h"
#include "database/dbsession.h"
#include "links/serial.h"
#include "links/serialpathfinder.h"
#include "models/eventflagbits.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace TrialTest;

namespace {

// Flags for the events the tests add: START_BIT goes with QSTART events and STOP_BIT with QSTOP
// events.
constexpr qint64 START_BIT = 1;
constexpr qint64 STOP_BIT = 4;

// The stored run definition of run, read back from the race file.
DefinitionPtr storedDefinition(TrialRace &on, int run)
{
    // Gives null when the run has no definition; rearmTimeFromATrialOn() relies on that for run 5.
    return on.definitions().getByRun(run);
}

// A definition without extra data gives an empty object, in which toInt() of a missing key reads
// 0. The definition itself must not be null.
QJsonObject extraOf(const DefinitionPtr &definition)
{
    return QJsonDocument::fromJson(definition->getExtra().value_or(QString()).toUtf8()).object();
}

// Gives lanes 1 to QMAX_CORSIE the same flags on both sides, and the bibs in lane order. Lanes
// past the end of the list get the placeholder 30000 + lane: with {11, 12}, lane 3 holds 30003.
// Values in the list are taken as they are, so a test can put in a 0 or a number above 30000.
void everyLane(TrialRace &on, int run, int flags, const QList<uint> &bibs)
{
    on.worker().updateTrial(run, [&](SwimmingTrial &t) {
        for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane) {
            t.lanes.at(std::size_t(lane)).laneFlags = {flags, flags};
            t.lanes.at(std::size_t(lane)).bibNumber = lane <= bibs.size() ? bibs.at(lane - 1) : 30000u + uint(lane);
        }
    });
}

// The item of that name under root (Repeater rows included).
QQuickItem *itemNamed(QQuickItem *root, const char *name)
{
    // Searches depth first through the visual children and returns the first match. root itself is
    // not compared, and null means that the name was not found.
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == QLatin1String(name))
            return child;
        if (QQuickItem *found = itemNamed(child, name))
            return found;
    }
    return nullptr;
}

// Lane 1 comes first, at index 0, so mid(0, 4) in the tests means lanes 1 to 4.
QList<uint> bibsOf(const SwimmingTrial &t)
{
    QList<uint> bibs;
    for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane)
        bibs << t.lanes.at(std::size_t(lane)).bibNumber;
    return bibs;
}

} // namespace

// --- the per-run values

class TestSwimmingRunValues : public QObject
{
    Q_OBJECT

private slots:
    // The tests of this class open a race of their own and share the application alone. They
    // change a trial through the worker or through the program's setters, then compare three
    // places: the worker's trial, the program's getters and the stored run definition.
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void distanceFromLap_data();
    void distanceFromLap();
    void rearmTimeFromATrialOn();
    void lengthOfATrialWithoutOne();
    void laneTexts_data();
    void laneTexts();
    void racesListHoldsTheSetTrials();
    void settersStoreColumnsAndExtra();
    void specialLengthOutsideTheTableIsNotKept();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestSwimmingRunValues::distanceFromLap_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("special");
    QTest::addColumn<int>("length");
    QTest::addColumn<uint>("lap");
    QTest::addColumn<uint>("metres");
    // Special lengths are looked up by lap - 1: lap 3 reads key 2, which is 300. Lap 4 would need
    // key 3 and lap 0 key -1; neither is in the table, and both give 0. The race length of 75
    // plays no part.
    QTest::newRow("special lap 3") << "SW_MA" << true << 75 << 3u << 300u;
    QTest::newRow("special lap 4: beyond the table") << "SW_MA" << true << 75 << 4u << 0u;
    QTest::newRow("special lap 0") << "SW_MA" << true << 75 << 0u << 0u;
    // With one timed side in a 25 m pool a full lap is 50 m. 75 m is not a multiple of that, so
    // the odd 25 m come first: lap 1 ends at 25 m and lap 2 at 25 + 50 = 75 m.
    QTest::newRow("75 m lap 1: a single length first") << "SW_MA" << false << 75 << 1u << 25u;
    QTest::newRow("75 m lap 2") << "SW_MA" << false << 75 << 2u << 75u;
    QTest::newRow("100 m lap 2") << "SW_MA" << false << 100 << 2u << 100u;
    // With two timed sides each length of 25 m is a lap, so lap 3 ends at 75 m.
    QTest::newRow("two sides 100 m lap 3") << "SW_A2" << false << 100 << 3u << 75u;
}

void TestSwimmingRunValues::distanceFromLap()
{
    QFETCH(QString, code);
    QFETCH(bool, special);
    QFETCH(int, length);
    QFETCH(uint, lap);
    QFETCH(uint, metres);
    TrialRace on(code);
    PrgSwimming &program = on.program();
    program.poolLength = 25;
    program.isUsingSpecialLength = special;
    // Filled for all rows, so the rows without special lengths also show that the table is ignored
    // when the switch is off.
    program.specialLengths = {{0, 100}, {1, 200}, {2, 300}};
    on.worker().updateTrial(2, [&](SwimmingTrial &t) { t.length = length; });
    QCOMPARE(program.getDistanceFromLap(2, lap), metres);
}

void TestSwimmingRunValues::rearmTimeFromATrialOn()
{
    TrialRace on(QStringLiteral("SW_MA"));
    PrgSwimming &program = on.program();
    // Definitions are made for one run below the changed trial and one above it, so the test can
    // tell which stored values follow the change.
    program.checkRunDefinition(3);
    program.checkRunDefinition(7);
    const int rows = on.definitions().rowCount();
    // The value applies from trial 5 onwards. Trial 4 keeps 10, and 999 stands for the far end of
    // the table.
    program.setRearmTime(5, 20);
    QCOMPARE(program.getRearmTime(4), qint64(10));
    QCOMPARE(program.getRearmTime(5), qint64(20));
    QCOMPARE(program.getRearmTime(999), qint64(20));
    // Stored only where a definition was: 7, not 3, and no new one.
    QCOMPARE(on.definitions().rowCount(), rows);
    QCOMPARE(extraOf(storedDefinition(on, 7)).value(QStringLiteral("RearmTime")).toInt(), 20);
    QCOMPARE(extraOf(storedDefinition(on, 3)).value(QStringLiteral("RearmTime")).toInt(), 10);
    QVERIFY(!storedDefinition(on, 5));
}

void TestSwimmingRunValues::lengthOfATrialWithoutOne()
{
    TrialRace on(QStringLiteral("SW_A2"));
    PrgSwimming &program = on.program();
    program.poolLength = 25;
    // The length is unknown but the laps are given: four laps of 25 m, with two timed sides, make
    // 100 m.
    on.worker().updateTrial(4, [](SwimmingTrial &t) {
        t.length = 0;
        t.totalLaps = 4;
    });
    QSignalSpy changed(&program, &PrgSwimming::totalLengthChanged);
    // This read is not free of effects: it works out the length, stores it in the run definition
    // and signals the change once.
    QCOMPARE(program.getLength(4), 100u);
    QCOMPARE(changed.count(), 1);
    // Storing the length must leave the laps it was worked out from as they were.
    QCOMPARE(on.worker().trial(4).totalLaps, 4);
    QCOMPARE(storedDefinition(on, 4)->getRaceLength().value_or(0), qint64(100));
    // Known now: read without a store.
    QCOMPARE(program.getLength(4), 100u);
    QCOMPARE(changed.count(), 1);
}

void TestSwimmingRunValues::laneTexts_data()
{
    QTest::addColumn<uint>("lane");
    QTest::addColumn<bool>("extended");
    QTest::addColumn<bool>("fromZero");
    QTest::addColumn<QString>("text");
    // The extended text has two digits with a leading zero. Counting from 0 lowers the number by
    // one before it is written, so lane 10 becomes 09 when extended and 9 when plain.
    QTest::newRow("10 extended") << 10u << true << false << "10";
    QTest::newRow("10 extended from 0") << 10u << true << true << "09";
    QTest::newRow("3 extended") << 3u << true << false << "03";
    QTest::newRow("1 extended from 0") << 1u << true << true << "00";
    QTest::newRow("10 plain from 0") << 10u << false << true << "9";
    QTest::newRow("10 plain") << 10u << false << false << "10";
    // Lane 0 gives an empty text, not a 00 that could be taken for the first lane when counting
    // from 0.
    QTest::newRow("0 is no lane") << 0u << true << false << "";
}

void TestSwimmingRunValues::laneTexts()
{
    QFETCH(uint, lane);
    QFETCH(bool, extended);
    QFETCH(bool, fromZero);
    QFETCH(QString, text);
    RaceTest::OpenRace open(QStringLiteral("SW_MA"));
    PrgSwimming &program = *open.race()->prgSwimming;
    program.isLaneNumberFrom0 = fromZero;
    QCOMPARE(program.getStringFromLaneNumber(lane, extended), text);
}

void TestSwimmingRunValues::racesListHoldsTheSetTrials()
{
    TrialRace on(QStringLiteral("SW_MA"));
    // Set out of order, with trial 0 among them. The list is expected to leave out trial 0 and to
    // come in the order of the trial numbers, 2 before 5.
    for (int run : {0, 5, 2})
        on.worker().updateTrial(run, [](SwimmingTrial &t) { t.raceFlags |= SWEnum::FLAG_RACE_SET; });
    // Trial 3 is started but not set, so it must stay out of the list.
    on.worker().updateTrial(3, [](SwimmingTrial &t) { t.raceFlags |= SWEnum::FLAG_RACE_STARTED; });
    on.worker().updateTrial(5, [](SwimmingTrial &t) {
        t.length = 200;
        t.heat = 4;
        t.event = SWEnum::EVENT_FINALI;
        t.sex = SWEnum::SEX_FEMMINE;
        t.style = SWEnum::STYLE_DORSO;
    });
    const QVariantList races = on.program().getRacesList();
    QCOMPARE(races.size(), 2);
    QCOMPARE(races.at(0).toMap().value(QStringLiteral("Trial")).toInt(), 2);
    const QVariantMap fifth = races.at(1).toMap();
    // The whole map is compared, so a key added to the entries or taken from them fails here too.
    // Heat, length and flags are numbers, while event, sex and style are texts.
    QCOMPARE(fifth, (QVariantMap{{QStringLiteral("Trial"), 5},
                                 {QStringLiteral("Length"), 200},
                                 {QStringLiteral("Flag"), on.worker().trial(5).raceFlags},
                                 {QStringLiteral("Heat"), 4},
                                 {QStringLiteral("Event"), QStringLiteral("Finals")},
                                 {QStringLiteral("Sex"), QStringLiteral("W")},
                                 {QStringLiteral("Style"), QStringLiteral("Backstroke")}}));
    // A value outside a table has no text.
    QCOMPARE(on.program().getStyleString(13), QString());
    QCOMPARE(on.program().getEventString(0), QString());
}

void TestSwimmingRunValues::settersStoreColumnsAndExtra()
{
    TrialRace on(QStringLiteral("SW_MA"));
    PrgSwimming &program = on.program();
    // Watches the seven setter calls together; the direction may be signalled once over all of
    // them.
    QSignalSpy direction(&program, &PrgSwimming::isDirectionRightToLeftChanged);
    program.setEvent(6, SWEnum::EVENT_SEMIFI);
    program.setHeat(6, 12);
    program.setSex(6, SWEnum::SEX_MISTI);
    program.setStyle(6, SWEnum::STYLE_K2);
    program.setStepHeat(6, 0);
    program.setIsPennetInverted(6, true);
    program.setLength(6, 150);
    QCOMPARE(direction.count(), 1);
    const DefinitionPtr stored = storedDefinition(on, 6);
    QVERIFY(stored);
    QCOMPARE(stored->getRun(), qint64(6));
    // 36 characters is the length of a UUID text without braces.
    QCOMPARE(stored->getidRunDefinition().toString().size(), 36);
    // Event, sex and style are stored as the enum's number in text form, here 4, 3 and 11, while
    // heat and length are stored as numbers.
    QCOMPARE(stored->getEventName().value_or(QString()), QStringLiteral("4"));
    QCOMPARE(stored->getHeat().value_or(0), qint64(12));
    QCOMPARE(stored->getSex().value_or(QString()), QStringLiteral("3"));
    QCOMPARE(stored->getStyle().value_or(QString()), QStringLiteral("11"));
    QCOMPARE(stored->getRaceLength().value_or(0), qint64(150));
    // The comparison covers the whole object, so it also fixes the keys this test never sets: the
    // rearm time of 10 and the two false switches. The order of the keys does not matter.
    QCOMPARE(extraOf(stored), QJsonDocument::fromJson(R"({"RearmTime": 10, "StepHeat": 0, "IsPennetInverted": true,
                                                        "IsRunPrinted": false, "IsRaceFinishAll": false})")
                                  .object());
    // The trial holds the values, and the laps follow the length: 150 m in
    // a 25 m pool with one timed side are 3 laps of 50 m.
    const SwimmingTrial t = on.worker().trial(6);
    QCOMPARE(t.heat, 12);
    QCOMPARE(int(t.style), int(SWEnum::STYLE_K2));
    QCOMPARE(t.totalLaps, 3);
    QVERIFY(t.isPennetInverted);
}

void TestSwimmingRunValues::specialLengthOutsideTheTableIsNotKept()
{
    RaceTest::OpenRace open(QStringLiteral("SW_MA"));
    PrgSwimming &program = *open.race()->prgSwimming;
    program.specialLengths = {{0, 50}};
    QCOMPARE(program.getSpecialLength(-1), 0u);
    QCOMPARE(program.getSpecialLength(100000), 0u);
    program.setSpecialLength(-3, 7);
    // Neither the two reads nor the write outside the table has left an entry behind.
    QCOMPARE(program.specialLengths, (QMap<int, int>{{0, 50}}));
    // An index of the table reads 0 and joins it.
    QCOMPARE(program.getSpecialLength(4), 0u);
    QCOMPARE(program.specialLengths, (QMap<int, int>{{0, 50}, {4, 0}}));
}

// --- the session and race configuration menus

class TestSwimmingMenus : public QObject
{
    Q_OBJECT

private slots:
    // The tests here open a menu through the program while on.menus answers it. An action given to
    // setAct() runs with the menu open and plays the operator; the checks after the create call
    // see the state after closing. The session menu works on trial 0 and passes lane changes on to
    // the other trials, and the race menu works on the current one.
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void sessionMenuClosedUntouched();
    void lanesSwitchedOff_data();
    void lanesSwitchedOff();
    void enablingALaneTwiceChangesItOnce();
    void raceConfigurationFirstTime();
    void raceConfigurationPageStoresABib();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestSwimmingMenus::sessionMenuClosedUntouched()
{
    TrialRace on(QStringLiteral("SW_MA"));
    // Trial 0 holds the lanes that the session menu shows, and trial 9 stands for the trials a
    // change would spread to.
    everyLane(on, 0, READY, {});
    everyLane(on, 9, READY | SWEnum::FLAG_LANE_PARTITA, {});
    // Lane 2 is off, with the mark of an earlier menu: no change of this one.
    on.worker().updateTrial(0, [](SwimmingTrial &t) { t.lanes[2].laneFlags = {SWEnum::FLAG_LANE_VARIATA, 0}; });
    // A copy taken before the menu opens, against which each lane is compared after it.
    const SwimmingTrial before = on.worker().trial(9);
    // Set to 8 although ten lanes are filled. A menu that counted the lanes again without a change
    // would overwrite it.
    on.program().totalLanes = 8;
    on.program().createSessionMenu(false);
    QCOMPARE(on.menus->answered(), 1);
    QCOMPARE(on.menus->lastTitle(), QStringLiteral("Session configuration"));
    // Lane 2 is off but was not switched in this menu, so no list of unused lanes may be printed.
    QCOMPARE(on.recorder->printedText(), QString());
    QCOMPARE(on.program().totalLanes.load(), 8u);
    for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane)
        QCOMPARE(on.worker().trial(9).lanes.at(std::size_t(lane)).laneFlags, before.lanes.at(std::size_t(lane)).laneFlags);
}

void TestSwimmingMenus::lanesSwitchedOff_data()
{
    QTest::addColumn<QList<int>>("off");
    QTest::addColumn<bool>("fromZero");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<uint>("lanes");
    // The lane total is the highest lane still in use, not the number of lanes in use. With 4 and
    // 7 off, lane 10 remains and the total is 10; with 10 off as well it is 9; with 1, 9 and 10
    // off it is 8.
    QTest::newRow("4 and 7") << QList<int>{4, 7} << false << "Lanes not in use:\r\n4-7" << 10u;
    QTest::newRow("4, 7 and 10") << QList<int>{4, 7, 10} << false << "Lanes not in use:\r\n4-7-10" << 9u;
    // The numbers switched are always lanes from 1; only the printed text counts from 0, so 1, 9
    // and 10 are printed as 0-8-9.
    QTest::newRow("from 0") << QList<int>{1, 9, 10} << true << "Lanes not in use:\r\n0-8-9" << 8u;
}

void TestSwimmingMenus::lanesSwitchedOff()
{
    QFETCH(QList<int>, off);
    QFETCH(bool, fromZero);
    QFETCH(QString, printed);
    QFETCH(uint, lanes);
    TrialRace on(QStringLiteral("SW_MA"));
    on.program().isLaneNumberFrom0 = fromZero;
    everyLane(on, 0, READY, {});
    everyLane(on, 3, READY, {});
    QSignalSpy counted(&on.program(), &PrgSwimming::totalLanesChanged);
    // Switched on the page, as the operator does.
    on.menus->setAct([&](QQuickItem *menu) {
        for (int lane : off)
            QMetaObject::invokeMethod(menu, "switchLane", Q_ARG(QVariant, lane));
    });
    on.program().createSessionMenu(false);
    QVERIFY(on.recorder->printedText().startsWith(printed));
    QVERIFY(on.recorder->printedText().endsWith(QStringLiteral("\r\n")));
    QCOMPARE(on.program().totalLanes.load(), lanes);
    // Several lanes are switched, but the new total is signalled once.
    QCOMPARE(counted.count(), 1);
    // Every trial takes the lanes in use, marked for the display.
    for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane) {
        const std::array<int, 2> flags = on.worker().trial(3).lanes.at(std::size_t(lane)).laneFlags;
        const bool present = !off.contains(lane);
        QCOMPARE(bool(flags[0] & SWEnum::FLAG_LANE_PRESENTE), present);
        QCOMPARE(bool(flags[1] & SWEnum::FLAG_LANE_PRESENTE), present);
        // The change mark is expected on all lanes, including those that were not switched.
        QVERIFY(flags[0] & SWEnum::FLAG_LANE_VARIATA);
        // A lane that is switched off keeps its athlete mark and loses only the mark of being in
        // use.
        QVERIFY(flags[0] & SWEnum::FLAG_LANE_ABITATA);
    }
}

void TestSwimmingMenus::enablingALaneTwiceChangesItOnce()
{
    TrialRace on(QStringLiteral("SW_MA"));
    everyLane(on, 0, READY, {});
    // Lane 3 starts switched off, so the first call in the menu is a real change and the second is
    // not.
    on.worker().updateTrial(0, [](SwimmingTrial &t) { t.lanes[3].laneFlags = {0, 0}; });
    int stores = 0;
    // Ties the two connections to this scope. It is declared after stores and so destroyed before
    // it, which ends the connections while the counter they use still exists.
    QObject context;
    connect(&on.definitions(), &QAbstractItemModel::dataChanged, &context, [&] { ++stores; });
    // A store may change an existing definition or insert a new one, so both signals are counted.
    connect(&on.definitions(), &QAbstractItemModel::rowsInserted, &context, [&] { ++stores; });
    on.menus->setAct([&](QQuickItem *) {
        on.program().enableDisableLane(3, true);
        const int once = stores;
        on.program().enableDisableLane(3, true);
        QCOMPARE(stores, once);
    });
    on.program().createSessionMenu(false);
    // Guards the comparison in the action, which would also hold if nothing were ever stored.
    QVERIFY(stores > 0);
    QVERIFY(on.program().isLaneEnable(3));
    // Nothing is off: nothing is printed.
    QCOMPARE(on.recorder->printedText(), QString());
}

void TestSwimmingMenus::raceConfigurationFirstTime()
{
    TrialRace on(QStringLiteral("SW_MA"));
    // Lane 1 has a real bib, lane 2 has none and lane 3 has a number above the placeholder base.
    // All three start with the same flags, so the athlete marks checked below are the work of the
    // menu.
    everyLane(on, 1, READY, {11, 0, 40000});
    // Lane 4 is not in use at all, the other case in which a lane holds a placeholder.
    on.worker().updateTrial(1, [](SwimmingTrial &t) { t.lanes[4].laneFlags = {0, 0}; });
    QSignalSpy refreshed(&on.program(), &PrgSwimming::uiStatusRefresh);
    on.program().createRaceConfigMenu(true, true);
    QCOMPARE(on.menus->answered(), 1);
    const SwimmingTrial t = on.worker().trial(1);
    QVERIFY(t.raceFlags & SWEnum::FLAG_RACE_SET);
    QCOMPARE(refreshed.count(), 1);
    // Lanes without an athlete or not in use hold their placeholders.
    QCOMPARE(bibsOf(t).mid(0, 4), (QList<uint>{11, 30002, 30003, 30004}));
    QVERIFY(t.lanes[1].laneFlags[0] & SWEnum::FLAG_LANE_ABITATA);
    QVERIFY(!(t.lanes[2].laneFlags[1] & SWEnum::FLAG_LANE_ABITATA));
    QVERIFY(!(t.lanes[3].laneFlags[0] & SWEnum::FLAG_LANE_ABITATA));
    // The worker must be running again once the menu has closed.
    QVERIFY(!on.worker().isPaused());
    // The board messages may arrive after the menu call has returned, so the comparison is
    // repeated until it holds or times out.
    DRAVO_TRY_COMPARE(on.recorder->boardSequence().mid(0, 4),
                 (QStringList{"513:0/0/8", "513:0/0/8", "68:0/1/8", "68:0/1/8"}));
    QVERIFY(on.recorder->printedText().contains(QStringLiteral("Heat")));
}

void TestSwimmingMenus::raceConfigurationPageStoresABib()
{
    TrialRace on(QStringLiteral("SW_MA"));
    everyLane(on, 1, READY, {11, 12});
    // Runs while the page is open. A failed check in here leaves just this function, and the test
    // goes on after the menu call.
    on.menus->setAct([](QQuickItem *menu) {
        QQuickItem *taken = itemNamed(menu, "bibField2");
        QQuickItem *free = itemNamed(menu, "bibField3");
        QVERIFY(taken && free);
        // Lane 1's bib in lane 2 is refused with a message.
        taken->setProperty("text", QStringLiteral("11"));
        // Functions written in QML take their arguments as QVariant, so the field is wrapped as
        // well.
        QMetaObject::invokeMethod(menu, "storeBib", Q_ARG(QVariant, 2), Q_ARG(QVariant, QVariant::fromValue(taken)));
        QCOMPARE(menu->property("bibError").toString(), QStringLiteral("Bib 11 is in another lane"));
        free->setProperty("text", QStringLiteral("25"));
        QMetaObject::invokeMethod(menu, "storeBib", Q_ARG(QVariant, 3), Q_ARG(QVariant, QVariant::fromValue(free)));
        // A bib that is accepted also clears the message left by the refused one.
        QCOMPARE(menu->property("bibError").toString(), QString());
    });
    on.program().createRaceConfigMenu(false, false);
    // Lane 2 keeps its 12 after the refusal, and lane 3 has the new bib in place of its
    // placeholder.
    QCOMPARE(bibsOf(on.worker().trial(1)).mid(0, 3), (QList<uint>{11, 12, 25}));
}

// --- the lane bibs

class TestSwimmingBibs : public QObject
{
    Q_OBJECT

private slots:
    // These tests set a bib with setBibNumber() and look at what follows: the lanes of the trial,
    // the stored definition and, once the trial has started, the events of its run. A bib that
    // another lane holds is swapped between the two lanes. StartedHeat builds the started case,
    // with events in a second run that must not change.
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void setBeforeTheStart_data();
    void setBeforeTheStart();
    void swapBeforeTheStart();
    void swapAfterTheStartMovesTheTimes();
    void swapIntoAnEmptyLaneAfterTheStart();
    void swapInAnotherTrial();
    void checkIgnoresLanesWithoutAthlete();
    void failedRenumberingChangesNothing();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestSwimmingBibs::setBeforeTheStart_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<uint>("lane");
    QTest::addColumn<uint>("bib");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("athlete");
    QTest::newRow("a number") << "25" << 3u << 25u << "25" << true;
    // Empty, 0, a text and 30000 all mean no athlete. The lane then takes its placeholder 30000 +
    // 3, which getBibNumber() shows as an empty text.
    QTest::newRow("empty") << "" << 3u << 30003u << "" << false;
    QTest::newRow("0") << "0" << 3u << 30003u << "" << false;
    QTest::newRow("a text") << "abc" << 3u << 30003u << "" << false;
    QTest::newRow("30000") << "30000" << 3u << 30003u << "" << false;
    QTest::newRow("the same bib") << "13" << 3u << 13u << "13" << true;
    // There is no lane 11. The test returns early for this row, so its last three columns are not
    // compared.
    QTest::newRow("lane 11") << "25" << 11u << 0u << "" << false;
}

void TestSwimmingBibs::setBeforeTheStart()
{
    QFETCH(QString, typed);
    QFETCH(uint, lane);
    QFETCH(uint, bib);
    QFETCH(QString, shown);
    QFETCH(bool, athlete);
    TrialRace on(QStringLiteral("SW_MA"));
    everyLane(on, 1, READY, {11, 12, 13, 14});
    // Makes the definition beforehand, so a later store changes an existing row and shows up as
    // dataChanged, the one signal counted here.
    on.program().checkRunDefinition(1);
    int stores = 0;
    QObject context;
    connect(&on.definitions(), &QAbstractItemModel::dataChanged, &context, [&] { ++stores; });
    // Stands for a swap between lanes. No row uses a bib of another lane, so it must stay silent.
    QSignalSpy swapped(&on.program(), &PrgSwimming::notifyBackgroundRaceDataChanged);
    on.program().setBibNumber(1, lane, typed);
    QCOMPARE(swapped.count(), 0);
    if (lane > 10) {
        QCOMPARE(bibsOf(on.worker().trial(1)).mid(0, 4), (QList<uint>{11, 12, 13, 14}));
        return;
    }
    const SwimmingLane &entry = on.worker().trial(1).lanes.at(lane);
    QCOMPARE(entry.bibNumber, bib);
    QCOMPARE(on.program().getBibNumber(1, lane), shown);
    QCOMPARE(bool(entry.laneFlags[0] & SWEnum::FLAG_LANE_ABITATA), athlete);
    QCOMPARE(bool(entry.laneFlags[1] & SWEnum::FLAG_LANE_ABITATA), athlete);
    // The same bib stores nothing.
    QCOMPARE(stores == 0, bib == 13u);
    if (bib != 13u)
        QCOMPARE(storedDefinition(on, 1)->getLane3().value_or(0), qint64(bib));
}

void TestSwimmingBibs::swapBeforeTheStart()
{
    TrialRace on(QStringLiteral("SW_MA"));
    everyLane(on, 1, READY, {11, 12, 13, 14, 15});
    // Bib 15 has an event in run 2, so a swap that reached into events before the start would show
    // there.
    const EventPtr other = on.add(15, 2, Vek3Enum::QSTOP, 50, 5, STOP_BIT);
    QSignalSpy swapped(&on.program(), &PrgSwimming::notifyBackgroundRaceDataChanged);
    QVERIFY(on.program().checkBibNumber(1, 5, QStringLiteral("15")));
    // checkBibNumber() only answers whether a bib is free for a lane. setBibNumber() does not
    // refuse a taken one: below, the same 15 is put into lane 3 and lane 5 gets the 13.
    QVERIFY(!on.program().checkBibNumber(1, 3, QStringLiteral("15")));
    on.program().setBibNumber(1, 3, QStringLiteral("15"));
    QCOMPARE(bibsOf(on.worker().trial(1)).mid(0, 5), (QList<uint>{11, 12, 15, 14, 13}));
    QCOMPARE(swapped.count(), 1);
    const DefinitionPtr stored = storedDefinition(on, 1);
    QCOMPARE(stored->getLane3().value_or(0), qint64(15));
    QCOMPARE(stored->getLane5().value_or(0), qint64(13));
    // Not started: no event moves.
    QCOMPARE(on.stored(other)->getBibNumber(), qint64(15));
    QCOMPARE(on.log, QStringList());
}

// A started trial 1 of lanes 3 (bib 13) and 5 (bib 15), two events each in
// run 1 and one of bib 15 in run 2.
struct StartedHeat
{
    // With emptyLane set, that lane's placeholder replaces its bib both in the trial and in the
    // events added for it. With the default 0 all five lanes have athletes.
    explicit StartedHeat(TrialRace &on, uint emptyLane = 0)
    {
        QList<uint> bibs{11, 12, 13, 14, 15};
        if (emptyLane != 0)
            bibs[int(emptyLane) - 1] = 30000 + emptyLane;
        everyLane(on, 1, READY | SWEnum::FLAG_LANE_PARTITA, bibs);
        // This flag makes a bib change reach the events as well; the lane flags alone do not start
        // the trial.
        on.worker().updateTrial(1, [](SwimmingTrial &t) { t.raceFlags |= SWEnum::FLAG_RACE_STARTED; });
        for (uint lane : {3u, 5u}) {
            const qint64 bib = bibs.at(int(lane) - 1);
            starts << on.add(bib, 1, Vek3Enum::QSTART, 10, lane, START_BIT);
            // The touches of lanes 3 and 5 lie at 43 and 45, so the two lanes never share a time.
            touches << on.add(bib, 1, Vek3Enum::QSTOP, 40 + lane, lane, STOP_BIT);
        }
        elsewhere = on.add(15, 2, Vek3Enum::QSTOP, 60, 5, STOP_BIT);
        // Adding events writes to the log. It is cleared so that the tests find only what their
        // own bib change sends.
        on.log.clear();
    }
    // Index 0 belongs to lane 3 and index 1 to lane 5, here and in touches.
    QList<EventPtr> starts;
    QList<EventPtr> touches;
    // Has the same bib as lane 5 but belongs to run 2, so it shows whether a renumbering keeps to
    // its run.
    EventPtr elsewhere;
};

void TestSwimmingBibs::swapAfterTheStartMovesTheTimes()
{
    TrialRace on(QStringLiteral("SW_MA"));
    StartedHeat heat(on);
    on.program().setBibNumber(1, 3, QStringLiteral("15"));
    QCOMPARE(bibsOf(on.worker().trial(1)).mid(0, 5), (QList<uint>{11, 12, 15, 14, 13}));
    // Each event stays with its lane and is sent once before, once after.
    for (int i = 0; i < 2; ++i) {
        // The two directions must not run into each other. Changing 13 to 15 and then each 15 to
        // 13 would leave all four events with 13; expected are 15 for lane 3 and 13 for lane 5.
        QCOMPARE(on.stored(heat.starts.at(i))->getBibNumber(), qint64(i == 0 ? 15 : 13));
        QCOMPARE(on.stored(heat.touches.at(i))->getBibNumber(), qint64(i == 0 ? 15 : 13));
    }
    QCOMPARE(on.stored(heat.elsewhere)->getBibNumber(), qint64(15));
    QStringList sent = on.log.filter(QStringLiteral("serial"));
    // Sorting makes the check independent of the order between events. The four events are each
    // sent twice: reason a with the old bib, then reason 0 with the new one, as 13 and then 15 for
    // lane 3.
    sent.sort();
    QCOMPARE(sent, (QStringList{"serial 0 13", "serial 0 13", "serial 0 15", "serial 0 15", "serial a 13",
                                "serial a 13", "serial a 15", "serial a 15"}));
    // Checks for each event what the sorted list has lost, that reason a comes before reason 0.
    for (const EventPtr &event : heat.starts + heat.touches)
        QCOMPARE(on.recorder->reasonsOf(event), QStringLiteral("a,0"));
}

void TestSwimmingBibs::swapIntoAnEmptyLaneAfterTheStart()
{
    // Lane 3 is empty: its start carries its placeholder 30003.
    TrialRace on(QStringLiteral("SW_MA"));
    StartedHeat heat(on, 3);
    on.program().setBibNumber(1, 3, QStringLiteral("15"));
    // The placeholder moves with the swap unchanged: lane 5 now holds 30003, not a new 30005, and
    // its events below carry the same number.
    QCOMPARE(bibsOf(on.worker().trial(1)).mid(0, 5), (QList<uint>{11, 12, 15, 14, 30003}));
    // Lane 5 has given its athlete away, so the mark must go too.
    QVERIFY(!(on.worker().trial(1).lanes[5].laneFlags[0] & SWEnum::FLAG_LANE_ABITATA));
    QCOMPARE(on.stored(heat.starts.at(0))->getBibNumber(), qint64(15));
    QCOMPARE(on.stored(heat.touches.at(0))->getBibNumber(), qint64(15));
    QCOMPARE(on.stored(heat.starts.at(1))->getBibNumber(), qint64(30003));
    QCOMPARE(on.stored(heat.touches.at(1))->getBibNumber(), qint64(30003));
}

void TestSwimmingBibs::swapInAnotherTrial()
{
    // The race is at run 1; trial 2 is edited.
    TrialRace on(QStringLiteral("SW_MA"));
    StartedHeat heat(on);
    everyLane(on, 2, READY | SWEnum::FLAG_LANE_PARTITA, {21, 22, 23});
    // Trial 2 has to be started as well, or the change would stop at the lanes and leave its
    // events alone.
    on.worker().updateTrial(2, [](SwimmingTrial &t) { t.raceFlags |= SWEnum::FLAG_RACE_STARTED; });
    // Bib 23 of lane 3 has an event in run 2. After the swap with lane 1 it must carry 21, the new
    // bib of its lane.
    const EventPtr own = on.add(23, 2, Vek3Enum::QSTOP, 70, 3, STOP_BIT);
    on.program().setBibNumber(2, 3, QStringLiteral("21"));
    QCOMPARE(bibsOf(on.worker().trial(2)).mid(0, 3), (QList<uint>{23, 22, 21}));
    QCOMPARE(on.stored(own)->getBibNumber(), qint64(21));
    // The current run's events stay.
    QCOMPARE(on.stored(heat.touches.at(0))->getBibNumber(), qint64(13));
    QCOMPARE(on.stored(heat.elsewhere)->getBibNumber(), qint64(15));
}

void TestSwimmingBibs::checkIgnoresLanesWithoutAthlete()
{
    TrialRace on(QStringLiteral("SW_MA"));
    everyLane(on, 1, READY, {11, 12, 13, 14});
    on.worker().updateTrial(1, [](SwimmingTrial &t) {
        // Lane 2 is in use but has no athlete, and lane 4 has an athlete but is not in use.
        // Neither blocks its bib, so 12 and 14 are free for lane 3.
        t.lanes[2].laneFlags = {SWEnum::FLAG_LANE_PRESENTE, SWEnum::FLAG_LANE_PRESENTE};
        t.lanes[4].laneFlags = {SWEnum::FLAG_LANE_ABITATA, SWEnum::FLAG_LANE_ABITATA};
    });
    // The lane's own bib is no conflict with itself.
    QVERIFY(on.program().checkBibNumber(1, 3, QStringLiteral("13")));
    QVERIFY(on.program().checkBibNumber(1, 3, QStringLiteral("12")));
    QVERIFY(on.program().checkBibNumber(1, 3, QStringLiteral("14")));
    QVERIFY(!on.program().checkBibNumber(1, 3, QStringLiteral("11")));
    // An empty entry clears the lane, so it is accepted whatever the other lanes hold.
    QVERIFY(on.program().checkBibNumber(1, 3, QString()));
}

void TestSwimmingBibs::failedRenumberingChangesNothing()
{
    TrialRace on(QStringLiteral("SW_MA"));
    StartedHeat heat(on);
    // The second pass (bib 15 to 13) is refused by the race file.
    DravoTest::RaceFile::exec(QStringLiteral("CREATE TEMP TRIGGER refuseSwap BEFORE UPDATE ON Events "
                                             "WHEN NEW.BibNumber = 13 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The messages are announced before the call that causes them.
    DravoTest::expectMessage(QtCriticalMsg, "refused");
    DravoTest::expectMessage(QtCriticalMsg, "EventsListModelEx::modifyEvent");
    DravoTest::expectMessage(QtWarningMsg, "were not renumbered");
    on.program().setBibNumber(1, 3, QStringLiteral("15"));
    // Dropped before the first comparison, because a failing QCOMPARE returns from the test and
    // would leave the trigger in place.
    DravoTest::RaceFile::exec(QStringLiteral("DROP TRIGGER refuseSwap"));
    QCOMPARE(bibsOf(on.worker().trial(1)).mid(0, 5), (QList<uint>{11, 12, 13, 14, 15}));
    for (int i = 0; i < 2; ++i) {
        const qint64 bib = i == 0 ? 13 : 15;
        QCOMPARE(on.stored(heat.starts.at(i))->getBibNumber(), bib);
        QCOMPARE(on.stored(heat.touches.at(i))->getBibNumber(), bib);
        // Asks the table itself too, so a value that was restored in the objects but not in the
        // file would be found.
        QCOMPARE(DravoTest::RaceFile::scalar(QStringLiteral("SELECT BibNumber FROM Events WHERE idEvent = :id"),
                                             {{QStringLiteral(":id"), heat.touches.at(i)->getidEvent()}})
                     .toLongLong(),
                 bib);
    }
    // Nothing may have been sent, not even the messages that go out with the old bib before a
    // renumbering.
    QCOMPARE(on.log.filter(QStringLiteral("serial")), QStringList());
}

// --- the settings page

class TestSwimmingSettingsPage : public QObject
{
    Q_OBJECT

private slots:
    // Drives the settings page by keys alone, inside the real main window. The steps build on each
    // other: each key press starts from the focus that the one before has left, so a new entry on
    // the page shifts the steps after it.
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void keysChangeTheSettings();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestSwimmingSettingsPage::keysChangeTheSettings()
{
    RaceTest::OpenRace open(QStringLiteral("SW_MA"));
    PrgSwimming &program = *open.race()->prgSwimming;
    QQuickWindow *window = open.app().getMainWindow();
    QVERIFY(window);
    AppTest::TestPage page(open.engine(), window->contentItem(),
                           QByteArray("import QtQuick 2.15\nimport \"qrc:/prgs/PrgSwimming\"\n"
                                      "SettingsSwimming { width: 800; height: 480 }\n"));
    QQuickItem *root = page.root();
    QVERIFY(root);
    QObject *choice = root->findChild<QObject *>(QStringLiteral("configurationChoice"));
    QVERIFY(choice);
    // Key presses go to the item with the focus, so the test waits until the first choice has it.
    DRAVO_TRY_VERIFY(choice->property("activeFocus").toBool());
    // Right: the next configuration, applied by the program.
    QTest::keyClick(window, Qt::Key_Right);
    QCOMPARE(int(program.configuration), int(SWEnum::CONFIGURAZIONE_AUTOMATICO_1_LATO));
    // Down to the first setting, a switch: Space turns it over.
    const bool bibs = program.isUsingBibNumbers;
    QTest::keyClick(window, Qt::Key_Down);
    QTest::keyClick(window, Qt::Key_Space);
    QCOMPARE(bool(program.isUsingBibNumbers), !bibs);
    // A number typed into its entry.
    QTest::keyClick(window, Qt::Key_Down);
    QTest::keyClick(window, Qt::Key_Down);
    QQuickItem *pool = itemNamed(root, "poolLengthEntry");
    QVERIFY(pool);
    // Confirms that the two Down presses have reached the pool length before Return is sent to it.
    DRAVO_TRY_VERIFY(pool->property("activeFocus").toBool());
    // The text is set as a property and takes effect with Return, which hands it to the program.
    pool->setProperty("text", QStringLiteral("50"));
    QTest::keyClick(window, Qt::Key_Return);
    QCOMPARE(program.poolLength, 50u);
    QVERIFY(root->property("changed").toBool());
}

// --- a partner's race record through the serial hub

class TestSwimmingPartnerRace : public QObject
{
    Q_OBJECT

private slots:
    // Sends a start list over a real socket and follows it through the serial hub into the trial.
    // The work is done outside the test function, so each check of a result comes after a wait for
    // it.
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void raceRecordSetsTheTrial();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestSwimmingPartnerRace::raceRecordSetsTheTrial()
{
    TrialRace on(QStringLiteral("SW_MA"));
    Serial &serial = *on.race().serial;
    serial.start();
    // The hub needs the race before a record arrives, since the record is written into that race.
    serial.setRunningRace(&on.race());
    Application &app = *applicationPointer;
    app.startWorkers();
    const std::unique_ptr<QTcpSocket> partner = DravoTest::connectHubClient(serial);
    QVERIFY(partner);
    on.program().setRearmTime(4, 33);
    // Trial 4 now has 33 and trial 5 has 7. The received trial is expected to end with 33, the
    // value of the trial before it, and the different numbers make that visible.
    on.program().setRearmTime(5, 7);
    // The literal is split because a hex escape takes all hex digits that follow: joined, the 5
    // would become part of it. The fields are race 5, heat 2, 4 laps, event F, sex M, style L and
    // then the bibs of ten lanes.
    partner->write("\x18" "5,2,4,F,M,L,11,12,0,0,0,0,0,0,0,0\r");
    QVERIFY(DravoTest::waitFor([&] { return on.worker().trial(5).heat == 2; }, 20000));
    // The heat alone may be visible before the rest of the record, so the other values are read
    // once the path finder is idle.
    QVERIFY(DravoTest::waitFor([&] { return !app.serialPathFinder()->isBusy(); }, 20000));
    const SwimmingTrial t = on.worker().trial(5);
    QCOMPARE(t.totalLaps, 4);
    QCOMPARE(int(t.event), int(SWEnum::EVENT_FINALI));
    QCOMPARE(int(t.sex), int(SWEnum::SEX_MASCHI));
    QCOMPARE(int(t.style), int(SWEnum::STYLE_LIBERO));
    // A 0 in the record means a lane without an athlete, which gets its placeholder, 30003 in lane
    // 3.
    QCOMPARE(bibsOf(t).mid(0, 3), (QList<uint>{11, 12, 30003}));
    QCOMPARE(t.rearmTime, qint64(33));
    QCOMPARE(storedDefinition(on, 5)->getLane2().value_or(0), qint64(12));
    // A race number beyond the table is refused.
    partner->write("\x18" "1000,2,4,F,M,L,11,12,0,0,0,0,0,0,0,0\r");
    QVERIFY(DravoTest::waitFor([&] { return !app.serialPathFinder()->isBusy(); }, 20000));
    // Being idle does not prove that the second record has been read, as it may not have arrived
    // yet. The error message does, so the check after it relies on this wait.
    DRAVO_TRY_VERIFY(on.recorder->messages().contains(QStringLiteral("UPLOAD START LIST ERROR")));
    QVERIFY(!on.program().receivedRaces.get().contains(1000));
    partner->disconnectFromHost();
    // Waits until the hub has noticed the closed connection, while the race it works on still
    // exists.
    QVERIFY(DravoTest::waitFor([&] { return !serial.isBtAppConnected(); }, 20000));
}

// The classes are registered one by one; a test class added to this file needs its own line here
// to be run.
template struct DravoTest::Registration<TestSwimmingRunValues>;
template struct DravoTest::Registration<TestSwimmingMenus>;
template struct DravoTest::Registration<TestSwimmingBibs>;
template struct DravoTest::Registration<TestSwimmingSettingsPage>;
template struct DravoTest::Registration<TestSwimmingPartnerRace>;

#include "tst_swimmingsetup.moc"
