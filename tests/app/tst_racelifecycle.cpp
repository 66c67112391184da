// A race database's life as QML drives it: create, open, list, close,
// reopen, export, import the export as a new race, delete. An import that is
// not one of our race databases is refused with a message and changes
// nothing. New race files stay in the database folder; deleting deletes the
// file that was opened and only a race file of that folder; QML never holds a
// race, a list or a database that is gone; the open race is closed, workers
// and all, before the next one opens. The rows of the file checks
// (TestRaceFileChecks) share one application: each opens a race of its own.

#include "testmain.h"
#include "damagedracefile.h"

#include "appfixture.h"
#include "openrace.h"
#include "qmldriver.h"

#include "app/application.h"
#include "biz/racesfilesystembiz.h"
#include "biz/racesfilesystemlistmodel.h"
#include "biz/softwaresbiz.h"
#include "biz/synchronizationesbiz.h"
#include "database/schemaupgrades.h"
#include "entities/race.h"
#include "entities/software.h"
#include "intake/handleevents.h"
#include "intake/servicethread.h"
#include "app/infobarmessage.h"
#include "models/configurationslistmodelex.h"
#include "models/raceslistmodelex.h"
#include "race/runningrace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVersionNumber>
#include <QtTest>

#include <memory>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using Wenlo::Vek3::UI::Application;
using Wenlo::Vek3::UI::RunningRace;
namespace Biz = Wenlo::Vek3::Biz;

namespace {

// A new database with one race in it, opened; the race's id.
QString openNewRace(AppTest::QmlDriver &driver, const QString &name)
{
    // The race goes into the open database and refers to one of its configurations, so the
    // database is made first. The last argument of addRace opens the race at once; a refused
    // addRace gives the caller an empty string to check.
    driver.call("newDatabase");
    const QString id = Wenlo::Vek3::UI::applicationPointer->generateGUID();
    const QString configuration = driver.call("firstConfiguration").toString();
    if (!driver.call("addRace", {id, name, configuration, true}).toBool())
        return QString();
    return id;
}

// Replaces whatever the file held. A failed QVERIFY marks the test failed but returns from this
// helper alone; the caller goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A file that cannot be opened gives a text of its own rather than empty bytes, so a comparison of
// two readings does not take it for an empty file.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
}

// Runs statements on the SQLite file at path through a plain connection.
void runOn(const QString &path, const QStringList &statements)
{
    {
        // The connection has a name of its own, so the default connection stays as it is. The
        // inner block ends the query and the database handle before removeDatabase, which must not
        // run while either still uses the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        for (const QString &sql : statements)
            QVERIFY2(query.exec(sql), qPrintable(sql + QLatin1Char(' ') + query.lastError().text()));
        // finish() releases the statement so that close() can end the connection. When the last
        // connection to a database in the write-ahead log closes, SQLite moves the log into the
        // file and removes the companions; callers count on finding none beside a prepared file.
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("plain"));
}

void createForeignSqliteFile(const QString &path)
{
    // A sound SQLite database without a single table of the race schema: SQLite itself has nothing
    // against it, so its refusal has to come from a look at what it holds.
    runOn(path, {QStringLiteral("CREATE TABLE Notes (id INTEGER PRIMARY KEY, text TEXT)"),
                 QStringLiteral("INSERT INTO Notes (text) VALUES ('hello')")});
}

// Every race file of ours is in the write-ahead log.
const QString WRITE_AHEAD_LOG = QStringLiteral("PRAGMA journal_mode = WAL");

// The file at path made read-only for this process: by its permissions, and
// for root, who writes whatever they say, by the immutable attribute as
// well. False when this file system cannot make it so.
bool makeReadOnly(const QString &path)
{
    if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther))
        return false;
    if (::geteuid() == 0) {
        const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        int flags = 0;
        // FS_IOC_SETFLAGS sets the whole set of flags, so the present ones are read first and the
        // immutable bit is added to them; the comma puts that step between the two calls. If the
        // open or either call fails, immutable is false. A read-only descriptor is enough for both
        // calls.
        const bool immutable = descriptor >= 0 && ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0
                               && (flags |= FS_IMMUTABLE_FL, ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0);
        if (descriptor >= 0)
            ::close(descriptor);
        if (!immutable)
            return false;
    }
    // The system's own answer for this process decides, not the success of the steps above. For
    // root it is the immutable attribute that makes this false.
    return !QFileInfo(path).isWritable();
}

// Undoes makeReadOnly, so the file can go with its folder.
void makeWritable(const QString &path)
{
    // The attribute goes before the permissions: the mode of an immutable file cannot be changed,
    // not even by root. makeReadOnly takes the two steps the other way round for the same reason.
    if (::geteuid() == 0) {
        const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        int flags = 0;
        if (descriptor >= 0 && ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags);
        }
        if (descriptor >= 0)
            ::close(descriptor);
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A version above ours, with the current schema's tables.
QVersionNumber newerVersion()
{
    // The minor number goes up by one and the last part starts again at 0: if 2.7.1 were the
    // newest readable version, this would give 2.8.0. Derived this way, it stays above ours when
    // the schema moves on.
    const QVersionNumber readable = Wenlo::Vek3::Dal_QxORM::readableSchemaVersion();
    return QVersionNumber(readable.majorVersion(), readable.minorVersion() + 1, 0);
}

// The race file at path, as a newer Dravo leaves it: one more version row.
void markNewer(const QString &path)
{
    // The file's own version row stays, so the opening has to notice the higher row beside it. The
    // journal mode is set first, and runOn's close leaves the new row in the file itself and not
    // in a log.
    const QVersionNumber newer = newerVersion();
    runOn(path, {WRITE_AHEAD_LOG,
                 QStringLiteral("INSERT INTO Softwares (idSoftware, SoftwareName, MajorVersion, MinorVersion, RevisionVersion, "
                                "BuildVersion) VALUES ('newer', 'HalvoDB', %1, %2, %3, 0)")
                     .arg(newer.majorVersion())
                     .arg(newer.minorVersion())
                     .arg(newer.microVersion())});
}

// What a refused opening must leave as it was: the file's bytes and time,
// and no companion beside it.
struct FileState
{
    // A path without a file gives empty bytes and an invalid time, so a missing file and an empty
    // one do not compare equal. The file is read as plain bytes, not through SQLite, so taking the
    // state makes no companion itself. For a link, bytes and time are those of its target, while
    // companions are looked for beside the link.
    explicit FileState(const QString &path)
        : bytes(QFileInfo::exists(path) ? readFile(path) : QByteArray())
        , modified(QFileInfo(path).lastModified())
    {
        // SQLite names these files by adding the ending to the whole database name, as in
        // a.hdb-wal: the log, its shared index and the rollback journal.
        for (const char *companion : {"-wal", "-shm", "-journal"}) {
            if (QFileInfo::exists(path + QLatin1String(companion)))
                companions.append(path + QLatin1String(companion));
        }
    }
    bool operator==(const FileState &other) const
    {
        return bytes == other.bytes && modified == other.modified && companions == other.companions;
    }

    QByteArray bytes;
    QDateTime modified;
    QStringList companions;
};

} // namespace

