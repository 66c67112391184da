// The athletes and starting-list network documents on real race files:
// written from one race and read into another, the reading rules, and
// imports that must never leave the race half-empty (refused elements, a
// failure that stops the import, imports from a worker thread).

#include "testmain.h"

#include "preparationfixture.h"

#include "app/utils.h"
#include "entities/athlete.h"
#include "entities/race.h"
#include "entities/startinglist.h"
#include "models/athleteslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "race/runningrace.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Wenlo::Vek3;
using DravoTest::RaceFile;
using Entities::EntityPtr;
using ModelsTest::PreparationFixture;
using UI::AthletesListModelEx;
using UI::StartingListsListModelEx;

namespace {

// Lower case without braces is the form in which the file stores keys: the athlete reader test
// gives KEY_A in braces and upper case and still looks it up by this text. NIL is what key text
// that can't be read turns into.
const QString KEY_A = QStringLiteral("aaaaaaaa-0000-0000-0000-000000000001");
const QString KEY_B = QStringLiteral("aaaaaaaa-0000-0000-0000-000000000002");
const QString NIL = QStringLiteral("00000000-0000-0000-0000-000000000000");

QJsonArray array(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).array();
}

// Takes the entries out of a whole network document. The framing is one character at each end, so
// size - 2 characters are kept from index 1: of 10 characters, those at 1 to 8. Text without the
// leading 0x09 is parsed as it stands, and an envelope without Data gives an empty array.
QJsonArray dataOf(const QString &document)
{
    QString type, section, id;
    QJsonArray data;
    QString text = document;
    if (text.startsWith(QChar(0x09)))
        text = text.mid(1, text.size() - 2);
    const QJsonObject envelope = QJsonDocument::fromJson(text.toUtf8()).object();
    return envelope.value(QStringLiteral("Data")).toArray();
}

// Runs work on a thread of its own and waits for it while this thread's
// events run, as the link workers call the models.
void onWorker(const std::function<void()> &work)
{
    std::unique_ptr<QThread> worker(QThread::create(work));
    // QSignalSpy::wait() runs an event loop, so calls that the work queues to this thread can be
    // carried out meanwhile. Blocking on the thread instead would leave work that waits for such a
    // call stuck.
    QSignalSpy finished(worker.get(), &QThread::finished);
    worker->start();
    QVERIFY(finished.wait(10000));
}

// Table and column names can't be bound as SQL parameters, so they are pasted in, while the key is
// bound. Callers tell two outcomes apart: a null value for a field that is not set, and an invalid
// one for a row that isn't there.
QVariant column(const QString &table, const QString &keyColumn, const QString &key, const QString &column)
{
    return RaceFile::scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :id").arg(column, table, keyColumn),
                            {{":id", key}});
}

int countOfRace(const QString &table, const QVariant &idRace)
{
    return RaceFile::scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE idRace = :race").arg(table),
                            {{":race", idRace}})
        .toInt();
}

} // namespace

// Qt Test runs each private slot as a case, and each builds its own PreparationFixture and rows.
// With Q_OBJECT in a .cpp file, moc's output has to be included at the end.
class TestNetDocuments : public QObject
{
    Q_OBJECT

private slots:
    void athletesRoundTripIntoAnotherRace();
    void athleteReaderRules();
    void startingListsRoundTripAndReaderRules();
    void startingListsKeptThroughAnAthleteImport();
    void refusedEntryIsLeftOut();
    void stoppedImportKeepsTheOldRows();
    void emptyDataClearsOnlyTheOpenRace();
    void filteredModelImportReplacesEveryEntry();
};

