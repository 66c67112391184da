/*
 * Checks a store whose records are race files in a folder instead of rows in one shared table. A
 * test fills a fresh temporary folder with files, runs a RacesFileSystemDal on it, then compares
 * the returned entities and also what is left on disk. The "Path" property of a race ties the
 * entity to its file, so most calls here work from that and not from the race's key. The open race
 * is known through the application's DATABASE_NAME property, which the removal tests set before
 * they call the store.
 */
#include "testmain.h"
#include "damagedracefile.h"

#include "database/racesfilesystemdal.h"
#include "entities/configuration.h"
#include "entities/program.h"
#include "entities/wenloexception.h"
#include "storetestsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Wenlo::Vek3;
using Dal_QxORM::RacesFileSystemDal;
using Entities::EntityPtr;
using Entities::Race;
using Exceptions::WenloException;

namespace {

// Drops the folder part, so expected lists need not know the random temporary path. The order of
// the races is kept, which lets one comparison check both content and sorting.
QStringList fileNames(const Entities::EntityList<Race> &races)
{
    QStringList names;
    for (const auto &race : races)
        names.append(QFileInfo(race->property("Path").toString()).fileName());
    return names;
}

// Builds a race that carries a path but no key or name. That is enough for the calls that locate a
// race by its file, and the file need not exist.
EntityPtr<Race> raceAt(const QString &path)
{
    auto race = EntityPtr<Race>::create();
    race->setProperty("Path", path);
    return race;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data supplies the rows for the slot
// of the same name without that ending.
class TestRacesFileSystemDal : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test and before every data row, so files made for one row cannot show up
    // in the next.
    void init()
    {
        // Replacing the pointer destroys the previous QTemporaryDir, which deletes its folder from
        // disk.
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        StoreTest::useDataDirectory(m_dir->path());
    }

    void listsOnlyRaceFilesInNameOrder()
    {
        // Created out of name order, with the later race date first.
        StoreTest::createRaceFile(path("HalvoDB_b.hdb"), {{"id-b", "B", "AS_AS", {}, {}, QDateTime(QDate(2020, 1, 1), QTime(10, 0))}});
        StoreTest::createRaceFile(path("HalvoDB_a.hdb"), {{"id-a", "A", "AS_AS", {}, {}, QDateTime(QDate(2021, 1, 1), QTime(10, 0))}});
        // From here on come the entries the list must leave out: a wrong prefix, a wrong
        // extension, a leading dot, a directory, a link to a listed file, and a file created
        // without a race.
        StoreTest::createRaceFile(path("Other_c.hdb"), {{"id-c", "C"}});
        StoreTest::createRaceFile(path("HalvoDB_d.db"), {{"id-d", "D"}});
        StoreTest::createRaceFile(path(".HalvoDB_hidden.hdb"), {{"id-h", "H"}});
        QDir(m_dir->path()).mkdir(QStringLiteral("HalvoDB_dir.hdb"));
        QFile::link(path("HalvoDB_a.hdb"), path("HalvoDB_link.hdb"));
        StoreTest::createRaceFile(path("HalvoDB_empty.hdb"));

        RacesFileSystemDal store;
        const auto races = store.list(false);
        QCOMPARE(fileNames(races), (QStringList{"HalvoDB_a.hdb", "HalvoDB_b.hdb"}));
        QCOMPARE(races.at(0)->getidRace(), QVariant(QStringLiteral("id-a")));
        QCOMPARE(races.at(0)->property("Path").toString(), path("HalvoDB_a.hdb"));
        // Page 2 of size 1 would hold HalvoDB_b.hdb alone, yet both names are expected: this store
        // answers a paged request with the whole list.
        QCOMPARE(fileNames(store.list(2, 1, false)), fileNames(races));
    }

    void fileThatIsNotARaceDatabaseIsLoggedAndSkipped()
    {
        // The unreadable file sorts between two good ones, so the test also shows that listing
        // goes on after the failure.
        StoreTest::createRaceFile(path("HalvoDB_1.hdb"), {{"id-1", "One"}});
        StoreTest::writeFile(path("HalvoDB_2.hdb"), "no database in here");
        StoreTest::createRaceFile(path("HalvoDB_3.hdb"), {{"id-3", "Three"}});

        StoreTest::LogCapture log;
        DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("racefilesystem: ") + path("HalvoDB_2.hdb"));
        DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("SQL error: "));
        RacesFileSystemDal store;
        QCOMPARE(fileNames(store.list(false)), (QStringList{"HalvoDB_1.hdb", "HalvoDB_3.hdb"}));
        // One bad file gives one pair of messages: a line naming the file and a line with the SQL
        // error.
        QCOMPARE(log.count(QtCriticalMsg, QStringLiteral("racefilesystem: ") + path("HalvoDB_2.hdb")), 1);
        QCOMPARE(log.count(QtCriticalMsg, QStringLiteral("SQL error: ")), 1);
        // Listing must not turn the unreadable file into a database or change it in any other way.
        QCOMPARE(StoreTest::readAll(path("HalvoDB_2.hdb")), QByteArray("no database in here"));
    }

    void readsTheRaceHeader()
    {
        // The category is given, the sex is left out and the date is text that cannot be parsed,
        // so one header covers a normal, an absent and a malformed value.
        StoreTest::createRaceFile(path("HalvoDB_1.hdb"), {{"id-1", "Downhill", "AS_AS", "U16", {}, "not a date", "Kranjska"}});
        RacesFileSystemDal store;
        const auto race = store.openRace(path("HalvoDB_1.hdb"));
        QVERIFY(race);
        QCOMPARE(race->getRaceName(), QStringLiteral("Downhill"));
        QCOMPARE(race->getCategory(), boost::optional<QString>(QStringLiteral("U16")));
        // An absent sex comes back as a set optional holding an empty string, not as an unset
        // optional. Code that reads it has to test for emptiness as well.
        QVERIFY(race->getSex());
        QVERIFY(race->getSex()->isEmpty());
        // The same holds for the date: the optional is set, but the QDateTime inside is invalid.
        QVERIFY(race->getRaceDate());
        QVERIFY(!race->getRaceDate()->isValid());
        QCOMPARE(race->getPlace(), boost::optional<QString>(QStringLiteral("Kranjska")));
        // Opening a race also fills the configuration and, through it, the program, names
        // included, although only the key AS_AS was given for the race.
        QCOMPARE(race->getidConfiguration()->getidConfiguration(), QStringLiteral("AS_AS"));
        QCOMPARE(race->getidConfiguration()->getConfigurationName(), QStringLiteral("Vintage cars"));
        QCOMPARE(race->getidConfiguration()->getidProgram()->getidProgram(), QStringLiteral("AS"));
        QCOMPARE(race->getidConfiguration()->getidProgram()->getProgramName(), QStringLiteral("Vintage Cars"));
    }

    void updateWritesTheChangedHeaderAndReadsItBack()
    {
        StoreTest::createRaceFile(path("HalvoDB_1.hdb"), {{"id-1", "Before", "AS_AS", {}, {}, {}, "Bled"}});
        RacesFileSystemDal store;
        const auto race = store.openRace(path("HalvoDB_1.hdb"));
        race->setRaceName(QStringLiteral("After"));
        race->setCategory(QStringLiteral("U18"));
        race->setRaceDate(QDateTime(QDate(2024, 5, 1), QTime(9, 30)));
        // Only the key is set on the new configuration, so the name checked after the update can
        // come only from the store.
        race->setidConfiguration(EntityPtr<Entities::Configuration>::create(QStringLiteral("SI_AS")));
        // Comparing the pointers shows that update returns the very entity it was given, not a
        // copy.
        QCOMPARE(store.update(race), race);
        // Read back into the same entity: the configuration's names come from the file.
        QCOMPARE(race->getidConfiguration()->getConfigurationName(), StoreTest::PlainConnection(path("HalvoDB_1.hdb"))
                     .column(QStringLiteral("SELECT ConfigurationName FROM Configurations WHERE idConfiguration = ?"), {QStringLiteral("SI_AS")})
                     .value(0)
                     .toString());

        const auto reopened = store.openRace(path("HalvoDB_1.hdb"));
        QCOMPARE(reopened->getRaceName(), QStringLiteral("After"));
        QCOMPARE(reopened->getCategory(), boost::optional<QString>(QStringLiteral("U18")));
        QCOMPARE(reopened->getRaceDate(), boost::optional<QDateTime>(QDateTime(QDate(2024, 5, 1), QTime(9, 30))));
        QCOMPARE(reopened->getPlace(), boost::optional<QString>(QStringLiteral("Bled")));
        QCOMPARE(reopened->getidConfiguration()->getidConfiguration(), QStringLiteral("SI_AS"));
        // What the race did not change keeps its stored NULL.
        QVERIFY(StoreTest::PlainConnection(path("HalvoDB_1.hdb")).column(QStringLiteral("SELECT Sex FROM Races")).value(0).isNull());
        // A race without a path yields a null result. A path to a missing file throws instead, as
        // missingFileIsAnErrorAndNeverCreated checks.
        QVERIFY(!store.update(EntityPtr<Race>::create()));
    }

    void updateThatCannotBeWrittenFails_data()
    {
        QTest::addColumn<QString>("idRace");
        QTest::addColumn<QString>("idConfiguration");
        // The file holds only id-1, so an update under id-2 finds no race to change. The second
        // row has the right race but a configuration key that the file does not know.
        QTest::newRow("another race") << "id-2" << "AS_AS";
        QTest::newRow("unknown configuration") << "id-1" << "NO_SUCH";
    }

    void updateThatCannotBeWrittenFails()
    {
        QFETCH(QString, idRace);
        QFETCH(QString, idConfiguration);
        StoreTest::createRaceFile(path("HalvoDB_1.hdb"), {{"id-1", "Before", "AS_AS"}});
        RacesFileSystemDal store;
        // Built by hand instead of through openRace, so that its key can differ from the one in
        // the file.
        auto race = raceAt(path("HalvoDB_1.hdb"));
        race->setidRace(idRace);
        race->setRaceName(QStringLiteral("After"));
        race->setidConfiguration(EntityPtr<Entities::Configuration>::create(idConfiguration));
        QVERIFY_EXCEPTION_THROWN(store.update(race), WenloException);
        // The name was changed together with the bad value, so finding "Before" shows that no part
        // of the update was kept.
        QCOMPARE(store.openRace(path("HalvoDB_1.hdb"))->getRaceName(), QStringLiteral("Before"));
    }

    // A header write opens the file for writing: a file whose table was
    // damaged is refused, says why, and stays byte for byte as it lay, and
    // reading its header makes no companion beside it.
    void updateRefusesADamagedFileAndLeavesItAsItLay_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("Events") << "Events";
        QTest::newRow("Athletes") << "Athletes";
        QTest::newRow("StartingLists") << "StartingLists";
    }

    void updateRefusesADamagedFileAndLeavesItAsItLay()
    {
        QFETCH(QString, table);
        const QString file = path("HalvoDB_1.hdb");
        StoreTest::createCurrentRaceFile(file, QStringLiteral("Before"));
        QVERIFY(DravoTest::overwriteRootPage(file, table));
        // Taken after the damage was done: the comparison below is against the damaged bytes, not
        // the sound file.
        const QByteArray before = StoreTest::readAll(file);

        RacesFileSystemDal store;
        // Opening still succeeds, because reading the header does not depend on the damaged table.
        // The refusal has to come from update.
        const auto race = store.openRace(file);
        QVERIFY(race);
        race->setRaceName(QStringLiteral("After"));
        try {
            store.update(race);
            QFAIL("a damaged file was written");
        } catch (const WenloException &refused) {
            // The exception is caught by hand because its text matters too: the user must be told
            // that the file is damaged.
            QVERIFY2(refused.message().contains(QStringLiteral("the file is damaged")), qPrintable(refused.message()));
        }
        QCOMPARE(StoreTest::readAll(file), before);
        // These are the names SQLite gives its write-ahead log, shared memory and rollback
        // journal. The store is still alive here, so they must be absent even before it closes.
        for (const char *companion : {"-wal", "-shm", "-journal"})
            QVERIFY2(!QFileInfo::exists(file + QLatin1String(companion)), companion);
    }

    void missingFileIsAnErrorAndNeverCreated()
    {
        const QString missing = path("HalvoDB_missing.hdb");
        RacesFileSystemDal store;
        StoreTest::LogCapture log;
        DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("Error to open database ") + missing);
        // Opening reports a missing file by a null result and one log line, while add and update
        // throw.
        QVERIFY(!store.openRace(missing));
        QCOMPARE(log.count(QtCriticalMsg, QStringLiteral("Error to open database ") + missing + QStringLiteral(": ")), 1);
        QVERIFY_EXCEPTION_THROWN(store.add(raceAt(missing)), WenloException);
        QVERIFY_EXCEPTION_THROWN(store.update(raceAt(missing)), WenloException);
        // SQLite can create a missing file when it opens one, so three failed calls must not have
        // left an empty database behind.
        QVERIFY(!QFileInfo::exists(missing));

        StoreTest::createRaceFile(path("HalvoDB_1.hdb"), {{"id-1", "One"}});
        const auto race = raceAt(path("HalvoDB_1.hdb"));
        // Adding a race whose file exists succeeds and hands back the same entity, even though it
        // has no key or name.
        QCOMPARE(store.add(race), race);
        QVERIFY(!store.add(EntityPtr<Race>::create()));
        // A lookup by key gives null although a file with id-1 lies in the folder; races are
        // opened by path.
        QVERIFY(!store.getSingle(QStringLiteral("id-1"), true));
    }

    void removeDeletesExactlyThatFileWithItsCompanions()
    {
        StoreTest::createRaceFile(path("HalvoDB_1.hdb"), {{"id-1", "One"}});
        StoreTest::createRaceFile(path("HalvoDB_2.hdb"), {{"id-2", "Two"}});
        StoreTest::writeFile(path("HalvoDB_1.hdb-wal"), "");
        StoreTest::writeFile(path("HalvoDB_1.hdb-shm"), "");
        RacesFileSystemDal store;
        const auto races = store.list(false);
        // Null is the result of a successful removal here; a refused one throws. The list is in
        // name order, so element 0 is HalvoDB_1.hdb.
        QVERIFY(!store.remove(races.at(0)));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), (QStringList{"HalvoDB_2.hdb"}));
    }

    void removeRefusesWhatIsNotARaceFileOfTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("outside");
        QTest::newRow("other name") << "Keep.hdb" << false;
        QTest::newRow("other extension") << "HalvoDB_keep.txt" << false;
        QTest::newRow("other folder") << "HalvoDB_keep.hdb" << true;
        // Its name and folder are both acceptable, so the refusal rests only on its being the open
        // race.
        QTest::newRow("open race") << "HalvoDB_open.hdb" << false;
    }

    void removeRefusesWhatIsNotARaceFileOfTheFolder()
    {
        QFETCH(QString, name);
        QFETCH(bool, outside);
        QTemporaryDir elsewhere;
        // The outside file has a valid race name, which leaves its folder as the only ground for
        // refusing it.
        const QString file = outside ? elsewhere.filePath(name) : path(name);
        StoreTest::createRaceFile(file, {{"id", "Keep"}});
        if (name == QLatin1String("HalvoDB_open.hdb"))
            qApp->setProperty("DATABASE_NAME", file);

        RacesFileSystemDal store;
        QVERIFY_EXCEPTION_THROWN(store.remove(raceAt(file)), WenloException);
        QVERIFY(QFileInfo::exists(file));
        // The same file reached through another spelling of its path.
        QVERIFY_EXCEPTION_THROWN(store.remove(raceAt(QFileInfo(file).absolutePath() + QStringLiteral("/./") + name)), WenloException);
        QVERIFY(QFileInfo::exists(file));
    }

    void clearDeletesEveryRaceFileButTheOpenRace()
    {
        StoreTest::createRaceFile(path("HalvoDB_1.hdb"), {{"id-1", "One"}});
        StoreTest::createRaceFile(path("HalvoDB_2.hdb"), {{"id-2", "Two"}});
        StoreTest::createRaceFile(path("HalvoDB_open.hdb"), {{"id-3", "Open"}});
        // This companion must go together with its race file, while notes.txt, which is no race
        // file, must stay.
        StoreTest::writeFile(path("HalvoDB_2.hdb-wal"), "");
        StoreTest::writeFile(path("notes.txt"), "keep");
        qApp->setProperty("DATABASE_NAME", path("HalvoDB_open.hdb"));

        RacesFileSystemDal store;
        store.clear();
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), (QStringList{"HalvoDB_open.hdb", "notes.txt"}));
    }

    void storesHaveConnectionsOfTheirOwn()
    {
        StoreTest::createRaceFile(path("HalvoDB_1.hdb"), {{"id-1", "One"}});
        auto first = std::make_unique<RacesFileSystemDal>();
        RacesFileSystemDal second;
        // Qt keeps SQL connections in a registry by name, and adding one under a used name
        // replaces the old one. Two entries show that the stores do not share a name.
        QCOMPARE(StoreTest::connectionsStartingWith(QStringLiteral("RacesFileSystemConnection")).size(), 2);
        // Destroying one store must leave the connection of the other usable.
        first.reset();
        QCOMPARE(second.list(false).size(), 1);
    }

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }

    // Owns the folder of the current test; destroying it removes the folder and its files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

template struct DravoTest::Registration<TestRacesFileSystemDal>;

#include "tst_racesfilesystemdal.moc"
