// The race settings store on the Settings table: one row per race and
// parameter name, a setting without a race refused, reads and copies scoped
// to their race.

#include "testmain.h"

#include "racefile.h"

#include "dal/qxorm/settingsdal.h"
#include "entities/race.h"
#include "entities/setting.h"
#include "entities/wenloexception.h"

#include <QtTest>

using namespace Wenlo::Vek3;
using DravoTest::RaceFile;
using Entities::EntityPtr;
using Entities::Race;
using Entities::Setting;
using SettingError = Exceptions::WenloDataException<Setting>;

namespace {

// An invalid idRace leaves the race relation unset, which the refusal test relies on. A valid one
// goes into a bare Race object, so a setting can also name a race that was never stored.
EntityPtr<Setting> newSetting(const QVariant &key, const QVariant &idRace, const QString &name, const QString &value)
{
    auto setting = EntityPtr<Setting>::create();
    setting->setidSetting(key);
    setting->setParameterName(name);
    setting->setDataValue(value);
    if (idRace.isValid())
        setting->setidRace(EntityPtr<Race>::create(idRace));
    return setting;
}

QVariantMap raceAndName(const QVariant &idRace, const QString &name)
{
    return {{QStringLiteral(":idRace"), idRace}, {QStringLiteral(":name"), name}};
}

} // namespace

// Qt Test runs the private slots, and calls a slot with the suffix _data first to fill the table
// for its namesake. Each test declares a RaceFile before it seeds rows or builds the SettingsDal;
// the absolute row counts below hold only if that object starts without settings.
class TestSettingsDal : public QObject
{
    Q_OBJECT

private slots:
    void addReplacesTheRowOfTheSameRaceAndName_data();
    void addReplacesTheRowOfTheSameRaceAndName();
    void addWritesOnlyAChangedText_data();
    void addWritesOnlyAChangedText();
    void addWithoutARaceIsRefused_data();
    void addWithoutARaceIsRefused();
    void addForAnUnknownRaceFails();
    void getAnswersTheStoredTextOrNothing();
    void listFilterListsOneRaceByName();
    void copyFromRaceCopiesUnderNewKeys();
};

// Both rows run the same checks, so update must also store a setting whose key is not in the table
// yet.
void TestSettingsDal::addReplacesTheRowOfTheSameRaceAndName_data()
{
    QTest::addColumn<bool>("throughUpdate");
    QTest::newRow("add") << false;
    QTest::newRow("update") << true;
}

void TestSettingsDal::addReplacesTheRowOfTheSameRaceAndName()
{
    QFETCH(bool, throughUpdate);
    RaceFile file;
    const QVariant race = RaceFile::addRace(QStringLiteral("R"));
    const QVariant other = RaceFile::addRace(QStringLiteral("O"));
    RaceFile::addSetting(race, QStringLiteral("TimeFormat"), QStringLiteral("old"));
    RaceFile::addSetting(other, QStringLiteral("TimeFormat"), QStringLiteral("other"));

    Dal_QxORM::SettingsDal dal;
    // The key differs from that of the seeded row, so only race and name can link the new setting
    // to the old one.
    const QString key = RaceFile::newKey();
    const auto setting = newSetting(key, race, QStringLiteral("TimeFormat"), QStringLiteral("new"));
    const auto stored = throughUpdate ? dal.update(setting) : dal.add(setting);
    QCOMPARE(stored, setting);

    const auto rows = RaceFile::exec(
        QStringLiteral("SELECT idSetting, DataValue FROM Settings WHERE idRace = :idRace AND ParameterName = :name"),
        raceAndName(race, QStringLiteral("TimeFormat")));
    // One row with the new key and text means the old row gave up its key as well; a replacement
    // that kept the old key and changed the text alone would fail on the key.
    QCOMPARE(rows.rowCount(), 1);
    QCOMPARE(rows.value(0, 0).toString(), key);
    QCOMPARE(rows.value(0, 1).toString(), QStringLiteral("new"));
    QCOMPARE(dal.get(other, QStringLiteral("TimeFormat")).toString(), QStringLiteral("other"));

    // The same key again, now under another name: the row itself changes.
    setting->setParameterName(QStringLiteral("DateFormat"));
    dal.add(setting);
    // The two rows are the renamed one and that of the other race; an insert instead of a change
    // would make three.
    QCOMPARE(RaceFile::rowCount(QStringLiteral("Settings")), 2);
    QCOMPARE(dal.get(race, QStringLiteral("DateFormat")).toString(), QStringLiteral("new"));
    QVERIFY(!dal.get(race, QStringLiteral("TimeFormat")).isValid());
}

