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

QStringList namesOf(const QVector<SchemaObject> &objects, const QString &type)
{
    QStringList names;
    for (const SchemaObject &object : objects) {
        if (object.type == type)
            names.append(object.name);
    }
    return names;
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
        QCOMPARE(RaceFileSchema::compare(connection.db()), QString());
        QCOMPARE(RaceFileSchema::check(connection.db()), QString());

        const QVector<SchemaObject> &reference = RaceFileSchema::reference();
        QVERIFY(namesOf(reference, QStringLiteral("table")).contains(QStringLiteral("Synchronizationes")));
        QVERIFY(namesOf(reference, QStringLiteral("trigger")).contains(QStringLiteral("EventsHistoricalInsert")));
        QVERIFY(namesOf(reference, QStringLiteral("view")).contains(QStringLiteral("vwGroupBibs")));
        QVERIFY(namesOf(reference, QStringLiteral("index")).contains(QStringLiteral("Rankings_idxRankings")));
        QVERIFY(!namesOf(reference, QStringLiteral("table")).contains(QStringLiteral("sqlite_sequence")));
    }

    // Each kind of foreign object is refused by name.
    void foreignObjectsAreRefused_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::newRow("trigger") << QStringList{"CREATE TRIGGER [Mine] AFTER INSERT ON [Races] BEGIN DELETE FROM [Events]; END"};
        QTest::newRow("view") << QStringList{"CREATE VIEW [vwMine] AS SELECT 1"};
        QTest::newRow("table") << QStringList{"CREATE TABLE [Mine] ([a] text)"};
        QTest::newRow("index") << QStringList{"CREATE INDEX [idxMine] ON [Races] ([RaceName])"};
        QTest::newRow("expression index") << QStringList{"CREATE INDEX [idxMine] ON [Races] (lower([RaceName]))"};
        QTest::newRow("column") << QStringList{"ALTER TABLE [Races] ADD COLUMN [Mine] text"};
        QTest::newRow("check constraint") << QStringList{"DROP TABLE [Logs]",
                                                          "CREATE TABLE [Logs] ([idLog] uniqueidentifier NOT NULL CHECK (length(idLog) > 0), "
                                                          "[Severity] int NULL, [Username] nvarchar(20) NOT NULL COLLATE NOCASE, "
                                                          "[Operation] nvarchar(50) NOT NULL COLLATE NOCASE, [LogDate] datetime NOT NULL, "
                                                          "[EntityType] nvarchar(50) NULL COLLATE NOCASE, [Message] ntext NULL, "
                                                          "CONSTRAINT [sqlite_autoindex_Logs_1] PRIMARY KEY ([idLog]))"};
        QTest::newRow("changed trigger body")
            << QStringList{"DROP TRIGGER [EventsHistoricalInsert]",
                           "CREATE TRIGGER [EventsHistoricalInsert] BEFORE INSERT ON [Events] BEGIN DELETE FROM [Races]; END"};
        QTest::newRow("changed view") << QStringList{"DROP VIEW [vwGroupBibs]",
                                                      "CREATE VIEW [vwGroupBibs] AS SELECT 1 AS idGroup, 2 AS BibNumber"};
        QTest::newRow("missing trigger") << QStringList{"DROP TRIGGER [EventsHistoricalInsert]"};
    }

    void foreignObjectsAreRefused()
    {
        QFETCH(QStringList, statements);
        const QString path = m_dir->filePath(QStringLiteral("HalvoDB_foreign.hdb"));
        StoreTest::createCurrentRaceFile(path);
        StoreTest::PlainConnection connection(path);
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
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("check behind a comment")
            << "[BibNumber] bigint NOT NULL" << "[BibNumber] bigint NOT NULL CHECK/**/(BibNumber < 0)";
        QTest::newRow("check after a comment holding a quote")
            << "[BibNumber] bigint NOT NULL" << "[BibNumber] bigint NOT NULL /* don't */ CHECK(BibNumber < 0)";
        QTest::newRow("not null on conflict ignore")
            << "[BibNumber] bigint NOT NULL" << "[BibNumber] bigint NOT NULL ON CONFLICT IGNORE";
        QTest::newRow("primary key on conflict ignore")
            << "PRIMARY KEY ([idEvent])" << "PRIMARY KEY ([idEvent]) ON CONFLICT IGNORE";
    }

    void clausesHiddenInTheCreateTextAreRefused()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        const QString path = m_dir->filePath(QStringLiteral("HalvoDB_hidden.hdb"));
        StoreTest::createCurrentRaceFile(path);
        StoreTest::rewriteTableSql(path, QStringLiteral("Events"), from, to);
        StoreTest::PlainConnection connection(path);
        QVERIFY(!RaceFileSchema::check(connection.db()).isEmpty());
    }

    void aFileWithoutAnIndexOfTheReferenceIsOurs()
    {
        const QString path = m_dir->filePath(QStringLiteral("HalvoDB_older.hdb"));
        StoreTest::createCurrentRaceFile(path);
        StoreTest::PlainConnection connection(path);
        connection.exec(QStringLiteral("DROP INDEX [Rankings_idxRankings2]"));
        QCOMPARE(RaceFileSchema::check(connection.db()), QString());
    }

    void olderSchemaIsRefused()
    {
        const QString path = m_dir->filePath(QStringLiteral("HalvoDB_script.hdb"));
        StoreTest::createRaceFile(path);
        StoreTest::PlainConnection connection(path);
        QVERIFY(!RaceFileSchema::check(connection.db()).isEmpty());
    }

    // Layout, comments, the case of words and the quoting of a name are not
    // part of what SQL says; literals, and a quoted name against a bare word,
    // are.
    void tokensKeepWhatSqliteReads_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("same");
        QTest::newRow("layout") << "CREATE  TRIGGER [A]\r\n  AFTER INSERT ON t BEGIN SELECT RAISE(ROLLBACK, 'Keep Case' ); END"
                                << "create trigger [a] after insert on t begin select raise(rollback,'Keep Case');end" << true;
        QTest::newRow("comments") << "CREATE TABLE t (a int -- it's\n, b text /* x */)" << "CREATE TABLE t (a int, b text)" << true;
        QTest::newRow("quoting styles") << "CREATE TABLE [t] (\"a\" int, `b` int)" << "CREATE TABLE \"T\" ([A] int, [b] int)" << true;
        QTest::newRow("literal case") << "SELECT 'Keep'" << "SELECT 'keep'" << false;
        QTest::newRow("doubled quote") << "SELECT 'it''s'" << "SELECT 'it' 's'" << false;
        QTest::newRow("quoted name against a word") << "CREATE TABLE t (a bigint [NOT] NULL)" << "CREATE TABLE t (a bigint NOT NULL)"
                                                    << false;
        QTest::newRow("check behind a comment") << "a NOT NULL CHECK/**/(a < 0)" << "a NOT NULL" << false;
        QTest::newRow("unterminated comment") << "a int /* CHECK(a < 0)" << "a int" << false;
        QTest::newRow("numbers") << "DEFAULT (0)" << "DEFAULT (0.0)" << false;
        QTest::newRow("operators") << "a <> b" << "a < > b" << false;
    }

    void tokensKeepWhatSqliteReads()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, same);
        QCOMPARE(RaceFileSchema::tokens(first) == RaceFileSchema::tokens(second), same);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {
const bool registered = DravoTest::registerTest<TestRaceFileSchema>("TestRaceFileSchema");
}

#include "tst_racefileschema.moc"
