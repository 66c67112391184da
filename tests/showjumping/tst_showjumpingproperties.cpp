// The show-jumping program's properties as QML and the race parameters see
// them: their order, their race keys, the setters that save and signal.

#include "testmain.h"

#include "jumpingrace.h"

#include "models/rankingslistmodelex.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QtTest>

using namespace Wenlo::Vek3::UI;
using namespace ShowJumpingTest;

// Checks the program object of a show-jumping race through its meta-object and through real saves
// and loads of the race parameters. init() gives each test function a new race, and one shared
// application is held from before the first test until after the last. Two tests compare property
// and method lists in index order, since moving a declaration shifts the indexes. The others write
// values, either straight to the members or with setProperty() as QML would, and then look at the
// signals, the stored keys or the ranking fields that should have followed.
class TestShowJumpingProperties : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void init() { m_race = std::make_unique<JumpingRace>(); }
    // Qt Test runs this after a failed test too, so a check that ends
    // radioDelayOnlyForVersionOne() early does not leave its version type to the next test.
    void cleanup()
    {
        // The application is reached through m_race, so the version type has to be set back before
        // the race is reset.
        m_race->app().setVersionType(Vek3Enum::STANDARD_VERSION);
        m_race.reset();
    }
    // By now cleanup() has destroyed the last race, so no race outlives the shared application.
    void cleanupTestCase() { m_shared.reset(); }

    void metaObjectOrder();
    void workerMetaObjectOrder();
    void keysRoundTrip();
    void radioDelayOnlyForVersionOne();
    void availablePenaltySavesOnceOnChange();
    void writesFromQmlSignalOnlyWhereNamed();
    void rankingSettingsReachTheRankings();

private:
    // Valid between init() and cleanup(), as it goes through m_race, which is null outside a test.
    PrgShowJumping &program() { return m_race->program(); }
    static QStringList methodsOf(const QMetaObject &meta);
    // Indexes 0 to 59 of the program object.
    static QStringList programMethods();

    // Declared before m_race and therefore destroyed after it, the same order that cleanup() and
    // cleanupTestCase() keep.
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<JumpingRace> m_race;
};

void TestShowJumpingProperties::metaObjectOrder()
{
    const QMetaObject &meta = PrgShowJumping::staticMetaObject;
    QStringList properties;
    // Starting at propertyOffset() leaves out inherited properties such as objectName, so the list
    // holds just what the class itself declares.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        properties << QLatin1String(meta.property(i).name());
    // moc numbers properties in the order of their declarations. Comparing whole lists makes an
    // inserted, removed, renamed or moved property fail here.
    const QStringList expected = {
        "isBreakLineAfterEvent", "phaseRankType", "concourseType", "tableFISE", "tableFISE2", "startTime",
        "startTime2", "maxTime", "timeLimit", "maxTime2", "timeLimit2", "coeffMaxTime", "coeffMaxTime2",
        "typeOfStop", "typeOfStop1", "typeOfStart2", "isTakeDelayAfterCountdown", "isDeletedAfterPhase1",
        "isNoWaitCountdown", "addPreviousRuns", "isTakeDisqualified", "isSubtractPenaltyIfMaxTime",
        "isTakePointForPhase2", "isEqualPenaltyEqualRank", "isEqualPenaltyEqualRankFirstPhase", "isClockAdvise",
        "maxNumberInRank", "isShowPenaltyOnDisplayboard", "secondsForPoint", "secondsForPoint2",
        "isAddTimeCorrectionAtEnd", "isShowCountdownOnDisplayboard", "addPenaltyTableC", "isPenaltyFromRezidive",
        "isNewRaceAfterStop", "availablePenalty1", "availablePenalty2", "availablePenalty3",
        "availableTimeCorrection1", "availableTimeCorrection2", "availableTimeCorrection3", "rightMenuMode",
        "optimalTime", "delayRadioBEvent"};
    QCOMPARE(properties, expected);

    QCOMPARE(methodsOf(meta), programMethods());
}