void TestSettingsDal::addWritesOnlyAChangedText_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("saved");
    QTest::newRow("same text") << QStringLiteral("On") << QStringLiteral("On");
    QTest::newRow("same empty text") << QStringLiteral("") << QStringLiteral("");
    // This and the next two rows catch comparisons that are too loose: ignoring case, trimming or
    // comparing as numbers would take the texts for equal and skip the write.
    QTest::newRow("case only") << QStringLiteral("On") << QStringLiteral("ON");
    QTest::newRow("trailing space") << QStringLiteral("7") << QStringLiteral("7 ");
    QTest::newRow("same number, other text") << QStringLiteral("7") << QStringLiteral("7.0");
    QTest::newRow("empty to text") << QStringLiteral("") << QStringLiteral("0");
}

void TestSettingsDal::addWritesOnlyAChangedText()
{
    QFETCH(QString, stored);
    QFETCH(QString, saved);
    RaceFile file;
    const QVariant race = RaceFile::addRace(QStringLiteral("R"));
    const QVariant storedKey = RaceFile::addSetting(race, QStringLiteral("Mode"), stored);
    // SQLite counts the rows inserted, updated or deleted since the connection was opened, seeding
    // included, so only the difference between two readings says something about add.
    const QString totalChanges = QStringLiteral("SELECT total_changes()");
    const int changesBefore = RaceFile::scalar(totalChanges).toInt();

    Dal_QxORM::SettingsDal dal;
    const QString savedKey = RaceFile::newKey();
    dal.add(newSetting(savedKey, race, QStringLiteral("Mode"), saved));

    const bool changed = stored != saved;
    // Saving "On" over "On" must give 0 and "7.0" over "7" exactly 1; a DELETE followed by an
    // INSERT would give 2.
    QCOMPARE(RaceFile::scalar(totalChanges).toInt() - changesBefore, changed ? 1 : 0);
    const auto rows = RaceFile::exec(
        QStringLiteral("SELECT idSetting, DataValue FROM Settings WHERE idRace = :idRace AND ParameterName = :name"),
        raceAndName(race, QStringLiteral("Mode")));
    QCOMPARE(rows.rowCount(), 1);
    // An unchanged text leaves the row with its stored key, so the key of the setting passed to
    // add is then not the one in the table.
    QCOMPARE(rows.value(0, 0).toString(), changed ? savedKey : storedKey.toString());
    QCOMPARE(rows.value(0, 1).toString(), saved);
}

void TestSettingsDal::addWithoutARaceIsRefused_data()
{
    QTest::addColumn<bool>("raceWithoutKey");
    QTest::newRow("no race") << false;
    QTest::newRow("race without key") << true;
}

void TestSettingsDal::addWithoutARaceIsRefused()
{
    QFETCH(bool, raceWithoutKey);
    RaceFile file;
    const auto setting = newSetting(RaceFile::newKey(), QVariant(), QStringLiteral("P"), QStringLiteral("V"));
    // A race object without a key passes a plain null check on the relation, so this case needs
    // the key itself to be looked at.
    if (raceWithoutKey)
        setting->setidRace(EntityPtr<Race>::create());

    Dal_QxORM::SettingsDal dal;
    QVERIFY_EXCEPTION_THROWN(dal.add(setting), SettingError);
    QVERIFY_EXCEPTION_THROWN(dal.update(setting), SettingError);
    QCOMPARE(RaceFile::rowCount(QStringLiteral("Settings")), 0);
    // A null setting is no error: null comes back and nothing is thrown.
    QVERIFY(dal.add(EntityPtr<Setting>()).isNull());
}

