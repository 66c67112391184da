// The races, configurations and race-file lists: what each role reads, what
// an edit writes and stores, rows built or updated from a QML map, and the
// races list's operations that open a race.

#include "testmain.h"

#include "appfixture.h"
#include "qmldriver.h"

#include "app/application.h"
#include "biz/configurationsbiz.h"
#include "biz/racesbiz.h"
#include "biz/racesfilesystembiz.h"
#include "biz/racesfilesystemlistmodel.h"
#include "entities/configuration.h"
#include "entities/program.h"
#include "entities/race.h"
#include "models/configurationslistmodelex.h"
#include "models/raceslistmodelex.h"
#include "race/runningrace.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QJSEngine>
#include <QQmlApplicationEngine>
#include <QtTest>

using Wenlo::Vek3::UI::Application;
using Wenlo::Vek3::UI::ConfigurationsListModelEx;
using Wenlo::Vek3::UI::RacesListModelEx;
namespace Biz = Wenlo::Vek3::Biz;
using Race = Wenlo::Vek3::Entities::Race;

namespace {

// All roles are addressed as INDEX plus a position in the list of names that each test compares
// with roleNames(), so INDEX + 3 is 259, the fourth name. The value equals Qt::UserRole. Inserting
// or moving a role in a model shifts these offsets, and the literal numbers below have to follow.
constexpr int INDEX = 256;

// The keys are role names, as addQmlObject takes them. Fields left out here, such as Category and
// RaceDate, stay unset in the added row, which racesReadTheirRoles relies on.
QVariantMap raceMap(const QString &id, const QString &name, const QString &configuration)
{
    return {{"idRace", id}, {"RaceName", name}, {"idConfiguration", configuration}};
}

// A new database, opened without a race, with its lists.
struct OpenDatabase
{
    // Declared before app because members are initialised in declaration order and app is bound to
    // what this fixture returns. It also outlives the models a test borrows from app, as long as
    // those are declared after the OpenDatabase.
    AppTest::AppFixture fixture;
    Application &app;
    // Id of the configuration in row 0 of a new database, which gives the tests a valid
    // idConfiguration for their races.
    QString configuration;

    // The comma operator fixes the order: the data folder is emptied, the fixture is initialised,
    // and only then is its application taken. This has to happen in the initialiser list, since a
    // reference member cannot be bound in the body.
    OpenDatabase()
        : app((AppTest::clearDataFolder(), fixture.init(), fixture.app()))
    {
        app.newDatabase();
        configuration = app.configurationsModel()->data(app.configurationsModel()->index(0), INDEX + 1).toString();
    }
};

} // namespace

// Qt Test runs the private slots as tests, except init and cleanup, which it calls around each
// test function and each data row, and the _data slot, which fills the table for the slot of the
// same name. Q_OBJECT in a source file needs the moc include at the end.
class TestRaceListModels : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void racesReadTheirRoles();
    void raceEditsAreStored_data();
    void raceEditsAreStored();
    void raceUpdateFromAMap();
    void configurationsReadAndStore();
    void configurationsOfAProgram();
    void racesListOpensRaces();
    void raceFileRowsShowTheirFiles();
    void raceFileEditsAreWrittenIntoTheFile();
    void raceFileRowsNeedAFile();
};

void TestRaceListModels::init()
{
    AppTest::clearSettings();
}

// Runs after the test function has returned, also when a check failed, so the test's local
// OpenDatabase is already destroyed when the folder is cleared.
void TestRaceListModels::cleanup()
{
    AppTest::clearDataFolder();
}