void TestNetDocuments::athletesRoundTripIntoAnotherRace()
{
    PreparationFixture fixture;
    fixture.addAthlete(7, QStringLiteral("Rossi"), QStringLiteral("Ada"));
    fixture.addAthlete(boost::none);
    // The empty Club is there to see that empty text doesn't come back as NULL. The athlete
    // without a bib stays untouched, because NULL = 7 is not true in SQL.
    RaceFile::exec(QStringLiteral("UPDATE Athletes SET Club = '', BirthDate = '1990', Notes = 'n' WHERE BibNumber = 7"));
    AthletesListModelEx source(&fixture.race());
    const QString document = source.convertToJSonString(true);
    QVERIFY(document.startsWith(QChar(0x09)) && document.endsWith(QChar(0x02)));

    // One race file holds each key once: race A's rows are taken down, as
    // another PC would never have had them, before race B reads the document.
    const auto rowsOf = [](const QVariant &idRace) {
        // Joins an athlete's columns into one text. SQLite's quote() keeps types visible: the
        // number 7 gives 7, while the text '7' keeps its apostrophes, and NULL differs from ''.
        // idRace is left out because it has to differ between the races.
        QString values;
        for (const char *column : {"idAthlete", "BibNumber", "Surname", "Name", "AuxiliaryName", "Nation", "Sex",
                                   "BirthDate", "Category", "GroupName", "Club", "Code", "Notes"})
            values += QStringLiteral(" || '|' || IFNULL(quote(%1), '<null>')").arg(QLatin1String(column));
        // The leading '' gives the chain of || its first operand. Ordering by key makes the lists
        // of both races comparable, since the import keeps the keys. Rows are joined and split at
        // ';', so a value containing one would break its row in two.
        return RaceFile::scalar(QStringLiteral("SELECT group_concat(r, ';') FROM (SELECT ''%1 AS r FROM Athletes "
                                               "WHERE idRace = :race ORDER BY idAthlete)")
                                    .arg(values),
                                {{":race", idRace}})
            .toString()
            .split(QLatin1Char(';'));
    };
    const QStringList rowsOfA = rowsOf(fixture.idRace());
    RaceFile::exec(QStringLiteral("DELETE FROM Athletes"));
    const QVariant idRaceB = RaceFile::addRace(QStringLiteral("B"));
    UI::RunningRace raceB(nullptr, EntityPtr<Entities::Race>::create(idRaceB), false);
    AthletesListModelEx target(&raceB);
    bool imported = false;
    onWorker([&] { imported = target.convertJSonArray(dataOf(document)); });
    QVERIFY(imported);

    QCOMPARE(rowsOf(idRaceB), rowsOfA);
    // Without rows, group_concat gives NULL, whose text splits into a list of one empty string.
    // Size 2 therefore shows that both athletes were there, which two equal lists alone don't.
    QCOMPARE(rowsOf(idRaceB).size(), 2);
    QCOMPARE(target.rowCount(), 2);

    // An athlete without optional fields is its key alone.
    const EntityPtr<Entities::Athlete> bare = EntityPtr<Entities::Athlete>::create(QVariant(KEY_A));
    QCOMPARE(AthletesListModelEx::convertAthleteToJSon(*bare), QJsonObject({{QStringLiteral("idAthlete"), KEY_A}}));
}

