// The start light's tables without a race: a fresh object, the presets as a
// table, the interval edits and the sequence texts and identifiers.

#include "testmain.h"

#include "devices/sema.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Wenlo::Vek3::UI;

namespace {

// Checks the start light's stored tables by reading and editing a Sema built without a race. Each
// test makes its own Sema, so edits in one cannot reach another. The data-driven tests take a
// sequence type from a row and compare what Sema returns for it with the literals in that row.
// Expected values are written out here rather than taken from Sema's own constants, so a changed
// preset, code or signal order shows up as a failure. Times are in ticks, 50000 to the second.
constexpr qint64 SECOND = 50000;

using Type = SemaEnum::SemaSequenceType;

// One preset step as the table gives it: seconds, colour, sound, window.
struct Row
{
    // Whole seconds relative to the start signal at 0, negative before it; presets() multiplies by
    // SECOND, so -10 becomes -500000 ticks.
    int seconds;
    int color;
    int sound;
    // Compared with isFalseStartWindow; it is independent of the colour, as Nordic's -4 step is
    // red with the window already open.
    bool window;
};

// Plain int codes, because the steps' colour and sound are compared as integers.
enum : int { OFF = 1, RED = 2, GREEN = 4, PIXEL = 5, YELLOW_PIXEL = 6 };
enum : int { NONE = 0, BIP = 1, LONG_BIP = 3, LONG_BOOP = 4 };

// Eight steps shared by Rally, Shakedown and Up hill Countdown, which differ only in when the
// light goes off: 21, 16 or 11 seconds after the signal. The window opens at 0 and closes with
// that last step.
QVector<Row> pixelRows(int offSeconds)
{
    return {{-10, RED, LONG_BOOP, false}, {-5, YELLOW_PIXEL, BIP, false}, {-4, PIXEL, BIP, false},
            {-3, PIXEL, BIP, false},      {-2, PIXEL, BIP, false},        {-1, PIXEL, BIP, false},
            {0, GREEN, LONG_BIP, true},   {offSeconds, OFF, NONE, false}};
}

} // namespace

// Lets QTest carry the rows in a QVariant for addColumn and QFETCH. It has to stand at global
// scope, after Row is complete and before its first use.
Q_DECLARE_METATYPE(QVector<Row>)

class TestSemaSequences : public QObject
{
    Q_OBJECT

private slots:
    void freshObject()
    {
        Sema sema;
        // A new light already holds one slot, of type 0 (Alpine ski); sequenceList() and
        // equalSequenceTypeChangesNothing() build on that slot.
        QCOMPARE(sema.getListSequenceType(), QVariantList{0});
        QVERIFY(!sema.getRepetitionTime().isValid());
        QVERIFY(sema.isOff());
        QVERIFY(!sema.sequenceStatus());
        QVERIFY(sema.isInternalSound);
        QVERIFY(sema.isRestartWithNextMinute);
        // The u suffix matters: QCOMPARE needs both sides to have the same type, here uint.
        QCOMPARE(sema.property("logicalChannelFalseStart").toUInt(), 1u);
        QCOMPARE(sema.property("logicalChannelBlueFalseStart").toUInt(), 65531u);
        QCOMPARE(sema.property("numOfPixels").toInt(), 0);
        QVERIFY(!sema.property("startTime").isValid());
        // No preset for the personal sequences.
        QVERIFY(sema.getIntervals(SemaEnum::SEMA_SEQUENCE_PERSONAL_1).isEmpty());
    }

