// Athletes, and copying athletes and starting lists into another race: the
// copied rows name the copied athletes, never the source race's.

#include "testmain.h"

#include "preparationseed.h"
#include "racefile.h"

#include "dal/qxorm/athletesdal.h"
#include "dal/qxorm/startinglistsdal.h"
#include "entities/athlete.h"
#include "entities/race.h"
#include "entities/startinglist.h"
#include "entities/wenloexception.h"
#include "database/dbsession.h"
#include "orm/database.h"
#include "orm/rowchanges.h"

#include <QSemaphore>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <thread>

using namespace Wenlo::Vek3;
using DalPreparationTest::PreparationSeed;
using DravoTest::RaceFile;

namespace {

// Gives each athlete as bib and surname, such as "5 Berg", with "-" for a missing bib so that it
// stays apart from bib 0. The order is the one listFilter returns, so comparing two of these lists
// checks the sorting as well as the content.
QStringList athletesOf(const QVariant &idRace)
{
    QStringList athletes;
    for (const auto &athlete : Dal_QxORM::AthletesDal().listFilter(idRace)) {
        athletes.append(QStringLiteral("%1 %2").arg(athlete->getBibNumber() ? QString::number(athlete->getBibNumber_())
                                                                              : QStringLiteral("-"),
                                                     athlete->getSurname_()));
    }
    return athletes;
}

// The race of the athlete each starting-list row of idRace names, by bib;
// "none" for a row without athlete.
QMap<qint64, QString> athleteRacesOf(const QVariant &idRace)
{
    // Keyed by bib, so a second row with the same bib would replace the first, and a NULL bib
    // would count as 0. The tests therefore give the rows of one race different bibs.
    QMap<qint64, QString> races;
    // The LEFT JOIN keeps rows that name no athlete; an inner join would drop them and "none"
    // could never appear.
    const auto rows = RaceFile::exec(QStringLiteral("SELECT s.BibNumber, a.idRace FROM StartingLists s "
                                                    "LEFT JOIN Athletes a ON a.idAthlete = s.idAthlete "
                                                    "WHERE s.idRace = :idRace"),
                                     {{QStringLiteral(":idRace"), idRace}});
    for (int r = 0; r < rows.rowCount(); ++r)
        races.insert(rows.value(r, 0).toLongLong(),
                     rows.value(r, 1).isNull() ? QStringLiteral("none") : rows.value(r, 1).toString());
    return races;
}

// Sets every text column of the athlete to value (NULL for a null QVariant).
void setTexts(const QVariant &idAthlete, const QVariant &value)
{
    // One value is bound for all eleven columns. They are the same columns as in the getter list
    // of ownColumnsReadMatchesTheRelationRead, which expects this one text in each, so a column
    // added to one list belongs in the other.
    RaceFile::exec(QStringLiteral("UPDATE Athletes SET Surname = :v, Name = :v, AuxiliaryName = :v, Nation = :v, "
                                  "Sex = :v, BirthDate = :v, Category = :v, GroupName = :v, Club = :v, Code = :v, "
                                  "Notes = :v WHERE idAthlete = :id"),
                   {{QStringLiteral(":v"), value}, {QStringLiteral(":id"), idAthlete}});
}

} // namespace

// The tests fall into reads and clean-up within a race, copies between races, and the version
// stamp with its noted changes. Each opens its own RaceFile and seeds around AthletesDal, by
// PreparationSeed or plain SQL, so a fault in the data access cannot hide in the seed.
class TestAthletesDal : public QObject
{
    Q_OBJECT

private slots:
    void listFilterAndSingleByBib();
    void ownColumnsReadMatchesTheRelationRead_data();
    void ownColumnsReadMatchesTheRelationRead();
    void equalTextsOfARaceAreHeldOnce();
    void removeEmptyValuesStaysInItsRace();
    void isEmptyOfARace();
    void copiedStartingListsNameTheCopiedAthletes();
    void startingListsCopiedWithoutAthletesNameNone();
    void anAthleteOfTheTargetRaceStandsForItself();
    void failedCopyLeavesNoRow();
    void versionMovesWithEveryAthleteChange_data();
    void versionMovesWithEveryAthleteChange();
    void versionIsNotKnownInATransaction();
    void changeIsToldOnlyOnceCommitted();
    void changesNoteTheKeysOfTheirVersions();
};

