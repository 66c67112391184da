// A new race file: exactly the tables, columns, indexes, triggers and seed
// rows of schema 1.24.0 (with the indexes every opening adds for the race's
// searches), and the behaviour of its triggers, view, keys and indexes.

#include "testmain.h"

#include "database/databasefiles.h"
#include "database/databasepool.h"
#include "database/dbsession.h"
#include "expectedschema.h"
#include "logcapture.h"
#include "orm/database.h"
#include "orm/sqlerror.h"
#include "racefilesupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using DatabaseTest::exec;
using DatabaseTest::scalar;

namespace {

const QString raceId = QStringLiteral("11111111-1111-4111-8111-111111111111");
const QString eventId = QStringLiteral("22222222-2222-4222-8222-222222222222");

// Gives 36 characters, hyphens included and without braces, for rows whose id a test does not need
// to know beforehand.
QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Asked for anew at each use and not stored, because init() and cleanup() open and close a
// different file around each test.
QSqlDatabase db()
{
    return Orm::Database::instance().database();
}

// Most tests start here: tables such as Events have guard triggers that refuse a row whose idRace
// is not in Races.
void insertRace(const QString &id)
{
    exec(db(), QStringLiteral("INSERT INTO Races (idRace, idConfiguration, RaceName) VALUES (:id, 'SI_AS', 'Race')"),
         {{QStringLiteral(":id"), id}});
}

// The placeholders match the keys of eventValues() one for one. Orm::Query refuses a statement
// with an unbound placeholder, so a column added here needs an entry in that map too.
const QString insertEventSql = QStringLiteral(
    "INSERT INTO Events (idEvent, idRace, RowIndex, BibNumber, Run, Ticks, TicksAux, PhysicalChannel, LogicalChannel, Penalty, "
    "RadioSpeed, Aux, Flag, TimeCorrection, Extra, Aux2, DeviceId, LastModifiedDate, X, Y, Z, idSync, SyncOrigin, DeviceType, "
    "DeviceSerialNumber, DeviceVersionNumber) VALUES (:idEvent, :idRace, :RowIndex, :BibNumber, :Run, :Ticks, :TicksAux, "
    ":PhysicalChannel, :LogicalChannel, :Penalty, :RadioSpeed, :Aux, :Flag, :TimeCorrection, :Extra, :Aux2, :DeviceId, "
    ":LastModifiedDate, :X, :Y, :Z, :idSync, :SyncOrigin, :DeviceType, :DeviceSerialNumber, :DeviceVersionNumber)");

// Every column, as a data-access update writes them.
const QString updateEventSql = QStringLiteral(
    "UPDATE Events SET idRace = :idRace, RowIndex = :RowIndex, BibNumber = :BibNumber, Run = :Run, Ticks = :Ticks, "
    "TicksAux = :TicksAux, PhysicalChannel = :PhysicalChannel, LogicalChannel = :LogicalChannel, Penalty = :Penalty, "
    "RadioSpeed = :RadioSpeed, Aux = :Aux, Flag = :Flag, TimeCorrection = :TimeCorrection, Extra = :Extra, Aux2 = :Aux2, "
    "DeviceId = :DeviceId, LastModifiedDate = :LastModifiedDate, X = :X, Y = :Y, Z = :Z, idSync = :idSync, "
    "SyncOrigin = :SyncOrigin, DeviceType = :DeviceType, DeviceSerialNumber = :DeviceSerialNumber, "
    "DeviceVersionNumber = :DeviceVersionNumber WHERE idEvent = :idEvent");

// Derives the values from base, so that a column copied into the wrong place shows up as a wrong
// number. With base 100, BibNumber is 101, LastModifiedDate 113, Extra "extra 100" and
// DeviceVersionNumber "v100"; base 200 changes these to 201, 213, "extra 200" and "v200". The ids,
// X, Y, Z, DeviceType and DeviceSerialNumber do not depend on base, so an update from one base to
// another leaves them as they were.
QVariantMap eventValues(qlonglong base)
{
    return {{QStringLiteral(":idEvent"), eventId}, {QStringLiteral(":idRace"), raceId}, {QStringLiteral(":RowIndex"), base},
            {QStringLiteral(":BibNumber"), base + 1}, {QStringLiteral(":Run"), base + 2}, {QStringLiteral(":Ticks"), base + 3},
            {QStringLiteral(":TicksAux"), base + 4}, {QStringLiteral(":PhysicalChannel"), base + 5},
            {QStringLiteral(":LogicalChannel"), base + 6}, {QStringLiteral(":Penalty"), 0.5 + base},
            {QStringLiteral(":RadioSpeed"), base + 7}, {QStringLiteral(":Aux"), base + 8}, {QStringLiteral(":Flag"), base + 9},
            {QStringLiteral(":TimeCorrection"), base + 10}, {QStringLiteral(":Extra"), QStringLiteral("extra %1").arg(base)},
            {QStringLiteral(":Aux2"), base + 11}, {QStringLiteral(":DeviceId"), base + 12},
            {QStringLiteral(":LastModifiedDate"), base + 13}, {QStringLiteral(":X"), 1.5}, {QStringLiteral(":Y"), 2.5},
            {QStringLiteral(":Z"), 3.5}, {QStringLiteral(":idSync"), base + 14}, {QStringLiteral(":SyncOrigin"), base + 15},
            {QStringLiteral(":DeviceType"), QStringLiteral("type")}, {QStringLiteral(":DeviceSerialNumber"), QStringLiteral("serial")},
            {QStringLiteral(":DeviceVersionNumber"), QStringLiteral("v%1").arg(base)}};
}

// A row for table with every NOT NULL column given, the foreign-key columns
// pointing at the parents in `parents`.
void insertRow(const QString &table, const QString &keyColumn, const QString &key, const QVariantMap &parents)
{
    // Asks the file itself for the columns, so the helper follows the schema without a list of its
    // own. "notnull" is quoted because NOTNULL is a keyword in SQLite.
    const Orm::Query columns =
        exec(db(), QStringLiteral("SELECT name, \"notnull\", dflt_value FROM pragma_table_info(:t)"), {{QStringLiteral(":t"), table}});
    QStringList names;
    QStringList placeholders;
    QVariantMap binds;
    for (int c = 0; c < columns.rowCount(); ++c) {
        const QString name = columns.value(c, 0).toString();
        // A NULL dflt_value means that the column has no DEFAULT clause. Columns that may be NULL
        // or have a default are left out of the INSERT unless they are the key or listed in
        // parents.
        const bool required = columns.value(c, 1).toInt() == 1 && columns.value(c, 2).isNull();
        // The key column is tested first, so a parents entry of the same name cannot replace the
        // key. Entries for columns this table lacks are simply not used, which lets a caller pass
        // one map for many tables. A required column gets its position as filler, for instance 2
        // for the third column, so two rows of one table receive equal fillers and can clash on a
        // unique index.
        QVariant value;
        if (name == keyColumn)
            value = key;
        else if (parents.contains(name))
            value = parents.value(name);
        else if (required)
            value = c;
        else
            continue;
        // The two lists grow together, so the nth placeholder belongs to the nth column. The bind
        // key needs the colon, since a name without it does not bind.
        names.append(name);
        placeholders.append(QLatin1Char(':') + name);
        binds.insert(QLatin1Char(':') + name, value);
    }
    // Table and column names come from the schema, never from outside.
    exec(db(), QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(QLatin1String(", ")), placeholders.join(QLatin1String(", "))),
         binds);
}

} // namespace