namespace QTest {
// QCOMPARE prints a mismatch through this. The size stands for the bytes, which would flood the
// output, and the text is a qstrdup copy because Qt Test frees it with delete[].
template <>
char *toString(const FileState &state)
{
    return qstrdup(qPrintable(QStringLiteral("%1 bytes, modified %2, companions [%3]")
                                  .arg(state.bytes.size())
                                  .arg(state.modified.toString(Qt::ISODateWithMs), state.companions.join(QLatin1String(", ")))));
}
} // namespace QTest

// Each test here builds its own application, since it closes, switches or deletes databases and
// counts signals from a known start. Those that check the worker threads start them themselves.
class TestRaceLifecycle : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void aRaceDatabaseLivesThroughTheInterface();
    void deletingDeletesTheFileThatWasOpened();
    void deletingNeverReachesOutsideTheDatabaseFolder();
    void qmlNeverHoldsWhatIsGone();
    void theOpenRaceEndsBeforeTheNextOpens();
    void aFailedOpeningLeavesTheWorkersRunning();
    void exportingTheOpenFileByNameKeepsItsRecentRows();
};

// Runs before each test builds its application, so no setting saved by an earlier test reaches it.
void TestRaceLifecycle::init()
{
    AppTest::clearSettings();
}

// Runs when the test function has returned, after a failed check as well. Its local fixture, and
// with it the application, is gone by then, so the files are removed after their user.
void TestRaceLifecycle::cleanup()
{
    AppTest::clearDataFolder();
}

// What the application makes of the files QML names: its rows share one
// application, each with a race of its own open on a fresh race file.
class TestRaceFileChecks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void importRefusesWhatIsNotARaceDatabase_data();
    void importRefusesWhatIsNotARaceDatabase();
    void newRaceFilesStayInTheDatabaseFolder_data();
    void newRaceFilesStayInTheDatabaseFolder();
    void openingLooksAtTheFileReadOnlyFirst_data();
    void openingLooksAtTheFileReadOnlyFirst();
    void exportCopiesOnlyARaceFileToAnExportName_data();
    void exportCopiesOnlyARaceFileToAnExportName();

private:
    AppTest::AppFixture &fixture() { return m_shared->fixture(); }
    // Lives from initTestCase to cleanupTestCase. fixture() dereferences it without a check and so
    // may be called just between the two.
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

// The settings are cleared before the application is built, so it starts without any from earlier
// tests. They are not cleared again between rows.
void TestRaceFileChecks::initTestCase()
{
    AppTest::clearSettings();
    m_shared = std::make_unique<RaceTest::SharedApplication>();
}

void TestRaceFileChecks::cleanupTestCase()
{
    // The application goes first and the folder after it, so no race file is removed under a
    // running application.
    m_shared.reset();
    AppTest::clearDataFolder();
}

// Qt Test calls this after each row, when the row's local OpenRace has been destroyed. A race or
// database still open would leak into the next row through the shared application; a failed check
// here counts against the row that left it.
void TestRaceFileChecks::cleanup()
{
    // Each row's race has gone with it; the row leaves no file behind.
    QVERIFY(!fixture().app().isRaceExist());
    QVERIFY(fixture().app().databaseFileName().isEmpty());
    AppTest::clearDataFolder();
}

