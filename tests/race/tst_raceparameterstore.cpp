// Single race parameters in the race database: the row of a key, the typed
// readers, the map texts, a write that fails, the calls of other threads
// while a procedure has switched the store; the writers of the properties and
// the operations on the maps. A race is open on a real race file.

#include "testmain.h"

#include "openrace.h"
#include "raceobjects.h"
#include "racefile.h"
#include "raceparametertestcase.h"

#include "app/application.h"
#include "boards/runningdisplayboard.h"
#include "database/databasepool.h"
#include "entities/vek3enum.h"
#include "models/rankingslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "printouts/printer.h"
#include "programs/showjumping/prgshowjumping.h"
#include "race/raceparameterkeys.h"
#include "race/runningrace.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Wenlo::Vek3::UI;
using DravoTest::RaceFile;

namespace {

// One typed reader of a key, its answer as a QVariant (an invalid one for an
// unset optional).
using Reader = std::function<QVariant(RunningRace &race, const QVariant &idRace, const QString &key)>;

// Reads the row itself, past the getters of the race, so it shows what was stored and not what the
// race holds in memory. A stored empty text also gives an empty string; rowsOf tells whether a row
// exists.
QString storedText(const QString &key)
{
    return RaceFile::scalar(QStringLiteral("SELECT DataValue FROM Settings WHERE ParameterName = :name"),
                            {{QStringLiteral(":name"), key}})
        .toString();
}

// Tells an absent key (0) from a stored one (1), and would show a duplicate row as 2.
int rowsOf(const QString &key)
{
    return RaceFile::scalar(QStringLiteral("SELECT COUNT(*) FROM Settings WHERE ParameterName = :name"),
                            {{QStringLiteral(":name"), key}})
        .toInt();
}

// Call this right before each save that is expected to fail. One announced message covers one
// logged message, so two failing saves need two calls, and an announced message that never comes
// fails the test.
void expectStoreErrorLogs(const char *function)
{
    // The service logs the refused statement, the race its own function.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("SettingsBiz::add")));
    // The name is used as a regular expression without escaping, so characters with a special
    // meaning there would change what it matches.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QString::fromLatin1(function)));
}

} // namespace

// Lets QtTest keep a Reader in a data column and fetch it again. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Reader)

class TestRaceParameterStore : public RaceTest::RaceParameterTestCase
{
    Q_OBJECT

private slots:
    void aKeySavedTwiceKeepsOneRowUnderANewKey();
    void aSaveWritesOnlyWhatDiffersFromTheFile();
    void typedReaders_data();
    void typedReaders();
    void mapsLeaveOutZerosAndKeepTicksAbove32Bits();
    void aKeyThatCannotBeWrittenMakesTheSaveAnswerFalse();
    void otherThreadsStayOnTheRaceDatabaseWhileAFileIsWritten();
    void aStepOfZeroTicksFromAFileIsRefused();
    void currentRun_data();
    void currentRun();
    void forerunnerModeClearsTheBoardAndPrintsItsBanner();
    void boardPropertiesStoreOnlyAChange();
    void holdOffOfEveryInputKeepsTheRadioBanksAtFiftyTicks();
    void runsForTotalAndReferenceLists();
    void penaltiesInTheRanking_data();
    void penaltiesInTheRanking();

private:
    // Holds the files written by the tests and is removed with the test object. The tests share
    // it, so each uses a file name of its own.
    QTemporaryDir m_folder;
};

