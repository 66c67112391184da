// Every entity class goes to its table class and back unchanged: each column
// with NULL, empty text and 0 kept apart, each parent and each child list as
// new objects with the same keys. The entity is filled through its
// meta-object here, independently of the conversion's own pairing.

#include "testmain.h"

#include "entitykinds.h"

#include "dal/qxorm/entitycolumns.h"
#include "dal/qxorm/entityconversion.h"
#include "dal/qxorm/relationmap.h"
#include "dal/qxorm/sharedparent.h"
#include "entities/athlete.h"
#include "entities/changelog.h"
#include "entities/configuration.h"
#include "entities/displayboard.h"
#include "entities/dualtimeritem.h"
#include "entities/event.h"
#include "entities/group.h"
#include "entities/groupbib.h"
#include "entities/historicalevent.h"
#include "entities/historicalpoint.h"
#include "entities/log.h"
#include "entities/nextto.h"
#include "entities/optionalmetatypes.h"
#include "entities/point.h"
#include "entities/program.h"
#include "entities/race.h"
#include "entities/ranking.h"
#include "entities/rundefinition.h"
#include "entities/setting.h"
#include "entities/software.h"
#include "entities/startinglist.h"
#include "entities/startinglistrelay.h"
#include "entities/synchronizatione.h"
#include "ormtables/athletes.h"
#include "ormtables/changelogs.h"
#include "ormtables/configurations.h"
#include "ormtables/displayboards.h"
#include "ormtables/dualtimeritems.h"
#include "ormtables/events.h"
#include "ormtables/groupbibs.h"
#include "ormtables/groups.h"
#include "ormtables/historicalevents.h"
#include "ormtables/historicalpoints.h"
#include "ormtables/logs.h"
#include "ormtables/nexttos.h"
#include "ormtables/points.h"
#include "ormtables/programs.h"
#include "ormtables/races.h"
#include "ormtables/rankings.h"
#include "ormtables/rundefinitions.h"
#include "ormtables/settings.h"
#include "ormtables/softwares.h"
#include "ormtables/startinglistrelays.h"
#include "ormtables/startinglists.h"
#include "ormtables/synchronizationes.h"

#include <QMetaProperty>
#include <QUuid>
#include <QtTest>

#include <functional>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::Entities;
using namespace Wenlo::Vek3::Dal_QxORM;
using DalTest::EntityKind;
using DalTest::ObjectList;
using DalTest::ObjectPtr;

