// Upgrading race files: every path from an old file ends at the schema of a
// freshly created one (but for the differences the old steps leave), each
// step is committed with its version row, and a failing step leaves the file
// at the version before it. A file that an earlier Dravo left at 1.25.0 or
// 1.26.0 comes back to the schema of a new file, its start sequences kept.

#include "testmain.h"

#include "database/databasefiles.h"
#include "database/databasepool.h"
#include "database/schemaupgrades.h"
#include "entities/wenloexception.h"
#include "orm/database.h"
#include "racefilesupport.h"
#include "schemadescription.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Wenlo::Vek3;
using DatabaseTest::exec;
using DatabaseTest::scalar;


namespace {

// The raw connection lives for this call alone, so a caller may open the file again right after
// it.
QVector<QVersionNumber> versionsOf(const QString &path)
{
    DatabaseTest::RawConnection raw(path);
    return DatabaseTest::versionRows(raw.db());
}

// Written out by hand instead of taken from the step table, so a step that is lost, doubled or
// renumbered shows up in the comparison of version rows. A new step needs its version here as
// well. The jump from 1.15.0 to 1.17.0 is meant: there is no 1.16.0 among the expected rows.
QVector<QVersionNumber> allStepVersions()
{
    return {QVersionNumber(1, 0, 0),  QVersionNumber(1, 1, 0),  QVersionNumber(1, 2, 0),  QVersionNumber(1, 3, 0),
            QVersionNumber(1, 4, 0),  QVersionNumber(1, 5, 0),  QVersionNumber(1, 6, 0),  QVersionNumber(1, 7, 0),
            QVersionNumber(1, 8, 0),  QVersionNumber(1, 9, 0),  QVersionNumber(1, 10, 0), QVersionNumber(1, 11, 0),
            QVersionNumber(1, 12, 0), QVersionNumber(1, 13, 0), QVersionNumber(1, 14, 0), QVersionNumber(1, 15, 0),
            QVersionNumber(1, 17, 0), QVersionNumber(1, 18, 0), QVersionNumber(1, 19, 0), QVersionNumber(1, 20, 0),
            QVersionNumber(1, 21, 0), QVersionNumber(1, 22, 0), QVersionNumber(1, 23, 0), QVersionNumber(1, 24, 0)};
}

QVector<QVersionNumber> versionsAfter(const QVersionNumber &from)
{
    QVector<QVersionNumber> versions;
    for (const QVersionNumber &v : allStepVersions()) {
        // Strictly greater, because the row of from itself is already in the file. From 1.15.0 the
        // result starts at 1.17.0 and has eight entries; from 1.21.3 it is 1.22.0, 1.23.0 and
        // 1.24.0.
        if (from < v)
            versions.append(v);
    }
    return versions;
}

// What files that went through the old steps keep, whatever their age: the
// steps are run with their historical texts.
QStringList differencesOfUpgradedFiles()
{
    // These are keys as differingKeys() reports them. The caller compares the whole list for
    // equality, so a difference that disappears fails the test just as a new one does. The order
    // here is free, since the caller sorts.
    return {
        // Step 1.11.0 declared these optional.
        QStringLiteral("column DualTimerItems.IsArrived"), QStringLiteral("column DualTimerItems.TimerValue"),
        // Step 1.1.0 appended TimeCorrection after Extra.
        QStringLiteral("columns Events"), QStringLiteral("columns HistoricalEvents"),
        // Steps 1.0.0 and 1.11.0 left their foreign keys unnamed.
        QStringLiteral("constraints DualTimerItems"), QStringLiteral("constraints NextTos"),
        QStringLiteral("index DualTimerItems_idxDualTimerItems"), QStringLiteral("index idxDualTimerItems"),
        // Step 1.9.0 made the starting-list index partial, under its old name.
        QStringLiteral("index StartingLists_idxStartingLists"), QStringLiteral("index idxStartingLists"),
        // Step 1.1.0 lists Extra before TimeCorrection.
        QStringLiteral("trigger EventsChangeLogsInsert"),
        // No step creates guard triggers for the tables that steps create.
        QStringLiteral("trigger fki_DualTimerItems_idRace_Races_idRace"), QStringLiteral("trigger fki_NextTos_idEvent_Events_idEvent"),
        QStringLiteral("trigger fki_NextTos_idRace_Races_idRace"), QStringLiteral("trigger fku_DualTimerItems_idRace_Races_idRace"),
        QStringLiteral("trigger fku_NextTos_idEvent_Events_idEvent"), QStringLiteral("trigger fku_NextTos_idRace_Races_idRace"),
    };
}

} // namespace

