// The open race as QML reaches it: its signals and invokable methods in
// declaration order with their types and overloads, the notify signal of
// each property, the enumeration types QML sees keys of, and the writes:
// only a change is stored and signalled, idRace is read-only.

#include "testmain.h"

#include "race/runningrace.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QtTest>

using Wenlo::Vek3::UI::RunningRace;
using Wenlo::Vek3::UI::Vek3Enum;

namespace {

// Signals as name(types), in declaration order.
const char *const SIGNALS[] = {"currentRunChanged()",
                               "idRaceChanged()",
                               "isGroupRunEnabledChanged()",
                               "lapToBeStopChanged()",
                               "isGroupModeChanged()",
                               "isForerunnerEnabledChanged(bool)",
                               "rankingFormRunChanged()",
                               "rankingFormGroupChanged()",
                               "rankingFormLapNumberChanged()",
                               "rankingFormSpeedBaseChanged()",
                               "rankingFormBibNumberChanged()",
                               "rankingTypeChanged()",
                               "rankingSubTypeTimeChanged()",
                               "rankingSubTypeIntermediateChanged()",
                               "rankingSubTypeBibNumberChanged()",
                               "rankingSubTypeSpeedChanged()",
                               "rankingColorChanged()",
                               "startingListFormRunChanged()",
                               "disqualifiedFormTypeChanged()",
                               "speedMaxRangeChanged()",
                               "isMultibaseChanged()",
                               "isNormallyClosedChanged(int,bool)",
                               "pointPrecisionChanged()",
                               "penaltyPointVisualizationModeChanged()",
                               "timeToRefreshListViewChanged()",
                               "setTimeRoundingChanged()",
                               "setTimePrecisionChanged()",
                               "isNewRaceChanged()",
                               "displayboardNumberChanged()",
                               "isCreateNewEventAfterChangesChanged()",
                               "isDisplayEventLockedWithPopupChanged()",
                               "referenceTimeTypeChanged()",
                               "maxReferenceTimeChanged()",
                               "netDataReady(QString)",
                               "newSynchronization()",
                               "emulatorDisplayboardTypeChanged()",
                               "emulatorDisplayboardRowsChanged()",
                               "emulatorDisplayboardColumnsChanged()",
                               "emulatorDisplayboardZoomChanged()"};

// Invokable methods as "result name(types)", in declaration order.
const char *const INVOKABLES[] = {
    // The open program's pages.
    "QString programTimingPage()", "QString programMenuPage()",
    // Channel map and runs.
    "uint getPhysic2Logic(int)", "void setPhysic2Logic(int,uint)", "bool getRunsForTotal(int)",
    "void setRunsForTotal(int,bool)", "void resetRunsForTotal(bool)", "void resetRunForTotal(int)",
    "void resetRunForTotal()", "QVariantList getListRunsForTotal()",
    // Reference times.
    "qlonglong getReferenceTimes(int)", "void setReferenceTimes(int,qlonglong)",
    "QVariantList getListReferenceTimes()", "void setListReferenceTimes(QVariantList)",
    // Inputs and lines.
    "bool getIsNormallyClosed(int)", "void setIsNormallyClosed(int,bool)", "bool getLineStatusStart(int)",
    "void setLineStatusStart(int,bool)", "bool getLineStatusLap(int)", "void setLineStatusLap(int,bool)",
    "bool getLineStatusStop(int)", "void setLineStatusStop(int,bool)", "bool getLineStatusAux(int)",
    "void setLineStatusAux(int,bool)", "QVariantList getListLineStatusStart()", "QVariantList getListLineStatusLap()",
    "QVariantList getListLineStatusStop()", "QVariantList getListLineStatusAux()", "void resetAllLineStatus()",
    "void resetLineStatusStart()", "void resetLineStatusLap()", "void resetLineStatusStop()",
    "void resetLineStatusAux()",
    // Speed lengths.
    "uint getAverageSpeedLength(int)", "void setAverageSpeedLength(int,uint)", "bool isExistAverageSpeedLength()",
    "QVariantList getListAverageSpeedLength()", "QVariantList getListAverageSpeedLogicalChannel()",
    "void resetAverageSpeedLength()", "uint getRadioSpeedLength(int)", "void setRadioSpeedLength(int,uint)",
    "bool isExistRadioSpeedLength()", "QVariantList getListRadioSpeedLength()",
    "QVariantList getListRadioSpeedLogicalChannel()", "void resetRadioSpeedLength()",
    // Reference data.
    "QVariantList getListReferenceData()", "void setListReferenceData(QVariantList)",
    // Program predicates.
    "bool isSingleStart()", "bool isGroupStart()", "bool isSingleGroupStart()", "bool isParallelOrDualTimer()",
    "bool isDualTimer()", "bool isShowJumping()", "bool isParallelSlalom()", "bool isPcOnline()",
    "bool isSimpleStopwatch()", "bool isSwimming()", "bool isTrainingLight()", "bool isVintageCarsTraining()",
    "bool isAStopwatch()", "bool isVintageCarsRace()", "bool isVintageCarsPcOnline()",
    // Hold-offs.
    "qlonglong getHoldoffTimes(uint)", "void setHoldoffTimes(uint,qlonglong)", "void setHoldoffTimesTubes(qlonglong)",
    "void setHoldoffTimesManuals(qlonglong)", "QVariantList getListPhysic2Logic()",
    // Parameter storage.
    "bool saveRaceParameters(QString)", "bool saveRaceParameters()", "void saveRunningRaceParameters(bool)",
    "void saveRunningRaceParameters()", "void savePrinterParameters()", "void saveClimaParameters()",
    "void saveSemaParameters()", "void saveModemParameters()", "void saveRealTimeRankingParameters()",
    "void saveDisplayboardParameters()", "void saveSerialParameters()", "bool loadRaceParameters(QString)",
    "bool loadRaceParameters()",
    // Settings files.
    "bool checkToImportConfiguration(QString)", "bool importConfiguration(QString)",
    "bool exportConfiguration(QString)",
    // Partial saves.
    "void saveLinesStatus()", "void saveLinesAssignment()", "void saveHoldoffTimes()", "void saveIsNormallyClosed()",
    "void saveRunsForTotal()", "void saveAverageSpeedLeng()", "void saveRadioSpeedLeng()", "void saveReferenceData()",
    "void saveReferenceTimes()", "void saveNoiseFilter()",
    // Others.
    "QString getSpeedString()", "void sendNetData(bool,bool)", "void sendNetData(bool)", "void sendNetData()",
    "void setPrgForm(QObject*)", "bool importReferenceData(int,int,int)", "bool showPenaltyInRanking(int)",
    "bool isPennetDefined()"};

// Properties for which the test expects an empty notify name. Unlike the signals and methods
// above, the names are only looked up, so their order doesn't matter. A new property without a
// notify signal has to be added here, or the test expects its name followed by "Changed".
const char *const WITHOUT_NOTIFY[] = {
    "isExitProgram",          "isCronoCut",          "isIaafRule",
    "isGapEnabled",           "speedUnit",           "displayMode",
    "isOnlySeconds",          "rankType",            "tieMode",
    "bestTimeOfRuns",         "isHandlePenaltiesWithoutTimes", "penaltyMode",
    "penaltyFactorInTime",    "precisionReferenceTime",        "isOrlemFilterEnabled",
    "useAveragePenalty",      "isNoiseFilterStartOn",          "isNoiseFilterLapOn",
    "isNoiseFilterStopOn",    "isNoiseFilterAuxOn",            "isUseAthleteReferenceTime",
    "lockKeyDeleteEvents",    "isPrintDataFromNet",            "isSendConfigurationFromNet",
    "isSendDisplayboardConfigFromNet", "isSendStartGroupForAll", "isSettingChanged"};

// Property and the enumeration QML sees its keys of.
const struct
{
    // Has to be the exact property name and may be listed only once, because the number of entries
    // is later compared with the number of enum properties.
    const char *property;
    // The bare enumerator name without its scope, or null where only the property's type is
    // checked and no enumerator is compared. Two properties may share one: precisionReferenceTime
    // and pointPrecision both name PointPrecision.
    const char *enumeration;
} ENUM_TYPED[] = {{"speedUnit", "SpeedUnit"},
                  {"speedMaxRange", nullptr},
                  {"displayMode", nullptr},
                  {"rankType", nullptr},
                  {"tieMode", nullptr},
                  {"penaltyMode", nullptr},
                  {"referenceTimeType", nullptr},
                  {"precisionReferenceTime", "PointPrecision"},
                  {"pointPrecision", "PointPrecision"},
                  {"penaltyPointVisualizationMode", nullptr},
                  {"rankingType", "RankingType"},
                  {"rankingSubTypeTime", nullptr},
                  {"rankingSubTypeIntermediate", nullptr},
                  {"rankingSubTypeSpeed", nullptr},
                  {"rankingColor", nullptr},
                  {"isNewRace", "RaceStatus"},
                  {"emulatorDisplayboardType", nullptr}};

// Lists either the signals or everything else that moc recorded, so slots and invokable methods
// come out together when signalsOnly is false. Signals are given without a result type, the others
// with it, which is why the two expected arrays are written differently.
QStringList methodsOf(const QMetaObject &meta, bool signalsOnly)
{
    QStringList list;
    // Starting at methodOffset() leaves out what QObject brings along, such as destroyed() and
    // deleteLater(). moc records a method with default arguments once for each shorter form,
    // directly after the full one: sendNetData(bool,bool) is followed by sendNetData(bool) and
    // sendNetData(), and the expected list needs all three.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        // Skips a method when being a signal differs from what was asked for, so this one test
        // serves both values of signalsOnly.
        if ((method.methodType() == QMetaMethod::Signal) != signalsOnly)
            continue;
        // The signature is in Qt's normalized form, without spaces, const or reference marks: a
        // const QString & parameter reads QString. Entries in the arrays have to be written the
        // same way.
        const QString signature = QString::fromLatin1(method.methodSignature());
        list << (signalsOnly ? signature : QString::fromLatin1(method.typeName()) + QLatin1Char(' ') + signature);
    }
    return list;
}

