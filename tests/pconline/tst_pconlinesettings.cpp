// The PC-online program's settings as QML writes them: which writes signal,
// which are saved at once, the fast tube's hold-off kept in ticks, and the
// start intervals the start light's minimum repetition time leaves.

#include "testmain.h"

#include "openrace.h"

#include "devices/sema.h"
#include "entities/poenum.h"
#include "entities/semaenum.h"
#include "race/semainterval.h"
#include "programs/pconline/prgpconline.h"
#include "race/runningrace.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;

namespace {

// Writes the program's settings through Qt's property system, as QML does, and checks the value
// read back, the signals sent and what the race has saved. Every test function and data row gets a
// newly opened PC_ST race, so the expected starting values hold and no write carries over. Data
// tables drive the plain and the saved properties. The remaining tests cover the configuration
// signals, the conversion of the fast tube's hold-off to ticks, and the start intervals as the
// start light's sequence changes.
constexpr qint64 TICKS_PER_SECOND = 50000;

// An unknown name gives index -1 and so an invalid property, which the caller can detect with
// isValid().
QMetaProperty propertyOf(const QObject &object, const char *name)
{
    const QMetaObject *meta = object.metaObject();
    return meta->property(meta->indexOfProperty(name));
}

} // namespace

class TestPcOnlineSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    // Qt Test runs init() and cleanup() around each data row too, not just around each test
    // function.
    void init() { m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("PC_ST")); }
    void cleanup() { m_open.reset(); }
    void cleanupTestCase() { m_shared.reset(); }

    void plainWrites_data();
    void plainWrites();
    void configurationTellsWhetherBibsAreUsed();
    void savedWrites_data();
    void savedWrites();
    void fastTubeHoldoffIsKeptInTicks();
    void intervalsShorterThanTheMinimumRepetitionReadZero();

private:
    // The reference is good only until cleanup() closes the race.
    PrgPcOnline &program() { return *m_open->race()->prgPcOnline; }
    QString stored(const QString &key)
    {
        RunningRace &race = *m_open->race();
        // Numbers are read back as text, and "absent" tells a key that was never saved from any
        // number.
        return race.loadStringValue(race.getIdRace(), key, QStringLiteral("absent"));
    }

    // Declared before the race so that it is destroyed after it, even if the cleanup slots did not
    // run.
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<RaceTest::OpenRace> m_open;
};

void TestPcOnlineSettings::plainWrites_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("notifies");

    // Rows that notify must hold a value different from the one a fresh PC_ST race starts with,
    // because the test expects exactly one signal. That is why isPrintSkippedEvents is written as
    // false while the other switches are written as true.
    QTest::newRow("timeToConfirm") << QByteArray("timeToConfirm") << QVariant(9) << true;
    QTest::newRow("timeToInsertNumber") << QByteArray("timeToInsertNumber") << QVariant(4) << true;
    QTest::newRow("isAlwaysInEdit") << QByteArray("isAlwaysInEdit") << QVariant(true) << true;
    QTest::newRow("isPrintTimeImmediately") << QByteArray("isPrintTimeImmediately") << QVariant(true) << true;
    QTest::newRow("bibMode") << QByteArray("bibMode") << QVariant(int(POEnum::BIB_MODE_INCREASE_BIB)) << true;
    QTest::newRow("rightMenuMode") << QByteArray("rightMenuMode") << QVariant(int(POEnum::EVENTS_TO_HANDLE)) << true;
    QTest::newRow("isHoldHoffTimeFastTube") << QByteArray("isHoldHoffTimeFastTube") << QVariant(true) << true;
    QTest::newRow("isPrintSkippedEvents") << QByteArray("isPrintSkippedEvents") << QVariant(false) << true;
    // The last three properties declare no notify signal, so a QML binding to them is not
    // re-evaluated when they change.
    QTest::newRow("resendDataCount") << QByteArray("resendDataCount") << QVariant(5) << false;
    QTest::newRow("checkEventExist") << QByteArray("checkEventExist") << QVariant(true) << false;
    QTest::newRow("sendOnlyEventsWithBibNumber") << QByteArray("sendOnlyEventsWithBibNumber") << QVariant(true)
                                                 << false;
}

