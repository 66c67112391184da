/*
 * Tests a settings store that works directly on a QJsonObject belonging to the caller, so changes
 * are looked for in that object and not only through the store. A single object is taken through
 * adding, listing, reading, removing and clearing, and each step relies on what the earlier ones
 * left.
 */
#include "testmain.h"

#include "database/jsonsettingsdal.h"

#include <QJsonObject>
#include <QTest>

using namespace Wenlo::Vek3;
using Dal_QxORM::JsonSettingsDal;
using Entities::EntityPtr;
using Entities::Setting;

namespace {

EntityPtr<Setting> setting(const QString &name, const QString &value)
{
    auto s = EntityPtr<Setting>::create();
    s->setParameterName(name);
    s->setDataValue(value);
    return s;
}

} // namespace

class TestJsonSettingsDal : public QObject
{
    Q_OBJECT

private slots:
    void actsOnTheCallersObject()
    {
        QJsonObject object{{"Count", 3}, {"On", true}};
        JsonSettingsDal store(&object);
        store.add(setting(QStringLiteral("B"), QStringLiteral("1")));
        // A second add under the same name replaces the value.
        store.add(setting(QStringLiteral("B"), QStringLiteral("2")));
        QCOMPARE(object.value(QStringLiteral("B")).toString(), QStringLiteral("2"));

        // The race given here filters nothing out. The entries come in the order of their keys: B,
        // Count, On.
        const auto settings = store.listFilter(QStringLiteral("any race"));
        QCOMPARE(settings.size(), 3);
        QCOMPARE(settings.at(0)->getParameterName(), QStringLiteral("B"));
        QCOMPARE(settings.at(0)->getDataValue(), QStringLiteral("2"));
        QCOMPARE(settings.at(1)->getParameterName(), QStringLiteral("Count"));
        // A value that isn't text is listed as empty, while get() below returns it with its type.
        QVERIFY(settings.at(1)->getDataValue().isEmpty());
        QVERIFY(settings.at(1)->getidSetting().isNull());
        QVERIFY(!settings.at(1)->getidRace());

        QCOMPARE(store.get(QVariant(), QStringLiteral("Count")), QVariant(3.0));
        QCOMPARE(store.get(QVariant(), QStringLiteral("On")), QVariant(true));
        QCOMPARE(store.get(QVariant(), QStringLiteral("B")), QVariant(QStringLiteral("2")));
        QVERIFY(!store.get(QVariant(), QStringLiteral("missing")).isValid());

        // The result is false even though Count was there and is gone afterwards, so it doesn't
        // tell whether something was removed.
        QVERIFY(!store.remove(setting(QStringLiteral("Count"), QString())));
        QVERIFY(!store.remove(setting(QStringLiteral("missing"), QString())));
        QVERIFY(!object.contains(QStringLiteral("Count")));
        // Nothing is returned although B is still in the store.
        QVERIFY(!store.getSingle(QStringLiteral("B"), true));

        store.clear();
        QVERIFY(object.isEmpty());
    }
};

template struct DravoTest::Registration<TestJsonSettingsDal>;

#include "tst_jsonsettingsdal.moc"