void TestRaceParameterStore::aKeySavedTwiceKeepsOneRowUnderANewKey()
{
    QVERIFY(race().saveValue(QStringLiteral("TieMode"), QStringLiteral("1")));
    // There is no WHERE clause here or in the second query, so both rely on TieMode being the only
    // stored row at this point.
    const QVariant firstKey = RaceFile::scalar(QStringLiteral("SELECT idSetting FROM Settings"));
    QVERIFY(race().saveValue(QStringLiteral("TieMode"), QStringLiteral("2")));
    QCOMPARE(rowsOf(QStringLiteral("TieMode")), 1);
    QCOMPARE(storedText(QStringLiteral("TieMode")), QStringLiteral("2"));
    const QString secondKey = RaceFile::scalar(QStringLiteral("SELECT idSetting FROM Settings")).toString();
    // Saving again replaces the row instead of editing it: the count stays at 1 while the key
    // changes, so an idSetting must not be kept as a lasting reference to a parameter.
    QVERIFY(secondKey != firstKey.toString());
    QCOMPARE(secondKey.size(), 36);

    // A null text is stored as the empty one, never as NULL.
    QVERIFY(race().saveValue(QStringLiteral("TableFISE"), QString()));
    QCOMPARE(RaceFile::scalar(QStringLiteral("SELECT DataValue IS NULL FROM Settings WHERE ParameterName = "
                                             "'TableFISE'"))
                 .toInt(),
             0);
    // A key with an empty text counts as existing; only a key without a row does not.
    QVERIFY(race().isExistValue(race().getIdRace(), QStringLiteral("TableFISE")));
    QVERIFY(!race().isExistValue(race().getIdRace(), QStringLiteral("NeverWritten")));
}

void TestRaceParameterStore::aSaveWritesOnlyWhatDiffersFromTheFile()
{
    // The first save brings the rows in line with the race, so that what follows is measured from
    // a file with nothing left to write.
    QVERIFY(race().saveRaceParameters());
    // SQLite itself is asked for the path of the open database, because the write-ahead log lies
    // beside it under the same name with "-wal" added.
    const QString file =
        RaceFile::scalar(QStringLiteral("SELECT file FROM pragma_database_list WHERE name = 'main'")).toString();
    // SQLite counts the rows changed since the connection was opened, so the number means
    // something only as a difference between two readings on the same connection.
    const auto changes = [] { return RaceFile::scalar(QStringLiteral("SELECT total_changes()")).toInt(); };
    const auto logSize = [&file] { return QFileInfo(file + QStringLiteral("-wal")).size(); };

    // Nothing changed since the last save: the file is left as it is.
    const int changesBefore = changes();
    const qint64 logBefore = logSize();
    QVERIFY(race().saveRaceParameters());
    QCOMPARE(changes(), changesBefore);
    // The log is a second witness: together the two checks show that the save neither changed a
    // row nor made the log grow.
    QCOMPARE(logSize(), logBefore);

    // A row that no longer holds what the race has is written again, alone.
    const QString cronoCut = storedText(QStringLiteral("IsCronoCut"));
    // Edits the row behind the back of the race, which still holds the old value in memory.
    RaceFile::exec(QStringLiteral("UPDATE Settings SET DataValue = 'changed' WHERE ParameterName = 'IsCronoCut'"));
    // Read after the UPDATE, which itself counts as one change and would otherwise be added to
    // those of the save.
    const int changesAfterEdit = changes();
    QVERIFY(race().saveRaceParameters());
    QCOMPARE(storedText(QStringLiteral("IsCronoCut")), cronoCut);
    // One row change in all: the save compares with what the file holds now, not with what it
    // wrote last time, and leaves the matching rows alone.
    QCOMPARE(changes() - changesAfterEdit, 1);
}