// QtTest runs init() and cleanup() around each test, so every test has a file and a directory of
// its own. The names of the slots matter: init() decides by them whether a test gets the copy or a
// new file.
class TestRaceDatabaseSchema : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void newFileHoldsExactlyTheSchemaObjects();
    void newFileHoldsTheSeedAndVersionRows();
    void reopeningChangesNothing();
    void eventInsertAndUpdateWriteLogRows();
    void pointInsertAndUpdateWriteLogRows();
    void guardTriggerMessages_data();
    void guardTriggerMessages();
    void guardTriggerRollsBackTheWholeTransaction();
    void optionalReferencesMayBeEmpty();
    void deletingARaceCascadesOnTheCreatingConnection();
    void groupBibsView_data();
    void groupBibsView();
    void uniqueIndexes_data();
    void uniqueIndexes();

private:
    // A new file made by the pool for the class; the tests of the schema's
    // behaviour open a copy of it, those of a new file and its reopening
    // make their own.
    QTemporaryDir m_made;
    // Written by initTestCase() and closed there; after that it serves as the source for the
    // copies, so no test changes what the next one starts from.
    QString m_madePath;
    // Replaced in init(), which deletes the directory of the test before. cleanup() must have
    // closed the connections by then.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

// Making a file runs the whole bootstrap, so it is done once for the tests that can work on a
// copy.
void TestRaceDatabaseSchema::initTestCase()
{
    m_madePath = m_made.filePath(QStringLiteral("HalvoDB_made.hdb"));
    DatabaseTest::openRaceFile(m_madePath);
    // In write-ahead mode recent pages can still sit in a companion file beside the database.
    // Closing the last connection folds them into the main file; init() copies that file alone, so
    // content left in a companion would be missing from each copy.
    Dal_QxORM::closeAllDatabases();
    QVERIFY(!Dal_QxORM::anyCompanionExists(m_madePath));
}

void TestRaceDatabaseSchema::init()
{
    m_dir.reset(new QTemporaryDir);
    m_path = m_dir->filePath(QStringLiteral("HalvoDB_test.hdb"));
    // Tests whose name starts with "newFile", and reopeningChangesNothing, must find no file at
    // m_path, so that openRaceFile() creates one. A further test that needs a new file must follow
    // the prefix or be added to this condition, or it will silently run on the copy.
    const QByteArray function = QTest::currentTestFunction();
    if (!function.startsWith("newFile") && function != "reopeningChangesNothing")
        QVERIFY(QFile::copy(m_madePath, m_path));
    DatabaseTest::openRaceFile(m_path);
}

void TestRaceDatabaseSchema::cleanup()
{
    // Closing comes before the check and before the next init() removes the directory. A
    // connection still registered here would carry over into the next test.
    Dal_QxORM::closeAllDatabases();
    QVERIFY(!DatabaseTest::raceConnectionsLeft());
}