// Each test builds a file in the temporary directory, changes it over a raw connection, opens it
// through the pool and then reads the result raw again. The raw connections used for preparing end
// before the pool opens the file, and the pool is closed before a successful result is read.
class TestSchemaUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void upgradesToTheFreshSchema_data();
    void upgradesToTheFreshSchema();
    void failingStepLeavesThePreviousVersion_data();
    void failingStepLeavesThePreviousVersion();
    void tablesWithoutVersionRowFail_data();
    void tablesWithoutVersionRowFail();
    void newerVersionIsRefusedUnwritten();
    void formerNewerSchemaIsBroughtBack_data();
    void formerNewerSchemaIsBroughtBack();

private:
    // Gives a path and creates nothing. The files stay until the object goes, so every test row
    // needs a name of its own.
    QString filePath(const QString &name) const { return m_dir.filePath(name + QStringLiteral(".hdb")); }
    QTemporaryDir m_dir;
    // Set once in initTestCase() and afterwards only compared against.
    DatabaseTest::SchemaDescription m_fresh;
};

void TestSchemaUpgrade::initTestCase()
{
    m_fresh = DatabaseTest::newFileSchema(filePath(QStringLiteral("fresh")));
}

// Qt Test runs this after each data row, failed ones too. A failing QCOMPARE returns from the test
// at once and skips the closing there, so the pool is closed here before the next row starts.
void TestSchemaUpgrade::cleanup()
{
    Dal_QxORM::closeAllDatabases();
    QVERIFY(!DatabaseTest::raceConnectionsLeft());
}

// A null builtTo leaves the oldest file as it is, and a null extraVersionRow adds no row. The
// column added holds the version rows that the opening has to write, not the whole list expected
// afterwards.
void TestSchemaUpgrade::upgradesToTheFreshSchema_data()
{
    QTest::addColumn<QVersionNumber>("builtTo");
    QTest::addColumn<QVersionNumber>("extraVersionRow");
    QTest::addColumn<QVector<QVersionNumber>>("added");

    QTest::newRow("oldest file (0.9.0)") << QVersionNumber() << QVersionNumber() << allStepVersions();
    QTest::newRow("1.15.0") << QVersionNumber(1, 15, 0) << QVersionNumber() << versionsAfter(QVersionNumber(1, 15, 0));
    // The steps have to be chosen by comparing versions, not by finding the file's version among
    // them: 1.21.3 matches no step, yet 1.22.0 and the later ones must run and 1.21.0 must not run
    // again.
    QTest::newRow("1.21.3, a revision no step wrote") << QVersionNumber(1, 21, 0) << QVersionNumber(1, 21, 3)
                                                       << versionsAfter(QVersionNumber(1, 21, 3));
    QTest::newRow("1.23.0") << QVersionNumber(1, 23, 0) << QVersionNumber() << versionsAfter(QVersionNumber(1, 23, 0));
}