// One continuous story: each stage starts from the state the one before left, and the signal
// counts add up over the stages, so a stage cannot be moved or left out by itself.
void TestRaceLifecycle::aRaceDatabaseLivesThroughTheInterface()
{
    AppTest::AppFixture fixture;
    AppTest::clearDataFolder();
    fixture.init();
    // The workers have to run from the start, or the later check that they are not suspended would
    // say nothing about their being resumed.
    fixture.app().startWorkers();
    Application &app = fixture.app();
    AppTest::QmlDriver driver(fixture.engine());
    QSignalSpy raceExists(&app, &Application::isRaceExistChanged);
    QSignalSpy raceId(&app, &Application::idRaceChanged);
    QSignalSpy opened(&app, &Application::raceIsOpen);
    QSignalSpy closed(&app, &Application::raceIsClosed);
    QTemporaryDir elsewhere;

    // Create: a new file in the database folder, signed with our version.
    const QString path = driver.call("newDatabase").toString();
    QVERIFY(QFileInfo(path).isFile());
    QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(AppTest::dataFolder()).absoluteFilePath());
    QVERIFY2(QRegularExpression(QStringLiteral("^HalvoDB_\\d{4}-\\d\\d-\\d\\d_\\d\\d\\.\\d\\d\\.\\d\\d\\.\\d{3}\\.hdb$"))
                 .match(QFileInfo(path).fileName())
                 .hasMatch(),
             qPrintable(path));
    // Counts the rows as well as comparing them: without a Firmware row the loop would compare
    // nothing and still pass. segmentAt gives 0 for a part the version lacks, so a version 3.2 is
    // expected as 3, 2, 0 and build 0.
    int firmwareRows = 0;
    const QVersionNumber version = QVersionNumber::fromString(app.getVersionNumber(false));
    for (const auto &software : Biz::SoftwaresBiz().list(false)) {
        if (software->getSoftwareName() != QLatin1String("Firmware"))
            continue;
        ++firmwareRows;
        QCOMPARE(software->getMajorVersion(), qlonglong(version.segmentAt(0)));
        QCOMPARE(software->getMinorVersion(), qlonglong(version.segmentAt(1)));
        QCOMPARE(software->getRevisionVersion(), qlonglong(version.segmentAt(2)));
        QCOMPARE(software->getBuildVersion(), qlonglong(0));
    }
    QCOMPARE(firmwareRows, 1);

    // Open a new race of it: bindings follow, the workers run again.
    const QString id = app.generateGUID();
    const QString configuration = driver.call("firstConfiguration").toString();
    QVERIFY(!configuration.isEmpty());
    QVERIFY(driver.call("addRace", {id, QStringLiteral("Downhill"), configuration, true}).toBool());
    QVERIFY(app.isRaceExist());
    QCOMPARE(app.idRace().toString(), id);
    QCOMPARE(driver.property("raceExists").toBool(), true);
    QCOMPARE(driver.property("raceId").toString(), id);
    // The spies were there before newDatabase, so a count of one also shows that making a database
    // without a race announced no race.
    QCOMPARE(raceExists.count(), 1);
    QCOMPARE(raceId.count(), 1);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(app.lastRaceDB(), path);
    QVERIFY(fixture.contextObject("currentRace"));
    QVERIFY(!app.handleEventsThread()->isSuspended());
    // Each opening of a race stores one synchronisation in its database: one row now, two after
    // the reopening below.
    QCOMPARE(Biz::SynchronizationesBiz().list(false).size(), 1);

    // Listed among the race files.
    QVERIFY(driver.call("listedPaths").toStringList().contains(path));

    // Close: nothing of the race or its database stays published.
    driver.call("closeRace", {false});
    // With false the race is closed and its file kept, as the last check of this stage confirms;
    // with true, used further down, the file is deleted too.
    QVERIFY(!app.isRaceExist());
    QVERIFY(!app.idRace().isValid());
    QCOMPARE(driver.property("raceExists").toBool(), false);
    QCOMPARE(driver.property("raceId").toString(), QString());
    // One signal for the opening and one for the closing. A third would mean that bindings had
    // been told of a change that did not happen.
    QCOMPARE(raceExists.count(), 2);
    QCOMPARE(raceId.count(), 2);
    QCOMPARE(closed.count(), 1);
    QVERIFY(app.databaseFileName().isEmpty());
    QVERIFY(app.databaseName().isEmpty());
    QVERIFY(!fixture.contextObject("currentRace"));
    QVERIFY(!fixture.contextObject("RacesModel"));
    QVERIFY(!fixture.contextObject("ConfigurationsModel"));
    QVERIFY(QFileInfo(path).isFile());

    // Reopen it from the race list.
    QVERIFY(driver.call("reopen", {path, id}).toBool());
    QCOMPARE(app.idRace().toString(), id);
    QCOMPARE(app.databaseFileName(), path);
    QCOMPARE(Biz::SynchronizationesBiz().list(false).size(), 2);

    // Export it, then import the export as a new race.
    const QString exported = elsewhere.filePath(QStringLiteral("exported.hdb"));
    QVERIFY(driver.call("exportTo", {exported}).toBool());
    QVERIFY(QFileInfo(exported).isFile());
    // Exporting also makes the chosen file's folder the export directory.
    QCOMPARE(app.databaseExportDirectory(), QFileInfo(elsewhere.path()).absoluteFilePath());

    QVERIFY(driver.call("importFrom", {exported}).toBool());
    // An import copies the picked file under a new name into the database folder and opens the
    // copy. The export stays where it was, and the folder now holds two race files: the first one
    // and the import.
    const QString imported = app.databaseFileName();
    QVERIFY(imported != path);
    QCOMPARE(QFileInfo(imported).absolutePath(), QFileInfo(AppTest::dataFolder()).absoluteFilePath());
    QVERIFY(QFileInfo(imported).fileName().startsWith(QLatin1String("HalvoDB_")));
    // The id is stored in the file, so the import carries the same one as the first race. From
    // here on the file name alone tells the two apart.
    QCOMPARE(app.idRace().toString(), id);
    QVERIFY(QFileInfo(exported).isFile());
    QCOMPARE(AppTest::raceFilesOfDataFolder().size(), 2);

    // Delete the imported race: exactly its file goes.
    driver.call("closeRace", {true});
    // Three files now hold a race with this id. The deletion has to go by the opened file; going
    // by the id could have taken the first one.
    QVERIFY(!QFileInfo::exists(imported));
    QVERIFY(QFileInfo(path).isFile());
    QVERIFY(QFileInfo(exported).isFile());

    // Delete the first one from its open database.
    QVERIFY(driver.call("reopen", {path, id}).toBool());
    // A race is open here, so this has to close it as well as the database before the file goes.
    driver.call("deleteDatabase");
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(!app.isRaceExist());
    QVERIFY(!driver.call("listedPaths").toStringList().contains(path));
    QVERIFY(AppTest::raceFilesOfDataFolder().isEmpty());
}

void TestRaceFileChecks::importRefusesWhatIsNotARaceDatabase_data()
{
    // kind chooses how the test builds the picked file. A kind that begins with "root " carries
    // the table's name after the space, and "missing" matches no branch, so no file is made for
    // it.
    QTest::addColumn<QString>("kind");
    QTest::newRow("text file") << "text";
    QTest::newRow("empty file") << "empty";
    QTest::newRow("foreign SQLite database") << "foreign";
    QTest::newRow("damaged race database") << "damaged";
    QTest::newRow("race database with its Athletes root page overwritten") << "root Athletes";
    QTest::newRow("no such file") << "missing";
}

