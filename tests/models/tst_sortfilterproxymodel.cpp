// The proxy base as QML uses it: role names resolved at completion and on a
// source change, sorting only once an order was written, count and its
// reset, rows handed to scripts as objects of text.

#include "testmain.h"

#include "proxyfixture.h"

#include "models/sortfilterproxymodel.h"

#include <QJSValueIterator>
#include <QSignalSpy>
#include <QtTest>

using ModelsTest::ProxyFixture;
using ModelsTest::RowsModel;
using Wenlo::Vek3::UI::SortFilterProxyModel;

namespace {

// A name's place in this list gives its role number, counted from Qt::UserRole: "Key" is
// Qt::UserRole, "Name" +1, "Bib" +2 and "Present" +3. The tests compare against these sums, so
// reordering the names changes what they must expect.
const QList<QByteArray> ROLES = {"Key", "Name", "Bib", "Present"};

// Three different orders on purpose: k1, k2, k3 as written, k3, k1, k2 by Bib (3, 7, 12) and k2,
// k1, k3 by Name. The key list alone thus tells which sort was applied. Bib sorted as text would
// give yet another one, k2, k3, k1.
QVariantList someRows()
{
    return {QVariantMap{{"Key", "k1"}, {"Name", "Lara"}, {"Bib", 7}, {"Present", true}},
            QVariantMap{{"Key", "k2"}, {"Name", "Anna"}, {"Bib", 12}, {"Present", false}},
            QVariantMap{{"Key", "k3"}, {"Name", "Mia"}, {"Bib", 3}, {"Present", true}}};
}

// The returned pointer is borrowed: the unique_ptr stays the owner. It is null for another type,
// hence the QVERIFY after each call.
SortFilterProxyModel *asProxy(const std::unique_ptr<QObject> &object)
{
    return qobject_cast<SortFilterProxyModel *>(object.get());
}

} // namespace

class TestSortFilterProxyModel : public QObject
{
    Q_OBJECT

private slots:
    void resolvesRoleNamesAtCompletionSortRoleFirst_data();
    void resolvesRoleNamesAtCompletionSortRoleFirst();
    void resolvesRoleNamesAgainOnASourceChange();
    void sortsOnlyOnceAnOrderIsWritten();
    void notifiesTheSameSortRoleOnceAndTheSameSortOrderEveryTime();
    void countFollowsInsertsAndRemovesButNotAReset();
    void handsRowsToScriptsAsText();

private:
    ProxyFixture m_fixture;
};

void TestSortFilterProxyModel::resolvesRoleNamesAtCompletionSortRoleFirst_data()
{
    QTest::addColumn<QString>("type");
    for (const char *type :
         {"SortFilterProxyModel", "StartingListsProxyModel", "AthletesListsProxyModel", "RankingProxyModel",
          "GroupsProxyModel", "GroupBibsProxyModel", "ResultsListsProxyModel",
          "SimpleStopwatchResultsListsProxyModel", "RacesListsProxyModel", "FileSystemProxyModel"})
        QTest::newRow(type) << QString::fromLatin1(type);
}

void TestSortFilterProxyModel::resolvesRoleNamesAtCompletionSortRoleFirst()
{
    QFETCH(QString, type);
    RowsModel rows(ROLES, someRows());

    // beginCreate stops before completion, so the names are already written to the properties
    // while the numeric roles still have Qt's default.
    std::unique_ptr<QObject> object =
        m_fixture.beginCreate(type, QStringLiteral("sortRole: \"Bib\"\nfilterRole: \"Name\""), &rows);
    auto *proxy = qobject_cast<QSortFilterProxyModel *>(object.get());
    QVERIFY(proxy);
    QCOMPARE(proxy->property("sortRole").toByteArray(), QByteArray("Bib"));
    QCOMPARE(proxy->sortRole(), int(Qt::DisplayRole));
    QCOMPARE(proxy->filterRole(), int(Qt::DisplayRole));

    // Connected between the two halves of the creation, so the list records just what completion
    // changes, and in which order.
    QStringList applied;
    connect(proxy, &QSortFilterProxyModel::sortRoleChanged, [&] { applied << "sort"; });
    connect(proxy, &QSortFilterProxyModel::filterRoleChanged, [&] { applied << "filter"; });
    m_fixture.completeCreate();

    QCOMPARE(applied, QStringList({"sort", "filter"}));
    QCOMPARE(proxy->sortRole(), Qt::UserRole + 2);
    QCOMPARE(proxy->filterRole(), Qt::UserRole + 1);
}