void TestSchemaUpgrade::upgradesToTheFreshSchema()
{
    QFETCH(QVersionNumber, builtTo);
    QFETCH(QVersionNumber, extraVersionRow);
    QFETCH(QVector<QVersionNumber>, added);

    // The first word of the row's tag names the file, so these tags must differ in that word. The
    // first row gives "oldest", the third "1.21.3," with its comma.
    const QString path = filePath(QString::fromLatin1(QTest::currentDataTag()).section(QLatin1Char(' '), 0, 0));
    DatabaseTest::createOldestFile(path);
    if (!builtTo.isNull())
        DatabaseTest::upgradeFileTo(path, builtTo);
    // The row is put in by hand because no step can produce it. The block also ends the raw
    // connection before the file is opened.
    if (!extraVersionRow.isNull()) {
        DatabaseTest::RawConnection raw(path);
        exec(raw.db(), QStringLiteral("INSERT INTO Softwares (idSoftware, SoftwareName, MajorVersion, MinorVersion, RevisionVersion, "
                                      "BuildVersion) VALUES ('manual', 'HalvoDB', :a, :b, :c, 0)"),
             {{QStringLiteral(":a"), extraVersionRow.segmentAt(0)}, {QStringLiteral(":b"), extraVersionRow.segmentAt(1)},
              {QStringLiteral(":c"), extraVersionRow.segmentAt(2)}});
    }
    // Taken before the opening, so the expectation builds on whatever rows the prepared file
    // really has.
    const QVector<QVersionNumber> before = versionsOf(path);

    // The opening does the upgrade. Closing the pool afterwards makes the checks below read what
    // was written to the file, not the state of an open connection.
    DatabaseTest::openRaceFile(path);
    Dal_QxORM::closeAllDatabases();

    QVector<QVersionNumber> expected = before + added;
    // The lists are compared with their lengths, so a step that writes its row twice, or not at
    // all, fails here.
    std::sort(expected.begin(), expected.end());
    QCOMPARE(versionsOf(path), expected);

    DatabaseTest::RawConnection raw(path);
    const DatabaseTest::SchemaDescription upgraded = DatabaseTest::SchemaDescription::of(raw.db());
    QStringList expectedDifferences = differencesOfUpgradedFiles();
    expectedDifferences.sort();
    // Both lists must be in the same order, hence the sorting of the expected keys just before.
    QCOMPARE(DatabaseTest::SchemaDescription::differingKeys(m_fresh, upgraded), expectedDifferences);
    // The key list above says only that this index differs. This pins down how: still unique over
    // race, run and bib number, but partial.
    QCOMPARE(upgraded.value(QStringLiteral("index idxStartingLists")),
             QStringLiteral("StartingLists unique=1 partial=1 (idRace,Run,BibNumber)"));

    // The old file's event is kept, and new events are logged as in a fresh file.
    QCOMPARE(scalar(raw.db(), QStringLiteral("SELECT LastModifiedDate FROM Events WHERE idEvent = '9a6c2f0e-3b4d-4e5f-8a7b-1c2d3e4f5a60'"))
                 .toLongLong(),
             0);
    // Counted before the insert, because the file may already hold log rows. Only the growth
    // matters: with 40 rows before, there must be 51 after.
    const int logRows = scalar(raw.db(), QStringLiteral("SELECT COUNT(*) FROM ChangeLogs")).toInt();
    // The new event belongs to the race that the oldest file brings along, so no race has to be
    // inserted first.
    exec(raw.db(), QStringLiteral("INSERT INTO Events (idEvent, idRace, RowIndex, BibNumber, Run, PhysicalChannel, LogicalChannel, Flag, "
                                  "DeviceType) VALUES ('new', '5d0f3a52-1c1e-4f7b-8d0c-2a9e7b6c4d10', 2, 8, 1, 1, 0, 0, 'phone')"));
    QCOMPARE(scalar(raw.db(), QStringLiteral("SELECT COUNT(*) FROM ChangeLogs")).toInt(), logRows + 11);
    // The event must also reach the history table, with its DeviceType filled in by the upgraded
    // trigger.
    QCOMPARE(scalar(raw.db(), QStringLiteral("SELECT DeviceType FROM HistoricalEvents WHERE idEvent = 'new'")).toString(),
             QStringLiteral("phone"));
}

