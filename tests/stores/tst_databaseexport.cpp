/*
 * Checks that exporting the open race writes a complete, signed copy to another file, or fails and
 * leaves what stands there alone. Before each test a temporary folder gets a race file that is
 * opened through the pool, and rows are then added through that pool's connection, so they may
 * still sit only in the write-ahead log. The export is read back through a separate plain
 * connection. After each test the pool is closed, and the busy timeout and database name, which
 * outlive the test object, are put back.
 */
#include "testmain.h"

#include "database/databaseexport.h"
#include "database/databasepool.h"
#include "orm/database.h"
#include "orm/query.h"
#include "storetestsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <QtSql/QSqlQuery>

#include <memory>

using namespace Wenlo::Vek3;

namespace {

// Written through the calling thread's connection to the open race: the row
// sits in the write-ahead log until a checkpoint.
void addRace(const QString &name)
{
    Orm::Query insert(QStringLiteral("INSERT INTO Races (idRace, idConfiguration, RaceName) VALUES (:idRace, 'AS_AS', :RaceName)"));
    // Each call makes a new id, so one test can add several races.
    insert.bind(QStringLiteral(":idRace"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    insert.bind(QStringLiteral(":RaceName"), name);
    insert.exec(Orm::Database::instance().database());
}

} // namespace

class TestDatabaseExport : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The new folder is made first and the previous test's folder is deleted after that;
        // cleanup() has closed the databases in it by then.
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        StoreTest::useDataDirectory(m_dir->path());
        m_source = m_dir->filePath(QStringLiteral("HalvoDB_open.hdb"));
        StoreTest::createCurrentRaceFile(m_source, QStringLiteral("First"));
        // A checkpoint held up by a reader gives up quickly.
        Orm::Database::instance().setBusyTimeout(100);
        qApp->setProperty("DATABASE_NAME", m_source);
        Dal_QxORM::openPool();
    }

    // QTest runs this after a failed test too, so the short timeout and the database name do not
    // carry over into the next test.
    void cleanup()
    {
        Dal_QxORM::closeAllDatabases();
        Orm::Database::instance().setBusyTimeout(5000);
        qApp->setProperty("DATABASE_NAME", QVariant());
    }

    void exportHoldsRecentDataAndIsSigned()
    {
        addRace(QStringLiteral("Recent"));
        const QString destination = m_dir->filePath(QStringLiteral("export.hdb"));
        QString error;
        QVERIFY2(Dal_QxORM::exportRaceDatabase(destination, &error), qPrintable(error));
        StoreTest::PlainConnection copy(destination);
        QCOMPARE(copy.column(QStringLiteral("SELECT RaceName FROM Races ORDER BY RaceName")),
                 (QVariantList{QStringLiteral("First"), QStringLiteral("Recent")}));
        QCOMPARE(copy.column(QStringLiteral("SELECT count(*) FROM Softwares WHERE idSoftware = '00000000-0000-0000-0000-000000000000'")),
                 (QVariantList{1}));
    }

    // A reader keeps the log from being written back: the copy would lack the
    // last rows, so the export fails; an older export at the destination stays
    // as it was and nothing else is left beside it.
    void exportFailsWhenTheLogCannotBeWrittenBack()
    {
        addRace(QStringLiteral("Before"));
        StoreTest::PlainConnection reader(m_source);
        QSqlDatabase readerDb = reader.db();
        QVERIFY(readerDb.transaction());
        {
            QSqlQuery snapshot(readerDb);
            // In SQLite a plain BEGIN takes no snapshot, the first read does. From here on the
            // reader sees First and Before, and the log frames of a later commit can't be written
            // back while its transaction lasts. The inner block ends the query but not the
            // transaction.
            QVERIFY(snapshot.exec(QStringLiteral("SELECT count(*) FROM Races")) && snapshot.next());
        }
        addRace(QStringLiteral("After"));

        const QString destination = m_dir->filePath(QStringLiteral("export.hdb"));
        StoreTest::writeFile(destination, "an older export");
        QString error;
        DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("Export to ") + destination + QStringLiteral(" failed"));
        QVERIFY(!Dal_QxORM::exportRaceDatabase(destination, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(StoreTest::readAll(destination), QByteArray("an older export"));
        // The trailing star also finds names such as export.hdb-wal or a temporary name with the
        // same beginning.
        QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("export.hdb*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("export.hdb")});

        QVERIFY(readerDb.commit());
        // With the reader gone the same call replaces the old file, and First, Before and After
        // make the 3 rows.
        QVERIFY2(Dal_QxORM::exportRaceDatabase(destination, &error), qPrintable(error));
        QCOMPARE(StoreTest::PlainConnection(destination).column(QStringLiteral("SELECT count(*) FROM Races")), (QVariantList{3}));
        QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("export.hdb*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("export.hdb")});
    }

    void exportRefusesTheOpenRaceAsDestination()
    {
        QString error;
        DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("The export must go to another file"));
        QVERIFY(!Dal_QxORM::exportRaceDatabase(m_source, &error));
        // A copy that empties its destination before reading would have destroyed the open race
        // here.
        QVERIFY(QFileInfo(m_source).size() > 0);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_source;
};

template struct DravoTest::Registration<TestDatabaseExport>;

#include "tst_databaseexport.moc"