void TestRaceParameterStore::typedReaders_data()
{
    QTest::addColumn<QVariant>("stored"); // invalid: the key is absent
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<QVariant>("expected");

    // The default is true, so that an absent key (true) can be told from a stored empty text
    // (false).
    const Reader boolean = [](RunningRace &race, const QVariant &id, const QString &key) {
        return QVariant(race.loadBoolValue(id, key, true));
    };
    QTest::newRow("bool absent: default") << QVariant() << boolean << QVariant(true);
    QTest::newRow("bool empty") << QVariant(QString("")) << boolean << QVariant(false);
    QTest::newRow("bool 0") << QVariant("0") << boolean << QVariant(false);
    QTest::newRow("bool FALSE") << QVariant("FALSE") << boolean << QVariant(false);
    QTest::newRow("bool false") << QVariant("false") << boolean << QVariant(false);
    // Text other than the empty one, "0" and "false" in either case reads as true in these rows,
    // even when it is no usual truth value.
    QTest::newRow("bool 2") << QVariant("2") << boolean << QVariant(true);
    QTest::newRow("bool yes") << QVariant("yes") << boolean << QVariant(true);

    const Reader integer = [](RunningRace &race, const QVariant &id, const QString &key) {
        return QVariant(race.loadIntValue(id, key, 5));
    };
    QTest::newRow("int absent: default") << QVariant() << integer << QVariant(5);
    QTest::newRow("int -42") << QVariant("-42") << integer << QVariant(-42);
    // The default of 5 stands in for an absent key only; a stored text that is no number gives 0.
    QTest::newRow("int not a number") << QVariant("x") << integer << QVariant(0);
    const Reader longValue = [](RunningRace &race, const QVariant &id, const QString &key) {
        return QVariant(race.loadLongValue(id, key, 5));
    };
    // 4294967297 is 2^32 + 1, and keeping its low 32 bits leaves 1.
    QTest::newRow("long: 64 bits narrowed") << QVariant("4294967297") << longValue << QVariant(1);
    const Reader unsignedValue = [](RunningRace &race, const QVariant &id, const QString &key) {
        return QVariant(race.loadUIntValue(id, key, 5));
    };
    QTest::newRow("uint 65535") << QVariant("65535") << unsignedValue << QVariant(65535u);
    const Reader longLong = [](RunningRace &race, const QVariant &id, const QString &key) {
        return QVariant(race.loadLongLongValue(id, key, 5));
    };
    // The value lies above 2147483647, the largest signed 32-bit number, so a reader that narrowed
    // it would not return it.
    QTest::newRow("64-bit 3000000000") << QVariant("3000000000") << longLong << QVariant(qint64(3000000000));
    const Reader real = [](RunningRace &race, const QVariant &id, const QString &key) {
        return QVariant(race.loadDoubleValue(id, key, 1.0));
    };
    QTest::newRow("double 2.5") << QVariant("2.5") << real << QVariant(2.5);
    const Reader text = [](RunningRace &race, const QVariant &id, const QString &key) {
        return QVariant(race.loadStringValue(id, key, QStringLiteral("A")));
    };
    QTest::newRow("text absent: default") << QVariant() << text << QVariant("A");
    // A stored empty text is a value of its own and does not bring back the default "A".
    QTest::newRow("text empty") << QVariant(QString("")) << text << QVariant(QString(""));
    // An unset optional becomes an invalid QVariant, which keeps it apart from a stored 0 in the
    // comparison.
    const Reader optionalUInt = [](RunningRace &race, const QVariant &id, const QString &key) {
        const auto value = race.loadOptionalUIntValue(id, key, boost::none);
        return value ? QVariant(*value) : QVariant();
    };
    QTest::newRow("optional uint empty: unset") << QVariant(QString("")) << optionalUInt << QVariant();
    QTest::newRow("optional uint blank: unset") << QVariant("  ") << optionalUInt << QVariant();
    QTest::newRow("optional uint 3") << QVariant("3") << optionalUInt << QVariant(3u);
    const Reader optionalLongLong = [](RunningRace &race, const QVariant &id, const QString &key) {
        const auto value = race.loadOptionalLongLongValue(id, key, qint64(9));
        return value ? QVariant(*value) : QVariant();
    };
    QTest::newRow("optional 64-bit absent: default") << QVariant() << optionalLongLong << QVariant(qint64(9));
    QTest::newRow("optional 64-bit 12") << QVariant("12") << optionalLongLong << QVariant(qint64(12));
}