// The obstacle is a statement run on the prepared file to make one step fail, error is the text
// SQLite gives for it, and reached is the version the file must show afterwards.
void TestSchemaUpgrade::failingStepLeavesThePreviousVersion_data()
{
    QTest::addColumn<QVersionNumber>("builtTo");
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QVersionNumber>("reached");

    // The step adds column Y itself, so finding it there already stops the step midway. What it
    // changed before that point has to be rolled back.
    QTest::newRow("1.24.0 fails after some of its changes")
        << QVersionNumber(1, 23, 0) << QStringLiteral("ALTER TABLE HistoricalEvents ADD COLUMN [Y] double")
        << QStringLiteral("duplicate column name: Y") << QVersionNumber(1, 23, 0);
    // The trigger refuses just the row with minor version 24, so the failure comes from recording
    // the version. The step's changes must go with it, which holds only if both are in one
    // transaction.
    QTest::newRow("1.24.0 fails on its version row")
        << QVersionNumber(1, 23, 0)
        << QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Softwares WHEN NEW.MinorVersion = 24 "
                          "BEGIN SELECT RAISE(ABORT, 'version row refused'); END")
        << QStringLiteral("version row refused") << QVersionNumber(1, 23, 0);
    // The row takes a key that step 1.19.0 inserts. Starting from 1.15.0, steps 1.17.0 and 1.18.0
    // succeed first and must stay committed, so the file ends at 1.18.0.
    QTest::newRow("1.19.0 fails, the steps before it stay")
        << QVersionNumber(1, 15, 0)
        << QStringLiteral("INSERT INTO Configurations (idConfiguration, idProgram, RowIndex, ConfigurationName) VALUES ('PC_SA', 'PC', 9, 'x')")
        << QStringLiteral("UNIQUE constraint failed: Configurations.idConfiguration") << QVersionNumber(1, 18, 0);
}

void TestSchemaUpgrade::failingStepLeavesThePreviousVersion()
{
    QFETCH(QVersionNumber, builtTo);
    QFETCH(QString, obstacle);
    QFETCH(QString, error);
    QFETCH(QVersionNumber, reached);

    // The whole tag is used here, without its spaces, because two of the rows begin with the same
    // version.
    const QString path = filePath(QStringLiteral("failing%1").arg(QTest::currentDataTag()).remove(QLatin1Char(' ')));
    DatabaseTest::createOldestFile(path);
    DatabaseTest::upgradeFileTo(path, builtTo);
    DatabaseTest::SchemaDescription before;
    {
        // The description is taken after the obstacle is in place, so the obstacle counts as part
        // of the state to be kept and does not show up as a difference later.
        DatabaseTest::RawConnection raw(path);
        exec(raw.db(), obstacle);
        before = DatabaseTest::SchemaDescription::of(raw.db());
    }

    // The expectation has to be set before the opening, which logs the error while it fails.
    DravoTest::expectMessage(QtCriticalMsg, error);
    try {
        DatabaseTest::openRaceFile(path);
        // QFAIL returns from the function, so none of the checks below run on a file that was
        // opened after all.
        QFAIL("openPool succeeded");
    } catch (const Exceptions::WenloException &e) {
        QVERIFY2(e.message().contains(error), qPrintable(e.message()));
        // The exception must carry the database's own text and also keep the error that led to it.
        QVERIFY(e.cause());
    }
    // A failed opening may leave neither a registered pool nor a connection. This is checked
    // before the file is read again.
    QVERIFY(Orm::Database::instance().isEmpty());
    QVERIFY(!DatabaseTest::raceConnectionsLeft());

    // The rows come in ascending order, so the last one is the version the file is at.
    QCOMPARE(versionsOf(path).last(), reached);
    DatabaseTest::RawConnection raw(path);
    const DatabaseTest::SchemaDescription after = DatabaseTest::SchemaDescription::of(raw.db());
    // Equal versions mean that the very first step failed, so the whole schema can be compared
    // with the one before. In the 1.15.0 row two steps did succeed, and one mark is checked for
    // each side instead.
    if (reached == builtTo) {
        // Nothing of the failing step stayed.
        QCOMPARE(DatabaseTest::SchemaDescription::differingKeys(before, after), QStringList());
        // This table comes with 1.24.0, so it is a direct sign of leftovers, independent of the
        // schema description.
        QVERIFY(!raw.db().tables().contains(QStringLiteral("Synchronizationes")));
    } else {
        // The column shows that the committed steps stayed. The configuration PC_A1 below would
        // show that rows of the failed step stayed too.
        QVERIFY(after.items().contains(QStringLiteral("column Displayboards.Data")));
        QVERIFY(!after.value(QStringLiteral("rows Configurations")).contains(QStringLiteral("PC_A1")));
    }
}

