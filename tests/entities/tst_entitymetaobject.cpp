// Every entity class checked through its meta-object only, the way QML and the data
// layer reach it: the property order and types, the signals and their indexes, the
// construction defaults, and the change rule of every writable property.

#include "entitycatalog.h"
#include "testmain.h"

#include "entities/optionalmetatypes.h"

#include <QDateTime>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QSequentialIterable>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// One catalog entry, "name:type", split in two.
struct Column {
    QString name;
    QString type;
};

Column parseColumn(const QString &columnText)
{
    // The first colon is the separator, although the type may hold more of them:
    // "Ticks:boost::optional<qint64>" gives "Ticks" and "boost::optional<qint64>". Searching from
    // the end would cut inside the type.
    const int colon = columnText.indexOf(QLatin1Char(':'));
    return {columnText.left(colon), columnText.mid(colon + 1)};
}

// The opening bracket is part of the prefix, so plainTypeOf() can rely on its fixed length of 16.
bool isOptional(const QString &type)
{
    return type.startsWith(QLatin1String("boost::optional<"));
}

// The companion of boost::optional<qint64> is a qlonglong; the others keep their type.
QString plainTypeOf(const QString &optionalType)
{
    // The prefix "boost::optional<" has 16 characters and the closing bracket makes 17. For
    // "boost::optional<qint64>", 23 characters long, this takes 23 - 17 = 6 characters from
    // position 16: "qint64".
    const QString inner = optionalType.mid(16, optionalType.size() - 17);
    return inner == QLatin1String("qint64") ? QStringLiteral("qlonglong") : inner;
}

// Gives the class name inside "EntityPtr<...>" or "EntityList<...>", which is then looked up in
// the catalog. For "EntityPtr<Event>" the bracket is at 9 and the length 16, so 16 - 9 - 2 = 5
// characters from position 10 give "Event".
QString templateArgument(const QString &type)
{
    const int open = type.indexOf(QLatin1Char('<'));
    return type.mid(open + 1, type.size() - open - 2);
}

// Derives the full property list from the shorter catalog. Key comes first, and a column
// "Ticks:boost::optional<qint64>" is followed by "Ticks_:qlonglong".
QStringList expectedProperties(const EntityClass &entity)
{
    QStringList properties{QStringLiteral("Key:QString")};
    for (const QString &columnText : entity.columns) {
        properties << columnText;
        const Column column = parseColumn(columnText);
        if (isOptional(column.type))
            properties << column.name + QStringLiteral("_:") + plainTypeOf(column.type);
    }
    return properties;
}

// One spy per signal of the entity's own meta-object.
class SignalCounter
{
public:
    // Starting at methodOffset() leaves out QObject's signals. A spy is made for each own method,
    // which presumes that these are signals, as layout() checks.
    explicit SignalCounter(QObject *object)
    {
        const QMetaObject *meta = object->metaObject();
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            m_names << QString::fromLatin1(meta->method(i).name());
            // QSignalSpy is a QObject and cannot be copied or moved, so the vector holds pointers
            // to the spies. Names and spies are filled in step and share their index.
            m_spies.push_back(std::make_unique<QSignalSpy>(object, meta->method(i)));
        }
    }

    // The signals emitted since the last call, once per emission.
    QStringList take()
    {
        // The result is ordered by signal index, not by the time of emission. A signal emitted
        // twice appears twice, so comparing with a one-element list checks both which signal fired
        // and how often.
        QStringList emitted;
        for (std::size_t i = 0; i < m_spies.size(); ++i) {
            for (int n = 0; n < m_spies[i]->count(); ++n)
                emitted << m_names.at(int(i));
            // Emptying the spy makes the next call report just what happened after this one.
            m_spies[i]->clear();
        }
        return emitted;
    }

private:
    QStringList m_names;
    std::vector<std::unique_ptr<QSignalSpy>> m_spies;
};

// What the tests need of each optional column type, through QVariant.
struct OptionalKind {
    // A value that differs from plainDefault, so that changing from the default to the sample
    // counts as a change.
    QVariant sample;
    QVariant plainDefault;
    // The three function pointers hide the template type, which lets the tests choose an
    // optional's handling at run time from the type name in the catalog.
    QVariant (*optionalOf)(const QVariant &plain); // an invalid plain value gives an absent optional
    bool (*holdsOptional)(const QVariant &value);
    bool (*isPresent)(const QVariant &value);
};

template <class T>
QVariant optionalOf(const QVariant &plain)
{
    // Validity of the variant decides presence, not its content: a variant holding 0 gives a
    // present 0, and QVariant() gives an absent optional.
    return QVariant::fromValue(plain.isValid() ? boost::optional<T>(plain.value<T>()) : boost::optional<T>());
}

