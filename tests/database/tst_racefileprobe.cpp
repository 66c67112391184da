// The read-only look at a race file before the pool opens it: a file of any
// version the upgrade steps know passes (the opening upgrades it), one of a
// newer version is refused naming its version, and either way the file is
// left as it lay, with no "-wal" or "-shm" made beside it.

#include "testmain.h"

#include "database/databasefiles.h"
#include "database/databasepool.h"
#include "database/readonlyfile.h"
#include "database/schemaupgrades.h"
#include "racefilesupport.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace Wenlo::Vek3;

class TestRaceFileProbe : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void passesWhatTheStepsKnowAndLeavesNothing_data();
    void passesWhatTheStepsKnowAndLeavesNothing();

private:
    QTemporaryDir m_dir;
    QString m_currentFile;
};

void TestRaceFileProbe::initTestCase()
{
    // Through the pool, so in the write-ahead log as every file of ours.
    m_currentFile = m_dir.filePath(QStringLiteral("current.hdb"));
    DatabaseTest::openRaceFile(m_currentFile);
    Dal_QxORM::closeAllDatabases();
}

void TestRaceFileProbe::cleanup()
{
    Dal_QxORM::closeAllDatabases();
}

void TestRaceFileProbe::passesWhatTheStepsKnowAndLeavesNothing_data()
{
    const QVersionNumber current = Dal_QxORM::currentSchemaVersion();
    const QString newer = QStringLiteral("it was written by a newer Dravo (schema version %1; this Dravo knows up to %2)");
    // builtTo: the oldest schema, an upgrade step's version, or the current
    // one; newerRow: a version row added to that.
    QTest::addColumn<QVersionNumber>("builtTo");
    QTest::addColumn<QVersionNumber>("newerRow");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("oldest schema") << QVersionNumber(0, 9, 0) << QVersionNumber() << QString();
    QTest::newRow("older version") << QVersionNumber(1, 23, 0) << QVersionNumber() << QString();
    QTest::newRow("current version") << current << QVersionNumber() << QString();
    // An earlier Dravo wrote files past ours: the opening brings them back.
    const QVersionNumber readable = Dal_QxORM::readableSchemaVersion();
    QTest::newRow("version an earlier Dravo wrote") << current << readable << QString();
    const QVersionNumber revision(readable.majorVersion(), readable.minorVersion(), readable.microVersion() + 1);
    QTest::newRow("newer revision") << current << revision << newer.arg(revision.toString(), readable.toString());
    const QVersionNumber major(readable.majorVersion() + 1, 0, 0);
    QTest::newRow("newer major version") << current << major << newer.arg(major.toString(), readable.toString());
}

void TestRaceFileProbe::passesWhatTheStepsKnowAndLeavesNothing()
{
    QFETCH(QVersionNumber, builtTo);
    QFETCH(QVersionNumber, newerRow);
    QFETCH(QString, refusal);
    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".hdb"));
    if (builtTo == Dal_QxORM::currentSchemaVersion()) {
        QVERIFY(QFile::copy(m_currentFile, path));
    } else {
        DatabaseTest::createOldestFile(path);
        if (QVersionNumber(1, 0, 0) <= builtTo)
            DatabaseTest::upgradeFileTo(path, builtTo);
    }
    if (!newerRow.isNull()) {
        DatabaseTest::RawConnection raw(path);
        DatabaseTest::exec(raw.db(),
                           QStringLiteral("INSERT INTO Softwares (idSoftware, SoftwareName, MajorVersion, MinorVersion, "
                                          "RevisionVersion, BuildVersion) VALUES ('newer', 'HalvoDB', :major, :minor, :revision, 0)"),
                           {{QStringLiteral(":major"), newerRow.majorVersion()},
                            {QStringLiteral(":minor"), newerRow.minorVersion()},
                            {QStringLiteral(":revision"), newerRow.microVersion()}});
    }
    QVERIFY(!Dal_QxORM::anyCompanionExists(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    const QDateTime modified = QFileInfo(path).lastModified();

    QCOMPARE(Dal_QxORM::probeRaceFile(path), refusal);

    for (const QString &companion : Dal_QxORM::databaseFileSet(path).mid(1))
        QVERIFY2(!QFileInfo::exists(companion), qPrintable(companion));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
    QCOMPARE(QFileInfo(path).lastModified(), modified);
}

template struct DravoTest::Registration<TestRaceFileProbe>;

#include "tst_racefileprobe.moc"