// Two ways of having tables but no schema version: no Softwares table at all, or one whose only
// row belongs to another name. That row says 1.24.0 on purpose, so only its name can tell that it
// does not count.
void TestSchemaUpgrade::tablesWithoutVersionRowFail_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::newRow("a file of another program") << QStringList{QStringLiteral("CREATE TABLE Notes (x text)")};
    QTest::newRow("Softwares without a HalvoDB row")
        << QStringList{QStringLiteral("CREATE TABLE Softwares (idSoftware text, SoftwareName text, MajorVersion bigint, "
                                      "MinorVersion bigint, RevisionVersion bigint, BuildVersion bigint)"),
                       QStringLiteral("INSERT INTO Softwares VALUES ('x', 'Firmware', 1, 24, 0, 0)")};
}

void TestSchemaUpgrade::tablesWithoutVersionRowFail()
{
    QFETCH(QStringList, statements);
    // The number of statements makes the name: foreign1 and foreign2. Another row with one or two
    // statements would land in a file that already exists.
    const QString path = filePath(QStringLiteral("foreign%1").arg(statements.size()));
    QStringList tablesBefore;
    {
        DatabaseTest::RawConnection raw(path);
        for (const QString &sql : statements)
            exec(raw.db(), sql);
        tablesBefore = raw.db().tables();
    }

    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("it has tables but no schema version"));
    try {
        DatabaseTest::openRaceFile(path);
        QFAIL("openPool accepted a file without schema version");
    } catch (const Exceptions::WenloException &e) {
        QCOMPARE(e.message(), QStringLiteral("%1 is not a race database: it has tables but no schema version").arg(path));
    }
    QVERIFY(Orm::Database::instance().isEmpty());
    DatabaseTest::RawConnection raw(path);
    // Compares table names, so it shows that the refused opening created no tables of its own in
    // the foreign file.
    QCOMPARE(raw.db().tables(), tablesBefore);
}

// No step knows a newer schema: the opening refuses the file before it
// writes to it. This one lacks the training-light rows, which every opening
// of a known version adds.
void TestSchemaUpgrade::newerVersionIsRefusedUnwritten()
{
    // There is no file at this path yet, so the opening creates one with the current schema.
    const QString path = filePath(QStringLiteral("newer"));
    DatabaseTest::openRaceFile(path);
    Dal_QxORM::closeAllDatabases();
    const QVersionNumber readable = Dal_QxORM::readableSchemaVersion();
    // Derived from the highest readable version, so the test stays valid when that rises: if
    // 1.26.0 is readable, the file gets 1.27.0.
    const QVersionNumber newer(readable.majorVersion(), readable.minorVersion() + 1, 0);
    {
        DatabaseTest::RawConnection raw(path);
        // Configurations refer to their program by idProgram, so they are deleted before it.
        exec(raw.db(), QStringLiteral("DELETE FROM Configurations WHERE idProgram = 'TL'"));
        exec(raw.db(), QStringLiteral("DELETE FROM Programs WHERE idProgram = 'TL'"));
        exec(raw.db(),
             QStringLiteral("INSERT INTO Softwares (idSoftware, SoftwareName, MajorVersion, MinorVersion, RevisionVersion, "
                            "BuildVersion) VALUES ('newer', 'HalvoDB', :major, :minor, 0, 0)"),
             {{QStringLiteral(":major"), newer.majorVersion()}, {QStringLiteral(":minor"), newer.minorVersion()}});
    }
    // Read after the raw connection has ended, so the bytes include everything it wrote. The file
    // is closed again before the opening under test.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("written by a newer Dravo"));
    try {
        DatabaseTest::openRaceFile(path);
        QFAIL("openPool opened a file of a newer schema");
    } catch (const Exceptions::WenloException &e) {
        QCOMPARE(e.message(), QStringLiteral("%1 cannot be opened: it was written by a newer Dravo (schema version %2; "
                                             "this Dravo knows up to %3)")
                                  .arg(path, newer.toString(), readable.toString()));
    }
    QVERIFY(Orm::Database::instance().isEmpty());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Comparing bytes is stricter than comparing schema or rows: even a changed field in the
    // database header would be noticed.
    QCOMPARE(file.readAll(), before);
    QVERIFY(!Dal_QxORM::anyCompanionExists(path));
}