void TestRaceFileChecks::importRefusesWhatIsNotARaceDatabase()
{
    QFETCH(QString, kind);
    RaceTest::RaceSpec spec;
    spec.name = QStringLiteral("Open race");
    // A race is open throughout, because a refused import must leave it and its database
    // untouched. It is also the source from which the damaged files are exported.
    RaceTest::OpenRace open(spec);
    Application &app = open.app();
    AppTest::QmlDriver driver(open.engine());
    QTemporaryDir elsewhere;
    const QString bad = elsewhere.filePath(QStringLiteral("picked.hdb"));

    const QString id = open.idRace().toString();
    QVERIFY(!id.isEmpty());
    if (kind == QLatin1String("text")) {
        writeFile(bad, "This is the operator's shopping list, not a race.\n");
    } else if (kind == QLatin1String("empty")) {
        writeFile(bad, QByteArray());
    } else if (kind == QLatin1String("foreign")) {
        createForeignSqliteFile(bad);
    } else if (kind == QLatin1String("damaged")) {
        const QString good = elsewhere.filePath(QStringLiteral("good.hdb"));
        QVERIFY(app.exportDB(good));
        QFile file(good);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        // The size check makes sure that at least 4096 bytes get overwritten. The filler follows
        // from the position: byte 4096 becomes 28672 & 0xff = 0, byte 4097 becomes 7. It is the
        // same in each run.
        QVERIFY(bytes.size() > 8192);
        // The header stays; the pages after it are garbage.
        for (int i = 4096; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((i * 7) & 0xff);
        writeFile(bad, bytes);
    } else if (kind.startsWith(QLatin1String("root "))) {
        QVERIFY(app.exportDB(bad));
        // mid(5) drops "root " and leaves the table's name, so "root Athletes" gives "Athletes".
        // The file is a full export before this one page is overwritten.
        QVERIFY(DravoTest::overwriteRootPage(bad, kind.mid(5)));
    }

    // Taken after the file is prepared and just before the import. The two objects are compared by
    // address later: a model or race built anew would show, even with the same content.
    const QString openFile = app.databaseFileName();
    const QStringList filesBefore = AppTest::raceFilesOfDataFolder();
    const int listedBefore = app.racesFileSystemListModel()->rowCount();
    QObject *racesModel = open.contextObject("RacesModel");
    QObject *currentRace = open.contextObject("currentRace");
    QSignalSpy notices(&app.infoBarMessage(), &Wenlo::Vek3::UI::InfoBarMessage::showInfoMessage);
    QSignalSpy raceExists(&app, &Application::isRaceExistChanged);

    // Two messages are expected, a critical one with the picked file's path and a warning with the
    // text that the operator's notice starts with too.
    DravoTest::expectMessage(QtCriticalMsg, bad);
    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("Import refused: "));
    QVERIFY(!driver.call("importFrom", {bad}).toBool());

    QCOMPARE(notices.count(), 1);
    const QString notice = notices.at(0).at(0).toString();
    QVERIFY2(notice.startsWith(QLatin1String("Import refused: ")), qPrintable(notice));
    // The prefix has 16 characters, so the notice needs at least 22: some reason has to follow it,
    // whatever its words are.
    QVERIFY2(notice.length() > QStringLiteral("Import refused: ").length() + 5, qPrintable(notice));
    QCOMPARE(app.idRace().toString(), id);
    QCOMPARE(app.databaseFileName(), openFile);
    QCOMPARE(open.contextObject("RacesModel"), racesModel);
    QCOMPARE(open.contextObject("currentRace"), currentRace);
    // Zero signals show that the open race was not even closed and opened again on the way to the
    // same end state.
    QCOMPARE(raceExists.count(), 0);
    QCOMPARE(AppTest::raceFilesOfDataFolder(), filesBefore);
    QCOMPARE(app.racesFileSystemListModel()->rowCount(), listedBefore);
    if (kind != QLatin1String("missing"))
        QVERIFY(QFileInfo(bad).isFile());
    // The open race still works on its database.
    QCOMPARE(app.racesModel()->rowCount(), 1);
    // rowCount could be answered from rows already loaded; refresh has to go to the database
    // again, so it shows that the connection still works.
    QVERIFY(app.racesModel()->refresh());
}

void TestRaceFileChecks::newRaceFilesStayInTheDatabaseFolder_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain name") << "a.hdb" << true;
    QTest::newRow("climbing out") << "../escaped.hdb" << false;
    QTest::newRow("climbing out deeper") << "sub/../../escaped.hdb" << false;
    QTest::newRow("into a sub-folder") << "sub/a.hdb" << false;
    QTest::newRow("absolute path") << QDir::tempPath() + "/escaped.hdb" << false;
    // On Linux a backslash is an ordinary character of a file name, so this is a single name and
    // not a path there; it is refused all the same.
    QTest::newRow("backslash path") << "..\\escaped.hdb" << false;
    QTest::newRow("parent folder") << ".." << false;
    QTest::newRow("spaces and other scripts") << "Závod 2 (copy).hdb" << true;
    QTest::newRow("companion of a race file") << "x.hdb-wal" << false;
    QTest::newRow("not a race file") << "notes.txt" << false;
    QTest::newRow("single space") << " " << false;
    QTest::newRow("hidden file") << ".hidden.hdb" << false;
    QTest::newRow("line break") << "a\n.hdb" << false;
    // In a regular expression $ also matches before a final line break, so a pattern that ends in
    // $ would let this name pass.
    QTest::newRow("line break at the end") << "a.hdb\n" << false;
    // U+202E makes the text after it display from right to left, so a name that holds it can look
    // different from what is stored. The .hdb ending does not save it.
    QTest::newRow("right-to-left override") << QString("race") + QChar(0x202E) + "bdh.exe.hdb" << false;
    // 197 letters and the four characters of .hdb make 201, one over the cap; the next row has 196
    // + 4 = 200 and is accepted.
    QTest::newRow("over the length cap") << QString(197, QLatin1Char('a')) + ".hdb" << false;
    QTest::newRow("at the length cap") << QString(196, QLatin1Char('a')) + ".hdb" << true;
}

