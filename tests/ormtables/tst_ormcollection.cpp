// Orm::Collection: insertion order, one value per key, lookups by key and by
// position, and copies that share their shared pointers.

#include "testmain.h"

#include "orm/collection.h"

#include <QtTest>

#include <memory>

using Wenlo::Vek3::Orm::Collection;

class TestOrmCollection : public QObject
{
    Q_OBJECT

private slots:
    void keepsInsertionOrderAndOneValuePerKey();
    void removingKeepsTheOthersFindable();
    void variantKeysThatCompareEqualAreOneKey();
    void copiesShareTheirObjects();
};

// Inserting a key that is present returns false and keeps the old value, while replace overwrites
// it in place or appends a new key. So a stays second with 5, and d comes last.
void TestOrmCollection::keepsInsertionOrderAndOneValuePerKey()
{
    Collection<QString, int> c;
    QVERIFY(c.insert(QStringLiteral("b"), 1));
    QVERIFY(c.insert(QStringLiteral("a"), 2));
    QVERIFY(c.insert(QStringLiteral("c"), 3));
    QVERIFY(!c.insert(QStringLiteral("a"), 9));
    QCOMPARE(c.size(), 3);
    QCOMPARE(c.keyAt(0), QStringLiteral("b"));
    QCOMPARE(c.at(1), 2);
    QCOMPARE(c.value(QStringLiteral("a")), 2);
    // A missing key gives a default-constructed value, 0 for int, so value alone cannot tell it
    // from a stored 0.
    QCOMPARE(c.value(QStringLiteral("none")), 0);
    QCOMPARE(c.indexOf(QStringLiteral("c")), 2);
    c.replace(QStringLiteral("a"), 5);
    c.replace(QStringLiteral("d"), 6);
    QStringList order;
    for (const auto &item : c)
        order.append(item.first + QString::number(item.second));
    QCOMPARE(order, (QStringList{QStringLiteral("b1"), QStringLiteral("a5"), QStringLiteral("c3"), QStringLiteral("d6")}));
}

void TestOrmCollection::removingKeepsTheOthersFindable()
{
    Collection<long long, QString> c;
    for (long long k : {30LL, 10LL, 20LL})
        c.insert(k, QString::number(k));
    QVERIFY(c.remove(30));
    QVERIFY(!c.remove(30));
    // Removing 30 from the front moves 10 from position 1 to 0, so the positions used for lookup
    // by key must move along.
    QCOMPARE(c.indexOf(10), 0);
    QCOMPARE(c.value(20), QStringLiteral("20"));
    c.removeAt(0);
    QCOMPARE(c.keyAt(0), 20LL);
    QVERIFY(!c.contains(10));
    c.clear();
    QVERIFY(c.isEmpty());
}

void TestOrmCollection::variantKeysThatCompareEqualAreOneKey()
{
    Collection<QVariant, int> c;
    QVERIFY(c.insert(QVariant(qlonglong(5)), 1));
    // QVariant compares the number 5 and the text 5 as equal, so the second insert is refused and
    // the first value, 1, stays.
    QVERIFY(!c.insert(QVariant(QStringLiteral("5")), 2));
    QCOMPARE(c.value(QVariant(5)), 1);
    QVERIFY(c.insert(QVariant(QStringLiteral("uuid-text")), 3));
    QCOMPARE(c.value(QStringLiteral("uuid-text")), 3);
}

void TestOrmCollection::copiesShareTheirObjects()
{
    Collection<QVariant, std::shared_ptr<QString>> original;
    original.insert(QStringLiteral("k"), std::make_shared<QString>(QStringLiteral("before")));
    Collection<QVariant, std::shared_ptr<QString>> copy = original;
    *copy.value(QStringLiteral("k")) = QStringLiteral("after");
    // The copy has its own list of items but points at the same QString, so a change made through
    // one shows in the other.
    QCOMPARE(*original.first(), QStringLiteral("after"));
    QVERIFY(copy == original);
    // Adding an item affects the copy alone: the original keeps its size of 1, and the two no
    // longer compare equal.
    copy.insert(QStringLiteral("other"), nullptr);
    QCOMPARE(original.size(), 1);
    QVERIFY(copy != original);
}

template struct DravoTest::Registration<TestOrmCollection>;

#include "tst_ormcollection.moc"