// Signals, slots and invokables by index, overloads with their default
// arguments right after them; the worker has no properties.
void TestShowJumpingProperties::workerMetaObjectOrder()
{
    const QMetaObject &meta = ShowJumpingThread::staticMetaObject;
    // propertyCount() includes the inherited properties and propertyOffset() is their number, so
    // the difference is what the class adds.
    QCOMPARE(meta.propertyCount() - meta.propertyOffset(), 0);
    // A signature holds its parameter types as text, spelled as in the declaration, so the
    // expected strings need the enum's full qualification.
    const QString status = QStringLiteral("Wenlo::Vek3::UI::SJEnum::Status");
    const QString uiStatus = QStringLiteral("Wenlo::Vek3::UI::SJEnum::UiStatus");
    const QStringList expected = {
        "signal quit()", "signal finished()", "signal bibNumberChanged(QString)", "signal runChanged(QString)",
        "signal phaseChanged(QString)", "signal timeChanged(QString)", "signal timeVisibleChanged(bool)",
        "signal totalTimeChanged(QString)", "signal penaltyChanged(QString)",
        "signal timeCorrectionChanged(QString)", "signal setPenaltyChanged(QString)",
        "signal runnerStatusChanged(QString)", "signal maxTimeChanged(QString)", "signal rankChanged(QString)",
        "signal statusChanged(" + status + ")", "signal uiStatusChanged(" + uiStatus + ")",
        "signal uiStatusRefresh()", "slot process()", "slot quitHandler()", "slot eventReceived()",
        "slot timeOutTimer()", "slot onBibNumberCheckFocus()", "slot onRunCheckFocus()", "slot onTimeCheckFocus()",
        "slot onKeyPressed(int,int)", "slot onAddPenalty(double,bool)", "slot onAddTimeCorrection(int,bool)",
        "slot onNextItemSelected(int,int,int)", "slot onMemoSetPenalty(int,double)",
        "slot onMemoSetTimeCorrection(int,int)"};
    QCOMPARE(methodsOf(meta), expected);
}

// Turns the methods a class declares into comparable text: kind, a return type for some, then the
// normalized signature. Starting at methodOffset() leaves out QObject's own, such as
// deleteLater(), so list position 0 is the first method of the class.
QStringList TestShowJumpingProperties::methodsOf(const QMetaObject &meta)
{
    QStringList methods;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        // Signals and slots are told apart first; what remains is reported as QMetaMethod::Method,
        // which Q_INVOKABLE functions carry.
        const char *kind = method.methodType() == QMetaMethod::Signal ? "signal"
            : method.methodType() == QMetaMethod::Slot                ? "slot"
                                                                      : "invokable";
        // For example getAllTrialsList becomes "invokable QVariantList getAllTrialsList(int)",
        // while printAllData, which returns void, becomes "invokable printAllData(int,int)". For
        // signals and slots no return type is added.
        QString shown = QLatin1String(kind) + QLatin1Char(' ');
        // Return types only where they are the interface's.
        if (method.methodType() == QMetaMethod::Method && qstrcmp(method.typeName(), "void") != 0)
            shown += QLatin1String(method.typeName()) + QLatin1Char(' ');
        // methodSignature() returns a temporary QByteArray and QLatin1String merely points into
        // it, so the text has to be copied into the QString within this statement.
        methods << shown + QLatin1String(method.methodSignature());
    }
    return methods;
}

// Builds the expected list in moc's order: signals at 0 to 32, slots at 33 to 43, invokables at 44
// to 59. The loops only shorten runs of neighbours with the same parameters; a group may not be
// merged with a later one, as the position is what is tested.
QStringList TestShowJumpingProperties::programMethods()
{
    QStringList expected;
    for (const char *name : {"bibNumberChanged", "runChanged", "timeChanged"})
        expected << QStringLiteral("signal %1(QString)").arg(QLatin1String(name));
    // Stands between two groups of QString signals because its index is 3; moving it behind the
    // second loop would give it index 10.
    expected << "signal timeVisibleChanged(bool)";
    for (const char *name : {"phaseChanged", "penaltyChanged", "timeCorrectionChanged", "setPenaltyChanged",
                             "runnerStatusChanged", "maxTimeChanged", "rankChanged"})
        expected << QStringLiteral("signal %1(QString)").arg(QLatin1String(name));
    // Indexes 11 to 19, written out because their parameters differ.
    expected << "signal timerGaugeChanged(int,int)"
             << "signal statusChanged(Wenlo::Vek3::UI::SJEnum::Status)"
             << "signal closing()"
             << "signal uiStatusChanged(Wenlo::Vek3::UI::SJEnum::UiStatus)"
             << "signal uiStatusRefresh()"
             << "signal semaGreenChanged(bool)"
             << "signal semaYellowChanged(bool)"
             << "signal semaRedChanged(bool)"
             << "signal semaTimeChanged(QString)";
    // Indexes 20 to 32, the signals without parameters, most of them telling that a property
    // changed.
    for (const char *name : {"availablePenalty1Changed", "availablePenalty2Changed", "availablePenalty3Changed",
                             "availableTimeCorrection1Changed", "availableTimeCorrection2Changed",
                             "availableTimeCorrection3Changed", "rightMenuModeChanged", "concourseTypeChanged",
                             "typeOfStopChanged", "typeOfStop1Changed", "typeOfStart2Changed", "memoDataChanged",
                             "refreshSettings"})
        expected << QStringLiteral("signal %1()").arg(QLatin1String(name));
    // isTwoPhases() and saveRunSettings(int) directly follow their longer forms: moc adds such a
    // shortened entry for a default argument, and it takes an index of its own.
    expected << "slot onSetQuit()"
             << "slot onQuitFromSettings()"
             << "slot onQmlDestroyed(QObject*)"
             << "slot onLineStatusStartLockedHandle()"
             << "slot onLineStatusLapLockedHandle()"
             << "slot onLineStatusStopLockedHandle()"
             << "slot onLineStatusAuxLockedHandle()"
             << "slot onAllLineStatusLockedHandle()"
             << "slot onTableViewEventChanged(int)"
             << "slot onHandleBDispKey(bool)"
             << "slot onHandleLampKey(bool)"
             << "invokable init(QObject*)"
             << "invokable QVariantList getAllTrialsList(int)"
             << "invokable printAllData(int,int)"
             << "invokable sendAllData(int,int)"
             << "invokable bool checkQuit()"
             << "invokable bool isCurrentBeyondTimeLimit()"
             << "invokable bool isCurrentOutOfPhase1()"
             << "invokable QString getPhase()"
             << "invokable bool isTwoPhases(uint)"
             << "invokable bool isTwoPhases()"
             << "invokable saveRunSettings(int,bool)"
             << "invokable saveRunSettings(int)"
             << "invokable setForerunner(bool)"
             << "invokable bool existsRunData()"
             << "invokable resendRunData()"
             << "invokable reprintRunData()";
    return expected;
}

