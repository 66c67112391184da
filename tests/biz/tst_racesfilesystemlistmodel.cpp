// The race-file list: its rows are the race files of the folder; a new race
// name skips the names already taken; a rename is written into the race's
// file and survives reopening it; removing a row deletes exactly its file,
// and only a race file of the folder; a file can be added and a row read as
// a script object.

#include "testmain.h"

#include "criticallog.h"
#include "racefolder.h"

#include "biz/racesfilesystemlistmodel.h"
#include "biz/racesfilesystembiz.h"
#include "database/databasepool.h"
#include "entities/configuration.h"
#include "entities/program.h"
#include "entities/race.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJSEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace Wenlo::Vek3;
using Biz::RacesFileSystemListModel;
using BizTest::RaceFolder;
using Entities::EntityPtr;
using Entities::Race;

namespace {

// A race as the folder scan makes it: a configuration with its program.
EntityPtr<Race> listedRace(const QString &name, const QString &idProgram)
{
    // The name doubles as the race's key, so races of one list need different names. The
    // configuration key is built from the program: "SI" gives "SI_X".
    auto program = EntityPtr<Entities::Program>::create(idProgram);
    auto configuration = EntityPtr<Entities::Configuration>::create(idProgram + QStringLiteral("_X"));
    configuration->setidProgram(program);
    auto race = EntityPtr<Race>::create(name);
    race->setRaceName(name);
    race->setidConfiguration(configuration);
    return race;
}

// Sorted by name, so the result can be compared with a literal list whatever order the file system
// returns.
QStringList fileNames(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.hdb")}, QDir::Files, QDir::Name);
}

} // namespace

// A model built without arguments takes its rows from the folder, so the RaceFolder and its files
// have to exist before the model. The tester attached to each model checks that the signals and
// row counts stay consistent while the test changes it.
class TestRacesFileSystemListModel : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void newRaceNameSkipsNamesTaken_data();
    void newRaceNameSkipsNamesTaken();
    void renamePersistsAcrossReopeningTheFile();
    void renameThatCannotBeWrittenKeepsTheName();
    void removeDeletesExactlyTheRowsFile();
    void removeRefusesWhatIsNotARaceFileOfTheFolder();
    void addFromFileAndGet();
};

void TestRacesFileSystemListModel::cleanup()
{
    // Qt Test runs this after each test function and data row, failed ones included. The property
    // sits on the application object and would otherwise reach the next test; an invalid QVariant
    // removes it.
    qApp->setProperty("DATABASE_NAME", QVariant());
}

// Entry i of names and entry i of programs together describe race i, so both lists need the same
// length. The new name is then asked for program "SI".
void TestRacesFileSystemListModel::newRaceNameSkipsNamesTaken_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("programs");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty list") << QStringList() << QStringList() << "Race #1";
    // Two of the three races belong to SI, so the number is 2 + 1 = 3; the SW race does not count.
    QTest::newRow("two of the program") << QStringList{"a", "b", "c"} << QStringList{"SI", "SI", "SW"} << "Race #3";
    // No race belongs to SI, which would give 1, but 1 and 2 are held by SW races, so 3 is the
    // first free number.
    QTest::newRow("names of other programs are taken too")
        << QStringList{"Race #1", "Race #2"} << QStringList{"SW", "SW"} << "Race #3";
    // One SI race gives 1 + 1 = 2; that name is taken, so the number moves on to 3.
    QTest::newRow("counted name taken") << QStringList{"Race #2", "x"} << QStringList{"SI", "SW"} << "Race #3";
    // One SI race gives 2; both 2 and 3 are taken, which leaves 4.
    QTest::newRow("several taken in a row")
        << QStringList{"Race #1", "Race #2", "Race #3"} << QStringList{"SW", "SW", "SI"} << "Race #4";
    // A race without a configuration counts for no program, giving 1, yet its name is still taken,
    // giving 2.
    QTest::newRow("race without configuration") << QStringList{"Race #1"} << QStringList{""} << "Race #2";
}

void TestRacesFileSystemListModel::newRaceNameSkipsNamesTaken()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, programs);
    QFETCH(QString, expected);
    Entities::EntityList<Race> races;
    for (int i = 0; i < names.size(); ++i) {
        auto race = listedRace(names.at(i), programs.at(i));
        // listedRace attaches a configuration in any case, so it is taken off again here to give
        // the model a race with none.
        if (programs.at(i).isEmpty())
            race->setidConfiguration({});
        races.append(race);
    }
    // The function stands in for the folder scan as the source of the rows. It captures the list
    // by reference, so the list has to outlive the model.
    RacesFileSystemListModel model(nullptr, [&] { return races; });
    QAbstractItemModelTester tester(&model);
    QCOMPARE(model.getNewRaceName(QStringLiteral("Race"), QStringLiteral("SI")), expected);
}

