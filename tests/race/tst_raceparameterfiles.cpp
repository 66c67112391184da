// Race parameters from and to files: settings files (export, import, the
// program check) and another race's database, which is read through the
// import check and a connection of its own while the open race's file keeps
// taking writes. A race is open on a real race file; the operator's questions
// are answered by a preset message box.

#include "testmain.h"
#include "trywait.h"

#include "answeringbox.h"
#include "openrace.h"
#include "racefile.h"
#include "raceparametertestcase.h"

#include "app/application.h"
#include "database/applicationproperty.h"
#include "database/databasemaintenance.h"
#include "database/databasepool.h"
#include "database/settingsfile.h"
#include "entities/configuration.h"
#include "entities/program.h"
#include "entities/race.h"
#include "app/msgbox.h"
#include "models/groupbibslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/rundefinitionslistmodelex.h"
#include "race/runningrace.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>

using namespace Wenlo::Vek3::UI;
using DravoTest::RaceFile;
using Wenlo::Vek3::Dal_QxORM::SettingsFile;

namespace {

using RaceTest::AnsweringBox;

// Exercises the paths by which the open race takes parameters from a file or writes them to one,
// and checks the fields of the race as well as the rows in its database. A test that needs another
// race calls otherRaceFile, which seeds the open race, takes a snapshot of its database and
// deletes the seeded rows, so source and target carry the same race id. The message box installed
// by raceOpened records the questions of a load and answers them through a function the test may
// set. testStarting must run before a test body, because it makes the folder for the files and
// clears what the box kept.
enum class Source { SettingsFile, OtherRace };

// Reads the row in the file rather than the field of the race, so a compare shows whether a value
// was really saved. The query filters by name alone and not by race, which suits a file that holds
// a single race.
QString storedText(const QString &key)
{
    return RaceFile::scalar(QStringLiteral("SELECT DataValue FROM Settings WHERE ParameterName = :name"),
                            {{QStringLiteral(":name"), key}})
        .toString();
}

// Runs sql on the file at path through a connection of the test's own.
void execOn(const QString &path, const QString &sql)
{
    {
        // The named connection leaves the default connection of the process alone. The inner block
        // ends the database handle and the query before removeDatabase runs, since Qt warns about
        // a connection that is still in use and breaks its queries.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("testOther"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        // SQLite applies foreign keys per connection and usually starts with them off. With them
        // on, a DELETE on a parent table also carries out what the schema declares for the rows
        // that refer to it.
        QVERIFY(query.exec(QStringLiteral("PRAGMA foreign_keys = ON")));
        QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("testOther"));
}

// Answers -1 when the open, the query or the fetch fails, so an error cannot pass for a count of
// 0. SQLite accepts a path without a file too, but the query then fails for lack of the table and
// the answer stays -1.
int countOn(const QString &path, const QString &sql)
{
    int count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("testCount"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(sql) && query.next())
                count = query.value(0).toInt();
        }
    }
    // Comes after the block for the same reason as in execOn: handle and query must be gone first.
    QSqlDatabase::removeDatabase(QStringLiteral("testCount"));
    return count;
}

} // namespace

// Lets addColumn and QFETCH carry the enum inside a QVariant. The macro specialises a Qt template,
// so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Source)

class TestRaceParameterFiles : public RaceTest::RaceParameterTestCase
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus _data, calls the latter first and
    // then runs the test once per row. Renaming one of a pair without the other leaves the test
    // without its rows.
    void fromElsewhereOnlyRunZeroIsTaken_data();
    void fromElsewhereOnlyRunZeroIsTaken();
    void aRaceDatabaseWithoutRacesChangesNothing();
    void aFileThatIsNoRaceDatabaseIsRefused();
    void anotherRaceAsksWhileTheOpenRaceKeepsItsFile();
    void anotherRacesGroupsReachTheOpenListsAndTheRunDefinitionsGo();
    void exportReplacesOnlyASettingsFile_data();
    void exportReplacesOnlyASettingsFile();
    void anUnwritableSettingsFileAnswersFalse();
    void importReadsAReadOnlyFileAndNeverMakesOne();
    void checksTheProgramOfASettingsFile_data();
    void checksTheProgramOfASettingsFile();