void TestAthletesDal::listFilterAndSingleByBib()
{
    RaceFile file;
    const QVariant race = RaceFile::addRace(QStringLiteral("R"));
    PreparationSeed::addAthlete(race, 5, QStringLiteral("Berg"));
    PreparationSeed::addAthlete(race, 2, QStringLiteral("Zed"));
    PreparationSeed::addAthlete(race, boost::none, QStringLiteral("Nobib"));
    PreparationSeed::addAthlete(race, 5, QStringLiteral("Alm"));
    const QVariant single = PreparationSeed::addAthlete(race, 9, QStringLiteral("One"));
    // Shares bib 9 with the athlete looked up below, so a lookup that ignored the race would find
    // two and return nothing.
    PreparationSeed::addAthlete(RaceFile::addRace(QStringLiteral("O")), 9, QStringLiteral("Other"));

    // The missing bib comes first, then bibs ascending, then surnames: Alm stands before Berg
    // within bib 5 although Berg was stored first.
    QCOMPARE(athletesOf(race), (QStringList{"- Nobib", "2 Zed", "5 Alm", "5 Berg", "9 One"}));
    Dal_QxORM::AthletesDal dal;
    // Bib 5 is held twice, and an ambiguous bib gives a null pointer just as the unknown bib 4
    // does.
    QVERIFY(dal.getSingleByBib(race, 5, false).isNull());
    QVERIFY(dal.getSingleByBib(race, 4, true).isNull());
    const auto plain = dal.getSingleByBib(race, 9, false);
    QCOMPARE(plain->getidAthlete(), single);
    // With false the race's name stays empty; with true it is loaded. A caller that needs more
    // than the race's key has to ask for the relation.
    QVERIFY(plain->getidRace()->getRaceName().isEmpty());
    QCOMPARE(dal.getSingleByBib(race, 9, true)->getidRace()->getRaceName(), QStringLiteral("R"));
}

void TestAthletesDal::ownColumnsReadMatchesTheRelationRead_data()
{
    QTest::addColumn<QVariant>("bib");
    QTest::addColumn<QVariant>("text");
    QTest::newRow("every column set") << QVariant(5) << QVariant(QStringLiteral("W\u00e9 1"));
    QTest::newRow("every column NULL") << QVariant() << QVariant();
    // The text is empty but not null, so the test's isNull() check keeps it apart from the NULL
    // row and empty text is what gets stored.
    QTest::newRow("bib 0, empty texts") << QVariant(0) << QVariant(QString(QLatin1String("")));
}