void TestRaceDatabaseSchema::newFileHoldsExactlyTheSchemaObjects()
{
    QStringList tables;
    for (const QVariant &name : DatabaseTest::column(db(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
        tables.append(name.toString());
    // SQLite creates sqlite_sequence itself as soon as a table uses AUTOINCREMENT, so it appears
    // in sqlite_master without being one of the schema's own tables. Both lists are sorted because
    // the order of creation is not part of the check.
    QStringList expectedTables = DatabaseTest::Expected::tables() << QStringLiteral("sqlite_sequence");
    tables.sort();
    expectedTables.sort();
    QCOMPARE(tables, expectedTables);

    QStringList indexes;
    for (const QVariant &name : DatabaseTest::column(db(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'")))
        indexes.append(name.toString());
    QStringList expectedIndexes = DatabaseTest::Expected::namedIndexes();
    // The key of every table without an integer row id is its automatic index.
    for (const QString &table : DatabaseTest::Expected::tables()) {
        // The four tables named here are the ones with an integer row id, which needs no separate
        // index. For any other table SQLite names the index of the key after the table, such as
        // sqlite_autoindex_Events_1.
        if (!QStringList{QStringLiteral("HistoricalPoints"), QStringLiteral("HistoricalEvents"), QStringLiteral("ChangeLogs"),
                         QStringLiteral("Synchronizationes")}
                 .contains(table))
            expectedIndexes.append(QStringLiteral("sqlite_autoindex_%1_1").arg(table));
    }
    indexes.sort();
    expectedIndexes.sort();
    QCOMPARE(indexes, expectedIndexes);

    QStringList triggers;
    for (const QVariant &name : DatabaseTest::column(db(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'")))
        triggers.append(name.toString());
    QStringList expectedTriggers = DatabaseTest::Expected::triggers();
    // Checks the expected list itself: an entry lost from it should be reported as such and not as
    // a surplus trigger in the file.
    QCOMPARE(expectedTriggers.size(), 56);
    triggers.sort();
    expectedTriggers.sort();
    QCOMPARE(triggers, expectedTriggers);
    // Matching names do not show where a trigger is attached, so the table of each one is looked
    // up as well.
    for (const QString &trigger : qAsConst(expectedTriggers))
        QCOMPARE(exec(db(), QStringLiteral("SELECT tbl_name FROM sqlite_master WHERE type = 'trigger' AND name = :n"),
                      {{QStringLiteral(":n"), trigger}})
                     .value(0, 0)
                     .toString(),
                 DatabaseTest::Expected::triggerTable(trigger));

    // Every table's columns: names, declared types (SQLite names some of
    // them in capitals, and reads them in any case) and NOT NULL, in order.
    for (const QString &table : DatabaseTest::Expected::tables()) {
        // Each column becomes one string of name, type and NOT NULL flag: a required column Run
        // declared INTEGER would read "Run|integer|1". Comparing the lists unsorted makes a
        // changed column order fail too.
        QStringList columns;
        const Orm::Query info = exec(db(), QStringLiteral("SELECT name, lower(type), \"notnull\" FROM pragma_table_info(:t) "
                                                          "ORDER BY cid"),
                                     {{QStringLiteral(":t"), table}});
        for (int c = 0; c < info.rowCount(); ++c)
            columns.append(QStringList{info.value(c, 0).toString(), info.value(c, 1).toString(), info.value(c, 2).toString()}
                               .join(QLatin1Char('|')));
        QStringList expected;
        // Takes the expected entry apart and lowers the type alone, to match lower(type) in the
        // query. Names keep their case and must agree exactly.
        for (const QString &column : DatabaseTest::Expected::columns().value(table))
            expected.append(column.section(QLatin1Char('|'), 0, 0) + QLatin1Char('|')
                            + column.section(QLatin1Char('|'), 1, 1).toLower() + QLatin1Char('|')
                            + column.section(QLatin1Char('|'), 2, 2));
        QCOMPARE(columns, expected);
    }

    // The script's indexes: table, uniqueness, columns and their order.
    for (const QString &expected : DatabaseTest::Expected::partIndexes()) {
        // An expected entry reads name, table, uniqueness and key columns, divided by bars. The
        // first two parts are used for the lookup; then the whole string is rebuilt from what the
        // file reports and compared at once.
        const QString name = expected.section(QLatin1Char('|'), 0, 0);
        const QString table = expected.section(QLatin1Char('|'), 1, 1);
        // If the index is missing, the query has no row and value(0, 0) is invalid. It turns into
        // an empty string, and the comparison below fails with both texts shown.
        const QVariant unique = exec(db(), QStringLiteral("SELECT \"unique\" FROM pragma_index_list(:t) WHERE name = :n"),
                                     {{QStringLiteral(":t"), table}, {QStringLiteral(":n"), name}})
                                    .value(0, 0);
        QStringList keyColumns;
        const Orm::Query info = exec(db(), QStringLiteral("SELECT name, \"desc\" FROM pragma_index_xinfo(:n) WHERE key = 1 "
                                                          "ORDER BY seqno"),
                                     {{QStringLiteral(":n"), name}});
        for (int c = 0; c < info.rowCount(); ++c)
            keyColumns.append(info.value(c, 0).toString() + (info.value(c, 1).toInt() ? QStringLiteral(" DESC") : QString()));
        QCOMPARE(QStringList({name, table, unique.toString(), keyColumns.join(QLatin1Char(','))}).join(QLatin1Char('|')),
                 expected);
    }

    QCOMPARE(DatabaseTest::column(db(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view'")),
             (QVariantList{QStringLiteral("vwGroupBibs")}));

    // The event history triggers are the ones of 1.24.0: they copy the new columns.
    QVERIFY(scalar(db(), QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'EventsHistoricalUpdate'"))
                .toString()
                .contains(QStringLiteral("new.DeviceVersionNumber")));
    QCOMPARE(scalar(db(), QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
}

void TestRaceDatabaseSchema::newFileHoldsTheSeedAndVersionRows()
{
    // Sorting by MinorVersion puts the 1.23 row at index 0 and the 1.24 row at index 1, which the
    // checks below rely on.
    const Orm::Query versions = exec(db(), QStringLiteral("SELECT idSoftware, MajorVersion, MinorVersion, RevisionVersion, BuildVersion "
                                                          "FROM Softwares WHERE SoftwareName = 'HalvoDB' ORDER BY MinorVersion"));
    QCOMPARE(versions.rowCount(), 2);
    // Counted again without the name filter, so a row for any other software would fail here.
    QCOMPARE(scalar(db(), QStringLiteral("SELECT COUNT(*) FROM Softwares")).toInt(), 2);
    QCOMPARE(versions.value(0, 0).toString(), QStringLiteral("f96176d5-c8bd-425b-8642-eb7dfe617b48"));
    QCOMPARE(QStringList({versions.value(0, 1).toString(), versions.value(0, 2).toString(), versions.value(0, 3).toString(),
                          versions.value(0, 4).toString()}),
             QStringList({"1", "23", "0", "0"}));
    QCOMPARE(QStringList({versions.value(1, 1).toString(), versions.value(1, 2).toString(), versions.value(1, 3).toString(),
                          versions.value(1, 4).toString()}),
             QStringList({"1", "24", "0", "0"}));
    // The first row must carry a fixed id, but this one is checked for its form alone: 36
    // characters, so no braces, and readable as a UUID that is not null.
    const QString newRowId = versions.value(1, 0).toString();
    QCOMPARE(newRowId.size(), 36);
    QVERIFY(!QUuid::fromString(newRowId).isNull());

    const Orm::Query programs = exec(db(), QStringLiteral("SELECT idProgram, RowIndex, ProgramName FROM Programs"));
    // Rows are joined to single strings and sorted, so the check covers every selected column
    // while ignoring the order in which the seed was written.
    QStringList programRows;
    for (int r = 0; r < programs.rowCount(); ++r)
        programRows.append(QStringList{programs.value(r, 0).toString(), programs.value(r, 1).toString(), programs.value(r, 2).toString()}
                               .join(QLatin1Char('|')));
    QStringList expectedPrograms = DatabaseTest::Expected::programs();
    programRows.sort();
    expectedPrograms.sort();
    QCOMPARE(programRows, expectedPrograms);

    const Orm::Query configurations =
        exec(db(), QStringLiteral("SELECT idConfiguration, idProgram, RowIndex, ConfigurationName, VersionType FROM Configurations"));
    QStringList configurationRows;
    for (int r = 0; r < configurations.rowCount(); ++r) {
        QStringList values;
        for (int c = 0; c < 5; ++c)
            values.append(configurations.value(r, c).toString());
        configurationRows.append(values.join(QLatin1Char('|')));
    }
    QStringList expectedConfigurations = DatabaseTest::Expected::configurations();
    QCOMPARE(expectedConfigurations.size(), 56);
    configurationRows.sort();
    expectedConfigurations.sort();
    QCOMPARE(configurationRows, expectedConfigurations);

    // Apart from the three seeded tables a new file must be empty; a stray log row left behind by
    // the seeding would show up here. The table name is passed as the message, so a failure tells
    // which table has rows.
    for (const QString &table : DatabaseTest::Expected::tables()) {
        if (table == QLatin1String("Softwares") || table == QLatin1String("Programs") || table == QLatin1String("Configurations"))
            continue;
        QVERIFY2(scalar(db(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt() == 0, qPrintable(table));
    }
}

void TestRaceDatabaseSchema::reopeningChangesNothing()
{
    // init() has just created this file, so closing and opening it again takes the path for an
    // existing file.
    Dal_QxORM::closeAllDatabases();
    // Starts after the first opening, so the search for the bootstrap message covers the second
    // opening alone.
    DatabaseTest::LogCapture log;
    DatabaseTest::openRaceFile(m_path);
    QVERIFY(!log.contains(QtInfoMsg, QStringLiteral("Bootstrap DB")));
    // The same totals as in a new file: seed rows inserted a second time under new ids would raise
    // them.
    QCOMPARE(scalar(db(), QStringLiteral("SELECT COUNT(*) FROM Softwares")).toInt(), 2);
    QCOMPARE(scalar(db(), QStringLiteral("SELECT COUNT(*) FROM Programs")).toInt(), 11);
    QCOMPARE(scalar(db(), QStringLiteral("SELECT COUNT(*) FROM Configurations")).toInt(), 56);
}

void TestRaceDatabaseSchema::eventInsertAndUpdateWriteLogRows()
{
    insertRace(raceId);
    exec(db(), insertEventSql, eventValues(100));

    const Orm::Query inserted =
        exec(db(), QStringLiteral("SELECT idEntity, TableName, ColumnName, OldValue, NewValue FROM ChangeLogs ORDER BY id"));
    // One log row per logged column, not one per event: the insert fills 26 columns, and 11 of
    // them are logged.
    QCOMPARE(inserted.rowCount(), 11);
    QStringList columns;
    for (int r = 0; r < inserted.rowCount(); ++r) {
        columns.append(inserted.value(r, 2).toString());
        QCOMPARE(inserted.value(r, 0).toString(), eventId);
        QCOMPARE(inserted.value(r, 1).toString(), QStringLiteral("Events"));
        // An insert has no earlier value, so OldValue must be NULL and not an empty text.
        QVERIFY(inserted.value(r, 3).isNull());
    }
    QCOMPARE(columns, DatabaseTest::Expected::eventChangeLogInsertColumns());
    // The first logged column is BibNumber, 100 + 1, and the last of the eleven is Extra. Numbers
    // are compared as text here.
    QCOMPARE(inserted.value(0, 4).toString(), QStringLiteral("101"));
    QCOMPARE(inserted.value(10, 4).toString(), QStringLiteral("extra 100"));

    Orm::Query history = exec(db(), QStringLiteral("SELECT idEvent, LastModifiedDate, BibNumber, Extra, X, DeviceVersionNumber "
                                                   "FROM HistoricalEvents ORDER BY id"));
    QCOMPARE(history.rowCount(), 1);
    QCOMPARE(history.value(0, 0).toString(), eventId);
    // LastModifiedDate is base + 13, so 113 shows that the history row took the event's own date
    // and not the time of the insert.
    QCOMPARE(history.value(0, 1).toLongLong(), 113);
    QCOMPARE(history.value(0, 2).toLongLong(), 101);
    QCOMPARE(history.value(0, 5).toString(), QStringLiteral("v100"));

    exec(db(), updateEventSql, eventValues(200));
    // The log ids of this file start at 1 and the insert used eleven, so id > 11 selects what the
    // update wrote.
    const Orm::Query updated = exec(db(), QStringLiteral("SELECT ColumnName, OldValue, NewValue FROM ChangeLogs WHERE id > 11 ORDER BY id"));
    QCOMPARE(updated.rowCount(), 10);
    QStringList updatedColumns;
    for (int r = 0; r < updated.rowCount(); ++r)
        updatedColumns.append(updated.value(r, 0).toString());
    QStringList expectedColumns = DatabaseTest::Expected::eventChangeLogUpdateColumns();
    // Sorted on both sides, unlike the insert above: for an update the set of columns is checked,
    // not the order in which they are logged.
    updatedColumns.sort();
    expectedColumns.sort();
    QCOMPARE(updatedColumns, expectedColumns);
    const Orm::Query bib = exec(db(), QStringLiteral("SELECT OldValue, NewValue FROM ChangeLogs WHERE id > 11 AND ColumnName = 'BibNumber'"));
    QCOMPARE(bib.value(0, 0).toString(), QStringLiteral("101"));
    QCOMPARE(bib.value(0, 1).toString(), QStringLiteral("201"));

    history = exec(db(), QStringLiteral("SELECT idEvent, LastModifiedDate, BibNumber, Extra, X, DeviceVersionNumber "
                                        "FROM HistoricalEvents ORDER BY id"));
    QCOMPARE(history.rowCount(), 2);
    // The second history row holds the values after the update: 200 + 13 for the date and 200 + 1
    // for the bib. Points do the reverse, as the next test shows, so the two kinds of history must
    // not be read in the same way.
    QCOMPARE(history.value(1, 1).toLongLong(), 213);
    QCOMPARE(history.value(1, 2).toLongLong(), 201);
    QCOMPARE(history.value(1, 3).toString(), QStringLiteral("extra 200"));
    QCOMPARE(history.value(1, 5).toString(), QStringLiteral("v200"));
}

void TestRaceDatabaseSchema::pointInsertAndUpdateWriteLogRows()
{
    insertRace(raceId);
    const QString pointId = newId();
    exec(db(), QStringLiteral("INSERT INTO Points (idPoint, idRace, RowIndex, BibNumber, Run, LogicCh, Judge, Flag, Value, Extra) "
                              "VALUES (:id, :race, 1, 7, 1, 0, 3, 0, 8.5, 'x')"),
         {{QStringLiteral(":id"), pointId}, {QStringLiteral(":race"), raceId}});
    QStringList columns;
    for (const QVariant &c : DatabaseTest::column(db(), QStringLiteral("SELECT ColumnName FROM ChangeLogs ORDER BY id")))
        columns.append(c.toString());
    QCOMPARE(columns, DatabaseTest::Expected::pointChangeLogInsertColumns());
    // There is one history row at this point, so a query without a condition reads the right one.
    QCOMPARE(scalar(db(), QStringLiteral("SELECT Value FROM HistoricalPoints")).toDouble(), 8.5);

    // Changes two columns and leaves the rest, so that the log can be checked for rows about
    // changed columns alone.
    exec(db(), QStringLiteral("UPDATE Points SET Value = 9.5, Judge = 4 WHERE idPoint = :id"), {{QStringLiteral(":id"), pointId}});
    const Orm::Query history = exec(db(), QStringLiteral("SELECT Value, Judge FROM HistoricalPoints ORDER BY id"));
    QCOMPARE(history.rowCount(), 2);
    // The update trigger keeps the values from before the update.
    QCOMPARE(history.value(1, 0).toDouble(), 8.5);
    QCOMPARE(history.value(1, 1).toLongLong(), 3);
    // Six rows from the insert plus one each for Value and Judge. Logging unchanged columns as
    // well would give a higher total.
    QCOMPARE(scalar(db(), QStringLiteral("SELECT COUNT(*) FROM ChangeLogs")).toInt(), 6 + 2);
}

void TestRaceDatabaseSchema::guardTriggerMessages_data()
{
    // Carries a position in Expected::foreignKeys() instead of the entry itself, so the test
    // function must read the same list in the same order.
    QTest::addColumn<int>("key");
    for (int i = 0; i < DatabaseTest::Expected::foreignKeys().size(); ++i) {
        const auto &key = DatabaseTest::Expected::foreignKeys().at(i);
        QTest::newRow(qPrintable(key.constraint)) << i;
    }
}

void TestRaceDatabaseSchema::guardTriggerMessages()
{
    QFETCH(int, key);
    const DatabaseTest::Expected::ForeignKey fk = DatabaseTest::Expected::foreignKeys().at(key);

    // Parents for every foreign key a child row may need.
    const QString athlete = newId();
    const QString group = newId();
    const QString startingList = newId();
    insertRace(raceId);
    // Each parent is inserted after the race it points at, because the guard triggers would refuse
    // it otherwise.
    exec(db(), QStringLiteral("INSERT INTO Events (idEvent, idRace, RowIndex, BibNumber, Run, PhysicalChannel, LogicalChannel, Flag) "
                              "VALUES (:e, :r, 1, 1, 1, 1, 0, 0)"),
         {{QStringLiteral(":e"), eventId}, {QStringLiteral(":r"), raceId}});
    exec(db(), QStringLiteral("INSERT INTO Athletes (idAthlete, idRace) VALUES (:a, :r)"),
         {{QStringLiteral(":a"), athlete}, {QStringLiteral(":r"), raceId}});
    exec(db(), QStringLiteral("INSERT INTO Groups (idGroup, idRace, Run, GroupIndex) VALUES (:g, :r, 1, 1)"),
         {{QStringLiteral(":g"), group}, {QStringLiteral(":r"), raceId}});
    exec(db(), QStringLiteral("INSERT INTO StartingLists (idStartingList, idRace) VALUES (:s, :r)"),
         {{QStringLiteral(":s"), startingList}, {QStringLiteral(":r"), raceId}});
    // One valid value for each foreign-key column used by the child tables. insertRow() picks out
    // those the table has. The program and the configuration are not inserted by this test, so
    // they must come from the seed.
    QVariantMap parents{{QStringLiteral("idRace"), raceId},       {QStringLiteral("idEvent"), eventId},
                        {QStringLiteral("idAthlete"), athlete},   {QStringLiteral("idGroup"), group},
                        {QStringLiteral("idStartingList"), startingList}, {QStringLiteral("idProgram"), QStringLiteral("SI")},
                        {QStringLiteral("idConfiguration"), QStringLiteral("SI_AS")}};
    // Builds the key's name from the table's by dropping the final s: Events gives idEvent,
    // StartingListRelays gives idStartingListRelay. A child table whose name or key does not
    // follow this pattern needs a case of its own.
    const QString keyColumn = fk.child == QLatin1String("Configurations") ? QStringLiteral("idConfiguration")
                                                                           : QStringLiteral("id") + fk.child.chopped(1);

    // Differs from the valid map in the tested column alone, so no other foreign key can be the
    // one that raises the error.
    QVariantMap orphan = parents;
    orphan.insert(fk.column, QStringLiteral("missing"));
    const QString orphanKey = fk.child == QLatin1String("Configurations") ? QStringLiteral("XX_XX") : newId();
    try {
        insertRow(fk.child, keyColumn, orphanKey, orphan);
        QFAIL("an orphan row was inserted");
    } catch (const Orm::SqlError &e) {
        // The message names both table and constraint, so a trigger that fires under the wrong
        // constraint fails the test although the row was refused.
        QCOMPARE(e.get().databaseText(),
                 QStringLiteral("Insert on table %1 violates foreign key constraint %2").arg(fk.child, fk.constraint));
    }

    const QString validKey = fk.child == QLatin1String("Configurations") ? QStringLiteral("YY_YY") : newId();
    // With the valid parents the same kind of insert must succeed. This shows that the refusal
    // above came from the missing parent, and it leaves a row for the update to work on.
    insertRow(fk.child, keyColumn, validKey, parents);
    try {
        // Updates have guard triggers of their own, with a message that starts differently. Table
        // and column names cannot be bound, so they are put into the text, while the key is bound.
        exec(db(), QStringLiteral("UPDATE %1 SET %2 = 'missing' WHERE %3 = :key").arg(fk.child, fk.column, keyColumn),
             {{QStringLiteral(":key"), validKey}});
        QFAIL("a row was pointed at a missing parent");
    } catch (const Orm::SqlError &e) {
        QCOMPARE(e.get().databaseText(),
                 QStringLiteral("Update on table %1 violates foreign key constraint %2").arg(fk.child, fk.constraint));
    }
}

void TestRaceDatabaseSchema::guardTriggerRollsBackTheWholeTransaction()
{
    DatabaseTest::LogCapture log;
    try {
        // Created inside the try block, so it is destroyed before the handler runs. The counts
        // further down therefore see the state after the session has ended.
        Dal_QxORM::DbSession session;
        Orm::Query race(QStringLiteral("INSERT INTO Races (idRace, idConfiguration, RaceName) VALUES (:id, 'SI_AS', 'Race')"));
        race.bind(QStringLiteral(":id"), raceId);
        // Valid by itself and run first, so that there is earlier work for the trigger to take
        // back.
        session.callQuery(race);
        Orm::Query event(QStringLiteral("INSERT INTO Events (idEvent, idRace, RowIndex, BibNumber, Run, PhysicalChannel, "
                                        "LogicalChannel, Flag) VALUES (:e, :r, 1, 1, 1, 1, 0, 0)"));
        event.bind(QStringLiteral(":e"), eventId).bind(QStringLiteral(":r"), QStringLiteral("no such race"));
        session.callQuery(event);
        QFAIL("the event was inserted");
    } catch (const Orm::SqlError &e) {
        QCOMPARE(e.get().databaseText(), QStringLiteral("Insert on table Events violates foreign key constraint FK_Events_0_0"));
    }
    // Both the race and anything logged along with it are gone, not just the refused event.
    QCOMPARE(scalar(db(), QStringLiteral("SELECT COUNT(*) FROM Races")).toInt(), 0);
    QCOMPARE(scalar(db(), QStringLiteral("SELECT COUNT(*) FROM ChangeLogs")).toInt(), 0);
    // The trigger has already ended the transaction when the session closes, and this must pass
    // without a warning.
    QVERIFY(log.messages(QtWarningMsg).isEmpty());
}

// A foreign key given as NULL must get past the guard triggers, which refuse an id that is not
// found. Without this distinction a NextTo without an event or a starting list without an athlete
// could not be stored.
void TestRaceDatabaseSchema::optionalReferencesMayBeEmpty()
{
    insertRace(raceId);
    exec(db(), QStringLiteral("INSERT INTO NextTos (idNextTo, idRace, RowIndex, BibNumber, Run, LogicalChannel, idEvent) "
                              "VALUES (:n, :r, 1, 1, 1, 0, NULL)"),
         {{QStringLiteral(":n"), newId()}, {QStringLiteral(":r"), raceId}});
    exec(db(), QStringLiteral("INSERT INTO StartingLists (idStartingList, idRace, idAthlete) VALUES (:s, :r, NULL)"),
         {{QStringLiteral(":s"), newId()}, {QStringLiteral(":r"), raceId}});
    QCOMPARE(scalar(db(), QStringLiteral("SELECT COUNT(*) FROM NextTos")).toInt(), 1);
    QCOMPARE(scalar(db(), QStringLiteral("SELECT COUNT(*) FROM StartingLists")).toInt(), 1);
}

// Cascades depend on foreign_keys, a setting SQLite keeps per connection and not in the file. It
// is checked first, so a failure there is not mistaken for a missing cascade in the schema.
void TestRaceDatabaseSchema::deletingARaceCascadesOnTheCreatingConnection()
{
    // This thread's connection is the one that ran the bootstrap script.
    QCOMPARE(scalar(db(), QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);

    insertRace(raceId);
    // A second race with an event of its own shows that the delete reaches the rows of one race
    // and not whole tables.
    const QString otherRace = newId();
    insertRace(otherRace);
    const QVariantMap race{{QStringLiteral("idRace"), raceId}};
    insertRow(QStringLiteral("Events"), QStringLiteral("idEvent"), eventId, race);
    const QString athlete = newId();
    insertRow(QStringLiteral("Athletes"), QStringLiteral("idAthlete"), athlete, race);
    const QString group = newId();
    insertRow(QStringLiteral("Groups"), QStringLiteral("idGroup"), group, race);
    // Points at the group and not at the race, so it can disappear only through a cascade over two
    // levels: race to group, group to group bib. The starting list relay below depends on its list
    // in the same way.
    insertRow(QStringLiteral("GroupBibs"), QStringLiteral("idGroupBib"), newId(), {{QStringLiteral("idGroup"), group}});
    const QString startingList = newId();
    insertRow(QStringLiteral("StartingLists"), QStringLiteral("idStartingList"), startingList,
              {{QStringLiteral("idRace"), raceId}, {QStringLiteral("idAthlete"), athlete}});
    insertRow(QStringLiteral("StartingListRelays"), QStringLiteral("idStartingListRelay"), newId(),
              {{QStringLiteral("idStartingList"), startingList}, {QStringLiteral("idAthlete"), athlete}});
    insertRow(QStringLiteral("Settings"), QStringLiteral("idSetting"), newId(), race);
    insertRow(QStringLiteral("Points"), QStringLiteral("idPoint"), newId(), race);
    insertRow(QStringLiteral("RunDefinitions"), QStringLiteral("idRunDefinition"), newId(), race);
    insertRow(QStringLiteral("Displayboards"), QStringLiteral("idDisplayboard"), newId(), race);
    insertRow(QStringLiteral("DualTimerItems"), QStringLiteral("idDualTimerItem"), newId(), race);
    insertRow(QStringLiteral("NextTos"), QStringLiteral("idNextTo"), newId(), {{QStringLiteral("idRace"), raceId}, {QStringLiteral("idEvent"), eventId}});
    insertRow(QStringLiteral("Events"), QStringLiteral("idEvent"), newId(), {{QStringLiteral("idRace"), otherRace}});
    // Counted just before the delete, after the event and point inserts have written their log
    // rows. The check that it is above zero keeps the comparison at the end from passing on an
    // empty log.
    const int logRows = scalar(db(), QStringLiteral("SELECT COUNT(*) FROM ChangeLogs")).toInt();
    QVERIFY(logRows > 0);

    exec(db(), QStringLiteral("DELETE FROM Races WHERE idRace = :id"), {{QStringLiteral(":id"), raceId}});

    // Events is left out of this list because the other race still has a row there; it is counted
    // separately below.
    for (const QString &table : {QStringLiteral("Athletes"), QStringLiteral("Groups"), QStringLiteral("GroupBibs"),
                                 QStringLiteral("StartingLists"), QStringLiteral("StartingListRelays"), QStringLiteral("Settings"),
                                 QStringLiteral("Points"), QStringLiteral("RunDefinitions"), QStringLiteral("Displayboards"),
                                 QStringLiteral("DualTimerItems"), QStringLiteral("NextTos")})
        QVERIFY2(scalar(db(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt() == 0, qPrintable(table));
    // The other race keeps its event; the log rows stay.
    QCOMPARE(scalar(db(), QStringLiteral("SELECT COUNT(*) FROM Events")).toInt(), 1);
    // An equal count shows two things: the cascade does not reach the log, and deleting events and
    // points adds no rows to it.
    QCOMPARE(scalar(db(), QStringLiteral("SELECT COUNT(*) FROM ChangeLogs")).toInt(), logRows);
}

void TestRaceDatabaseSchema::groupBibsView_data()
{
    // A flat list of pairs, from and to in turn: 1, 3, 2, 4 stands for the ranges 1 to 3 and 2 to
    // 4.
    QTest::addColumn<QVariantList>("ranges");
    QTest::addColumn<QVariantList>("bibs");

    QTest::newRow("5 to 7") << QVariantList{5, 7} << QVariantList{5, 6, 7};
    // The ranges share 2 and 3. Listing each range separately would give six rows, but the view
    // must give the four different numbers.
    QTest::newRow("overlapping ranges give each bib once") << QVariantList{1, 3, 2, 4} << QVariantList{1, 2, 3, 4};
    // From 9 to 4 must neither count down nor give nothing: the start is listed and the range ends
    // there.
    QTest::newRow("reversed range gives its start alone") << QVariantList{9, 4} << QVariantList{9};
}

void TestRaceDatabaseSchema::groupBibsView()
{
    QFETCH(QVariantList, ranges);
    QFETCH(QVariantList, bibs);

    insertRace(raceId);
    const QString group = newId();
    insertRow(QStringLiteral("Groups"), QStringLiteral("idGroup"), group, {{QStringLiteral("idRace"), raceId}});
    // Takes two entries at a time. For 1, 3, 2, 4 it runs with i at 0 and 2 and stops at 4; the
    // condition on i + 1 keeps at(i + 1) inside the list.
    for (int i = 0; i + 1 < ranges.size(); i += 2) {
        exec(db(), QStringLiteral("INSERT INTO GroupBibs (idGroupBib, idGroup, BibFrom, BibTo) VALUES (:id, :g, :from, :to)"),
             {{QStringLiteral(":id"), newId()}, {QStringLiteral(":g"), group}, {QStringLiteral(":from"), ranges.at(i)},
              {QStringLiteral(":to"), ranges.at(i + 1)}});
    }
    const Orm::Query view = exec(db(), QStringLiteral("SELECT idGroup, BibNumber FROM vwGroupBibs ORDER BY BibNumber"));
    QVariantList found;
    for (int r = 0; r < view.rowCount(); ++r) {
        // The ranges all belong to one group, so every row must name it. The numbers are kept with
        // their repeats, and a bib given twice would make the lists differ.
        QCOMPARE(view.value(r, 0).toString(), group);
        found.append(view.value(r, 1).toInt());
    }
    QCOMPARE(found, bibs);
}

void TestRaceDatabaseSchema::uniqueIndexes_data()
{
    // Each statement fixes all its values except the id and the race, so running it twice gives
    // two rows that agree in the columns of the unique index.
    QTest::addColumn<QString>("sql");
    // A bib of 0 gets no exception from the index: two such entries in the same race and run must
    // clash.
    QTest::newRow("starting list with bib 0 twice")
        << QStringLiteral("INSERT INTO StartingLists (idStartingList, idRace, Run, BibNumber) VALUES (:id, :race, 1, 0)");
    QTest::newRow("setting name twice")
        << QStringLiteral("INSERT INTO Settings (idSetting, idRace, ParameterName, DataValue) VALUES (:id, :race, 'P', 'v')");
    QTest::newRow("group index twice")
        << QStringLiteral("INSERT INTO Groups (idGroup, idRace, Run, GroupIndex) VALUES (:id, :race, 1, 1)");
    QTest::newRow("dual-timer item twice")
        << QStringLiteral("INSERT INTO DualTimerItems (idDualTimerItem, idRace, QueueIndex, RowIndex, ItemIndex, StartTimerValue, "
                          "TimerValue, IsArrived) VALUES (:id, :race, 1, 1, 1, 0, 0, 0)");
}

void TestRaceDatabaseSchema::uniqueIndexes()
{
    QFETCH(QString, sql);
    insertRace(raceId);
    // Has to succeed, since an exception here is outside the try block and fails the test.
    exec(db(), sql, {{QStringLiteral(":id"), newId()}, {QStringLiteral(":race"), raceId}});
    try {
        // Uses a new id, because a repeated primary key would be reported with the same opening
        // words and hide a missing index.
        exec(db(), sql, {{QStringLiteral(":id"), newId()}, {QStringLiteral(":race"), raceId}});
        QFAIL("the second row was accepted");
    } catch (const Orm::SqlError &e) {
        QVERIFY2(e.get().databaseText().startsWith(QStringLiteral("UNIQUE constraint failed")), e.what());
    }
}

// There is no main function here; this explicit instantiation is what ties the class to the test
// program.
template struct DravoTest::Registration<TestRaceDatabaseSchema>;

#include "tst_racedatabaseschema.moc"