void TestRaceListModels::racesReadTheirRoles()
{
    OpenDatabase db;
    RacesListModelEx &model = *db.app.racesModel();
    // Attached before the rows are added, so the insertions are checked for consistent model
    // signals too. It is declared after db and therefore destroyed before the model it watches.
    QAbstractItemModelTester tester(&model);
    QVERIFY(model.addQmlObject(raceMap("id-1", "Slalom", db.configuration)));
    // The second row covers the odd input: an empty name, a null Sex and a key that matches no
    // role. None of these may make the add fail.
    QVERIFY(model.addQmlObject(QVariantMap{{"idRace", "id-2"}, {"RaceName", ""}, {"Sex", QVariant()},
                                           {"idConfiguration", db.configuration}, {"Unknown", 5}}));

    QCOMPARE(model.rowCount(), 2);
    const QHash<int, QByteArray> roles = model.roleNames();
    const QList<QByteArray> names = {"Index", "idRace", "Category", "RaceName", "Sex", "RaceDate",
                                     "Place", "SessionId", "Operator", "idConfiguration"};
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(roles.value(INDEX + i), names.at(i));
    const QModelIndex first = model.index(0);
    // Index counts from one, so row 0 reads 1.
    QCOMPARE(model.data(first, INDEX), QVariant(1));
    QCOMPARE(model.data(first, INDEX + 1).toString(), QStringLiteral("id-1"));
    QCOMPARE(model.data(first, INDEX + 3).toString(), QStringLiteral("Slalom"));
    // Fields missing from the map read as an invalid variant, not as an empty text.
    QVERIFY(!model.data(first, INDEX + 2).isValid());
    QVERIFY(!model.data(first, INDEX + 5).isValid());
    QCOMPARE(model.data(first, INDEX + 9).toString(), db.configuration);
    // Ten roles end at INDEX + 9, so this is the first number past them.
    QVERIFY(!model.data(first, INDEX + 10).isValid());
    // A null optional text from QML is written as an empty text.
    QCOMPARE(model.data(model.index(1), INDEX + 4), QVariant(QString()));
    // Rows 0 and 1 exist. Index -1 and index 2 lie just outside on either side and must yield
    // nothing.
    QVERIFY(!model.data(model.index(-1), INDEX + 1).isValid());
    QVERIFY(!model.data(model.index(2), INDEX + 1).isValid());
}

// Each row runs raceEditsAreStored once with its own new database, so the edits cannot affect one
// another.
void TestRaceListModels::raceEditsAreStored_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QVariant>("readBack");
    QTest::newRow("name") << INDEX + 3 << QVariant("Giant slalom") << true << QVariant("Giant slalom");
    QTest::newRow("category") << INDEX + 2 << QVariant("U16") << true << QVariant("U16");
    // A null given to setData reads back as unset, whereas a null Sex in the map given to
    // addQmlObject reads back as an empty text.
    QTest::newRow("null clears sex") << INDEX + 4 << QVariant() << true << QVariant();
    QTest::newRow("date") << INDEX + 5 << QVariant(QDateTime(QDate(2024, 3, 1), QTime(9, 30))) << true
                          << QVariant(QDateTime(QDate(2024, 3, 1), QTime(9, 30)));
    QTest::newRow("operator") << INDEX + 8 << QVariant("Anna") << true << QVariant("Anna");
    QTest::newRow("Index is read only") << INDEX << QVariant(7) << false << QVariant();
    QTest::newRow("beyond the roles") << INDEX + 10 << QVariant("x") << false << QVariant();
}

void TestRaceListModels::raceEditsAreStored()
{
    QFETCH(int, role);
    QFETCH(QVariant, value);
    QFETCH(bool, accepted);
    QFETCH(QVariant, readBack);
    OpenDatabase db;
    RacesListModelEx &model = *db.app.racesModel();
    QAbstractItemModelTester tester(&model);
    // Sex starts as "F" so that the row clearing it has a value to remove.
    QVERIFY(model.addQmlObject(QVariantMap{{"idRace", "id-1"}, {"RaceName", "Slalom"}, {"Sex", "F"},
                                           {"idConfiguration", db.configuration}}));
    // Created after the add, so the count below covers the edit alone.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    QCOMPARE(model.setData(model.index(0), value, role), accepted);

    // An accepted edit announces itself exactly once, and a refused one must stay silent.
    QCOMPARE(changed.count(), accepted ? 1 : 0);
    if (!accepted)
        return;
    QCOMPARE(model.data(model.index(0), role), readBack);
    // Stored at once: a fresh list reads it from the database.
    RacesListModelEx fresh;
    QCOMPARE(fresh.data(fresh.index(0), role), readBack);
}