// Same athletes, same order (NULLs first, then surname and name), same values
// with NULL, 0 and empty text apart; the race by key.
void TestAthletesDal::ownColumnsReadMatchesTheRelationRead()
{
    QFETCH(QVariant, bib);
    QFETCH(QVariant, text);
    // A null variant becomes no value, while 0 becomes a present 0; testing the number itself for
    // truth would merge the two.
    const boost::optional<qint64> storedBib = bib.isNull() ? boost::none : boost::optional<qint64>(bib.toLongLong());
    const boost::optional<QString> storedText = text.isNull() ? boost::none : boost::optional<QString>(text.toString());
    RaceFile file;
    const QVariant race = RaceFile::addRace(QStringLiteral("R"));
    PreparationSeed::addAthlete(RaceFile::addRace(QStringLiteral("O")), 5, QStringLiteral("Other"));
    // The probe is the one athlete whose stored values are known exactly; the others are there for
    // the order and the count.
    const QVariant probe = PreparationSeed::addAthlete(race, storedBib);
    setTexts(probe, text);
    // Both have bib 5 and surname Berg, and B is stored before A, so only sorting by name puts A
    // first.
    for (const QString &name : {QStringLiteral("B"), QStringLiteral("A")}) {
        RaceFile::exec(QStringLiteral("UPDATE Athletes SET Name = :name WHERE idAthlete = :id"),
                       {{QStringLiteral(":name"), name},
                        {QStringLiteral(":id"), PreparationSeed::addAthlete(race, 5, QStringLiteral("Berg"))}});
    }
    // No surname at all, so within bib 5 this one has to come before the two named Berg.
    PreparationSeed::addAthlete(race, 5);
    PreparationSeed::addAthlete(race, boost::none, QStringLiteral("Nobib"));
    PreparationSeed::addAthlete(race, 2, QStringLiteral("Zed"));

    Dal_QxORM::AthletesDal dal;
    const auto expected = dal.listFilter(race);
    const auto read = dal.listFilterWithoutRelations(race);
    // Six are the probe, the two Bergs, the one without surname, Nobib and Zed; the athlete of the
    // other race stays out. Checking the number first also keeps two empty lists from passing as
    // equal.
    QCOMPARE(read.size(), 6);
    QCOMPARE(read.size(), expected.size());
    using Text = boost::optional<QString> (Entities::Athlete::*)() const;
    // Pairing each getter with its column name lets a failing QVERIFY2 say which column differs.
    const QList<QPair<const char *, Text>> texts{{"Surname", &Entities::Athlete::getSurname},
                                                 {"Name", &Entities::Athlete::getName},
                                                 {"AuxiliaryName", &Entities::Athlete::getAuxiliaryName},
                                                 {"Nation", &Entities::Athlete::getNation},
                                                 {"Sex", &Entities::Athlete::getSex},
                                                 {"BirthDate", &Entities::Athlete::getBirthDate},
                                                 {"Category", &Entities::Athlete::getCategory},
                                                 {"GroupName", &Entities::Athlete::getGroupName},
                                                 {"Club", &Entities::Athlete::getClub},
                                                 {"Code", &Entities::Athlete::getCode},
                                                 {"Notes", &Entities::Athlete::getNotes}};
    for (int i = 0; i < read.size(); ++i) {
        const auto &mine = *read.at(i);
        const auto &theirs = *expected.at(i);
        QCOMPARE(mine.getidAthlete(), theirs.getidAthlete());
        // Only the key is compared, because the read without relations does not promise the race's
        // other values.
        QCOMPARE(mine.getidRace()->get_Key(), theirs.getidRace()->get_Key());
        QCOMPARE(mine.getBibNumber(), theirs.getBibNumber());
        // Comparing the optionals themselves, not their texts, keeps NULL and empty text
        // different.
        for (const auto &column : texts)
            QVERIFY2((mine.*column.second)() == (theirs.*column.second)(), column.first);
        // Both reads could lose the same value: the probe's are known.
        if (mine.getidAthlete() == probe) {
            QCOMPARE(mine.getBibNumber(), storedBib);
            for (const auto &column : texts)
                QVERIFY2((mine.*column.second)() == storedText, column.first);
        }
    }
}