private:
    void raceOpened() override;
    void testStarting() override;
    void testEnded() override;
    QString programOfRace();
    // A copy of the open race's file after seed ran on the open race; the
    // seeded rows leave the open race again.
    QString otherRaceFile(const std::function<void(const QVariant &idRace)> &seed);

    // The application is given the address of this member, so it has to live as long as questions
    // can be asked. Tests read its questions and set its answer.
    AnsweringBox m_box;
    // Replaced for each test, so files of one test are not found by the next.
    std::unique_ptr<QTemporaryDir> m_folder;
    // Numbers the snapshots and is not reset between tests, so two snapshots never share a name.
    int m_files = 0;
};

// Routes the questions of a load to the test. Without it loadRaceParameters would put them to the
// box the application had before.
void TestRaceParameterFiles::raceOpened()
{
    openRace().app().messageBox().setMessageBox(&m_box);
}

void TestRaceParameterFiles::testStarting()
{
    m_folder = std::make_unique<QTemporaryDir>();
    m_box.questions.clear();
    // An answer set by an earlier test may hold references to locals of that test, which are gone
    // by now, so it must be dropped before the next load asks something.
    m_box.answer = nullptr;
}

// Destroying the QTemporaryDir removes the folder with the files in it.
void TestRaceParameterFiles::testEnded()
{
    m_folder.reset();
}

// Follows the race to its configuration and on to the program, so both relations must be loaded.
// Reading the id at run time keeps the program check independent of which program the opened race
// uses.
QString TestRaceParameterFiles::programOfRace()
{
    return race().race()->getidConfiguration()->getidProgram()->getidProgram();
}

// The file returned holds the same race row and id as the open race, with only the seeded
// settings. The seed function is called once, before this function returns, so it may capture
// locals of the caller by reference.
QString TestRaceParameterFiles::otherRaceFile(const std::function<void(const QVariant &idRace)> &seed)
{
    // Settings saved earlier would otherwise travel into the snapshot and be imported beside the
    // seeded ones.
    RaceFile::exec(QStringLiteral("DELETE FROM Settings"));
    seed(race().getIdRace());
    Wenlo::Vek3::Dal_QxORM::flush();
    // VACUUM INTO refuses a target that already has content, so the path must be new: the first
    // snapshot is Other1.hdb, the next Other2.hdb.
    const QString path = m_folder->filePath(QStringLiteral("Other%1.hdb").arg(++m_files));
    // A snapshot with what the write-ahead log still holds: a copy of the
    // main file alone misses the rows not yet checkpointed.
    RaceFile::exec(QStringLiteral("VACUUM INTO :path"), {{QStringLiteral(":path"), path}});
    // QVERIFY contains a plain return and cannot be used in a function that returns a value, so a
    // missing snapshot ends the program here.
    if (!QFile::exists(path))
        qFatal("cannot copy the race file");
    // After this a seeded value found in the open race can only have come through the load. The
    // race row itself stays, because the race is still open on it.
    for (const char *table : {"Settings", "Athletes", "Groups", "Displayboards"})
        RaceFile::exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    return path;
}

// The test sets run 2 before the load. A stored 5 is passed over and leaves 2, while a stored 0 is
// taken and gives 0, and both kinds of source must agree on that.
void TestRaceParameterFiles::fromElsewhereOnlyRunZeroIsTaken_data()
{
    QTest::addColumn<Source>("source");
    // Text, because settings are stored as text in the file and in the table alike.
    QTest::addColumn<QString>("storedRun");
    QTest::addColumn<uint>("run");
    QTest::newRow("settings file, run 5") << Source::SettingsFile << "5" << 2u;
    QTest::newRow("settings file, run 0") << Source::SettingsFile << "0" << 0u;
    QTest::newRow("another race, run 5") << Source::OtherRace << "5" << 2u;
    QTest::newRow("another race, run 0") << Source::OtherRace << "0" << 0u;
}

void TestRaceParameterFiles::fromElsewhereOnlyRunZeroIsTaken()
{
    QFETCH(Source, source);
    QFETCH(QString, storedRun);
    QFETCH(uint, run);
    // 2 is neither of the stored values, so keeping the run, taking 5 and taking 0 give three
    // different results.
    race().setCurrentRun(2);
    QString path;
    if (source == Source::SettingsFile) {
        path = m_folder->filePath(QStringLiteral("run.vek"));
        // TieMode goes along as a witness. In the run 5 rows the run does not change, and only the
        // new tie mode proves that the file was read at all.
        SettingsFile::write(path, {{QStringLiteral("CurrentRun"), storedRun}, {QStringLiteral("TieMode"), "1"}});
    } else {
        path = otherRaceFile([&](const QVariant &idRace) {
            RaceFile::addSetting(idRace, QStringLiteral("CurrentRun"), storedRun);
            RaceFile::addSetting(idRace, QStringLiteral("TieMode"), QStringLiteral("1"));
        });
    }
    QVERIFY(race().loadRaceParameters(path));
    QCOMPARE(race().currentRun(), run);
    // The stored 1 arrives as TIE_FIRST_LOWER.
    QCOMPARE(race().tieMode(), Vek3Enum::TIE_FIRST_LOWER);
}