namespace {

// Nulls leaves optionals absent and QVariant columns null, Zeros fills them with present but empty
// values, and Values gives real content. The difference between the first two is what a conversion
// loses most easily.
enum class Sample { Nulls, Zeros, Values };

// The ids of the optional types are known only at run time, so they cannot be case labels; hence
// the chains of if below.
template <class T>
bool isOptional(int type)
{
    return type == qMetaTypeId<boost::optional<T>>();
}

// A column's value for a sample, by the property's (plain) type: the empty
// value for Nulls and Zeros, a distinct one per column for Values.
QVariant plainSample(int type, Sample sample, int column)
{
    // A plain column has no absent state, so Nulls and Zeros give it the same empty value. Only
    // the QVariant case tells the two apart.
    const bool zero = sample != Sample::Values;
    switch (type) {
    case QMetaType::QString:
        // A null text: present, it must reach the file as '' and not as NULL.
        return zero ? QString() : QStringLiteral("text %1 'q' \u00e9").arg(column);
    case QMetaType::LongLong:
        // Larger than 32 bits can hold, so a conversion that narrows the number on its way shows
        // up: column 5 gets 1000000000005.
        return zero ? 0LL : 1000000000000LL + column;
    case QMetaType::Double:
        // Halves are exact in binary, so the value can be compared after the round trip without
        // rounding.
        return zero ? 0.0 : 1.5 + column;
    case QMetaType::Bool:
        // The one type without a value of its own per column: every bool is true for Values.
        return !zero;
    case QMetaType::QDateTime:
        // The zero time is a real point in time and must not be taken for a missing one. The other
        // value has milliseconds, so losing them would be noticed.
        return zero ? QDateTime::fromMSecsSinceEpoch(0)
                    : QDateTime(QDate(2024, 3, 1), QTime(12, 30, 15, 123)).addSecs(column);
    case QMetaType::QVariant:
        // Keys and ids held as QVariant: absent, empty or a key text.
        if (sample == Sample::Nulls)
            return QVariant();
        // A new key on each call, so the caller has to keep what it got; asking again gives a
        // different text.
        return zero ? QString(QLatin1String("")) : QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    // Ends the run at once: a property of a new type needs a sample here before its entity can be
    // checked.
    qFatal("no sample for type %s", QMetaType::typeName(type));
    return QVariant();
}

// The property value for a sample: optionals absent for Nulls.
QVariant propertySample(int type, Sample sample, int column)
{
    const bool absent = sample == Sample::Nulls;
    // An optional wraps the plain sample of its inner type. With Zeros a qint64 column is
    // therefore a present optional that holds 0, which must not come back absent.
    if (isOptional<QString>(type))
        return QVariant::fromValue(absent ? boost::optional<QString>()
                                          : boost::optional<QString>(plainSample(QMetaType::QString, sample, column).toString()));
    if (isOptional<qint64>(type))
        return QVariant::fromValue(absent ? boost::optional<qint64>()
                                          : boost::optional<qint64>(plainSample(QMetaType::LongLong, sample, column).toLongLong()));
    if (isOptional<double>(type))
        return QVariant::fromValue(absent ? boost::optional<double>()
                                          : boost::optional<double>(plainSample(QMetaType::Double, sample, column).toDouble()));
    if (isOptional<bool>(type))
        return QVariant::fromValue(absent ? boost::optional<bool>()
                                          : boost::optional<bool>(plainSample(QMetaType::Bool, sample, column).toBool()));
    if (isOptional<QDateTime>(type))
        return QVariant::fromValue(absent ? boost::optional<QDateTime>()
                                          : boost::optional<QDateTime>(plainSample(QMetaType::QDateTime, sample, column).toDateTime()));
    return plainSample(type, sample, column);
}

// A text that tells NULL, empty text, 0 and false apart, for cells and for
// property values alike.
QString describe(const QVariant &value)
{
    // An optional is unwrapped and described again as its plain value, so a property and its cell
    // give the same text: an optional holding 0 and a cell holding 0 both become "number 0", an
    // absent one and a NULL cell both "NULL".
    const int type = value.userType();
    if (isOptional<QString>(type)) {
        const auto v = value.value<boost::optional<QString>>();
        // A null QString inside a present optional counts as empty text, because the optional
        // alone decides whether the value is there.
        return v ? describe(QVariant(v->isNull() ? QString(QLatin1String("")) : *v)) : QStringLiteral("NULL");
    }
    if (isOptional<qint64>(type)) {
        const auto v = value.value<boost::optional<qint64>>();
        return v ? describe(QVariant(qlonglong(*v))) : QStringLiteral("NULL");
    }
    if (isOptional<double>(type)) {
        const auto v = value.value<boost::optional<double>>();
        return v ? describe(QVariant(*v)) : QStringLiteral("NULL");
    }
    if (isOptional<bool>(type)) {
        const auto v = value.value<boost::optional<bool>>();
        return v ? describe(QVariant(*v)) : QStringLiteral("NULL");
    }
    if (isOptional<QDateTime>(type)) {
        const auto v = value.value<boost::optional<QDateTime>>();
        return v ? describe(QVariant(*v)) : QStringLiteral("NULL");
    }
    // Has to come before the isNull() test: a QVariant holding a null QString can report null
    // itself, and would then read as NULL instead of as empty text.
    if (type == QMetaType::QString)
        return QStringLiteral("text '%1'").arg(value.toString());
    if (value.isNull())
        return QStringLiteral("NULL");
    switch (type) {
    case QMetaType::QDateTime:
        // Compared as milliseconds since the epoch, so two times that differ only in how their
        // zone is given are equal.
        return QStringLiteral("time %1").arg(value.toDateTime().toMSecsSinceEpoch());
    case QMetaType::Bool:
        // The word in front keeps false ("bool 0") apart from the number 0 ("number 0").
        return QStringLiteral("bool %1").arg(value.toBool());
    case QMetaType::Double:
        return QStringLiteral("real %1").arg(value.toDouble());
    default:
        // Whole numbers of different widths end here and give the same text, so an int cell
        // matches a qint64 property.
        return QStringLiteral("number %1").arg(value.toLongLong());
    }
}

// The part a property plays in the round trip; Other marks those that are left out of it.
enum class Member { Key, Column, Parent, Children, Other };

Member memberOf(const QMetaProperty &property, int index, int keyIndex)
{
    const QByteArray type = property.typeName();
    const QByteArray name = property.name();
    // Tested first, so that such a property is skipped whatever its type is and does not enter the
    // counts compared with the table.
    if (name == "Key" || name.endsWith('_'))
        return Member::Other;
    // This matches the type as it is spelled in the property declaration. A spelling with a
    // namespace in front would not match and the property would be taken for a column.
    if (type.startsWith("EntityPtr<"))
        return Member::Parent;
    if (type.startsWith("EntityList<"))
        return Member::Children;
    // The key is known by its position alone; what remains is a column.
    return index == keyIndex ? Member::Key : Member::Column;
}

// A related entity carrying only a key.
ObjectPtr relatedEntity(const EntityKind &kind, int number)
{
    const ObjectPtr entity = kind.create();
    const QMetaObject *meta = entity->metaObject();
    // The offset skips inherited properties, and the second property of the class itself is its
    // key. checkRoundTrip() relies on the same position, so the order of declaration in the entity
    // classes matters.
    const QMetaProperty key = meta->property(meta->propertyOffset() + 1);
    // The class name is part of a text key, so entities of two classes differ even with the same
    // number. Keys of number type take the number itself.
    key.write(entity.data(), key.userType() == QMetaType::LongLong
                                 ? QVariant(qlonglong(number))
                                 : QVariant(QStringLiteral("rel-%1-%2").arg(meta->className()).arg(number)));
    return entity;
}

QString keyOf(const ObjectPtr &entity)
{
    // Read through the common Key property and turned into text, so number keys and text keys
    // compare alike.
    return entity ? entity->property("Key").toString() : QStringLiteral("(none)");
}

// What the round trip needs of one entity / table class pair. The check
// itself is written once, over the meta-object and the table's metadata;
// only these small adaptors are compiled per pair.
struct Pair
{
    // Names the test rows of this pair.
    const char *entity;
    const QMetaObject *meta;
    const Orm::TableInfo &(*table)();
    // Complaints about columns that do not pair up between the two classes; empty when all of them
    // do.
    QStringList (*mismatches)();
    int (*parentCount)();
    int (*childListCount)();
    ObjectPtr (*create)();
    // Rows travel as shared_ptr<void>, which still destroys the object as its real type. A row may
    // only be given back to the functions of the Pair that made it, since they cast it without a
    // check.
    std::shared_ptr<void> (*toOrm)(const ObjectPtr &entity);
    ObjectPtr (*toEntity)(const std::shared_ptr<void> &row);
    // The persisted column at index (Orm::Table::valueAt).
    QVariant (*cell)(const std::shared_ptr<void> &row, int index);
    // The key of the parent of many-to-one relation number relation.
    QVariant (*parentKey)(const std::shared_ptr<void> &row, int relation);
};

// Builds the adaptors for entity class E and table class O. The lambdas capture nothing, which is
// what lets them convert to the plain function pointers of Pair.
template <class E, class O>
Pair pair(const char *entity)
{
    using Conversion = EntityConversion<E, O>;
    Pair p;
    p.entity = entity;
    p.meta = &E::staticMetaObject;
    p.table = &Orm::tableInfo<O>;
    p.mismatches = [] { return Conversion::columns().mismatches(); };
    p.parentCount = [] { return Conversion::relations().parentCount(); };
    p.childListCount = [] { return Conversion::relations().childListCount(); };
    p.create = [] { return ObjectPtr(EntityPtr<E>::create()); };
    p.toOrm = [](const ObjectPtr &entity) -> std::shared_ptr<void> { return Conversion::toOrm(entity.objectCast<E>()); };
    p.toEntity = [](const std::shared_ptr<void> &row) -> ObjectPtr {
        // An unchecked cast: the row has to come from toOrm of this same pair.
        return Conversion::toEntity(std::static_pointer_cast<O>(row));
    };
    p.cell = [](const std::shared_ptr<void> &row, int index) {
        // The index is a position in the table's columnNames(), which is how checkRoundTrip()
        // finds it.
        return Orm::Table<O>::instance().valueAt(*static_cast<const O *>(row.get()), index);
    };
    p.parentKey = [](const std::shared_ptr<void> &row, int relation) {
        // Relations are numbered as in the table's manyToOne() list; checkRoundTrip() looks up the
        // name there under the same number.
        return Orm::Table<O>::instance().manyToOneAccess()[static_cast<std::size_t>(relation)].key(
            *static_cast<const O *>(row.get()));
    };
    return p;
}

// Fills an entity property by property, converts it to a row, compares every cell and parent key,
// then converts the row back and compares again. What was written is noted as text per property
// name, and both comparisons use those notes.
void checkRoundTrip(const Pair &pair, Sample sample)
{
    const Orm::TableInfo &table = pair.table();
    const QMetaObject &meta = *pair.meta;
    const int keyIndex = meta.propertyOffset() + 1;

    // Checked first, with all mismatches in the message, since wrongly paired columns would make
    // the later failures hard to read.
    QVERIFY2(pair.mismatches().isEmpty(), qPrintable(pair.mismatches().join(QLatin1String("; "))));
    // Null converts to null in both directions.
    QVERIFY(!pair.toOrm(ObjectPtr()));
    QVERIFY(!pair.toEntity(std::shared_ptr<void>()));

    // Fill every member of a new entity.
    const ObjectPtr entity = pair.create();
    QMap<QByteArray, QString> expectedCells;
    QMap<QByteArray, QString> parentKeys;
    QMap<QByteArray, QStringList> childKeys;
    int columns = 0;
    int parents = 0;
    int childLists = 0;
    // Starts behind the inherited properties, so only those the entity class declares itself are
    // filled and counted.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        const QByteArray name = property.name();
        switch (memberOf(property, i, keyIndex)) {
        case Member::Key: {
            // The key gets a real value in every sample, Nulls included.
            const QVariant key = property.userType() == QMetaType::LongLong ? QVariant(4242LL)
                                                                            : QVariant(QStringLiteral("KEY-1"));
            QVERIFY(property.write(entity.data(), key));
            expectedCells.insert(name, describe(key));
            ++columns;
            break;
        }
        case Member::Column: {
            // The property index serves as the column number, so two columns of one type get
            // different values and a swap between them is noticed, except between bools.
            const QVariant value = propertySample(property.userType(), sample, i);
            QVERIFY2(property.write(entity.data(), value), name.constData());
            expectedCells.insert(name, describe(value));
            ++columns;
            break;
        }
        case Member::Parent: {
            // A parent property and its many-to-one relation have to bear the same name.
            QVERIFY2(table.findManyToOne(QString::fromLatin1(name)), name.constData());
            const EntityKind &kind = DalTest::entityKind(QString::fromLatin1(property.typeName()));
            const ObjectPtr parent = relatedEntity(kind, i);
            // The property takes a pointer to its own entity class, so the kind turns the general
            // ObjectPtr into a value of that type.
            QVERIFY(property.write(entity.data(), kind.pointer(parent)));
            parentKeys.insert(name, keyOf(parent));
            ++parents;
            break;
        }
        case Member::Children: {
            // The table side puts list_of_ in front of the name: the property Events belongs to
            // list_of_Events.
            QVERIFY2(table.findOneToMany(QStringLiteral("list_of_") + QString::fromLatin1(name)), name.constData());
            const EntityKind &kind = DalTest::entityKind(QString::fromLatin1(property.typeName()));
            // Numbers 2 * i and 2 * i + 1 never meet those of another list: property 5 uses 10 and
            // 11, property 6 uses 12 and 13.
            const ObjectList children{relatedEntity(kind, 2 * i), relatedEntity(kind, 2 * i + 1)};
            QVERIFY(property.write(entity.data(), kind.list(children)));
            childKeys.insert(name, {keyOf(children.at(0)), keyOf(children.at(1))});
            ++childLists;
            break;
        }
        case Member::Other:
            break;
        }
    }
    // Every member of the table class is a member of the entity.
    QCOMPARE(columns, 1 + table.columns().size());
    // Together with the column count above, where the added 1 is the key that columns() leaves
    // out, this catches a member that exists on one side only.
    QCOMPARE(parents, table.manyToOne().size());
    QCOMPARE(childLists, table.oneToMany().size());
    // The conversion keeps its own list of relations. One that both classes have but the
    // conversion does not copy would be missed without these two counts.
    QCOMPARE(pair.parentCount(), parents);
    QCOMPARE(pair.childListCount(), childLists);

    // The table class holds each value as its cell: NULL only where absent.
    const std::shared_ptr<void> row = pair.toOrm(entity);
    QVERIFY(row);
    const QStringList names = table.columnNames();
    for (auto it = expectedCells.cbegin(); it != expectedCells.cend(); ++it) {
        // Looked up by name, because the order of the properties need not be that of the table's
        // columns.
        const int index = names.indexOf(QString::fromLatin1(it.key()));
        QVERIFY2(index >= 0, it.key().constData());
        QCOMPARE(describe(pair.cell(row, index)), it.value());
    }
    for (int i = 0; i < table.manyToOne().size(); ++i) {
        const QByteArray name = table.manyToOne().at(i).name.toLatin1();
        const QVariant parentKey = pair.parentKey(row, i);
        // Compared as text, as a parent key may be a number or a string.
        QCOMPARE(parentKey.toString(), parentKeys.value(name));
    }

    // And back: equal values, new related objects with the same keys.
    const ObjectPtr back = pair.toEntity(row);
    // The entity built from the row must not be the one it started from.
    QVERIFY(back && back != entity);
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        const QByteArray name = property.name();
        switch (memberOf(property, i, keyIndex)) {
        case Member::Key:
        case Member::Column:
            QCOMPARE(describe(property.read(back.data())), expectedCells.value(name));
            break;
        case Member::Parent: {
            const EntityKind &kind = DalTest::entityKind(QString::fromLatin1(property.typeName()));
            const ObjectPtr parent = kind.readPointer(property.read(back.data()));
            QVERIFY2(parent, name.constData());
            // The parent carries the same key but is an object of its own, so changing it leaves
            // the original's parent alone.
            QVERIFY(parent != kind.readPointer(property.read(entity.data())));
            QCOMPARE(keyOf(parent), parentKeys.value(name));
            break;
        }
        case Member::Children: {
            const EntityKind &kind = DalTest::entityKind(QString::fromLatin1(property.typeName()));
            const ObjectList children = kind.readList(property.read(back.data()));
            const ObjectList original = kind.readList(property.read(entity.data()));
            // Both children come back, in the order in which they were put in.
            QCOMPARE(children.size(), 2);
            QCOMPARE((QStringList{keyOf(children.at(0)), keyOf(children.at(1))}), childKeys.value(name));
            QVERIFY(children.at(0) != original.at(0));
            break;
        }
        case Member::Other:
            break;
        }
    }
}

