// The C++ face of the entities as the data layer and the programs call it: the
// constructors and keys, and the companion overloads of the optional setters.
// The change rule of every property is covered through the meta-object in
// tst_entitymetaobject.cpp.

#include "testmain.h"

#include "entities/athlete.h"
#include "entities/configuration.h"
#include "entities/displayboard.h"
#include "entities/event.h"
#include "entities/historicalevent.h"
#include "entities/log.h"
#include "entities/program.h"
#include "entities/race.h"
#include "entities/ranking.h"
#include "entities/rundefinition.h"
#include "entities/synchronizatione.h"

#include <QMetaProperty>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

using namespace Wenlo::Vek3::Entities;

// The calls here are compiled C++ calls, so overload resolution, const access and constructor
// arguments are tested together with the stored values.
class TestEntityAccessors : public QObject
{
    Q_OBJECT

private slots:
    void uuidKeys();
    void textKeys();
    void numericKeys();
    void companionSetterMakesColumnPresent();
    void optionalGoesAbsentOnlyThroughItsColumn();
    void laneSignalsAreSeparate();
    void rankIsDynamic();
    void rankReadsWhatWasSetLast();
    void rankingCopyHoldsEveryColumn();
};

// A new row's key: a random UUID in braced text, braces cut.
void TestEntityAccessors::uuidKeys()
{
    // QUuid::toString() gives 38 characters, "{8-4-4-4-12}"; starting at 1 and taking 36 leaves
    // the digits and hyphens.
    const QString uuid = QUuid::createUuid().toString().mid(1, 36);
    // Guards the input of the checks below: 8 + 3 * 5 + 1 + 12 = 36 characters, with lower-case
    // hex digits.
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}$")).match(uuid).hasMatch());

    // The const object also requires the key getters to be callable on a const entity.
    const Race race(uuid);
    QCOMPARE(race.getidRace().userType(), int(QMetaType::QString)); // the text is wrapped, not converted
    QCOMPARE(race.get_Key(), uuid);

    // A default-constructed entity has an empty key until its key column is set, and get_Key()
    // then follows that column.
    Event event;
    QVERIFY(event.get_Key().isEmpty());
    event.setidEvent(QVariant(uuid));
    QCOMPARE(event.get_Key(), uuid);

    const Log log;
    QVERIFY(log.get_Key().isEmpty());
}

void TestEntityAccessors::textKeys()
{
    const Program program(QStringLiteral("SW"));
    QCOMPARE(program.get_Key(), QStringLiteral("SW"));
    QCOMPARE(program.getidProgram(), QStringLiteral("SW"));
    // The column is absent, yet its companion getter reads 0; a caller who must tell "no value"
    // from zero has to ask the optional getter.
    QVERIFY(!program.getRowIndex());
    QCOMPARE(program.getRowIndex_(), 0LL);

    // The constructor also takes the key wrapped in a QVariant, and the getter returns the text
    // itself.
    const Configuration fromVariant(QVariant(QStringLiteral("SW1")));
    QCOMPARE(fromVariant.getidConfiguration(), QStringLiteral("SW1"));
    // isNull() is stricter than isEmpty(): a key of "" would fail here.
    QVERIFY(Configuration().get_Key().isNull());
}

void TestEntityAccessors::numericKeys()
{
    Synchronizatione synchronization;
    QSignalSpy changed(&synchronization, &Synchronizatione::idSynchronizationChanged);
    // A numeric key starts at 0, so a new entity's key text is "0" and not empty. Testing such a
    // key for emptiness does not tell whether it was set.
    QCOMPARE(synchronization.get_Key(), QStringLiteral("0"));
    synchronization.setidSynchronization(12);
    QCOMPARE(synchronization.get_Key(), QStringLiteral("12"));
    QCOMPARE(changed.count(), 1);

    HistoricalEvent historical;
    QCOMPARE(historical.get_Key(), QStringLiteral("0"));
    historical.setid(57);
    QCOMPARE(historical.get_Key(), QStringLiteral("57"));
}

// Passing a plain value (a literal 0 or an empty text included) picks the companion
// overload, which makes the column present.
void TestEntityAccessors::companionSetterMakesColumnPresent()
{
    Athlete athlete;
    QSignalSpy bibChanged(&athlete, &Athlete::BibNumberChanged);
    // The column is absent at first, so writing 0 is a change even though the companion already
    // reads 0. The second write finds a present 0 and stays silent, which leaves the count at 1.
    athlete.setBibNumber(0);
    QCOMPARE(athlete.getBibNumber(), boost::optional<qint64>(0));
    athlete.setBibNumber(0);
    QCOMPARE(bibChanged.count(), 1);

    Displayboard board;
    QSignalSpy addressChanged(&board, &Displayboard::IPAddressChanged);
    QVERIFY(board.getIPAddress_().isNull());
    // Even a null QString counts as a value: the companion getter reads the same before and after,
    // but the column goes from absent to present and the signal fires.
    board.setIPAddress(QString());
    QVERIFY(board.getIPAddress());
    QCOMPARE(addressChanged.count(), 1);

    Race race;
    QSignalSpy dateChanged(&race, &Race::RaceDateChanged);
    const QDateTime start(QDate(2024, 2, 17), QTime(9, 0));
    race.setRaceDate(start);
    race.setRaceDate(start);
    // Both getters show the one stored value, as an optional and as the plain type.
    QCOMPARE(race.getRaceDate(), boost::optional<QDateTime>(start));
    QCOMPARE(race.getRaceDate_(), start);
    QCOMPARE(dateChanged.count(), 1);
}