void TestRaceParameterFiles::aRaceDatabaseWithoutRacesChangesNothing()
{
    const QString path = otherRaceFile([](const QVariant &idRace) {
        RaceFile::addSetting(idRace, QStringLiteral("TieMode"), QStringLiteral("1"));
    });
    // The race is deleted in the snapshot only, so the open race keeps its row. The seeded TieMode
    // 1 must not reach the open race.
    execOn(path, QStringLiteral("DELETE FROM Races"));
    // Stores 0 and loads it into the field, which gives the race a known state that differs from
    // the 1 seeded in the other file. If the refused load took anything, the field or the row
    // would turn to 1.
    race().saveValue(QStringLiteral("TieMode"), QStringLiteral("0"));
    QVERIFY(race().loadRaceParameters());
    const QVariant databaseName = Wenlo::Vek3::Dal_QxORM::applicationProperty("DATABASE_NAME");
    // Has to be announced before the call that logs it. Qt Test fails the test if the message does
    // not come, so this also checks the reason for the refusal.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("it holds no race")));
    QVERIFY(!race().loadRaceParameters(path));
    // The property must not be left naming the other file, on the failing path either.
    QCOMPARE(Wenlo::Vek3::Dal_QxORM::applicationProperty("DATABASE_NAME"), databaseName);
    QCOMPARE(race().tieMode(), Vek3Enum::TIE_FIRST_HIGHER);
    QCOMPARE(storedText(QStringLiteral("TieMode")), QStringLiteral("0"));
    // The refusal comes before any question, so the operator is not asked about a file that cannot
    // be used.
    QVERIFY(m_box.questions.isEmpty());
}

void TestRaceParameterFiles::aFileThatIsNoRaceDatabaseIsRefused()
{
    const QString path = m_folder->filePath(QStringLiteral("notes.hdb"));
    QFile text(path);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a race");
    // Closing writes out what QFile still buffers, so the load sees the whole text. The same
    // object is opened again below for reading.
    text.close();
    // Both messages are required: a critical one that names the file, and the warning that no
    // parameters were taken.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("notes.hdb")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Race parameters not taken from .*notes")));
    QVERIFY(!race().loadRaceParameters(path));
    QVERIFY(text.open(QIODevice::ReadOnly));
    // Compares byte for byte, so a load that had turned the file into a database, or emptied it,
    // would show.
    QCOMPARE(text.readAll(), QByteArray("not a race"));
}