// Six elements leave five rows. The bibs 12.5, "12" and true read as 0, a null leaves its field
// NULL, and the plain 7 counts as an object without fields. Key text that can't be read becomes
// NIL, which the third and fifth elements then share.
void TestNetDocuments::athleteReaderRules()
{
    PreparationFixture fixture;
    AthletesListModelEx model(&fixture.race());
    // The fifth element repeats the key NIL and is refused. One refused row brings two critical
    // messages, hence two expectations, which must be in place before the import runs. The import
    // as a whole still reports success.
    DravoTest::expectMessage(QtCriticalMsg, "UNIQUE");
    DravoTest::expectMessage(QtCriticalMsg, "UNIQUE");
    QVERIFY(model.convertJSonArray(array(R"([
        {"idAthlete":"{AAAAAAAA-0000-0000-0000-000000000001}","BibNumber":12.5,"Surname":"","Name":null},
        {"idAthlete":"aaaaaaaa-0000-0000-0000-000000000002","BibNumber":"12","Surname":5},
        {"idAthlete":"not a key","BibNumber":true},
        {"BibNumber":null,"Nation":"ITA"},
        {"idAthlete":"also not a key","BibNumber":2147483648},
        7
    ])")));

    QCOMPARE(column("Athletes", "idAthlete", KEY_A, "BibNumber").toInt(), 0);
    QCOMPARE(column("Athletes", "idAthlete", KEY_A, "Surname"), QVariant(QString()));
    // A null QString and an empty one compare equal, so the line above can't tell NULL from empty
    // text; this one can.
    QVERIFY(!column("Athletes", "idAthlete", KEY_A, "Surname").isNull());
    QVERIFY(column("Athletes", "idAthlete", KEY_A, "Name").isNull());
    QCOMPARE(column("Athletes", "idAthlete", KEY_B, "BibNumber").toInt(), 0);
    QCOMPARE(column("Athletes", "idAthlete", KEY_B, "Surname").toString(), QString());
    QCOMPARE(column("Athletes", "idAthlete", NIL, "BibNumber").toInt(), 0);
    // The nil key once (the second is refused), a new key for the two without one.
    QCOMPARE(countOfRace(QStringLiteral("Athletes"), fixture.idRace()), 5);
    // Picks out the fourth element, whose null bib is stored as NULL and not as 0. Its new key has
    // 36 characters, 32 hex digits and 4 hyphens; braces would make it 38.
    QCOMPARE(RaceFile::scalar(QStringLiteral("SELECT COUNT(*) FROM Athletes WHERE BibNumber IS NULL "
                                             "AND Nation = 'ITA' AND length(idAthlete) = 36"))
                 .toInt(),
             1);
    QCOMPARE(model.rowCount(), 5);
}

void TestNetDocuments::startingListsRoundTripAndReaderRules()
{
    PreparationFixture fixture;
    const QVariant athlete = fixture.addAthlete(3, QStringLiteral("Bianchi"));
    const QVariant entry = fixture.addRow(3, 1, 1);
    // Gap, Aux and Reference are filled so that their absence from the document means something.
    // The milliseconds in StartTime are there to see that they survive the trip.
    RaceFile::exec(QStringLiteral("UPDATE StartingLists SET idAthlete = :athlete, Heat = 2, Lane = 4, Notes = '', "
                                  "StartTime = '2026-05-01T10:11:12.345', Gap = '2026-05-01T00:00:01.000', "
                                  "Aux = 9, Reference = 8 WHERE idStartingList = :id"),
                   {{":athlete", athlete}, {":id", entry}});
    fixture.addRow(4, 1);
    StartingListsListModelEx source(&fixture.race());
    const QString document = source.convertToJSonString(true);
    QVERIFY(!document.contains(QLatin1String("Gap")) && !document.contains(QLatin1String("Aux"))
            && !document.contains(QLatin1String("Reference")));

    // An entry names its athlete by key, and one race file holds each key
    // once: the document is read back into the race that wrote it.
    StartingListsListModelEx target(&fixture.race());
    onWorker([&] { target.convertJSonArray(dataOf(document)); });
    QCOMPARE(target.rowCount(), 2);
    QCOMPARE(column("StartingLists", "idStartingList", entry.toString(), "idAthlete"), athlete);
    QCOMPARE(column("StartingLists", "idStartingList", entry.toString(), "Heat").toInt(), 2);
    QCOMPARE(column("StartingLists", "idStartingList", entry.toString(), "Notes"), QVariant(QString()));
    // getElement() finds an entry by bib and run. The start time went into the file with a T, a
    // form the document reader refuses further down, so the document carried it in another form,
    // milliseconds included.
    QCOMPARE(target.getElement(3, 1)->getStartTime()->time().msec(), 345);
    // The entry keeps its key but is written anew from the document, so columns that the document
    // doesn't carry go from their old value to NULL.
    QVERIFY(column("StartingLists", "idStartingList", entry.toString(), "Gap").isNull());
    QVERIFY(column("StartingLists", "idStartingList", entry.toString(), "Aux").isNull());

    // The reading rules: an empty object, an athlete key in braces and upper
    // case, numbers that read as 0, null leaving a field unset, both date patterns.
    const QString upper = QStringLiteral("{") + athlete.toString().toUpper() + QStringLiteral("}");
    QJsonArray data = array(R"([
        {},
        {"idStartingList":"aaaaaaaa-0000-0000-0000-000000000001","BibNumber":5,"Run":1,"Heat":2.5,
         "Lane":null,"StartTime":"2026-05-01T10:11:12.345"},
        {"idStartingList":"aaaaaaaa-0000-0000-0000-000000000002","BibNumber":6,"Run":1,"Heat":"2",
         "StartTime":"2026-05-01 10:11:12"}
    ])");
    QJsonObject withAthlete{{QStringLiteral("idAthlete"), upper}, {QStringLiteral("BibNumber"), 3}};
    data.append(withAthlete);
    // Called directly this time, so the import also runs on the thread that made the model. Its
    // four entries replace the two from before: had the old rows stayed, the count would be 6.
    target.convertJSonArray(data);
    QCOMPARE(countOfRace(QStringLiteral("StartingLists"), fixture.idRace()), 4);
    QCOMPARE(column("StartingLists", "idStartingList", KEY_A, "Heat").toInt(), 0);
    QVERIFY(column("StartingLists", "idStartingList", KEY_A, "Lane").isNull());
    QCOMPARE(column("StartingLists", "idStartingList", KEY_B, "Heat").toInt(), 0);
    QCOMPARE(RaceFile::scalar(QStringLiteral("SELECT COUNT(*) FROM StartingLists WHERE idAthlete = :a"),
                              {{":a", athlete}})
                 .toInt(),
             1);
    QCOMPARE(RaceFile::scalar(QStringLiteral("SELECT COUNT(*) FROM StartingLists WHERE BibNumber IS NULL AND "
                                             "Run IS NULL AND idAthlete IS NULL"))
                 .toInt(),
             1);
    // Neither the T pattern nor a time without milliseconds is a start time.
    const auto a = target.getElement(5, 1);
    const auto b = target.getElement(6, 1);
    // Both entries must exist: a start time that can't be read costs an entry its time, not its
    // place in the list. The check also guards the dereferences below.
    QVERIFY(a && b);
    QVERIFY(!a->getStartTime() || !a->getStartTime()->isValid());
    QVERIFY(!b->getStartTime() || !b->getStartTime()->isValid());
}