void TestSortFilterProxyModel::resolvesRoleNamesAgainOnASourceChange()
{
    RowsModel rows(ROLES, someRows());
    // Here "Bib" is Qt::UserRole and "Name" is Qt::UserRole + 2, the number "Bib" had in the first
    // source. A proxy that kept its old number would sort by name and give k2, k1, k3.
    RowsModel reordered({"Bib", "Key", "Name"}, someRows());
    std::unique_ptr<QObject> object = m_fixture.create(
        QStringLiteral("SortFilterProxyModel"),
        QStringLiteral("sortRole: \"Bib\"\nsortOrder: Qt.AscendingOrder\nfilterRole: \"Name\""), &rows);
    SortFilterProxyModel *proxy = asProxy(object);
    QVERIFY(proxy);
    QCOMPARE(ProxyFixture::keys(*proxy), QStringList({"k3", "k1", "k2"}));

    // Watches the name, not the number: the source change moves the number from Qt::UserRole + 2
    // to Qt::UserRole, but the name stays "Bib", so no signal is expected.
    QSignalSpy sortRoleNames(proxy, &SortFilterProxyModel::sortRoleOChanged);
    proxy->setProperty("source", QVariant::fromValue<QObject *>(&reordered));
    QCOMPARE(proxy->sortRole(), int(Qt::UserRole));
    QCOMPARE(proxy->filterRole(), Qt::UserRole + 2);
    QCOMPARE(ProxyFixture::keys(*proxy), QStringList({"k3", "k1", "k2"}));
    QCOMPARE(sortRoleNames.count(), 0);

    // A role name written after completion is resolved at once; one the
    // source lacks is -1.
    proxy->setProperty("sortRole", QByteArray("Name"));
    QCOMPARE(proxy->sortRole(), Qt::UserRole + 2);
    QCOMPARE(ProxyFixture::keys(*proxy), QStringList({"k2", "k1", "k3"}));
    proxy->setProperty("filterRole", QByteArray("Missing"));
    QCOMPARE(proxy->filterRole(), -1);
}

void TestSortFilterProxyModel::sortsOnlyOnceAnOrderIsWritten()
{
    RowsModel rows(ROLES, someRows());
    std::unique_ptr<QObject> object =
        m_fixture.create(QStringLiteral("SortFilterProxyModel"), QStringLiteral("sortRole: \"Name\""), &rows);
    SortFilterProxyModel *proxy = asProxy(object);
    QVERIFY(proxy);
    QCOMPARE(ProxyFixture::keys(*proxy), QStringList({"k1", "k2", "k3"}));
    // "Ada" would come first by name; its place at the end shows that a sort role alone does not
    // sort, for rows added later either.
    rows.append({{"Key", "k4"}, {"Name", "Ada"}});
    QCOMPARE(ProxyFixture::keys(*proxy), QStringList({"k1", "k2", "k3", "k4"}));

    // Writing the order starts the sorting, with the role name given earlier: Mia, Lara, Anna,
    // Ada.
    proxy->setProperty("sortOrder", Qt::DescendingOrder);
    QCOMPARE(ProxyFixture::keys(*proxy), QStringList({"k3", "k1", "k2", "k4"}));
}

void TestSortFilterProxyModel::notifiesTheSameSortRoleOnceAndTheSameSortOrderEveryTime()
{
    RowsModel rows(ROLES, someRows());
    std::unique_ptr<QObject> object = m_fixture.create(QStringLiteral("SortFilterProxyModel"),
                                                       QStringLiteral("dynamicSortFilter: false"), &rows);
    SortFilterProxyModel *proxy = asProxy(object);
    QVERIFY(proxy);
    QSignalSpy sortRoleNames(proxy, &SortFilterProxyModel::sortRoleOChanged);
    QSignalSpy sortOrders(proxy, &SortFilterProxyModel::sortOrderChanged);

    proxy->setProperty("sortRole", QByteArray("Bib"));
    proxy->setProperty("sortRole", QByteArray("Bib"));
    QCOMPARE(sortRoleNames.count(), 1);

    proxy->setProperty("sortOrder", Qt::AscendingOrder);
    QCOMPARE(ProxyFixture::keys(*proxy), QStringList({"k3", "k1", "k2"}));
    // Without dynamic sorting only a write sorts: the same order sorts again.
    rows.setValue(1, "Bib", 1);
    QCOMPARE(ProxyFixture::keys(*proxy), QStringList({"k3", "k1", "k2"}));
    // Bib of k2 is now 1, so the repeated write gives 1, 3, 7, that is k2, k3, k1. A setter that
    // returned early on an equal value would leave the old order; this is also why two signals are
    // counted below.
    proxy->setProperty("sortOrder", Qt::AscendingOrder);
    QCOMPARE(ProxyFixture::keys(*proxy), QStringList({"k2", "k3", "k1"}));
    QCOMPARE(sortOrders.count(), 2);
}

