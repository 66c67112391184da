/*
 * Tests how a file is judged by its schema. There are two references, one for a new file and one
 * for a file upgraded from the oldest schema: compare() holds a file against one of them, while
 * check() accepts either and looks at the version first. Both return an empty text for a match and
 * otherwise the reason. The file tests make a race file, mostly alter it through a plain
 * connection, and look at the answer; the token tests at the end compare SQL texts without a file.
 */
#include "testmain.h"

#include "database/racefileschema.h"
#include "storetestsupport.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Wenlo::Vek3;
using Dal_QxORM::RaceFileSchema;
using Dal_QxORM::SchemaObject;

namespace {

// Keeps the order of the objects and compares the type exactly, so a misspelt type gives an empty
// list.
QStringList namesOf(const QVector<SchemaObject> &objects, const QString &type)
{
    QStringList names;
    for (const SchemaObject &object : objects) {
        if (object.type == type)
            names.append(object.name);
    }
    return names;
}

// Returns a plain C string because QTest::addRow() formats like printf, where a QString can't
// stand for %s.
const char *nameOf(StoreTest::Schema schema)
{
    return schema == StoreTest::Schema::Upgraded ? "upgraded" : "new";
}

} // namespace

class TestRaceFileSchema : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        StoreTest::useDataDirectory(m_dir->path());
    }

    void newRaceFileMatchesTheReference()
    {
        const QString path = m_dir->filePath(QStringLiteral("HalvoDB_new.hdb"));
        StoreTest::createCurrentRaceFile(path);
        StoreTest::PlainConnection connection(path);
        // Without a second argument compare() uses the reference of a new file.
        QCOMPARE(RaceFileSchema::compare(connection.db()), QString());
        QCOMPARE(RaceFileSchema::check(connection.db()), QString());

        const QVector<SchemaObject> &reference = RaceFileSchema::reference();
        // One known name for each type of object, so that a reference that came out empty or
        // partial doesn't pass just because it agrees with a file made the same way.
        QVERIFY(namesOf(reference, QStringLiteral("table")).contains(QStringLiteral("Synchronizationes")));
        QVERIFY(namesOf(reference, QStringLiteral("trigger")).contains(QStringLiteral("EventsHistoricalInsert")));
        QVERIFY(namesOf(reference, QStringLiteral("view")).contains(QStringLiteral("vwGroupBibs")));
        QVERIFY(namesOf(reference, QStringLiteral("index")).contains(QStringLiteral("Rankings_idxRankings")));
        // SQLite makes this table itself for AUTOINCREMENT columns, so it doesn't belong to the
        // schema that is compared.
        QVERIFY(!namesOf(reference, QStringLiteral("table")).contains(QStringLiteral("sqlite_sequence")));
    }

    // A file that the upgrade steps brought here from the oldest schema has
    // a schema of its own, built by the same steps.
    void upgradedRaceFileMatchesItsReference()
    {
        const QString path = m_dir->filePath(QStringLiteral("HalvoDB_upgraded.hdb"));
        StoreTest::createCurrentRaceFile(path, QStringLiteral("Race"), StoreTest::Schema::Upgraded);
        StoreTest::PlainConnection connection(path);
        // The file agrees with its own reference and, in the next line, not with a new file's. The
        // two really differ, and check() can accept this file only by knowing both.
        QCOMPARE(RaceFileSchema::compare(connection.db(), RaceFileSchema::upgradedReference()), QString());
        QVERIFY(!RaceFileSchema::compare(connection.db()).isEmpty());
        QCOMPARE(RaceFileSchema::check(connection.db()), QString());
    }

    // Each kind of foreign object is refused by name, in either schema.
    void foreignObjectsAreRefused_data()
    {
        QTest::addColumn<StoreTest::Schema>("schema");
        QTest::addColumn<QStringList>("statements");
        // Each entry has a name and the statements that turn a good file into a foreign one. Where
        // an object is dropped and made again under its old name, only its content can give it
        // away.
        const QVector<QPair<const char *, QStringList>> changes{
            {"trigger", {"CREATE TRIGGER [Mine] AFTER INSERT ON [Races] BEGIN DELETE FROM [Events]; END"}},
            {"view", {"CREATE VIEW [vwMine] AS SELECT 1"}},
            {"table", {"CREATE TABLE [Mine] ([a] text)"}},
            {"index", {"CREATE INDEX [idxMine] ON [Races] ([RaceName])"}},
            {"expression index", {"CREATE INDEX [idxMine] ON [Races] (lower([RaceName]))"}},
            {"column", {"ALTER TABLE [Races] ADD COLUMN [Mine] text"}},
            {"check constraint",
             {"DROP TABLE [Logs]",
              "CREATE TABLE [Logs] ([idLog] uniqueidentifier NOT NULL CHECK (length(idLog) > 0), "
              "[Severity] int NULL, [Username] nvarchar(20) NOT NULL COLLATE NOCASE, "
              "[Operation] nvarchar(50) NOT NULL COLLATE NOCASE, [LogDate] datetime NOT NULL, "
              "[EntityType] nvarchar(50) NULL COLLATE NOCASE, [Message] ntext NULL, "
              "CONSTRAINT [sqlite_autoindex_Logs_1] PRIMARY KEY ([idLog]))"}},
            {"changed trigger body",
             {"DROP TRIGGER [EventsHistoricalInsert]",
              "CREATE TRIGGER [EventsHistoricalInsert] BEFORE INSERT ON [Events] BEGIN DELETE FROM [Races]; END"}},
            {"changed view", {"DROP VIEW [vwGroupBibs]", "CREATE VIEW [vwGroupBibs] AS SELECT 1 AS idGroup, 2 AS BibNumber"}},
            {"missing trigger", {"DROP TRIGGER [EventsHistoricalInsert]"}},
        };
        // Ten changes in two forms make twenty rows.
        for (const StoreTest::Schema schema : {StoreTest::Schema::New, StoreTest::Schema::Upgraded}) {
            for (const auto &change : changes)
                QTest::addRow("%s file, %s", nameOf(schema), change.first) << schema << change.second;
        }
        // Each object left is one of a new file's, but the guard triggers
        // that only a new file has are gone: half of one schema and half of
        // the other is neither.
        QTest::addRow("new file without its guard triggers")
            << StoreTest::Schema::New
            << QStringList{"DROP TRIGGER [fki_NextTos_idRace_Races_idRace]",     "DROP TRIGGER [fku_NextTos_idRace_Races_idRace]",
                           "DROP TRIGGER [fki_NextTos_idEvent_Events_idEvent]",   "DROP TRIGGER [fku_NextTos_idEvent_Events_idEvent]",
                           "DROP TRIGGER [fki_DualTimerItems_idRace_Races_idRace]", "DROP TRIGGER [fku_DualTimerItems_idRace_Races_idRace]"};
    }

    void foreignObjectsAreRefused()
    {
        QFETCH(StoreTest::Schema, schema);
        QFETCH(QStringList, statements);
        const QString path = m_dir->filePath(QStringLiteral("HalvoDB_foreign.hdb"));
        StoreTest::createCurrentRaceFile(path, QStringLiteral("Race"), schema);
        StoreTest::PlainConnection connection(path);
        // The file passes before the statements run, so the refusal afterwards is due to them
        // alone.
        QCOMPARE(RaceFileSchema::check(connection.db()), QString());
        for (const QString &statement : statements)
            connection.exec(statement);
        QVERIFY(!RaceFileSchema::check(connection.db()).isEmpty());
    }

    // Clauses that change what a write does, hidden from a reading of the
    // table through its pragmas: each would make event inserts fail, or
    // succeed and store nothing.
    void clausesHiddenInTheCreateTextAreRefused_data()
    {
        // In the CREATE text of Events, from is the piece to be replaced and to is what takes its
        // place.
        QTest::addColumn<StoreTest::Schema>("schema");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        for (const StoreTest::Schema schema : {StoreTest::Schema::New, StoreTest::Schema::Upgraded}) {
            const char *form = nameOf(schema);
            // The comment stands between CHECK and its bracket, so a search for the two side by
            // side finds nothing.
            QTest::addRow("%s file, check behind a comment", form)
                << schema << "[BibNumber] bigint NOT NULL" << "[BibNumber] bigint NOT NULL CHECK/**/(BibNumber < 0)";
            // A reader that doesn't skip comments would take the apostrophe in don't for the start
            // of a literal and lose the CHECK behind it.
            QTest::addRow("%s file, check after a comment holding a quote", form)
                << schema << "[BibNumber] bigint NOT NULL" << "[BibNumber] bigint NOT NULL /* don't */ CHECK(BibNumber < 0)";
            // With this clause SQLite skips a row that has a null here and reports no error, so
            // the event would be lost unnoticed.
            QTest::addRow("%s file, not null on conflict ignore", form)
                << schema << "[BibNumber] bigint NOT NULL" << "[BibNumber] bigint NOT NULL ON CONFLICT IGNORE";
            // The same for the key: a second event with an id already present would be dropped
            // without an error.
            QTest::addRow("%s file, primary key on conflict ignore", form)
                << schema << "PRIMARY KEY ([idEvent])" << "PRIMARY KEY ([idEvent]) ON CONFLICT IGNORE";
        }
    }

    void clausesHiddenInTheCreateTextAreRefused()
    {
        QFETCH(StoreTest::Schema, schema);
        QFETCH(QString, from);
        QFETCH(QString, to);
        const QString path = m_dir->filePath(QStringLiteral("HalvoDB_hidden.hdb"));
        StoreTest::createCurrentRaceFile(path, QStringLiteral("Race"), schema);
        StoreTest::rewriteTableSql(path, QStringLiteral("Events"), from, to);
        // Opened only after the rewrite, so this connection reads the changed text.
        StoreTest::PlainConnection connection(path);
        QVERIFY(!RaceFileSchema::check(connection.db()).isEmpty());
    }

    void aFileWithoutAnIndexOfTheReferenceIsOurs()
    {
        const QString path = m_dir->filePath(QStringLiteral("HalvoDB_older.hdb"));
        StoreTest::createCurrentRaceFile(path);
        StoreTest::PlainConnection connection(path);
        connection.exec(QStringLiteral("DROP INDEX [Rankings_idxRankings2]"));
        // A missing index is accepted, unlike the missing trigger above. The import test drops the
        // same index and expects its file to be taken too.
        QCOMPARE(RaceFileSchema::check(connection.db()), QString());
    }

    // The version is read first, from a Softwares table of ours only, so a
    // file of another version is told as such whatever else it holds.
    void otherVersionsAreRefusedAsSuch_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("refusal");
        // Each arg() fills the lowest marker still left, so arg(1).arg(27).arg(0) gives version
        // 1.27.0. The row is added to those the file has already.
        const QString versionRow = QStringLiteral("INSERT INTO Softwares VALUES ('x', 'HalvoDB', %1, %2, %3, 0)");
        const QString newer = QStringLiteral("it was written by a newer Dravo (schema version %1; this Dravo knows up to 1.26.0)");
        QTest::newRow("new file with a newer version row") << "new" << QStringList{versionRow.arg(1).arg(27).arg(0)}
                                                            << newer.arg(QStringLiteral("1.27.0"));
        // The last number counts as well: 1.26.1 is above 1.26.0 and is refused as newer.
        QTest::newRow("upgraded file with a newer revision") << "upgraded" << QStringList{versionRow.arg(1).arg(26).arg(1)}
                                                              << newer.arg(QStringLiteral("1.26.1"));
        // The file also has a column that is in neither reference, but the expected text speaks
        // only of the version, which shows that the version is checked first.
        QTest::newRow("newer file with a column we do not know")
            << "new" << QStringList{versionRow.arg(2).arg(0).arg(0), QStringLiteral("ALTER TABLE Races ADD COLUMN Weather text")}
            << newer.arg(QStringLiteral("2.0.0"));
        // This file gets no further statements; the version it was created with is already below
        // what is needed.
        QTest::newRow("file of the bootstrap script, never opened")
            << "script" << QStringList()
            << "its schema version 1.23.0 is older than 1.24.0 (opening it from the race-file folder upgrades it)";
        // 1.25.0 is past 1.24.0 but not above the newest known 1.26.0, so it is not called newer
        // and gets a text of its own.
        QTest::newRow("file an earlier Dravo left past ours")
            << "new" << QStringList{versionRow.arg(1).arg(25).arg(0)}
            << "its schema version 1.25.0 is past 1.24.0 (opening it from the race-file folder brings it back)";
        // The view offers a version 9.0.0. If it were read like the table, the refusal would speak
        // of a newer version; instead the renamed table is what gets reported.
        QTest::newRow("version row behind a view")
            << "new"
            << QStringList{QStringLiteral("ALTER TABLE Softwares RENAME TO Versions"),
                           QStringLiteral("CREATE VIEW Softwares AS SELECT * FROM Versions UNION ALL "
                                          "SELECT 'y', 'HalvoDB', 9, 0, 0, 0")}
            << "it holds the table Versions, which a race database has not";
    }

    void otherVersionsAreRefusedAsSuch()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, statements);
        QFETCH(QString, refusal);
        const QString path = m_dir->filePath(QStringLiteral("HalvoDB_version.hdb"));
        if (file == QLatin1String("script"))
            StoreTest::createRaceFile(path);
        else
            StoreTest::createCurrentRaceFile(path, QStringLiteral("Race"),
                                             file == QLatin1String("upgraded") ? StoreTest::Schema::Upgraded : StoreTest::Schema::New);
        StoreTest::PlainConnection connection(path);
        for (const QString &statement : statements)
            connection.exec(statement);
        // The whole text is compared, so a change to the wording or to the versions in check() has
        // to be made in the rows above as well.
        QCOMPARE(RaceFileSchema::check(connection.db()), refusal);
    }

    // Layout, comments, the case of words and the quoting of a name are not
    // part of what SQL says; literals, and a quoted name against a bare word,
    // are.
    void tokensKeepWhatSqliteReads_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("same");
        // Combines spacing, a line end and the case of words and names in one pair. The literal is
        // spelt alike on both sides, as its case does count.
        QTest::newRow("layout") << "CREATE  TRIGGER [A]\r\n  AFTER INSERT ON t BEGIN SELECT RAISE(ROLLBACK, 'Keep Case' ); END"
                                << "create trigger [a] after insert on t begin select raise(rollback,'Keep Case');end" << true;
        // The apostrophe in the line comment must not open a literal, and the comment ends with
        // its line, so the comma on the next line is still read.
        QTest::newRow("comments") << "CREATE TABLE t (a int -- it's\n, b text /* x */)" << "CREATE TABLE t (a int, b text)" << true;
        // SQLite takes square brackets, double quotes and backticks as quotes for a name, and
        // names match whatever their case.
        QTest::newRow("quoting styles") << "CREATE TABLE [t] (\"a\" int, `b` int)" << "CREATE TABLE \"T\" ([A] int, [b] int)" << true;
        QTest::newRow("literal case") << "SELECT 'Keep'" << "SELECT 'keep'" << false;
        // Two quotes inside a literal stand for one, so the first text has a single literal, it's,
        // while the second has two, it and s.
        QTest::newRow("doubled quote") << "SELECT 'it''s'" << "SELECT 'it' 's'" << false;
        // In brackets NOT is a name and becomes part of the column's type, which leaves NULL
        // alone, so the column would allow nulls.
        QTest::newRow("quoted name against a word") << "CREATE TABLE t (a bigint [NOT] NULL)" << "CREATE TABLE t (a bigint NOT NULL)"
                                                    << false;
        QTest::newRow("check behind a comment") << "a NOT NULL CHECK/**/(a < 0)" << "a NOT NULL" << false;
        // SQLite lets an unclosed block comment run to the end of the text. The two texts must
        // still not count as the same.
        QTest::newRow("unterminated comment") << "a int /* CHECK(a < 0)" << "a int" << false;
        // The two are equal in value, but one is an integer and the other a real number, so they
        // stay different tokens.
        QTest::newRow("numbers") << "DEFAULT (0)" << "DEFAULT (0.0)" << false;
        // Together the two signs are one operator, and with a space between them they are two
        // tokens.
        QTest::newRow("operators") << "a <> b" << "a < > b" << false;
    }

    void tokensKeepWhatSqliteReads()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, same);
        // Comparing the outcome with same lets one test serve both for pairs that must match and
        // for pairs that must not.
        QCOMPARE(RaceFileSchema::tokens(first) == RaceFileSchema::tokens(second), same);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

template struct DravoTest::Registration<TestRaceFileSchema>;

#include "tst_racefileschema.moc"