// The other race holds one item for each thing a load can bring: a parameter, reference data, an
// athlete, a group with bibs and a display board. The answers take the athletes and decline the
// groups and reference times, while a second thread keeps saving into the open race.
void TestRaceParameterFiles::anotherRaceAsksWhileTheOpenRaceKeepsItsFile()
{
    const QString path = otherRaceFile([](const QVariant &idRace) {
        RaceFile::addSetting(idRace, QStringLiteral("TieMode"), QStringLiteral("1"));
        RaceFile::addSetting(idRace, QStringLiteral("ReferenceData"),
                             QStringLiteral(R"([{"key":[3],"lowerGap":2,"time":500000,"upperGap":3}])"));
        RaceFile::exec(QStringLiteral("INSERT INTO Athletes (idAthlete, idRace, BibNumber, Surname) "
                                      "VALUES (:id, :race, 7, 'Ferrari')"),
                       {{QStringLiteral(":id"), RaceFile::newKey()}, {QStringLiteral(":race"), idRace}});
        RaceFile::addGroupBib(RaceFile::addGroup(idRace, 1, 1, QStringLiteral("Juniors")), 1, 99);
        RaceFile::exec(QStringLiteral("INSERT INTO Displayboards (idDisplayboard, idRace, RowIndex, "
                                      "DisplayboardIndex) VALUES (:id, :race, 1, 4)"),
                       {{QStringLiteral(":id"), RaceFile::newKey()}, {QStringLiteral(":race"), idRace}});
    });
    // File name and property are noted before the load, because the checks afterwards compare with
    // the state before it.
    const QString openFile = openRace().app().databaseFileName();
    const QVariant databaseName = Wenlo::Vek3::Dal_QxORM::applicationProperty("DATABASE_NAME");

    // A worker of the open race stores all along.
    std::atomic<bool> stop{false};
    // Atomic, because the worker writes it while the test thread reads it.
    std::atomic<int> written{0};
    // The worker refers to locals of this test, so it has to end before they do.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        while (!stop) {
            // The counter rises only after a successful save, and a failed save tries the same
            // name again. With the names Worker0, Worker1 and Worker2 stored, written is 3, so the
            // row count can be compared with it exactly.
            if (race().saveValue(QStringLiteral("Worker%1").arg(written.load()), QStringLiteral("w")))
                ++written;
        }
        // Runs on the worker itself, as its last step, because Qt ties a database connection to
        // the thread that made it.
        Wenlo::Vek3::Dal_QxORM::removeDatabaseByThread();
    }));
    worker->start();
    // Waits for the first stored row, so the load really starts beside a running writer and not
    // before it.
    DRAVO_TRY_VERIFY(written > 0);

    QVariant databaseNameAsked;
    int writtenWhenAsked = 0;
    m_box.answer = [&](const QString &question) {
        // The null variant marks the first question. Only then are the property and the counter
        // sampled, while the load is still under way.
        if (databaseNameAsked.isNull()) {
            databaseNameAsked = Wenlo::Vek3::Dal_QxORM::applicationProperty("DATABASE_NAME");
            writtenWhenAsked = written;
        }
        // Key_F2 accepts and Key_F3 declines, so of the three questions only the one about
        // athletes is accepted.
        return question.startsWith(QStringLiteral("Import athletes")) ? int(Qt::Key_F2) : int(Qt::Key_F3);
    };
    const int writtenBefore = written;
    // The result is kept and checked later. A failing QVERIFY returns at once, and would do so
    // with the worker still running on the locals of this function.
    const bool loaded = race().loadRaceParameters(path);
    stop = true;
    // Once the thread has ended, written no longer changes and can be compared with the rows.
    QVERIFY(worker->wait(5000));
    QVERIFY(loaded);

    // The number and the order of the questions are both fixed here. The display boards are copied
    // without a question.
    QCOMPARE(m_box.questions.size(), 3);
    QVERIFY(m_box.questions.at(0).startsWith(QStringLiteral("Import athletes")));
    QVERIFY(m_box.questions.at(1).startsWith(QStringLiteral("Import groups")));
    QVERIFY(m_box.questions.at(2).startsWith(QStringLiteral("Import reference times")));
    // Equal while the first question was open and equal after the load: the application property
    // named the open race's database at both points.
    QCOMPARE(databaseNameAsked, databaseName);
    QCOMPARE(Wenlo::Vek3::Dal_QxORM::applicationProperty("DATABASE_NAME"), databaseName);
    // If the counter stood at 40 before the load, it must be at least 41 at the first question,
    // which shows that saving went on while the other file was being read.
    QVERIFY(writtenWhenAsked > writtenBefore);

    // Every write of the worker is in the open race's file, none elsewhere.
    QCOMPARE(RaceFile::scalar(QStringLiteral("SELECT COUNT(*) FROM Settings WHERE ParameterName LIKE 'Worker%'"))
                 .toInt(),
             written.load());
    // The snapshot was taken before the worker started, so a row found here could only have been
    // written during the load.
    QCOMPARE(countOn(path, QStringLiteral("SELECT COUNT(*) FROM Settings WHERE ParameterName LIKE 'Worker%'")), 0);
    // The content of the other race is merged into the open one; no second race row is added.
    QCOMPARE(countOn(openFile, QStringLiteral("SELECT COUNT(*) FROM Races")), 1);

    // Athletes yes, groups no, reference times no; the boards always.
    QCOMPARE(RaceFile::rowCount(QStringLiteral("Athletes")), 1);
    QCOMPARE(RaceFile::scalar(QStringLiteral("SELECT Surname FROM Athletes")).toString(), QStringLiteral("Ferrari"));
    QCOMPARE(RaceFile::rowCount(QStringLiteral("Groups")), 0);
    QCOMPARE(RaceFile::rowCount(QStringLiteral("Displayboards")), 1);
    // Reads the field of the race, where declined reference times would show if they had been
    // applied.
    QVERIFY(race().referenceData.get().isEmpty());
    // The parameters taken are saved into the open race.
    QCOMPARE(race().tieMode(), Vek3Enum::TIE_FIRST_LOWER);
    QCOMPARE(storedText(QStringLiteral("TieMode")), QStringLiteral("1"));

    // The copied rows are taken out again, so they do not get into a snapshot made later from this
    // file.
    for (const char *table : {"Athletes", "Displayboards"})
        RaceFile::exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
}