template <class T>
bool holdsOptional(const QVariant &value)
{
    // Compares the exact type id, so a plain value that could be converted does not pass as an
    // optional.
    return value.userType() == qMetaTypeId<boost::optional<T>>();
}

template <class T>
bool isPresent(const QVariant &value)
{
    // QVariant::value() returns a default-constructed, absent optional when the variant holds an
    // unrelated type. A false result therefore proves absence only together with holdsOptional().
    return bool(value.value<boost::optional<T>>());
}

template <class T>
OptionalKind optionalKind(const QVariant &sample)
{
    // T() is value-initialized: 0 for the number types, false for bool, a null text and an invalid
    // QDateTime.
    return {sample, QVariant::fromValue(T()), &optionalOf<T>, &holdsOptional<T>, &isPresent<T>};
}

// Ties a type name from the catalog to its template instance. A new optional column type needs a
// branch here, otherwise the test that meets it ends in qFatal().
OptionalKind optionalKindOf(const QString &type)
{
    if (type == QLatin1String("boost::optional<QString>"))
        return optionalKind<QString>(QStringLiteral("Club Alpin"));
    if (type == QLatin1String("boost::optional<qint64>"))
        return optionalKind<qint64>(qint64(4321));
    if (type == QLatin1String("boost::optional<double>"))
        return optionalKind<double>(1.25);
    if (type == QLatin1String("boost::optional<QDateTime>"))
        return optionalKind<QDateTime>(QDateTime(QDate(2024, 5, 1), QTime(10, 30)));
    if (type == QLatin1String("boost::optional<bool>"))
        return optionalKind<bool>(true);
    qFatal("unknown optional type %s", qPrintable(type));
}

QList<QObject *> objectsIn(const QVariant &list)
{
    QList<QObject *> objects;
    // A value that is not a list gives an empty result, so a caller comparing with the expected
    // objects fails on the difference.
    if (!list.canConvert<QVariantList>())
        return objects;
    const QSequentialIterable iterable = list.value<QSequentialIterable>();
    for (const QVariant &item : iterable)
        objects << item.value<QObject *>();
    return objects;
}

const char *const uuidText = "0b6c8a52-3f7e-4d1a-9c2b-5e8f1a7d3c40";

} // namespace

class TestEntityMetaObject : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void defaults_data();
    void defaults();
    void changeRule_data();
    void changeRule();

private:
    void checkKeyText(QObject *entity, const QString &expected);
};

void TestEntityMetaObject::layout_data()
{
    addEntityClassRows();
}

void TestEntityMetaObject::layout()
{
    QFETCH(QString, className);
    const EntityClass &entity = entityClass(className);
    const QSharedPointer<QObject> object = entity.create();
    const QMetaObject *meta = object->metaObject();

    QCOMPARE(QString::fromLatin1(meta->className()), QStringLiteral("Wenlo::Vek3::Entities::") + className);
    // Direct derivation from QObject matters for the checks below: the own offsets then begin
    // right after QObject's members, with no class in between whose properties or signals would be
    // missed.
    QCOMPARE(meta->superClass(), &QObject::staticMetaObject);
    QVERIFY(object->qt_metacast(meta->className()));

    // Property order and type names, companions right after their optional columns.
    QStringList properties;
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        properties << QStringLiteral("%1:%2").arg(meta->property(i).name(), meta->property(i).typeName());
    // Comparing the whole lists checks names, types, order and number at once; an extra or missing
    // property shows up as well.
    QCOMPARE(properties, expectedProperties(entity));

    // The methods are exactly the change signals, one per column in column order, so
    // signal 0 is the key column's.
    QStringList signalList;
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        QCOMPARE(method.methodType(), QMetaMethod::Signal);
        QCOMPARE(method.parameterCount(), 0);
        signalList << QString::fromLatin1(method.name());
    }
    QStringList expectedSignals;
    for (const QString &columnText : entity.columns)
        expectedSignals << parseColumn(columnText).name + QStringLiteral("Changed");
    QCOMPARE(signalList, expectedSignals);
    QCOMPARE(QString::fromLatin1(meta->method(meta->methodOffset()).name()),
             parseColumn(entity.columns.first()).name + QStringLiteral("Changed"));

    // A count equal to the offset means that the class adds none of its own, whatever number
    // QObject contributes.
    QCOMPARE(meta->enumeratorCount(), meta->enumeratorOffset());
    QCOMPARE(meta->classInfoCount(), meta->classInfoOffset());
    QCOMPARE(meta->constructorCount(), 0);

    // Key is read-only without a signal; every other property is writable and notifies
    // through its column's signal (a companion through its optional column's).
    const QMetaProperty key = meta->property(meta->propertyOffset());
    QVERIFY(key.isReadable());
    QVERIFY(!key.isWritable());
    QVERIFY(!key.hasNotifySignal());
    // Starts one past the own offset because Key, checked just above, follows other rules.
    for (int i = meta->propertyOffset() + 1; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        QString column = QString::fromLatin1(property.name());
        // A companion has no signal of its own: "Ticks_" is cut to "Ticks", so both properties are
        // expected to notify through "TicksChanged".
        if (column.endsWith(QLatin1Char('_')))
            column.chop(1);
        QVERIFY2(property.isWritable(), property.name());
        QVERIFY2(!property.isResettable(), property.name());
        QCOMPARE(QString::fromLatin1(property.notifySignal().name()), column + QStringLiteral("Changed"));
        // notifySignalIndex() counts from the root of the class hierarchy, so the offset is added
        // to the position in the column list. For the second column the result is methodOffset() +
        // 1.
        QCOMPARE(property.notifySignalIndex(), meta->methodOffset() + expectedSignals.indexOf(column + QStringLiteral("Changed")));
    }
}