// Saves six settings of different types, overwrites them in memory and loads them again, so a key
// written under one name and read under another would show.
void TestShowJumpingProperties::keysRoundTrip()
{
    program().maxTime = 75;
    program().tableFISE2 = QStringLiteral("C");
    program().coeffMaxTime2 = 2.5;
    program().concourseType = SJEnum::TWO_PHASES_SEP;
    program().isPenaltyFromRezidive = true;
    program().secondsForPoint2 = 4 * SECOND;
    QVERIFY(m_race->race().saveRaceParameters());
    // The current run's definition takes the saved settings.
    QCOMPARE(m_race->runs().getTMax(int(m_race->race().currentRun()), 0), qint64(75));
    // Each of the six gets a value other than the saved one, for example 1 against 75. A setting
    // the load skipped would keep this value and fail below.
    program().maxTime = 1;
    program().tableFISE2 = QStringLiteral("A");
    program().coeffMaxTime2 = 1.0;
    program().concourseType = SJEnum::ONE_PHASE;
    program().isPenaltyFromRezidive = false;
    program().secondsForPoint2 = SECOND;
    // Created after the save, so it counts signals of the load alone: one for the whole load, not
    // one for each setting.
    QSignalSpy refreshed(&program(), &PrgShowJumping::refreshSettings);
    QVERIFY(m_race->race().loadRaceParameters());
    QCOMPARE(program().maxTime, qint64(75));
    QCOMPARE(program().tableFISE2, QStringLiteral("C"));
    QCOMPARE(program().coeffMaxTime2, 2.5);
    // concourseType is a plain int, and QCOMPARE needs both sides of the same type, hence the cast
    // of the enumerator.
    QCOMPARE(program().concourseType, int(SJEnum::TWO_PHASES_SEP));
    QVERIFY(program().isPenaltyFromRezidive);
    QCOMPARE(program().secondsForPoint2, 4 * SECOND);
    QCOMPARE(refreshed.count(), 1);
}

// The delay is saved as 777 under SORVIK_VERSION and then loaded under both version types, with a
// different value in memory before the first load.
void TestShowJumpingProperties::radioDelayOnlyForVersionOne()
{
    m_race->app().setVersionType(Vek3Enum::SORVIK_VERSION);
    program().delayRadioBEvent = 777;
    QVERIFY(m_race->race().saveRaceParameters());
    m_race->app().setVersionType(Vek3Enum::STANDARD_VERSION);
    // A marker: loading under STANDARD_VERSION has to leave this 5 alone instead of bringing back
    // 777.
    program().delayRadioBEvent = 5;
    QVERIFY(m_race->race().loadRaceParameters());
    QCOMPARE(program().delayRadioBEvent, qint64(5));
    m_race->app().setVersionType(Vek3Enum::SORVIK_VERSION);
    QVERIFY(m_race->race().loadRaceParameters());
    // Getting 777 now shows that the value was in the store all along, so the 5 above came from
    // the version type and not from a failed save.
    QCOMPARE(program().delayRadioBEvent, qint64(777));
}