void TestRaceParameterStore::typedReaders()
{
    QFETCH(QVariant, stored);
    QFETCH(Reader, reader);
    QFETCH(QVariant, expected);
    // An absent key must not be saved at all: an invalid QVariant turns into a null text, which
    // saveValue would store as an empty one, and the default would never be used.
    if (stored.isValid())
        QVERIFY(race().saveValue(QStringLiteral("Key"), stored.toString()));
    QCOMPARE(reader(race(), race().getIdRace(), QStringLiteral("Key")), expected);
}

void TestRaceParameterStore::mapsLeaveOutZerosAndKeepTicksAbove32Bits()
{
    race().averageSpeedLength.set({{1, 0}, {2, 5}});
    race().radioSpeedLength.set({{1, 0}});
    // 3000000000 does not fit a signed 32-bit number, so it checks that the ticks keep 64 bits on
    // the way to the file and back.
    race().holdoffTimes.set({{1, 0}, {3, 3000000000}});
    race().referenceTimes.set({{1, 0}, {2, 3000000000}});
    race().lineStatusStart.set({{0, true}, {3, false}});
    race().saveAverageSpeedLeng();
    race().saveRadioSpeedLeng();
    race().saveHoldoffTimes();
    race().saveReferenceTimes();
    race().saveLinesStatus();
    QCOMPARE(storedText(QStringLiteral("AverageSpeedLeng")), QStringLiteral(R"({"2":5})"));
    // A map with nothing but zeros is still written, as "{}", so its key exists in the file.
    QCOMPARE(storedText(QStringLiteral("RadioSpeedLeng")), QStringLiteral("{}"));
    QCOMPARE(storedText(QStringLiteral("HoldoffTimes")), QStringLiteral(R"({"3":3000000000})"));
    QCOMPARE(storedText(QStringLiteral("ReferenceTimes")), QStringLiteral(R"({"2":3000000000})"));
    // Bool maps keep their false entries.
    QCOMPARE(storedText(QStringLiteral("LineStatusStart")), QStringLiteral(R"({"0":1,"3":0})"));

    // Replaces the maps in memory with a foreign entry. After loading, input 9 must be gone: a
    // stored map replaces the one in memory and is not merged into it.
    race().holdoffTimes.set({{9, 1}});
    race().referenceTimes.set({{9, 1}});
    race().loadRunningRaceParameters(race().getIdRace(), false);
    QCOMPARE(race().holdoffTimes.get(), (QMap<int, qint64>{{3, 3000000000}}));
    QCOMPARE(race().referenceTimes.get(), (QMap<int, qint64>{{2, 3000000000}}));

    // A never written map key leaves its map as it was.
    RaceFile::exec(QStringLiteral("DELETE FROM Settings WHERE ParameterName = 'HoldoffTimes'"));
    race().loadRunningRaceParameters(race().getIdRace(), false);
    // An absent row therefore differs from a stored "{}": the entry loaded before is still there.
    QCOMPARE(race().holdoffTimes.get(), (QMap<int, qint64>{{3, 3000000000}}));
}