void TestRaceListModels::raceUpdateFromAMap()
{
    OpenDatabase db;
    RacesListModelEx &model = *db.app.racesModel();
    QVERIFY(model.addQmlObject(raceMap("id-1", "Slalom", db.configuration)));

    // The idRace entry selects the row and only the other keys are written: Place becomes Bormio
    // while RaceName, absent from the map, stays Slalom.
    QVERIFY(model.updateQmlObject(QVariantMap{{"idRace", "id-1"}, {"Place", "Bormio"}}));
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("No row of table Races with key no-such-race"));
    QVERIFY(!model.updateQmlObject(QVariantMap{{"idRace", "no-such-race"}, {"Place", "Bormio"}}));

    QCOMPARE(model.data(model.index(0), INDEX + 6).toString(), QStringLiteral("Bormio"));
    QCOMPARE(model.data(model.index(0), INDEX + 3).toString(), QStringLiteral("Slalom"));
    // Read through the service instead of the list, which shows that the update reached the stored
    // race.
    QCOMPARE(Biz::RacesBiz().getSingle(QStringLiteral("id-1"), false)->getPlace_(), QStringLiteral("Bormio"));
    QCOMPARE(model.rowCount(), 1);
}

void TestRaceListModels::configurationsReadAndStore()
{
    OpenDatabase db;
    ConfigurationsListModelEx &model = *db.app.configurationsModel();
    QAbstractItemModelTester tester(&model);
    QVERIFY(model.rowCount() > 0);
    const QList<QByteArray> names = {"Index", "idConfiguration", "RowIndex", "ConfigurationName", "VersionType",
                                     "idProgram"};
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(model.roleNames().value(INDEX + i), names.at(i));
    const QModelIndex first = model.index(0);
    const QString id = model.data(first, INDEX + 1).toString();
    QCOMPARE(id, db.configuration);
    const auto stored = Biz::ConfigurationsBiz().getSingle(id, true);
    QVERIFY(stored && stored->getidProgram());
    // The role gives the id of the linked program, not the program itself.
    QCOMPARE(model.data(first, INDEX + 5).toString(), stored->getidProgram()->getidProgram());
    QCOMPARE(model.data(first, INDEX + 3).toString(), stored->getConfigurationName());

    // Another stored program for it: read back and stored.
    QString otherProgram;
    // Takes the first program id that differs from the one now linked. If all configurations
    // shared one program the text would stay empty, and the check after the loop would stop the
    // test.
    for (int row = 0; row < model.rowCount() && otherProgram.isEmpty(); ++row) {
        const QString program = model.data(model.index(row), INDEX + 5).toString();
        if (program != stored->getidProgram()->getidProgram())
            otherProgram = program;
    }
    QVERIFY(!otherProgram.isEmpty());
    QVERIFY(model.setData(first, otherProgram, INDEX + 5));
    QCOMPARE(model.data(first, INDEX + 5).toString(), otherProgram);
    // Fetched again because stored was read before the edit.
    QCOMPARE(Biz::ConfigurationsBiz().getSingle(id, true)->getidProgram()->getidProgram(), otherProgram);
    QVERIFY(!model.setData(first, 3, INDEX));

    // A map holding nothing but the key is still a valid update, as long as the key matches a row.
    QVERIFY(model.updateQmlObject(QVariantMap{{"idConfiguration", id}}));
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("No row of table Configurations with key NO_SUCH"));
    QVERIFY(!model.updateQmlObject(QVariantMap{{"idConfiguration", "NO_SUCH"}}));
}