void TestSortFilterProxyModel::countFollowsInsertsAndRemovesButNotAReset()
{
    RowsModel rows(ROLES, someRows());
    // The binding is evaluated again only when count notifies, so "seen" shows the last value
    // announced, while count() shows the present one.
    std::unique_ptr<QObject> object = m_fixture.create(QStringLiteral("SortFilterProxyModel"),
                                                       QStringLiteral("property int seen: count"), &rows);
    SortFilterProxyModel *proxy = asProxy(object);
    QVERIFY(proxy);
    QCOMPARE(proxy->property("seen").toInt(), 3);

    rows.append({{"Key", "k4"}});
    QCOMPARE(proxy->property("seen").toInt(), 4);
    rows.removeAt(0);
    rows.removeAt(0);
    QCOMPARE(proxy->property("seen").toInt(), 2);

    // The reset brings three rows again and count() says so, but the binding keeps the 2 from
    // before until resetCount is invoked.
    rows.reset(someRows());
    QCOMPARE(proxy->count(), 3);
    QCOMPARE(proxy->property("seen").toInt(), 2);
    QMetaObject::invokeMethod(proxy, "resetCount");
    QCOMPARE(proxy->property("seen").toInt(), 3);
}

void TestSortFilterProxyModel::handsRowsToScriptsAsText()
{
    RowsModel rows(ROLES, someRows());
    // namesOf sorts the keys before joining them, so the comparison does not depend on the order
    // in which get() sets the properties.
    std::unique_ptr<QObject> object = m_fixture.create(
        QStringLiteral("SortFilterProxyModel"),
        QStringLiteral("sortRole: \"Bib\"\nsortOrder: Qt.AscendingOrder\n"
                       "function namesOf(i) { return Object.keys(get(i)).sort().join(\",\") }"),
        &rows);
    SortFilterProxyModel *proxy = asProxy(object);
    QVERIFY(proxy);

    QJSValue first;
    QVERIFY(QMetaObject::invokeMethod(proxy, "get", Q_RETURN_ARG(QJSValue, first), Q_ARG(int, 0)));
    QCOMPARE(first.property("Key").toVariant(), QVariant("k3"));
    // The source holds Bib as a number and Present as a bool; scripts get "3" and "true". A script
    // that compares or adds bibs must convert them first.
    QVERIFY(first.property("Bib").isString());
    QCOMPARE(first.property("Bib").toString(), QString("3"));
    QCOMPARE(first.property("Present").toString(), QString("true"));

    QVariant names;
    QVERIFY(QMetaObject::invokeMethod(proxy, "namesOf", Q_RETURN_ARG(QVariant, names), Q_ARG(QVariant, 0)));
    QCOMPARE(names.toString(), QString("Bib,Key,Name,Present"));
    // The nearest indexes on either side of the valid rows 0 to 2.
    for (int outside : {-1, 3}) {
        QVERIFY(QMetaObject::invokeMethod(proxy, "namesOf", Q_RETURN_ARG(QVariant, names),
                                          Q_ARG(QVariant, outside)));
        QCOMPARE(names.toString(), QString());
    }

    // Rows are counted in the sorted order: row 2 is k2 with Bib 12, not the third row of the
    // source. An unknown role and a row past the end both give empty text.
    QCOMPARE(proxy->getData(2, "Name"), QString("Anna"));
    QCOMPARE(proxy->getData(2, "Missing"), QString());
    QCOMPARE(proxy->getData(3, "Name"), QString());
    QCOMPARE(proxy->roleKey("Present"), Qt::UserRole + 3);
    QCOMPARE(proxy->roleKey("Missing"), -1);
    // Role names come from the source, so without one even "Key" is unknown.
    proxy->setProperty("source", QVariant::fromValue<QObject *>(nullptr));
    QCOMPARE(proxy->roleKey("Key"), -1);
}

template struct DravoTest::Registration<TestSortFilterProxyModel>;

#include "tst_sortfilterproxymodel.moc"