// A race's athletes share one buffer for a text they repeat (a club of
// thousands of athletes costs its bytes once), whatever column holds it.
void TestAthletesDal::equalTextsOfARaceAreHeldOnce()
{
    RaceFile file;
    const QVariant race = RaceFile::addRace(QStringLiteral("R"));
    // Bibs 1 and 2 get the club Valley, bib 3 gets Hill, and all three have the nation Valley. The
    // text therefore repeats within one column and across two.
    for (qint64 bib = 1; bib <= 3; ++bib) {
        RaceFile::exec(QStringLiteral("UPDATE Athletes SET Club = :club, Nation = :nation WHERE idAthlete = :id"),
                       {{QStringLiteral(":club"), bib < 3 ? QStringLiteral("Valley") : QStringLiteral("Hill")},
                        {QStringLiteral(":nation"), QStringLiteral("Valley")},
                        {QStringLiteral(":id"), PreparationSeed::addAthlete(race, bib, QStringLiteral("S"))}});
    }
    const auto read = Dal_QxORM::AthletesDal().listFilterWithoutRelations(race);
    QCOMPARE(read.size(), 3);
    // Equal constData() pointers mean one shared buffer, which comparing the texts could not show.
    // Copying a QString shares its buffer and constData() does not detach, so the pointer can be
    // compared even though the getter returns by value.
    const QChar *valley = read.at(0)->getClub()->constData();
    QCOMPARE(*read.at(0)->getClub(), QStringLiteral("Valley"));
    QCOMPARE(read.at(1)->getClub()->constData(), valley);
    // Bib 3's nation against bib 1's club: sharing within each column alone would fail here.
    QCOMPARE(read.at(2)->getNation()->constData(), valley);
    QCOMPARE(*read.at(2)->getClub(), QStringLiteral("Hill"));
    QCOMPARE(read.at(1)->getSurname()->constData(), read.at(0)->getSurname()->constData());
}

void TestAthletesDal::removeEmptyValuesStaysInItsRace()
{
    RaceFile file;
    const QVariant race = RaceFile::addRace(QStringLiteral("R"));
    const QVariant other = RaceFile::addRace(QStringLiteral("O"));
    // The same four athletes go into both races, so a removal that forgot to filter by race would
    // show up as missing rows in the other.
    for (const QVariant &id : {race, other}) {
        PreparationSeed::addAthlete(id, boost::none, QStringLiteral("a"));
        PreparationSeed::addAthlete(id, 0, QStringLiteral("b"));
        PreparationSeed::addAthlete(id, -1, QStringLiteral("c"));
        PreparationSeed::addAthlete(id, 5, QStringLiteral("d"));
    }
    Dal_QxORM::AthletesDal().removeEmptyValues(race);
    // A missing bib and bib 0 count as empty; -1 does not, so a test for "not above zero" in the
    // removal would take one athlete too many.
    QCOMPARE(athletesOf(race), (QStringList{"-1 c", "5 d"}));
    QCOMPARE(athletesOf(other).size(), 4);
}

void TestAthletesDal::isEmptyOfARace()
{
    RaceFile file;
    const QVariant race = RaceFile::addRace(QStringLiteral("R"));
    Dal_QxORM::AthletesDal dal;
    QVERIFY(dal.isEmpty(race));
    // A key that belongs to no race is answered as empty too, without an exception.
    QVERIFY(dal.isEmpty(RaceFile::newKey()));
    // This athlete has a bib but no surname, and its row alone is enough to make the race not
    // empty.
    PreparationSeed::addAthlete(race, 1);
    QVERIFY(!dal.isEmpty(race));
}