void TestRaceListModels::configurationsOfAProgram()
{
    OpenDatabase db;
    ConfigurationsListModelEx &model = *db.app.configurationsModel();
    const auto first = Biz::ConfigurationsBiz().getSingle(db.configuration, true);
    const QString program = first->getidProgram()->getidProgram();

    // Asks with the configuration's own program and version type, so the result must contain that
    // configuration.
    const QVariantList listed = model.listByProgram(program, int(first->getVersionType()));

    QVERIFY(!listed.isEmpty());
    bool foundFirst = false;
    for (const QVariant &entry : listed) {
        const QVariantMap map = entry.toMap();
        // QVariantMap sorts its keys by character code, so the capital C comes before the small i.
        QCOMPARE(map.keys(), (QStringList{"ConfigurationName", "idConfiguration"}));
        foundFirst = foundFirst || map.value("idConfiguration").toString() == db.configuration;
    }
    QVERIFY(foundFirst);
    QVERIFY(model.listByProgram(program, 999).isEmpty());
}

void TestRaceListModels::racesListOpensRaces()
{
    OpenDatabase db;
    RacesListModelEx &model = *db.app.racesModel();

    // With false as the second argument the race is only added to the list; with true, below, it
    // also becomes the open race.
    QVERIFY(model.addQmlObject(raceMap("id-1", "Kept closed", db.configuration), false));
    QVERIFY(!db.app.isRaceExist());
    QVERIFY(model.addQmlObject(raceMap("id-2", "Opened", db.configuration), true));
    QCOMPARE(db.app.idRace().toString(), QStringLiteral("id-2"));
    // Opened with its configuration read whole.
    const auto race = db.app.getRunningRace()->race();
    QVERIFY(race->getidConfiguration() && race->getidConfiguration()->getidProgram());
    QVERIFY(!race->getidConfiguration()->getidProgram()->getProgramName().isEmpty());

    QVERIFY(model.load(QVariantMap{{"idRace", "id-1"}}));
    QCOMPARE(db.app.idRace().toString(), QStringLiteral("id-1"));
    // The service and the model each log the refusal.
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("BaseBiz"));
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("RacesListModelEx::loadFromIdRace"));
    // A failed load must leave the race opened before it, id-1, in place.
    QVERIFY(!model.loadFromIdRace(QStringLiteral("no-such-race")));
    QCOMPARE(db.app.idRace().toString(), QStringLiteral("id-1"));
    // A race that cannot be added opens nothing.
    // The service and the model's add each log the refusal.
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("BaseBiz"));
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("BaseListModel"));
    // The id id-1 is already taken by the first race, so this add is refused.
    QVERIFY(!model.addQmlObject(raceMap("id-1", "Twice", db.configuration), true));
    QCOMPARE(db.app.idRace().toString(), QStringLiteral("id-1"));
}

void TestRaceListModels::raceFileRowsShowTheirFiles()
{
    OpenDatabase db;
    QVERIFY(db.app.racesModel()->addQmlObject(raceMap("id-1", "On disk", db.configuration)));
    const QString path = db.app.databaseFileName();
    Biz::RacesFileSystemListModel &files = *db.app.racesFileSystemListModel();
    QAbstractItemModelTester tester(&files);
    // OpenDatabase emptied the data folder first, so the one row found here belongs to the new
    // database's file.
    QVERIFY(files.refresh());
    QCOMPARE(files.rowCount(), 1);
    const auto configuration = Biz::ConfigurationsBiz().getSingle(db.configuration, true);

    const QList<QByteArray> names = {"Index", "idRace", "Category", "RaceName", "Sex", "RaceDate", "Place",
                                     "idConfiguration", "idProgram", "Path", "ConfigurationName", "ProgramName"};
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(files.roleNames().value(INDEX + i), names.at(i));
    QCOMPARE(files.data(0, INDEX + 1).toString(), QStringLiteral("id-1"));
    QCOMPARE(files.data(0, INDEX + 3).toString(), QStringLiteral("On disk"));
    QCOMPARE(files.data(0, Biz::RacesFileSystemListModel::PathRole).toString(), path);
    QCOMPARE(files.data(0, INDEX + 7).toString(), db.configuration);
    // The program's id and the two names are not in the race map; they are compared with what the
    // service reads through the linked configuration.
    QCOMPARE(files.data(0, INDEX + 8).toString(), configuration->getidProgram()->getidProgram());
    QCOMPARE(files.data(0, INDEX + 10).toString(), configuration->getConfigurationName());
    QCOMPARE(files.data(0, INDEX + 11).toString(), configuration->getidProgram()->getProgramName());
    QVERIFY(!files.data(1, INDEX + 1).isValid());
    QVERIFY(!files.data(0, INDEX + 12).isValid());

    // Declared before row, since a QJSValue depends on its engine. The get call returns an object
    // whose properties carry the role names.
    QJSEngine engine;
    const QJSValue row = files.get(0, engine.newObject());
    QCOMPARE(row.property(QStringLiteral("Path")).toString(), path);
    QCOMPARE(row.property(QStringLiteral("Index")).toString(), QStringLiteral("1"));
}