void TestRaceFileChecks::newRaceFilesStayInTheDatabaseFolder()
{
    QFETCH(QString, fileName);
    QFETCH(bool, accepted);
    AppTest::QmlDriver driver(fixture().engine());

    if (!accepted) {
        // The first warning comes from newFilePath, the second from the loadDatabase call in the
        // refused branch below. An accepted name reaches neither.
        DravoTest::expectMessage(QtWarningMsg,
                                 QStringLiteral("A new race file is a file name of the database folder, not ") + fileName);
        DravoTest::expectMessage(QtWarningMsg, QStringLiteral("No race file of "));
    }
    const QString path = driver.call("newFilePath", {fileName}).toString();
    if (accepted) {
        QCOMPARE(path, QDir(AppTest::dataFolder()).filePath(fileName));
    } else {
        QVERIFY2(path.isEmpty(), qPrintable(path));
        // Nor may opening a path that names no file make one there.
        const QString target = QDir(AppTest::dataFolder()).filePath(fileName);
        QVERIFY(!driver.call("loadDatabase", {target}).toBool());
        // cleanPath resolves the "..", so that "../escaped.hdb" is looked for beside the database
        // folder. isFile and not exists, because the row ".." names a folder that is there.
        QVERIFY(!QFileInfo(QDir::cleanPath(target)).isFile());
    }
    // Without a name: a new name in the folder.
    const QString fresh = driver.call("newFilePath", {QString()}).toString();
    QCOMPARE(QFileInfo(fresh).absolutePath(), QFileInfo(AppTest::dataFolder()).absoluteFilePath());
    QVERIFY(QFileInfo(fresh).fileName().startsWith(QLatin1String("HalvoDB_")));
}

// QML can change the published database name at will through setDatabaseFile. Deletion, by
// closeRace(true) or by deleteDatabase, must go by the file that was really opened, so each half
// of this test sets the name to another file first.
void TestRaceLifecycle::deletingDeletesTheFileThatWasOpened()
{
    AppTest::AppFixture fixture;
    AppTest::clearDataFolder();
    fixture.init();
    Application &app = fixture.app();
    AppTest::QmlDriver driver(fixture.engine());

    // Another race file of the folder that QML then names as the database.
    const QString other = driver.call("newDatabase").toString();
    // Closes the first database without deleting it, so the next newDatabase makes a second file
    // and both lie in the folder.
    driver.call("closeDatabase");
    QVERIFY(QFileInfo(other).isFile());
    QVERIFY(!openNewRace(driver, QStringLiteral("Opened")).isEmpty());
    const QString opened = app.databaseFileName();
    QVERIFY(opened != other);
    driver.call("setDatabaseFile", {QFileInfo(other).fileName(), other});
    // Makes sure the published name really points at the wrong file; otherwise the deletion below
    // would prove nothing.
    QCOMPARE(app.databaseFileName(), other);

    driver.call("closeRace", {true});

    QVERIFY(!QFileInfo::exists(opened));
    QVERIFY(QFileInfo(other).isFile());
    QVERIFY(app.databaseFileName().isEmpty());

    // deleteDatabase of a database opened without a race: the same rule.
    QVERIFY(driver.call("loadDatabase", {other}).toBool());
    // This time the name is that of a file not in the folder. The opened file still has to go, and
    // the missing one must not stop the deletion.
    driver.call("setDatabaseFile", {QStringLiteral("HalvoDB_x.hdb"), QDir(AppTest::dataFolder()).filePath("HalvoDB_x.hdb")});
    driver.call("deleteDatabase");
    QVERIFY(!QFileInfo::exists(other));
    QVERIFY(!fixture.contextObject("RacesModel"));
}

void TestRaceLifecycle::deletingNeverReachesOutsideTheDatabaseFolder()
{
    AppTest::AppFixture fixture;
    AppTest::clearDataFolder();
    fixture.init();
    Application &app = fixture.app();
    AppTest::QmlDriver driver(fixture.engine());
    QTemporaryDir elsewhere;

    const QString id = openNewRace(driver, QStringLiteral("Travelling race"));
    QVERIFY(!id.isEmpty());
    const QString inFolder = app.databaseFileName();
    driver.call("closeRace", {false});
    // The copy has the same file name and holds the same race, so the folder is the one difference
    // between the two paths.
    const QString outside = elsewhere.filePath(QFileInfo(inFolder).fileName());
    // Copied after the race is closed: a plain file copy does not take along the log that can lie
    // beside an open database.
    QVERIFY(QFile::copy(inFolder, outside));

    // A race file outside the folder is not opened at all.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(outside)));
    // The copy is a valid race database with this very id, so it is refused for its place alone.
    // The same call with the file in the folder then succeeds.
    QVERIFY(!driver.call("reopen", {outside, id}).toBool());
    QVERIFY(driver.call("reopen", {inFolder, id}).toBool());
    QCOMPARE(app.databaseFileName(), inFolder);
    // Points the published name at the copy while the file in the folder is the open one. Deleting
    // by that name would reach outside the folder.
    driver.call("setDatabaseFile", {QFileInfo(outside).fileName(), outside});
    driver.call("closeRace", {true});

    QVERIFY(!app.isRaceExist());
    QVERIFY(QFileInfo(outside).isFile());
    QVERIFY(!QFileInfo::exists(inFolder));
}

void TestRaceFileChecks::openingLooksAtTheFileReadOnlyFirst_data()
{
    // notice: what the operator is told; none for a path that names no race
    // file of the folder.
    QTest::addColumn<QString>("kind");
    // The text also tells the test how to compare: empty means no notice at all, one that ends in
    // ": " is a prefix, and anything else must match in full.
    QTest::addColumn<QString>("notice");
    const QString noRace = QStringLiteral("HalvoDB_picked.hdb not opened: it holds no race database");
    QTest::newRow("empty file") << "empty" << noRace;
    QTest::newRow("text file") << "text" << noRace;
    QTest::newRow("foreign SQLite database") << "foreign" << noRace;
    // The file's header now names the write-ahead log, for which SQLite normally makes companions
    // even when it just reads. This row shows whether the look at the file avoids that.
    QTest::newRow("foreign SQLite database in the write-ahead log") << "foreign log" << noRace;
    QTest::newRow("damaged race database") << "damaged" << noRace;
    // Told by SQLite's check after this prefix.
    const QString damaged = QStringLiteral("HalvoDB_picked.hdb not opened: the file is damaged: ");
    QTest::newRow("Events root page overwritten") << "root Events" << damaged;
    QTest::newRow("Athletes root page overwritten") << "root Athletes" << damaged;
    QTest::newRow("StartingLists root page overwritten") << "root StartingLists" << damaged;
    QTest::newRow("read-only race database")
        << "read-only" << QStringLiteral("HalvoDB_picked.hdb not opened: the file is read-only");
    QTest::newRow("race database of a newer schema")
        << "newer"
        << QStringLiteral("HalvoDB_picked.hdb not opened: it was written by a newer Dravo (schema version %1; this Dravo "
                          "knows up to %2)")
               .arg(newerVersion().toString(), Wenlo::Vek3::Dal_QxORM::readableSchemaVersion().toString());
    QTest::newRow("race database outside the folder") << "outside" << QString();
    QTest::newRow("link to a race database") << "link" << QString();
    QTest::newRow("no such file") << "missing" << QString();
}