void TestEntityAccessors::optionalGoesAbsentOnlyThroughItsColumn()
{
    Event event;
    QSignalSpy ticksChanged(&event, &Event::TicksChanged);
    // The two emissions counted below come from absent to 0 and from 0 to absent. The companion
    // getter reads 0 in either state, so the optional getter is what tells them apart.
    event.setTicks(qlonglong(0));
    QCOMPARE(event.getTicks(), boost::optional<qint64>(0));
    event.setTicks(boost::none);
    QVERIFY(!event.getTicks());
    QCOMPARE(event.getTicks_(), 0LL);
    QCOMPARE(ticksChanged.count(), 2);
}

void TestEntityAccessors::laneSignalsAreSeparate()
{
    RunDefinition run;
    QSignalSpy lane3(&run, &RunDefinition::Lane3Changed);
    QSignalSpy lane4(&run, &RunDefinition::Lane4Changed);
    run.setLane3(qlonglong(5));
    QCOMPARE(lane3.count(), 1);
    QCOMPARE(lane4.count(), 0);
    QVERIFY(!run.getLane4());
    const QMetaObject &meta = RunDefinition::staticMetaObject;
    // indexOfSignal() counts inherited methods as well; subtracting methodOffset() gives the
    // position among the class's own, where 11 means the twelfth.
    QCOMPARE(meta.indexOfSignal("Lane3Changed()") - meta.methodOffset(), 11);
}

void TestEntityAccessors::rankIsDynamic()
{
    // Rank is not a declared property, so it is missing from the meta-object and lives on the
    // single object as a dynamic property.
    Ranking ranking;
    QVERIFY(!ranking.property("Rank").isValid());
    QVERIFY(!ranking.setProperty("Rank", 3)); // false: stored as a dynamic property
    QCOMPARE(ranking.property("Rank").toInt(), 3);
    const QMetaObject *meta = ranking.metaObject();
    // The difference leaves out QObject's own properties. It stays 26 after Rank was set, because
    // dynamic properties are not counted in the meta-object.
    QCOMPARE(meta->propertyCount() - meta->propertyOffset(), 26);
    QCOMPARE(meta->indexOfProperty("Rank"), -1);
}

void TestEntityAccessors::rankReadsWhatWasSetLast()
{
    // rank() and the dynamic property agree whichever way the rank was set.
    Ranking ranking;
    QVERIFY(!ranking.rank().isValid());
    ranking.setRank(3);
    QCOMPARE(ranking.rank(), QVariant(3));
    QCOMPARE(ranking.property("Rank"), QVariant(3));
    // setRank() stores under the very name "Rank" and adds no second dynamic property, which is
    // why the getter and setProperty() can be mixed freely.
    QCOMPARE(ranking.dynamicPropertyNames(), QList<QByteArray>{"Rank"});
    ranking.setProperty("Rank", 5);
    QCOMPARE(ranking.rank(), QVariant(5));
    ranking.setRank(7);
    QCOMPARE(ranking.property("Rank"), QVariant(7));
    // Writing an invalid QVariant removes a dynamic property, so the ranking is unranked again and
    // its copy has no rank either.
    ranking.setProperty("Rank", QVariant());
    QVERIFY(!ranking.rank().isValid());
    QVERIFY(!ranking.copy()->rank().isValid());
}

void TestEntityAccessors::rankingCopyHoldsEveryColumn()
{
    // Every column set through its plain property (an optional one through
    // its companion) to a value of its own.
    Ranking ranking;
    const QMetaObject *meta = ranking.metaObject();
    QVector<QMetaProperty> plain;
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QString type = QString::fromLatin1(property.typeName());
        // Skips what cannot be written, such as Key, and the optional columns, whose values arrive
        // through their companions instead.
        if (!property.isWritable() || type.startsWith(QLatin1String("boost::optional")))
            continue;
        // The value is built from the property index, so two columns of one type never share a
        // value and a copy that swaps them is caught. Index 5, for example, gives 105, 5.5 or
        // "text 5" by type.
        QVariant value;
        if (type == QLatin1String("qlonglong"))
            value = qlonglong(100 + i);
        else if (type == QLatin1String("double"))
            value = 0.5 + i;
        else
            value = QStringLiteral("text %1").arg(i);
        QVERIFY2(property.write(&ranking, value), property.name());
        plain.append(property);
    }
    // Guards the loop: 19 of the 26 own properties must have been written, so the comparison below
    // cannot pass on an empty or shortened list.
    QCOMPARE(plain.size(), 19);
    // Set before copying, so that the last check shows copy() leaving the rank behind while it
    // carries the declared columns.
    ranking.setProperty("Rank", 4);

    const auto copy = ranking.copy();
    for (const QMetaProperty &property : plain)
        QVERIFY2(property.read(copy.data()) == property.read(&ranking), property.name());
    QVERIFY(!copy->property("Rank").isValid());
}

template struct DravoTest::Registration<TestEntityAccessors>;

#include "tst_entityaccessors.moc"