// Takes a half-open range: last points behind the final entry and is never read, so std::begin and
// std::end of an array fit directly.
QStringList listOf(const char *const *first, const char *const *last)
{
    QStringList list;
    for (auto it = first; it != last; ++it)
        list << QLatin1String(*it);
    return list;
}

} // namespace

// The first two tests read only the static meta-object and build no race; the last one needs a
// race of its own to write to.
class TestRaceInterface : public QObject
{
    Q_OBJECT

private slots:
    void signalsAndInvokablesInOrder();
    void notifySignalsAndEnumerations();
    void directWritesStoreOnlyAChange();
};

void TestRaceInterface::signalsAndInvokablesInOrder()
{
    const QMetaObject &meta = RunningRace::staticMetaObject;
    // Compares whole lists, so a signal that is moved, renamed or given other parameters fails as
    // surely as one that is added or removed.
    QCOMPARE(methodsOf(meta, true), listOf(std::begin(SIGNALS), std::end(SIGNALS)));
    // The count is written out as well, so adding a signal to both the class and the array still
    // fails until this number is changed too.
    QCOMPARE(int(std::size(SIGNALS)), 39);
    QCOMPARE(methodsOf(meta, false), listOf(std::begin(INVOKABLES), std::end(INVOKABLES)));
    QCOMPARE(int(std::size(INVOKABLES)), 101);
}