void TestRaceListModels::raceFileEditsAreWrittenIntoTheFile()
{
    OpenDatabase db;
    QVariantMap map = raceMap("id-1", "Before", db.configuration);
    // Sex needs a value here, so that the first null written below counts as a change.
    map.insert("Sex", "F");
    QVERIFY(db.app.racesModel()->addQmlObject(map));
    const QString path = db.app.databaseFileName();
    db.app.closeDatabase();
    Biz::RacesFileSystemListModel &files = *db.app.racesFileSystemListModel();
    QVERIFY(files.refresh());
    QSignalSpy changed(&files, &QAbstractItemModel::dataChanged);

    // Writing the value already held returns false, even though the role can be edited.
    QVERIFY(!files.setData(files.index(0), QStringLiteral("Before"), INDEX + 3));
    QVERIFY(files.setData(files.index(0), QStringLiteral("After"), INDEX + 3));
    // A null text is written as an empty one (the field stays set).
    QVERIFY(files.setData(files.index(0), QVariant(), INDEX + 4));
    // The same null again changes nothing, because the first one already left an empty text.
    QVERIFY(!files.setData(files.index(0), QVariant(), INDEX + 4));
    QVERIFY(!files.setData(files.index(0), QStringLiteral("/elsewhere"), Biz::RacesFileSystemListModel::PathRole));

    // Of the five setData calls only the new name and the first null were accepted, hence two
    // signals.
    QCOMPARE(changed.count(), 2);
    const auto reread = Biz::RacesFileSystemBiz().openRace(path);
    QVERIFY(reread);
    QCOMPARE(reread->getRaceName(), QStringLiteral("After"));
    // Compares with a set optional holding an empty text, which differs from boost::none.
    QCOMPARE(reread->getSex(), boost::optional<QString>(QString()));
    QCOMPARE(files.data(0, INDEX + 3).toString(), QStringLiteral("After"));
}

void TestRaceListModels::raceFileRowsNeedAFile()
{
    OpenDatabase db;
    QVERIFY(db.app.racesModel()->addQmlObject(raceMap("id-1", "Listed", db.configuration)));
    const QString path = db.app.databaseFileName();
    db.app.closeDatabase();
    Biz::RacesFileSystemListModel &files = *db.app.racesFileSystemListModel();
    QVERIFY(files.refresh());

    // The map has no Path, so there is no file to hold the race, and no row may be added.
    QVERIFY(!files.addQmlObject(QVariantMap{{"idRace", "id-9"}, {"RaceName", "Nowhere"}}));
    QCOMPARE(files.rowCount(), 1);
    // Path tells the model which file to write to, and the next line reads the new Place back from
    // that file.
    QVERIFY(files.updateQmlObject(QVariantMap{{"idRace", "id-1"}, {"Place", "Cortina"}, {"Path", path}}));
    QCOMPARE(Biz::RacesFileSystemBiz().openRace(path)->getPlace_(), QStringLiteral("Cortina"));
    // The id matches a listed row, yet without Path the update is refused.
    QVERIFY(!files.updateQmlObject(QVariantMap{{"idRace", "id-1"}, {"Place", "Nowhere"}}));
}

// Explicit instantiation makes the compiler generate the template's members for this class,
// although nothing else here uses them.
template struct DravoTest::Registration<TestRaceListModels>;

#include "tst_racelistmodels.moc"