void TestAthletesDal::copiedStartingListsNameTheCopiedAthletes()
{
    RaceFile file;
    const QVariant from = RaceFile::addRace(QStringLiteral("From"));
    const QVariant to = RaceFile::addRace(QStringLiteral("To"));
    // Two athletes alike in every column, each with a row of its own.
    const QVariant a1 = PreparationSeed::addAthlete(from, 1, QStringLiteral("Ash"));
    const QVariant twin1 = PreparationSeed::addAthlete(from, 3, QStringLiteral("Twin"));
    const QVariant twin2 = PreparationSeed::addAthlete(from, 3, QStringLiteral("Twin"));
    PreparationSeed::addStartingList(from, 1, 1, a1);
    PreparationSeed::addStartingList(from, 3, 1, twin1);
    // The row has bib 4 while its athlete has bib 3, so the copy cannot find the athlete by the
    // row's bib. The different bib also keeps the twins' rows apart in athleteRacesOf.
    PreparationSeed::addStartingList(from, 4, 1, twin2);
    PreparationSeed::addStartingList(from, 5, 1);

    // The athletes have to be copied first: the starting lists can only name athletes already in
    // the target race, and without them the copied rows name none.
    Dal_QxORM::AthletesDal().copyToRace(from, to);
    Dal_QxORM::StartingListsDal().copyToRace(from, to);

    QCOMPARE(athletesOf(to), athletesOf(from));
    const QString toKey = to.toString();
    // Each copied row that had an athlete now names one of the target race, and bib 5, which had
    // none, still has none.
    QCOMPARE(athleteRacesOf(to), (QMap<qint64, QString>{{1, toKey}, {3, toKey}, {4, toKey}, {5, "none"}}));
    const QString fromKey = from.toString();
    // The source rows must still name their own athletes, as a copy may not redirect them.
    QCOMPARE(athleteRacesOf(from), (QMap<qint64, QString>{{1, fromKey}, {3, fromKey}, {4, fromKey}, {5, "none"}}));

    // Collects the distinct athletes the copied rows name. Three means Ash and both twins; two
    // would mean that both twins' rows ended up on the same copy.
    QSet<QString> named;
    for (const auto &row : Dal_QxORM::StartingListsDal().listFilter(to, boost::none, boost::none, false)) {
        if (!row->getidAthlete())
            continue;
        named.insert(row->getidAthlete()->getidAthlete().toString());
        // Row bib 1 belongs to Ash with bib 1; rows 3 and 4 belong to the twins, who both have bib
        // 3.
        const qint64 athleteBib = row->getBibNumber_() == 1 ? 1 : 3;
        QCOMPARE(row->getidAthlete()->getBibNumber_(), athleteBib);
    }
    QCOMPARE(named.size(), 3);

    // Deleting the source race leaves the copies whole.
    RaceFile::exec(QStringLiteral("DELETE FROM Races WHERE idRace = :idRace"), {{QStringLiteral(":idRace"), from}});
    QCOMPARE(athleteRacesOf(to).size(), 4);
}

void TestAthletesDal::startingListsCopiedWithoutAthletesNameNone()
{
    RaceFile file;
    const QVariant from = RaceFile::addRace(QStringLiteral("From"));
    const QVariant to = RaceFile::addRace(QStringLiteral("To"));
    PreparationSeed::addStartingList(from, 1, 1, PreparationSeed::addAthlete(from, 1, QStringLiteral("Ash")));

    // AthletesDal's copy is left out on purpose: the row must still arrive, but without an
    // athlete, rather than keep pointing at the source race's.
    Dal_QxORM::StartingListsDal().copyToRace(from, to);
    QCOMPARE(athleteRacesOf(to), (QMap<qint64, QString>{{1, "none"}}));
    QCOMPARE(athleteRacesOf(from), (QMap<qint64, QString>{{1, from.toString()}}));
}

void TestAthletesDal::anAthleteOfTheTargetRaceStandsForItself()
{
    RaceFile file;
    const QVariant race = RaceFile::addRace(QStringLiteral("R"));
    const QVariant athlete = PreparationSeed::addAthlete(race, 1, QStringLiteral("Ash"));
    // A row of another race that names this race's athlete, as copies made
    // before the athletes were mapped did.
    const QVariant other = RaceFile::addRace(QStringLiteral("Other"));
    PreparationSeed::addStartingList(other, 1, 1, athlete);

    // The copy goes from the other race into the one the athlete already belongs to. There is
    // nothing to map, so the row has to keep this very key and not lose its athlete.
    Dal_QxORM::StartingListsDal().copyToRace(other, race);
    const auto copy = Dal_QxORM::StartingListsDal().getElement(race, 1, 1, boost::none);
    QCOMPARE(copy->getidAthlete()->getidAthlete(), athlete);
}

