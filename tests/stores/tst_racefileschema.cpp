#include "testmain.h"

#include "database/racefileschema.h"
#include "storetestsupport.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Wenlo::Vek3;
using Dal_QxORM::RaceFileSchema;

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

    void newRaceFileMatchesTheExpectedFingerprint()
    {
        const QString path = m_dir->filePath(QStringLiteral("HalvoDB_new.hdb"));
        StoreTest::createCurrentRaceFile(path);
        StoreTest::PlainConnection connection(path);
        const QByteArray fingerprint = RaceFileSchema::fingerprint(connection.db());
        if (fingerprint != RaceFileSchema::expectedFingerprint())
            qWarning("The race-file schema changed; its fingerprint is now %s", fingerprint.constData());
        QCOMPARE(fingerprint, RaceFileSchema::expectedFingerprint());
        QCOMPARE(RaceFileSchema::check(connection.db()), QString());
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

    void olderSchemaIsRefused()
    {
        const QString path = m_dir->filePath(QStringLiteral("HalvoDB_script.hdb"));
        StoreTest::createRaceFile(path);
        StoreTest::PlainConnection connection(path);
        QVERIFY(!RaceFileSchema::check(connection.db()).isEmpty());
    }

    void normalisingKeepsLiteralsAndDropsLayout()
    {
        QCOMPARE(RaceFileSchema::normalisedSql(QStringLiteral("CREATE  TRIGGER [A]\r\n  FOR EACH ROW SELECT RAISE(ROLLBACK, 'Keep Case' ) ")),
                 QStringLiteral("create trigger a select raise(rollback,'Keep Case')"));
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

template struct DravoTest::Registration<TestRaceFileSchema>;

#include "tst_racefileschema.moc"