const QVector<Pair> &pairs()
{
    // Built on first use and constant afterwards, so the indexes that roundTrip_data() hands out
    // still fit when roundTrip() uses them. A class missing from this list is not checked.
    static const QVector<Pair> all = {
        pair<Athlete, Athletes>("Athlete"),
        pair<ChangeLog, ChangeLogs>("ChangeLog"),
        pair<Configuration, Configurations>("Configuration"),
        pair<Displayboard, Displayboards>("Displayboard"),
        pair<DualTimerItem, DualTimerItems>("DualTimerItem"),
        pair<Event, Events>("Event"),
        pair<Group, Groups>("Group"),
        pair<GroupBib, GroupBibs>("GroupBib"),
        pair<HistoricalEvent, HistoricalEvents>("HistoricalEvent"),
        pair<HistoricalPoint, HistoricalPoints>("HistoricalPoint"),
        pair<Log, Logs>("Log"),
        pair<NextTo, NextTos>("NextTo"),
        pair<Point, Points>("Point"),
        pair<Program, Programs>("Program"),
        pair<Race, Races>("Race"),
        pair<Ranking, Rankings>("Ranking"),
        pair<RunDefinition, RunDefinitions>("RunDefinition"),
        pair<Setting, Settings>("Setting"),
        pair<Software, Softwares>("Software"),
        pair<StartingList, StartingLists>("StartingList"),
        pair<StartingListRelay, StartingListRelays>("StartingListRelay"),
        pair<Synchronizatione, Synchronizationes>("Synchronizatione"),
    };
    return all;
}

} // namespace