void TestRaceParameterFiles::anotherRacesGroupsReachTheOpenListsAndTheRunDefinitionsGo()
{
    const QString path = otherRaceFile([](const QVariant &idRace) {
        RaceFile::addGroupBib(RaceFile::addGroup(idRace, 1, 1, QStringLiteral("Juniors")), 1, 99);
    });
    // Inserted after the snapshot, so only the open race has a run definition. If the load left
    // the table alone, the row would still be there at the end.
    RaceFile::exec(QStringLiteral("INSERT INTO RunDefinitions (idRunDefinition, idRace, Run, EventName) "
                                  "VALUES (:id, :race, 1, 'Heats')"),
                   {{QStringLiteral(":id"), RaceFile::newKey()}, {QStringLiteral(":race"), race().getIdRace()}});
    QVERIFY(race().groupsModel && race().groupBibsModel && race().runDefinitionsModel);
    // The row was inserted with plain SQL, which the model does not notice until it is refreshed.
    QVERIFY(race().runDefinitionsModel->refresh());
    // Fixes the starting point of 1 run definition and 0 groups, so the counts after the load show
    // a real change in both directions.
    QCOMPARE(race().runDefinitionsModel->rowCount(), 1);
    QCOMPARE(race().groupsModel->rowCount(), 0);
    m_box.answer = [](const QString &question) {
        return question.startsWith(QStringLiteral("Import groups")) ? int(Qt::Key_F2) : int(Qt::Key_F3);
    };

    QVERIFY(race().loadRaceParameters(path));

    // The open pages see the copied groups without a reload.
    QCOMPARE(RaceFile::rowCount(QStringLiteral("Groups")), 1);
    // The test itself calls no refresh between the load and these counts, so the load must have
    // updated the models.
    QCOMPARE(race().groupsModel->rowCount(), 1);
    QCOMPARE(race().groupBibsModel->rowCount(), 1);
    // The open race's run definitions are emptied, on the page and in the file.
    QCOMPARE(race().runDefinitionsModel->rowCount(), 0);
    QCOMPARE(RaceFile::rowCount(QStringLiteral("RunDefinitions")), 0);

    // The bibs go first because they refer to their group. The models are then refreshed, as plain
    // SQL does not reach them.
    for (const char *table : {"GroupBibs", "Groups"})
        RaceFile::exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    QVERIFY(race().groupsModel->refresh());
    QVERIFY(race().groupBibsModel->refresh());
}

void TestRaceParameterFiles::exportReplacesOnlyASettingsFile_data()
{
    QTest::addColumn<QByteArray>("before"); // empty: no file
    QTest::addColumn<bool>("exported");
    QTest::newRow("no file") << QByteArray() << true;
    // The key Stale is in the old file only, which lets the test tell a file written anew from one
    // that was merged with.
    QTest::newRow("a settings file") << SettingsFile::toXml({{QStringLiteral("Stale"), QStringLiteral("1")}}) << true;
    QTest::newRow("another file") << QByteArray("keep me") << false;
    // Well-formed XML is not enough to be replaced: the root element here is not the one of a
    // settings file.
    QTest::newRow("other XML") << QByteArray("<?xml version=\"1.0\"?><Other><Stale>1</Stale></Other>") << false;
}