void TestSettingsDal::addForAnUnknownRaceFails()
{
    RaceFile file;
    Dal_QxORM::SettingsDal dal;
    try {
        // The second new key belongs to no race, so the setting has a race key and gets past the
        // refusal tested above.
        dal.add(newSetting(RaceFile::newKey(), RaceFile::newKey(), QStringLiteral("P"), QStringLiteral("V")));
        QFAIL("a setting of a race that does not exist was stored");
    } catch (const SettingError &error) {
        // The name of the constraint in the message shows that the foreign key stopped the insert.
        QVERIFY2(error.message().contains(QStringLiteral("FK_Settings_0_0")), qPrintable(error.message()));
        QVERIFY(error.entity().isNull());
    }
    QCOMPARE(RaceFile::rowCount(QStringLiteral("Settings")), 0);
}

void TestSettingsDal::getAnswersTheStoredTextOrNothing()
{
    RaceFile file;
    const QVariant race = RaceFile::addRace(QStringLiteral("R"));
    RaceFile::addSetting(race, QStringLiteral("RadioChannel"), QStringLiteral("7"));
    Dal_QxORM::SettingsDal dal;
    QCOMPARE(dal.get(race, QStringLiteral("RadioChannel")), QVariant(QStringLiteral("7")));
    // Nothing stored is answered by an invalid QVariant, for an unknown name as for an unknown
    // race.
    QVERIFY(!dal.get(race, QStringLiteral("Unknown")).isValid());
    QVERIFY(!dal.get(RaceFile::newKey(), QStringLiteral("RadioChannel")).isValid());
}

void TestSettingsDal::listFilterListsOneRaceByName()
{
    RaceFile file;
    const QVariant race = RaceFile::addRace(QStringLiteral("R"));
    const QVariant other = RaceFile::addRace(QStringLiteral("O"));
    // Seeded out of order, so rows read back in the order of insertion would fail.
    for (const QString &name : {QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")})
        RaceFile::addSetting(race, name, name.toUpper());
    RaceFile::addSetting(other, QStringLiteral("a0"), QStringLiteral("x"));

    Dal_QxORM::SettingsDal dal;
    QStringList names;
    for (const auto &setting : dal.listFilter(race)) {
        names.append(setting->getParameterName());
        // The race name is compared, not the key, so the list has to load the related race as
        // well.
        QCOMPARE(setting->getidRace()->getRaceName(), QStringLiteral("R"));
    }
    QCOMPARE(names, (QStringList{"a", "b", "c"}));
    QVERIFY(dal.listFilter(RaceFile::newKey()).isEmpty());
}

void TestSettingsDal::copyFromRaceCopiesUnderNewKeys()
{
    RaceFile file;
    const QVariant from = RaceFile::addRace(QStringLiteral("From"));
    const QVariant to = RaceFile::addRace(QStringLiteral("To"));
    const QVariant empty = RaceFile::addRace(QStringLiteral("Empty"));
    QStringList sourceKeys;
    for (int i = 1; i <= 3; ++i)
        sourceKeys.append(RaceFile::addSetting(from, QStringLiteral("P%1").arg(i), QString::number(i)).toString());

    Dal_QxORM::SettingsDal dal;
    dal.copyFromRace(empty, to);
    // A source without settings is no error; the three rows are those seeded for the other source.
    QCOMPARE(RaceFile::rowCount(QStringLiteral("Settings")), 3);

    dal.copyFromRace(from, to);
    const auto copies = dal.listFilter(to);
    QCOMPARE(copies.size(), 3);
    for (int i = 0; i < copies.size(); ++i) {
        const QString key = copies.at(i)->getidSetting().toString();
        QCOMPARE(key.size(), 36);
        QVERIFY(!sourceKeys.contains(key));
        QCOMPARE(copies.at(i)->getParameterName(), QStringLiteral("P%1").arg(i + 1));
        QCOMPARE(copies.at(i)->getDataValue(), QString::number(i + 1));
    }
    QCOMPARE(dal.listFilter(from).size(), 3);

    // A second copy meets the unique index: nothing more is written.
    QVERIFY_EXCEPTION_THROWN(dal.copyFromRace(from, to), SettingError);
    QCOMPARE(RaceFile::rowCount(QStringLiteral("Settings")), 6);
}

template struct DravoTest::Registration<TestSettingsDal>;

#include "tst_settingsdal.moc"
