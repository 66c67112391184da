// What the fourteen business list models show QML through their
// meta-objects: their own invokables in the order QML relies on, with the
// registered types and parameter names, nothing else of their own, and the
// model signals of QAbstractItemModel; a meta-call reaches the template.

#include "testmain.h"

#include "biz/athleteslistmodel.h"
#include "biz/configurationslistmodel.h"
#include "biz/displayboardslistmodel.h"
#include "biz/dualtimeritemslistmodel.h"
#include "biz/eventslistmodel.h"
#include "biz/groupbibslistmodel.h"
#include "biz/groupslistmodel.h"
#include "biz/nexttoslistmodel.h"
#include "biz/pointslistmodel.h"
#include "biz/racesfilesystemlistmodel.h"
#include "biz/raceslistmodel.h"
#include "biz/rankingslistmodel.h"
#include "biz/rundefinitionslistmodel.h"
#include "biz/startinglistslistmodel.h"

#include <QAbstractItemModelTester>
#include <QMetaMethod>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Wenlo::Vek3;

namespace {

using Factory = std::function<QAbstractListModel *()>;

// Pairs a class's meta-object, which can be inspected without an instance, with a function that
// makes one. The test table can thus list every class while each model is built only when its own
// row runs.
struct ModelClass
{
    const QMetaObject *metaObject;
    Factory make;
};

// Models made without loading: nothing here needs a race database.
template <class Model>
ModelClass modelClass()
{
    // The caller owns the model that the factory returns; it has no parent.
    return {&Model::staticMetaObject, [] { return new Model(nullptr, {}, false); }};
}

// The signatures that thirteen of the models share, in the order they must be declared; the
// entity's name and the type of its key are the only parts that vary. "Race" and "QVariant" end
// the list with "EntityPtr<Race> remove(EntityPtr<Race> entity)" and "bool remove(QVariant key)".
QStringList listInvokables(const QString &entity, const QString &keyType)
{
    const QString pointer = QStringLiteral("EntityPtr<%1>").arg(entity);
    return {QStringLiteral("bool refresh()"),
            QStringLiteral("bool empty()"),
            QStringLiteral("bool removeRows(int row, int count, QModelIndex parent)"),
            QStringLiteral("bool removeRows(int row, int count)"),
            QStringLiteral("bool clear()"),
            pointer + QStringLiteral(" add(") + pointer + QStringLiteral(" entity)"),
            QStringLiteral("bool addQmlObject(QVariantMap entityMap)"),
            pointer + QStringLiteral(" update(") + pointer + QStringLiteral(" entity)"),
            QStringLiteral("bool updateQmlObject(QVariantMap entityMap)"),
            pointer + QStringLiteral(" remove(") + pointer + QStringLiteral(" entity)"),
            QStringLiteral("bool remove(%1 key)").arg(keyType)};
}

// Writes a method as return type, name and parameters with their names, for example "bool
// removeRows(int row, int count)". Type names are taken as the meta-object spells them, so a type
// registered under another spelling shows up as a difference.
QString describe(const QMetaMethod &method)
{
    QStringList parameters;
    for (int i = 0; i < method.parameterCount(); ++i)
        parameters.append(QString::fromLatin1(method.parameterTypes().at(i) + ' ' + method.parameterNames().at(i)));
    return QString::fromLatin1(method.typeName()) + QLatin1Char(' ') + QString::fromLatin1(method.name())
           + QLatin1Char('(') + parameters.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace

// Lets a ModelClass travel through a QVariant, which addColumn and QFETCH need. It has to stand at
// global scope, before the first use of the type in a test table.
Q_DECLARE_METATYPE(ModelClass)

class TestListModelMetaObjects : public QObject
{
    Q_OBJECT

private slots:
    void exposesTheInvokablesInOrder_data();
    void exposesTheInvokablesInOrder();
};

void TestListModelMetaObjects::exposesTheInvokablesInOrder_data()
{
    QTest::addColumn<ModelClass>("model");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QStringList>("invokables");
    QTest::addColumn<int>("clonedIndex");

    // The + binds tighter than <<, so the namespace and the name are joined into one string before
    // it enters the row.
    const auto row = [](const char *name, ModelClass model, const QStringList &invokables, int clonedIndex) {
        QTest::newRow(name) << model << QStringLiteral("Wenlo::Vek3::Biz::") + QLatin1String(name) << invokables << clonedIndex;
    };
    // This model has its own list. addFromFile comes before removeRows, so the two-argument
    // removeRows stands at index 4 instead of 3.
    row("RacesFileSystemListModel", modelClass<Biz::RacesFileSystemListModel>(),
        {QStringLiteral("bool refresh()"), QStringLiteral("bool empty()"),
         QStringLiteral("EntityPtr<Race> addFromFile(QString fileName)"),
         QStringLiteral("bool removeRows(int row, int count, QModelIndex parent)"),
         QStringLiteral("bool removeRows(int row, int count)"), QStringLiteral("bool clear()"),
         QStringLiteral("bool remove(QVariant key, QVariant path)"),
         QStringLiteral("bool addQmlObject(QVariantMap entityMap)"),
         QStringLiteral("bool updateQmlObject(QVariantMap entityMap)"),
         QStringLiteral("QJSValue get(int idx, QJSValue value)"),
         QStringLiteral("QString getNewRaceName(QString name, QString idProgram)"),
         QStringLiteral("void updateRaceName(QVariant idRace, QString raceName)")},
        4);
    row("RacesListModel", modelClass<Biz::RacesListModel>(), listInvokables("Race", "QVariant"), 3);
    // The one model here whose key is a QString rather than a QVariant.
    row("ConfigurationsListModel", modelClass<Biz::ConfigurationsListModel>(), listInvokables("Configuration", "QString"), 3);
    row("EventsListModel", modelClass<Biz::EventsListModel>(), listInvokables("Event", "QVariant"), 3);
    row("GroupsListModel", modelClass<Biz::GroupsListModel>(), listInvokables("Group", "QVariant"), 3);
    row("RankingsListModel", modelClass<Biz::RankingsListModel>(), listInvokables("Ranking", "QVariant"), 3);
    row("PointsListModel", modelClass<Biz::PointsListModel>(), listInvokables("Point", "QVariant"), 3);
    row("StartingListsListModel", modelClass<Biz::StartingListsListModel>(), listInvokables("StartingList", "QVariant"), 3);
    row("AthletesListModel", modelClass<Biz::AthletesListModel>(), listInvokables("Athlete", "QVariant"), 3);
    row("GroupBibsListModel", modelClass<Biz::GroupBibsListModel>(), listInvokables("GroupBib", "QVariant"), 3);
    row("DisplayboardsListModel", modelClass<Biz::DisplayboardsListModel>(), listInvokables("Displayboard", "QVariant"), 3);
    row("NextTosListModel", modelClass<Biz::NextTosListModel>(), listInvokables("NextTo", "QVariant"), 3);
    row("RunDefinitionsListModel", modelClass<Biz::RunDefinitionsListModel>(), listInvokables("RunDefinition", "QVariant"), 3);
    row("DualTimerItemsListModel", modelClass<Biz::DualTimerItemsListModel>(), listInvokables("DualTimerItem", "QVariant"), 3);
}

void TestListModelMetaObjects::exposesTheInvokablesInOrder()
{
    QFETCH(ModelClass, model);
    QFETCH(QString, className);
    QFETCH(QStringList, invokables);
    QFETCH(int, clonedIndex);
    const QMetaObject &meta = *model.metaObject;

    QCOMPARE(QString::fromLatin1(meta.className()), className);
    // The direct superclass is Qt's list model, so the template in between does not appear as a
    // step of its own in the chain.
    QCOMPARE(meta.superClass(), &QAbstractListModel::staticMetaObject);

    QStringList own;
    // Inherited methods come first in the numbering; from methodOffset() on they are the class's
    // own.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        // Method is the kind of an invokable function, so a signal or slot added to one of the
        // models fails here.
        QCOMPARE(method.methodType(), QMetaMethod::Method);
        QCOMPARE(method.access(), QMetaMethod::Public);
        // Every type is known to the meta-type system by the name it is registered under.
        QVERIFY2(method.returnType() != QMetaType::UnknownType, method.typeName());
        for (int p = 0; p < method.parameterCount(); ++p)
            QVERIFY2(method.parameterType(p) != QMetaType::UnknownType, method.parameterTypes().at(p).constData());
        // A function with a default argument gets a second, shorter entry marked Cloned. Comparing
        // both sides as bools checks two things at once: the entry at clonedIndex is such a clone,
        // and no other entry is.
        QCOMPARE(bool(method.attributes() & QMetaMethod::Cloned), i - meta.methodOffset() == clonedIndex);
        own.append(describe(method));
    }
    // Compares the number, the order and the text of all entries, so moving or renaming one fails
    // just as adding one does.
    QCOMPARE(own, invokables);

    // Nothing else of their own; the model signals come from Qt's base.
    QCOMPARE(meta.propertyCount(), meta.propertyOffset());
    QCOMPARE(meta.enumeratorCount(), meta.enumeratorOffset());
    QCOMPARE(meta.classInfoCount(), meta.classInfoOffset());
    QCOMPARE(meta.constructorCount(), 0);
    for (const char *signal : {"dataChanged(QModelIndex,QModelIndex,QVector<int>)", "rowsInserted(QModelIndex,int,int)",
                               "rowsRemoved(QModelIndex,int,int)", "modelReset()"})
        QVERIFY2(meta.indexOfSignal(signal) >= 0 && meta.indexOfSignal(signal) < meta.methodOffset(), signal);

    // An instance answers casts and meta-calls through the template.
    std::unique_ptr<QAbstractListModel> instance(model.make());
    QAbstractItemModelTester tester(instance.get());
    // The virtual call must answer the concrete class's meta-object, not that of the base the
    // pointer is declared with.
    QCOMPARE(instance->metaObject(), &meta);
    // The cast returns an untyped pointer, so it is compared with the object's own address. A base
    // class's name must also succeed, and a null name must answer null.
    QCOMPARE(instance->qt_metacast(className.toLatin1().constData()), static_cast<void *>(instance.get()));
    QVERIFY(instance->qt_metacast("QAbstractListModel"));
    QVERIFY(!instance->qt_metacast(nullptr));
    // Starts as the opposite of the expected answer, so true can only come from the call itself.
    bool empty = false;
    QVERIFY(QMetaObject::invokeMethod(instance.get(), "empty", Q_RETURN_ARG(bool, empty)));
    QVERIFY(empty);
    bool removed = false;
    // The list is empty, so the range lies past its end and counts as removed without a row to
    // delete; this is why no race database is needed.
    QVERIFY(QMetaObject::invokeMethod(instance.get(), "removeRows", Q_RETURN_ARG(bool, removed), Q_ARG(int, 0), Q_ARG(int, 1)));
    QVERIFY(removed);
}

template struct DravoTest::Registration<TestListModelMetaObjects>;

#include "tst_listmodelmetaobjects.moc"