void TestRacesFileSystemListModel::renamePersistsAcrossReopeningTheFile()
{
    RaceFolder folder;
    RaceFolder::createRaceFile(folder.filePath(QStringLiteral("HalvoDB_1.hdb")), QStringLiteral("id-1"), QStringLiteral("First"));
    RaceFolder::createRaceFile(folder.filePath(QStringLiteral("HalvoDB_2.hdb")), QStringLiteral("id-2"), QStringLiteral("Second"));

    {
        // The inner scope destroys this model before the files are read back, so the later checks
        // rest on what was stored and not on its memory.
        RacesFileSystemListModel model;
        QAbstractItemModelTester tester(&model);
        QCOMPARE(model.rowCount(), 2);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // Called by name, as a script would call it. The argument types have to match the declared
        // parameters, otherwise nothing is called and the name check below fails.
        QMetaObject::invokeMethod(&model, "updateRaceName", Q_ARG(QVariant, QStringLiteral("id-2")),
                                  Q_ARG(QString, QStringLiteral("Renamed")));
        QCOMPARE(model.rowAt(1)->getRaceName(), QStringLiteral("Renamed"));
        QCOMPARE(changed.count(), 1);
        // The first argument of dataChanged is the top left index; row 1 is the second file, the
        // one with id-2.
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);

        // An identifier that is not listed changes and stores nothing.
        model.updateRaceName(QStringLiteral("id-9"), QStringLiteral("Nobody"));
        QCOMPARE(changed.count(), 1);
    }

    QCOMPARE(RaceFolder::storedRaceName(folder.filePath(QStringLiteral("HalvoDB_2.hdb"))), QStringLiteral("Renamed"));
    QCOMPARE(RaceFolder::storedRaceName(folder.filePath(QStringLiteral("HalvoDB_1.hdb"))), QStringLiteral("First"));
    RacesFileSystemListModel reopened;
    QAbstractItemModelTester tester(&reopened);
    QCOMPARE(reopened.rowAt(1)->getRaceName(), QStringLiteral("Renamed"));
}

// The row goes stale: its file is replaced under the same path by a race with another key. The
// rename then has to fail as a whole, leaving the row, the views and the new file as they were.
void TestRacesFileSystemListModel::renameThatCannotBeWrittenKeepsTheName()
{
    RaceFolder folder;
    const QString file = folder.filePath(QStringLiteral("HalvoDB_1.hdb"));
    RaceFolder::createRaceFile(file, QStringLiteral("id-1"), QStringLiteral("First"));
    RacesFileSystemListModel model;
    QAbstractItemModelTester tester(&model);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // The file now holds another race than the row.
    QFile::remove(file);
    RaceFolder::createRaceFile(file, QStringLiteral("id-other"), QStringLiteral("Other"));
    BizTest::CriticalLog log;
    model.updateRaceName(QStringLiteral("id-1"), QStringLiteral("Renamed"));
    // Logged by the service, under its update.
    QCOMPARE(log.messages().filter(QStringLiteral("Dal::RacesFileSystemDal>::update :")).size(), 1);
    QCOMPARE(model.rowAt(0)->getRaceName(), QStringLiteral("First"));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(RaceFolder::storedRaceName(file), QStringLiteral("Other"));
}