// Whatever QML names, only a race database of the folder that this Dravo
// knows is opened; anything else is left byte for byte as it was, with no
// companion made beside it, the operator is told why, and the open race goes
// on.
void TestRaceFileChecks::openingLooksAtTheFileReadOnlyFirst()
{
    QFETCH(QString, kind);
    QFETCH(QString, notice);
    RaceTest::RaceSpec spec;
    spec.name = QStringLiteral("Open race");
    RaceTest::OpenRace open(spec);
    Application &app = open.app();
    AppTest::QmlDriver driver(open.engine());
    QTemporaryDir elsewhere;
    const QString id = open.idRace().toString();
    QVERIFY(!id.isEmpty());
    const QString openFile = app.databaseFileName();

    QString path = QDir(AppTest::dataFolder()).filePath(QStringLiteral("HalvoDB_picked.hdb"));
    // Runs on each way out, a failed check or a skip included, and before cleanup empties the
    // folder, from which an immutable file could not be removed. path is captured by reference
    // because a later branch may change it.
    const auto writableAgain = qScopeGuard([&] {
        if (kind == QLatin1String("read-only") && QFileInfo::exists(path))
            makeWritable(path);
    });
    if (kind == QLatin1String("empty")) {
        writeFile(path, QByteArray());
    } else if (kind == QLatin1String("text")) {
        writeFile(path, "This is the operator's shopping list, not a race.\n");
    } else if (kind.startsWith(QLatin1String("foreign"))) {
        createForeignSqliteFile(path);
        if (kind.endsWith(QLatin1String("log")))
            runOn(path, {WRITE_AHEAD_LOG});
    } else if (kind == QLatin1String("damaged")) {
        QVERIFY(app.exportDB(path));
        // Brings the export into the journal mode of our own race files, so that a careless
        // opening would make companions. runOn's close leaves none behind, which is checked before
        // the race is opened.
        runOn(path, {WRITE_AHEAD_LOG});
        QByteArray bytes = readFile(path);
        QVERIFY(bytes.size() > 8192);
        // The header stays; the pages after it are garbage.
        for (int i = 4096; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((i * 7) & 0xff);
        writeFile(path, bytes);
    } else if (kind.startsWith(QLatin1String("root "))) {
        QVERIFY(app.exportDB(path));
        runOn(path, {WRITE_AHEAD_LOG});
        QVERIFY(DravoTest::overwriteRootPage(path, kind.mid(5)));
    } else if (kind == QLatin1String("read-only")) {
        QVERIFY(app.exportDB(path));
        runOn(path, {WRITE_AHEAD_LOG});
        // Where the file stays writable there is nothing to test; the row is skipped rather than
        // failed.
        if (!makeReadOnly(path))
            QSKIP("this file system cannot make a file read-only for this process");
    } else if (kind == QLatin1String("newer")) {
        QVERIFY(app.exportDB(path));
        markNewer(path);
    } else if (kind == QLatin1String("outside")) {
        path = elsewhere.filePath(QStringLiteral("HalvoDB_picked.hdb"));
        QVERIFY(app.exportDB(path));
    } else if (kind == QLatin1String("link")) {
        // The link lies in the database folder under a valid name, while the database behind it
        // lies outside. A check of the path's text alone would accept it.
        const QString target = elsewhere.filePath(QStringLiteral("HalvoDB_target.hdb"));
        QVERIFY(app.exportDB(target));
        QVERIFY(QFile::link(target, path));
    }
    // Taken after the preparation and before the page lists the files, so the comparison below
    // covers the listing as well as the refused opening.
    const FileState before(path);
    // With no companion at the start, one found later was made by the listing or the opening.
    QVERIFY(before.companions.isEmpty());
    QSignalSpy notices(&app.infoBarMessage(), &Wenlo::Vek3::UI::InfoBarMessage::showInfoMessage);

    // The race-files page lists the files whose race it can read, as it can
    // that of a newer, a damaged or a read-only one, reading each without
    // making a companion, and opens the chosen one.
    if (kind == QLatin1String("newer") || kind == QLatin1String("read-only") || kind.startsWith(QLatin1String("root ")))
        QVERIFY(driver.call("listedPaths").toStringList().contains(path));
    // The test fails if this message does not come, so the refusal has to be logged with the path,
    // even in the rows where the operator gets no notice.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(path)));
    QVERIFY(!driver.call("reopen", {path, id}).toBool());

    QCOMPARE(FileState(path), before);
    // Opening a missing path through SQLite would normally create the file; here it must still be
    // missing.
    QCOMPARE(QFileInfo::exists(path), kind != QLatin1String("missing"));
    QCOMPARE(notices.count(), notice.isEmpty() ? 0 : 1);
    // A notice that ends in ": " is followed by what SQLite found.
    if (notice.endsWith(QLatin1String(": ")))
        QVERIFY2(notices.at(0).at(0).toString().startsWith(notice), qPrintable(notices.at(0).at(0).toString()));
    else if (!notice.isEmpty())
        QCOMPARE(notices.at(0).at(0).toString(), notice);
    QCOMPARE(app.databaseFileName(), openFile);
    QCOMPARE(app.idRace().toString(), id);
    QVERIFY(app.racesModel()->refresh());
}

void TestRaceLifecycle::qmlNeverHoldsWhatIsGone()
{
    AppTest::AppFixture fixture;
    AppTest::clearDataFolder();
    fixture.init();
    AppTest::QmlDriver driver(fixture.engine());
    QVERIFY(!openNewRace(driver, QStringLiteral("Watched")).isEmpty());

    // What QML sees under each name at the moment the object it named goes.
    QMap<QString, QObject *> seenAtDestruction;
    int destroyed = 0;
    for (const char *name : {"currentRace", "RacesModel", "ConfigurationsModel"}) {
        QObject *object = fixture.contextObject(name);
        QVERIFY2(object, name);
        const QString property = QString::fromLatin1(name);
        // destroyed is emitted from the object's destructor, so the lambda sees what QML would see
        // at that very moment. Looking after closeRace would miss a name that was cleared too
        // late. property and name are copied, as they change with each turn of the loop.
        connect(object, &QObject::destroyed, this, [&, property, name] {
            seenAtDestruction.insert(property, fixture.contextObject(name));
            ++destroyed;
        });
    }

    driver.call("closeRace", {false});

    // Without this count the loop below would also pass if none of the objects had been destroyed,
    // since the map would then be empty.
    QCOMPARE(destroyed, 3);
    for (auto it = seenAtDestruction.cbegin(); it != seenAtDestruction.cend(); ++it)
        QVERIFY2(it.value() == nullptr, qPrintable(it.key()));
}

void TestRaceLifecycle::theOpenRaceEndsBeforeTheNextOpens()
{
    AppTest::AppFixture fixture;
    AppTest::clearDataFolder();
    fixture.init();
    fixture.app().startWorkers();
    Application &app = fixture.app();
    AppTest::QmlDriver driver(fixture.engine());
    const QString first = openNewRace(driver, QStringLiteral("First"));
    QVERIFY(!first.isEmpty());
    const QString second = app.generateGUID();
    // The second race is added with false, so it joins the list while the first one stays open.
    QVERIFY(driver.call("addRace", {second, QStringLiteral("Second"), driver.call("firstConfiguration"), false}).toBool());

    // The handlers below add to one list, so that the order between signals of different objects
    // can be compared, which separate spies would not show.
    QStringList steps;
    auto *firstRace = qobject_cast<RunningRace *>(fixture.contextObject("currentRace"));
    QVERIFY(firstRace);
    connect(firstRace, &QObject::destroyed, this, [&] {
        // A race destroyed while its name is still published gets a different text, so the
        // comparison of the steps fails in that case too.
        steps << (fixture.contextObject("currentRace") ? QStringLiteral("first destroyed while published")
                                                        : QStringLiteral("first destroyed"));
    });
    connect(&app, &Application::isRaceClosingChanged, this,
            [&] { steps << (app.isRaceClosing() ? QStringLiteral("closing") : QStringLiteral("closed")); });
    connect(&app, &Application::raceIsOpen, this, [&] { steps << QStringLiteral("open ") + app.idRace().toString(); });
    QSignalSpy raceId(&app, &Application::idRaceChanged);

    // Another race of the same database, chosen from the list.
    QVERIFY(driver.call("openRace", {second}).toBool());

    // The first race has finished closing, and its object is gone, before the second is announced.
    // The id changes twice on the way: to none with the closing, then to the second race's.
    QCOMPARE(steps, (QStringList{"closing", "closed", "first destroyed", "open " + second}));
    QCOMPARE(app.idRace().toString(), second);
    QCOMPARE(driver.property("raceId").toString(), second);
    QCOMPARE(raceId.count(), 2);
    QVERIFY(!app.handleEventsThread()->isSuspended());
    QVERIFY(fixture.contextObject("RacesModel"));

    // Another database: the open race and the lists of its database go first.
    auto *secondRace = fixture.contextObject("currentRace");
    QObject *oldRaces = fixture.contextObject("RacesModel");
    // Starts as the old model so that one check covers two failures: the value stays the same if
    // the model is not destroyed, and also if it is still published when it is.
    QObject *seenAsRacesModel = oldRaces;
    connect(oldRaces, &QObject::destroyed, this,
            [&] { seenAsRacesModel = fixture.contextObject("RacesModel"); });
    // A QPointer turns null when its object is destroyed, so it can be asked after newDatabase,
    // when a plain pointer could no longer be used.
    QPointer<QObject> secondRaceAlive = secondRace;
    const QString path = app.databaseFileName();
    driver.call("newDatabase");
    QVERIFY(secondRaceAlive.isNull());
    QVERIFY(seenAsRacesModel != oldRaces);
    QVERIFY(!app.isRaceExist());
    QVERIFY(app.databaseFileName() != path);
    QVERIFY(fixture.contextObject("RacesModel"));
    // The new database has no race yet; a row here would come from the database before it.
    QCOMPARE(app.racesModel()->rowCount(), 0);
}

void TestRaceLifecycle::aFailedOpeningLeavesTheWorkersRunning()
{
    AppTest::AppFixture fixture;
    AppTest::clearDataFolder();
    fixture.init();
    fixture.app().startWorkers();
    Application &app = fixture.app();
    AppTest::QmlDriver driver(fixture.engine());
    driver.call("newDatabase");
    const QString id = app.generateGUID();
    // Added with false: the opening has to wait until the table it needs has been dropped.
    QVERIFY(driver.call("addRace", {id, QStringLiteral("Downhill"), driver.call("firstConfiguration"), false})
                .toBool());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("breaker"));
        db.setDatabaseName(app.databaseFileName());
        QVERIFY(db.open());
        // The application keeps the database open meanwhile, so the table is dropped through a
        // second, named connection. The query is a temporary and ends with the line, before
        // close() and removeDatabase.
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("DROP TABLE Synchronizationes")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("breaker"));

    // The race opens, but cannot store its synchronisation.
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("no such table: Synchronizationes"));
    // Called directly and not through the QML driver, because the exception has to travel up to
    // this check. Row 0 is the one race of this database.
    QVERIFY_EXCEPTION_THROWN(app.loadRace(app.racesModel()->rowAt(0)), std::exception);

    // An opening suspends the workers while it changes the race. They have to be resumed on the
    // way out through the exception too, or events would wait with nothing to handle them.
    QVERIFY(!app.handleEventsThread()->isSuspended());
    QVERIFY(!app.serviceThread()->isSuspended());
}

