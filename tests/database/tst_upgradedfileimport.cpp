// Importing race files that the upgrade steps brought to the current schema:
// a file begun at any version the steps know, upgraded by its opening and
// exported, imports as a new file of ours holding every row with its values.

#include "testmain.h"

#include "database/bootstrapscript.h"
#include "database/databasefiles.h"
#include "database/databaseexport.h"
#include "database/databasepool.h"
#include "database/dbvalidation.h"
#include "database/racefileschema.h"
#include "database/schemaupgrades.h"
#include "entities/globalconstants.h"
#include "orm/database.h"
#include "racefilesupport.h"
#include "schemadescription.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtTest>

using namespace Wenlo::Vek3;
using DatabaseTest::exec;

namespace {

// Not the race that the oldest file already holds, so files begun there contain two races once
// they are filled.
const QString raceId = QStringLiteral("7e1c0b9a-5d2f-4a18-9c3e-6b4a2d1f0e21");

// Rows in every table, through the file's own schema and triggers. Values
// that a copy by position would swap (TimeCorrection and Extra stand in
// another order in upgraded files) differ in kind.
void fillEveryTable(const QSqlDatabase &db)
{
    // Order matters: a race comes before its athletes, a starting list before its relays, a group
    // before its bibs. The updates of Points and Events follow their inserts so that the update
    // triggers run too. Tables not named here, such as the logs and histories, get their rows from
    // triggers or from the opening.
    const QStringList statements{
        QStringLiteral("INSERT INTO Races (idRace, idConfiguration, RaceName, Category, RaceDate, Place) "
                       "VALUES ('%1', 'DT_CY', 'Hand-over', 'U17', '2024-03-01T14:05:09.123', 'Ravne')"),
        QStringLiteral("INSERT INTO Athletes (idAthlete, idRace, BibNumber, Surname, Name, Nation, BirthDate) "
                       "VALUES ('a-1', '%1', 5, 'Novak', 'Ana', 'SLO', '2008-05-02'), ('a-2', '%1', 6, 'Kos', 'Eva', NULL, NULL)"),
        QStringLiteral("INSERT INTO StartingLists (idStartingList, idRace, idAthlete, BibNumber, Run, Lane, RowIndex, Gap, Aux, "
                       "Reference) VALUES ('s-1', '%1', 'a-1', 5, 1, 2, 1, '2024-03-01T00:00:30.000', 3, 4), "
                       "('s-2', '%1', NULL, 0, 1, NULL, 2, NULL, NULL, NULL)"),
        QStringLiteral("INSERT INTO StartingListRelays (idStartingListRelay, idStartingList, idAthlete) VALUES ('r-1', 's-1', 'a-2')"),
        QStringLiteral("INSERT INTO Groups (idGroup, idRace, Run, GroupIndex, GroupName, TotalLaps) VALUES ('g-1', '%1', 1, 1, 'A', 3)"),
        QStringLiteral("INSERT INTO GroupBibs (idGroupBib, idGroup, BibFrom, BibTo) VALUES ('gb-1', 'g-1', 5, 9)"),
        QStringLiteral("INSERT INTO Settings (idSetting, idRace, ParameterName, DataValue) VALUES ('st-1', '%1', 'Laps', '3')"),
        QStringLiteral("INSERT INTO RunDefinitions (idRunDefinition, idRace, Run, EventName, IsRelay, Lane1, Extra) "
                       "VALUES ('rd-1', '%1', 1, 'Final', 1, 5, 'x')"),
        QStringLiteral("INSERT INTO Displayboards (idDisplayboard, idRace, RowIndex, DisplayboardIndex, IPAddress, Data) "
                       "VALUES ('b-1', '%1', 1, 2, '10.0.0.7', 12)"),
        QStringLiteral("INSERT INTO Points (idPoint, idRace, RowIndex, BibNumber, Run, LogicCh, Judge, Flag, Value) "
                       "VALUES ('p-1', '%1', 1, 5, 1, 3, 2, 0, 9.5)"),
        QStringLiteral("UPDATE Points SET Value = 8.75 WHERE idPoint = 'p-1'"),
        QStringLiteral("INSERT INTO Events (idEvent, idRace, RowIndex, BibNumber, Run, Ticks, PhysicalChannel, LogicalChannel, Flag, "
                       "Penalty, TimeCorrection, Extra, Aux2, DeviceId, LastModifiedDate, X, DeviceType) VALUES "
                       "('e-1', '%1', 1, 5, 1, 88473600000000, 1, 0, 0, 0.5, -250, '{\"lap\":1}', 7, 3, 1709298309123, 1.25, "
                       "'phone')"),
        QStringLiteral("INSERT INTO Events (idEvent, idRace, RowIndex, BibNumber, Run, Ticks, PhysicalChannel, LogicalChannel, Flag) "
                       "VALUES ('e-2', '%1', 2, 5, 1, 88473612345650, 2, 1, 0)"),
        QStringLiteral("UPDATE Events SET TimeCorrection = 125, Extra = 'corrected' WHERE idEvent = 'e-2'"),
        QStringLiteral("INSERT INTO NextTos (idNextTo, idRace, RowIndex, BibNumber, Run, LogicalChannel, idEvent, Flag, Ticks) "
                       "VALUES ('n-1', '%1', 1, 6, 1, 1, 'e-1', 0, 88473600000000)"),
        QStringLiteral("INSERT INTO DualTimerItems (idDualTimerItem, idRace, QueueIndex, RowIndex, ItemIndex, StartTimerValue, "
                       "TimerValue, IsArrived) VALUES ('d-1', '%1', 1, 1, 1, 500, 61234, 1)"),
        QStringLiteral("INSERT INTO Rankings (idRanking, idRankingSet, BibNumber, Run, LogicalChannel, NetTime, RankingPenalty, "
                       "RankingNetTime) VALUES ('k-1', 'set-1', 5, 1, 1, 12345650, 0.5, 12346150)"),
        QStringLiteral("INSERT INTO Synchronizationes (Origin, Timestamp, Offset, SourceOrigin) VALUES (4, 88473612345650, -2500, 2)"),
        QStringLiteral("INSERT INTO Logs (idLog, Severity, Username, Operation, LogDate, Message) "
                       "VALUES ('l-1', 2, 'operator', 'Import', '2024-03-01T14:05:09.123', 'kept')"),
    };
    // Only the statements that name the race take its key.
    for (const QString &statement : statements)
        exec(db, statement.contains(QLatin1String("%1")) ? statement.arg(raceId) : statement);
}

// Leaves out SQLite's internal tables, such as sqlite_sequence. Sorting by name lets the lists of
// two files be compared directly.
QStringList tablesOf(const QSqlDatabase &db)
{
    QStringList tables;
    for (const QVariant &name : DatabaseTest::column(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                                        "AND name NOT LIKE 'sqlite%' ORDER BY name")))
        tables.append(name.toString());
    return tables;
}