class TestEntityConversion : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void graphLeadingBackStops();
    void parentGoesAsAReference();
    void rowsOfOneParentShareItsEntity();
};

void TestEntityConversion::roundTrip_data()
{
    // A pair and a sample travel as plain numbers, which spares registering their types with Qt.
    QTest::addColumn<int>("pair");
    QTest::addColumn<int>("sample");
    // Three rows for each pair: 22 pairs make 66 runs.
    for (int i = 0; i < pairs().size(); ++i) {
        const char *entity = pairs().at(i).entity;
        QTest::addRow("%s, absent optionals", entity) << i << int(Sample::Nulls);
        QTest::addRow("%s, empty values", entity) << i << int(Sample::Zeros);
        QTest::addRow("%s, values", entity) << i << int(Sample::Values);
    }
}

void TestEntityConversion::roundTrip()
{
    QFETCH(int, pair);
    QFETCH(int, sample);
    checkRoundTrip(pairs().at(pair), static_cast<Sample>(sample));
}

void TestEntityConversion::graphLeadingBackStops()
{
    // A race holding an event whose race is that same race object.
    auto race = EntityPtr<Race>::create(QStringLiteral("race-1"));
    race->setRaceName(QStringLiteral("Loop"));
    auto event = EntityPtr<Event>::create(QStringLiteral("event-1"));
    event->setidRace(race);
    // The race and the event now point at each other, so a conversion that simply followed every
    // pointer would never end.
    race->setEvents({event});

    const auto row = EntityConversion<Race, Races>::toOrm(race);
    QCOMPARE(row->m_list_of_Events.size(), 1);
    const auto &eventRow = row->m_list_of_Events.at(0);
    QVERIFY(eventRow->m_idRace);
    QCOMPARE(eventRow->m_idRace->m_idRace, QVariant(QStringLiteral("race-1")));
    QCOMPARE(eventRow->m_idRace->m_RaceName, QStringLiteral("Loop"));
    // Here the way back ends: the event's race is a second row object with the race's columns but
    // without its lists, while the outer row still holds its one event.
    QVERIFY(eventRow->m_idRace->m_list_of_Events.isEmpty());

    // The same on the table-class side.
    eventRow->m_idRace = row;
    const auto back = EntityConversion<Race, Races>::toEntity(row);
    // The event's race pointer now leads to the outer row itself, and the conversion still ends
    // after one step back.
    QCOMPARE(back->getEvents().size(), 1);
    QCOMPARE(back->getEvents().at(0)->getidRace()->getidRace(), QVariant(QStringLiteral("race-1")));
    QVERIFY(back->getEvents().at(0)->getidRace()->getEvents().isEmpty());
    eventRow->m_idRace.reset(); // break the cycle so the rows are freed
}