// An athlete import replaces the rows that starting-list entries point to by idAthlete. An athlete
// whose key comes back must keep the entry's link, and one that the data leaves out must go even
// though an entry refers to it.
void TestNetDocuments::startingListsKeptThroughAnAthleteImport()
{
    PreparationFixture fixture;
    const QVariant kept = fixture.addAthlete(1, QStringLiteral("Kept"));
    const QVariant gone = fixture.addAthlete(2, QStringLiteral("Gone"));
    const QVariant keptRow = fixture.addRow(1, 1);
    const QVariant goneRow = fixture.addRow(2, 1);
    RaceFile::exec(QStringLiteral("UPDATE StartingLists SET idAthlete = :a WHERE idStartingList = :id"),
                   {{":a", kept}, {":id", keptRow}});
    RaceFile::exec(QStringLiteral("UPDATE StartingLists SET idAthlete = :a WHERE idStartingList = :id"),
                   {{":a", gone}, {":id", goneRow}});
    AthletesListModelEx model(&fixture.race());
    QJsonArray data{QJsonObject{{QStringLiteral("idAthlete"), kept.toString()},
                                {QStringLiteral("BibNumber"), 1},
                                {QStringLiteral("Surname"), QStringLiteral("Renamed")}}};
    bool imported = false;
    onWorker([&] { imported = model.convertJSonArray(data); });
    QVERIFY(imported);
    QCOMPARE(column("Athletes", "idAthlete", kept.toString(), "Surname").toString(), QStringLiteral("Renamed"));
    QCOMPARE(column("StartingLists", "idStartingList", keptRow.toString(), "idAthlete"), kept);
    QVERIFY(!column("Athletes", "idAthlete", gone.toString(), "idAthlete").isValid());
    QCOMPARE(model.rowCount(), 1);
}

// Four entries are offered and two stay. The first names an athlete that doesn't exist and the
// third repeats bib 2 of run 1, so each is refused with two messages, while the entries around
// them still go in.
void TestNetDocuments::refusedEntryIsLeftOut()
{
    PreparationFixture fixture;
    const QVariant athlete = fixture.addAthlete(1);
    fixture.addRow(9, 1);
    StartingListsListModelEx model(&fixture.race());
    QJsonArray data = array(R"([
        {"BibNumber":1,"Run":1,"idAthlete":"aaaaaaaa-0000-0000-0000-0000000000ff"},
        {"BibNumber":2,"Run":1},
        {"BibNumber":2,"Run":1}
    ])");
    data.append(QJsonObject{{QStringLiteral("BibNumber"), 3}, {QStringLiteral("idAthlete"), athlete.toString()}});
    for (const char *refusal : {"foreign key", "foreign key", "UNIQUE", "UNIQUE"})
        DravoTest::expectMessage(QtCriticalMsg, QLatin1String(refusal));
    bool imported = false;
    // The result is 0 for an empty list, and negative when the import is stopped, as the next test
    // checks. This call already removes the bib 9 row.
    onWorker([&] { imported = model.importStartingLists({}) == 0; });
    onWorker([&] { model.convertJSonArray(data); });
    QVERIFY(imported);
    QCOMPARE(countOfRace(QStringLiteral("StartingLists"), fixture.idRace()), 2);
    QCOMPARE(model.rowCount(), 2);
}