void TestSchemaUpgrade::formerNewerSchemaIsBroughtBack_data()
{
    QTest::addColumn<QVersionNumber>("version");
    QTest::newRow("1.25.0") << QVersionNumber(1, 25, 0);
    QTest::newRow("1.26.0") << QVersionNumber(1, 26, 0);
}

void TestSchemaUpgrade::formerNewerSchemaIsBroughtBack()
{
    QFETCH(QVersionNumber, version);
    const QString path = filePath(QStringLiteral("former") + version.toString());
    // Starts from a new file, which writeFormerSchema() then turns into the former one. The pool
    // has to be closed before that.
    DatabaseTest::openRaceFile(path);
    Dal_QxORM::closeAllDatabases();
    DatabaseTest::writeFormerSchema(path, version);
    const QString race = QStringLiteral("5d0f3a52-1c1e-4f7b-8d0c-2a9e7b6c4d10");
    {
        DatabaseTest::RawConnection raw(path);
        exec(raw.db(), QStringLiteral("INSERT INTO Races (idRace, idConfiguration, RaceName) VALUES (:r, 'SI_AS', 'R')"),
             {{QStringLiteral(":r"), race}});
        exec(raw.db(), QStringLiteral("INSERT INTO Athletes (idAthlete, idRace, BibNumber, Surname) VALUES ('a5', :r, 5, 'Berg')"),
             {{QStringLiteral(":r"), race}});
        // The second sequence leaves its end and both times NULL, to see that they arrive as null
        // and not as 0.
        exec(raw.db(), QStringLiteral("INSERT INTO AutostartSequences (idRace, Run, FirstBib, LastBib, Increment, StartTicks, "
                                      "IntervalTicks) VALUES (:r, 1, 10, 20, 1, 1800000000, 1500000), "
                                      "(:r, 2, 9, NULL, 2, NULL, NULL)"),
             {{QStringLiteral(":r"), race}});
        // Makes sure that the file really is at the former version; otherwise the opening would
        // have nothing to bring back and the test would prove nothing.
        QCOMPARE(DatabaseTest::versionRows(raw.db()).last(), version);
    }

    DatabaseTest::openRaceFile(path);
    Dal_QxORM::closeAllDatabases();

    DatabaseTest::RawConnection raw(path);
    // The whole list is compared, not just its last entry: the row of the former version has to be
    // gone, leaving the two rows a new file has.
    QCOMPARE(DatabaseTest::versionRows(raw.db()), (QVector<QVersionNumber>{QVersionNumber(1, 23, 0), QVersionNumber(1, 24, 0)}));
    // No difference is allowed here, unlike for files that went through the old steps, because
    // this file began as a new one.
    QCOMPARE(DatabaseTest::SchemaDescription::differingKeys(m_fresh, DatabaseTest::SchemaDescription::of(raw.db())),
             QStringList());
    QCOMPARE(scalar(raw.db(), QStringLiteral("SELECT Surname FROM Athletes WHERE idAthlete = 'a5'")).toString(),
             QStringLiteral("Berg"));
    // The sequences, in their order, as the race parameter that holds them now.
    QCOMPARE(exec(raw.db(), QStringLiteral("SELECT DataValue FROM Settings WHERE idRace = :r AND ParameterName = :n"),
                  {{QStringLiteral(":r"), race}, {QStringLiteral(":n"), QLatin1String(Dal_QxORM::AUTOSTART_SEQUENCES_PARAMETER)}})
                 .value(0, 0)
                 .toString(),
             QStringLiteral("[{\"firstBib\":10,\"increment\":1,\"interval\":1500000,\"lastBib\":20,\"run\":1,"
                            "\"startTime\":1800000000},{\"firstBib\":9,\"increment\":2,\"interval\":null,"
                            "\"lastBib\":null,\"run\":2,\"startTime\":null}]"));
}

template struct DravoTest::Registration<TestSchemaUpgrade>;

#include "tst_schemaupgrade.moc"