void TestRaceInterface::notifySignalsAndEnumerations()
{
    const QMetaObject &meta = RunningRace::staticMetaObject;
    // Counts the class's own properties only; objectName, inherited from QObject, lies below
    // propertyOffset().
    QCOMPARE(meta.propertyCount() - meta.propertyOffset(), 62);
    const QStringList withoutNotify = listOf(std::begin(WITHOUT_NOTIFY), std::end(WITHOUT_NOTIFY));
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        const QString name = QString::fromLatin1(property.name());
        // Stays empty for a property listed in WITHOUT_NOTIFY. The two time properties are special
        // because their signals carry a "set" in front. So rankingType gives rankingTypeChanged,
        // timePrecision gives setTimePrecisionChanged and speedUnit gives an empty name.
        QString notify;
        if (name == QLatin1String("timePrecision"))
            notify = QStringLiteral("setTimePrecisionChanged");
        else if (name == QLatin1String("timeRounding"))
            notify = QStringLiteral("setTimeRoundingChanged");
        else if (!withoutNotify.contains(name))
            notify = name + QStringLiteral("Changed");
        // A property without a notify signal returns an invalid QMetaMethod, whose name is empty
        // and so equals the empty expectation. Only names are compared here, so
        // isForerunnerEnabledChanged(bool) matches without its parameter.
        QCOMPARE(QString::fromLatin1(property.notifySignal().name()), notify);
        // Checks both directions at once: idRace must not be writable and every other property
        // must be.
        QVERIFY2(property.isWritable() == (name != QLatin1String("idRace")), qPrintable(name));
    }
    for (const auto &typed : ENUM_TYPED) {
        // An unknown name gives index -1 and with it an invalid property, so a misspelt entry
        // fails at the next check with its name in the message.
        const QMetaProperty property = meta.property(meta.indexOfProperty(typed.property));
        QVERIFY2(property.isEnumType(), typed.property);
        // The type name has to carry the full scope, and the closing "::" makes sure the
        // enumeration is nested in Vek3Enum.
        QVERIFY2(QByteArray(property.typeName()).startsWith("Wenlo::Vek3::UI::Vek3Enum::"), typed.property);
        // Both sides are C strings, which QCOMPARE compares by content and not by address.
        if (typed.enumeration)
            QCOMPARE(property.enumerator().name(), typed.enumeration);
    }
    // Only the listed ones.
    int enumTyped = 0;
    // The loop above showed that every listed property is an enum. If the class has exactly as
    // many enum properties as the table has entries, none can be missing from the table; an enum
    // property added to the class fails here until it is listed.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        enumTyped += meta.property(i).isEnumType() ? 1 : 0;
    QCOMPARE(enumTyped, int(std::size(ENUM_TYPED)));
}