void TestShowJumpingProperties::availablePenaltySavesOnceOnChange()
{
    // The first value written differs from 4.0 by 10^-13, which is 2.5 * 10^-14 of it, so the
    // setter has to treat it as equal and stay silent.
    QSignalSpy changed(&program(), &PrgShowJumping::availablePenalty2Changed);
    // The default is 4.0: a relative difference of 10^-12 is no change.
    QVERIFY(program().setProperty("availablePenalty2", 4.0000000000001));
    QCOMPARE(changed.count(), 0);
    // setProperty() returns true when a declared property took the value, whether or not the
    // setter saw a change. An undeclared name would return false, so the check also guards the
    // spelling; the spy tells about the change.
    QVERIFY(program().setProperty("availablePenalty2", 6.5));
    QVERIFY(program().setProperty("availablePenalty2", 6.5));
    QCOMPARE(changed.count(), 1);
    RunningRace &race = m_race->race();
    // The setter stored the value itself, without saveRaceParameters(). The key starts with a
    // capital, unlike the property, and the number is stored with a point.
    QCOMPARE(race.loadValue(race.getIdRace(), QStringLiteral("AvailablePenalty2")).toString(), QStringLiteral("6.5"));

    // The same rule for an integer setting: two writes of 9 give one signal and one stored "9".
    QSignalSpy corrected(&program(), &PrgShowJumping::availableTimeCorrection3Changed);
    QVERIFY(program().setProperty("availableTimeCorrection3", 9));
    QVERIFY(program().setProperty("availableTimeCorrection3", 9));
    QCOMPARE(corrected.count(), 1);
    QCOMPARE(race.loadValue(race.getIdRace(), QStringLiteral("AvailableTimeCorrection3")).toString(),
             QStringLiteral("9"));
}

void TestShowJumpingProperties::writesFromQmlSignalOnlyWhereNamed()
{
    QSignalSpy concourse(&program(), &PrgShowJumping::concourseTypeChanged);
    QVERIFY(program().setProperty("concourseType", int(SJEnum::BARRAGE)));
    QVERIFY(program().setProperty("concourseType", int(SJEnum::BARRAGE)));
    QCOMPARE(concourse.count(), 1);
    QCOMPARE(program().concourseType, int(SJEnum::BARRAGE));
    const QMetaObject &meta = PrgShowJumping::staticMetaObject;
    // indexOfProperty() gives -1 for an unknown name, and an invalid property has no notify signal
    // either. The write that follows succeeds only for a declared property, so the two checks
    // belong together.
    QVERIFY(!meta.property(meta.indexOfProperty("tableFISE")).hasNotifySignal());
    QVERIFY(program().setProperty("tableFISE", QStringLiteral("C")));
    QCOMPARE(program().tableFISE, QStringLiteral("C"));
    QSignalSpy stop(&program(), &PrgShowJumping::typeOfStopChanged);
    QVERIFY(program().setProperty("typeOfStop", 2u));
    QVERIFY(program().setProperty("typeOfStop", 2u));
    // As with concourseType, the second write of the same value gives no signal.
    QCOMPARE(stop.count(), 1);
}

// The two ranking settings written from QML, and as loaded when the worker
// comes.
void TestShowJumpingProperties::rankingSettingsReachTheRankings()
{
    RunningRace &race = m_race->race();
    RankingsListModelEx *rankings = race.rankingModel;
    QVERIFY(rankings);
    // The flag is the setting's opposite: true here makes rankingPenaltyFlag false, and false
    // makes it true.
    QVERIFY(program().setProperty("isSubtractPenaltyIfMaxTime", true));
    QCOMPARE(race.rankingPenaltyFlag.load(), false);
    QVERIFY(program().setProperty("isSubtractPenaltyIfMaxTime", false));
    QCOMPARE(race.rankingPenaltyFlag.load(), true);
    QVERIFY(program().setProperty("maxNumberInRank", 20u));
    QCOMPARE(rankings->maxRankingRows.load(), 20u);
    // Zero is passed on as zero, not replaced by a default or a smallest value.
    QVERIFY(program().setProperty("maxNumberInRank", 0u));
    QCOMPARE(rankings->maxRankingRows.load(), 0u);

    // Assigned to the members directly, so no setter runs. The rankings still hold true and 0 from
    // the writes above, and the values checked below have to come from the call that follows.
    program().isSubtractPenaltyIfMaxTime = true;
    program().maxNumberInRank = 8;
    // Called for its effect on the rankings; the worker it returns is not needed.
    m_race->detached();
    QCOMPARE(race.rankingPenaltyFlag.load(), false);
    QCOMPARE(rankings->maxRankingRows.load(), 8u);
}

// An explicit instantiation: it creates the template's members for this class although nothing
// else in the file refers to them.
template struct DravoTest::Registration<TestShowJumpingProperties>;

#include "tst_showjumpingproperties.moc"