void TestAthletesDal::failedCopyLeavesNoRow()
{
    RaceFile file;
    const QVariant from = RaceFile::addRace(QStringLiteral("From"));
    const QVariant to = RaceFile::addRace(QStringLiteral("To"));
    PreparationSeed::addStartingList(from, 1, 1);
    PreparationSeed::addStartingList(from, 2, 1);
    // The target already holds bib 2 in run 1, so the source's second row clashes while its first
    // would fit. Without a transaction around the copy, bib 1 could stay behind.
    PreparationSeed::addStartingList(to, 2, 1);
    PreparationSeed::addAthlete(from, 1);

    using StartingListError = Exceptions::WenloDataException<Entities::StartingList>;
    QVERIFY_EXCEPTION_THROWN(Dal_QxORM::StartingListsDal().copyToRace(from, to), StartingListError);
    // The one row left is the bib 2 seeded above.
    QCOMPARE(athleteRacesOf(to).size(), 1);
    using AthleteError = Exceptions::WenloDataException<Entities::Athlete>;
    // The target is a fresh key that no race has, so the copied athlete would have no race to
    // belong to and the copy must throw.
    QVERIFY_EXCEPTION_THROWN(Dal_QxORM::AthletesDal().copyToRace(from, RaceFile::newKey()), AthleteError);
    // Counts the whole table, so the single row is the source's athlete and nothing was left under
    // the unknown key either.
    QCOMPARE(RaceFile::rowCount(QStringLiteral("Athletes")), 1);
}

void TestAthletesDal::versionMovesWithEveryAthleteChange_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("moves");
    QTest::newRow("insert") << "INSERT INTO Athletes (idAthlete, idRace, BibNumber) VALUES ('new', :race, 8)" << true;
    QTest::newRow("update") << "UPDATE Athletes SET Notes = 'n' WHERE idAthlete = :athlete" << true;
    // A written row counts even if its value stays the same; the version follows writes and does
    // not compare contents.
    QTest::newRow("update to the same value") << "UPDATE Athletes SET BibNumber = BibNumber WHERE idAthlete = :athlete"
                                              << true;
    QTest::newRow("replace") << "INSERT OR REPLACE INTO Athletes (idAthlete, idRace, BibNumber) VALUES (:athlete, :race, 3)"
                             << true;
    QTest::newRow("delete") << "DELETE FROM Athletes WHERE idAthlete = :athlete" << true;
    // Without a WHERE, SQLite may empty a table without visiting its rows one by one, which
    // anything watching single rows would miss, hence a case of its own.
    QTest::newRow("delete every row") << "DELETE FROM Athletes" << true;
    // The race's rows go by the foreign keys' cascade.
    QTest::newRow("race deleted") << "DELETE FROM Races WHERE idRace = :race" << true;
    QTest::newRow("update that finds no row") << "UPDATE Athletes SET Notes = 'n' WHERE idAthlete = 'none'" << false;
    // The test seeds one starting-list row, so this statement does change something, only not an
    // athlete.
    QTest::newRow("another table") << "UPDATE StartingLists SET Notes = 'n'" << false;
    QTest::newRow("rolled back") << "BEGIN; DELETE FROM Athletes; ROLLBACK" << false;
    // Told all the same: it costs a reader one needless read.
    QTest::newRow("rolled back to a savepoint") << "SAVEPOINT s; DELETE FROM Athletes; ROLLBACK TO s; RELEASE s" << true;
}