void TestPcOnlineSettings::plainWrites()
{
    QFETCH(QByteArray, name);
    QFETCH(QVariant, value);
    QFETCH(bool, notifies);

    const QMetaProperty property = propertyOf(program(), name.constData());
    QVERIFY(property.isValid());
    QCOMPARE(property.hasNotifySignal(), notifies);
    std::unique_ptr<QSignalSpy> spy;
    // Without a notify signal there is nothing to spy on; the pointer stays null and the count at
    // the end is skipped.
    if (notifies)
        spy = std::make_unique<QSignalSpy>(&program(), property.notifySignal());
    QVERIFY(program().setProperty(name.constData(), value));
    // Comparing as integers lets one check serve numbers, switches (true reads as 1) and enum
    // values.
    QCOMPARE(program().property(name.constData()).toInt(), value.toInt());
    // The same value again changes nothing.
    QVERIFY(program().setProperty(name.constData(), value));
    // Two writes have been made by now; a count of 2 would mean that the repeated value signalled
    // as well.
    if (spy)
        QCOMPARE(spy->count(), 1);
}

void TestPcOnlineSettings::configurationTellsWhetherBibsAreUsed()
{
    QSignalSpy changed(&program(), &PrgPcOnline::configurationChanged);
    QSignalSpy usingBibs(&program(), &PrgPcOnline::isUsingBibsChanged);
    const struct
    {
        POEnum::Configuration configuration;
        bool usesBibs;
    } rows[] = {{POEnum::ASSEGNAZIONE_PETTORALI, true},
                {POEnum::AUTOSTORICHE, true},
                {POEnum::START_MODE, true},
                {POEnum::NO_ASSEGNAZIONE_PETTORALI, false}};
    int changes = 0;
    for (const auto &row : rows) {
        program().setConfiguration(row.configuration);
        ++changes;
        QCOMPARE(program().isUsingBibs(), row.usesBibs);
        QCOMPARE(program().property("isUsingBibs").toBool(), row.usesBibs);
        QCOMPARE(changed.count(), changes);
        QCOMPARE(usingBibs.count(), changes);
    }
    // Setting the configuration already held must leave both counts at 4.
    program().setConfiguration(POEnum::NO_ASSEGNAZIONE_PETTORALI);
    QCOMPARE(changed.count(), changes);
    QCOMPARE(usingBibs.count(), changes);
}

void TestPcOnlineSettings::savedWrites_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("key");
    QTest::addColumn<qlonglong>("value");

    // The values must differ from those of a fresh race, or the second write in the test would be
    // taken as unchanged. The intervals start at 30, 60 and 120, hence 45, 90 and 300.
    QTest::newRow("tubesCount") << QByteArray("tubesCount") << "TubesCount" << qlonglong(-1);
    QTest::newRow("availableInterval1") << QByteArray("availableInterval1") << "AvailableInterval1" << qlonglong(45);
    QTest::newRow("availableInterval2") << QByteArray("availableInterval2") << "AvailableInterval2" << qlonglong(90);
    QTest::newRow("availableInterval3") << QByteArray("availableInterval3") << "AvailableInterval3" << qlonglong(300);
}

void TestPcOnlineSettings::savedWrites()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, key);
    QFETCH(qlonglong, value);

    RunningRace &race = *m_open->race();
    const QMetaProperty property = propertyOf(program(), name.constData());
    QSignalSpy spy(&program(), property.notifySignal());
    // Plants a marker directly in the race's saved values, behind the program's back. If writing
    // the held value back saved anything, it would replace the 77.
    QVERIFY(race.saveValue(key, QStringLiteral("77")));
    // The value it holds: neither saved nor signalled.
    QVERIFY(program().setProperty(name.constData(), program().property(name.constData())));
    QCOMPARE(stored(key), QStringLiteral("77"));
    QCOMPARE(spy.count(), 0);
    // A new one: saved at once, signalled once.
    QVERIFY(program().setProperty(name.constData(), value));
    QCOMPARE(program().property(name.constData()).toLongLong(), value);
    QCOMPARE(stored(key), QString::number(value));
    QCOMPARE(spy.count(), 1);
}