// Every row of table, each as its columns by name with their values quoted
// as SQLite holds them (so 1 and '1' and 1.0 differ), in a fixed order.
QStringList rowsOf(const QSqlDatabase &db, const QString &table)
{
    // The columns are sorted by name, because the same table can have them in another order in an
    // upgraded file than in a new one.
    QStringList columns;
    for (const QVariant &name : DatabaseTest::column(db, QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table)))
        columns.append(name.toString());
    columns.sort();
    QStringList parts;
    // For column Run this gives 'Run=' || quote("Run"), so a row reads like BibNumber=5 Run=1.
    // quote() also turns NULL into the word NULL; without it, one NULL would make the whole
    // concatenated row NULL.
    for (const QString &column : columns)
        parts.append(QStringLiteral("'%1=' || quote(\"%1\")").arg(column));
    QStringList rows;
    for (const QVariant &row :
         DatabaseTest::column(db, QStringLiteral("SELECT %1 FROM \"%2\"").arg(parts.join(QStringLiteral(" || ' ' || ")), table)))
        rows.append(row.toString());
    // The SELECT has no ORDER BY, so the rows are put in a fixed order here.
    rows.sort();
    return rows;
}

} // namespace

// Each data row takes a copy of a prepared file, or a new one, and sends it through opening,
// filling, export and import. The imported file is then compared with a new file for its schema
// and with the exported file for its contents.
class TestUpgradedFileImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void importsAsANewFileWithEveryRow_data();
    void importsAsANewFileWithEveryRow();