void TestNetDocuments::stoppedImportKeepsTheOldRows()
{
    PreparationFixture fixture;
    fixture.addAthlete(1, QStringLiteral("Old"));
    fixture.addRow(1, 1);
    // The trigger makes the import fail at the step that clears the old rows. It fires for a row
    // about to be deleted, so the athlete and the entry have to be there first. Inserts remain
    // possible, and a new row stored beside the old one would show in the counts below.
    RaceFile::exec(QStringLiteral("CREATE TRIGGER stopImports BEFORE DELETE ON Athletes "
                                  "BEGIN SELECT RAISE(ABORT, 'imports stopped'); END"));
    RaceFile::exec(QStringLiteral("CREATE TRIGGER stopListImports BEFORE DELETE ON StartingLists "
                                  "BEGIN SELECT RAISE(ABORT, 'imports stopped'); END"));
    AthletesListModelEx athletes(&fixture.race());
    StartingListsListModelEx lists(&fixture.race());
    for (int i = 0; i < 4; ++i)
        DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("imports stopped"));
    // Starts true, so that only a failure reported by the import can satisfy the check.
    bool imported = true;
    onWorker([&] { imported = athletes.convertJSonArray(array(R"([{"BibNumber":5}])")); });
    QVERIFY(!imported);
    onWorker([&] { imported = lists.importStartingLists({}) >= 0; });
    QVERIFY(!imported);
    QCOMPARE(RaceFile::scalar(QStringLiteral("SELECT Surname FROM Athletes")).toString(), QStringLiteral("Old"));
    QCOMPARE(RaceFile::rowCount(QStringLiteral("Athletes")), 1);
    QCOMPARE(RaceFile::rowCount(QStringLiteral("StartingLists")), 1);
    QCOMPARE(athletes.rowCount(), 1);
    QCOMPARE(lists.rowCount(), 1);
}

void TestNetDocuments::emptyDataClearsOnlyTheOpenRace()
{
    PreparationFixture fixture;
    const QVariant other = RaceFile::addRace(QStringLiteral("Other"));
    fixture.addAthlete(1);
    fixture.addAthlete(1, QString(), QString(), other);
    fixture.addRow(1, 1);
    // Bib 1 of run 1 exists in the open race as well. The pair is unique within a race, not across
    // the file, so both rows fit.
    RaceFile::exec(QStringLiteral("INSERT INTO StartingLists (idStartingList, idRace, BibNumber, Run) "
                                  "VALUES (:id, :race, 1, 1)"),
                   {{":id", RaceFile::newKey()}, {":race", other}});
    AthletesListModelEx athletes(&fixture.race());
    StartingListsListModelEx lists(&fixture.race());
    // An empty array is valid data for a race without entries, and is not taken as nothing to do.
    onWorker([&] { lists.convertJSonArray(QJsonArray()); });
    onWorker([&] { athletes.convertJSonArray(QJsonArray()); });
    QCOMPARE(countOfRace(QStringLiteral("Athletes"), fixture.idRace()), 0);
    QCOMPARE(countOfRace(QStringLiteral("StartingLists"), fixture.idRace()), 0);
    QCOMPARE(countOfRace(QStringLiteral("Athletes"), other), 1);
    QCOMPARE(countOfRace(QStringLiteral("StartingLists"), other), 1);
    QCOMPARE(athletes.rowCount(), 0);
}

void TestNetDocuments::filteredModelImportReplacesEveryEntry()
{
    PreparationFixture fixture;
    fixture.addRow(1, 1);
    fixture.addRow(2, 2);
    // Made for run 2 and switched to run 3, which has no entries yet, the model shows neither of
    // the two rows that the import has to replace.
    StartingListsListModelEx runTwo(&fixture.race(), 2, false);
    runTwo.setRun(3);
    QCOMPARE(runTwo.rowCount(), 0);
    onWorker([&] { runTwo.convertJSonArray(array(R"([{"BibNumber":1,"Run":1},{"BibNumber":5,"Run":3}])")); });
    // Clearing just the rows the model shows would leave bib 2 in place. Both new entries are
    // stored, though only bib 5 passes the run 3 filter.
    QCOMPARE(countOfRace(QStringLiteral("StartingLists"), fixture.idRace()), 2);
    QCOMPARE(RaceFile::scalar(QStringLiteral("SELECT COUNT(*) FROM StartingLists WHERE BibNumber = 2")).toInt(), 0);
    QCOMPARE(runTwo.rowCount(), 1);
}

template struct DravoTest::Registration<TestNetDocuments>;

#include "tst_netdocuments.moc"