void TestRaceLifecycle::exportingTheOpenFileByNameKeepsItsRecentRows()
{
    AppTest::AppFixture fixture;
    AppTest::clearDataFolder();
    fixture.init();
    Application &app = fixture.app();
    AppTest::QmlDriver driver(fixture.engine());
    QTemporaryDir elsewhere;
    driver.call("newDatabase");
    QVERIFY(driver.call("addRace", {QStringLiteral("id-1"), QStringLiteral("Just added"),
                                    driver.call("firstConfiguration"), false})
                .toBool());

    const QString exported = elsewhere.filePath(QStringLiteral("copy.hdb"));
    // The source is the database still open here, whose newest rows may so far be in its
    // write-ahead log alone. A plain copy of the file would lose them, so the export has to take
    // the log into account.
    QVERIFY(app.exportDB(app.databaseFileName(), exported));

    // Reads the race from the exported file by itself, so the name found there cannot come from
    // the open database.
    const auto race = Biz::RacesFileSystemBiz().openRace(exported);
    QVERIFY(race);
    QCOMPARE(race->getRaceName(), QStringLiteral("Just added"));
}

void TestRaceFileChecks::exportCopiesOnlyARaceFileToAnExportName_data()
{
    // The wording of kind matters: one that ends in "source" has its fault in the source path, and
    // the test picks the expected warning and the second export check by that ending.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("exported");
    QTest::newRow("race file to a new name elsewhere") << "good" << true;
    QTest::newRow("source outside the race-file folder") << "foreign source" << false;
    QTest::newRow("destination not a race-file name") << "text name" << false;
    QTest::newRow("destination a companion's name") << "companion name" << false;
    QTest::newRow("destination folder missing") << "missing folder" << false;
    QTest::newRow("destination another race file") << "over a race file" << false;
    QTest::newRow("source through .. out of the race-file folder") << "climbing source" << false;
    QTest::newRow("destination through .. onto a race file") << "climbing destination" << false;
    QTest::newRow("destination relative to the working folder") << "relative destination" << false;
}