void TestEntityConversion::parentGoesAsAReference()
{
    // A new event of an open race that already holds other events and
    // athletes: the row carries the race's columns and its configuration,
    // never a copy of the race's lists.
    auto configuration = EntityPtr<Configuration>::create(QStringLiteral("SI_1"));
    auto race = EntityPtr<Race>::create(QStringLiteral("race-1"));
    race->setRaceName(QStringLiteral("Open"));
    race->setidConfiguration(configuration);
    race->setEvents({EntityPtr<Event>::create(QStringLiteral("old-1")), EntityPtr<Event>::create(QStringLiteral("old-2"))});
    race->setAthletes({EntityPtr<Athlete>::create(QStringLiteral("athlete-1"))});
    auto event = EntityPtr<Event>::create(QStringLiteral("event-new"));
    event->setidRace(race);

    const auto row = EntityConversion<Event, Events>::toOrm(event);
    QVERIFY(row->m_idRace);
    QCOMPARE(row->m_idRace->m_idRace, QVariant(QStringLiteral("race-1")));
    QCOMPARE(row->m_idRace->m_RaceName, QStringLiteral("Open"));
    // The race's own parent comes along, but its child lists do not. Saving one event therefore
    // does not depend on how many events and athletes the open race holds.
    QVERIFY(row->m_idRace->m_idConfiguration);
    QCOMPARE(row->m_idRace->m_idConfiguration->m_idConfiguration, QStringLiteral("SI_1"));
    QVERIFY(row->m_idRace->m_list_of_Events.isEmpty());
    QVERIFY(row->m_idRace->m_list_of_Athletes.isEmpty());
}