// Whoever writes through the data layer: another thread's connection here,
// as a worker's write would come.
void TestAthletesDal::versionMovesWithEveryAthleteChange()
{
    QFETCH(QString, sql);
    QFETCH(bool, moves);
    RaceFile file;
    const QVariant race = RaceFile::addRace(QStringLiteral("R"));
    const QVariant athlete = PreparationSeed::addAthlete(race, 5, QStringLiteral("Berg"));
    PreparationSeed::addStartingList(race, 5, 1);
    Dal_QxORM::AthletesDal dal;
    const Orm::TableStamp before = dal.versionStamp();
    QVERIFY(before.isValid());
    // Asking twice gives the same stamp, so any later difference comes from the writer and not
    // from the reading itself.
    QCOMPARE(dal.versionStamp(), before);
    QString error;
    // The lambda uses the test's locals by reference, which holds because join() comes before any
    // of them is read again or goes out of scope.
    std::thread writer([&] {
        try {
            // Statements are run one at a time: the rolled-back case becomes BEGIN, DELETE and
            // ROLLBACK. All run on this thread and so on one connection, which a transaction
            // needs.
            for (const QString &statement : sql.split(QStringLiteral("; "))) {
                QVariantMap binds;
                // Only placeholders the statement contains are bound: BEGIN has none, the replace
                // has both. A value without a placeholder could make the statement fail.
                if (statement.contains(QLatin1String(":race")))
                    binds.insert(QStringLiteral(":race"), race);
                if (statement.contains(QLatin1String(":athlete")))
                    binds.insert(QStringLiteral(":athlete"), athlete);
                RaceFile::exec(statement, binds);
            }
        } catch (const std::exception &e) {
            // An exception leaving a std::thread ends the whole program, so its text is carried
            // out and checked after the join.
            error = QString::fromUtf8(e.what());
        }
        // Placed after the catch and on the writer's own thread, so its connection is released
        // whether or not a statement failed.
        Orm::Database::instance().removeDatabaseByThread();
    });
    writer.join();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const Orm::TableStamp after = dal.versionStamp();
    QVERIFY(after.isValid());
    QCOMPARE(after != before, moves);
}

// Inside a transaction the connection may still see rows as an earlier
// version had them.
void TestAthletesDal::versionIsNotKnownInATransaction()
{
    RaceFile file;
    Dal_QxORM::AthletesDal dal;
    {
        // The inner scope ends the session without a commit; after it the stamp has to be valid
        // again, so not knowing the version lasts no longer than the transaction.
        Dal_QxORM::DbSession session;
        QVERIFY(!dal.versionStamp().isValid());
    }
    QVERIFY(dal.versionStamp().isValid());
}

// A reader that finds the version unchanged while another thread's
// transaction has written an athlete sees the athlete as it was; once that
// transaction has committed, the version has moved.
void TestAthletesDal::changeIsToldOnlyOnceCommitted()
{
    RaceFile file;
    const QVariant race = RaceFile::addRace(QStringLiteral("R"));
    const QVariant athlete = PreparationSeed::addAthlete(race, 5, QStringLiteral("Berg"));
    Dal_QxORM::AthletesDal dal;
    const Orm::TableStamp before = dal.versionStamp();
    // Both semaphores start at zero, which fixes the order: the writer updates, this thread
    // checks, the writer commits. With sleeps instead, the check could run before the update or
    // after the commit.
    QSemaphore written;
    QSemaphore commit;
    std::thread writer([&] {
        {
            // The scope closes the session before the thread's connection is removed below.
            Dal_QxORM::DbSession session;
            RaceFile::exec(QStringLiteral("UPDATE Athletes SET Surname = 'Alm' WHERE idAthlete = :a"),
                           {{QStringLiteral(":a"), athlete}});
            written.release();
            // Holds the transaction open, with the update written but not committed, while the
            // other thread reads.
            commit.acquire();
            session.commit();
        }
        Orm::Database::instance().removeDatabaseByThread();
    });
    written.acquire();
    // The old stamp and the old surname are checked together: a stamp that moved now would let a
    // reader store "Berg" under the new version and never read again.
    QCOMPARE(dal.versionStamp(), before);
    QCOMPARE(RaceFile::scalar(QStringLiteral("SELECT Surname FROM Athletes")).toString(), QStringLiteral("Berg"));
    commit.release();
    writer.join();
    const Orm::TableStamp after = dal.versionStamp();
    // One updated row moves the version by exactly one, so the range from before to after holds a
    // single change.
    QCOMPARE(after.version, before.version + 1);
    const QVector<Dal::AthleteChange> changes = dal.changesBetween(before.version, after.version);
    QCOMPARE(changes.size(), 1);
    // The update left the key alone, so the old and the new key are the same.
    QCOMPARE(changes.first().oldKey, athlete);
    QCOMPARE(changes.first().newKey, athlete);
    QCOMPARE(RaceFile::scalar(QStringLiteral("SELECT Surname FROM Athletes")).toString(), QStringLiteral("Alm"));
}