private:
    QString filePath(const QString &name) const { return m_dir.filePath(name + QStringLiteral(".hdb")); }
    // The file a row begins with ("script" or "oldest" at builtTo), closed:
    // made once for the class, a version from the one before it.
    QString begunFile(const QString &begun, const QVersionNumber &builtTo);

    QTemporaryDir m_dir;
    // Counts the data rows that have run and gives each its own set of file names.
    int m_files = 0;
    DatabaseTest::SchemaDescription m_fresh;
    // Begun files by kind and version, never opened by a row (rows copy them).
    QMap<QString, QString> m_begunFiles;
};

// Works by recursion: a version is made from a copy of the file at the step before it, plus the
// missing step. The data rows go upwards through the versions, so in a full run the earlier file
// is already in the map and one step is enough.
QString TestUpgradedFileImport::begunFile(const QString &begun, const QVersionNumber &builtTo)
{
    const QString key = begun + QLatin1Char('@') + builtTo.toString();
    if (m_begunFiles.contains(key))
        return m_begunFiles.value(key);
    const QString path = filePath(QStringLiteral("pristine-%1").arg(m_begunFiles.size()));
    if (begun == QLatin1String("script")) {
        DatabaseTest::RawConnection raw(path);
        // A copy of the handle, still on the same connection. It is declared after raw and so is
        // destroyed first, before the connection itself ends.
        QSqlDatabase db = raw.db();
        Dal_QxORM::BootstrapScript::run(db, DEFAULT_DATABASE_SCRIPT);
    } else if (builtTo.isNull()) {
        DatabaseTest::createOldestFile(path);
    } else {
        // The oldest file brought by the steps up to the version before, then on.
        QVersionNumber before;
        // Finds the last step below builtTo and relies on the steps being in ascending order. For
        // 1.17.0 that is 1.15.0; for the first step nothing is below, so before stays null and
        // means the untouched oldest file.
        for (const Dal_QxORM::SchemaUpgradeStep &step : Dal_QxORM::schemaUpgradeSteps()) {
            if (!(step.version < builtTo))
                break;
            before = step.version;
        }
        // A failure ends the program through qFatal, since the QVERIFY macros return without a
        // value and cannot be used in a function that returns a path.
        if (!QFile::copy(begunFile(begun, before), path))
            qFatal("begunFile: no copy at %s", qPrintable(path));
        DatabaseTest::upgradeFileTo(path, builtTo);
    }
    // Rows copy only the main file. Content still sitting in a companion file would be missing
    // from those copies, so the file must have been closed completely.
    if (Dal_QxORM::anyCompanionExists(path))
        qFatal("begunFile: %s was left open", qPrintable(path));
    m_begunFiles.insert(key, path);
    return path;
}

// DB_DIR has to be set before the first import, so that its work file lands in the temporary
// directory and goes away with it.
void TestUpgradedFileImport::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The import's work file.
    qApp->setProperty("DB_DIR", m_dir.path());
    m_fresh = DatabaseTest::newFileSchema(filePath(QStringLiteral("fresh")));
}

// Also runs after a row that failed halfway, where the closing inside the test was skipped.
void TestUpgradedFileImport::cleanup()
{
    Dal_QxORM::closeAllDatabases();
    QVERIFY(!DatabaseTest::raceConnectionsLeft());
}

void TestUpgradedFileImport::cleanupTestCase()
{
    // An invalid QVariant removes the dynamic property. The application object outlives this class
    // and would otherwise keep pointing to a directory that is deleted.
    qApp->setProperty("DB_DIR", QVariant());
}