void TestRaceParameterStore::aKeyThatCannotBeWrittenMakesTheSaveAnswerFalse()
{
    // A temporary trigger belongs to this connection and leaves the schema of the race file alone.
    // It aborts the INSERT for one key only, so the other parameters can still be stored.
    RaceFile::exec(QStringLiteral("CREATE TEMP TRIGGER refuseTieMode BEFORE INSERT ON Settings "
                                  "WHEN NEW.ParameterName = 'TieMode' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    expectStoreErrorLogs("RunningRace::saveValue");
    QVERIFY(!race().saveValue(QStringLiteral("TieMode"), QStringLiteral("1")));

    expectStoreErrorLogs("RunningRace::saveValue");
    // One refused key makes the whole save answer false, but does not end it early.
    QVERIFY(!race().saveRaceParameters());
    // The other keys are written all the same.
    QCOMPARE(rowsOf(QStringLiteral("TieMode")), 0);
    QCOMPARE(storedText(QStringLiteral("IsCronoCut")), QStringLiteral("0"));
    // With the trigger gone the same save succeeds, so the failure left nothing behind that blocks
    // later writes.
    RaceFile::exec(QStringLiteral("DROP TRIGGER refuseTieMode"));
    QVERIFY(race().saveRaceParameters());
}

void TestRaceParameterStore::otherThreadsStayOnTheRaceDatabaseWhileAFileIsWritten()
{
    // The race database now holds "0", while the exported file gets 2. The value the worker reads
    // therefore tells which of the two stores it reached.
    QVERIFY(race().saveValue(QStringLiteral("TieMode"), QStringLiteral("0")));
    const QString file = m_folder.filePath(QStringLiteral("export.vek"));
    QVariant readByWorker;
    bool workerWrote = false;
    // Runs while the export has the race's store on the file: the GUI thread
    // processes its events between the steps.
    QTimer::singleShot(0, [&] {
        std::unique_ptr<QThread> worker(QThread::create([&] {
            workerWrote = race().saveValue(QStringLiteral("FromWorker"), QStringLiteral("w"));
            readByWorker = race().loadValue(race().getIdRace(), QStringLiteral("TieMode"));
            // A Qt SQL connection belongs to the thread that opened it, so the worker gives up its
            // own before it ends.
            Wenlo::Vek3::Dal_QxORM::removeDatabaseByThread();
        }));
        worker->start();
        // Blocks this thread, so the export cannot move on until the worker has finished both
        // calls. It also makes the results ready to read and lets the thread end before its object
        // is destroyed. A worker call that waited for events of this thread would hang here.
        worker->wait();
    });
    QVERIFY(race().exportConfiguration(file));
    // Stays false as well if the timer never fired during the export, so the test cannot pass
    // without the worker having run.
    QVERIFY(workerWrote);
    QCOMPARE(readByWorker, QVariant(QStringLiteral("0")));
    QCOMPARE(storedText(QStringLiteral("FromWorker")), QStringLiteral("w"));
    QFile exported(file);
    QVERIFY(exported.open(QIODevice::ReadOnly));
    const QByteArray xml = exported.readAll();
    // The key of the worker went to the race database and must not have leaked into the file.
    QVERIFY(!xml.contains("FromWorker"));
    QVERIFY(xml.contains("<TieMode>2</TieMode>"));
}

void TestRaceParameterStore::aStepOfZeroTicksFromAFileIsRefused()
{
    const QString file = m_folder.filePath(QStringLiteral("step.vek"));
    QVERIFY(race().saveRaceParameters(file));
    QFile settings(file);
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QByteArray xml = settings.readAll();
    settings.close();
    // Matches the exact element as the save writes it, with the step of 500; any other spelling
    // would leave the file unchanged.
    xml.replace("<TimeRounding1>500</TimeRounding1>", "<TimeRounding1>0</TimeRounding1>");
    // The new text is two bytes shorter than the old one, so without truncating, the end of the
    // old file would remain after it.
    QVERIFY(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    settings.write(xml);
    settings.close();

    // The load still succeeds: the zero step is passed over and the race keeps 500, while
    // timeRounding, a separate value, does hold 0.
    QVERIFY(race().loadRaceParameters(file));
    QCOMPARE(race().timePrecisionStep(), qint64(500));
    QCOMPARE(race().timeRounding(), qint64(0));
}

void TestRaceParameterStore::currentRun_data()
{
    QTest::addColumn<bool>("showJumping");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("redone");
    QTest::newRow("another run") << false << 1 << 5 << true;
    QTest::newRow("run 0") << false << 1 << 0 << true;
    // Moving from 5 to 104 changes the run, yet the ranking is not redone; the next row shows that
    // another run does redo it.
    QTest::newRow("show jumping, second phase") << true << 5 << 104 << false;
    QTest::newRow("show jumping, another run") << true << 5 << 6 << true;
}

void TestRaceParameterStore::currentRun()
{
    QFETCH(bool, showJumping);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, redone);
    objects().openProgram(showJumping ? ParameterGroup::ShowJumping : ParameterGroup::SingleStart);
    // Reaches the starting run before the spies exist, and the rows are deleted afterwards, so
    // neither signals nor rows of this step are counted.
    race().setCurrentRun(from);
    RaceFile::exec(QStringLiteral("DELETE FROM Settings"));

    QSignalSpy changed(&race(), &RunningRace::currentRunChanged);
    QSignalSpy ranking(objects().rankingModel.get(), &RankingsListModelEx::rankingRedone);
    QSignalSpy startingList(objects().startingListModel.get(), &StartingListsListModelEx::runChanged);
    // Setting the same run again must do nothing: no signal, and no row in the emptied table.
    race().setCurrentRun(from);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(rowsOf(QStringLiteral("CurrentRun")), 0);

    race().setCurrentRun(to);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(race().currentRun(), uint(to));
    QCOMPARE(storedText(QStringLiteral("CurrentRun")), QString::number(to));
    QCOMPARE(ranking.count(), redone ? 1 : 0);
    // Run 0 does not reach the ranking form, which stays on the run before: going from 1 to 0
    // leaves it at 1. Run 104 does reach it, although the ranking is not redone.
    QCOMPARE(race().rankingFormRun(), to == 0 ? from : to);
    // A single-start race keeps its own starting list.
    QCOMPARE(startingList.count(), showJumping ? 1 : 0);
}

void TestRaceParameterStore::forerunnerModeClearsTheBoardAndPrintsItsBanner()
{
    Printer &printer = *openRace().app().printer();
    QSignalSpy printed(&printer, &Printer::newText);
    RunningDisplayboard &board = *objects().displayboard;
    QSignalSpy clearedChanged(&board, &RunningDisplayboard::isClearedChanged);

    race().setIsForerunnerEnabled(true);
    QCOMPARE(storedText(QStringLiteral("IsForerunnerEnabled")), QStringLiteral("1"));
    QCOMPARE(clearedChanged.count(), 1);
    QVERIFY(board.isDisplayboardCleared());
    // Three lines are printed on enabling, with the banner text as the middle one, index 1.
    QCOMPARE(printed.count(), 3);
    QCOMPARE(printed.at(1).at(0).toString(), QStringLiteral("*** FORERUNNER MODE **"));

    // Enabling it again changes nothing, so nothing more is printed.
    race().setIsForerunnerEnabled(true);
    QCOMPARE(printed.count(), 3);

    race().setIsForerunnerEnabled(false);
    QCOMPARE(storedText(QStringLiteral("IsForerunnerEnabled")), QStringLiteral("0"));
    QCOMPARE(clearedChanged.count(), 2);
    QVERIFY(!board.isDisplayboardCleared());
    // Disabling prints four more lines, 3 + 4 = 7. The new ones have the indexes 3 to 6, and the
    // text is the third of them, index 5.
    QCOMPARE(printed.count(), 7);
    QCOMPARE(printed.at(5).at(0).toString(), QStringLiteral("**** DISABLED !!! ****"));
}

void TestRaceParameterStore::boardPropertiesStoreOnlyAChange()
{
    QSignalSpy number(&race(), &RunningRace::displayboardNumberChanged);
    QSignalSpy zoom(&race(), &RunningRace::emulatorDisplayboardZoomChanged);
    // The call answers true only for a declared property that accepts the value, so a misspelt
    // name would fail here. The number is already 1, hence no signal and no row.
    QVERIFY(race().setProperty("displayboardNumber", 1));
    QCOMPARE(number.count(), 0);
    QCOMPARE(rowsOf(QStringLiteral("DisplayboardNumber")), 0);
    QVERIFY(race().setProperty("displayboardNumber", 3));
    QCOMPARE(number.count(), 1);
    QCOMPARE(storedText(QStringLiteral("DisplayboardNumber")), QStringLiteral("3"));
    QVERIFY(race().setProperty("emulatorDisplayboardZoom", 1.3333333f));
    QCOMPARE(zoom.count(), 1);
    // The zoom is stored with six significant digits, so 1.3333333 becomes 1.33333 and the stored
    // text is less exact than the value that was set.
    QCOMPARE(storedText(QStringLiteral("EmulatorDisplayboardZoom")), QStringLiteral("1.33333"));
    // Puts number and zoom back to 1, so that later tests do not start from changed values.
    race().setDisplayboardNumber(1);
    race().setEmulatorDisplayboardZoom(1.0f);
}

void TestRaceParameterStore::holdOffOfEveryInputKeepsTheRadioBanksAtFiftyTicks()
{
    // Both maps start empty, so each entry found below was made by the call under test.
    race().physic2logic.set({});
    race().holdoffTimes.set({});
    // QNO_LOGICAL_CHANNEL stands for no single channel: the call reaches the inputs up to
    // QLAST_CODE, except 5 to 8, which get an entry in neither map.
    race().setHoldoffTimes(Vek3Enum::QNO_LOGICAL_CHANNEL, 0);
    const QMap<int, qint64> holdoffs = race().holdoffTimes.get();
    const QMap<int, uint> channels = race().physic2logic.get();
    for (int input = 1; input <= Vek3Enum::QLAST_CODE; ++input) {
        const bool key = input >= 5 && input <= 8;
        QCOMPARE(holdoffs.contains(input), !key);
        QCOMPARE(channels.contains(input), !key);
        if (key)
            continue;
        // Both ends of each range belong to it: 176 and 191 keep 50 ticks although 0 was asked
        // for, while 175 and 192 get 0.
        const bool radio = (input >= 176 && input <= 191) || (input >= 224 && input <= 287)
            || (input >= 544 && input <= 559);
        // An absent entry would also read as 0, which is why the presence of the key is checked
        // first. The message names the input that failed.
        QVERIFY2(holdoffs.value(input) == (radio ? 50 : 0), qPrintable(QString::number(input)));
    }
    // Not stored.
    QCOMPARE(rowsOf(QStringLiteral("HoldoffTimes")), 0);

    // Tubes carry even channels (0 among them): 200 ms for them, saved.
    race().physic2logic.set({{1, 0}, {2, 3}, {9, 4}});
    // 200 ms at 50 ticks per millisecond are 10000 ticks. Inputs 1 and 9 lie on the even channels
    // 0 and 4 and get them; input 2 lies on channel 3 and stays at 0.
    race().setHoldoffTimesTubes(200);
    QCOMPARE(race().holdoffTimes.value(1), qint64(10000));
    QCOMPARE(race().holdoffTimes.value(2), qint64(0));
    QCOMPARE(race().holdoffTimes.value(9), qint64(10000));
    // Looks for one entry and not for the whole text, since other inputs may have theirs in the
    // same map.
    QVERIFY(storedText(QStringLiteral("HoldoffTimes")).contains(QStringLiteral(R"("9":10000)")));
}

void TestRaceParameterStore::runsForTotalAndReferenceLists()
{
    race().resetRunsForTotal(true);
    // With a run given, the list ends up holding that run alone; without one, as below, it ends up
    // empty.
    race().resetRunForTotal(3);
    QCOMPARE(race().getListRunsForTotal(), QVariantList{3});
    race().resetRunForTotal();
    QCOMPARE(race().getListRunsForTotal(), QVariantList());

    // The position in the list becomes the key, counted from 1: the first time goes under 1, the
    // second under 2.
    race().setListReferenceTimes({qint64(100), qint64(3000000000)});
    QCOMPARE(race().referenceTimes.get(), (QMap<int, qint64>{{1, 100}, {2, 3000000000}}));
    // An element with fewer than four values is skipped.
    race().setListReferenceData({QVariantList{3, qint64(500000), 2, 3}, QVariantList{4, 1}});
    QCOMPARE(race().referenceData.get().keys(), QList<int>{3});
    QCOMPARE(race().referenceData.get().value(3).UpperGap, qint64(3));

    QSignalSpy closed(&race(), &RunningRace::isNormallyClosedChanged);
    race().setIsNormallyClosed(2, false);
    race().setIsNormallyClosed(2, false);
    race().setIsNormallyClosed(2, true);
    // Of the three calls, the first and the last count. The first sets an input that had no entry,
    // which is a change even though the value is false; the second repeats it and stays silent.
    QCOMPARE(closed.count(), 2);
    // Removes the entry of input 2, which would otherwise stay in the race.
    race().isNormallyClosed.clear();
}

void TestRaceParameterStore::penaltiesInTheRanking_data()
{
    QTest::addColumn<int>("concourseType"); // -1: no show-jumping program
    QTest::addColumn<int>("phaseRankType");
    QTest::addColumn<QString>("tables"); // TableFISE and TableFISE2
    QTest::addColumn<int>("run");
    QTest::addColumn<bool>("shown");
    QTest::newRow("no show jumping") << -1 << 0 << "AA" << 1 << false;
    QTest::newRow("one phase, table A") << 0 << 0 << "AC" << 1 << true;
    // With one phase only the first table decides: "CA" has an A in second place, and the
    // penalties still stay hidden.
    QTest::newRow("one phase, table C") << 0 << 0 << "CA" << 1 << false;
    QTest::newRow("two phases, run 0: the first table") << 1 << 0 << "AC" << 0 << true;
    // Same tables and rank as the row above, but run 1 instead of 0, so the second table, C,
    // decides.
    QTest::newRow("two phases, rank 0: the second table") << 1 << 0 << "AC" << 1 << false;
    QTest::newRow("two phases, rank 2: the first table") << 2 << 2 << "AC" << 1 << true;
    QTest::newRow("two phases, rank 3: the second table") << 1 << 3 << "CA" << 1 << true;
    // Rank 1 is content with an A in either place, so only "CC" in the next row hides the
    // penalties.
    QTest::newRow("two phases, rank 1: either table") << 1 << 1 << "CA" << 1 << true;
    QTest::newRow("two phases, rank 1: neither") << 1 << 1 << "CC" << 1 << false;
    QTest::newRow("two phases, unknown rank") << 1 << 7 << "AA" << 1 << false;
}

void TestRaceParameterStore::penaltiesInTheRanking()
{
    QFETCH(int, concourseType);
    QFETCH(int, phaseRankType);
    QFETCH(QString, tables);
    QFETCH(int, run);
    QFETCH(bool, shown);
    // With -1 the show-jumping program is not opened, and its settings are not touched.
    if (concourseType >= 0) {
        objects().openProgram(ParameterGroup::ShowJumping);
        race().prgShowJumping->concourseType = concourseType;
        race().prgShowJumping->phaseRankType = phaseRankType;
        // The two letters are taken apart: "AC" gives A as the first table and C as the second.
        race().prgShowJumping->tableFISE = tables.left(1);
        race().prgShowJumping->tableFISE2 = tables.right(1);
    }
    QCOMPARE(race().showPenaltyInRanking(run), shown);
    // Without show jumping, a vintage-cars training shows them.
    if (concourseType < 0) {
        // The same run is asked about again, and the answer turns from false to true with the
        // program alone.
        objects().openProgram(ParameterGroup::VintageCarsTraining);
        QVERIFY(race().showPenaltyInRanking(run));
    }
}

template struct DravoTest::Registration<TestRaceParameterStore>;

#include "tst_raceparameterstore.moc"