void TestPcOnlineSettings::fastTubeHoldoffIsKeptInTicks()
{
    QSignalSpy spy(&program(), &PrgPcOnline::holdHoffTimeFastTubeChanged);
    QVERIFY(program().setProperty("holdHoffTimeFastTube", 150));
    // 150 ms at 50 ticks each make 7500 ticks; reading the property divides again and gives 150.
    QCOMPARE(program().holdHoffTimeFastTube.load(), qint64(7500));
    QCOMPARE(program().property("holdHoffTimeFastTube").toLongLong(), qlonglong(150));
    // What the intake reads: only with the fast tube on, only on tubes.
    QVERIFY(!program().channelHoldoff(0));
    program().setIsHoldHoffTimeFastTube(true);
    // The 7500 was set before the switch, yet channel 0 had no hold-off until the switch was on.
    // Channel 1 is not a tube and still gets an empty result, which differs from a hold-off of
    // zero.
    QCOMPARE(program().channelHoldoff(0), boost::optional<qint64>(7500));
    QCOMPARE(program().channelHoldoff(1), boost::optional<qint64>());
    QVERIFY(program().setProperty("holdHoffTimeFastTube", 0));
    QCOMPARE(program().holdHoffTimeFastTube.load(), qint64(0));
    // Neither the write of 150 nor the write of 0 through the property raises the signal.
    QCOMPARE(spy.count(), 0);
}

void TestPcOnlineSettings::intervalsShorterThanTheMinimumRepetitionReadZero()
{
    // Reads the properties afresh on each call, so the same lambda shows the effect of each change
    // to the light.
    const auto intervals = [this] {
        return QList<qlonglong>{program().property("availableInterval1").toLongLong(),
                                program().property("availableInterval2").toLongLong(),
                                program().property("availableInterval3").toLongLong()};
    };
    QCOMPARE(intervals(), (QList<qlonglong>{30, 60, 120}));
    // An automatic sequence of steps 0 s and 39 s with a tone: 40 s at least
    // between two starts.
    Sema &light = *m_open->race()->sema;
    const auto type = SemaEnum::SEMA_SEQUENCE_PERSONAL_1;
    light.setSequenceType(0, type);
    light.setInterval(0, type, SemaInterval{0, 1, SemaEnum::SEMA_COLOR_RED, false});
    light.setInterval(1, type, SemaInterval{39 * TICKS_PER_SECOND, 1, SemaEnum::SEMA_COLOR_GREEN, false});
    light.setSequenceMode(SemaEnum::SEQUENCE_MODE_AUTO);
    // In ticks this is 40 * 50000 = 2000000: the last step at 39 s plus one more second.
    QCOMPARE(light.getMinRepetitionTime(), 40 * TICKS_PER_SECOND);
    // 30 s is shorter than the 40 s minimum and reads 0; 60 and 120 are long enough and stay.
    QCOMPARE(intervals(), (QList<qlonglong>{0, 60, 120}));
    // A manual light has no minimum.
    light.setSequenceMode(SemaEnum::SEQUENCE_MODE_MANUAL);
    // The result is not needed; as in the automatic case, the minimum is asked for after the mode
    // change and before the intervals are read.
    light.getMinRepetitionTime();
    // The 30 comes back without being written again, so the 0 was only what the property reported
    // and the setting itself was kept.
    QCOMPARE(intervals(), (QList<qlonglong>{30, 60, 120}));
    light.resetListInterval(type);
    light.clearSequenceType();
}

template struct DravoTest::Registration<TestPcOnlineSettings>;

#include "tst_pconlinesettings.moc"