// The key alone is ambiguous when a file was copied, so remove takes the key and the path, and
// both have to match one row.
void TestRacesFileSystemListModel::removeDeletesExactlyTheRowsFile()
{
    RaceFolder folder;
    // Two files of one race: a copy keeps the race's key.
    RaceFolder::createRaceFile(folder.filePath(QStringLiteral("HalvoDB_1.hdb")), QStringLiteral("id-1"), QStringLiteral("Original"));
    RaceFolder::createRaceFile(folder.filePath(QStringLiteral("HalvoDB_2.hdb")), QStringLiteral("id-1"), QStringLiteral("Copy"));
    RaceFolder::createRaceFile(folder.filePath(QStringLiteral("HalvoDB_3.hdb")), QStringLiteral("id-3"), QStringLiteral("Third"));
    RacesFileSystemListModel model;
    QAbstractItemModelTester tester(&model);

    bool removed = false;
    // invokeMethod only tells whether the method was found and called; its own answer arrives in
    // removed, which starts as false so that it cannot pass by accident.
    QVERIFY(QMetaObject::invokeMethod(&model, "remove", Q_RETURN_ARG(bool, removed), Q_ARG(QVariant, QStringLiteral("id-1")),
                                      Q_ARG(QVariant, folder.filePath(QStringLiteral("HalvoDB_2.hdb")))));
    QVERIFY(removed);
    QCOMPARE(fileNames(folder.path()), (QStringList{"HalvoDB_1.hdb", "HalvoDB_3.hdb"}));
    QCOMPARE(model.rowCount(), 2);
    // Row 0 has the same key as the deleted copy and must still be there.
    QCOMPARE(model.rowAt(0)->getRaceName(), QStringLiteral("Original"));
    QCOMPARE(model.rowAt(1)->getRaceName(), QStringLiteral("Third"));

    // No row of that key and file: nothing is deleted.
    QVERIFY(!model.remove(QStringLiteral("id-3"), folder.filePath(QStringLiteral("HalvoDB_1.hdb"))));
    // The right key without a path is refused as well.
    QVERIFY(!model.remove(QStringLiteral("id-3"), QString()));
    QCOMPARE(fileNames(folder.path()), (QStringList{"HalvoDB_1.hdb", "HalvoDB_3.hdb"}));
    QCOMPARE(model.rowCount(), 2);
}

void TestRacesFileSystemListModel::removeRefusesWhatIsNotARaceFileOfTheFolder()
{
    RaceFolder folder;
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("HalvoDB_out.hdb"));
    const QString open = folder.filePath(QStringLiteral("HalvoDB_open.hdb"));
    RaceFolder::createRaceFile(outside, QStringLiteral("id-out"), QStringLiteral("Outside"));
    RaceFolder::createRaceFile(open, QStringLiteral("id-open"), QStringLiteral("Open"));
    RacesFileSystemListModel model;
    QAbstractItemModelTester tester(&model);
    // A file outside the folder may be listed, so being a row is not enough to permit deletion.
    QVERIFY(model.addFromFile(outside));
    QCOMPARE(model.rowCount(), 2);
    // Marks the second file as the open race database, which remove must leave alone although it
    // lies in the folder.
    qApp->setProperty("DATABASE_NAME", open);

    BizTest::CriticalLog log;
    QVERIFY(!model.remove(QStringLiteral("id-out"), outside));
    QVERIFY(!model.remove(QStringLiteral("id-open"), open));
    QVERIFY(QFileInfo::exists(outside));
    QVERIFY(QFileInfo::exists(open));
    QCOMPARE(model.rowCount(), 2);
}

void TestRacesFileSystemListModel::addFromFileAndGet()
{
    RaceFolder folder;
    const QString file = folder.filePath(QStringLiteral("HalvoDB_1.hdb"));
    RaceFolder::createRaceFile(file, QStringLiteral("id-1"), QStringLiteral("First"), QStringLiteral("SW_MA"));
    // With false as the last argument the model starts empty, although the folder already holds a
    // race file; the empty() check below depends on it.
    RacesFileSystemListModel model(nullptr, {}, false);
    QAbstractItemModelTester tester(&model);

    BizTest::CriticalLog log;
    // A file that is not there gives a null race and adds no row.
    QVERIFY(!model.addFromFile(folder.filePath(QStringLiteral("HalvoDB_missing.hdb"))));
    QVERIFY(model.empty());
    const EntityPtr<Race> race = model.addFromFile(file);
    QVERIFY(race);
    QCOMPARE(model.rowAt(0), race);
    QCOMPARE(race->property("Path").toString(), file);
    // The configuration SW_MA comes with its program, so the chain down to "SW" can be followed
    // without null checks.
    QCOMPARE(race->getidConfiguration()->getidProgram()->getidProgram(), QStringLiteral("SW"));

    QJSEngine engine;
    QJSValue object = engine.newObject();
    QJSValue result = model.get(0, object);
    // get fills the object it is given and returns that same object; strictlyEquals compares
    // objects by identity.
    QVERIFY(result.strictlyEquals(object));
    // Index counts from one, so row 0 reads "1".
    QCOMPARE(object.property(QStringLiteral("Index")).toString(), QStringLiteral("1"));
    // A missing property would read as the text "undefined", so this also shows that display was
    // set.
    QCOMPARE(object.property(QStringLiteral("display")).toString(), QString());
    QJSValue untouched = engine.newObject();
    // Row 1 is past the end of a list with one row; the object must come back without properties.
    model.get(1, untouched);
    QVERIFY(untouched.property(QStringLiteral("Index")).isUndefined());
}

template struct DravoTest::Registration<TestRacesFileSystemListModel>;

#include "tst_racesfilesystemlistmodel.moc"