void TestUpgradedFileImport::importsAsANewFileWithEveryRow_data()
{
    // "new": a new file; "script": the bootstrap script's 1.23.0 alone; else
    // the oldest schema, brought by the steps to the version given (none: left
    // at the oldest).
    QTest::addColumn<QString>("begun");
    QTest::addColumn<QVersionNumber>("builtTo");
    QTest::newRow("new file") << "new" << QVersionNumber();
    QTest::newRow("bootstrap script (1.23.0)") << "script" << QVersionNumber();
    QTest::newRow("oldest schema (0.9.0)") << "oldest" << QVersionNumber();
    // The rows come from the step table, so a new step gets its row without a change here. The
    // current version is left out, because the opening would have nothing to upgrade in such a
    // file.
    for (const Dal_QxORM::SchemaUpgradeStep &step : Dal_QxORM::schemaUpgradeSteps()) {
        if (step.version != Dal_QxORM::currentSchemaVersion())
            QTest::addRow("oldest schema at %s", qPrintable(step.version.toString())) << "oldest" << step.version;
    }
}

// Filling comes after the opening, when the schema is current, so the same statements fit every
// starting version.
void TestUpgradedFileImport::importsAsANewFileWithEveryRow()
{
    QFETCH(QString, begun);
    QFETCH(QVersionNumber, builtTo);
    const QString tag = QString::number(++m_files);
    const QString path = filePath(QStringLiteral("begun-") + tag);
    const QString exported = filePath(QStringLiteral("exported-") + tag);
    const QString imported = filePath(QStringLiteral("HalvoDB_imported-") + tag);
    // For "new" nothing is at the path and the opening creates the file. The other kinds work on a
    // copy, which keeps the prepared file unchanged for later rows.
    if (begun != QLatin1String("new"))
        QVERIFY(QFile::copy(begunFile(begun, builtTo), path));

    // Opened (and so upgraded), used, exported.
    DatabaseTest::openRaceFile(path);
    fillEveryTable(Orm::Database::instance().database());
    QString error;
    // The export works on the race database that is open at this moment, so the pool may be closed
    // only after it.
    QVERIFY2(Dal_QxORM::exportRaceDatabase(exported, &error), qPrintable(error));
    Dal_QxORM::closeAllDatabases();

    {
        UI::DBValidation validation;
        // Despite its name, this call does the import: it reads the exported file and produces the
        // one at imported. The block ends the validation object before both files are opened raw.
        QVERIFY2(validation.checkSignatureDatabase(exported, imported), qPrintable(validation.errorString()));
    }

    DatabaseTest::RawConnection source(exported);
    DatabaseTest::RawConnection target(imported);
    // Even a source that kept the differences of the old steps must give a file with exactly the
    // new schema. Rows therefore have to be carried over by column name.
    QCOMPARE(DatabaseTest::SchemaDescription::differingKeys(m_fresh, DatabaseTest::SchemaDescription::of(target.db())),
             QStringList());
    QCOMPARE(Dal_QxORM::RaceFileSchema::compare(target.db()), QString());
    QCOMPARE(tablesOf(target.db()), tablesOf(source.db()));
    for (const QString &table : tablesOf(source.db())) {
        const QStringList rows = rowsOf(source.db(), table);
        // Two empty tables would compare equal and prove nothing. A table added to the schema
        // fails here until fillEveryTable() or a trigger puts a row into it.
        QVERIFY2(!rows.isEmpty(), qPrintable(table));
        QCOMPARE(rowsOf(target.db(), table), rows);
    }
    // The race that the oldest file brought along must survive every step, the export and the
    // import. It also shows that the row really began with that file and not with a new one.
    if (begun == QLatin1String("oldest"))
        QCOMPARE(DatabaseTest::scalar(target.db(), QStringLiteral("SELECT RaceName FROM Races WHERE idRace = "
                                                                   "'5d0f3a52-1c1e-4f7b-8d0c-2a9e7b6c4d10'"))
                     .toString(),
                 QStringLiteral("Old race"));
}

namespace {
// The variable exists so that the call runs during static initialization, before main() starts.
const bool registered = DravoTest::registerTest<TestUpgradedFileImport>("TestUpgradedFileImport");
}

#include "tst_upgradedfileimport.moc"