// Rows of one fetch each carry their own parent object; converted through
// SharedParent, the rows naming one parent key get one parent entity, rows of
// another key their own, and every row keeps its parent object.
void TestEntityConversion::rowsOfOneParentShareItsEntity()
{
    std::vector<std::shared_ptr<Events>> rows;
    // Rows 0 and 2 name the same race, row 1 another, and row 3 none. The shared key is not on
    // neighbouring rows, so remembering only the previous parent would not be enough.
    for (const char *race : {"race-a", "race-b", "race-a", ""}) {
        auto row = std::make_shared<Events>(QVariant(QStringLiteral("event-%1").arg(rows.size())));
        row->m_BibNumber = qint64(rows.size()) + 10;
        if (*race) {
            // A new object for every row, so rows 0 and 2 have equal keys but separate parents, as
            // after a fetch.
            row->m_idRace = std::make_shared<Races>(QVariant(QString::fromLatin1(race)));
            row->m_idRace->m_RaceName = QString::fromLatin1(race).toUpper();
        }
        rows.push_back(row);
    }
    // Kept to show at the end that the row has its parent object back, or never lost it.
    const auto raceA = rows[2]->m_idRace;

    // Takes the parent member of the row and the getter and setter of the entity. One object has
    // to serve all rows of the fetch, since entities are shared only between calls on it.
    SharedParent<Event, Events, Race, Races> shared(&Events::m_idRace, &Event::getidRace, &Event::setidRace);
    EntityList<Event> events;
    for (const auto &row : rows)
        events.append(shared.toEntity(row));

    // Compared by address: the two events share one race entity, not just one key.
    QCOMPARE(events.at(2)->getidRace(), events.at(0)->getidRace());
    QCOMPARE(events.at(2)->getidRace()->getRaceName(), QStringLiteral("RACE-A"));
    QVERIFY(events.at(1)->getidRace() != events.at(0)->getidRace());
    QCOMPARE(events.at(1)->getidRace()->getidRace(), QVariant(QStringLiteral("race-b")));
    // A row without a parent gets none, in particular not that of the row before.
    QVERIFY(!events.at(3)->getidRace());
    for (int i = 0; i < events.size(); ++i) {
        // Sharing the parent leaves each event its own key and bib number.
        QCOMPARE(events.at(i)->getidEvent(), QVariant(QStringLiteral("event-%1").arg(i)));
        QCOMPARE(events.at(i)->getBibNumber(), qint64(i) + 10);
    }
    // The same pointer as before the conversion, so the rows can still be used afterwards.
    QCOMPARE(rows[2]->m_idRace, raceA);
}

template struct DravoTest::Registration<TestEntityConversion>;

#include "tst_entityconversion.moc"