void TestEntityMetaObject::defaults_data()
{
    addEntityClassRows();
}

void TestEntityMetaObject::defaults()
{
    QFETCH(QString, className);
    const EntityClass &entity = entityClass(className);
    const QSharedPointer<QObject> object = entity.create();

    const Column key = parseColumn(entity.columns.first());
    const QString keyText = object->property("Key").toString();
    // A numeric key has no empty state: its initial 0 is shown as "0", while other keys start as
    // empty text.
    if (key.type == QLatin1String("qlonglong"))
        QCOMPARE(keyText, QStringLiteral("0"));
    else
        QVERIFY(keyText.isEmpty());

    for (const QString &columnText : entity.columns) {
        const Column column = parseColumn(columnText);
        const QByteArray name = column.name.toLatin1();
        const QVariant value = object->property(name);
        // Reading a QVariant property hands back the stored variant itself, which starts out
        // invalid. For the other types an invalid result would mean that the property could not be
        // read.
        QVERIFY2(value.isValid() || column.type == QLatin1String("QVariant"), name);
        if (column.type == QLatin1String("QVariant")) {
            QVERIFY2(!value.isValid(), name);
        } else if (column.type == QLatin1String("QString")) {
            // Asks for a null text, not merely an empty one; a column initialized with "" would
            // fail.
            QVERIFY2(value.toString().isNull(), name);
        } else if (column.type == QLatin1String("qlonglong")) {
            QCOMPARE(value.toLongLong(), 0LL);
        } else if (column.type == QLatin1String("double")) {
            QCOMPARE(value.toDouble(), 0.0);
        } else if (column.type == QLatin1String("bool")) {
            QCOMPARE(value.toBool(), false);
        } else if (column.type == QLatin1String("QDateTime")) {
            QVERIFY2(!value.toDateTime().isValid(), name);
        } else if (isOptional(column.type)) {
            const OptionalKind kind = optionalKindOf(column.type);
            // The type has to be checked before presence, since isPresent() also answers false for
            // a variant of another type.
            QVERIFY2(kind.holdsOptional(value), name);
            QVERIFY2(!kind.isPresent(value), name);
            const QVariant companion = object->property(name + '_');
            QCOMPARE(companion, kind.plainDefault);
            if (column.type == QLatin1String("boost::optional<QString>"))
                QVERIFY2(companion.toString().isNull(), name);
        } else if (column.type.startsWith(QLatin1String("EntityPtr<"))) {
            // Looks the id up by the name used in the catalog, so the alias must be registered as
            // the same type that the property returns.
            QCOMPARE(value.userType(), QMetaType::type(column.type.toLatin1()));
            QCOMPARE(value.value<QObject *>(), nullptr);
        } else if (column.type.startsWith(QLatin1String("EntityList<"))) {
            QCOMPARE(value.userType(), QMetaType::type(column.type.toLatin1()));
            QVERIFY2(value.canConvert<QVariantList>(), name);
            // Size 0 alone would not do, hence the check above that the value really converts to a
            // list.
            QCOMPARE(value.value<QSequentialIterable>().size(), 0);
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown column type ") + column.type));
        }
    }
}