void TestRaceInterface::directWritesStoreOnlyAChange()
{
    RunningRace race(nullptr, {}, true);
    // The spy counts from here to the end of the test and is never cleared, so each count below is
    // a running total.
    QSignalSpy range(&race, &RunningRace::speedMaxRangeChanged);

    // Same value: nothing emitted, nothing changed.
    const QVariant unit = race.property("speedUnit");
    // setProperty() returns true for an accepted write even if the value stays as it was, so the
    // value is read back as well. speedUnit has no notify signal that could be watched.
    QVERIFY(race.setProperty("speedUnit", unit));
    QCOMPARE(race.property("speedUnit"), unit);
    const QVariant maxRange = race.property("speedMaxRange");
    QVERIFY(race.setProperty("speedMaxRange", maxRange));
    QCOMPARE(range.count(), 0);

    // A new value: stored, and signalled once.
    const int other = maxRange.toInt() == Vek3Enum::M_CM ? int(Vek3Enum::M_CM) + 1 : int(Vek3Enum::M_CM);
    // other differs from the stored value whichever that was: M_CM + 1 if the property began at
    // M_CM, M_CM otherwise. It is written as a plain int, which Qt converts to the property's enum
    // type.
    QVERIFY(race.setProperty("speedMaxRange", other));
    QCOMPARE(race.property("speedMaxRange").toInt(), other);
    QCOMPARE(range.count(), 1);
    QVERIFY(race.setProperty("speedMaxRange", other));
    // Still 1 after the second write of the same value; a setter that signalled without comparing
    // first would bring it to 2.
    QCOMPARE(range.count(), 1);

    // The 64-bit field behind an int property: sign-extended in, low 32 bits out.
    QVERIFY(race.setProperty("penaltyFactorInTime", -5));
    // As 64 bits, -5 is 0xFFFFFFFFFFFFFFFB; its low 32 bits, 0xFFFFFFFB, read as an int are -5
    // again.
    QCOMPARE(race.property("penaltyFactorInTime").toInt(), -5);

    // idRace is read-only.
    const QVariant id = race.property("idRace");
    // For a declared property that can't be written, setProperty() returns false and adds no
    // dynamic property under that name, so the read below still reaches the declared idRace.
    QVERIFY(!race.setProperty("idRace", QStringLiteral("another")));
    QCOMPARE(race.property("idRace"), id);
}

// Instantiated explicitly because this source has no other use of the class that would bring the
// template's members into being.
template struct DravoTest::Registration<TestRaceInterface>;

#include "tst_raceinterface.moc"