    void presets_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVector<Row>>("rows");
        QTest::newRow("Alpine ski") << 0
                                    << QVector<Row>{{-10, RED, LONG_BOOP, false}, {-5, GREEN, BIP, true},
                                                    {-4, GREEN, BIP, true},       {-3, GREEN, BIP, true},
                                                    {-2, GREEN, BIP, true},       {-1, GREEN, BIP, true},
                                                    {0, GREEN, LONG_BIP, true},   {5, RED, NONE, false},
                                                    {10, OFF, NONE, false}};
        // The window runs from -4 to 3 seconds, opening one step before green; Alpine's opens
        // together with green at -5 and closes at 5.
        QTest::newRow("Nordic ski") << 1
                                    << QVector<Row>{{-10, RED, LONG_BOOP, false}, {-5, RED, BIP, false},
                                                    {-4, RED, BIP, true},         {-3, GREEN, BIP, true},
                                                    {-2, GREEN, BIP, true},       {-1, GREEN, BIP, true},
                                                    {0, GREEN, LONG_BIP, true},   {3, RED, NONE, false},
                                                    {10, OFF, NONE, false}};
        QTest::newRow("Rally") << 2 << pixelRows(21);
        QTest::newRow("Shakedown") << 3 << pixelRows(16);
        QTest::newRow("Up hill no Countdown")
            << 7 << QVector<Row>{{-10, RED, LONG_BOOP, false}, {0, GREEN, LONG_BIP, true}, {11, OFF, NONE, false}};
        QTest::newRow("Up hill Countdown") << 8 << pixelRows(11);
    }

    void presets()
    {
        QFETCH(int, type);
        QFETCH(QVector<Row>, rows);
        Sema sema;
        const QList<SemaInterval> steps = sema.getIntervals(Type(type));
        // Must come before the loop: a failed QCOMPARE leaves the test, so at(i) below cannot run
        // past the shorter list.
        QCOMPARE(steps.size(), rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            const SemaInterval &step = steps.at(i);
            const Row &row = rows.at(i);
            QVERIFY2(step.time == row.seconds * SECOND && step.color == row.color && step.sound == row.sound
                         && step.isFalseStartWindow == row.window,
                     qPrintable(QStringLiteral("step %1: %2 s, colour %3, sound %4, window %5")
                                    .arg(i)
                                    .arg(step.time / double(SECOND))
                                    .arg(step.color)
                                    .arg(step.sound)
                                    .arg(step.isFalseStartWindow)));
        }
    }

    // A read of a missing step answers zero and adds no step: an added step
    // after Alpine's OFF step would make the sequence run on.
    void readingAMissingStepAddsNone()
    {
        Sema sema;
        const Type alpine = SemaEnum::SEMA_SEQUENCE_ALPINE_SKI;
        // Alpine's steps are 0 to 8, so index 9 is the first one missing. All reads come before
        // the write below, which would otherwise hide a read that adds a step.
        QCOMPARE(sema.getInterval(9, alpine).time, 0);
        QCOMPARE(sema.getIntervalTime(9, alpine), 0);
        QCOMPARE(sema.getIntervalColor(9, alpine), 0);
        QCOMPARE(sema.getIntervalSound(9, alpine), 0);
        QVERIFY(!sema.getIntervalIsFalseStartWindow(9, alpine));
        QCOMPARE(sema.getIntervals(alpine).size(), 9);
        QCOMPARE(sema.getListIntervalTime(alpine).size(), 9);
        // A write creates the step.
        sema.setIntervalColor(9, alpine, GREEN);
        QCOMPARE(sema.getIntervals(alpine).size(), 10);
        // Only the colour was written, so the new step's time stays 0.
        QCOMPARE(sema.getInterval(9, alpine).time, 0);
        QCOMPARE(sema.getListIntervalColor(alpine).last().toInt(), int(GREEN));
    }

    void configurationKeepsStepsBeyondThePreset()
    {
        Sema sema;
        const Type personal = SemaEnum::SEMA_SEQUENCE_PERSONAL_1;
        // Nine steps for a type that starts empty. Adding the index makes each time distinct: step
        // 8 gets 5000008 ticks, a value no preset uses.
        for (int index = 0; index <= 8; ++index)
            sema.setIntervalTime(index, personal, 100 * SECOND + index);
        sema.configurationRally(personal);
        const QList<SemaInterval> steps = sema.getIntervals(personal);
        QCOMPARE(steps.size(), 9);
        // Rally's preset has eight steps, so it overwrites 0 to 7, and step 8 keeps the time
        // written above.
        QCOMPARE(steps.at(7).time, 21 * SECOND);
        QCOMPARE(steps.at(7).color, int(OFF));
        QCOMPARE(steps.at(8).time, 100 * SECOND + 8);
    }

    void resetListIntervalRemovesOneType()
    {
        Sema sema;
        sema.resetListInterval(SemaEnum::SEMA_SEQUENCE_RALLY);
        QVERIFY(sema.getIntervals(SemaEnum::SEMA_SEQUENCE_RALLY).isEmpty());
        // The remaining counts are those of the untouched presets.
        QCOMPARE(sema.getIntervals(SemaEnum::SEMA_SEQUENCE_SHAKEDOWN).size(), 8);
        QCOMPARE(sema.getIntervals(SemaEnum::SEMA_SEQUENCE_ALPINE_SKI).size(), 9);
        QCOMPARE(sema.getIntervals(SemaEnum::SEMA_SEQUENCE_UPHILL_COUNTDOWN).size(), 8);
    }

    void textsAndIdentifiers_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("id");
        QTest::newRow("0") << 0 << "Alpine ski" << "FB5BC35B-EAF3-4E19-BB64-F5387B230522";
        QTest::newRow("2") << 2 << "Rally" << "51F4980F-C131-44F2-9AB7-EA948759482F";
        QTest::newRow("7") << 7 << "Up hill no Countdown" << "03BFBD71-E2A3-41A0-8803-5EF1B5CC5508";
        QTest::newRow("8") << 8 << "Up hill Countdown" << "F4268BDE-BCDB-4D41-B764-08B70CE3813E";
        // Types 9 and -1 yield an empty text and identifier rather than those of another type.
        QTest::newRow("9") << 9 << "" << "";
        QTest::newRow("-1") << -1 << "" << "";
    }

    void textsAndIdentifiers()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(QString, id);
        Sema sema;
        QCOMPARE(sema.getStringSequenceType(type), text);
        QCOMPARE(sema.getIdSequenceType(type), id);
    }

    void sequenceList()
    {
        Sema sema;
        sema.setSequenceType(1, SemaEnum::SEMA_SEQUENCE_RALLY);
        // Checked before the read below, since that read lengthens the list.
        QCOMPARE(sema.getStringListSequenceType(), QStringLiteral("Alpine ski, Rally"));
        // Reading a missing slot creates it with type 0.
        QCOMPARE(int(sema.getSequenceType(3)), 0);
        // Reading slot 3 adds a single entry, with no filler for slot 2, so the list has three
        // entries, not four. The extra parentheses keep the macro from splitting the braces at
        // their commas.
        QCOMPARE(sema.getListSequenceType(), (QVariantList{0, 2, 0}));
        sema.clearSequenceType();
        QVERIFY(sema.getListSequenceType().isEmpty());
    }

    // An equal type leaves the running state alone; a new one resets it.
    void equalSequenceTypeChangesNothing()
    {
        Sema sema;
        sema.setSemaTime(QStringLiteral("00:05"), GREEN);
        // Slot 0 already holds Alpine ski, so the time text and colour set above must survive.
        sema.setSequenceType(0, SemaEnum::SEMA_SEQUENCE_ALPINE_SKI);
        QCOMPARE(sema.getSemaTime(), qMakePair(QStringLiteral("00:05"), int(GREEN)));
        sema.setSequenceType(0, SemaEnum::SEMA_SEQUENCE_RALLY);
        QCOMPARE(sema.getSemaTime(), qMakePair(QString(), 0));
    }

    void signalsInMetaObjectOrder()
    {
        const QMetaObject &meta = Sema::staticMetaObject;
        const QStringList expected = {
            "isOffChanged", "sequenceStatusChanged", "sequenceModeChanged", "semaTabTypeChanged", "frequencyChanged",
            "offModeChanged", "startTimeChanged", "startDateChanged", "repetitionTimeChanged", "numOfPixelsChanged",
            "setTimeFalseStartChanged", "statusChanged", "someError", "someMessage", "ipAddressChanged",
            "semaStatus1", "semaStatus2", "semaStatus3", "eventReceived", "calibrationReceived", "versionNumber",
            "isWifiEnabled", "wifiScanResultsDone", "settings1Received", "settings2Received", "settings3Received",
            "currentSequenceName", "currentSequenceId", "isGPSEnabled", "gpsSynchMode", "gpsTimeZoneShift",
            "lastMinRepetitionTimeChanged"};
        QStringList names;
        // Starting at methodOffset() leaves out the methods inherited from QObject.
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
            if (meta.method(i).methodType() == QMetaMethod::Signal)
                names.append(QString::fromLatin1(meta.method(i).name()));
        }
        // Only the leading names are compared: signals may be appended after these, but inserting,
        // removing or reordering one among them fails.
        QCOMPARE(names.mid(0, expected.size()), expected);
    }

    // The setters of start time and date keep a time of day and a midnight.
    void startTimeAndDate()
    {
        Sema sema;
        QSignalSpy dateChanged(&sema, &Sema::startDateChanged);
        // Day 20000 at midnight, with 4320000000 ticks to a day; half is 10:30, or 1890000000
        // ticks.
        const qint64 day = 20000 * 4320000000LL;
        const qint64 half = 10 * 180000000LL + 30 * 3000000LL;
        sema.setStartDate(QVariant(day + half));
        QCOMPARE(sema.getStartDate().toLongLong(), day);
        QCOMPARE(dateChanged.count(), 1);
        // Equal to the midnight already stored, so no second change signal is emitted.
        sema.setStartDate(QVariant(day));
        QCOMPARE(dateChanged.count(), 1);
        sema.setStartTime(QVariant(day + half));
        QCOMPARE(sema.getStartTime().toLongLong(), half);
        // A variant holding an empty string clears the start time, leaving it invalid as on a new
        // light.
        sema.setStartTime(QVariant(QString()));
        QVERIFY(!sema.getStartTime().isValid());
    }
};

template struct DravoTest::Registration<TestSemaSequences>;

#include "tst_semasequences.moc"