void TestEntityMetaObject::changeRule_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("columnName");
    QTest::addColumn<QString>("columnType");
    // One row per column instead of one per class, tagged like "Event::Ticks". Each row gets a
    // fresh entity, so a failing column does not hide the result of another.
    for (const EntityClass &entity : entityClasses()) {
        for (const QString &columnText : entity.columns) {
            const Column column = parseColumn(columnText);
            QTest::addRow("%s::%s", entity.name, qPrintable(column.name))
                << QString::fromLatin1(entity.name) << column.name << column.type;
        }
    }
}

// Key through the getter-backed property and through the meta-property itself.
void TestEntityMetaObject::checkKeyText(QObject *entity, const QString &expected)
{
    QCOMPARE(entity->property("Key").toString(), expected);
    QCOMPARE(entity->metaObject()->property(entity->metaObject()->propertyOffset()).read(entity).toString(), expected);
}

void TestEntityMetaObject::changeRule()
{
    QFETCH(QString, className);
    QFETCH(QString, columnName);
    QFETCH(QString, columnType);
    const EntityClass &entity = entityClass(className);
    const QSharedPointer<QObject> object = entity.create();
    // Created after the entity, so nothing emitted during construction is counted.
    SignalCounter counter(object.data());
    const QByteArray name = columnName.toLatin1();
    const QByteArray companion = name + '_';
    // The catalog lists the key column first, and the extra Key checks below apply to that column
    // alone.
    const bool isKey = parseColumn(entity.columns.first()).name == columnName;

    // Every write goes through the meta-object, as QML's and the data layer's do.
    auto write = [&](const QByteArray &property, const QVariant &value) {
        // A refused write returns a text that matches neither of the expected lists, so it fails
        // the comparison even where no signal is expected. setProperty() gives false for an
        // unknown name or an unconvertible value, but true for a value that is merely unchanged.
        if (!object->setProperty(property, value))
            return QStringList{QStringLiteral("write refused")};
        return counter.take();
    };
    // The list holds exactly one signal, so an additional emission or the signal of another column
    // fails too.
    const QStringList once{columnName + QStringLiteral("Changed")};
    const QStringList none;

    if (columnType == QLatin1String("QString")) {
        QCOMPARE(write(name, QStringLiteral("Events")), once);
        QCOMPARE(write(name, QStringLiteral("Events")), none);
        if (isKey)
            checkKeyText(object.data(), QStringLiteral("Events"));
        // An empty text is always stored and always emits.
        QCOMPARE(write(name, QString()), once);
        QCOMPARE(write(name, QString()), once);
        QCOMPARE(write(name, QStringLiteral("")), once);
        QVERIFY(object->property(name).toString().isEmpty());
    } else if (columnType == QLatin1String("QVariant")) {
        // The second write uses a variant built separately from equal text, so equality of content
        // decides and not identity.
        QCOMPARE(write(name, QString::fromLatin1(uuidText)), once);
        QCOMPARE(write(name, QVariant(QString::fromLatin1(uuidText))), none);
        QCOMPARE(object->property(name), QVariant(QString::fromLatin1(uuidText)));
        if (isKey)
            checkKeyText(object.data(), QString::fromLatin1(uuidText));
        // An invalid variant clears the column and counts as a value like others here: the second
        // one is no change, unlike a repeated empty text in a QString column.
        QCOMPARE(write(name, QVariant()), once);
        QCOMPARE(write(name, QVariant()), none);
        if (isKey)
            QVERIFY(object->property("Key").toString().isEmpty());
    } else if (columnType == QLatin1String("qlonglong")) {
        QCOMPARE(write(name, qlonglong(12)), once);
        QCOMPARE(write(name, qlonglong(12)), none);
        if (isKey)
            checkKeyText(object.data(), QStringLiteral("12"));
        // 8589934592 is 2 to the power of 33. Cut to 32 bits it would read back as 0, so this
        // shows that the column keeps its full 64-bit width.
        QCOMPARE(write(name, Q_INT64_C(8589934592)), once);
        QCOMPARE(object->property(name).toLongLong(), Q_INT64_C(8589934592));
        QCOMPARE(write(name, qlonglong(0)), once);
    } else if (columnType == QLatin1String("double")) {
        QCOMPARE(write(name, 2.5), once);
        QCOMPARE(write(name, 2.5), none);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // NaN compares unequal to itself, so writing it again is a change each time and the signal
        // fires twice, whereas 2.5 repeated stays silent.
        QCOMPARE(write(name, nan), once);
        QCOMPARE(write(name, nan), once);
        QVERIFY(std::isnan(object->property(name).toDouble()));
    } else if (columnType == QLatin1String("bool")) {
        QCOMPARE(write(name, true), once);
        QCOMPARE(write(name, true), none);
        QCOMPARE(write(name, false), once);
    } else if (columnType == QLatin1String("QDateTime")) {
        const QDateTime time(QDate(2023, 11, 4), QTime(9, 15, 30, 250));
        QCOMPARE(write(name, time), once);
        // A separately constructed but equal QDateTime is no change; the final write of an invalid
        // one clears the column and emits.
        QCOMPARE(write(name, QDateTime(time)), none);
        QCOMPARE(write(name, QDateTime()), once);
    } else if (isOptional(columnType)) {
        const OptionalKind kind = optionalKindOf(columnType);
        // The companion writes the type's default: the column becomes present and emits.
        QCOMPARE(write(companion, kind.plainDefault), once);
        QVERIFY(kind.isPresent(object->property(name)));
        QCOMPARE(write(companion, kind.plainDefault), none);
        // A present value: once, then never again for the same value on either property.
        QCOMPARE(write(name, kind.optionalOf(kind.sample)), once);
        QCOMPARE(write(name, kind.optionalOf(kind.sample)), none);
        // The optional property has already stored the sample, so writing it through the companion
        // finds it there and emits nothing.
        QCOMPARE(write(companion, kind.sample), none);
        QCOMPARE(object->property(companion), kind.sample);
        // Only the optional property can make the column absent again.
        QCOMPARE(write(name, kind.optionalOf(QVariant())), once);
        QCOMPARE(write(name, kind.optionalOf(QVariant())), none);
        QVERIFY(!kind.isPresent(object->property(name)));
        // Going absent also resets what the companion reads; the earlier sample must not remain
        // visible there.
        QCOMPARE(object->property(companion), kind.plainDefault);
        if (columnType == QLatin1String("boost::optional<double>")) {
            // A present optional holding NaN follows the rule of the plain double: it is unequal
            // to itself, so the repeated write emits again.
            const QVariant nan = kind.optionalOf(std::numeric_limits<double>::quiet_NaN());
            QCOMPARE(write(name, nan), once);
            QCOMPARE(write(name, nan), once);
        }
    } else if (columnType.startsWith(QLatin1String("EntityPtr<"))) {
        const EntityClass &parentClass = entityClass(templateArgument(columnType));
        const QSharedPointer<QObject> parent = parentClass.create();
        const QSharedPointer<QObject> twin = parentClass.create(); // equal contents, another object
        // Wrapping the same parent anew gives another variant with the same address and therefore
        // no change, while the twin below emits although its contents are equal. The objects are
        // compared by address, not by column values.
        QCOMPARE(write(name, parentClass.pointerTo(parent)), once);
        QCOMPARE(write(name, parentClass.pointerTo(parent)), none);
        QCOMPARE(object->property(name).value<QObject *>(), parent.data());
        QCOMPARE(write(name, parentClass.pointerTo(twin)), once);
        QCOMPARE(object->property(name).value<QObject *>(), twin.data());
        // The empty braces give a null pointer, which detaches the entity; detaching it twice
        // emits once.
        QCOMPARE(write(name, parentClass.pointerTo({})), once);
        QCOMPARE(write(name, parentClass.pointerTo({})), none);
        QCOMPARE(object->property(name).value<QObject *>(), nullptr);
    } else if (columnType.startsWith(QLatin1String("EntityList<"))) {
        const EntityClass &childClass = entityClass(templateArgument(columnType));
        const QSharedPointer<QObject> first = childClass.create();
        const QSharedPointer<QObject> second = childClass.create();
        QCOMPARE(write(name, childClass.listOf({first, second})), once);
        // Another vector with the same objects in the same order is no change.
        QCOMPARE(write(name, childClass.listOf({first, second})), none);
        // Order is part of the value, so the same two objects reversed count as a change.
        QCOMPARE(write(name, childClass.listOf({second, first})), once);
        QCOMPARE(objectsIn(object->property(name)), (QList<QObject *>{second.data(), first.data()}));
        // Dropping an element and then appending a new one are both changes, even though the first
        // element stays the same.
        QCOMPARE(write(name, childClass.listOf({second})), once);
        QCOMPARE(write(name, childClass.listOf({second, childClass.create()})), once);
        // Two empty lists are equal, so clearing an already empty column stays silent.
        QCOMPARE(write(name, childClass.listOf({})), once);
        QCOMPARE(write(name, childClass.listOf({})), none);
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown column type ") + columnType));
    }
}

template struct DravoTest::Registration<TestEntityMetaObject>;

#include "tst_entitymetaobject.moc"