void TestRaceParameterFiles::exportReplacesOnlyASettingsFile()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, exported);
    const QString path = m_folder->filePath(QStringLiteral("export.vek"));
    // With an empty array no file is made, which is the row without a file. The block closes the
    // file before the export looks at it.
    if (!before.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    // Announced only for the rows that are refused, because a message that is announced and does
    // not come fails the test.
    if (!exported)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("is not a settings file")));
    QCOMPARE(race().exportConfiguration(path), exported);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray after = file.readAll();
    if (!exported) {
        // A refused file keeps its bytes.
        QCOMPARE(after, before);
        return;
    }
    QVERIFY(!after.contains("Stale"));
    QVERIFY(after.contains("<TieMode>"));
    // checkToImportConfiguration looks for this key, so an exported file must carry it to be
    // accepted by a later check.
    QVERIFY(after.contains("<IdConfiguration>"));
    // Only the open race's database holds its run and board number.
    QVERIFY(!after.contains("<CurrentRun>"));
    QVERIFY(!after.contains("<DisplayboardNumber>"));
    // A value saved after the export must land in the database and not in the exported file.
    QVERIFY(race().saveValue(QStringLiteral("AfterExport"), QStringLiteral("1")));
    QCOMPARE(storedText(QStringLiteral("AfterExport")), QStringLiteral("1"));
}

void TestRaceParameterFiles::anUnwritableSettingsFileAnswersFalse()
{
    // A folder that does not exist: no settings file can be made there.
    const QString path = m_folder->filePath(QStringLiteral("missing/locked.vek"));
    // The failure is logged as critical and also answered with false; the test asks for both.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("SettingsBiz::setXmlDal")));
    QVERIFY(!race().exportConfiguration(path));
    QVERIFY(!QFile::exists(path));
    // The race is back on its database.
    QVERIFY(race().saveValue(QStringLiteral("AfterFailure"), QStringLiteral("1")));
    QCOMPARE(storedText(QStringLiteral("AfterFailure")), QStringLiteral("1"));
}

void TestRaceParameterFiles::importReadsAReadOnlyFileAndNeverMakesOne()
{
    // Written by hand: a file written again would come out laid out.
    const QString path = m_folder->filePath(QStringLiteral("readonly.vek"));
    const QByteArray before("<?xml version=\"1.0\"?><SettingsMap><TieMode>1</TieMode></SettingsMap>");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(before);
    file.close();
    // Set after the content is written and closed. An import that opened the file for writing
    // would now be refused.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));

    QVERIFY(race().importConfiguration(path));
    // Proves that the file was read, so the unchanged bytes below do not merely come from an
    // import that did nothing.
    QCOMPARE(race().tieMode(), Vek3Enum::TIE_FIRST_LOWER);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);

    const QString missing = m_folder->filePath(QStringLiteral("missing.vek"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No settings file to read")));
    // Opening a missing path for writing would create it, so the check after this one shows that
    // the import only tries to read.
    QVERIFY(!race().importConfiguration(missing));
    QVERIFY(!QFile::exists(missing));
}

// For a race with program P the rows give P_AS and P, which fit, and ZZ_P, which does not. The
// program has to stand at the front; being contained somewhere is not enough.
void TestRaceParameterFiles::checksTheProgramOfASettingsFile_data()
{
    QTest::addColumn<QString>("idConfiguration"); // %1: the race's program
    QTest::addColumn<bool>("fits");
    QTest::newRow("same program") << "%1_AS" << true;
    QTest::newRow("program alone") << "%1" << true;
    QTest::newRow("another program") << "ZZ_%1" << false;
    QTest::newRow("no configuration") << "" << false;
}

void TestRaceParameterFiles::checksTheProgramOfASettingsFile()
{
    QFETCH(QString, idConfiguration);
    QFETCH(bool, fits);
    const QString path = m_folder->filePath(QStringLiteral("check.vek"));
    SettingsFile::Map settings;
    // In the row without a configuration the key is left out altogether, not stored with empty
    // text.
    if (!idConfiguration.isEmpty())
        settings.insert(QStringLiteral("IdConfiguration"), idConfiguration.arg(programOfRace()));
    SettingsFile::write(path, settings);
    QCOMPARE(race().checkToImportConfiguration(path), fits);
    // The race is back on its database.
    QVERIFY(race().saveValue(QStringLiteral("AfterCheck"), QStringLiteral("1")));
    QCOMPARE(storedText(QStringLiteral("AfterCheck")), QStringLiteral("1"));

    const QString missing = m_folder->filePath(QStringLiteral("missing.vek"));
    // A missing file answers false like one that does not fit, and the check must not create it.
    QVERIFY(!race().checkToImportConfiguration(missing));
    QVERIFY(!QFile::exists(missing));
}

// The explicit instantiation generates the members of the template for this class, although
// nothing else in the file refers to it.
template struct DravoTest::Registration<TestRaceParameterFiles>;

#include "tst_raceparameterfiles.moc"
