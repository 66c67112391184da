/*
 * Tests the two jobs of DBValidation: signing a race file in place, and importing a chosen file as
 * a new race file. A successful import leaves the source as it was and makes a target with a new
 * file's schema, the source's rows and a signature row; a refused one leaves nothing behind. Each
 * test builds its source in a fresh temporary folder with the StoreTest helpers, runs the
 * validation, and then looks at the files, the rows and the names of open connections. The test's
 * own connections are closed before the validation opens the same file.
 */
#include "testmain.h"

#include "database/dbvalidation.h"
#include "database/racefileschema.h"
#include "storetestsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Wenlo::Vek3;
using UI::DBValidation;

namespace {

// The idSoftware that tells the signature row from the version rows in the same table.
const QString nilId = QStringLiteral("00000000-0000-0000-0000-000000000000");

// Gives one text per signature row, with the name and the four version numbers joined. Comparing
// the whole list therefore checks the content and also that there is exactly one such row. In SQL,
// joining with a null gives null, so a missing number would not go unnoticed.
QVariantList signatureRows(const QString &path)
{
    StoreTest::PlainConnection connection(path);
    return connection.column(QStringLiteral("SELECT SoftwareName || '|' || MajorVersion || MinorVersion || RevisionVersion || BuildVersion "
                                            "FROM Softwares WHERE idSoftware = ?"),
                             {nilId});
}

// The order must match the VALUES in addEvent(): the two bound ids come first, then RowIndex 1,
// BibNumber 7, Run 1, both channels 1 and Flag 0.
const QString eventColumns = QStringLiteral("idEvent, idRace, RowIndex, BibNumber, Run, PhysicalChannel, LogicalChannel, Flag");

void addEvent(const StoreTest::PlainConnection &connection, const QString &idEvent, const QVariant &idRace)
{
    connection.exec(QStringLiteral("INSERT INTO Events (%1) VALUES (?, ?, 1, 7, 1, 1, 1, 0)").arg(eventColumns), {idEvent, idRace});
}

// The header's page count set to pages, the file made that long (sparse).
void claimPages(const QString &path, quint32 pages)
{
    // An SQLite file begins with a 100-byte header that holds the page size at byte 16 (two bytes)
    // and the page count at byte 28 (four bytes), both big-endian. Count and length are changed
    // together, so the file agrees with its header, unlike the padded one. By default a failed
    // check returns from this helper only; the calling test goes on, though it is marked as
    // failed.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray header = file.read(100);
    const quint32 pageSize = qFromBigEndian<quint16>(header.constData() + 16);
    qToBigEndian<quint32>(pages, header.data() + 28);
    // Reading the header moved the position to 100, and the changed header has to go back to the
    // start.
    QVERIFY(file.seek(0));
    QCOMPARE(file.write(header), qint64(100));
    QVERIFY(file.resize(qint64(pageSize) * pages));
}

// The bytes of a file, or for a large (sparse) one its size and time of change.
QByteArray stateOf(const QString &path)
{
    const QFileInfo info(path);
    // The limit is 16 MiB. The padded source, at 64 MiB, is over it and so goes by size and time,
    // which spares the test reading it into memory twice.
    if (info.size() <= (qint64(16) << 20))
        return StoreTest::readAll(path);
    return QByteArray::number(info.size()) + ' ' + info.lastModified().toString(Qt::ISODateWithMs).toLatin1();
}

// Maps each table's name to its number of rows, so that two files can be compared in one step
// whatever the order of their tables. SQLite's own tables, such as sqlite_sequence, are left out
// by their name.
QMap<QString, QVariant> rowCounts(const QString &path)
{
    StoreTest::PlainConnection connection(path);
    QMap<QString, QVariant> counts;
    for (const QVariant &table : connection.column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                                   "AND name NOT LIKE 'sqlite%'"))) {
        // A table name can't be bound as a parameter, so it is put into the text in quotes.
        counts.insert(table.toString(),
                      connection.column(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table.toString())).value(0));
    }
    return counts;
}

} // namespace