// Each version notes the key before and after; the oldest notes go.
void TestAthletesDal::changesNoteTheKeysOfTheirVersions()
{
    RaceFile file;
    const QVariant race = RaceFile::addRace(QStringLiteral("R"));
    Dal_QxORM::AthletesDal dal;
    // Versions are counted from here, as nothing in the test relies on the counter beginning at a
    // certain number.
    const qint64 start = dal.versionStamp().version;
    const QVariant athlete = PreparationSeed::addAthlete(race, 5, QStringLiteral("Berg"));
    // The race file holds a single athlete, so no WHERE is needed; changing the key itself makes
    // the old and new keys differ.
    RaceFile::exec(QStringLiteral("UPDATE Athletes SET idAthlete = 'renamed'"));
    RaceFile::exec(QStringLiteral("DELETE FROM Athletes"));
    // The range leaves out its start and includes its end: from start to start + 3 are the insert,
    // the rename and the delete.
    const QVector<Dal::AthleteChange> changes = dal.changesBetween(start, start + 3);
    QCOMPARE(changes.size(), 3);
    // An insert has no old key and a delete no new one, shown as "-". With start at 10 and key K
    // the lines are "11 - K", "12 K renamed" and "13 renamed -".
    const QStringList expected{QStringLiteral("%1 - %2").arg(start + 1).arg(athlete.toString()),
                               QStringLiteral("%1 %2 renamed").arg(start + 2).arg(athlete.toString()),
                               QStringLiteral("%1 renamed -").arg(start + 3)};
    QStringList noted;
    for (const Dal::AthleteChange &change : changes)
        noted.append(QStringLiteral("%1 %2 %3")
                         .arg(change.version)
                         .arg(change.oldKey.isNull() ? QStringLiteral("-") : change.oldKey.toString(),
                              change.newKey.isNull() ? QStringLiteral("-") : change.newKey.toString()));
    QCOMPARE(noted, expected);
    QCOMPARE(dal.changesBetween(start + 1, start + 2).size(), 1);

    // This insert is version start + 4. The updates after it touch one row each and add
    // ROW_CHANGES_KEPT versions more, just enough to push its note out along with the three before
    // it.
    PreparationSeed::addAthlete(race, 6, QStringLiteral("Alm"));
    for (int change = 0; change < Orm::ROW_CHANGES_KEPT; ++change)
        RaceFile::exec(QStringLiteral("UPDATE Athletes SET Notes = :n"), {{QStringLiteral(":n"), change}});
    const qint64 now = dal.versionStamp().version;
    QCOMPARE(now, start + 4 + Orm::ROW_CHANGES_KEPT);
    // The range spans four versions more than are kept, and only the kept ones come back, without
    // an error. A caller has to compare the number of changes with the number of versions to
    // notice the gap.
    QCOMPARE(dal.changesBetween(start, now).size(), Orm::ROW_CHANGES_KEPT);
    // Changes come oldest first. The first one kept is start + 5, the first of the updates: now is
    // start + 4 + ROW_CHANGES_KEPT, less ROW_CHANGES_KEPT, plus 1.
    QCOMPARE(dal.changesBetween(start, now).first().version, now - Orm::ROW_CHANGES_KEPT + 1);
}

template struct DravoTest::Registration<TestAthletesDal>;

#include "tst_athletesdal.moc"
