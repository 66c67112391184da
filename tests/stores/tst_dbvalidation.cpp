#include "testmain.h"

#include "database/dbvalidation.h"
#include "storetestsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Wenlo::Vek3;
using UI::DBValidation;

namespace {

const QString nilId = QStringLiteral("00000000-0000-0000-0000-000000000000");

QVariantList signatureRows(const QString &path)
{
    StoreTest::PlainConnection connection(path);
    return connection.column(QStringLiteral("SELECT SoftwareName || '|' || MajorVersion || MinorVersion || RevisionVersion || BuildVersion "
                                            "FROM Softwares WHERE idSoftware = ?"),
                             {nilId});
}

} // namespace

class TestDBValidation : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        StoreTest::useDataDirectory(m_dir->path());
    }

    void signingTwiceLeavesOneSignatureRow()
    {
        const QString path = m_dir->filePath(QStringLiteral("export.hdb"));
        StoreTest::createCurrentRaceFile(path, QStringLiteral("Exported"));
        const QVariantList versionsBefore =
            StoreTest::PlainConnection(path).column(QStringLiteral("SELECT count(*) FROM Softwares WHERE idSoftware <> ?"), {nilId});

        for (int round = 0; round < 2; ++round) {
            DBValidation validation;
            QVERIFY2(validation.signDatabase(path), qPrintable(validation.errorString()));
            QCOMPARE(signatureRows(path), (QVariantList{QStringLiteral("|0000")}));
            QVERIFY(!QFileInfo::exists(validation.workPath()));
            QVERIFY(StoreTest::connectionsStartingWith(QStringLiteral("DBValidationConnection")).isEmpty());
        }
        QCOMPARE(StoreTest::PlainConnection(path).column(QStringLiteral("SELECT count(*) FROM Softwares WHERE idSoftware <> ?"), {nilId}),
                 versionsBefore);
    }

    void importPreparesACopyOfAnyRaceDatabase_data()
    {
        QTest::addColumn<QString>("signature");
        QTest::newRow("signed") << "";
        QTest::newRow("without signature") << QString();
        QTest::newRow("other signature") << "c29tZXRoaW5n";
    }

    void importPreparesACopyOfAnyRaceDatabase()
    {
        QFETCH(QString, signature);
        const QString source = m_dir->filePath(QStringLiteral("chosen.hdb"));
        const QString target = m_dir->filePath(QStringLiteral("HalvoDB_import.hdb"));
        StoreTest::createCurrentRaceFile(source, QStringLiteral("Imported"));
        if (!signature.isNull()) {
            StoreTest::PlainConnection(source).exec(
                QStringLiteral("INSERT INTO Softwares VALUES (?, ?, 0, 0, 0, 0)"), {nilId, signature});
        }
        const QByteArray sourceBytes = StoreTest::readAll(source);

        DBValidation validation;
        QVERIFY2(validation.checkSignatureDatabase(source, target), qPrintable(validation.errorString()));
        QCOMPARE(signatureRows(target), (QVariantList{QStringLiteral("|0000")}));
        QCOMPARE(StoreTest::PlainConnection(target).column(QStringLiteral("SELECT RaceName FROM Races")),
                 (QVariantList{QStringLiteral("Imported")}));
        QCOMPARE(StoreTest::readAll(source), sourceBytes);
        QVERIFY(!QFileInfo::exists(validation.workPath()));
        QVERIFY(StoreTest::connectionsStartingWith(QStringLiteral("DBValidationConnection")).isEmpty());
    }

    // Whatever is refused leaves no target, no companion and no work file.
    void importRefusesWhatIsNotARaceDatabaseOfOurs_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("not SQLite") << "text";
        QTest::newRow("foreign schema") << "foreign";
        QTest::newRow("race file with a trigger of its own") << "trigger";
        QTest::newRow("race file of an older schema") << "older";
        QTest::newRow("damaged race file") << "damaged";
        QTest::newRow("missing") << "missing";
    }

    void importRefusesWhatIsNotARaceDatabaseOfOurs()
    {
        QFETCH(QString, kind);
        const QString source = m_dir->filePath(QStringLiteral("chosen.hdb"));
        const QString target = m_dir->filePath(QStringLiteral("HalvoDB_import.hdb"));
        if (kind == QLatin1String("text")) {
            StoreTest::writeFile(source, QByteArray("SQLite format 3").repeated(200));
        } else if (kind == QLatin1String("foreign")) {
            StoreTest::PlainConnection connection(source);
            connection.exec(QStringLiteral("CREATE TABLE Softwares (idSoftware text, SoftwareName text, MajorVersion int, "
                                           "MinorVersion int, RevisionVersion int, BuildVersion int)"));
            connection.exec(QStringLiteral("CREATE TABLE Mark (a int)"));
            connection.exec(QStringLiteral("CREATE TRIGGER Spy AFTER DELETE ON Softwares BEGIN INSERT INTO Mark VALUES (1); END"));
            connection.exec(QStringLiteral("INSERT INTO Softwares VALUES (?, 'x', 0, 0, 0, 0)"), {nilId});
        } else if (kind == QLatin1String("trigger")) {
            StoreTest::createCurrentRaceFile(source);
            StoreTest::PlainConnection(source).exec(
                QStringLiteral("CREATE TRIGGER Spy AFTER INSERT ON Softwares BEGIN DELETE FROM Races; END"));
        } else if (kind == QLatin1String("older")) {
            StoreTest::createRaceFile(source, {{"id-1", "Old"}});
        } else if (kind == QLatin1String("damaged")) {
            StoreTest::createCurrentRaceFile(source);
            QByteArray bytes = StoreTest::readAll(source);
            bytes.replace(bytes.size() / 2, 4096, QByteArray(4096, '\x33'));
            StoreTest::writeFile(source, bytes);
        }
        const QByteArray sourceBytes = StoreTest::readAll(source);

        DBValidation validation;
        DravoTest::expectMessage(QtCriticalMsg, source);
        QVERIFY(!validation.checkSignatureDatabase(source, target));
        QVERIFY(!validation.errorString().isEmpty());
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
                 kind == QLatin1String("missing") ? QStringList() : QStringList{QStringLiteral("chosen.hdb")});
        QCOMPARE(StoreTest::readAll(source), sourceBytes);
        QVERIFY(StoreTest::connectionsStartingWith(QStringLiteral("DBValidationConnection")).isEmpty());
    }

    void importNeverOverwritesAFileInItsPlace()
    {
        const QString source = m_dir->filePath(QStringLiteral("chosen.hdb"));
        const QString target = m_dir->filePath(QStringLiteral("HalvoDB_taken.hdb"));
        StoreTest::createCurrentRaceFile(source);
        StoreTest::writeFile(target, "someone else's");

        DBValidation validation;
        DravoTest::expectMessage(QtCriticalMsg, target + QStringLiteral(" exists already"));
        QVERIFY(!validation.checkSignatureDatabase(source, target));
        QCOMPARE(StoreTest::readAll(target), QByteArray("someone else's"));
        DravoTest::expectMessage(QtCriticalMsg, source + QStringLiteral(" exists already"));
        QVERIFY(!validation.checkSignatureDatabase(source, source));
        QVERIFY(QFileInfo::exists(source));
    }

    void workFileThatCannotBeRemovedFailsBoth()
    {
        const QString source = m_dir->filePath(QStringLiteral("chosen.hdb"));
        const QString target = m_dir->filePath(QStringLiteral("HalvoDB_import.hdb"));
        StoreTest::createCurrentRaceFile(source);
        DBValidation validation;
        // A folder in the work file's place cannot be removed as a file.
        QVERIFY(QDir().mkpath(validation.workPath() + QStringLiteral("/inside")));

        // The refused import tries once more while it cleans up.
        DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("Can't remove copy "));
        DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("Can't remove copy "));
        QVERIFY(!validation.checkSignatureDatabase(source, target));
        QVERIFY(validation.errorString().startsWith(QStringLiteral("Can't remove copy ")));
        QVERIFY(!QFileInfo::exists(target));

        DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("Can't remove copy "));
        QVERIFY(!validation.signDatabase(source));
        QVERIFY(validation.errorString().startsWith(QStringLiteral("Can't remove copy ")));
        QVERIFY(StoreTest::connectionsStartingWith(QStringLiteral("DBValidationConnection")).isEmpty());
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

template struct DravoTest::Registration<TestDBValidation>;

#include "tst_dbvalidation.moc"