class TestDBValidation : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // QTest calls init() before every data row as well, so each row starts with an empty
        // folder. The refusal test lists the whole folder and would fail on files left from the
        // row before.
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        StoreTest::useDataDirectory(m_dir->path());
    }

    void signingTwiceLeavesOneSignatureRow()
    {
        const QString path = m_dir->filePath(QStringLiteral("export.hdb"));
        StoreTest::createCurrentRaceFile(path, QStringLiteral("Exported"));
        // Counted without the signature row, to show at the end that signing leaves the version
        // rows alone.
        const QVariantList versionsBefore =
            StoreTest::PlainConnection(path).column(QStringLiteral("SELECT count(*) FROM Softwares WHERE idSoftware <> ?"), {nilId});

        // The second round meets a file that is signed already, so the old signature row has to be
        // replaced and not joined by a second one.
        for (int round = 0; round < 2; ++round) {
            DBValidation validation;
            QVERIFY2(validation.signDatabase(path), qPrintable(validation.errorString()));
            QCOMPARE(signatureRows(path), (QVariantList{QStringLiteral("|0000")}));
            QVERIFY(!QFileInfo::exists(validation.workPath()));
            // A name with this prefix still in the list would mean that the validation left one of
            // its own connections registered.
            QVERIFY(StoreTest::connectionsStartingWith(QStringLiteral("DBValidationConnection")).isEmpty());
        }
        QCOMPARE(StoreTest::PlainConnection(path).column(QStringLiteral("SELECT count(*) FROM Softwares WHERE idSoftware <> ?"), {nilId}),
                 versionsBefore);
    }

    void importPreparesACopyOfAnyRaceDatabase_data()
    {
        QTest::addColumn<QString>("signature");
        QTest::newRow("signed") << "";
        // A null QString means that the test inserts no signature row at all.
        QTest::newRow("without signature") << QString();
        QTest::newRow("other signature") << "c29tZXRoaW5n";
    }

    // All three rows expect success: neither a missing signature nor a different one stops an
    // import, and the target gets the same signature row in each case.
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
        // The connection used for the insert was a temporary and is closed by now, so the bytes no
        // longer change on the test's account.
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
        // The kind chooses how the test builds its source, the schema which form of race file it
        // starts from, and says is the part of the error text that has to appear.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<StoreTest::Schema>("schema");
        QTest::addColumn<QString>("says");
        QTest::newRow("not SQLite") << "text" << StoreTest::Schema::New << "";
        QTest::newRow("foreign schema") << "foreign" << StoreTest::Schema::New << "";
        QTest::newRow("race file of an older schema") << "older" << StoreTest::Schema::New << "is older than 1.24.0";
        QTest::newRow("race file of a newer schema") << "newer" << StoreTest::Schema::New << "written by a newer Dravo";
        QTest::newRow("missing") << "missing" << StoreTest::Schema::New << "";
        QTest::newRow("race file longer than its header says") << "padded" << StoreTest::Schema::New << "";
        QTest::newRow("race file larger than an import takes") << "huge" << StoreTest::Schema::New << "";
        // Five faults for each of the two forms make ten rows, so that a refusal can't depend on
        // whether the file was made new or upgraded.
        for (const StoreTest::Schema schema : {StoreTest::Schema::New, StoreTest::Schema::Upgraded}) {
            const char *form = schema == StoreTest::Schema::Upgraded ? "upgraded race file" : "race file";
            QTest::addRow("%s with a trigger of its own", form) << "trigger" << schema << "the trigger Spy";
            QTest::addRow("damaged %s", form) << "damaged" << schema << "";
            QTest::addRow("%s with a check hidden behind a comment", form) << "hidden check" << schema << "its table Events";
            QTest::addRow("%s whose row ids leave no room", form) << "exhausted ids" << schema << "HistoricalEvents";
            QTest::addRow("%s with an event of no race", form) << "orphan" << schema << "rows of Events";
        }
        // Its partial index lets a starting list hold several entries without
        // a bib; a new file's does not, and the import makes a new file.
        QTest::newRow("upgraded race file with two starting-list entries of bib 0")
            << "bib 0 twice" << StoreTest::Schema::Upgraded << "the rows of StartingLists do not fit";
    }

    // Builds the source for the kind, notes its state, and expects the import to fail with the
    // right text and no traces. The kind "missing" has no branch, so no source is made for it; a
    // misspelt kind would end up the same way.
    void importRefusesWhatIsNotARaceDatabaseOfOurs()
    {
        QFETCH(QString, kind);
        QFETCH(StoreTest::Schema, schema);
        QFETCH(QString, says);
        const QString source = m_dir->filePath(QStringLiteral("chosen.hdb"));
        const QString target = m_dir->filePath(QStringLiteral("HalvoDB_import.hdb"));
        const auto createRaceFile = [&source, schema] { StoreTest::createCurrentRaceFile(source, QStringLiteral("Race"), schema); };
        if (kind == QLatin1String("text")) {
            // These are 15 bytes repeated 200 times, 3000 bytes of text. It starts like an SQLite
            // file, but the real header has a zero byte after the 3, where this text goes on with
            // an S.
            StoreTest::writeFile(source, QByteArray("SQLite format 3").repeated(200));
        } else if (kind == QLatin1String("foreign")) {
            StoreTest::PlainConnection connection(source);
            // Softwares has the columns the signature query reads and even gets a signature row,
            // so that table alone doesn't give the file away. The trigger would leave a row in
            // Mark if the signature were deleted in the source itself.
            connection.exec(QStringLiteral("CREATE TABLE Softwares (idSoftware text, SoftwareName text, MajorVersion int, "
                                           "MinorVersion int, RevisionVersion int, BuildVersion int)"));
            connection.exec(QStringLiteral("CREATE TABLE Mark (a int)"));
            connection.exec(QStringLiteral("CREATE TRIGGER Spy AFTER DELETE ON Softwares BEGIN INSERT INTO Mark VALUES (1); END"));
            connection.exec(QStringLiteral("INSERT INTO Softwares VALUES (?, 'x', 0, 0, 0, 0)"), {nilId});
        } else if (kind == QLatin1String("trigger")) {
            createRaceFile();
            // If this trigger came along into a file that is then signed, inserting the signature
            // row would delete all its races.
            StoreTest::PlainConnection(source).exec(
                QStringLiteral("CREATE TRIGGER Spy AFTER INSERT ON Softwares BEGIN DELETE FROM Races; END"));
        } else if (kind == QLatin1String("older")) {
            StoreTest::createRaceFile(source, {{"id-1", "Old"}});
        } else if (kind == QLatin1String("newer")) {
            createRaceFile();
            // 1.27.0 is above 1.26.0, the newest version that the schema check knows.
            StoreTest::PlainConnection(source).exec(QStringLiteral("INSERT INTO Softwares VALUES ('later', 'HalvoDB', 1, 27, 0, 0)"));
        } else if (kind == QLatin1String("bib 0 twice")) {
            createRaceFile();
            StoreTest::PlainConnection connection(source);
            const QVariant idRace = connection.column(QStringLiteral("SELECT idRace FROM Races")).value(0);
            // The two entries differ only in their id: race, run and bib are the same, which a new
            // file's index does not allow.
            for (const QString &id : {QStringLiteral("s-1"), QStringLiteral("s-2")}) {
                connection.exec(QStringLiteral("INSERT INTO StartingLists (idStartingList, idRace, BibNumber, Run) VALUES (?, ?, 0, 1)"),
                                {id, idRace});
            }
        } else if (kind == QLatin1String("damaged")) {
            createRaceFile();
            QByteArray bytes = StoreTest::readAll(source);
            // Overwrites 4096 bytes from the middle on. The header at the start stays whole, so
            // the file still looks like a database and the damage shows only further in.
            bytes.replace(bytes.size() / 2, 4096, QByteArray(4096, '\x33'));
            StoreTest::writeFile(source, bytes);
        } else if (kind == QLatin1String("hidden check")) {
            createRaceFile();
            // The comment between CHECK and its bracket hides the constraint from a search for the
            // two side by side. In such a table an event with bib 7 could not be stored.
            StoreTest::rewriteTableSql(source, QStringLiteral("Events"), QStringLiteral("[BibNumber] bigint NOT NULL"),
                                       QStringLiteral("[BibNumber] bigint NOT NULL CHECK/**/(BibNumber < 0)"));
        } else if (kind == QLatin1String("padded")) {
            createRaceFile();
            QFile file(source);
            // 64 << 20 is 64 MiB. The page count in the header stays what it was, so the length
            // and the header no longer agree.
            QVERIFY(file.resize(qint64(64) << 20));
        } else if (kind == QLatin1String("huge")) {
            createRaceFile();
            // Rounds down to whole pages and adds one, which is always over the limit: a limit of
            // 8192 bytes would give 3 pages, or 12288 bytes. The division takes pages of 4096
            // bytes, while claimPages() multiplies by the size it finds in the header.
            claimPages(source, quint32(DBValidation::MAX_IMPORT_BYTES / 4096 + 1));
        } else if (kind == QLatin1String("exhausted ids")) {
            createRaceFile();
            // The largest row id in SQLite is 9223372036854775807, one more than this, so only a
            // single higher id is left for the history of further events.
            StoreTest::PlainConnection(source).exec(
                QStringLiteral("INSERT INTO HistoricalEvents (id, idEvent, idRace, RowIndex, BibNumber, Run, PhysicalChannel, "
                               "LogicalChannel, Flag) VALUES (9223372036854775806, 'e', 'r', 1, 1, 1, 1, 1, 0)"));
        } else if (kind == QLatin1String("orphan")) {
            createRaceFile();
            StoreTest::PlainConnection connection(source);
            addEvent(connection, QStringLiteral("e-1"), connection.column(QStringLiteral("SELECT idRace FROM Races")).value(0));
            // Without foreign keys the race goes and its event stays.
            connection.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
            connection.exec(QStringLiteral("DELETE FROM Races"));
        }
        // Taken after the source is finished and before the import, so a write by the import shows
        // up in the comparison below.
        const QByteArray sourceState = stateOf(source);

        DBValidation validation;
        // Has to be announced before the call; QTest fails the test if the message never comes.
        // The path is escaped because characters in it, such as the dot, have a meaning in a
        // pattern.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QRegularExpression::escape(source)));
        QVERIFY(!validation.checkSignatureDatabase(source, target));
        QVERIFY(!validation.errorString().isEmpty());
        QVERIFY2(validation.errorString().contains(says), qPrintable(validation.errorString()));
        // The whole folder is listed, hidden files included, so a target, a journal or a work file
        // would show as an extra name. For the missing source the list must be empty, because
        // opening a path with SQLite can create the file.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
                 kind == QLatin1String("missing") ? QStringList() : QStringList{QStringLiteral("chosen.hdb")});
        QCOMPARE(stateOf(source), sourceState);
        QVERIFY(StoreTest::connectionsStartingWith(QStringLiteral("DBValidationConnection")).isEmpty());
    }

    void importedFileHasOurSchemaAndTheRows_data()
    {
        QTest::addColumn<StoreTest::Schema>("schema");
        QTest::newRow("new file") << StoreTest::Schema::New;
        QTest::newRow("upgraded file") << StoreTest::Schema::Upgraded;
    }

    // The new file has a new file's schema, whatever the source's, and the
    // source's rows; events go on being stored in it with their history.
    void importedFileHasOurSchemaAndTheRows()
    {
        QFETCH(StoreTest::Schema, schema);
        const QString source = m_dir->filePath(QStringLiteral("chosen.hdb"));
        const QString target = m_dir->filePath(QStringLiteral("HalvoDB_import.hdb"));
        StoreTest::createCurrentRaceFile(source, QStringLiteral("Imported"), schema);
        const bool upgraded = schema == StoreTest::Schema::Upgraded;
        {
            // The inner block closes this connection before the rows are counted and the import
            // reads the file.
            StoreTest::PlainConnection connection(source);
            const QVariant idRace = connection.column(QStringLiteral("SELECT idRace FROM Races")).value(0);
            // SQLite leaves foreign keys off on a new connection unless it was built otherwise.
            // With them on, the rows added here must belong to the race that exists.
            connection.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
            addEvent(connection, QStringLiteral("e-1"), idRace);
            // The upgraded file gets nulls in TimerValue and IsArrived and the new one gets 0 and
            // false, yet the same result is expected from both after the import.
            connection.exec(QStringLiteral("INSERT INTO DualTimerItems (idDualTimerItem, idRace, QueueIndex, RowIndex, ItemIndex, "
                                           "StartTimerValue, TimerValue, IsArrived) VALUES ('d-1', ?, 1, 1, 1, 500, ?, ?)"),
                            {idRace, upgraded ? QVariant() : QVariant(0), upgraded ? QVariant() : QVariant(false)});
            // An index a newer opening adds may be missing from an older file.
            connection.exec(QStringLiteral("DROP INDEX [Rankings_idxRankings2]"));
        }
        // Counted after the additions, so the new event and timer item are part of what the target
        // has to hold.
        const QMap<QString, QVariant> sourceRows = rowCounts(source);

        DBValidation validation;
        QVERIFY2(validation.checkSignatureDatabase(source, target), qPrintable(validation.errorString()));

        StoreTest::PlainConnection connection(target);
        QVector<Dal_QxORM::SchemaObject> objects = Dal_QxORM::RaceFileSchema::objects(connection.db());
        const QVector<Dal_QxORM::SchemaObject> &reference = Dal_QxORM::RaceFileSchema::reference();
        // The source has lost an index, so equal numbers show that the target was given the full
        // set of objects and not just those of the source.
        QCOMPARE(objects.size(), reference.size());
        QCOMPARE(Dal_QxORM::RaceFileSchema::compare(connection.db()), QString());

        QMap<QString, QVariant> targetRows = rowCounts(target);
        // The signature row is added.
        targetRows[QStringLiteral("Softwares")] = targetRows.value(QStringLiteral("Softwares")).toInt() - 1;
        QCOMPARE(targetRows, sourceRows);
        // An upgraded file may leave these empty; the program reads that as 0.
        QCOMPARE(connection.column(QStringLiteral("SELECT quote(TimerValue) || quote(IsArrived) FROM DualTimerItems")),
                 QVariantList{QStringLiteral("00")});

        // The target must also work for further writing. With foreign keys on, a second event for
        // the imported race is accepted and makes 2 together with e-1.
        connection.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        const QVariant idRace = connection.column(QStringLiteral("SELECT idRace FROM Races")).value(0);
        addEvent(connection, QStringLiteral("e-2"), idRace);
        QCOMPARE(connection.column(QStringLiteral("SELECT count(*) FROM Events")).value(0).toInt(), 2);
        // Only Events was written to here, so this row comes from a trigger, which the target must
        // therefore have.
        QCOMPARE(connection.column(QStringLiteral("SELECT count(*) FROM HistoricalEvents WHERE idEvent = 'e-2'")).value(0).toInt(), 1);
    }

    // Tries a target that exists already, first another file and then the source itself. The same
    // refusal covers both, so naming the source as its own target can't destroy it.
    void importNeverOverwritesAFileInItsPlace()
    {
        const QString source = m_dir->filePath(QStringLiteral("chosen.hdb"));
        const QString target = m_dir->filePath(QStringLiteral("HalvoDB_taken.hdb"));
        StoreTest::createCurrentRaceFile(source);
        StoreTest::writeFile(target, "someone else's");

        DBValidation validation;
        DravoTest::expectMessage(QtCriticalMsg, target + QStringLiteral(" exists already"));
        QVERIFY(!validation.checkSignatureDatabase(source, target));
        // The clean-up after a refusal must remove only what the import made, not a file that was
        // there before it.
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
        // One object serves for both calls, because the folder is placed at the work path that
        // this object reports before either of them runs.
        DBValidation validation;
        // A folder in the work file's place cannot be removed as a file.
        QVERIFY(QDir().mkpath(validation.workPath() + QStringLiteral("/inside")));

        // The refused import tries once more while it cleans up.
        DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("Can't remove copy "));
        DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("Can't remove copy "));
        QVERIFY(!validation.checkSignatureDatabase(source, target));
        QVERIFY(validation.errorString().startsWith(QStringLiteral("Can't remove copy ")));
        // The import fails as a whole: a target that is complete apart from a work file left
        // beside it isn't kept.
        QVERIFY(!QFileInfo::exists(target));

        // Signing tries the removal once, so one message is expected here against two for the
        // import.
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