void TestRaceFileChecks::exportCopiesOnlyARaceFileToAnExportName()
{
    QFETCH(QString, kind);
    QFETCH(bool, exported);
    RaceTest::RaceSpec spec;
    spec.name = QStringLiteral("Open race");
    RaceTest::OpenRace open(spec);
    Application &app = open.app();
    QTemporaryDir elsewhere;
    QString source = app.databaseFileName();
    QString target = elsewhere.filePath(QStringLiteral("copy.hdb"));
    if (kind == QLatin1String("foreign source")) {
        // A signed race database, but not one of the race-file folder.
        source = elsewhere.filePath(QStringLiteral("HalvoDB_away.hdb"));
        // The export of the open race makes this a complete race database, so its place is the one
        // reason left to refuse it.
        QVERIFY(app.exportDB(source));
    } else if (kind == QLatin1String("text name")) {
        target = elsewhere.filePath(QStringLiteral("notes.txt"));
    } else if (kind == QLatin1String("companion name")) {
        target = elsewhere.filePath(QStringLiteral("copy.hdb-wal"));
    } else if (kind == QLatin1String("missing folder")) {
        target = elsewhere.filePath(QStringLiteral("missing/copy.hdb"));
    } else if (kind == QLatin1String("over a race file")) {
        target = QDir(AppTest::dataFolder()).filePath(QStringLiteral("HalvoDB_kept.hdb"));
        QVERIFY(app.exportDB(target));
    } else if (kind == QLatin1String("climbing source")) {
        const QString away = elsewhere.filePath(QStringLiteral("HalvoDB_away.hdb"));
        QVERIFY(app.exportDB(away));
        // Joins the folder with the relative way out of it: for a folder /d/races and a file
        // /t/away.hdb this gives /d/races/../../t/away.hdb. The text begins with the race-file
        // folder although the file lies elsewhere, so a comparison of prefixes would accept it.
        source = AppTest::dataFolder() + QLatin1Char('/') + QDir(AppTest::dataFolder()).relativeFilePath(away);
        QVERIFY(source.contains(QLatin1String("/../")));
    } else if (kind == QLatin1String("climbing destination")) {
        const QString kept = QDir(AppTest::dataFolder()).filePath(QStringLiteral("HalvoDB_kept.hdb"));
        QVERIFY(app.exportDB(kept));
        // The same turned round: the text begins with the outside folder but leads back to a race
        // file that must not be overwritten.
        target = elsewhere.path() + QLatin1Char('/') + QDir(elsewhere.path()).relativeFilePath(kept);
        QVERIFY(target.contains(QLatin1String("/../")));
    } else if (kind == QLatin1String("relative destination")) {
        target = QStringLiteral("HalvoDB_copy.hdb");
        // A file of this name left in the working folder would blur the check that nothing was
        // written there.
        QVERIFY(!QFileInfo::exists(target));
    }
    // Where the target is an existing race file this holds its bytes; in the other refused rows it
    // records that there is no file.
    const FileState before(target);
    if (!exported)
        DravoTest::expectMessage(QtWarningMsg, kind.endsWith(QLatin1String("source")) ? source : target);

    QCOMPARE(app.exportDB(source, target), exported);

    if (exported) {
        const auto race = Biz::RacesFileSystemBiz().openRace(target);
        QVERIFY(race);
        QCOMPARE(race->getRaceName(), QStringLiteral("Open race"));
        return;
    }
    // Nothing was written where the export was refused.
    QVERIFY(FileState(target) == before);
    // The destination rule holds for the export of the open race too.
    if (!kind.endsWith(QLatin1String("source"))) {
        // The export with one argument takes the open race as its source. The rows with a bad
        // source are left out because their target is a good one, which this call would rightly
        // write.
        DravoTest::expectMessage(QtWarningMsg, target);
        QVERIFY(!app.exportDB(target));
        QVERIFY(FileState(target) == before);
    }
}

template struct DravoTest::Registration<TestRaceLifecycle>;
template struct DravoTest::Registration<TestRaceFileChecks>;

#include "tst_racelifecycle.moc"
